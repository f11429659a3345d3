// A serial port: a device with its own open sequence (the port is set up and
// its input cleared right after it opens) and the three settings its
// sources give it.  This platform has no serial access: no port is listed
// and the platform operations are failed assertions.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/cppstring.h"

class GSerialDevice : public GDeviceIO
{
public:
    GSerialDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes an open device, then uninitialises.
    ~GSerialDevice() override;

    bool OSInitialize() override;
    // Creates and takes the mutex (the opener keeps it), OSOpen, and on 0
    // sets the port up (0, 3, 0), clears its input and marks it open.
    // Unlike the base it opens again when asked twice and traces nothing.
    int32_t Open(void* openArgument) override;
    void OSUninitialize() override;
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;
    bool OSIsUSBDevice() override;
    int32_t OSExpectSubPackets(int16_t count) override;
    int32_t OSIgnoreSubPackets() override;
    int32_t OSSetModeText(bool on) override;

    // The port settings; they take no lock of their own.
    virtual int32_t OSSetUpPort(int32_t first, int32_t second, int32_t third);
    virtual int32_t OSSetBufferSize(int32_t bytes);
    virtual int32_t OSSetBaudRate(int32_t baud);
    // The serial ports present.
    static std::vector<cppstring> OSGetAvailablePorts();

protected:
    // For a descendant that brings its own platform half and calls its own
    // OSInitialize.
    struct OwnPlatformHalf
    {
    };
    GSerialDevice(int type, GStdObject* parent, const GPortRef& port, OwnPlatformHalf);
};
