/*
 * Makes the one main window reachable through GetMainWindow, runs dialogs for it and records its
 * state and frame from window events. The pointer is set in the constructor and cleared in the
 * destructor, so callers get null outside that span. Both event handlers store their values first
 * and then pass the event on to Gtk::Window.
 */
#include "LXMainWindow.h"

#include "GAssert.h"
#include "GHooks.h"

namespace
{
LXMainWindow* gMainWindow = nullptr;
}

LXMainWindow::LXMainWindow() : fBox(false, 0)
{
    OSAssert(gMainWindow == nullptr, "LXMainWindow", "LXMainWindow", __LINE__);
    gMainWindow = this;
    add(fBox);
    fBox.show_all();
}

LXMainWindow::~LXMainWindow()
{
    if (fPrintSettings != nullptr)
        g_object_unref(fPrintSettings);
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

int LXMainWindow::RunDialog(Gtk::Dialog& dialog, const GShownDialog& shown)
{
    // The dialog counts as open even when a hook answers it and run() is never called.
    ++fOpenDialogCount;
    int response = 0;
    if (!AnswerDialogByHook(shown, &response))
        response = dialog.run();
    --fOpenDialogCount;
    return response;
}

void LXMainWindow::AddToVBox(Gtk::Widget& widget)
{
    fBox.pack_start(widget, Gtk::PACK_EXPAND_WIDGET, 0);
}

void LXMainWindow::RemoveFromVBox(Gtk::Widget& widget) { fBox.remove(widget); }

bool LXMainWindow::on_window_state_event(GdkEventWindowState* event)
{
    fFullScreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    fMaximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    fIconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return Gtk::Window::on_window_state_event(event);
}

bool LXMainWindow::on_configure_event(GdkEventConfigure* event)
{
    // The last two values are edges, not sizes: x 100 and width 800 give 900.
    fFrameRect = GRealRect(event->x, event->y, double(event->x) + event->width, double(event->y) + event->height);
    return Gtk::Window::on_configure_event(event);
}

LXMainWindow* GetMainWindow() { return gMainWindow; }
