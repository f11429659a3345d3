// The interface window of the interface box.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLTessoraInterface : public GMBLInterface
{
public:
    // Makes its toolkit window.
    GMBLTessoraInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLTessoraInterface() override;
};
