// Devices that the tlxusb kernel driver serves on USB bulk pipes.  For now
// only the device list, found through sysfs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

class GUSBBulkPipeDevice
{
public:
    // "/dev/" + node name of every driver node of the sysfs class folder
    // whose USB vendor and product ID match, in the folder's order; empty
    // when the folder cannot be read.
    static std::vector<cppstring> GetListOfAvailableDevices(int32_t vendorID, int32_t productID);

    // The sysfs class folder read, "/sys/class/usb" unless a test points it
    // elsewhere; an empty folder name restores that.
    static void SetSysfsClassFolder(const std::string& folder);
    static std::string GetSysfsClassFolder();
};
