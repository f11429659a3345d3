// The calibration dialog's own logic: a thin shell over the four pages that
// supplies help by page.  Its platform window is the view; its record is the
// dialog's SCalibrateDlgOptions.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SCalibrateDlgOptions;

class GCalibrateDlg : public GXPlatformDlg
{
public:
    GCalibrateDlg() = default;
    ~GCalibrateDlg() override;

    void Initialize(void* window, SCalibrateDlgOptions* record);
    SCalibrateDlgOptions* GetRecord() const { return fRecord; }

    bool OnOK() override;
    // The help page of the active page: 91, 92, 95, 96; another index 0.
    void OnHelp() override;

private:
    SCalibrateDlgOptions* fRecord = nullptr;
};
