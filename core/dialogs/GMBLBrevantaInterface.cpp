/*
 * Makes the toolkit window once the base constructor has stored the source ID.
 */
#include "core/dialogs/GMBLBrevantaInterface.h"

GMBLBrevantaInterface::GMBLBrevantaInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLBrevantaInterface::~GMBLBrevantaInterface() = default;
