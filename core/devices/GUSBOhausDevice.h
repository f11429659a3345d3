// A balance on USB.  This platform has no USB half for it: the device can be
// made, kept and destroyed, but it never opens and carries no data.
#pragma once

#include "core/devices/GDeviceIO.h"

class GUSBOhausDevice : public GDeviceIO
{
public:
    GUSBOhausDevice(int type, GStdObject* parent, const GPortRef& port);
    ~GUSBOhausDevice() override;

    bool OSInitialize() override;
    void OSUninitialize() override;
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;
};
