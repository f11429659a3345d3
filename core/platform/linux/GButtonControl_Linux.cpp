#include "core/drawing/GButtonControl.h"

// The portable controls have no platform widgets here.
void GButtonControl::OSCreate(const std::vector<int32_t>&) {}

void GButtonControl::OSDestroy() {}
