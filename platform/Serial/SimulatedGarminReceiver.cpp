/*
 * Plays the receiver's end of the Garmin link: Receive rebuilds packets from raw bytes, TakePacket
 * acts on each, and Send queues the answers in fOutput. Nothing leaves until the caller pumps:
 * Pump turns the queue into framed bytes, PumpPackets hands over the bare packets, and both drain
 * the same queue. PVT records are also made only while pumping, from the time they fell due.
 * Stored data goes out one packet per ACK when fAcknowledging is set, otherwise all at once. The
 * code reads no clock; time comes in as nowMs, counted on the same scale as the start time given
 * to the constructor.
 */
#include "platform/Serial/SimulatedGarminReceiver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const uint8_t kDLE = 0x10;
const uint8_t kETX = 0x03;
const uint8_t kAck = 6;
const uint8_t kNak = 21;
const uint8_t kCommand = 10;
const uint8_t kTransferComplete = 12;
const uint8_t kPosition = 17;
const uint8_t kRecords = 27;
const uint8_t kRouteHeader = 29;
const uint8_t kRouteWaypoint = 30;
const uint8_t kTrackPoint = 34;
const uint8_t kWaypoint = 35;
const uint8_t kRouteLink = 98;
const uint8_t kTrackHeader = 99;
// The size field of a frame is one byte, so a record can hold no more than this.
const size_t kMaximumRecord = 255;
const uint8_t kPVT = 51;
const uint8_t kProtocolArray = 253;
const uint8_t kProductRequest = 254;
const uint8_t kProductData = 255;
const double kPi = 3.14159265358979323846;
const double kMetresPerDegree = 111320.0;

// Overwrites bytes in place and never grows the vector, so the caller sizes the record first. T is
// spelled out at each call because it fixes the field's width. The copy goes through memcpy since
// fields such as the double at offset 18 of the PVT record are unaligned.
template <class T> void Put(std::vector<uint8_t>* bytes, size_t offset, T value)
{
    std::memcpy(bytes->data() + offset, &value, sizeof value);
}

// Maps 180 degrees to 2^31 units, so 45 degrees becomes 536870912. Exactly 180 degrees would give
// 2147483648, one more than int32_t holds, so the value is clamped before the conversion.
int32_t Semicircles(double degrees)
{
    const double value = std::round(degrees / 180.0 * 2147483648.0);
    return int32_t(std::max(-2147483648.0, std::min(2147483647.0, value)));
}

// A NUL-terminated text at the end of the record, the record kept within 255 bytes.
void PutName(std::vector<uint8_t>* record, const std::string& name)
{
    // One byte is kept back for the NUL. With the name at offset 48, up to 206 characters fit (255
    // - 48 - 1) and longer names are cut.
    const size_t room = record->size() < kMaximumRecord ? kMaximumRecord - record->size() - 1 : 0;
    record->insert(record->end(), name.begin(), name.begin() + std::ptrdiff_t(std::min(room, name.size())));
    record->push_back(0);
}

// The data type named in the protocol array after the protocol entry, or 0.
int DataTypeAfter(const std::vector<std::string>& protocols, const std::string& protocol, int position)
{
    for (size_t i = 0; i < protocols.size(); ++i)
    {
        if (protocols[i] != protocol)
            continue;
        // Counts only the unbroken run of D entries behind the protocol. With "A201 D202 D108
        // D210", position 2 yields 108; a missing entry or a run that is too short yields 0.
        for (size_t j = i + 1; j < protocols.size() && protocols[j][0] == 'D'; ++j)
            if (int(j - i) == position)
                return std::atoi(protocols[j].c_str() + 1);
        return 0;
    }
    return 0;
}

// The position and altitude offsets are shared by the layouts; what differs by type is where the
// name starts. Any type other than 109 and 110, including the 0 of a missing protocol entry, gets
// the layout with the name at 48.
std::vector<uint8_t> WaypointRecord(const SimulatedGarminReceiver::StoredPoint& point, int type)
{
    const size_t nameOffset = type == 110 ? 62 : type == 109 ? 52 : 48;
    std::vector<uint8_t> record(nameOffset, 0);
    if (type == 109 || type == 110)
        record[0] = 1;   // packed type
    Put<int32_t>(&record, 24, Semicircles(point.latitude));
    Put<int32_t>(&record, 28, Semicircles(point.longitude));
    // An altitude of NaN means none was given and goes out as 1.0e25, Garmin's mark for an unknown
    // value.
    Put<float>(&record, 32, std::isnan(point.altitude) ? 1.0e25f : float(point.altitude));
    PutName(&record, point.name);
    // Comment, facility, city, address, cross road: empty.
    for (int i = 0; i < 5 && record.size() < kMaximumRecord; ++i)
        record.push_back(0);
    return record;
}

std::vector<uint8_t> TrackPointRecord(const SimulatedGarminReceiver::StoredPoint& point, bool first)
{
    std::vector<uint8_t> record(21, 0);
    Put<int32_t>(&record, 0, Semicircles(point.latitude));
    Put<int32_t>(&record, 4, Semicircles(point.longitude));
    Put<uint32_t>(&record, 8, point.time);
    Put<float>(&record, 12, std::isnan(point.altitude) ? 1.0e25f : float(point.altitude));
    Put<float>(&record, 16, 1.0e25f);   // depth
    // Marks the start of a track segment, so that the points are not joined to whatever came
    // before.
    record[20] = first ? 1 : 0;
    return record;
}

std::vector<uint8_t> Data16(int value) { return {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF)}; }
}

SimulatedGarminReceiver::SimulatedGarminReceiver(const Settings& settings, int64_t nowMs)
    : fSettings(settings), fStartMs(nowMs)
{
}

// Doubles every DLE in the size, data and checksum, so that a single DLE followed by ETX can only
// be the end. ID 6 with data 10, 0 becomes 10 06 02 0A 00 EE 10 03 in hexadecimal.
std::vector<uint8_t> SimulatedGarminReceiver::Frame(uint8_t id, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> frame{kDLE, id};
    uint8_t sum = id;
    auto stuffed = [&frame, &sum](uint8_t byte) {
        sum = uint8_t(sum + byte);
        frame.push_back(byte);
        if (byte == kDLE)
            frame.push_back(kDLE);
    };
    // The size counts the data before doubling, and is itself doubled when it is 16, as for the
    // 16-byte position record.
    stuffed(uint8_t(data.size()));
    for (uint8_t byte : data)
        stuffed(byte);
    // Makes ID, size, data and checksum add up to 0 modulo 256, which is what Receive tests. In
    // the example above the sum is 18, so the checksum is 238. A sum of 0 wraps to a checksum of
    // 0.
    const uint8_t checksum = uint8_t(0x100 - sum);
    frame.push_back(checksum);
    if (checksum == kDLE)
        frame.push_back(kDLE);
    frame.push_back(kDLE);
    frame.push_back(kETX);
    return frame;
}

// Keeps its state in fInFrame, fPendingDLE and fFrame between calls, so a frame may arrive cut at
// any byte, even between the two halves of a doubled DLE. Frames with a wrong length or checksum
// are dropped without an answer.
void SimulatedGarminReceiver::Receive(const uint8_t* bytes, size_t count, int64_t nowMs)
{
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t byte = bytes[i];
        if (!fInFrame)
        {
            // DLE followed by ETX is the tail of a frame whose start was missed, and a doubled DLE
            // is data, so neither opens a frame. Any other byte after a DLE is taken as the ID.
            if (fPendingDLE && byte != kETX && byte != kDLE)
            {
                fInFrame = true;
                fFrame.assign(1, byte);
            }
            fPendingDLE = byte == kDLE;
            continue;
        }
        if (fPendingDLE)
        {
            fPendingDLE = false;
            if (byte == kETX)
            {
                fInFrame = false;
                // ID, size, data, checksum
                if (fFrame.size() >= 3 && size_t(fFrame[1]) + 3 == fFrame.size())
                {
                    // The stored checksum is part of fFrame, so an intact frame sums to 0.
                    uint8_t sum = 0;
                    for (uint8_t b : fFrame)
                        sum = uint8_t(sum + b);
                    if (sum == 0)
                        TakePacket(fFrame[0], std::vector<uint8_t>(fFrame.begin() + 2, fFrame.end() - 1), nowMs);
                }
                continue;
            }
            if (byte != kDLE)
            {
                // A lone DLE: a new frame starts here.
                fFrame.assign(1, byte);
                continue;
            }
            fFrame.push_back(kDLE);
            continue;
        }
        if (byte == kDLE)
            fPendingDLE = true;
        else
            fFrame.push_back(byte);
        // A complete frame has at most 258 bytes once undoubled. The limit stops the buffer from
        // growing when no end ever comes; reading then waits for the next start.
        if (fFrame.size() > 600)
            fInFrame = false;
    }
}

void SimulatedGarminReceiver::TakePacket(uint16_t id, const std::vector<uint8_t>& data, int64_t nowMs)
{
    fReceivedIDs.push_back(id);
    if (id == kAck)
    {
        // Only the ACK of the packet last sent moves the transfer on. Others, such as one arriving
        // after an abort, change nothing, and an ACK is never acknowledged itself.
        if (fAwaitedAck >= 0 && !data.empty() && data[0] == fAwaitedAck)
            SendNextTransferPacket(nowMs);
        return;
    }
    if (id == kNak)
        return;
    const std::vector<uint8_t> idBytes{uint8_t(id & 0xFF), uint8_t(id >> 8)};
    // Comes before the ACK and the handling below, so a refused packet gets the NAK and has no
    // other effect.
    if (int(id) == fSettings.nakID)
    {
        Send(kNak, idBytes, nowMs);
        return;
    }
    // Queued ahead of any answer, so the program sees its request acknowledged before the data
    // arrives.
    if (fAcknowledging)
        Send(kAck, idBytes, nowMs);
    if (id == kProductRequest)
    {
        std::vector<uint8_t> product(4, 0);
        Put<uint16_t>(&product, 0, fSettings.productID);
        // The version travels as hundredths, 3.2 as 320; rounding keeps a product that falls just
        // below the whole number from losing one.
        Put<int16_t>(&product, 2, int16_t(std::lround(fSettings.version * 100)));
        product.insert(product.end(), fSettings.description.begin(), fSettings.description.end());
        product.push_back(0);
        Send(kProductData, product, nowMs);
        std::vector<uint8_t> array;
        for (const std::string& entry : fSettings.protocols)
        {
            if (entry.size() < 2)
                continue;
            // Each entry takes three bytes, the letter and the number with its low byte first:
            // "A800" becomes 'A', 0x20, 0x03.
            const uint16_t number = uint16_t(std::atoi(entry.c_str() + 1));
            array.push_back(uint8_t(entry[0]));
            array.push_back(uint8_t(number & 0xFF));
            array.push_back(uint8_t(number >> 8));
        }
        Send(kProtocolArray, array, nowMs);
    }
    else if (id == kCommand && data.size() >= 2)
    {
        const int command = data[0] | (data[1] << 8);
        fReceivedCommands.push_back(command);
        if (command == 49)
        {
            for (int i = 0; i < fSettings.probe114; ++i)
                Send(114, std::vector<uint8_t>(4, 0), nowMs);
            // A repeated start leaves the running schedule alone. On a fresh start the first
            // record comes one full period later, not at once.
            if (!fStreaming)
                fNextPVT = nowMs + fSettings.fixPeriodMs;
            fStreaming = true;
        }
        else if (command == 50)
            fStreaming = false;
        else if (command == 0)
        {
            // Clearing the awaited ID as well makes a late ACK of the aborted transfer harmless.
            // Packets already passed to Send still go out.
            fTransfer.clear();
            fAwaitedAck = -1;
        }
        else if (command == 4 || command == 6 || command == 7)
        {
            auto packets = TransferPackets(command);
            // Counts the requests of all three kinds together. Keeping one packet leaves just the
            // record count, so the program waits for records that never come.
            if (++fTransfersAsked == fSettings.stoppedTransfer && packets.size() > 1)
                packets.resize(1);
            fTransfer.assign(packets.begin(), packets.end());
            fAwaitedAck = -1;
            // With ACKs, only the first packet goes now and each ACK releases the next. Without
            // them nothing would trigger the rest, so the queue is emptied here.
            if (fAcknowledging)
                SendNextTransferPacket(nowMs);
            else
                while (!fTransfer.empty())
                    SendNextTransferPacket(nowMs);
        }
        else if (command == 2)
        {
            double latitude = 0, longitude = 0, altitude = 0;
            PositionAt(nowMs, &latitude, &longitude, &altitude);
            std::vector<uint8_t> position(16, 0);
            // This record carries radians, unlike the semicircles of the stored waypoints and
            // track points.
            Put<double>(&position, 0, latitude * kPi / 180);
            Put<double>(&position, 8, longitude * kPi / 180);
            Send(kPosition, position, nowMs);
        }
    }
}

// Builds the whole transfer in sending order: record count, records, completion packet naming the
// command. With nothing stored it still returns the count, 0, and the completion.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> SimulatedGarminReceiver::TransferPackets(int command) const
{
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> packets;
    const int waypointType = DataTypeAfter(fSettings.protocols, "A100", 1);
    const int routeType = DataTypeAfter(fSettings.protocols, "A201", 2);
    if (command == 7)
        for (const StoredPoint& point : fSettings.waypoints)
            packets.push_back({kWaypoint, WaypointRecord(point, waypointType)});
    else if (command == 4)
        for (size_t r = 0; r < fSettings.routes.size(); ++r)
        {
            std::vector<uint8_t> header;
            PutName(&header, fSettings.routes[r].name);
            packets.push_back({kRouteHeader, header});
            const auto& points = fSettings.routes[r].points;
            for (size_t i = 0; i < points.size(); ++i)
            {
                // Links stand between waypoints, so a route of 3 points gives 1 header, 3
                // waypoints and 2 links: 6 records.
                if (i > 0)
                {
                    std::vector<uint8_t> link(20, 0);
                    link.push_back(0);
                    packets.push_back({kRouteLink, link});
                }
                packets.push_back({kRouteWaypoint, WaypointRecord(points[i], routeType)});
            }
        }
    else if (command == 6)
        for (const StoredPath& track : fSettings.tracks)
        {
            std::vector<uint8_t> header{1, 0};
            PutName(&header, track.name);
            packets.push_back({kTrackHeader, header});
            for (size_t i = 0; i < track.points.size(); ++i)
                packets.push_back({kTrackPoint, TrackPointRecord(track.points[i], i == 0)});
        }
    // Taken before the count and completion packets are added, since neither counts as a record.
    // The cap keeps the number within a signed 16-bit field.
    const size_t count = std::min<size_t>(packets.size(), 0x7FFF);
    packets.insert(packets.begin(), {kRecords, Data16(int(count))});
    packets.push_back({kTransferComplete, Data16(command)});
    return packets;
}

void SimulatedGarminReceiver::SendNextTransferPacket(int64_t nowMs)
{
    // Reached when the ACK of the last packet comes in; the transfer is then over and further ACKs
    // are ignored.
    if (fTransfer.empty())
    {
        fAwaitedAck = -1;
        return;
    }
    const auto packet = fTransfer.front();
    fTransfer.pop_front();
    fAwaitedAck = packet.first;
    Send(packet.first, packet.second, nowMs);
}

void SimulatedGarminReceiver::Send(uint16_t id, const std::vector<uint8_t>& data, int64_t nowMs)
{
    // ACKs and NAKs count towards the limit too. With 3, the fourth and later packets are
    // discarded, not delayed; a negative setting means no limit.
    if (fSettings.silentAfter >= 0 && fPacketsSent >= fSettings.silentAfter)
        return;
    ++fPacketsSent;
    fOutput.push_back({nowMs, {id, data}});
}

void SimulatedGarminReceiver::PositionAt(int64_t nowMs, double* latitude, double* longitude,
                                          double* altitude) const
{
    const double seconds = double(nowMs - fStartMs) / 1000.0;
    const std::vector<TrackPoint>& track = fSettings.track;
    if (!track.empty())
    {
        // Finds the first point later than now. Before the first point the position rests there,
        // and after the last it stays at the last. Where two points share a time, the later one in
        // the list wins.
        size_t next = 0;
        while (next < track.size() && track[next].seconds <= seconds)
            ++next;
        const TrackPoint& last = track[next == 0 ? 0 : next - 1];
        if (next == 0 || next == track.size() || track[next].seconds <= last.seconds)
        {
            *latitude = last.latitude;
            *longitude = last.longitude;
            *altitude = last.altitude;
            return;
        }
        const TrackPoint& to = track[next];
        // Share of the leg already covered: between points at 0 and 10 seconds, 4 seconds gives
        // 0.4, so 47 to 48 degrees reads 47.4.
        const double part = (seconds - last.seconds) / (to.seconds - last.seconds);
        *latitude = last.latitude + (to.latitude - last.latitude) * part;
        *longitude = last.longitude + (to.longitude - last.longitude) * part;
        *altitude = last.altitude + (to.altitude - last.altitude) * part;
        return;
    }
    *latitude = fSettings.latitude;
    *longitude = fSettings.longitude;
    *altitude = fSettings.altitude;
    if (fSettings.circleRadius > 0 && fSettings.circlePeriod > 0)
    {
        // The round starts due north of the centre and passes east after a quarter period. The
        // eastward offset is divided by the cosine of the latitude because degrees of longitude
        // shrink towards the poles; at 60 degrees it doubles.
        const double angle = 2 * kPi * seconds / fSettings.circlePeriod;
        const double degrees = fSettings.circleRadius / kMetresPerDegree;
        *latitude += degrees * std::cos(angle);
        *longitude += degrees * std::sin(angle) / std::cos(fSettings.latitude * kPi / 180);
    }
}

std::vector<uint8_t> SimulatedGarminReceiver::PVTRecord(int64_t nowMs) const
{
    double latitude = 0, longitude = 0, altitude = 0;
    PositionAt(nowMs, &latitude, &longitude, &altitude);
    std::vector<uint8_t> record(64, 0);
    Put<float>(&record, 0, float(altitude));
    Put<float>(&record, 4, 5.0f);    // epe
    Put<float>(&record, 8, 4.0f);    // eph
    Put<float>(&record, 12, 3.0f);   // epv
    Put<int16_t>(&record, 16, 3);    // fix: 3D
    // Seconds since the receiver was created, not a time of day.
    Put<double>(&record, 18, double(nowMs - fStartMs) / 1000.0);
    Put<double>(&record, 26, latitude * kPi / 180);
    Put<double>(&record, 34, longitude * kPi / 180);
    Put<float>(&record, 54, float(fSettings.mslHeight));
    Put<int16_t>(&record, 58, 18);
    Put<int32_t>(&record, 60, 9496);
    return record;
}

void SimulatedGarminReceiver::PumpPackets(int64_t nowMs, std::vector<Packet>* out)
{
    // Catches up after a late call, giving each record the position and time at which it was due.
    // With a start at 0, a period of 1000 and a call at 3500, it sends records for 1000, 2000 and
    // 3000 and leaves 4000 as the next.
    while (fStreaming && nowMs >= fNextPVT)
    {
        Send(kPVT, PVTRecord(fNextPVT), fNextPVT);
        fNextPVT += fSettings.fixPeriodMs;
    }
    while (!fOutput.empty() && fOutput.front().due <= nowMs)
    {
        out->push_back(std::move(fOutput.front().packet));
        fOutput.pop_front();
    }
}

void SimulatedGarminReceiver::Pump(int64_t nowMs, std::vector<uint8_t>* out)
{
    // Frame every packet at the time it was sent; a split frame's second
    // part follows the gap later.
    while (fStreaming && nowMs >= fNextPVT)
    {
        Send(kPVT, PVTRecord(fNextPVT), fNextPVT);
        fNextPVT += fSettings.fixPeriodMs;
    }
    while (!fOutput.empty() && fOutput.front().due <= nowMs)
    {
        const Queued& queued = fOutput.front();
        const std::vector<uint8_t> frame = Frame(uint8_t(queued.packet.id), queued.packet.data);
        if (fSettings.splitGapMs > 0 && frame.size() > 2)
        {
            // The cut may fall inside a doubled DLE, so the reader must carry its state across
            // reads.
            const auto half = frame.begin() + std::ptrdiff_t(frame.size() / 2);
            fFramed.push_back({queued.due, std::vector<uint8_t>(frame.begin(), half)});
            fFramed.push_back({queued.due + fSettings.splitGapMs, std::vector<uint8_t>(half, frame.end())});
        }
        else
            fFramed.push_back({queued.due, frame});
        fOutput.pop_front();
    }
    // Looks only at the front, so a frame queued behind a delayed second half waits for it and the
    // bytes of two frames never mix.
    while (!fFramed.empty() && fFramed.front().due <= nowMs)
    {
        out->insert(out->end(), fFramed.front().bytes.begin(), fFramed.front().bytes.end());
        fFramed.pop_front();
    }
}
