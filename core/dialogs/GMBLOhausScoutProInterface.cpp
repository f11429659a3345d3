/*
 * Sets up the base with its source first, then makes the toolkit window.
 */
#include "core/dialogs/GMBLOhausScoutProInterface.h"

GMBLOhausScoutProInterface::GMBLOhausScoutProInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLOhausScoutProInterface::~GMBLOhausScoutProInterface() = default;
