// The USB sensor interface (vendor 2295, product 3), served by the USB sensor
// library.  For now only its list of known device paths.
#pragma once

#include <vector>

#include "core/devices/GWendleBaseDevice.h"

class GWendleDevice : public GWendleBaseDevice
{
public:
    static constexpr int32_t kVendorID = 2295;
    static constexpr int32_t kProductID = 3;

    // The device paths of this kind seen at the last enumeration (by the
    // coordinator or the USB hot-plug poll); empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;
};
