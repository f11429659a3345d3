// Common base of the portable page controls: an identifier, bounds in
// logical units and a hit test.  The family keeps state and geometry only;
// it shows nothing on this platform.
#pragma once

#include <cstdint>

#include "core/foundation/GRect.h"

class GBaseControl
{
public:
    GBaseControl();
    virtual ~GBaseControl();

    // Normalized bounds, edges included.
    virtual bool ContainsPoint(double x, double y) const;

    // Platform hooks of the family; no control shows anything here.
    virtual void OSDraw() = 0;
    virtual void OSTrackMouse(double x, double y, bool buttonDown) = 0;
    virtual void OSSetVisible(bool visible) = 0;
    virtual void OSBoundsChanged() = 0;

    int32_t GetIdentifier() const { return fIdentifier; }
    void SetIdentifier(int32_t identifier) { fIdentifier = identifier; }
    const GRealRect& GetBounds() const { return fBounds; }
    void SetBounds(const GRealRect& bounds) { fBounds = bounds; }

protected:
    int32_t fIdentifier = 25;
    GRealRect fBounds;
    [[maybe_unused]] bool fHighlighted = false;
    [[maybe_unused]] GRealRect fInvalidRect;
    [[maybe_unused]] int32_t fReserved = 0;
    [[maybe_unused]] bool fEnabled = true;
};
