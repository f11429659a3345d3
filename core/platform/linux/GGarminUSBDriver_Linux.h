// Every call the Garmin USB device makes to the system, through one seam.
// This platform offers no Garmin USB access: the base class lists no device
// and opens none.  A simulated driver (tests, or the program under
// SERIAL_SIMULATION_DEVICES) takes its place.
//
// A device has two pipes from the receiver: the interrupt pipe carries the
// USB layer's short notices (session started, data available), the bulk
// pipe whole packets (a 12-byte header and the data).  Writes carry one
// whole packet each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GGarminUSBDriver
{
public:
    virtual ~GGarminUSBDriver();

    // The names of the receivers present.
    virtual std::vector<std::string> ListDevices();
    // A handle for the named receiver, or null.
    virtual void* Open(const std::string& name);
    virtual int32_t Close(void* handle);
    // One packet: the count written, -1 when the receiver is gone.
    virtual int32_t Write(void* handle, const uint8_t* bytes, int32_t count);
    // Up to capacity bytes of the next bulk packet (the rest of a longer one
    // is lost), never waiting: the count, 0 when none waits, -1 gone.
    virtual int32_t ReadBulk(void* handle, uint8_t* buffer, int32_t capacity);
    // Up to capacity bytes of the interrupt pipe, continuing a notice begun
    // by an earlier read; never waiting: the count, 0 when none, -1 gone.
    virtual int32_t ReadInterrupt(void* handle, uint8_t* buffer, int32_t capacity);
    // Drops what waits on both pipes.
    virtual int32_t ClearIO(void* handle);
};

// The driver in place, or null: the system's (no Garmin USB access).
GGarminUSBDriver* GetGarminUSBDriver();
// Puts the driver in place (null: the system's) and answers the one it
// replaces.
GGarminUSBDriver* SetGarminUSBDriver(GGarminUSBDriver* driver);
