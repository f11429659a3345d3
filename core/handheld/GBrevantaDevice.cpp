#include "core/handheld/GBrevantaDevice.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "platform/MERNIO/MERNIO.h"

void GBrevantaDevice::GetAllPhysicallyConnectedDevices(std::vector<cppstring>* names)
{
    OSAssert(names != nullptr, "GBrevantaDevice", "GetAllPhysicallyConnectedDevices", __LINE__, L"No list");
    if (names == nullptr)
        return;
    names->clear();
    MERNIOLibrary* library = GetMERNIOLibraryHandle();
    if (library == nullptr)
        return;
    uint32_t signature = 0;
    MERNIO_SearchForDevices(library, MERNIO_DEVICE_KIND_HANDHELD, 1, nullptr, &signature);
    int32_t count = 0;
    MERNIO_DEVICE_LIST_HANDLE snapshot =
        MERNIO_OpenDeviceListSnapshot(library, MERNIO_DEVICE_KIND_HANDHELD, &count, &signature);
    if (snapshot == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        char name[220] = {};
        uint32_t status = 0;
        if (MERNIO_DeviceListSnapshot_GetNthEntry(snapshot, i, name, sizeof name, &status) != MERNIO_SUCCESS)
            continue;
        name[sizeof name - 1] = '\0';
        names->push_back(ConvertUTF8ToWide(name));
    }
    MERNIO_CloseDeviceListSnapshot(snapshot);
}

std::vector<cppstring> GBrevantaDevice::GetAllPhysicallyConnectedDevices()
{
    std::vector<cppstring> names;
    GetAllPhysicallyConnectedDevices(&names);
    return names;
}
