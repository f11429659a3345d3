// The 2-D graph's examine line, tangents and interpolation: what is examined
// at an X, the markers and tangent segments drawn there, the nudge steps, the
// readout box and interpolation calculator it hands values to, a table's
// selection and the default range of a new analysis box.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/math/GMathEngine.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/analysis/GUIHelperData.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "core/foundation/GNumberConstants.h"
#include "core/objects/GMessages.h"

// Both callers in these sources cast the result to the type they need and delete the object
// themselves when the cast fails.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kMsgInterpolateOn = 234;
constexpr int kMsgInterpolateOff = 235;
constexpr int kMsgExamineToLinked = 246;
constexpr int kMsgExamineToTables = 247;
constexpr int kMsgRefreshReadouts = 186;

// Smaller magnitudes count as zero.
// The drawn tangent segment and the examine markers, in page units.
constexpr double kTangentLength = 0.75;
constexpr double kMarkerRadius = 0.05;
const GColor kExamineBlack(0, 0, 0, 0xFFFF, 46);

double NaN() { return std::numeric_limits<double>::quiet_NaN(); }

// The value of a cell as the plot places it: row + 1 in a column of text only.
double PlotValue(GColumn* column, uint32_t row)
{
    if (column->ContainsOnlyText())
        return double(row) + 1.0;
    return column->GetCell(row).value;
}

// What a time-of-day X column adds to its stored values on the graph's time base.
double TimeOfDayShift(GColumn* column, int32_t graphOffset)
{
    // Stored times count from each column's own start. With a graph offset of 36000, a column
    // starting at 39600 is moved by +3600 and the base column itself by 0. Without a graph offset
    // nothing is moved.
    if (column != nullptr && graphOffset > 0 && column->IsTimeOfDay())
        return double(column->startTime) - double(graphOffset);
    return 0.0;
}

int32_t DerivativePoints()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr ? document->NumDerivativePoints : 7;
}

bool ThickGraphLines()
{
    GApplicationBrain* brain = GetAppBrain();
    GPreferences* preferences = brain != nullptr ? brain->GetPreferences() : nullptr;
    return preferences != nullptr && preferences->ThickGraphLines;
}

// One device pixel in logical units on the active page, a point's width without one.
double ActivePagePixel()
{
    if (GetAppBrain() != nullptr)
        if (GPage* page = GetCurrentPage(false))
        {
            // The pixel size serves as the step of a numerical derivative, so a zero, negative or
            // non-finite one is refused in favour of the fixed width below.
            const double pixel = page->GetDrawingContext()->DeviceToLogicalWidth(1.0);
            if (std::isfinite(pixel) && pixel > 0.0)
                return pixel;
        }
    return 1.0 / 72.0;
}
// The X column of the Y object's trace (a trace without one uses the
// graph's base column); 0 when the object is not plotted.
uint32_t TraceBaseForY(const GUIGraph2D& graph, uint32_t yID)
{
    // The first match decides: a Y column plotted against two different X columns is resolved to
    // the X of its first trace.
    for (const GTracePair& trace : graph.traces)
        if (trace.second == yID)
            return trace.first != 0 ? trace.first : graph.baseColumnID;
    return 0;
}
}   // namespace

// --- Examining ----------------------------------------------------------------------------

void GUIGraph2D::UpdateExamineAtPoint(const GRealPoint& point)
{
    if (!showPoints && !showTangent)
        return;
    GExamineInfo info;
    // The graph updates its own entries before it tells others. The messages go to the linked
    // graphs and then to the tables, with the same info object for both.
    BuildExamineInfo(point, &info);
    SetExaminePoint(point);
    MessageToAppBrain(kMsgExamineToLinked, &info);
    MessageToAppBrain(kMsgExamineToTables, &info);
}

// Describes the examined position for other objects. The X column's name goes along because
// FollowLinkedExamine compares it before following.
void GUIGraph2D::BuildExamineInfo(const GRealPoint& point, GExamineInfo* info)
{
    OSAssert(info != nullptr, "GUIGraph2D", "BuildExamineInfo", __LINE__);
    if (info == nullptr)
        return;
    info->graphID = GetID();
    info->point = point;
    info->xColumnName = GetXColumnName();
    info->xUnits.clear();
    if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseColumnID)))
        info->xUnits = base->GetUnits();
    // The list is emptied first so that a reused info object keeps no old IDs. Traces from the
    // same data set add its ID once each, so the receiver has to expect repeats.
    info->dataSetIDs.clear();
    for (const GTracePair& trace : traces)
    {
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(trace.first != 0 ? trace.first : baseColumnID));
        auto* dataSet = base != nullptr ? dynamic_cast<GDataSet*>(base->GetParent()) : nullptr;
        if (dataSet != nullptr && dataSet->IsVisible())
            info->dataSetIDs.push_back(dataSet->GetID());
    }
}

// Moves this graph's examine position without sending the linked-graph messages;
// UpdateExamineAtPoint adds those. Without a base column or traces the old position and entries
// stay as they were.
void GUIGraph2D::SetExaminePoint(const GRealPoint& point)
{
    if (baseColumnID == 0 || traces.empty())
        return;
    // The new entries are in place before the broadcast, so a receiver can read them. The member
    // examinePoint still holds the previous position until the broadcast returns.
    CalculateExamineData(point.x);
    // The message takes a pointer that can be written through, so it gets a copy and the value
    // stored afterwards remains the one passed in.
    GRealPoint broadcast = point;
    Broadcast(kMsgExaminePointChanged, &broadcast);
    examinePoint = point;
}

// Rebuilds the examine entries for x and then the tangents that depend on them. Both lists are
// emptied before anything can fail, so a missing data world leaves no entries from an earlier
// position.
void GUIGraph2D::CalculateExamineData(double x)
{
    examinePoints.clear();
    tangentPoints.clear();
    const std::vector<uint32_t> ids = GetPlottedYIDs(true);
    GDataWorld* world = GetRequiredAccessToDataWorld();
    OSAssert(world != nullptr, "GUIGraph2D", "CalculateExamineData", __LINE__);
    if (world == nullptr)
        return;
    if (showPoints || showTangent)
    {
        // With interpolation on, plotted function models are examined instead of columns.
        bool columnsAllowed = !interpolate;
        // Three cases follow: interpolation off examines columns at their nearest points;
        // interpolation on with a plotted model examines the models; interpolation on without one
        // interpolates between the points of the columns.
        if (interpolate)
            columnsAllowed = std::none_of(ids.begin(), ids.end(), [](uint32_t id) {
                return dynamic_cast<GFunctionModel*>(FindObjectByID(id)) != nullptr;
            });
        for (uint32_t id : ids)
        {
            const uint32_t base = TraceBaseForY(*this, id);
            GStdObject* object = FindObjectByID(id);
            if (dynamic_cast<GColumn*>(object) != nullptr)
            {
                if (!columnsAllowed)
                    continue;
                // The row is filled in for a nearest point but not for an interpolated one.
                // CalculateTangentData relies on that difference to pick its method.
                GExamineEntry entry;
                entry.trace = GTracePair(base, id);
                // A trace without a usable point is left out, so examinePoints can be shorter than
                // the list of plotted Y objects and must be matched by trace, not by position.
                bool found = false;
                if (interpolate)
                    found = GetInterpolatedTracePoint(id, x, &entry.point);
                else
                    found = GetNearestTracePoint(entry.trace, x, &entry.point, &entry.row);
                if (found)
                    examinePoints.push_back(entry);
            }
            else if (auto* model = dynamic_cast<GFunctionModel*>(object))
            {
                if (columnsAllowed)
                    continue;
                GExamineEntry entry;
                entry.trace = GTracePair(base, id);
                entry.point = GRealPoint(x, model->CalculateValue(x));
                examinePoints.push_back(entry);
            }
        }
    }
    // Has to come last, since it walks the entries just built. With tangents switched off it
    // merely empties its list.
    CalculateTangentData();
}

void GUIGraph2D::CalculateTangentData()
{
    tangentPoints.clear();
    if (!showTangent)
        return;
    for (const GExamineEntry& entry : examinePoints)
    {
        // The slope has three sources: a model's own derivative, the line between the bracketing
        // points for an entry without a row, and the weighted window around the row otherwise.
        // That last call passes offset 0, so its point is stored without the time-of-day shift
        // that XDrawTangentLine asks for.
        GTangentEntry tangent;
        bool found = false;
        if (auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(entry.trace.second)))
        {
            // The model's own derivative, stepped as the tangent drawing steps it.
            tangent.point = GRealPoint(entry.point.x, model->CalculateValue(entry.point.x));
            found = model->CalculateTangent(entry.point.x, ActivePagePixel(), &tangent.slope) &&
                    std::isfinite(tangent.slope);
        }
        else if (entry.row < 0)
            found = GetYValueAtX(entry.trace.second, entry.point.x, &tangent.slope, &tangent.point);
        else
            found = GetValidTangentValueFromIndex(entry.trace.second, entry.row, &tangent.slope, &tangent.point, 0);
        if (found)
            tangentPoints.push_back(tangent);
    }
}

// Takes over the position of another graph. The graph ignores its own message, graphs it is not
// linked to, and graphs whose X column has another name, because their X values may mean something
// else.
void GUIGraph2D::FollowLinkedExamine(const GExamineInfo& info)
{
    if (info.graphID == GetID())
        return;
    const std::vector<uint32_t> links = GetXLinkIDs();
    if (std::find(links.begin(), links.end(), info.graphID) == links.end())
        return;
    if (info.xColumnName != GetXColumnName())
        return;
    // SetExaminePoint is used rather than UpdateExamineAtPoint, which would send the linked
    // message again and could keep two graphs linked to each other answering back and forth.
    SetExaminePoint(info.point);
    XInvalidate();
    OS_XInvalidate();
}

// --- Point queries ---------------------------------------------------------------------------

bool GUIGraph2D::GetNearestTracePoint(const GTracePair& trace, double x, GRealPoint* point, int32_t* row) const
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (world == nullptr)
        return false;
    // A trace stored with X column 0 follows the graph's base column, so the ID has to be resolved
    // before the data world can look it up.
    const uint32_t base = trace.first != 0 ? trace.first : baseColumnID;
    return world->FindNearestPointAtX(base, trace.second, x, point, row, GetBaseTimeOfDayOffset(), false);
}

bool GUIGraph2D::GetValidTracePoint(uint32_t yID, double x, GRealPoint* point) const
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (world == nullptr)
        return false;
    // In contrast to GetNearestTracePoint, this passes no time-of-day offset and does not ask for
    // the row.
    return world->FindNearestPointAtX(TraceBaseForY(*this, yID), yID, x, point, nullptr, 0, false);
}

// Looks up the stored entry of a trace and computes nothing. CalculateExamineData stores the
// resolved X column, so a trace passed with X column 0 has to be resolved first, as
// XDrawExamineLine does. On false the outputs are left untouched.
bool GUIGraph2D::GetExaminedPoint(const GTracePair& trace, GRealPoint* point, int32_t* row) const
{
    for (const GExamineEntry& entry : examinePoints)
        if (entry.trace == trace)
        {
            if (point != nullptr)
                *point = entry.point;
            if (row != nullptr)
                *row = entry.row;
            return true;
        }
    return false;
}

namespace
{
// The plotted rows of a column trace as the data world's point queries give
// them with a graph (both cells hold a value, row + 1 for a text column, the
// time-of-day shift, the graph's logarithmic axes), read from the cells.
class PlottedTrace
{
public:
    // The cell arrays are held by reference, so the columns must stay alive and unchanged while
    // the object is in use. Rows beyond the shorter column have no partner and are not counted.
    PlottedTrace(GColumn* x, GColumn* y, double shift, bool logX, bool logY)
        : fX(x->GetCells()), fY(y->GetCells()), fShift(shift), fLogX(logX), fLogY(logY),
          fXText(x->ContainsOnlyText()), fYText(y->ContainsOnlyText()),
          fCount(uint32_t(std::min(fX.size(), fY.size())))
    {
    }

    bool Usable(uint32_t row) const
    {
        if (!HoldsValue(fX, row, fXText) || !HoldsValue(fY, row, fYText))
            return false;
        const double x = fX.Value(row);
        const double y = fY.Value(row);
        // A logarithmic axis cannot show zero or negative values, so such rows are not plotted.
        // The NaN test can matter for text cells alone, since HoldsValue has already required
        // numbers to be finite.
        if (fLogX && !(x > 0.0) && !std::isnan(x))
            return false;
        return !(fLogY && !(y > 0.0) && !std::isnan(y));
    }
    double X(uint32_t row) const { return (fXText ? double(row) + 1.0 : fX.Value(row)) + fShift; }
    uint32_t Count() const { return fCount; }

    // The first plotted row at or after the row; the count when none.
    uint32_t NextFrom(uint32_t row) const
    {
        // Returning the count for "none" lets callers test the row against fCount without a
        // separate flag.
        while (row < fCount && !Usable(row))
            ++row;
        return row;
    }
    // For X that never decreases: the first plotted row whose X passes the
    // test (false, then true along the rows).
    template <typename Test>
    uint32_t FirstWhere(Test test) const
    {
        // Bisection over rows with gaps: a probe that hits an unplotted row looks at the next
        // plotted one. With rows 0, 1, 6, 7 plotted at X 1, 2, 7, 8 and the test "at least 3", the
        // probes 4 and 2 both look at row 6 and lower hi to 2, probe 1 fails and raises lo to 2,
        // and the final NextFrom gives row 6.
        uint32_t lo = 0, hi = fCount;
        while (lo < hi)
        {
            const uint32_t mid = lo + (hi - lo) / 2;
            const uint32_t row = NextFrom(mid);
            if (row < fCount && !test(X(row)))
                lo = row + 1;
            else
                hi = mid;
        }
        return NextFrom(lo);
    }

    // The rows of the nearest X at or below x and of the nearest above, the
    // first row of equal candidates; -1 for a side without one.
    void Scan(double x, int64_t* below, int64_t* above) const
    {
        *below = -1;
        *above = -1;
        double belowDistance = 0.0, aboveDistance = 0.0;
        for (uint32_t row = 0; row < fCount; ++row)
        {
            if (!Usable(row))
                continue;
            // The sign of the difference picks the side, and an exact hit counts as below. The
            // strict comparisons keep the first of several equal candidates.
            const double difference = x - X(row);
            if (difference >= 0.0)
            {
                if (*below < 0 || difference < belowDistance)
                    *below = row, belowDistance = difference;
            }
            else if (*above < 0 || -difference < aboveDistance)
                *above = row, aboveDistance = -difference;
        }
    }
    // The same by bisection, for X that never decreases.
    void Bisect(double x, int64_t* below, int64_t* above) const
    {
        *below = -1;
        *above = -1;
        const uint32_t first = NextFrom(0);
        if (first >= fCount)
            return;
        // Tests the same difference as Scan does, so both searches put an X on the same side of x.
        const uint32_t up = FirstWhere([x](double v) { return x - v < 0.0; });
        if (up < fCount)
            *above = up;
        // The last plotted row before the upper one holds the largest X at or
        // below x; of equal X the first row.
        uint32_t last = up;
        // Walks back over unplotted rows to the last plotted row before the upper one. For X 1, 2,
        // 2, 5 and x = 3, the upper row is 3, the walk stops at row 2, and FirstWhere then gives
        // row 1 as the first with X 2. If the upper row is the first plotted one, the lower stays
        // -1.
        while (last > first)
        {
            --last;
            if (Usable(last))
            {
                const double v = X(last);
                *below = FirstWhere([v](double w) { return w >= v; });
                break;
            }
        }
    }

private:
    static bool HoldsValue(const GCellArray& cells, uint32_t row, bool textColumn)
    {
        // A number must be finite. A text cell counts only in a column made up entirely of text,
        // where its row number serves as its value; a stray text cell among numbers is not
        // plotted.
        if (cells.IsValidNumber(row))
            return std::isfinite(cells.Value(row));
        if (cells.State(row) != kCellStateValid)
            return false;
        return textColumn && cells.Kind(row) == kCellKindText;
    }

    const GCellArray& fX;
    const GCellArray& fY;
    double fShift;
    bool fLogX, fLogY, fXText, fYText;
    uint32_t fCount;
};
}   // namespace

// Finds the plotted rows on either side of x. False means that the trace has no plotted row at
// all; otherwise both results are valid rows, though they can be the same one.
bool GUIGraph2D::GetBracketingIndexes(uint32_t yID, double x, int32_t* lower, int32_t* upper) const
{
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(TraceBaseForY(*this, yID)));
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(yID));
    if (base == nullptr || y == nullptr)
        return false;
    // The axis that carries this Y decides whether values of zero or less are left out.
    const bool logY = (yAxis.isLog && IsLeftYID(yID)) || (rightYAxis.isLog && IsRightYID(yID));
    const PlottedTrace trace(base, y, TimeOfDayShift(base, GetBaseTimeOfDayOffset()), xAxis.isLog, logY);
    int64_t below = -1, above = -1;
    // Row numbers of a text column and the sorted numbers both never decrease.
    if ((base->ContainsOnlyText() || base->IsSorted()) && !std::isnan(x))
        trace.Bisect(x, &below, &above);
    else
        trace.Scan(x, &below, &above);
    if (below < 0 && above < 0)
        return false;
    // Before the first point or beyond the last, both results name the one row that exists.
    // Callers therefore have to expect equal X values and must not divide by the difference
    // unchecked.
    if (below < 0)
        below = above;
    if (above < 0)
        above = below;
    if (lower != nullptr)
        *lower = int32_t(below);
    if (upper != nullptr)
        *upper = int32_t(above);
    return true;
}

namespace
{
// The bracketing cells of a column trace on the graph's time base.
struct Bracket
{
    double x0, y0, x1, y1;
};
}   // namespace

// Linear interpolation between the bracketing points: (2, 10) and (4, 20) at x = 3 give 15. The
// returned X is x itself, already on the graph's time base.
bool GUIGraph2D::GetInterpolatedTracePoint(uint32_t yID, double x, GRealPoint* point) const
{
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(TraceBaseForY(*this, yID)));
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(yID));
    int32_t lower = -1, upper = -1;
    if (base == nullptr || y == nullptr || !GetBracketingIndexes(yID, x, &lower, &upper))
        return false;
    const double shift = TimeOfDayShift(base, GetBaseTimeOfDayOffset());
    const double x0 = PlotValue(base, uint32_t(lower)) + shift;
    const double x1 = PlotValue(base, uint32_t(upper)) + shift;
    const double y0 = PlotValue(y, uint32_t(lower));
    const double y1 = PlotValue(y, uint32_t(upper));
    // Outside the data, where both rows are the same, the end value is held and no line is
    // extended. GetYValueAtX reports failure in that case.
    double value = y0;
    if (x1 != x0)
        value = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    if (point != nullptr)
        *point = GRealPoint(x, value);
    return true;
}

// Gives the value at x together with the slope of the line between the bracketing points: (2, 10)
// and (4, 20) give slope 5 and the point (3, 15). The slope is set to NaN up front, so it is
// defined on the failing paths too.
bool GUIGraph2D::GetYValueAtX(uint32_t yID, double x, double* slope, GRealPoint* point) const
{
    OSAssert(slope != nullptr, "GUIGraph2D", "GetYValueAtX", __LINE__);
    if (slope == nullptr)
        return false;
    *slope = NaN();
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(TraceBaseForY(*this, yID)));
    if (base == nullptr)
        return false;
    GStdObject* object = FindObjectByID(yID);
    if (auto* model = dynamic_cast<GFunctionModel*>(object))
    {
        // For a function model the point is computed but the slope stays NaN, although the result
        // is true. A caller that wants the slope has to test it, as XDrawTangentLine does.
        if (point != nullptr)
            *point = GRealPoint(x, model->CalculateValue(x));
        return true;
    }
    auto* y = dynamic_cast<GColumn*>(object);
    int32_t lower = -1, upper = -1;
    if (y == nullptr || !GetBracketingIndexes(yID, x, &lower, &upper))
        return false;
    const double shift = TimeOfDayShift(base, GetBaseTimeOfDayOffset());
    const double x0 = PlotValue(base, uint32_t(lower)) + shift;
    const double x1 = PlotValue(base, uint32_t(upper)) + shift;
    // Equal X gives no slope rather than a division by zero.
    if (!(x1 != x0))
        return false;
    const double y0 = PlotValue(y, uint32_t(lower));
    const double y1 = PlotValue(y, uint32_t(upper));
    *slope = (y1 - y0) / (x1 - x0);
    if (point != nullptr)
        *point = GRealPoint(x, y0 + (y1 - y0) * (x - x0) / (x1 - x0));
    return true;
}

// Estimates the slope at a row from the plotted points around it, weighted over the document's
// window. Near an end of the trace the window is simply shorter on that side.
bool GUIGraph2D::GetValidTangentValueFromIndex(uint32_t yID, int32_t row, double* slope, GRealPoint* point,
                                               int32_t timeOfDayOffset) const
{
    OSAssert(slope != nullptr, "GUIGraph2D", "GetValidTangentValueFromIndex", __LINE__);
    if (slope == nullptr)
        return false;
    *slope = NaN();
    const uint32_t baseID = TraceBaseForY(*this, yID);
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseID));
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(yID));
    if (base == nullptr || y == nullptr)
        return false;
    // The plotted points of the trace without a graph (no shift, no log
    // filter), walked from the row: only the derivative's window is read.
    const bool baseText = base->ContainsOnlyText();
    const bool yText = y->ContainsOnlyText();
    // Rows need a cell in both columns, so the shorter column sets the limit.
    const int64_t count = std::min(base->GetCellCount(), y->GetCellCount());
    auto usable = [&](int64_t r) {
        const uint32_t u = uint32_t(r);
        return (base->IsValidFiniteNumber(u) || (baseText && base->IsValidTextCell(u))) &&
               (y->IsValidFiniteNumber(u) || (yText && y->IsValidTextCell(u)));
    };
    auto pointOf = [&](int64_t r) {
        return GDerivativePoint{PlotValue(base, uint32_t(r)), PlotValue(y, uint32_t(r))};
    };
    if (count < 2)
        return false;
    // The point of the row, else the nearest one before it (the first one
    // for a row before every point).
    int64_t at = std::min(int64_t(std::max(row, 0)), count - 1);
    while (at >= 0 && !usable(at))
        --at;
    if (at < 0)
    {
        at = 0;
        while (at < count && !usable(at))
            ++at;
        if (at == count)
            return false;
    }
    const int32_t window = DerivativePoints();
    // A window of 7 takes up to 3 points on each side; the point itself is the seventh.
    const int64_t half = window > 0 ? int64_t(window - 1) / 2 : 0;
    std::vector<GDerivativePoint> before, after;
    // Unplotted rows are stepped over and do not use up the window, so the neighbours are the
    // nearest plotted points and not the nearest rows.
    for (int64_t r = at - 1; r >= 0 && int64_t(before.size()) < half; --r)
        if (usable(r))
            before.push_back(pointOf(r));
    // At least one following point is fetched even when half is 0, to show that the trace has
    // another point. The resize below drops it again, so the window keeps its size.
    for (int64_t r = at + 1; r < count && int64_t(after.size()) < std::max<int64_t>(half, 1); ++r)
        if (usable(r))
            after.push_back(pointOf(r));
    if (before.empty() && after.empty())
        return false;   // a single point has no slope
    if (int64_t(after.size()) > half)
        after.resize(size_t(half));
    // The earlier points were gathered from the row outwards and are turned round here to stand in
    // row order. Their number is then the index of the examined point within the window.
    std::vector<GDerivativePoint> near(before.rbegin(), before.rend());
    const size_t k = near.size();
    near.push_back(pointOf(at));
    near.insert(near.end(), after.begin(), after.end());
    // The shift goes into the reported point and not into the window, since moving every X by the
    // same amount leaves the slope unchanged. The point is written before the slope is known and
    // can therefore be set even when the result is false.
    if (point != nullptr)
        *point = GRealPoint(near[k].x + TimeOfDayShift(base, timeOfDayOffset), near[k].y);
    *slope = WeightedDerivativeAtPoint(near, uint32_t(k), uint32_t(std::max(window, 0)));
    return std::isfinite(*slope);
}

// Turns a slope in data units into a segment of fixed page length centred on the point, so a steep
// and a flat tangent look equally long. Callers have to check the ends for finite values, as the
// mapping of the point may not give any.
void GUIGraph2D::GetTangentLine(double slope, const GRealPoint& point, GRealPoint* start, GRealPoint* end,
                                bool rightAxis) const
{
    // The page direction of the slope from the local scale of both axes: a
    // step of whole data units would be clamped by an axis whose range is
    // far smaller than one unit and bend the segment.
    const GAxis& y = rightAxis ? rightYAxis : yAxis;
    auto scale = [](const GAxis& axis, double at) {
        // The step is a millionth of the axis range, or of the value itself on a logarithmic axis,
        // where at - h thus keeps the sign of at. A zero or non-finite step would spoil the
        // quotient below and is replaced.
        double h = 1e-6 * (axis.isLog ? std::fabs(at) : std::fabs(axis.max - axis.min));
        if (!(h > 0.0) || !std::isfinite(h))
            h = 1e-6;
        // A central difference: page units per data unit at this spot. It is negative where the
        // coordinate falls as the value rises, which turns the segment the right way.
        return (axis.ValueToCoordinate(at + h) - axis.ValueToCoordinate(at - h)) / (2.0 * h);
    };
    const double theta = std::atan(slope);
    // Splitting the angle into sine and cosine keeps very steep slopes finite. With page scales of
    // 2 for X and -1 for Y, a slope of 2 has the page direction (2, -2) and is drawn at 45
    // degrees.
    const double phi = std::atan2(scale(y, point.y) * std::sin(theta), scale(xAxis, point.x) * std::cos(theta));
    const GRealPoint centre = DataPointToPixel(point, rightAxis);
    const double h = kTangentLength * 0.5;
    if (start != nullptr)
        *start = GRealPoint(centre.x - h * std::cos(phi), centre.y - h * std::sin(phi));
    if (end != nullptr)
        *end = GRealPoint(centre.x + h * std::cos(phi), centre.y + h * std::sin(phi));
}

// Reads what the last XDrawTangentLine call stored; that call empties the map first. NaN means
// that no slope was drawn for this model then.
double GUIGraph2D::GetCachedFunctionModelSlope(uint32_t functionModelID) const
{
    auto found = functionModelSlopes.find(functionModelID);
    return found != functionModelSlopes.end() ? found->second : NaN();
}

// Hands out a copy of the entries, so the optional shift does not alter the stored ones and
// repeated calls do not add it up.
void GUIGraph2D::GetRealExaminePoints(std::vector<GExamineEntry>* points, bool applyShift)
{
    OSAssert(points != nullptr, "GUIGraph2D", "GetRealExaminePoints", __LINE__);
    if (points == nullptr)
        return;
    *points = examinePoints;
    if (!applyShift)
        return;
    const int32_t offset = GetBaseTimeOfDayOffset();
    for (GExamineEntry& entry : *points)
        if (entry.row >= 0)   // interpolated entries already sit at the examine x
            entry.point.x += TimeOfDayShift(dynamic_cast<GColumn*>(FindObjectByID(entry.trace.first)), offset);
}

void GUIGraph2D::GetRealTangentPoints(std::vector<GTangentEntry>* points)
{
    OSAssert(points != nullptr, "GUIGraph2D", "GetRealTangentPoints", __LINE__);
    if (points != nullptr)
        *points = tangentPoints;
}

// Returns whole points, not just X values, so the caller also learns the Y at each end. Every
// point is compared, so the trace need not be sorted; among equal X values the first point is
// kept.
bool GUIGraph2D::GetTraceXExtent(uint32_t baseID, uint32_t yID, GRealPoint* lowest, GRealPoint* highest) const
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (world == nullptr)
        return false;
    const std::vector<GRealPoint> points = world->GetPlotPoints(baseID, yID, nullptr, GetID());
    if (points.empty())
        return false;
    GRealPoint low = points.front(), high = points.front();
    for (const GRealPoint& p : points)
    {
        if (p.x < low.x)
            low = p;
        if (p.x > high.x)
            high = p;
    }
    if (lowest != nullptr)
        *lowest = low;
    if (highest != nullptr)
        *highest = high;
    return true;
}

std::pair<double, double> GUIGraph2D::GetFitRange(uint32_t traceYID)
{
    // A selection takes precedence over axis and data. It may have been dragged in either
    // direction, so its sides are put in order.
    if (hasSelection)
        return std::make_pair(std::min(selectionRect.left, selectionRect.right),
                              std::max(selectionRect.left, selectionRect.right));
    double lo = std::min(xAxis.min, xAxis.max);
    double hi = std::max(xAxis.min, xAxis.max);
    GDataWorld* world = GetRequiredAccessToDataWorld();
    double lowest = 0.0, highest = 0.0;
    if (world != nullptr && world->GetPlotXRange(TraceBaseForY(*this, traceYID), traceYID, GetID(), &lowest, &highest))
    {
        // Overlap of axis and data: an axis from 0 to 10 with data from 2 to 15 gives 2 to 10.
        // With data from 20 to 30 the limits come out as 20 and 10 and are swapped to 10 to 20.
        lo = std::max(lo, lowest);
        hi = std::min(hi, highest);
        // A trace wholly outside the axis range still gets an ordered range.
        if (lo > hi)
            std::swap(lo, hi);
    }
    return std::make_pair(lo, hi);
}

// --- Switches ---------------------------------------------------------------------------------

void GUIGraph2D::SetExamineSwitches(int message)
{
    switch (message)
    {
    case kMsgGraphExamineOn:
        showPoints = true;
        break;
    case kMsgGraphExamineOff:
        // Interpolation depends on examining and ends with it, while turning interpolation off
        // further down leaves the points on.
        interpolate = false;
        showPoints = false;
        break;
    case kMsgGraphTangentOn:
        // Turning tangents on also clears the switch when the graph does not allow them.
        showTangent = AllowsTangent();
        break;
    case kMsgGraphTangentOff:
        showTangent = false;
        break;
    case kMsgInterpolateOn:
        if (CanInterpolate())
            interpolate = true;
        // With examine or tangent on the box is redrawn below; else as 212.
        showPoints = true;
        break;
    case kMsgInterpolateOff:
        interpolate = false;
        break;
    default:
        // An unrelated message leaves at once, without touching the readout box or redrawing.
        return;
    }
    // Comes before SetExaminePoint so that a readout box made here already exists when the examine
    // point is broadcast.
    CreateOrDestroyPointsTangent();
    // The entries follow the switches; switching both off leaves them.
    if (showPoints || showTangent)
        SetExaminePoint(examinePoint);
    XInvalidate();
}

// --- Nudging ---------------------------------------------------------------------------------

double GUIGraph2D::GetNextExamineX(double x, bool forward)
{
    // Each entry proposes the distance to its next stored X, and the shortest one wins, so no
    // examined trace has a point skipped. From x = 3 with next points at 3.5 and 4 the result is
    // 3.5. If nothing lies ahead, step stays 0 and x is returned unchanged.
    const double d = forward ? 1.0 : -1.0;
    const int32_t offset = GetBaseTimeOfDayOffset();
    double step = 0.0;
    bool haveStep = false;
    auto take = [&](double distance) {
        if (!haveStep || distance < step)
            step = distance, haveStep = true;
    };
    for (const GExamineEntry& entry : examinePoints)
    {
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(entry.trace.first));
        // Interpolated entries have no row, and a text cell has no number to step to; neither
        // proposes a distance.
        if (base == nullptr || entry.row < 0 || uint32_t(entry.row) >= base->GetCellCount() ||
            !base->IsValidFiniteNumber(uint32_t(entry.row)))
            continue;
        const double shift = TimeOfDayShift(base, offset);
        const int64_t count = int64_t(base->GetCellCount());
        const double anchor = base->GetCell(uint32_t(entry.row)).value + shift;
        // The examined row itself when the examine x has not reached it yet.
        if (d * (anchor - x) >= kTinyMagnitude)
        {
            take(std::fabs(anchor - x));
            continue;
        }
        // Else the next stored X in row order, over repeats of the row's X;
        // a column that runs the other way is walked backwards.
        for (const int64_t direction : {int64_t(d), -int64_t(d)})
        {
            bool found = false;
            // In each direction the first row with a different X settles the matter. For X 5, 4, 3
            // at the middle row and a forward step from 4, the next row holds 3 and lies behind,
            // so the second pass goes back to the row with 5 and proposes 1.
            for (int64_t r = entry.row + direction; r >= 0 && r < count; r += direction)
            {
                if (!base->IsValidFiniteNumber(uint32_t(r)))
                    continue;
                const double v = base->GetCell(uint32_t(r)).value + shift;
                if (std::fabs(v - anchor) < kTinyMagnitude)
                    continue;
                if (d * (v - x) >= kTinyMagnitude)
                    take(std::fabs(v - x)), found = true;
                break;
            }
            if (found)
                break;
        }
    }
    return x + d * step;
}

// Moves the examine position by one step: a pixel when interpolating, since any X is then valid,
// and otherwise to the next stored X.
void GUIGraph2D::NudgeExamine(bool forward)
{
    if (!showPoints && !showTangent)
        return;
    double x = examinePoint.x;
    if (interpolate)
    {
        // One device pixel of the X axis, whatever its range or scale.
        GPage* page = GetAppBrain() != nullptr ? GetCurrentPage(false) : nullptr;
        OSAssert(page != nullptr, "GUIGraph2D", "NudgeExamine", __LINE__);
        if (page == nullptr)
            return;
        const double pixel = page->GetDrawingContext()->DeviceToLogicalWidth(1.0);
        // Forward means towards larger X values. On a descending axis those lie to the left, so
        // the pixel has to be subtracted.
        const bool ascending = !(xAxis.max < xAxis.min);
        const double page_x = xAxis.ValueToCoordinate(x);
        const double moved = xAxis.CoordinateToValue(page_x + ((forward == ascending) ? pixel : -pixel));
        // Where the axis gives no finite value back, the position stays put rather than becoming
        // unusable for the next nudge.
        if (std::isfinite(moved))
            x = moved;
    }
    else
        x = GetNextExamineX(x, forward);
    // Goes through the full update so that linked graphs and tables follow, and keeps the previous
    // Y.
    UpdateExamineAtPoint(GRealPoint(x, examinePoint.y));
}

// --- Drawing ---------------------------------------------------------------------------------

void GUIGraph2D::XDrawExamineLine(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const double x = examinePoint.x;
    // Outside the visible X range neither the line nor the markers are drawn.
    if (!IsValueBetween(xAxis.min, x, xAxis.max))
        return;
    GXStPen pen(context, kExamineBlack, 0.0, kSolidPenStyle, kExamineBlack, 1);
    pen.OSMoveTo(DataPointToPixel(GRealPoint(x, yAxis.min), false));
    pen.OSLineTo(DataPointToPixel(GRealPoint(x, yAxis.max), false));
    auto marker = [&pen, this](const GRealPoint& point, bool right) {
        const GRealPoint c = DataPointToPixel(point, right);
        // A point that has no finite place on the page gets no marker; the line and the other
        // markers are still drawn.
        if (std::isfinite(c.x) && std::isfinite(c.y))
            pen.OSOval(GRealRect(c.x - kMarkerRadius, c.y - kMarkerRadius, c.x + kMarkerRadius, c.y + kMarkerRadius));
    };

    const std::vector<uint32_t> models = GetPlottedFunctionModelIDs();
    // The same choice as in CalculateExamineData: with interpolation on, plotted models take the
    // place of columns. Their markers are placed on the left axis.
    if (interpolate && !models.empty())
    {
        for (uint32_t id : models)
            if (auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(id)))
                marker(GRealPoint(x, model->CalculateValue(x)), false);
        return;
    }
    const int32_t offset = GetBaseTimeOfDayOffset();
    for (const GTracePair& pair : GetTracePairs(true))
    {
        const uint32_t baseID = pair.first != 0 ? pair.first : baseColumnID;
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseID));
        if (base == nullptr || dynamic_cast<GColumn*>(FindObjectByID(pair.second)) == nullptr)
            continue;
        const bool right = hasRightYAxis && IsRightYID(pair.second);
        GRealPoint point;
        if (interpolate)
        {
            if (!GetInterpolatedTracePoint(pair.second, x, &point))
                continue;
        }
        else
        {
            int32_t row = -1;
            // Uses the stored entry instead of searching again, so the marker shows the same point
            // as the readout. The pair is built with the resolved X column because the entries are
            // stored that way.
            if (!GetExaminedPoint(GTracePair(baseID, pair.second), &point, &row))
                continue;
            // A row without a number in its X cell is a text row, and the plot places it at its
            // row number counted from 1.
            if (row >= 0 && !base->IsValidFiniteNumber(uint32_t(row)))
                point.x = double(row) + 1.0;
            // The marker sits where the trace is plotted.
            point.x += TimeOfDayShift(base, offset);
        }
        marker(point, right);
    }
}

// Draws the tangent segments and, for models, keeps the slopes for GetCachedFunctionModelSlope.
// The map is emptied before the context is checked, so no slope outlives the drawing it came from.
void GUIGraph2D::XDrawTangentLine(GXDrawingContext* context)
{
    functionModelSlopes.clear();
    if (context == nullptr)
        return;
    const double pixel = context->DeviceToLogicalWidth(1.0);
    // Three device pixels wide, or six with the thick-lines preference, whatever the zoom or
    // device.
    const double width = pixel * 3.0 * (ThickGraphLines() ? 2.0 : 1.0);
    GXStPen pen(context, kExamineBlack, width, kSolidPenStyle, kExamineBlack, 1);
    const double x = examinePoint.x;
    auto segment = [&pen, this](double slope, const GRealPoint& point, bool right) {
        GRealPoint a, b;
        GetTangentLine(slope, point, &a, &b, right);
        if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))
        {
            pen.OSMoveTo(a);
            pen.OSLineTo(b);
        }
    };

    const std::vector<uint32_t> models = GetPlottedFunctionModelIDs();
    if (interpolate && !models.empty())
    {
        for (uint32_t id : models)
        {
            auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(id));
            double slope = NaN();
            if (model == nullptr || !model->CalculateTangent(x, pixel, &slope) || !std::isfinite(slope))
                continue;
            // Stored only after a finite slope was found, so a model that fails has no entry and
            // reads back as NaN.
            segment(slope, GRealPoint(x, model->CalculateValue(x)), false);
            functionModelSlopes[id] = slope;
        }
        return;
    }
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (world == nullptr)
        return;
    const int32_t offset = GetBaseTimeOfDayOffset();
    for (const GTracePair& pair : GetTracePairs(true))
    {
        const uint32_t baseID = pair.first != 0 ? pair.first : baseColumnID;
        if (dynamic_cast<GColumn*>(FindObjectByID(baseID)) == nullptr ||
            dynamic_cast<GColumn*>(FindObjectByID(pair.second)) == nullptr)
            continue;
        GRealPoint point;
        int32_t row = -1;
        if (!world->FindNearestPointAtX(baseID, pair.second, x, &point, &row, offset, true))
            continue;
        double slope = NaN();
        // Unlike tangentPoints, the point is computed here with the graph's time-of-day offset, so
        // the segment sits on the trace as plotted. Either call replaces the point found by the
        // search above.
        const bool found = interpolate ? GetYValueAtX(pair.second, x, &slope, &point)
                                       : GetValidTangentValueFromIndex(pair.second, row, &slope, &point, offset);
        if (found && std::isfinite(slope))
            segment(slope, point, hasRightYAxis && IsRightYID(pair.second));
    }
}

// Draws the current values as point symbols at one shared X. The first element of liveValues holds
// that X; each later one pairs a value with the ID of its column, so fewer than two elements mean
// there is nothing to draw.
void GUIGraph2D::XDrawLiveEWEValues(GXDrawingContext* context)
{
    if (context == nullptr || liveValues.size() < 2)
        return;
    const double x = liveValues.front().first;
    const double pixel = context->DeviceToLogicalWidth(1.0);
    const double minimum = ThickGraphLines() ? 1.0 / 24.0 : 1.0 / 72.0;
    for (size_t i = 1; i < liveValues.size(); ++i)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(liveValues[i].second));
        if (column == nullptr)
            continue;
        const bool right = hasRightYAxis && IsRightYID(column->GetID());
        const GRealPoint centre = DataPointToPixel(GRealPoint(x, liveValues[i].first), right);
        double size = GetPointProtectorSize(column->ppSize);
        // Where a device pixel is finer than the minimum line, the symbol grows by the difference
        // on both sides. With a minimum of 1/72 and a pixel of 1/300 that adds about 0.021.
        if (minimum > pixel)
            size += 2.0 * (minimum - pixel);
        XDrawPointSymbol(context, centre, uint32_t(column->ppStyle), column->GetColor(), size);
    }
}

// --- Readout box, calculator, table selection -----------------------------------------------------

void GUIGraph2D::CreateOrDestroyPointsTangent()
{
    if (showPoints || showTangent)
    {
        // An existing box is reused. The page is fetched only if there is none, so repeated calls
        // do not pile up boxes.
        auto* box = dynamic_cast<GUIObject*>(FindObjectByID(FindBroadcastToOfType(kStdTypePageHelperPointsTangent)));
        GPage* page = box == nullptr && GetAppBrain() != nullptr ? GetCurrentPage(false) : nullptr;
        if (page != nullptr)
        {
            GStdObject* made = CreateUIObjectByType(kStdTypePageHelperPointsTangent, page);
            auto* helper = dynamic_cast<GUIHelper*>(made);
            OSAssert(helper != nullptr, "GUIGraph2D", "CreateOrDestroyPointsTangent", __LINE__);
            if (helper == nullptr)
                delete made;
            else
            {
                // Once attached as a subordinate, the box can be found by FindBroadcastToOfType on
                // the next call. An object of the wrong type is deleted above and does not get
                // this far.
                AddSubordinateObject(helper);
                helper->SetInitialBounds();
                helper->SetSelected(true);
                box = helper;
            }
        }
        if (box != nullptr)
            box->XInvalidate();
    }
    else if (const uint32_t id = FindBroadcastToOfType(kStdTypePageHelperPointsTangent))
        TagSubordinate(id);
    // Sent whether a box was made, reused or tagged, so that the readouts follow each change of
    // the switches.
    MessageToAppBrain(kMsgRefreshReadouts, nullptr);
}

// Brings everything that depends on the graph's options back in line. The calls that may tag
// helpers come first, and the page deletes tagged children once at the end, before its remaining
// objects are redrawn.
void GUIGraph2D::ApplyOptionChanges()
{
    XInvalidate();
    CreateOrDestroyPointsTangent();
    SyncLegendHelper();
    TagOrphanedHelpers();
    if (GetAppBrain() != nullptr)
        if (GPage* page = GetCurrentPage(false))
        {
            DeleteTaggedChildren(page);
            page->XInvalidateAllObjects();
        }
}

// Creates an interpolation calculator for the first curve fit of the graph and opens its options.
// Without a fit, a page or the fitted column it does nothing.
void GUIGraph2D::CreateNewInterpCalc()
{
    const std::vector<GUIObject*> fits = GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    auto* fit = fits.empty() ? nullptr : dynamic_cast<GUIHelperDataCurveFit*>(fits.front());
    GPage* page = fit != nullptr && GetAppBrain() != nullptr ? GetCurrentPage(false) : nullptr;
    if (page == nullptr)
        return;
    // A curve fit whose column went is left to the clean-up that removes it.
    auto* column = dynamic_cast<GTLXData*>(FindObjectByID(fit->traceColumnID));
    if (column == nullptr)
        return;
    GStdObject* made = CreateUIObjectByType(kStdTypePageHelperDataInterpCalc, page);
    auto* calculator = dynamic_cast<GUIHelperDataInterpCalc*>(made);
    OSAssert(calculator != nullptr, "GUIGraph2D", "CreateNewInterpCalc", __LINE__);
    if (calculator == nullptr)
    {
        delete made;
        return;
    }
    // The fit's ID and the start value have to be set before the options are edited below, because
    // editing works on the calculator as it stands.
    calculator->SetCurveFitID(fit->GetID());
    calculator->mValue = column->GetCachedValue();
    AddHelperDataObjectWithOffset(calculator, column);
    // The ID is read while the calculator surely exists. If the options are not accepted, the page
    // deletes it by ID and the pointer is not used again.
    const uint32_t id = calculator->GetID();
    if (!EditHelperDataInterpCalcOptions(page, std::vector<GUIObject*>{calculator}, true))
        page->DeleteChildByID(id);
}

void GUIGraph2D::SetSelectionFromTable(const GTableSelectionInfo& info)
{
    // A range counts only when it comes from the graph's own X column, and not when the graph
    // itself sent it, which would make it react to its own selection.
    if (info.columnID != baseColumnID || info.senderID == GetID())
        return;
    // A range that is not finite is never applied.
    if (!std::isfinite(info.firstValue) || !std::isfinite(info.lastValue))
        return;
    // The table supplies the X range alone; both vertical limits get the same placeholder of -1.
    SetSelectionRect(GRealRect(info.firstValue, -1.0, info.lastValue, -1.0), false);
    XInvalidate();
}
