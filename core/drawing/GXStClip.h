// The clip guard: limits drawing on a context to a logical rectangle for the
// life of a scope (intersected with the clip already in force).
#pragma once

#include <cstdint>


#include "core/drawing/GXDrawingContext.h"
#include "core/foundation/GRect.h"

class GXStClip
{
public:
    // Strokes any path still pending, saves the cairo state and clips to the
    // rectangle (moved by the context's logical offset).  The mode changes
    // nothing.
    GXStClip(GXDrawingContext* context, const GRealRect& rect, int32_t mode = 0);
    // Restores the cairo state, bringing back the former clip (on the context
    // made in place of the clipped one when that failed meanwhile).
    virtual ~GXStClip();

    GXStClip(const GXStClip&) = delete;
    GXStClip& operator=(const GXStClip&) = delete;

private:
    GXDrawingContext* fContext;
    cairo_t* fCairo;   // the output clipped, kept for the restore
    GXCairoFrame fFrame;   // what was in force before the clip
};
