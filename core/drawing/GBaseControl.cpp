#include "core/drawing/GBaseControl.h"

GBaseControl::GBaseControl() = default;

GBaseControl::~GBaseControl() = default;

bool GBaseControl::ContainsPoint(double x, double y) const
{
    return GRealRect::Contains(fBounds, GRealPoint(x, y));
}
