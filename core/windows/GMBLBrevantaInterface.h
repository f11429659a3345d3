// The interface window of the handheld logger: its channels, the built-in
// temperature sensor switched on and off through the "Temperature" check
// box, the device information and the operating-system update button.
#pragma once

#include <cstdint>

#include "core/windows/GMBLInterface.h"

class GMBLBrevantaSource;

class GMBLBrevantaInterface : public GMBLInterface
{
public:
    // The controls of the built-in sensor, its channel and the help page.
    enum
    {
        kTemperatureCheckID = 2549,
        kConfigureButtonID = 2547
    };
    static constexpr int32_t kInternalTemperatureChannel = 7;
    static constexpr uint32_t kHelpPage = 112;
    // The smallest screen that takes the normal layout.
    static constexpr int kNormalLayoutWidth = 1012;
    static constexpr int kNormalLayoutHeight = 460;

    // Makes its toolkit window (OSInitialize).
    GMBLBrevantaInterface(GStdObject* mainWindow, uint32_t sourceID);
    // Deletes the toolkit window (GMBLBrevantaInterface_Linux.cpp).
    ~GMBLBrevantaInterface() override;

    // 335 refreshes the sensor sites, then the other controls, and answers
    // 0; others go to the base.
    int Message(int message, void* data) override;

    // The window keeps its own title.
    void UpdateTitle() override;

    // The "Temperature" check box was clicked.
    void OnInternalTemperature();
    // Connects (box ticked) or removes the built-in sensor of the channel;
    // nothing without a handheld source or during a collection.  A ticked
    // box whose channel reports no sensor connects nothing.
    void OnInternalSensor(int32_t channel, int checkControlID, int configureControlID);
    // The check box and "Configure >" from the channel-7 sensor and the
    // collection, Identify from the source, the update button from the
    // setting.
    void UpdateInternalSensorControls();

    // "IDSX_BREVANTA_ALLOW_FIRMWARE_UPGRADE" read by the first call of the
    // process and kept.
    static bool IsFirmwareUpgradeAllowed();
    // Whether that text of the setting allows it: exactly "yes".
    static bool FirmwareUpgradeAllowedByText(const cppstring& text);

    // --- Platform half (GMBLBrevantaInterface_Linux.cpp) ---
    // The normal window, or the small one on a screen below 1012 x 460 or
    // when small screens are forced; hidden.
    bool OSInitialize() override;
    void OSShow() override;
    void OSHide() override;
    void OSMinimize() override;
    // Both only refresh: the window's controls follow the collecting flag
    // one by one.
    void OSEnable() override;
    void OSDisable() override;
    // Refreshes a visible window; nothing for a hidden one.
    void OSUpdateControls() override;
    // The analog and the digital catalogue of the handheld's sensors.
    void OSBuildSensorCatalogMenus() override;
    // Redraws the sites of a visible window.
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
    void ShowHelp() override;

private:
    // The handheld source of the window, or null.
    GMBLBrevantaSource* FindHandheld() const;
};
