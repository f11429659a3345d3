// The logic of the motion detector's remote setup dialog: it shows the
// instructions and the collection settings the detector will log with; OK
// or Cancel is its only decision.  It sends nothing to the detector: the
// coordinator's remote setup sets the detector up once after OK.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GMBLPellquinSource;

class GPellquinRemoteSetupDlg : public GXPlatformDlg
{
public:
    enum
    {
        kInstructionsID = 1828,
        kSettingsID = 1829,
        kHelpPage = 102
    };

    GPellquinRemoteSetupDlg() = default;
    ~GPellquinRemoteSetupDlg() override;

    // Keeps the view and the source (not owned) and fills the two texts.
    void Initialize(void* window, GMBLPellquinSource* source);
    bool OnOK() override;
    void OnHelp() override;

    GMBLPellquinSource* GetSource() const { return fSource; }

private:
    GMBLPellquinSource* fSource = nullptr;
};
