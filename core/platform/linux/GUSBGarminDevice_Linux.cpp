// The Linux half of the Garmin USB device, through the Garmin USB driver
// seam.  With the system's driver (no Garmin USB access here) no device is
// listed, and reaching an operation without a driver is a failed assertion;
// a simulated driver carries them.
#include "core/gps/GUSBGarminDevice.h"

#include <algorithm>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/platform/linux/GGarminUSBDriver_Linux.h"

namespace
{
const char kUSBGarminUnit[] = "GUSBGarminDevice_Linux";

// Fetches the driver anew for the named operation and raises the assertion when there is none.
// Null is still returned after it, so callers test the result and end with their own neutral
// value.
GGarminUSBDriver* DriverOrRefuse(const char* operation, int line)
{
    GGarminUSBDriver* driver = GetGarminUSBDriver();
    if (driver == nullptr)
        OSAssert(false, kUSBGarminUnit, operation, line);
    return driver;
}
}

std::vector<cppstring> GUSBGarminDevice::OSGetAvailableDevices()
{
    std::vector<cppstring> names;
    if (GGarminUSBDriver* driver = GetGarminUSBDriver())
        for (const std::string& name : driver->ListDevices())
            names.push_back(ConvertUTF8ToWide(name));
    return names;
}

bool GUSBGarminDevice::OSInitialize()
{
    // Set before the driver is looked up, so the size is in place even when initialization returns
    // false.
    fAsyncPacketSize = kAsyncAreaSize;
    return DriverOrRefuse("OSInitialize", __LINE__) != nullptr;
}

// A handle outliving its driver is dropped.
void GUSBGarminDevice::OSUninitialize()
{
    if (fOSHandle != nullptr)
        if (GGarminUSBDriver* driver = GetGarminUSBDriver())
            driver->Close(fOSHandle);
    fOSHandle = nullptr;
}

int32_t GUSBGarminDevice::OSOpen(void*)
{
    GGarminUSBDriver* driver = DriverOrRefuse("OSOpen", __LINE__);
    if (driver == nullptr)
        return 0;
    // A second open closes the earlier handle first; overwriting it would leave that handle open
    // with nobody to close it.
    if (fOSHandle != nullptr)
        driver->Close(fOSHandle);
    // A session belongs to one connection, so the new handle starts without one until
    // OSSetSessionStarted reports it.
    fSessionStarted = false;
    fOSHandle = driver->Open(ConvertWideToUTF8(GetPortRef().location));
    return fOSHandle != nullptr ? 0 : -1;
}

int32_t GUSBGarminDevice::OSClose()
{
    GGarminUSBDriver* driver = DriverOrRefuse("OSClose", __LINE__);
    if (driver == nullptr)
        return 0;
    // The handle is forgotten and the packet list cleared even when the driver's close fails; the
    // failure only reaches the caller as the result.
    const int32_t result = fOSHandle != nullptr ? driver->Close(fOSHandle) : 0;
    fOSHandle = nullptr;
    ClearPacketList();
    return result;
}

int32_t GUSBGarminDevice::OSBytesAvailable()
{
    if (DriverOrRefuse("OSBytesAvailable", __LINE__) == nullptr)
        return 0;
    return fReceiveBuffer.GetBytesAvailable();
}

int32_t GUSBGarminDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t capacity)
{
    GGarminUSBDriver* driver = DriverOrRefuse("OSRead", __LINE__);
    if (driver == nullptr || count == nullptr)
        return 0;
    // The count is both request and answer, so the request is taken before it is zeroed. A count
    // of 64 with a capacity of 16 asks the driver for 16 bytes.
    const int32_t wanted = std::min(*count, capacity);
    *count = 0;
    // Without a handle this is an error; with one, a null buffer or an empty request is a
    // successful read of nothing.
    if (fOSHandle == nullptr || buffer == nullptr || wanted <= 0)
        return fOSHandle != nullptr ? 0 : -1;
    const int32_t read = driver->ReadBulk(fOSHandle, buffer, wanted);
    if (read < 0)
        return -1;
    *count = read;
    return 0;
}

int32_t GUSBGarminDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    GGarminUSBDriver* driver = DriverOrRefuse("OSWrite", __LINE__);
    if (driver == nullptr || count == nullptr)
        return 0;
    if (fOSHandle == nullptr || bytes == nullptr)
    {
        *count = 0;
        return -1;
    }
    // A short write is a success: with 64 bytes offered and 40 taken, the count becomes 40 and the
    // result is 0, so the caller must look at the count.
    const int32_t written = driver->Write(fOSHandle, bytes, int32_t(*count));
    *count = written > 0 ? uint32_t(written) : 0;
    return written < 0 ? -1 : 0;
}

int32_t GUSBGarminDevice::OSClearIO()
{
    GGarminUSBDriver* driver = DriverOrRefuse("OSClearIO", __LINE__);
    if (driver == nullptr)
        return 0;
    // What was already received is dropped on this side first, with or without an open handle; the
    // driver is asked only when there is one.
    ClearPacketList();
    fReceiveBuffer.Clear();
    return fOSHandle != nullptr ? driver->ClearIO(fOSHandle) : 0;
}

bool GUSBGarminDevice::OSPacketsAvailable()
{
    if (!fPacketList.empty())
        return true;
    // fPulling marks a read in progress. A call made from within ReadAsyncPacket, here or in
    // OSReceivedSessionStarted, thus does not start a second read.
    if (DriverOrRefuse("OSPacketsAvailable", __LINE__) == nullptr || fOSHandle == nullptr || fPulling)
        return false;
    fPulling = true;
    ReadAsyncPacket();
    fPulling = false;
    return !fPacketList.empty();
}

GarminCorePacket* GUSBGarminDevice::OSGetNextPacket()
{
    if (DriverOrRefuse("OSGetNextPacket", __LINE__) == nullptr || fPacketList.empty())
        return nullptr;
    // The packet leaves the list before it is returned, so the list no longer holds it and the
    // caller has the pointer.
    GarminCorePacket* packet = fPacketList.front();
    fPacketList.pop_front();
    return packet;
}

int32_t GUSBGarminDevice::OSIOControlRead(uint8_t* buffer, int32_t* count, int32_t capacity)
{
    GGarminUSBDriver* driver = DriverOrRefuse("OSIOControlRead", __LINE__);
    if (driver == nullptr || count == nullptr)
        return 0;
    const int32_t wanted = std::min(*count, capacity);
    *count = 0;
    // Unlike OSRead, a null buffer is an error here even when the handle is open.
    if (fOSHandle == nullptr || buffer == nullptr)
        return -1;
    if (wanted <= 0)
        return 0;
    const int32_t read = driver->ReadInterrupt(fOSHandle, buffer, wanted);
    if (read < 0)
        return -1;
    *count = read;
    return 0;
}

bool GUSBGarminDevice::OSReceivedSessionStarted()
{
    if (DriverOrRefuse("OSReceivedSessionStarted", __LINE__) == nullptr)
        return false;
    // Makes at most one read per call, so a caller waiting for the session has to ask again. The
    // flag changes through OSSetSessionStarted.
    if (!fSessionStarted && !fPulling && fOSHandle != nullptr)
    {
        fPulling = true;
        ReadAsyncPacket();
        fPulling = false;
    }
    return fSessionStarted;
}

int32_t GUSBGarminDevice::OSGetAPIVersion() { return DriverOrRefuse("OSGetAPIVersion", __LINE__) != nullptr ? 1 : 0; }

int32_t GUSBGarminDevice::OSGetAsyncPacketSize()
{
    return DriverOrRefuse("OSGetAsyncPacketSize", __LINE__) != nullptr ? fAsyncPacketSize : 0;
}

void GUSBGarminDevice::OSQueuePacket(GarminCorePacket* packet)
{
    // Null is kept out of the list, because OSGetNextPacket uses it to say that no packet is
    // waiting.
    if (packet != nullptr)
        fPacketList.push_back(packet);
}

void GUSBGarminDevice::OSSetSessionStarted(bool started) { fSessionStarted = started; }

void GUSBGarminDevice::OSTestConnectionHook() {}
