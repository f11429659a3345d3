// The Linux half of the drawing context: platform measures.
#include "core/drawing/GXDrawingContext.h"

double OSFontSizeToLineHeight(int32_t points) { return double(points) / 72.0 * 1.2; }

double OSScaleLayoutLength(double length) { return length * 0.41; }
