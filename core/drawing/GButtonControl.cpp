#include "core/drawing/GButtonControl.h"

GButtonControl::GButtonControl(const std::vector<int32_t>& values) : fValues(values)
{
    std::vector<int32_t> copy(fValues);
    OSCreate(copy);
}

GButtonControl::~GButtonControl() { OSDestroy(); }

void GButtonControl::SetDown(bool down) { fState = down ? kButtonStateDown : kButtonStateNormal; }
