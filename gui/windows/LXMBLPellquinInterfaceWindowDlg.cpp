/*
 * Sets the window title and hands one table of positions to the base class, which builds the
 * controls and later enables or disables them.
 */
#include "gui/windows/LXMBLPellquinInterfaceWindowDlg.h"

namespace
{
const char kPellquinWindowTitle[] = "Zuv! Motion";

// The values are matched by position alone, so a swapped or inserted entry moves the wrong
// control.
const LXSingleChannelInterfaceWindow::BuiltInSensorLayout kPellquinWindowLayout = {
    262, 172,
    // frame, name, site, reading, version, Identify; Help
    {4, 10, 244, 72}, {18, 24, 158, 32}, {184, 18, 58, 58}, {18, 56, 158, 16}, {4, 84, 244, 42}, {98, 138, 70, 28},
    18, 138};
}

LXMBLPellquinInterfaceWindowDlg::LXMBLPellquinInterfaceWindowDlg(GMBLInterface* owner) : LXSingleChannelInterfaceWindow(owner)
{
    if (LXDialog* view = GetView())
        view->set_title(kPellquinWindowTitle);
    BuildBuiltInSensorControls(kPellquinWindowLayout);
}

LXMBLPellquinInterfaceWindowDlg::~LXMBLPellquinInterfaceWindowDlg() = default;

void LXMBLPellquinInterfaceWindowDlg::EnableControls(bool enabled) { EnableBuiltInSensorControls(enabled); }
