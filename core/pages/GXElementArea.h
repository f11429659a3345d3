// One named hit rectangle of a page element: where a press starts a move or
// a resize, which cursor and tooltip the pointer gets over it and which kind
// of internal drag it takes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"

class GXElementArea
{
public:
    GXElementArea() = default;
    virtual ~GXElementArea() = default;
    GXElementArea(const GXElementArea&) = default;
    GXElementArea& operator=(const GXElementArea&) = default;

    GRealRect rect;                 // element-relative
    int32_t priority = 2;           // among areas that hold a point the smallest wins
    int32_t cursorKind = 0;
    int32_t handleCode = -2;        // kPress... codes of GXMouseEvent.h
    bool acceptsDoubleClick = true;
    std::vector<int32_t> integers;
    int32_t dropKind = 0;           // 0 takes no drop
    cppstring toolTip;
    bool flag = false;
};
