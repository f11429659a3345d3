/*
 * Connects the Quistrel interface to its Linux dialog. UpdateControls fills the controls, directly
 * before showing and afterwards only while the window is visible.
 */
#include "core/windows/GMBLQuistrelInterface.h"

#include "core/dialogs/GDialogs.h"
#include "gui/windows/LXMBLQuistrelInterfaceWindowDlg.h"

GMBLQuistrelInterface::~GMBLQuistrelInterface() { OSDestroyWindow(); }

bool GMBLQuistrelInterface::OSInitialize()
{
    OSDestroyWindow();
    SetPlatformWindow(new LXMBLQuistrelInterfaceWindowDlg(this));
    return true;
}

void GMBLQuistrelInterface::OSShow()
{
    // Filled before it is seen, so it never shows its construction texts.
    UpdateControls();
    GUtilityWindow::OSShow();
}

void GMBLQuistrelInterface::OSUpdateControls()
{
    // OSShow cannot use this function for its first fill, because the window is not yet visible
    // then and the test would skip it.
    if (OSIsWindowVisible())
        UpdateControls();
}

void GMBLQuistrelInterface::OSUpdateSensorSites() {}
