/*
 * Talks to a Garmin receiver over USB and turns what it sends into packets. Notices come in
 * through ReadAsyncPacket: one that announces data makes it read the bulk pipe, where
 * ReadBulkPacket makes a packet of each read and queues it, and one that confirms the session sets
 * the flag for which StartSession waits. Bytes given to AddReceivedBytes go into the receive
 * buffer instead, and ExtractPacketFromBuffer takes packets out of such a buffer.
 */
#include "core/gps/GUSBGarminDevice.h"

#include <algorithm>
#include <cstring>

#include "core/foundation/GAssert.h"
#include "core/foundation/GPriorityLock.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GUSBGarminPacket.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kUSBGarminFile[] = "GUSBGarminDevice";

// Lowest byte first, whatever the host's own byte order: 2C 01 00 00 gives 300.
uint32_t ReadUInt32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
}

std::vector<cppstring> GUSBGarminDevice::sKnownDevicePaths;

GUSBGarminDevice::GUSBGarminDevice(GStdObject* parent, const GPortRef& port)
    : GDeviceIO(kStdTypeDeviceIOUSBGarmin, parent, port)
{
    fBufferLock = new GPriorityLock(1, L"Guard1");
    if (!GUSBGarminDevice::OSInitialize())
        Trace(L"Error - GUSBGarminDevice constructor, OSInitialize() returned false.");
    fReceiveBuffer.SetLock(fBufferLock);
}

GUSBGarminDevice::~GUSBGarminDevice()
{
    if (IsOpen())
        GDeviceIO::Close();
    GUSBGarminDevice::OSUninitialize();
    // Packets still listed are nobody else's.
    ClearPacketList();
    // The buffer has to let go of the lock before the lock is deleted, because the buffer is a
    // member and outlives this body.
    fReceiveBuffer.SetLock(nullptr);
    delete fBufferLock;
}

int GUSBGarminDevice::Message(int message, void* data) { return GDeviceIO::Message(message, data); }

int32_t GUSBGarminDevice::StartSession()
{
    // Cleared before the request goes out: the answer to an earlier session must not count, and
    // clearing it later could wipe out a quick reply.
    OSSetSessionStarted(false);
    const std::vector<uint8_t> start = GUSBGarminPacket(0, kPacketStartSession, 0, nullptr).GetPacketBytes();
    uint32_t count = uint32_t(start.size());
    OSWrite(start.data(), &count);
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t begin = OSGetMilliseconds();
    // Asks at each millisecond of the program's clock, so that a test's
    // clock moves on.
    while (!OSReceivedSessionStarted() && uint32_t(OSGetMilliseconds() - begin) < kSessionWaitMs)
        OSSleepMilliseconds(1);
    return OSReceivedSessionStarted() ? 0 : -1;
}

int32_t GUSBGarminDevice::ExtractPacketFromBuffer(GCircularBuffer* buffer, GarminCorePacket* packet, int32_t waitSteps)
{
    if (!OSAssert(packet != nullptr && buffer != nullptr, kUSBGarminFile, "ExtractPacketFromBuffer", __LINE__))
        return -1;
    // Short of a whole header nothing is taken, so a later call can begin at the same byte.
    if (buffer->GetBytesAvailable() < int32_t(GUSBGarminPacket::kHeaderSize))
        return -1;
    uint8_t header[GUSBGarminPacket::kHeaderSize];
    if (buffer->Read(header, int32_t(sizeof header)) != int32_t(sizeof header))
        return -1;
    GUSBGarminPacket received(header, uint32_t(sizeof header), true);
    const uint32_t size = ReadUInt32(header + 8);
    // More than the buffer can ever hold: no wait can complete it.
    if (size > kMaximumAnnouncedSize)
        return -1;
    if (size != 0)
    {
        // Waits in steps of 10 ms: waitSteps of 50 allows about half a second, and 0 only checks
        // what is already there.
        for (int32_t step = 0; buffer->GetBytesAvailable() < int32_t(size) && step < waitSteps; ++step)
            OSSleepMilliseconds(10);
        if (buffer->GetBytesAvailable() < int32_t(size))
        {
            Trace(L"*** GUSBGarminDevice::ExtractPacketFromBuffer() timed out waiting for packet data.", kUSBGarminFile,
                  "ExtractPacketFromBuffer", __LINE__);
            return -1;
        }
        std::vector<uint8_t> data(size);
        const int32_t taken = buffer->Read(data.data(), int32_t(size));
        received.AppendData(data.data(), uint32_t(std::max(taken, 0)));
    }
    received.BuildCorePacket(packet);
    return 0;
}

void GUSBGarminDevice::AddReceivedBytes(const uint8_t* bytes, int32_t count)
{
    if (bytes != nullptr && count > 0)
        fReceiveBuffer.Write(bytes, count);
}

// True means the pipe delivered something and may hold more, even if the read was too short to
// queue; false means the read failed or brought nothing.
bool GUSBGarminDevice::ReadBulkPacket()
{
    int32_t count = kBulkAreaSize;
    if (OSRead(fBulkArea, &count, kBulkAreaSize) != 0 || count <= 0)
        return false;
    count = std::min(count, kBulkAreaSize);
    // A read shorter than a header carries no packet.
    if (count < int32_t(GUSBGarminPacket::kHeaderSize))
        return true;
    auto* packet = new GarminCorePacket;
    packet->packetID = uint32_t(fBulkArea[4]) | (uint32_t(fBulkArea[5]) << 8);
    const uint32_t announced = ReadUInt32(fBulkArea + 8);
    const uint32_t held = uint32_t(count) - GUSBGarminPacket::kHeaderSize;
    // The smallest of three limits: with 100 bytes announced but 52 read after the header, no more
    // than 52 are copied.
    packet->dataSize = std::min({announced, held, uint32_t(sizeof packet->data)});
    if (packet->dataSize > 0)
        std::memcpy(packet->data, fBulkArea + GUSBGarminPacket::kHeaderSize, packet->dataSize);
    OSQueuePacket(packet);
    return true;
}

bool GUSBGarminDevice::ReadAllBulkPackets()
{
    bool more = true;
    for (int32_t read = 0; read < kMaximumBulkReads && more; ++read)
        more = ReadBulkPacket();
    // Stopped by the bound: the pipe's other packets come with no new notice.
    fBulkUndrained = more;
    return OSPacketsAvailable();
}

std::vector<uint8_t> GUSBGarminDevice::ReadAsyncPacket()
{
    // Packets left in the pipe by an earlier bounded drain come first. If the list then holds any,
    // no notice is read and the answer is an empty block.
    if (fBulkUndrained)
    {
        ReadAllBulkPackets();
        if (!fPacketList.empty())
            return {};
    }
    std::vector<uint8_t> block;
    uint8_t area[kAsyncAreaSize];
    const int32_t asked = std::max(1, std::min(OSGetAsyncPacketSize(), kAsyncAreaSize));
    int32_t empty = 0;
    int32_t full = 0;
    // A full chunk means the notice may go on, a shorter or empty one ends it. With 64 asked, a
    // notice of 100 bytes arrives as 64 and 36.
    for (;;)
    {
        int32_t count = asked;
        if (OSIOControlRead(area, &count, kAsyncAreaSize) != 0 || count < 0)
            return {};
        count = std::min(count, asked);
        if (count == 0)
        {
            // Nothing yet: asked again, a bounded number of times.
            if (block.empty() && ++empty >= kMaximumEmptyReads)
                return {};
            if (!block.empty())
                break;
            continue;
        }
        block.insert(block.end(), area, area + count);
        if (count < asked || ++full >= kMaximumNoticeReads)
            break;
    }
    if (block.size() >= GUSBGarminPacket::kHeaderSize && block[0] == 0)
    {
        const uint16_t id = uint16_t(block[4] | (block[5] << 8));
        if (id == kPacketDataAvailable)
            ReadAllBulkPackets();
        else if (id == kPacketSessionStarted)
            OSSetSessionStarted(true);
    }
    return block;
}

bool GUSBGarminDevice::CheckForPackets()
{
    // The returned block is not needed here: by then its notice has been acted on.
    ReadAsyncPacket();
    return OSPacketsAvailable();
}

void GUSBGarminDevice::ClearPacketList()
{
    for (GarminCorePacket* packet : fPacketList)
        delete packet;
    fPacketList.clear();
}
