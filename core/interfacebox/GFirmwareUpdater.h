// The base of the objects that put a new operating system on a device, and
// the work function of the thread a source runs one update on.
#pragma once

#include <cstdint>

class GMBLSource;

class GFirmwareUpdater
{
public:
    // The source is not owned.
    explicit GFirmwareUpdater(GMBLSource* source) : source(source) {}
    virtual ~GFirmwareUpdater();
    GFirmwareUpdater(const GFirmwareUpdater&) = delete;
    GFirmwareUpdater& operator=(const GFirmwareUpdater&) = delete;

    // 0 success (also: nothing needed updating), 1 the operating system or
    // its image failed, 2 the calculator program failed.
    virtual int32_t DoFirmwareUpdate() = 0;
    // Runs DoFirmwareUpdate when the source has a port (else the result is
    // 0); the result goes to resultOut when given.  True for result 0.
    bool UpdateFirmware(int32_t* resultOut);

    GMBLSource* source;
};

// The work of a source's firmware thread (the user data is the source): an
// update when the thread's begin check took the device lock, then message
// 311 to the source and, when the update failed or could not start, 266
// with the source's ID to the coordinator.  Always -1: one pass.
int gUpdateFirmwareThreadFunction(void* userData);
