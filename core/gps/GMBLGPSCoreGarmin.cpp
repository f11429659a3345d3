/*
 * Speaks the Garmin protocol over a serial line or a USB device and turns its records into a
 * position and into lists of waypoints, routes and tracks. Sending goes through SendGarminPacket
 * and receiving through WaitForNextGarminData, which hide the transport from most of the code
 * above them. The position stream and the stored-data transfers share one link and one transfer
 * state, so the stream is stopped before a retrieval or a probe for stored data. Packets received
 * renew the activity time by which CheckConnection judges the link. Partly read serial frames and
 * the open route or track live in members between calls.
 */
#include "core/gps/GMBLGPSCoreGarmin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/devices/GDeviceIO.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/gps/GUSBGarminDevice.h"
#include "core/gps/GUSBGarminPacket.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kGarminCoreUnit[] = "GMBLGPSCoreGarmin";
const double kGarminNaN = std::numeric_limits<double>::quiet_NaN();
const double kDegreesPerRadian = 57.29577951308232;
// PVT record (D800) and position record (D700) layouts.
const uint32_t kPVTSize = 58;
// Byte offsets in a packed record. The 8-byte values at 26 and 34 are not aligned, so they are
// copied out rather than read through a pointer. The last field ends at 54 + 4 = 58, the record
// size.
const uint32_t kPVTAltitude = 0;
const uint32_t kPVTLatitude = 26;
const uint32_t kPVTLongitude = 34;
const uint32_t kPVTMSLHeight = 54;
const uint32_t kPositionSize = 16;
const uint32_t kProductDataSize = 4;
// Identification and probe waits (ms).
const uint32_t kIdentifyWaitMs = 1000;
const uint32_t kKeepAliveWaitMs = 100;
const uint32_t kStreamingPollWaitMs = 50;
// The packets one position poll takes at most.
const int32_t kPollPacketsAtMost = 40;
const uint32_t kProbeDeadlineMs = 1501;
// CheckConnection leaves the receiver alone until the link has been quiet for longer than this.
const double kQuietLinkSeconds = 2.0;
// Serves twice: PollPosition drops an old position after this time, and GetPositionTimeOutMs
// reports it as 3000 ms.
const double kStalePositionSeconds = 3.0;

// The bytes a packet holds for reading, never more than its record.
uint32_t HeldBytes(const GarminCorePacket& packet)
{
    // The readers below do not check their offsets, apart from ReadName, so a record parser
    // compares this count with the record's size first.
    return std::min<uint32_t>(packet.dataSize, uint32_t(sizeof packet.data));
}

uint16_t ReadU16(const GarminCorePacket& packet, uint32_t offset)
{
    // Low byte first: 0x2C, 0x01 gives 0x012C, which is 300.
    return uint16_t(packet.data[offset] | (packet.data[offset + 1] << 8));
}

float ReadFloat32(const GarminCorePacket& packet, uint32_t offset)
{
    float value = 0;
    // Copying avoids an unaligned read. The bytes are taken in the host's order, so this relies on
    // a little-endian host, unlike the integer readers, which shift.
    std::memcpy(&value, packet.data + offset, sizeof value);
    return value;
}

double ReadFloat64(const GarminCorePacket& packet, uint32_t offset)
{
    double value = 0;
    std::memcpy(&value, packet.data + offset, sizeof value);
    return value;
}

int32_t ReadS32(const GarminCorePacket& packet, uint32_t offset)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i)
        value |= uint32_t(packet.data[offset + i]) << (8 * i);
    // Values from 2^31 up become negative, which gives south and west. The bytes 00 00 00 40 make
    // 1073741824 semicircles, or 90 degrees.
    return int32_t(value);
}

uint32_t ReadU32(const GarminCorePacket& packet, uint32_t offset) { return uint32_t(ReadS32(packet, offset)); }

// Semicircles (2^31 a half turn) to degrees.
double SemicirclesToDegrees(int32_t semicircles) { return semicircles * (180.0 / 2147483648.0); }

// The NUL-terminated text at the offset, read no further than the packet's data.
cppstring ReadName(const GarminCorePacket& packet, uint32_t offset)
{
    const uint32_t held = HeldBytes(packet);
    // Also keeps the unsigned held - offset below from wrapping round.
    if (offset >= held)
        return cppstring();
    const char* start = reinterpret_cast<const char*>(packet.data + offset);
    const void* end = std::memchr(start, 0, held - offset);
    // A text without its NUL runs to the end of the data held.
    const size_t length = end != nullptr ? size_t(static_cast<const char*>(end) - start) : size_t(held - offset);
    return ConvertUTF8BufferToWide(start, length);
}

// Stored-data record layouts.
const uint32_t kTrackPointSize = 16;
const uint32_t kRecordsCountSize = 2;
// These three offsets hold for each waypoint type that ParseWaypointRecord accepts; only the place
// of the name differs between them.
const uint32_t kWaypointLatitude = 24;
const uint32_t kWaypointLongitude = 28;
const uint32_t kWaypointAltitude = 32;
const uint32_t kTrackHeaderName = 2;

// NaN fails both comparisons and is refused. The bounds are far wider than real coordinates: they
// reject garbage and do not enforce 90 or 180 degrees.
bool IsValidCoordinate(double degrees) { return degrees > -10000.0 && degrees < 10000.0; }

// The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10 it
// gives 32.
uint32_t ElapsedMs(uint32_t since) { return uint32_t(OSGetMilliseconds() - since); }

// Inside a frame a DLE is sent twice, so that a single DLE followed by ETX can only mean the end
// of the frame.
void AppendStuffed(std::vector<uint8_t>* frame, uint8_t byte)
{
    frame->push_back(byte);
    if (byte == GMBLGPSCoreGarmin::kDLE)
        frame->push_back(byte);
}
}

GMBLGPSCoreGarmin::GMBLGPSCoreGarmin(GMBLGPSGarminSource* source) : GMBLGPSCore(source)
{
    fLastPVTTime = OSGetSeconds();
    GDeviceIO* device = GetDeviceIO();
    // The transport is judged once, here. With no device at this moment the core works in serial
    // mode for its whole life.
    fUSBMode = device != nullptr && device->GetStdType() == kStdTypeDeviceIOUSBGarmin;
    ResetTransferState();
}

// The stop command goes out through the source, so the source must still be usable when its core
// is destroyed.
GMBLGPSCoreGarmin::~GMBLGPSCoreGarmin() { StopPVT(); }

void GMBLGPSCoreGarmin::StartReadings()
{
    // The stream starts now, so that the first reading finds it under way.
    StartPVT();
    // Set here as well because StartPVT leaves the clocks alone when the stream already runs or
    // the command fails.
    fLastPVTTime = OSGetSeconds();
    fLastActivityTime = fLastPVTTime;
}

uint32_t GMBLGPSCoreGarmin::GetPositionTimeOutMs() { return uint32_t(kStalePositionSeconds * 1000.0); }

void GMBLGPSCoreGarmin::StopReadings() { StopPVT(); }

double GMBLGPSCoreGarmin::GetMinimumSamplePeriod() { return 1.0; }

int32_t GMBLGPSCoreGarmin::GetBaudRate() { return 9600; }

void GMBLGPSCoreGarmin::ResetReceiveState()
{
    ResetFrameState();
    // Bytes read ahead are dropped only by this full reset. ResetFrameState keeps them, because
    // after a finished frame they are the beginning of the next one.
    fReadAheadAt = 0;
    fReadAheadCount = 0;
}

void GMBLGPSCoreGarmin::ResetFrameState()
{
    // The qualified call is essential: a virtual one would reach this class's ResetReceiveState,
    // which calls back here without end.
    GMBLGPSCore::ResetReceiveState();
    fPendingDLE = false;
}

bool GMBLGPSCoreGarmin::HasDetails() { return true; }

// The text is filled by DescribeProtocolArray during TestConnection and is empty before that.
void GMBLGPSCoreGarmin::DisplayDetailsDlg() { MessageBox(fDetailsText); }

void GMBLGPSCoreGarmin::OnCollectionStart()
{
    // Both clocks restart, so that quiet time before the collection counts neither as a silent
    // link nor as a stale position.
    fLastActivityTime = OSGetSeconds();
    fLastPVTTime = fLastActivityTime;
}

void GMBLGPSCoreGarmin::BeginRetrieval()
{
    // A running stream would mix position records into the download and use up the packets each
    // step may handle.
    StopPVT();
    GMBLGPSCore::BeginRetrieval();
    // Must follow StopPVT, which goes through BeginCommandTransfer and so marks a transfer as in
    // progress. Without this reset the first DownloadStep would neither clear its list nor send
    // its command, and would wait for records nobody asked for.
    ResetTransferState();
}

void GMBLGPSCoreGarmin::EndRetrieval()
{
    GMBLGPSCore::EndRetrieval();
    CheckConnection();
    StartPVT();
}

// --- Sending ---------------------------------------------------------------------------------

int32_t GMBLGPSCoreGarmin::SendGarminPacket(uint16_t packetID, uint32_t size, const uint8_t* data)
{
    GMBLGPSGarminSource* source = GetSource();
    // A size with no data is refused here, before either transport reads the pointer.
    if (source == nullptr || (size > 0 && data == nullptr))
        return -1;
    std::vector<uint8_t> bytes;
    if (fUSBMode)
        bytes = GUSBGarminPacket(20, packetID, size, data).GetPacketBytes();
    else
    {
        // A serial frame carries one byte of ID and of size.
        if (size > GarminCorePacket::kMaximumData || packetID > 0xFF)
            return -1;
        bytes.reserve(2 * size + 8);
        bytes.push_back(kDLE);
        // The sum covers ID, size and data as they are before stuffing. The checksum is its
        // negative, so all of them add up to 0 modulo 256: ID 10, size 2 and data 7, 0 sum to 19
        // and give 237.
        uint8_t sum = 0;
        auto put = [&](uint8_t byte) {
            sum = uint8_t(sum + byte);
            AppendStuffed(&bytes, byte);
        };
        put(uint8_t(packetID));
        put(uint8_t(size));
        for (uint32_t i = 0; i < size; ++i)
            put(data[i]);
        // The checksum can itself equal DLE and is stuffed too, while the framing bytes around it
        // must stay single.
        AppendStuffed(&bytes, uint8_t(-sum));
        bytes.push_back(kDLE);
        bytes.push_back(kETX);
    }
    uint32_t count = uint32_t(bytes.size());
    return source->MBLRawBytesToInterface(bytes.data(), &count);
}

int32_t GMBLGPSCoreGarmin::SendAck(uint16_t packetID)
{
    // Only the low byte of the ID is sent, with 0 as the high byte, so an ID to acknowledge must
    // be below 256. SendCommand has the same limit.
    const uint8_t data[2] = {uint8_t(packetID), 0};
    return SendGarminPacket(kPacketAck, 2, data);
}

int32_t GMBLGPSCoreGarmin::SendCommand(uint16_t command)
{
    const uint8_t data[2] = {uint8_t(command), 0};
    return SendGarminPacket(kPacketCommand, 2, data);
}

int32_t GMBLGPSCoreGarmin::SendProductRequest() { return SendGarminPacket(kPacketProductRequest, 0, nullptr); }

// --- Receiving -------------------------------------------------------------------------------

bool GMBLGPSCoreGarmin::ReadSerialPacket(uint32_t timeOutMs, GarminCorePacket* packet)
{
    if (packet == nullptr)
        return false;
    packet->packetID = 0;
    packet->dataSize = 0;
    GDeviceIO* device = GetDeviceIO();
    if (device == nullptr || !device->IsOpen())
        return false;
    const uint32_t savedTimeOut = device->GetTimeOut();
    // The short device time-out hands control back to this loop often, so that its own deadline
    // and a stop request are noticed.
    device->SetTimeOut(1);
    const uint32_t start = OSGetMilliseconds();
    bool complete = false;
    for (;;)
    {
        // Tested before each byte is stored, so an overlong frame is given up before it can write
        // past the buffer.
        if (fReceiveCount >= kReceiveBufferSize)
        {
            ResetFrameState();
            break;
        }
        // One device read can bring the end of one frame and the start of another. The leftover
        // bytes are used up before the device is asked again, also across calls.
        if (fReadAheadAt >= fReadAheadCount)
        {
            int32_t count = kReadAheadSize;
            const int32_t status = device->Read(fReadAhead, &count, kReadAheadSize);
            fReadAheadAt = 0;
            fReadAheadCount = 0;
            if (status == -1)
                break;
            if (status != 0 || count <= 0)
            {
                // Nothing came: another status counts as nothing, so that a
                // device answering so never holds the reader.
                if (ElapsedMs(start) > timeOutMs + 1 || IsStopAsked())
                    break;
                // The deadline is looked at only when nothing came, so a frame still flowing in is
                // not cut off. If the time does run out inside a frame, the part received stays in
                // the members and the next call continues it.
                OSSleepMilliseconds(1);
                continue;
            }
            fReadAheadCount = std::min(count, kReadAheadSize);
        }
        const uint8_t byte = fReadAhead[fReadAheadAt++];
        if (!fInFrame)
        {
            if (byte == kDLE)
            {
                fReceiveBuffer[0] = kDLE;
                fReceiveCount = 1;
                fInFrame = true;
                // The opening DLE is not half of a stuffed pair, so the byte after it is taken as
                // the ID.
                fPendingDLE = false;
            }
            else if (++fReceiveCount > kMaximumNoise)
            {
                // Outside a frame the count tallies skipped bytes, not buffer contents. Too many
                // of them end the call, so a line that never shows a frame start cannot hold the
                // reader.
                fReceiveCount = 0;
                break;
            }
            continue;
        }
        if (fPendingDLE && byte == kDLE)
        {
            // The first DLE of the pair is already stored and the second is dropped, so the pair
            // leaves one byte. Clearing the flag makes an ETX right after the pair plain data.
            fPendingDLE = false;
            continue;
        }
        fReceiveBuffer[fReceiveCount++] = byte;
        if (fPendingDLE && byte == kETX)
        {
            // DLE, ID, size, data, checksum, DLE, ETX.
            packet->packetID = fReceiveCount > 1 ? fReceiveBuffer[1] : 0;
            // The data length follows from the frame's length, not from its size byte: ten bytes
            // stored less six of framing leave four of data. A frame shorter than six counts as
            // empty.
            const uint32_t size = fReceiveCount >= 6 ? fReceiveCount - 6 : 0;
            packet->dataSize = std::min(size, GarminCorePacket::kMaximumData);
            if (packet->dataSize > 0)
                std::memcpy(packet->data, fReceiveBuffer + 3, packet->dataSize);
            ResetFrameState();
            fLastActivityTime = OSGetSeconds();
            complete = true;
            break;
        }
        fPendingDLE = byte == kDLE;
    }
    // The ways out of the loop are breaks, not returns, so the device gets its former time-out
    // back in each case.
    device->SetTimeOut(savedTimeOut);
    return complete;
}

// Answers 0 with the next packet that concerns the caller, or -1 on a time-out, a stop request or
// a failed link. After a -1 the packet's content must not be used.
int32_t GMBLGPSCoreGarmin::WaitForNextGarminData(uint32_t timeOutMs, GarminCorePacket* packet)
{
    if (packet == nullptr)
        return -1;
    if (fUSBMode)
    {
        packet->packetID = 0;
        packet->dataSize = 0;
        auto* device = dynamic_cast<GUSBGarminDevice*>(GetDeviceIO());
        if (!OSAssert(device != nullptr, kGarminCoreUnit, "WaitForNextGarminData", __LINE__))
            return -1;
        // Polled at each millisecond of the program's clock.
        const uint32_t start = OSGetMilliseconds();
        // Availability is tested before the deadline, so a wait of 0 still takes a packet that has
        // already arrived.
        while (!device->OSPacketsAvailable())
        {
            if (ElapsedMs(start) > timeOutMs || IsStopAsked())
                return -1;
            OSSleepMilliseconds(1);
        }
        // The packet handed over is owned here and freed on each way out.
        std::unique_ptr<GarminCorePacket> received(device->OSGetNextPacket());
        if (received == nullptr)
            return -1;
        packet->packetID = received->packetID;
        packet->dataSize = std::min(received->dataSize, GarminCorePacket::kMaximumData);
        if (packet->dataSize > 0)
            std::memcpy(packet->data, received->data, packet->dataSize);
        // An ID of 0 stands for no packet, as it does on the serial side.
        if (packet->packetID == 0)
            return -1;
        fLastActivityTime = OSGetSeconds();
        return 0;
    }
    for (;;)
    {
        if (!ReadSerialPacket(timeOutMs, packet))
            return -1;
        switch (packet->packetID)
        {
        case 0:
        case kPacketNak:
            return -1;
        // An acknowledgement is swallowed and the wait begins again with the full time, so a call
        // can last longer than timeOutMs.
        case kPacketAck:
            continue;
        // Stream records are passed on without an acknowledgement, unlike the replies and
        // stored-data records below.
        case kPacketPVT:
            return 0;
        default:
            // The acknowledgement goes out before the caller parses the packet, so a record that
            // later proves malformed has been confirmed all the same.
            SendAck(uint16_t(packet->packetID));
            return 0;
        }
    }
}

// --- Connection ------------------------------------------------------------------------------

int32_t GMBLGPSCoreGarmin::TestConnection(cppstring* description, double* version)
{
    if (GMBLGPSGarminSource* source = GetSource())
        source->ConfigurePort(GetDeviceIO());
    GarminCorePacket packet;
    int32_t result = SendProductRequest();
    if (result != 0)
        return result;
    result = WaitForNextGarminData(kIdentifyWaitMs, &packet);
    if (result != 0)
        return result;
    // The first packet after the request has to be the product data; any other one ends the test.
    if (packet.packetID != kPacketProductData || !ParseProductData(packet))
        return -1;
    if (description != nullptr)
        *description = fProductDescription;
    if (version != nullptr)
        *version = fSoftwareVersion;

    // The protocol array, other packets passed over, within a total bound.
    const uint32_t arrayStart = OSGetMilliseconds();
    for (;;)
    {
        // Each packet restarts this wait, which is why the loop also needs the total bound below.
        result = WaitForNextGarminData(kIdentifyWaitMs, &packet);
        if (result != 0)
            return result;
        if (packet.packetID == kPacketProtocolArray)
            break;
        if (ElapsedMs(arrayStart) > kProtocolArrayBoundMs)
            return -1;
    }
    // Sets the waypoint data types as well as the details text. Until this has run,
    // ParseWaypointRecord has no layout to go by and refuses each record.
    DescribeProtocolArray(packet);
    fLastPVTTime = OSGetSeconds();
    fLastActivityTime = fLastPVTTime;

    // The result is left aside: a receiver that sends no position record still passes the
    // connection test.
    ProbePVT();

    if (fUSBMode)
    {
        if (auto* device = dynamic_cast<GUSBGarminDevice*>(GetDeviceIO()))
            device->OSTestConnectionHook();
    }
    else
    {
        // Drain what still comes, within a total bound.
        const uint32_t drainStart = OSGetMilliseconds();
        // The first quiet interval of 100 ms ends the drain, and the bound ends it for a receiver
        // that keeps talking.
        while (WaitForNextGarminData(kKeepAliveWaitMs, &packet) == 0 && ElapsedMs(drainStart) <= kDrainBoundMs)
        {
        }
    }
    return 0;
}

bool GMBLGPSCoreGarmin::CheckConnection()
{
    // A reader asked to stop does not judge the link by waits cut short.
    if (OSGetSeconds() - fLastActivityTime <= kQuietLinkSeconds || IsStopAsked())
        return true;
    // Only a link quiet for more than 2 s gets here. A position request is used because a live
    // receiver has to answer it.
    if (SendCommand(kCommandTransferPosition) != 0)
    {
        ReportTrouble();
        return false;
    }
    GarminCorePacket packet;
    const uint32_t start = OSGetMilliseconds();
    for (;;)
    {
        if (WaitForNextGarminData(kKeepAliveWaitMs, &packet) != 0)
        {
            ReportTrouble();
            return false;
        }
        if (packet.packetID == kPacketPosition)
            break;
        // Stream records that arrive before the reply are used for the position rather than lost.
        if (packet.packetID == kPacketPVT)
            fPositionValid = ParsePVTRecord(packet);
        if (ElapsedMs(start) > kPositionReplyBoundMs)
        {
            Trace(L"No position reply while packets keep coming", kGarminCoreUnit, "CheckConnection", __LINE__);
            ReportTrouble();
            return false;
        }
    }
    fLastActivityTime = OSGetSeconds();
    fLastPVTTime = fLastActivityTime;
    return true;
}

void GMBLGPSCoreGarmin::ReportTrouble()
{
    if (GMBLGPSGarminSource* source = GetSource())
        source->HandleTroubleCommunicating();
}

// --- Transfers and PVT -----------------------------------------------------------------------

void GMBLGPSCoreGarmin::ResetTransferState()
{
    fTransferInProgress = false;
    fRecordCountReceived = false;
    fPathOpen = false;
    // Stands for no count received. DownloadStep looks at fRecordCountReceived before it trusts
    // this number.
    fRemainingRecords = -1;
    fOpenPathStartTime = 0;
}

// Starting and stopping the stream pass through here too, so they also discard an open path and
// leave a transfer marked as in progress. Call it only when no download is under way.
int32_t GMBLGPSCoreGarmin::BeginCommandTransfer(uint16_t command)
{
    ResetTransferState();
    fTransferInProgress = true;
    fOpenPathPoints.clear();
    fOpenPathName.clear();
    return SendCommand(command);
}

int32_t GMBLGPSCoreGarmin::StartPVT()
{
    // The 1 for a stream already running differs from the 0 for one just started, and PollPosition
    // chooses its first wait by it.
    if (fPVTStreaming)
        return 1;
    const int32_t result = BeginCommandTransfer(kCommandStartPVT);
    if (result == 0)
    {
        fPVTStreaming = true;
        fLastPVTTime = OSGetSeconds();
        fLastActivityTime = fLastPVTTime;
    }
    return result;
}

int32_t GMBLGPSCoreGarmin::StopPVT()
{
    if (!fPVTStreaming)
        return 0;
    const int32_t result = BeginCommandTransfer(kCommandStopPVT);
    // After a failed send the flag stays set, so a later call tries to stop the stream again.
    if (result == 0)
        fPVTStreaming = false;
    return result;
}

int32_t GMBLGPSCoreGarmin::PollPosition()
{
    const int32_t started = StartPVT();
    if (started == -1)
        return -1;
    GarminCorePacket packet;
    // The wait for the first packet, then the packets already come: the
    // newest record gives the position, so that a poll never falls behind
    // the stream.
    uint32_t wait = started == 0 ? kIdentifyWaitMs : kStreamingPollWaitMs;
    bool received = false;
    // The first pass waits; later ones run only while input is already there. With three records
    // queued, the third gives the position. The limit of 40 keeps a fast sender from holding the
    // poll.
    for (int32_t read = 0; read < kPollPacketsAtMost && (read == 0 || IsInputWaiting()); ++read)
    {
        if (WaitForNextGarminData(wait, &packet) != 0)
            break;
        received = true;
        wait = 0;
        if (packet.packetID == kPacketPosition)
            fPositionValid = ParsePositionRecord(packet);
        else if (packet.packetID == kPacketPVT)
        {
            fLastPVTTime = OSGetSeconds();
            fPositionValid = ParsePVTRecord(packet);
        }
    }
    // One empty poll does not lose the position. With the last record at 10.0 s, a silent poll at
    // 12.5 s keeps it and one at 13.5 s clears it.
    if (!received && OSGetSeconds() - fLastPVTTime > kStalePositionSeconds)
        ResetPosition();
    return fPositionValid ? 0 : 1;
}

bool GMBLGPSCoreGarmin::IsInputWaiting()
{
    GDeviceIO* device = GetDeviceIO();
    if (device == nullptr || !device->IsOpen())
        return false;
    if (fUSBMode)
    {
        auto* usb = dynamic_cast<GUSBGarminDevice*>(device);
        return usb != nullptr && usb->OSPacketsAvailable();
    }
    // The read-ahead buffer counts too: its bytes have left the device, so BytesAvailable alone
    // could report nothing while a whole frame waits here.
    return fReadAheadAt < fReadAheadCount || device->BytesAvailable() > 0;
}

int32_t GMBLGPSCoreGarmin::ProbePVT()
{
    StartPVT();
    const uint32_t start = OSGetMilliseconds();
    GarminCorePacket packet;
    int32_t result = -1;
    bool seen114 = false;
    for (;;)
    {
        result = WaitForNextGarminData(kIdentifyWaitMs, &packet);
        if (result != 0 || packet.packetID == kPacketPVT)
            break;
        if (packet.packetID == kPacketUnread114)
        {
            // The second packet with this ID ends the probe without a position; a single one is
            // passed over.
            if (seen114)
                break;
            seen114 = true;
        }
        // Looked at only after a packet, so the probe can overrun this deadline by one more wait.
        if (ElapsedMs(start) > kProbeDeadlineMs)
            break;
    }
    if (result == 0 && packet.packetID == kPacketPVT)
        ParsePVTRecord(packet);
    else
        InvalidPosition();
    StopPVT();
    // A 0 says that the last wait brought a packet, not that it was a position record;
    // fPositionValid tells that.
    return result;
}

int32_t GMBLGPSCoreGarmin::GetCurrentPosition(double* position, bool)
{
    const int32_t result = PollPosition();
    if (position != nullptr)
    {
        position[0] = fLatitude;
        position[1] = fLongitude;
        position[2] = fAltitude;
    }
    // The link check comes after the copy and may itself read a newer record, which the caller
    // then gets from the next call. A dead link overrides the poll's result.
    return CheckConnection() ? result : -1;
}

// --- Stored data ---------------------------------------------------------------------------

int32_t GMBLGPSCoreGarmin::ProbeRecordCount(uint16_t command)
{
    if (BeginCommandTransfer(command) != 0)
        return -1;
    GarminCorePacket packet;
    if (WaitForNextGarminData(kTransferWaitMs, &packet) != 0)
        return -1;
    int32_t count = 0;
    if (packet.packetID != kPacketRecords || !ParseRecordsCount(packet, &count))
        return -1;
    // Only the count is wanted, but the records behind it must be taken off the link, or the next
    // exchange would read them as its reply. USB reads the transfer to its end, while serial
    // aborts it and drains the rest.
    if (fUSBMode)
    {
        // The whole transfer comes; at most as many packets as a count can announce.
        for (int32_t read = 0;; ++read)
        {
            if (read > 0xFFFF || WaitForNextGarminData(kTransferWaitMs, &packet) != 0)
                return -1;
            if (packet.packetID == kPacketTransferComplete)
                break;
        }
    }
    else
    {
        // With a count of 0 there is nothing to abort.
        if (count != 0 && SendCommand(kCommandAbortTransfer) != 0)
            return -1;
        // What was sent before the abort took, until quiet, within a bound.
        const uint32_t start = OSGetMilliseconds();
        for (;;)
        {
            const uint32_t elapsed = ElapsedMs(start);
            if (elapsed >= kProbeDrainBoundMs)
                break;
            // The wait is cut to what is left of the bound: with 30 ms left, at most 30 ms are
            // asked for.
            if (WaitForNextGarminData(std::min(kTransferWaitMs, kProbeDrainBoundMs - elapsed), &packet) != 0)
                break;
        }
    }
    // The answer 1 means the receiver stores none of this kind, 0 that it stores some.
    return count == 0 ? 1 : 0;
}

bool GMBLGPSCoreGarmin::CheckRemoteDataAvailable()
{
    // ProbeRecordCount takes the first packet after its command as the count, so a stream record
    // in between would make it fail.
    StopPVT();
    int32_t result = ProbeRecordCount(kCommandTransferWaypoints);
    // Tracks are asked about only when there are no waypoints, as one kind found settles the
    // answer.
    if (result == 1)
        result = ProbeRecordCount(kCommandTransferTracks);
    if (result == -1)
        ReportTrouble();
    else
        StartPVT();
    return result == 0;
}

int32_t GMBLGPSCoreGarmin::GetWaypointData(cppstring* status, int32_t* done, int32_t* total)
{
    return DownloadStep(kDownloadWaypoints, status, done, total);
}

int32_t GMBLGPSCoreGarmin::GetRouteData(cppstring* status, int32_t* done, int32_t* total)
{
    return DownloadStep(kDownloadRoutes, status, done, total);
}

int32_t GMBLGPSCoreGarmin::GetTrackData(cppstring* status, int32_t* done, int32_t* total)
{
    return DownloadStep(kDownloadTracks, status, done, total);
}

// Handles a limited number of packets and then answers 1, so the caller can show progress between
// calls. What has to survive until the next call is kept in the members that ResetTransferState
// and BeginCommandTransfer set.
int32_t GMBLGPSCoreGarmin::DownloadStep(DownloadKind kind, cppstring* status, int32_t* done, int32_t* total)
{
    // Both tables are indexed by kind, so their order must follow the values of DownloadKind.
    static const wchar_t* const kKindKeys[] = {L"IDSX_GPS_WAYPOINTS", L"IDSX_GPS_ROUTES", L"IDSX_GPS_TRACKS"};
    static const uint16_t kCommands[] = {kCommandTransferWaypoints, kCommandTransferRoutes, kCommandTransferTracks};
    cppstring ignoredStatus;
    int32_t ignoredDone = 0, ignoredTotal = 0;
    if (status == nullptr)
        status = &ignoredStatus;
    if (done == nullptr)
        done = &ignoredDone;
    if (total == nullptr)
        total = &ignoredTotal;
    auto progress = [&]() {
        // Before the count comes, and past it, nothing beyond it is reported.
        const int32_t announced = fRecordCountReceived ? fTotalRecords : 0;
        // With 12 records announced and 5 remaining, done is 7 and total 12, while the status text
        // shows the 5. A remainder below 0, after surplus records, counts as 0.
        const int32_t remaining = fRecordCountReceived ? std::max(fRemainingRecords, 0) : 0;
        *done = announced - std::min(remaining, announced);
        *total = announced;
        SetGetDataStatusMessage(status, GetStringByKey(kKindKeys[kind]), uint32_t(remaining));
        return 1;
    };
    // True only on the first step of a kind. The old list is emptied here once, and later steps
    // add to the new one.
    if (!fTransferInProgress)
    {
        if (kind == kDownloadWaypoints)
            fWaypoints.clear();
        else if (kind == kDownloadRoutes)
            fRoutes.clear();
        else
            fTracks.clear();
        if (BeginCommandTransfer(kCommands[kind]) != 0)
            return progress();
    }
    GarminCorePacket packet;
    for (int32_t handled = 0; handled < kPacketsPerDownloadCall; ++handled)
    {
        if (WaitForNextGarminData(kTransferWaitMs, &packet) != 0)
            return -1;
        if (packet.packetID == kPacketTransferComplete)
        {
            // The remainder must be exactly 0. Of 12 announced records, 11 received leave 1 and 13
            // leave -1, and both fail.
            if (!fRecordCountReceived || fRemainingRecords != 0)
            {
                Trace(L"The transfer completed with records missing or without a count", kGarminCoreUnit,
                      "DownloadStep", __LINE__);
                return -1;
            }
            *done = fTotalRecords;
            *total = fTotalRecords;
            // A path is normally stored when the next header arrives. The last one has no header
            // after it and is stored here.
            if (kind == kDownloadRoutes && fPathOpen)
                StoreOpenPath(&fRoutes);
            else if (kind == kDownloadTracks && fPathOpen)
                StoreOpenPath(&fTracks);
            SetStatusDoneMessage(status, GetStringByKey(kKindKeys[kind]));
            // Lets the next kind begin with its own command; otherwise its first step would take
            // the finished transfer for its own.
            if (kind != kDownloadTracks)
                ResetTransferState();
            return 0;
        }
        if (HandleDownloadPacket(kind, packet) != 0)
            return -1;
    }
    return progress();
}

int32_t GMBLGPSCoreGarmin::HandleDownloadPacket(DownloadKind kind, const GarminCorePacket& packet)
{
    const uint32_t id = packet.packetID;
    if (id == kPacketRecords)
    {
        int32_t count = 0;
        if (!ParseRecordsCount(packet, &count))
            return -1;
        fRemainingRecords = count;
        fTotalRecords = count;
        fRecordCountReceived = true;
        return 0;
    }
    const bool routes = kind == kDownloadRoutes;
    const bool tracks = kind == kDownloadTracks;
    // A route link is counted although its content is not used. Left out, it would keep the
    // remainder above 0 and fail a complete download. Packets that do not belong to the kind are
    // passed over uncounted.
    const bool counted = (kind == kDownloadWaypoints && id == kPacketWaypoint) ||
                         (routes && (id == kPacketRouteHeader || id == kPacketRouteWaypoint || id == kPacketRouteLink)) ||
                         (tracks && (id == kPacketTrackHeader || id == kPacketTrackPoint));
    if (!counted)
        return 0;
    // Keeps the subtraction from overflowing when records come without a count and the remainder
    // keeps falling.
    if (fRemainingRecords > std::numeric_limits<int32_t>::min())
        --fRemainingRecords;
    GPSPoint point;
    cppstring name;
    switch (id)
    {
    case kPacketWaypoint:
        if (!ParseWaypointRecord(packet, kPacketWaypoint, fWaypointDataType, &point))
            return -1;
        fWaypoints.push_back(point);
        break;
    case kPacketRouteWaypoint:
        if (!ParseWaypointRecord(packet, kPacketRouteWaypoint, fRouteWaypointDataType, &point))
            return -1;
        fOpenPathPoints.push_back(point);
        break;
    case kPacketRouteHeader:
    case kPacketTrackHeader:
        if (id == kPacketRouteHeader ? !ParseRouteHeader(packet, &name) : !ParseTrackHeader(packet, &name))
            return -1;
        // The previous path has to be stored before the lines below clear its points, name and
        // start time.
        if (fPathOpen)
            StoreOpenPath(routes ? &fRoutes : &fTracks);
        fPathOpen = true;
        // With 0 here, the first timed point of the new track becomes its start.
        fOpenPathStartTime = 0;
        fOpenPathPoints.clear();
        fOpenPathName = name;
        break;
    case kPacketTrackPoint:
        if (!ParseTrackPoint(packet, &point))
            return -1;
        AppendTrackPoint(point);
        break;
    default:
        break;
    }
    return 0;
}

// Copies the open path and leaves it as it is; the caller clears or resets it.
void GMBLGPSCoreGarmin::StoreOpenPath(std::vector<GPSPath>* paths)
{
    GPSPath path;
    path.name = fOpenPathName;
    path.startTime = fOpenPathStartTime;
    path.points = fOpenPathPoints;
    paths->push_back(std::move(path));
}

void GMBLGPSCoreGarmin::AppendTrackPoint(const GPSPoint& point)
{
    // A point older than the last one goes just in front of it, with no search further back: times
    // 10 and 20 followed by 15 give 10, 15, 20. Equal times keep their order of arrival.
    if (!fOpenPathPoints.empty() && fOpenPathPoints.back().time > point.time)
        fOpenPathPoints.insert(fOpenPathPoints.end() - 1, point);
    else
        fOpenPathPoints.push_back(point);
}

// Computed in 64 bits, because a large 32-bit time plus the offset may not fit in 32.
int64_t GMBLGPSCoreGarmin::GarminTimeToUnixTime(uint32_t garminTime) { return int64_t(garminTime) + kGarminEpochOffset; }

// --- Record readers --------------------------------------------------------------------------

bool GMBLGPSCoreGarmin::InvalidPosition()
{
    // Returns false so that a record reader can clear the position and report failure in one
    // statement.
    ResetPosition();
    return false;
}

bool GMBLGPSCoreGarmin::ParseProductData(const GarminCorePacket& packet)
{
    const uint32_t held = HeldBytes(packet);
    if (packet.packetID != kPacketProductData || held < kProductDataSize)
        return false;
    // The version is held in hundredths: 250 gives 2.5.
    fSoftwareVersion = ReadU16(packet, 2) / 100.0;
    fProductDescription =
        ConvertUTF8BufferToWide(reinterpret_cast<const char*>(packet.data + kProductDataSize), held - kProductDataSize);
    return true;
}

bool GMBLGPSCoreGarmin::ParsePositionRecord(const GarminCorePacket& packet)
{
    if (HeldBytes(packet) < kPositionSize)
        return InvalidPosition();
    const double latitude = ReadFloat64(packet, 0) * kDegreesPerRadian;
    const double longitude = ReadFloat64(packet, 8) * kDegreesPerRadian;
    if (!IsValidCoordinate(latitude) || !IsValidCoordinate(longitude))
        return InvalidPosition();
    fLatitude = latitude;
    fLongitude = longitude;
    // This record has no altitude, and one left from an earlier stream record must not be paired
    // with the new coordinates.
    fAltitude = kGarminNaN;
    fPositionValid = true;
    return true;
}

bool GMBLGPSCoreGarmin::ParsePVTRecord(const GarminCorePacket& packet)
{
    // Renewed even for a record that proves unusable, since its arrival shows that the stream is
    // alive.
    fLastPVTTime = OSGetSeconds();
    if (HeldBytes(packet) < kPVTSize)
        return InvalidPosition();
    const double latitude = ReadFloat64(packet, kPVTLatitude) * kDegreesPerRadian;
    const double longitude = ReadFloat64(packet, kPVTLongitude) * kDegreesPerRadian;
    if (!IsValidCoordinate(latitude) || !IsValidCoordinate(longitude))
        return InvalidPosition();
    const double altitude = ReadFloat32(packet, kPVTAltitude);
    // The altitude is above the ellipsoid, and this is the ellipsoid's height above mean sea
    // level, so the sum is above sea level: 150 and -48 give 102. If only this value is out of
    // range, the altitude is used alone.
    const double height = ReadFloat32(packet, kPVTMSLHeight);
    if (altitude >= -100000.0 && altitude <= 100000.0)
        fAltitude = height > -100000.0 && height < 100000.0 ? altitude + height : altitude;
    else
        fAltitude = kGarminNaN;
    fLatitude = latitude;
    fLongitude = longitude;
    fPositionValid = true;
    // Only stream records count as fixes; ParsePositionRecord does not come through here.
    NoteFix();
    return true;
}

// Walks entries of three bytes, a tag and a 16-bit number. An A entry sets the category for the
// entries after it. The entries A100 and D108 add a line with the waypoint label and "A100,D108",
// and set fWaypointDataType to 108.
cppstring GMBLGPSCoreGarmin::DescribeProtocolArray(const GarminCorePacket& packet)
{
    enum Category
    {
        kNone,
        kCommand,
        kWaypoint,
        kRoute,
        kTrack,
        kPVT
    };
    // Indexed by Category, so the two orders must match; kNone has no label and is never looked
    // up.
    static const wchar_t* const kLabels[] = {nullptr,
                                             L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL",
                                             L"IDSX_GPSGARMIN_WAYPOINT_FORMAT_LABEL",
                                             L"IDSX_GPSGARMIN_ROUTE_FORMAT_LABEL",
                                             L"IDSX_GPSGARMIN_TRACK_FORMAT_LABEL",
                                             L"IDSX_GPSGARMIN_PVT_FORMAT_LABEL"};
    const uint32_t held = HeldBytes(packet);
    // A byte past the data reads as 0.
    auto byteAt = [&](uint32_t offset) -> uint32_t { return offset < held ? packet.data[offset] : 0; };
    // Types from an earlier connection are forgotten. 0 means no usable layout, and waypoint
    // records are then refused.
    fWaypointDataType = 0;
    fRouteWaypointDataType = 0;
    cppstring text;
    Category category = kNone;
    for (uint32_t offset = 0; offset < held; offset += 3)
    {
        const wchar_t tag = wchar_t(byteAt(offset));
        const uint32_t number = byteAt(offset + 1) | (byteAt(offset + 2) << 8);
        if (tag == L'A')
        {
            // Numbers from 400 to 799 and from 900 up give kNone, which also keeps the entries
            // after them out of the text.
            if (number < 100)
                category = kCommand;
            else if (number < 200)
                category = kWaypoint;
            else if (number < 300)
                category = kRoute;
            else if (number < 400)
                category = kTrack;
            else if (number >= 800 && number < 900)
                category = kPVT;
            else
                category = kNone;
            if (category != kNone)
            {
                const cppstring label = GetStringByKey(kLabels[category]);
                if (!label.empty())
                    text += L"\n" + label;
            }
        }
        // These are the three types for which ParseWaypointRecord knows a layout; others appear in
        // the text but are not stored.
        const bool dataType = number >= 108 && number <= 110;
        if (dataType && (category == kCommand || category == kWaypoint))
            fWaypointDataType = int32_t(number);
        if (dataType && category == kRoute)
            fRouteWaypointDataType = int32_t(number);
        if (category != kNone)
        {
            if (tag != L'A')
                text += L",";
            std::wstring digits = std::to_wstring(number);
            // Pads to three digits, so 10 is shown as 010.
            if (digits.size() < 3)
                digits.insert(0, 3 - digits.size(), L'0');
            text += cppstring(tag) + digits;
        }
    }
    fDetailsText = text;
    return text;
}

bool GMBLGPSCoreGarmin::ParseRecordsCount(const GarminCorePacket& packet, int32_t* count)
{
    if (packet.packetID != kPacketRecords || HeldBytes(packet) < kRecordsCountSize)
        return false;
    // Read as signed, so 0xFFFF becomes -1 and is refused; the largest count accepted is 32767.
    const int32_t value = int16_t(ReadU16(packet, 0));
    if (value < 0)
        return false;
    if (count != nullptr)
        *count = value;
    return true;
}

bool GMBLGPSCoreGarmin::ParseWaypointRecord(const GarminCorePacket& packet, uint32_t expectedID, int32_t dataType,
                                            GPSPoint* point)
{
    uint32_t nameOffset = 0;
    switch (dataType)
    {
    case 108:
        nameOffset = 48;
        break;
    case 109:
        nameOffset = 52;
        break;
    case 110:
        nameOffset = 62;
        break;
    default:
        // Ends the download, since HandleDownloadPacket passes the failure on.
        return false;
    }
    // The smallest name offset is 48, so this one test also covers the coordinates and the
    // altitude, which end at byte 36. At least one byte of name must be there.
    if (packet.packetID != expectedID || HeldBytes(packet) < nameOffset + 1 || point == nullptr)
        return false;
    point->latitude = SemicirclesToDegrees(ReadS32(packet, kWaypointLatitude));
    point->longitude = SemicirclesToDegrees(ReadS32(packet, kWaypointLongitude));
    const double altitude = ReadFloat32(packet, kWaypointAltitude);
    // NaN fails the comparisons as well, so each unusable altitude ends up as the one value that
    // means none.
    point->altitude = altitude >= -100000.0 && altitude <= 100000.0 ? altitude : kGarminNaN;
    point->name = ReadName(packet, nameOffset);
    point->time = 0;
    return true;
}

bool GMBLGPSCoreGarmin::ParseRouteHeader(const GarminCorePacket& packet, cppstring* name)
{
    if (packet.packetID != kPacketRouteHeader || name == nullptr)
        return false;
    *name = ReadName(packet, 0);
    return true;
}

bool GMBLGPSCoreGarmin::ParseTrackHeader(const GarminCorePacket& packet, cppstring* name)
{
    if (packet.packetID != kPacketTrackHeader || name == nullptr)
        return false;
    *name = ReadName(packet, kTrackHeaderName);
    return true;
}

bool GMBLGPSCoreGarmin::ParseTrackPoint(const GarminCorePacket& packet, GPSPoint* point)
{
    if (packet.packetID != kPacketTrackPoint || HeldBytes(packet) < kTrackPointSize || point == nullptr)
        return false;
    // Each field is set anew, so nothing from an earlier use of the point remains.
    point->name.clear();
    point->latitude = SemicirclesToDegrees(ReadS32(packet, 0));
    point->longitude = SemicirclesToDegrees(ReadS32(packet, 4));
    const uint32_t garminTime = ReadU32(packet, 8);
    const double altitude = ReadFloat32(packet, 12);
    point->altitude = altitude >= -10000.0 && altitude <= 50000.0 ? altitude : kGarminNaN;
    point->time = 0;
    const int64_t unixTime = GarminTimeToUnixTime(garminTime);
    // A point without a time, or with one beyond 32 bits, keeps time 0 and does not set the start.
    if (garminTime != kNoGarminTime && unixTime <= std::numeric_limits<int32_t>::max())
    {
        // Besides filling the point, this changes the open track. Unix times 1000000000 and
        // 1000000030 give points at 0 and 30, and a point before the first timed one gets a
        // negative time.
        if (fOpenPathStartTime == 0)
            fOpenPathStartTime = int32_t(unixTime);
        point->time = int32_t(unixTime - fOpenPathStartTime);
    }
    return true;
}
