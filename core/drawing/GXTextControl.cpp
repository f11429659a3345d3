/*
 * Draws the label through a pen made for this one call; a null context returns before the font is
 * touched, so its justification then stays as set.
 */
#include "core/drawing/GXTextControl.h"

#include "core/drawing/GXStTextPen.h"

GXTextControl::GXTextControl(int32_t identifier) : GXControl(identifier) {}

GXTextControl::~GXTextControl() = default;

void GXTextControl::XDraw(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    fFont.Justification = kJustifyCenter;
    GXStTextPen pen(context, fFont);
    pen.OSDrawStringAtPoint(fText, fBounds, fBounds);
}
