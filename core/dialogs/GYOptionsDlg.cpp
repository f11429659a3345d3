/*
 * Edits the Y axis part of a graph record: its checked columns, scaling, limits, label and log
 * setting. Initialize fills the column tree and the entries, and OnOK reads them back and
 * validates the record. Between the two, the edit handlers keep a linear and a logarithmic pair of
 * limits, so OnLogAxisChanged can show the pair of the new scale. The tree helpers and
 * CheckLogAllowed work only on their arguments and the application's data.
 */
#include "core/dialogs/GYOptionsDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"


GYOptionsDlg::~GYOptionsDlg() = default;

std::vector<uint32_t> GYOptionsDlg::OfferedDataSets(const cppstring& xColumnName)
{
    GDataWorld* world = GetAppDataWorld();
    if (world == nullptr)
        return {};
    // If the X column's name occurs in several data sets, only those are offered: a name found in
    // sets 1 and 3 of four offers 1 and 3. Otherwise all children of the data world are offered.
    if (world->IsNameInMultipleDataSets(xColumnName))
        return world->GetDataSetsWithNamedChild(xColumnName);
    return GetChildIDVector(world);
}

void GYOptionsDlg::FillColumnTree(void* window, int treeID, const std::vector<uint32_t>& dataSets,
                                  const SGUIGraphCartesianYAxisOptions& axis)
{
    std::vector<uint32_t> checked, expanded;
    if (axis.columnIDsSet)
        for (uint32_t id : axis.columnIDs)
        {
            GStdObject* object = FindObjectByID(id);
            // An ID whose object is gone is dropped, so it is not checked in the tree.
            if (object == nullptr)
                continue;
            checked.push_back(id);
            GStdObject* owner = object->GetParent();
            // Opens the data set of each checked column so that the check marks can be seen. Two
            // checked columns of one set add its ID twice.
            if (owner != nullptr && owner->GetStdType() == kStdTypeDataSet)
                expanded.push_back(owner->GetID());
        }
    if (expanded.empty())
        expanded = dataSets;
    OSTreeFill(window, treeID, dataSets, expanded, checked);
}

bool GYOptionsDlg::ReadColumnTree(void* window, int treeID, SGUIGraphCartesianYAxisOptions* axis)
{
    std::vector<uint32_t> ids;
    if (axis == nullptr || !OSTreeGetCheckedIDs(window, treeID, &ids))
        return false;
    // Columns not marked as set stay so until the tree differs from the record. With an empty
    // list, a tree with nothing checked changes nothing, while checking column 7 stores {7} and
    // raises the flag.
    if (axis->columnIDsSet || ids != axis->columnIDs)
    {
        axis->columnIDsSet = true;
        axis->columnIDs = ids;
    }
    return true;
}

void GYOptionsDlg::CheckLogAllowed(SGUIGraphCartesianYAxisOptions* axis, bool strict)
{
    GDataWorld* world = GetAppDataWorld();
    if (axis == nullptr || world == nullptr)
        return;
    // The first column that is not numeric ends the loop with false, even after numeric ones gave
    // true. A missing column does the same if strict and is skipped otherwise. An empty list, or
    // one with only skipped columns, leaves logAllowed unchanged.
    for (uint32_t id : axis->columnIDs)
    {
        GColumn* column = world->GetColumn(id);
        if (column == nullptr)
        {
            if (!strict)
                continue;
            axis->logAllowed = false;
            return;
        }
        if (column->GetDataType() != kColumnDataNumeric)
        {
            axis->logAllowed = false;
            return;
        }
        axis->logAllowed = true;
    }
}

void GYOptionsDlg::Initialize(void* view, SGUIGraphCartesianYAxisOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& y = *fOptions;
    fFormat = GAxisLimitFormat::Of(y);
    FillColumnTree(fPlatformWindow, kTreeID, OfferedDataSets(y.xColumnName), y);
    SetComboItemsFromStringRange(fPlatformWindow, kScalingID, GetStringIndexByKey(L"IDSX_AUTOSCALE_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_LAST"), cppstring(), y.autoscale, true);
    if (!y.autoscaleSet)
        OSSetListSelection(fPlatformWindow, kScalingID, -1);
    if (y.minSet)
        fFormat.Show(fPlatformWindow, kBottomID, y.min, &fBottomShown);
    if (y.maxSet)
        fFormat.Show(fPlatformWindow, kTopID, y.max, &fTopShown);
    // The pairs are filled after the entries are shown, so the record's own numbers stand even if
    // showing them causes an edit event. The unused scale starts at 0 to 100 or 1 to 1000000.
    if (y.log)
    {
        fLogMin = y.min;
        fLogMax = y.max;
        fLinearMin = 0.0;
        fLinearMax = 100.0;
    }
    else
    {
        fLinearMin = y.min;
        fLinearMax = y.max;
        fLogMin = 1.0;
        fLogMax = 1000000.0;
    }
    OnScalingChanged();
    if (y.labelSet)
        OSSetControlText(fPlatformWindow, kLabelID, y.label);
    OSTriStateSetState(fPlatformWindow, kLogID, y.logSet, y.log);
}

void GYOptionsDlg::OnScalingChanged()
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, kScalingID, &row);
    // Rows 2 and 3 take typed limits; with another row, or no selection, both entries are
    // disabled.
    const bool editable = row == 2 || row == 3;
    OSEnableControl(fPlatformWindow, kBottomID, editable);
    OSEnableControl(fPlatformWindow, kTopID, editable);
}

void GYOptionsDlg::OnLabelChanged()
{
    if (fOptions != nullptr)
        fOptions->labelSet = true;
}

void GYOptionsDlg::OnTopChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kTopID, &text);
    (fOptions->log ? fLogMax : fLinearMax) = fFormat.ReadText(text, fTopShown);
}

void GYOptionsDlg::OnBottomChanged()
{
    if (fOptions == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kBottomID, &text);
    (fOptions->log ? fLogMin : fLinearMin) = fFormat.ReadText(text, fBottomShown);
}

void GYOptionsDlg::OnLogAxisChanged()
{
    if (fOptions == nullptr)
        return;
    SGUIGraphCartesianYAxisOptions& y = *fOptions;
    // The new state is read first because it decides which pair is shown. Until then typed limits
    // went to the pair of the old scale.
    OSTriStateGetState(fPlatformWindow, kLogID, &y.logSet, &y.log);
    fFormat.Show(fPlatformWindow, kBottomID, y.log ? fLogMin : fLinearMin, &fBottomShown);
    fFormat.Show(fPlatformWindow, kTopID, y.log ? fLogMax : fLinearMax, &fTopShown);
}

bool GYOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIGraphCartesianYAxisOptions& y = *fOptions;
    // If the tree cannot be read, the record keeps its columns and the rest is still read.
    ReadColumnTree(fPlatformWindow, kTreeID, &y);
    int row = -1;
    OSGetListSelection(fPlatformWindow, kScalingID, &row);
    y.autoscaleSet = row != -1;
    y.autoscale = row;
    // An entry left as the dialog wrote it keeps its value exactly.
    y.min = fFormat.Read(fPlatformWindow, kBottomID, fBottomShown);
    // A number that is not finite marks the limit as not set.
    y.minSet = std::isfinite(y.min);
    y.max = fFormat.Read(fPlatformWindow, kTopID, fTopShown);
    y.maxSet = std::isfinite(y.max);
    OSGetControlText(fPlatformWindow, kLabelID, &y.label);
    OSTriStateGetState(fPlatformWindow, kLogID, &y.logSet, &y.log);
    // Runs after the columns and the log state are read and before the validation. Being strict,
    // it disallows the log axis if one of the columns no longer exists.
    if (y.log && !y.columnIDs.empty())
        CheckLogAllowed(&y, true);
    return ValidateYAxisOptions(y) == 0;
}

void GYOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
