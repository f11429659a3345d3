/*
 * Sets up the balance's interface through the shared base, then runs its own OSInitialize and
 * ignores the answer.
 */
#include "core/windows/GMBLOhausScoutProInterface.h"

GMBLOhausScoutProInterface::GMBLOhausScoutProInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLOhausScoutProInterface::~GMBLOhausScoutProInterface() = default;
