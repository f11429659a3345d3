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
// object.  On this platform its view is an empty window: the selection is
// always empty and the view operations do nothing.
class GDataBrowser : public GUtilityWindow
{
public:
    // The singleton of type 8 with its tool window; it broadcasts from the
    // start, raised without an announcement.
    explicit GDataBrowser(GStdObject* mainWindow);
    ~GDataBrowser() override;

    // 13 cut, 14 copy, 15 paste, 21 delete, 24 select all, 85 new objects,
    // 117 (GDataBrowserSelection*) filled, 118 (GDataBrowserSelection*)
    // selected, 119 (uint32_t*) shows the window and adds the ID to the
    // selection, 120 rebuild, 121 reset, 172 show or hide, 174 refresh, 573
    // redraw, 581 end of an in-place edit: each answers 0.  Others go to the
    // tool-window base.
    int Message(int message, void* data) override;
    // 13 and 14 with a selection, 15 with data objects on the clipboard, 21
    // with a deletable selected object, 24 always; nothing else.
    bool IsEnabledForMessage(int message) override;
    // The empty tool window.
    bool OSInitialize() override;
    // Refreshes, clears the selection and shows, visible or not.
    void Show() override;

    std::vector<uint32_t> GetSelectedIDs();
    void CopySelection();
    // 109 with the selected IDs to the data world, then a refresh.
    void DeleteSelection();
    // 113 to the data world, which pastes the clipboard's data objects.
    void PasteDataObjects();

    // --- Platform half (GDataBrowser_Linux.cpp) ---
    GDataBrowserSelection OSGetSelection();
    // Null: no selection.
    void OSSetSelection(const GDataBrowserSelection* selection);
    void OSRefresh();
    void OSSelectAll();
    void OSResetContents();
    void OSRedraw();
    void OSEndLocalEdit(bool keep);
    void OSCopyObjects(const std::vector<uint32_t>& ids);
};
