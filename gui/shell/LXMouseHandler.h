// Turns the button and motion events of one widget into the core's mouse
// records and hands them to the widget's owner.  Double clicks are made here,
// with a fixed window of 250 ms: a press is held back until a second press
// comes within the window (a double click) or the window ends (a single
// click, followed by the motion and release held back meanwhile, in the
// order they came).  Whether a second press came within the window, and near
// enough, is told by the presses' own times and places, not by when a busy
// program gets to them.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>

class LXPage;

class LXMouseHandler
{
public:
    // Kinds of owner given to Connect.
    enum
    {
        kPageCanvas = 0,
        kGraphWidget = 1
    };
    static constexpr unsigned kDoubleClickMilliseconds = 250;

    LXMouseHandler();
    // Cancels a pending click window.
    virtual ~LXMouseHandler();
    LXMouseHandler(const LXMouseHandler&) = delete;
    LXMouseHandler& operator=(const LXMouseHandler&) = delete;

    // Takes the pointer events of the widget: a page canvas (kind 0) or the
    // preview graph widget (kind 1).
    void Connect(Gtk::Widget* widget, int kind);

    bool OnButtonPress(GdkEventButton* event);
    bool OnButtonRelease(GdkEventButton* event);
    bool OnMotion(GdkEventMotion* event);
    // The click window ended; false (the timeout does not repeat).
    bool OnClickTimeout();
    // Ends the click window now, as its end does, when a press waits in it:
    // a shortcut or a menu that comes meanwhile acts after the click.
    void DeliverPendingPress();

    // Builds a record and hands it to the owner.
    void DeliverEvent(double x, double y, guint button, guint state, bool down, bool doubleClick);

    bool IsPressPending() const { return fPressPending; }
    bool IsButtonHeld() const { return fButtonHeld; }

private:
    // A page canvas without its page leaves the events to others.
    bool Consumes() const;
    // The widget whose events are taken.
    Gtk::Widget* Source() const;
    // When a motion hint found the pointer ahead of the queued presses and
    // releases, whose motion the toolkit dropped, the pointer's present
    // position, inside the widget and away from the last point delivered
    // (x, y), is delivered as motion: nothing else may ever tell it.
    void CatchUpWithPointer(double x, double y);
    // The press makes a double click with the pending one.
    bool IsSecondPressOfDoubleClick(const GdkEventButton& press) const;

    LXPage* fPageCanvas = nullptr;
    Gtk::Widget* fGraphWidget = nullptr;
    bool fButtonHeld = false;
    bool fPressPending = false;
    sigc::connection fClickTimer;
    GdkEventButton fSavedPress{};
    bool fReleaseHeld = false;
    GdkEventButton fSavedRelease{};
    bool fMotionHeld = false;
    double fHeldX = 0.0;
    double fHeldY = 0.0;
    guint fHeldState = 0;
    // The last motion after the held release, delivered after it.
    bool fMotionAfterReleaseHeld = false;
    double fAfterReleaseX = 0.0;
    double fAfterReleaseY = 0.0;
    guint fAfterReleaseState = 0;
    // A motion hint's answer was ahead of the queued events.
    bool fPointerAhead = false;
};
