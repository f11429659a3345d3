// The interface window of a USB sensor interface.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLWendleInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLWendleInterface(GStdObject* mainWindow, uint32_t sourceID);
    // Deletes the toolkit window (GMBLWendleInterface_Linux.cpp).
    ~GMBLWendleInterface() override;

    // --- Platform half (GMBLWendleInterface_Linux.cpp) ---
    // The window, hidden, its catalogue empty and its controls refreshed.
    bool OSInitialize() override;
    // Refreshes, then shows.
    void OSShow() override;
    // Both refresh the visible window, which reads the collecting flag.
    void OSEnable() override;
    void OSDisable() override;
    // Refreshes a visible window; nothing for a hidden one.
    void OSUpdateControls() override;
    // The analog sensors this kind of device takes.
    void OSBuildSensorCatalogMenus() override;
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
    void ShowHelp() override;
};
