// The calibration dialog's "Sensor Info" page: the sensor's name, the
// calibration choice, its support address (opened when pressed) and its
// information text; "_Advanced" shows the smart-sensor parameters.
#pragma once

#include "core/dialogs/GCalibrationComboRows.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SCalibrateDlgOptions;

class GCalibrateSensorInfoPanel : public GXPlatformDlg
{
public:
    enum
    {
        kSensorNameLabelID = 1525,
        kCalibrationCaptionID = 1521,
        kCalibrationComboID = 1524,
        kSupportURLButtonID = 1546,
        kSensorInfoLabelID = 2531,
        kAdvancedButtonID = 2530
    };

    GCalibrateSensorInfoPanel() = default;
    ~GCalibrateSensorInfoPanel() override;

    void Initialize(void* window, SCalibrateDlgOptions* record);

    void OnHelp() override {}
    void GetControls() override {}
    void SetControls() override;

    void OnChangeCalibration();
    // Opens the shown address when it is a web or file address.
    void OnSupportURL();
    void OnAdvanced();

    // The address opens: it begins with "http://", "https://" or "file://".
    static bool IsOpenableSupportURL(const cppstring& url);

private:
    SCalibrateDlgOptions* fRecord = nullptr;
    GCalibrationComboRows fRows;
};
