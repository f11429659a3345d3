// The logic of the "Count Interval" dialog: a radiation counter's count
// interval typed as a number and its time unit chosen from a list.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SetRadiationIntervalRecord;

class GSetRadiationIntervalDlg : public GXPlatformDlg
{
public:
    enum
    {
        kIntervalEditID = 2408,
        kTimeUnitComboID = 2409,
        kHelpPage = 116
    };

    GSetRadiationIntervalDlg() = default;
    ~GSetRadiationIntervalDlg() override;

    // Keeps the view and the caller's record and fills the controls; a time
    // unit outside 0 to 3 shows the seconds row.
    void Initialize(void* window, SetRadiationIntervalRecord* record);
    // The person edited the interval: stored at once, OK enabled only for a
    // finite number above 0.
    void OnIntervalChanged();
    // Stores the interval and the chosen unit; true for a finite interval
    // above 0.  No message on a refusal.
    bool OnOK() override;
    void OnHelp() override;

private:
    SetRadiationIntervalRecord* fRecord = nullptr;
};
