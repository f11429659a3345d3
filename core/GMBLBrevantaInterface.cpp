#include "GMBLBrevantaInterface.h"

GMBLBrevantaInterface::GMBLBrevantaInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLBrevantaInterface::~GMBLBrevantaInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLBrevantaInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
