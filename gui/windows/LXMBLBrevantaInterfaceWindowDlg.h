// The handheld logger's interface window in its normal layout: the analog
// catalogue, the analog channels beside the device picture with the
// internal-sensor group, the digital channels over the device information
// and the digital catalogue.
#pragma once

#include "gui/windows/LXMBLBrevantaInterfaceWindow.h"

class LXMBLBrevantaInterfaceWindowDlg : public LXMBLBrevantaInterfaceWindow
{
public:
    // Hidden, its controls refreshed once; the handheld source must exist.
    explicit LXMBLBrevantaInterfaceWindowDlg(GMBLBrevantaInterface* owner);
    ~LXMBLBrevantaInterfaceWindowDlg() override;

    // Where every control goes.
    static const Layout kLayout;
};
