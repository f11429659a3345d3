/*
 * Creates the motion detector's window during construction and leaves its title alone.
 */
#include "core/windows/GMBLPellquinInterface.h"

GMBLPellquinInterface::GMBLPellquinInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

void GMBLPellquinInterface::UpdateTitle() {}
