/*
 * Runs a real GTK toolkit and main window inside the test process and drives them. The
 * environments build up from toolkit to window to clipboard, and tear down in reverse. The Send
 * functions and their like hand made-up GDK events straight to gtk_main_do_event, so the handlers
 * have run when the call returns. The RunToolkit functions turn the main loop until a time has
 * passed or a condition holds, and the pixel functions read back what a canvas shows.
 */
#include "tests/support/GtkTestSupport.h"

#include <algorithm>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXClipboard.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"

void StartToolkitForTests()
{
    // The argument storage is static because the toolkit object, which is never deleted, is given
    // references to it. The static pointer below is set once, so later calls start nothing.
    static int argc = 1;
    static char name[] = "kelmora_tests";
    static char* args[] = {name, nullptr};
    static char** argv = args;
    // Kept to the end of the process.
    static Gtk::Main* toolkit = new Gtk::Main(argc, argv);
    (void)toolkit;
}

void GtkTestEnvironment::SetUp()
{
    StartToolkitForTests();
    fWindow = new LXMainWindow();
    // The suites deliver posted messages and poll by hand; the program's own
    // timers run in the whole-program tests and in the timer tests.
    fWindow->StopTimers();
}

void GtkTestEnvironment::TearDown()
{
    delete fWindow;
    fWindow = nullptr;
}

void GtkSuiteEnvironment::SetUp()
{
    // The folder is in place before the main window is constructed, and TearDown removes it only
    // after the window is gone.
    fTop = new ScopedTopLevelFolder(TestTopLevelFolder());
    GtkTestEnvironment::SetUp();
    if (fWithClipboard)
        fClipboard = new LXClipboard;
}

void GtkSuiteEnvironment::TearDown()
{
    // Without the clipboard option this pointer is null, and deleting null does nothing.
    delete fClipboard;
    fClipboard = nullptr;
    GtkTestEnvironment::TearDown();
    delete fTop;
    fTop = nullptr;
}

void DrainEvents()
{
    // Waits until the server has handled the requests sent so far, so that the events they cause
    // are in the queue. Handling those may send new requests, whose events come only after another
    // sync; hence the repeated rounds.
    Gdk::Display::get_default()->sync();
    for (int round = 0; round < 3; ++round)
    {
        while (Gtk::Main::events_pending())
            Gtk::Main::iteration(false);
        Gdk::Display::get_default()->sync();
    }
}

namespace
{
GdkEvent* NewPointerEvent(Gtk::Widget& widget, GdkEventType type)
{
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference on the event's window, so the event must own one; otherwise
    // the widget's window would lose a reference with each event. The widget must be realized, as
    // it has no window before that.
    event->any.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->any.send_event = TRUE;
    return event;
}
}   // namespace

void SendButton(Gtk::Widget& widget, GdkEventType type, double x, double y, guint button, guint state, guint32 time)
{
    GdkEvent* event = NewPointerEvent(widget, type);
    event->button.time = time;
    event->button.x = x;
    event->button.y = y;
    event->button.button = button;
    event->button.state = state;
    event->button.device = gdk_display_get_core_pointer(gdk_display_get_default());
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void PressTreeViewRow(Gtk::TreeView& view, const Gtk::TreeModel::Path& path, int column)
{
    Gtk::TreeViewColumn* shown = view.get_column(column);
    // A failed ASSERT returns from this function only; the calling test goes on unless it checks
    // for the failure.
    ASSERT_NE(nullptr, shown) << column;
    // The scroll takes effect in the main loop, so the events are drained before the cell's place
    // is asked for.
    view.scroll_to_row(path);
    DrainEvents();
    Gdk::Rectangle cell;
    view.get_cell_area(path, *shown, cell);
    ASSERT_GT(cell.get_height(), 0) << "the row shows";
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE})
    {
        GdkEvent* event = gdk_event_new(type);
        // The cell area is in the coordinates of the bin window, which holds the rows without the
        // headers, so the event must name that window for the point to fit.
        event->button.window = GDK_WINDOW(g_object_ref(view.get_bin_window()->gobj()));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = cell.get_x() + cell.get_width() / 2.0;
        event->button.y = cell.get_y() + cell.get_height() / 2.0;
        event->button.button = 1;
        // The state tells what was held just before the event: nothing at the press, button 1 at
        // the release.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        event->button.device = gdk_display_get_core_pointer(gdk_display_get_default());
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    DrainEvents();
}

void SendKeyEvent(GdkWindow* window, GdkEventType type, guint keyValue, guint state, const std::string& typed)
{
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keyValue;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // Handlers may look at the hardware key as well as the key value, so the first key that yields
    // the value is filled in. If the keymap has none, both fields stay zero.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyValue, &keys, &count) && count > 0)
    {
        event->key.hardware_keycode = guint16(keys[0].keycode);
        event->key.group = guint8(keys[0].group);
    }
    g_free(keys);
    // The event owns its string and frees it, so it gets a copy.
    event->key.string = g_strdup(typed.c_str());
    event->key.length = gint(typed.size());
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void SendMotion(Gtk::Widget& widget, double x, double y, guint state, guint32 time)
{
    GdkEvent* event = NewPointerEvent(widget, GDK_MOTION_NOTIFY);
    event->motion.time = time;
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = state;
    event->motion.device = gdk_display_get_core_pointer(gdk_display_get_default());
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void GtkShownWindowEnvironment::SetUp()
{
    GtkSuiteEnvironment::SetUp();
    LXMainWindow* window = GetMainWindow();
    window->move(0, 0);
    window->resize(640, 480);
    window->show();
    // The move, the resize and the showing are only requests until their events are handled.
    DrainEvents();
}

namespace
{
void HandlePendingEvents()
{
    while (Gtk::Main::events_pending())
        Gtk::Main::iteration(false);
}

gboolean NoteTimerFired(gpointer fired)
{
    *static_cast<bool*>(fired) = true;
    return FALSE;
}

// Sends what the toolkit asked of the X server, then sleeps in the main loop
// until an event, a timer or at most `milliseconds` wakes it, and handles
// what is ready: no CPU spent while nothing happens.
void RunOneRound(int milliseconds)
{
    // Requests still in the output buffer would otherwise wait there while the loop sleeps, and
    // the events they should cause wouldn't come.
    Gdk::Display::get_default()->flush();
    bool fired = false;
    // The iteration below blocks, so this timer is what bounds the sleep.
    const guint timer = g_timeout_add(unsigned(std::max(milliseconds, 1)), NoteTimerFired, &fired);
    Gtk::Main::iteration(true);
    // A timer that fired has already removed itself by returning FALSE. One that hasn't must go
    // now, because it would later write to a local variable that no longer exists.
    if (!fired)
        g_source_remove(timer);
    HandlePendingEvents();
}

// The X server has handled every request so far, and its events are handled.
void KeepServerInStep()
{
    Gdk::Display::get_default()->sync();
    HandlePendingEvents();
}
}

void RunToolkitFor(int milliseconds)
{
    // Events already queued are handled first, and the run lasts until a
    // timer started after them has fired: timers they start with a shorter
    // interval have fired too, however late a loaded machine handled them.
    HandlePendingEvents();
    bool fired = false;
    sigc::connection canary = Glib::signal_timeout().connect(
        [&fired] {
            fired = true;
            return false;
        },
        unsigned(std::max(milliseconds, 0)));
    const gint64 end = g_get_monotonic_time() + gint64(milliseconds) * 1000;
    // Runs on until both the timer has fired and the time is up. Each sleep is held between 1 and
    // 50 ms: with 120 ms left it is 50, and past the end, while the timer is still due, it is 1.
    for (gint64 now = g_get_monotonic_time(); !fired || now < end; now = g_get_monotonic_time())
        RunOneRound(int(std::clamp<gint64>((end - now) / 1000, 1, 50)));
    canary.disconnect();
    KeepServerInStep();
}

bool RunToolkitUntil(const std::function<bool()>& done, int boundMilliseconds)
{
    // The monotonic clock counts microseconds, so a bound of 250 ms adds 250000. A negative bound
    // counts as zero.
    const gint64 end = g_get_monotonic_time() + gint64(std::max(boundMilliseconds, 0)) * 1000;
    // Looked at every 2 ms at most, and at once after each event; the
    // server is brought in step at the start, every 20 ms and at the bound.
    KeepServerInStep();
    gint64 inStep = g_get_monotonic_time();
    for (;;)
    {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // bound of zero.
        if (done())
            return true;
        const gint64 now = g_get_monotonic_time();
        if (now >= end)
        {
            // Events may still be on their way at the bound, so they are handled before the
            // condition is asked a last time.
            KeepServerInStep();
            return done();
        }
        if (now - inStep >= 20000)
        {
            KeepServerInStep();
            inStep = now;
            // Handling the events may have fulfilled the condition, so it is tested again before
            // any sleep.
            continue;
        }
        RunOneRound(2);
    }
}

bool RunToolkitUntilRedrawn(int boundMilliseconds)
{
    return RunToolkitUntil([] { return GetPendingInvalidationCount() == 0; }, boundMilliseconds);
}

bool IsClickPending(GPage* page)
{
    // A null page or a page without a canvas has no pending click.
    return page != nullptr && page->GetCanvas() != nullptr && page->GetCanvas()->GetMouseHandler().IsPressPending();
}

bool RunUntilClockTimersHaveRun(int boundMilliseconds)
{
    int polls = 0;
    sigc::connection canary = Glib::signal_timeout().connect(
        [&polls] {
            ++polls;
            return true;
        },
        5);
    // Two firings are needed, so a full interval of the 5 ms timer lies between the first and the
    // end of the wait.
    const bool done = RunToolkitUntil([&polls] { return polls >= 2; }, boundMilliseconds);
    // The timer repeats for as long as it is connected and writes to the local counter, so it must
    // be cut off before returning on either outcome.
    canary.disconnect();
    return done;
}

bool RunToolkitUntilPressDelivered(LXMouseHandler& handler, int boundMilliseconds)
{
    return RunToolkitUntil([&handler] { return !handler.IsPressPending(); }, boundMilliseconds);
}

bool RunToolkitUntilClickDelivered(GPage* page, int boundMilliseconds)
{
    return RunToolkitUntil(
        [page] {
            LXPage* canvas = page->GetCanvas();
            // A canvas that has gone counts as delivered, since the click may have closed it. The
            // page itself must outlive the wait: it is looked at again in each round.
            return (canvas == nullptr || !canvas->GetMouseHandler().IsPressPending()) &&
                   GetPendingInvalidationCount() == 0;
        },
        boundMilliseconds);
}

GXDevicePoint PagePointToCanvasPixel(GPage* page, const GRealPoint& pagePoint)
{
    const Gtk::Allocation allocation = page->GetCanvas()->get_allocation();
    GXDrawingContext context;
    context.SetTransformation(page->GetXBounds(), GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
    const GXDevicePoint device = context.LogicalToDevice(pagePoint);
    // Rounded to whole pixels, so callers can use the result as a pixel position.
    return GXDevicePoint(std::round(device.x), std::round(device.y));
}

std::vector<guchar> CanvasPixels(GPage* page, int left, int top, int width, int height)
{
    std::vector<guchar> pixels;
    GdkWindow* window = page->GetCanvas()->get_window()->gobj();
    // Past the window's edges the copy holds whatever its memory held
    // before: only the window's own pixels are read.
    int windowWidth = 0, windowHeight = 0;
    gdk_drawable_get_size(GDK_DRAWABLE(window), &windowWidth, &windowHeight);
    // The far edges are worked out before left and top are raised to zero, so clipping cuts the
    // area instead of shifting it: left -10 and width 50 give columns 0 to 39.
    const int right = std::min(left + width, windowWidth), bottom = std::min(top + height, windowHeight);
    left = std::max(left, 0);
    top = std::max(top, 0);
    width = right - left;
    height = bottom - top;
    if (width <= 0 || height <= 0)
        return pixels;
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, left, top, 0, 0, width, height);
    if (pixbuf == nullptr)
        return pixels;
    // Rows may be padded and pixels may carry a fourth channel, so both steps come from the
    // pixbuf. Only three bytes per pixel are kept, the form DifferingPixels expects.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    pixels.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x)
            for (int c = 0; c < 3; ++c)
                pixels.push_back(data[y * stride + x * channels + c]);
    g_object_unref(pixbuf);
    return pixels;
}

std::vector<guchar> CanvasPixelsOver(GPage* page, const GRealRect& bounds)
{
    const GXDevicePoint a = PagePointToCanvasPixel(page, GRealPoint(bounds.left, bounds.top));
    const GXDevicePoint b = PagePointToCanvasPixel(page, GRealPoint(bounds.right, bounds.bottom));
    const int left = int(std::ceil(a.x)), top = int(std::ceil(a.y));
    // The right and bottom edges are left out: corners at 10 and 30 give the 20 columns 10 to 29.
    return CanvasPixels(page, left, top, int(b.x) - left, int(b.y) - top);
}

size_t DifferingPixels(const std::vector<guchar>& a, const std::vector<guchar>& b)
{
    // Unequal sizes start the count at the larger size in bytes, so the result can't be zero even
    // when the shared pixels match. It is a count of pixels only for equal sizes.
    size_t different = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        different += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    return different;
}

void CloseAsTheWindowManagerDoes(Gtk::Widget& window)
{
    // A delete event reaches the window's own close handling, which destroying the widget directly
    // would pass by.
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void ChooseMenuItem(LXMenuManager& menus, const std::string& menu, const std::string& item)
{
    menus.OnMenuActivate(menu);
    Glib::RefPtr<Gtk::Action> action = menus.GetAction(item);
    ASSERT_TRUE(action) << item;
    // GTK ignores the activation of an insensitive action, so without this check a disabled item
    // would look like one that did nothing.
    ASSERT_TRUE(action->is_sensitive()) << item;
    action->activate();
    // Messages the action posted are delivered here, so the caller sees their effects at once.
    DeliverAllPendingMessages();
}

void ChooseDataMenuEntry(LXMenuManager& menus, EDataMenuGroup group, const cppstring& entry)
{
    GApplicationBrain* brain = GetAppBrain();
    ASSERT_NE(brain, nullptr);
    const std::vector<cppstring> entries = GetDataMenuEntries(*brain->GetDataWorld(), group);
    const auto at = std::find(entries.begin(), entries.end(), entry);
    ASSERT_NE(at, entries.end()) << "the Data menu lists no " << ConvertWideToUTF8(entry);
    // The item's name is made from the entry's place in its group, the third entry having index 2.
    // Of equal entries the first is chosen.
    ChooseMenuItem(menus, "DATA", ConvertWideToUTF8(GetDataMenuItemName(group, int(at - entries.begin()))));
}
