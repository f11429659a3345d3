// The portable handle of a scroll bar drawn inside a page object.  It owns
// the platform bar between OSCreate and OSDestroy, keeps the position while
// there is none, and forwards range, position, enabling, placement, mouse
// records and drawing to it.  Positions, range ends and pages count whole
// steps (rows or columns), not logical units.
#pragma once

#include <cstdint>

#include "core/foundation/GRect.h"

class GXDrawingContext;
class GXPageElement;
class LXScrollBar;
struct GXMouseEvent;

class GXScrollBar
{
public:
    GXScrollBar();
    // Runs OSDestroy.
    virtual ~GXScrollBar();

    GXScrollBar(const GXScrollBar&) = delete;
    GXScrollBar& operator=(const GXScrollBar&) = delete;

    // Creates the platform bar for the owner and shows the remembered
    // position; a platform bar that already exists is destroyed first.
    void OSCreate(GXPageElement* owner, int32_t identifier, bool vertical);
    // Remembers the current position and deletes the platform bar.
    void OSDestroy();

    // The platform bar's value; 0 without a platform bar.
    uint32_t OSGetPosition() const;
    // Remembered with or without a platform bar; a platform bar's maximum
    // rises to the position.
    void OSSetPosition(uint32_t position);
    // Never below 0; a positive delta is not limited by the range.
    void OSScrollBy(int32_t delta);
    void OSStepBack();
    void OSStepForward();
    // The platform bar's page becomes the smaller of page and maximum - minimum.
    void OSSetRange(uint32_t minimum, uint32_t maximum, uint32_t page);
    void OSSetEnabled(bool enabled);
    // Needs a platform bar; the rectangle is in the owner's own coordinates.
    void OSSetBounds(GXDrawingContext* context, const GRealRect& rect);

    void OSMouseDown(const GXMouseEvent& event);
    void OSMouseMoveWhileDown(const GXMouseEvent& event);
    // A last drag step with the release record, then the end of tracking.
    void OSMouseUp(const GXMouseEvent& event);
    void OSDraw(GXDrawingContext* context);
    // Drawn now, the platform bar would show what it last showed; false
    // without one.
    bool OSDrawsAsLastDrawn() const;

    LXScrollBar* GetPlatformBar() const { return fPlatformBar; }
    GXPageElement* GetOwner() const { return fOwner; }
    uint32_t GetRememberedPosition() const { return fRememberedPosition; }
    uint32_t GetMinimum() const { return fMinimum; }
    uint32_t GetMaximum() const { return fMaximum; }

private:
    [[maybe_unused]] int32_t fReserved1 = 0;
    LXScrollBar* fPlatformBar = nullptr;
    GXPageElement* fOwner = nullptr;
    uint32_t fRememberedPosition = 0;
    uint32_t fMinimum = 0;
    uint32_t fMaximum = 0;
    [[maybe_unused]] int32_t fReserved2 = 0;
};
