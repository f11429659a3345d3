// The Cartesian graph's options record: the defaults of a new graph, the
// record filled from a graph and applied to one, and the checks the option
// dialogs run before they close.
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/resources/GXColor.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraph2D.h"

namespace
{

// Autoscale kinds of the final rescale.
constexpr int32_t kKindNone = 2;
// The setter keeps one kind at a time and the last assignment wins, so a later change to the Y
// part replaces this one.
constexpr int32_t kKindAllValues = 6;

// A time-of-day column whose clock starts after zero, or null.
GColumn* TimeOfDayColumn(uint32_t id)
{
    // A start time of zero gives null too, so the Y part then keeps its plain defaults.
    GColumn* column = FindColumnByID(id);
    return column != nullptr && column->IsTimeOfDay() && column->startTime > 0 ? column : nullptr;
}

// The column must not be null. Units and clock start are taken together, since the start time is
// only meaningful for the column it came from.
void TakeTimeOfDay(GColumn* column, SGUIGraphCartesianYAxisOptions& axis)
{
    axis.isTimeOfDay = true;
    axis.timeOfDayFormat = column->timeOfDayFormat;
    axis.startTime = column->startTime;
    axis.units = column->GetUnits();
}

// Equal limits say nothing: the axis falls back to 0 .. 100, 1 .. 1000000
// on a logarithmic axis.
std::pair<double, double> FallbackRange(bool isLog)
{
    // The logarithmic range starts at 1 because such an axis cannot reach zero.
    return isLog ? std::make_pair(1.0, 1000000.0) : std::make_pair(0.0, 100.0);
}

// The limit checks shared by both Y parts.
int32_t ValidateYLimits(const SGUIGraphCartesianYAxisOptions& axis)
{
    // Equal limits matter only in the manual mode, where the limits themselves define the axis.
    // Two NaN values do not compare equal and fall through to the finite checks, while two equal
    // infinities are reported here with code 2.
    if (axis.maxSet && axis.minSet && axis.autoscaleSet && axis.autoscale == GUIGraph2D::kAutoscaleNone && axis.max == axis.min)
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_AXISMINMAX"));
        return 2;
    }
    // Tested in every autoscale mode, unlike the X axis, where the mode decides whether the limits
    // are examined.
    if (axis.minSet && !std::isfinite(axis.min))
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_AXISMIN"));
        return 5;
    }
    if (axis.maxSet && !std::isfinite(axis.max))
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_AXISMAX"));
        return 6;
    }
    return 0;
}

bool HasNonPositiveLimit(const SGUIGraphCartesianYAxisOptions& axis)
{
    // An undecided limit or mode gives false, because there is then no single pair to judge. A
    // decided 0 to 100 gives true, 1 to 100 gives false.
    return axis.maxSet && axis.minSet && axis.autoscaleSet && (axis.max <= 0.0 || axis.min <= 0.0);
}
}   // namespace

// --- Defaults and filling -------------------------------------------------------------------

SGUIGraphCartesianMultiDlgOptions GetDefaultSGUIGraphCartesianMultiDlgOptions()
{
    SGUIGraphCartesianMultiDlgOptions options;
    options.titleColor = GetStandardColor(46);
    options.majorTickColor = GetStandardColor(43);
    options.minorTickColor = GetStandardColor(43);
    // Looked up once, so that all three axes of a new graph start with the same time format.
    const cppstring format = GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_TIME");
    options.xAxis.timeOfDayFormat = format;
    options.yAxis.timeOfDayFormat = format;
    options.rightYAxis.timeOfDayFormat = format;
    return options;
}

// The record starts from the defaults, so a null graph yields a usable record and the fields not
// filled below keep their default. The Set flags are not touched here; a caller that wants a field
// ignored must clear its flag, as CopyFromMostRecentlyCreated does for the columns.
SGUIGraphCartesianMultiDlgOptions GetSGUIGraphCartesianMultiDlgOptions(GUIGraphCartesian* graph)
{
    SGUIGraphCartesianMultiDlgOptions options = GetDefaultSGUIGraphCartesianMultiDlgOptions();
    if (graph == nullptr)
        return options;
    options.showTraceErrorBars = graph->showTraceErrorBars;
    options.showBaseErrorBars = graph->showBaseErrorBars;
    options.showPointProtectors = graph->showPointProtectors;
    options.connectLines = graph->connectLines;
    options.barGraph = graph->barGraph;
    // The record's showExamine and the graph's showPoints are the same setting under two names;
    // the setter maps them back in the same way.
    options.showExamine = graph->showPoints;
    options.showTangent = graph->showTangent;
    options.interpolate = graph->interpolate;
    options.showCursorStatus = graph->showCursorStatus;
    options.showLegend = graph->showLegend;
    options.title = graph->graphTitle;
    options.titleColor = graph->graphTitleColor;
    options.majorTickStyle = graph->majorTickStyle;
    options.majorTickColor = graph->majorTickColor;
    options.minorTickStyle = graph->minorTickStyle;
    options.minorTickColor = graph->minorTickColor;
    options.addNewData = graph->GetAddNewData();
    options.drawRainbow = graph->drawRainbow;

    SGUIGraphCartesianXAxisOptions& x = options.xAxis;
    if (GDataWorld* world = GetAppDataWorld())
        x.columnChoices = world->GetUniqueColumnNames(true, true, false);
    x.columnName = graph->GetXColumnName();
    x.autoscale = graph->xAutoscaleMode;
    x.min = graph->xAxis.min;
    x.max = graph->xAxis.max;
    // The width is derived from the current limits rather than stored in the graph: 5 to 25 gives
    // 20.
    x.stripChartWidth = x.max - x.min;
    if (GColumn* base = FindColumnByID(graph->baseColumnID))
        if (base->IsTimeOfDay())
        {
            x.isTimeOfDay = true;
            x.timeOfDayFormat = base->timeOfDayFormat;
            x.startTime = base->startTime;
            x.units = base->GetUnits();
        }
    x.tickAngle = graph->xAxis.labelRotation;
    // The ID alone is not enough, since the column may have been deleted; the option counts as on
    // only while the object can still be found.
    x.allValuesAsMajorTicks = graph->xAxis.tickColumnID != 0 && FindObjectByID(graph->xAxis.tickColumnID) != nullptr;
    x.log = graph->xAxis.isLog;

    options.yAxis.xColumnName = x.columnName;
    options.rightYAxis.xColumnName = x.columnName;

    SGUIGraphCartesianYAxisOptions& y = options.yAxis;
    const std::vector<uint32_t> plotted = graph->GetPlottedYIDs(false);
    // With a right axis the left part lists just its own columns; without one, the left part
    // covers everything plotted.
    y.columnIDs = graph->hasRightYAxis ? graph->GetLeftYColumnIDs(false) : plotted;
    y.autoscale = graph->yAutoscaleMode;
    y.min = graph->yAxis.min;
    y.max = graph->yAxis.max;
    y.label = graph->yLabel;
    y.log = graph->yAxis.isLog;
    // Units and start time come from a single column, so two or more plotted columns leave the
    // time-of-day fields at their defaults.
    if (plotted.size() == 1)
        if (GColumn* column = TimeOfDayColumn(plotted.front()))
            TakeTimeOfDay(column, y);

    SGUIGraphCartesianYAxisOptions& right = options.rightYAxis;
    right.columnIDs = graph->GetRightYColumnIDs();
    right.autoscale = graph->rightYAutoscaleMode;
    right.min = graph->rightYAxis.min;
    right.max = graph->rightYAxis.max;
    right.label = graph->rightYLabel;
    right.log = graph->rightYAxis.isLog;
    right.axisOn = graph->hasRightYAxis;
    if (right.columnIDs.size() == 1)
        if (GColumn* column = TimeOfDayColumn(right.columnIDs.front()))
            TakeTimeOfDay(column, right);
    return options;
}

// --- Applying -------------------------------------------------------------------------------

void SetSGUIGraphCartesianMultiDlgOptions(GUIGraphCartesian* graph, const SGUIGraphCartesianMultiDlgOptions& options)
{
    // Applies only what the record has decided, in an order that matters: scales first, then
    // modes, limits, the X column and the Y lists, with at most one closing rescale. Steps further
    // down read the graph's state as the earlier ones left it, so moving a block can change the
    // result.
    if (graph == nullptr)
        return;
    GUIGraphCartesian& g = *graph;
    const SGUIGraphCartesianXAxisOptions& x = options.xAxis;
    const SGUIGraphCartesianYAxisOptions& y = options.yAxis;
    const SGUIGraphCartesianYAxisOptions& right = options.rightYAxis;
    // Paired with EnableBroadcasting at the end, so that listeners do not see half-applied
    // settings. A return added in between would leave the graph silent.
    g.DisableBroadcasting();
    // Collects whether a closing rescale is needed; kKindNone means that nothing has asked for
    // one.
    int32_t kind = kKindNone;

    // An undecided scale (several graphs edited at once) stays as it was.
    if (x.logSet)
        g.SetXLogAxis(x.log);
    if (y.logSet)
        g.SetYLogAxis(y.log);
    if (right.logSet)
        g.SetRightYLogAxis(right.log);

    if (options.showTraceErrorBarsSet)
        g.showTraceErrorBars = options.showTraceErrorBars;
    if (options.showBaseErrorBarsSet)
        g.showBaseErrorBars = options.showBaseErrorBars;
    if (options.showPointProtectorsSet)
        g.showPointProtectors = options.showPointProtectors;
    if (options.connectLinesSet)
        g.connectLines = options.connectLines;
    if (options.barGraphSet)
        g.barGraph = options.barGraph;
    if (options.showExamineSet)
        g.showPoints = options.showExamine;
    if (options.showTangentSet)
        g.showTangent = options.showTangent;
    // Follows showExamine on purpose of order: newly enabled interpolation turns the points on
    // even if the record has just turned them off. Switching it off leaves showPoints as it is.
    if (options.interpolateSet && options.interpolate != g.interpolate)
    {
        g.interpolate = options.interpolate;
        if (options.interpolate)
            g.showPoints = true;
    }
    if (options.showCursorStatusSet)
    {
        // One option drives both the cursor status and the cursor delta.
        g.showCursorStatus = options.showCursorStatus;
        g.showCursorDelta = options.showCursorStatus;
    }
    if (options.showLegendSet)
        g.showLegend = options.showLegend;
    // Error bars have no meaning on a logarithmic axis.
    if (g.xAxis.isLog)
        g.showBaseErrorBars = false;
    // Tested on the graph after all flags are in, so a logarithmic scale overrides what the record
    // asked for, including a scale that was already there. Either Y axis being logarithmic is
    // enough.
    if (g.yAxis.isLog || g.rightYAxis.isLog)
        g.showTraceErrorBars = false;

    if (options.titleSet)
        g.graphTitle = options.title;
    if (options.titleColorSet)
        g.graphTitleColor = options.titleColor;
    if (options.majorTickStyleSet)
        g.majorTickStyle = options.majorTickStyle;
    if (options.majorTickColorSet)
        g.majorTickColor = options.majorTickColor;
    if (options.minorTickStyleSet)
        g.minorTickStyle = options.minorTickStyle;
    if (options.minorTickColorSet)
        g.minorTickColor = options.minorTickColor;
    if (options.addNewDataSet)
        g.SetAddNewData(options.addNewData);
    if (options.drawRainbowSet)
        g.drawRainbow = options.drawRainbow;

    // The X axis.
    if (x.autoscaleSet && x.autoscale != g.xAutoscaleMode)
    {
        g.SetXAutoscaleMode(x.autoscale);
        kind = GUIGraph2D::kAutoscaleAfterChange;
    }
    // Read after the mode change above, so the new mode decides how the limits are handled. In a
    // strip chart the record's maximum is ignored and the width is used instead.
    const bool stripChart = g.xAutoscaleMode == GUIGraph2D::kAutoscaleStripChart;
    if (x.maxSet && !stripChart)
        g.SetXMax(x.max, true);
    if (x.minSet)
    {
        if (stripChart)
        {
            // Saved before SetXMax runs, because the new minimum is also computed from the old
            // maximum.
            const double top = g.xAxis.max;
            const double width = x.stripChartWidth;
            double newMax, newMin;
            if (g.xAxis.isLog)
            {
                newMax = std::max(top, std::pow(10.0, width));
                newMin = std::max(top / std::pow(10.0, width), 1.0);
            }
            else
            {
                // The strip ends at the current maximum but never shows less than its width. A
                // maximum of 50 with width 20 gives 30 to 50; a maximum of 5 gives 0 to 20, as the
                // lower end stops at zero.
                newMax = std::max(top, width);
                newMin = std::max(top - width, 0.0);
            }
            g.SetXMax(newMax, true);
            g.SetXMin(newMin, true);
        }
        else
            g.SetXMin(x.min, true);
    }
    // The graph's own limits are compared, not the record's, so equality that arises from setting
    // just one of them is caught too. Limits of 5 and 5 become 0 to 100 on a linear axis.
    if (g.xAxis.min == g.xAxis.max)
    {
        const std::pair<double, double> range = FallbackRange(g.xAxis.isLog);
        g.SetXMin(range.first, true);
        g.SetXMax(range.second, true);
    }
    if (x.tickAngleSet)
        g.xAxis.labelRotation = x.tickAngle;
    if (x.allValuesAsMajorTicksSet)
    {
        // Uses the same test as the getter, so a record read from this graph and applied unchanged
        // asks for no rescale here.
        const bool current = g.xAxis.tickColumnID != 0 && FindObjectByID(g.xAxis.tickColumnID) != nullptr;
        if (current != x.allValuesAsMajorTicks)
        {
            g.SetShowAllValuesAsMajorTicks(x.allValuesAsMajorTicks);
            kind = kKindAllValues;
        }
    }

    // The Y lists to come and the data sets that hold them.
    std::vector<uint32_t> lists = y.columnIDsSet ? y.columnIDs : g.GetLeftYIDs();
    // Undecided lists are taken from the graph. The X column is thus searched in the data sets of
    // the Y columns the graph is about to show, although those columns are applied further down.
    const std::vector<uint32_t> rightList = right.columnIDsSet ? right.columnIDs : g.GetRightYColumnIDs();
    lists.insert(lists.end(), rightList.begin(), rightList.end());
    const std::vector<uint32_t> dataSets = g.GetDataSetIDsOfColumns(lists);

    if (x.columnSet)
    {
        std::vector<uint32_t> found;
        for (uint32_t id : dataSets)
        {
            auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
            OSAssert(dataSet != nullptr, "GUIGraphCartesian", "SetSGUIGraphCartesianMultiDlgOptions", 1009);
            if (dataSet == nullptr)
                continue;
            if (GColumn* column = dataSet->FindColumnByNameWithUnits(x.columnName))
                found.push_back(column->GetID());
        }
        // When none of these data sets has the column, the whole document is searched, but only a
        // unique match counts. Two columns of the same name and units would be ambiguous, and the
        // base column then stays as it is.
        if (found.empty() && !x.columnName.empty())
            if (GDataWorld* world = GetAppDataWorld())
            {
                const std::vector<uint32_t> named = world->GetColumnIDsWithNameWithUnits(x.columnName);
                if (named.size() == 1)
                    found = named;
            }
        // A base column that already matches is kept: with 12 and 31 found, base 31 stays, while
        // base 40 is replaced by 12, the first match.
        if (!found.empty() && !ContainsID(found, g.baseColumnID))
        {
            g.SetBaseColumnID(found.front(), true);
            if (g.xAutoscaleMode != GUIGraph2D::kAutoscaleNone)
                g.Autoscale(g.xAutoscaleMode, nullptr);
        }
    }

    if (y.columnIDsSet)
    {
        // Function models and the right-axis membership are saved before SetYColumns replaces the
        // list and are put back afterwards. The record holds column IDs only for the axes, so the
        // models would otherwise have to be added again by hand.
        const std::vector<uint32_t> models = g.GetPlottedFunctionModelIDs();
        const std::vector<uint32_t> keptRight = g.GetRightYColumnIDs();
        g.SetYColumns(y.columnIDs);
        for (uint32_t model : models)
            g.AddTrace(model, 0);
        for (uint32_t id : keptRight)
            g.AddRightYColumn(id);
        kind = GUIGraph2D::kAutoscaleAfterChange;
    }

    if (y.autoscaleSet && y.autoscale != g.yAutoscaleMode)
    {
        g.yAutoscaleMode = y.autoscale;
        kind = GUIGraph2D::kAutoscaleAfterChange;
    }
    if (y.minSet)
        g.SetYMin(y.min, true, true);
    if (y.maxSet)
        g.SetYMax(y.max, true, true);
    if (y.labelSet)
        g.yLabel = y.label;
    // The same fallback as for X, run after both limits so that it judges the final pair.
    if (g.yAxis.min == g.yAxis.max)
    {
        const std::pair<double, double> range = FallbackRange(g.yAxis.isLog);
        g.SetYMin(range.first, true, true);
        g.SetYMax(range.second, true, true);
    }

    if (right.autoscaleSet && right.autoscale != g.rightYAutoscaleMode)
    {
        g.rightYAutoscaleMode = right.autoscale;
        kind = GUIGraph2D::kAutoscaleAfterChange;
    }
    if (right.minSet)
        g.SetRightYMin(right.min, true);
    if (right.maxSet)
        g.SetRightYMax(right.max, true);
    // Done whether or not the right axis is shown, so its limits are already distinct when it is
    // switched on.
    if (g.rightYAxis.min == g.rightYAxis.max)
    {
        const std::pair<double, double> range = FallbackRange(g.rightYAxis.isLog);
        g.SetRightYMin(range.first, true);
        g.SetRightYMax(range.second, true);
    }

    // The right column list and label take effect only inside this block. With axisOnSet clear,
    // the list serves just to choose the data sets searched for the X column.
    if (right.axisOnSet)
    {
        if (!right.axisOn)
        {
            // Columns of a right axis that is switched off lose their traces too; they do not move
            // to the left axis.
            for (uint32_t id : g.GetRightYColumnIDs())
            {
                g.RemoveRightYColumn(id);
                g.RemoveTrace(id);
            }
            g.SetRightYAxis(false);
        }
        else
        {
            // The axis is switched on before the lists are compared and filled.
            g.SetRightYAxis(true);
            if (right.columnIDsSet)
            {
                // Left columns are replaced only when the record decided them.
                if (y.columnIDsSet && y.columnIDs != g.GetLeftYIDs())
                {
                    // The lists are compared as vectors, so the same columns in another order also
                    // count as a change and are added again in the record's order.
                    for (uint32_t id : g.GetLeftYColumnIDs(false))
                        g.RemoveTrace(id);
                    for (uint32_t id : y.columnIDs)
                    {
                        // A column now listed for the left axis leaves the right list first, so
                        // that it is not held by both.
                        if (g.IsRightYID(id))
                            g.RemoveRightYColumn(id);
                        g.AddTrace(id, 0);
                    }
                    kind = GUIGraph2D::kAutoscaleAfterChange;
                }
                // Read after the left list has been applied, since that step may have taken
                // columns off the right axis.
                if (right.columnIDs != g.GetRightYColumnIDs())
                {
                    for (uint32_t id : g.GetRightYColumnIDs())
                        g.RemoveTrace(id);
                    g.SetRightYIDs(right.columnIDs);
                    kind = GUIGraph2D::kAutoscaleAfterChange;
                }
            }
            if (right.labelSet)
                g.rightYLabel = right.label;
        }
    }

    // A manual mode decided for any shown axis suppresses the closing rescale for the whole graph,
    // which leaves limits set above untouched. The record is consulted here, so a manual mode that
    // it leaves undecided does not count.
    const bool anyNone = (x.autoscaleSet && x.autoscale == GUIGraph2D::kAutoscaleNone) ||
                         (y.autoscaleSet && y.autoscale == GUIGraph2D::kAutoscaleNone) ||
                         (g.hasRightYAxis && right.autoscaleSet && right.autoscale == GUIGraph2D::kAutoscaleNone);
    if (kind != kKindNone && !anyNone)
        g.Autoscale(kind, nullptr);

    g.EnableBroadcasting();
    // Comes after broadcasting is enabled again; announced earlier, the new axis state would fall
    // into the silent phase.
    g.AnnounceAxisState();
}

// --- Checks ---------------------------------------------------------------------------------

int32_t ValidateXAxisOptions(const SGUIGraphCartesianXAxisOptions& x)
{
    // The checks run in order and the first failure ends them, returning a nonzero code for the
    // caller; 0 means that the dialog may close. Fields left undecided are mostly skipped, since
    // they will not be applied.
    const bool modeKnown = x.autoscaleSet;
    if (x.maxSet && x.minSet && modeKnown && x.autoscale == GUIGraph2D::kAutoscaleNone && x.max == x.min)
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_AXISMINMAX"));
        return 1;
    }
    // Other modes do not have their limits tested for finiteness, so an unusable number left in a
    // field does not block the dialog there.
    if (modeKnown && (x.autoscale == GUIGraph2D::kAutoscaleNone || x.autoscale == GUIGraph2D::kAutoscaleGrow))
    {
        if (x.minSet && !std::isfinite(x.min))
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_AXISMIN"));
            return 3;
        }
        if (x.maxSet && !std::isfinite(x.max))
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_AXISMAX"));
            return 4;
        }
    }
    // A Yes lets the graph go without an X column; the other settings must
    // still hold.
    if (x.columnSet && x.columnName.empty() && !YesNo(GetStringByKey(L"IDSX_NO_XAXIS_TO_DISPLAY")))
        return 7;
    if (x.log)
    {
        if (!x.logAllowed)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISCOLUMN"));
            return 11;
        }
        // A range forced to include zero cannot be drawn on a logarithmic scale.
        if (modeKnown && x.autoscale == GUIGraph2D::kAutoscaleWithZero)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOG_AUTOSCALE"));
            return 11;
        }
    }
    // Both limits must lie above zero on a logarithmic axis: 0 to 100 is refused with code 1, 1 to
    // 100 passes.
    if (x.maxSet && x.minSet && modeKnown && x.log && (x.max <= 0.0 || x.min <= 0.0))
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISMINMAX"));
        return 1;
    }
    // Only a strip chart uses the width, so a NaN or infinite width is ignored in the other modes.
    if (modeKnown && x.autoscale == GUIGraph2D::kAutoscaleStripChart && !std::isfinite(x.stripChartWidth))
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_STRIPCHART_WIDTH"));
        return 12;
    }
    return 0;
}

int32_t ValidateYAxisOptions(const SGUIGraphCartesianYAxisOptions& y)
{
    // A nonzero code has already been explained to the user by a message box and is passed on
    // unchanged.
    if (const int32_t code = ValidateYLimits(y))
        return code;
    // Yes accepts a graph without Y columns and goes on to the logarithmic checks; No stops with
    // code 8.
    if (y.columnIDsSet && y.columnIDs.empty() && !YesNo(GetStringByKey(L"IDSX_NO_YAXIS_TO_DISPLAY")))
        return 8;
    if (y.log)
    {
        if (!y.logAllowed)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISCOLUMN"));
            return 11;
        }
        if (y.autoscaleSet && y.autoscale == GUIGraph2D::kAutoscaleWithZero)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOG_AUTOSCALE"));
            return 11;
        }
        // Equal limits were handled by ValidateYLimits, so this adds just the sign test, and it
        // returns the same code 2.
        if (HasNonPositiveLimit(y))
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISMINMAX"));
            return 2;
        }
    }
    return 0;
}

int32_t ValidateDoubleYAxisOptions(const SGUIGraphCartesianYAxisOptions& right, const SGUIGraphCartesianYAxisOptions& y)
{
    // A hidden right axis is not checked at all, whatever its other fields hold.
    if (!right.axisOn)
        return 0;
    if (const int32_t code = ValidateYLimits(right))
        return code;
    // An empty right list does not pass with either answer; Yes and No differ only in the code, 9
    // or 8, that the caller receives.
    if (right.columnIDsSet && right.columnIDs.empty())
        return YesNo(GetStringByKey(L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY")) ? 9 : 8;
    if (right.log)
    {
        // The limits are tested before logAllowed here, the reverse of the left axis, which
        // decides the message shown when both tests fail.
        if (HasNonPositiveLimit(right))
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISMINMAX"));
            return 2;
        }
        if (!right.logAllowed)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISCOLUMN"));
            return 11;
        }
        if (right.autoscaleSet && right.autoscale == GUIGraph2D::kAutoscaleWithZero)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_LOG_AUTOSCALE"));
            return 11;
        }
    }
    // One message for every column that is on both axes.
    int32_t code = 0;
    // The search goes on after a match: right columns 4 and 7 against left columns 7, 4 and 9
    // bring up two messages and return code 10 once.
    if (right.columnIDsSet && y.columnIDsSet && !right.columnIDs.empty())
        for (uint32_t id : right.columnIDs)
            for (uint32_t left : y.columnIDs)
                if (left == id)
                {
                    MessageBox(GetStringByKey(L"IDSX_SAME_TRACES"));
                    code = 10;
                }
    return code;
}

int32_t ValidateGraphCartesianOptions(const SGUIGraphCartesianMultiDlgOptions& options)
{
    // X, left Y and right Y are checked in that order and the first failure hides later ones. Both
    // Y parts share codes such as 2, 5 and 6, so the code alone does not tell which of the two
    // failed.
    if (const int32_t code = ValidateXAxisOptions(options.xAxis))
        return code;
    if (const int32_t code = ValidateYAxisOptions(options.yAxis))
        return code;
    // The right part also needs the left one, to find columns that are listed on both axes.
    return ValidateDoubleYAxisOptions(options.rightYAxis, options.yAxis);
}
