/*
 * Carries a thermometer record into the dialog's controls and back. Initialize fills the controls
 * and keeps the record. The change handlers then raise the record's apply flags for what the
 * person touches, and OnOK reads the controls into the same record. The two scale entries belong
 * to fRange, which keeps their numbers across a change of scale and reports at OnOK whether they
 * are valid. Several handlers use the record directly, so Initialize must have been given one
 * before they run.
 */
#include "core/dialogs/GThermometerOptionsDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/resources/GHelpPages.h"

// The bottom entry comes first because fRange treats it as the low end; OnBottomChanged
// accordingly reports to OnLowEdited.
GThermometerOptionsDlg::GThermometerOptionsDlg()
    : fRange(kBottomID, kTopID,
             {L"IDSX_THERMOMETER_WARNING_INVALIDMIN", L"IDSX_WARNING_BAD_LOG_VALUE_BOTTOM",
              L"IDSX_THERMOMETER_WARNING_INVALIDMAX", L"IDSX_WARNING_BAD_LOG_VALUE_TOP", L"IDSX_WARNING_BADTOPBOTTOM"})
{
}

GThermometerOptionsDlg::~GThermometerOptionsDlg() = default;

void GThermometerOptionsDlg::Initialize(void* window, SGUIThermometerDlgOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GThermometerOptionsDlg.cpp", "Initialize", __LINE__);
    // After a refused call fOptions is still null on a new dialog, and OnOK then returns true
    // without reading anything.
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    SGUIThermometerDlgOptions& o = *fOptions;
    SetNameChoice(window, kColumnID, o.columnNames, o.applyColumn, o.columnName);
    OSTriStateSetState(window, kHideColumnNameID, o.applyHideColumnName, o.hideColumnName);
    OSTriStateSetState(window, kLogAxisID, o.applyLog, o.log);
    // The log box is hidden but still filled, because OnOK reads its state back into the record.
    OSShowControl(window, kLogAxisID, false);
    const cppstring units = o.hasUnits ? o.units : cppstring();
    OSSetControlText(window, kTopUnitsID, units);
    OSSetControlText(window, kBottomUnitsID, units);
    fRange.Load(window, o.log, o.min, o.max, o.applyMin, o.applyMax);
    fSecondAxisRadioIDs = {kFahrenheitID, kCelsiusID, kNoneID};
    if (o.applySecondAxis)
    {
        // The record's 1, 2 and 0 become the Celsius, Fahrenheit and None buttons; another value
        // gives 0, which is no button's ID.
        const int chosen = o.secondAxis == 1 ? kCelsiusID : o.secondAxis == 2 ? kFahrenheitID : o.secondAxis == 0 ? kNoneID : 0;
        SetRadioButtonGroup(window, fSecondAxisRadioIDs, chosen);
    }
}

bool GThermometerOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SGUIThermometerDlgOptions& o = *fOptions;
    GetNameChoice(window, kColumnID, o.columnNames, &o.applyColumn, &o.columnName);
    OSTriStateGetState(window, kHideColumnNameID, &o.applyHideColumnName, &o.hideColumnName);
    OSTriStateGetState(window, kLogAxisID, &o.applyLog, &o.log);
    // The log state has to be read before this call, which checks the numbers for that scale. A
    // log setting that does not apply counts as linear.
    const bool valid = fRange.Read(window, o.applyLog && o.log, o.applyMin, &o.min, o.applyMax, &o.max);
    // The second axis is read also after a refusal.
    const int values[] = {2, 1, 0};
    // values runs parallel to the radio IDs, in the order Fahrenheit, Celsius, None: button 1
    // being on stores 1. With no button on, the record keeps its second axis and its flag.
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
    // The flag is raised before the lookups, so the choice counts even when the column or its
    // units cannot be found.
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
    fRange.SwitchScale(fPlatformWindow, on);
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
    fRange.OnLowEdited();
}

void GThermometerOptionsDlg::OnTopChanged()
{
    fOptions->applyMax = true;
    fRange.OnHighEdited();
}
