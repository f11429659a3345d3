/*
 * Edits the options of several page objects of one kind through one modal dialog. The selected
 * objects of a type are gathered and dispatched to that kind's editor. The editor reads a record
 * from the first object, and a merge function clears the applies flag of a compared group in which
 * a further object differs. The dialog then works on that merged record. After OK comes one undo
 * step, then the same record is written to the objects, then messages go to the application brain;
 * a cancel returns before all of that. The interpolation calculator, the single-graph axis dialogs
 * and the page do no merging.
 */
#include "core/pages/GOptionEditing.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GOptionDialogs.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/analysis/GUIHelperPointsTangent.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pageobjects/GUIOval.h"
#include "core/pageobjects/GUIRect.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUIText.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"

namespace
{
const char kOptionEditingFile[] = "GOptionEditing";

// --- Merging: a group of a further object that differs from the merged
// record clears the group's applies flag; the values stay the first's. ---

template <class T> void Same(bool& flag, const T& merged, const T& other)
{
    // The flag only ever goes from true to false, so one differing object settles the group. With
    // titles A, B, A the second clears the flag and the third, though equal to the first, leaves
    // it clear. Only == is used, so a compared type needs no other operator.
    if (!(merged == other))
        flag = false;
}

// Two numbers are the same only when both are numbers and equal.
void SameReal(bool& flag, double merged, double other)
{
    // NaN equals nothing, itself included, so two objects that both hold NaN count as different
    // and the flag is cleared. There is no tolerance: 1.0 and 1.0000001 differ too.
    if (!(merged == other))
        flag = false;
}

// What counts as the same colour is left to ColorsDiffer and not to the == that Same uses, so
// colour groups come through here.
void SameColor(bool& flag, const GColor& merged, const GColor& other)
{
    if (ColorsDiffer(merged, other))
        flag = false;
}

// A mixed list also starts the dialog with nothing chosen.
void SameList(bool& flag, std::vector<uint32_t>& merged, const std::vector<uint32_t>& other, bool emptyWhenMixed)
{
    // Vectors compare element by element, so order counts: {3, 4} and {4, 3} are a mixed list
    // although they hold the same IDs.
    if (merged == other)
        return;
    flag = false;
    // Later objects are then compared with the emptied list, which does no harm because the flag
    // is already clear. For {3, 4}, {3, 5} and {} the second empties the list and the third
    // matches it, yet the flag stays false.
    if (emptyWhenMixed)
        merged.clear();
}

// Narrows an object to the kind an editor expects. A null pointer or an object of another kind
// asserts and yields null, which the loops in MergedRecord and ApplyToAll take as a sign to pass
// over that object. The function name and line come from the caller, so the assertion points there
// and not at this helper.
template <class Kind> Kind* As(GUIObject* object, const char* function, int line)
{
    auto* kind = dynamic_cast<Kind*>(object);
    OSAssert(kind != nullptr, kOptionEditingFile, function, line);
    return kind;
}

void RecordUndo(const wchar_t* key, bool withColumnData)
{
    // Without an application brain no step is recorded, and the caller goes on with the edit all
    // the same. The key is looked up in the string table here, so callers pass the key and never
    // the text itself.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(key), withColumnData, false);
}

void SendAllToAppBrain(std::initializer_list<int> messages)
{
    // The messages go out one by one in the order of the caller's braces, so reordering a list
    // there changes the order in which they are sent.
    for (int message : messages)
        MessageToAppBrain(message, nullptr);
}

// The merged record of the list: the first object's, with the flag of every
// group that differs in a further object cleared.
template <class Kind, class Record, class Getter, class Merge>
Record MergedRecord(const GUIObjectList& objects, Getter get, Merge merge, const char* function)
{
    // The first object supplies the record and so the values the dialog starts with; the order of
    // the list matters for that. front() needs a list that is not empty, and the editors using
    // this return on an empty one beforehand.
    Record merged = get(As<Kind>(objects.front(), function, __LINE__));
    for (size_t i = 1; i < objects.size(); ++i)
    {
        Kind* further = As<Kind>(objects[i], function, __LINE__);
        if (further == nullptr)
            continue;
        // The getter can do more than read: for tables and both text kinds it also ends an open
        // edit. It runs once for each object, before the dialog opens, so those side effects
        // remain even if the user then cancels.
        const Record other = get(further);
        merge(merged, other);
    }
    return merged;
}

// The common ending of a confirmed dialog: the setter and the calls after
// it for every object, then the messages.
template <class Kind, class Apply>
void ApplyToAll(const GUIObjectList& objects, Apply apply, std::initializer_list<int> messages, const char* function)
{
    // The messages wait until the whole list has been handled and are sent once, not once per
    // object. A receiver therefore never meets a selection in which some objects have the new
    // record and others the old one.
    for (GUIObject* object : objects)
        if (Kind* kind = As<Kind>(object, function, __LINE__))
            apply(kind);
    SendAllToAppBrain(messages);
}

// An editor of one kind: the merged record, the dialog, on OK one undo step
// and the record applied to every object, then the messages.
template <class Kind, class Record, class Getter, class Merge, class Dialog, class Apply>
bool EditMerged(const GUIObjectList& objects, Getter get, Merge merge, Dialog dialog, const wchar_t* undoKey,
                bool withColumnData, Apply apply, std::initializer_list<int> messages, const char* function)
{
    // This check protects the front() call in MergedRecord. The false answer is the same as for a
    // cancelled dialog, so callers cannot tell the two apart.
    if (objects.empty())
        return false;
    Record merged = MergedRecord<Kind, Record>(objects, get, merge, function);
    // The dialog changes merged in place. After OK the record carries both the values and the
    // flags that tell which groups were decided, so it goes to the setters without further work.
    if (!dialog(&merged))
        return false;
    // The step is recorded only after OK, so a cancel leaves no empty step behind, and before the
    // first setter runs. One step covers the whole list, so a single undo stands for the edit of
    // every object in it.
    RecordUndo(undoKey, withColumnData);
    // The lambda binds the merged record, so ApplyToAll needs to know nothing about records. It
    // holds merged by reference, which is fine because ApplyToAll finishes before this function
    // returns.
    ApplyToAll<Kind>(objects, [&](Kind* object) { apply(object, merged); }, messages, function);
    return true;
}

// --- Per-kind merges ------------------------------------------------------------------------

void MergeXAxis(SGUIGraphCartesianXAxisOptions& m, const SGUIGraphCartesianXAxisOptions& o)
{
    // The column is compared by its name here, not by an ID as on the Y axes, so columns with
    // equal names count as the same choice.
    Same(m.columnSet, m.columnName, o.columnName);
    Same(m.autoscaleSet, m.autoscale, o.autoscale);
    // The limits are compared whatever autoscale says. Two autoscaled axes running from 0 to 10
    // and from 0 to 12 keep minSet but lose maxSet.
    SameReal(m.minSet, m.min, o.min);
    SameReal(m.maxSet, m.max, o.max);
    SameReal(m.tickAngleSet, m.tickAngle, o.tickAngle);
    Same(m.allValuesAsMajorTicksSet, m.allValuesAsMajorTicks, o.allValuesAsMajorTicks);
    Same(m.logSet, m.log, o.log);
}

void MergeYAxis(SGUIGraphCartesianYAxisOptions& m, const SGUIGraphCartesianYAxisOptions& o, bool right)
{
    // Passing true empties a mixed selection, so the dialog does not present the first graph's
    // columns as if the graphs shared them.
    SameList(m.columnIDsSet, m.columnIDs, o.columnIDs, true);
    Same(m.autoscaleSet, m.autoscale, o.autoscale);
    SameReal(m.minSet, m.min, o.min);
    SameReal(m.maxSet, m.max, o.max);
    Same(m.labelSet, m.label, o.label);
    // Only the right axis has its on switch compared. For the other Y axis axisOnSet stays exactly
    // as the first graph's getter left it.
    if (right)
        Same(m.axisOnSet, m.axisOn, o.axisOn);
    Same(m.logSet, m.log, o.log);
}

// Compares the graph-wide groups here and leaves the three axes to their own merges. A field added
// to the record needs its line in the matching merge; without one its flag stays as the first
// graph gave it, and the first graph's value passes for a shared one.
void MergeCartesian(SGUIGraphCartesianMultiDlgOptions& m, const SGUIGraphCartesianMultiDlgOptions& o)
{
    Same(m.showTraceErrorBarsSet, m.showTraceErrorBars, o.showTraceErrorBars);
    Same(m.showBaseErrorBarsSet, m.showBaseErrorBars, o.showBaseErrorBars);
    Same(m.showPointProtectorsSet, m.showPointProtectors, o.showPointProtectors);
    Same(m.connectLinesSet, m.connectLines, o.connectLines);
    Same(m.barGraphSet, m.barGraph, o.barGraph);
    Same(m.showExamineSet, m.showExamine, o.showExamine);
    Same(m.showTangentSet, m.showTangent, o.showTangent);
    Same(m.interpolateSet, m.interpolate, o.interpolate);
    Same(m.showCursorStatusSet, m.showCursorStatus, o.showCursorStatus);
    Same(m.showLegendSet, m.showLegend, o.showLegend);
    Same(m.titleSet, m.title, o.title);
    SameColor(m.titleColorSet, m.titleColor, o.titleColor);
    Same(m.majorTickStyleSet, m.majorTickStyle, o.majorTickStyle);
    SameColor(m.majorTickColorSet, m.majorTickColor, o.majorTickColor);
    Same(m.minorTickStyleSet, m.minorTickStyle, o.minorTickStyle);
    SameColor(m.minorTickColorSet, m.minorTickColor, o.minorTickColor);
    Same(m.addNewDataSet, m.addNewData, o.addNewData);
    Same(m.drawRainbowSet, m.drawRainbow, o.drawRainbow);
    MergeXAxis(m.xAxis, o.xAxis);
    MergeYAxis(m.yAxis, o.yAxis, false);
    // Passing true brings in the comparison of the axis switch, which the call for the left axis
    // leaves out.
    MergeYAxis(m.rightYAxis, o.rightYAxis, true);
}

void MergeHistogram(SGUIGraphHistogramOptions& m, const SGUIGraphHistogramOptions& o)
{
    Same(m.titleSet, m.title, o.title);
    SameColor(m.titleColorSet, m.titleColor, o.titleColor);
    Same(m.showLegendSet, m.showLegend, o.showLegend);
    Same(m.majorTickStyleSet, m.majorTickStyle, o.majorTickStyle);
    SameColor(m.majorTickColorSet, m.majorTickColor, o.majorTickColor);
    Same(m.minorTickStyleSet, m.minorTickStyle, o.minorTickStyle);
    SameColor(m.minorTickColorSet, m.minorTickColor, o.minorTickColor);
    Same(m.addNewDataSet, m.addNewData, o.addNewData);
    // Bin size and binDivide have a flag each. Graphs with bin size 2 and binDivide 0 and 1 keep
    // binSizeSet and lose only binDivideSet.
    SameReal(m.binSizeSet, m.binSize, o.binSize);
    SameReal(m.binDivideSet, m.binDivide, o.binDivide);
    Same(m.binAxisAutoscaleSet, m.binAxisAutoscale, o.binAxisAutoscale);
    SameReal(m.binAxisMinSet, m.binAxisMin, o.binAxisMin);
    SameReal(m.binAxisMaxSet, m.binAxisMax, o.binAxisMax);
    Same(m.binLabelSet, m.binLabel, o.binLabel);
    Same(m.stackColumnsSet, m.stackColumns, o.stackColumns);
    // Columns that differ between histograms are emptied, so the dialog opens with none chosen;
    // MergeFFT treats its list differently.
    SameList(m.columnIDsSet, m.columnIDs, o.columnIDs, true);
    Same(m.countsAxisAutoscaleSet, m.countsAxisAutoscale, o.countsAxisAutoscale);
    // These limits go through Same and the bin limits through SameReal. Both helpers make the same
    // test, so equal limits keep the flag in either case.
    Same(m.countsAxisMinSet, m.countsAxisMin, o.countsAxisMin);
    Same(m.countsAxisMaxSet, m.countsAxisMax, o.countsAxisMax);
    Same(m.countsLabelSet, m.countsLabel, o.countsLabel);
}

// Connect lines and the selected region come from the first graph.
void MergeFFT(SGUIGraphFFTOptions& m, const SGUIGraphFFTOptions& o)
{
    Same(m.titleSet, m.title, o.title);
    SameColor(m.titleColorSet, m.titleColor, o.titleColor);
    Same(m.showLegendSet, m.showLegend, o.showLegend);
    Same(m.showPeakFrequencySet, m.showPeakFrequency, o.showPeakFrequency);
    Same(m.highPassFilterSet, m.highPassFilter, o.highPassFilter);
    Same(m.windowSet, m.window, o.window);
    Same(m.majorTickStyleSet, m.majorTickStyle, o.majorTickStyle);
    SameColor(m.majorTickColorSet, m.majorTickColor, o.majorTickColor);
    Same(m.minorTickStyleSet, m.minorTickStyle, o.minorTickStyle);
    SameColor(m.minorTickColorSet, m.minorTickColor, o.minorTickColor);
    Same(m.baseColumnNameSet, m.baseColumnName, o.baseColumnName);
    // Passing false keeps the first graph's columns when the lists differ. For {3} and {4} the
    // flag is cleared, but the dialog still opens with column 3 in the record.
    SameList(m.columnIDsSet, m.columnIDs, o.columnIDs, false);
    Same(m.frequencyAxisLabelSet, m.frequencyAxisLabel, o.frequencyAxisLabel);
    Same(m.frequencyAxisAutoscaleSet, m.frequencyAxisAutoscale, o.frequencyAxisAutoscale);
    // As on the Cartesian axes, the limits count even when both graphs autoscale, so automatic
    // limits that happen to differ leave the minimum or maximum undecided.
    SameReal(m.frequencyAxisMinSet, m.frequencyAxisMin, o.frequencyAxisMin);
    SameReal(m.frequencyAxisMaxSet, m.frequencyAxisMax, o.frequencyAxisMax);
    Same(m.frequencyAxisLogSet, m.frequencyAxisLog, o.frequencyAxisLog);
    Same(m.amplitudeAxisLabelSet, m.amplitudeAxisLabel, o.amplitudeAxisLabel);
    Same(m.amplitudeAxisAutoscaleSet, m.amplitudeAxisAutoscale, o.amplitudeAxisAutoscale);
    SameReal(m.amplitudeAxisMinSet, m.amplitudeAxisMin, o.amplitudeAxisMin);
    SameReal(m.amplitudeAxisMaxSet, m.amplitudeAxisMax, o.amplitudeAxisMax);
    Same(m.amplitudeAxisLogSet, m.amplitudeAxisLog, o.amplitudeAxisLog);
}

// Each font property has its own flag. Two tables in the same font and size, one bold and one not,
// leave only applyBold cleared, so the other groups stay decided.
void MergeTable(SGUITableDlgOptions& m, const SGUITableDlgOptions& o)
{
    SameList(m.applyColumns, m.columnIDs, o.columnIDs, true);
    Same(m.applyFontName, m.fontName, o.fontName);
    Same(m.applyFontSize, m.fontSize, o.fontSize);
    Same(m.applyBold, m.bold, o.bold);
    Same(m.applyItalic, m.italic, o.italic);
    Same(m.applyBlackAndWhite, m.blackAndWhite, o.blackAndWhite);
    Same(m.applyAddNewData, m.addNewData, o.addNewData);
}

void MergeDigitalMeter(SGUIDigitalMeterDlgOptions& m, const SGUIDigitalMeterDlgOptions& o)
{
    Same(m.applyColumn, m.columnName, o.columnName);
    Same(m.applyBlackText, m.blackText, o.blackText);
    // Colour and transparency share one flag, so a difference in either clears it. Two transparent
    // meters with different stored colours thus count as undecided, although the colour may not
    // show.
    SameColor(m.applyBackground, m.backgroundColor, o.backgroundColor);
    Same(m.applyBackground, m.transparent, o.transparent);
    Same(m.applyFontName, m.fontName, o.fontName);
    Same(m.applyBold, m.bold, o.bold);
    Same(m.applyItalic, m.italic, o.italic);
    Same(m.applyAlarmEnabled, m.alarmEnabled, o.alarmEnabled);
    Same(m.applyAlarmAbove, m.alarmAbove, o.alarmAbove);
    // Switch, direction and value of the alarm are separate groups. Meters with the same value,
    // one alarming above it and one not, keep applyAlarmValue and lose applyAlarmAbove.
    SameReal(m.applyAlarmValue, m.alarmValue, o.alarmValue);
    Same(m.applyAlertSound, m.alertSound, o.alertSound);
    Same(m.applyShortName, m.shortName, o.shortName);
}

void MergeThermometer(SGUIThermometerDlgOptions& m, const SGUIThermometerDlgOptions& o)
{
    Same(m.applyColumn, m.columnName, o.columnName);
    Same(m.applyHideColumnName, m.hideColumnName, o.hideColumnName);
    Same(m.applyLog, m.log, o.log);
    SameReal(m.applyMin, m.min, o.min);
    SameReal(m.applyMax, m.max, o.max);
    Same(m.applySecondAxis, m.secondAxis, o.secondAxis);
    // hasUnits takes the place of an applies flag here: thermometers with different units leave it
    // false in the merged record.
    Same(m.hasUnits, m.units, o.units);
}

// Undecided autoscaling leaves both limits undecided.
void MergeGauge(SGUIGaugeDlgOptions& m, const SGUIGaugeDlgOptions& o)
{
    Same(m.applyColumn, m.columnName, o.columnName);
    Same(m.applyHideColumnName, m.hideColumnName, o.hideColumnName);
    Same(m.applyAutoscale, m.autoscale, o.autoscale);
    Same(m.applyLog, m.log, o.log);
    SameReal(m.applyMin, m.min, o.min);
    SameReal(m.applyMax, m.max, o.max);
    // This runs after the limits have been compared, because it overrides their result. Two gauges
    // from 0 to 10, one autoscaled and one not, agree on both limits, yet applyMin and applyMax
    // end up false. The test reads the flag and not the autoscale value, so it also acts if the
    // first gauge's record came with the flag already clear.
    if (!m.applyAutoscale)
    {
        m.applyMin = false;
        m.applyMax = false;
    }
}

// A component bound to a column or fixed: the choice, the value and the
// column all count, whatever the choice.
void SameComponent(bool& flag, bool fixedM, double valueM, uint32_t columnM, bool fixedO, double valueO,
                   uint32_t columnO)
{
    // Three tests work on one flag, so a single difference is enough. Two components fixed at 2.0
    // whose records still name columns 5 and 7 count as different, although the column plays no
    // part in a fixed value.
    Same(flag, fixedM, fixedO);
    SameReal(flag, valueM, valueO);
    Same(flag, columnM, columnO);
}

// A vector's X: the choice, then the value of two fixed ones or the column
// of two bound ones.
void SameVectorX(bool& flag, const GArrow& m, const GArrow& o)
{
    // Only the side in use is compared. Two X components fixed at 2.0 are the same even with
    // columns 5 and 7 in their records, where SameComponent would clear the flag.
    if (m.fixedX != o.fixedX)
        flag = false;
    else if (m.fixedX)
        SameReal(flag, m.x, o.x);
    else
        Same(flag, m.xColumnID, o.xColumnID);
}

// The flags array must have at least six elements, and the index is the meaning: 0 is X, 1 is Y, 2
// the name, 3 the scale factor, 4 the colour and 5 the hidden switch. Code that reads or sets the
// vector flags has to use the same order.
void MergeVector(bool* flags, const GArrow& m, const GArrow& o)
{
    SameVectorX(flags[0], m, o);
    SameComponent(flags[1], m.fixedY, m.y, m.yColumnID, o.fixedY, o.y, o.yColumnID);
    Same(flags[2], m.name, o.name);
    SameReal(flags[3], m.scaleFactor, o.scaleFactor);
    SameColor(flags[4], m.color, o.color);
    Same(flags[5], m.hidden, o.hidden);
}

void MergeAnimatedMeter(SGUIAnimatedMeterDlgOptions& m, const SGUIAnimatedMeterDlgOptions& o)
{
    // Both coordinates of the point use the strict test of SameComponent. A point bound to column
    // 5 in one meter and fixed in another leaves the coordinate undecided.
    SameComponent(m.applyPointX, m.point.fixedX, m.point.x, m.point.xColumnID, o.point.fixedX, o.point.x,
                  o.point.xColumnID);
    SameComponent(m.applyPointY, m.point.fixedY, m.point.y, m.point.yColumnID, o.point.fixedY, o.point.y,
                  o.point.yColumnID);
    // Each vector has its own flag array, so a different colour on vector 2 clears only
    // vector2Apply[4] and leaves the other two vectors alone.
    MergeVector(m.vector1Apply, m.vector1, o.vector1);
    MergeVector(m.vector2Apply, m.vector2, o.vector2);
    MergeVector(m.vector3Apply, m.vector3, o.vector3);
    SameColor(m.applyBackground, m.backgroundColor, o.backgroundColor);
    Same(m.applyShowNames, m.showNames, o.showNames);
    Same(m.applyShowComponents, m.showComponents, o.showComponents);
    Same(m.applyShowXYValues, m.showXYValues, o.showXYValues);
    Same(m.applyShowAxes, m.showAxes, o.showAxes);
    // The four limits are independent groups. Meters that agree on the horizontal range but not on
    // vMax keep applyHMin, applyHMax and applyVMin.
    SameReal(m.applyVMin, m.vMin, o.vMin);
    SameReal(m.applyVMax, m.vMax, o.vMax);
    SameReal(m.applyHMin, m.hMin, o.hMin);
    SameReal(m.applyHMax, m.hMax, o.hMax);
    Same(m.applySymmetricSpace, m.symmetricSpace, o.symmetricSpace);
    Same(m.applyShowFootprints, m.showFootprints, o.showFootprints);
    Same(m.applyFootprintInterval, m.footprintInterval, o.footprintInterval);
    Same(m.applyTrace, m.trace, o.trace);
    Same(m.applyMovieLink, m.linked, o.linked);
    Same(m.applyExtraSetting, m.extraSetting, o.extraSetting);
    Same(m.applyExtraText, m.extraText, o.extraText);
}

void MergeText(SGUITextDlgOptions& m, const SGUITextDlgOptions& o, bool withFitting)
{
    Same(m.setJustification, m.justification, o.justification);
    // Plain texts pass true. Annotations pass false, and then the flag for showing all text is
    // left as the first record has it.
    if (withFitting)
        Same(m.setMakeAllTextVisible, m.makeAllTextVisible, o.makeAllTextVisible);
    Same(m.setFontName, m.fontName, o.fontName);
    // Background colour and transparency again feed one flag: a transparent and an opaque text
    // with the same stored colour leave setBackground false.
    SameColor(m.setBackground, m.backgroundColor, o.backgroundColor);
    Same(m.setBackground, m.backgroundTransparent, o.backgroundTransparent);
}

// Make-all-text-visible comes from the first annotation.
void MergeTextAnnotation(SGUITextAnnotationDlgOptions& m, const SGUITextAnnotationDlgOptions& o)
{
    // The text part is a nested record and goes through the merge that plain texts use, so a group
    // added there is compared for annotations as well.
    MergeText(m.textOptions, o.textOptions, false);
    Same(m.setEdgeThickness, m.edgeThickness, o.edgeThickness);
    SameColor(m.setEdgeColor, m.edgeColor, o.edgeColor);
    Same(m.setShowEdge, m.showEdge, o.showEdge);
    Same(m.setArrowheadCount, m.arrowheadCount, o.arrowheadCount);
    Same(m.arrowhead.setRightYAxis, m.arrowhead.rightYAxis, o.arrowhead.rightYAxis);
    Same(m.arrowhead.setPointerType, m.arrowhead.pointerType, o.arrowhead.pointerType);
}

void MergeOvalOrRect(SGUIOvalAndRectDlgOptions& m, const SGUIOvalAndRectDlgOptions& o)
{
    Same(m.applyThickness, m.thickness, o.thickness);
    // Content colour and content transparency share applyContent, while the edge colour has a flag
    // of its own. A filled and a transparent rectangle with equal edges stay decided on
    // applyEdgeColour.
    SameColor(m.applyContent, m.contentColour, o.contentColour);
    Same(m.applyContent, m.contentTransparent, o.contentTransparent);
    SameColor(m.applyEdgeColour, m.edgeColour, o.edgeColour);
}

// The style switches and the colour go as the first box has them.
void MergeIntegral(SGUIHelperDataDlgOptions& m, const SGUIHelperDataDlgOptions& o)
{
    // The parameter type is the part that integral and statistics records have in common, so both
    // editors use this merge. What either record holds beyond that part is not compared and stays
    // as the first box has it.
    Same(m.appearance.applyFontName, m.appearance.fontName, o.appearance.fontName);
    Same(m.appearance.applyFontSize, m.appearance.fontSize, o.appearance.fontSize);
    Same(m.applyPrecision, m.precision, o.precision);
    Same(m.applyPrecisionKind, m.precisionDecimal, o.precisionDecimal);
    Same(m.applyVisible, m.visible, o.visible);
    Same(m.applyRangeChoice, m.useEntireRange, o.useEntireRange);
}

void MergeFont(SGUIHelperFontDlgOptions& m, const SGUIHelperFontDlgOptions& o)
{
    // One merge serves the examine and the legend editor, because both of their record types are
    // aliases of this one.
    Same(m.applyName, m.fontName, o.fontName);
    Same(m.applySize, m.fontSize, o.fontSize);
}

// Show RMSE comes from the first box; coefficient lists grow to the longest.
void MergeCurveFit(SGUIHelperDataCurveFitDlgOptions& m, const SGUIHelperDataCurveFitDlgOptions& o)
{
    Same(m.appearance.applyFontName, m.appearance.fontName, o.appearance.fontName);
    Same(m.appearance.applyFontSize, m.appearance.fontSize, o.appearance.fontSize);
    SameColor(m.appearance.applyColor, m.appearance.color, o.appearance.color);
    Same(m.applyPrecision, m.precision, o.precision);
    Same(m.applyPrecisionKind, m.precisionDecimal, o.precisionDecimal);
    Same(m.applyShowUncertainty, m.showUncertainty, o.showUncertainty);
    Same(m.applyVisible, m.visible, o.visible);
    Same(m.applyRangeChoice, m.useEntireRange, o.useEntireRange);
    // This is not an applies flag but a value combined over the boxes: the merged one stays true
    // only if it is true in each of them. With true, false, true it ends as false.
    if (!o.spareFlag)
        m.spareFlag = false;
    const size_t count = o.coefficients.size();
    // The loops below index the six lists with one counter, so in the further record they must
    // have equal lengths. The merged record's own lists must run in step in the same way.
    const bool consistent = o.increments.size() == count && o.coefficientLabels.size() == count &&
                            o.coefficientGiven.size() == count && o.incrementGiven.size() == count &&
                            o.labelGiven.size() == count;
    OSAssert(consistent, kOptionEditingFile, "MergeCurveFit", __LINE__);
    // A record with uneven lists adds nothing to the coefficients, but the groups above have
    // already been merged from it by now.
    if (!consistent)
        return;
    // Starting at the merged size appends only what the merged record lacks. With two coefficients
    // merged and three in the other box, index 2 is copied together with its increment and label;
    // with three merged and two in the other, nothing is added.
    for (size_t i = m.coefficients.size(); i < count; ++i)
    {
        m.coefficients.push_back(o.coefficients[i]);
        m.increments.push_back(o.increments[i]);
        m.coefficientLabels.push_back(o.coefficientLabels[i]);
    }
    // resize keeps the marks already there and gives only new entries true. A mark cleared by an
    // earlier box therefore survives, and an appended coefficient starts out as given.
    m.coefficientGiven.resize(m.coefficients.size(), true);
    m.incrementGiven.resize(m.increments.size(), true);
    m.labelGiven.resize(m.coefficientLabels.size(), true);
    // The loop ends at the further box's count, so coefficients that only the merged record has
    // keep their marks. With merged values {1, 2, 3} and further values {1, 5}, only
    // coefficientGiven[1] becomes false. Just appended entries are compared with their own copies
    // and so stay given, unless the value is NaN.
    for (size_t i = 0; i < count; ++i)
    {
        if (!(m.coefficients[i] == o.coefficients[i]))
            m.coefficientGiven[i] = false;
        if (!(m.increments[i] == o.increments[i]))
            m.incrementGiven[i] = false;
        if (m.coefficientLabels[i] != o.coefficientLabels[i])
            m.labelGiven[i] = false;
    }
}

void MergeConstant(SGUIConstantDlgOptions& m, const SGUIConstantDlgOptions& o)
{
    Same(m.applyName, m.name, o.name);
    Same(m.applyFontName, m.fontName, o.fontName);
    Same(m.applyBold, m.bold, o.bold);
    Same(m.applyItalic, m.italic, o.italic);
    SameColor(m.applyTextColor, m.textColor, o.textColor);
    // As for meters and texts, one flag stands for background colour and transparency together, so
    // either difference leaves the background undecided.
    SameColor(m.applyBackground, m.backgroundColor, o.backgroundColor);
    Same(m.applyBackground, m.transparent, o.transparent);
}

// An open in-place edit of a text kind ends keeping what was typed.
void EndTextEdit(GUIObject* object)
{
    // Passing true keeps the typed text. The table editor calls the same method with false, which
    // drops it.
    if (object->IsLocalEditActive())
        object->StopLocalEdit(true);
}

// Whether the box's model is linear and its fit automatic.
void FitKindOf(GUIObject* object, bool* linear, bool* automatic)
{
    // For an object that is not a curve fit box neither output is written, so callers must set
    // both before the call.
    auto* box = dynamic_cast<GUIHelperDataCurveFit*>(object);
    if (box == nullptr)
        return;
    // The model is found by ID on each call. If no object has that ID, or it is no function model,
    // the box counts as not linear; the automatic flag depends on the box alone.
    auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(box->mFunctionModelID));
    *linear = model != nullptr && model->GetModelType() == kModelTypeLinear;
    *automatic = box->mFitType == 1;
}

// Message 211 has no name of its own yet.
constexpr int kMsgCurveFitsChanged = 211;
}   // namespace

// --- Dispatch -------------------------------------------------------------------------------

int EditSelectedObjectsOfType(GPage* page, int type, bool linearFit, bool automaticFit)
{
    // Answers 1 when a dialog was confirmed and 0 otherwise, never the number of objects changed.
    // The two fit arguments matter only for curve fit boxes.
    OSAssert(page != nullptr, kOptionEditingFile, "EditSelectedObjectsOfType", __LINE__);
    if (page == nullptr)
        return 0;
    GUIObjectList objects;
    // The selection order is kept, so the first selected object of the type supplies the values
    // the dialog starts with. An ID that leads to no page object asserts and is passed over.
    for (uint32_t id : page->GetSelectedIDs())
    {
        auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id));
        OSAssert(object != nullptr, kOptionEditingFile, "EditSelectedObjectsOfType", __LINE__);
        // The type must match exactly; selected objects of other types are left out without an
        // assertion, since a mixed selection is normal here.
        if (object != nullptr && object->GetStdType() == type)
            objects.push_back(object);
    }
    // Curve fits go straight to their editor because the caller names the fit kind. Through
    // EditObjectsOfKind the kind would be taken from the first box instead.
    if (type == kStdTypePageHelperDataCurveFit)
        return EditHelperDataCurveFitOptions(page, objects, linearFit, automaticFit) ? 1 : 0;
    return EditObjectsOfKind(page, type, objects);
}

// Maps a type to its editor and turns the answer into 1 or 0. The objects should already be of
// that type, since most editors assert on others. A type without a case here opens no dialog and
// gives 0.
int EditObjectsOfKind(GPage* page, int type, const std::vector<GUIObject*>& objects)
{
    bool edited = false;
    switch (type)
    {
    case kStdTypePageGraphCartesian: edited = EditGraphCartesianOptions(page, objects); break;
    case kStdTypePageGraphHistogram: edited = EditGraphHistogramOptions(page, objects); break;
    case kStdTypePageGraphFFT: edited = EditGraphFFTOptions(page, objects); break;
    case kStdTypePageTable: edited = EditTableOptions(page, objects); break;
    case kStdTypePageDigitalMeter: edited = EditDigitalMeterOptions(page, objects); break;
    case kStdTypePageThermometer: edited = EditThermometerOptions(page, objects); break;
    case kStdTypePageGauge: edited = EditGaugeOptions(page, objects); break;
    case kStdTypePageAnimatedMeter: edited = EditAnimatedMeterOptions(page, objects); break;
    case kStdTypePageText: edited = EditTextOptions(page, objects); break;
    case kStdTypePageTextAnnotation: edited = EditTextAnnotationOptions(page, objects); break;
    // Both shapes use one editor, and the type goes along because it decides the dialog's title
    // and the name of the undo step.
    case kStdTypePageRectangle:
    case kStdTypePageOval: edited = EditOvalAndRectOptions(page, objects, type); break;
    case kStdTypePageHelperDataIntegral: edited = EditHelperDataIntegralOptions(page, objects); break;
    case kStdTypePageHelperDataInterpCalc: edited = EditHelperDataInterpCalcOptions(page, objects); break;
    case kStdTypePageHelperDataCurveFit:
    {
        // The fit kind of the first box names the dialog.
        bool linear = false;
        // FitKindOf leaves these starting values alone if the first object is no curve fit box.
        // For an empty list they do not matter, as the editor then answers false.
        bool automatic = true;
        if (!objects.empty())
            FitKindOf(objects.front(), &linear, &automatic);
        // Only boxes with the same fit kind as the first are edited. With an automatic linear fit
        // first and a manual fit second, the second is left unchanged.
        edited = EditHelperDataCurveFitOptions(page, objects, linear, automatic);
        break;
    }
    case kStdTypePageConstant: edited = EditConstantOptions(page, objects); break;
    case kStdTypePageHelperDataStatistics: edited = EditHelperDataStatisticsOptions(page, objects); break;
    case kStdTypePageHelperPointsTangent: edited = EditHelperExamineOptions(page, objects); break;
    case kStdTypePageHelperLegend: edited = EditHelperLegendOptions(page, objects); break;
    default: break;   // movies, pictures, tangents, arrowheads
    }
    return edited ? 1 : 0;
}

// --- Graphs ---------------------------------------------------------------------------------

bool EditGraphCartesianOptions(GPage*, const GUIObjectList& objects)
{
    if (objects.empty())
        return false;
    // The record is read and written by free functions, not by members of the graph as with
    // histograms and FFT graphs, so the getter is wrapped in a lambda.
    auto get = [](GUIGraphCartesian* graph) { return GetSGUIGraphCartesianMultiDlgOptions(graph); };
    SGUIGraphCartesianMultiDlgOptions merged =
        MergedRecord<GUIGraphCartesian, SGUIGraphCartesianMultiDlgOptions>(objects, get, MergeCartesian,
                                                                          "EditGraphCartesianOptions");
    if (!OSGraphCartesianOptionsDialog(&merged))
        return false;
    RecordUndo(L"IDSX_ONGRAPHCARTESIANOPTIONS", false);
    // The three calls run for each graph in this order: the record goes in first,
    // ApplyOptionChanges then works from the new settings, and the graph is invalidated last.
    ApplyToAll<GUIGraphCartesian>(
        objects,
        [&](GUIGraphCartesian* graph) {
            SetSGUIGraphCartesianMultiDlgOptions(graph, merged);
            graph->ApplyOptionChanges();
            graph->XInvalidate();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditGraphCartesianOptions");
    return true;
}

bool EditGraphHistogramOptions(GPage*, const GUIObjectList& objects)
{
    // The undo step asks for column data as well, which the Cartesian editor does not, and
    // kMsgRefreshWindows is sent ahead of the two messages the graph kinds share.
    return EditMerged<GUIGraphHistogram, SGUIGraphHistogramOptions>(
        objects, [](GUIGraphHistogram* object) { return object->GetSGUIGraphHistogramOptions(); }, MergeHistogram, OSGraphHistogramOptionsDialog, L"IDSX_ONGRAPHHISTOGRAMOPTIONS", true,
        [](GUIGraphHistogram* object, const SGUIGraphHistogramOptions& merged) {
            object->SetSGUIGraphHistogramOptions(merged, false);
            object->ApplyOptionChanges();
        },
        {kMsgRefreshWindows, kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditGraphHistogramOptions");
}

bool EditGraphFFTOptions(GPage*, const GUIObjectList& objects)
{
    // Follows the histogram editor step for step, including column data in the undo step. Connect
    // lines and the selected region come from the first graph, so their flags are not touched by
    // the merge.
    return EditMerged<GUIGraphFFT, SGUIGraphFFTOptions>(
        objects, [](GUIGraphFFT* object) { return object->GetSGUIGraphFFTOptions(); }, MergeFFT, OSGraphFFTOptionsDialog, L"IDSX_ONGRAPHFFTOPTIONS", true,
        [](GUIGraphFFT* object, const SGUIGraphFFTOptions& merged) {
            object->SetSGUIGraphFFTOptions(merged, false);
            object->ApplyOptionChanges();
        },
        {kMsgRefreshWindows, kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditGraphFFTOptions");
}

namespace
{
// One graph's axis dialog over the graph's whole record.
bool EditGraphAxis(GUIGraphCartesian* graph, bool (*dialog)(SGUIGraphCartesianMultiDlgOptions*))
{
    // With a single graph there is nothing to merge, so the flags reach the dialog as the getter
    // set them. The dialog is passed in as a function pointer, which lets the three axis dialogs
    // share this code; a null graph gives false.
    if (graph == nullptr)
        return false;
    SGUIGraphCartesianMultiDlgOptions options = GetSGUIGraphCartesianMultiDlgOptions(graph);
    if (!dialog(&options))
        return false;
    RecordUndo(L"IDSX_ONGRAPHCARTESIANOPTIONS", false);
    // The whole graph record is written back, not just the axis part. The groups the dialog left
    // alone go back as they were read, and the undo step has the same name as a full graph edit.
    SetSGUIGraphCartesianMultiDlgOptions(graph, options);
    graph->ApplyOptionChanges();
    graph->XInvalidate();
    SendAllToAppBrain({kMsgRemoveDanglingLinks, kMsgUnitsSwitched});
    return true;
}
}   // namespace

bool EditGraphXAxisOptions(GPage*, GUIGraphCartesian* graph) { return EditGraphAxis(graph, OSXOptionsDialog); }

bool EditGraphYAxisOptions(GPage*, GUIGraphCartesian* graph, bool rightAxis)
{
    // Both dialogs take the same record type, so only the function differs. The choice affects
    // which part of the record the user sees, not how it is read or applied.
    return EditGraphAxis(graph, rightAxis ? OSDoubleYOptionsDialog : OSYOptionsDialog);
}

// --- Table and meters -----------------------------------------------------------------------

bool EditTableOptions(GPage*, const GUIObjectList& objects)
{
    return EditMerged<GUITable, SGUITableDlgOptions>(
        objects, // A cell being typed in is dropped before the record is taken.
        [](GUITable* table) {
            // The getter runs on each selected table before the dialog opens, so a cell edit is
            // dropped in all of them even when the dialog is then cancelled.
            table->StopLocalEdit(false);
            return table->GetSGUITableDlgOptions();
        }, MergeTable, OSTableOptionsDialog, L"IDSX_ONTABLEOPTIONS", false,
        [](GUITable* object, const SGUITableDlgOptions& merged) {
            object->SetSGUITableDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditTableOptions");
}

bool EditDigitalMeterOptions(GPage*, const GUIObjectList& objects)
{
    // The standard case of EditMerged: a plain getter, a merge, and a setter followed by
    // ApplyOptionChanges. An editor for a similar kind can follow this pattern.
    return EditMerged<GUIDigitalMeter, SGUIDigitalMeterDlgOptions>(
        objects, [](GUIDigitalMeter* object) { return object->GetSGUIDigitalMeterDlgOptions(); }, MergeDigitalMeter, OSDigitalMeterOptionsDialog, L"IDSX_ONMETEROPTIONS", false,
        [](GUIDigitalMeter* object, const SGUIDigitalMeterDlgOptions& merged) {
            object->SetSGUIDigitalMeterDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditDigitalMeterOptions");
}

bool EditThermometerOptions(GPage*, const GUIObjectList& objects)
{
    // The only user of EditMerged that does not call ApplyOptionChanges after the setter.
    return EditMerged<GUIThermometer, SGUIThermometerDlgOptions>(
        objects, [](GUIThermometer* object) { return object->GetSGUIThermometerDlgOptions(); }, MergeThermometer, OSThermometerOptionsDialog, L"IDSX_ONTHERMOMETEROPTIONS", false,
        [](GUIThermometer* object, const SGUIThermometerDlgOptions& merged) {
            // The thermometer's setter lays the meter out itself.
            const SGUIThermometerDlgOptions copy = merged;
            object->SetSGUIThermometerDlgOptions(copy);
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditThermometerOptions");
}

bool EditGaugeOptions(GPage*, const GUIObjectList& objects)
{
    // When the gauges disagree on autoscaling, MergeGauge hands the dialog a record with both
    // limits undecided, even if their numbers agree.
    return EditMerged<GUIGauge, SGUIGaugeDlgOptions>(
        objects, [](GUIGauge* object) { return object->GetSGUIGaugeDlgOptions(); }, MergeGauge, OSGaugeOptionsDialog, L"IDSX_ONGAUGEOPTIONS", false,
        [](GUIGauge* object, const SGUIGaugeDlgOptions& merged) {
            object->SetSGUIGaugeDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditGaugeOptions");
}

bool EditAnimatedMeterOptions(GPage*, const GUIObjectList& objects)
{
    // The point and vector dialogs opened from this one write into the same merged record. Their
    // OK changes no meter yet: cancelling the outer dialog discards those edits too, and
    // confirming it puts them all into one undo step.
    return EditMerged<GUIAnimatedMeter, SGUIAnimatedMeterDlgOptions>(
        objects, [](GUIAnimatedMeter* object) { return object->GetSGUIAnimatedMeterDlgOptions(); }, MergeAnimatedMeter, OSAnimatedMeterOptionsDialog, L"IDSX_ONANIMATEDMETEROPTIONS", false,
        [](GUIAnimatedMeter* object, const SGUIAnimatedMeterDlgOptions& merged) {
            object->SetSGUIAnimatedMeterDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditAnimatedMeterOptions");
}

// --- Texts and shapes -----------------------------------------------------------------------

bool EditTextOptions(GPage*, const GUIObjectList& objects)
{
    return EditMerged<GUIText, SGUITextDlgOptions>(
        objects, // The record first, then the open edit ends keeping what was typed.
        [](GUIText* text) {
            SGUITextDlgOptions options = text->GetSGUITextDlgOptions();
            // The edit ends for each selected text while the records are gathered, so it is closed
            // before the dialog appears and stays closed after a cancel.
            EndTextEdit(text);
            return options;
        }, [](SGUITextDlgOptions& m, const SGUITextDlgOptions& o) { MergeText(m, o, true); }, OSTextOptionsDialog, L"IDSX_ONTEXTOPTIONS", false,
        [](GUIText* object, const SGUITextDlgOptions& merged) {
            object->SetSGUITextDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditTextOptions");
}

bool EditTextAnnotationOptions(GPage*, const GUIObjectList& objects)
{
    return EditMerged<GUITextAnnotation, SGUITextAnnotationDlgOptions>(
        objects, [](GUITextAnnotation* annotation) {
            SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
            // The same order as for plain texts: the record is taken first and then the edit is
            // closed, so the record shows the annotation as it was while the edit was still open.
            EndTextEdit(annotation);
            return options;
        }, MergeTextAnnotation, OSTextAnnotationOptionsDialog, L"IDSX_ONTEXTANNOTATIONOPTIONS", false,
        [](GUITextAnnotation* object, const SGUITextAnnotationDlgOptions& merged) {
            object->SetSGUITextAnnotationDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditTextAnnotationOptions");
}

bool EditOvalAndRectOptions(GPage*, const GUIObjectList& objects, int kind)
{
    if (objects.empty())
        return false;
    // The type from the caller sets only the title and the undo name. Which setter runs is decided
    // object by object further down.
    const bool rectangles = kind == kStdTypePageRectangle;
    // Rectangles and ovals share one record; the getter of each kind sets
    // the record's kind for the dialog's title.
    auto get = [](GUIObject* object) {
        // The merge below runs with the general GUIObject type, so As lets both shapes through and
        // the real kind is found here. An object that is neither asserts and yields a default
        // record, which keeps the merge going.
        if (auto* rect = dynamic_cast<GUIRect*>(object))
            return rect->GetSGUIRectDlgOptions();
        auto* oval = dynamic_cast<GUIOval*>(object);
        OSAssert(oval != nullptr, kOptionEditingFile, "EditOvalAndRectOptions", __LINE__);
        return oval != nullptr ? oval->GetSGUIOvalDlgOptions() : GetDefaultSGUIOvalAndRectDlgOptions(false);
    };
    SGUIOvalAndRectDlgOptions merged = MergedRecord<GUIObject, SGUIOvalAndRectDlgOptions>(
        objects, get, MergeOvalOrRect, "EditOvalAndRectOptions");
    // The getter has set this from the first object; the caller's type takes precedence, so the
    // title and the undo name agree.
    merged.isRectangle = rectangles;
    if (!OSOvalAndRectOptionsDialog(&merged))
        return false;
    RecordUndo(rectangles ? L"IDSX_ONRECTANGLEOPTIONS" : L"IDSX_ONOVALOPTIONS", false);
    ApplyToAll<GUIObject>(
        objects,
        [&](GUIObject* object) {
            // Each object is tested again because the list is held as GUIObject pointers. Both
            // setters accept the one merged record.
            if (auto* rect = dynamic_cast<GUIRect*>(object))
                rect->SetSGUIRectDlgOptions(merged);
            else if (auto* oval = dynamic_cast<GUIOval*>(object))
                oval->SetSGUIOvalDlgOptions(merged);
            object->ApplyOptionChanges();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditOvalAndRectOptions");
    return true;
}

bool EditConstantOptions(GPage*, const GUIObjectList& objects)
{
    if (objects.empty())
        return false;
    // The first control's own edit stays open; a further one's ends
    // keeping what was typed, before its record is taken.
    auto* first = As<GUIConstant>(objects.front(), "EditConstantOptions", __LINE__);
    // A first object of the wrong kind ends the editor, since there is no record to start from; a
    // further one of the wrong kind is only passed over in the loop.
    if (first == nullptr)
        return false;
    SGUIConstantDlgOptions merged = first->GetSGUIConstantDlgOptions();
    for (size_t i = 1; i < objects.size(); ++i)
        if (auto* further = As<GUIConstant>(objects[i], "EditConstantOptions", __LINE__))
        {
            // MergedRecord treats every object alike and so cannot leave the first control's edit
            // open, which is why the loop is written out here.
            EndTextEdit(further);
            MergeConstant(merged, further->GetSGUIConstantDlgOptions());
        }
    if (!OSConstantOptionsDialog(&merged))
        return false;
    RecordUndo(L"IDSX_ONMATHCONSTANTSOPTIONS", false);
    // The first control's edit may still be open when the setter runs on it, as nothing above has
    // closed it.
    ApplyToAll<GUIConstant>(
        objects,
        [&](GUIConstant* constant) {
            constant->SetSGUIConstantDlgOptions(merged);
            constant->ApplyOptionChanges();
            constant->XInvalidate();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditConstantOptions");
    return true;
}

// --- Analysis boxes -------------------------------------------------------------------------

bool EditHelperDataIntegralOptions(GPage*, const GUIObjectList& objects)
{
    return EditMerged<GUIHelperDataIntegral, SGUIHelperDataIntegralDlgOptions>(
        objects, [](GUIHelperDataIntegral* object) { return object->GetSGUIHelperDataIntegralDlgOptions(); }, MergeIntegral, OSHelperIntegralOptionsDialog, L"IDSX_ONHELPERINTEGRALOPTIONS", false,
        [](GUIHelperDataIntegral* object, const SGUIHelperDataIntegralDlgOptions& merged) {
            // The order matters: the record goes in first, because the calculation at the end has
            // to use the new precision and range choice.
            object->SetSGUIHelperDataIntegralDlgOptions(merged);
            object->ApplyOptionChanges();
            object->UpdateCalculation();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditHelperDataIntegralOptions");
}

bool EditHelperDataStatisticsOptions(GPage*, const GUIObjectList& objects)
{
    // MergeIntegral fits here because it touches only the part of the record shared with
    // integrals. The calculation again runs last, after the new settings are in place.
    return EditMerged<GUIHelperDataStatistics, SGUIHelperDataStatisticsDlgOptions>(
        objects, [](GUIHelperDataStatistics* object) { return object->GetSGUIHelperDataStatisticsDlgOptions(); },
        MergeIntegral, OSHelperStatisticsOptionsDialog, L"IDSX_ONHELPERSTATISTICSOPTIONS", false,
        [](GUIHelperDataStatistics* object, const SGUIHelperDataStatisticsDlgOptions& merged) {
            object->SetSGUIHelperDataStatisticsDlgOptions(merged);
            object->ApplyOptionChanges();
            object->UpdateCalculation();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditHelperDataStatisticsOptions");
}

bool EditHelperExamineOptions(GPage*, const GUIObjectList& objects)
{
    // Only font name and size are compared, and nothing is recalculated: a font does not change
    // the examined values, so applying and invalidating is enough.
    return EditMerged<GUIHelperPointsTangent, SGUIHelperPointsTangentDlgOptions>(
        objects, [](GUIHelperPointsTangent* object) { return object->GetSGUIHelperPointsTangentDlgOptions(); },
        MergeFont, OSHelperExamineOptionsDialog, L"IDSX_ONHELPEREXAMINEOPTIONS", false,
        [](GUIHelperPointsTangent* object, const SGUIHelperPointsTangentDlgOptions& merged) {
            object->SetSGUIHelperPointsTangentDlgOptions(merged);
            object->ApplyOptionChanges();
            object->XInvalidate();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditHelperExamineOptions");
}

bool EditHelperLegendOptions(GPage*, const GUIObjectList& objects)
{
    // Works exactly like the examine editor, with the legend's own dialog and undo name. A group
    // added to the shared font record reaches both.
    return EditMerged<GUIHelperLegend, SGUIHelperLegendDlgOptions>(
        objects, [](GUIHelperLegend* object) { return object->GetSGUIHelperLegendDlgOptions(); }, MergeFont,
        OSHelperLegendOptionsDialog, L"IDSX_ONHELPERLEGENDOPTIONS", false,
        [](GUIHelperLegend* object, const SGUIHelperLegendDlgOptions& merged) {
            object->SetSGUIHelperLegendDlgOptions(merged);
            object->ApplyOptionChanges();
            object->XInvalidate();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditHelperLegendOptions");
}

bool EditHelperDataInterpCalcOptions(GPage* page, const GUIObjectList& objects, bool creating)
{
    // A plain cast is used here, so a first object of another kind gives false without an
    // assertion. The page is only checked for null and otherwise unused.
    auto* first = objects.empty() ? nullptr : dynamic_cast<GUIHelperDataInterpCalc*>(objects.front());
    if (page == nullptr || first == nullptr)
        return false;
    // No merge takes place: the dialog shows the first box's record with the flags its getter set,
    // even when further boxes differ.
    SGUIHelperDataInterpCalcDlgOptions options = first->GetSGUIHelperDataInterpCalcDlgOptions();
    if (!OSHelperInterpCalcOptionsDialog(&options))
        return false;
    // A new calculator is covered by the step its command recorded.
    if (!creating)
        RecordUndo(L"IDSX_ONHELPERINTERPCALCOPTIONS", false);
    // Every box in the list gets the first box's edited record and then recalculates. With boxes A
    // and B selected, B receives what the user saw for A.
    ApplyToAll<GUIHelperDataInterpCalc>(
        objects,
        [&](GUIHelperDataInterpCalc* box) {
            box->SetSGUIHelperDataInterpCalcDlgOptions(options);
            box->ApplyOptionChanges();
            box->UpdateCalculation();
        },
        {kMsgRemoveDanglingLinks, kMsgUnitsSwitched}, "EditHelperDataInterpCalcOptions");
    return true;
}

bool EditHelperDataCurveFitOptions(GPage*, const GUIObjectList& objects, bool linearFit, bool automaticFit)
{
    // Holds the boxes that really take part. The merge, the dialog and the setters use this list,
    // since the given one may contain fits of another kind.
    std::vector<GUIHelperDataCurveFit*> working;
    for (GUIObject* object : objects)
    {
        auto* box = As<GUIHelperDataCurveFit>(object, "EditHelperDataCurveFitOptions", __LINE__);
        if (box == nullptr)
            continue;
        bool linear = false;
        bool automatic = false;
        FitKindOf(box, &linear, &automatic);
        // Both properties must match. For an automatic linear call, two automatic linear boxes and
        // one manual linear box give a list of two, and the manual one keeps its options.
        if (automatic == automaticFit && linear == linearFit)
            working.push_back(box);
    }
    // If no box has the requested fit kind, the answer is false without a dialog, just as for an
    // empty selection.
    if (working.empty())
        return false;
    SGUIHelperDataCurveFitDlgOptions merged = working.front()->GetSGUIHelperDataCurveFitDlgOptions();
    // The first working box gives the base record, and MergeCurveFit may lengthen its coefficient
    // lists, so the dialog can show more coefficients than that box has.
    for (size_t i = 1; i < working.size(); ++i)
        MergeCurveFit(merged, working[i]->GetSGUIHelperDataCurveFitDlgOptions());
    // Only the automatic dialog needs to know about linear fits, for its layout; the manual one
    // has a single form.
    const bool confirmed = automaticFit ? OSHelperCurveFitOptionsDialog(&merged, linearFit)
                                        : OSManualCurveFitOptionsDialog(&merged);
    if (!confirmed)
        return false;
    // The undo name follows linearFit alone, so a manual linear fit is recorded under the linear
    // name. Column data is included in the step.
    RecordUndo(linearFit ? L"IDSX_ONHELPERLINEARFITOPTIONS" : L"IDSX_ONHELPERCURVEFITOPTIONS", true);
    // ApplyToAll is not used because it would need the list of general objects, which still holds
    // the boxes filtered out above.
    for (GUIHelperDataCurveFit* box : working)
    {
        box->SetSGUIHelperDataCurveFitDlgOptions(merged);
        box->ApplyOptionChanges();
    }
    // The message about changed fits goes out between the two that the other editors send, once
    // for all boxes.
    SendAllToAppBrain({kMsgRemoveDanglingLinks, kMsgCurveFitsChanged, kMsgUnitsSwitched});
    return true;
}

// --- The page -------------------------------------------------------------------------------

bool EditPageOptions(GPage* page)
{
    OSAssert(page != nullptr, kOptionEditingFile, "EditPageOptions", __LINE__);
    if (page == nullptr)
        return false;
    SPageOptions options = page->GetPageOptions();
    // This happens before the dialog, so the pending mark is cleared even if the user cancels. The
    // options were copied just before it.
    page->ClearPageInfoPending();
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // The index counts from 0 and the dialog from 1, so index 0 becomes page 1. Without a brain or
    // a document the number is 1 as well.
    options.pageNumber = document != nullptr ? document->GetCurrentPageIndex() + 1 : 1;
    if (!OSPageOptionsDialog(&options))
        return false;
    RecordUndo(L"IDSX_PAGEOPTIONS", false);
    page->SetPageOptions(options);
    // Page options can affect how the page's objects look, so all of them are invalidated once the
    // new options are in place.
    page->XInvalidateAllObjects();
    // Goes to the main window and not to the application brain, unlike the messages of the object
    // editors, and only after the options are set.
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    return true;
}
