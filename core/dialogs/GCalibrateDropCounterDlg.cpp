/*
 * Obtains a drops-per-mL value from a typed number or from counted drops and a typed volume, and
 * writes it to the request when OK succeeds. Initialize stores the request and sets up the timer;
 * OnStart begins a count in the brain and starts the timer, whose ticks add to the total and
 * refresh the labels and the OK button. StopCount ends timer and count together and serves mode
 * changes, OK, cancel, the destructor and a lost device. The source is kept by ID and looked up
 * again at each use.
 */
#include "core/dialogs/GCalibrateDropCounterDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
// The number of the control's text, NaN when it is none.
double NumberOf(void* window, int controlID)
{
    cppstring text;
    OSGetControlText(window, controlID, &text);
    return ConvertStringToReal(text);
}

// The NaN that NumberOf gives for unreadable text fails here, as do infinity, zero and negatives,
// so all of them count as no value.
bool IsPositive(double value) { return std::isfinite(value) && value > 0.0; }

cppstring TwoDecimals(double value) { return ConvertRealToDisplayString(value, 2, true); }
}   // namespace

// The timer is given the address of fTimerTarget. That member is declared before fTimer and so
// destroyed after it, which keeps the target alive as long as the timer.
GCalibrateDropCounterDlg::GCalibrateDropCounterDlg() : fTimerTarget(this) {}

GCalibrateDropCounterDlg::~GCalibrateDropCounterDlg() { StopCount(); }

GMBLSource* GCalibrateDropCounterDlg::Source() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // An ID of 0 stands for a request without a source and is not looked up.
    return coordinator != nullptr && fSourceID != 0 ? coordinator->GetSourceByID(fSourceID, false) : nullptr;
}

bool GCalibrateDropCounterDlg::IsSourceConnected() const
{
    GMBLSource* source = Source();
    return source != nullptr && source->GetPortType() != -1;
}

bool GCalibrateDropCounterDlg::IsManual() const
{
    bool manual = false;
    OSGetCheck(fPlatformWindow, kManualRadioID, &manual);
    return manual;
}

void GCalibrateDropCounterDlg::EnableOK(bool enable) { OSEnableControl(fPlatformWindow, kDialogOKControl, enable); }

// May be called at any time and more than once: the timer is stopped in every case, but the brain
// is told to stop only if this dialog has a count running.
void GCalibrateDropCounterDlg::StopCount()
{
    fTimer.OSStopTimer();
    if (!fCounting)
        return;
    fCounting = false;
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->StopDropCounterCalibration();
}

void GCalibrateDropCounterDlg::Initialize(void* window, SCalibrateDropCounterDlgOptions* request)
{
    fPlatformWindow = window;
    fRequest = request;
    fDropCount = 0;
    GMBLSource* source = request != nullptr ? request->source : nullptr;
    fSourceID = source != nullptr ? source->GetID() : 0;
    OSSetCheck(window, kManualRadioID, true);
    OSSetControlText(window, kVolumeEntryID, TwoDecimals(0.0));
    const double present = request != nullptr ? request->dropsPerUnit : 0.0;
    OSSetControlText(window, kDropsPerMLEntryID, TwoDecimals(IsPositive(present) ? present : 0.0));
    // The control's offset from the first ID forms the string key: control 1509 takes
    // IDSX_CALIBDROP_2.
    for (int id = kInstructionFirstID; id <= kInstructionLastID; ++id)
        OSSetControlText(window, id,
                         GetStringByKey(L"IDSX_CALIBDROP_" + ConvertLongToString(id - kInstructionFirstID)));
    OSSetControlText(window, kDropsLabelID, cppstring());
    OSSetControlText(window, kResultLabelID, cppstring());
    // EnableControls reads the radio button, so Manual has to be checked before this call.
    EnableControls();
    // A drop counter never calibrated has nothing to keep.
    EnableOK(IsPositive(present));
    fTimer.SetTimer(kTimerInterval, &fTimerTarget, kTimerMessage, nullptr);
}

// Works out every state afresh from the radio buttons, the source's connection and fCounting, so
// it has to run again after a change to any of them.
void GCalibrateDropCounterDlg::EnableControls()
{
    const bool manual = IsManual();
    OSEnableControl(fPlatformWindow, kDropsPerMLEntryID, manual);
    OSEnableControl(fPlatformWindow, kDropsPerMLCaptionID, manual);
    const bool connected = IsSourceConnected();
    OSEnableControl(fPlatformWindow, kAutomaticRadioID, connected);
    const bool automatic = connected && !manual;
    for (int id = kInstructionFirstID; id <= kInstructionLastID; ++id)
        OSEnableControl(fPlatformWindow, id, automatic);
    for (int id : {int(kVolumeCaptionID), int(kVolumeEntryID), int(kDropsLabelID), int(kResultLabelID)})
        OSEnableControl(fPlatformWindow, id, automatic);
    OSEnableControl(fPlatformWindow, kStartButtonID, automatic && !fCounting);
}

void GCalibrateDropCounterDlg::OnManualChosen()
{
    SetRadioButtonGroup(fPlatformWindow, std::vector<int>(std::begin(fRadios), std::end(fRadios)), kManualRadioID);
    StopCount();
    OSSetCheck(fPlatformWindow, kManualRadioID, true);
    OSSetCheck(fPlatformWindow, kAutomaticRadioID, false);
    // The total goes with the mode: a return to Automatic starts from zero drops.
    fDropCount = 0;
    OSSetControlText(fPlatformWindow, kVolumeEntryID, cppstring());
    EnableControls();
    // OK now depends on the typed drops per mL and no longer on the count.
    OnDropsPerMLChanged();
}

void GCalibrateDropCounterDlg::OnAutomaticChosen()
{
    SetRadioButtonGroup(fPlatformWindow, std::vector<int>(std::begin(fRadios), std::end(fRadios)), kAutomaticRadioID);
    StopCount();
    OSSetCheck(fPlatformWindow, kManualRadioID, false);
    OSSetCheck(fPlatformWindow, kAutomaticRadioID, true);
    fDropCount = 0;
    OSSetControlText(fPlatformWindow, kVolumeEntryID, cppstring());
    // With no drops and an empty volume this also disables OK, until a count and a volume are both
    // there.
    UpdateDisplay();
    EnableControls();
}

void GCalibrateDropCounterDlg::OnStart()
{
    GMBLSource* source = Source();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(fRequest != nullptr, "GCalibrateDropCounterDlg", "OnStart", __LINE__) || source == nullptr ||
        coordinator == nullptr || fCounting)
        return;
    OSEnableControl(fPlatformWindow, kStartButtonID, false);
    OSEnableControl(fPlatformWindow, kVolumeEntryID, true);
    OSSetFocus(fPlatformWindow, kVolumeEntryID);
    fDropCount = 0;
    coordinator->StartDropCounterCalibration(fSourceID, fRequest->channel);
    // The brain decides whether the count really began; the timer runs only if it did.
    fCounting = coordinator->IsDropCounterCalibrating();
    if (fCounting)
        fTimer.OSStartTimer();
    UpdateDisplay();
}

void GCalibrateDropCounterDlg::OnTimer()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!fCounting || coordinator == nullptr)
        return;
    // The device went away: its drops are over.
    if (Source() == nullptr || !coordinator->IsDropCounterCalibrating())
    {
        // fCounting has to be false before EnableControls works out the Start button's state. The
        // drops counted so far are kept.
        StopCount();
        EnableControls();
        return;
    }
    // Each reading is added to the total, so ticks of 3, 0 and 5 make 8; a zero or negative
    // reading leaves it unchanged.
    const int32_t drops = coordinator->GetDropCounterNumDrops();
    if (drops > 0)
        fDropCount += uint32_t(drops);
    UpdateDisplay();
}

// 50 drops over 2.5 mL give 20. An empty, unreadable or nonpositive volume gives 0, which avoids
// the division and which OnOK refuses.
double GCalibrateDropCounterDlg::ComputeDropsPerML() const
{
    const double volume = NumberOf(fPlatformWindow, kVolumeEntryID);
    return IsPositive(volume) ? double(fDropCount) / volume : 0.0;
}

// Reads the volume entry anew each time, so a volume typed during a count shows in the result at
// the next tick.
void GCalibrateDropCounterDlg::UpdateDisplay()
{
    const cppstring sub = GetStringByKey(L"IDSX_DROPS_SUB");
    OSSetControlText(fPlatformWindow, kResultLabelID,
                     ReplaceAll(GetStringByKey(L"IDSX_DROPSPERML"), sub, TwoDecimals(ComputeDropsPerML())));
    OSSetControlText(fPlatformWindow, kDropsLabelID,
                     ReplaceAll(GetStringByKey(L"IDSX_DROPS"), sub, ConvertUnsignedLongToString(fDropCount)));
    EnableOK(IsPositive(NumberOf(fPlatformWindow, kVolumeEntryID)) && fDropCount != 0);
}

void GCalibrateDropCounterDlg::OnDropsPerMLChanged()
{
    EnableOK(IsPositive(NumberOf(fPlatformWindow, kDropsPerMLEntryID)));
}

bool GCalibrateDropCounterDlg::OnOK()
{
    if (fRequest == nullptr)
        return false;
    // The mode chosen at this moment decides which value counts; a measured total is ignored in
    // Manual.
    const double value = IsManual() ? NumberOf(fPlatformWindow, kDropsPerMLEntryID) : ComputeDropsPerML();
    if (!IsPositive(value))
        return false;
    fRequest->dropsPerUnit = value;
    // Comes after the checks, so a refused OK leaves a running count going.
    StopCount();
    return true;
}

void GCalibrateDropCounterDlg::OnCancel() { StopCount(); }

void GCalibrateDropCounterDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
