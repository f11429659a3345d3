// Every call the bulk-pipe transport makes to the system, through one seam:
// the sysfs folder, the driver's character devices, its configuration
// request, and the listener thread's creation and interrupt signal.  The
// base class makes the real POSIX calls; tests put a simulated driver in its
// place.
#pragma once

#include <dirent.h>
#include <pthread.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

class GBulkPipeDriver
{
public:
    virtual ~GBulkPipeDriver();

    virtual DIR* OpenDirectory(const char* path);
    virtual dirent* ReadDirectory(DIR* directory);
    virtual int CloseDirectory(DIR* directory);

    virtual int Open(const char* path, int flags);
    virtual ssize_t Read(int descriptor, void* buffer, size_t count);
    virtual ssize_t Write(int descriptor, const void* bytes, size_t count);
    virtual int Close(int descriptor);
    // The driver's request (0x4C22) with its record of four integers.
    virtual int Configure(int descriptor, unsigned long request, int32_t* record);

    // pthread_create with default attributes: 0 or an error number.
    virtual int CreateThread(pthread_t* thread, void* (*entry)(void*), void* argument);
    virtual int SignalThread(pthread_t thread, int signal);
};

// The driver in use: the real calls unless a test set another.
GBulkPipeDriver* GetBulkPipeDriver();
// Puts the driver in place (null: the real calls) and answers the one it
// replaces (null for the real calls).  Devices keep the driver they were opened with until they close.
GBulkPipeDriver* SetBulkPipeDriver(GBulkPipeDriver* driver);
