// The logic of the interface box's remote setup dialog: it shows, read-only,
// what the box will be set up to log; OK or Cancel is its only decision.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GMBLTessoraSource;

class GTessoraRemoteSetupDlg : public GXPlatformDlg
{
public:
    enum
    {
        kBatteryID = 2203,
        kCurrentID = 2204,
        kInstructionsID = 2205,
        kModeID = 2206,
        kSensorsID = 2207,
        kSettingsID = 2208,
        kWarmupID = 2209,
        kHelpPage = 101
    };

    GTessoraRemoteSetupDlg() = default;
    ~GTessoraRemoteSetupDlg() override;

    // Keeps the view and the source (not owned) and fills the seven texts
    // from the source and the collection settings; sends nothing to the box.
    void Initialize(void* window, GMBLTessoraSource* source);
    bool OnOK() override;
    void OnHelp() override;

    GMBLTessoraSource* GetSource() const { return fSource; }

private:
    GMBLTessoraSource* fSource = nullptr;
};
