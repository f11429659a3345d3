// Fixtures of the suites that need the toolkit (run under Xvfb).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GRect.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/menus/GMenuRefresh.h"

class GPage;
class LXClipboard;
class LXMainWindow;
class LXMouseHandler;
class LXPage;
class ScopedTopLevelFolder;

// Starts the toolkit once for the process; later calls do nothing.
void StartToolkitForTests();
// Lets the toolkit and the X server handle everything pending.
void DrainEvents();

// Runs the toolkit's main loop for about that long, the X server kept in step.
void RunToolkitFor(int milliseconds);

// Runs the toolkit's main loop, the X server kept in step, until done()
// holds (looked at after each round of events); false when the bound (ms of
// real time, generous: a loaded machine) passed first.  For a wait on an
// event (a window mapped, a dialog shown, an idle handler run) in place of a
// fixed pause.
bool RunToolkitUntil(const std::function<bool()>& done, int boundMilliseconds = 30000);
// The same until the pages' pending invalidations were flushed by their
// redraw timer and the redraw they ask for is done.
bool RunToolkitUntilRedrawn(int boundMilliseconds = 30000);
// Runs the toolkit until the timers on the test clock (they look at it
// every 5 ms: the page's redraw, the message delivery, the replay) have
// each looked at it since the call, and what they queued (idle work, the
// drawing) is handled; false at the bound.  The wait for a clock the test
// moved, in place of a pause.
bool RunUntilClockTimersHaveRun(int boundMilliseconds = 30000);
// The same until the handler holds no press waiting out its double-click
// window: the press was delivered.
bool RunToolkitUntilPressDelivered(LXMouseHandler& handler, int boundMilliseconds = 30000);
// The same for the page's canvas, and until the page is redrawn.
bool RunToolkitUntilClickDelivered(GPage* page, int boundMilliseconds = 30000);

// Presses, drags and releases put to a widget as the toolkit delivers them
// (device pixels of the widget's window; state: modifier and button masks;
// time: the event's time stamp in milliseconds).
void SendButton(Gtk::Widget& widget, GdkEventType type, double x, double y, guint button = 1, guint state = 0,
                guint32 time = GDK_CURRENT_TIME);
void SendMotion(Gtk::Widget& widget, double x, double y, guint state = GDK_BUTTON1_MASK,
                guint32 time = GDK_CURRENT_TIME);

// A press and release of button 1 on the middle of the row's cell in that
// column of the tree view, as the toolkit delivers them to its rows' window
// (the row is scrolled into sight first; its parents must be expanded).
void PressTreeViewRow(Gtk::TreeView& view, const Gtk::TreeModel::Path& path, int column = 0);

// A key press or release put to a window as the toolkit delivers it, with
// the hardware code and group of the key value (key bindings look keys up
// by them) and the text the key types.
void SendKeyEvent(GdkWindow* window, GdkEventType type, guint keyValue, guint state = 0,
                  const std::string& typed = std::string());

// True while the page's canvas holds a press back for its double-click
// window (false without a page or a canvas).
bool IsClickPending(GPage* page);

// The pixel of the page's canvas at a page point, in whole pixels as the
// canvas reports motions.
GXDevicePoint PagePointToCanvasPixel(GPage* page, const GRealPoint& pagePoint);
// The canvas's pixels in that rectangle of whole pixels, three bytes each,
// row by row over the part inside the canvas's window (none when no part
// is, or the window cannot give them).
std::vector<guchar> CanvasPixels(GPage* page, int left, int top, int width, int height);
// The canvas's pixels over the page rectangle: from the first whole pixel
// inside it.
std::vector<guchar> CanvasPixelsOver(GPage* page, const GRealRect& bounds);
// The number of pixels that differ (all of them when the sizes differ).
size_t DifferingPixels(const std::vector<guchar>& a, const std::vector<guchar>& b);

// The window manager's close of a shown window (its close button), as the
// toolkit delivers it.
void CloseAsTheWindowManagerDoes(Gtk::Widget& window);

class LXMenuManager;
// Opens the menu as a person does and chooses the item, which must be
// there and enabled; then delivers the messages it posted.
void ChooseMenuItem(LXMenuManager& menus, const std::string& menu, const std::string& item);
// The Data menu's item of that submenu (Hide Data Set, Column Options, ...)
// that names the entry (a data set or a column), chosen as above; an entry
// the submenu does not list fails the test.
void ChooseDataMenuEntry(LXMenuManager& menus, EDataMenuGroup group, const cppstring& entry);

// The toolkit and one main window for the whole run of a suite:
//   testing::Environment* const gEnvironment =
//       testing::AddGlobalTestEnvironment(new GtkTestEnvironment);
class GtkTestEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    LXMainWindow* fWindow = nullptr;
};

// The same with the shipped support files, and the clipboard object when
// asked, for suites whose operations show message boxes:
//   testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
class GtkSuiteEnvironment : public GtkTestEnvironment
{
public:
    explicit GtkSuiteEnvironment(bool withClipboard = false) : fWithClipboard(withClipboard) {}
    void SetUp() override;
    void TearDown() override;

private:
    bool fWithClipboard;
    ScopedTopLevelFolder* fTop = nullptr;
    LXClipboard* fClipboard = nullptr;
};

// The same, with the clipboard object and the main window shown at (0, 0),
// 640 x 480, for suites that draw into its page or send it events.
class GtkShownWindowEnvironment : public GtkSuiteEnvironment
{
public:
    GtkShownWindowEnvironment() : GtkSuiteEnvironment(true) {}
    void SetUp() override;
};
