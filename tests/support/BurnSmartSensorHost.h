// The "Set Sensor Calibration" view's controls on a headless host, wired as
// the view wires them; a test works them as the person would.
#pragma once

#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "tests/support/DialogTestSupport.h"

class BurnSmartSensorHost : public HeadlessDialog
{
public:
    using B = GBurnSmartSensorDlg;
    BurnSmartSensorHost()
    {
        using Kind = HeadlessDialog::Kind;
        Add(B::kWarningLabelID, Kind::kLabel, L"runtime: IDSXSENSORBURNWARNING");
        AddRadio(B::kAddPageRadioID, 1, L"Add Page");
        AddRadio(B::kReplaceRadioID, 1, L"Replace");
        AddHiddenRadio(1);
        Add(B::kReplacedPageComboID, Kind::kCombo);
        Add(B::kPreviousDefaultLabelID, Kind::kLabel);
        Add(B::kDefaultPageCaptionID, Kind::kLabel, L"Default Page:");
        Add(B::kDefaultPageComboID, Kind::kCombo);
        Add(kDialogHelpControl, Kind::kButton);
        Add(kDialogCancelControl, Kind::kButton);
        Add(kDialogOKControl, Kind::kButton);
        // Both radio handlers look at their own state first, so a change that leaves a radio off
        // does not reach the logic as a choice.
        OnChange(B::kAddPageRadioID, [this] {
            if (Get(B::kAddPageRadioID).active)
                logic.OnAddPageClicked();
        });
        OnChange(B::kReplaceRadioID, [this] {
            if (Get(B::kReplaceRadioID).active)
                logic.OnReplaceClicked();
        });
        OnChange(B::kReplacedPageComboID, [this] { logic.OnReplacedPageChanged(); });
        OnChange(B::kDefaultPageComboID, [this] { logic.RebuildDefaultPageList(-1); });
    }
    // The constructor only adds controls and handlers; logic gets its window and the choice here,
    // so a test calls Open before it works a control.
    void Open(SensorPageChoice* choice) { logic.Initialize(GetPlatformWindow(), choice); }
    // The handlers captured this host's address and reach logic through it, so the host has to
    // stay where it was built.
    GBurnSmartSensorDlg logic;
};
