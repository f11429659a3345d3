// The interface of a balance.  It has no toolkit window on this platform:
// its platform operations do nothing.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLOhausScoutProInterface : public GMBLInterface
{
public:
    GMBLOhausScoutProInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLOhausScoutProInterface() override;

    // --- Platform half (GMBLOhausScoutProInterface_Linux.cpp) ---
    // Makes no window; false.
    bool OSInitialize() override;
    void OSShow() override;
    void OSEnable() override;
    void OSDisable() override;
    void OSUpdateControls() override;
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
    // Help page 108.
    void ShowHelp() override;

    static constexpr uint32_t kHelpPage = 108;
};
