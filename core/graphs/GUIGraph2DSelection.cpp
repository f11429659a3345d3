// The 2-D graph's X selection and how it reaches the X-linked graphs and the
// tables of the page, the anchoring of text-annotation arrowheads to data
// points, and the emptiness test of the plot.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIArrowhead.h"
#include "core/table/GUITable.h"

namespace
{

bool HasColumnSelection(const GTableSelection& selection, uint32_t columnID)
{
    return std::any_of(selection.columns.begin(), selection.columns.end(),
                       [columnID](const GTableColumnSelection& column) { return column.columnID == columnID; });
}
}  // namespace

// --- Selection --------------------------------------------------------------------------------

void GUIGraph2D::SetSelectionRect(const GRealRect& rect, bool spread)
{
    // The normalized rectangle is stored before any message goes out, because TakeLinkedSelection
    // in a receiving graph reads it from the sender and not from the message. Equal left and right
    // sides mean that nothing is selected.
    selectionRect = rect;
    selectionRect.Normalize();
    // NaN sides count as a selection.
    hasSelection = !(selectionRect.left == selectionRect.right);
    XInvalidate();
    // With spread false the change stays in this graph. TakeLinkedSelection relies on that:
    // otherwise each linked graph would announce the selection again and the messages would go
    // round in circles.
    if (!spread || GetOwningPage() == nullptr)
        return;

    MessageToAppBrain(kMsgGraphLinkedSelection, this);

    GTableSelectionFromGraph record;
    // When the selection was cleared, the record keeps its default selection but is still sent, so
    // the receivers hear about the clearing too.
    if (hasSelection)
        record.selection = BuildTableSelection(selectionRect.left, selectionRect.right);
    record.originID = GetID();
    MessageToAppBrain(kMsgTableSelectRows, &record);
}

// Turns an X range into row runs per column. Each run is a start row and an inclusive end row at
// the same index of two parallel lists. Without a data world the result is the default selection.
GTableSelection GUIGraph2D::BuildTableSelection(double left, double right) const
{
    GTableSelection selection;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return selection;

    // Hidden traces count as well, and so do the traces of the other X-linked graphs, so that one
    // selection covers all columns plotted over the same X range.
    std::vector<GTracePair> pairs = GetTracePairs(false);
    for (uint32_t id : GetXLinkIDs())
        if (auto* linked = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
            if (linked != this)
            {
                const std::vector<GTracePair> more = linked->GetTracePairs(false);
                pairs.insert(pairs.end(), more.begin(), more.end());
            }

    // The offset of this graph is applied to the pairs of the linked graphs too, since left and
    // right are given on this graph's X axis.
    const int32_t baseOffset = GetBaseTimeOfDayOffset();
    for (const GTracePair& pair : pairs)
    {
        GColumn* base = world->GetColumn(pair.first);
        GColumn* y = world->GetColumn(pair.second);
        if (base == nullptr || y == nullptr)
            continue;
        // Rows past the end of the shorter column have no partner value and form no point.
        const uint32_t count = std::min(base->GetCellCount(), y->GetCellCount());
        std::vector<uint32_t> starts;
        std::vector<uint32_t> ends;
        bool inRun = false;
        // With six rows of which 1, 2 and 5 are in range, row 1 opens a run, row 3 closes it with
        // end 2, and row 5 opens another, giving starts {1, 5} and ends {2} so far.
        for (uint32_t row = 0; row < count; ++row)
        {
            const bool inRange = world->IsPointInXRange(pair.first, pair.second, row, left, right, baseOffset);
            if (inRange && !inRun)
                starts.push_back(row);
            // A run can't be open at row 0, so row - 1 doesn't wrap around.
            if (!inRange && inRun)
                ends.push_back(row - 1);
            inRun = inRange;
        }
        // Closes a run that reaches the last row, which keeps both lists equally long; in the
        // example above it adds end 5. An open run implies that count is at least 1.
        if (inRun)
            ends.push_back(count - 1);
        if (starts.empty())
            continue;
        selection.present = true;
        // Both columns of the pair get the same runs. A base shared by several traces is entered
        // once, with the runs of the first pair that had rows in range.
        for (uint32_t columnID : {pair.first, pair.second})
            if (!HasColumnSelection(selection, columnID))
                selection.columns.push_back(GTableColumnSelection{columnID, starts, ends});
    }
    return selection;
}

void GUIGraph2D::TakeLinkedSelection(GUIGraph2D* sender)
{
    if (sender == nullptr || sender == this)
        return;
    // Only a sender that this graph itself lists as an X link is followed.
    const std::vector<uint32_t> links = GetXLinkIDs();
    if (std::find(links.begin(), links.end(), sender->GetID()) == links.end())
        return;
    const GRealRect& other = sender->selectionRect;
    // A side that is not finite would select every row: it is no selection.
    if (!std::isfinite(other.left) || !std::isfinite(other.right))
        return;
    // Only the X sides are taken over, the height is set to zero. Equal sides pass the test above
    // and clear the selection here as well.
    SetSelectionRect(GRealRect(other.left, 0.0, other.right, 0.0), false);
}

// --- Arrowheads ------------------------------------------------------------------------------

bool GUIGraph2D::XSetArrowheadAnchorFromLogicalPoint(GUIArrowhead* arrowhead, const GRealPoint& point)
{
    OSAssert(arrowhead != nullptr, "GUIGraph2D", "XSetArrowheadAnchorFromLogicalPoint", __LINE__);
    if (arrowhead == nullptr)
        return false;
    // The point is first made relative to the graph's bounds, then converted on the Y axis the
    // arrowhead belongs to. XSetArrowheadPositionFromAnchor goes the opposite way and must use the
    // same axis flag.
    const GRealPoint value = PixelToDataPoint(PointRelativeToBounds(point), arrowhead->rightYAxis);
    // The old anchor survives a point that has no finite data value; the caller learns of it by
    // the false result.
    if (!std::isfinite(value.x) || !std::isfinite(value.y))
        return false;
    arrowhead->anchorPoint = value;
    return true;
}

void GUIGraph2D::XSetArrowheadPositionFromAnchor(GUIArrowhead* arrowhead)
{
    OSAssert(arrowhead != nullptr, "GUIGraph2D", "XSetArrowheadPositionFromAnchor", __LINE__);
    if (arrowhead == nullptr)
        return;
    // DataPointToPixel yields a position relative to the graph, so the bounds' origin is added to
    // get the position the arrowhead's own bounds are expressed in.
    const GRealPoint relative = DataPointToPixel(arrowhead->anchorPoint, arrowhead->rightYAxis);
    const GRealRect bounds = GetXBounds();
    const GRealPoint target(relative.x + bounds.left, relative.y + bounds.top);
    if (!std::isfinite(target.x) || !std::isfinite(target.y))
        return;
    // Shifts the arrowhead without resizing it until its centre lies on the anchor. A centre at
    // (40, 20) and a target of (55, 10) give an offset of (15, -10).
    GRealRect moved = arrowhead->GetXBounds();
    const GRealPoint centre = moved.GetCenter();
    moved.Offset(target.x - centre.x, target.y - centre.y);
    arrowhead->SetXBounds(moved);
}

// --- Plot emptiness ------------------------------------------------------------------------------

bool GUIGraph2D::IsPlotEmpty(bool latestOnly, bool includeHidden) const
{
    // Pairs whose Y object is not found as a column are already left out here, so they can't make
    // the plot count as filled.
    const std::vector<GTracePair> pairs = GetTracePairs(false);
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (pairs.empty() || world == nullptr)
        return true;
    for (const GTracePair& pair : pairs)
    {
        GColumn* base = world->GetColumn(pair.first);
        GColumn* y = world->GetColumn(pair.second);
        if (base == nullptr || y == nullptr || !(y->IsVisible() || includeHidden))
            continue;
        auto* dataSet = dynamic_cast<GDataSet*>(y->GetParent());
        OSAssert(dataSet != nullptr, "GUIGraph2D", "IsPlotEmpty", __LINE__);
        // With latestOnly set, points in other data sets don't count, so the plot can be reported
        // empty although it shows older runs.
        if (dataSet == nullptr || (latestOnly && !dataSet->Latest))
            continue;
        // One valid point is enough (the coordinator has no drop-counter
        // calibration that would ask derived columns for more).
        const size_t threshold = 0;
        if (world->GetPlotPoints(pair.first, pair.second, nullptr, 0).size() > threshold)
            return false;
    }
    return true;
}
