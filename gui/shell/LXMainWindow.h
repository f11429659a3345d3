// The one top-level window of the process.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/foundation/GRect.h"

class GUITable;

class LXMainWindow : public Gtk::Window
{
public:
    LXMainWindow();
    ~LXMainWindow() override;

    // Runs a toolkit dialog modally and returns its response; a dialog-answer
    // hook, when set, answers in place of the person.  Counted among the
    // open dialogs while it runs, unless it counts itself (a dialog view).
    int RunDialog(Gtk::Dialog& dialog, const GShownDialog& shown, bool count = true);

    int GetOpenDialogCount() const { return fOpenDialogCount; }
    // Modal dialog views count themselves for their whole life.
    void AddOpenDialog() { ++fOpenDialogCount; }
    // The last one closed tells the application object.
    void RemoveOpenDialog();

    // While non-zero the page canvas ignores the mouse.
    int GetMouseSuppressionCount() const { return fMouseSuppressionCount; }
    void SetMouseSuppressionCount(int count) { fMouseSuppressionCount = count; }

    // The three periodic timers, started by the constructor: USB polling
    // (250 ms), delivery of posted messages (500 ms) and the tool-bar refresh
    // (500 ms, not while a modal dialog runs).  Messages already posted are
    // also delivered at the main loop's first idle moment.  While a clock
    // hook is set (tests) the timers tick by that clock.  Test suites that
    // deliver messages themselves stop them.
    void StartTimers();
    void StopTimers();
    bool AreTimersRunning() const { return fPollTimer.connected(); }
    // Delivers the posted messages once, at the main loop's next idle
    // moment, without waiting for the delivery timer; nothing while the
    // timers are stopped.
    void DeliverPostedMessagesAtIdle();
    // The handlers, each answering true so that its timer goes on.
    bool OnPollTimer();
    bool OnDeliverMessagesTimer();
    bool OnRefreshMenusTimer();

    // Leaves full screen when the window is in it, else enters it; the state
    // itself changes only with the window-state event.
    void ToggleFullScreen();

    // A click on the focused page canvas that still waits for its
    // double-click window is delivered now, so that a shortcut or a menu
    // that follows it finds what it selects.
    void DeliverPendingClick();

    // Page canvases live in the window's vertical box.
    void AddToVBox(Gtk::Widget& widget, Gtk::PackOptions options = Gtk::PACK_EXPAND_WIDGET);
    void RemoveFromVBox(Gtk::Widget& widget);
    // The live-readout bar, not expanding, directly under the menu bar and
    // the toolbar and above the page canvases, for the program's life.  It
    // scrolls sideways when its buttons are wider than the window, so many
    // devices never widen the window past the screen.
    void AddReadoutBar(Gtk::Widget& bar);

    // From the window-state events.
    bool IsFullScreen() const { return fFullScreen; }
    bool IsMaximized() const { return fMaximized; }
    // The size the program's window opens at where no saved frame says
    // otherwise and no window manager maximizes it: three quarters of the
    // screen, so that the page has room below the menu and tool bars.
    void SetOpeningSize();
    bool IsIconified() const { return fIconified; }

    // Pixels: top = y, left = x, bottom = y + height, right = x + width of the
    // last configure event; zero before the first.
    const GRealRect& GetFrameRect() const { return fFrameRect; }

    // True while a print job runs, from its dialog to its end.
    bool IsPrintJobRunning() const { return fPrintJobRunning; }
    void SetPrintJobRunning(bool running) { fPrintJobRunning = running; }
    // True only while objects draw onto a sheet: screen redraws between the
    // sheets of a job are not printing.
    bool IsPrinting() const { return fPrinting; }
    // Height in pixels of the page last drawn on screen, and of the page being
    // printed (0 outside a print run): printed text scales by their ratio.
    double GetScreenPageHeight() const { return fScreenPageHeight; }
    void SetScreenPageHeight(double height) { fScreenPageHeight = height; }
    double GetPrintPageHeight() const { return fPrintPageHeight; }
    void SetPrintPageHeight(double height) { fPrintPageHeight = height; }
    // The answer that the file named by KELMORA_TEST_DIALOG_ANSWERS gives
    // the dialog (logged as every answer of that file); false while no such
    // file is in use.  Dialogs without a view of their own ask it too.
    static bool AnswerFromTestScript(const GShownDialog& shown, int* response);
    // The page-setup dialog over the window; keeps the setup it returns.
    void RunPageSetup();
    Glib::RefPtr<Gtk::PageSetup> GetPageSetup() const { return fPageSetup; }
    void SetPrinting(bool printing) { fPrinting = printing; }
    // The print settings kept from one print run to the next; none at first.
    GtkPrintSettings** GetPrintSettingsHolder() { return &fPrintSettings; }
    // The print entries: each runs the print dialog and job of its kind.
    void PrintDocument();
    void PrintGraphs(const std::vector<uint32_t>& graphIDs);
    void PrintTableData(GUITable* table);

protected:
    bool on_configure_event(GdkEventConfigure* event) override;
    // Runs after the toolkit's own handler.
    bool OnWindowStateEvent(GdkEventWindowState* event);

private:
    Gtk::VBox fBox;
    Gtk::ScrolledWindow fReadoutScroller;
    int fOpenDialogCount = 0;
    int fMouseSuppressionCount = 0;
    bool fFullScreen = false;
    bool fMaximized = false;
    bool fIconified = false;
    GRealRect fFrameRect;
    bool fPrintJobRunning = false;
    bool fPrinting = false;
    GtkPrintSettings* fPrintSettings = nullptr;
    Glib::RefPtr<Gtk::PageSetup> fPageSetup;
    double fScreenPageHeight = 0.0;
    double fPrintPageHeight = 0.0;
    sigc::connection fPollTimer;
    sigc::connection fDeliverTimer;
    sigc::connection fRefreshTimer;
    sigc::connection fIdleDelivery;
};

// The main window, or null before it is built.
LXMainWindow* GetMainWindow();
