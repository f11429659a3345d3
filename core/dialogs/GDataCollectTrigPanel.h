// The logic of the collection dialog's triggering page: whether a time-based
// run waits for a key press or for a sensor's value to cross a threshold,
// which sensor, in which direction, a typed or parameter threshold, and the
// samples kept from before the trigger.  It works on the dialog's working
// collection record.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

class GCollectionRecord;

class GDataCollectTrigPanel : public GXPlatformDlg
{
public:
    enum
    {
        kTriggerCheckID = 1896,
        kKeyboardRadioID = 1899,
        kSensorRadioID = 1904,
        kSensorComboID = 1903,
        kUnitsLabelID = 1906,
        kRisingRadioID = 1897,
        kFallingRadioID = 1895,
        kValueRadioID = 1900,
        kConstantRadioID = 1894,
        kValueEditID = 1907,
        kConstantComboID = 1893,
        kPreTriggerEditID = 1902,
        kPreTriggerLabelID = 1901,
        kPreTriggerWarningID = 2390,
        kTriggeringWarningID = 1908,
        // Sensitive with the triggering check only.
        kTriggerGroupID = 1892,
        // Sensitive with the sensor-trigger controls only.
        kSensorGroupID = 1905,
        kDirectionGroupID = 1898,
        kThresholdGroupID = 1891
    };

    GDataCollectTrigPanel() = default;
    ~GDataCollectTrigPanel() override;

    // Keeps the view and the working record, then fills the controls.
    void Initialize(void* window, GCollectionRecord* record);
    void SetControls() override;
    // Writes the controls into the record.
    void GetControls() override;
    // GetControls, then true.
    bool OnOK() override;
    void OnHelp() override {}

    // Sensitivity of every control and the pre-trigger warning.
    void UpdateTriggerControls();

    void OnKeyboardTriggerClicked();
    void OnSensorTriggerClicked();
    void OnRisingClicked();
    void OnFallingClicked();
    void OnValueClicked();
    void OnConstantClicked();
    // Shows the sensor's units; a sensor other than the last one puts its
    // range midpoint into the threshold.
    void OnSensorCombo();
    // A parameter row shows its value and names it in the record; the last
    // row edits the parameters.
    void OnConstantCombo();

private:
    GCollectionRecord* fRecord = nullptr;
    int fLastSensorRow = -1;
    // Parameter rows of the constant combo when it was last filled; the
    // edit row follows them.
    int fConstantRows = 0;
    std::vector<int> fSourceGroup;
    std::vector<int> fDirectionGroup;
    std::vector<int> fThresholdGroup;
};
