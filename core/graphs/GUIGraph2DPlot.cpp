// How a 2-D graph paints itself: background, title, axes and their titles,
// spectrum, selection band, grid, the column traces through the trace cache,
// the fitted models, the shaded integrals and the overlays drawn after the
// cached bitmap.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <functional>
#include <map>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/sources/GFunctionModel.h"
#include "core/collection/GMBLBrain.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/pages/GPage.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr double kThinTraceWidth = 1.0 / 72.0;
constexpr double kThickTraceWidth = 3.0 / 72.0;
constexpr double kPlotTitleFontFactor = 1.7;
constexpr int32_t kPlotSolidLine = 1;
// The line colour of pens that only fill.
const GColor kPlotNoLine(0, 0, 0, 0, kColorIndexCustom);
// Traces with more points than this for each pixel across are stroked
// through their reduced line.
constexpr double kPlotReduceAbovePointsPerPixel = 4.0;
// Below this many columns' worth of points a line is never reduced.
constexpr double kPlotReduceMinimumColumns = 64.0;
// The width in picture pixels of the tiles a cached trace is stroked in.
constexpr int kPlotTileWidth = 32;
// Beyond any picture: the tiles' clip spans the whole height.
constexpr double kPlotTileFar = 1 << 20;
// Points converted at a time when a trace is rebuilt.
constexpr size_t kPlotConvertBlock = 4096;
constexpr int32_t kDefaultProtectorBuckets = 8;
constexpr int32_t kMostProtectorBuckets = 500;
constexpr uint16_t kTranslucentAlpha = 20480;
// Last collection modes that mark every point.
constexpr uint32_t kCollectedEventsWithEntry = 1;
constexpr uint32_t kCollectedSelectedEvents = 2;

GPreferences* PlotPreferences()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetPreferences() : nullptr;
}

GFontSpec PlotFontForLargeText(GFontSpec font)
{
    if (GPreferences* preferences = PlotPreferences())
        preferences->ScaleForLargeText(font.Size);
    return font;
}

// Open symbols leave the plus mark of their point.
bool IsOpenPointSymbol(int32_t code) { return code == 0 || (code >= 8 && code <= 15); }

// Both ends inclusive, either order; a bound that is not finite contains.
bool RangeHoldsZero(double a, double b)
{
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    return (!std::isfinite(low) || low <= 0.0) && (!std::isfinite(high) || high >= 0.0);
}

// Records turned a quarter to the left, stacked from the bottom up and
// centred on the rectangle as one block, each centred across its width.
void DrawPlotTurnedTitle(GXDrawingContext* context, const std::vector<GXDisplayString>& records,
                         const GRealRect& rect, const GFontSpec& font)
{
    if (records.empty())
        return;
    const GRealPoint total = SumStringExtents(records);
    double y = rect.top + (rect.GetHeight() + total.x) / 2.0;
    for (const GXDisplayString& record : records)
    {
        GFontSpec recordFont = font;
        recordFont.Color = record.color;
        recordFont.Rotation = 90.0;
        recordFont.Justification = kJustifyLeft;
        GXStTextPen pen(context, recordFont);
        pen.OSDrawRotatedStringAtPoint(record.text,
                                       GRealPoint(rect.left + (rect.GetWidth() - record.height) / 2.0, y), rect);
        y -= record.width;
    }
}
// Extends the stroke over the first count positions: each run of points in
// one device column keeps its first, lowest, highest and last point, which
// covers the same pixels as all of them.  The open last run is reduced
// again when points are added to it.
// The part of a polyline whose stroke, reaching that far from its
// segments, can touch the clip: a start and a count of points, the segment
// on either side of that part with them so that its joins stay as they
// are.  A count of 0 when none can.
std::pair<size_t, size_t> PolylinePartInClip(const GRealPoint* line, size_t count, const GRealRect& clip,
                                             double reach)
{
    if (count < 3)
        return {0, count};
    const double left = clip.left - reach, right = clip.right + reach;
    const double top = clip.top - reach, bottom = clip.bottom + reach;
    size_t first = count, last = 0;
    for (size_t k = 0; k + 1 < count; ++k)
    {
        const GRealPoint& a = line[k];
        const GRealPoint& b = line[k + 1];
        // A segment with a coordinate that is not a number is kept.
        if (std::max(a.x, b.x) < left || std::min(a.x, b.x) > right || std::max(a.y, b.y) < top ||
            std::min(a.y, b.y) > bottom)
            continue;
        if (first == count)
            first = k;
        last = k;
    }
    if (first == count)
        return {0, 0};
    const size_t start = first > 0 ? first - 1 : 0;
    const size_t end = std::min(count - 1, last + 2);
    return {start, end - start + 1};
}

// The parts of a polyline stroked one column of tiles at a time: a tile
// holds kPlotTileWidth columns of the picture, counted from its left edge.
// Each tile strokes, clipped to it, the part of the line whose stroke,
// reaching that far from its segments, can touch it, with the segment on
// either side so that its joins stay as they are.  A tile's pixels then
// depend on the tile alone, and a redraw of some whole tiles makes the
// pixels a whole redraw makes.
struct PlotTilePart
{
    int tile = 0;
    size_t start = 0;
    size_t count = 0;
};

std::vector<PlotTilePart> PolylinePartsInTiles(const std::vector<float>& xs, double clipLeft, double clipRight,
                                               double reach)
{
    std::vector<PlotTilePart> parts;
    const size_t count = xs.size();
    if (count == 0 || !(clipRight > clipLeft))
        return parts;
    const int lowTile = int(std::floor(clipLeft / kPlotTileWidth));
    const int highTile = int(std::floor(clipRight / kPlotTileWidth));
    const size_t tiles = size_t(highTile - lowTile + 1);
    const size_t none = count;
    std::vector<size_t> first(tiles, none), last(tiles, 0);
    for (size_t k = 0; k + 1 < count; ++k)
    {
        const double a = xs[k], b = xs[k + 1];
        const double left = std::min(a, b) - reach, right = std::max(a, b) + reach;
        // A segment with a coordinate that is not a number reaches every tile.
        int from = lowTile, to = highTile;
        if (std::isfinite(left) && std::isfinite(right))
        {
            if (right < double(lowTile) * kPlotTileWidth || left >= double(highTile + 1) * kPlotTileWidth)
                continue;
            from = std::max(lowTile, int(std::floor(left / kPlotTileWidth)));
            to = std::min(highTile, int(std::floor(right / kPlotTileWidth)));
        }
        for (int t = from; t <= to; ++t)
        {
            const size_t i = size_t(t - lowTile);
            if (first[i] == none)
                first[i] = k;
            last[i] = k;
        }
    }
    for (size_t i = 0; i < tiles; ++i)
    {
        if (first[i] == none)
            continue;
        const size_t start = first[i] > 0 ? first[i] - 1 : 0;
        const size_t end = std::min(count - 1, last[i] + 2);
        parts.push_back(PlotTilePart{lowTile + int(i), start, end - start + 1});
    }
    return parts;
}

// A line is reduced per device column when it has many more points than the
// columns between its first and last point (at most the data area's, at
// least a few): a short run crowded into a few columns is reduced as well as
// a long one across the whole area.
bool ReducesPlotLine(size_t count, const GRealPoint& first, const GRealPoint& last, double dataWidth,
                     double onePixel)
{
    const double span = std::max(std::min(std::fabs(last.x - first.x), dataWidth),
                                 std::min(kPlotReduceMinimumColumns * onePixel, dataWidth));
    return double(count) > kPlotReduceAbovePointsPerPixel * span / onePixel;
}

void ExtendPlotStroke(GUIGraph2D::PlotStroke& stroke, const GXTracePoints& positions, size_t count,
                      const GXDrawingContext& context)
{
    const GRealRect mapping(context.LogicalRect.left, context.DeviceRect.left, context.LogicalOffset.x, 0.0);
    if (stroke.scale != context.XScale || !(stroke.device == mapping) || count < stroke.reduced)
    {
        stroke = GUIGraph2D::PlotStroke();
        stroke.scale = context.XScale;
        stroke.device = mapping;
    }
    if (count == stroke.reduced)
        return;
    const double shift = context.LogicalOffset.x - context.LogicalRect.left;
    const double scale = context.XScale;
    const double left = context.DeviceRect.left;
    auto column = [&](const GRealPoint& p) { return std::floor((p.x + shift) * scale + left); };
    std::vector<GRealPoint>& out = stroke.points;
    out.resize(stroke.stableSize);
    size_t i = stroke.runStart;
    // The open run goes on from where its scan stopped.
    bool resume = stroke.runOpen && stroke.reduced > i;
    const GXTracePoints& p = positions;
    while (i < count)
    {
        const double here = column(p[i]);
        // For a finite here, here <= d < here + 1 means floor(d) == here.
        const double next = here + 1.0;
        size_t j = i + 1;
        size_t low = i, high = i;
        if (resume)
        {
            j = stroke.reduced;
            low = stroke.runLow;
            high = stroke.runHigh;
            resume = false;
        }
        double lowY = p[low].y, highY = p[high].y;
        while (j < count)
        {
            const double d = (p[j].x + shift) * scale + left;
            if (!(d >= here && d < next) && !(std::floor(d) == here))
                break;
            const double y = p[j].y;
            if (y < lowY)
                low = j, lowY = y;
            if (y > highY)
                high = j, highY = y;
            ++j;
        }
        const size_t last = j - 1;
        const size_t before = out.size();
        out.push_back(positions[i]);
        const size_t first = std::min(low, high), second = std::max(low, high);
        for (size_t k : {first, second})
            if (k != i && k != last && (k == first || second != first))
                out.push_back(positions[k]);
        if (last != i)
            out.push_back(positions[last]);
        if (j >= count)
        {
            stroke.runStart = i;
            stroke.stableSize = before;
            stroke.runLow = low;
            stroke.runHigh = high;
            stroke.runOpen = true;
        }
        i = j;
    }
    stroke.reduced = count;
}
}   // namespace

// --- Settings ------------------------------------------------------------------------------------

double GUIGraph2D::GetBaseTraceWidth()
{
    GPreferences* preferences = PlotPreferences();
    return preferences != nullptr && preferences->ThickGraphLines ? kThickTraceWidth : kThinTraceWidth;
}

int32_t GUIGraph2D::GetPointProtectorBucketCount()
{
    const double value = GetNumberByKey(L"IDSX_NORMAL_PT_PROTECTORS_PER_GRAPH", double(kDefaultProtectorBuckets));
    const int32_t count = std::isfinite(value) && std::fabs(value) < 1e9 ? int32_t(value) : 0;
    return count <= 0 || count > kMostProtectorBuckets ? kDefaultProtectorBuckets : count;
}

int32_t GUIGraph2D::GetHeldBackPointCount(GColumn* column)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (column == nullptr || coordinator == nullptr || !coordinator->GetCollectingFlag())
        return 0;
    auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    auto* dataSet = dynamic_cast<GDataSet*>(column->GetParent());
    if (source == nullptr || dataSet == nullptr || dataSet != coordinator->GetLatestDataSetPtr())
        return 0;
    const uint32_t window = source->GetIncrementalWindow();
    return window > 1 ? int32_t(window - 1) : 0;
}

GColor GUIGraph2D::GetSelectionColor(bool translucent)
{
    auto channel = [](const wchar_t* key, double fallback) {
        const double v = GetNumberByKey(key, fallback);
        return uint16_t(std::isfinite(v) ? std::max(0.0, std::min(65535.0, v)) : fallback);
    };
    return GColor(channel(L"IDSX_LINUX_SEL_COLOR_RED", 65278.0), channel(L"IDSX_LINUX_SEL_COLOR_GREEN", 55753.0),
                  channel(L"IDSX_LINUX_SEL_COLOR_BLUE", 39819.0), translucent ? kTranslucentAlpha : 0xFFFF,
                  kColorIndexCustom);
}

// --- Painting order --------------------------------------------------------------------------

void GUIGraph2D::XDrawSelf(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    XDrawBevelRect(context, GRealRect(0.0, 0.0, fBounds.GetWidth(), fBounds.GetHeight()), true,
                   GetBackgroundColor(), false);
    if (!graphTitle.empty())
        XDrawTitle(context);
    RecomputeAxisTicks(context);
    xAxis.XDraw(context);
    yAxis.XDraw(context);
    if (hasRightYAxis)
        rightYAxis.XDraw(context);
    XDrawAxisTitles(context);
    XDrawRainbow(context, GetDataAreaRect());
    XDrawSelection(context);
    XDrawGrid(context);
    XDrawPlotData(context);
    XDrawFunctions(context);
    if (HasResizeAreas())
    {
        XDrawIntegrals(context);
        GXStClip clip(context, GetDataAreaRect());
        XDrawRangeHandles(context);
    }
}

void GUIGraph2D::XDrawAfterCachedBitmap(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    XDrawMousePosition(context);
    {
        GXStClip clip(context, GetDataAreaRect());
        if (showPoints)
            XDrawExamineLine(context);
        if (showTangent)
            XDrawTangentLine(context);
        if (liveValuesOn && liveValues.size() >= 2)
            XDrawLiveEWEValues(context);
    }
    GUIGraph::XDrawAfterCachedBitmap(context);
}

// --- Title, axis titles and mouse position -----------------------------------------------------

void GUIGraph2D::XDrawTitle(GXDrawingContext* context)
{
    if (context == nullptr || graphTitle.empty())
        return;
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = int32_t(double(font.Size) * kPlotTitleFontFactor);
    font = PlotFontForLargeText(font);
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 1;
    font.Color = graphTitleColor;
    const GRealRect rect = Area(kAreaGraph2DTitle).rect;
    GXStTextPen pen(context, font);
    pen.OSDrawStringAtPoint(graphTitle, rect, rect);
}

void GUIGraph2D::XDrawAxisTitles(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const GFontSpec font = PlotFontForLargeText(GetScaledFontSpec(context));
    // Each title is drawn inside its area: one the output's clip leaves out
    // (an area's redraw inside the data area) is not laid out.
    GRealRect clip;
    const bool clipped = context->GetClipRect(&clip);
    auto shown = [&](const GRealRect& rect) {
        return !clipped || (rect.right >= clip.left && rect.left <= clip.right && rect.bottom >= clip.top &&
                            rect.top <= clip.bottom);
    };

    const GRealRect xRect = Area(kAreaGraph2DXAxisTitle).rect;
    const std::vector<GXDisplayString> xRecords =
        shown(xRect) ? GetXAxisDisplayStrings(context, xRect.GetWidth(), font) : std::vector<GXDisplayString>();
    if (!xRecords.empty())
    {
        cppstring text;
        for (const GXDisplayString& record : xRecords)
            text += record.text;
        GFontSpec xFont = font;
        xFont.Justification = kJustifyCenter;
        xFont.Color = xRecords.front().color;
        GXStTextPen pen(context, xFont);
        pen.OSDrawStringAtPoint(text, xRect, xRect);
    }

    const GRealRect yRect = Area(kAreaGraph2DYAxisTitle).rect;
    if (shown(yRect))
        DrawPlotTurnedTitle(context, GetYAxisDisplayStrings(context, yRect.GetHeight(), font), yRect, font);
    if (hasRightYAxis && shown(Area(kAreaGraph2DDoubleYAxisTitle).rect))
    {
        const GRealRect rightRect = Area(kAreaGraph2DDoubleYAxisTitle).rect;
        DrawPlotTurnedTitle(context, GetRightYAxisDisplayStrings(context, rightRect.GetHeight(), font), rightRect,
                            font);
    }
}

void GUIGraph2D::XDrawMousePosition(GXDrawingContext* context)
{
    if (context == nullptr || !showCursorStatus)
        return;
    const GRealRect area = Area(kAreaGraph2DMousePosition).rect;
    GRealRect clipRect = area;
    const GRealRect& update = context->UpdateRect;
    if (update.GetWidth() > 0.0 && update.GetHeight() > 0.0)
    {
        GRealRect local = update;
        local.Offset(-context->LogicalOffset.x, -context->LogicalOffset.y);
        if (local.right <= area.left || local.left >= area.right || local.bottom <= area.top ||
            local.top >= area.bottom)
            return;
        clipRect = GRealRect(std::max(area.left, local.left), std::max(area.top, local.top),
                             std::min(area.right, local.right), std::min(area.bottom, local.bottom));
    }
    const cppstring text = BuildMousePositionText(context);
    if (text.empty())
        return;
    GXStClip clip(context, clipRect);
    GXStTextPen pen(context, PlotFontForLargeText(GetScaledFontSpec(context)));
    pen.OSDrawStringAtPoint(text, area, clipRect);
}

// --- Selection band and grid -----------------------------------------------------------------

void GUIGraph2D::XDrawSelection(GXDrawingContext* context)
{
    if (context == nullptr || !hasSelection)
        return;
    GRealRect& s = selectionRect;
    auto clamp = [](double v, double low, double high) { return std::max(low, std::min(high, v)); };
    if (xAxis.max > xAxis.min)
    {
        s.left = clamp(s.left, xAxis.min, xAxis.max);
        s.right = clamp(s.right, xAxis.min, xAxis.max);
    }
    if (yAxis.max > yAxis.min)
    {
        s.top = clamp(s.top, yAxis.min, yAxis.max);
        s.bottom = clamp(s.bottom, yAxis.min, yAxis.max);
    }
    GRealRect band = DataRectToPixelRect(s, false);
    band.Normalize();
    const GRealRect data = GetDataAreaRect();
    const GColor opaque = GetSelectionColor(!context->OnScreen);
    const GColor translucent = GetSelectionColor(true);
    // A pen of its own for each area: a pen fills every shape it holds
    // again, which would darken a translucent one.
    auto fill = [context](const GRealRect& rect, const GColor& color) {
        GXStPen pen(context, kPlotNoLine, 0.0, kPlotSolidLine, color, 0);
        pen.OSRectangle(rect);
    };
    fill(band, opaque);
    if (band.top > data.top)
        fill(GRealRect(band.left, data.top, band.right, band.top), translucent);
    if (band.bottom < data.bottom)
        fill(GRealRect(band.left, band.bottom, band.right, data.bottom), translucent);
}

void GUIGraph2D::XDrawGrid(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const GRealRect data = GetDataAreaRect();
    GPreferences* preferences = PlotPreferences();
    const bool black = !context->OnScreen && preferences != nullptr && preferences->PrintGridLinesBlack;
    const GColor blackColor = GetStandardColor(kStandardColorBlack);
    const GColor majorColor = black ? blackColor : majorTickColor;
    const GColor minorColor = black ? blackColor : minorTickColor;
    const GColor frameColor = black ? blackColor : GetStandardColor(kStandardColorDarkGray);

    const double yLow = yAxis.ValueToCoordinate(yAxis.min);
    const double yHigh = yAxis.ValueToCoordinate(yAxis.max);
    const double xLow = xAxis.ValueToCoordinate(xAxis.min);
    const double xHigh = xAxis.ValueToCoordinate(xAxis.max);
    auto vertical = [&](GXStPen& pen, double value) {
        const double x = xAxis.ValueToCoordinate(value);
        if (std::isfinite(x) && x >= data.left && x <= data.right)
        {
            pen.OSMoveTo(GRealPoint(x, yLow));
            pen.OSLineTo(GRealPoint(x, yHigh));
        }
    };
    auto horizontal = [&](GXStPen& pen, double value) {
        const double y = yAxis.ValueToCoordinate(value);
        if (std::isfinite(y) && y >= data.top && y <= data.bottom)
        {
            pen.OSMoveTo(GRealPoint(xLow, y));
            pen.OSLineTo(GRealPoint(xHigh, y));
        }
    };
    // The minor lines after each major tick.
    auto minors = [](const GAxis& axis, const std::function<void(double)>& line) {
        if (axis.ticks.size() < 2 || axis.minorTickCount == 0)
            return;
        double step = (axis.ticks[1] - axis.ticks[0]) / double(axis.minorTickCount + 1);
        for (double tick : axis.ticks)
        {
            for (uint32_t j = 1; j <= axis.minorTickCount; ++j)
                line(tick + double(j) * step);
            if (axis.isLog)
                step *= 10.0;
        }
    };

    if (majorTickStyle != 0)
    {
        {
            GXStPen pen(context, majorColor, 0.0, majorTickStyle, majorColor, 1);
            for (double tick : xAxis.ticks)
                vertical(pen, tick);
            for (double tick : yAxis.ticks)
                horizontal(pen, tick);
        }
        if (minorTickStyle != 0)
        {
            GXStPen pen(context, minorColor, 0.0, minorTickStyle, minorColor, 1);
            minors(xAxis, [&](double v) { vertical(pen, v); });
            minors(yAxis, [&](double v) { horizontal(pen, v); });
        }
    }

    const double twoPixels = context->DeviceToLogicalWidth(2.0);
    {
        GXStPen pen(context, frameColor, twoPixels, kPlotSolidLine, frameColor, 1);
        if (RangeHoldsZero(xAxis.min, xAxis.max))
        {
            const double x = xAxis.ValueToCoordinate(0.0);
            pen.OSMoveTo(GRealPoint(x, yLow));
            pen.OSLineTo(GRealPoint(x, yHigh));
        }
        if (RangeHoldsZero(yAxis.min, yAxis.max))
        {
            const double y = yAxis.ValueToCoordinate(0.0);
            pen.OSMoveTo(GRealPoint(xLow, y));
            pen.OSLineTo(GRealPoint(xHigh, y));
        }
    }
    GXStPen frame(context, frameColor, 0.0, kPlotSolidLine, frameColor, 1);
    frame.OSRectangle(data);
}

// --- Column traces ---------------------------------------------------------------------------

void GUIGraph2D::RebuildTraceInBlocks(GXTraceCache& entry, const GTracePair& trace, bool right,
                                      const GXDrawingContext& context, bool reduce)
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(trace.first));
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(trace.second));
    const size_t rows = base != nullptr && y != nullptr ? std::min(base->GetCellCount(), y->GetCellCount()) : 0;
    // A line that may have to be reduced is reduced as its blocks come.
    const double onePixel = context.DeviceToLogicalWidth(1.0);
    reduce = reduce && connectLines &&
             double(rows) > kPlotReduceAbovePointsPerPixel * GetDataAreaRect().GetWidth() / onePixel;
    const GAxisMapping mapX = xAxis.GetMapping();
    const GAxisMapping mapY = (right ? rightYAxis : yAxis).GetMapping();
    // While a run comes in, room for the rows to come: the first ticks
    // after a rebuild do not move the whole cache.  Memory that still holds
    // the rows is kept: a rebuild while the run grows (a rescale) would
    // otherwise move the whole cache to fresh pages each time.
    GMBLBrain* coordinator = GetMBLBrain(false);
    const size_t room = coordinator != nullptr && coordinator->GetCollectingFlag() ? rows / 4 + kPlotConvertBlock : 0;
    if (entry.fPositions.capacity() < rows + std::min(room, kPlotConvertBlock))
        entry.fPositions.reserve(rows + room);
    // The values of one block at a time.
    std::vector<GRealPoint> points;
    std::vector<uint32_t> blockRows;
    points.reserve(std::min(rows, kPlotConvertBlock));
    for (size_t first = 0; first < rows; first += kPlotConvertBlock)
    {
        points.clear();
        world->AppendPlotPoints(trace.first, trace.second, uint32_t(first), points, &blockRows, GetID(),
                                uint32_t(std::min(rows, first + kPlotConvertBlock)));
        entry.AppendRows(blockRows.data(), blockRows.size(), entry.fPositions.size());
        // Mapped in place, then stored as a block; without a logarithm no
        // call interrupts the loop.
        if (!mapX.isLog && !mapY.isLog)
            for (GRealPoint& p : points)
                p = GRealPoint(mapX.Map(p.x), mapY.Map(p.y));
        else
            for (GRealPoint& p : points)
                p = GRealPoint(mapX.Map(p.x, SafeLog10), mapY.Map(p.y, SafeLog10));
        entry.fPositions.Append(points.data(), points.size());
        if (reduce)
            ExtendPlotStroke(plotStrokes[trace], entry.fPositions, entry.fPositions.size(), context);
    }
}

void GUIGraph2D::XDrawPlotData(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const std::vector<GTracePair> pairs = GetTracePairs(true);
    const GRealRect data = GetDataAreaRect();

    // Histogram and FFT graphs recompute their points: nothing is reused.
    // A trace that moved to the other axis has its points elsewhere too.
    const int type = GetStdType();
    const std::vector<uint32_t> rightIDs = hasRightYAxis ? rightYIDs : std::vector<uint32_t>();
    const bool movedAxis = rightIDs != plotRightYIDs;
    plotRightYIDs = rightIDs;
    // Every entry is rebuilt in the memory it has.
    if (type == kStdTypePageGraphHistogram || type == kStdTypePageGraphFFT ||
        traceCache.UpdateBounds(data, GetDataRange(), GetRightDataRange()) || movedAxis)
        traceCache.InvalidateAll();
    std::vector<GXTracePair> keys;
    keys.reserve(pairs.size());
    for (const GTracePair& pair : pairs)
        keys.emplace_back(int32_t(pair.first), int32_t(pair.second));
    traceCache.SyncWithTraces(keys);
    if (pairs.empty())
        return;

    GXStClip clip(context, data);
    GDataWorld* world = GetRequiredAccessToDataWorld();
    GMBLBrain* coordinator = GetMBLBrain(false);
    const bool collecting = coordinator != nullptr && coordinator->GetCollectingFlag();
    const double onePixel = context->DeviceToLogicalWidth(1.0);
    const double baseWidth = GetBaseTraceWidth();
    const bool hosted = !HasResizeAreas();
    const bool shadows = drawRainbow && !DrawRainbowAsStrip();
    const int32_t bucketCount = GetPointProtectorBucketCount();
    const double specialValue = GetNumberByKey(L"IDSX_GRAPH_TRACE_SPECIAL_FEATURE", 0.0);
    const int32_t specialFeature =
        std::isfinite(specialValue) && std::fabs(specialValue) < 1e9 ? int32_t(specialValue) : 0;
    const GColor black = GetStandardColor(kStandardColorBlack);
    // Lines of the cached picture on screen are stroked in tiles.
    const bool tiled = context->OnScreen && HasOffscreenBitmap();
    std::vector<float> tileXs;
    std::vector<GRealPoint> widePositions;

    // Bars: widths and baseline once for the whole pass.
    plotBarPass.active = true;
    ComputeTotalAndSingleBarWidths(&plotBarPass.total, &plotBarPass.single, onePixel);
    plotBarPass.baseline = yAxis.ValueToCoordinate(yAxis.isLog ? yAxis.min : 0.0);
    std::map<double, double> stacked;

    for (size_t index = 0; index < pairs.size(); ++index)
    {
        const GTracePair& trace = pairs[index];
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(trace.first));
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(trace.second));
        if (base == nullptr || y == nullptr || !y->IsVisible())
            continue;
        const bool right = hasRightYAxis && IsRightYID(trace.second);
        GColumn* ppColumn = y->ppFromColumn ? world->GetColumn(y->GetPPColumnID()) : nullptr;

        double width = baseWidth;
        if (hosted)
            width = onePixel;
        else if (y->GetThickLines())
            width = baseWidth + 2.0 * onePixel;
        const GColor color = y->GetColor();

        OSAssert(dynamic_cast<GDataSet*>(y->GetParent()) != nullptr, "GUIGraph2D", "XDrawPlotData", __LINE__);
        const int32_t heldBack = GetHeldBackPointCount(y);

        GXTraceCache* entry = traceCache.FindCache(int32_t(trace.first), int32_t(trace.second));
        if (!OSAssert(entry != nullptr, "GUIGraph2D", "XDrawPlotData", __LINE__))
            continue;
        if (heldBack < entry->fHeldBackRows && entry->fState != kTraceCacheRebuild)
            entry->fState = kTraceCacheAppend;
        entry->fHeldBackRows = heldBack;

        // Gather: the rows after the last cached one, or all rows.
        const size_t cached = entry->fPositions.size();
        std::vector<GRealPoint> gathered;
        std::vector<uint32_t> gatheredRows;
        size_t count = 0;
        if (entry->fState == kTraceCacheAppend)
        {
            world->AppendPlotPoints(trace.first, trace.second, entry->GetEndRow(), gathered, &gatheredRows, GetID());
            const size_t n = cached + gathered.size();
            count = std::max(cached, n > size_t(heldBack) ? n - size_t(heldBack) : 0);
        }
        else if (entry->fState == kTraceCacheRebuild)
        {
            // Straight into the entry, whose memory is used again; the
            // held-back points are cut off after, and the line is reduced
            // below without them.
            entry->ClearPoints();
            plotStrokes.erase(trace);
            RebuildTraceInBlocks(*entry, trace, right, *context, heldBack == 0);
            const size_t n = entry->fPositions.size();
            count = n > size_t(heldBack) ? n - size_t(heldBack) : 0;
            entry->TruncatePoints(count);
        }
        else if (entry->fState == kTraceCacheCurrent)
            count = cached;
        else
            continue;

        // Waiting-text bookkeeping.
        if (recordPointCounts)
            drawnPointCounts[trace.second] = uint32_t(count);
        if (!collecting)
            showWaitingText = false;
        else
        {
            const auto found = drawnPointCounts.find(trace.second);
            if (found != drawnPointCounts.end() && found->second != count)
                showWaitingText = false;
        }

        // Point protectors.
        int32_t interval = y->ppInterval;
        bool automatic = y->ppIntervalAuto;
        if (y->lastDataCollectedMode == kCollectedEventsWithEntry ||
            y->lastDataCollectedMode == kCollectedSelectedEvents)
        {
            interval = 1;
            automatic = false;
        }
        interval = std::max(interval, 1);
        const double symbolSize =
            GetPointProtectorSize(y->ppSize) + (baseWidth > onePixel ? 2.0 * (baseWidth - onePixel) : 0.0);

        // Cache update: only the new points are converted, each axis's
        // mapping worked out once.
        const GAxisMapping mapX = xAxis.GetMapping();
        const GAxisMapping mapY = (right ? rightYAxis : yAxis).GetMapping();
        auto convert = [&](const GRealPoint& from) {
            return GRealPoint(mapX.Map(from.x, SafeLog10), mapY.Map(from.y, SafeLog10));
        };
        if (entry->fState == kTraceCacheAppend)
        {
            const size_t added = count - cached;
            for (size_t i = 0; i < added; ++i)
                gathered[i] = convert(gathered[i]);
            entry->fPositions.Append(gathered.data(), added);
            entry->AppendRows(gatheredRows.data(), added, cached);
        }
        entry->fState = kTraceCacheCurrent;
        entry->fLastIndex = int32_t(count) - 1;

        const GXTracePoints& positions = entry->fPositions;
        if (count == 0)
            continue;

        // Lines: a dot at the first point, then the polyline; over a full
        // spectrum each segment gets a black shadow first.  A trace with
        // many more points than the columns it reaches across is stroked
        // through its reduced line.
        if (connectLines)
        {
            const GRealPoint* line = positions.WideData();
            size_t lineCount = count;
            if (ReducesPlotLine(count, positions[0], positions[count - 1], data.GetWidth(), onePixel))
            {
                PlotStroke& stroke = plotStrokes[trace];
                ExtendPlotStroke(stroke, positions, count, *context);
                line = stroke.points.data();
                lineCount = stroke.points.size();
            }
            else
            {
                plotStrokes.erase(trace);
                // Points kept in floats are stroked from doubles made for the pass.
                if (line == nullptr)
                {
                    positions.CopyTo(0, count, &widePositions);
                    line = widePositions.data();
                }
            }
            if (shadows && lineCount > 1)
            {
                std::vector<GRealPoint> shifted(line, line + lineCount);
                for (GRealPoint& p : shifted)
                {
                    p.x += width;
                    p.y += width;
                }
                GXStPen shadow(context, black, width, kPlotSolidLine, black, 1);
                shadow.OSPolyline(shifted.data(), shifted.size());
            }
            {
                GXStPen dot(context, kPlotNoLine, 0.0, kPlotSolidLine, color, 0);
                dot.OSSetPixel(positions[0]);
            }
            auto stroke = [&](const GRealPoint* part, size_t n) {
                GXStPen pen(context, color, width, kPlotSolidLine, color, 1);
                pen.OSSetSpecialFeature(specialFeature, 0);
                pen.OSPolyline(part, n);
            };
            cairo_t* cairo = context->GetCairo();
            if (tiled && cairo != nullptr && lineCount > 1)
            {
                // The cached picture strokes tile by tile, so that the
                // redraw of appended rows' tiles equals a whole redraw.
                double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
                cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
                tileXs.resize(lineCount);
                for (size_t i = 0; i < lineCount; ++i)
                    tileXs[i] = context->LogicalToDevice(line[i].x + context->LogicalOffset.x, 0.0).x;
                const double reach = width / onePixel + 2.0;
                for (const PlotTilePart& part : PolylinePartsInTiles(tileXs, x1, x2, reach))
                {
                    cairo_save(cairo);
                    cairo_rectangle(cairo, double(part.tile) * kPlotTileWidth, -kPlotTileFar, kPlotTileWidth,
                                    2.0 * kPlotTileFar);
                    cairo_clip(cairo);
                    stroke(line + part.start, part.count);
                    cairo_restore(cairo);
                }
            }
            else
            {
                // Only what can reach the clip is stroked.
                GRealRect clip;
                if (context->GetClipRect(&clip))
                {
                    const auto part = PolylinePartInClip(line, lineCount, clip, width + 2.0 * onePixel);
                    line += part.first;
                    lineCount = part.second;
                }
                stroke(line, lineCount);
            }
        }

        // Symbols, and the plus of points without a filled symbol.
        const bool symbols = showPointProtectors && y->ppStyle != 0;
        const bool pluses = !connectLines && !barGraph;
        if (symbols || pluses)
        {
            std::vector<bool> bucketUsed(size_t(bucketCount), false);
            const double bucketWidth = data.GetWidth() / double(bucketCount);
            int32_t countdown = interval;
            GXStPen plus(context, color, 0.0, kPlotSolidLine, color, 1);
            for (size_t i = 0; i < count; ++i)
            {
                const GRealPoint p = positions[i];
                bool plusMark = !connectLines;
                if (symbols)
                {
                    bool mark = false;
                    if (y->ppFromColumn)
                    {
                        const uint32_t row = entry->GetRow(i);
                        // A row the column shows nothing in (a heat pulser's
                        // rows without a pulse hold NaN) gets no symbol.
                        mark = ppColumn != nullptr && row < ppColumn->GetCellCount() &&
                               ppColumn->GetCellState(row) != kCellStateStruckOut &&
                               !ppColumn->GetCellDisplayText(row).empty();
                    }
                    else if (automatic)
                    {
                        const double offset = p.x - data.left;
                        if (bucketWidth > 0.0 && offset >= 0.0 && p.x < data.right)
                        {
                            const size_t bucket = std::min(size_t(offset / bucketWidth), size_t(bucketCount - 1));
                            if (!bucketUsed[bucket])
                                mark = bucketUsed[bucket] = true;
                        }
                    }
                    else
                    {
                        mark = countdown == 1;
                        countdown = mark ? interval : countdown - 1;
                    }
                    if (mark)
                    {
                        XDrawPointSymbol(context, p, uint32_t(y->ppStyle), color, symbolSize);
                        if (!IsOpenPointSymbol(y->ppStyle))
                            plusMark = false;
                    }
                }
                if (plusMark && !barGraph)
                {
                    plus.OSMoveTo(GRealPoint(p.x - onePixel, p.y));
                    plus.OSLineTo(GRealPoint(p.x + onePixel, p.y));
                    plus.OSMoveTo(GRealPoint(p.x, p.y - onePixel));
                    plus.OSLineTo(GRealPoint(p.x, p.y + onePixel));
                }
            }
        }

        // Bars and error bars, from the values of the cached points' rows.
        if (barGraph || (showTraceErrorBars && y->useErrorCalculations) ||
            (showBaseErrorBars && base->useErrorCalculations))
        {
            std::vector<GRealPoint> values;
            std::vector<uint32_t> rows;
            world->AppendPlotPoints(trace.first, trace.second, 0, values, &rows, GetID(), entry->GetEndRow());
            values.resize(std::min(values.size(), count));
            rows.resize(values.size());
            XDrawTraceDecorations(context, trace, values, rows, index, right, stacked);
        }
    }
    plotBarPass.active = false;
    for (auto stroke = plotStrokes.begin(); stroke != plotStrokes.end();)
        stroke = std::find(pairs.begin(), pairs.end(), stroke->first) != pairs.end() ? std::next(stroke)
                                                                                      : plotStrokes.erase(stroke);

    if (showWaitingText)
        XDrawWaitingForDataText(context, data);
    recordPointCounts = false;
}

// --- Appended rows ---------------------------------------------------------------------------

void GUIGraph2D::InvalidateAppendedRows(const AppendedRowsRecord& record)
{
    GRealRect area;
    if (NeedsRedraw() || !GetAppendedRowsArea(record, &area))
    {
        XInvalidate();
        return;
    }
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const GRealRect bounds = GetXBounds();
    area.Offset(bounds.left, bounds.top);
    XInvalidateArea(area);
}

bool GUIGraph2D::GetAppendedRowsArea(const AppendedRowsRecord& record, GRealRect* area)
{
    *area = GRealRect();
    GPage* page = GetCurrentPage(false);
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (page == nullptr || world == nullptr || !HasOffscreenBitmap() || record.appendedOnly == 0 ||
        record.firstRow < 0 || record.lastRow < record.firstRow || GetStdType() != kStdTypePageGraphCartesian)
        return false;
    // What the drawing of a trace takes from more than its newest points.
    if (barGraph || drawRainbow || showWaitingText || !GetPlottedFunctionModelIDs().empty())
        return false;
    for (GUIObject* object : GetSubordinateObjects(0))
        if (object->GetStdType() == kStdTypePageHelperDataIntegral)
            return false;
    const double onePixel = page->GetDrawingContext()->DeviceToLogicalWidth(1.0);
    if (!(onePixel > 0.0) || !std::isfinite(onePixel))
        return false;
    const GRealRect data = GetDataAreaRect();
    const double baseWidth = GetBaseTraceWidth();
    const uint32_t columnID = uint32_t(record.columnID);
    bool any = false;
    GRealRect changed;
    auto add = [&](const GRealPoint& p, double margin) {
        const GRealRect r(p.x - margin, p.y - margin, p.x + margin, p.y + margin);
        changed = any ? GRealRect::Union(changed, r) : r;
        any = true;
    };
    std::vector<GRealPoint> gathered;
    std::vector<uint32_t> rows;
    for (const GTracePair& trace : GetTracePairs(true))
    {
        if (trace.first != columnID && trace.second != columnID)
            continue;
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(trace.second));
        if (y == nullptr || !y->IsVisible())
            continue;
        // Error bars reach as far as their errors.
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(trace.first));
        if ((showTraceErrorBars && y->useErrorCalculations) ||
            (showBaseErrorBars && base != nullptr && base->useErrorCalculations))
            return false;
        const GXTraceCache* entry = traceCache.FindCache(int32_t(trace.first), int32_t(trace.second));
        if (entry == nullptr || entry->fState == kTraceCacheRebuild || entry->fHeldBackRows != 0 ||
            GetHeldBackPointCount(y) != 0)
            return false;
        gathered.clear();
        world->AppendPlotPoints(trace.first, trace.second, entry->GetEndRow(), gathered, &rows, GetID());
        if (gathered.empty())
            continue;
        // The line is reduced per device column above a number of points:
        // crossing it changes the whole line, and under it the open last
        // column is reduced again.
        const size_t before = entry->fPositions.size();
        const size_t after = before + gathered.size();
        const bool right = hasRightYAxis && IsRightYID(trace.second);
        const GAxisMapping mapX = xAxis.GetMapping();
        const GAxisMapping mapY = (right ? rightYAxis : yAxis).GetMapping();
        const GRealPoint lastNew(mapX.Map(gathered.back().x, SafeLog10), 0.0);
        const bool reducedBefore = connectLines && before > 0 &&
                                   ReducesPlotLine(before, entry->fPositions[0], entry->fPositions.back(),
                                                   data.GetWidth(), onePixel);
        const bool reducedAfter =
            connectLines && ReducesPlotLine(after, before > 0 ? entry->fPositions[0] : lastNew, lastNew,
                                            data.GetWidth(), onePixel);
        if (reducedBefore != reducedAfter)
            return false;
        double width = y->GetThickLines() ? baseWidth + 2.0 * onePixel : baseWidth;
        const double symbolSize =
            GetPointProtectorSize(y->ppSize) + (baseWidth > onePixel ? 2.0 * (baseWidth - onePixel) : 0.0);
        // Line, its shadow, symbols and antialiasing all stay inside this.
        const bool symbols = showPointProtectors && y->ppStyle != 0;
        const double margin = 2.0 * width + (symbols ? symbolSize : 0.0) + 3.0 * onePixel;
        // A tile reached by the last segment takes the next one into its
        // part of the line.
        const size_t cachedCount = entry->fPositions.size();
        for (size_t k = cachedCount > 2 ? cachedCount - 2 : 0; k < cachedCount; ++k)
            add(entry->fPositions[k], margin);
        for (const GRealPoint& value : gathered)
        {
            const GRealPoint p(mapX.Map(value.x, SafeLog10), mapY.Map(value.y, SafeLog10));
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
            add(p, margin);
        }
        // The open last device column of a reduced line is reduced again:
        // the run of points before it in that column may change their line.
        if (reducedAfter && !entry->fPositions.empty())
        {
            const GXTracePoints& cached = entry->fPositions;
            const auto stroke = plotStrokes.find(trace);
            if (stroke != plotStrokes.end() && stroke->second.runOpen && stroke->second.reduced == cached.size() &&
                stroke->second.runStart < cached.size())
            {
                // The run's line goes through its first, lowest, highest
                // and last points.
                const PlotStroke& s = stroke->second;
                for (size_t k : {s.runStart, s.runLow, s.runHigh, cached.size() - 1})
                    add(cached[k], margin);
                // The tiles whose part of the line reaches the points the
                // open run changes.
                for (size_t k = s.stableSize > 2 ? s.stableSize - 2 : 0; k < s.points.size(); ++k)
                    add(s.points[k], margin);
            }
            else
            {
                const double x = cached.back().x;
                GRealRect run(x, cached.back().y, x, cached.back().y);
                for (size_t i = cached.size(); i > 0 && std::fabs(cached[i - 1].x - x) <= 1.5 * onePixel; --i)
                {
                    run.left = std::min(run.left, cached[i - 1].x);
                    run.right = std::max(run.right, cached[i - 1].x);
                    run.top = std::min(run.top, cached[i - 1].y);
                    run.bottom = std::max(run.bottom, cached[i - 1].y);
                }
                add(GRealPoint(run.left, run.top), margin);
                add(GRealPoint(run.right, run.bottom), margin);
            }
        }
    }
    if (!any)
        return true;
    // The traces are stroked in tiles of whole picture columns (the
    // rasterizer's handling of a pixel row depends on every edge in the row
    // inside the drawn area): the whole tiles the new points reach are
    // redrawn.  The area's sides lie a quarter pixel inside the tiles'
    // edges, so that the whole pixels that hold it are those tiles.
    const double tile = kPlotTileWidth * onePixel;
    const double firstTile = std::floor(changed.left / tile);
    const double lastTile = std::floor(changed.right / tile);
    changed.left = std::max(firstTile * tile + 0.25 * onePixel, data.left - onePixel);
    changed.right = std::min((lastTile + 1.0) * tile - 0.25 * onePixel, data.right + onePixel);
    // Rows the new points reach: a row's pixels inside a tile do not depend
    // on the rows drawn, and the axes' ticks below the data area stay out.
    changed.top = std::max(changed.top, data.top - onePixel);
    changed.bottom = std::min(changed.bottom, data.bottom + onePixel);
    if (changed.right > changed.left && changed.bottom > changed.top)
        *area = changed;
    return true;
}

// --- Function models and integrals -------------------------------------------------------------

void GUIGraph2D::XDrawFunctions(GXDrawingContext* context)
{
    if (context == nullptr || FindObjectByID(GetID()) == nullptr)
        return;
    const std::vector<uint32_t> models = GetPlottedFunctionModelIDs();
    if (models.empty())
        return;
    const GRealRect data = GetDataAreaRect();
    GXStClip clip(context, data);
    const double onePixel = context->DeviceToLogicalWidth(1.0);
    if (!(onePixel > 0.0))
        return;
    const double width = GetBaseTraceWidth();
    const std::vector<GUIObject*> boxes = GetSubordinateObjects(0);
    for (uint32_t modelID : models)
    {
        auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(modelID));
        if (model == nullptr)
            continue;
        for (GUIObject* object : boxes)
        {
            auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(object);
            if (fit == nullptr || fit->mFunctionModelID != modelID)
                continue;
            auto* fitted = dynamic_cast<GColumn*>(FindObjectByID(fit->traceColumnID));
            if (!OSAssert(fitted != nullptr, "GUIGraph2D", "XDrawFunctions", __LINE__) || !fitted->IsVisible())
                continue;
            const bool right = hasRightYAxis && IsRightYID(fit->traceColumnID);
            const GAxis& axis = right ? rightYAxis : yAxis;
            const GColor color = model->GetColor();
            GXStPen pen(context, color, width, kPlotSolidLine, color, 1);
            GXStPen dots(context, kPlotNoLine, 0.0, kPlotSolidLine, color, 0);
            bool started = false;
            const int64_t steps = int64_t(std::floor(data.GetWidth() / onePixel + 1e-9));
            for (int64_t k = 0; k <= steps; ++k)
            {
                const double x = data.left + double(k) * onePixel;
                const double dataX = PixelToDataPoint(GRealPoint(x, data.top), right).x;
                const double value = model->CalculateValue(dataX);
                if (!std::isfinite(value))
                    continue;
                const GRealPoint p(x, axis.ValueToCoordinate(value));
                if (!started)
                {
                    pen.OSMoveTo(p);
                    started = true;
                }
                else if (fit->IsXInRange(dataX))
                    pen.OSLineTo(p);
                else
                {
                    pen.OSMoveTo(p);
                    dots.OSSetPixel(p);
                }
            }
        }
    }
}

void GUIGraph2D::XDrawIntegrals(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const GRealRect data = GetDataAreaRect();
    for (GUIObject* object : GetSubordinateObjects(0))
    {
        if (object->GetStdType() != kStdTypePageHelperDataIntegral)
            continue;
        auto* integral = dynamic_cast<GUIHelperDataIntegral*>(object);
        if (integral == nullptr)
            continue;
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(integral->traceColumnID));
        if (!OSAssert(column != nullptr, "GUIGraph2D", "XDrawIntegrals", __LINE__) || !column->IsVisible())
            continue;
        const bool right = hasRightYAxis && IsRightYID(integral->traceColumnID);
        const GAxis& axis = right ? rightYAxis : yAxis;
        std::vector<GRealPoint> polygon = integral->integralOutline;
        if (polygon.empty())
            continue;
        for (GRealPoint& p : polygon)
        {
            if (axis.isLog && !(p.y > 0.0))
                p.y = axis.min;
            p = DataPointToPixel(p, right);
        }
        GXStClip clip(context, data);
        const GColor color = column->GetColor();
        GXStPen pen(context, kPlotNoLine, 0.0, kPlotSolidLine, color, 0);
        pen.OSPolygon(polygon);
    }
}
