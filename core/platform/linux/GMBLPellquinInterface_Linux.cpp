/*
 * Connects the Pellquin interface to its single Linux dialog, made in OSInitialize and dropped in
 * the destructor. Every state, site or reading change leads to the same refresh of the visible
 * window.
 */
#include "core/windows/GMBLPellquinInterface.h"

#include "core/resources/GHelpPages.h"
#include "gui/windows/LXMBLPellquinInterfaceWindowDlg.h"

GMBLPellquinInterface::~GMBLPellquinInterface() { OSDestroyWindow(); }

bool GMBLPellquinInterface::OSInitialize()
{
    // A repeated initialization drops the old dialog before the new one takes its place.
    OSDestroyWindow();
    SetPlatformWindow(new LXMBLPellquinInterfaceWindowDlg(this));
    return true;
}

void GMBLPellquinInterface::OSShow() { GUtilityWindow::OSShow(); }

void GMBLPellquinInterface::OSEnable() { OSUpdateControls(); }

void GMBLPellquinInterface::OSDisable() { OSUpdateControls(); }

void GMBLPellquinInterface::OSUpdateControls() { OSUpdateVisibleWindow(); }

void GMBLPellquinInterface::OSUpdateSensorSites() { OSUpdateControls(); }

void GMBLPellquinInterface::OSUpdateLiveReadings() { OSUpdateControls(); }

void GMBLPellquinInterface::ShowHelp() { OSDisplayHTMLHelpPage(LXMBLPellquinInterfaceWindowDlg::kHelpPage); }
