// The base of every device connection: one link to one piece of hardware,
// named by its port reference.  The kinds of link derive from it; only they
// open a device.
#pragma once

#include "core/devices/GPortRef.h"
#include "core/objects/GStdObject.h"

class GDeviceIO : public GStdObject
{
public:
    GDeviceIO(int type, const GPortRef& port);
    ~GDeviceIO() override;

    const GPortRef& GetPortRef() const { return fPort; }
    // True from a successful open until a successful close.
    bool IsOpen() const { return fOpen; }

protected:
    GPortRef fPort;
    bool fOpen = false;
};
