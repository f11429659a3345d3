// The interface window of the USB motion detector: channel 1's name,
// reading and site in a frame, the firmware version, Identify and Help.  Its
// site takes no dragged sensor.
#pragma once

#include "gui/windows/LXSingleChannelInterfaceWindow.h"

class LXMBLPellquinInterfaceWindowDlg : public LXSingleChannelInterfaceWindow
{
public:
    static constexpr uint32_t kHelpPage = 107;

    // Hidden, titled "Zuv! Motion", its controls refreshed once.
    explicit LXMBLPellquinInterfaceWindowDlg(GMBLInterface* owner);
    ~LXMBLPellquinInterfaceWindowDlg() override;

    // The site and Identify only.
    void EnableControls(bool enabled) override;
};
