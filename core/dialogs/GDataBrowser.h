// The data browser (object 8): the tool window that lists the data sets and
// their data objects.
#pragma once

#include <cstdint>
#include <vector>

// The browser's selection, passed by pointer with messages 117 (filled) and
// 118 (selected again).  A caller's record starts empty.
struct GDataBrowserSelection
{
    // The selected data sets, columns and function models.
    std::vector<uint32_t> selected;
    // State of the view, carried along unchanged.
    std::vector<uint32_t> second;
    std::vector<uint32_t> third;
    int32_t firstNumber = 0;
    int32_t secondNumber = 0;
};

#include "core/app/GUtilityWindow.h"

// The browser object itself, a tool window; its parent is the main-window
// object.  Its list, view and data messages join with the tool windows.
class GDataBrowser : public GUtilityWindow
{
public:
    // The singleton of type 8 with its tool window; broadcasts from the start.
    explicit GDataBrowser(GStdObject* mainWindow);
    ~GDataBrowser() override;
};
