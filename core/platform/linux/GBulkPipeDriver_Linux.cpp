/*
 * Forwards the bulk-pipe calls to POSIX and keeps the driver in use in one atomic pointer. A null
 * pointer stands for gSystemDriver, so GetBulkPipeDriver never answers null.
 */
#include "core/platform/linux/GBulkPipeDriver_Linux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace
{
GBulkPipeDriver gSystemDriver;
std::atomic<GBulkPipeDriver*> gDriver{nullptr};
}

GBulkPipeDriver::~GBulkPipeDriver() = default;

DIR* GBulkPipeDriver::OpenDirectory(const char* path) { return opendir(path); }

dirent* GBulkPipeDriver::ReadDirectory(DIR* directory) { return readdir(directory); }

int GBulkPipeDriver::CloseDirectory(DIR* directory) { return closedir(directory); }

// O_CLOEXEC joins the caller's flags, so a program started by exec does not inherit the
// descriptor.
int GBulkPipeDriver::Open(const char* path, int flags) { return open(path, flags | O_CLOEXEC); }

ssize_t GBulkPipeDriver::Read(int descriptor, void* buffer, size_t count) { return read(descriptor, buffer, count); }

ssize_t GBulkPipeDriver::Write(int descriptor, const void* bytes, size_t count)
{
    return write(descriptor, bytes, count);
}

int GBulkPipeDriver::Close(int descriptor) { return close(descriptor); }

int GBulkPipeDriver::Configure(int descriptor, unsigned long request, int32_t* record)
{
    return ioctl(descriptor, request, record);
}

int GBulkPipeDriver::CreateThread(pthread_t* thread, void* (*entry)(void*), void* argument)
{
    return pthread_create(thread, nullptr, entry, argument);
}

int GBulkPipeDriver::SignalThread(pthread_t thread, int signal) { return pthread_kill(thread, signal); }

GBulkPipeDriver* GetBulkPipeDriver()
{
    GBulkPipeDriver* driver = gDriver;
    return driver != nullptr ? driver : &gSystemDriver;
}

GBulkPipeDriver* SetBulkPipeDriver(GBulkPipeDriver* driver)
{
    // The built-in driver is stored as null, its one form here. The exchange is atomic, and its
    // answer can be passed back later to restore the replaced driver, null included.
    return gDriver.exchange(driver == &gSystemDriver ? nullptr : driver);
}
