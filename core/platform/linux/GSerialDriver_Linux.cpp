/*
 * Holds the process-wide driver pointer and the base driver's answers, which list no port and open
 * none. SetSerialDriver swaps the pointer atomically and GetSerialDriver reads it, so the two may
 * run on different threads. The pointer is not owned here: whoever puts a driver in place keeps it
 * alive while it is used.
 */
#include "core/platform/linux/GSerialDriver_Linux.h"

#include <atomic>

namespace
{
std::atomic<GSerialDriver*> gSerialDriver{nullptr};
}

GSerialDriver::~GSerialDriver() = default;

std::vector<std::string> GSerialDriver::ListPorts() { return {}; }
void* GSerialDriver::Open(const std::string&) { return nullptr; }
int32_t GSerialDriver::Close(void*) { return -1; }
int32_t GSerialDriver::Read(void*, uint8_t*, int32_t) { return -1; }
int32_t GSerialDriver::Write(void*, const uint8_t*, int32_t) { return -1; }
int32_t GSerialDriver::BytesAvailable(void*) { return 0; }
int32_t GSerialDriver::ClearIO(void*) { return -1; }
int32_t GSerialDriver::SetTimeOut(void*, uint32_t) { return -1; }
int32_t GSerialDriver::SetBufferSize(void*, int32_t) { return -1; }
int32_t GSerialDriver::SetBaudRate(void*, int32_t) { return -1; }

GSerialDriver* GetSerialDriver() { return gSerialDriver.load(); }

GSerialDriver* SetSerialDriver(GSerialDriver* driver) { return gSerialDriver.exchange(driver); }
