// The interface window of the USB temperature probe.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLUSBDirectTempInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLUSBDirectTempInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLUSBDirectTempInterface() override;
};
