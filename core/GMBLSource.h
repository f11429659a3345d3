// The base of every device source: a source that talks to a sensor device.
// The device classes derive from it; the coordinator refers to them by ID.
#pragma once

#include <cstdint>

#include "GDataSource.h"

class GMBLSource : public GDataSource
{
public:
    // Type: one of the device source codes (32 to 42).
    GMBLSource(int type, GStdObject* parent);
    ~GMBLSource() override;

    bool IsDeviceSource() override;

    // The object ID of the source's interface window, 0 while it has none;
    // the main-window object writes it.
    uint32_t GetInterfaceWindowID() const { return fInterfaceWindowID; }
    void SetInterfaceWindowID(uint32_t id) { fInterfaceWindowID = id; }

private:
    uint32_t fInterfaceWindowID = 0;
};
