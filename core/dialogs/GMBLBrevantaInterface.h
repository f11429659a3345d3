// The interface window of the handheld logger.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLBrevantaInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLBrevantaInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLBrevantaInterface() override;
};
