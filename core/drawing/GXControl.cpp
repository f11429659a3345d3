/*
 * Stores the identifier and leaves the hit test on fBounds to GRealRect.
 */
#include "core/drawing/GXControl.h"

GXControl::GXControl(int32_t identifier) : fIdentifier(identifier) {}

GXControl::~GXControl() = default;

bool GXControl::ContainsPoint(double x, double y) const { return GRealRect::Contains(fBounds, GRealPoint(x, y)); }
