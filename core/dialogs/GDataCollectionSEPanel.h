// The logic of the collection dialog's page for selected events: the event
// time (in a time unit) or an event column of its own, averaging, and the
// objections of the connected devices.  It works on the dialog's working
// collection record.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GCollectionRecord;

class GDataCollectionSEPanel : public GXPlatformDlg
{
public:
    enum
    {
        kModeComboID = 2325,
        kEventTimeCheckID = 1873,
        kTimeUnitComboID = 1869,
        kTimeUnitCompanionID = 1870,
        kNameEntryID = 1865,
        kShortNameEntryID = 1867,
        kUnitsEntryID = 1871,
        kAverageCheckID = 1864,
        kObjectionsLabelID = 2440
    };

    GDataCollectionSEPanel() = default;
    ~GDataCollectionSEPanel() override;

    // Keeps the view and the working record, then fills the controls.
    void Initialize(void* window, GCollectionRecord* record);
    void SetControls() override;
    void GetControls() override;
    // Enables the time unit with the event time on, else the event column.
    void UpdateEventColumnControls();

private:
    GCollectionRecord* fRecord = nullptr;
};
