#include "core/devices/GQuistrelDevice.h"

#include "core/foundation/GTrace.h"

GQuistrelDevice::GQuistrelDevice(int type, GStdObject* parent, const GPortRef& port)
    : GBluetoothDevice(type, parent, port)
{
    fSubPacketValueCount = 8;
    if (!GBluetoothDevice::OSInitialize())
        Trace(L"Error - GQuistrelDevice constructor, OSInitialize() returned false.", nullptr, nullptr, -1);
}

GQuistrelDevice::~GQuistrelDevice() = default;
