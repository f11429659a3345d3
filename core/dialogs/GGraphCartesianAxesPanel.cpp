/*
 * Edits the X axis, the Y axis and the right Y axis of one or several Cartesian graphs in one
 * panel. SetControls fills the view from the record, the handlers keep controls and record in step
 * while the user works, and GetControls reads the final state back. Each axis has a format for its
 * limit texts and a pair of limits for linear and for log scale, so a switch of scale brings back
 * the numbers last used with it. The Set flags in the record mark values that are decided; an
 * undecided one shows as no selection or is left unfilled. The order inside SetControls matters,
 * because several helpers read their state from controls filled just before.
 */
#include "core/dialogs/GGraphCartesianAxesPanel.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GXOptionsDlg.h"
#include "core/dialogs/GYOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "core/resources/GHelpPages.h"

namespace
{
constexpr int kRowStripChart = 4;
// The rows of the scaling combos at which the user may type the limits. The strip-chart row is not
// among them, since its left entry holds a width.
bool TakesLimits(int row) { return row == 2 || row == 3; }
}   // namespace

GGraphCartesianAxesPanel::~GGraphCartesianAxesPanel() = default;

void GGraphCartesianAxesPanel::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// The stored limits go to the pair of the current scale, and the other pair gets defaults. A
// linear axis from -5 to 5 keeps those numbers and gets 1 to 1000000 for log; the linear limits
// are not carried over, as zero and negative numbers have no logarithm.
GGraphCartesianAxesPanel::Pairs GGraphCartesianAxesPanel::SeedPairs(bool log, double min, double max)
{
    Pairs pairs;
    if (log)
    {
        pairs.logMin = min;
        pairs.logMax = max;
        pairs.linearMin = 0.0;
        pairs.linearMax = 100.0;
    }
    else
    {
        pairs.linearMin = min;
        pairs.linearMax = max;
        pairs.logMin = 1.0;
        pairs.logMax = 1000000.0;
    }
    return pairs;
}

// Gives -1 when nothing is selected, which the callers treat as undecided.
int GGraphCartesianAxesPanel::Row(int controlID) const
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, controlID, &row);
    return row;
}

// Edit handling is off while the panel itself writes the text. Otherwise OnXLeftChanged or
// OnXRightChanged could take that text for typing and write it into the pair.
void GGraphCartesianAxesPanel::ShowX(int entryID, double value, GAxisLimitFormat::Shown* shown)
{
    fHandleEdits = false;
    fXFormat.Show(fPlatformWindow, entryID, value, shown);
    fHandleEdits = true;
}

void GGraphCartesianAxesPanel::SetControls()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianXAxisOptions& x = fOptions->xAxis;
    SGUIGraphCartesianYAxisOptions& y = fOptions->yAxis;
    SGUIGraphCartesianYAxisOptions& r = fOptions->rightYAxis;
    // The formats must be in place before the first limit is shown, since Show and the later
    // ReadText both depend on them.
    fXFormat = GAxisLimitFormat::Of(x);
    fYFormat = GAxisLimitFormat::Of(y);
    fRightYFormat = GAxisLimitFormat::Of(r);

    OSSetListItems(fPlatformWindow, kXColumnID, x.columnChoices, x.columnName, -1);
    // Graphs with different X columns show no selection, which GetControls reads back as
    // undecided.
    if (!x.columnSet)
        OSSetListSelection(fPlatformWindow, kXColumnID, -1);
    fX = SeedPairs(x.log, x.min, x.max);
    // Off strip chart the width starts as the span of the linear pair: limits 2 and 12 give 10.
    // For a log axis that pair holds its defaults 0 and 100, so the width starts at 100.
    fWidth = x.autoscale == kRowStripChart ? x.stripChartWidth : std::fabs(fX.linearMax - fX.linearMin);
    SetComboItemsFromStringRange(fPlatformWindow, kXScalingID, GetStringIndexByKey(L"IDSX_AUTOSCALE_SC_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_SC_LAST"), cppstring(), x.autoscale, true);
    if (!x.autoscaleSet)
        OSSetListSelection(fPlatformWindow, kXScalingID, -1);
    OSTriStateSetState(fPlatformWindow, kXLogID, x.logSet, x.log);
    OSTriStateSetState(fPlatformWindow, kYLogID, y.logSet, y.log);
    OSTriStateSetState(fPlatformWindow, kRightYLogID, r.logSet, r.log);
    // Needs the scaling combo and the log check filled, because it reads both back from the view.
    UpdateXScalingControls();
    FillRotationCombo();
    OSTriStateSetState(fPlatformWindow, kXAllMajorTicksID, x.allValuesAsMajorTicksSet, x.allValuesAsMajorTicks);
    if (x.log)
    {
        OSEnableControl(fPlatformWindow, kXAllMajorTicksID, false);
        OSEnableControl(fPlatformWindow, kXRotationID, false);
    }

    fY = SeedPairs(y.log, y.min, y.max);
    if (y.labelSet)
        OSSetControlText(fPlatformWindow, kYLabelID, y.label);
    SetComboItemsFromStringRange(fPlatformWindow, kYScalingID, GetStringIndexByKey(L"IDSX_AUTOSCALE_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_LAST"), cppstring(), y.autoscale, true);
    if (!y.autoscaleSet)
        OSSetListSelection(fPlatformWindow, kYScalingID, -1);
    // Limits the graphs do not share are not filled in.
    if (y.minSet)
        fYFormat.Show(fPlatformWindow, kYBottomID, y.min, &fYBottomShown);
    if (y.maxSet)
        fYFormat.Show(fPlatformWindow, kYTopID, y.max, &fYTopShown);
    // Used here only to enable or disable the limit entries by the row just selected.
    OnYScalingChanged();

    OSTriStateSetState(fPlatformWindow, kRightYShownID, r.axisOnSet, r.axisOn);
    UpdateRightYAxisControls();
    // Reads the selected X column from the combo, so that combo must already be filled.
    FillColumnTrees();
    fRightY = SeedPairs(r.log, r.min, r.max);
    if (r.labelSet)
        OSSetControlText(fPlatformWindow, kRightYLabelID, r.label);
    SetComboItemsFromStringRange(fPlatformWindow, kRightYScalingID, GetStringIndexByKey(L"IDSX_AUTOSCALE_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_LAST"), cppstring(), r.autoscale, true);
    if (!r.autoscaleSet)
        OSSetListSelection(fPlatformWindow, kRightYScalingID, -1);
    if (r.minSet)
        fRightYFormat.Show(fPlatformWindow, kRightYBottomID, r.min, &fRightYBottomShown);
    if (r.maxSet)
        fRightYFormat.Show(fPlatformWindow, kRightYTopID, r.max, &fRightYTopShown);
    // Repeated on purpose: the call inside UpdateRightYAxisControls ran before the right scaling
    // combo had its row.
    EnableRightYLimits();
}

// The left entry has two uses: the left limit, or on the strip-chart row the width, where caption
// and text change and the right entry is hidden. The row is copied into the record first, because
// OnXLogAxisClicked looks at x.autoscale; with no selection that is -1.
void GGraphCartesianAxesPanel::UpdateXScalingControls()
{
    SGUIGraphCartesianXAxisOptions& x = fOptions->xAxis;
    const int row = Row(kXScalingID);
    x.autoscale = row;
    const bool editable = TakesLimits(row) || row == kRowStripChart;
    OSEnableControl(fPlatformWindow, kXLeftID, editable);
    OSEnableControl(fPlatformWindow, kXRightID, editable);
    if (row == kRowStripChart)
    {
        OSSetControlText(fPlatformWindow, kXLeftCaptionID, GetStringByKey(L"IDSX_WIDTH_LABEL"));
        OSShowControl(fPlatformWindow, kXRightID, false);
        OSShowControl(fPlatformWindow, kXRightCaptionID, false);
        fHandleEdits = false;
        // A width is a span and not a position on the axis, so it is shown in a default format
        // instead of the axis's own. Edit handling is off for the same reason as in ShowX.
        GAxisLimitFormat().Show(fPlatformWindow, kXLeftID, fWidth, &fXLeftShown, true);
        fHandleEdits = true;
        // A strip chart is shown on a linear axis: the check is cleared and disabled, and
        // OnXLogAxisClicked passes the state on to the controls that depend on it.
        OSTriStateSetState(fPlatformWindow, kXLogID, x.logSet, false);
        OSEnableControl(fPlatformWindow, kXLogID, false);
        OnXLogAxisClicked();
        return;
    }
    // Puts back what the strip-chart branch changed.
    OSSetControlText(fPlatformWindow, kXLeftCaptionID, GetStringByKey(L"IDSX_LEFT_LABEL"));
    OSSetControlText(fPlatformWindow, kXRightCaptionID, GetStringByKey(L"IDSX_RIGHT_LABEL"));
    OSShowControl(fPlatformWindow, kXRightID, true);
    OSShowControl(fPlatformWindow, kXRightCaptionID, true);
    OSEnableControl(fPlatformWindow, kXLogID, true);
    OnXLogAxisClicked();
    // OnXLogAxisClicked returns early in a view without the log check, so the limits have to be
    // shown here as well.
    if (x.minSet)
        ShowX(kXLeftID, x.log ? fX.logMin : fX.linearMin, &fXLeftShown);
    if (x.maxSet)
        ShowX(kXRightID, x.log ? fX.logMax : fX.linearMax, &fXRightShown);
}

void GGraphCartesianAxesPanel::OnXLogAxisClicked()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianXAxisOptions& x = fOptions->xAxis;
    // Without the log check (this view's case) nothing is read or written.
    if (OSGetControlWidget(fPlatformWindow, kXLogID) == nullptr)
        return;
    // The click is settled first, then the state is read; what follows uses the new x.log.
    OSTriStateOnClick(fPlatformWindow, kXLogID, &x.logSet);
    OSTriStateGetState(fPlatformWindow, kXLogID, &x.logSet, &x.log);
    if (x.log)
    {
        // A log axis has neither a major tick at every value nor turned labels, so both are reset
        // here and their controls disabled below.
        OSTriStateSetState(fPlatformWindow, kXAllMajorTicksID, x.allValuesAsMajorTicksSet, false);
        ShowX(kXLeftID, fX.logMin, &fXLeftShown);
        ShowX(kXRightID, fX.logMax, &fXRightShown);
        // Must come before the refill, which takes its text from this field.
        x.tickAngle = 0.0;
        FillRotationCombo();
    }
    else if (x.autoscale != kRowStripChart)
    {
        // Skipped for a strip chart, where this text would overwrite the width in the left entry.
        ShowX(kXLeftID, fX.linearMin, &fXLeftShown);
        ShowX(kXRightID, fX.linearMax, &fXRightShown);
    }
    OSEnableControl(fPlatformWindow, kXAllMajorTicksID, !x.log);
    OSEnableControl(fPlatformWindow, kXRotationID, !x.log);
}

// An undecided angle gives an empty text and no selection; GetControls leaves the angle alone when
// the text is empty.
void GGraphCartesianAxesPanel::FillRotationCombo()
{
    const SGUIGraphCartesianXAxisOptions& x = fOptions->xAxis;
    const cppstring rotation = x.tickAngleSet ? GAxisLimitFormat::NumberText(x.tickAngle) : cppstring();
    OSSetListItems(fPlatformWindow, kXRotationID, GXOptionsDlg::RotationChoices(), rotation, -1);
    if (!x.tickAngleSet)
        OSSetListSelection(fPlatformWindow, kXRotationID, -1);
}

// The trees offer only the data sets that OfferedDataSets gives for the selected X column. With no
// selection the name is empty.
void GGraphCartesianAxesPanel::FillColumnTrees()
{
    const SGUIGraphCartesianXAxisOptions& x = fOptions->xAxis;
    const int row = Row(kXColumnID);
    const cppstring name =
        row >= 0 && size_t(row) < x.columnChoices.size() ? x.columnChoices[size_t(row)] : cppstring();
    const std::vector<uint32_t> dataSets = GYOptionsDlg::OfferedDataSets(name);
    GYOptionsDlg::FillColumnTree(fPlatformWindow, kYTreeID, dataSets, fOptions->yAxis);
    GYOptionsDlg::FillColumnTree(fPlatformWindow, kRightYTreeID, dataSets, fOptions->rightYAxis);
}

void GGraphCartesianAxesPanel::OnXColumnChanged()
{
    if (fOptions == nullptr)
        return;
    // The checked columns must be saved before the refill, which draws the trees from the record;
    // otherwise choices made since the last read would be lost.
    GYOptionsDlg::ReadColumnTree(fPlatformWindow, kYTreeID, &fOptions->yAxis);
    GYOptionsDlg::ReadColumnTree(fPlatformWindow, kRightYTreeID, &fOptions->rightYAxis);
    FillColumnTrees();
}

void GGraphCartesianAxesPanel::OnXScalingChanged()
{
    if (fOptions != nullptr)
        UpdateXScalingControls();
}

void GGraphCartesianAxesPanel::OnYScalingChanged()
{
    const bool editable = TakesLimits(Row(kYScalingID));
    OSEnableControl(fPlatformWindow, kYBottomID, editable);
    OSEnableControl(fPlatformWindow, kYTopID, editable);
}

void GGraphCartesianAxesPanel::EnableRightYLimits()
{
    // The right limits need both a scaling row that takes limits and a right axis that is on. The
    // five extra controls follow the same condition.
    const bool enable = TakesLimits(Row(kRightYScalingID)) && fOptions != nullptr && fOptions->rightYAxis.axisOn;
    for (int id : {kRightYBottomID, kRightYTopID, kRightYExtra5ID, kRightYExtra1ID, kRightYExtra2ID, kRightYExtra4ID,
                   kRightYExtra3ID})
        OSEnableControl(fPlatformWindow, id, enable);
}

// Follows r.axisOn in the record, so callers must update that first. With the axis off the log
// check is shown cleared and the other controls are disabled.
void GGraphCartesianAxesPanel::UpdateRightYAxisControls()
{
    SGUIGraphCartesianYAxisOptions& r = fOptions->rightYAxis;
    if (!r.axisOn)
        OSTriStateSetState(fPlatformWindow, kRightYLogID, r.logSet, false);
    for (int id : {kRightYLabelID, kRightYTreeID, kRightYScalingID, kRightYLogID})
        OSEnableControl(fPlatformWindow, id, r.axisOn);
    OSTreeEnable(fPlatformWindow, kRightYTreeID, r.axisOn);
    EnableRightYLimits();
}

void GGraphCartesianAxesPanel::OnRightYAxisClicked()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& r = fOptions->rightYAxis;
    // The new state has to reach the record before the controls are updated from it.
    OSTriStateOnClick(fPlatformWindow, kRightYShownID, &r.axisOnSet);
    OSTriStateGetState(fPlatformWindow, kRightYShownID, &r.axisOnSet, &r.axisOn);
    UpdateRightYAxisControls();
}

void GGraphCartesianAxesPanel::OnYLabelChanged()
{
    // A typed label counts as decided, even if the graphs had different ones.
    if (fOptions != nullptr)
        fOptions->yAxis.labelSet = true;
}

void GGraphCartesianAxesPanel::OnAllMajorTicksClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kXAllMajorTicksID, &fOptions->xAxis.allValuesAsMajorTicksSet);
}

// Text goes where the scaling row says: into the limit of the current scale, or into fWidth for a
// strip chart, so each comes back when the user returns to that row. Other rows ignore the text.
void GGraphCartesianAxesPanel::OnXLeftChanged()
{
    if (!fHandleEdits || fOptions == nullptr)
        return;
    const int row = Row(kXScalingID);
    cppstring text;
    OSGetControlText(fPlatformWindow, kXLeftID, &text);
    if (TakesLimits(row))
        (fOptions->xAxis.log ? fX.logMin : fX.linearMin) = fXFormat.ReadText(text, fXLeftShown);
    else if (row == kRowStripChart)
        fWidth = ConvertStringToReal(text);
}

void GGraphCartesianAxesPanel::OnXRightChanged()
{
    if (!fHandleEdits || fOptions == nullptr)
        return;
    // No row is checked here, as the right entry has only one use and is hidden for a strip chart.
    cppstring text;
    OSGetControlText(fPlatformWindow, kXRightID, &text);
    (fOptions->xAxis.log ? fX.logMax : fX.linearMax) = fXFormat.ReadText(text, fXRightShown);
}

// Stores the number in the pair of the current scale only, so OnYLogAxisClicked can bring the
// other pair back unchanged.
void GGraphCartesianAxesPanel::OnYBottomChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kYBottomID, &text);
    (fOptions->yAxis.log ? fY.logMin : fY.linearMin) = fYFormat.ReadText(text, fYBottomShown);
}

void GGraphCartesianAxesPanel::OnYTopChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kYTopID, &text);
    (fOptions->yAxis.log ? fY.logMax : fY.linearMax) = fYFormat.ReadText(text, fYTopShown);
}

// Works like the left Y axis, with the pair, format and shown text of the right one.
void GGraphCartesianAxesPanel::OnRightYBottomChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kRightYBottomID, &text);
    (fOptions->rightYAxis.log ? fRightY.logMin : fRightY.linearMin) =
        fRightYFormat.ReadText(text, fRightYBottomShown);
}

void GGraphCartesianAxesPanel::OnRightYTopChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kRightYTopID, &text);
    (fOptions->rightYAxis.log ? fRightY.logMax : fRightY.linearMax) = fRightYFormat.ReadText(text, fRightYTopShown);
}

// Switches which pair is in view. An axis seeded with 0 to 10 shows 1 to 1000000 after the first
// click and, if nothing was typed in between, 0 to 10 again after the second.
void GGraphCartesianAxesPanel::OnYLogAxisClicked()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& y = fOptions->yAxis;
    OSTriStateOnClick(fPlatformWindow, kYLogID, &y.logSet);
    OSTriStateGetState(fPlatformWindow, kYLogID, &y.logSet, &y.log);
    fYFormat.Show(fPlatformWindow, kYBottomID, y.log ? fY.logMin : fY.linearMin, &fYBottomShown);
    fYFormat.Show(fPlatformWindow, kYTopID, y.log ? fY.logMax : fY.linearMax, &fYTopShown);
}

// Same exchange for the right axis, using its own pair.
void GGraphCartesianAxesPanel::OnRightYLogAxisClicked()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& r = fOptions->rightYAxis;
    OSTriStateOnClick(fPlatformWindow, kRightYLogID, &r.logSet);
    OSTriStateGetState(fPlatformWindow, kRightYLogID, &r.logSet, &r.log);
    fRightYFormat.Show(fPlatformWindow, kRightYBottomID, r.log ? fRightY.logMin : fRightY.linearMin,
                       &fRightYBottomShown);
    fRightYFormat.Show(fPlatformWindow, kRightYTopID, r.log ? fRightY.logMax : fRightY.linearMax, &fRightYTopShown);
}

// Reads one limit without losing digits that the entry does not show. An untouched entry gives the
// number behind its text, and a text equal to the stored value's own text changes nothing: if
// 1.23456 is displayed as 1.23, it stays 1.23456. Only another text replaces the value.
void GGraphCartesianAxesPanel::ReadLimit(int entryID, const GAxisLimitFormat& format,
                                         const GAxisLimitFormat::Shown& shown, double* value, bool* set)
{
    // A view may lack the entry; value and flag then stay as they are.
    if (OSGetControlWidget(fPlatformWindow, entryID) == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, entryID, &text);
    bool untouched = false;
    const double read = format.ReadText(text, shown, &untouched);
    if (untouched)
        *value = read;
    else if (text == format.ToText(*value))
        ;   // the stored value's own text
    else if (format.IsTimeOfDay() || !(read == *value))
        *value = read;
    // An undecided limit becomes decided only with a finite number. A flag that is already true is
    // not lowered.
    if (!*set)
        *set = std::isfinite(*value);
}

// Reads the whole panel at the end. Lists without a selection clear their Set flag, so an
// undecided value is not applied as if chosen.
void GGraphCartesianAxesPanel::GetControls()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianXAxisOptions& x = fOptions->xAxis;
    SGUIGraphCartesianYAxisOptions& y = fOptions->yAxis;
    SGUIGraphCartesianYAxisOptions& r = fOptions->rightYAxis;

    const int column = Row(kXColumnID);
    x.columnSet = column != -1;
    if (x.columnSet && size_t(column) < x.columnChoices.size())
        x.columnName = x.columnChoices[size_t(column)];
    // With no selection x.autoscale is not written here and only the flag is cleared.
    const int xRow = Row(kXScalingID);
    x.autoscaleSet = xRow != -1;
    if (x.autoscaleSet)
        x.autoscale = xRow;
    // The left entry holds the width in this case, so it must not be read as x.min.
    if (xRow == kRowStripChart)
    {
        cppstring text;
        OSGetControlText(fPlatformWindow, kXLeftID, &text);
        // Uses the same default format and final argument as the code that showed the width.
        x.stripChartWidth = GAxisLimitFormat().ReadText(text, fXLeftShown, nullptr, true);
        if (!x.minSet)
            x.minSet = std::isfinite(x.min);
    }
    else
        ReadLimit(kXLeftID, fXFormat, fXLeftShown, &x.min, &x.minSet);
    ReadLimit(kXRightID, fXFormat, fXRightShown, &x.max, &x.maxSet);
    cppstring rotation;
    OSGetControlText(fPlatformWindow, kXRotationID, &rotation);
    if (!rotation.empty())
    {
        x.tickAngleSet = true;
        x.tickAngle = ConvertStringToReal(rotation);
    }
    OSTriStateGetState(fPlatformWindow, kXAllMajorTicksID, &x.allValuesAsMajorTicksSet, &x.allValuesAsMajorTicks);
    GYOptionsDlg::ReadColumnTree(fPlatformWindow, kYTreeID, &y);

    const int yRow = Row(kYScalingID);
    y.autoscaleSet = yRow != -1;
    // Takes the row even when it is -1, so the number has meaning only while autoscaleSet is true.
    y.autoscale = yRow;
    ReadLimit(kYBottomID, fYFormat, fYBottomShown, &y.min, &y.minSet);
    ReadLimit(kYTopID, fYFormat, fYTopShown, &y.max, &y.maxSet);
    OSGetControlText(fPlatformWindow, kYLabelID, &y.label);

    // The log states must be read before the column checks at the end, which run only for log
    // axes.
    OSTriStateGetState(fPlatformWindow, kXLogID, &x.logSet, &x.log);
    OSTriStateGetState(fPlatformWindow, kYLogID, &y.logSet, &y.log);
    OSTriStateGetState(fPlatformWindow, kRightYLogID, &r.logSet, &r.log);
    OSTriStateGetState(fPlatformWindow, kRightYShownID, &r.axisOnSet, &r.axisOn);
    // With the right axis off its columns, scaling, limits and label are not read, and the record
    // keeps the earlier ones.
    if (r.axisOn)
    {
        GYOptionsDlg::ReadColumnTree(fPlatformWindow, kRightYTreeID, &r);
        const int rRow = Row(kRightYScalingID);
        r.autoscaleSet = rRow != -1;
        r.autoscale = rRow;
        ReadLimit(kRightYBottomID, fRightYFormat, fRightYBottomShown, &r.min, &r.minSet);
        ReadLimit(kRightYTopID, fRightYFormat, fRightYTopShown, &r.max, &r.maxSet);
        OSGetControlText(fPlatformWindow, kRightYLabelID, &r.label);
    }
    if (x.log)
    {
        GApplicationBrain* brain = GetAppBrain();
        GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
        GColumn* found = world != nullptr ? world->GetColumnWithUnits(x.columnName) : nullptr;
        // A log X axis is allowed only for a numeric column. If there is no application brain, no
        // data world or no column of that name, the answer is false.
        x.logAllowed = found != nullptr && found->GetDataType() == kColumnDataNumeric;
    }
    // The Y axes have their own check over their columns; the flag tells it which of the two it is
    // given.
    if (y.log)
        GYOptionsDlg::CheckLogAllowed(&y, false);
    if (r.log)
        GYOptionsDlg::CheckLogAllowed(&r, true);
}
