// Fixtures of the page-window tests: the toolkit with its main window, an
// application object whose current page shows in its own window, page
// objects that count their drawings, and pointer and key events sent to the
// page window.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "core/drawing/GXStPen.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXPage.h"

// A page object that fills itself, counts its drawings and has a tooltip
// and a right-button menu name.
class CountingObject : public GUIObject
{
public:
    CountingObject(GStdObject* page, const GRealRect& bounds) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(bounds);
        EnableBroadcasting();
    }
    void XDrawSelf(GXDrawingContext* context) override
    {
        ++drawCount;
        GXStPen pen(context, GColor(0, 0x8000, 0), 0.0, 1, GColor(0, 0x8000, 0), 0);
        pen.OSRectangle(GRealRect(0.0, 0.0, GetXBounds().GetWidth(), GetXBounds().GetHeight()));
    }
    cppstring XGetToolTipText(const GXMouseEvent&) override { return toolTip; }
    cppstring GetRMBMenuName() const override { return menuName; }
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GUIObject::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }

    int drawCount = 0;
    cppstring toolTip;
    cppstring menuName;
    std::vector<int> messages;
};

class PageWindowTest : public ::testing::Test
{
protected:
    PageWindowTest();
    ~PageWindowTest() override;

    GPage* Page() const { return fPage; }
    LXPage* Canvas() const { return fPage->GetCanvas(); }
    CountingObject* Add(const GRealRect& bounds);
    // Runs the main loop for about that many milliseconds of real time.
    void RunFor(int milliseconds);
    // Pointer events in the page window's pixels.
    void SendButton(GdkEventType type, double x, double y, guint button, guint state = 0);
    void SendMotion(double x, double y, guint state = 0);
    void SendKey(guint keyValue);
    // The page window's pixel point of a page point.
    GXDevicePoint ToDevice(const GRealPoint& point) const;

    ScopedAppBrain fBrain;
    GPage* fPage = nullptr;
};
