#include "core/dialogs/GThermometerOptionsDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/resources/GHelpPages.h"

namespace
{
cppstring NumberText(double value) { return ConvertRealToString(value, 3, kRealFormatGeneral, false); }
}   // namespace

GThermometerOptionsDlg::~GThermometerOptionsDlg() = default;

void GThermometerOptionsDlg::Initialize(void* window, SGUIThermometerDlgOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GThermometerOptionsDlg.cpp", "Initialize", __LINE__);
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    SGUIThermometerDlgOptions& o = *fOptions;
    OSSetListItems(window, kColumnID, o.columnNames, o.applyColumn ? o.columnName : cppstring(), -1);
    if (!o.applyColumn)
        OSSetListSelection(window, kColumnID, -1);
    OSTriStateSetState(window, kHideColumnNameID, o.applyHideColumnName, o.hideColumnName);
    OSTriStateSetState(window, kLogAxisID, o.applyLog, o.log);
    OSShowControl(window, kLogAxisID, false);
    const cppstring units = o.hasUnits ? o.units : cppstring();
    OSSetControlText(window, kTopUnitsID, units);
    OSSetControlText(window, kBottomUnitsID, units);
    if (o.log)
    {
        fLogBottom = o.min;
        fLogTop = o.max;
        fLinearBottom = 0.0;
        fLinearTop = 100.0;
    }
    else
    {
        fLinearBottom = o.min;
        fLinearTop = o.max;
        fLogBottom = 1.0;
        fLogTop = 1000000.0;
    }
    if (o.applyMin)
        OSSetControlText(window, kBottomID, NumberText(o.min));
    if (o.applyMax)
        OSSetControlText(window, kTopID, NumberText(o.max));
    fBottomEdited = fTopEdited = false;
    fSecondAxisRadioIDs = {kFahrenheitID, kCelsiusID, kNoneID};
    if (o.applySecondAxis)
    {
        const int chosen = o.secondAxis == 1 ? kCelsiusID : o.secondAxis == 2 ? kFahrenheitID : o.secondAxis == 0 ? kNoneID : 0;
        SetRadioButtonGroup(window, fSecondAxisRadioIDs, chosen);
    }
}

bool GThermometerOptionsDlg::ValidateScale()
{
    void* window = fPlatformWindow;
    SGUIThermometerDlgOptions& o = *fOptions;
    const bool logScale = o.applyLog && o.log;
    if (o.applyMin)
    {
        if (fBottomEdited)
            o.min = GetEntryNumber(window, kBottomID);
        if (!std::isfinite(o.min))
            return RefuseWithMessage(window, L"IDSX_THERMOMETER_WARNING_INVALIDMIN", kBottomID);
        if (logScale && o.min < 1.0)
            return RefuseWithMessage(window, L"IDSX_WARNING_BAD_LOG_VALUE_BOTTOM", kBottomID);
    }
    if (o.applyMax)
    {
        if (fTopEdited)
            o.max = GetEntryNumber(window, kTopID);
        if (!std::isfinite(o.max))
            return RefuseWithMessage(window, L"IDSX_THERMOMETER_WARNING_INVALIDMAX", kTopID);
        if (logScale && o.max < 1.0)
            return RefuseWithMessage(window, L"IDSX_WARNING_BAD_LOG_VALUE_TOP", kTopID);
    }
    if (o.applyMin && o.applyMax && AreNearlyEqual(o.min, o.max))
        return RefuseWithMessage(window, L"IDSX_WARNING_BADTOPBOTTOM", kBottomID);
    return true;
}

bool GThermometerOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SGUIThermometerDlgOptions& o = *fOptions;
    int row = -1;
    OSGetListSelection(window, kColumnID, &row);
    o.applyColumn = row >= 0 && size_t(row) < o.columnNames.size();
    if (o.applyColumn)
        o.columnName = o.columnNames[size_t(row)];
    OSTriStateGetState(window, kHideColumnNameID, &o.applyHideColumnName, &o.hideColumnName);
    OSTriStateGetState(window, kLogAxisID, &o.applyLog, &o.log);
    const bool valid = ValidateScale();
    // The second axis is read also after a refusal.
    const int values[] = {2, 1, 0};
    for (size_t i = 0; i < fSecondAxisRadioIDs.size() && i < 3; ++i)
    {
        bool on = false;
        OSGetCheck(window, fSecondAxisRadioIDs[i], &on);
        if (on)
        {
            o.applySecondAxis = true;
            o.secondAxis = values[i];
        }
    }
    return valid;
}

void GThermometerOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GThermometerOptionsDlg::OnColumnChanged()
{
    fOptions->applyColumn = true;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kColumnID, &row);
    if (row < 0 || size_t(row) >= fOptions->columnNames.size())
        return;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GColumn* column = world != nullptr ? world->FindColumnByFullName(fOptions->columnNames[size_t(row)]) : nullptr;
    if (column == nullptr)
        return;
    const cppstring units = column->GetUnits();
    if (units == fOptions->units)
        return;
    fOptions->units = units;
    OSSetControlText(fPlatformWindow, kTopUnitsID, units);
    OSSetControlText(fPlatformWindow, kBottomUnitsID, units);
}

void GThermometerOptionsDlg::OnHideColumnNameClicked()
{
    OSTriStateOnClick(fPlatformWindow, kHideColumnNameID, &fOptions->applyHideColumnName);
}

// Each kind of scale brings back the range last used with it.
void GThermometerOptionsDlg::OnLogAxisChanged()
{
    OSTriStateOnClick(fPlatformWindow, kLogAxisID, &fOptions->applyLog);
    bool on = false;
    OSGetCheck(fPlatformWindow, kLogAxisID, &on);
    const double bottom = GetEntryNumber(fPlatformWindow, kBottomID);
    const double top = GetEntryNumber(fPlatformWindow, kTopID);
    if (on)
    {
        fLinearBottom = bottom;
        fLinearTop = top;
    }
    else
    {
        fLogBottom = bottom;
        fLogTop = top;
    }
    OSSetControlText(fPlatformWindow, kBottomID, NumberText(on ? fLogBottom : fLinearBottom));
    OSSetControlText(fPlatformWindow, kTopID, NumberText(on ? fLogTop : fLinearTop));
    fBottomEdited = fTopEdited = true;
}

void GThermometerOptionsDlg::OnSecondAxisNone() { SetRadioButtonGroup(fPlatformWindow, fSecondAxisRadioIDs, kNoneID); }

void GThermometerOptionsDlg::OnSecondAxisCelsius()
{
    SetRadioButtonGroup(fPlatformWindow, fSecondAxisRadioIDs, kCelsiusID);
}

void GThermometerOptionsDlg::OnSecondAxisFahrenheit()
{
    SetRadioButtonGroup(fPlatformWindow, fSecondAxisRadioIDs, kFahrenheitID);
}

void GThermometerOptionsDlg::OnBottomChanged()
{
    fOptions->applyMin = true;
    fBottomEdited = true;
}

void GThermometerOptionsDlg::OnTopChanged()
{
    fOptions->applyMax = true;
    fTopEdited = true;
}
