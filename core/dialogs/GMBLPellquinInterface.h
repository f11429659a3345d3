// The interface window of the USB motion detector.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLPellquinInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLPellquinInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLPellquinInterface() override;
};
