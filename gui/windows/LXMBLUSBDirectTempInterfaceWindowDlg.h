// The interface window of the USB temperature probe: channel 1's name,
// reading and site in a frame, the version and serial number, Identify and
// Help.  Its site takes no dragged sensor.
#pragma once

#include "gui/windows/LXSingleChannelInterfaceWindow.h"

class LXMBLUSBDirectTempInterfaceWindowDlg : public LXSingleChannelInterfaceWindow
{
public:
    static constexpr uint32_t kHelpPage = 106;

    // Hidden, its controls refreshed once.
    explicit LXMBLUSBDirectTempInterfaceWindowDlg(GMBLInterface* owner);
    ~LXMBLUSBDirectTempInterfaceWindowDlg() override;

    // The site and Identify only.
    void EnableControls(bool enabled) override;
};
