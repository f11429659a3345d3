// The interface window of a GPS receiver.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLGPSGarminInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLGPSGarminInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLGPSGarminInterface() override;
};
