/*
 * Forwards the platform operations of a device to its link object and answers for a missing link
 * with fixed values: false for initialising, -1 for open, read, write and clear, 0 for close and
 * bytes available. The base's public operations take the device mutex before they call these, so
 * nothing here locks. The replaceable platform sits in one atomic pointer, and a separate function
 * tells the application object of a lost device.
 */
#include "core/devices/GBluetoothDevice.h"

#include <atomic>

#include "core/app/GApplicationBrain.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"

namespace
{
std::atomic<GBluetoothPlatform*> gPlatform{nullptr};
}

GBluetoothPlatform* SetBluetoothPlatform(GBluetoothPlatform* platform) { return gPlatform.exchange(platform); }

GBluetoothPlatform* GetBluetoothPlatform() { return gPlatform; }

GBluetoothDevice::GBluetoothDevice(int type, GStdObject* parent, const GPortRef& port) : GDeviceIO(type, parent, port)
{
    OSBluetoothStartup(this);
}

GBluetoothDevice::~GBluetoothDevice()
{
    // The base destructor does not close the device, and OSClose needs the link, so this has to
    // come before the shut-down hook releases it.
    if (IsOpen())
        Close();
    OSBluetoothShutdown(this);
}

bool GBluetoothDevice::OSInitialize() { return fLink != nullptr && fLink->OSInitialize(); }

void GBluetoothDevice::OSUninitialize()
{
    if (fLink != nullptr)
        fLink->OSUninitialize();
}

int32_t GBluetoothDevice::OSOpen(void* openArgument) { return fLink != nullptr ? fLink->OSOpen(openArgument) : -1; }

int32_t GBluetoothDevice::OSClose() { return fLink != nullptr ? fLink->OSClose() : 0; }

int32_t GBluetoothDevice::OSBytesAvailable() { return fLink != nullptr ? fLink->OSBytesAvailable() : 0; }

int32_t GBluetoothDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t expected)
{
    if (fLink != nullptr)
        return fLink->OSRead(buffer, count, expected);
    if (count != nullptr)
        *count = 0;
    return -1;
}

int32_t GBluetoothDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    if (fLink != nullptr)
        return fLink->OSWrite(bytes, count);
    if (count != nullptr)
        *count = 0;
    return -1;
}

int32_t GBluetoothDevice::OSClearIO() { return fLink != nullptr ? fLink->OSClearIO() : -1; }

void PostDisconnectMessage(const GPortRef* port)
{
    if (GetAppBrain() == nullptr)
        return;
    OSAssert(port != nullptr, "GBluetoothDevice", "PostDisconnectMessage", __LINE__);
    GMessenger record;
    record.TargetID = kStdTypeAppBrain;
    record.Message = kMsgBluetoothDeviceLost;
    // A copy, because the message is handled apart from this call and the caller may drop its port
    // on return.
    record.Data = new GPortRef(*port);
    record.OwnsData = true;
    record.PostAsyncMessage("GBluetoothDevice", "PostDisconnectMessage", __LINE__);
}
