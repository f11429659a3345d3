// The interface window of the USB temperature probe: channel 1's name,
// reading and site in a frame, the version and serial number, Identify and
// Help.  Its site takes no dragged sensor.
#pragma once

#include <memory>

#include "gui/windows/LXSingleChannelInterfaceWindow.h"

class LXMBLUSBDirectTempInterfaceWindowDlg : public LXSingleChannelInterfaceWindow
{
public:
    static constexpr int kChannelFrameID = 2591;
    static constexpr uint32_t kHelpPage = 106;

    // Hidden, its controls refreshed once; the interface gives the title.
    explicit LXMBLUSBDirectTempInterfaceWindowDlg(GMBLInterface* owner);
    ~LXMBLUSBDirectTempInterfaceWindowDlg() override;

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
