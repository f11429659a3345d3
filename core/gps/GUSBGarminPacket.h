// One packet of the Garmin USB packet layer: the 12-byte header as on the
// wire (packet type at 0, packet ID at 4 and 5, data size at 8 to 11, all
// little-endian) and the data in a buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/GBuffer.h"
#include "core/gps/GarminCorePacket.h"

class GUSBGarminPacket
{
public:
    static constexpr uint32_t kHeaderSize = 12;

    // The header zeroed but for the type and ID, then the data appended
    // (none for a null pointer).
    GUSBGarminPacket(uint8_t packetType, uint16_t packetID, uint32_t dataSize, const uint8_t* data);
    // From received bytes, as AssignFromPacket.
    GUSBGarminPacket(const uint8_t* bytes, uint32_t count, bool headerOnly);
    GUSBGarminPacket(const GUSBGarminPacket&) = delete;
    GUSBGarminPacket& operator=(const GUSBGarminPacket&) = delete;

    // Takes the header of the count bytes (which must not be null) and
    // empties the data; unless headerOnly, appends the announced data, as
    // much of them as the count holds.  The header keeps the announced size
    // until data are appended.  False, with a zeroed header, when the count
    // holds no whole header.
    bool AssignFromPacket(const uint8_t* bytes, uint32_t count, bool headerOnly);
    // Appends the bytes and writes the data's new length into the header.
    void AppendData(const uint8_t* bytes, uint32_t count);

    void SetPacketType(uint8_t packetType);
    void SetPacketID(uint16_t packetID);
    uint8_t GetPacketType() const { return fHeader[0]; }
    uint16_t GetPacketID() const;
    // The header's data size.
    int32_t GetDataSize() const;
    // The header and the data held.
    uint32_t GetPacketSize() const { return kHeaderSize + fData.size; }
    std::vector<uint8_t> GetPacketBytes() const;

    // The ID, and of the data min(announced size, bytes held, 255); the
    // record must not be null.
    void BuildCorePacket(GarminCorePacket* packet) const;

private:
    void WriteDataSize(uint32_t size);

    uint8_t fHeader[kHeaderSize] = {};
    GBuffer fData{256};
};
