#include "core/devices/GWendleBaseDevice.h"

#include "platform/Dravio/Dravio.h"
#include "core/foundation/GTextUtils.h"

std::vector<cppstring> GWendleBaseDevice::GetListOfAvailableDevices(int32_t vendorID, int32_t productID)
{
    std::vector<cppstring> paths;
    const uint32_t vendor = static_cast<uint32_t>(vendorID);
    const uint32_t product = static_cast<uint32_t>(productID);
    const int32_t count = Dravio_UpdateListOfAvailableDevices(vendor, product);
    for (int32_t i = 0; i < count; ++i)
    {
        char name[256] = {};
        if (Dravio_GetNthAvailableDeviceName(name, sizeof name, vendor, product, i) != 0)
            continue;
        name[sizeof name - 1] = '\0';
        paths.push_back(ConvertUTF8ToWide(name));
    }
    return paths;
}
