/*
 * Connects the USB temperature interface to its single Linux dialog, which OSInitialize creates
 * and the destructor drops. Enabling, disabling, site changes and readings all pass through
 * OSUpdateControls to one refresh of the visible window.
 */
#include "core/windows/GMBLUSBDirectTempInterface.h"

#include "core/resources/GHelpPages.h"
#include "gui/windows/LXMBLUSBDirectTempInterfaceWindowDlg.h"

GMBLUSBDirectTempInterface::~GMBLUSBDirectTempInterface() { OSDestroyWindow(); }

bool GMBLUSBDirectTempInterface::OSInitialize()
{
    // The old dialog is dropped first, so initializing twice does not leave two.
    OSDestroyWindow();
    SetPlatformWindow(new LXMBLUSBDirectTempInterfaceWindowDlg(this));
    return true;
}

void GMBLUSBDirectTempInterface::OSShow() { GUtilityWindow::OSShow(); }

void GMBLUSBDirectTempInterface::OSEnable() { OSUpdateControls(); }

void GMBLUSBDirectTempInterface::OSDisable() { OSUpdateControls(); }

void GMBLUSBDirectTempInterface::OSUpdateControls() { OSUpdateVisibleWindow(); }

void GMBLUSBDirectTempInterface::OSUpdateSensorSites() { OSUpdateControls(); }

void GMBLUSBDirectTempInterface::OSUpdateLiveReadings() { OSUpdateControls(); }

void GMBLUSBDirectTempInterface::ShowHelp() { OSDisplayHTMLHelpPage(LXMBLUSBDirectTempInterfaceWindowDlg::kHelpPage); }
