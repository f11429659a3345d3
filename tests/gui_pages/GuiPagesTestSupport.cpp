/*
 * Shows the active page and lets it settle before each test, then hands synthetic pointer and key
 * events to its canvas. Tests turn page points into canvas pixels with ToDevice before sending
 * pointer events.
 */
#include "tests/gui_pages/GuiPagesTestSupport.h"

#include "gui/shell/LXMainWindow.h"

namespace
{
// Registered during static initialization, so it is in place before the tests run.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

guint32 NowMilliseconds() { return guint32(g_get_monotonic_time() / 1000); }
}   // namespace

PageWindowTest::PageWindowTest()
{
    fPage = fBrain.Get()->GetActivePage();
    fPage->Show();
    DrainEvents();
    RunFor(50);
    // Cleared last, because showing the page and running the loop can queue repaints a test would
    // count as its own.
    ClearPendingInvalidations();
}

PageWindowTest::~PageWindowTest()
{
    ClearPendingInvalidations();
    DrainEvents();
}

CountingObject* PageWindowTest::Add(const GRealRect& bounds)
{
    auto* object = new CountingObject(fPage, bounds);
    fPage->AppendChild(object);
    return object;
}

void PageWindowTest::RunFor(int milliseconds) { RunToolkitFor(milliseconds); }

void PageWindowTest::SendButton(GdkEventType type, double x, double y, guint button, guint state)
{
    ::SendButton(*Canvas(), type, x, y, button, state, NowMilliseconds());
}

void PageWindowTest::SendMotion(double x, double y, guint state)
{
    ::SendMotion(*Canvas(), x, y, state, NowMilliseconds());
}

void PageWindowTest::SendKey(guint keyValue)
{
    Canvas()->grab_focus();
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free unrefs the window and frees the string, so the event needs its own of each.
    event->key.window = GDK_WINDOW(g_object_ref(Canvas()->get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyValue;
    event->key.string = g_strdup("");
    gtk_main_do_event(event);
    gdk_event_free(event);
}

GXDevicePoint PageWindowTest::ToDevice(const GRealPoint& point) const
{
    const Gtk::Allocation allocation = Canvas()->get_allocation();
    GXDrawingContext context;
    // The page bounds map onto the whole canvas: on 800 by 600 pixels the page's centre becomes
    // (400, 300).
    context.SetTransformation(fPage->GetXBounds(), GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
    return context.LogicalToDevice(point);
}
