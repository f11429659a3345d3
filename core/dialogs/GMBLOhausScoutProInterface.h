// The interface window of a balance.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLOhausScoutProInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLOhausScoutProInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLOhausScoutProInterface() override;
};
