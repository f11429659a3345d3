// The element areas of a 2-D graph, their layout and its tooltips.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperData.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

// Divides the bounds of a 2-D graph into named rectangles and supplies the axis titles and bracket
// tooltips that go with them. CreateElementAreas gives the areas their fixed priority, cursor and
// handle, and ResizeElementAreas later computes their rectangles from measured text. The areas
// share the map fAreas, which the three axes are also given to set up their own. Margins depend on
// tick labels, labels on ticks and ticks on axis limits, so the layout works in that order and
// starts over when a waiting autoscale moves the limits. The tooltip code reads rangeHandles.
const wchar_t kAreaGraph2DTitle[] = L"GXE_Graph2DTitle";
const wchar_t kAreaGraph2DDataArea[] = L"GXE_Graph2DDataArea";
const wchar_t kAreaGraph2DYAxisTitle[] = L"GXE_Graph2DYAxisTitle";
const wchar_t kAreaGraph2DDoubleYAxisTitle[] = L"GXE_Graph2DDoubleYAxisTitle";
const wchar_t kAreaGraph2DXAxisTitle[] = L"GXE_Graph2DXAxisTitle";
const wchar_t kAreaGraph2DMousePosition[] = L"GXE_Graph2DMousePosition";
const wchar_t kAreaGraph2DYAxisDropTarget[] = L"GXE_Graph2DYAxisDropTarget";
const wchar_t kAreaGraph2DRightYAxisDropTarget[] = L"GXE_Graph2DRightYAxisDropTarget";
const wchar_t kAreaGraph2DXAxisDropTarget[] = L"GXE_Graph2DXAxisDropTarget";

namespace
{
// Layout lengths, in inches.
constexpr double kOuterMargin = 0.15;
constexpr double kBlockGap = 0.1;
// Strip left free between a drop target and the outer edge of the graph.
constexpr double kDropStrip = 0.04;
constexpr double kTitleFontFactor = 1.7;
// Drop kind of an ID list.
constexpr int32_t kDropKindIDList = 2;
// Handle code of the areas the graph itself answers.
constexpr int32_t kHandleByElement = 9;
// To the graph's listeners: its data area or bounds changed.
constexpr int kMsgGraphAreaChanged = 252;

void SetArea(GXElementArea& area, int32_t priority, int32_t cursor, int32_t handle, const cppstring& tip)
{
    // The rectangle and the drop kind are left as they are, so neither is reset here.
    area.priority = priority;
    area.cursorKind = cursor;
    area.handleCode = handle;
    area.toolTip = tip;
}

// The font scaled for large text when that preference is on.
GFontSpec ScaledForLargeText(GFontSpec font)
{
    // The font came in by value, so the caller's copy keeps its size. Without an application
    // object or preferences it goes back unscaled.
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPreferences* preferences = brain->GetPreferences())
            preferences->ScaleForLargeText(font.Size);
    return font;
}

GRealPoint MeasureText(GXDrawingContext* context, const GFontSpec& font, const cppstring& text)
{
    // Layout may run without a context; text then measures as a default point.
    if (context == nullptr)
        return GRealPoint();
    GXStTextPen pen(context, font);
    return pen.OSGetStringExtent(text);
}

// An axis title the user typed, measured.
GXDisplayString TypedTitle(GXDrawingContext* context, const GFontSpec& font, const cppstring& text,
                           const GColor& color)
{
    GXDisplayString title;
    title.text = text;
    title.color = color;
    const GRealPoint extent = MeasureText(context, font, text);
    title.width = extent.x;
    title.height = extent.y;
    return title;
}

}  // namespace

// --- Element areas ------------------------------------------------------------------------------

void GUIGraph2D::CreateElementAreas()
{
    SetArea(Area(kAreaGraph2DTitle), 2, 16, -1, cppstring());
    SetArea(Area(kAreaGraph2DDataArea), 2, 53, 9, cppstring());
    SetArea(Area(kAreaGraph2DYAxisTitle), 2, 37, 9, GetStringByKey(L"IDSX_GRAPH_TOOLTIP_Y_LABEL"));
    SetArea(Area(kAreaGraph2DDoubleYAxisTitle), 2, 37, 9, GetStringByKey(L"IDSX_GRAPH_TOOLTIP_Y_LABEL"));
    SetArea(Area(kAreaGraph2DXAxisTitle), 2, 36, 9, GetStringByKey(L"IDSX_GRAPH_TOOLTIP_X_LABEL"));
    // The highest number here, so it ranks beneath the other areas set up in this method. The
    // readout overlaps the X title at the bottom of the graph and must not take its presses.
    SetArea(Area(kAreaGraph2DMousePosition), 5, 16, -1, cppstring());
    for (const wchar_t* name : {kAreaGraph2DYAxisDropTarget, kAreaGraph2DRightYAxisDropTarget,
                                kAreaGraph2DXAxisDropTarget})
    {
        // Beneath the axis titles and axis strips they overlap, so that
        // presses and tooltips reach those.
        GXElementArea& area = Area(name);
        SetArea(area, 3, 0, kHandleByElement, cppstring());
        area.dropKind = kDropKindIDList;
    }
    InitializeAxisElementAreas(xAxis, &fAreas, L"X");
    InitializeAxisElementAreas(yAxis, &fAreas, L"Y");
    InitializeAxisElementAreas(rightYAxis, &fAreas, L"DoubleY");
}

void GUIGraph2D::DisableAxisTitleAreas()
{
    for (const wchar_t* name : {kAreaGraph2DYAxisTitle, kAreaGraph2DDoubleYAxisTitle, kAreaGraph2DXAxisTitle})
    {
        // The rectangle and priority stay, so the titles keep their place in the layout and lose
        // only their tooltip, cursor and handle. Running CreateElementAreas again would undo this.
        GXElementArea& area = Area(name);
        area.toolTip.clear();
        area.cursorKind = 0;
        area.handleCode = -2;
    }
}

GRealRect GUIGraph2D::GetDataAreaRect() const
{
    // find leaves the map unchanged, so asking before the area exists yields a default rectangle
    // and adds no entry.
    const auto found = fAreas.find(kAreaGraph2DDataArea);
    return found != fAreas.end() ? found->second.rect : GRealRect();
}

void GUIGraph2D::SetXBounds(const GRealRect& bounds)
{
    // The base class handles the new bounds before listeners hear of them. The message goes out
    // even for equal bounds, unlike in ResizeElementAreas, which first compares the data area.
    GUIGraph::SetXBounds(bounds);
    Broadcast(kMsgGraphAreaChanged, this);
}

// --- Layout ----------------------------------------------------------------------------------

void GUIGraph2D::ResizeElementAreas(GXDrawingContext* context)
{
    GUIGraph::ResizeElementAreas(context);
    const double w = fBounds.GetWidth();
    const double H = fBounds.GetHeight();

    const GFontSpec layoutFont = ScaledForLargeText(GetDefaultFontSpec(false));
    GFontSpec titleFont = GetDefaultFontSpec(false);
    // The cast drops the fraction: size 12 gives 20.4 and so 20. Large-text scaling comes after
    // and works on the enlarged size.
    titleFont.Size = int32_t(double(titleFont.Size) * kTitleFontFactor);
    titleFont = ScaledForLargeText(titleFont);
    // Height of one text line. It sets the width of the Y title columns, the height of the X title
    // and part of the bottom margin.
    const double h = MeasureText(context, layoutFont, GetStringByKey(L"IDSX_TEST_STRING")).y;

    // 1. Title.
    const double titleHeight =
        (graphTitle.empty() ? 0.0 : MeasureText(context, titleFont, graphTitle).y) + OSScaleLayoutLength(0.05);
    // An empty title still keeps the small scaled strip, so the height is not zero.
    Area(kAreaGraph2DTitle).rect = GRealRect(0.0, 0.0, w, titleHeight);

    // 2. Axis titles.
    const double yTitleWidth = h + kBlockGap;
    // Runs the full height for now; step 7 cuts the bottom once the height of the readout is
    // known.
    Area(kAreaGraph2DYAxisTitle).rect = GRealRect(0.0, 0.0, yTitleWidth, H);
    Area(kAreaGraph2DDoubleYAxisTitle).rect =
        hasRightYAxis ? GRealRect(w - yTitleWidth, 0.0, w, H) : GRealRect();

    // 3. Data area.
    if (context != nullptr)
        RecomputeAxisTicks();
    // The ticks have to be current before this, since the widest labels are measured from them.
    GRealPoint leftLabel;
    GRealPoint rightLabel;
    if (context != nullptr)
    {
        GXStTextPen pen(context, yAxis.GetLabelFont(context));
        GetMaxYTickLabelSize(pen, &leftLabel, &rightLabel);
    }
    const double top = std::max(kOuterMargin, titleHeight);
    // Title column, gap, labels, gap. With h = 0.15 and labels 0.3 wide, the column is 0.25 and
    // left is 0.25 + 0.1 + 0.3 + 0.1 = 0.75.
    const double left = std::max(kOuterMargin, yTitleWidth + kBlockGap + leftLabel.x + kBlockGap);
    // right and bottom are margins counted inward from the far edges; they become coordinates only
    // when the data rectangle is built.
    double right = kOuterMargin;
    double bottom = kOuterMargin + h / 2.0 + 0.2;
    const std::vector<cppstring> xLabels =
        context != nullptr ? ComputeAxisTickStrings(xAxis.ticks, xAxis.columnIDs, xAxis.isLog)
                           : std::vector<cppstring>();
    if (!xLabels.empty())
    {
        GFontSpec labelFont = xAxis.GetLabelFont(context);
        double block = h;
        if (xAxis.labelRotation == 0.0)
            right = std::max(right, MeasureText(context, labelFont, xLabels.back()).x / 2.0 + kBlockGap);
        else
        {
            labelFont.Rotation = xAxis.labelRotation;
            // Turned labels differ in height with their length, so the tallest one decides the
            // block, where level labels need just one line.
            block = 0.0;
            for (const cppstring& label : xLabels)
                block = std::max(block, MeasureText(context, labelFont, label).y);
            right = std::max(right, MeasureText(context, labelFont, xLabels.back()).y / 2.0 + kBlockGap);
        }
        // Replaces the margin set for a graph without labels. With h = 0.15, level labels give
        // 0.15 + 0.075 + 0.2 = 0.425, and turned labels up to 0.6 high give 0.875.
        bottom = block + h / 2.0 + 0.2;
    }
    if (hasRightYAxis && rightLabel.x > 0.0)
        right = std::max(right, yTitleWidth + rightLabel.x + kBlockGap) + kBlockGap;
    // The far edges never pass the near ones. If w = 0.6, left = 0.75 and the right margin is 0.2,
    // the right edge becomes 0.75 rather than 0.4, giving width zero instead of a negative one.
    GRealRect data(left, top, std::max(left, w - right), std::max(top, H - bottom));
    GXElementArea& dataArea = Area(kAreaGraph2DDataArea);
    if (dataArea.rect.left != data.left || dataArea.rect.top != data.top || dataArea.rect.right != data.right ||
        dataArea.rect.bottom != data.bottom)
    {
        // Stored before the broadcast, so a listener that asks for the data area gets the new one.
        // The axis areas still hold their previous layout at this moment.
        dataArea.rect = data;
        Broadcast(kMsgGraphAreaChanged, this);
    }

    // 4. Axes.
    yAxis.ResizeElementAreas(GRealRect(0.0, data.top, data.left, data.bottom), context);
    // Each axis strip reaches from the data area to the edge of the graph. All three must be
    // placed before the ticks are recomputed, because that step thins labels by the axis lengths.
    rightYAxis.ResizeElementAreas(hasRightYAxis ? GRealRect(data.right, data.top, w, data.bottom) : GRealRect(),
                                  context);
    xAxis.ResizeElementAreas(GRealRect(data.left, data.bottom, data.right, H), context);
    // Fewer ticks where their labels would not keep apart on these lengths.
    RecomputeAxisTicks(context);

    // 5. X title.
    Area(kAreaGraph2DXAxisTitle).rect = GRealRect(data.left, H - h, data.right, H);

    // 6. Drop targets.
    Area(kAreaGraph2DYAxisDropTarget).rect = GRealRect(kDropStrip, data.top, data.left, data.bottom);
    // Set even without a right axis. The clamp keeps the strip from inverting when the data area
    // ends close to the edge; the left strip needs none, as data.left is at least 0.15 and the
    // free strip is 0.04.
    Area(kAreaGraph2DRightYAxisDropTarget).rect =
        GRealRect(data.right, data.top, std::max(data.right, w - kDropStrip), data.bottom);
    Area(kAreaGraph2DXAxisDropTarget).rect =
        GRealRect(data.left, data.bottom, data.right, std::max(data.bottom, H - kDropStrip));

    // 7. Mouse position readout; the Y title ends above it.
    const double readoutTop = H - (MeasureText(context, layoutFont, L"(0,y)").y + OSScaleLayoutLength(0.05));
    Area(kAreaGraph2DMousePosition).rect = GRealRect(OSScaleLayoutLength(0.1), readoutTop, w, H);
    Area(kAreaGraph2DYAxisTitle).rect.bottom = readoutTop;

    // 8. Brackets, a waiting autoscale, the announcement.
    BuildRangeHandles();
    if (autoscalePending)
    {
        // Lowered before the work starts, so the nested layout below does not repeat the
        // autoscale.
        autoscalePending = false;
        // Autoscale reads a local copy, so the member can be emptied first and may take new points
        // meanwhile.
        const std::vector<GRealPoint> points = pendingAutoscalePoints;
        pendingAutoscalePoints.clear();
        const double before[6] = {xAxis.min, xAxis.max, yAxis.min, yAxis.max, rightYAxis.min, rightYAxis.max};
        Autoscale(pendingAutoscaleCode, &points);
        const double after[6] = {xAxis.min, xAxis.max, yAxis.min, yAxis.max, rightYAxis.min, rightYAxis.max};
        // New limits bring new tick labels, whose room the layout gives.
        if (!std::equal(before, before + 6, after))
        {
            // The nested pass redoes every rectangle and makes the announcement itself. Returning
            // here keeps this pass from announcing the data rectangle it computed for the old
            // limits.
            ResizeElementAreas(context);
            return;
        }
    }
    // Everything the announcement depends on, as one flat list: graph bounds, data area, and
    // limits and log flag of each axis. The flags become 0 or 1 so that one comparison covers all.
    const std::vector<double> placement = {fBounds.left,    fBounds.top,      fBounds.right,      fBounds.bottom,
                                           data.left,       data.top,         data.right,         data.bottom,
                                           xAxis.min,       xAxis.max,        double(xAxis.isLog), yAxis.min,
                                           yAxis.max,       double(yAxis.isLog), rightYAxis.min,  rightYAxis.max,
                                           double(rightYAxis.isLog)};
    // NaN limits compare unequal: compared bit for bit.
    if (placement.size() == fAnnouncedPlacement.size() &&
        std::memcmp(placement.data(), fAnnouncedPlacement.data(), placement.size() * sizeof(double)) == 0)
        return;
    // Recorded before the broadcast, so a listener that triggers another layout with the same
    // result does not cause a second announcement.
    fAnnouncedPlacement = placement;
    // Listeners receive the address of this local, which is valid only until the method returns.
    uint32_t id = GetID();
    Broadcast(kMsgObjectBoundsChanged, &id);
}

// --- Axis titles ---------------------------------------------------------------------------------

std::vector<GXDisplayString> GUIGraph2D::GetXAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                const GFontSpec& font)
{
    // A typed title replaces the column names and is returned at its measured size, without regard
    // to length.
    if (!xLabel.empty())
        return {TypedTitle(context, font, xLabel, xLabelColor)};
    std::vector<uint32_t> ids;
    // An ID of 0 means there is no base column, and the title is then generated from an empty
    // list.
    if (baseColumnID != 0)
        ids.push_back(baseColumnID);
    return XGenerateMultiColumnDisplayStrings(context, ids, length, font);
}

std::vector<GXDisplayString> GUIGraph2D::GetYAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                const GFontSpec& font)
{
    if (!yLabel.empty())
        return {TypedTitle(context, font, yLabel, yLabelColor)};
    return XGenerateMultiColumnDisplayStrings(context, GetLeftYColumnIDs(false), length, font);
}

std::vector<GXDisplayString> GUIGraph2D::GetRightYAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                     const GFontSpec& font)
{
    if (!rightYLabel.empty())
        return {TypedTitle(context, font, rightYLabel, yLabelColor)};
    return XGenerateMultiColumnDisplayStrings(context, GetRightYColumnIDs(), length, font);
}

// --- Tooltips ---------------------------------------------------------------------------------

cppstring GUIGraph2D::XGetToolTipText(const GXMouseEvent& event)
{
    // The fallback for every other area, and for points in the data area that hit no bracket.
    cppstring text = GUIGraph::XGetToolTipText(event);
    if (event.areaName != kAreaGraph2DDataArea)
        return text;
    // Walked from the last object to the first, so where brackets of two objects overlap, the
    // later object answers.
    const std::vector<GUIObject*> boxes = GetSubordinateObjects(0);
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
        for (const RangeHandle& handle : rangeHandles)
        {
            // The rectangles come from the latest layout. A handle whose helperID matches none of
            // the objects is never hit.
            if (handle.helperID != (*box)->GetID() || !GRealRect::Contains(handle.rect, event.point))
                continue;
            auto* helper = dynamic_cast<GUIHelperData*>(*box);
            // An object that is not a helper, or a helper without lines, gets the plain bracket
            // text below.
            const std::vector<cppstring> lines =
                helper != nullptr ? helper->GetDisplayLines() : std::vector<cppstring>();
            // The marker to replace is itself a string resource, so it must occur in both bracket
            // texts for the helper's first line to appear.
            if (!lines.empty())
                return ReplaceAll(GetStringByKey(handle.isStart ? L"IDSX_GRAPH_TOOLTIP_MINBRACKET_WITH_HELPER"
                                                                : L"IDSX_GRAPH_TOOLTIP_MAXBRACKET_WITH_HELPER"),
                                  GetStringByKey(L"IDSX_GRAPH_TOOLTIP_BRACKET_WITH_HELPER_SUB"), lines.front());
            return GetStringByKey(handle.isStart ? L"IDSX_GRAPH_TOOLTIP_MINBRACKET"
                                                 : L"IDSX_GRAPH_TOOLTIP_MAXBRACKET");
        }
    return text;
}
