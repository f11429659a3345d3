// The blob protocol over the test link: command framing, the checksum, the
// rolling counter, finding the stream's blob boundaries after command 26,
// assembling blobs from deliveries of any size, and matching responses.
#include "tests/wireless/BlobTestSupport.h"

#include <thread>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GTLXStream.h"

namespace
{
const Bytes kBlobProtocolMeasurement = MeasurementBlob(0x01, 3, {100, 200, 300});

// Sends a command without parameters and waits for its answer, with no way to cancel. The result
// is 0 on success. The length is the capacity of the buffer on entry and the number of bytes
// stored on return.
int32_t Transaction(TestBlobSource& source, uint8_t command, void* buffer = nullptr, uint32_t* length = nullptr,
                    uint32_t timeout = 100)
{
    return source.SendCmdAndGetResponse(command, nullptr, 0, buffer, length, timeout,
                                        static_cast<const bool*>(nullptr));
}
}

TEST(BlobChecksum, SumsEveryByteButTheChecksumUpToTheLengthByte)
{
    struct Case
    {
        Bytes blob;
        uint8_t expected;
    };
    // Byte 3, where the checksum itself is stored, is left out, so the same function serves for
    // sealing a blob and for checking it. The sum keeps its low 8 bits: 64 + 5 + 255 + 26 = 350
    // becomes 94.
    const std::vector<Case> cases = {
        {{0x40, 5, 0xFF, 0x99, 26}, uint8_t(0x40 + 5 + 0xFF + 26)},
        {{0x40, 7, 0x01, 0x00, 0x10, 0x80, 0x80, 0xEE}, uint8_t(0x40 + 7 + 1 + 0x10 + 0x80 + 0x80)},   // 0xEE beyond
        {{0x20, 4, 0x02, 0x77, 0x55}, uint8_t(0x20 + 4 + 2)},   // below 5: only bytes 0 to 2
        {{0xA0, 0, 0x03, 0x00, 0x55}, uint8_t(0xA0 + 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeBlobChecksum(c.blob.data()), c.expected);
}

TEST_F(BlobSourceTest, CommandBlobsCarryTheRollingCounterDownwardsAndWrap)
{
    // Without answers only the sending is tested, and no response piles up over the 257 commands.
    platform.unit.silent = true;
    // 257 sends cover all 256 counter values and the step after them: the 256th blob carries 0x00
    // and the 257th carries 0xFF again.
    for (int i = 0; i < 257; ++i)
    {
        int32_t counter = -1;
        ASSERT_EQ(source.SendCmd(0x30, nullptr, 7, &counter), 0);   // null parameters: none, whatever the count
        // The counter handed back is the one this blob carried, not the next one. A caller needs
        // it to recognise the answer.
        EXPECT_EQ(counter, uint8_t(0xFF - i));
    }
    ASSERT_EQ(Link().written.size(), 257u);
    EXPECT_EQ(Link().written[0], SealBlob({0x40, 0, 0xFF, 0, 0x30}));
    EXPECT_EQ(Link().written[255][2], 0x00);
    EXPECT_EQ(Link().written[256][2], 0xFF);
}

TEST_F(BlobSourceTest, TwoHundredFiftyParametersMakeTheLongestBlob)
{
    platform.unit.silent = true;
    // 5 leading bytes and 250 parameters give 255, the largest value the length byte can hold.
    Bytes parameters(250);
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = uint8_t(i);
    ASSERT_EQ(source.SendCmd(0x21, parameters.data(), 250), 0);
    const Bytes& blob = Link().written.at(0);
    ASSERT_EQ(blob.size(), 255u);
    EXPECT_EQ(blob[1], 255);
    EXPECT_EQ(blob[3], ComputeBlobChecksum(blob.data()));
    EXPECT_EQ(Bytes(blob.begin() + 5, blob.end()), parameters);
}

TEST_F(BlobSourceTest, CommandTwentySixCarriesTheGuardPatternAndAwaitsItsAnswer)
{
    // Read before the command goes out, as this is the value the next blob will carry.
    const uint8_t counter = source.GetRollingCounter();
    Synchronise();
    const Bytes& blob = Link().written.at(0);
    ASSERT_EQ(blob.size(), 25u);
    EXPECT_EQ(blob[2], counter);
    // The pattern takes the place of parameters, 20 bytes behind the five leading ones. A caller
    // may not give this command parameters of its own.
    EXPECT_EQ(Bytes(blob.begin() + 5, blob.end()), Bytes(kBlobSyncGuardPattern, kBlobSyncGuardPattern + 20));
}

TEST_F(BlobSourceTest, WithoutADeviceNothingIsSentAndTheCounterStays)
{
    TestBlobSource bare;
    // An unlikely start value shows that a failed send leaves the caller's variable alone. The
    // source's own counter does not move either, so the first command after opening still carries
    // 0xFF.
    int32_t counter = -5;
    EXPECT_EQ(bare.SendCmd(0x30, nullptr, 0, &counter), -1);
    EXPECT_EQ(counter, -5);
    EXPECT_EQ(bare.GetRollingCounter(), 0xFF);
}

TEST_F(BlobSourceTest, AFailedWriteIsTracedEvenWithoutALogAndAwaitsNothing)
{
    Link().writeFails = true;
    TraceCapture traces;
    EXPECT_NE(Transaction(source, 0x2A), 0);
    // No log file is open here and the message appears all the same. The other failures of a
    // transaction are traced only while a log is open.
    EXPECT_NE(traces.Text().find(L"Error writing 2ah cmd blob to device."), cppstring::npos) << traces.Text();
}

TEST_F(BlobSourceTest, ANewSourceDropsEveryByteUntilTheAnswerToItsFirstStop)
{
    BlobFakeTime time;
    // Earlier measurements and a stray response go nowhere.
    Link().Deliver(Join({kBlobProtocolMeasurement, ResponseBlob(0x30, 0xFF, {1, 2}), kBlobProtocolMeasurement}));
    EXPECT_EQ(source.unpacked, 0);
    uint32_t length = 8;
    uint8_t command = 0, error = 0;
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, nullptr, 0, nullptr), -1);

    // Any other command while searching: its answer is not recognised.
    EXPECT_EQ(Transaction(source, kBlobCmdGetPeriod), -1);
    EXPECT_FALSE(source.IsBlobSynchronized());

    Synchronise();
    Link().Deliver(kBlobProtocolMeasurement);
    EXPECT_EQ(source.unpacked, 1);
    EXPECT_EQ(source.ReadRawMeasurements(0, -1), (std::vector<int32_t>{100, 200, 300}));
}

TEST_F(BlobSourceTest, StopWhileAssemblingSearchesAgainUntilItsOwnAnswer)
{
    BlobFakeTime time;
    Synchronise();
    // The unit's answers are now held until TakeHeld collects them, so the test decides when and
    // in which pieces they arrive.
    Link().holdAnswers = true;
    int32_t first = 0, second = 0;
    ASSERT_EQ(source.SendCmd(kBlobCmdStopAndSync, nullptr, 0, &first), 0);
    // Sending the stop command is enough to lose the synchronised state; it does not wait for the
    // answer.
    EXPECT_FALSE(source.IsBlobSynchronized());
    const Bytes firstAnswer = Link().TakeHeld();
    // A second stop before the first is answered carries a new counter, and from then on only the
    // answer with that counter ends the search.
    ASSERT_EQ(source.SendCmd(kBlobCmdStopAndSync, nullptr, 0, &second), 0);
    const Bytes secondAnswer = Link().TakeHeld();

    // In-flight measurements and the answer echoing the earlier counter.
    Link().Deliver(Join({kBlobProtocolMeasurement, firstAnswer, kBlobProtocolMeasurement}));
    EXPECT_FALSE(source.IsBlobSynchronized());
    EXPECT_EQ(source.unpacked, 0);

    // The right answer split over two deliveries, then more blobs right behind it.
    const Bytes rest = Join({secondAnswer, kBlobProtocolMeasurement, ResponseBlob(0x31, 0x44, {9})});
    Link().Deliver(Bytes(rest.begin(), rest.begin() + 11));
    EXPECT_FALSE(source.IsBlobSynchronized());
    Link().Deliver(Bytes(rest.begin() + 11, rest.end()));
    EXPECT_TRUE(source.IsBlobSynchronized());
    // Only the measurement behind the answer was unpacked; the two before it were lost in the
    // search. The rest of the delivery that completes the answer is thus still used.
    EXPECT_EQ(source.unpacked, 1);

    uint8_t command = 0, error = 0;
    const int32_t expected = second;
    uint32_t length = 0;
    // The stop answer ends the search and is also queued as an ordinary response, so the waiting
    // transaction can find it by its counter.
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, &expected, 0, nullptr), 0);
    EXPECT_EQ(command, kBlobCmdStopAndSync);
    uint8_t payload[4] = {};
    length = sizeof payload;
    // A null counter accepts the next response, whatever its signature. It is the 0x31 blob, which
    // shows that responses are queued in the order of arrival.
    EXPECT_EQ(source.GetNextResponse(payload, &length, &command, &error, nullptr, 0, nullptr), 0);
    EXPECT_EQ(command, 0x31);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(payload[0], 9);
}

TEST_F(BlobSourceTest, TheAnswerIsFoundAtEverySplitAndAfterAnyNoise)
{
    Synchronise();
    Link().holdAnswers = true;
    for (size_t split = 1; split < 26; ++split)
    {
        // Each pass begins a new search, as sending the stop command drops the synchronised state
        // reached by the pass before.
        ASSERT_EQ(source.SendCmd(kBlobCmdStopAndSync, nullptr, 0, nullptr), 0);
        const Bytes answer = Join({Bytes(300, 0xA0), Link().TakeHeld()});   // more than the ring holds first
        // Holds back the last bytes of the answer, from 1 to 25 of them. Even with a single byte
        // missing the source must not call itself synchronised.
        Link().Deliver(Bytes(answer.begin(), answer.end() - long(split)));
        EXPECT_FALSE(source.IsBlobSynchronized()) << split;
        Link().Deliver(Bytes(answer.end() - long(split), answer.end()));
        EXPECT_TRUE(source.IsBlobSynchronized()) << split;
    }
}

TEST_F(BlobSourceTest, ABlobSplitAtEveryBytePositionIsAssembled)
{
    Synchronise();
    // Four samples of two bytes behind 8 leading bytes make 16, so the loop tries the splits after
    // bytes 1 to 15. Some of them fall before the length byte has arrived.
    const Bytes blob = MeasurementBlob(0x03, 2, {1, -1, 2, -2});
    for (size_t split = 1; split < blob.size(); ++split)
    {
        Link().Deliver(Bytes(blob.begin(), blob.begin() + long(split)));
        // Nothing reaches the rings until the last byte is there, even when whole samples have
        // already arrived.
        EXPECT_EQ(source.GetNumMeasurementsAvailable(0), 0) << split;
        Link().Deliver(Bytes(blob.begin() + long(split), blob.end()));
        EXPECT_EQ(source.ReadRawMeasurements(0, -1), (std::vector<int32_t>{1, 2})) << split;
        EXPECT_EQ(source.ReadRawMeasurements(1, -1), (std::vector<int32_t>{-1, -2})) << split;
    }
}

TEST_F(BlobSourceTest, DeliveriesOfAnySizeGiveEveryBlobOnce)
{
    Synchronise();
    // 1000 bytes: 40 blobs of 24 bytes and one of 40, whose edges fall
    // anywhere in the portions of 255 bytes.
    Bytes stream;
    std::vector<int32_t> expected;
    for (int i = 0; i < 41; ++i)
    {
        // 8 samples give 8 + 16 = 24 bytes and 16 samples give 8 + 32 = 40, so the total is 40 *
        // 24 + 40 = 1000.
        const int n = i < 40 ? 8 : 16;
        std::vector<int16_t> samples;
        for (int k = 0; k < n; ++k)
        {
            // Each value names its blob and its place in it, so a blob lost, doubled or swapped
            // shows in the comparison.
            samples.push_back(int16_t(100 * i + k));
            expected.push_back(100 * i + k);
        }
        const Bytes blob = MeasurementBlob(0x01, uint8_t(n), samples);
        stream.insert(stream.end(), blob.begin(), blob.end());
    }
    ASSERT_EQ(stream.size(), 1000u);
    // The whole stream at once, the largest portion, a size that does not divide the blob lengths,
    // and single bytes.
    for (size_t chunk : {size_t(1000), size_t(255), size_t(7), size_t(1)})
    {
        source.unpacked = 0;
        Link().Deliver(stream, chunk);
        EXPECT_EQ(source.ReadRawMeasurements(0, -1), expected) << chunk;
        EXPECT_EQ(source.unpacked, 41) << chunk;
    }
}

TEST_F(BlobSourceTest, ShortLengthBytesTakeFourBytesAndABadChecksumLosesOneBlob)
{
    Synchronise();
    struct Case
    {
        const char* name;
        Bytes prefix;
        // The good blob behind the prefix is always one of them. Two means that the prefix was
        // handed on as well.
        int unpacked;   // blobs handed to the unpacking, the good one included
    };
    std::vector<Case> cases;
    for (uint8_t length = 0; length <= 4; ++length)
    {
        // A length byte below 5 cannot be true for a blob with data, but the source must still
        // move on. It takes four bytes, so the good blob begins exactly where it should.
        Bytes header = {kBlobTypeMeasurement, length, 0x05, 0};
        // Computed after the length is set, because the length byte is part of the sum. With a
        // wrong checksum the header would be dropped before the unpacking.
        header[3] = ComputeBlobChecksum(header.data());
        cases.push_back({"length 0 to 4", header, 2});
    }
    Bytes bad = MeasurementBlob(0x01, 1, {77});
    // Only the checksum is wrong, the length still holds. The source can therefore skip exactly
    // this blob and stay synchronised.
    bad[3] ^= 0x01;
    cases.push_back({"bad checksum", bad, 1});
    cases.push_back({"unknown type", SealBlob({0x60, 0, 0, 0, 1, 2}), 1});
    cases.push_back({"a command blob", SealBlob({0x40, 0, 0, 0, 1}), 1});
    for (const Case& c : cases)
    {
        source.unpacked = 0;
        Link().Deliver(Join({c.prefix, kBlobProtocolMeasurement}));
        EXPECT_EQ(source.unpacked, c.unpacked) << c.name;
        EXPECT_EQ(source.ReadRawMeasurements(0, -1), (std::vector<int32_t>{100, 200, 300})) << c.name;
        EXPECT_TRUE(source.IsBlobSynchronized()) << c.name;
    }
}

TEST_F(BlobSourceTest, AResponseOfThreeBlobsFillsTheBufferUpToItsCapacity)
{
    Synchronise();
    platform.unit.custom = [](const Bytes& command, Bytes* answer) {
        // The unit answers all other commands itself, so the plain transaction at the end still
        // works.
        if (command[4] != 0x35)
            return false;
        *answer = Join({ResponseBlob(0x35, command[2], {1, 2, 3}, kBlobFlagFirst),
                        ResponseBlob(0x35, command[2], {4, 5}, 0, kBlobTypeResponseAlt),
                        ResponseBlob(0x35, command[2], {6, 7, 8, 9}, kBlobFlagLast)});
        return true;
    };
    struct Case
    {
        uint32_t capacity;
        // False passes no buffer while the capacity stays 16. The transaction then reports a
        // length of 0.
        bool buffer;
        Bytes stored;
    };
    const std::vector<Case> cases = {
        {16, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {9, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {4, true, {1, 2, 3, 4}},
        {0, true, {}},
        {16, false, {}},
    };
    for (const Case& c : cases)
    {
        // The buffer is filled with a value that is not in the answer, so the check on the byte
        // behind the stored ones finds a write past the capacity.
        Bytes buffer(16, 0xEE);
        uint32_t length = c.capacity;
        // A buffer that is too small is no failure. With capacity 4 the first blob gives three
        // bytes and the second one, the rest is dropped, and the result is still 0. The blobs that
        // no longer fit must be taken from the queue too, or the next command would meet them.
        EXPECT_EQ(Transaction(source, 0x35, c.buffer ? buffer.data() : nullptr, &length), 0) << c.capacity;
        EXPECT_EQ(length, c.stored.size()) << c.capacity;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + long(c.stored.size())), c.stored) << c.capacity;
        EXPECT_EQ(buffer[c.stored.size()], 0xEE) << c.capacity;
    }
    // Every blob of each response was taken: the next transaction is clean.
    EXPECT_EQ(Transaction(source, kBlobCmdGetPeriod), 0);
}

TEST_F(BlobSourceTest, AnErrorResponseIsAnAnswerToTheWaitButAFailedTransaction)
{
    BlobFakeTime time;
    Synchronise();
    // Set after the synchronising, because from here on every command is answered with an error.
    platform.unit.custom = [](const Bytes& command, Bytes* answer) {
        *answer = ResponseBlob(command[4], command[2], {0xE1, 0xE2, 0xE3}, kBlobFlagError | kBlobFlagFirst);
        return true;
    };
    Link().holdAnswers = true;
    int32_t counter = 0;
    ASSERT_EQ(source.SendCmd(0x36, nullptr, 0, &counter), 0);
    Link().Deliver(Link().TakeHeld());
    struct Case
    {
        bool buffer;
        uint32_t capacity;
        uint32_t reported;
    };
    // The error starts at 7, so the 1 below must have been written by the call.
    uint8_t command = 0, error = 7;
    uint8_t buffer[8] = {};
    uint32_t length = 2;
    // The wait succeeds because an answer came; that the device refused is told only through the
    // error value. With a capacity of 2 the three payload bytes are cut and buffer[2] stays 0.
    EXPECT_EQ(source.GetNextResponse(buffer, &length, &command, &error, &counter, 0, nullptr), 0);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(command, 0x36);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buffer[0], 0xE1);
    EXPECT_EQ(buffer[1], 0xE2);
    EXPECT_EQ(buffer[2], 0);

    // Without a buffer the length still reports min(capacity, payload).
    ASSERT_EQ(source.SendCmd(0x36, nullptr, 0, &counter), 0);
    Link().Deliver(Link().TakeHeld());
    length = 5;
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, &counter, 0, nullptr), 0);
    EXPECT_EQ(length, 3u);

    Link().holdAnswers = false;
    uint8_t payload[8] = {};
    length = sizeof payload;
    // The whole transaction turns the same error into -1 but still hands over the payload, so a
    // caller can read the three bytes that came with the refusal.
    EXPECT_EQ(Transaction(source, 0x36, payload, &length), -1);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(payload[2], 0xE3);
}

TEST_F(BlobSourceTest, MismatchedAnswersFailTheTransaction)
{
    BlobFakeTime time;
    Synchronise();
    struct Case
    {
        const char* name;
        std::function<Bytes(const Bytes&)> answer;
    };
    // Each answer is wrong in one respect: the command code, the counter, a first blob without the
    // first flag, a second first blob where a continuation belongs, a blob too short for the
    // response header, or no answer at all.
    const std::vector<Case> cases = {
        {"another command", [](const Bytes& c) { return ResponseBlob(uint8_t(c[4] + 1), c[2], {5}); }},
        {"another signature", [](const Bytes& c) { return ResponseBlob(c[4], uint8_t(c[2] + 1), {5}); }},
        {"continuation first", [](const Bytes& c) { return ResponseBlob(c[4], c[2], {5}, kBlobFlagLast); }},
        {"two firsts", [](const Bytes& c) {
             return Join({ResponseBlob(c[4], c[2], {5}, kBlobFlagFirst), ResponseBlob(c[4], c[2], {6}, kBlobFlagFirst)});
         }},
        {"too short for a response", [](const Bytes&) { return SealBlob({kBlobTypeResponse | 0x18, 0, 0, 0, 1}); }},
        {"silence", [](const Bytes&) { return Bytes(); }},
    };
    for (const Case& c : cases)
    {
        platform.unit.custom = [&](const Bytes& command, Bytes* answer) {
            *answer = c.answer(command);
            return true;
        };
        EXPECT_EQ(Transaction(source, 0x37), -1) << c.name;
        platform.unit.custom = nullptr;
        // A failed transaction can leave blobs queued, such as the second of two firsts. They have
        // to go before the next command, which shows that the source itself took no harm.
        source.ClearResponseBuffer();
        EXPECT_EQ(Transaction(source, 0x37), 0) << c.name;
    }
}

TEST_F(BlobSourceTest, TimeOutsAndCancellingEndTheWait)
{
    BlobFakeTime time;
    Synchronise();
    uint8_t command = 0, error = 0;
    uint32_t length = 0;
    // Zero with a queued response: taken.
    Link().holdAnswers = true;
    ASSERT_EQ(source.SendCmd(0x38, nullptr, 0, nullptr), 0);
    Link().Deliver(Link().TakeHeld());
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, nullptr, 0, nullptr), 0);
    EXPECT_EQ(command, 0x38);
    // A response already queued is taken without any sleep, so a time-out of 0 works as a poll
    // when something is there.
    EXPECT_TRUE(time.Sleeps().empty());

    // Zero with nothing queued: one 10 ms sleep, then the failure.
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, nullptr, 0, nullptr), -1);
    // The wait sleeps in steps of 10 ms and looks at the time afterwards, so even a time-out of 0
    // costs one step when the queue is empty.
    EXPECT_EQ(time.Sleeps(), std::vector<int>{10});

    // A cancel flag already set: the queued response stays.
    ASSERT_EQ(source.SendCmd(0x39, nullptr, 0, nullptr), 0);
    Link().Deliver(Link().TakeHeld());
    const bool cancelled = true;
    // The cancel flag is checked before the queue, so the call fails although a response is ready.
    // That response is not lost: the next call with the flag false gets it.
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, nullptr, 500, &cancelled), -1);
    const bool running = false;
    EXPECT_EQ(source.GetNextResponse(nullptr, &length, &command, &error, nullptr, 500, &running), 0);
    EXPECT_EQ(command, 0x39);
    // Still the single sleep from before, so neither the cancelled call nor the one after it
    // waited.
    EXPECT_EQ(time.Sleeps(), std::vector<int>{10});
}

TEST_F(BlobSourceTest, StartDropsLateMeasurementsAndRestartsTheBlobCount)
{
    Synchronise();
    Link().Deliver(Join({kBlobProtocolMeasurement, kBlobProtocolMeasurement}));
    EXPECT_EQ(source.GetBlobCount(), 2);
    ASSERT_EQ(source.GetNumMeasurementsAvailable(1), 0);
    // Two blobs of three samples in channel 0. The samples must be there before the start, or the
    // empty ring after it would prove nothing.
    ASSERT_EQ(source.GetNumMeasurementsAvailable(0), 6);
    // Besides sending the command, a start empties the rings and sets the blob count to 0, so what
    // is read later belongs to the new run. The next blob is therefore counted as 1.
    EXPECT_EQ(Transaction(source, kBlobCmdStartMeasurements), 0);
    EXPECT_TRUE(source.MeasurementsRunning);
    EXPECT_EQ(source.GetNumMeasurementsAvailable(0), 0);
    EXPECT_EQ(source.GetBlobCount(), 0);
    Link().Deliver(kBlobProtocolMeasurement);
    EXPECT_EQ(source.GetBlobCount(), 1);
    EXPECT_EQ(Transaction(source, kBlobCmdStopMeasurements), 0);
    EXPECT_FALSE(source.MeasurementsRunning);
}

// The unit streams from its own thread at ten times its top rate (eight
// channels of 1000 samples a second) while commands and their answers go
// through the same stream.
TEST_F(BlobSourceTest, AFloodOfMeasurementsNeverStarvesTheCommands)
{
    Synchronise();
    // Set before the thread starts. The answers are then delivered only by the unit's thread, so
    // measurements and answers reach the source from one side in a fixed order.
    Link().holdAnswers = true;
    std::atomic<bool> stop{false};
    std::thread unit([&] {
        std::vector<int16_t> samples(8 * 15);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(i);
        const Bytes blob = MeasurementBlob(0xFF, 15, samples);
        // 10 ms of a tenfold rate: 80000 samples a second over 8 channels = 100 samples a channel.
        Bytes burst;
        // 7 blobs of 15 samples are 105 a channel, just above the 100 that are needed.
        for (int i = 0; i < 7; ++i)
            burst.insert(burst.end(), blob.begin(), blob.end());
        while (!stop.load())
        {
            Link().Deliver(burst, 1000);
            const Bytes answers = Link().TakeHeld();
            // The answers follow a complete burst, so they never land inside a blob, but they come
            // in pieces of three bytes. The source has to put them together between two floods.
            if (!answers.empty())
                Link().Deliver(answers, 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    int failures = 0;
    for (int i = 0; i < 30; ++i)
    {
        uint8_t reply[4] = {};
        uint32_t length = 4;
        // The result and the length are both checked, as an answer mixed up with measurement bytes
        // could come with another size. Failures are counted only on this thread and need no lock.
        if (Transaction(source, kBlobCmdGetPeriod, reply, &length, 2000) != 0 || length != 4)
            ++failures;
        source.ReadRawMeasurements(3, -1);
        // A start while blobs keep coming: the rings empty, nothing asserts.
        if (i % 5 == 0 && Transaction(source, kBlobCmdStartMeasurements, nullptr, nullptr, 2000) != 0)
            ++failures;
        // A start on every fifth pass sets the count back. A thousand blobs would take about 143
        // bursts, so a larger count would mean that the resets or the answers hang.
        EXPECT_LE(source.GetBlobCount(), 1000);
    }
    stop = true;
    // The thread uses the link and variables of this test by reference, so it must have ended
    // before they go out of scope.
    unit.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(source.unpacked.load(), 0);
}

TEST_F(BlobSourceTest, CallerErrorsEndTheProgram)
{
    TempFolder scratch;
    ScopedCacheHome cache(scratch.Path());
    Synchronise();
    struct Case
    {
        const char* name;
        std::function<void()> call;
        // True when the call must end the process, which shows here as a ProcessExit exception.
        // Otherwise the call has to return, and in most rows its result is not looked at.
        bool ends;
    };
    uint8_t bytes[260] = {};
    // The rows run in this order on one source: the maximum address set to 0 by one row still
    // holds for the next and is set back to 24575 in "nothing at all". The last valid address may
    // be used but not passed: 24000 + 577 ends at 24576, one too far. 0xFFFFFFF0 + 0x20 wraps to
    // 0x10 in 32 bits, so comparing the plain sum would let it through.
    const std::vector<Case> cases = {
        {"250 parameters", [&] { source.SendCmd(0x30, bytes, 250); }, false},
        {"251 parameters", [&] { source.SendCmd(0x30, bytes, 251); }, true},
        {"stop with parameters", [&] { source.SendCmd(kBlobCmdStopAndSync, bytes, 1); }, true},
        {"one byte at the last address", [&] { source.ReadNonVolatileMemory(0, bytes, 24575, 1, 100, nullptr); }, false},
        {"two bytes past the last address", [&] { source.ReadNonVolatileMemory(0, bytes, 24575, 2, 100, nullptr); },
         true},
        {"a write past the last address", [&] { source.WriteNonVolatileMemory(0, bytes, 24000, 577, 100, nullptr); },
         true},
        {"one byte of a memory ending at 0", [&] {
             source.maxAddress = 0;
             source.ReadNonVolatileMemory(0, bytes, 0, 1, 100, nullptr);
         },
         false},
        {"two bytes of a memory ending at 0", [&] { source.ReadNonVolatileMemory(0, bytes, 0, 2, 100, nullptr); }, true},
        {"nothing at all", [&] {
             source.maxAddress = 24575;
             // A count of 0 succeeds and is not treated as a range error.
             EXPECT_EQ(source.ReadNonVolatileMemory(0, bytes, 24575, 0, 100, nullptr), 0);
             EXPECT_EQ(source.WriteNonVolatileMemoryIfChanged(0, bytes, 0, 0, 100, nullptr), 0);
         },
         false},
        {"a range wrapping past the top", [&] { source.ReadNonVolatileMemory(0, bytes, 0xFFFFFFF0u, 0x20, 100, nullptr); },
         true},
        {"preparing an open device", [&] { source.InitDevice(fPort); }, true},
    };
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        bool ended = false;
        try
        {
            c.call();
        }
        catch (const ProcessExit&)
        {
            // A failed assert leaves state behind that would affect the following rows, so it is
            // reset as soon as the exit has been caught.
            ResetAssertStateForTesting();
            ended = true;
        }
        EXPECT_EQ(ended, c.ends) << c.name;
    }
}

namespace
{
// An open log file while it lives (the traces built only then appear).
class BlobLogOpen
{
public:
    BlobLogOpen()
    {
        GTLXStream* log = new GTLXStream();
        EXPECT_TRUE(log->fBuffer.Open((fFolder.WidePath() + L"log.txt").c_str(), std::ios_base::out));
        // The stream is handed over only after its file is open. From then on this class keeps no
        // pointer to it and ends it through CloseLogFile.
        SetLogStream(log);
        EXPECT_TRUE(IsLogFileOpen());
    }
    // The body of a destructor runs before the members are destroyed, so the log file is closed
    // before its folder goes.
    ~BlobLogOpen() { CloseLogFile(); }

private:
    TempFolder fFolder;
};
}

TEST_F(BlobSourceTest, FailuresAreTracedInOrderOnlyWhileTheLogIsOpen)
{
    BlobFakeTime time;
    Synchronise();
    struct Case
    {
        const char* name;
        std::function<Bytes(const Bytes&)> answer;   // of command 0x37
        // Parts of the text, not the whole of it, because values such as the rolling counter
        // change from one command to the next.
        std::vector<const wchar_t*> traces;           // in this order
        bool cancelled;
    };
    const std::vector<Case> cases = {
        {"silence", [](const Bytes&) { return Bytes(); },
         {L"Blob cmd sent: 37h ; length = 5h ; rolling counter = ", L"Timed out waiting for blob command response.",
          L"\nError waiting for response to 37h blob cmd.\n"},
         false},
        {"cancelled", [](const Bytes&) { return Bytes(); }, {L"\nError waiting for response to 37h blob cmd.\n"}, true},
        {"another signature", [](const Bytes& c) { return ResponseBlob(c[4], uint8_t(c[2] + 1), {}); },
         {L"Blob cmd response signature did not match: expected signature = ", L"h ; received signature = ",
          L"Error waiting for response to 37h blob cmd."},
         false},
        {"refused", [](const Bytes& c) { return ResponseBlob(c[4], c[2], {}, kBlobFlagError); },
         {L"\nBlob device reported an error over the wire. cmd sent = 37h. cmd returned = 37h.\n"}, false},
        {"another command", [](const Bytes& c) { return ResponseBlob(0x3a, c[2], {}); },
         {L"\nBlob device reported cmd response mismatch. cmd sent = 37h. cmd returned = 3ah.\n"}, false},
        {"too short", [](const Bytes&) { return SealBlob({kBlobTypeResponse | 0x18, 0, 0, 0, 0x37}); },
         {L"Reported blob length is too small for cmd response header!", L"Error waiting for response to 37h"}, false},
        {"bad checksum", [](const Bytes& c) {
             Bytes b = ResponseBlob(c[4], c[2], {});
             // One flipped bit makes the source drop the answer before it is queued, so the
             // command ends in a time-out as if nothing had come.
             b[3] ^= 0x40;
             return b;
         },
         {L"Input blob discarded because of bad checksum.", L"Timed out waiting for blob command response."}, false},
        {"unknown type", [](const Bytes&) { return SealBlob({0x60, 0, 0, 0, 1, 2}); },
         {L"Unrecognized blob received: type = 60h ; length = 6h", L"Timed out waiting"}, false},
    };
    // All cases run first without a log, where no text at all may appear, and then again with one.
    // The result is -1 both times, so the log changes only what is traced.
    for (bool logOpen : {false, true})
        for (const Case& c : cases)
        {
            // Lives for one pass only. It is declared before the capture, so the capture ends
            // first and the log closes after it.
            std::unique_ptr<BlobLogOpen> log(logOpen ? new BlobLogOpen : nullptr);
            platform.unit.custom = [&](const Bytes& command, Bytes* answer) {
                *answer = c.answer(command);
                return true;
            };
            TraceCapture traces;
            const bool cancel = c.cancelled;
            EXPECT_EQ(source.SendCmdAndGetResponse(0x37, nullptr, 0, nullptr, nullptr, 50, &cancel), -1) << c.name;
            const cppstring text = traces.Text();
            if (!logOpen)
            {
                EXPECT_TRUE(text.empty()) << c.name << ": " << text;
                continue;
            }
            size_t at = 0;
            for (const wchar_t* expected : c.traces)
            {
                const size_t found = text.find(expected, at);
                EXPECT_NE(found, cppstring::npos) << c.name << " lacks or misplaces \"" << cppstring(expected)
                                                  << "\" in: " << text;
                // The next search starts behind this hit, which is what checks the order. After a
                // miss the position stays, so the remaining texts are still looked for and
                // reported on their own.
                if (found != cppstring::npos)
                    at = found + 1;
            }
            if (c.cancelled)
            {
                // A cancelled wait and a time-out end in the same error line, so only the missing
                // time-out message tells them apart.
                EXPECT_EQ(text.find(L"Timed out"), cppstring::npos) << c.name;
            }
            source.ClearResponseBuffer();
        }
}
