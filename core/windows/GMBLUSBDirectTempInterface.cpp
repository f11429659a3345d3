/*
 * Sets up the temperature probe's window as part of construction.
 */
#include "core/windows/GMBLUSBDirectTempInterface.h"

GMBLUSBDirectTempInterface::GMBLUSBDirectTempInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}
