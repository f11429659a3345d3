// The logic of the "Calibrate Drop Counter" dialog: the drops per mL typed
// (Manual) or measured (Automatic: a count started, the volume typed, the
// result drops / volume, polled every 100 ms).
#pragma once

#include <cstdint>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GTLXTimerMessageObj.h"

class GMBLSource;

class GCalibrateDropCounterDlg : public GXPlatformDlg
{
public:
    enum
    {
        kInstructionFirstID = 1507,   // 1507 to 1511
        kInstructionLastID = 1511,
        kAutomaticRadioID = 1512,
        kDropsPerMLEntryID = 1513,
        kVolumeEntryID = 1514,
        kDropsPerMLCaptionID = 1515,
        kVolumeCaptionID = 1516,
        kManualRadioID = 1517,
        kResultLabelID = 1518,
        kDropsLabelID = 1519,
        kStartButtonID = 1520,
        kTimerInterval = 100,
        kTimerMessage = 55,
        kHelpPage = 119
    };

    GCalibrateDropCounterDlg();
    // Stops the count and the timer.
    ~GCalibrateDropCounterDlg() override;

    void Initialize(void* window, SCalibrateDropCounterDlgOptions* request);
    void EnableControls();
    void OnManualChosen();
    void OnAutomaticChosen();
    void OnStart();
    void OnDropsPerMLChanged();
    void OnTimer() override;
    void UpdateDisplay();
    double ComputeDropsPerML() const;
    // False, the record unchanged, without a finite positive result.
    bool OnOK() override;
    void OnCancel() override;
    void OnHelp() override;

    uint32_t GetDropCount() const { return fDropCount; }
    const GMessageTimer& GetTimer() const { return fTimer; }

private:
    // The request's source looked up again by its ID; null once it is gone.
    GMBLSource* Source() const;
    bool IsSourceConnected() const;
    bool IsManual() const;
    void StopCount();
    void EnableOK(bool enable);

    SCalibrateDropCounterDlgOptions* fRequest = nullptr;
    uint32_t fSourceID = 0;
    int fRadios[2] = {kManualRadioID, kAutomaticRadioID};
    uint32_t fDropCount = 0;
    bool fCounting = false;
    GTLXTimerMessageObj fTimerTarget;
    GMessageTimer fTimer;
};
