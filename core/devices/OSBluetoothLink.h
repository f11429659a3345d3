// The platform half of a Bluetooth link, which carries every platform
// operation of a GBluetoothDevice.  A platform with Bluetooth supplies it;
// this one has none.  Each operation takes the arguments of the device
// operation of the same name and answers what that one must answer.
#pragma once

#include <cstdint>

class OSBluetoothLink
{
public:
    virtual ~OSBluetoothLink() = default;

    virtual bool OSInitialize() = 0;
    virtual void OSUninitialize() = 0;
    virtual int32_t OSOpen(void* openArgument) = 0;
    virtual int32_t OSClose() = 0;
    virtual int32_t OSClearIO() = 0;
    virtual int32_t OSBytesAvailable() = 0;
    virtual int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) = 0;
    virtual int32_t OSWrite(const uint8_t* bytes, uint32_t* count) = 0;
};
