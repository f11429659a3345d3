// Every call the serial port makes to the system, through one seam.  This
// platform offers no serial access: the base class lists no port and opens
// none.  A simulated driver (tests, or the program under
// SERIAL_SIMULATION_DEVICES) takes its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GSerialDriver
{
public:
    virtual ~GSerialDriver();

    // The names of the ports present ("/dev/ttySIM0").
    virtual std::vector<std::string> ListPorts();
    // A handle for the named port, or null.
    virtual void* Open(const std::string& name);
    virtual int32_t Close(void* handle);
    // Up to capacity bytes, waiting at most the handle's time-out for the
    // first one: the count read (0 when none came), -1 when the port is gone.
    virtual int32_t Read(void* handle, uint8_t* buffer, int32_t capacity);
    // The count written, -1 when the port is gone.
    virtual int32_t Write(void* handle, const uint8_t* bytes, int32_t count);
    virtual int32_t BytesAvailable(void* handle);
    virtual int32_t ClearIO(void* handle);
    // Each 0 on success.
    virtual int32_t SetTimeOut(void* handle, uint32_t milliseconds);
    virtual int32_t SetBufferSize(void* handle, int32_t bytes);
    virtual int32_t SetBaudRate(void* handle, int32_t baud);
};

// The driver in place, or null: the system's (no serial access).
GSerialDriver* GetSerialDriver();
// Puts the driver in place (null: the system's) and answers the one it
// replaces.
GSerialDriver* SetSerialDriver(GSerialDriver* driver);
