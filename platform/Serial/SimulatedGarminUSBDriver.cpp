/*
 * Moves packets between open handles and simulated receivers through two in-memory queues per
 * device, one for each pipe. A write is recorded, then either starts the session or goes to the
 * receiver; the receiver's answers stay inside it until a read of either pipe pumps them over, so
 * nothing moves without a caller. Handles on the same device share its queues and session. The
 * mutex guards the device map, the handles and the queues, and the private helpers expect it to be
 * held already.
 */
#include "platform/Serial/SimulatedGarminUSBDriver.h"

#include <algorithm>
#include <cstring>

#include "core/foundation/GHooks.h"

namespace
{
int64_t NowMs() { return GetClockMicroseconds() / 1000; }

const uint8_t kUSBLayer = 0;
const uint8_t kApplicationLayer = 20;
const uint16_t kDataAvailable = 2;
const uint16_t kStartSession = 5;
const uint16_t kSessionStarted = 6;
// The type is at byte 0, the ID at 4 and 5, the data size at 8 to 11, the last two low byte first;
// USBPacket leaves the other header bytes zero.
const size_t kHeader = 12;

uint32_t ReadUInt32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
}

SimulatedGarminUSBDriver::SimulatedGarminUSBDriver() : fFormer(SetGarminUSBDriver(this)) {}

// Drivers whose lives overlap must end in the reverse order of their making, or one that is gone
// would be put back.
SimulatedGarminUSBDriver::~SimulatedGarminUSBDriver() { SetGarminUSBDriver(fFormer); }

// The announced size is independent of the data's real size, which lets the faults announce a
// wrong one. An announced 300 becomes the bytes 2C 01 00 00.
std::vector<uint8_t> SimulatedGarminUSBDriver::USBPacket(uint8_t type, uint16_t id, uint32_t announced,
                                                         const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes(kHeader + data.size(), 0);
    bytes[0] = type;
    bytes[4] = uint8_t(id & 0xFF);
    bytes[5] = uint8_t(id >> 8);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(8 + i)] = uint8_t(announced >> (8 * i));
    std::copy(data.begin(), data.end(), bytes.begin() + kHeader);
    return bytes;
}

bool SimulatedGarminUSBDriver::AddDevice(const std::string& name, const SimulatedGarminReceiver::Settings& settings)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (name.empty() || fDevices.count(name) != 0)
        return false;
    auto device = std::make_shared<Device>();
    device->name = name;
    device->settings = settings;
    device->receiver = std::make_shared<SimulatedGarminReceiver>(settings, NowMs());
    // Done before the device enters the map, so no packet from a handle can reach a receiver that
    // still acknowledges.
    device->receiver->SetAcknowledging(false);
    fDevices[name] = device;
    return true;
}

bool SimulatedGarminUSBDriver::Unplug(const std::string& name)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fDevices.find(name);
    if (found == fDevices.end())
        return false;
    // Open handles share ownership of the device, so it outlives its place in the map; this flag
    // is what makes Find refuse them, even after a new device takes the name.
    found->second->plugged = false;
    fDevices.erase(found);
    return true;
}

std::shared_ptr<SimulatedGarminReceiver> SimulatedGarminUSBDriver::Receiver(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fDevices.find(name);
    return found == fDevices.end() ? nullptr : found->second->receiver;
}

std::vector<std::vector<uint8_t>> SimulatedGarminUSBDriver::Written(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fDevices.find(name);
    return found == fDevices.end() ? std::vector<std::vector<uint8_t>>() : found->second->written;
}

// The bytes are queued as given, with no header added or checked, so malformed and empty packets
// can be tested.
bool SimulatedGarminUSBDriver::QueueBulk(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fDevices.find(name);
    if (found == fDevices.end())
        return false;
    PutBulkLocked(*found->second, bytes);
    return true;
}

std::vector<std::string> SimulatedGarminUSBDriver::DeviceNames() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    std::vector<std::string> names;
    for (const auto& entry : fDevices)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> SimulatedGarminUSBDriver::ListDevices() { return DeviceNames(); }

void* SimulatedGarminUSBDriver::Open(const std::string& name)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fDevices.find(name);
    if (found == fDevices.end())
        return nullptr;
    // Each call makes a new handle, owned by fHandles. The caller's pointer serves as an identity
    // and stays valid until Close.
    fHandles.push_back(std::unique_ptr<Handle>(new Handle{found->second}));
    return fHandles.back().get();
}

int32_t SimulatedGarminUSBDriver::Close(void* handle)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = std::find_if(fHandles.begin(), fHandles.end(),
                              [handle](const std::unique_ptr<Handle>& held) { return held.get() == handle; });
    if (found == fHandles.end())
        return -1;
    // This copy keeps the device alive for the session check below: after Unplug the erased handle
    // may have been its last owner.
    const std::shared_ptr<Device> device = (*found)->device;
    fHandles.erase(found);
    // The session ends with the last handle.
    if (std::none_of(fHandles.begin(), fHandles.end(),
                     [&device](const std::unique_ptr<Handle>& held) { return held->device == device; }))
        device->session = false;
    return 0;
}

// Compares addresses without dereferencing the argument, so a closed or unknown handle yields null
// just as an unplugged device does.
SimulatedGarminUSBDriver::Device* SimulatedGarminUSBDriver::Find(void* handle) const
{
    for (const auto& held : fHandles)
        if (held.get() == handle)
            return held->device->plugged ? held->device.get() : nullptr;
    return nullptr;
}

void SimulatedGarminUSBDriver::PutBulkLocked(Device& device, std::vector<uint8_t> bytes)
{
    // Tested before the push, so three packets queued in a row raise one notice. A reader has to
    // drain the bulk pipe after it, as the later packets are not announced.
    if (device.bulk.empty())
        device.notices.push_back(USBPacket(kUSBLayer, kDataAvailable, 0, {}));
    device.bulk.push_back(std::move(bytes));
}

void SimulatedGarminUSBDriver::PumpLocked(Device& device)
{
    std::vector<SimulatedGarminReceiver::Packet> sent;
    device.receiver->PumpPackets(NowMs(), &sent);
    const SimulatedGarminReceiver::Settings& settings = device.settings;
    for (SimulatedGarminReceiver::Packet& packet : sent)
    {
        uint32_t announced = uint32_t(packet.data.size());
        // An ID widened to int is never negative, so -1 matches no packet. If both faults name the
        // same ID, a short packet is padded to 300 bytes and then announces 308.
        if (int(packet.id) == settings.usbLongID && packet.data.size() < kLongPacketData)
        {
            packet.data.resize(kLongPacketData, 0);
            announced = kLongPacketData;
        }
        if (int(packet.id) == settings.usbShortID)
            announced += 8;
        PutBulkLocked(device, USBPacket(kApplicationLayer, packet.id, announced, packet.data));
    }
}

int32_t SimulatedGarminUSBDriver::Write(void* handle, const uint8_t* bytes, int32_t count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Device* device = Find(handle);
    if (device == nullptr)
        return -1;
    if (bytes == nullptr || count <= 0)
        return 0;
    // Recorded before any check, so Written also shows truncated packets and those lost for want
    // of a session.
    device->written.emplace_back(bytes, bytes + count);
    if (size_t(count) < kHeader)
        return count;
    const uint8_t type = bytes[0];
    const uint16_t id = uint16_t(bytes[4] | (bytes[5] << 8));
    // Limits the data to what was really passed: 14 bytes announcing 8 give 2, and bytes beyond
    // the announced size are ignored.
    const size_t size = std::min<size_t>(ReadUInt32(bytes + 8), size_t(count) - kHeader);
    if (type == kUSBLayer && id == kStartSession)
    {
        if (!device->settings.usbNoSession)
        {
            device->session = true;
            std::vector<uint8_t> unit(4);
            for (int i = 0; i < 4; ++i)
                unit[size_t(i)] = uint8_t(kUnitID >> (8 * i));
            device->notices.push_back(USBPacket(kUSBLayer, kSessionStarted, 4, unit));
        }
    }
    else if (type == kApplicationLayer && device->session)
        device->receiver->TakePacket(id, std::vector<uint8_t>(bytes + kHeader, bytes + kHeader + size), NowMs());
    // The full count is returned even when the packet was dropped, so the caller learns of a loss
    // only from the missing answer.
    return count;
}

int32_t SimulatedGarminUSBDriver::ReadBulk(void* handle, uint8_t* buffer, int32_t capacity)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Device* device = Find(handle);
    if (device == nullptr)
        return -1;
    // Pumping first lets this same read return what has just fallen due.
    PumpLocked(*device);
    if (buffer == nullptr || capacity <= 0 || device->bulk.empty())
        return 0;
    const std::vector<uint8_t>& packet = device->bulk.front();
    const size_t count = std::min(packet.size(), size_t(capacity));
    // An empty packet has no bytes to copy (and no storage to copy from).
    if (count > 0)
        std::memcpy(buffer, packet.data(), count);
    // The whole packet goes, even if the buffer was smaller: a 100-byte packet read with room for
    // 64 loses its last 36 bytes.
    device->bulk.pop_front();
    return int32_t(count);
}

int32_t SimulatedGarminUSBDriver::ReadInterrupt(void* handle, uint8_t* buffer, int32_t capacity)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Device* device = Find(handle);
    if (device == nullptr)
        return -1;
    PumpLocked(*device);
    if (buffer == nullptr || capacity <= 0 || device->notices.empty())
        return 0;
    const std::vector<uint8_t>& notice = device->notices.front();
    // Unlike the bulk pipe, a notice can be read in pieces: the 16-byte session notice read with
    // room for 12 gives 12 bytes, then 4.
    const size_t count = std::min(notice.size() - device->noticeOffset, size_t(capacity));
    if (count > 0)
        std::memcpy(buffer, notice.data() + device->noticeOffset, count);
    device->noticeOffset += count;
    if (device->noticeOffset >= notice.size())
    {
        device->notices.pop_front();
        device->noticeOffset = 0;
    }
    return int32_t(count);
}

int32_t SimulatedGarminUSBDriver::ClearIO(void* handle)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Device* device = Find(handle);
    if (device == nullptr)
        return -1;
    device->bulk.clear();
    device->notices.clear();
    // The offset belongs to the first notice and must be reset with the queue, or the next notice
    // would lose its beginning. The session stays, and packets still in the receiver arrive with
    // the next pump.
    device->noticeOffset = 0;
    return 0;
}
