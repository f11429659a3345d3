/*
 * Edits the right Y axis record in place. Initialize fills the controls from it and keeps one pair
 * of limits for the linear scale and one for the logarithmic scale. While the dialog is open, the
 * change handlers update those pairs, and the log and axis check boxes write straight into the
 * record. OnOK then reads every control back and lets the validation against the left axis decide
 * whether the dialog may close. Each setting travels with a "set" flag; where it is off, the
 * control starts without a definite value.
 */
#include "core/dialogs/GDoubleYOptionsDlg.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/dialogs/GYOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "core/resources/GHelpPages.h"

GDoubleYOptionsDlg::~GDoubleYOptionsDlg() = default;

void GDoubleYOptionsDlg::Initialize(void* view, SGUIGraphCartesianYAxisOptions* rightYAxis,
                                    SGUIGraphCartesianYAxisOptions* yAxis)
{
    fPlatformWindow = view;
    fOptions = rightYAxis;
    fLeftYOptions = yAxis;
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& r = *fOptions;
    fFormat = GAxisLimitFormat::Of(r);
    GYOptionsDlg::FillColumnTree(fPlatformWindow, kTreeID, GYOptionsDlg::OfferedDataSets(r.xColumnName), r);
    SetComboItemsFromStringRange(fPlatformWindow, kScalingID, GetStringIndexByKey(L"IDSX_AUTOSCALE_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_LAST"), cppstring(), r.autoscale, true);
    // No row is selected when the record has no definite scaling, so OnOK can tell "left alone"
    // (-1) from a real choice.
    if (!r.autoscaleSet)
        OSSetListSelection(fPlatformWindow, kScalingID, -1);
    if (r.minSet)
        fFormat.Show(fPlatformWindow, kBottomID, r.min, &fBottomShown);
    if (r.maxSet)
        fFormat.Show(fPlatformWindow, kTopID, r.max, &fTopShown);
    // The record holds limits for its current scale only, so the other scale starts from defaults:
    // 0 to 100 for linear, 1 to 1000000 for logarithmic, where a limit of 0 would be impossible.
    if (r.log)
    {
        fLogMin = r.min;
        fLogMax = r.max;
        fLinearMin = 0.0;
        fLinearMax = 100.0;
    }
    else
    {
        fLinearMin = r.min;
        fLinearMax = r.max;
        fLogMin = 1.0;
        fLogMax = 1000000.0;
    }
    OnScalingChanged();
    if (r.labelSet)
        OSSetControlText(fPlatformWindow, kLabelID, r.label);
    OSTriStateSetState(fPlatformWindow, kAxisShownID, r.axisOnSet, r.axisOn);
    OSTriStateSetState(fPlatformWindow, kLogID, r.logSet, r.log);
    OSEnableControl(fPlatformWindow, kLogID, r.axisOn);
}

// Only rows 2 and 3 take typed limits. With no selection the row stays -1 and both entries are
// disabled.
void GDoubleYOptionsDlg::OnScalingChanged()
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, kScalingID, &row);
    const bool editable = row == 2 || row == 3;
    OSEnableControl(fPlatformWindow, kBottomID, editable);
    OSEnableControl(fPlatformWindow, kTopID, editable);
}

// Swaps the shown limits for the pair of the new scale. A linear axis of 0 to 50 shows 1 and
// 1000000 when log is ticked, and 0 and 50 again when it is unticked.
void GDoubleYOptionsDlg::OnLogAxisChanged()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& r = *fOptions;
    OSTriStateGetState(fPlatformWindow, kLogID, &r.logSet, &r.log);
    fFormat.Show(fPlatformWindow, kBottomID, r.log ? fLogMin : fLinearMin, &fBottomShown);
    fFormat.Show(fPlatformWindow, kTopID, r.log ? fLogMax : fLinearMax, &fTopShown);
}

// The typed limit goes into the pair of the scale now in force, so it survives switching the scale
// back and forth.
void GDoubleYOptionsDlg::OnTopChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kTopID, &text);
    (fOptions->log ? fLogMax : fLinearMax) = fFormat.ReadText(text, fTopShown);
}

void GDoubleYOptionsDlg::OnBottomChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kBottomID, &text);
    (fOptions->log ? fLogMin : fLinearMin) = fFormat.ReadText(text, fBottomShown);
}

void GDoubleYOptionsDlg::OnRightYAxisChanged()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& r = *fOptions;
    OSTriStateGetState(fPlatformWindow, kAxisShownID, &r.axisOnSet, &r.axisOn);
    if (!r.axisOn)
        OSTriStateSetState(fPlatformWindow, kLogID, r.logSet, false);
    OSEnableControl(fPlatformWindow, kLabelID, r.axisOn);
    OSEnableControl(fPlatformWindow, kTreeID, r.axisOn);
    OSTreeEnable(fPlatformWindow, kTreeID, r.axisOn);
    OSEnableControl(fPlatformWindow, kScalingID, r.axisOn);
    OSEnableControl(fPlatformWindow, kLogID, r.axisOn);
    // Runs last so that the limit entries follow the selected scaling row.
    OnScalingChanged();
}

bool GDoubleYOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIGraphCartesianYAxisOptions& r = *fOptions;
    bool ok = true;
    OSTriStateGetState(fPlatformWindow, kAxisShownID, &r.axisOnSet, &r.axisOn);
    std::vector<uint32_t> ids;
    if (OSTreeGetCheckedIDs(fPlatformWindow, kTreeID, &ids))
    {
        // An unchanged selection that was indefinite from the start stays indefinite; storing it
        // would set columnIDsSet.
        if (!r.columnIDsSet && ids == r.columnIDs)
        {
        }
        else if (r.axisOn && ids.empty())
        {
            // A visible axis needs a column. Yes turns the axis off and goes on; No makes OnOK
            // return false, though the remaining controls are still stored.
            if (YesNo(GetStringByKey(L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY")))
                r.axisOn = false;
            else
                ok = false;
        }
        else
        {
            r.columnIDsSet = true;
            r.columnIDs = ids;
        }
    }
    int row = -1;
    OSGetListSelection(fPlatformWindow, kScalingID, &row);
    r.autoscaleSet = row != -1;
    r.autoscale = row;
    // An entry left as the dialog wrote it keeps its value exactly.
    r.min = fFormat.Read(fPlatformWindow, kBottomID, fBottomShown);
    // An entry that gives no finite number leaves its limit marked as not set.
    r.minSet = std::isfinite(r.min);
    r.max = fFormat.Read(fPlatformWindow, kTopID, fTopShown);
    r.maxSet = std::isfinite(r.max);
    OSGetControlText(fPlatformWindow, kLabelID, &r.label);
    OSTriStateGetState(fPlatformWindow, kLogID, &r.logSet, &r.log);
    if (r.log && !r.columnIDs.empty())
        GYOptionsDlg::CheckLogAllowed(&r, true);
    // Stands in for the left axis when the caller gave none, with its columns marked as not set.
    SGUIGraphCartesianYAxisOptions noLeft;
    noLeft.columnIDsSet = false;
    const int32_t result = ValidateDoubleYAxisOptions(r, fLeftYOptions != nullptr ? *fLeftYOptions : noLeft);
    return ok && result == 0;
}

void GDoubleYOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
