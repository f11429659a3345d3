// The 2-D graph's axis ticks and the widths of its Y tick labels, measured
// over every X-linked graph so that stacked graphs line up.
#include "core/graphs/GUIGraph2D.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXStTextPen.h"

// Works from the current axis limits and refreshes each axis' column list before computing its
// ticks. Hidden columns are included; function models are not, as the lists hold data columns
// only.
void GUIGraph2D::RecomputeAxisTicks()
{
    xAxis.columnIDs.clear();
    if (baseColumnID != 0)
        xAxis.columnIDs.push_back(baseColumnID);
    ComputeAxisTicks(xAxis.min, xAxis.max, xAxis.ticks, xAxis.minorTickCount, xAxis.isLog, xAxis.tickColumnID);

    yAxis.columnIDs = GetLeftYColumnIDs(false);
    ComputeAxisTicks(yAxis.min, yAxis.max, yAxis.ticks, yAxis.minorTickCount, yAxis.isLog, yAxis.tickColumnID);

    if (hasRightYAxis)
    {
        rightYAxis.columnIDs = GetRightYPlottedColumnIDs(false);
        ComputeAxisTicks(rightYAxis.min, rightYAxis.max, rightYAxis.ticks, rightYAxis.minorTickCount,
                         rightYAxis.isLog, rightYAxis.tickColumnID);
    }
}

// The ticks have to be computed first, since the fitting works on the tick lists just filled.
void GUIGraph2D::RecomputeAxisTicks(GXDrawingContext* context)
{
    RecomputeAxisTicks();
    xAxis.FitTicksToLabels(context);
    yAxis.FitTicksToLabels(context);
    if (hasRightYAxis)
        rightYAxis.FitTicksToLabels(context);
}

namespace
{
// Keeps the extent of the widest label inside the axis limits; of equally
// wide labels the first stays.
void MeasureWidestLabel(GXStTextPen& pen, const GAxis& axis, const std::vector<cppstring>& labels,
                        GRealPoint* widest)
{
    // Tick and label belong together by index, so the shorter list ends the loop.
    for (size_t i = 0; i < axis.ticks.size() && i < labels.size(); ++i)
    {
        // A tick outside the limits must not widen the label column.
        if (!IsValueBetween(axis.min, axis.ticks[i], axis.max))
            continue;
        const GRealPoint extent = pen.OSGetStringExtent(labels[i]);
        // Only the width decides; the height comes along with the winner. Widths 12, 30 and 25
        // leave the extent of the second label.
        if (extent.x > widest->x)
            *widest = extent;
    }
}
}   // namespace

void GUIGraph2D::GetMaxYTickLabelSize(GXStTextPen& pen, GRealPoint* left, GRealPoint* right)
{
    // Both results are reset before measuring because MeasureWidestLabel only ever enlarges them.
    // The right one stays zero if no measured graph has a right axis.
    if (!OSAssert(left != nullptr && right != nullptr, "GUIGraph2D", "GetMaxYTickLabelSize", __LINE__))
        return;
    *left = GRealPoint(0.0, 0.0);
    *right = GRealPoint(0.0, 0.0);

    std::vector<uint32_t> measured = GetXLinkIDs();
    // This graph is added explicitly, so an unlinked graph is still measured. Being listed twice
    // would not change a maximum.
    measured.push_back(GetID());
    for (uint32_t id : measured)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        if (graph == nullptr)
            continue;
        // Changes the linked graph's own ticks, so that the labels measured match its present
        // limits. This overload doesn't fit the ticks to the labels.
        graph->RecomputeAxisTicks();
        MeasureWidestLabel(pen, graph->yAxis,
                           ComputeAxisTickStrings(graph->yAxis.ticks, graph->GetPlottedYIDs(false), graph->yAxis.isLog),
                           left);
        if (graph->hasRightYAxis)
            MeasureWidestLabel(pen, graph->rightYAxis,
                               ComputeAxisTickStrings(graph->rightYAxis.ticks, graph->GetRightYColumnIDs(),
                                                      graph->rightYAxis.isLog),
                               right);
    }
}
