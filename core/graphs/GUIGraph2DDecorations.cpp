// The 2-D graph's mapping between data values and its page coordinates, and
// what the plot drawing adds to the traces: error bars, bar widths and
// stacked bars, the spectrum colours, range brackets and the waiting text.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/drawing/GDrawing.h"
#include "core/collection/GMBLBrain.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/analysis/GUIHelperData.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
// Error bars shorter than this are not drawn.
// Width of an error-bar cap, in page units.
constexpr double kErrorBarCap = 0.1;
// Bars are drawn as outlines of their union above this many bars per pixel.
constexpr double kDenseBarsPerPixel = 2.0;
}   // namespace

// Merges bars thinner than a pixel into a few closed polygons: bars are grouped by the pixel
// column of their left edge, then groups that meet are joined into one outline. The left edges
// must come in ascending order, because each bar is compared with the latest group alone. Page y
// grows downwards here, so "high" is the smaller number.
std::vector<std::vector<GRealPoint>> BuildDenseBarOutlines(const std::vector<double>& lefts,
                                                           const std::vector<double>& tops, double width,
                                                           double baseline, double onePixel, double pixelOrigin)
{
    std::vector<std::vector<GRealPoint>> outlines;
    const size_t n = std::min(lefts.size(), tops.size());
    // Written as negated comparisons so that a NaN width or pixel size is turned away along with
    // zero and negative ones.
    if (n == 0 || !(onePixel > 0.0) || !(width > 0.0))
        return outlines;
    // Bars whose left edges share a pixel column make one group: from the
    // first left edge to the last right edge, as high and as low as its bars.
    struct Group
    {
        double left, right, high, low;
    };
    std::vector<Group> groups;
    double column = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        // A bar that is not finite is dropped here, since a NaN would compare unequal to every
        // column and start a group of its own each time.
        if (!std::isfinite(lefts[i]) || !std::isfinite(tops[i]))
            continue;
        // With onePixel 0.01 and origin 0, left edges 0.101, 0.105 and 0.112 fall in columns 10,
        // 10 and 11, so three bars make two groups. The column stays a double, which spares a
        // conversion that could overflow.
        const double here = std::floor((lefts[i] - pixelOrigin) / onePixel);
        // A bar may hang below the baseline: with baseline 5, a top of 3 spans 3 to 5, and a top
        // of 6 spans 5 to 6.
        const double high = std::min(tops[i], baseline), low = std::max(tops[i], baseline);
        if (groups.empty() || here != column)
        {
            groups.push_back(Group{lefts[i], lefts[i] + width, high, low});
            column = here;
            continue;
        }
        Group& g = groups.back();
        g.right = std::max(g.right, lefts[i] + width);
        g.high = std::min(g.high, high);
        g.low = std::max(g.low, low);
    }
    // Groups that overlap or touch make one outline: the upper edge from left
    // to right, then the lower edge back; where two overlap the higher and
    // the lower of both count.
    size_t first = 0;
    while (first < groups.size())
    {
        size_t last = first;
        // Looking at the next group alone is enough while bars are no wider than a pixel, as the
        // caller sees to: a group in column 10 then ends before column 12 begins.
        while (last + 1 < groups.size() && groups[last + 1].left <= groups[last].right)
            ++last;
        struct Piece
        {
            double from, to, high, low;
        };
        std::vector<Piece> pieces;
        for (size_t g = first; g <= last; ++g)
        {
            // The part of a group that no neighbour covers. With groups 0.101 to 0.115 and 0.112
            // to 0.122 the pieces are 0.101 to 0.112, the shared 0.112 to 0.115, and 0.115 to
            // 0.122, so no stretch is outlined twice.
            const double from = g > first ? std::max(groups[g].left, groups[g - 1].right) : groups[g].left;
            const double to = g < last ? std::min(groups[g].right, groups[g + 1].left) : groups[g].right;
            // A group covered completely by its neighbours has no stretch of its own left and is
            // represented by the shared pieces.
            if (to > from)
                pieces.push_back(Piece{from, to, groups[g].high, groups[g].low});
            // Strictly less, unlike the joining test above: groups that just touch share an
            // outline but get no shared piece of zero width.
            if (g < last && groups[g + 1].left < groups[g].right)
                pieces.push_back(Piece{groups[g + 1].left, groups[g].right,
                                       std::min(groups[g].high, groups[g + 1].high),
                                       std::max(groups[g].low, groups[g + 1].low)});
        }
        if (!pieces.empty())
        {
            std::vector<GRealPoint> outline;
            // Two points per piece for the upper edge, two for the lower edge, and one that
            // repeats the start to close the polygon.
            outline.reserve(4 * pieces.size() + 1);
            for (const Piece& piece : pieces)
            {
                outline.emplace_back(piece.from, piece.high);
                outline.emplace_back(piece.to, piece.high);
            }
            // The pieces run backwards here, and each one from its right end to its left, so the
            // path returns along the lower edge without crossing itself.
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
            {
                outline.emplace_back(piece->to, piece->low);
                outline.emplace_back(piece->from, piece->low);
            }
            outline.push_back(outline.front());
            outlines.push_back(std::move(outline));
        }
        first = last + 1;
    }
    return outlines;
}

// --- Coordinate mapping ---------------------------------------------------------------------

GRealPoint GUIGraph2D::DataPointToPixel(const GRealPoint& point, bool rightAxis) const
{
    // The flag selects the vertical axis alone; both kinds of trace share the X axis. Despite the
    // name, the result is in page units, which is why callers add sizes such as kErrorBarCap to it
    // directly.
    const GAxis& y = rightAxis ? rightYAxis : yAxis;
    return GRealPoint(xAxis.ValueToCoordinate(point.x), y.ValueToCoordinate(point.y));
}

GRealRect GUIGraph2D::DataRectToPixelRect(const GRealRect& rect, bool rightAxis) const
{
    // Opposite corners are mapped one by one. On a descending axis the mapped left corner can
    // therefore lie to the right of the mapped right corner, so code that needs ordered sides has
    // to sort them, as XDrawRainbow does with its area.
    return GRealRect(DataPointToPixel(GRealPoint(rect.left, rect.top), rightAxis),
                     DataPointToPixel(GRealPoint(rect.right, rect.bottom), rightAxis));
}

GRealPoint GUIGraph2D::PixelToDataPoint(const GRealPoint& point, bool rightAxis) const
{
    const GAxis& y = rightAxis ? rightYAxis : yAxis;
    return GRealPoint(xAxis.CoordinateToValue(point.x), y.CoordinateToValue(point.y));
}

GRealRect GUIGraph2D::PixelRectToDataRect(const GRealRect& rect, bool rightAxis) const
{
    return GRealRect(PixelToDataPoint(GRealPoint(rect.left, rect.top), rightAxis),
                     PixelToDataPoint(GRealPoint(rect.right, rect.bottom), rightAxis));
}

int32_t GUIGraph2D::GetBaseTimeOfDayOffset() const
{
    // Zero stands both for a missing base column and for one that holds no time of day. The
    // examine code reads a zero offset as "no shift".
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseColumnID));
    return base != nullptr && base->IsTimeOfDay() ? base->startTime : 0;
}

// --- Error bars and bars ----------------------------------------------------------------------

void GUIGraph2D::XDrawErrorBar(GXStPen& pen, const GRealPoint& point, double error, bool vertical,
                               bool rightAxis) const
{
    // The negated test also drops a NaN error, so a row without a usable error gets no bar.
    if (!(error > kTinyMagnitude))
        return;
    // The error is added in data units before mapping, so on a logarithmic axis the two arms
    // differ in length: 10 with an error of 9 reaches from 1 to 19, a full decade down but about
    // 0.28 of a decade up.
    const GRealPoint low = vertical ? GRealPoint(point.x, point.y - error) : GRealPoint(point.x - error, point.y);
    const GRealPoint high = vertical ? GRealPoint(point.x, point.y + error) : GRealPoint(point.x + error, point.y);
    const GRealPoint a = DataPointToPixel(low, rightAxis);
    const GRealPoint b = DataPointToPixel(high, rightAxis);
    pen.OSMoveTo(a);
    pen.OSLineTo(b);
    // The caps are sized on the page and not in data units, so they stay 0.05 to each side at any
    // axis range.
    const double half = kErrorBarCap / 2.0;
    for (const GRealPoint& end : {a, b})
    {
        if (vertical)
        {
            pen.OSMoveTo(GRealPoint(end.x - half, end.y));
            pen.OSLineTo(GRealPoint(end.x + half, end.y));
        }
        else
        {
            pen.OSMoveTo(GRealPoint(end.x, end.y - half));
            pen.OSLineTo(GRealPoint(end.x, end.y + half));
        }
    }
    pen.OSMoveTo(DataPointToPixel(point, rightAxis));
}

// Finds the page width a bar group may take: the X values of all traces are pooled and sorted, the
// smallest real gap is found, and 80 percent of it is converted to page units. Because the traces
// are pooled, two traces whose X values are offset by 0.1 narrow the bars to fit that 0.1.
double GUIGraph2D::GetMinimumXSpacingWidth() const
{
    // Kept between calls: a spectrum's points are many and come at every batch.
    static thread_local std::vector<GRealPoint> points;
    static thread_local std::vector<double> xs;
    // The buffers outlive the call, so they have to be emptied first; otherwise X values from an
    // earlier graph would enter the gaps.
    xs.clear();
    if (GApplicationBrain* brain = GetAppBrain())
        if (GDataWorld* world = brain->GetDataWorld())
            for (const GTracePair& pair : GetTraceIDPairs())
            {
                // AppendPlotPoints adds to the vector, so without this each trace would bring the
                // points of the earlier ones along again.
                points.clear();
                world->AppendPlotPoints(pair.first, pair.second, 0, points, nullptr, GetID());
                for (const GRealPoint& p : points)
                    xs.push_back(p.x);
            }
    // Spectra and histograms come sorted already.
    if (!std::is_sorted(xs.begin(), xs.end()))
        std::sort(xs.begin(), xs.end());

    // Without points the largest gap counts as one data unit, so that a width still comes out. A
    // single X, or X values that are all equal, leaves 0 and gets the same substitute below.
    double largest = xs.empty() ? 1.0 : 0.0;
    for (size_t i = 1; i < xs.size(); ++i)
        largest = std::max(largest, xs[i] - xs[i - 1]);
    double threshold = 1e-10 * largest;
    if (largest == 0.0)
    {
        threshold = 1e-10;
        largest = 1.0;
    }
    // Starting from the largest gap guarantees a result. For 1, 1, 2, 4 the gaps are 0, 1 and 2;
    // the threshold is 2e-10, the repeat is passed over and the spacing becomes 1.
    double spacing = largest;
    for (size_t i = 1; i < xs.size(); ++i)
    {
        const double gap = xs[i] - xs[i - 1];
        // Gaps at or below the threshold are repeats or rounding noise; taking one as the spacing
        // would shrink the bars to nothing.
        if (gap > threshold && gap < spacing)
            spacing = gap;
    }
    // The width is measured at the lower end of the axis, which matters on a logarithmic one,
    // where equal data steps differ in page length. The absolute value covers a descending axis.
    const double low = std::min(xAxis.min, xAxis.max);
    return std::fabs(xAxis.ValueToCoordinate(low + 0.8 * spacing) - xAxis.ValueToCoordinate(low));
}

void GUIGraph2D::ComputeTotalAndSingleBarWidths(double* total, double* single, double minimum) const
{
    if (!OSAssert(total != nullptr && single != nullptr, "GUIGraph2D", "ComputeTotalAndSingleBarWidths", __LINE__))
        return;
    *total = 0.0;
    *single = 0.0;
    // Both results stay 0 for a graph without bars or traces. Otherwise a total of 0.6 shared by
    // three traces gives single bars of 0.2, or of 0.6 when stacked. When the minimum takes over
    // for the single width, the bars side by side can together exceed the total.
    const size_t columns = GetTracePairs(true).size();
    if (columns == 0 || !barGraph)
        return;
    *total = std::max(GetMinimumXSpacingWidth(), minimum);
    *single = stackColumns ? *total : std::max(*total / double(columns), minimum);
}

// Places one bar on top of those already drawn at the same page X and records the new height. The
// map belongs to the caller and must be carried from trace to trace within one drawing, whose
// order is thus the stacking order. The key is the exact coordinate, so bars stack when their X
// values map to the identical number.
GRealRect GUIGraph2D::GetStackedBarRect(const GRealPoint& top, double width, double baseline,
                                        std::map<double, double>& stacked)
{
    auto found = stacked.find(top.x);
    const double below = found != stacked.end() ? found->second : 0.0;
    const GRealRect bar(top.x - width / 2.0, top.y - below, top.x + width / 2.0, baseline - below);
    // With baseline 5, a first top of 3 gives a bar from 3 to 5 and stores 2. A second top of 4 is
    // moved up by 2, spans 2 to 3, and stores 5 - 2 = 3.
    stacked[top.x] = baseline - (top.y - below);
    return bar;
}

// --- Spectrum colours -------------------------------------------------------------------------

GColor GUIGraph2D::GetSpectrumColor(double wavelength)
{
    // The bands below are straight ramps between neighbouring hues that meet at their limits. A
    // wavelength outside 380 to 780, or a NaN, matches no band and stays black, which XDrawRainbow
    // takes as "draw nothing".
    const double w = wavelength;
    double r = 0.0, g = 0.0, b = 0.0;
    if (w >= 380.0 && w < 440.0)
    {
        r = (440.0 - w) / 60.0;
        b = 1.0;
    }
    else if (w >= 440.0 && w < 490.0)
    {
        g = (w - 440.0) / 50.0;
        b = 1.0;
    }
    else if (w >= 490.0 && w < 510.0)
    {
        g = 1.0;
        b = (510.0 - w) / 20.0;
    }
    else if (w >= 510.0 && w < 580.0)
    {
        r = (w - 510.0) / 70.0;
        g = 1.0;
    }
    else if (w >= 580.0 && w < 645.0)
    {
        r = 1.0;
        g = (645.0 - w) / 65.0;
    }
    else if (w >= 645.0 && w <= 780.0)
        r = 1.0;

    // Brightness fades towards both ends of the visible range: 0.3 at 380, 0.65 at 400, full from
    // 420, then back to 0.65 at 740 and 0.3 at 780.
    double intensity = 0.0;
    if (w >= 380.0 && w < 420.0)
        intensity = 0.3 + 0.7 * (w - 380.0) / 40.0;
    else if (w >= 420.0 && w < 701.0)
        intensity = 1.0;
    else if (w >= 701.0 && w <= 780.0)
        intensity = 0.3 + 0.7 * (780.0 - w) / 80.0;

    auto channel = [intensity](double fraction) -> uint16_t {
        if (!(fraction > 0.0))
            return 0;
        // For 550 the red fraction is 40 / 70 = 0.571; raised to 0.8 and scaled it rounds to 163.
        // Multiplying by 257 spreads 8 bits over 16, so 163 becomes 41891 and 255 becomes exactly
        // 65535.
        const uint32_t v = uint32_t(int64_t(std::pow(fraction * intensity, 0.8) * 255.0 + 0.5)) & 0xFFu;
        return uint16_t(v * 257u);
    };
    return GColor(channel(r), channel(g), channel(b), 0xFFFF, 0);
}

bool GUIGraph2D::ShouldDrawRainbow(GXDrawingContext* context) const
{
    // The graph's own switch comes first. A drawing that is not on screen also needs the
    // preference, and missing preferences count as a no; a null context is treated like the
    // screen.
    if (!drawRainbow)
        return false;
    if (context != nullptr && !context->OnScreen)
    {
        GApplicationBrain* brain = GetAppBrain();
        GPreferences* prefs = brain != nullptr ? brain->GetPreferences() : nullptr;
        return prefs != nullptr && prefs->PrintRainbow;
    }
    return true;
}

bool GUIGraph2D::DrawRainbowAsStrip() const
{
    return drawRainbow && GetStringByKey(L"IDSX_SPECTROMETER_DRAW_RAINBOW_AS_STRIP") == L"yes";
}

namespace
{
// The height of the spectrum drawn as a strip along the bottom.
double RainbowStripHeight(double dataHeight)
{
    // Two settings compete and the taller strip wins, so it stays visible on a small graph. A
    // percentage above 100 falls back to its default instead of covering the plot.
    double screenPct = GetNumberByKey(L"IDSX_STRIP_RAINBOW_MIN_PCT_OF_SCREEN", 1.2);
    double graphPct = GetNumberByKey(L"IDSX_STRIP_RAINBOW_PCT_OF_GRAPH", 2.5);
    if (screenPct > 100.0)
        screenPct = 1.2;
    if (graphPct > 100.0)
        graphPct = 2.5;
    // An unset scale contributes no height, which leaves the share of the graph to decide and
    // avoids a division by zero.
    const double screenHeight =
        gScreenScale > 0.0 ? double(gScreenPixelRect.bottom - gScreenPixelRect.top) / gScreenScale : 0.0;
    return std::max(screenHeight * screenPct / 100.0, dataHeight * graphPct / 100.0);
}
}   // namespace

// --- Range brackets and the waiting text ------------------------------------------------------

namespace
{
// An opening bracket [ or a closing one ] filling the rectangle.
void DrawBracket(GXStPen& pen, const GRealRect& r, bool opening)
{
    // The path has three sides and is left open towards the inside of the range, so an opening
    // bracket starts and ends on the right.
    if (opening)
    {
        pen.OSMoveTo(GRealPoint(r.right, r.top));
        pen.OSLineTo(GRealPoint(r.left, r.top));
        pen.OSLineTo(GRealPoint(r.left, r.bottom));
        pen.OSLineTo(GRealPoint(r.right, r.bottom));
    }
    else
    {
        pen.OSMoveTo(GRealPoint(r.left, r.top));
        pen.OSLineTo(GRealPoint(r.right, r.top));
        pen.OSLineTo(GRealPoint(r.right, r.bottom));
        pen.OSLineTo(GRealPoint(r.left, r.bottom));
    }
}
}   // namespace

void GUIGraph2D::XDrawRangeHandles(GXDrawingContext* context)
{
    if (context == nullptr || rangeHandles.empty())
        return;
    // On a descending axis the start of a range lies on the right and needs the closing bracket. A
    // start handle on an axis from 10 to 0 gives true == false, hence not opening.
    const bool ascending = xAxis.max > xAxis.min;
    const GColor black = GetStandardColor(kStandardColorBlack);
    // The size of one device pixel in page units. A zero scale gives no inset instead of an
    // infinite one.
    const double px = context->XScale != 0.0 ? 1.0 / std::fabs(context->XScale) : 0.0;
    const double py = context->YScale != 0.0 ? 1.0 / std::fabs(context->YScale) : 0.0;
    for (const RangeHandle& handle : rangeHandles)
    {
        const bool opening = handle.isStart == ascending;
        {
            // The inner block ends the black pen before the coloured one is created, so the
            // coloured bracket is drawn second.
            GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 1);
            DrawBracket(pen, handle.rect, opening);
        }
        // A handle whose helper cannot be found keeps its black bracket and gets no coloured one.
        auto* helper = dynamic_cast<GUIHelperData*>(FindObjectByID(handle.helperID));
        if (helper == nullptr)
            continue;
        // The three drawn sides move in by one pixel and the open side stays, so the coloured
        // bracket lies just inside the black one and does not cover it.
        GRealRect inner = handle.rect;
        inner.top += py;
        inner.bottom -= py;
        if (opening)
            inner.left += px;
        else
            inner.right -= px;
        const GColor color = helper->GetHelperColor();
        GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 1);
        DrawBracket(pen, inner, opening);
    }
}

void GUIGraph2D::XDrawWaitingForDataText(GXDrawingContext* context, const GRealRect& plotRect)
{
    if (context == nullptr)
        return;
    GFontSpec font;
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPreferences* prefs = brain->GetPreferences())
            prefs->ScaleForLargeText(font.Size);
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 1;
    GMBLBrain* coordinator = GetMBLBrain(false);
    const cppstring text = coordinator != nullptr ? coordinator->GetWaitingForDataText()
                                                  : GetStringByKey(L"IDSX_WAITING_FOR_DATA");
    // The text is laid out in the upper two thirds: a plot from 1 to 7 gives an area from 1 to 5.
    const GRealRect area(plotRect.left, plotRect.top, plotRect.right,
                         plotRect.top + plotRect.GetHeight() * 2.0 / 3.0);
    GXStTextPen pen(context, font);
    pen.OSDrawStringAtPoint(text, area, area);
}

// --- Bars, error bars and the rainbow of the plot drawing ---------------------------------------

namespace
{
// The narrowest bar, in page units.
constexpr double kMinimumBarWidth = 0.02;
}   // namespace

void GUIGraph2D::XDrawTraceDecorations(GXDrawingContext* context, const GTracePair& trace,
                                       const std::vector<GRealPoint>& points, const std::vector<uint32_t>& rows,
                                       size_t index, bool rightAxis, std::map<double, double>& stacked)
{
    // A trace whose Y object is not a column, such as a function model, gets no decorations.
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(trace.second));
    if (context == nullptr || y == nullptr || points.empty())
        return;
    const GColor color = y->GetColor();

    if (barGraph)
    {
        double total = 0.0, single = 0.0, baseline = 0.0;
        if (plotBarPass.active)
        {
            // The plot drawing computed them once for all its traces.
            total = plotBarPass.total;
            single = plotBarPass.single;
            baseline = plotBarPass.baseline;
        }
        else
        {
            ComputeTotalAndSingleBarWidths(&total, &single, kMinimumBarWidth);
            const GAxis& axis = rightAxis ? rightYAxis : yAxis;
            // Bars grow from 0, or from the nearer limit when 0 is not shown.
            const double low = std::min(axis.min, axis.max), high = std::max(axis.min, axis.max);
            // An axis from 5 to 10 puts the baseline at 5, one from -10 to -2 at -2, and one that
            // spans 0 at 0. A logarithmic axis has no 0, so its lower limit is used.
            baseline = axis.ValueToCoordinate(std::max(low, std::min(high, axis.isLog ? low : 0.0)));
        }
        // Many more bars than pixels across: the outlines of their union,
        // each filled and stroked once as a bar is.
        const double onePixel = context->DeviceToLogicalWidth(1.0);
        // A zero pixel size makes this infinite or NaN, which does no harm because the next
        // condition requires onePixel to be positive before the outlines are used.
        const double dataPixels = GetDataAreaRect().GetWidth() / onePixel;
        bool drawn = false;
        // Stacked bars are excluded because each one has to pass through GetStackedBarRect to
        // build up the heights. The factor just above 1 forgives rounding when a bar is exactly a
        // pixel wide. On a plot 800 pixels across, this path needs more than 1600 points.
        if (!stackColumns && onePixel > 0.0 && single <= onePixel * 1.000001 &&
            double(points.size()) > kDenseBarsPerPixel * dataPixels)
        {
            std::vector<double> lefts(points.size()), tops(points.size());
            // BuildDenseBarOutlines needs ascending left edges. If one step runs backwards, as on
            // a descending axis, drawn stays false and the loop further down draws the bars
            // singly.
            bool ascending = true;
            for (size_t i = 0; i < points.size(); ++i)
            {
                const GRealPoint top = DataPointToPixel(points[i], rightAxis);
                // The group is centred on the point. With X at 3, a total of 0.6 and singles of
                // 0.2, the trace with index 1 starts at 3 - 0.3 + 0.2 = 2.9 and its bar is centred
                // on 3.
                lefts[i] = top.x - total / 2.0 + single * double(index);
                tops[i] = top.y;
                if (i > 0 && lefts[i] < lefts[i - 1])
                    ascending = false;
            }
            if (ascending)
            {
                // The page X from which pixel columns are counted, so that the groups line up with
                // the columns of the device, whatever the offset of the page.
                const double origin = context->LogicalRect.left - context->LogicalOffset.x -
                                      context->DeviceRect.left / context->XScale;
                for (const std::vector<GRealPoint>& outline :
                     BuildDenseBarOutlines(lefts, tops, single, baseline, onePixel, origin))
                {
                    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 0);
                    pen.OSPolygon(outline);
                }
                drawn = true;
            }
        }
        // A pen for each bar: a pen fills all the shapes it holds again at
        // every new one.
        for (size_t i = 0; i < points.size() && !drawn; ++i)
        {
            const GRealPoint& point = points[i];
            GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 0);
            const GRealPoint top = DataPointToPixel(point, rightAxis);
            GRealRect bar;
            if (stackColumns)
                bar = GetStackedBarRect(top, single, baseline, stacked);
            else
            {
                const double left = top.x - total / 2.0 + single * double(index);
                // Ordering the two edges keeps the rectangle upright for a value below the
                // baseline.
                bar = GRealRect(left, std::min(top.y, baseline), left + single, std::max(top.y, baseline));
            }
            pen.OSRectangle(bar);
        }
    }

    if (!showTraceErrorBars && !showBaseErrorBars)
        return;
    GDataWorld* world = GetAppBrain() != nullptr ? GetAppBrain()->GetDataWorld() : nullptr;
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(trace.first));
    // Only columns that use error calculations get error bars; a constant
    // error needs no error column.
    const bool yBars = showTraceErrorBars && y->useErrorCalculations;
    const bool xBars = showBaseErrorBars && base != nullptr && base->useErrorCalculations;
    const GColumn* yErrors =
        yBars && !y->errorConstant && world != nullptr ? world->GetColumn(y->GetErrorColumnID()) : nullptr;
    const GColumn* xErrors =
        xBars && !base->errorConstant && world != nullptr ? world->GetColumn(base->GetErrorColumnID()) : nullptr;
    if (!yBars && !xBars)
        return;
    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 1);
    // The two lists run in parallel: the row selects the error cell, because points may leave out
    // rows and the index i need not be the row number. A shorter row list ends the loop early.
    for (size_t i = 0; i < points.size() && i < rows.size(); ++i)
    {
        if (yBars)
            XDrawErrorBar(pen, points[i], y->GetCalculatedErrorValue(rows[i], yErrors), true, rightAxis);
        if (xBars)
            XDrawErrorBar(pen, points[i], base->GetCalculatedErrorValue(rows[i], xErrors), false, rightAxis);
    }
}

void GUIGraph2D::XDrawRainbow(GXDrawingContext* context, const GRealRect& dataArea)
{
    if (context == nullptr || !ShouldDrawRainbow(context) || context->XScale == 0.0)
        return;
    GRealRect area = dataArea;
    // Sorted sides are needed before the width, the strip's top and the one-pixel margins below
    // are worked out from them.
    area.Normalize();
    if (DrawRainbowAsStrip())
        area.top = std::max(area.top, area.bottom - RainbowStripHeight(area.GetHeight()));
    // One-pixel columns from one pixel inside the left edge to one pixel
    // short of the right edge, each in the colour of its X as a wavelength
    // in nm; black ones are left out.
    const double step = 1.0 / std::fabs(context->XScale);
    // With a width of 1 and a step of 0.01 this is floor(98 - 1e-9) + 1 = 98 columns. The small
    // subtraction stops a whole quotient from adding a 99th column inside the right margin. An
    // area narrower than two steps gives no columns.
    const int64_t columns = int64_t(std::floor((area.GetWidth() - 2.0 * step) / step - 1e-9)) + 1;
    for (int64_t k = 0; k < columns; ++k)
    {
        // Computed from k each time, because adding up the step would let rounding errors grow
        // across a wide plot.
        const double x = area.left + step + double(k) * step;
        if (!(x < area.right - step))
            break;
        // Going back through the axis gives the right wavelength on descending and logarithmic
        // axes too.
        const GColor color = GetSpectrumColor(xAxis.CoordinateToValue(x));
        if (color.red == 0 && color.green == 0 && color.blue == 0)
            continue;
        // Each column has its own fill colour and therefore its own pen.
        GXStPen column(context, GColor(0, 0, 0, 0, kColorIndexCustom), 0.0, kSolidPenStyle, color, 0);
        column.OSRectangle(GRealRect(x, area.top, x + step, area.bottom));
    }
}
