// The base of the interface windows of one-channel devices: the refresh of
// channel 1's name, reading and site, the Identify button and the version
// text.
#pragma once

#include "core/dialogs/GMBLInterface.h"
#include "gui/windows/LXInterfaceWindow.h"

class LXSingleChannelInterfaceWindow : public LXInterfaceWindow
{
public:
    // Control IDs of channel 1 and the fixed ones.
    static constexpr int kSensorNameID = 2311;
    static constexpr int kLiveReadingID = 2412;
    static constexpr int kSensorSiteID = 1484;
    static constexpr int kIdentifyID = GMBLInterface::kIdentifyButtonID;
    static constexpr int kHelpID = 2179;
    static constexpr int kVersionTextID = 2189;
    static constexpr int kAnalogCatalogueID = 2220;

    explicit LXSingleChannelInterfaceWindow(GMBLInterface* owner);
    ~LXSingleChannelInterfaceWindow() override;

    // Channel 1 from the model; nothing without a display (no controls).
    void UpdateControls() override;
};
