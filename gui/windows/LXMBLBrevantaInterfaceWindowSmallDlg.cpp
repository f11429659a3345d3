#include "gui/windows/LXMBLBrevantaInterfaceWindowSmallDlg.h"

const LXMBLBrevantaInterfaceWindow::Layout LXMBLBrevantaInterfaceWindowSmallDlg::kLayout = {
    602, 402,
    // Frames, sites, sensor names and readings of channels 1 to 6.
    {{212, 4, 172, 66}, {212, 70, 172, 66}, {212, 134, 172, 66}, {212, 198, 172, 66}, {212, 264, 174, 66},
     {212, 332, 174, 66}},
    {{334, 16, 48, 48}, {334, 80, 48, 48}, {334, 144, 48, 48}, {334, 208, 48, 48}, {334, 276, 48, 48},
     {334, 344, 48, 48}},
    {{214, 18, 118, 32}, {216, 84, 116, 32}, {216, 148, 114, 32}, {216, 212, 114, 32}, {216, 278, 104, 32},
     {216, 346, 104, 32}},
    {{214, 50, 118, 16}, {216, 116, 112, 16}, {216, 178, 114, 16}, {216, 244, 112, 16}, {216, 306, 104, 16},
     {216, 374, 106, 16}},
    // Firmware, library, update, Identify.
    {404, 252, 190, 36}, {402, 288, 192, 36}, {426, 324, 150, 28}, {506, 364, 78, 26},
    // The catalogues and their headings.
    {4, 22, 202, 294}, {10, 2, 152, 16}, {394, 22, 202, 200}, {396, 2, 144, 16},
    // "Temperature", "Configure >", "Internal Sensors", "Device Info".
    {8, 336, 106, 20}, {4, 358, 94, 30}, {0, 318, 210, 80}, {396, 230, 202, 132},
    // Help; no picture.
    426, 364, false, 0, 0, true};

LXMBLBrevantaInterfaceWindowSmallDlg::LXMBLBrevantaInterfaceWindowSmallDlg(GMBLBrevantaInterface* owner)
    : LXMBLBrevantaInterfaceWindow(owner)
{
    BuildLayout(kLayout);
}

LXMBLBrevantaInterfaceWindowSmallDlg::~LXMBLBrevantaInterfaceWindowSmallDlg() = default;
