#include "gui/windows/LXMBLBrevantaInterfaceWindowDlg.h"

const LXMBLBrevantaInterfaceWindow::Layout LXMBLBrevantaInterfaceWindowDlg::kLayout = {
    1012, 460,
    // Frames, sites, sensor names and readings of channels 1 to 6.
    {{210, 18, 174, 66}, {212, 90, 172, 66}, {212, 160, 172, 66}, {212, 230, 172, 66}, {622, 18, 174, 66},
     {622, 90, 174, 66}},
    {{334, 30, 48, 48}, {334, 100, 48, 48}, {334, 170, 48, 48}, {334, 240, 48, 48}, {628, 34, 48, 44},
     {628, 106, 48, 44}},
    {{214, 32, 118, 32}, {216, 104, 116, 32}, {216, 174, 114, 32}, {216, 244, 114, 32}, {686, 32, 104, 32},
     {686, 104, 104, 32}},
    {{214, 64, 118, 16}, {216, 136, 112, 16}, {216, 204, 114, 16}, {216, 276, 112, 16}, {686, 60, 104, 16},
     {686, 132, 106, 16}},
    // Firmware, library, update, Identify.
    {630, 246, 160, 48}, {630, 310, 160, 38}, {640, 364, 150, 28}, {674, 418, 78, 26},
    // The catalogues and their headings.
    {4, 22, 202, 430}, {10, 2, 152, 16}, {802, 22, 202, 430}, {812, 2, 144, 16},
    // "Temperature", "Configure >", "Internal Sensors", "Device Info".
    {450, 312, 114, 20}, {446, 334, 110, 22}, {420, 290, 172, 112}, {622, 224, 174, 178},
    // Help; the picture.
    466, 418, true, 428, 24, false};

LXMBLBrevantaInterfaceWindowDlg::LXMBLBrevantaInterfaceWindowDlg(GMBLBrevantaInterface* owner)
    : LXMBLBrevantaInterfaceWindow(owner)
{
    BuildLayout(kLayout);
}

LXMBLBrevantaInterfaceWindowDlg::~LXMBLBrevantaInterfaceWindowDlg() = default;
