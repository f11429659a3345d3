// Portable horizontal slider: a value from 0 to its maximum and the thumb's
// geometry in logical units.
#pragma once

#include <cstdint>

#include "core/drawing/GBaseControl.h"

class GSliderControl : public GBaseControl
{
public:
    GSliderControl();
    ~GSliderControl() override;

    // Strictly inside the bounds as stored; the edges are outside.
    bool ContainsPoint(double x, double y) const override;

    void OSDraw() override {}
    void OSTrackMouse(double, double, bool) override {}
    void OSSetVisible(bool) override {}
    void OSBoundsChanged() override {}

    // A maximum of 0 or less counts as 100.
    int32_t GetEffectiveMaximum() const { return fMaximum > 0 ? fMaximum : 100; }
    // Distance of the thumb's centre from the left of the bounds.
    double GetThumbOffset() const;
    GRealRect GetThumbRect() const;
    // The thumb's position as a whole percentage of the width; 0 for bounds
    // of no width.
    int32_t GetPercent() const;
    // Above 100 gives the maximum; below 0 is not clamped.
    void SetPercent(float percent);

    int32_t GetValue() const { return fValue; }
    void SetValue(int32_t value) { fValue = value; }
    int32_t GetMaximum() const { return fMaximum; }
    void SetMaximum(int32_t maximum) { fMaximum = maximum; }

private:
    int32_t fValue = 0;
    int32_t fMaximum = 100;
    [[maybe_unused]] int32_t fSize = 8;
    int32_t fThumbWidth = 8;    // device pixels
    int32_t fThumbHeight = 20;  // device pixels
};
