// Pairs of columns as plotted points: plottable rows, points in an x range,
// runs of rows, the extent of traces and the nearest point.
#include "core/data/GDataWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/sources/GFunctionModel.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/foundation/GUtils.h"

namespace
{
// What a graph tells the point queries: its logarithmic axes (as they
// concern one Y object) and its time-of-day offset.
struct GraphView
{
    // The defaults describe a plain linear view without an offset. A query without a graph works
    // with them and filters nothing.
    bool found = false;
    bool cartesian = false;
    bool logX = false;
    bool logY = false;   // the Y object is plotted against a logarithmic axis
    int32_t baseOffset = 0;
};

GraphView LookUpGraph(uint32_t graphID, uint32_t yID)
{
    // An ID of 0, or one that belongs to no 2D graph, gives the default view.
    GraphView view;
    auto* graph = graphID != 0 ? dynamic_cast<GUIGraph2D*>(FindObjectByID(graphID)) : nullptr;
    if (graph == nullptr)
        return view;
    view.found = true;
    view.cartesian = dynamic_cast<GUIGraphCartesian*>(graph) != nullptr;
    view.logX = graph->xAxis.isLog;
    // Only the axis that carries this Y object counts. With a logarithmic left axis and a linear
    // right one, an object on the right axis is not filtered.
    view.logY = (graph->yAxis.isLog && graph->IsLeftYID(yID)) || (graph->rightYAxis.isLog && graph->IsRightYID(yID));
    view.baseOffset = graph->GetBaseTimeOfDayOffset();
    return view;
}

// One column as the queries read it.
class ColumnView
{
public:
    // The text test is made once here, since it is asked for every row later. The view accepts a
    // null column, but anything beyond Exists and OnlyText may be called only when the column
    // exists.
    explicit ColumnView(GColumn* column)
        : fColumn(column), fOnlyText(column != nullptr && column->ContainsOnlyText())
    {
    }

    bool Exists() const { return fColumn != nullptr; }
    bool OnlyText() const { return fOnlyText; }
    uint32_t Count() const { return fColumn->GetCellCount(); }
    GColumn* Column() const { return fColumn; }

    // Text cells count only in a column that holds nothing but text. In a mixed column a text cell
    // is left out, as an invalid number is.
    bool IsUsable(uint32_t row) const
    {
        return fColumn->IsValidFiniteNumber(row) || (fOnlyText && fColumn->IsValidTextCell(row));
    }
    // A text column is plotted by position, counted from one: row 0 is at 1.0 and row 4 at 5.0.
    // The row must have passed IsUsable.
    double PlotValue(uint32_t row) const { return fOnlyText ? double(row) + 1.0 : fColumn->GetCell(row).value; }
    // The row value of the nearest-point search, decided cell by cell.
    bool RowValue(uint32_t row, double* value) const
    {
        // Unlike IsUsable, this accepts a text cell in a mixed column and refuses an empty text. A
        // refused cell leaves the value unchanged.
        if (fColumn->IsValidFiniteNumber(row))
        {
            *value = fColumn->GetCell(row).value;
            return true;
        }
        if (fColumn->IsValidTextCell(row) && !fColumn->GetCell(row).text.empty())
        {
            *value = double(row) + 1.0;
            return true;
        }
        return false;
    }
    // The shift that puts time-of-day values on the base time.
    double Shift(int32_t baseOffset) const
    {
        // With a start time of 3600 and a base of 3000 the shift is 600, so a cell of 5 lies at
        // 605. A base of zero or less means that there is none. Both times are widened to double
        // before the subtraction.
        if (baseOffset > 0 && fColumn->IsTimeOfDay())
            return double(fColumn->startTime) - double(baseOffset);
        return 0.0;
    }

private:
    GColumn* fColumn;
    bool fOnlyText;
};

// Rows pair up only as far as the shorter column goes: 10 and 8 cells give 8 pairs.
uint32_t RowCount(const ColumnView& a, const ColumnView& b) { return std::min(a.Count(), b.Count()); }

bool PassesLogFilter(const GraphView& graph, const ColumnView& x, const ColumnView& y, uint32_t row)
{
    if (!graph.found)
        return true;
    // The test looks at the stored cell value, not at the shifted one. NaN is let through here, as
    // this filter is only about values at or below zero; whether a cell can be used is decided by
    // IsUsable.
    if (graph.logX && !(x.Column()->GetCell(row).value > 0.0) && !std::isnan(x.Column()->GetCell(row).value))
        return false;
    if (graph.logY && !(y.Column()->GetCell(row).value > 0.0) && !std::isnan(y.Column()->GetCell(row).value))
        return false;
    return true;
}

// The largest 32-bit value marks a missing row. A row below a 32-bit count can never reach it.
constexpr uint32_t kNoRow = 0xFFFFFFFFu;

}

std::vector<GRealPoint> GDataWorld::GetPlotPoints(uint32_t xID, uint32_t yID, std::vector<uint32_t>* rows,
                                                  uint32_t graphID) const
{
    std::vector<GRealPoint> points;
    if (rows != nullptr)
        rows->clear();
    AppendPlotPoints(xID, yID, 0, points, rows, graphID);
    return points;
}

// Looks at the same rows as AppendPlotPoints but builds no points.
bool GDataWorld::GetPlotXRange(uint32_t xID, uint32_t yID, uint32_t graphID, double* low, double* high) const
{
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    if (!x.Exists() || !y.Exists())
        return false;
    const uint32_t count = RowCount(x, y);
    if (count == 0)
        return false;
    const GraphView graph = LookUpGraph(graphID, yID);
    const double shift = x.Shift(graph.baseOffset);
    const bool logX = graph.found && graph.logX;
    const bool logY = graph.found && graph.logY;
    double lo = 0.0, hi = 0.0;
    bool found = false;
    if (!x.OnlyText() && !y.OnlyText())
    {
        GColumn* xColumn = x.Column();
        // Every row plotted: the X column's own extremes, kept between changes.
        GValueRange whole;
        // The kept extremes are right only if no row is left out: no logarithmic axis, every cell
        // finite, and X no longer than Y. With 10 X cells and 8 Y cells the largest X could be in
        // row 9, which has no partner, so the rows have to be read.
        if (!logX && !logY && xColumn->GetCells().AllValidFinite() && y.Column()->GetCells().AllValidFinite() &&
            x.Count() == count && xColumn->GetFullColumnExtent(&whole))
        {
            lo = whole.min;
            hi = whole.max;
            found = true;
        }
        else
        {
            // These arrays hold NaN wherever a cell has no finite number, so isfinite also serves
            // as the test for validity.
            const double* xs = xColumn->GetFiniteNumberValues();
            const double* ys = y.Column()->GetFiniteNumberValues();
            for (uint32_t row = 0; row < count; ++row)
            {
                const double vx = xs[row], vy = ys[row];
                if (!std::isfinite(vx) || !std::isfinite(vy) || (logX && !(vx > 0.0)) || (logY && !(vy > 0.0)))
                    continue;
                // The first kept value sets both ends, because found is still false; the zeros
                // they start with never take part.
                lo = found && lo <= vx ? lo : vx;
                hi = found && hi >= vx ? hi : vx;
                found = true;
            }
        }
    }
    else
        for (uint32_t row = 0; row < count; ++row)
        {
            if (!x.IsUsable(row) || !y.IsUsable(row) || !PassesLogFilter(graph, x, y, row))
                continue;
            const double vx = x.PlotValue(row);
            lo = found && lo <= vx ? lo : vx;
            hi = found && hi >= vx ? hi : vx;
            found = true;
        }
    // With no row plotted the outputs stay as they were. The shift is the same for every row and
    // does not change which one is least or greatest, so it is added just once, to the ends.
    if (!found)
        return false;
    *low = lo + shift;
    *high = hi + shift;
    return true;
}

// Points are appended but rows is cleared, so rows[i] belongs to the i-th point added by this
// call, not to the i-th point in the vector. endRow is exclusive: rows 100 to 120 add at most 20
// points.
void GDataWorld::AppendPlotPoints(uint32_t xID, uint32_t yID, uint32_t firstRow, std::vector<GRealPoint>& points,
                                  std::vector<uint32_t>* rows, uint32_t graphID, uint32_t endRow) const
{
    if (rows != nullptr)
        rows->clear();
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    if (!x.Exists() || !y.Exists())
        return;
    const uint32_t count = std::min(RowCount(x, y), endRow);
    // This also keeps the subtraction in the reserve below from wrapping around.
    if (firstRow >= count)
        return;
    const GraphView graph = LookUpGraph(graphID, yID);
    const double shift = x.Shift(graph.baseOffset);
    points.reserve(points.size() + (count - firstRow));
    if (!x.OnlyText() && !y.OnlyText())
    {
        // Two number columns: their compact copies of the finite values
        // read straight (NaN elsewhere), the same rows kept.
        const double* xs = x.Column()->GetFiniteNumberValues();
        const double* ys = y.Column()->GetFiniteNumberValues();
        const bool logX = graph.found && graph.logX;
        const bool logY = graph.found && graph.logY;
        for (uint32_t row = firstRow; row < count; ++row)
        {
            const double vx = xs[row], vy = ys[row];
            // The logarithmic tests apply to the values before the shift, as in PassesLogFilter.
            if (!std::isfinite(vx) || !std::isfinite(vy) || (logX && !(vx > 0.0)) || (logY && !(vy > 0.0)))
                continue;
            points.emplace_back(vx + shift, vy);
            if (rows != nullptr)
                rows->push_back(row);
        }
        return;
    }
    for (uint32_t row = firstRow; row < count; ++row)
    {
        if (!x.IsUsable(row) || !y.IsUsable(row) || !PassesLogFilter(graph, x, y, row))
            continue;
        // Only x is shifted; y is never put on the base time.
        points.emplace_back(x.PlotValue(row) + shift, y.PlotValue(row));
        if (rows != nullptr)
            rows->push_back(row);
    }
}

std::vector<GRealPoint> GDataWorld::GetPointIndicesInRange(uint32_t firstID, uint32_t secondID,
                                                           std::vector<uint32_t>* rows, uint32_t graphID) const
{
    std::vector<GRealPoint> points;
    // AppendPlotPoints clears the row list it is given, while this method adds to the caller's.
    // The rows therefore go through a list of their own. No x limits are applied: every row that
    // can be plotted is returned.
    std::vector<uint32_t> found;
    AppendPlotPoints(firstID, secondID, 0, points, &found, graphID);
    if (rows != nullptr)
        rows->insert(rows->end(), found.begin(), found.end());
    return points;
}

std::vector<GTracePair> GDataWorld::GetValidTracePairs(const std::vector<GTracePair>& pairs) const
{
    std::vector<GTracePair> valid;
    for (const GTracePair& pair : pairs)
    {
        GTLXData* y = GetDataObjectByID(pair.second);
        if (y == nullptr)
            continue;
        // A function model needs no X column, so its pair is kept whatever the first ID is. Any
        // other Y object needs a real column as its X.
        if (y->GetStdType() == kStdTypeFunctionModel || dynamic_cast<GColumn*>(FindDescendantByID(pair.first)) != nullptr)
            valid.push_back(pair);
    }
    return valid;
}

bool GDataWorld::IsPointInXRange(uint32_t xID, uint32_t yID, uint32_t row, double a, double b, int32_t baseOffset) const
{
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    // The order matters: the counts are read only when both columns exist, and the cells only when
    // the row lies inside both.
    if (!x.Exists() || !y.Exists() || row >= RowCount(x, y) || !x.IsUsable(row) || !y.IsUsable(row))
        return false;
    return IsValueBetween(a, x.PlotValue(row) + x.Shift(baseOffset), b);
}

namespace
{
// The range of a pass over two number columns: its ends ordered once, either
// end not finite taking every point; a shifted value not finite is kept.
struct NumberRange
{
    // The ends can come in either order: 5 and 2 give low 2 and high 5. If either one is NaN or
    // infinite, bounded is false and low and high are not looked at.
    NumberRange(double a, double b)
        : bounded(std::isfinite(a) && std::isfinite(b)), low(std::min(a, b)), high(std::max(a, b))
    {
    }
    bool Takes(double px) const { return !bounded || (low <= px && px <= high) || !std::isfinite(px); }

    bool bounded;
    double low;
    double high;
};

// Both cells of the row hold finite numbers.
bool BothFiniteNumbers(const GCellArray& xs, const GCellArray& ys, uint32_t row)
{
    // Validity is asked before the value, as a number in the array does not by itself show that
    // its cell is valid.
    return xs.IsValidNumber(row) && ys.IsValidNumber(row) && std::isfinite(xs.Values()[row]) &&
           std::isfinite(ys.Values()[row]);
}
}   // namespace

// Adds to the points already there, so callers can gather several traces in one vector.
void GDataWorld::GetValidPointsInRange(std::vector<GRealPoint>* points, uint32_t xID, uint32_t yID, double a, double b,
                                       int32_t baseOffset) const
{
    OSAssert(points != nullptr, "GDataWorldPoints", "GetValidPointsInRange", __LINE__);
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    if (!x.Exists() || !y.Exists())
        return;
    // Can be worked out only once X is known to exist, since it reads the column.
    const double shift = x.Shift(baseOffset);
    const uint32_t count = RowCount(x, y);
    if (!x.OnlyText() && !y.OnlyText())
    {
        // Two number columns: one pass over the cells, the range's ends
        // ordered once (either end not finite takes every point).
        const GCellArray& xs = x.Column()->GetCells();
        const GCellArray& ys = y.Column()->GetCells();
        const NumberRange range(a, b);
        const double* xv = xs.Values();
        const double* yv = ys.Values();
        points->reserve(points->size() + count);
        for (uint32_t row = 0; row < count; ++row)
        {
            if (!BothFiniteNumbers(xs, ys, row))
                continue;
            const double px = xv[row] + shift;
            if (range.Takes(px))
                points->emplace_back(px, yv[row]);
        }
        return;
    }
    // At least one column is text here and its values are row numbers plus one. If X is text, a
    // range from 2.5 to 4.5 takes rows 2 and 3, plotted at 3 and 4, as long as Y is usable there.
    for (uint32_t row = 0; row < count; ++row)
    {
        if (!x.IsUsable(row) || !y.IsUsable(row))
            continue;
        const double px = x.PlotValue(row) + shift;
        if (IsValueBetween(a, px, b))
            points->emplace_back(px, y.PlotValue(row));
    }
}

void GDataWorld::GetValidValuesInRange(std::vector<double>* xs, std::vector<double>* ys, uint32_t xID, uint32_t yID,
                                       double a, double b, int32_t baseOffset) const
{
    OSAssert(xs != nullptr && ys != nullptr, "GDataWorldPoints", "GetValidValuesInRange", __LINE__);
    // Cleared ahead of the column check, so missing columns give two empty lists and not old
    // values. Afterwards xs[i] and ys[i] always belong to the same row.
    xs->clear();
    ys->clear();
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    if (!x.Exists() || !y.Exists())
        return;
    // Text goes through the point version, so the rule for such columns exists in one place.
    if (x.OnlyText() || y.OnlyText())
    {
        std::vector<GRealPoint> points;
        GetValidPointsInRange(&points, xID, yID, a, b, baseOffset);
        xs->reserve(points.size());
        ys->reserve(points.size());
        for (const GRealPoint& p : points)
        {
            xs->push_back(p.x);
            ys->push_back(p.y);
        }
        return;
    }
    // As GetValidPointsInRange's pass over two number columns.
    const double shift = x.Shift(baseOffset);
    const uint32_t count = RowCount(x, y);
    const GCellArray& xCells = x.Column()->GetCells();
    const GCellArray& yCells = y.Column()->GetCells();
    const NumberRange range(a, b);
    const double* xv = xCells.Values();
    const double* yv = yCells.Values();
    // Both vectors are given the largest size they could need, because the loops below write
    // through plain pointers. The write position never passes the current row, so it stays inside
    // them.
    xs->resize(count);
    ys->resize(count);
    double* xOut = xs->data();
    double* yOut = ys->data();
    size_t n = 0;
    // With rows kept, dropped, kept, the second pair is written to slot 1 and then overwritten by
    // the third, and n ends at 2. Writing every pair saves a branch in the loop.
    if (xCells.AllValidFinite() && yCells.AllValidFinite())
        // Every pair written, the count moved on only for those kept.
        for (uint32_t row = 0; row < count; ++row)
        {
            const double px = xv[row] + shift;
            const bool keep = range.Takes(px);
            xOut[n] = px;
            yOut[n] = yv[row];
            n += keep ? 1 : 0;
        }
    else
        for (uint32_t row = 0; row < count; ++row)
        {
            if (!BothFiniteNumbers(xCells, yCells, row))
                continue;
            const double px = xv[row] + shift;
            if (range.Takes(px))
            {
                xOut[n] = px;
                yOut[n] = yv[row];
                ++n;
            }
        }
    // Cuts off the unused tail, including a dropped pair that may have been written last.
    xs->resize(n);
    ys->resize(n);
}

// Gathers the points in the range and, in the same pass, the nearest neighbours on both sides of
// each limit. From those it interpolates a point at xmin and one at xmax, so that a line or an
// area reaches the limits.
void GDataWorld::GetValidPointsInRangeWithEndPoints(std::vector<GRealPoint>* points, uint32_t xID, uint32_t yID,
                                                    double xmin, double xmax, uint32_t graphID) const
{
    OSAssert(points != nullptr, "GDataWorldPoints", "GetValidPointsInRangeWithEndPoints", __LINE__);
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    // Without two filled columns the caller's points are left untouched; in all other cases they
    // are replaced.
    if (!x.Exists() || !y.Exists() || x.Count() == 0 || y.Count() == 0)
        return;
    points->clear();
    const GraphView graph = LookUpGraph(graphID, yID);
    // The time shift is used only for a Cartesian graph; with any other graph, or none, x stays as
    // stored.
    const double shift = graph.cartesian ? x.Shift(graph.baseOffset) : 0.0;
    const bool bounded = std::isfinite(xmin) && std::isfinite(xmax);

    // The two flags record which way x has moved between usable rows. Equal neighbours set
    // neither, and data that turns back sets both.
    bool increasing = false, decreasing = false, havePrevious = false;
    double previous = 0.0;
    bool haveBelowMin = false, haveAboveMin = false, haveBelowMax = false, haveAboveMax = false;
    GRealPoint belowMin, aboveMin, belowMax, aboveMax;
    const uint32_t count = RowCount(x, y);
    for (uint32_t row = 0; row < count; ++row)
    {
        if (!x.IsUsable(row) || !y.IsUsable(row))
            continue;
        const GRealPoint p(x.PlotValue(row) + shift, y.PlotValue(row));
        if (havePrevious)
        {
            if (p.x > previous)
                increasing = true;
            else if (p.x < previous)
                decreasing = true;
        }
        previous = p.x;
        havePrevious = true;
        // With an open range every point is taken and no neighbour is recorded, so the check after
        // the loop returns without adding ends.
        if (!bounded)
        {
            points->push_back(p);
            continue;
        }
        // Each neighbour takes the later row on equal x.
        if (p.x <= xmin && (!haveBelowMin || p.x >= belowMin.x))
            belowMin = p, haveBelowMin = true;
        if (p.x >= xmin && (!haveAboveMin || p.x <= aboveMin.x))
            aboveMin = p, haveAboveMin = true;
        if (p.x <= xmax && (!haveBelowMax || p.x >= belowMax.x))
            belowMax = p, haveBelowMax = true;
        if (p.x >= xmax && (!haveAboveMax || p.x <= aboveMax.x))
            aboveMax = p, haveAboveMax = true;
        if (xmin <= p.x && p.x <= xmax)
            points->push_back(p);
    }
    // There is nothing to interpolate when all points lie below xmin or all above xmax. Equal
    // flags mean either that x never changed or that it went both ways, and then no single line
    // crosses the limits.
    if (!haveAboveMin || !haveBelowMax || increasing == decreasing)
        return;

    // Between (1, 10) and (3, 30) the point at 2 is 10 + 1 * 20 / 2 = 20. Equal x values return
    // the first point, which avoids a division by zero when a data point lies on the limit or a
    // neighbour was stood in for.
    auto interpolate = [](const GRealPoint& p1, const GRealPoint& p2, double at) {
        if (p1.x == p2.x)
            return p1;
        return GRealPoint(at, p1.y + (at - p1.x) * (p2.y - p1.y) / (p2.x - p1.x));
    };
    // The data starts inside the range, so the nearest point serves as both neighbours. For data
    // from x = 3 and xmin = 1 the start is the point at 3; nothing is extrapolated. The upper end
    // works the same way.
    if (!haveBelowMin)
        belowMin = aboveMin;
    const GRealPoint start = interpolate(belowMin, aboveMin, xmin);
    if (!haveAboveMax)
        aboveMax = belowMax;
    const GRealPoint end = interpolate(belowMax, aboveMax, xmax);
    // The points are in row order. When x falls from row to row, the point at xmax has to come
    // first and the one at xmin last.
    if (increasing)
    {
        points->insert(points->begin(), start);
        points->push_back(end);
    }
    else
    {
        points->push_back(start);
        points->insert(points->begin(), end);
    }
}

namespace
{
// The first run of rows usable in every column whose x lies in [a, b].
void FindIndexRange(const std::vector<const ColumnView*>& columns, double shift, double a, double b, uint32_t* first,
                    uint32_t* last)
{
    *first = kNoRow;
    *last = kNoRow;
    // Starts at the largest value so that the first column's count always replaces it.
    uint32_t count = kNoRow;
    for (const ColumnView* column : columns)
    {
        if (!column->Exists())
            return;
        count = std::min(count, column->Count());
    }
    // The range is tested against the first column only, so callers must put X at the front.
    const ColumnView& x = *columns.front();
    bool matched = false;
    for (uint32_t row = 0; row < count; ++row)
    {
        bool usable = true;
        for (const ColumnView* column : columns)
            usable = usable && column->IsUsable(row);
        // An unusable row is stepped over and does not end the run. If rows 2, 3 and 5 match, row
        // 4 is empty and row 6 lies outside, the result is 2 to 5. Callers that need each row must
        // test the rows between again.
        if (!usable)
            continue;
        if (IsValueBetween(a, x.PlotValue(row) + shift, b))
        {
            // First is set once and last moves with each match. The first usable row outside the
            // range after a match ends the search, so a later return into the range is not
            // included.
            if (!matched)
                *first = row;
            *last = row;
            matched = true;
        }
        else if (matched)
            return;
    }
}
}

void GDataWorld::GetValidIndexRange(uint32_t xID, uint32_t yID, double a, double b, uint32_t* first, uint32_t* last,
                                    int32_t baseOffset) const
{
    OSAssert(first != nullptr && last != nullptr, "GDataWorldPoints", "GetValidIndexRange", __LINE__);
    const ColumnView x(GetColumn(xID)), y(GetColumn(yID));
    // The shift reads the X column and so needs it to exist. Missing columns are otherwise dealt
    // with in FindIndexRange, which then reports kNoRow for both ends.
    FindIndexRange({&x, &y}, x.Exists() ? x.Shift(baseOffset) : 0.0, a, b, first, last);
}

void GDataWorld::GetValidIndexRange2Traces(uint32_t xID, uint32_t y1ID, uint32_t y2ID, double a, double b,
                                           uint32_t* first, uint32_t* last) const
{
    OSAssert(first != nullptr && last != nullptr, "GDataWorldPoints", "GetValidIndexRange2Traces", __LINE__);
    const ColumnView x(GetColumn(xID)), y1(GetColumn(y1ID)), y2(GetColumn(y2ID));
    // No time offset is used here; a and b are compared with the values as stored.
    FindIndexRange({&x, &y1, &y2}, 0.0, a, b, first, last);
}

void GDataWorld::GetValidIndicesInRange2Traces(uint32_t xID, uint32_t y1ID, uint32_t y2ID, double a, double b,
                                               std::vector<uint32_t>* rows) const
{
    if (rows == nullptr)
        return;
    uint32_t first = kNoRow, last = kNoRow;
    GetValidIndexRange2Traces(xID, y1ID, y2ID, a, b, &first, &last);
    // No match, which also covers a missing column. Past this point all three columns exist and
    // have at least one row, so Count() - 1 below cannot wrap around.
    if (first == kNoRow)
        return;
    const ColumnView x(GetColumn(xID)), y1(GetColumn(y1ID)), y2(GetColumn(y2ID));
    for (const ColumnView* column : {&x, &y1, &y2})
        last = std::min(last, column->Count() - 1);
    // The run can contain rows with gaps, so each one is tested again. The rows found are added to
    // those the caller already has.
    for (uint32_t row = first; row <= last && row != kNoRow; ++row)
        if (x.IsUsable(row) && y1.IsUsable(row) && y2.IsUsable(row))
            rows->push_back(row);
}

// Sorted X values are searched by halving, others in one pass. The result is true as soon as any
// row has a value in both columns, however far it is from the target. On false the point is (0, 0)
// and the row is -1.
bool GDataWorld::FindNearestPointAtX(uint32_t xID, uint32_t yID, double targetX, GRealPoint* point, int32_t* row,
                                     int32_t baseOffset, bool reportShiftedX) const
{
    if (point != nullptr)
        *point = GRealPoint(0.0, 0.0);
    if (row != nullptr)
        *row = -1;
    const ColumnView x(dynamic_cast<GColumn*>(FindDescendantByID(xID)));
    const ColumnView y(dynamic_cast<GColumn*>(FindDescendantByID(yID)));
    if (!x.Exists() || !y.Exists() || x.Count() == 0 || y.Count() == 0)
        return false;
    const uint32_t count = RowCount(x, y);
    const double shift = x.Shift(baseOffset);
    // Holds the signed distance of the best row so far; the starting value is far enough away for
    // ordinary data to beat it.
    double best = 1e99;

    // The row values of both cells, when both have one.
    auto values = [&](uint32_t r, double* vx, double* vy) { return x.RowValue(r, vx) && y.RowValue(r, vy); };
    // Takes the row when it is strictly nearer; answers its distance.
    auto evaluate = [&](uint32_t r) {
        double vx = 0.0, vy = 0.0;
        values(r, &vx, &vy);
        const double dx = vx + shift - targetX;
        // Only a strictly smaller distance replaces the best, so of two equally near rows the one
        // looked at first stays.
        if (std::fabs(dx) < std::fabs(best))
        {
            best = dx;
            if (point != nullptr)
                *point = GRealPoint(reportShiftedX ? vx + shift : vx, vy);
            if (row != nullptr)
                *row = int32_t(r);
        }
        // The sign is kept because the halving search uses it to tell on which side of the target
        // the row lies.
        return dx;
    };
    auto hasValues = [&](uint32_t r) {
        double vx = 0.0, vy = 0.0;
        return values(r, &vx, &vy);
    };

    if (!x.Column()->IsSorted())
    {
        // One pass over the cells themselves; only a nearer row is looked at again.
        const GCellArray& xs = x.Column()->GetCells();
        const GCellArray& ys = y.Column()->GetCells();
        // Follows the same rules as RowValue, but reads the cell array directly. For text the
        // position is written before the text is checked, so v counts only when the answer is
        // true.
        auto cellValue = [](const GCellArray& cells, uint32_t r, double* v) {
            if (cells.IsValidNumber(r))
            {
                *v = cells.Value(r);
                return std::isfinite(*v);
            }
            if (cells.State(r) != kCellStateValid)
                return false;
            *v = double(r) + 1.0;
            return cells.Kind(r) == kCellKindText && !cells.Text(r).empty();
        };
        bool visited = false;
        // Runs alongside the best distance, so that evaluate is called only for a row it is going
        // to take.
        double nearest = 1e99;
        for (uint32_t r = 0; r < count; ++r)
        {
            double vx = 0.0, vy = 0.0;
            if (!cellValue(xs, r, &vx) || !cellValue(ys, r, &vy))
                continue;
            visited = true;
            if (!(std::fabs(vx + shift - targetX) < nearest))
                continue;
            nearest = std::fabs(vx + shift - targetX);
            // A row practically on the target cannot be improved on, so the rest of the pass is
            // skipped.
            if (AreNearlyEqual(evaluate(r), 0.0))
                return true;
        }
        return visited;
    }

    uint32_t lo = 0;
    // Both ends are moved inward to rows that have values. Since the first loop found such a row,
    // the second one stops there at the latest and hi cannot go below zero.
    while (lo < count && !hasValues(lo))
        ++lo;
    if (lo == count)
        return false;
    uint32_t hi = count - 1;
    while (!hasValues(hi))
        --hi;
    // With both ends measured, a target outside the data is answered by the end that is nearer.
    evaluate(lo);
    evaluate(hi);
    for (;;)
    {
        // The sum is formed in 64 bits, since two large 32-bit row numbers could overflow.
        const uint32_t mid = uint32_t((uint64_t(lo) + hi) / 2);
        uint32_t candidate = lo;
        bool between = false;
        // The middle row may have no value, so the search goes down from it and then up, stopping
        // short of both ends. With lo 0, hi 8 and row 4 empty it tries 3, 2, 1 and then 5, 6, 7.
        for (uint32_t r = mid; r > lo && !between; --r)
            if (hasValues(r))
                candidate = r, between = true;
        for (uint32_t r = mid + 1; r < hi && !between; ++r)
            if (hasValues(r))
                candidate = r, between = true;
        const double dx = evaluate(candidate);
        if (AreNearlyEqual(dx, 0.0))
            return true;
        // Nothing usable is left between the ends. Otherwise the candidate lies strictly inside
        // them, so each turn makes the interval smaller and the loop comes to an end.
        if (!between || hi == lo + 1)
            break;
        // A positive distance means that the target lies below the candidate, given x values that
        // rise with the row. For 1, 2, 4, 8, 16 and target 5, row 2 gives -1 and becomes lo, row 3
        // gives 3 and becomes hi. Nothing is left between them, and row 2 stays the nearest.
        if (dx > 0)
            hi = candidate;
        else
            lo = candidate;
    }
    evaluate(hi);
    return true;
}

namespace
{
// The running extent of the points of GetTracesDataRange.
struct Extent
{
    // The pointers are the caller's outputs, so every point added shows there at once. While seen
    // is false they still hold their starting values.
    double* xmin;
    double* xmax;
    double* ymin;
    double* ymax;
    bool seen = false;

    void Add(double px, double py, double ex, double ey, const GraphView& graph)
    {
        // On a logarithmic axis the first point makes the extent reach up to ten times its lower
        // end, so a single point at 2 gives 2 to 20 and the axis has a full decade. Later points
        // can only widen the extent, by their error on both sides.
        if (!seen)
        {
            *xmin = px - ex;
            *ymin = py - ey;
            *xmax = graph.found && graph.logX ? 10.0 * *xmin : px + ex;
            *ymax = graph.found && graph.logY ? 10.0 * *ymin : py + ey;
            seen = true;
            return;
        }
        *xmin = std::min(*xmin, px - ex);
        *ymin = std::min(*ymin, py - ey);
        *xmax = std::max(*xmax, px + ex);
        *ymax = std::max(*ymax, py + ey);
    }
};

// The points of two number columns without error bars or stacking, read
// straight from the cells: the same rows as GetPlotPoints keeps.
void AddNumberPairExtent(const GColumn* x, const GColumn* y, const GraphView& graph, double shift, Extent& extent)
{
    const GCellArray& xs = x->GetCells();
    const GCellArray& ys = y->GetCells();
    const double* xv = xs.Values();
    const double* yv = ys.Values();
    const size_t count = std::min(xs.size(), ys.size());
    const bool logX = graph.found && graph.logX;
    const bool logY = graph.found && graph.logY;
    // The logarithmic tests use the values before the shift, as AppendPlotPoints does; a different
    // rule would give an extent for other points than those plotted.
    auto usable = [&](size_t row) {
        return xs.IsValidNumber(row) && ys.IsValidNumber(row) && std::isfinite(xv[row]) && std::isfinite(yv[row]) &&
               (!logX || xv[row] > 0.0) && (!logY || yv[row] > 0.0);
    };
    // Shared by both loops: the second goes on with the row after the first point. If an earlier
    // pair already began the extent, the first loop does not run and the second starts at row 0.
    size_t row = 0;
    // The first point decides the start of the extent.
    for (; row < count && !extent.seen; ++row)
    {
        if (!usable(row))
            continue;
        extent.Add(xv[row] + shift, yv[row], 0.0, 0.0, graph);
    }
    // Neither this pair nor an earlier one had a usable row, so the outputs must keep their
    // starting values.
    if (!extent.seen)
        return;
    // The ends are kept in local variables during the pass and written back once after it.
    double xmin = *extent.xmin, xmax = *extent.xmax, ymin = *extent.ymin, ymax = *extent.ymax;
    for (; row < count; ++row)
    {
        if (!usable(row))
            continue;
        const double px = xv[row] + shift;
        const double py = yv[row];
        xmin = px < xmin ? px : xmin;
        xmax = px > xmax ? px : xmax;
        ymin = py < ymin ? py : ymin;
        // As y + 0: a zero maximum is a positive zero.
        ymax = py > ymax ? py + 0.0 : ymax;
    }
    *extent.xmin = xmin;
    *extent.xmax = xmax;
    *extent.ymin = ymin;
    *extent.ymax = ymax;
}

// Two columns of one length whose every cell is a valid finite number: the
// extent the row pass would find, from the columns' kept extremes.  False
// when the columns are not such a pair.
bool AddFullColumnsExtent(GColumn* x, GColumn* y, const GraphView& graph, double shift, Extent& extent)
{
    // With different lengths an extreme could come from a row that has no partner in the other
    // column.
    if (x->GetCellCount() != y->GetCellCount())
        return false;
    GValueRange xs, ys;
    if (!x->GetFullColumnExtent(&xs) || !y->GetFullColumnExtent(&ys))
        return false;
    const double xmin = xs.min + shift;
    const double xmax = xs.max + shift;
    // On a logarithmic axis the first point's tenfold maximum holds only
    // above zero.
    if ((graph.found && graph.logX && !(xmin > 0.0)) || (graph.found && graph.logY && !(ys.min > 0.0)))
        return false;
    // The first point still has to go through Add, because the tenfold rule depends on it. On a
    // logarithmic axis, y values of 3, 5 and 20 give 3 to 30; the extremes alone would give 3 to
    // 20.
    if (!extent.seen)
        extent.Add(x->GetCell(0).value + shift, y->GetCell(0).value, 0.0, 0.0, graph);
    // A later value replaces an extreme only when strictly beyond it.
    *extent.xmin = std::min(*extent.xmin, xmin);
    *extent.xmax = std::max(*extent.xmax, xmax);
    *extent.ymin = std::min(*extent.ymin, ys.min);
    *extent.ymax = std::max(*extent.ymax, ys.max + 0.0);
    return true;
}
}  // namespace

// Joins the extents of all pairs whose two IDs are columns. The outputs start inverted, at 1e99
// and -1e99, and stay so when the result is false.
bool GDataWorld::GetTracesDataRange(const std::vector<GTracePair>& pairs, double* xmin, double* xmax, double* ymin,
                                    double* ymax, bool xErrorBars, bool yErrorBars, bool stack, uint32_t graphID) const
{
    OSAssert(xmin != nullptr && xmax != nullptr && ymin != nullptr && ymax != nullptr, "GDataWorldPoints",
             "GetTracesDataRange", __LINE__);
    *xmin = 1e99;
    *xmax = -1e99;
    *ymin = 1e99;
    *ymax = -1e99;
    Extent extent{xmin, xmax, ymin, ymax};
    // Running totals for stacked traces, by x and shared by all pairs. The order of the pairs
    // therefore matters: each trace sits on those before it.
    std::map<double, double> sums;
    for (const GTracePair& pair : pairs)
    {
        auto* xColumn = dynamic_cast<GColumn*>(FindObjectByID(pair.first));
        auto* yColumn = dynamic_cast<GColumn*>(FindObjectByID(pair.second));
        if (xColumn == nullptr || yColumn == nullptr)
            continue;
        // Looked up for each pair, because the logarithmic Y setting depends on the axis that
        // carries this Y object.
        const GraphView graph = LookUpGraph(graphID, pair.second);
        // A column without error calculations has bars of size 0.
        const bool xBars = xErrorBars && xColumn->useErrorCalculations;
        const bool yBars = yErrorBars && yColumn->useErrorCalculations;
        // The quick way is open only without stacking and error bars, which need each point by
        // itself. The general way below finds its columns through GetColumn, so both lookups must
        // give the same objects for the two ways to agree.
        if (!stack && !xBars && !yBars && GetColumn(pair.first) == xColumn && GetColumn(pair.second) == yColumn)
        {
            const ColumnView xv(xColumn), yv(yColumn);
            if (!xv.OnlyText() && !yv.OnlyText())
            {
                const double shift = xv.Shift(graph.baseOffset);
                // The kept extremes are tried first, and the rows are read only if the columns do
                // not qualify.
                if (!AddFullColumnsExtent(xColumn, yColumn, graph, shift, extent))
                    AddNumberPairExtent(xColumn, yColumn, graph, shift, extent);
                continue;
            }
        }
        // Rows that cannot be plotted are missing from the points, so the third point may come
        // from row 5. The error values are looked up by that row, not by the place in the list.
        std::vector<uint32_t> rows;
        const std::vector<GRealPoint> points = GetPlotPoints(pair.first, pair.second, &rows, graphID);
        const GColumn* xErrors = xBars ? GetColumn(xColumn->GetErrorColumnID()) : nullptr;
        const GColumn* yErrors = yBars ? GetColumn(yColumn->GetErrorColumnID()) : nullptr;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const double px = points[i].x;
            double py = points[i].y;
            if (stack)
            {
                // With y values of 2 and 3 at the same x, the second trace is measured at 5, and 5
                // is kept for the next one. The x values must be exactly equal to be stacked.
                auto it = sums.find(px);
                if (it != sums.end())
                {
                    py += it->second;
                    it->second = py;
                }
                else
                    sums.emplace(px, py);
            }
            const double ex = xBars ? xColumn->GetCalculatedErrorValue(rows[i], xErrors) : 0.0;
            const double ey = yBars ? yColumn->GetCalculatedErrorValue(rows[i], yErrors) : 0.0;
            extent.Add(px, py, ex, ey, graph);
        }
    }
    // False when no pair gave a single point, and the outputs are then not a range.
    return extent.seen;
}
