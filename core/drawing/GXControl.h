// Common base of the page controls that draw themselves into a drawing
// context: an identifier, bounds in logical units and a hit test.
#pragma once

#include <cstdint>

#include "core/foundation/GRect.h"

class GXDrawingContext;
struct GXMouseEvent;

class GXControl
{
public:
    explicit GXControl(int32_t identifier);
    virtual ~GXControl();

    GXControl(const GXControl&) = delete;
    GXControl& operator=(const GXControl&) = delete;

    // Normalized bounds, edges included.
    virtual bool ContainsPoint(double x, double y) const;
    // Reads the record's button-down flag and logical point.
    virtual void XTrackMouse(const GXMouseEvent& event) = 0;
    // The release that ends a press; no control acts on it.
    virtual void XMouseUp(const GXMouseEvent& event) = 0;
    virtual void XDraw(GXDrawingContext* context) = 0;

    int32_t GetIdentifier() const { return fIdentifier; }
    const GRealRect& GetBounds() const { return fBounds; }
    void SetBounds(const GRealRect& bounds) { fBounds = bounds; }

protected:
    int32_t fIdentifier;
    GRealRect fBounds;
    [[maybe_unused]] bool fHighlighted = false;
    [[maybe_unused]] GRealRect fInvalidRect;
    [[maybe_unused]] int32_t fReserved = 0;
    [[maybe_unused]] bool fEnabled = true;
};
