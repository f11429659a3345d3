// The interface of a GPS receiver.  It has no toolkit window on this
// platform; its readings and details operations work on whatever window
// the platform gives it.
#pragma once

#include <vector>

#include "core/windows/GMBLInterface.h"

class GMBLGPSGarminInterface : public GMBLInterface
{
public:
    // The controls of the receiver line and of the three channels' readings.
    enum
    {
        kReceiverID = 2112,
        kLatitudeID = 2119,
        kLongitudeID = 2120,
        kAltitudeID = 2118
    };

    GMBLGPSGarminInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLGPSGarminInterface() override;

    // Shows the core's details when it has any.  The source must be a GPS
    // source.
    void OnDetails();
    // The receiver line and the readings of channels 1 to 3, with their
    // units; empty readings while live readouts are off.
    void UpdateReadings();

    // Reading controls of channels 1, 2 and 3.
    const std::vector<uint32_t>& GetReadingControlIDs() const { return fReadingControlIDs; }

    // --- Platform half (GMBLGPSGarminInterface_Linux.cpp) ---
    // Makes no window; false.
    bool OSInitialize() override;
    void OSShow() override;
    void OSEnable() override;
    void OSDisable() override;
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
    // Help page 110.
    void ShowHelp() override;

    static constexpr uint32_t kHelpPage = 110;

private:
    std::vector<uint32_t> fReadingControlIDs;
};
