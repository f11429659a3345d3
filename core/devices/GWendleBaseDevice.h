// The devices that the USB sensor library serves: the USB sensor interface,
// the temperature probe and the motion detector.  For now only the device
// list.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class GWendleBaseDevice
{
public:
    // The library's current device paths for the vendor and product ID, in
    // the library's order; a path the library cannot name is left out.
    static std::vector<cppstring> GetListOfAvailableDevices(int32_t vendorID, int32_t productID);
};
