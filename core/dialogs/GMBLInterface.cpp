/*
 * Gives the device windows a common base that holds the source ID and has empty bodies for
 * updates, menus, readings and help. The constructor makes no toolkit window, leaving that to the
 * descendants. Messages pass unchanged to the utility window.
 */
#include "core/dialogs/GMBLInterface.h"

#include "core/objects/GStdTypes.h"

GMBLInterface::GMBLInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GUtilityWindow(kStdTypeMBLInterfaceWindow, mainWindow), fSourceID(sourceID)
{
}

GMBLInterface::~GMBLInterface() = default;

int GMBLInterface::Message(int message, void* data) { return GUtilityWindow::Message(message, data); }

void GMBLInterface::UpdateTitle() {}

void GMBLInterface::OnIdentify() {}

void GMBLInterface::UpdateOSUpdateButton() {}

cppstring GMBLInterface::GetVersionInfo(bool) { return cppstring(); }

void GMBLInterface::OSBuildSensorCatalogMenus() {}

void GMBLInterface::OSUpdateSensorSites() {}

void GMBLInterface::OSUpdateLiveReadings() {}

void GMBLInterface::ShowHelp() {}

void GMBLInterface::DragSensorToChannel(uint32_t, int32_t, const cppstring&) {}
