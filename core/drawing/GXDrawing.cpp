/*
 * Draws bevels, arrows, handles and point symbols through short-lived pens, and fits label text to
 * a given space. The shapes take their one-pixel offsets from the context, so edges stay one
 * device pixel apart at whatever scale is set. The text routines measure first and then choose:
 * one scales the font, one swaps long strings for short ones, and one walks through ever shorter
 * label forms. That last one resolves object IDs, merges duplicates, and returns measured pieces
 * for the caller to draw. Measuring and drawing both need a live context.
 */
#include "core/drawing/GXDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXData.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{

// Converts one device pixel to logical units, the step by which bevels and symbols are nudged.
double OnePixel(GXDrawingContext* context) { return context->DeviceToLogicalWidth(1.0); }

// Draws an open two-segment line, the L shape that forms half of a bevel ring. The last pen
// argument is 1 for unfilled shapes and 0 for filled ones.
void DrawPolyline(GXDrawingContext* context, const GColor& color, const GRealPoint& a, const GRealPoint& b,
                  const GRealPoint& c)
{
    GXStPen pen(context, color, 0.0, kSolidPenStyle, GetStandardColor(kStandardColorBlack), 1);
    pen.OSMoveTo(a);
    pen.OSLineTo(b);
    pen.OSLineTo(c);
}
}

// --- Shapes and symbols -----------------------------------------------------

void XDrawBevelRect(GXDrawingContext* context, const GRealRect& r, bool fill, const GColor& fillColor, bool pressed)
{
    const double p = OnePixel(context);
    GColor c1 = GetStandardColor(kStandardColorLightGray);
    GColor c2 = GetStandardColor(kStandardColorWhite);
    GColor c3 = GetStandardColor(kStandardColorBlack);
    GColor c4 = GetStandardColor(kStandardColorDarkGray);
    if (pressed)
    {
        // Swapping outer with outer and inner with inner moves the light to the bottom right: the
        // outer top-left line turns dark grey and the inner one black.
        std::swap(c1, c4);
        std::swap(c2, c3);
    }
    // The fill goes first, because the bevel lines lie inside the same rectangle and would be
    // covered by it.
    if (fill)
    {
        GXStPen pen(context, fillColor, 0.0, kSolidPenStyle, fillColor, 0);
        pen.OSRectangle(r);
    }
    // With a rectangle from 0 to 10 and p = 1, this outer line runs (0,10), (0,0), (9,0) and the
    // inner one (1,9), (1,1), (8,1). Both stop short of the right edge, leaving that corner to the
    // two dark lines.
    DrawPolyline(context, c1, GRealPoint(r.left, r.bottom), GRealPoint(r.left, r.top), GRealPoint(r.right - p, r.top));
    DrawPolyline(context, c2, GRealPoint(r.left + p, r.bottom - p), GRealPoint(r.left + p, r.top + p),
                 GRealPoint(r.right - 2 * p, r.top + p));
    DrawPolyline(context, c3, GRealPoint(r.left + p, r.bottom), GRealPoint(r.right, r.bottom),
                 GRealPoint(r.right, r.top));
    DrawPolyline(context, c4, GRealPoint(r.left + 2 * p, r.bottom - p), GRealPoint(r.right - p, r.bottom - p),
                 GRealPoint(r.right - p, r.top + p));
}

void XDrawArrowButton(GXDrawingContext* context, const GRealRect& r, bool up, bool pressed)
{
    XDrawBevelRect(context, r, true, GetStandardColor(kStandardColorLightGray), pressed);
    // The bevel does not move when pressed; only the triangle shifts, by one pixel on both axes.
    const double o = pressed ? OnePixel(context) : 0.0;
    const double w = r.GetWidth();
    const double h = r.GetHeight();
    const double cx = (r.left + r.right) / 2.0;
    std::vector<GRealPoint> points;
    // The triangle spans the middle third each way. In a 30 by 30 button at the origin, the up
    // arrow has its tip at (15,10) and its base from (10,20) to (20,20).
    if (up)
        points = {GRealPoint(cx + o, r.top + h / 3 + o), GRealPoint(r.left + w / 3 + o, r.top + 2 * h / 3 + o),
                  GRealPoint(r.left + 2 * w / 3 + o, r.top + 2 * h / 3 + o)};
    else
        points = {GRealPoint(cx + o, r.top + 2 * h / 3 + o), GRealPoint(r.left + w / 3 + o, r.top + h / 3 + o),
                  GRealPoint(r.left + 2 * w / 3 + o, r.top + h / 3 + o)};
    const GColor black = GetStandardColor(kStandardColorBlack);
    GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 0);
    pen.OSPolygon(points);
}

void XDrawSelectionHandle(GXDrawingContext* context, const GRealRect& r)
{
    {
        // The block ends this pen's life before the next pen is opened on the same context.
        GXStPen pen(context, GetStandardColor(kStandardColorGraphite), 0.0, kSolidPenStyle, gSelectionColor, 0);
        pen.OSRectangle(r);
    }
    // A fixed logical distance, unlike the bevel's pixel step, so it scales with the drawing. The
    // line follows the left and top edges only.
    const double inset = 0.013888;
    GXStPen pen(context, gTranslucentSelectionColor, 0.0, kSolidPenStyle, gTranslucentSelectionColor, 1);
    pen.OSMoveTo(GRealPoint(r.left + inset, r.bottom - inset));
    pen.OSLineTo(GRealPoint(r.left + inset, r.top + inset));
    pen.OSLineTo(GRealPoint(r.right - inset, r.top + inset));
}

void XDrawPointSymbol(GXDrawingContext* context, const GRealPoint& centre, uint32_t code, const GColor& color,
                      double size)
{
    // The plus breaks the numbering: its filled form is 16 and its outline 15, so a plain range
    // test is not enough. A new filled code has to be added here as well as to the switch.
    const bool filled = (code >= 1 && code <= 7) || code == kSymbolPlus;
    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, filled ? 0 : 1);
    const double x = centre.x;
    const double y = centre.y;
    // For size 8, h is 4 and q is 2: the box reaches 4 units from the centre, and the bars are
    // about half as thick as they are long.
    const double h = size / 2.0;
    const double q = size / 4.0;
    const double p = OnePixel(context);
    GRealRect box(x - h, y - h, x + h, y + h);
    switch (code)
    {
    case kSymbolCircle:
    case kSymbolCircleOutline:
        pen.OSOval(box);
        break;
    case kSymbolSquare:
    case kSymbolSquareOutline:
        pen.OSRectangle(box);
        break;
    case kSymbolTriangleUp:
    case kSymbolTriangleUpOutline:
        // Moves the triangle up by two pixels; the downward one moves down by one.
        box.Offset(0.0, -2.0 * p);
        // The first point is repeated at the end to close the outline, as in the other polygons of
        // this switch.
        pen.OSPolygon({GRealPoint(box.left, box.bottom), GRealPoint(box.left + box.GetWidth() / 2, box.top),
                       GRealPoint(box.right, box.bottom), GRealPoint(box.left, box.bottom)});
        break;
    case kSymbolDiamond:
    case kSymbolDiamondOutline:
        pen.OSPolygon({GRealPoint(x - h, y), GRealPoint(x, y - h), GRealPoint(x + h, y), GRealPoint(x, y + h),
                       GRealPoint(x - h, y)});
        break;
    case kSymbolVerticalBar:
    case kSymbolVerticalBarOutline:
        // The right and bottom edges lie one pixel further out: with size 8 and p = 1 around the
        // origin, the bar covers -2 to 3 across and -4 to 5 down.
        pen.OSRectangle(GRealRect(x - q, y - h, x + q + p, y + h + p));
        break;
    case kSymbolHorizontalBar:
    case kSymbolHorizontalBarOutline:
        pen.OSRectangle(GRealRect(x - h, y - q, x + h + p, y + q + p));
        break;
    case kSymbolTriangleDown:
    case kSymbolTriangleDownOutline:
        box.Offset(0.0, p);
        pen.OSPolygon({GRealPoint(box.left, box.top), GRealPoint(box.left + box.GetWidth() / 2, box.bottom),
                       GRealPoint(box.right, box.top), GRealPoint(box.left, box.top)});
        break;
    case kSymbolPlus:
    case kSymbolPlusOutline:
        // Twelve corners, clockwise from the left arm's upper end. The arms are a pixel longer and
        // their half-width a pixel smaller than h and q: size 8 with p = 1 gives a reach of 5 and
        // a half-width of 1.
        pen.OSPolygon({GRealPoint(x - h - p, y - q + p), GRealPoint(x - q + p, y - q + p),
                       GRealPoint(x - q + p, y - h - p), GRealPoint(x + q - p, y - h - p),
                       GRealPoint(x + q - p, y - q + p), GRealPoint(x + h + p, y - q + p),
                       GRealPoint(x + h + p, y + q - p), GRealPoint(x + q - p, y + q - p),
                       GRealPoint(x + q - p, y + h + p), GRealPoint(x - q + p, y + h + p),
                       GRealPoint(x - q + p, y + q - p), GRealPoint(x - h - p, y + q - p),
                       GRealPoint(x - h - p, y - q + p)});
        break;
    default:
        break;
    }
}

// --- Label text fitting -----------------------------------------------------

namespace
{
// How far the measured text may grow; a zero measure sets no limit.
double Ratio(double room, double measure)
{
    // Infinity drops out of the std::min calls that use it, and no division by zero takes place.
    return measure > 0.0 ? room / measure : std::numeric_limits<double>::infinity();
}
}

// Measures at the font's present size, picks the layout, then scales the size by the tightest
// ratio of room to measure. The caller's font is changed, so a second call starts from the scaled
// size.
bool XDrawTwoStringsScaledToFit(GXDrawingContext* context, const GRealRect& r, const cppstring& first,
                                const cppstring& second, GFontSpec& font, int32_t layoutMode)
{
    const double w = r.GetWidth();
    const double h = r.GetHeight();
    const cppstring combined = first + L" " + second;
    GRealPoint e1, e2, e3;
    {
        GXStTextPen measure(context, font);
        e1 = measure.OSGetStringExtent(first);
        e2 = measure.OSGetStringExtent(second);
        e3 = measure.OSGetStringExtent(combined);
    }
    bool oneLine = layoutMode != 0;
    if (layoutMode == 2)
    {
        // Compares width-to-height ratios. Strings of 40 and 35 by 10 stacked give 40 / 20 = 2,
        // and a combined 80 by 10 gives 8; in a box of 100 by 20 (ratio 5) both are 3 away.
        const double twoLineAspect = std::max(e1.x, e2.x) / (e1.y + e2.y);
        const double oneLineAspect = e3.x / e3.y;
        const double boxAspect = w / h;
        // The negated test sends a tie to one line, and also a NaN from 0 / 0.
        oneLine = !(std::fabs(oneLineAspect - boxAspect) > std::fabs(twoLineAspect - boxAspect));
    }
    double f;
    // On two lines each string has half the height but the full width, and both share one factor
    // so their sizes match.
    if (oneLine)
        f = std::min(Ratio(w, e3.x), Ratio(h, e3.y));
    else
        f = std::min({Ratio(h / 2, e1.y), Ratio(h / 2, e2.y), Ratio(w, e1.x), Ratio(w, e2.x)});
    // When nothing measurable was found the factor is infinite and the size stays. Otherwise the
    // cast rounds down, which keeps the text inside: size 10 with factor 1.25 becomes 12.
    if (std::isfinite(f))
        font.Size = int32_t(font.Size * f);
    // Must be set before the drawing pen is made from the font.
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 1;

    GXStTextPen pen(context, font);
    if (oneLine)
    {
        pen.OSDrawStringAtPoint(combined, r, r);
    }
    else
    {
        GRealRect half(r.left, r.top, r.right, r.top + h / 2);
        pen.OSDrawStringAtPoint(first, half, half);
        half.Offset(0.0, h / 2);
        pen.OSDrawStringAtPoint(second, half, half);
    }
    return oneLine;
}

// Treats the pieces as one line: widths add up, the tallest sets the height, and an empty list
// gives (0, 0).
GRealPoint SumStringExtents(const std::vector<GXDisplayString>& strings)
{
    GRealPoint sum(0.0, 0.0);
    for (const GXDisplayString& s : strings)
    {
        sum.x += s.width;
        sum.y = std::max(sum.y, s.height);
    }
    return sum;
}

std::vector<cppstring> XFindIdealStringVector(const std::vector<cppstring>& longStrings,
                                              const std::vector<double>& longWidths,
                                              const std::vector<cppstring>& shortStrings,
                                              const std::vector<double>& shortWidths, double separatorWidth,
                                              double availableWidth, double* total)
{
    const size_t n = longStrings.size();
    OSAssert(longWidths.size() == n && shortStrings.size() == n && shortWidths.size() == n, "GXDrawing",
             "XFindIdealStringVector", __LINE__);
    // An empty list returns before the sum, where n - 1 would wrap around; total is then left
    // untouched.
    std::vector<cppstring> result;
    if (n == 0)
        return result;
    std::vector<bool> useShort(n, false);
    // Adds up the current mix of forms plus n - 1 separators, and reports it through total each
    // time, so total matches the result returned.
    auto sum = [&] {
        double t = separatorWidth * double(n - 1);
        for (size_t i = 0; i < n; ++i)
            t += useShort[i] ? shortWidths[i] : longWidths[i];
        if (total != nullptr)
            *total = t;
        return t;
    };
    double width = sum();
    size_t next = 0;
    // Stops at the first fit. Long widths 50 and 40, short 20 and 10, separator 5 and 70
    // available: 95 is too wide, shortening the first gives 65, and the second stays long. If even
    // the short forms are too wide, they are returned anyway, so the caller should compare total.
    while (width > availableWidth && next < n)
    {
        useShort[next++] = true;
        width = sum();
    }
    for (size_t i = 0; i < n; ++i)
        result.push_back(useShort[i] ? shortStrings[i] : longStrings[i]);
    return result;
}

namespace
{
// Both names must agree. Units count only when both objects are columns, so a column and another
// object with equal names are duplicates.
bool AreDuplicates(GTLXData* a, GTLXData* b)
{
    if (a->GetName() != b->GetName() || a->GetShortName() != b->GetShortName())
        return false;
    GColumn* ca = dynamic_cast<GColumn*>(a);
    GColumn* cb = dynamic_cast<GColumn*>(b);
    return ca == nullptr || cb == nullptr || ca->GetUnits() == cb->GetUnits();
}

// Null when the ID finds nothing or finds an object that is not a GTLXData.
GTLXData* DataObject(uint32_t id) { return dynamic_cast<GTLXData*>(FindObjectByID(id)); }

cppstring FirstCharacter(const cppstring& text) { return text.empty() ? cppstring() : cppstring(text[0]); }

// Gives the label for one step of shortening: long name with units, short name with units, long
// name, short name, then the first character for levels 4 and 5. An object that is not a column
// has no units and shows its plain name at levels 0 to 2.
cppstring LevelText(GTLXData* data, int level)
{
    GColumn* column = data->GetStdType() == kStdTypeDataColumn ? dynamic_cast<GColumn*>(data) : nullptr;
    if (level == 0)
        OSAssert(data->GetStdType() != kStdTypeDataColumn || column != nullptr, "GXDrawing",
                 "XGenerateMultiColumnDisplayStrings", __LINE__);
    switch (level)
    {
    case 0:
        return column != nullptr ? column->GetNameWithUnits() : data->GetName();
    case 1:
        return column != nullptr ? column->GetShortNameWithUnits() : data->GetName();
    case 2:
        return data->GetName();
    case 3:
        return data->GetShortName();
    default:
        return FirstCharacter(data->GetShortName());
    }
}

// Levels 4 and 5 share their text and differ only here: the last step gains room by dropping the
// separator.
cppstring LevelSeparator(int level)
{
    switch (level)
    {
    case 0:
        return L"   ";
    case 2:
        return L"  ";
    case 5:
        return cppstring();
    default:
        return GetStringByKey(L"IDSX_SPACE");
    }
}
}

// Works in three stages: merge duplicates, try the six levels from longest to shortest, then
// replace pieces with an ellipsis from the right. The first line that fits is returned; a width
// exactly equal to the sum fits.
std::vector<GXDisplayString> XGenerateMultiColumnDisplayStrings(GXDrawingContext* context,
                                                                const std::vector<uint32_t>& objectIDs,
                                                                double availableWidth, const GFontSpec& font)
{
    // Each group of duplicates keeps its last member, which is drawn black.
    std::vector<uint32_t> retained;
    // Holds the later match for each dropped object. For equal A, B, C it receives B and C; B is
    // itself dropped, so only C is retained and found here.
    std::vector<uint32_t> duplicates;
    for (size_t i = 0; i < objectIDs.size(); ++i)
    {
        GTLXData* data = DataObject(objectIDs[i]);
        bool dropped = false;
        if (data != nullptr)
        {
            for (size_t j = i + 1; j < objectIDs.size(); ++j)
            {
                GTLXData* later = DataObject(objectIDs[j]);
                if (later != nullptr && AreDuplicates(data, later))
                {
                    duplicates.push_back(objectIDs[j]);
                    dropped = true;
                    break;
                }
            }
        }
        // An ID without a data object is kept at this point and skipped in the next loop.
        if (!dropped)
            retained.push_back(objectIDs[i]);
    }

    std::vector<GXDisplayString> pieces;
    std::vector<GTLXData*> objects;
    for (uint32_t id : retained)
    {
        GTLXData* data = DataObject(id);
        if (data == nullptr)
            continue;
        GXDisplayString piece;
        const bool duplicate = std::find(duplicates.begin(), duplicates.end(), id) != duplicates.end();
        piece.color = duplicate ? GetStandardColor(kStandardColorBlack) : data->GetColor();
        pieces.push_back(piece);
        // Grows in step with pieces, so one index serves both lists.
        objects.push_back(data);
    }

    GXStTextPen pen(context, font);
    for (int level = 0; level <= 5; ++level)
    {
        const cppstring separator = LevelSeparator(level);
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            // Text is rebuilt from the object at each level, so no earlier separator lingers. The
            // last piece gets none, and the others are measured with theirs included.
            pieces[i].text = LevelText(objects[i], level);
            if (i + 1 < pieces.size())
                pieces[i].text += separator;
            // The advance counts the separator's blanks, which have no ink.
            const GRealPoint extent = pen.OSGetStringExtent(pieces[i].text);
            // Ink may also reach past the advance, as with slanted letters, so the larger width
            // counts.
            pieces[i].width = std::max(extent.x, pen.OSGetStringDrawnWidth(pieces[i].text));
            pieces[i].height = extent.y;
        }
        if (availableWidth >= SumStringExtents(pieces).x)
            return pieces;
    }

    const cppstring ellipsis = GetStringByKey(L"IDSX_ELLIPSIS");
    const GRealPoint e = pen.OSGetStringExtent(ellipsis);
    // Starts from the level 5 pieces. With three pieces 5 wide, an ellipsis of 6 and 12 available,
    // replacing the last gives 16; moving the ellipsis to the second gives 5 + 6 + 0 = 11, which
    // fits. The unsigned index is tested before it is decremented, so the loop ends after piece 0.
    for (size_t k = pieces.size(); k-- > 0;)
    {
        // The ellipsis moves one place left, so its former place is blanked and measures nothing.
        // The piece stays in the list, and the count does not change.
        if (k + 1 < pieces.size())
        {
            pieces[k + 1].text = GetStringByKey(L"IDSX_BLANK");
            pieces[k + 1].width = 0.0;
            pieces[k + 1].height = 0.0;
        }
        pieces[k].text = ellipsis;
        pieces[k].width = e.x;
        pieces[k].height = e.y;
        if (availableWidth >= SumStringExtents(pieces).x)
            return pieces;
    }
    // Reached when not even a lone ellipsis fits, or when there are no pieces and the width is
    // negative.
    return std::vector<GXDisplayString>();
}
