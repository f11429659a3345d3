#include "core/dialogs/GGaugeOptionsDlg.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/resources/GHelpPages.h"

namespace
{
cppstring NumberText(double value) { return ConvertRealToString(value, 3, kRealFormatGeneral, false); }
}   // namespace

GGaugeOptionsDlg::~GGaugeOptionsDlg() = default;

void GGaugeOptionsDlg::Initialize(void* window, SGUIGaugeDlgOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GGaugeOptionsDlg.cpp", "Initialize", __LINE__);
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    SGUIGaugeDlgOptions& o = *fOptions;
    OSSetListItems(window, kColumnID, o.columnNames, o.applyColumn ? o.columnName : cppstring(), -1);
    if (!o.applyColumn)
        OSSetListSelection(window, kColumnID, -1);
    OSTriStateSetState(window, kHideColumnNameID, o.applyHideColumnName, o.hideColumnName);
    OSTriStateSetState(window, kAutoscaleID, o.applyAutoscale, o.autoscale);
    OSTriStateSetState(window, kLogAxisID, o.applyLog, o.log);
    OSShowControl(window, kLogAxisID, false);
    if (o.log)
    {
        fLogLeft = o.min;
        fLogRight = o.max;
        fLinearLeft = 0.0;
        fLinearRight = 100.0;
    }
    else
    {
        fLinearLeft = o.min;
        fLinearRight = o.max;
        fLogLeft = 1.0;
        fLogRight = 1000000.0;
    }
    if (o.applyMin)
        OSSetControlText(window, kLeftID, NumberText(o.min));
    if (o.applyMax)
        OSSetControlText(window, kRightID, NumberText(o.max));
    fLeftEdited = fRightEdited = false;
}

bool GGaugeOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SGUIGaugeDlgOptions& o = *fOptions;
    int row = -1;
    OSGetListSelection(window, kColumnID, &row);
    o.applyColumn = row >= 0 && size_t(row) < o.columnNames.size();
    if (o.applyColumn)
        o.columnName = o.columnNames[size_t(row)];
    OSTriStateGetState(window, kHideColumnNameID, &o.applyHideColumnName, &o.hideColumnName);
    OSTriStateGetState(window, kAutoscaleID, &o.applyAutoscale, &o.autoscale);
    OSTriStateGetState(window, kLogAxisID, &o.applyLog, &o.log);
    const bool logDial = o.applyLog && o.log;
    if (o.applyMin)
    {
        if (fLeftEdited)
            o.min = GetEntryNumber(window, kLeftID);
        if (!std::isfinite(o.min))
            return RefuseWithMessage(window, L"IDSX_WARNING_INVALIDMIN", kLeftID);
        if (logDial && o.min < 1.0)
            return RefuseWithMessage(window, L"IDSX_WARNING_BAD_LOG_VALUE_LEFT", kLeftID);
    }
    if (o.applyMax)
    {
        if (fRightEdited)
            o.max = GetEntryNumber(window, kRightID);
        if (!std::isfinite(o.max))
            return RefuseWithMessage(window, L"IDSX_WARNING_INVALIDMAX", kRightID);
        if (logDial && o.max < 1.0)
            return RefuseWithMessage(window, L"IDSX_WARNING_BAD_LOG_VALUE_RIGHT", kRightID);
    }
    if (o.applyMin && o.applyMax && AreNearlyEqual(o.min, o.max))
        return RefuseWithMessage(window, L"IDSX_WARNING_BADLEFTRIGHT", kLeftID);
    return true;
}

void GGaugeOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GGaugeOptionsDlg::OnHideColumnNameClicked()
{
    OSTriStateOnClick(fPlatformWindow, kHideColumnNameID, &fOptions->applyHideColumnName);
}

void GGaugeOptionsDlg::OnAutoscaleClicked()
{
    OSTriStateOnClick(fPlatformWindow, kAutoscaleID, &fOptions->applyAutoscale);
}

// Each kind of dial brings back the range last used with it.
void GGaugeOptionsDlg::OnLogAxisChanged()
{
    OSTriStateOnClick(fPlatformWindow, kLogAxisID, &fOptions->applyLog);
    bool on = false;
    OSGetCheck(fPlatformWindow, kLogAxisID, &on);
    const double left = GetEntryNumber(fPlatformWindow, kLeftID);
    const double right = GetEntryNumber(fPlatformWindow, kRightID);
    if (on)
    {
        fLinearLeft = left;
        fLinearRight = right;
    }
    else
    {
        fLogLeft = left;
        fLogRight = right;
    }
    OSSetControlText(fPlatformWindow, kLeftID, NumberText(on ? fLogLeft : fLinearLeft));
    OSSetControlText(fPlatformWindow, kRightID, NumberText(on ? fLogRight : fLinearRight));
    // The entries now show other numbers than the stored ones.
    fLeftEdited = fRightEdited = true;
}

void GGaugeOptionsDlg::OnLeftChanged()
{
    fOptions->applyMin = true;
    fLeftEdited = true;
}

void GGaugeOptionsDlg::OnRightChanged()
{
    fOptions->applyMax = true;
    fRightEdited = true;
}
