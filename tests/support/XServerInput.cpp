/*
 * Sends pointer motions, button presses and key strokes through functions looked up at run time,
 * on the X connection of GDK's default display. The constructor fills three function pointers and
 * the sending methods call through them without a check, so Ready() must have returned true first.
 * Requests wait in Xlib's buffer until they are flushed, and the toolkit sees the resulting events
 * when its loop next runs. Centre and RowPoint turn realized widgets into the screen points that
 * the pointer methods take.
 */
#include "tests/support/XServerInput.h"

#include <gtest/gtest.h>

// After the test library: the X headers define None.
#include <gdk/gdkx.h>

#include <dlfcn.h>

#include <vector>

#include "tests/support/GtkTestSupport.h"

namespace
{
Display* Server() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }
void Flush() { gdk_display_flush(gdk_display_get_default()); }

// The key code that types the key value without Shift.
unsigned KeyCodeOf(guint keyValue)
{
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    unsigned code = 0;
    // Level 0 is the key without Shift. A value found on a higher level alone, such as a capital
    // letter on a usual layout, leaves the code at 0; X key codes start at 8, so 0 can mean none.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyValue, &keys, &count) && count > 0)
        for (gint i = 0; i < count && code == 0; ++i)
            if (keys[i].level == 0)
                code = keys[i].keycode;
    g_free(keys);
    return code;
}
}

XServerInput::XServerInput()
{
    // The handle is not closed, because the pointers taken from it are used for the object's whole
    // life.
    void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (library == nullptr)
        return;
    fMotion = reinterpret_cast<Motion>(dlsym(library, "XTestFakeMotionEvent"));
    fButton = reinterpret_cast<Button>(dlsym(library, "XTestFakeButtonEvent"));
    fKey = reinterpret_cast<Key>(dlsym(library, "XTestFakeKeyEvent"));
}

void XServerInput::MoveTo(int x, int y, int runMilliseconds)
{
    // Screen -1 is the one the pointer is on, and the last 0 asks for no delay.
    fMotion(Server(), -1, x, y, 0);
    Flush();
    if (runMilliseconds > 0)
        RunToolkitFor(runMilliseconds);
}

void XServerInput::Click(int x, int y, int runMilliseconds)
{
    // The motion goes first, since a button event carries no position and lands where the pointer
    // is.
    fMotion(Server(), -1, x, y, 0);
    fButton(Server(), 1, 1, 0);
    fButton(Server(), 1, 0, 0);
    Flush();
    if (runMilliseconds > 0)
        RunToolkitFor(runMilliseconds);
}

void XServerInput::Centre(Gtk::Widget& widget, int* x, int* y)
{
    // With a parent window at 100, 50 and an allocation of 80 x 30 at 10, 20, a widget without a
    // window gets 100 + 10 + 40 = 150 and 50 + 20 + 15 = 85.
    widget.get_window()->get_origin(*x, *y);
    const Gtk::Allocation a = widget.get_allocation();
    // A widget without a window of its own is placed in its parent's.
    if (!widget.get_has_window())
    {
        *x += a.get_x();
        *y += a.get_y();
    }
    *x += a.get_width() / 2;
    *y += a.get_height() / 2;
}

void XServerInput::RowPoint(Gtk::TreeView& view, int row, int column, int* x, int* y)
{
    Gdk::Rectangle cell;
    // The row counts top-level rows from 0, and the column must exist. The cell area is relative
    // to the bin window below the headers, hence the conversion that follows.
    view.get_cell_area(Gtk::TreePath(std::to_string(row)), *view.get_column(column), cell);
    int bx = 0, by = 0;
    view.convert_bin_window_to_widget_coords(cell.get_x() + 10, cell.get_y() + cell.get_height() / 2, bx, by);
    int ox = 0, oy = 0;
    view.get_window()->get_origin(ox, oy);
    const Gtk::Allocation a = view.get_allocation();
    *x = ox + (view.get_has_window() ? 0 : a.get_x()) + bx;
    *y = oy + (view.get_has_window() ? 0 : a.get_y()) + by;
}

void XServerInput::Click(Gtk::Widget& widget)
{
    int x = 0, y = 0;
    Centre(widget, &x, &y);
    Click(x, y);
}

void XServerInput::Drag(Gtk::Widget& source, int fromX, int fromY, int toX, int toY)
{
    bool began = false, ended = false;
    sigc::connection begin = source.signal_drag_begin().connect([&](const Glib::RefPtr<Gdk::DragContext>&) {
        began = true;
    });
    sigc::connection end =
        source.signal_drag_end().connect([&](const Glib::RefPtr<Gdk::DragContext>&) { ended = true; });
    // Each event handled, with what it queued, before the next.
    fMotion(Server(), -1, fromX, fromY, 0);
    DrainEvents();
    fButton(Server(), 1, 1, 0);
    DrainEvents();
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target: over 100
        // pixels step 1 gives 8 and step 12 gives 100.
        fMotion(Server(), -1, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, 0);
        DrainEvents();
    }
    fButton(Server(), 1, 0, 0);
    Flush();
    RunToolkitUntil([&ended] { return ended; });
    // The handlers refer to the two local flags, so they are removed before the method returns.
    begin.disconnect();
    end.disconnect();
    EXPECT_TRUE(began) << "the press and the motion started no drag";
    EXPECT_TRUE(ended) << "the drag did not end";
    DrainEvents();
}

void XServerInput::Type(const std::string& text)
{
    // Takes ASCII characters that need no Shift; for one that does, the assertion ends the typing
    // there.
    for (char c : text)
    {
        const unsigned code = KeyCodeOf(gdk_unicode_to_keyval(guint32(c)));
        ASSERT_NE(code, 0u) << c;
        fKey(Server(), code, 1, 0);
        fKey(Server(), code, 0, 0);
        DrainEvents();
    }
}

void XServerInput::Press(guint keyValue, guint modifiers, int milliseconds)
{
    std::vector<unsigned> held;
    if (modifiers & GDK_CONTROL_MASK)
        held.push_back(KeyCodeOf(GDK_Control_L));
    if (modifiers & GDK_SHIFT_MASK)
        held.push_back(KeyCodeOf(GDK_Shift_L));
    const unsigned code = KeyCodeOf(keyValue);
    // Checked before a modifier goes down, so an unknown key leaves none held.
    ASSERT_NE(code, 0u) << keyValue;
    for (unsigned modifier : held)
    {
        ASSERT_NE(modifier, 0u);
        fKey(Server(), modifier, 1, 0);
    }
    fKey(Server(), code, 1, 0);
    fKey(Server(), code, 0, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fKey(Server(), *it, 0, 0);
    Flush();
    if (milliseconds > 0)
        RunToolkitFor(milliseconds);
}
