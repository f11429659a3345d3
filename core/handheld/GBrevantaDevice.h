// The handheld logger, reached through the second device library.  For now
// only its device list.
#pragma once

#include <vector>

#include "core/foundation/cppstring.h"

class GBrevantaDevice
{
public:
    // Empties the names, then fills them with the library names of every
    // handheld present, in the library's order.
    static void GetAllPhysicallyConnectedDevices(std::vector<cppstring>* names);
    static std::vector<cppstring> GetAllPhysicallyConnectedDevices();

    // The handheld names seen at the last enumeration (by the coordinator or
    // the USB hot-plug poll); empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;
};
