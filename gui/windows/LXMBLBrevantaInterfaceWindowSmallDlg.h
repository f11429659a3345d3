// The handheld logger's interface window in its small layout for small
// screens: the analog catalogue over the internal-sensor group, the six
// channels stacked in the middle, the digital catalogue over the device
// information; the label fonts scaled, no device picture.
#pragma once

#include "gui/windows/LXMBLBrevantaInterfaceWindow.h"

class LXMBLBrevantaInterfaceWindowSmallDlg : public LXMBLBrevantaInterfaceWindow
{
public:
    // Hidden, its controls refreshed once; the handheld source must exist.
    explicit LXMBLBrevantaInterfaceWindowSmallDlg(GMBLBrevantaInterface* owner);
    ~LXMBLBrevantaInterfaceWindowSmallDlg() override;

    // Where every control goes.
    static const Layout kLayout;
};
