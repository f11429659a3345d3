// The interface window of one device source: a tool window, child of the
// main-window object, that shows the source's channels and sensors.
#pragma once

#include <cstdint>

#include "GUtilityWindow.h"

class GMBLInterface : public GUtilityWindow
{
public:
    // Type 31; the descendant's constructor makes the toolkit window.
    GMBLInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLInterface() override;

    uint32_t GetSourceID() const { return fSourceID; }

    // Fills the sensor-catalogue menus of the toolkit window; nothing in the
    // base.
    virtual void OSBuildSensorCatalogMenus();

private:
    uint32_t fSourceID;
};
