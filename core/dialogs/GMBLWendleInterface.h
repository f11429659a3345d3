// The interface window of a USB sensor interface.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLWendleInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLWendleInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLWendleInterface() override;
};
