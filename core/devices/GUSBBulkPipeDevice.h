// Devices that the tlxusb kernel driver serves on USB bulk pipes.  The
// driver's nodes are found through sysfs; an open device runs one listener
// thread that reads the input pipe without pause and hands every chunk to
// the device's read callback or, without one, to a FIFO that OSRead serves.
// Writes go straight to the character device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/cppstring.h"

class GUSBBulkPipeDevice : public GDeviceIO
{
public:
    // The driver's configuration request and what the listener accepts.
    static constexpr unsigned long kConfigureRequest = 0x4C22;
    static constexpr uint32_t kMaximumPayload = 30000;
    static constexpr int32_t kRawReadSize = 64;
    static constexpr int32_t kFifoSize = 20000;

    GUSBBulkPipeDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes an open device, then frees the pipe state; a listener that has
    // not ended yet is waited for first.
    ~GUSBBulkPipeDevice() override;

    bool OSInitialize() override;
    void OSUninitialize() override;
    // Opens "the port's location" read-write, configures both pipes, drains
    // stale input and starts the listener; -1 on any failure.
    int32_t OSOpen(void* openArgument) override;
    // Stops the listener (its interrupt signal ends a blocking read) and
    // closes; -1 when the listener has not ended within about 2 s, and then
    // nothing it may still use is freed.
    int32_t OSClose() override;
    // Unread bytes of the FIFO; 0 with a read callback.
    int32_t OSBytesAvailable() override;
    // From the FIFO, polling every 5 ms up to the time-out; count out is what
    // arrived (0 with a read callback, where input goes elsewhere).
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    // One write of count bytes; count out is what was written; 0 only when
    // all of them were.
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;
    // One write without the device lock; count out is always 0.
    virtual int32_t OSTunneledWriteFromFifo(const uint8_t* bytes, uint32_t* count);

    // Framed packets (8-byte header, then the payload) or raw reads of up to
    // 64 bytes; and the pipes' endpoints.  Read when the device opens.
    bool IsPacketMode() const { return fPacketMode; }
    void SetPacketMode(bool packets) { fPacketMode = packets; }
    int32_t GetReadEndpoint() const { return fReadEndpoint; }
    int32_t GetWriteEndpoint() const { return fWriteEndpoint; }
    void SetEndpoints(int32_t readEndpoint, int32_t writeEndpoint)
    {
        fReadEndpoint = readEndpoint;
        fWriteEndpoint = writeEndpoint;
    }
    // Whether the listener of the open device still reads (it ends on a
    // read error or a bad count, and the device then receives nothing more
    // until it is opened again).
    bool IsListenerRunning() const;

    // "/dev/" + node name of every driver node of the sysfs class folder
    // whose USB vendor and product ID match, in the folder's order; empty
    // when the folder cannot be read.
    static std::vector<cppstring> GetListOfAvailableDevices(int32_t vendorID, int32_t productID);

    // The sysfs class folder read, "/sys/class/usb" unless a test points it
    // elsewhere; an empty folder name restores that.
    static void SetSysfsClassFolder(const std::string& folder);
    static std::string GetSysfsClassFolder();

private:
    bool fPacketMode = true;
    int32_t fReadEndpoint = 0;
    int32_t fWriteEndpoint = 0;
};
