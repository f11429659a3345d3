/*
 * Fills a dialog page for selected events from a working GCollectionRecord and writes it back. The
 * event time check decides which half of the page is live, the time unit or the event column, and
 * UpdateEventColumnControls applies that choice from the control itself. Objections, the averaging
 * label and the device checks come from the functions shared with the page for events with entry.
 */
#include "core/dialogs/GDataCollectionSEPanel.h"

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

namespace
{
// The event column's entries and their companions.
const int kSEPanelColumnControlIDs[9] = {1865, 1866, 2083, 1867, 1868, 2084, 1871, 1872, 2085};
}   // namespace

GDataCollectionSEPanel::~GDataCollectionSEPanel() = default;

void GDataCollectionSEPanel::Initialize(void* window, GCollectionRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    SetControls();
}

void GDataCollectionSEPanel::SetControls()
{
    if (fRecord == nullptr)
        return;
    OSSetListItems(fPlatformWindow, kModeComboID, GetCollectionModeNames(),
                   GetStringByKey(L"IDSX_DATA_COLLECT_MODE_SELECTED_EVENT"), -1);
    // A unit outside the table is shown as the nearest one.
    int32_t unit = fRecord->TimeUnit;
    // A stored 7 selects row 3 and a stored -1 selects row 0; the record itself is not corrected
    // here.
    unit = unit < 0 ? 0 : (unit > 3 ? 3 : unit);
    OSSetListItems(fPlatformWindow, kTimeUnitComboID, GetTimeUnitNameList(false, true, 0), cppstring(), int(unit));

    OSSetCheck(fPlatformWindow, kEventTimeCheckID, fRecord->SelectedEventTime);
    // Must follow the line above, since it reads the check from the window and not from the
    // record.
    UpdateEventColumnControls();
    OSSetControlText(fPlatformWindow, kNameEntryID, fRecord->SelectedEventHeader.name);
    OSSetControlText(fPlatformWindow, kShortNameEntryID, fRecord->SelectedEventHeader.shortName);
    OSSetControlText(fPlatformWindow, kUnitsEntryID, fRecord->SelectedEventHeader.units);

    OSSetControlText(fPlatformWindow, kObjectionsLabelID,
                     GetCollectionModeObjections(*fRecord, kCollectModeSelectedEvents));
    OSSetCheck(fPlatformWindow, kAverageCheckID, fRecord->SEAverageData);
    OSSetControlText(fPlatformWindow, kAverageCheckID, GetAverageDataLabel());
    if (HasDigitalChannelSensor())
        OSEnableControl(fPlatformWindow, kAverageCheckID, false);
    if (IsCoordinatorCollecting())
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
}

void GDataCollectionSEPanel::GetControls()
{
    if (fRecord == nullptr)
        return;
    bool eventTime = fRecord->SelectedEventTime;
    OSGetCheck(fPlatformWindow, kEventTimeCheckID, &eventTime);
    fRecord->SelectedEventTime = eventTime;
    const int unit = GetListSelectionRow(fPlatformWindow, kTimeUnitComboID, -1);
    // With no row selected the result is -1, and the record keeps its unit.
    if (unit >= 0 && unit <= 3)
        fRecord->TimeUnit = unit;
    // The column texts are read even while the event time is on and their entries are disabled, so
    // switching the check does not lose them.
    OSGetControlText(fPlatformWindow, kNameEntryID, &fRecord->SelectedEventHeader.name);
    OSGetControlText(fPlatformWindow, kShortNameEntryID, &fRecord->SelectedEventHeader.shortName);
    OSGetControlText(fPlatformWindow, kUnitsEntryID, &fRecord->SelectedEventHeader.units);
    bool average = fRecord->SEAverageData;
    OSGetCheck(fPlatformWindow, kAverageCheckID, &average);
    fRecord->SEAverageData = average;
}

void GDataCollectionSEPanel::UpdateEventColumnControls()
{
    // If the check yields no value, false stands and the event column is the enabled half.
    bool eventTime = false;
    OSGetCheck(fPlatformWindow, kEventTimeCheckID, &eventTime);
    OSEnableControl(fPlatformWindow, kTimeUnitComboID, eventTime);
    OSEnableControl(fPlatformWindow, kTimeUnitCompanionID, eventTime);
    for (int id : kSEPanelColumnControlIDs)
        OSEnableControl(fPlatformWindow, id, !eventTime);
}
