/*
 * Hands one fixed layout to the single-channel base class, which builds, refreshes and enables the
 * controls.
 */
#include "gui/windows/LXMBLUSBDirectTempInterfaceWindowDlg.h"

namespace
{
const LXSingleChannelInterfaceWindow::BuiltInSensorLayout kUSBDirectTempWindowLayout = {
    262, 178,
    // frame, name, site, reading, version, Identify; Help
    {14, 10, 234, 66}, {22, 24, 158, 32}, {184, 20, 56, 52}, {18, 56, 162, 16}, {14, 82, 234, 44}, {98, 136, 70, 28},
    18, 136};
}

LXMBLUSBDirectTempInterfaceWindowDlg::LXMBLUSBDirectTempInterfaceWindowDlg(GMBLInterface* owner)
    : LXSingleChannelInterfaceWindow(owner)
{
    // Does nothing without a view or an owner; otherwise it ends with the first refresh.
    BuildBuiltInSensorControls(kUSBDirectTempWindowLayout);
}

LXMBLUSBDirectTempInterfaceWindowDlg::~LXMBLUSBDirectTempInterfaceWindowDlg() = default;

void LXMBLUSBDirectTempInterfaceWindowDlg::EnableControls(bool enabled) { EnableBuiltInSensorControls(enabled); }
