/*
 * Lets the user choose between an endless run and one that ends after a number of digital events,
 * and stores the choice in the caller's collection record. The radios in the view hold the current
 * choice: the handlers change them and adjust the number entry, and the record follows only in
 * GetControls.
 */
#include "core/dialogs/GDataCollectionDigitalPanel.h"

#include <string>

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

GDataCollectionDigitalPanel::~GDataCollectionDigitalPanel() = default;

void GDataCollectionDigitalPanel::Initialize(void* window, GCollectionRecord* record)
{
    // Filled before the record is looked at, since the radio handlers need the group even when
    // there is no record.
    fRadioIDs = {kEndlessRadioID, kEndAfterRadioID};
    fPlatformWindow = window;
    fRecord = record;
    SetControls();
}

void GDataCollectionDigitalPanel::SetControls()
{
    if (fRecord == nullptr)
        return;
    OSSetListItems(fPlatformWindow, kModeComboID, GetCollectionModeNames(),
                   GetStringByKey(L"IDSX_DATA_COLLECT_MODE_DIGITAL_EVENT"), -1);
    OSSetCheck(fPlatformWindow, kEndlessRadioID, !fRecord->EndDigitalAfterNum);
    OSSetCheck(fPlatformWindow, kEndAfterRadioID, fRecord->EndDigitalAfterNum);
    OSSetControlText(fPlatformWindow, kNumEventsEntryID, std::to_wstring(fRecord->NumDigitalEvents));
    // Must follow the two radio settings, because it reads the "end after" radio back from the
    // view.
    UpdateNumEventsControl();
    OSSetControlText(fPlatformWindow, kObjectionsLabelID,
                     GetCollectionModeObjections(*fRecord, kCollectModeDigitalEvents));
    if (IsCoordinatorCollecting())
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
}

void GDataCollectionDigitalPanel::GetControls()
{
    if (fRecord == nullptr)
        return;
    bool endAfter = false;
    OSGetCheck(fPlatformWindow, kEndAfterRadioID, &endAfter);
    fRecord->EndDigitalAfterNum = endAfter;
    cppstring text;
    OSGetControlText(fPlatformWindow, kNumEventsEntryID, &text);
    // A negative count would wrap to billions of events: kept as 0, which
    // the mode check refuses with "end after" on.
    const int32_t count = ConvertStringToInt(text);
    // Stored whichever radio is on, so a 25 typed before switching to endless stays 25 in the
    // record. An entry of -5 is stored as 0.
    fRecord->NumDigitalEvents = count > 0 ? uint32_t(count) : 0u;
}

void GDataCollectionDigitalPanel::OnEndlessChosen()
{
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, kEndlessRadioID);
    UpdateNumEventsControl();
}

void GDataCollectionDigitalPanel::OnEndAfterChosen()
{
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, kEndAfterRadioID);
    UpdateNumEventsControl();
}

void GDataCollectionDigitalPanel::UpdateNumEventsControl()
{
    // The radio is asked and not the record, which still holds the old choice when a handler calls
    // this.
    bool endAfter = false;
    OSGetCheck(fPlatformWindow, kEndAfterRadioID, &endAfter);
    OSEnableControl(fPlatformWindow, kNumEventsEntryID, endAfter);
}
