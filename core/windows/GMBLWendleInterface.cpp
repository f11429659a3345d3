/*
 * Sets up the USB sensor interface's window as part of construction.
 */
#include "core/windows/GMBLWendleInterface.h"

GMBLWendleInterface::GMBLWendleInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}
