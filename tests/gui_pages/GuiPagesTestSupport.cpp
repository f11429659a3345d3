#include "GuiPagesTestSupport.h"

#include "LXMainWindow.h"

// Full stacks let the leak suppressions (tests/support) see through GLib.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace
{
class PagesEnvironment : public GtkSuiteEnvironment
{
public:
    PagesEnvironment() : GtkSuiteEnvironment(true) {}
    void SetUp() override
    {
        GtkSuiteEnvironment::SetUp();
        LXMainWindow* window = GetMainWindow();
        window->move(0, 0);
        window->resize(640, 480);
        window->show();
        DrainEvents();
    }
};

testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new PagesEnvironment);

GdkEvent* NewPointerEvent(Gtk::Widget& widget, GdkEventType type)
{
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->any.send_event = TRUE;
    return event;
}
}   // namespace

PageWindowTest::PageWindowTest()
{
    fPage = fBrain.Get()->GetActivePage();
    fPage->Show();
    DrainEvents();
    RunFor(50);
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

void PageWindowTest::RunFor(int milliseconds)
{
    const gint64 end = g_get_monotonic_time() + gint64(milliseconds) * 1000;
    while (g_get_monotonic_time() < end)
    {
        while (Gtk::Main::events_pending())
            Gtk::Main::iteration(false);
        Gdk::Display::get_default()->sync();
        g_usleep(2000);
    }
}

void PageWindowTest::SendButton(GdkEventType type, double x, double y, guint button, guint state)
{
    GdkEvent* event = NewPointerEvent(*Canvas(), type);
    event->button.time = guint32(g_get_monotonic_time() / 1000);
    event->button.x = x;
    event->button.y = y;
    event->button.button = button;
    event->button.state = state;
    event->button.device = gdk_display_get_core_pointer(gdk_display_get_default());
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void PageWindowTest::SendMotion(double x, double y, guint state)
{
    GdkEvent* event = NewPointerEvent(*Canvas(), GDK_MOTION_NOTIFY);
    event->motion.time = guint32(g_get_monotonic_time() / 1000);
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = state;
    event->motion.device = gdk_display_get_core_pointer(gdk_display_get_default());
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void PageWindowTest::SendKey(guint keyValue)
{
    Canvas()->grab_focus();
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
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
    context.SetTransformation(fPage->GetXBounds(), GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
    return context.LogicalToDevice(point);
}
