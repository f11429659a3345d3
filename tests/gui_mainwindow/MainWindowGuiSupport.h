// Fixtures of the main-window toolkit suites: the main window at the
// screen's top-left corner, 800 x 600 pixels, for the whole run; a page
// canvas in it while a fixture needs a page area; synthetic close requests.
#pragma once

#include "tests/support/GtkTestSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>
#include <memory>

#include "tests/mainwindow/MainWindowTestSupport.h"

class LXPage;

constexpr int kMainWindowWidth = 800;
constexpr int kMainWindowHeight = 600;

// A page canvas in the main window, made the canvas of the application's
// active page, while the object lives.
class ScopedPageCanvas
{
public:
    ScopedPageCanvas();
    ~ScopedPageCanvas();

private:
    LXPage* fCanvas;
    GPage* fPage;
};

// The window manager's close button pressed on the window.
void SendCloseRequest(Gtk::Window& window);

// A callback queued on the main loop before an operation: whether it ran,
// and what it saw when it ran.
class QueuedIdle
{
public:
    explicit QueuedIdle(std::function<void()> whenRun = {});
    ~QueuedIdle();
    bool Ran() const { return fRan; }

private:
    static gboolean Run(gpointer self);
    std::function<void()> fWhenRun;
    bool fRan = false;
    guint fSource = 0;
};
