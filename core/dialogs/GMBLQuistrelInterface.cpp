/*
 * The toolkit window is made last, when the base already knows its source.
 */
#include "core/dialogs/GMBLQuistrelInterface.h"

GMBLQuistrelInterface::GMBLQuistrelInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

GMBLQuistrelInterface::~GMBLQuistrelInterface() = default;
