// Drawing routines shared by page objects: bevelled rectangles, arrow
// buttons, selection handles and data-point symbols, and the routines that
// make label text fit its space.  Everything is in logical units.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/resources/GFontSpec.h"
#include "core/foundation/GRect.h"

class GXDrawingContext;

// --- Shapes and symbols -----------------------------------------------------

// Point-symbol codes: 1-7 and 16 filled, 8-15 outlined; others draw nothing.
enum
{
    kSymbolNone = 0,
    kSymbolCircle = 1,
    kSymbolSquare = 2,
    kSymbolTriangleUp = 3,
    kSymbolDiamond = 4,
    kSymbolVerticalBar = 5,
    kSymbolHorizontalBar = 6,
    kSymbolTriangleDown = 7,
    kSymbolCircleOutline = 8,
    kSymbolSquareOutline = 9,
    kSymbolTriangleUpOutline = 10,
    kSymbolDiamondOutline = 11,
    kSymbolVerticalBarOutline = 12,
    kSymbolHorizontalBarOutline = 13,
    kSymbolTriangleDownOutline = 14,
    kSymbolPlusOutline = 15,
    kSymbolPlus = 16
};

// Optionally filled, then a two-pixel bevel: light top-left and dark
// bottom-right, swapped when pressed.
void XDrawBevelRect(GXDrawingContext* context, const GRealRect& rect, bool fill, const GColor& fillColor,
                    bool pressed);
// A light-grey bevelled button with a black triangle, one pixel right and
// down while pressed.
void XDrawArrowButton(GXDrawingContext* context, const GRealRect& rect, bool up, bool pressed);
// One handle of a selected page object.
void XDrawSelectionHandle(GXDrawingContext* context, const GRealRect& rect);
// The data-point symbol of the code, size across, centred on the point.
void XDrawPointSymbol(GXDrawingContext* context, const GRealPoint& centre, uint32_t code, const GColor& color,
                      double size);

// --- Label text fitting -----------------------------------------------------

// One piece of a multi-column label.
struct GXDisplayString
{
    cppstring text;      // separator included
    GColor color;
    double width = 0.0;  // measured, logical
    double height = 0.0;
};

// Draws the two strings, on one line or two (mode 0 two lines, 2 the shape
// that suits the rectangle better, anything else one line), scaled to fill
// the rectangle and centred.  The font keeps the scaled size and centred
// justifications.  True when drawn on one line.
bool XDrawTwoStringsScaledToFit(GXDrawingContext* context, const GRealRect& rect, const cppstring& first,
                                const cppstring& second, GFontSpec& font, int32_t layoutMode);
// The data objects as one line of coloured pieces, abbreviated step by step
// (and at last cut with an ellipsis) until the line fits the width; empty
// when nothing fits.  Duplicates merge into one black piece.
std::vector<GXDisplayString> XGenerateMultiColumnDisplayStrings(GXDrawingContext* context,
                                                                const std::vector<uint32_t>& objectIDs,
                                                                double availableWidth, const GFontSpec& font);
// x: the summed widths, y: the greatest height.
GRealPoint SumStringExtents(const std::vector<GXDisplayString>& strings);
// The long form of each string, shortened from the first one on until the
// total (with a separator between strings) fits; total receives the width
// of the last combination tried.  The four lists must have one length.
std::vector<cppstring> XFindIdealStringVector(const std::vector<cppstring>& longStrings,
                                              const std::vector<double>& longWidths,
                                              const std::vector<cppstring>& shortStrings,
                                              const std::vector<double>& shortWidths, double separatorWidth,
                                              double availableWidth, double* total = nullptr);
