/*
 * Answers the serial driver calls from memory, moving bytes between the program and the peer set
 * for each port name. An open handle shares ownership of its port, so the port's input and set-up
 * outlive the name's removal from the map. Nothing runs in the background: a peer's output enters
 * the input only when a read, a count or a clear pumps it. One non-recursive mutex guards ports
 * and handles and is held while a peer runs, so a peer must not call back into the driver.
 */
#include "platform/Serial/SimulatedSerialDriver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/foundation/GHooks.h"

namespace
{
// Whole milliseconds, rounded down: 1999 microseconds give 1. Peers and the read time-out share
// this clock.
int64_t NowMs() { return GetClockMicroseconds() / 1000; }
}

SimulatedSerialPeer::~SimulatedSerialPeer() = default;

// As 37 is odd, no two bytes garble to the same value. A carriage return, 13, gives 13 x 37 + 91 =
// 572, which is 0x23C; the exclusive or makes it 0x2FF, and the cast keeps 0xFF.
uint8_t GarbleSerialByte(uint8_t byte) { return uint8_t((byte * 37u + 0x5Bu) ^ 0xC3u); }

SimulatedSerialDriver::SimulatedSerialDriver() : fFormer(SetSerialDriver(this)) {}

// Drivers that overlap must end in the reverse order of their making, since each puts back the one
// it found.
SimulatedSerialDriver::~SimulatedSerialDriver() { SetSerialDriver(fFormer); }

bool SimulatedSerialDriver::AddPort(const std::string& name, std::shared_ptr<SimulatedSerialPeer> peer)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // An empty name or a null peer is refused too, so the other methods can use a port's peer
    // unchecked.
    if (name.empty() || peer == nullptr || fPorts.count(name) != 0)
        return false;
    auto port = std::make_shared<Port>();
    port->name = name;
    port->peer = std::move(peer);
    fPorts[name] = port;
    return true;
}

bool SimulatedSerialDriver::Unplug(const std::string& name)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fPorts.find(name);
    if (found == fPorts.end())
        return false;
    // Open handles still hold the port after the erase below; this flag is how they learn that it
    // is gone.
    found->second->plugged = false;
    fPorts.erase(found);
    return true;
}

std::shared_ptr<SimulatedSerialPeer> SimulatedSerialDriver::Peer(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fPorts.find(name);
    return found == fPorts.end() ? nullptr : found->second->peer;
}

// An unknown or unplugged name gives the default set-up with zero counts, so read the counts
// before unplugging.
SimulatedSerialDriver::PortSetUp SimulatedSerialDriver::SetUp(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fPorts.find(name);
    return found == fPorts.end() ? PortSetUp() : found->second->setUp;
}

std::vector<std::string> SimulatedSerialDriver::PortNames() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    std::vector<std::string> names;
    for (const auto& entry : fPorts)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> SimulatedSerialDriver::ListPorts() { return PortNames(); }

void* SimulatedSerialDriver::Open(const std::string& name)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fPorts.find(name);
    if (found == fPorts.end())
        return nullptr;
    ++found->second->setUp.opens;
    // The handle's address is what the caller gets. It stays put when the vector grows, because
    // the vector holds pointers. Handles opened on the same port share its input and set-up, which
    // a new opening does not reset.
    fHandles.push_back(std::unique_ptr<Handle>(new Handle{found->second}));
    return fHandles.back().get();
}

// Only compares addresses and never follows the caller's pointer, so null or an unknown handle
// gives null. The caller must hold the lock.
SimulatedSerialDriver::Handle* SimulatedSerialDriver::Find(void* handle) const
{
    for (const auto& held : fHandles)
        if (held.get() == handle)
            return held.get();
    return nullptr;
}

// Works on an unplugged port as well, whose memory goes with its last owner.
int32_t SimulatedSerialDriver::Close(void* handle)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = std::find_if(fHandles.begin(), fHandles.end(),
                              [handle](const std::unique_ptr<Handle>& held) { return held.get() == handle; });
    if (found == fHandles.end())
        return -1;
    fHandles.erase(found);
    return 0;
}

void SimulatedSerialDriver::PumpLocked(Port& port)
{
    std::vector<uint8_t> sent;
    port.peer->Pump(NowMs(), &sent);
    // The rate in force at the pump decides, not the one when the peer queued the bytes.
    const bool garbled = port.setUp.baudRate != port.peer->BaudRate();
    for (uint8_t byte : sent)
        if (port.input.size() < size_t(std::max(port.setUp.bufferSize, 1)))
            port.input.push_back(garbled ? GarbleSerialByte(byte) : byte);
}

int32_t SimulatedSerialDriver::Read(void* handle, uint8_t* buffer, int32_t capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    const int64_t start = NowMs();
    for (;;)
    {
        uint32_t timeOut = 0;
        {
            // The lock is let go before each sleep so that other threads can write, close or
            // unplug meanwhile. The handle is therefore looked up afresh on every turn, and the
            // time-out is read again.
            std::lock_guard<std::mutex> lock(fMutex);
            Handle* held = Find(handle);
            if (held == nullptr || !held->port->plugged)
                return -1;
            Port& port = *held->port;
            PumpLocked(port);
            if (!port.input.empty())
            {
                const size_t count = std::min(port.input.size(), size_t(capacity));
                std::copy(port.input.begin(), port.input.begin() + std::ptrdiff_t(count), buffer);
                port.input.erase(port.input.begin(), port.input.begin() + std::ptrdiff_t(count));
                return int32_t(count);
            }
            timeOut = port.setUp.timeOut;
        }
        // A test's clock: the caller's own clock moves time on.
        if (HasClockHook() || NowMs() - start >= int64_t(timeOut))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int32_t SimulatedSerialDriver::Write(void* handle, const uint8_t* bytes, int32_t count)
{
    if (bytes == nullptr || count < 0)
        return -1;
    std::lock_guard<std::mutex> lock(fMutex);
    Handle* held = Find(handle);
    if (held == nullptr || !held->port->plugged)
        return -1;
    Port& port = *held->port;
    if (port.setUp.baudRate == port.peer->BaudRate())
        port.peer->Receive(bytes, size_t(count), NowMs());
    else
    {
        // The caller's bytes are const, so a copy is garbled.
        std::vector<uint8_t> garbled(bytes, bytes + count);
        for (uint8_t& byte : garbled)
            byte = GarbleSerialByte(byte);
        port.peer->Receive(garbled.data(), garbled.size(), NowMs());
    }
    return count;
}

int32_t SimulatedSerialDriver::BytesAvailable(void* handle)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Handle* held = Find(handle);
    if (held == nullptr || !held->port->plugged)
        return -1;
    PumpLocked(*held->port);
    return int32_t(held->port->input.size());
}

int32_t SimulatedSerialDriver::ClearIO(void* handle)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Handle* held = Find(handle);
    if (held == nullptr || !held->port->plugged)
        return -1;
    // Pumping first makes the clear cover what the peer has sent by now; otherwise those bytes
    // would turn up in the next read.
    PumpLocked(*held->port);
    held->port->input.clear();
    ++held->port->setUp.clears;
    return 0;
}

int32_t SimulatedSerialDriver::SetTimeOut(void* handle, uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Handle* held = Find(handle);
    if (held == nullptr || !held->port->plugged)
        return -1;
    held->port->setUp.timeOut = milliseconds;
    return 0;
}

int32_t SimulatedSerialDriver::SetBufferSize(void* handle, int32_t bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Handle* held = Find(handle);
    if (held == nullptr || !held->port->plugged || bytes <= 0)
        return -1;
    // A smaller size does not trim bytes already held; it only keeps new ones out until reads
    // bring the input below it.
    held->port->setUp.bufferSize = bytes;
    return 0;
}

int32_t SimulatedSerialDriver::SetBaudRate(void* handle, int32_t baud)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Handle* held = Find(handle);
    if (held == nullptr || !held->port->plugged || baud <= 0)
        return -1;
    held->port->setUp.baudRate = baud;
    return 0;
}
