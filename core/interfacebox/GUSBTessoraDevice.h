// The interface box on USB, a bulk-pipe device of the tlxusb kernel driver.
// For now only its device list.
#pragma once

#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"

class GUSBTessoraDevice : public GUSBBulkPipeDevice
{
public:
    static constexpr int32_t kVendorID = 2295;
    static constexpr int32_t kProductID = 1;

    // The device paths of the interface boxes the driver offers now.
    static std::vector<cppstring> GetListOfAvailableDevices()
    {
        return GUSBBulkPipeDevice::GetListOfAvailableDevices(kVendorID, kProductID);
    }

    // The interface-box paths the USB hot-plug poll saw last; empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;
};
