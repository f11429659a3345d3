// Feeds packets of any ID, data size and data to the Garmin core's record
// readers (product data, position, PVT, protocol array) and any bytes to the
// Garmin USB packet (AssignFromPacket with and without its data, then
// BuildCorePacket).  Nothing may read past the bytes given (each USB packet
// lies in a heap block of its own size, watched by the address sanitizer);
// a reader's result never depends on the bytes of a record past its data
// size (each record is read twice, once with zeros and once with other
// bytes after its data); a valid position lies within the sanity bounds;
// the received-packet record never holds more than min(announced size,
// bytes held, 255) bytes.
//
// Input: byte 0 the announced data size's low byte, byte 1 its high byte
// (sizes past the record come in too), byte 2 the filler after the data;
// the rest is the data (and the USB packet's bytes).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/collection/GCollectionRecord.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/gps/GUSBGarminPacket.h"
#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzGPSSource.h"

namespace
{
using fuzz_gps::FuzzGPSSource;

struct Reading
{
    bool product, position, pvt;
    cppstring description, details;
    double version;
    double positionValues[3], pvtValues[3];
    int32_t waypointType, routeType;
};

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckPosition(const GMBLGPSCoreGarmin& core, bool valid, double* values)
{
    values[0] = core.GetLatitude();
    values[1] = core.GetLongitude();
    values[2] = core.GetAltitude();
    if (valid != core.IsPositionValid())
        Fail("validity and result differ");
    if (valid && !(std::fabs(values[0]) < 10000 && std::fabs(values[1]) < 10000))
        Fail("a valid position beyond the bounds");
    if (!valid && !(std::isnan(values[0]) && std::isnan(values[1]) && std::isnan(values[2])))
        Fail("an invalid position with values");
    if (!std::isnan(values[2]) && std::fabs(values[2]) > 200000)
        Fail("an altitude beyond the bounds");
}

Reading Read(GMBLGPSCoreGarmin& core, GarminCorePacket packet)
{
    Reading r;
    packet.packetID = 255;
    r.product = core.ParseProductData(packet);
    r.description = core.GetProductDescription();
    r.version = core.GetSoftwareVersion();
    packet.packetID = 17;
    r.position = core.ParsePositionRecord(packet);
    CheckPosition(core, r.position, r.positionValues);
    packet.packetID = 51;
    r.pvt = core.ParsePVTRecord(packet);
    CheckPosition(core, r.pvt, r.pvtValues);
    packet.packetID = 253;
    r.details = core.DescribeProtocolArray(packet);
    r.waypointType = core.GetWaypointDataType();
    r.routeType = core.GetRouteWaypointDataType();
    return r;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    fuzz::Application();
    fuzz::TraceCapture traces;
    const uint32_t announced = uint32_t(data[0] | (data[1] << 8));
    const uint8_t filler = data[2];
    const uint8_t* body = data + 3;
    const size_t bodySize = size - 3;

    {
        FuzzGPSSource source;
        auto* core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
        GarminCorePacket zeros;
        GarminCorePacket other;
        std::memset(other.data, filler ^ 0xA5, sizeof other.data);
        const size_t copied = std::min(bodySize, sizeof zeros.data);
        std::memcpy(zeros.data, body, copied);
        std::memcpy(other.data, body, copied);
        zeros.dataSize = other.dataSize = announced;
        // Only the bytes within the size (and the record) may count.
        const size_t held = std::min<size_t>(announced, sizeof zeros.data);
        for (size_t i = copied; i < held; ++i)
            other.data[i] = zeros.data[i];
        const Reading a = Read(*core, zeros);
        const Reading b = Read(*core, other);
        if (a.product != b.product || a.description != b.description || !Same(a.version, b.version) ||
            a.position != b.position || a.pvt != b.pvt || a.details != b.details ||
            a.waypointType != b.waypointType || a.routeType != b.routeType)
            Fail("a reader read past the record's data");
        for (int i = 0; i < 3; ++i)
            if (!Same(a.positionValues[i], b.positionValues[i]) || !Same(a.pvtValues[i], b.pvtValues[i]))
                Fail("a position read past the record's data");
        if (a.product && (announced < 4 || !(a.version >= 0 && a.version <= 655.35)))
            Fail("product data from too short a record");
    }

    // The USB packet from exactly the body's bytes.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[bodySize == 0 ? 1 : bodySize]);
    if (bodySize > 0)
        std::memcpy(bytes.get(), body, bodySize);
    for (bool headerOnly : {true, false})
    {
        GUSBGarminPacket packet(bytes.get(), uint32_t(bodySize), headerOnly);
        GarminCorePacket record;
        packet.BuildCorePacket(&record);
        const uint32_t held = packet.GetPacketSize() - GUSBGarminPacket::kHeaderSize;
        const uint32_t headerSize = uint32_t(packet.GetDataSize());
        if (record.dataSize > GarminCorePacket::kMaximumData || record.dataSize > held ||
            record.dataSize > headerSize)
            Fail("the record holds more than it may");
        if (headerOnly && held != 0)
            Fail("a header alone with data");
        if (bodySize >= GUSBGarminPacket::kHeaderSize && record.packetID != uint32_t(body[4] | (body[5] << 8)))
            Fail("the packet ID was not kept");
        if (held > 0 && std::memcmp(record.data, body + GUSBGarminPacket::kHeaderSize, record.dataSize) != 0)
            Fail("the record's data differ from the packet's");
        // The data appended rewrite the size to the buffer's length.
        packet.AppendData(record.data, record.dataSize);
        if (uint32_t(packet.GetDataSize()) != packet.GetPacketSize() - GUSBGarminPacket::kHeaderSize)
            Fail("the header's size is not the data's length");
    }
    return 0;
}
