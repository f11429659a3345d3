// The interface window of a USB sensor interface: the sensor catalogue on
// the left, channel 1's name, reading and site in a frame, the version text,
// Identify and Help.
#pragma once

#include <memory>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"
#include "gui/windows/LXSingleChannelInterfaceWindow.h"

class LXMBLWendleInterfaceWindowDlg : public LXSingleChannelInterfaceWindow
{
public:
    static constexpr uint32_t kHelpPage = 105;

    // Hidden, its controls refreshed once.
    explicit LXMBLWendleInterfaceWindowDlg(GMBLInterface* owner);
    ~LXMBLWendleInterfaceWindowDlg() override;

    // Channel 1, then the catalogue usable only while no collection runs.
    void UpdateControls() override;
    // The site, Identify and the catalogue.
    void EnableControls(bool enabled) override;
    // Fills the catalogue with analog sensors.
    void InitSensorCatalogue(const std::vector<SensorRecord>& records, const cppstring& title);

private:
    struct Controls;
    void Build();

    // Made only on a display.
    std::unique_ptr<Controls> fControls;
};
