// The logic of the wireless system's remote setup dialog: it shows the
// instructions, settings, trigger, sensors and battery the source computes,
// offers the stop-button option on firmware newer than 1.07 and opens the
// examination of the runs stored on the unit.  OK stores the option in the
// source; the coordinator then sets the unit up.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GMBLQuistrelSource;

class GQuistrelRemoteSetupDlg : public GXPlatformDlg
{
public:
    enum
    {
        kBatteryID = 1691,
        kStopButtonCheckID = 1692,
        kExamineMemoryButtonID = 1693,
        kInstructionsID = 1694,
        kSensorsID = 1695,
        kSettingsID = 1696,
        kTriggerID = 1697,
        kHelpPage = 103
    };

    GQuistrelRemoteSetupDlg() = default;
    ~GQuistrelRemoteSetupDlg() override;

    // Keeps the view and the source (not owned) and fills the five texts and
    // the check box (hidden on older firmware).
    void Initialize(void* window, GMBLQuistrelSource* source);
    // Stores the check box in the source's stop-button flag where the unit
    // takes the option; always true.
    bool OnOK() override;
    void OnHelp() override;
    // The stored runs in the retrieval dialog, to delete only.
    void ExamineMemory();

    GMBLQuistrelSource* GetSource() const { return fSource; }
    // The firmware takes the stop-button option (newer than 1.07; a version
    // not reported yet or not a number does not).
    bool OffersStopButton() const;

private:
    GMBLQuistrelSource* fSource = nullptr;
};
