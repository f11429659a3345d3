// Feeds packets of the stored-data transfers (records count 27, waypoint 35,
// route waypoint 30, route header 29, route link 98, track header 99, track
// point 34, transfer complete 12 and any other ID), with any data size and
// data and gaps between them, over a serial line to the Garmin core's three
// downloads, run one after the other as a retrieval runs them, and each
// packet to the record readers.  Nothing may read past a record (each is
// read twice, with zeros and with other bytes after its data, and must read
// the same), every download ends (each call takes a packet or fails after
// its wait), done never passes total, no stored point has more points or
// paths than packets came, an invalid altitude is NaN, and no assertion.
//
// Input: byte 0 the waypoint data type, byte 1 the route waypoint data type
// (each of 0, 108, 109, 110 or another by its value modulo 5); then steps,
// each a kind byte: its low three bits pick the ID from the first eight of
// the list above, bit 4 set takes the next byte as the ID instead, bit 3 a
// gap of a second and a half before it; then the size byte and that many
// data bytes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzGPSSource.h"

namespace
{
std::atomic<int64_t> gNowMicros{1000000};

struct Step
{
    std::vector<uint8_t> bytes;
    int32_t gapMs = 0;
};

// A serial device whose reads follow the steps; past them a read brings
// nothing.  What the core writes is taken.
class StepDevice : public GDeviceIO
{
public:
    StepDevice() : GDeviceIO(kStdTypeDeviceIOSerial, GPortRef(0, L"/dev/fuzz", L"fuzz", 0, 0)) {}
    ~StepDevice() override
    {
        if (IsOpen())
            Close();
    }
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
    int32_t OSBytesAvailable() override { return 0; }
    int32_t OSClearIO() override { return 0; }
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t) override
    {
        const int32_t wanted = *count;
        *count = 0;
        if (steps.empty())
            return 0;
        Step& step = steps.front();
        if (step.gapMs > 0)
        {
            gNowMicros += int64_t(step.gapMs) * 1000;
            step.gapMs = 0;
            return 0;
        }
        const int32_t taken = std::min<int32_t>(std::max(wanted, 0), int32_t(step.bytes.size()));
        std::copy(step.bytes.begin(), step.bytes.begin() + taken, buffer);
        step.bytes.erase(step.bytes.begin(), step.bytes.begin() + taken);
        *count = taken;
        if (step.bytes.empty())
            steps.pop_front();
        return 0;
    }
    int32_t OSWrite(const uint8_t*, uint32_t*) override { return 0; }
    std::deque<Step> steps;
};

using fuzz_gps::FuzzGPSSource;

const uint8_t kIDs[] = {27, 35, 30, 29, 98, 99, 34, 12};
const int32_t kTypes[] = {0, 108, 109, 110, 107};

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::vector<uint8_t> Frame(uint8_t id, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> frame{0x10};
    uint8_t sum = 0;
    auto put = [&](uint8_t byte) {
        sum = uint8_t(sum + byte);
        frame.push_back(byte);
        if (byte == 0x10)
            frame.push_back(byte);
    };
    put(id);
    put(uint8_t(data.size()));
    for (uint8_t byte : data)
        put(byte);
    const uint8_t check = uint8_t(-sum);
    frame.push_back(check);
    if (check == 0x10)
        frame.push_back(check);
    frame.push_back(0x10);
    frame.push_back(0x03);
    return frame;
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

bool SamePoint(const GPSPoint& a, const GPSPoint& b)
{
    return a.name == b.name && a.time == b.time && Same(a.latitude, b.latitude) && Same(a.longitude, b.longitude) &&
           Same(a.altitude, b.altitude);
}

void CheckPoint(const GPSPoint& point)
{
    if (!(std::fabs(point.latitude) <= 180.0 && std::fabs(point.longitude) <= 180.0))
        Fail("a coordinate beyond a half turn");
    if (!std::isnan(point.altitude) && std::fabs(point.altitude) > 100000.0)
        Fail("an altitude beyond the bounds");
    if (point.name.size() > 255)
        Fail("a name longer than a record");
}

struct Parsed
{
    bool count = false, waypoints[5] = {}, route = false, track = false, trackPoint = false;
    int32_t countValue = 0;
    GPSPoint points[5];
    GPSPoint trackValue;
    cppstring routeName, trackName;
    int32_t startTime = 0;
};

Parsed ParseAll(GMBLGPSCoreGarmin& core, const GarminCorePacket& packet)
{
    Parsed p;
    p.count = core.ParseRecordsCount(packet, &p.countValue);
    for (int i = 0; i < 5; ++i)
        p.waypoints[i] = core.ParseWaypointRecord(packet, packet.packetID == 35 ? 35 : 30, kTypes[i], &p.points[i]);
    p.route = core.ParseRouteHeader(packet, &p.routeName);
    p.track = core.ParseTrackHeader(packet, &p.trackName);
    core.BeginCommandTransfer(6);
    p.trackPoint = core.ParseTrackPoint(packet, &p.trackValue);
    p.startTime = core.GetOpenPathStartTime();
    return p;
}

void CheckReaders(GMBLGPSCoreGarmin& core, uint8_t id, const std::vector<uint8_t>& data)
{
    GarminCorePacket zeros, other;
    zeros.packetID = other.packetID = id;
    zeros.dataSize = other.dataSize = uint32_t(data.size());
    std::memset(other.data, 0x5A, sizeof other.data);
    if (!data.empty())
    {
        std::memcpy(zeros.data, data.data(), data.size());
        std::memcpy(other.data, data.data(), data.size());
    }
    const Parsed a = ParseAll(core, zeros);
    const Parsed b = ParseAll(core, other);
    bool same = a.count == b.count && a.countValue == b.countValue && a.route == b.route && a.track == b.track &&
                a.routeName == b.routeName && a.trackName == b.trackName && a.trackPoint == b.trackPoint &&
                a.startTime == b.startTime && (!a.trackPoint || SamePoint(a.trackValue, b.trackValue));
    for (int i = 0; i < 5; ++i)
        same = same && a.waypoints[i] == b.waypoints[i] && (!a.waypoints[i] || SamePoint(a.points[i], b.points[i]));
    if (!same)
        Fail("a reader read past the record's data");
    if (a.count && (data.size() < 2 || a.countValue < 0))
        Fail("a count from too short a record, or negative");
    for (int i = 0; i < 5; ++i)
        if (a.waypoints[i])
        {
            CheckPoint(a.points[i]);
            if (kTypes[i] == 0 || kTypes[i] == 107 || (id != 35 && id != 30))
                Fail("a waypoint of no handled type or ID");
        }
    if (a.trackPoint)
    {
        CheckPoint(a.trackValue);
        if (data.size() < 16)
            Fail("a track point from too short a record");
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    SetClockHook([] { return gNowMicros.load(); });
    SetSleepHook([](int milliseconds) { gNowMicros += int64_t(std::max(milliseconds, 0)) * 1000; });

    fuzz::ByteReader in(data, size);
    const int32_t waypointType = kTypes[in.Byte() % 5];
    const int32_t routeType = kTypes[in.Byte() % 5];
    {
        FuzzGPSSource source;
        auto* device = new StepDevice;
        source.SetDevice(device);
        if (device->Open(nullptr) != 0)
            std::abort();
        auto* core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
        GMBLGPSCoreGarmin readers(&source);
        // The data types as a protocol array gives them.
        std::vector<uint8_t> array;
        for (int32_t type : {-100, waypointType, -201, routeType})
        {
            const bool tag = type < 0;
            const int32_t number = tag ? -type : type;
            array.push_back(uint8_t(tag ? 'A' : 'D'));
            array.push_back(uint8_t(number & 0xFF));
            array.push_back(uint8_t(number >> 8));
        }
        GarminCorePacket arrayPacket;
        arrayPacket.packetID = 253;
        arrayPacket.dataSize = uint32_t(array.size());
        std::memcpy(arrayPacket.data, array.data(), array.size());
        core->DescribeProtocolArray(arrayPacket);

        size_t packets = 0;
        while (!in.Done())
        {
            const uint8_t kind = in.Byte();
            const uint8_t id = (kind & 0x10) != 0 ? in.Byte() : kIDs[kind & 7];
            const std::vector<uint8_t> record = in.Bytes(in.Byte());
            CheckReaders(readers, id, record);
            if ((kind & 8) != 0)
                device->steps.push_back({{}, 1500});
            device->steps.push_back({Frame(id, record), 0});
            ++packets;
        }

        core->BeginRetrieval();
        cppstring status;
        int32_t done = 0, total = 0;
        int32_t result = 1;
        // Each call takes a packet or fails: more calls than packets is a hang.
        size_t calls = 0;
        for (; result == 1 && calls <= packets + 3; ++calls)
        {
            result = core->GetAllData(&status, &done, &total);
            if (done < 0 || done > total || total < 0)
                Fail("done and total out of order");
        }
        if (result == 1)
            Fail("the retrieval did not end");
        if (core->GetWaypoints().size() > packets || core->GetRoutes().size() > packets ||
            core->GetTracks().size() > packets)
            Fail("more stored data than packets");
        for (const GPSPoint& point : core->GetWaypoints())
            CheckPoint(point);
        for (const auto* paths : {&core->GetRoutes(), &core->GetTracks()})
            for (const GPSPath& path : *paths)
            {
                if (path.points.size() > packets)
                    Fail("a path with more points than packets");
                for (const GPSPoint& point : path.points)
                    CheckPoint(point);
            }
        core->EndRetrieval();
    }
    DeleteAllPendingMessages();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    return 0;
}
