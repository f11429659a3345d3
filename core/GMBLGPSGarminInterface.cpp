#include "GMBLGPSGarminInterface.h"

GMBLGPSGarminInterface::GMBLGPSGarminInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLGPSGarminInterface::~GMBLGPSGarminInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLGPSGarminInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
