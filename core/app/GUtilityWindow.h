// The portable base of the floating tool windows of the main window (the
// data browser, the replay window, the interface windows): showing, hiding,
// enabling and the window's frame on the screen, kept inside the page area.
// Main thread only.
#pragma once

#include "core/foundation/GRect.h"
#include "core/objects/GStdObject.h"

class LXUtilityWindow;

class GUtilityWindow : public GStdObject
{
public:
    // Parent: the main-window object.  The subclass's constructor makes the
    // toolkit window (OSInitialize).
    GUtilityWindow(int type, GStdObject* parent);
    ~GUtilityWindow() override;

    // 164 and 575 show, 165 and 576 hide, 166 toggles, 167 minimizes, 168
    // restores, 171 minimizes a normal window and restores another, 336
    // refreshes the controls; others go to the object base.
    int Message(int message, void* data) override;

    // Makes the toolkit window and stores it; true when it was made.  The
    // base makes a plain tool window (OSCreatePlainToolWindow).
    bool OSInitialize() override;

    // Shows a hidden window; nothing for a visible one.
    virtual void Show();
    virtual void ShowMinimized();
    // Hides a visible window; nothing for a hidden one.
    virtual void Hide();
    virtual void Minimize();
    virtual void Restore();
    virtual void Enable();
    virtual void Disable();
    // The frame in screen pixels.
    virtual GIntRect GetWindowPosition();
    // Moves and sizes the window to the rectangle kept inside the page area.
    virtual void SetWindowPosition(const GIntRect& rect);
    virtual void PositionHook();
    // With auto-resize off the rectangle takes the saved size; then one that
    // reaches below or right of the page area moves up or left into it,
    // keeping its size.
    virtual GIntRect ConstrainWindowRect(GIntRect rect);

    // When turned off, the present size is kept and positioning keeps it.
    void SetAutoResize(bool autoResize);
    bool GetAutoResize() const { return fAutoResize; }
    // Height in bottom, width in right.
    const GIntRect& GetSavedSize() const { return fSavedSize; }

    // The rectangle constrained against a page area; an empty area (no page
    // window yet) leaves the place as it is.
    static GIntRect ConstrainRectToArea(GIntRect rect, const GIntRect& area, bool autoResize,
                                        const GIntRect& savedSize);

    // --- Platform half (GUtilityWindow_Linux.cpp) ---
    // Without a toolkit window (a kind that has none on this platform) the
    // window is not visible, has an empty position, and showing, hiding,
    // enabling, disabling and moving it do nothing.
    virtual bool OSIsWindowVisible();
    virtual void OSShow();
    virtual void OSHide();
    virtual bool OSIsNormal();
    virtual void OSMinimize();
    virtual void OSRestore();
    virtual void OSEnable();
    virtual void OSDisable();
    virtual GIntRect OSGetWindowPosition();
    virtual void OSSetWindowPosition(const GIntRect& rect);
    virtual void OSUpdateControls();
    // The window of the control functions (the view); null while there is
    // none.
    virtual void* OSGetControlWindow();
    // Deletes the toolkit window; nothing when there is none.
    void OSDestroyWindow();
    // Refreshes the toolkit window's controls while it is shown; a hidden
    // one is refreshed when it is shown next.
    void OSUpdateVisibleWindow();

    // The toolkit window; one put off (SetPlatformWindowPending) is made now.
    LXUtilityWindow* GetPlatformWindow() const;
    // False for a kind without a toolkit window on this platform.
    bool HasPlatformWindow() const { return fPlatformWindow != nullptr || fWindowPending; }
    // True while the toolkit window is put off: it is hidden, and made at
    // its first use.
    bool IsPlatformWindowPending() const { return fWindowPending; }

protected:
    // Takes the toolkit window (owned).
    void SetPlatformWindow(LXUtilityWindow* window) { fPlatformWindow = window; }
    // Makes and stores a plain toolkit tool window; true.
    bool OSCreatePlainToolWindow();
    // The toolkit window is made at its first use, by OSMakePendingWindow.
    void SetPlatformWindowPending() { fWindowPending = true; }
    virtual void OSMakePendingWindow() {}

private:
    LXUtilityWindow* fPlatformWindow = nullptr;
    bool fWindowPending = false;
    bool fAutoResize = true;
    GIntRect fSavedSize;
};
