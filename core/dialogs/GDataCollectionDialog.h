// The logic of the collection dialog: a working copy of the coordinator's
// collection record that the mode panels edit, validated on OK and only then
// written back into the caller's record.
#pragma once

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GXPlatformDlg.h"

class GDataCollectionDialog : public GXPlatformDlg
{
public:
    // The pages, by kind, whose views OnOK focuses a control in.
    enum
    {
        kPageTimeBased = 0,
        kPageEventsWithEntry,
        kPageSelectedEvents,
        kPageDigitalEvents,
        kPageFullSpectrum,
        kPageTriggering,
        kPageKindCount
    };
    // Controls OnOK focuses (the time page's own are the time panel's).
    enum
    {
        kPreTriggerEditID = 1902,
        kTriggerValueEditID = 1907,
        kTriggerConstantComboID = 1893,   // the parameter combo
        kEWEColumn1NameEditID = 1844,
        kEWEColumn2NameEditID = 1850,
        kEWEColumn3NameEditID = 1856,
        kSelectedEventNameEditID = 1865,
        kDigitalEventsCountEditID = 1841
    };

    GDataCollectionDialog() = default;
    ~GDataCollectionDialog() override;

    // Keeps the view and the caller's record, copies the record into the
    // working record and, while the coordinator collects, makes OK
    // insensitive.
    void Initialize(void* window, GCollectionRecord* record);
    // Validates the working record; when it is valid, copies it into the
    // caller's record and returns true.  Otherwise selects the page and
    // focuses the control of the failing value.
    bool OnOK() override;
    // The help page of the mode being edited (or of triggering).
    void OnHelp() override;

    // The record the panels edit.
    GCollectionRecord* GetWorkingRecord() { return &fWorkRecord; }

private:
    // Page and control of a failure code; false for a code without one.
    bool FocusFailure(int32_t code);

    GCollectionRecord* fCallerRecord = nullptr;
    GCollectionRecord fWorkRecord;
    void* fPageViews[kPageKindCount] = {};
};

// Every field of the record, each by plain assignment.
void CopyCollectionRecordFields(const GCollectionRecord& from, GCollectionRecord* to);
