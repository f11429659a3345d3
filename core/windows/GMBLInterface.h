// The interface window of one device source: a tool window, child of the
// main-window object, that shows the source's channels and sensors.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

#include "core/app/GUtilityWindow.h"

class GMBLSensor;
class GMBLSource;

class GMBLInterface : public GUtilityWindow
{
public:
    // Type 31; the descendant's constructor makes the toolkit window.
    GMBLInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLInterface() override;

    uint32_t GetSourceID() const { return fSourceID; }

    // 279 live readings, 307 collection prepared, 308 collection stopped,
    // 334 toggle, 335 sensor set-up changed; others go to the base.  Each
    // answers 0.
    int Message(int message, void* data) override;

    // The controls that the portable half reaches on the window.
    enum
    {
        kIdentifyButtonID = 2182,
        kUpdateOSButtonID = 2736
    };

    // The keyed title with the source's description; a device whose window
    // has a name of its own keeps that.
    virtual void UpdateTitle();
    // The Identify button's action: nothing without a port or during the
    // identify pause; the button keeps its enabled state.
    void OnIdentify();
    // Shows, hides and enables the update-operating-system button (2736).
    void UpdateOSUpdateButton();
    // The device's version text: built (long form) or the source's own.
    // Empty without a port, for unknown kinds, and for an interface box
    // without a full status reply or with a version that is no number.
    cppstring GetVersionInfo(bool longForm);

    // Fills the sensor-catalogue menus of the toolkit window; nothing in the
    // base.
    virtual void OSBuildSensorCatalogMenus();
    // Refreshes the sensor sites; nothing in the base.
    virtual void OSUpdateSensorSites();
    // New live or collected data arrived; nothing in the base.
    virtual void OSUpdateLiveReadings();
    // Opens the device's help page; nothing in the base.
    virtual void ShowHelp();

    // Puts the sensor of that sensor-map name on the channel.
    static void DragSensorToChannel(uint32_t sourceID, int32_t channel, const cppstring& sensorIDName);

    // The items of a channel's sensor menu with their enabled and checked
    // flags, one bit per item (GetFlagBit), in GMBLInterfaceCalibrationMenu.cpp.
    // All three must be given.
    static void GetCalibrationMenuForChannel(uint32_t sourceID, int32_t channel, std::vector<cppstring>* items,
                                             std::vector<uint32_t>* enabled, std::vector<uint32_t>* checked);
    // Carries out the item of a channel's sensor menu whose text was chosen
    // (GMBLInterfaceCalibrationMenu.cpp).  The result is not used.
    static int32_t DoActionFromCalibrationMenu(uint32_t sourceID, int32_t channel,
                                               const std::vector<cppstring>& items, const cppstring& chosen);

    // The photogate's distance or length parameter through its dialog
    // (GMBLInterfacePhotogate.cpp).  The result is not used.
    static int32_t SetPhotogateDistance(GMBLSensor* sensor, GMBLSource* source);

private:
    // The source of the window; a missing one fails an assertion.
    GMBLSource* RequiredSource(const char* operation) const;

    uint32_t fSourceID;
};
