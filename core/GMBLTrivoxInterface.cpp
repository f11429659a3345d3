#include "GMBLTrivoxInterface.h"

GMBLTrivoxInterface::GMBLTrivoxInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLTrivoxInterface::~GMBLTrivoxInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLTrivoxInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
