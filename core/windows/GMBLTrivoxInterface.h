// The interface of the data-acquisition box.  It has no toolkit window on
// this platform: its platform operations do nothing.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLTrivoxInterface : public GMBLInterface
{
public:
    GMBLTrivoxInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLTrivoxInterface() override;

    // 307 and 308 refresh the sensor sites, then the controls, and answer
    // 0, without disabling or enabling; others go to the base.
    int Message(int message, void* data) override;

    // --- Platform half (GMBLTrivoxInterface_Linux.cpp) ---
    // Makes no window; false.
    bool OSInitialize() override;
    void OSShow() override;
    void OSUpdateControls() override;
    void OSBuildSensorCatalogMenus() override;
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
    // There is no window to delete.
    void DestroyWindow();
};
