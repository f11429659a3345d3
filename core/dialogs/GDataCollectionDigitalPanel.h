// The logic of the collection dialog's page for digital events: the run
// goes on until stopped or ends after a number of events; the objections of
// the connected devices.  It works on the dialog's working collection record.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

class GCollectionRecord;

class GDataCollectionDigitalPanel : public GXPlatformDlg
{
public:
    enum
    {
        kModeComboID = 2326,
        kEndlessRadioID = 1842,
        kEndAfterRadioID = 1837,
        kNumEventsEntryID = 1841,
        kObjectionsLabelID = 1840
    };

    GDataCollectionDigitalPanel() = default;
    ~GDataCollectionDigitalPanel() override;

    // Keeps the view and the working record, then fills the controls.
    void Initialize(void* window, GCollectionRecord* record);
    void SetControls() override;
    // A number of events that is no whole number, or below 0, is stored as 0.
    void GetControls() override;
    // The radios' handlers.
    void OnEndlessChosen();
    void OnEndAfterChosen();
    // The number entry is enabled exactly with "end after" on.
    void UpdateNumEventsControl();

private:
    GCollectionRecord* fRecord = nullptr;
    std::vector<int> fRadioIDs;
};
