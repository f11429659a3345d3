// What the print run asks of an object it paginates and draws: the number
// of sheets over an area, the drawing of one sheet and its footer text.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"

class GXDrawingContext;

class GXPrintClient
{
public:
    virtual ~GXPrintClient() = default;
    // Sheets needed over the area (device units of the context).
    virtual int32_t XPrGetNumberOfPages(GXDrawingContext* context, const GRealRect& area) = 0;
    // Draws sheet n (from 1) into the area.
    virtual void XPrDrawPage(int32_t sheet, GXDrawingContext* context, const GRealRect& area) = 0;
    // The footer of sheet n; empty by default.
    virtual cppstring XPrGetFooterString(int32_t) { return cppstring(); }
};
