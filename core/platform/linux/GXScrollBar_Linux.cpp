/*
 * Forwards the scroll bar's calls to an LXScrollBar that it owns from OSCreate to OSDestroy.
 * Without that bar most calls do nothing and the position reads 0, but OSSetBounds asserts one. A
 * position set in the meantime is remembered and handed to the next bar.
 */
#include "core/drawing/GXScrollBar.h"

#include <algorithm>

#include "core/foundation/GAssert.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pages/GXMouseEvent.h"
#include "gui/shell/LXScrollBar.h"

void GXScrollBar::OSCreate(GXPageElement* owner, int32_t identifier, bool vertical)
{
    // A second create replaces the bar; OSDestroy saves its position, which is set on the new one
    // below.
    if (fPlatformBar != nullptr)
        OSDestroy();
    fOwner = owner;
    fPlatformBar = new LXScrollBar();
    // Null when the owner is not a GUIObject.
    fPlatformBar->SetOwner(dynamic_cast<GUIObject*>(owner));
    fPlatformBar->SetHorizontal(!vertical);
    fPlatformBar->SetIdentifier(identifier);
    OSSetPosition(fRememberedPosition);
}

void GXScrollBar::OSDestroy()
{
    // Read before the delete, as the value lives in the bar.
    fRememberedPosition = OSGetPosition();
    delete fPlatformBar;
    fPlatformBar = nullptr;
}

uint32_t GXScrollBar::OSGetPosition() const { return fPlatformBar != nullptr ? fPlatformBar->GetValue() : 0; }

void GXScrollBar::OSSetPosition(uint32_t position)
{
    if (fPlatformBar != nullptr)
        fPlatformBar->SetValue(position);
    fRememberedPosition = position;
}

void GXScrollBar::OSSetRange(uint32_t minimum, uint32_t maximum, uint32_t page)
{
    fMinimum = minimum;
    fMaximum = maximum;
    if (fPlatformBar == nullptr)
        return;
    fPlatformBar->SetMinimum(minimum);
    fPlatformBar->SetMaximum(maximum);
    // The page is held to the range: 10 to 50 with a page of 100 gives 40. The minimum must not
    // exceed the maximum, or the unsigned difference wraps.
    fPlatformBar->SetPage(std::min(maximum - minimum, page));
}

void GXScrollBar::OSSetEnabled(bool enabled)
{
    if (fPlatformBar != nullptr)
        fPlatformBar->SetEnabled(enabled);
}

void GXScrollBar::OSSetBounds(GXDrawingContext*, const GRealRect& rect)
{
    OSAssert(fPlatformBar != nullptr, "GXScrollBar_Linux", "OSSetBounds", __LINE__);
    fPlatformBar->SetBounds(rect);
}

void GXScrollBar::OSMouseDown(const GXMouseEvent& event)
{
    if (fPlatformBar != nullptr)
        fPlatformBar->MouseDown(event);
}

void GXScrollBar::OSMouseMoveWhileDown(const GXMouseEvent& event)
{
    if (fPlatformBar != nullptr)
        fPlatformBar->MouseDrag(event);
}

void GXScrollBar::OSMouseUp(const GXMouseEvent& event)
{
    // The release point counts as a last drag step, before the bar ends the drag.
    OSMouseMoveWhileDown(event);
    if (fPlatformBar != nullptr)
        fPlatformBar->MouseUp();
}

void GXScrollBar::OSDraw(GXDrawingContext* context)
{
    if (fPlatformBar != nullptr)
        fPlatformBar->Draw(context);
}

bool GXScrollBar::OSDrawsAsLastDrawn() const { return fPlatformBar != nullptr && fPlatformBar->DrawsAsLastDrawn(); }
