// The portable base of the floating tool windows of the main window (the
// data browser, the replay window, the interface windows): showing, hiding
// and the window's frame on the screen.  Main thread only.
#pragma once

#include "GRect.h"
#include "GStdObject.h"

class GUtilityWindow : public GStdObject
{
public:
    // Parent: the main-window object.
    GUtilityWindow(int type, GStdObject* parent);
    ~GUtilityWindow() override;

    // 164 shows the window, 165 hides it; others go to the object base.
    int Message(int message, void* data) override;

    // Shows a hidden window; nothing for a visible one.
    virtual void Show();
    // Hides a visible window; nothing for a hidden one.
    virtual void Hide();
    // The frame in screen pixels.
    virtual GIntRect GetWindowPosition();
    // Moves and sizes the window to the rectangle kept inside the page area.
    virtual void SetWindowPosition(const GIntRect& rect);
    // A rectangle that reaches below or right of the page area moves up or
    // left into it, keeping its size; the top and left stay.  Nothing
    // changes while there is no page area.
    virtual GIntRect ConstrainWindowRect(GIntRect rect);

    // --- Platform half ---
    // A window whose toolkit tool window is not made keeps its visibility
    // and frame here.
    virtual bool OSIsWindowVisible();
    virtual void OSShow();
    virtual void OSHide();
    virtual GIntRect OSGetWindowPosition();
    virtual void OSSetWindowPosition(const GIntRect& rect);

private:
    bool fShown = false;
    GIntRect fFrame;
};
