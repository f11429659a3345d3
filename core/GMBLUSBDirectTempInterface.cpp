#include "GMBLUSBDirectTempInterface.h"

GMBLUSBDirectTempInterface::GMBLUSBDirectTempInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLUSBDirectTempInterface::~GMBLUSBDirectTempInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLUSBDirectTempInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
