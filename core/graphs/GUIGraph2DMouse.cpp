// What a 2-D graph does with the mouse: presses, drags and releases over its
// axes, its data area and the range handles of its analysis boxes, the
// prediction stroke, hover, double clicks and cursors.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperData.h"
#include "core/foundation/GUtils.h"

namespace
{
// Range handles: 0.2 high, a quarter of that wide, beside their point.
constexpr double kHandleHalfHeight = 0.1;
constexpr double kHandleWidth = 0.05;
// The answer of a drag step that keeps the graph tracking the mouse.
constexpr int32_t kKeepTracking = kPressObjectDrag;
// The autoscale mode that leaves an axis alone.
constexpr int32_t kNoAutoscale = 2;

// Gives null both without a brain and without an active page, so callers can test the result in a
// single if.
GPage* ActivePageOfBrain()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetActivePage() : nullptr;
}

// The mode is a flag of the active page, not of the graph. XMouseUp clears it after a stroke, so
// it has to be turned on again for the next one.
bool IsPredictionModeOn()
{
    GPage* page = ActivePageOfBrain();
    return page != nullptr && page->predictionMode;
}

// The value lies between the limits, in either order, edges included.
bool IsBetweenMouseLimits(double value, double a, double b)
{
    // Taking the lower and upper limit here lets a reversed axis work: 3 between 5 and 1 is tested
    // as 1 <= 3 <= 5. A value that is not a number fails both comparisons and counts as outside.
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// The axis drag fills both new limits with NaN before it asks the axis, so a limit that is still
// not finite means this end stays where it is.
bool IsLimit(double value) { return std::isfinite(value); }

// A rectangle with a side that is not finite would select every row.
bool IsUsableSelection(const GRealRect& rect)
{
    return std::isfinite(rect.left) && std::isfinite(rect.right) && std::isfinite(rect.top) &&
           std::isfinite(rect.bottom);
}
}  // namespace

// --- Range handles ----------------------------------------------------------------------------

void GUIGraph2D::BuildRangeHandles()
{
    rangeHandles.clear();
    for (uint32_t id : GetBroadcastToVector())
    {
        // The cast gives null for an id that finds nothing as well as for an object of another
        // kind, so one test covers both.
        auto* helper = dynamic_cast<GUIHelperData*>(FindObjectByID(id));
        if (helper == nullptr || !helper->IsVisible() || helper->useEntireRange || !helper->IsDataAvailable())
            continue;
        // The trace and its base column must still exist.
        const uint32_t baseID = GetBaseColumnForY(helper->traceColumnID);
        if (FindObjectByID(helper->traceColumnID) == nullptr || baseID == 0 || FindObjectByID(baseID) == nullptr)
            continue;
        // An end without a trace point gets no handle.
        bool found[2] = {false, false};
        // The rectangle is used as a pair of points, not as an area: left and top are the start of
        // the range, right and bottom its end.
        const GRealRect ends = helper->GetRangeEndPoints(true, &found[0], &found[1]);
        const bool right = hasRightYAxis && IsRightYID(helper->traceColumnID);
        // The x axis is shared, but the height has to be tested against the axis the trace belongs
        // to, or handles of right-axis traces would be kept or dropped by the wrong limits.
        const GAxis& yOfHelper = right ? rightYAxis : yAxis;
        const GRealPoint points[2] = {GRealPoint(ends.left, ends.top), GRealPoint(ends.right, ends.bottom)};
        for (int i = 0; i < 2; ++i)
        {
            const GRealPoint& p = points[i];
            if (!found[i] || !IsBetweenMouseLimits(p.x, xAxis.min, xAxis.max) ||
                !IsBetweenMouseLimits(p.y, yOfHelper.min, yOfHelper.max))
                continue;
            const GRealPoint at = DataPointToPixel(p, right);
            // A position that is not finite would pass into the handle's rectangle, so that end
            // goes without a handle.
            if (!std::isfinite(at.x) || !std::isfinite(at.y))
                continue;
            RangeHandle handle;
            handle.isStart = i == 0;
            // The start handle lies to the right of its point and the end handle to the left, so
            // on a rising axis both sit inside the range. A start at 2.0 covers 2.0 to 2.05, an
            // end at 5.0 covers 4.95 to 5.0.
            const double left = handle.isStart ? at.x : at.x - kHandleWidth;
            handle.rect = GRealRect(left, at.y - kHandleHalfHeight, left + kHandleWidth, at.y + kHandleHalfHeight);
            handle.helperID = helper->GetID();
            rangeHandles.push_back(handle);
        }
    }
}

int32_t GUIGraph2D::FindRangeHandleAt(const GXMouseEvent& event) const
{
    // Boxes are tried from the last subordinate to the first, so where handles overlap the later
    // box wins. Within one box the start comes before the end, because BuildRangeHandles adds it
    // first. The result is an index into rangeHandles, or -1.
    const std::vector<uint32_t> ids = GetDeepSubordinateIDs();
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        for (size_t i = 0; i < rangeHandles.size(); ++i)
            if (rangeHandles[i].helperID == *id && GRealRect::Contains(rangeHandles[i].rect, event.point))
                return int32_t(i);
    return -1;
}

// --- Press, drag, release ------------------------------------------------------------------------

void GUIGraph2D::XMouseDown(const GXMouseEvent& event)
{
    // Everything the last press left behind is reset first. The axis tests below stop at the first
    // hit, so an axis that is not asked would otherwise keep its old hit area.
    mouseMode = kGraphMouseNone;
    rangeHandleIndex = -1;
    predictionColumnID = 0;
    mouseDownPoint = PixelToDataPoint(event.point, false);
    xAxis.hitArea = kAxisHitNone;
    yAxis.hitArea = kAxisHitNone;
    rightYAxis.hitArea = kAxisHitNone;

    if (event.areaName != kAreaGraph2DDataArea)
    {
        // The axes are asked before the titles. A press on a title leaves the mode at none, so the
        // drag steps that follow change nothing.
        if (xAxis.XMouseDown(event.point))
            mouseMode = kGraphMouseXAxis;
        else if (yAxis.XMouseDown(event.point))
            mouseMode = kGraphMouseYAxis;
        else if (hasRightYAxis && rightYAxis.XMouseDown(event.point))
            mouseMode = kGraphMouseRightYAxis;
        else if (event.areaName == kAreaGraph2DXAxisTitle)
            AxisTitlePressed(event, 0);
        else if (event.areaName == kAreaGraph2DYAxisTitle)
            AxisTitlePressed(event, 1);
        else if (event.areaName == kAreaGraph2DDoubleYAxisTitle)
            AxisTitlePressed(event, 2);
        return;
    }

    // Handles come before prediction and selection, so a range can still be adjusted while
    // prediction mode is on.
    rangeHandleIndex = FindRangeHandleAt(event);
    if (rangeHandleIndex < 0)
    {
        if (IsPredictionModeOn() && AcceptsPredictionDrawing())
        {
            mouseMode = kGraphMousePrediction;
            // Both modes are saved before they are overwritten, since XMouseUp puts them back.
            // Autoscaling is off before the column is added, so that the axes are not rescaled
            // under the stroke.
            savedXAutoscaleMode = xAutoscaleMode;
            SetXAutoscaleMode(kNoAutoscale);
            savedYAutoscaleMode = yAutoscaleMode;
            yAutoscaleMode = kNoAutoscale;
            predictionColumnID = AddNewPredictionColumn();
            return;
        }
        mouseMode = kGraphMouseSelection;
        // A selection starts with two equal corners. Each drag step keeps this corner and moves
        // the other one to the mouse.
        const GRealRect start(mouseDownPoint.x, mouseDownPoint.y, mouseDownPoint.x, mouseDownPoint.y);
        // A press where the axes give no value still ends the old selection.
        SetSelectionRect(IsUsableSelection(start) ? start : GRealRect(), true);
        XInvalidate();
        return;
    }

    // Only the graph's living subordinates are searched, but a handle may
    // name one that is no analysis box: such a press does nothing.
    const RangeHandle handle = rangeHandles[size_t(rangeHandleIndex)];
    auto* helper = dynamic_cast<GUIHelperData*>(FindObjectByID(handle.helperID));
    if (helper == nullptr)
    {
        rangeHandleIndex = -1;
        BuildRangeHandles();
        XInvalidate();
        return;
    }
    mouseMode = kGraphMouseRangeHandle;
    const GRealRect range = helper->GetRangeEndPoints(true);
    // The anchor becomes the opposite end of the range, so the drag can share the selection code.
    // With a range from 2 to 8, grabbing the start anchors at 8, and a drag to 3 selects between 8
    // and 3.
    mouseDownPoint = handle.isStart ? GRealPoint(range.right, range.bottom) : GRealPoint(range.left, range.top);
    SetSelectionRect(range, true);
    if (GPage* page = ActivePageOfBrain())
    {
        page->DeselectAllButOneObject(helper->GetID());
        // The box must be selected before the next call, which moves the selected objects.
        helper->SetSelected(true);
        page->LayerSelectedObjects(kMsgMoveToFront, false);
    }
    if (GApplicationBrain* brain = GetAppBrain())
        if (GDocument* document = brain->GetDocument())
            document->SetModified(true);
}

// Each step works from the mode and anchor that XMouseDown stored. XMouseUp calls this once more
// with firstMove false, so the release point counts as a step but never records an undo.
int32_t GUIGraph2D::XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point,
                                        const GRealPoint& previous, bool firstMove)
{
    // The undo is recorded ahead of the switch, while the limits are still the old ones, and only
    // on the first move, so one drag gives one undo step.
    const bool axisDrag =
        mouseMode == kGraphMouseXAxis || mouseMode == kGraphMouseYAxis || mouseMode == kGraphMouseRightYAxis;
    // A preview graph in a dialog belongs to no document and records nothing.
    if (firstMove && axisDrag && GetHostDialog() == nullptr && GetHostWidget() == nullptr)
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_GRAPHCHANGE"), false, false);

    const GRealPoint p = PixelToDataPoint(event.point, false);
    switch (mouseMode)
    {
    case kGraphMouseXAxis:
    case kGraphMouseYAxis:
    case kGraphMouseRightYAxis:
    {
        GAxis* axis = AxisOfMouseMode();
        // NaN stands for "not changed". If the axis sets only newMax, say to 12, the minimum stays
        // NaN and just the maximum is applied.
        double newMin = std::numeric_limits<double>::quiet_NaN();
        double newMax = newMin;
        if (!axis->XMouseMoveWhileDown(event.point, newMin, newMax))
            break;
        if (mouseMode == kGraphMouseXAxis)
        {
            if (IsLimit(newMin))
                SetXMin(newMin, false);
            if (IsLimit(newMax))
                SetXMax(newMax, false);
        }
        else if (mouseMode == kGraphMouseYAxis)
        {
            if (IsLimit(newMin))
                SetYMin(newMin, true, false);
            if (IsLimit(newMax))
                SetYMax(newMax, true, false);
        }
        else
        {
            if (IsLimit(newMin))
                SetRightYMin(newMin, true);
            if (IsLimit(newMax))
                SetRightYMax(newMax, true);
        }
        // Reached only when the axis accepted the step; a refused one has left the switch above
        // and keeps the stack.
        zoomStack.clear();
        if (mouseMode == kGraphMouseXAxis)
            UpdateExamineAtPoint(p);
        break;
    }
    case kGraphMouseSelection:
    case kGraphMouseRangeHandle:
    {
        // A step to a point the axes give no value for is passed over.
        const GRealRect dragged(mouseDownPoint.x, mouseDownPoint.y, p.x, p.y);
        // The corners may be in either order here, as when dragging to the left; only sides that
        // are not finite are refused.
        if (!IsUsableSelection(dragged))
            break;
        SetSelectionRect(dragged, true);
        if (mouseMode == kGraphMouseRangeHandle && rangeHandleIndex >= 0 &&
            size_t(rangeHandleIndex) < rangeHandles.size())
        {
            const RangeHandle& handle = rangeHandles[size_t(rangeHandleIndex)];
            // The box is looked up by its id at each step, because it may have gone since the
            // press.
            if (auto* helper = dynamic_cast<GUIHelperData*>(FindObjectByID(handle.helperID)))
            {
                const double lo = std::min(xAxis.min, xAxis.max);
                const double hi = std::max(xAxis.min, xAxis.max);
                // The stored end is held within the axis limits, whichever way round they are. On
                // an axis from 0 to 10 a drag to 12 stores 10.
                const double x = std::min(std::max(p.x, lo), hi);
                if (handle.isStart)
                    helper->SetTraceAndRange(x, helper->rangeEnd, helper->traceColumnID);
                else
                    helper->SetTraceAndRange(helper->rangeStart, x, helper->traceColumnID);
                helper->XInvalidate();
            }
        }
        XInvalidate();
        break;
    }
    case kGraphMousePrediction:
    {
        // A step without movement adds no point, so releasing the button where the last step ended
        // does not store that point twice. Steps outside the data area are left out of the stroke.
        if (point == previous || !GRealRect::Contains(GetDataAreaRect(), event.point))
            break;
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(predictionColumnID));
        auto* x = dynamic_cast<GColumn*>(FindObjectByID(GetBaseColumnForY(predictionColumnID)));
        // The stroke goes into its own data set, never into measured data.
        if (x == nullptr || y == nullptr || x == y || x->GetParent() != y->GetParent())
            break;
        // Both values are appended before either column broadcasts, so that a listener never finds
        // one column a row longer than its partner.
        x->AppendValue(p.x);
        y->AppendValue(p.y);
        x->Broadcast(kMsgCellsChanged, x);
        y->Broadcast(kMsgCellsChanged, y);
        XInvalidate();
        break;
    }
    default:
        break;
    }
    return kKeepTracking;
}

void GUIGraph2D::XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous)
{
    // The last step has to run before the mode is wound up: a prediction stroke still adds its
    // final point with autoscaling off.
    XMouseMoveWhileDown(event, point, previous, false);
    switch (mouseMode)
    {
    case kGraphMouseXAxis:
    case kGraphMouseYAxis:
    case kGraphMouseRightYAxis:
        if (AxisOfMouseMode()->IsPointInActiveEditArea(event.point))
            StartLocalEdit(cppstring());
        break;
    case kGraphMousePrediction:
        if (GPage* page = ActivePageOfBrain())
            page->predictionMode = false;
        // The modes saved by the press come back even when there is no active page.
        SetXAutoscaleMode(savedXAutoscaleMode);
        yAutoscaleMode = savedYAutoscaleMode;
        break;
    default:
        break;
    }
}

// --- Cursor, hover, double click ---------------------------------------------------------------

int32_t GUIGraph2D::XGetCursor(const GXMouseEvent& event)
{
    // Handles take precedence over the prediction cursor, in line with what a press at that point
    // would do.
    if (!GRealRect::Contains(GetDataAreaRect(), event.point))
        return kCursorArrow;
    const int32_t cursor = IsPredictionModeOn() && AcceptsPredictionDrawing() ? kCursorPrediction : kCursorDataArea;
    // A handle can outlive its box until the next layout.
    for (const RangeHandle& handle : rangeHandles)
        if (GRealRect::Contains(handle.rect, event.point) && FindObjectByID(handle.helperID) != nullptr)
            return handle.isStart ? kCursorRangeStart : kCursorRangeEnd;
    return cursor;
}

void GUIGraph2D::XMousePositionChanged()
{
    const GRealPoint point = GetLastMousePosition();
    if (point == lastHoverPoint)
        return;
    // While something is being edited the new point is not remembered. The first call after the
    // edit therefore still sees a change, even if the mouse has not moved since.
    if (GPage* page = ActivePageOfBrain())
        if (!page->GetIDsOfObjectsBeingEdited().empty())
            return;
    lastHoverPoint = point;
    // Outside the data area the examined point stays as it was, but the redraw is still asked for.
    if (GRealRect::Contains(GetDataAreaRect(), point))
        UpdateExamineAtPoint(PixelToDataPoint(point, false));
    OS_XInvalidate();
}

int GUIGraph2D::HandleDoubleClick(const GXMouseEvent& event)
{
    if (!GRealRect::Contains(GetDataAreaRect(), event.point))
        return GUIGraph::HandleDoubleClick(event);
    // A hit lies less than half the size from a point in both directions, so a size of 0.1 accepts
    // up to 0.05 on each side. The test uses the cached drawing positions, which are in the same
    // coordinates as the event.
    auto hits = [&event](const GXTraceCache& cache, double size) {
        for (size_t i = 0; i < cache.fPositions.size(); ++i)
        {
            const GRealPoint at = cache.fPositions[i];
            if (std::fabs(event.point.x - at.x) < size / 2.0 && std::fabs(event.point.y - at.y) < size / 2.0)
                return true;
        }
        return false;
    };
    // Going backwards lets the trace plotted last win where symbols overlap.
    const std::vector<uint32_t> ids = GetPlottedYIDs(false);
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(*id));
        if (column == nullptr || !column->IsVisible())
            continue;
        const GXTraceCache* cache = traceCache.FindCache(int32_t(GetBaseColumnForY(*id)), int32_t(*id));
        if (cache == nullptr)
            break;
        // The column's symbol size sets the reach of the click, whether or not symbols are shown.
        if (hits(*cache, GetPointProtectorSize(column->ppSize)))
        {
            if (GDataWorld* world = GetRequiredAccessToDataWorld())
            {
                const uint32_t columnID = column->GetID();
                world->EditColumn(&columnID);
            }
            return 0;
        }
    }
    // The drawing of a column deleted since may still be on screen until the
    // next draw: a click on one of its points does nothing.
    for (const GXTraceCache* cache : traceCache.GetEntries())
        if (cache != nullptr && FindObjectByID(uint32_t(cache->fYColumnID)) == nullptr &&
            hits(*cache, GetPointProtectorSize(kMaxPPSize)))
            return 0;
    return GUIGraph::HandleDoubleClick(event);
}

GRealRect GUIGraph2D::GetBounds() const
{
    // An empty data area has no useful bounds, so the bounds of the whole graph stand in for it.
    const GRealRect data = GetDataAreaRect();
    return data.IsEmpty() ? GetXBounds() : RectToPage(data);
}
