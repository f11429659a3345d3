#include "GMBLQuistrelInterface.h"

GMBLQuistrelInterface::GMBLQuistrelInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLQuistrelInterface::~GMBLQuistrelInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLQuistrelInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
