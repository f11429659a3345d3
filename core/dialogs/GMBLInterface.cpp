#include "core/dialogs/GMBLInterface.h"

#include "core/objects/GStdTypes.h"

GMBLInterface::GMBLInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GUtilityWindow(kStdTypeMBLInterfaceWindow, mainWindow), fSourceID(sourceID)
{
}

GMBLInterface::~GMBLInterface() = default;

void GMBLInterface::OSBuildSensorCatalogMenus() {}
