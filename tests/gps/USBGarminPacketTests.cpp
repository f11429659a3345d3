// The Garmin USB packet: its wire bytes, and the received-packet record it
// builds, never holding more than the record takes.
#include <gtest/gtest.h>

#include <vector>

#include "core/gps/GUSBGarminPacket.h"
#include "tests/support/AssertionSupport.h"

namespace
{
// Both numbers go low byte first: the ID in bytes 4 and 5, the announced size in bytes 8 to 11. A
// size of 300 becomes 0x2C, 0x01, 0, 0. No data are added, whatever the size says.
std::vector<uint8_t> Header(uint16_t id, uint32_t announced)
{
    return {20, 0, 0, 0, uint8_t(id), uint8_t(id >> 8), 0, 0, uint8_t(announced), uint8_t(announced >> 8),
            uint8_t(announced >> 16), uint8_t(announced >> 24)};
}
}

TEST(USBGarminPacket, FieldsGiveTheWireBytes)
{
    const uint8_t command[] = {0x31, 0x00};
    GUSBGarminPacket packet(20, 10, 2, command);
    EXPECT_EQ(packet.GetPacketBytes(),
              (std::vector<uint8_t>{0x14, 0, 0, 0, 0x0A, 0, 0, 0, 0x02, 0, 0, 0, 0x31, 0x00}));
    EXPECT_EQ(packet.GetPacketSize(), 14u);
    EXPECT_EQ(packet.GetDataSize(), 2);

    GUSBGarminPacket empty(20, 254, 0, nullptr);
    EXPECT_EQ(empty.GetPacketSize(), 12u);
    EXPECT_EQ(empty.GetPacketBytes(), Header(254, 0));
    GarminCorePacket record;
    // A left-over value, so the 0 expected below must have been written by BuildCorePacket.
    record.dataSize = 99;
    empty.BuildCorePacket(&record);
    EXPECT_EQ(record.packetID, 254u);
    EXPECT_EQ(record.dataSize, 0u);
}

TEST(USBGarminPacket, AnIDAbove255KeepsBothBytes)
{
    GUSBGarminPacket packet(20, 0x1234, 0, nullptr);
    EXPECT_EQ(packet.GetPacketID(), 0x1234);
    EXPECT_EQ(packet.GetPacketBytes()[4], 0x34);
    EXPECT_EQ(packet.GetPacketBytes()[5], 0x12);
    GarminCorePacket record;
    packet.BuildCorePacket(&record);
    EXPECT_EQ(record.packetID, 0x1234u);
}

TEST(USBGarminPacket, AHeaderAloneKeepsItsAnnouncedSizeUntilDataAreAppended)
{
    std::vector<uint8_t> bytes = Header(51, 3);
    bytes.insert(bytes.end(), {7, 8, 9});
    // With true only the header is kept, although 15 bytes are passed. The data size then stays
    // the announced 3 while the packet size is 12, and the record gets min(3, 0) = 0 bytes.
    GUSBGarminPacket packet(bytes.data(), uint32_t(bytes.size()), true);
    EXPECT_EQ(packet.GetDataSize(), 3);
    EXPECT_EQ(packet.GetPacketSize(), 12u);
    GarminCorePacket record;
    packet.BuildCorePacket(&record);
    EXPECT_EQ(record.dataSize, 0u);

    const uint8_t data[] = {7, 8};
    // Once data are held, their number replaces the announced size: 3 becomes 2, and the packet 14
    // bytes.
    packet.AppendData(data, 2);
    EXPECT_EQ(packet.GetDataSize(), 2);
    EXPECT_EQ(packet.GetPacketSize(), 14u);

    // Assigning replaces what the packet held. With false the data are taken too, so all 15 bytes
    // come back and nothing of the two appended ones remains.
    ASSERT_TRUE(packet.AssignFromPacket(bytes.data(), uint32_t(bytes.size()), false));
    EXPECT_EQ(packet.GetPacketBytes(), bytes);
}

// What the record gets: min(announced size, bytes held, 255).
TEST(USBGarminPacket, TheRecordTakesNoMoreThanAnnouncedHeldOr255)
{
    struct Case
    {
        uint32_t announced;
        uint32_t held;
        uint32_t expected;
    };
    for (const Case& c : {Case{4096, 10, 10}, Case{3, 10, 3}, Case{300, 300, 255}, Case{255, 255, 255},
                          Case{0xFFFFFFFFu, 20, 20}, Case{0, 8, 0}})
    {
        std::vector<uint8_t> bytes = Header(34, c.announced);
        // The 255 bytes a record can take get the values 1 to 255, none of them 0, so a byte that
        // was skipped would show.
        for (uint32_t i = 0; i < c.held; ++i)
            bytes.push_back(uint8_t(i + 1));
        GUSBGarminPacket packet(bytes.data(), uint32_t(bytes.size()), false);
        GarminCorePacket record;
        packet.BuildCorePacket(&record);
        EXPECT_EQ(record.dataSize, c.expected) << c.announced << " announced, " << c.held << " held";
        for (uint32_t i = 0; i < record.dataSize; ++i)
            ASSERT_EQ(record.data[i], uint8_t(i + 1));
        EXPECT_EQ(record.data[255], 0) << "the record's last byte is never written";
    }
}

TEST(USBGarminPacket, ReceivedBytesShorterThanAHeaderGiveAnEmptyPacket)
{
    const std::vector<uint8_t> bytes = Header(51, 5);
    // One byte short of a header. The ID bytes are there, yet the ID stays 0: a partial header is
    // not read at all.
    GUSBGarminPacket packet(bytes.data(), 11, false);
    EXPECT_EQ(packet.GetPacketID(), 0);
    EXPECT_EQ(packet.GetDataSize(), 0);
    EXPECT_FALSE(packet.AssignFromPacket(bytes.data(), 0, true));
    // A whole header whose data are missing: the size follows the data held.
    EXPECT_TRUE(packet.AssignFromPacket(bytes.data(), 12, false));
    EXPECT_EQ(packet.GetPacketID(), 51);
    EXPECT_EQ(packet.GetPacketSize(), 12u);
    EXPECT_EQ(packet.GetDataSize(), 0);
}

TEST(USBGarminPacket, NullBytesOrANullRecordFailAnAssertion)
{
    // The length of 12 would be enough for a header, so only the null pointer can be the cause.
    EXPECT_TRUE(EndsInAssertion([] { GUSBGarminPacket packet(nullptr, 12, false); }));
    EXPECT_TRUE(EndsInAssertion([] {
        // A null data pointer is allowed with size 0, so the packet itself is valid and the
        // assertion comes from the null record.
        GUSBGarminPacket packet(20, 10, 0, nullptr);
        packet.BuildCorePacket(nullptr);
    }));
}
