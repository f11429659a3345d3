// The Garmin core's serial framing over a scripted transport: the frames it
// writes, the frames it assembles (DLE doubling, split frames, noise, a
// frame too long), and which packets a wait takes, passes over or refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gps/GarminCoreSupport.h"

using namespace garmintest;

namespace
{
using FramingTest = ScriptedGarminTest;

// One packet and the exact bytes it must put on the wire: DLE (0x10), ID, size, data, checksum,
// then DLE ETX (0x10 0x03). The checksum is the two's complement of the sum of ID, size and data.
// For the ack of 35 that is 06 + 02 + 23 + 00 = 2B, and 100 - 2B = D5.
struct SendCase
{
    const char* name;
    uint16_t id;
    std::vector<uint8_t> data;
    std::vector<uint8_t> frame;
};
}

TEST_F(FramingTest, FramesWrittenAsTheProtocolGivesThem)
{
    const std::vector<SendCase> cases = {
        {"product request", 254, {}, {0x10, 0xFE, 0x00, 0x02, 0x10, 0x03}},
        {"ack of 35", 6, {0x23, 0x00}, {0x10, 0x06, 0x02, 0x23, 0x00, 0xD5, 0x10, 0x03}},
        {"command 49", 10, {0x31, 0x00}, {0x10, 0x0A, 0x02, 0x31, 0x00, 0xC3, 0x10, 0x03}},
        {"data DLE doubled", 35, {0x10}, {0x10, 0x23, 0x01, 0x10, 0x10, 0xCC, 0x10, 0x03}},
        // 06 + 02 + E8 = F0: the checksum is 0x10, doubled too.
        {"checksum DLE doubled", 6, {0xE8, 0x00}, {0x10, 0x06, 0x02, 0xE8, 0x00, 0x10, 0x10, 0x10, 0x03}},
        // The ID and the size byte are doubled as well.
        {"ID DLE doubled", 16, {}, {0x10, 0x10, 0x10, 0x00, 0xF0, 0x10, 0x03}},
    };
    for (const SendCase& c : cases)
    {
        device->written.clear();
        // The ID picks the call, so the convenience senders are held to the same byte table as the
        // raw one. ID 6 has two rows: the test on data[0] sends the 0xE8 row through
        // SendGarminPacket, and it is reached for ID 6 alone, whose rows both have data.
        if (c.id == 254)
            EXPECT_EQ(core->SendProductRequest(), 0);
        else if (c.id == 6 && c.data[0] == 0x23)
            EXPECT_EQ(core->SendAck(35), 0);
        else if (c.id == 10)
            EXPECT_EQ(core->SendCommand(49), 0);
        else
            EXPECT_EQ(core->SendGarminPacket(c.id, uint32_t(c.data.size()), c.data.data()), 0);
        EXPECT_EQ(device->written, c.frame) << c.name;
    }
}

TEST_F(FramingTest, ASerialFrameCarriesNoMoreThan255DataBytes)
{
    // 256 is the first size that one size byte cannot hold. The packet is refused whole, before a
    // byte goes out, rather than cut.
    const std::vector<uint8_t> data(256, 0x41);
    EXPECT_EQ(core->SendGarminPacket(35, 256, data.data()), -1);
    EXPECT_TRUE(device->written.empty());
    // A write that fails in the transport returns -1 as well, but it must also be reported as
    // trouble on the source.
    device->writeFailures = 1;
    EXPECT_EQ(core->SendProductRequest(), -1);
    EXPECT_TRUE(source.IsTroubleReported());
}

TEST_F(FramingTest, DoubledDLEIsDeliveredOnceAndALoneOneIsKept)
{
    // 0x10 doubled, then 0x10 followed by another byte inside the data.
    Queue(Frame(35, {0x10, 0x41, 0x10}));
    // The explicit lengths keep the 0x00 in the checksum's place, which a plain C string would end
    // at. The size of 3 counts the lone 0x10 as a data byte.
    Queue(std::string("\x10\x33\x03\x10\x41\x05", 6) + std::string("\x00\x10\x03", 3));
    GarminCorePacket packet;
    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.packetID, 35u);
    ASSERT_EQ(packet.dataSize, 3u);
    EXPECT_EQ(std::vector<uint8_t>(packet.data, packet.data + 3), (std::vector<uint8_t>{0x10, 0x41, 0x10}));

    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.packetID, 0x33u);
    ASSERT_EQ(packet.dataSize, 3u);
    EXPECT_EQ(std::vector<uint8_t>(packet.data, packet.data + 3), (std::vector<uint8_t>{0x10, 0x41, 0x05}));
    // A delivered frame leaves no bytes and no open frame behind, or the next read would start in
    // the middle of old data.
    EXPECT_EQ(core->GetReceiveCount(), 0u);
    EXPECT_FALSE(core->IsInFrame());
}

TEST_F(FramingTest, AFrameSplitByATimeOutIsCompletedByTheNextRead)
{
    const std::string frame = Frame(17, PositionRecord(10, 20));
    // Nine bytes reach past the size byte, which is 16, or 0x10, and so a byte that the framing
    // doubles too. The gap of 1500 ms then outlasts the first read's 1000 ms.
    Queue(frame.substr(0, 9));
    Gap(1500);
    Queue(frame.substr(9));
    GarminCorePacket packet;
    EXPECT_FALSE(core->ReadSerialPacket(1000, &packet));
    // The failed read must keep what it has received. If it cleared its state, the remaining bytes
    // would arrive without their opening DLE and the frame would be lost.
    EXPECT_TRUE(core->IsInFrame());
    EXPECT_GT(core->GetReceiveCount(), 3u);
    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.packetID, 17u);
    EXPECT_EQ(packet.dataSize, 16u);
    EXPECT_TRUE(core->ParsePositionRecord(packet));
    EXPECT_NEAR(core->GetLatitude(), 10, 1e-9);
}

TEST_F(FramingTest, TheReaderWaitsAtOneMillisecondAndPutsTheTimeOutBack)
{
    // A value the reader would not set itself shows that the device's own time-out returns after a
    // read that succeeds and after one that times out.
    device->SetTimeOut(777);
    Queue(Frame(35, {1, 2}));
    GarminCorePacket packet;
    EXPECT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_FALSE(core->ReadSerialPacket(50, &packet));
    EXPECT_EQ(device->GetTimeOut(), 777u);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(device->readTimeOuts.empty());
    for (uint32_t timeOut : device->readTimeOuts)
        EXPECT_EQ(timeOut, 1u);
}

TEST_F(FramingTest, TimeOutIsMeasuredOnTheClock)
{
    // Nothing comes: the reader gives up just past its time-out.
    const int64_t start = clock.Milliseconds();
    GarminCorePacket packet;
    EXPECT_FALSE(core->ReadSerialPacket(100, &packet));
    const int64_t waited = clock.Milliseconds() - start;
    // With a time-out of 100 ms the wait must be between 102 and 110 ms, so the reader stops when
    // the time-out has been passed, not when it is reached.
    EXPECT_GT(waited, 101);
    EXPECT_LE(waited, 110);
}

TEST_F(FramingTest, NoiseBeforeAFrame)
{
    struct NoiseCase
    {
        size_t noise;
        bool read;
    };
    // The two counts sit on either side of the limit: after 519 bytes of noise the frame is still
    // found by the same read, one byte more ends the read without it.
    for (const NoiseCase& c : {NoiseCase{519, true}, NoiseCase{520, false}})
    {
        device->reads.clear();
        // Clears what an earlier case may have left in the reader, so that each count of noise
        // starts from zero.
        core->ResetReceiveState();
        Queue(std::string(c.noise, '\x55') + Frame(35, {7}));
        GarminCorePacket packet;
        EXPECT_EQ(core->ReadSerialPacket(1000, &packet), c.read) << c.noise;
        if (!c.read)
        {
            EXPECT_EQ(core->GetReceiveCount(), 0u);
            // The reader starts afresh: the frame after the noise reads.
            EXPECT_TRUE(core->ReadSerialPacket(1000, &packet));
        }
        EXPECT_EQ(packet.packetID, 35u) << c.noise;
    }
}

TEST_F(FramingTest, AFrameFillingTheBufferIsAbandoned)
{
    // 1000 bytes that open a frame and bring no DLE ETX. The reader must drop them all and leave
    // the frame mode, so that the second read finds the good frame behind them.
    Queue("\x10" + std::string(999, '\x41') + Frame(35, {9}));
    GarminCorePacket packet;
    EXPECT_FALSE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(core->GetReceiveCount(), 0u);
    EXPECT_FALSE(core->IsInFrame());
    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.packetID, 35u);
    EXPECT_EQ(packet.data[0], 9);
}

TEST_F(FramingTest, AFrameLongerThanTheRecordIsCutTo255Bytes)
{
    std::vector<uint8_t> data(600);
    // The values run from 0x20 to 0xE7, so no data byte is a DLE and doubling plays no part here.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(0x20 + i % 200);
    // 600 is 0x258, of which a size byte can hold just the 0x58, or 88. The 255 bytes expected
    // below show that the length comes from the bytes received, cut to what the record holds, and
    // not from the size byte.
    Queue(Frame(35, data, 0x58));
    GarminCorePacket packet;
    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.dataSize, 255u);
    EXPECT_EQ(std::vector<uint8_t>(packet.data, packet.data + 255), std::vector<uint8_t>(data.begin(), data.begin() + 255));
}

TEST_F(FramingTest, ATooShortFrameHasNoData)
{
    // DLE DLE ETX: the frame ends before an ID, size or checksum.
    Queue(std::string("\x10\x10\x03", 3));
    // This frame ends right after its ID. The ID is still handed over, with a data size of 0.
    Queue(std::string("\x10\x22\x10\x03", 4));
    GarminCorePacket packet;
    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.dataSize, 0u);
    ASSERT_TRUE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.packetID, 0x22u);
    EXPECT_EQ(packet.dataSize, 0u);
}

TEST_F(FramingTest, AReadFailureOrAClosedDeviceEndsTheRead)
{
    device->QueueEmptyRead(-1);
    GarminCorePacket packet;
    // The stale ID shows that a failed read clears the packet, so a caller cannot mistake an old
    // ID for a new one.
    packet.packetID = 99;
    EXPECT_FALSE(core->ReadSerialPacket(1000, &packet));
    EXPECT_EQ(packet.packetID, 0u);
    // Another status is as nothing: the read still ends at its time-out.
    device->emptyReadResult = 5;
    EXPECT_FALSE(core->ReadSerialPacket(100, &packet));
    // Back to plain empty reads, and a whole frame is queued below, so the closed device is the
    // one reason left for the last read to fail.
    device->emptyReadResult = 0;
    device->Close();
    Queue(Frame(35, {1}));
    EXPECT_FALSE(core->ReadSerialPacket(1000, &packet));
}

TEST_F(FramingTest, WaitAcknowledgesPassesOverAcksAndRefusesNakAndZero)
{
    // The bytes that arrive, then what the wait must return, the ID it leaves in the packet and
    // the acknowledgements it sends. A refused packet still shows its ID, so a caller can tell a
    // NAK (21) from silence (0).
    struct WaitCase
    {
        const char* name;
        std::string bytes;
        int32_t result;
        uint32_t id;
        std::vector<Sent> acks;
    };
    // An acknowledgement is packet 6 with the acknowledged ID as its data, low byte first: 35
    // gives {35, 0}. In the third row two acks come before the position record, yet one ack goes
    // out, for 17: acks are not themselves acknowledged.
    const std::vector<WaitCase> cases = {
        {"waypoint acknowledged", Frame(35, {1}), 0, 35, {{6, {35, 0}}}},
        {"PVT never acknowledged", Frame(51, PVTRecord(1, 2, 3)), 0, 51, {}},
        {"acks passed over", Frame(6, {35, 0}) + Frame(6, {10, 0}) + Frame(17, PositionRecord(1, 2)), 0, 17,
         {{6, {17, 0}}}},
        {"NAK fails", Frame(21, {254, 0}), -1, 21, {}},
        {"ID 0 fails", Frame(0, {}), -1, 0, {}},
        {"nothing fails", std::string(), -1, 0, {}},
    };
    for (const WaitCase& c : cases)
    {
        device->reads.clear();
        device->written.clear();
        if (!c.bytes.empty())
            Queue(c.bytes);
        GarminCorePacket packet;
        EXPECT_EQ(core->WaitForNextGarminData(1000, &packet), c.result) << c.name;
        EXPECT_EQ(packet.packetID, c.id) << c.name;
        EXPECT_EQ(SentPackets(), c.acks) << c.name;
    }
}
