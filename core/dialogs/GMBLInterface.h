// The interface window of one device source: a tool window, child of the
// main-window object, that shows the source's channels and sensors.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

#include "core/app/GUtilityWindow.h"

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

    // Carries out the item of a channel's sensor menu whose text was chosen
    // (GMBLInterfaceCalibrationMenu.cpp): calibration (329) and sensor
    // information (330) go to the coordinator, zeroing to its zero
    // command (362), the photogate item opens its help page.  The result is
    // not used.
    static int32_t DoActionFromCalibrationMenu(uint32_t sourceID, int32_t channel,
                                               const std::vector<cppstring>& items, const cppstring& chosen);

private:
    uint32_t fSourceID;
};
