// The interface window of the data-acquisition box.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLTrivoxInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLTrivoxInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLTrivoxInterface() override;
};
