// The Linux half of the serial port: no serial access on this platform.  No
// port is listed, and every other operation is a failed assertion.
#include "core/devices/GSerialDevice.h"

#include "core/foundation/GAssert.h"

namespace
{
const char kSerialUnit[] = "GSerialDevice_Linux";

int32_t Refuse(const char* operation, int line)
{
    OSAssert(false, kSerialUnit, operation, line);
    return 0;
}
}

std::vector<cppstring> GSerialDevice::OSGetAvailablePorts() { return {}; }

void GSerialDevice::OSUninitialize() {}

bool GSerialDevice::OSInitialize()
{
    Refuse("OSInitialize", __LINE__);
    return false;
}

int32_t GSerialDevice::OSOpen(void*) { return Refuse("OSOpen", __LINE__); }
int32_t GSerialDevice::OSClose() { return Refuse("OSClose", __LINE__); }
int32_t GSerialDevice::OSBytesAvailable() { return Refuse("OSBytesAvailable", __LINE__); }
int32_t GSerialDevice::OSRead(uint8_t*, int32_t*, int32_t) { return Refuse("OSRead", __LINE__); }
int32_t GSerialDevice::OSWrite(const uint8_t*, uint32_t*) { return Refuse("OSWrite", __LINE__); }
int32_t GSerialDevice::OSClearIO() { return Refuse("OSClearIO", __LINE__); }
bool GSerialDevice::OSIsUSBDevice() { return Refuse("OSIsUSBDevice", __LINE__) != 0; }
int32_t GSerialDevice::OSExpectSubPackets(int16_t) { return Refuse("OSExpectSubPackets", __LINE__); }
int32_t GSerialDevice::OSIgnoreSubPackets() { return Refuse("OSIgnoreSubPackets", __LINE__); }
int32_t GSerialDevice::OSSetModeText(bool) { return Refuse("OSSetModeText", __LINE__); }
int32_t GSerialDevice::OSSetUpPort(int32_t, int32_t, int32_t) { return Refuse("OSSetUpPort", __LINE__); }
int32_t GSerialDevice::OSSetBufferSize(int32_t) { return Refuse("OSSetBufferSize", __LINE__); }
int32_t GSerialDevice::OSSetBaudRate(int32_t) { return Refuse("OSSetBaudRate", __LINE__); }
