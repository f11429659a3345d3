// A simulated serial driver for tests, fuzz targets and benchmarks, and for
// the program's simulated receivers (only under SERIAL_SIMULATION_DEVICES).
// While it lives it stands in the serial driver seam.
//
// Each port has a peer, the device at its far end, that answers what the
// program writes.  The port honours its set-up: the read time-out (a read
// returns what is there at once, and with nothing there waits up to the
// time-out; while the program's clock is a test's, it waits no real time),
// the buffer size (bytes beyond it are lost), the baud rate (at a rate other
// than the peer's, the program's bytes reach the peer garbled and the peer's
// bytes read as garbage) and clearing its input.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/linux/GSerialDriver_Linux.h"

// The device at the far end of a simulated port.  Called under the driver's
// lock, with the program's clock in milliseconds.
class SimulatedSerialPeer
{
public:
    virtual ~SimulatedSerialPeer();
    // The only rate at which it understands and is understood.
    virtual int32_t BaudRate() const = 0;
    // Bytes the program wrote.
    virtual void Receive(const uint8_t* bytes, size_t count, int64_t nowMs) = 0;
    // Appends the bytes it has sent by now.
    virtual void Pump(int64_t nowMs, std::vector<uint8_t>* out) = 0;
};

// A byte as it reads at the wrong rate.
uint8_t GarbleSerialByte(uint8_t byte);

class SimulatedSerialDriver : public GSerialDriver
{
public:
    // The port's set-up as the program left it.
    struct PortSetUp
    {
        int32_t baudRate = 9600;
        int32_t bufferSize = 4096;
        uint32_t timeOut = 0;
        int clears = 0;
        int opens = 0;
    };

    // Puts itself in the seam; the destructor puts the former driver back.
    SimulatedSerialDriver();
    ~SimulatedSerialDriver() override;
    SimulatedSerialDriver(const SimulatedSerialDriver&) = delete;
    SimulatedSerialDriver& operator=(const SimulatedSerialDriver&) = delete;

    // --- The test's side ---------------------------------------------------
    // A port with the peer; false when the name is taken.
    bool AddPort(const std::string& name, std::shared_ptr<SimulatedSerialPeer> peer);
    // The port is gone: open handles fail their reads and writes, opening it
    // fails, and the name may take a new port.
    bool Unplug(const std::string& name);
    std::shared_ptr<SimulatedSerialPeer> Peer(const std::string& name) const;
    PortSetUp SetUp(const std::string& name) const;

    // --- The program's side ------------------------------------------------
    std::vector<std::string> ListPorts() override;
    void* Open(const std::string& name) override;
    int32_t Close(void* handle) override;
    int32_t Read(void* handle, uint8_t* buffer, int32_t capacity) override;
    int32_t Write(void* handle, const uint8_t* bytes, int32_t count) override;
    int32_t BytesAvailable(void* handle) override;
    int32_t ClearIO(void* handle) override;
    int32_t SetTimeOut(void* handle, uint32_t milliseconds) override;
    int32_t SetBufferSize(void* handle, int32_t bytes) override;
    int32_t SetBaudRate(void* handle, int32_t baud) override;

protected:
    std::vector<std::string> PortNames() const;

private:
    struct Port
    {
        std::string name;
        std::shared_ptr<SimulatedSerialPeer> peer;
        std::deque<uint8_t> input;
        PortSetUp setUp;
        bool plugged = true;
    };
    struct Handle
    {
        std::shared_ptr<Port> port;
    };
    // Takes what the peer sent into the input, under the lock.
    static void PumpLocked(Port& port);
    Handle* Find(void* handle) const;

    GSerialDriver* const fFormer;
    mutable std::mutex fMutex;
    std::map<std::string, std::shared_ptr<Port>> fPorts;
    std::vector<std::unique_ptr<Handle>> fHandles;
};
