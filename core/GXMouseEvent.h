// The record of one mouse press, drag or release over a page, built by the
// window shell and read by page objects, controls and scroll bars.
#pragma once

#include <cstdint>

#include "GRect.h"
#include "GXDrawingContext.h"

struct GXMouseEvent
{
    bool shift = false;
    bool control = false;
    bool buttonDown = false;
    GRealPoint point;            // logical units
    GXDevicePoint devicePoint;   // device pixels
    int32_t clickCount = 1;      // 2 for a double click
    int32_t button = 0;          // 1 to 3, 0 for none
};
