// The settings of a Cartesian graph as one record: what the graph fills,
// the option dialogs edit and check, and the graph applies.  Every value a
// dialog may leave undecided (several graphs edited at once) has a set
// flag; only set values are applied.
#pragma once

#include <cstdint>
#include <vector>

#include "core/resources/GColor.h"
#include "core/foundation/cppstring.h"

class GUIGraphCartesian;

struct SGUIGraphCartesianXAxisOptions
{
    bool columnSet = true;
    std::vector<cppstring> columnChoices;   // names with units of every column
    cppstring columnName;                   // the base column's name with units
    bool autoscaleSet = true;
    int32_t autoscale = 3;                  // 2 keeps the limits, 4 strip chart
    bool minSet = true;
    double min = 0.0;
    bool maxSet = true;
    double max = 100.0;
    bool isTimeOfDay = false;
    double stripChartWidth = 0.0;
    cppstring timeOfDayFormat;
    cppstring units;
    int32_t startTime = 0;
    bool tickAngleSet = true;
    double tickAngle = 0.0;
    bool allValuesAsMajorTicksSet = true;
    bool allValuesAsMajorTicks = false;
    bool log = false;
    bool logSet = true;
    bool logAllowed = true;
};

// The left and the right Y axis.
struct SGUIGraphCartesianYAxisOptions
{
    cppstring xColumnName;
    bool columnIDsSet = true;
    std::vector<uint32_t> columnIDs;        // left: the Y objects; right: the right-Y list
    bool autoscaleSet = true;
    int32_t autoscale = 3;                  // 1 is refused on a logarithmic axis
    bool minSet = true;
    double min = 0.0;
    bool maxSet = true;
    double max = 100.0;
    bool labelSet = true;
    cppstring label;
    bool isTimeOfDay = false;
    cppstring timeOfDayFormat;
    cppstring units;
    int32_t startTime = 0;
    bool axisOnSet = true;
    bool axisOn = false;                    // applied for the right axis only
    bool log = false;
    bool logSet = true;
    bool logAllowed = true;
};

struct SGUIGraphCartesianMultiDlgOptions
{
    bool showTraceErrorBarsSet = true;
    bool showTraceErrorBars = true;
    bool showBaseErrorBarsSet = true;
    bool showBaseErrorBars = true;
    bool showPointProtectorsSet = true;
    bool showPointProtectors = false;
    bool connectLinesSet = true;
    bool connectLines = true;
    bool barGraphSet = true;
    bool barGraph = false;
    bool showExamineSet = true;
    bool showExamine = false;
    bool showTangentSet = true;
    bool showTangent = false;
    bool interpolateSet = true;
    bool interpolate = false;
    bool showCursorStatusSet = true;
    bool showCursorStatus = false;
    bool showLegendSet = true;
    bool showLegend = false;
    bool titleSet = true;
    cppstring title;
    bool titleColorSet = true;
    GColor titleColor;
    bool majorTickStyleSet = true;
    int32_t majorTickStyle = 1;
    bool majorTickColorSet = true;
    GColor majorTickColor;
    bool minorTickStyleSet = true;
    int32_t minorTickStyle = 0;
    bool minorTickColorSet = true;
    GColor minorTickColor;
    bool addNewDataSet = true;
    bool addNewData = false;
    bool drawRainbowSet = true;
    bool drawRainbow = false;

    SGUIGraphCartesianXAxisOptions xAxis;
    SGUIGraphCartesianYAxisOptions yAxis;
    SGUIGraphCartesianYAxisOptions rightYAxis;
};

// The settings of a new graph (colours and the time-of-day format from the
// settings files).
SGUIGraphCartesianMultiDlgOptions GetDefaultSGUIGraphCartesianMultiDlgOptions();
SGUIGraphCartesianMultiDlgOptions GetSGUIGraphCartesianMultiDlgOptions(GUIGraphCartesian* graph);
// With the whole application's broadcasts held off; the graph then
// announces its axis state once.
void SetSGUIGraphCartesianMultiDlgOptions(GUIGraphCartesian* graph, const SGUIGraphCartesianMultiDlgOptions& options);

// Codes of the checks: 0 the part may be applied; otherwise the failed check
// (1 and 2 limits of the X and a Y axis, 3 to 6 a limit that is no number,
// 7 and 8 nothing to show, 9 no right-Y column and the right axis is to go,
// 10 a column on both Y axes, 11 a logarithmic axis it cannot be, 12 the
// strip-chart width).  Each shows at most one message or question, but
// the right axis's check tells every column that is on both Y axes.
int32_t ValidateXAxisOptions(const SGUIGraphCartesianXAxisOptions& xAxis);
int32_t ValidateYAxisOptions(const SGUIGraphCartesianYAxisOptions& yAxis);
int32_t ValidateDoubleYAxisOptions(const SGUIGraphCartesianYAxisOptions& rightYAxis,
                                   const SGUIGraphCartesianYAxisOptions& yAxis);
// The three in order; the first code that is not 0.
int32_t ValidateGraphCartesianOptions(const SGUIGraphCartesianMultiDlgOptions& options);
