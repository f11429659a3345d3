/*
 * Packs and unpacks packets byte by byte, so the host's byte order never matters. Received bytes
 * go through AssignFromPacket into the header and the data, and BuildCorePacket copies them on
 * into the protocol core's record. A packet built from its fields is flattened again by
 * GetPacketBytes. AppendData rewrites the header's size field, so that field matches the data held
 * except after a header-only assignment.
 */
#include "core/gps/GUSBGarminPacket.h"

#include <algorithm>
#include <cstring>

#include "core/foundation/GAssert.h"

namespace
{
const char kUnit[] = "GUSBGarminPacket";
}

GUSBGarminPacket::GUSBGarminPacket(uint8_t packetType, uint16_t packetID, uint32_t dataSize, const uint8_t* data)
{
    SetPacketType(packetType);
    SetPacketID(packetID);
    AppendData(data, data != nullptr ? dataSize : 0);
}

GUSBGarminPacket::GUSBGarminPacket(const uint8_t* bytes, uint32_t count, bool headerOnly)
{
    AssignFromPacket(bytes, count, headerOnly);
}

bool GUSBGarminPacket::AssignFromPacket(const uint8_t* bytes, uint32_t count, bool headerOnly)
{
    fData.size = 0;
    if (!OSAssert(bytes != nullptr, kUnit, "AssignFromPacket", __LINE__) || count < kHeaderSize)
    {
        std::memset(fHeader, 0, sizeof fHeader);
        return false;
    }
    std::memcpy(fHeader, bytes, kHeaderSize);
    if (!headerOnly)
    {
        // Read before the append, because AppendData overwrites the field: a header announcing 100
        // bytes in a count of 52 takes min(100, 40) = 40 bytes and then says 40.
        const uint32_t announced = uint32_t(GetDataSize());
        AppendData(bytes + kHeaderSize, std::min(announced, count - kHeaderSize));
    }
    return true;
}

void GUSBGarminPacket::AppendData(const uint8_t* bytes, uint32_t count)
{
    fData.Append(bytes, count);
    WriteDataSize(fData.size);
}

void GUSBGarminPacket::SetPacketType(uint8_t packetType) { fHeader[0] = packetType; }

void GUSBGarminPacket::SetPacketID(uint16_t packetID)
{
    fHeader[4] = uint8_t(packetID & 0xFF);
    fHeader[5] = uint8_t(packetID >> 8);
}

uint16_t GUSBGarminPacket::GetPacketID() const { return uint16_t(fHeader[4] | (fHeader[5] << 8)); }

int32_t GUSBGarminPacket::GetDataSize() const
{
    // Each byte is widened before its shift, as a top byte of 0x80 or more would overflow a signed
    // int. Such a size comes out negative, so the callers here cast it back to uint32_t.
    return int32_t(uint32_t(fHeader[8]) | (uint32_t(fHeader[9]) << 8) | (uint32_t(fHeader[10]) << 16) |
                   (uint32_t(fHeader[11]) << 24));
}

void GUSBGarminPacket::WriteDataSize(uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        fHeader[8 + i] = uint8_t(size >> (8 * i));
}

std::vector<uint8_t> GUSBGarminPacket::GetPacketBytes() const
{
    std::vector<uint8_t> bytes(fHeader, fHeader + kHeaderSize);
    if (fData.size != 0)
        bytes.insert(bytes.end(), fData.data, fData.data + fData.size);
    return bytes;
}

void GUSBGarminPacket::BuildCorePacket(GarminCorePacket* packet) const
{
    if (!OSAssert(packet != nullptr, kUnit, "BuildCorePacket", __LINE__))
        return;
    packet->packetID = GetPacketID();
    packet->dataSize = 0;
    // The bytes held are a bound of their own, since a header-only packet may announce data it
    // does not have.
    const uint32_t count = std::min({uint32_t(GetDataSize()), fData.size, GarminCorePacket::kMaximumData});
    if (count != 0)
        std::memcpy(packet->data, fData.data, count);
    packet->dataSize = count;
}
