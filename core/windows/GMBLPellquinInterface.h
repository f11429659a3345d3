// The interface window of the USB motion detector.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLPellquinInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLPellquinInterface(GStdObject* mainWindow, uint32_t sourceID);
    // Deletes the toolkit window (GMBLPellquinInterface_Linux.cpp).
    ~GMBLPellquinInterface() override;

    // The window keeps "Zuv! Motion".
    void UpdateTitle() override;

    // --- Platform half (GMBLPellquinInterface_Linux.cpp) ---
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
