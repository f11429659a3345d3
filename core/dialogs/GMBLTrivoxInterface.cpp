/*
 * Construction ends by making the toolkit window over the finished base.
 */
#include "core/dialogs/GMBLTrivoxInterface.h"

GMBLTrivoxInterface::GMBLTrivoxInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLTrivoxInterface::~GMBLTrivoxInterface() = default;
