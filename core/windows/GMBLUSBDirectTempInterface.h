// The interface window of the USB temperature probe.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLUSBDirectTempInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLUSBDirectTempInterface(GStdObject* mainWindow, uint32_t sourceID);
    // Deletes the toolkit window (GMBLUSBDirectTempInterface_Linux.cpp).
    ~GMBLUSBDirectTempInterface() override;

    // --- Platform half (GMBLUSBDirectTempInterface_Linux.cpp) ---
    // The window, hidden, its controls refreshed.
    bool OSInitialize() override;
    // Refreshes, then shows.
    void OSShow() override;
    // Both refresh the visible window, which reads the collecting flag.
    void OSEnable() override;
    void OSDisable() override;
    // Refreshes a visible window; nothing for a hidden one.
    void OSUpdateControls() override;
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
    void ShowHelp() override;
};
