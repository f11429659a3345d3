#include "GMBLPellquinInterface.h"

GMBLPellquinInterface::GMBLPellquinInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLPellquinInterface::~GMBLPellquinInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLPellquinInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
