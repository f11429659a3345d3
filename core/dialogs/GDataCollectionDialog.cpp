/*
 * Lets the panels edit a working copy of a collection record, so that the caller's record changes
 * only after a successful OK. Initialize makes the copy, OnOK validates it and copies it back, and
 * a refusal goes to FocusFailure, which leads the user to the control concerned. The caller's
 * record is held by pointer and must stay alive until OnOK has written to it.
 */
#include "core/dialogs/GDataCollectionDialog.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Help pages of the modes 0 to 4, and of the triggering page.
const uint32_t kDataCollectionDialogModeHelp[] = {81, 82, 83, 84, 163};
const uint32_t kDataCollectionDialogTriggerHelp = 85;
}   // namespace

// Serves both directions, caller to working record and back. A field missing here would neither
// reach the panels nor return to the caller, so a new field of the record needs its line. A null
// target or a copy onto itself does nothing.
void CopyCollectionRecordFields(const GCollectionRecord& from, GCollectionRecord* to)
{
    if (to == nullptr || to == &from)
        return;
    to->UserCollectMode = from.UserCollectMode;
    to->TimeUnit = from.TimeUnit;
    to->Continuous = from.Continuous;
    to->SampleAtZero = from.SampleAtZero;
    to->Repeat = from.Repeat;
    to->DeltaT = from.DeltaT;
    to->NumSamples = from.NumSamples;
    to->MaxDuration = from.MaxDuration;
    to->FastStart = from.FastStart;
    to->Oversampling = from.Oversampling;
    to->NumEWEColumns = from.NumEWEColumns;
    for (int i = 0; i < 3; ++i)
        to->EWEColumnHeaders[i] = from.EWEColumnHeaders[i];
    to->SelectedEventTime = from.SelectedEventTime;
    to->SelectedEventHeader = from.SelectedEventHeader;
    to->EndDigitalAfterNum = from.EndDigitalAfterNum;
    to->NumDigitalEvents = from.NumDigitalEvents;
    to->TriggerEnabled = from.TriggerEnabled;
    to->Trigger = from.Trigger;
    to->RadiationInterval = from.RadiationInterval;
    to->RadiationIntervalTimeUnit = from.RadiationIntervalTimeUnit;
    to->StoreLatestMax = from.StoreLatestMax;
    to->EWEAverageData = from.EWEAverageData;
    to->SEAverageData = from.SEAverageData;
}

GDataCollectionDialog::~GDataCollectionDialog() = default;

void GDataCollectionDialog::Initialize(void* window, GCollectionRecord* record)
{
    fPlatformWindow = window;
    fCallerRecord = record;
    if (fCallerRecord != nullptr)
        CopyCollectionRecordFields(*fCallerRecord, &fWorkRecord);
    // The page kinds all get the same window, so FocusFailure finds a control by its ID whichever
    // kind it names.
    for (void*& view : fPageViews)
        view = window;
    const GMBLBrain* brain = GetMBLBrain(false);
    if (brain != nullptr && brain->GetCollectingFlag())
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
}

bool GDataCollectionDialog::OnOK()
{
    int32_t code = fWorkRecord.Validate();
    // A stored trigger setting this view cannot show would keep OK refused
    // for ever: triggering is switched off and the record checked again.
    if (code >= kCollectValidPreTrigger && code <= kCollectValidTriggerConstant &&
        OSGetControlWidget(fPageViews[kPageTriggering], kPreTriggerEditID) == nullptr)
    {
        // Changes only the working record; the caller sees triggering off only if the second check
        // passes. Any other failure that check finds goes on to FocusFailure, with triggering
        // still off in the working record.
        fWorkRecord.TriggerEnabled = false;
        code = fWorkRecord.Validate();
    }
    if (code == kCollectValidOK)
    {
        if (fCallerRecord != nullptr)
            CopyCollectionRecordFields(fWorkRecord, fCallerRecord);
        return true;
    }
    FocusFailure(code);
    return false;
}

// Page and kind are separate numbers: page is the tab, 0 for the mode's page and 1 for triggering,
// while kind indexes fPageViews. The code kCollectValidEWEName + 1, for example, gives page 0,
// kind kPageEventsWithEntry and the name entry of the second column.
bool GDataCollectionDialog::FocusFailure(int32_t code)
{
    int page = 0;
    int kind = kPageTimeBased;
    int control = 0;
    switch (code)
    {
    case kCollectValidPreTrigger:
        page = 1, kind = kPageTriggering, control = kPreTriggerEditID;
        break;
    case kCollectValidTriggerValue:
        page = 1, kind = kPageTriggering, control = kTriggerValueEditID;
        break;
    case kCollectValidTriggerConstant:
        page = 1, kind = kPageTriggering, control = kTriggerConstantComboID;
        break;
    case kCollectValidEWEName:
    case kCollectValidEWENameUsed:
        kind = kPageEventsWithEntry, control = kEWEColumn1NameEditID;
        break;
    // Both name failures are coded as a base plus the column index 0 to 2. The two ranges must not
    // overlap, or the case labels would collide and not compile.
    case kCollectValidEWEName + 1:
    case kCollectValidEWENameUsed + 1:
        kind = kPageEventsWithEntry, control = kEWEColumn2NameEditID;
        break;
    case kCollectValidEWEName + 2:
    case kCollectValidEWENameUsed + 2:
        kind = kPageEventsWithEntry, control = kEWEColumn3NameEditID;
        break;
    case kCollectValidSelectedEventName:
        kind = kPageSelectedEvents, control = kSelectedEventNameEditID;
        break;
    case kCollectValidRate:
        kind = kPageTimeBased, control = GDataCollectionTimePanel::kRateEditID;
        // Set with the handlers suppressed: the record keeps its period.
        OSSetControlText(fPageViews[kind], GDataCollectionTimePanel::kRateEditID, L"1");
        OSSetControlText(fPageViews[kind], GDataCollectionTimePanel::kPeriodEditID, L"1");
        break;
    case kCollectValidLength:
        kind = kPageTimeBased, control = GDataCollectionTimePanel::kLengthEditID;
        break;
    case kCollectValidDigitalEvents:
        kind = kPageDigitalEvents, control = kDigitalEventsCountEditID;
        break;
    default:
        // Neither page nor focus changes for such a code, but OnOK still refuses.
        return false;
    }
    // The page is selected before the focus is set, so that the focused control is on the page in
    // view.
    OSSetActivePageIndex(fPlatformWindow, page);
    OSSetFocus(fPageViews[kind], control);
    return true;
}

void GDataCollectionDialog::OnHelp()
{
    const int page = OSGetActivePageIndex(fPlatformWindow);
    if (page == 0)
    {
        // Taken from the working record, so the help follows the mode being edited and not the
        // caller's stored one. The bounds test protects the table: modes 0 to 4 have a page, any
        // other value shows none.
        const int32_t mode = fWorkRecord.UserCollectMode;
        if (mode >= 0 && mode < int32_t(sizeof kDataCollectionDialogModeHelp / sizeof kDataCollectionDialogModeHelp[0]))
            OSDisplayHTMLHelpPage(kDataCollectionDialogModeHelp[mode]);
    }
    else if (page == 1)
        OSDisplayHTMLHelpPage(kDataCollectionDialogTriggerHelp);
}
