// The interface window of the wireless sensor system.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLQuistrelInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLQuistrelInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLQuistrelInterface() override;
};
