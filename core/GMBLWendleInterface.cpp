#include "GMBLWendleInterface.h"

GMBLWendleInterface::GMBLWendleInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLWendleInterface::~GMBLWendleInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLWendleInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
