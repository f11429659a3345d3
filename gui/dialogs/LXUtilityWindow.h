// A non-modal tool window of the main window.  Its toolkit window, a
// non-modal dialog view (LXDialog) that holds the controls by ID, exists
// only when the toolkit runs on a display (on the main thread); without one
// the object keeps what it was told, so the portable half works the same.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GRect.h"
#include "gui/dialogs/LXDialog.h"

class LXUtilityWindow;

// The toolkit window of a tool window.
class LXUtilityDialog : public LXDialog
{
public:
    explicit LXUtilityDialog(LXUtilityWindow& owner);
    // The tool window decides what Cancel does.
    void CancelDialog() override;

protected:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_configure_event(GdkEventConfigure* event) override;

private:
    LXUtilityWindow& fOwner;
};

class LXUtilityWindow
{
public:
    LXUtilityWindow();
    virtual ~LXUtilityWindow();
    LXUtilityWindow(const LXUtilityWindow&) = delete;
    LXUtilityWindow& operator=(const LXUtilityWindow&) = delete;

    // Null without a display.
    Gtk::Window* GetToolkitWindow() const { return fWindow; }
    LXDialog* GetView() const { return fWindow; }
    // The view as the platform window of the control functions; null
    // without a display.
    void* GetPlatformWindow() const { return fWindow != nullptr ? fWindow->GetPlatformWindow() : nullptr; }

    // Refreshes the controls; nothing in the base.
    virtual void UpdateControls();
    // Shows the window.
    virtual void ShowWindow();
    void Hide();
    bool IsVisible() const;
    // The base keeps the flag and makes the window's content (in)sensitive.
    virtual void EnableControls(bool enabled);
    bool IsEnabled() const { return fEnabled; }
    // The view's Cancel: the base hides the window.
    virtual void CancelDialog();

    // Screen pixels of the window's frame: the last place asked for, then
    // what each configure event reports.
    const GRealRect& GetFrameRect() const { return fFrameRect; }
    // The frame from the window's present place and size.
    void UpdateFrameRect();
    // Moves the frame's top-left corner to (left, top) and gives the window
    // the rectangle's size, when it has one.
    void MoveAndResize(const GIntRect& rect);

protected:
    friend class LXUtilityDialog;
    // The window manager's close button; the base hides the window.
    virtual void OnCloseRequest();
    void OnConfigure(GdkEventConfigure* event);

private:
    LXUtilityDialog* fWindow = nullptr;
    bool fVisible = false;
    bool fEnabled = true;
    GRealRect fFrameRect;
};
