// A received Garmin packet, as the protocol core handles it whether it came
// over USB or a serial line.
#pragma once

#include <cstdint>

struct GarminCorePacket
{
    // At most this many bytes of a packet's data are kept.
    static constexpr uint32_t kMaximumData = 255;

    uint32_t packetID = 0;   // 16 bits, zero-extended
    uint32_t dataSize = 0;   // valid bytes of data
    uint8_t data[256] = {};
};
