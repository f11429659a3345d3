// The blob source's measurement rings as the unit fills them over the test
// link, and its period and device-memory services by command.
#include "tests/wireless/BlobTestSupport.h"

namespace
{
// Picks the blobs whose byte 4, the command code, matches, in the order they were written. Every
// blob passed in must have at least five bytes.
std::vector<Bytes> CommandsWithID(const std::vector<Bytes>& written, uint8_t id)
{
    std::vector<Bytes> found;
    for (const Bytes& blob : written)
        if (blob[4] == id)
            found.push_back(blob);
    return found;
}

class BlobMeasurementTest : public BlobSourceTest
{
protected:
    void SetUp() override
    {
        // The base must open the source first. The synchronising is needed because a new source
        // throws away whatever arrives before the answer to its first stop command.
        BlobSourceTest::SetUp();
        Synchronise();
    }
    // A maximum of -1 means everything waiting, so a call also empties the ring of that channel.
    std::vector<int32_t> Take(int32_t channel) { return source.ReadRawMeasurements(channel, -1); }
};
}

TEST_F(BlobMeasurementTest, MeasurementBlobsAreUnpackedByTheirMaskAndCount)
{
    struct Case
    {
        const char* name;
        Bytes blob;
        std::vector<std::vector<int32_t>> rings;   // channels 0 to 7
    };
    // Byte 6 is the channel mask and byte 7 the samples per channel; 16-bit samples follow, low
    // byte first. They are interleaved by channel: mask 0x05 names channels 0 and 2, so the values
    // 1, 2, 3, 4 become 1 and 3 for channel 0 and 2 and 4 for channel 2. SealBlob fills in the
    // length and the checksum.
    Bytes layout = SealBlob({kBlobTypeMeasurement, 0, 0, 0, 0, 0, 0x05, 2,
                             0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00});   // the bytes as they come
    // The count in the blob is only a claim. The unpacking also has to go by the bytes that are
    // there, here three samples instead of 200.
    Bytes claimsMore = MeasurementBlob(0x01, 200, {7, 8, 9});
    // Eight channels of 15 samples take 240 bytes, which with the 8 leading bytes makes a blob of
    // 248. One more round of samples would need 264, more than the length byte can tell.
    Bytes wideClaim = MeasurementBlob(0xFF, 100, std::vector<int16_t>(8 * 15, 5));
    const std::vector<Case> cases = {
        {"mask 0x05, two samples", layout, {{1, 3}, {}, {2, 4}, {}, {}, {}, {}, {}}},
        {"sign extension", MeasurementBlob(0x80, 2, {-1, -32768}), {{}, {}, {}, {}, {}, {}, {}, {-1, -32768}}},
        {"mask 0", MeasurementBlob(0x00, 2, {1, 2}), {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"no samples", MeasurementBlob(0x01, 0, {1, 2}), {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"more claimed than carried", claimsMore, {{7, 8, 9}, {}, {}, {}, {}, {}, {}, {}}},
        {"eight channels, 15 carried of 100", wideClaim,
         {std::vector<int32_t>(15, 5), std::vector<int32_t>(15, 5), std::vector<int32_t>(15, 5),
          std::vector<int32_t>(15, 5), std::vector<int32_t>(15, 5), std::vector<int32_t>(15, 5),
          std::vector<int32_t>(15, 5), std::vector<int32_t>(15, 5)}},
    };
    for (const Case& c : cases)
    {
        // The cases share one source, so the blob count is compared with its value before the
        // delivery. The rings need no reset, because Take empties all eight after every case.
        const int32_t before = source.GetBlobCount();
        Link().Deliver(c.blob);
        EXPECT_EQ(source.GetBlobCount(), before + 1) << c.name;   // counted, whatever it held
        for (int32_t channel = 0; channel < 8; ++channel)
            EXPECT_EQ(Take(channel), c.rings[size_t(channel)]) << c.name << " channel " << channel;
    }
    EXPECT_EQ(source.GetLatestRawMeasurement(0), 5);
    EXPECT_EQ(source.GetLatestRawMeasurement(2), 5);
    EXPECT_EQ(source.GetLatestRawMeasurement(7), 5);
}

TEST_F(BlobMeasurementTest, AMoreThanHundredSampleBlobStopsAtTheWorkArray)
{
    // 120 samples of one channel fill 248 bytes of the blob.
    std::vector<int16_t> samples(120);
    // Rising values show which end is cut: samples 0 to 99 are kept and the last 20 are dropped,
    // so the latest value is 99 and not 119.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i);
    // The capture has to exist before the delivery, since the message is traced while the blob is
    // unpacked.
    TraceCapture traces;
    Link().Deliver(MeasurementBlob(0x01, 120, samples));
    std::vector<int32_t> expected(samples.begin(), samples.begin() + 100);
    EXPECT_EQ(Take(0), expected);
    EXPECT_EQ(source.GetLatestRawMeasurement(0), 99);
    EXPECT_NE(traces.Text().find(L"claims 120 samples per channel and carries 100"), cppstring::npos) << traces.Text();
}

TEST_F(BlobSourceTest, AChannelWithoutARingIsOnlyCounted)
{
    TestBlobSource narrow;
    // The number of channels is set before the device is opened, and the checks below find two
    // rings. This second source also needs its own stop command before it accepts measurements.
    narrow.channels = 2;
    ASSERT_EQ(narrow.OpenDevice(fPort), 0);
    ASSERT_EQ(narrow.GetChannelCount(), 2);
    ASSERT_EQ(narrow.SendCmdAndGetResponse(kBlobCmdStopAndSync, nullptr, 0, nullptr, nullptr, 100,
                                           static_cast<const bool*>(nullptr)),
              0);
    // Mask 0x05 names channel 2, which has no ring here. The whole blob is then left out, its
    // value 1 for the existing channel 0 included, yet it counts as received. The second blob
    // names only channels 0 and 1 and is stored.
    platform.link->Deliver(Join({MeasurementBlob(0x05, 1, {1, 2}), MeasurementBlob(0x03, 1, {3, 4})}));
    EXPECT_EQ(narrow.GetBlobCount(), 2);
    EXPECT_EQ(narrow.ReadRawMeasurements(0, -1), std::vector<int32_t>{3});
    EXPECT_EQ(narrow.ReadRawMeasurements(1, -1), std::vector<int32_t>{4});
}

TEST_F(BlobMeasurementTest, BadChannelsGiveNothing)
{
    // One real sample waits in channel 0, and the last check uses it to show that none of the bad
    // calls touched a valid ring.
    Link().Deliver(MeasurementBlob(0x01, 1, {42}));
    for (int32_t channel : {-1, 8, 1000})
    {
        EXPECT_EQ(source.GetNumMeasurementsAvailable(channel), 0) << channel;
        int32_t values[4] = {};
        // Starts at 9 so that the check can tell a count set to 0 from one left alone.
        int32_t count = 9;
        EXPECT_EQ(source.ReadMeasurements(channel, values, 0, 4, &count), -1) << channel;
        EXPECT_EQ(count, 0) << channel;
        EXPECT_TRUE(source.ReadRawMeasurements(channel, -1).empty()) << channel;
        EXPECT_EQ(source.GetLatestRawMeasurement(channel), 0) << channel;
        // For clearing, -1 is a valid argument that means all channels. It is replaced by -2 here,
        // because it would succeed and empty channel 0 as well.
        EXPECT_EQ(source.ClearMeasurementBuffer(channel == -1 ? -2 : channel), -1) << channel;
    }
    EXPECT_EQ(source.GetNumMeasurementsAvailable(0), 1);
}

TEST_F(BlobMeasurementTest, WaitingMeasurementsAreReadInHundreds)
{
    struct Case
    {
        int32_t maximum;
        // The sizes of the single requests the source made for one read. A maximum of 120 is split
        // into 100 and 20, and a maximum of 1000 asks for no more than the 250 waiting.
        std::vector<int32_t> asked;
        size_t returned;
        int32_t left;
    };
    const std::vector<Case> cases = {
        {-1, {100, 100, 50}, 250, 0},
        {120, {100, 20}, 120, 130},
        {0, {}, 0, 250},
        {1000, {100, 100, 50}, 250, 0},
    };
    for (const Case& c : cases)
    {
        // A case may leave samples behind, 130 of them for the maximum 120, so all rings are
        // emptied before the next fill.
        source.ClearMeasurementBuffer(-1);
        std::vector<int32_t> expected;
        for (int b = 0; b < 5; ++b)
        {
            std::vector<int16_t> samples(50);
            for (int i = 0; i < 50; ++i)
            {
                // The values run from 0 to 249 over the five blobs, so a sample lost, repeated or
                // out of order at a request boundary would show.
                samples[size_t(i)] = int16_t(50 * b + i);
                expected.push_back(50 * b + i);
            }
            Link().Deliver(MeasurementBlob(0x02, 50, samples));
        }
        ASSERT_EQ(source.GetNumMeasurementsAvailable(1), 250);
        // Forgets the requests recorded so far, so that the list holds only those of the next
        // read.
        source.asked.clear();
        const std::vector<int32_t> got = source.ReadRawMeasurements(1, c.maximum);
        EXPECT_EQ(source.asked, c.asked) << c.maximum;
        EXPECT_EQ(got, std::vector<int32_t>(expected.begin(), expected.begin() + long(c.returned))) << c.maximum;
        EXPECT_EQ(source.GetNumMeasurementsAvailable(1), c.left) << c.maximum;
    }
    // As numbers, through the base's slot.
    source.ClearMeasurementBuffer(-1);
    Link().Deliver(MeasurementBlob(0x02, 3, {-4, 5, 6}));
    double numbers[8] = {};
    EXPECT_EQ(source.ReadMeasurements(1, numbers, 8), 3);
    EXPECT_EQ(numbers[0], -4.0);
    EXPECT_EQ(numbers[2], 6.0);
}

TEST_F(BlobMeasurementTest, TheLatestMeasurementStaysWhileItsRingEmpties)
{
    Link().Deliver(MeasurementBlob(0x03, 2, {1, 10, 2, 20}));
    // Asking for the latest value takes everything out of that channel's ring and keeps the last
    // sample. With the ring empty the kept value is returned again, until a newer sample arrives.
    // Code that needs every sample must therefore read them before it asks for the latest.
    EXPECT_EQ(source.GetLatestRawMeasurement(0), 2);
    EXPECT_EQ(source.GetNumMeasurementsAvailable(0), 0);
    EXPECT_EQ(source.GetNumMeasurementsAvailable(1), 2);   // only that channel emptied
    EXPECT_EQ(source.GetLatestRawMeasurement(0), 2);
    Link().Deliver(MeasurementBlob(0x01, 1, {3}));
    EXPECT_EQ(source.GetLatestRawMeasurement(0), 3);
}

TEST_F(BlobMeasurementTest, ClearingTheInputKeepsTheReceiverSynchronised)
{
    const Bytes blob = MeasurementBlob(0x01, 2, {5, 6});
    Link().Deliver(Join({blob, Bytes(blob.begin(), blob.begin() + 7)}));   // and half of the next
    Link().Deliver(ResponseBlob(0x30, 0x01, {1}));
    // Clearing has to drop any part of a blob still being assembled, or the first bytes of the
    // next blob would be taken for its rest. The synchronised state and the latest value stay, so
    // measurements can follow without another stop command.
    EXPECT_EQ(source.ClearIO(), 0);
    EXPECT_TRUE(source.IsBlobSynchronized());
    EXPECT_EQ(source.GetNumMeasurementsAvailable(0), 0);
    EXPECT_EQ(source.GetLatestRawMeasurement(0), 6);
    Link().Deliver(MeasurementBlob(0x01, 2, {7, 8}));
    EXPECT_EQ(Take(0), (std::vector<int32_t>{7, 8}));
    // The response queue was emptied: the next transaction gets its own answer.
    uint8_t reply[4] = {};
    uint32_t length = 4;
    EXPECT_EQ(source.SendCmdAndGetResponse(kBlobCmdGetPeriod, nullptr, 0, reply, &length, 100,
                                           static_cast<const bool*>(nullptr)),
              0);
}

TEST_F(BlobMeasurementTest, ThePeriodTravelsInTicks)
{
    BlobFakeTime time;
    // A tick is one millisecond. 15.6 is rounded to 16 ticks and not cut to 15, so reading the
    // period back gives 0.016 and not the value that was set.
    EXPECT_EQ(source.SetMeasurementPeriod(0.0156, 1, 100), 0);
    EXPECT_EQ(platform.unit.periodTicks, 16);
    const Bytes sent = CommandsWithID(Link().written, kBlobCmdSetPeriod).at(0);
    // The ticks travel as four bytes, low byte first.
    EXPECT_EQ(Bytes(sent.begin() + 5, sent.end()), (Bytes{16, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(source.GetMeasurementPeriod(1, 100), 0.016);
    // 70000 does not fit into 16 bits, so the right answer of 70 seconds needs more than the two
    // low bytes.
    platform.unit.periodTicks = 70000;
    EXPECT_DOUBLE_EQ(source.GetMeasurementPeriod(), 70.0);

    struct Case
    {
        const char* name;
        std::function<Bytes(const Bytes&)> answer;
    };
    // Each of these answers gives kBlobFailedPeriod and not a period made from part of the data.
    // The answers repeat the command code from byte 4 and the counter from byte 2, so that a case
    // fails only for the reason it names.
    const std::vector<Case> failures = {
        {"three bytes", [](const Bytes& c) { return ResponseBlob(c[4], c[2], {1, 2, 3}); }},
        {"no bytes", [](const Bytes& c) { return ResponseBlob(c[4], c[2], {}); }},
        {"refused", [](const Bytes& c) { return ResponseBlob(c[4], c[2], {1, 0, 0, 0}, kBlobFlagError); }},
        {"silence", [](const Bytes&) { return Bytes(); }},
    };
    for (const Case& c : failures)
    {
        // The function refers to c and not to a copy, so it may be called only during this pass of
        // the loop.
        platform.unit.custom = [&](const Bytes& command, Bytes* answer) {
            *answer = c.answer(command);
            return true;
        };
        EXPECT_EQ(source.GetMeasurementPeriod(1, 100), kBlobFailedPeriod) << c.name;
    }
}

TEST_F(BlobMeasurementTest, MemoryIsReadAndWrittenInTheLargestChunks)
{
    struct Case
    {
        const char* name;
        bool write;
        uint32_t address;
        uint32_t count;
        // How many bytes the unit holds back from the first read. After 6144 - 44 = 6100 bytes the
        // next command starts at 6100 and asks for the remaining 3900, so the transfer goes on
        // from what came and not from what was asked.
        uint32_t shortBy;
        std::vector<std::pair<uint32_t, uint32_t>> commands;   // address, count of each
    };
    // A read asks for at most 6144 bytes at a time. A write carries its data in the command
    // itself: 11 leading bytes and 244 of data make 255, the longest blob. 500 bytes therefore go
    // as 244, 244 and 12.
    const std::vector<Case> cases = {
        {"read 10000", false, 100, 10000, 0, {{100, 6144}, {6244, 3856}}},
        {"short read", false, 0, 10000, 44, {{0, 6144}, {6100, 3900}}},
        {"read one", false, 24575, 1, 0, {{24575, 1}}},
        {"write 500", true, 1000, 500, 0, {{1000, 244}, {1244, 244}, {1488, 12}}},
        {"write 244", true, 0, 244, 0, {{0, 244}}},
    };
    for (const Case& c : cases)
    {
        Link().written.clear();
        platform.unit.shortReadBy = c.shortBy;
        Bytes data(c.count);
        int32_t result;
        if (c.write)
        {
            // The pattern repeats after 251 bytes, which does not match the chunk of 244, so a
            // chunk written to the wrong place would show.
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = uint8_t(255 - i % 251);
            result = source.WriteNonVolatileMemory(2, data.data(), c.address, c.count, 2000, nullptr);
            EXPECT_EQ(Bytes(platform.unit.memory.begin() + c.address, platform.unit.memory.begin() + c.address + c.count),
                      data)
                << c.name;
        }
        else
        {
            result = source.ReadNonVolatileMemory(2, data.data(), c.address, c.count, 2000, nullptr);
            EXPECT_EQ(data, Bytes(platform.unit.memory.begin() + c.address,
                                  platform.unit.memory.begin() + c.address + c.count))
                << c.name;
        }
        EXPECT_EQ(result, 0) << c.name;
        const std::vector<Bytes> sent = CommandsWithID(Link().written, c.write ? kBlobCmdWriteMemory : kBlobCmdReadMemory);
        // Stops the test on a wrong number of commands, because the loop below uses the same index
        // for both lists.
        ASSERT_EQ(sent.size(), c.commands.size()) << c.name;
        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_EQ(sent[i][5], 2) << c.name;
            EXPECT_EQ(BlobTestUnit::Address(sent[i]), c.commands[i].first) << c.name << " " << i;
            // The count is a single byte in a write command but two bytes, low byte first, in a
            // read command.
            const uint32_t n = c.write ? sent[i][10] : uint32_t(sent[i][10] | sent[i][11] << 8);
            EXPECT_EQ(n, c.commands[i].second) << c.name << " " << i;
            EXPECT_EQ(sent[i].size(), c.write ? 11 + n : 12u) << c.name << " " << i;
        }
    }
}

TEST_F(BlobMeasurementTest, AFailedOrCancelledMemoryTransferStops)
{
    BlobFakeTime time;
    int reads = 0;
    platform.unit.custom = [&](const Bytes& command, Bytes* answer) {
        // Returning false lets the unit answer by itself. The command is compared before the
        // counting, so only reads are counted, and the second one is refused.
        if (command[4] != kBlobCmdReadMemory || ++reads < 2)
            return false;
        *answer = ResponseBlob(command[4], command[2], {}, kBlobFlagError | kBlobFlagFirst);
        return true;
    };
    Bytes data(10000, 0);
    EXPECT_EQ(source.ReadNonVolatileMemory(0, data.data(), 0, 10000, 2000, nullptr), -1);
    EXPECT_EQ(reads, 2);
    // The chunk that arrived before the refusal stays in the caller's buffer. After a failure the
    // buffer can therefore hold part of the data.
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 6144), Bytes(platform.unit.memory.begin(), platform.unit.memory.begin() + 6144));

    platform.unit.custom = nullptr;
    bool cancel = true;
    Link().written.clear();
    // The flag is looked at before the first command, so a transfer cancelled from the start sends
    // nothing at all.
    EXPECT_EQ(source.WriteNonVolatileMemory(0, data.data(), 0, 300, 2000, &cancel), -1);
    EXPECT_TRUE(Link().written.empty());
    EXPECT_EQ(source.SetSensorMask(), 0);
}
