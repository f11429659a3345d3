/*
 * Edits the options of one or several gauges through a record whose apply flags say which values
 * are decided. Initialize loads the controls, the click and edit handlers raise the flags, and
 * OnOK reads everything back. The two ends of the dial are left to fRange, which has to be told
 * about edits and about a change between linear and log scale.
 */
#include "core/dialogs/GGaugeOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/resources/GHelpPages.h"

// Gives the range helper its two entries and the string keys of its warnings: low end, low end on
// a log scale, high end, high end on a log scale, then the pair together.
GGaugeOptionsDlg::GGaugeOptionsDlg()
    : fRange(kLeftID, kRightID,
             {L"IDSX_WARNING_INVALIDMIN", L"IDSX_WARNING_BAD_LOG_VALUE_LEFT", L"IDSX_WARNING_INVALIDMAX",
              L"IDSX_WARNING_BAD_LOG_VALUE_RIGHT", L"IDSX_WARNING_BADLEFTRIGHT"})
{
}

GGaugeOptionsDlg::~GGaugeOptionsDlg() = default;

void GGaugeOptionsDlg::Initialize(void* window, SGUIGaugeDlgOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GGaugeOptionsDlg.cpp", "Initialize", __LINE__);
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    SGUIGaugeDlgOptions& o = *fOptions;
    SetNameChoice(window, kColumnID, o.columnNames, o.applyColumn, o.columnName);
    OSTriStateSetState(window, kHideColumnNameID, o.applyHideColumnName, o.hideColumnName);
    OSTriStateSetState(window, kAutoscaleID, o.applyAutoscale, o.autoscale);
    OSTriStateSetState(window, kLogAxisID, o.applyLog, o.log);
    // The log check is hidden but still gets its state, because OnOK reads it back from the
    // control.
    OSShowControl(window, kLogAxisID, false);
    fRange.Load(window, o.log, o.min, o.max, o.applyMin, o.applyMax);
}

bool GGaugeOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SGUIGaugeDlgOptions& o = *fOptions;
    GetNameChoice(window, kColumnID, o.columnNames, &o.applyColumn, &o.columnName);
    OSTriStateGetState(window, kHideColumnNameID, &o.applyHideColumnName, &o.hideColumnName);
    OSTriStateGetState(window, kAutoscaleID, &o.applyAutoscale, &o.autoscale);
    OSTriStateGetState(window, kLogAxisID, &o.applyLog, &o.log);
    // Comes last because it needs the log state just read. An undecided log check counts as
    // linear. The result of the range check is the answer to OK.
    return fRange.Read(window, o.applyLog && o.log, o.applyMin, &o.min, o.applyMax, &o.max);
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
    // The click is settled before the check is read, so SwitchScale gets the state after the
    // click.
    OSTriStateOnClick(fPlatformWindow, kLogAxisID, &fOptions->applyLog);
    bool on = false;
    OSGetCheck(fPlatformWindow, kLogAxisID, &on);
    fRange.SwitchScale(fPlatformWindow, on);
}

void GGaugeOptionsDlg::OnLeftChanged()
{
    // An edit makes this end decided, even if the gauges did not share a value before.
    fOptions->applyMin = true;
    fRange.OnLowEdited();
}

void GGaugeOptionsDlg::OnRightChanged()
{
    fOptions->applyMax = true;
    fRange.OnHighEdited();
}
