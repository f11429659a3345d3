// The Linux half of the USB balance: fixed answers, no device.
#include "core/devices/GUSBOhausDevice.h"

bool GUSBOhausDevice::OSInitialize() { return true; }

void GUSBOhausDevice::OSUninitialize() {}

int32_t GUSBOhausDevice::OSOpen(void*) { return 1; }

int32_t GUSBOhausDevice::OSClose() { return 1; }

int32_t GUSBOhausDevice::OSBytesAvailable() { return 0; }

int32_t GUSBOhausDevice::OSRead(uint8_t*, int32_t*, int32_t) { return -1; }

int32_t GUSBOhausDevice::OSWrite(const uint8_t*, uint32_t*) { return -1; }

int32_t GUSBOhausDevice::OSClearIO() { return -1; }
