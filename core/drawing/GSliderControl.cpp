#include "core/drawing/GSliderControl.h"

#include <cmath>

#include "core/drawing/GDrawing.h"

GSliderControl::GSliderControl() = default;

GSliderControl::~GSliderControl() = default;

bool GSliderControl::ContainsPoint(double x, double y) const
{
    return fBounds.left < x && x < fBounds.right && fBounds.top < y && y < fBounds.bottom;
}

double GSliderControl::GetThumbOffset() const
{
    return fBounds.GetWidth() * fValue / GetEffectiveMaximum();
}

GRealRect GSliderControl::GetThumbRect() const
{
    const double thumbWidth = PixelToRealLength(fThumbWidth);
    const double thumbHeight = PixelToRealLength(fThumbHeight);
    GRealRect thumb;
    thumb.left = fBounds.left + GetThumbOffset() - thumbWidth / 2.0;
    thumb.right = thumb.left + thumbWidth;
    thumb.top = fBounds.top + (fBounds.bottom - fBounds.top) / 2.0 - thumbHeight / 2.0;
    thumb.bottom = thumb.top + thumbHeight;
    return thumb;
}

int32_t GSliderControl::GetPercent() const
{
    const float width = float(fBounds.GetWidth());
    if (width == 0.0f)
        return 0;
    const float offset = float(GetThumbOffset());
    return int32_t(std::trunc(offset * 100.0f / width));
}

void GSliderControl::SetPercent(float percent)
{
    const int32_t maximum = GetEffectiveMaximum();
    if (std::isnan(percent))
        fValue = 0;
    else if (percent > 100.0f)
        fValue = maximum;
    else
        fValue = int32_t(std::trunc(maximum * (double(percent) / 100.0)));
}
