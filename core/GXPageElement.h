// The drawing and mouse half of every page object: its bounds on the page
// and the operations through which drawing-layer controls (edit fields,
// scroll bars) report back to it.
#pragma once

#include <cstdint>

#include "cppstring.h"
#include "GRect.h"
#include "GXDrawingContext.h"

class GXPageElement : public GXDrawingContextClient
{
public:
    GXPageElement();
    ~GXPageElement() override;

    // Page units (inches).
    GRealRect GetXBounds() const override;
    void SetXBounds(const GRealRect& bounds) override;

    // A scroll bar of the element changed its position through the mouse.
    virtual void XScrollBarMoved(int32_t identifier);
    // An in-place edit field of the element saw an edit key: 3 up, 4 down,
    // 6 escape, 7 return, 8 tab, 14 shift-tab.
    virtual void LocalEditKeyPressed(int32_t code);
    // Opens the element's in-place edit of the area the name gives (empty:
    // the one the last press chose); true when one is open now.
    virtual bool ActivateLocalEdit(const cppstring& area);
    // Closes it, storing the typed text when commit is set.
    virtual void DeactivateLocalEdit(bool commit);

    // Invalidates the element's rectangle in the active page's canvas
    // (platform half).
    void OS_XInvalidate();

protected:
    int32_t fReserved = 0;
    GRealRect fBounds;
};
