/*
 * The constructor body makes the toolkit window, after the base part is complete.
 */
#include "core/dialogs/GMBLGPSGarminInterface.h"

GMBLGPSGarminInterface::GMBLGPSGarminInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLGPSGarminInterface::~GMBLGPSGarminInterface() = default;
