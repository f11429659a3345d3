// A non-modal tool window of the main window.  Its toolkit window exists
// only when the toolkit runs on a display (on the main thread); without one
// the object keeps what it was told, so the portable half works the same.
#pragma once

#include "GGLib.h"
#include <gtkmm.h>

#include "GRect.h"

class LXUtilityWindow
{
public:
    LXUtilityWindow();
    virtual ~LXUtilityWindow();
    LXUtilityWindow(const LXUtilityWindow&) = delete;
    LXUtilityWindow& operator=(const LXUtilityWindow&) = delete;

    // Null without a display.
    Gtk::Window* GetToolkitWindow() const { return fWindow; }

    // Refreshes the controls; nothing in the base.
    virtual void UpdateControls();
    // Shows the window.
    virtual void Show();
    void Hide();
    bool IsVisible() const;
    // The base keeps the flag and makes the window's content (in)sensitive.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

    // Screen pixels of the window's frame: the last place asked for, then
    // what each configure event reports.
    const GRealRect& GetFrameRect() const { return fFrameRect; }
    // Moves the frame's top-left corner to (left, top) and gives the window
    // the rectangle's size, when it has one.
    void MoveAndResize(const GIntRect& rect);

protected:
    // The window manager's close button; the base hides the window.
    virtual void OnCloseRequest();

private:
    bool OnConfigure(GdkEventConfigure* event);
    bool OnDelete(GdkEventAny* event);

    Gtk::Window* fWindow = nullptr;
    bool fVisible = false;
    bool fEnabled = true;
    GRealRect fFrameRect;
};
