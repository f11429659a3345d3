/*
 * Refreshes sites and controls itself on the collection-mode and update-all messages, and leaves
 * other messages to the base.
 */
#include "core/windows/GMBLTrivoxInterface.h"

#include "core/objects/GMessages.h"

GMBLTrivoxInterface::GMBLTrivoxInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

// Runs while the base part of the object still exists.
GMBLTrivoxInterface::~GMBLTrivoxInterface() { DestroyWindow(); }

int GMBLTrivoxInterface::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgStoreCollectionMode:
    case kMsgUpdateAllWindows:
        OSUpdateSensorSites();
        OSUpdateControls();
        return 0;
    default:
        return GMBLInterface::Message(message, data);
    }
}
