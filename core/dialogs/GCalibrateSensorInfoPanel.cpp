/*
 * Shows a sensor's details and acts on the page's choices. SetControls builds the combo rows
 * through which OnChangeCalibration later finds an index into the shared dialog record. The
 * support address is kept as its button's text and read back from there when pressed.
 */
#include "core/dialogs/GCalibrateSensorInfoPanel.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
constexpr const char* kInfoPanelFile = "GCalibrateSensorInfoPanel";
}

GCalibrateSensorInfoPanel::~GCalibrateSensorInfoPanel() = default;

void GCalibrateSensorInfoPanel::Initialize(void* window, SCalibrateDlgOptions* record)
{
    fPlatformWindow = window;
    fRecord = record;
}

void GCalibrateSensorInfoPanel::SetControls()
{
    if (fRecord == nullptr || fRecord->sensor == nullptr)
        return;
    const GMBLSensor& sensor = *fRecord->sensor;
    OSSetControlText(fPlatformWindow, kSensorNameLabelID, sensor.GetNameWithSourcePrefix(true, false));
    const int32_t current = fRecord->currentCalibration;
    // Without a valid current entry the combo and its caption are hidden, and the rows are not
    // rebuilt.
    const bool listed = current >= 0 && size_t(current) < fRecord->calibrations.size();
    if (listed)
    {
        fRows.Build(sensor, fRecord->autoID, fRecord->calibrations);
        fRows.FillCombo(fPlatformWindow, kCalibrationComboID, current);
    }
    OSShowControl(fPlatformWindow, kCalibrationComboID, listed);
    OSShowControl(fPlatformWindow, kCalibrationCaptionID, listed);
    OSSetControlText(fPlatformWindow, kSupportURLButtonID, sensor.sensorRecord.URL);
    OSSetControlText(fPlatformWindow, kSensorInfoLabelID, sensor.GetSensorInfoText());
    // The advanced text describes the smart-sensor record, so the button needs a valid one.
    OSEnableControl(fPlatformWindow, kAdvancedButtonID, sensor.smartRecordValid);
}

void GCalibrateSensorInfoPanel::OnChangeCalibration()
{
    if (fRecord == nullptr)
        return;
    const int32_t index = fRows.GetSelectedIndex(fPlatformWindow, kCalibrationComboID);
    // The index is tested before it is stored, so a failed lookup leaves the record's choice
    // unchanged.
    if (!OSAssert(index >= 0 && size_t(index) < fRecord->calibrations.size(), kInfoPanelFile, "OnChangeCalibration",
                  __LINE__))
        return;
    fRecord->currentCalibration = index;
    fRecord->calibrationChanged = true;
}

bool GCalibrateSensorInfoPanel::IsOpenableSupportURL(const cppstring& url)
{
    for (const wchar_t* scheme : {L"http://", L"https://", L"file://"})
        if (url.compare(0, cppstring(scheme).size(), scheme) == 0)
            return true;
    return false;
}

void GCalibrateSensorInfoPanel::OnSupportURL()
{
    cppstring url;
    OSGetControlText(fPlatformWindow, kSupportURLButtonID, &url);
    // A sensor without a support address has an empty button text, and the press does nothing.
    if (url.empty())
        return;
    // The address comes from the sensor map, which the user may extend.
    if (!IsOpenableSupportURL(url))
    {
        Trace(L"The support address \"" + url + L"\" is no web or file address; not opened.", kInfoPanelFile,
              "OnSupportURL", __LINE__);
        return;
    }
    OSOpenURL(url);
}

void GCalibrateSensorInfoPanel::OnAdvanced()
{
    if (fRecord != nullptr && fRecord->sensor != nullptr)
        MessageBox(fRecord->sensor->GetSmartSensorParameterText());
}
