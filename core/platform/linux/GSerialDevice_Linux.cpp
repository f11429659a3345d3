// The Linux half of the serial port, through the serial driver seam.  With
// the system's driver (no serial access here) no port is listed, and every
// other operation is a failed assertion; a simulated driver carries them.
#include "core/devices/GSerialDevice.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/platform/linux/GSerialDriver_Linux.h"

namespace
{
const char kSerialUnit[] = "GSerialDevice_Linux";

// Callers pass the 0 on as their own result once OSAssert has returned; the line they hand in
// makes the assertion point to them.
int32_t Refuse(const char* operation, int line)
{
    OSAssert(false, kSerialUnit, operation, line);
    return 0;
}
}

// The driver answers UTF-8 names and the rest of the program uses wide text, so each name is
// converted here. OSOpen converts it back.
std::vector<cppstring> GSerialDevice::OSGetAvailablePorts()
{
    std::vector<cppstring> ports;
    if (GSerialDriver* driver = GetSerialDriver())
        for (const std::string& name : driver->ListPorts())
            ports.push_back(ConvertUTF8ToWide(name));
    return ports;
}

bool GSerialDevice::OSInitialize()
{
    if (GetSerialDriver() == nullptr)
    {
        Refuse("OSInitialize", __LINE__);
        return false;
    }
    return true;
}

// A handle outliving its driver is dropped.
void GSerialDevice::OSUninitialize()
{
    // OSClose asserts when no driver is in place, so it is called only when there is both a handle
    // and a driver.
    if (fOSHandle != nullptr && GetSerialDriver() != nullptr)
        OSClose();
    fOSHandle = nullptr;
}

int32_t GSerialDevice::OSOpen(void*)
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSOpen", __LINE__);
    // Opening twice closes the handle still held first, so a device keeps one handle at most. The
    // result of that close is not looked at.
    if (fOSHandle != nullptr)
        driver->Close(fOSHandle);
    // A null answer is stored as it is, so a failed open leaves the device closed and gives -1.
    fOSHandle = driver->Open(ConvertWideToUTF8(GetPortRef().location));
    return fOSHandle != nullptr ? 0 : -1;
}

int32_t GSerialDevice::OSClose()
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSClose", __LINE__);
    // Closing a port that is not open succeeds with 0. The handle is forgotten even when the
    // driver reports an error, so it is never closed twice.
    const int32_t result = fOSHandle != nullptr ? driver->Close(fOSHandle) : 0;
    fOSHandle = nullptr;
    return result;
}

int32_t GSerialDevice::OSBytesAvailable()
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSBytesAvailable", __LINE__);
    // A closed port simply has nothing to read: 0, not an error.
    return fOSHandle != nullptr ? driver->BytesAvailable(fOSHandle) : 0;
}

int32_t GSerialDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t expected)
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSRead", __LINE__);
    if (buffer == nullptr || count == nullptr || fOSHandle == nullptr)
        return -1;
    // The expected count narrows the request or stands in for a missing one. With *count = 100 and
    // expected = 20, 20 bytes are asked for; with *count = 0 and expected = 20 it is 20 as well,
    // so the buffer must then hold the expected count. With expected = 0, *count alone decides.
    int32_t wanted = *count;
    if (expected > 0 && (wanted <= 0 || expected < wanted))
        wanted = expected;
    *count = 0;
    if (wanted <= 0)
        return 0;
    // Set before each read, so a changed time-out takes effect with the next one.
    driver->SetTimeOut(fOSHandle, GetTimeOut());
    const int32_t read = driver->Read(fOSHandle, buffer, wanted);
    // *count was zeroed above, so a failed read leaves the caller with 0 bytes.
    if (read < 0)
        return -1;
    *count = read;
    return 0;
}

int32_t GSerialDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSWrite", __LINE__);
    if (bytes == nullptr || count == nullptr || fOSHandle == nullptr)
        return -1;
    // The driver takes a signed count, so *count must fit in an int32_t.
    const int32_t written = driver->Write(fOSHandle, bytes, int32_t(*count));
    if (written < 0)
    {
        *count = 0;
        return -1;
    }
    // Compared before *count is overwritten. A short write is an error that still tells how far it
    // got: 10 bytes asked and 6 written give *count = 6 and -1.
    const bool whole = uint32_t(written) == *count;
    *count = uint32_t(written);
    return whole ? 0 : -1;
}

int32_t GSerialDevice::OSClearIO()
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSClearIO", __LINE__);
    // Unlike OSBytesAvailable, a closed port is an error here.
    return fOSHandle != nullptr ? driver->ClearIO(fOSHandle) : -1;
}

bool GSerialDevice::OSIsUSBDevice()
{
    // Refuse gives 0, so this path answers false too.
    if (GetSerialDriver() == nullptr)
        return Refuse("OSIsUSBDevice", __LINE__) != 0;
    return false;
}

// These two assert even when a driver is in place.
int32_t GSerialDevice::OSExpectSubPackets(int16_t) { return Refuse("OSExpectSubPackets", __LINE__); }
int32_t GSerialDevice::OSIgnoreSubPackets() { return Refuse("OSIgnoreSubPackets", __LINE__); }
// A serial line has no text mode of its own: nothing to switch.
int32_t GSerialDevice::OSSetModeText(bool)
{
    if (GetSerialDriver() == nullptr)
        return Refuse("OSSetModeText", __LINE__);
    return 0;
}

// The three settings are not used; the answer only tells whether the port is open.
int32_t GSerialDevice::OSSetUpPort(int32_t, int32_t, int32_t)
{
    if (GetSerialDriver() == nullptr)
        return Refuse("OSSetUpPort", __LINE__);
    return fOSHandle != nullptr ? 0 : -1;
}

int32_t GSerialDevice::OSSetBufferSize(int32_t bytes)
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSSetBufferSize", __LINE__);
    return fOSHandle != nullptr ? driver->SetBufferSize(fOSHandle, bytes) : -1;
}

int32_t GSerialDevice::OSSetBaudRate(int32_t baud)
{
    GSerialDriver* driver = GetSerialDriver();
    if (driver == nullptr)
        return Refuse("OSSetBaudRate", __LINE__);
    return fOSHandle != nullptr ? driver->SetBaudRate(fOSHandle, baud) : -1;
}
