// The interface window of the USB motion detector: channel 1's name,
// reading and site in a frame, the firmware version, Identify and Help.  Its
// site takes no dragged sensor.
#pragma once

#include <memory>

#include "gui/windows/LXSingleChannelInterfaceWindow.h"

class LXMBLPellquinInterfaceWindowDlg : public LXSingleChannelInterfaceWindow
{
public:
    static constexpr int kChannelFrameID = 2591;
    static constexpr uint32_t kHelpPage = 107;

    // Hidden, titled "Zuv! Motion", its controls refreshed once.
    explicit LXMBLPellquinInterfaceWindowDlg(GMBLInterface* owner);
    ~LXMBLPellquinInterfaceWindowDlg() override;

    // The site and Identify only.
    void EnableControls(bool enabled) override;

private:
    struct Controls;
    void Build();
    void OnHelpClicked();
    void OnIdentifyClicked();
    void OnSensorSiteClicked();

    // Made only on a display.
    std::unique_ptr<Controls> fControls;
};
