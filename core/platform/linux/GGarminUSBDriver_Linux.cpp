/*
 * Answers driver calls as if no receiver were present, and holds the process-wide pointer to a
 * substitute.
 */
#include "core/platform/linux/GGarminUSBDriver_Linux.h"

#include <atomic>

namespace
{
// Not owned: the atomic guards the pointer, not the driver's lifetime.
std::atomic<GGarminUSBDriver*> gGarminUSBDriver{nullptr};
}

GGarminUSBDriver::~GGarminUSBDriver() = default;

std::vector<std::string> GGarminUSBDriver::ListDevices() { return {}; }
void* GGarminUSBDriver::Open(const std::string&) { return nullptr; }
int32_t GGarminUSBDriver::Close(void*) { return -1; }
int32_t GGarminUSBDriver::Write(void*, const uint8_t*, int32_t) { return -1; }
// Not 0, which would mean a receiver still there.
int32_t GGarminUSBDriver::ReadBulk(void*, uint8_t*, int32_t) { return -1; }
int32_t GGarminUSBDriver::ReadInterrupt(void*, uint8_t*, int32_t) { return -1; }
int32_t GGarminUSBDriver::ClearIO(void*) { return -1; }

GGarminUSBDriver* GetGarminUSBDriver() { return gGarminUSBDriver.load(); }

// One atomic step, so concurrent callers each get the driver they displaced.
GGarminUSBDriver* SetGarminUSBDriver(GGarminUSBDriver* driver) { return gGarminUSBDriver.exchange(driver); }
