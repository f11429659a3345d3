#include "core/devices/GSerialDevice.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"

GSerialDevice::GSerialDevice(int type, GStdObject* parent, const GPortRef& port) : GDeviceIO(type, parent, port)
{
    if (!GSerialDevice::OSInitialize())
        Trace(L"OSInitialize() returned false.", "GSerialDevice", "GSerialDevice", __LINE__);
}

GSerialDevice::GSerialDevice(int type, GStdObject* parent, const GPortRef& port, OwnPlatformHalf)
    : GDeviceIO(type, parent, port)
{
}

GSerialDevice::~GSerialDevice()
{
    if (IsOpen())
        GDeviceIO::Close();
    GSerialDevice::OSUninitialize();
}

int32_t GSerialDevice::Open(void* openArgument)
{
    const bool created = CreateIOMutex();
    const bool locked = created && LockIO(1);
    if (!created || !locked)
    {
        OSAssert(false, "GSerialDevice", "Open", __LINE__);
        return -1;
    }
    const int32_t result = OSOpen(openArgument);
    if (result == 0)
    {
        OSSetUpPort(0, 3, 0);
        OSClearIO();
        fOpen = true;
    }
    if (!UnlockIO())
        OSAssert(false, "GSerialDevice", "Open", __LINE__);
    return result;
}
