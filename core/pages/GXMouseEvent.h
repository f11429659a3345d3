// The record of one mouse press, drag or release over a page, built by the
// window shell, completed by the page element under the pointer and read by
// the page, page objects, controls and scroll bars.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"
#include "core/drawing/GXDrawingContext.h"

class GXMouseResponder;

// Handle codes of a press: the resize handles, a move, nothing, the close
// box of an analysis box and a drag the object handles itself.
enum
{
    kPressNone = -2,
    kPressMove = -1,
    kPressResizeTopLeft = 0,
    kPressResizeTopRight = 1,
    kPressResizeTop = 2,
    kPressResizeBottomLeft = 3,
    kPressResizeBottomRight = 4,
    kPressResizeBottom = 5,
    kPressResizeLeft = 6,
    kPressResizeRight = 7,
    kPressCloseBox = 8,
    kPressObjectDrag = 9
};

struct GXMouseEvent
{
    bool shift = false;
    bool control = false;
    // Read together with control; the last three are never set here.
    bool command = false;
    bool option = false;
    bool modifier3 = false;
    bool modifier4 = false;
    bool buttonDown = false;
    GRealPoint point;            // logical units; element-relative once an element has it
    GXDevicePoint devicePoint;   // device pixels
    int32_t clickCount = 1;      // 2 for a double click
    int32_t button = 0;          // 1 to 3, 0 for none (a motion)
    int32_t reserved = 0;
    int32_t cursorKind = 0;
    int32_t handleCode = kPressNone;
    GXMouseResponder* responder = nullptr;   // the element under the pointer, or the page
    cppstring areaName;
};
