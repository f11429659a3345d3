#include "GMBLTessoraInterface.h"

GMBLTessoraInterface::GMBLTessoraInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLTessoraInterface::~GMBLTessoraInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLTessoraInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
