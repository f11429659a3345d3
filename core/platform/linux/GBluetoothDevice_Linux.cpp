// The Linux half of the Bluetooth link: this platform has none.  The hooks do
// nothing, no link half is made and no device is found, unless a test put a
// Bluetooth platform of its own in place.
#include "core/devices/GBluetoothDevice.h"

void OSBluetoothStartup(GBluetoothDevice* device)
{
    if (GBluetoothPlatform* platform = GetBluetoothPlatform())
        platform->Startup(device);
}

void OSBluetoothShutdown(GBluetoothDevice* device)
{
    if (GBluetoothPlatform* platform = GetBluetoothPlatform())
        platform->Shutdown(device);
}

bool OSIsBluetoothAvailable(bool flag)
{
    GBluetoothPlatform* platform = GetBluetoothPlatform();
    return platform != nullptr && platform->IsAvailable(flag);
}

bool OSHasBluetoothDevicePicker()
{
    GBluetoothPlatform* platform = GetBluetoothPlatform();
    return platform != nullptr && platform->HasDevicePicker();
}

bool OSPickBluetoothDevice(const cppstring& namePrefix, GPortRef* port)
{
    GBluetoothPlatform* platform = GetBluetoothPlatform();
    return platform != nullptr && platform->PickDevice(namePrefix, port);
}

std::vector<GPortRef> OSScanForBluetoothDevices(const cppstring& namePrefix, cppstring* error)
{
    if (GBluetoothPlatform* platform = GetBluetoothPlatform())
        return platform->ScanForDevices(namePrefix, error);
    return {};
}

bool OSSetBluetoothSynchronizedStart(bool on)
{
    GBluetoothPlatform* platform = GetBluetoothPlatform();
    return platform != nullptr && platform->SetSynchronizedStart(on);
}

std::vector<GPortRef> OSGetBluetoothPorts(int kind)
{
    if (GBluetoothPlatform* platform = GetBluetoothPlatform())
        return platform->GetPorts(kind);
    return {};
}
