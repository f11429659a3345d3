/*
 * Hands the source to the base, then makes the toolkit window.
 */
#include "core/dialogs/GMBLTessoraInterface.h"

GMBLTessoraInterface::GMBLTessoraInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLTessoraInterface::~GMBLTessoraInterface() = default;
