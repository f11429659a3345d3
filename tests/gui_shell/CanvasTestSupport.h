// Fixtures of the page-canvas tests: the main window shown, an application
// object whose current page shows in its canvas, a page object that records
// the mouse records and page keys it gets, and events sent to the canvas.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXMouseEvent.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXPage.h"

class LXMenuManager;

// What a page object was handed.
struct SeenRecord
{
    bool down;
    int32_t clicks;
    int32_t button;
    float x, y;   // device point
    bool shift, control;
    GRealPoint point;   // relative to the object
};

class RecordingObject : public GUIObject
{
public:
    RecordingObject(GStdObject* page, const GRealRect& bounds) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(bounds);
        EnableBroadcasting();
    }
    void XMouseEvent(GXMouseEvent& event) override
    {
        seen.push_back({event.buttonDown, event.clickCount, event.button, event.devicePoint.x, event.devicePoint.y,
                        event.shift, event.control, event.point});
    }
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (message == kMsgPageKey && data != nullptr)
            keys.push_back(*static_cast<const int32_t*>(data));
        return GUIObject::Message(message, data);
    }
    std::vector<SeenRecord> seen;
    std::vector<int32_t> keys;
    std::vector<int> messages;
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
};

class CanvasTest : public ::testing::Test
{
public:
    CanvasTest();
    ~CanvasTest() override;

    GPage* Page() const { return fPage; }
    LXPage* Canvas() const { return fPage->GetCanvas(); }
    RecordingObject* Add(const GRealRect& bounds);
    // Runs the main loop for about that many milliseconds.
    static void Run(int milliseconds);
    void Press(double x, double y, guint button = 1, guint state = 0, GdkEventType type = GDK_BUTTON_PRESS);
    void Release(double x, double y, guint button = 1, guint state = 0);
    // A click whose press and release carry the event time (ms), as the X
    // server stamps them.
    void ClickStamped(double x, double y, guint32 time);
    void Move(double x, double y, guint state = 0);
    // The key press as the canvas gets it; what the canvas answered.
    bool Key(guint keyValue, guint state = 0);
    // The canvas pixel of a page point.
    GXDevicePoint ToDevice(const GRealPoint& point) const;
    // A click (press and release) at the page point.
    void ClickAt(const GRealPoint& point, guint state = 0);
    // The toolkit runs until the page is redrawn; or until the page just
    // shown is drawn in its canvas; each fails the test at its bound.
    void UntilRedrawn();
    void UntilShown();
    // The toolkit runs until the click held for its double-click window is
    // delivered and the page redrawn; a click never delivered fails the test.
    void UntilClickDelivered();
    // The person works on the document as it comes from its file: saved to
    // the path and opened again (with no questions answered), its current
    // page shown.  True when it was saved and read.
    bool ReopenFromFile(const std::string& path);
    // The first line where two saved files differ, both ways; empty when
    // they are the same.
    static std::string FirstDifference(const std::string& before, const std::string& after);
    // The middle of the object's bounds.
    static GRealPoint Middle(const GUIObject* object);
    // A double click at the page point as the toolkit reports one (press,
    // release, press, double press, release), then the toolkit until what
    // it queued is handled and, by the real clock, the page redrawn.
    void DoubleClickAt(const GRealPoint& point);
    // The person's click on a button of a live dialog view and typing into
    // its entry; a control of the ID that is none fails the test.
    static void Click(LXDialog& view, int id);
    static void Type(LXDialog& view, int id, const char* text);
    // The control of that ID as the widget it is; none fails the test.
    template <class W> static W* ControlOf(LXDialog& view, int id);
    // The row of a combo box or list chosen as the person chooses it.
    static void ChooseRow(LXDialog& view, int id, int row);
    // The main window with its menu bar and tool bar, as the program shows
    // it: a menu manager is made when there is none.  Making one shrinks
    // the page: a fixture that compares saved files makes it first.
    void UseMenuManager();
    // The menu opened and its item chosen as the person does it, through
    // the menu manager, then the toolkit until the page is redrawn.
    void ChooseFromMenu(const std::string& menu, const std::string& item);

protected:
    ScopedAppBrain fBrain;
    GPage* fPage = nullptr;
    std::unique_ptr<LXMenuManager> fMenuManager;
};

template <class W> W* CanvasTest::ControlOf(LXDialog& view, int id)
{
    auto* widget = dynamic_cast<W*>(view.GetControl(id));
    EXPECT_NE(nullptr, widget) << id;
    return widget;
}
