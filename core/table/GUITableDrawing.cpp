// The data table's element areas, their layout, the drawing of the header
// strips, row numbers, cells and grid, the drop marker and the tooltips.
#include "core/table/GUITable.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

const wchar_t kAreaTableDataSetNames[] = L"GXE_TableDataSetNames";
const wchar_t kAreaTableColumnNames[] = L"GXE_TableColumnNames";
const wchar_t kAreaTableRowNumbers[] = L"GXE_TableRowNumbers";
const wchar_t kAreaTableCells[] = L"GXE_TableCells";
const wchar_t kAreaTableVerticalScrollbar[] = L"GXE_TableVerticalScrollbar";
const wchar_t kAreaTableHorizontalScrollbar[] = L"GXE_TableHorizontalScrollbar";

namespace
{
// Thickness of both scroll bars: the width of the vertical one and the height of the horizontal
// one.
constexpr double kBarWidth = 0.15;
constexpr int32_t kCursorCells = 20;
constexpr int32_t kPayloadIDs = 2;
// A marker between two columns reaches this far to each side of their border; at the left edge of
// the strip only its right half is drawn.
constexpr double kMarkerHalfWidth = 0.025;

// A one-pixel line pen.
class LinePen
{
public:
    LinePen(GXDrawingContext* context, int32_t colorIndex)
        : fPen(context, GetStandardColor(colorIndex), 0.0, kSolidPenStyle, GetStandardColor(colorIndex), 1)
    {
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        fPen.OSMoveTo(GRealPoint(x1, y1));
        fPen.OSLineTo(GRealPoint(x2, y2));
        fPen.OSCommitLines();
    }
    GXStPen& Pen() { return fPen; }

private:
    GXStPen fPen;
};

void FillRect(GXDrawingContext* context, const GRealRect& rect, const GColor& color)
{
    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 0);
    pen.OSRectangle(rect);
}

void FrameRect(GXDrawingContext* context, const GRealRect& rect, const GColor& color)
{
    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 1);
    pen.OSRectangle(rect);
}

// A number wider than its column.  Clipped from the right as usual it would
// lose its sign and leading digits: "#" signs (its column not yet fitted to
// it) instead.
void DrawTooWideNumber(GXDrawingContext* context, GXStTextPen& pen, const GRealRect& cell, const GRealRect& shown)
{
    // Measures ten signs and scales: if ten are 0.8 wide and 0.5 remains after four pixels are
    // taken off the cell, 6.25 signs fit and 6 are drawn. A measured width of zero, or a cell
    // narrower than those pixels, gives one sign, so something always marks the value.
    const double ten = pen.OSGetStringDrawnWidth(L"##########");
    const double room = cell.right - cell.left - 4.0 * context->DeviceToLogicalWidth(1.0);
    const int count = ten > 0.0 ? int(room * 10.0 / ten) : 1;
    pen.OSDrawStringAtPoint(cppstring(size_t(std::max(1, count)), L'#'), cell, shown);
}

GRealRect InsetRect(GRealRect rect, double d)
{
    rect.InsetBy(d);
    return rect;
}

// What the output's clip lets through, a pixel wider; everything without
// an output.
GRealRect DrawnPart(GXDrawingContext* context)
{
    GRealRect clip;
    if (!context->GetClipRect(&clip))
        return GRealRect(-1e300, -1e300, 1e300, 1e300);
    clip.InsetBy(-context->DeviceToLogicalWidth(1.0));
    return clip;
}

// The rows' band from top to bottom meets the clip.
bool BandInClip(const GRealRect& clip, double top, double bottom) { return bottom >= clip.top && top <= clip.bottom; }
}  // namespace

// Layout and drawing both take their font from here, so the enlargement for large text enters the
// row height as well as the text. Without an application brain or preferences the scaled font is
// used as it is.
GFontSpec GUITable::DrawingFont(GXDrawingContext* context) const
{
    GFontSpec font = GetScaledFontSpec(context);
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPreferences* preferences = brain->GetPreferences())
            preferences->ScaleForLargeText(font.Size);
    return font;
}

// --- Areas --------------------------------------------------------------------------------------

void GUITable::CreateElementAreas()
{
    GXElementArea base;
    base.priority = 2;
    base.cursorKind = 0;
    base.handleCode = kPressObjectDrag;
    base.acceptsDoubleClick = true;
    const wchar_t* names[] = {kAreaTableDataSetNames, kAreaTableColumnNames, kAreaTableRowNumbers,
                              kAreaTableCells, kAreaTableVerticalScrollbar, kAreaTableHorizontalScrollbar};
    // Each area is overwritten as a whole, so the settings that differ have to follow this loop.
    for (const wchar_t* name : names)
        Area(name) = base;
    Area(kAreaTableDataSetNames).toolTip = GetStringByKey(L"IDSX_TABLE_DATASETNAME");
    GXElementArea& columnNames = Area(kAreaTableColumnNames);
    columnNames.cursorKind = kCursorAskElement;
    if (std::find(columnNames.integers.begin(), columnNames.integers.end(), kPayloadIDs) == columnNames.integers.end())
        columnNames.integers.push_back(kPayloadIDs);
    Area(kAreaTableRowNumbers).toolTip = GetStringByKey(L"IDSX_TABLE_ROWNUMBER");
    Area(kAreaTableCells).cursorKind = kCursorCells;
    // ResizeElementAreas lays the horizontal bar over the bottom of the cells, so a point can lie
    // in both; the bars carry priority 1 against 2 for the rest.
    for (const wchar_t* bar : {kAreaTableVerticalScrollbar, kAreaTableHorizontalScrollbar})
    {
        Area(bar).priority = 1;
        Area(bar).acceptsDoubleClick = false;
    }
}

// Lays the areas out from the content rectangle. The header takes three row heights: one for data
// set names, two for column names and units; row numbers and cells start below. With the top at
// 1.0 and a row height of 0.2 the column names run from 1.2 to 1.6. A null context counts as the
// screen, and scroll bars are kept only there.
void GUITable::ResizeElementAreas(GXDrawingContext* context)
{
    GXPageElement::ResizeElementAreas(context);
    const GRealRect content = GetContentAreaRect();
    const double L = content.left;
    const double T = content.top;
    const double R = content.right;
    const double B = content.bottom;
    const bool onScreen = context == nullptr || context->OnScreen;

    // The font is taken without the output, so the row height does not depend on which one is
    // being laid out. It is set first because the areas below are measured in it.
    const GFontSpec font = DrawingFont(nullptr);
    rowHeight = OSFontSizeToLineHeight(font.Size);

    double s = 0.0;
    if (onScreen)
    {
        Area(kAreaTableVerticalScrollbar).rect = GRealRect(R - kBarWidth, T + 3.0 * rowHeight, R, B);
        if (verticalScrollBar.GetPlatformBar() == nullptr)
            verticalScrollBar.OSCreate(this, kTableVerticalBar, true);
        verticalScrollBar.OSSetBounds(context, Area(kAreaTableVerticalScrollbar).rect);
        s = kBarWidth;
    }
    else
    {
        Area(kAreaTableVerticalScrollbar).rect = GRealRect();
        verticalScrollBar.OSDestroy();
    }

    double W = 0.0;
    // Without a drawing surface the width is estimated as four characters of 0.6 times the font
    // size: at 12 points 4 * 12 / 72 * 0.6 = 0.4, and 0.45 with the margin.
    if (context != nullptr && context->GetCairo() != nullptr)
    {
        GXStTextPen pen(context, font);
        const uint32_t n = RowsInHeight(content.GetHeight());
        // The strip has to hold the larger row numbers; the four digits are a lower limit that
        // keeps its width from changing with every short number.
        for (const cppstring& text : {ConvertUnsignedLongToString(startIndex + 1),
                                      ConvertUnsignedLongToString(startIndex + n - 2), cppstring(L"3333")})
            W = std::max(W, pen.OSGetStringExtent(text).x);
    }
    else
        W = 4.0 * font.Size / 72.0 * 0.6;
    W += 0.05;

    Area(kAreaTableRowNumbers).rect = GRealRect(L, T + 3.0 * rowHeight, L + W, B);
    Area(kAreaTableDataSetNames).rect = GRealRect(L + W, T, R, T + rowHeight);
    Area(kAreaTableColumnNames).rect = GRealRect(L + W, T + rowHeight, R, T + 3.0 * rowHeight);
    Area(kAreaTableCells).rect = GRealRect(L + W, T + 3.0 * rowHeight, R - s, B);

    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    if (onScreen)
    {
        Area(kAreaTableHorizontalScrollbar).rect = GRealRect(L + W, B - kBarWidth, R - s, B);
        if (horizontalScrollBar.GetPlatformBar() == nullptr)
            horizontalScrollBar.OSCreate(this, kTableHorizontalBar, false);
        horizontalScrollBar.OSSetBounds(context, Area(kAreaTableHorizontalScrollbar).rect);
        // The range counts columns, not width: the position is an index into the visible columns.
        // An empty list is a case of its own because size() is unsigned and one less would wrap.
        horizontalScrollBar.OSSetRange(0, visible.empty() ? 0 : uint32_t(visible.size() - 1), 1);
        horizontalScrollBar.OSSetPosition(firstVisibleColumn);
        horizontalScrollBar.OSSetEnabled(visible.size() > 1);
    }
    else
    {
        Area(kAreaTableHorizontalScrollbar).rect = GRealRect();
        horizontalScrollBar.OSDestroy();
    }

    if (verticalScrollBar.GetPlatformBar() != nullptr)
    {
        const uint32_t rows = GetRowCount();
        const uint32_t shown = GetVisibleRowCount();
        // When all rows fit, the view goes back to the first row before the bar takes its position
        // from startIndex.
        if (rows <= shown)
            SetStartIndex(0);
        const bool active = verticalScrollBar.OSGetPosition() != 0 || (rows > shown && shown != 0);
        verticalScrollBar.OSSetEnabled(active);
        verticalScrollBar.OSSetRange(0, rows - 1, shown);
        verticalScrollBar.OSSetPosition(startIndex);
    }
}

// --- Drawing ------------------------------------------------------------------------------------

void GUITable::XDrawSelf(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const GRealRect content = GetContentAreaRect();
    GXStClip clip(context, content);
    XDrawBevelRect(context, content, true, GetStandardColor(context->OnScreen ? 42 : 41), false);
    // A widened column moves the ones after it: the whole table is drawn.
    if (FitColumnWidthsToShownValues(context) && IsRedrawingArea())
    {
        XInvalidate();
        return;
    }
    // The cells fill their background, so the grid lines have to follow them; the scroll bars come
    // last because the horizontal one lies over the cells.
    XDrawDataSetNames(context);
    XDrawColumnNamesAndUnits(context);
    XDrawRowNumbers(context);
    XDrawCellValues(context);
    XDrawGridLines(context);
    if (context->OnScreen)
    {
        verticalScrollBar.OSDraw(context);
        horizontalScrollBar.OSDraw(context);
    }
}

// Neighbouring columns with the same parent share one box with the name centred in it. The order
// A1, A2, B1, A3 gives the boxes A, B, A. The first box starts at the first column scrolled into
// view.
void GUITable::XDrawDataSetNames(GXDrawingContext* context)
{
    const GRealRect D = AreaRect(kAreaTableDataSetNames);
    // All of it lies on the strip.
    if (!BandInClip(DrawnPart(context), D.top, D.bottom))
        return;
    GFontSpec font = DrawingFont(context);
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 1;
    {
        LinePen pen(context, 46);
        pen.Pen().OSMoveTo(GRealPoint(D.left, D.top));
        pen.Pen().OSLineTo(GRealPoint(D.left, D.bottom));
        pen.Pen().OSLineTo(GRealPoint(D.right, D.bottom));
    }
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    double x = D.left;
    size_t i = firstVisibleColumn;
    while (i < visible.size())
    {
        if (x >= D.right)
            break;
        GColumn* column = FindColumnByID(visible[i]);
        GStdObject* owner = column->GetParent();
        double right = x;
        size_t j = i;
        // Column i matches its own parent, so j moves on by at least one; the outer loop relies on
        // that to end.
        while (j < visible.size() && FindColumnByID(visible[j])->GetParent() == owner)
            right += GetColumnWidth(visible[j++]);
        auto* dataSet = dynamic_cast<GDataSet*>(owner);
        OSAssert(dataSet != nullptr, "GUITable", "XDrawDataSetNames", __LINE__);
        const GRealRect box(x, D.top, right, D.bottom);
        if (dataSet != nullptr)
        {
            font.Color = GetStandardColor(46);
            GXStTextPen text(context, font);
            text.OSDrawStringAtPoint(dataSet->GetName(), box, GRealRect::Intersect(box, D));
        }
        if (right > D.left && right < D.right)
        {
            LinePen pen(context, 46);
            pen.Line(right, D.top, right, D.bottom);
        }
        x = right;
        i = j;
    }
}

// The upper half of the strip holds the names, the lower half the units. Lines and highlights
// belong to the screen; printed output has the text alone.
void GUITable::XDrawColumnNamesAndUnits(GXDrawingContext* context)
{
    const GRealRect C = AreaRect(kAreaTableColumnNames);
    const bool onScreen = context->OnScreen;
    if (onScreen)
    {
        LinePen pen(context, 46);
        pen.Pen().OSMoveTo(GRealPoint(C.left, C.top));
        pen.Pen().OSLineTo(GRealPoint(C.left, C.bottom));
        pen.Pen().OSLineTo(GRealPoint(C.right, C.bottom));
    }
    const double p = context->DeviceToLogicalWidth(1.0);
    const double middle = (C.top + C.bottom) / 2.0;
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    double x = C.left;
    const GRealRect drawn = DrawnPart(context);
    const bool strip = BandInClip(drawn, C.top, C.bottom);
    for (size_t i = firstVisibleColumn; i < visible.size() && x < C.right; ++i)
    {
        // A skipped column still adds its width, otherwise those after it would be drawn too far
        // left.
        const double w = GetColumnWidth(visible[i]);
        // The names are drawn inside their boxes, the line at the right.
        if (!strip || x + w < drawn.left || x > drawn.right)
        {
            x += w;
            continue;
        }
        GColumn* column = FindColumnByID(visible[i]);
        GFontSpec font = DrawingFont(context);
        font.Justification = kJustifyCenter;
        font.VerticalJustification = 1;
        font.Color = column->GetColor();
        const GRealRect nameRect(x, C.top, x + w, middle);
        const bool pressed = visible[i] == pressedColumnID;
        const bool highlighted =
            std::find(highlightedColumns.begin(), highlightedColumns.end(), visible[i]) != highlightedColumns.end();
        // Filled before the text and one pixel inside the box, which leaves the separating lines
        // visible. Pressed wins over highlighted when a column is both.
        if (onScreen && (pressed || highlighted))
            FillRect(context, InsetRect(GRealRect(x, C.top, x + w, C.bottom), p),
                     pressed ? gTranslucentSelectionColor : gSelectionColor);
        GXStTextPen text(context, font);
        cppstring name = column->GetName();
        if (text.OSGetStringExtent(name).x >= nameRect.GetWidth() && !column->GetShortName().empty())
            name = column->GetShortName();
        text.OSDrawStringAtPoint(name, nameRect, GRealRect::Intersect(nameRect, C));
        const GRealRect unitsRect(x, middle, x + w, C.bottom);
        text.OSDrawStringAtPoint(column->GetParenthesizedUnits(), unitsRect, GRealRect::Intersect(unitsRect, C));
        if (onScreen && x + w <= C.right)
        {
            LinePen pen(context, 46);
            pen.Line(x + w, C.top, x + w, C.bottom);
        }
        x += w;
    }
}

// Numbers the rows in view from startIndex + 1 down to the bottom of the strip, without looking at
// how many rows the table holds. Only rows that fit whole get a number.
void GUITable::XDrawRowNumbers(GXDrawingContext* context)
{
    const GRealRect R = AreaRect(kAreaTableRowNumbers);
    // The loops below step by the row height and would never end at zero.
    if (rowHeight <= 0.0)
        return;
    GXStClip clip(context, R);
    const bool onScreen = context->OnScreen;
    if (onScreen)
    {
        LinePen pen(context, 46);
        pen.Pen().OSMoveTo(GRealPoint(R.left, R.top));
        pen.Pen().OSLineTo(GRealPoint(R.right, R.top));
        pen.Pen().OSLineTo(GRealPoint(R.right, R.bottom));
    }
    GFontSpec font = DrawingFont(context);
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 1;
    font.Color = GetStandardColor(46);
    {
        GXStTextPen text(context, font);
        const GRealRect drawn = DrawnPart(context);
        const bool across = R.right >= drawn.left && R.left <= drawn.right;
        for (uint32_t k = 0; across; ++k)
        {
            // Reckoned from k, so a row skipped by the clip test does not shift the next ones.
            // With a strip 1.0 high and rows of 0.3 the numbers stop after k = 2, since the fourth
            // row would end at 1.2.
            const double top = R.top + k * rowHeight;
            if (top + rowHeight > R.bottom)
                break;
            if (!BandInClip(drawn, top, top + rowHeight))
                continue;
            const GRealRect box(R.left, top, R.right, top + rowHeight);
            text.OSDrawStringAtPoint(ConvertUnsignedLongToString(startIndex + k + 1), box, box);
        }
    }
    if (!onScreen)
        return;
    const double p = context->DeviceToLogicalWidth(1.0);
    {
        // Dark at the right and bottom and light at the top give each row number a bevelled look.
        // The last step runs below the strip and is cut by the clip.
        LinePen dark(context, 44);
        for (double y = R.top; y <= R.bottom; y += rowHeight)
        {
            dark.Pen().OSMoveTo(GRealPoint(R.right - p, y));
            dark.Pen().OSLineTo(GRealPoint(R.right - p, y + rowHeight));
            dark.Pen().OSLineTo(GRealPoint(R.left + 2.0 * p, y + rowHeight));
        }
    }
    {
        LinePen light(context, 41);
        for (double y = R.top + p; y <= R.bottom; y += rowHeight)
        {
            light.Pen().OSMoveTo(GRealPoint(R.left + 2.0 * p, y));
            light.Pen().OSLineTo(GRealPoint(R.right - p, y));
        }
    }
}

// Widens the columns in view to their widest shown number and tells whether one has grown. Texts
// do not count: DrawIfTextCell draws them from the left and lets them be cut. Columns do not
// shrink here, even when the wide value has scrolled away.
bool GUITable::FitColumnWidthsToShownValues(GXDrawingContext* context)
{
    const GRealRect cells = AreaRect(kAreaTableCells);
    if (rowHeight <= 0.0)
        return false;
    bool widened = false;
    const uint32_t rows = RowsInHeight(cells.bottom - cells.top);
    // The right margin of a right-justified text and the pixel of the grid line.
    const double margin = context->DeviceToLogicalWidth(6.0);
    GXStTextPen pen(context, DrawingFont(context));
    // An area's redraw measures the rows it draws: the others were measured
    // when they were drawn, and widths only grow.
    const GRealRect drawn = IsRedrawingArea() ? DrawnPart(context) : GRealRect(-1e300, -1e300, 1e300, 1e300);
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    double x = cells.left;
    for (size_t i = firstVisibleColumn; i < visible.size() && x < cells.right; ++i)
    {
        GColumn* column = FindColumnByID(visible[i]);
        double width = GetColumnWidth(visible[i]);
        // A column the area leaves out draws none of its cells.
        const bool across = x + width >= drawn.left && x <= drawn.right;
        // Added up in 64 bits, so a large startIndex cannot wrap. With startIndex 100, 20 rows in
        // view and 110 cells, rows 100 to 109 are measured. An end of 0 leaves the loop empty for
        // a column outside the redraw.
        const uint64_t end = across ? std::min<uint64_t>(column->GetCellCount(), uint64_t(startIndex) + rows) : 0;
        double widest = 0.0;
        for (uint32_t r = startIndex; r < end; ++r)
            if (BandInClip(drawn, cells.top + rowHeight * double(r - startIndex),
                           cells.top + rowHeight * double(r - startIndex + 1)) &&
                !IsTextCell(column, r))
                widest = std::max(widest, pen.OSGetStringDrawnWidth(column->GetCellDisplayText(r)) + margin);
        if (widest > width)
        {
            width = widest;
            SetColumnWidth(visible[i], width);
            widened = true;
        }
        x += width;
    }
    return widened;
}

bool GUITable::IsTextCell(const GColumn* column, uint32_t row)
{
    // A column of text type counts as text for every row, even one without a valid text.
    return column->IsValidTextCell(row) || column->GetDataType() == kColumnDataText;
}

// True means that the text is done; on false nothing has been drawn and XDrawCellValues goes on to
// the number forms.
bool GUITable::DrawIfTextCell(GXDrawingContext* context, const GFontSpec& font, const GColumn* column, uint32_t row,
                              const cppstring& shownText, const GRealRect& cell, const GRealRect& shown)
{
    if (!IsTextCell(column, row))
        return false;
    // From the left, so that a text is told from a number and shows its start.
    GFontSpec left = font;
    left.Justification = kJustifyLeft;
    GXStTextPen leftPen(context, left);
    const double p = context->DeviceToLogicalWidth(1.0);
    leftPen.OSDrawStringAtPoint(shownText, GRealRect(cell.left + 2.0 * p, cell.top, cell.right, cell.bottom), shown);
    return true;
}

// Draws cell by cell down each column, from startIndex and only as far as whole rows fit. A column
// shorter than the others leaves its remaining cells as background. Within a cell the order is
// highlight, text, strike-out line, mark frame, so that the later ones lie on top.
void GUITable::XDrawCellValues(GXDrawingContext* context)
{
    const GRealRect cells = AreaRect(kAreaTableCells);
    const bool onScreen = context->OnScreen;
    GXStClip clip(context, cells);
    const double p = context->DeviceToLogicalWidth(1.0);
    if (onScreen)
    {
        FillRect(context, cells, GetStandardColor(41));
        FrameRect(context, cells, GetStandardColor(46));
    }
    if (rowHeight <= 0.0)
        return;
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    // Cells outside the clip are left out: each is drawn inside itself.
    const GRealRect drawn = DrawnPart(context);
    double x = cells.left;
    for (size_t i = firstVisibleColumn; i < visible.size(); ++i)
    {
        if (x >= cells.right)
            break;
        const double w = GetColumnWidth(visible[i]);
        if (x + w < drawn.left || x > drawn.right)
        {
            x += w;
            continue;
        }
        GColumn* column = FindColumnByID(visible[i]);
        GFontSpec font = DrawingFont(context);
        font.Justification = kJustifyRight;
        font.VerticalJustification = 1;
        font.Color = displayBlackAndWhite ? GetStandardColor(46) : column->GetColor();
        GXStTextPen text(context, font);
        const uint32_t count = column->GetCellCount();
        double top = cells.top;
        // top moves in the loop head, so a row left out by continue still takes up its height.
        for (uint32_t r = startIndex; r < count && top + rowHeight <= cells.bottom; ++r, top += rowHeight)
        {
            if (!BandInClip(drawn, top, top + rowHeight))
                continue;
            const GRealRect cell(x, top, x + w, top + rowHeight);
            const GRealRect shown = GRealRect::Intersect(cell, cells);
            if (onScreen && IsCellSelected(r, visible[i]))
                FillRect(context, InsetRect(shown, p), gSelectionColor);
            const cppstring shownText = column->GetCellDisplayText(r);
            // A column cut by the right edge justifies its numbers to the part shown.
            const bool cut = shown.right < cell.right && shown.right > shown.left;
            // Tried in turn until one draws: a text; for a cut column, the number fitted to the
            // part shown; the number in its full cell; and the signs of DrawTooWideNumber when
            // neither fits. A number 0.5 wide in a column of 1.0 with 0.6 showing is thus
            // justified to those 0.6 and stays readable.
            if (!DrawIfTextCell(context, font, column, r, shownText, cell, shown) &&
                !(cut && text.OSDrawStringIfItFits(shownText, shown, shown)) &&
                !text.OSDrawStringIfItFits(shownText, cell, shown))
                DrawTooWideNumber(context, text, cell, shown);
            if (column->GetCellState(r) == kCellStateStruckOut)
            {
                LinePen pen(context, 46);
                const double m = (top + top + rowHeight) * 0.5;
                pen.Line(x, m, x + w, m);
            }
            if (onScreen && IsMarkedCell(r, visible[i]))
                FrameRect(context, InsetRect(cell, p), GetStandardColor(46));
        }
        x += w;
    }
}

void GUITable::XDrawGridLines(GXDrawingContext* context)
{
    const GRealRect G = AreaRect(kAreaTableCells);
    if (rowHeight <= 0.0)
        return;
    GXStClip clip(context, G);
    // Only printed output can have black lines, and only if the preferences ask for them.
    bool black = false;
    if (!context->OnScreen)
        if (GApplicationBrain* brain = GetAppBrain())
            if (GPreferences* preferences = brain->GetPreferences())
                black = preferences->PrintGridLinesBlack;
    const double p = context->DeviceToLogicalWidth(1.0);
    LinePen pen(context, black ? 46 : 43);
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    double x = G.left;
    // After the loop x is the right border of the last column drawn, and the horizontal lines end
    // there instead of running on over empty space.
    for (size_t i = firstVisibleColumn; i < visible.size() && x < G.right; ++i)
    {
        x += GetColumnWidth(visible[i]);
        pen.Pen().OSMoveTo(GRealPoint(x, G.top + p));
        pen.Pen().OSLineTo(GRealPoint(x, G.bottom));
    }
    // Starts one pixel above the lower border of the first row: with the top at 1.6, rows of 0.2
    // and a pixel of 0.01, at 1.79, then 1.99. The last line may fall below the area, where the
    // clip cuts it.
    for (double y = G.top - p + rowHeight; y - rowHeight <= G.bottom; y += rowHeight)
    {
        pen.Pen().OSMoveTo(GRealPoint(G.left + p, y));
        pen.Pen().OSLineTo(GRealPoint(x, y));
    }
}

// Shows the gap that XDragOperationAllowedInArea has kept, as a bar from the top of the names to
// the bottom of the cells. With neither a left column nor any scrolling it sits at the left edge
// of the strip.
void GUITable::XDrawHighlightedArea(GXDrawingContext* context)
{
    if (context == nullptr || GetHighlightedArea() != kAreaTableColumnNames)
        return;
    const GRealRect C = AreaRect(kAreaTableColumnNames);
    const GRealRect cells = AreaRect(kAreaTableCells);
    double left = C.left;
    double right = C.left + kMarkerHalfWidth;
    if (dropHighlightLeft != 0 || firstVisibleColumn != 0)
    {
        const std::vector<uint32_t> visible = GetVisibleShownColumns();
        double x = C.left;
        left = right = x;
        for (size_t i = firstVisibleColumn; i < visible.size(); ++i)
        {
            const double w = GetColumnWidth(visible[i]);
            // Centred on the right border of the left column: one starting at 1.8 and 0.6 wide
            // gets the bar from 2.375 to 2.425.
            if (visible[i] == dropHighlightLeft)
            {
                left = x + w - kMarkerHalfWidth;
                right = x + w + kMarkerHalfWidth;
                break;
            }
            if (visible[i] != dropHighlightRight)
                x += w;
            left = right = x;
        }
    }
    FillRect(context, GRealRect(left, C.top, right, cells.bottom), gSelectionColor);
}

// --- Tooltips and screen reader -----------------------------------------------------------------

cppstring GUITable::XGetToolTipText(const GXMouseEvent& event)
{
    auto found = GetAreas().find(event.areaName);
    const cppstring stored = found != GetAreas().end() ? found->second.toolTip : cppstring();
    if (event.areaName == kAreaTableRowNumbers)
        return stored;
    bool onBorder = false;
    GColumn* column = FindColumnByID(ColumnAtPoint(event.point, &onBorder));
    if (column == nullptr)
        return stored;
    // The border is tested before the areas, so a point on it gets the same text over a name as
    // over a cell.
    if (onBorder)
        return GetStringByKey(L"IDSX_TABLE_COLUMNBORDER");
    const bool derived = column->IsCalculatedColumn() || column->IsFFTColumn() || column->IsHistogramColumn();
    if (event.areaName == kAreaTableColumnNames)
    {
        cppstring text = GetStringByKey(L"IDSX_TABLE_COLUMNNAME");
        // Columns tagged Time keep the general text, without a look for a sensor.
        if (column->matchTag == L"Time")
            return text;
        if (!derived)
        {
            GMBLBrain* coordinator = GetMBLBrain(false);
            GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForPrimaryColumn(column->GetID()) : nullptr;
            return sensor != nullptr ? sensor->GetNameWithSourcePrefix(true, true) : text;
        }
        // Only a GCalcColumnSource has an equation to put into the text here; a derived column
        // with another source, or none, shows the unknown string instead.
        auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
        return ReplaceAll(GetStringByKey(L"IDSX_TABLE_COLUMNNAME_EQUATION"),
                          GetStringByKey(L"IDSX_TABLE_COLUMNNAME_EQUATION_SUB"),
                          source != nullptr ? source->GetEquation() : GetStringByKey(L"IDSX_UNKNOWN"));
    }
    // The text for the cell interior is kept for cells the user can edit; derived columns get the
    // stored tip even if they are marked editable.
    if (event.areaName == kAreaTableCells)
        return column->userEditable && !derived ? GetStringByKey(L"IDSX_TABLE_CELLINTERIOR") : stored;
    return stored;
}

// Adds the selection to the base class's text as fields that each end in a bar: the column's name
// with units, then the number and value of its first start row. Further columns and rows are left
// out. Row index 4 is given as 5. Without a selection, or if its column is not found, the base
// text stands alone.
cppstring GUITable::GetJAWSString()
{
    cppstring text = GUIObject::GetJAWSString();
    if (!selection.present || selection.columns.empty())
        return text;
    const GTableColumnSelection& first = selection.columns.front();
    GColumn* column = FindColumnByID(first.columnID);
    if (column == nullptr)
        return text;
    text += column->GetFullNameWithUnits() + L"|";
    if (!first.startRows.empty())
    {
        const uint32_t r = first.startRows.front();
        text += ConvertUnsignedLongToString(r + 1) + L"|" + column->FormatCellValue(r, false) + L"|";
    }
    return text;
}
