// A drawn horizontal slider whose value is a percentage and which follows
// the mouse.  Its track is inset from the bounds by a margin of 16 device
// pixels of the current page.
#pragma once

#include <cstdint>

#include "core/drawing/GXControl.h"

constexpr int32_t kXSliderIdentifier = 10002;
constexpr double kXSliderMarginPixels = 16.0;

class GXSliderControl : public GXControl
{
public:
    GXSliderControl();
    ~GXSliderControl() override;

    // Strictly inside the bounds as stored; the edges are outside.
    bool ContainsPoint(double x, double y) const override;
    // With the button down: the value follows the logical x along the track.
    void XTrackMouse(const GXMouseEvent& event) override;
    void XMouseUp(const GXMouseEvent&) override {}
    // The track, then the thumb over it.
    void XDraw(GXDrawingContext* context) override;

    // Limited to 0 to 100.
    void SetValue(double percent);
    double GetValue() const { return fValue; }

    // The margin in logical units: 16 pixels of the current page's context
    // (of the screen conversion without a current page).
    double GetMargin() const;
    GRealRect GetTrackRect() const;
    double GetThumbCenter() const;
    GRealRect GetThumbRect() const;

private:
    double fValue = 0.0;
    [[maybe_unused]] int32_t fSize = 8;
    [[maybe_unused]] int32_t fThumbWidth = 8;
    [[maybe_unused]] int32_t fThumbHeight = 20;
};
