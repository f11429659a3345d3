#include "GMBLOhausScoutProInterface.h"

GMBLOhausScoutProInterface::GMBLOhausScoutProInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLOhausScoutProInterface::~GMBLOhausScoutProInterface() = default;

// A plain tool window until the device's own window exists.
bool GMBLOhausScoutProInterface::OSInitialize() { return OSCreatePlainToolWindow(); }
