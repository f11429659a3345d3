// The simulated wireless unit at the byte level: command blobs written
// through a wireless device, the bytes its read callback receives.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "core/devices/GQuistrelDevice.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/DDSRecord.h"
#include "tests/support/SimulatedQuistrelUnit.h"

namespace
{
// The clock seam at a time the test moves.
class QuistrelUnitTestClock
{
public:
    QuistrelUnitTestClock()
    {
        SetClockHook([this] { return fMicroseconds.load(); });
        SetSleepHook([this](int ms) { fMicroseconds += int64_t(ms) * 1000; });
    }
    ~QuistrelUnitTestClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }
    void AdvanceMs(int64_t ms) { fMicroseconds += ms * 1000; }

private:
    std::atomic<int64_t> fMicroseconds{1000000};
};

struct QuistrelUnitBlob
{
    std::vector<uint8_t> bytes;
    uint8_t Flags() const { return bytes[0]; }
    std::vector<uint8_t> Payload() const { return std::vector<uint8_t>(bytes.begin() + 6, bytes.end()); }
};

// A unit with a wireless device open on it that keeps what its callback got.
class QuistrelUnitRig
{
public:
    QuistrelUnitRig() : platform(&unit)
    {
        device = std::make_unique<GQuistrelDevice>(kStdTypeDeviceIOBluetooth, nullptr, unit.GetPort());
        device->SetReadCallback(&QuistrelUnitRig::Callback, this);
        EXPECT_EQ(device->Open(nullptr), 0);
    }
    ~QuistrelUnitRig() { device.reset(); }

    void Write(const std::vector<uint8_t>& bytes)
    {
        uint32_t count = uint32_t(bytes.size());
        ASSERT_EQ(device->Write(bytes.data(), &count), 0);
    }
    void Send(uint8_t command, uint8_t counter, const std::vector<uint8_t>& parameters = {})
    {
        Write(MakeQuistrelCommandBlob(command, counter, parameters));
    }
    // Everything delivered so far, taken.
    std::vector<uint8_t> Take()
    {
        EXPECT_TRUE(unit.Settle());
        std::lock_guard<std::mutex> lock(fMutex);
        std::vector<uint8_t> bytes;
        bytes.swap(fBytes);
        return bytes;
    }
    std::vector<size_t> TakeDeliverySizes()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        std::vector<size_t> sizes;
        sizes.swap(fSizes);
        return sizes;
    }
    // The delivered bytes cut into blobs, each with a good checksum.
    std::vector<QuistrelUnitBlob> TakeBlobs()
    {
        const std::vector<uint8_t> bytes = Take();
        std::vector<QuistrelUnitBlob> blobs;
        for (size_t at = 0; at < bytes.size();)
        {
            const size_t length = bytes[at + 1];
            EXPECT_GE(length, 6u);
            EXPECT_LE(at + length, bytes.size());
            if (length < 4 || at + length > bytes.size())
                break;
            QuistrelUnitBlob blob{std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + length))};
            EXPECT_EQ(blob.bytes[3], QuistrelBlobChecksum(blob.bytes.data()));
            blobs.push_back(blob);
            at += length;
        }
        return blobs;
    }
    // The single response blob to one command.
    QuistrelUnitBlob Exchange(uint8_t command, uint8_t counter, const std::vector<uint8_t>& parameters = {})
    {
        Send(command, counter, parameters);
        const std::vector<QuistrelUnitBlob> blobs = TakeBlobs();
        EXPECT_EQ(blobs.size(), 1u);
        if (blobs.empty())
            return {};
        EXPECT_EQ(blobs[0].bytes[4], command);
        EXPECT_EQ(blobs[0].bytes[5], counter);
        return blobs[0];
    }

    SimulatedQuistrelUnit unit;
    SimulatedQuistrelPlatform platform;
    std::unique_ptr<GQuistrelDevice> device;

private:
    static int32_t Callback(uint8_t* bytes, int32_t count, void* context)
    {
        auto* rig = static_cast<QuistrelUnitRig*>(context);
        std::lock_guard<std::mutex> lock(rig->fMutex);
        rig->fBytes.insert(rig->fBytes.end(), bytes, bytes + count);
        rig->fSizes.push_back(size_t(count));
        return 0;
    }

    std::mutex fMutex;
    std::vector<uint8_t> fBytes;
    std::vector<size_t> fSizes;
};

std::vector<uint8_t> QuistrelUnitLE32Bytes(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

constexpr uint8_t kQuistrelUnitOK = 0x98;      // response, first and last
constexpr uint8_t kQuistrelUnitError = 0x9C;   // the same with the error flag
}

TEST(QuistrelUnit, AnswersTheStopWithTheSynchronisationAnswer)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    const std::vector<uint8_t> stop = MakeQuistrelCommandBlob(26, 0x7E, {});
    ASSERT_EQ(stop.size(), 25u);
    EXPECT_TRUE(std::equal(stop.begin() + 5, stop.end(), kBlobSyncGuardPattern));
    rig.Write(stop);
    const std::vector<uint8_t> bytes = rig.Take();
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[0] & 0xE0, 0xA0);
    EXPECT_EQ(bytes[0] & 0x18, 0x18);
    EXPECT_EQ(bytes[1], 26);
    EXPECT_EQ(bytes[3], QuistrelBlobChecksum(bytes.data()));
    EXPECT_EQ(bytes[4], 26);
    EXPECT_EQ(bytes[5], 0x7E);
    EXPECT_TRUE(std::equal(bytes.begin() + 6, bytes.end(), kBlobSyncAnswerPattern));

    // Without the guard bytes the stop is refused: no synchronisation answer.
    std::vector<uint8_t> unguarded{0x40, 5, 0x7D, 0, 26};
    unguarded[3] = QuistrelBlobChecksum(unguarded.data());
    rig.Write(unguarded);
    const std::vector<QuistrelUnitBlob> blobs = rig.TakeBlobs();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].Flags(), kQuistrelUnitError);
    EXPECT_EQ(blobs[0].bytes.size(), 6u);
}

TEST(QuistrelUnit, ChecksumSumsEveryByteButTheFourth)
{
    struct Case
    {
        std::vector<uint8_t> blob;
        uint8_t sum;
    };
    const Case cases[] = {
        {{0x40, 5, 0xFF, 0x00, 16}, uint8_t(0x40 + 5 + 0xFF + 16)},
        {{0x40, 7, 0x01, 0xEE, 27, 0x80, 0x90}, uint8_t(0x40 + 7 + 1 + 27 + 0x80 + 0x90)},
        // A length below 5: bytes 0 to 2 alone.
        {{0x20, 3, 0x10, 0x00, 0x77}, uint8_t(0x20 + 3 + 0x10)},
        {{0x20, 0, 0x10, 0x00, 0x77}, uint8_t(0x20 + 0x10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuistrelBlobChecksum(c.blob.data()), c.sum) << int(c.blob[1]);
}

TEST(QuistrelUnit, AnswersEachCommandOfItsTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> before;
        uint8_t command;
        std::vector<uint8_t> parameters;
        uint8_t flags;
        std::vector<uint8_t> payload;
    };
    const Case cases[] = {
        {"device ID", {}, 32, {}, kQuistrelUnitOK, {0x00, 0x16, 0xA4, 0x65, 0x00, 0x01}},
        {"indicator at first", {}, 30, {2}, kQuistrelUnitOK, {2, 0x40, 0x10}},
        {"indicator set", {{29, {2, 0x80, 0x10}}}, 30, {2}, kQuistrelUnitOK, {2, 0x80, 0x10}},
        {"indicator set answers empty", {}, 29, {2, 0xC0, 0x10}, kQuistrelUnitOK, {}},
        {"indicator without its number", {}, 30, {}, kQuistrelUnitError, {}},
        {"period at first", {}, 28, {}, kQuistrelUnitOK, {100, 0, 0, 0}},
        {"period set", {{27, QuistrelUnitLE32Bytes(16)}}, 28, {}, kQuistrelUnitOK, {16, 0, 0, 0}},
        {"period of 65535 ticks", {{27, QuistrelUnitLE32Bytes(65535)}}, 28, {}, kQuistrelUnitOK, {0xFF, 0xFF, 0, 0}},
        {"period of 0 refused", {}, 27, QuistrelUnitLE32Bytes(0), kQuistrelUnitError, {}},
        {"period of 65536 refused", {}, 27, QuistrelUnitLE32Bytes(65536), kQuistrelUnitError, {}},
        {"refused period kept", {{27, QuistrelUnitLE32Bytes(0)}}, 28, {}, kQuistrelUnitOK, {100, 0, 0, 0}},
        {"mask", {}, 44, {0x26, 0, 0, 0}, kQuistrelUnitOK, {}},
        {"start", {}, 24, {}, kQuistrelUnitOK, {}},
        {"stop", {}, 25, {}, kQuistrelUnitOK, {}},
        {"clear overflow", {}, 52, {}, kQuistrelUnitOK, {}},
        {"live setup of 29 bytes", {}, 46, std::vector<uint8_t>(29, 0), kQuistrelUnitError, {}},
        {"unknown command", {}, 99, {}, kQuistrelUnitError, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        uint8_t counter = 0xFF;
        for (const auto& command : c.before)
            rig.Exchange(command.first, counter--, command.second);
        const QuistrelUnitBlob answer = rig.Exchange(c.command, counter, c.parameters);
        if (answer.bytes.empty())
            continue;
        EXPECT_EQ(answer.Flags(), c.flags);
        EXPECT_EQ(answer.Payload(), c.payload);
    }
}

TEST(QuistrelUnit, StatusHasThirtyNineBytesWithVersionActivityAndFlags)
{
    struct Case
    {
        const char* name;
        uint8_t flags;
        int busy;
        int cleanup;
        uint8_t byte0;
        uint8_t byte6;
        uint8_t byte7;
        uint8_t byte8;
    };
    const Case cases[] = {
        {"idle", 0, 100, 100, 0, 0, 0, 0},
        {"battery low", 0x0C, 100, 100, 0x0C, 0, 0, 0},
        {"busy", 0, 50, 100, 0, 0x02, 50, 0},
        {"cleaning up", 0, 100, 30, 0, 0x04, 0, 30},
        {"both", 0, 0, 99, 0, 0x06, 0, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        rig.unit.SetFirmwareVersion(0x01, 0x07);
        rig.unit.SetStatusFlags(c.flags);
        rig.unit.SetBusyProgress(c.busy);
        rig.unit.SetCleanupProgress(c.cleanup);
        const std::vector<uint8_t> status = rig.Exchange(16, 0x33).Payload();
        ASSERT_EQ(status.size(), 39u);
        EXPECT_EQ(status[0], c.byte0);
        EXPECT_EQ(status[1], 0x07);
        EXPECT_EQ(status[2], 0x01);
        EXPECT_EQ(status[5], 0);
        EXPECT_EQ(status[6], c.byte6);
        EXPECT_EQ(status[7], c.byte7);
        EXPECT_EQ(status[8], c.byte8);
        // Stuck without a step: the next status reads the same.
        EXPECT_EQ(rig.Exchange(16, 0x32).Payload(), status);
    }
}

TEST(QuistrelUnit, BusyWorkAdvancesByItsStepUntilItEnds)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.unit.SetBusyProgress(50);
    rig.unit.SetCleanupProgress(80);
    rig.unit.SetProgressStep(25);
    const std::vector<std::vector<uint8_t>> expected = {{0x06, 50, 80}, {0x02, 75, 0}, {0x00, 0, 0}};
    // 80 + 25 ends the clean-up after the first answer; 75 + 25 the busy work.
    const std::vector<std::vector<uint8_t>> seen = [&] {
        std::vector<std::vector<uint8_t>> rows;
        for (uint8_t counter = 10; counter > 7; --counter)
        {
            const std::vector<uint8_t> status = rig.Exchange(16, counter).Payload();
            rows.push_back({status[6], status[7], status[8]});
        }
        return rows;
    }();
    EXPECT_EQ(seen, expected);
}

TEST(QuistrelUnit, ReadsAndWritesItsMemories)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    std::vector<uint8_t> pattern(6144);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 7 + 3);
    rig.unit.SetMemory(0xFF, 1000, pattern);

    // 6144 bytes in 25 blobs of at most 249 payload bytes: first, plain, last.
    rig.Send(39, 0x44, {0xFF, 0xE8, 0x03, 0, 0, 0x00, 0x18});
    const std::vector<QuistrelUnitBlob> blobs = rig.TakeBlobs();
    ASSERT_EQ(blobs.size(), 25u);
    std::vector<uint8_t> read;
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        const uint8_t expected = i == 0 ? 0x88 : i + 1 == blobs.size() ? 0x90 : 0x80;
        EXPECT_EQ(blobs[i].Flags(), expected) << i;
        EXPECT_EQ(blobs[i].bytes[4], 39);
        EXPECT_EQ(blobs[i].bytes[5], 0x44);
        EXPECT_LE(blobs[i].bytes.size(), 255u);
        const std::vector<uint8_t> payload = blobs[i].Payload();
        read.insert(read.end(), payload.begin(), payload.end());
    }
    EXPECT_EQ(read, pattern);

    // A write of 244 bytes lands where it says.
    std::vector<uint8_t> write{0xFF, 0x10, 0x00, 0, 0, 244};
    for (int i = 0; i < 244; ++i)
        write.push_back(uint8_t(255 - i));
    EXPECT_EQ(rig.Exchange(33, 0x43, write).Flags(), kQuistrelUnitOK);
    EXPECT_EQ(rig.unit.GetMemory(0xFF, 16, 244), std::vector<uint8_t>(write.begin() + 6, write.end()));

    // The channel-enable byte is the main area's last byte, 0xFF at first.
    EXPECT_EQ(rig.Exchange(39, 0x42, {0xFF, 0xFF, 0x5F, 0, 0, 1, 0}).Payload(), std::vector<uint8_t>{0xFF});
    EXPECT_EQ(rig.Exchange(33, 0x41, {0xFF, 0xFF, 0x5F, 0, 0, 1, 0x28}).Flags(), kQuistrelUnitOK);
    EXPECT_EQ(rig.Exchange(39, 0x40, {0xFF, 0xFF, 0x5F, 0, 0, 1, 0}).Payload(), std::vector<uint8_t>{0x28});

    // The force records and the unit's own pass the strict checksum test.
    for (uint8_t memory : {1, 2, 7})
    {
        const std::vector<uint8_t> record = rig.Exchange(39, memory, {memory, 0, 0, 0, 0, 128, 0}).Payload();
        ASSERT_EQ(record.size(), 128u);
        DDSRecord device;
        std::copy(record.begin(), record.end(), device.Bytes());
        EXPECT_TRUE(VerifyDDSChecksum(&device, true)) << int(memory);
    }
}

TEST(QuistrelUnit, RefusesMemoryRequestsOutsideItsMemories)
{
    struct Case
    {
        const char* name;
        uint8_t command;
        std::vector<uint8_t> parameters;
    };
    const Case cases[] = {
        {"read past the main area", 39, {0xFF, 0xFF, 0x5F, 0, 0, 2, 0}},
        {"read more than 6144", 39, {0xFF, 0, 0, 0, 0, 0x01, 0x18}},
        {"read past a record", 39, {1, 0x7F, 0, 0, 0, 2, 0}},
        {"read of memory 8", 39, {8, 0, 0, 0, 0, 1, 0}},
        {"read of memory 0", 39, {0, 0, 0, 0, 0, 1, 0}},
        {"read of 6 parameters", 39, {0xFF, 0, 0, 0, 0, 1}},
        {"write past the main area", 33, {0xFF, 0xFF, 0x5F, 0, 0, 2, 1, 2}},
        {"write of a length it does not carry", 33, {0xFF, 0, 0, 0, 0, 3, 1, 2}},
        {"write far past the end", 33, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        EXPECT_EQ(rig.Exchange(c.command, 0x20, c.parameters).Flags(), kQuistrelUnitError);
        EXPECT_EQ(rig.unit.GetMemory(0xFF, 0x5FFF, 1), std::vector<uint8_t>{0xFF});
    }
}

namespace
{
struct QuistrelUnitSamples
{
    uint8_t mask = 0;
    std::vector<uint16_t> first;              // first sample number of each blob
    std::vector<size_t> counts;               // samples of each blob
    std::map<int, std::vector<uint16_t>> codes;   // per channel, in order
};

QuistrelUnitSamples QuistrelUnitUnpack(const std::vector<QuistrelUnitBlob>& blobs)
{
    QuistrelUnitSamples samples;
    for (const QuistrelUnitBlob& blob : blobs)
    {
        EXPECT_EQ(blob.Flags() & 0xE0, 0x20);
        const uint8_t mask = blob.bytes[6];
        const size_t n = blob.bytes[7];
        samples.mask = mask;
        samples.first.push_back(uint16_t(blob.bytes[4] | blob.bytes[5] << 8));
        samples.counts.push_back(n);
        std::vector<int> channels;
        for (int k = 0; k < 8; ++k)
            if ((mask >> k) & 1)
                channels.push_back(k);
        EXPECT_EQ(blob.bytes.size(), 8 + 2 * channels.size() * n);
        for (size_t s = 0; s < n; ++s)
            for (size_t p = 0; p < channels.size(); ++p)
            {
                const size_t at = 8 + 2 * p + 2 * channels.size() * s;
                samples.codes[channels[p]].push_back(uint16_t(blob.bytes[at] | blob.bytes[at + 1] << 8));
            }
    }
    return samples;
}
}

TEST(QuistrelUnit, StreamsTheSignalsAtThePeriodOnTheClock)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.unit.SetSignal(1, [](double seconds) { return seconds * 10.0; });
    rig.unit.SetSignal(5, [](double) { return 5.5; });   // held to the top code
    rig.Exchange(27, 0xFF, QuistrelUnitLE32Bytes(10));
    rig.Exchange(44, 0xFE, {0x22, 0, 0, 0});
    rig.Exchange(24, 0xFD);

    // Nothing before the clock moves; sample k at k periods, sent when the
    // first waiting sample is 50 ms old.
    EXPECT_TRUE(rig.Take().empty());
    clock.AdvanceMs(59);
    EXPECT_TRUE(rig.Take().empty());
    clock.AdvanceMs(1);
    QuistrelUnitSamples samples = QuistrelUnitUnpack(rig.TakeBlobs());
    EXPECT_EQ(samples.mask, 0x22);
    EXPECT_EQ(samples.counts, std::vector<size_t>{6});
    EXPECT_EQ(samples.first, std::vector<uint16_t>{1});
    // A full blob goes at once.
    clock.AdvanceMs(100);
    samples = QuistrelUnitUnpack(rig.TakeBlobs());
    EXPECT_EQ(samples.counts, std::vector<size_t>{10});
    EXPECT_EQ(samples.first, std::vector<uint16_t>{7});
    std::vector<uint16_t> ramp;
    for (int k = 7; k <= 16; ++k)
        ramp.push_back(uint16_t(std::floor(0.1 * k * 4096.0 / 5.0 + 0.5)));
    EXPECT_EQ(samples.codes[1], ramp);
    EXPECT_EQ(samples.codes[5], std::vector<uint16_t>(10, 4095));

    clock.AdvanceMs(35);
    EXPECT_TRUE(rig.Take().empty());
    clock.AdvanceMs(25);
    samples = QuistrelUnitUnpack(rig.TakeBlobs());
    EXPECT_EQ(samples.counts, std::vector<size_t>{6});
    EXPECT_EQ(samples.first, std::vector<uint16_t>{17});

    // The stop sends what is due, then its answer; then nothing more.
    clock.AdvanceMs(25);
    rig.Send(25, 0xFC);
    std::vector<QuistrelUnitBlob> blobs = rig.TakeBlobs();
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(QuistrelUnitUnpack({blobs[0]}).first, std::vector<uint16_t>{23});
    EXPECT_EQ(QuistrelUnitUnpack({blobs[0]}).counts, std::vector<size_t>{2});
    EXPECT_EQ(blobs[1].Flags(), kQuistrelUnitOK);
    EXPECT_EQ(blobs[1].bytes[4], 25);
    EXPECT_FALSE(rig.unit.IsMeasuring());
    clock.AdvanceMs(1000);
    EXPECT_TRUE(rig.Take().empty());
}

TEST(QuistrelUnit, TenSecondsAtTheTopRateArriveWithoutWaiting)
{
    struct Case
    {
        uint8_t mask;
        uint32_t ticks;
        size_t perBlob;
    };
    // Force alone at 1 ms; force and three accelerations at 2 ms; all eight
    // channels hold 15 samples a blob at most.
    const Case cases[] = {{0x06, 1, 10}, {0x76, 2, 10}, {0xFF, 1, 15}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mask));
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        rig.unit.SetSamplesPerBlob(100);
        if (c.mask != 0xFF)
            rig.unit.SetSamplesPerBlob(10);
        rig.unit.SetRawSignal(2, [](int64_t sample) { return uint16_t(sample); });
        rig.Exchange(27, 1, QuistrelUnitLE32Bytes(c.ticks));
        rig.Exchange(44, 2, {c.mask, 0, 0, 0});
        rig.Exchange(24, 3);
        // The stop sends the last samples still waiting.
        clock.AdvanceMs(10000);
        rig.Send(25, 4);
        std::vector<QuistrelUnitBlob> blobs = rig.TakeBlobs();
        ASSERT_FALSE(blobs.empty());
        EXPECT_EQ(blobs.back().bytes[4], 25);
        blobs.pop_back();
        const QuistrelUnitSamples samples = QuistrelUnitUnpack(blobs);
        const size_t expected = 10000 / c.ticks;
        ASSERT_EQ(samples.codes.at(2).size(), expected);
        for (size_t i = 0; i < expected; ++i)
            ASSERT_EQ(samples.codes.at(2)[i], uint16_t(i + 1)) << i;
        for (size_t n : samples.counts)
            EXPECT_LE(n, c.perBlob);
        for (const QuistrelUnitBlob& blob : blobs)
            EXPECT_LE(blob.bytes.size(), 255u);
    }
}

TEST(QuistrelUnit, TheLiveSetupSetsMaskPeriodAndSampleCount)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    std::vector<uint8_t> setup(30, 0);
    const std::vector<uint8_t> count = QuistrelUnitLE32Bytes(5);
    std::copy(count.begin(), count.end(), setup.begin() + 10);
    setup[18] = 0x08;
    setup[22] = 20;
    rig.Exchange(46, 9, setup);
    EXPECT_EQ(rig.unit.GetMask(), 0x08);
    EXPECT_EQ(rig.unit.GetPeriodTicks(), 20u);
    rig.Exchange(24, 8);
    clock.AdvanceMs(1000);
    QuistrelUnitSamples samples = QuistrelUnitUnpack(rig.TakeBlobs());
    EXPECT_EQ(samples.codes[3].size(), 5u);
    EXPECT_FALSE(rig.unit.IsMeasuring());

    // -1: no limit.
    std::fill(setup.begin() + 10, setup.begin() + 14, 0xFF);
    rig.Exchange(46, 7, setup);
    rig.Exchange(24, 6);
    clock.AdvanceMs(1000);
    EXPECT_EQ(QuistrelUnitUnpack(rig.TakeBlobs()).codes[3].size(), 50u);
    EXPECT_TRUE(rig.unit.IsMeasuring());
}

TEST(QuistrelUnit, TheResynchronisingStopDropsWhatWasNotSent)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.Exchange(27, 1, QuistrelUnitLE32Bytes(10));
    rig.Exchange(44, 2, {0x02, 0, 0, 0});
    rig.Exchange(24, 3);
    clock.AdvanceMs(30);
    rig.Write(MakeQuistrelCommandBlob(26, 4, {}));
    const std::vector<uint8_t> bytes = rig.Take();
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[4], 26);
    EXPECT_FALSE(rig.unit.IsMeasuring());
    // A new start numbers its samples from 1 again.
    rig.Exchange(24, 5);
    clock.AdvanceMs(100);
    EXPECT_EQ(QuistrelUnitUnpack(rig.TakeBlobs()).first, std::vector<uint16_t>{1});
}

TEST(QuistrelUnit, AnOverflowEndsTheStreamUntilCleared)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.unit.SetOverflowAfterSamples(20, 0x60);
    rig.Exchange(27, 1, QuistrelUnitLE32Bytes(50));
    rig.Exchange(44, 2, {0x06, 0, 0, 0});
    rig.Exchange(24, 3);
    clock.AdvanceMs(10000);
    EXPECT_EQ(QuistrelUnitUnpack(rig.TakeBlobs()).codes[1].size(), 20u);
    clock.AdvanceMs(10000);
    EXPECT_TRUE(rig.Take().empty());
    std::vector<uint8_t> status = rig.Exchange(16, 4).Payload();
    EXPECT_EQ(status[0], 0x40);
    EXPECT_EQ(status[5], 0x60);
    EXPECT_EQ(rig.Exchange(52, 5).Flags(), kQuistrelUnitOK);
    status = rig.Exchange(16, 6).Payload();
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[5], 0);
}

TEST(QuistrelUnit, FaultsChangeTheBytesItSends)
{
    enum Fault
    {
        kNone,
        kDrop,
        kRepeat,
        kCorrupt
    };
    struct Case
    {
        const char* name;
        Fault fault;
        uint64_t at;
        uint64_t count;
    };
    const Case cases[] = {
        {"none", kNone, 0, 0},        {"drop the first", kDrop, 0, 1},    {"drop two inside", kDrop, 7, 2},
        {"drop the last", kDrop, 11, 1}, {"drop the last two", kDrop, 10, 2}, {"repeat one", kRepeat, 4, 1},
        {"repeat three", kRepeat, 9, 3}, {"corrupt the length", kCorrupt, 1, 0x01},
        {"corrupt the checksum", kCorrupt, 3, 0xFF},
    };
    // The answer to 32, 12 bytes, as the unit sends it without a fault.
    std::vector<uint8_t> clean;
    {
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        rig.Send(32, 0x55);
        clean = rig.Take();
        ASSERT_EQ(clean.size(), 12u);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        const uint64_t base = rig.unit.StreamPosition();
        EXPECT_EQ(base, 0u);
        std::vector<uint8_t> expected;
        for (uint64_t i = 0; i < clean.size(); ++i)
        {
            const bool inside = i >= c.at && i < c.at + c.count;
            if (c.fault == kDrop && inside)
                continue;
            expected.push_back(c.fault == kCorrupt && i == c.at ? uint8_t(clean[i] ^ c.count) : clean[i]);
            if (c.fault == kRepeat && inside)
                expected.push_back(clean[i]);
        }
        if (c.fault == kDrop)
            rig.unit.DropBytes(base + c.at, c.count);
        if (c.fault == kRepeat)
            rig.unit.RepeatBytes(base + c.at, c.count);
        if (c.fault == kCorrupt)
            rig.unit.CorruptByte(base + c.at, uint8_t(c.count));
        rig.Send(32, 0x55);
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_EQ(rig.unit.StreamPosition(), 12u);
        // The fault is spent: the next answer comes whole.
        rig.Send(32, 0x54);
        const std::vector<uint8_t> next = rig.Take();
        ASSERT_EQ(next.size(), 12u);
        EXPECT_EQ(next[3], QuistrelBlobChecksum(next.data()));
    }
}

TEST(QuistrelUnit, DeliveriesAreSplitWhereTold)
{
    struct Case
    {
        const char* name;
        int chunk;
        std::vector<uint64_t> splits;
        std::vector<size_t> sizes;
    };
    // The synchronisation answer (26 bytes) and the device ID (12 bytes),
    // written together.
    const Case cases[] = {
        {"at once", 0, {}, {38}},
        {"every byte", 1, {}, std::vector<size_t>(38, 1)},
        {"chunks of 10", 10, {}, {10, 10, 10, 8}},
        {"the answer over two deliveries", 0, {13}, {13, 25}},
        {"between the blobs and inside the second", 0, {26, 30}, {26, 4, 8}},
        {"chunks and a split", 16, {20}, {16, 4, 16, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        rig.unit.SetChunkSize(c.chunk);
        for (uint64_t split : c.splits)
            rig.unit.SplitBefore(split);
        std::vector<uint8_t> both = MakeQuistrelCommandBlob(26, 0x10, {});
        const std::vector<uint8_t> id = MakeQuistrelCommandBlob(32, 0x0F, {});
        both.insert(both.end(), id.begin(), id.end());
        rig.Write(both);
        const std::vector<uint8_t> bytes = rig.Take();
        ASSERT_EQ(bytes.size(), 38u);
        EXPECT_TRUE(std::equal(bytes.begin() + 6, bytes.begin() + 26, kBlobSyncAnswerPattern));
        EXPECT_EQ(rig.TakeDeliverySizes(), c.sizes);
    }
}

TEST(QuistrelUnit, ASilentUnitLosesCommandsAndSendsNothing)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.Exchange(27, 1, QuistrelUnitLE32Bytes(10));
    rig.Exchange(44, 2, {0x02, 0, 0, 0});
    rig.Exchange(24, 3);
    rig.unit.SetSilent(true);
    clock.AdvanceMs(1000);
    rig.Send(28, 4);
    rig.Send(27, 5, QuistrelUnitLE32Bytes(20));
    EXPECT_TRUE(rig.Take().empty());
    std::vector<SimulatedQuistrelUnit::Command> commands = rig.unit.GetCommands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[3].id, 28);
    EXPECT_TRUE(commands[3].lost);
    EXPECT_TRUE(commands[4].lost);
    EXPECT_FALSE(commands[2].lost);
    // Back in range: the lost period never took effect, the stream goes on
    // from where it is, and what was sent meanwhile is gone.
    rig.unit.SetSilent(false);
    EXPECT_EQ(rig.Exchange(28, 6).Payload(), (std::vector<uint8_t>{10, 0, 0, 0}));
    clock.AdvanceMs(100);
    const QuistrelUnitSamples samples = QuistrelUnitUnpack(rig.TakeBlobs());
    ASSERT_FALSE(samples.first.empty());
    EXPECT_EQ(samples.first.front(), 101);
}

TEST(QuistrelUnit, AnIgnoredCommandIsLostAndOthersAreAnswered)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.unit.SetIgnoredCommand(16, true);
    rig.Send(16, 9);
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(rig.Exchange(32, 8).Flags(), kQuistrelUnitOK);
    rig.unit.SetIgnoredCommand(16, false);
    EXPECT_EQ(rig.Exchange(16, 7).Payload().size(), 39u);

    // Only the next one lost, as a unit that misses one status does.
    rig.unit.IgnoreNext(16, 1);
    rig.Send(16, 6);
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(rig.Exchange(16, 5).Payload().size(), 39u);
    const std::vector<SimulatedQuistrelUnit::Command> commands = rig.unit.GetCommands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_TRUE(commands[3].lost);
    EXPECT_FALSE(commands[4].lost);
}

TEST(QuistrelUnit, DropsBadCommandBlobsAndTakesTheNextGoodOne)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> garbage;
        int rejected;
    };
    std::vector<uint8_t> badChecksum = MakeQuistrelCommandBlob(32, 3, {});
    badChecksum[3] ^= 0x01;
    const Case cases[] = {
        {"a bad checksum", badChecksum, 1},
        {"stray bytes", {0x00, 0x13, 0x80}, 3},
        {"a length below 5", {0x40, 0x04}, 2},
        {"a response blob", {0x80, 0x06, 0x00, 0x86, 0x00, 0x00}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        rig.Write(c.garbage);
        EXPECT_TRUE(rig.Take().empty());
        EXPECT_EQ(rig.Exchange(32, 2).Flags(), kQuistrelUnitOK);
        EXPECT_EQ(rig.unit.GetRejectedCommandCount(), c.rejected);
        ASSERT_EQ(rig.unit.GetCommands().size(), 1u);
    }
}

TEST(QuistrelUnit, ACommandSplitOverWritesIsTakenWhole)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    const std::vector<uint8_t> blob = MakeQuistrelCommandBlob(27, 0x21, QuistrelUnitLE32Bytes(250));
    for (uint8_t byte : blob)
        rig.Write({byte});
    const std::vector<QuistrelUnitBlob> blobs = rig.TakeBlobs();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].bytes[5], 0x21);
    EXPECT_EQ(rig.unit.GetPeriodTicks(), 250u);
}

TEST(QuistrelUnit, TheScanFindsTheUnitsPortWhileInRange)
{
    SimulatedQuistrelUnit unit;
    SimulatedQuistrelPlatform platform(&unit);
    cppstring error;
    const std::vector<GPortRef> found = OSScanForBluetoothDevices(kBluetoothDeviceNamePrefix, &error);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].portType, 3);
    EXPECT_EQ(found[0].displayName, L"TalbrixHNTX 6501");
    EXPECT_EQ(OSGetBluetoothPorts(40), found);
    EXPECT_TRUE(OSGetBluetoothPorts(33).empty());
    EXPECT_TRUE(OSScanForBluetoothDevices(L"Other", &error).empty());
    platform.SetInRange(false);
    EXPECT_TRUE(OSScanForBluetoothDevices(kBluetoothDeviceNamePrefix, &error).empty());
    EXPECT_TRUE(OSGetBluetoothPorts(40).empty());
}

TEST(QuistrelUnit, AForceDrivesBothRangesThroughTheirRecords)
{
    struct Case
    {
        double force;
        double fineVolts;     // (force + 10) / 4
        double coarseVolts;   // (force + 50) / 20
    };
    // Past a range's end its code is held.
    const Case cases[] = {{0.0, 2.5, 2.5}, {5.0, 3.75, 2.75}, {-8.0, 0.5, 2.1}, {30.0, 5.0, 4.0}, {-45.0, 0.0, 0.25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.force);
        QuistrelUnitTestClock clock;
        QuistrelUnitRig rig;
        const double force = c.force;
        rig.unit.SetForceSignal([force](double) { return force; });
        rig.Exchange(27, 1, QuistrelUnitLE32Bytes(1));
        rig.Exchange(44, 2, {0x06, 0, 0, 0});
        rig.Exchange(24, 3);
        clock.AdvanceMs(10);
        QuistrelUnitSamples samples = QuistrelUnitUnpack(rig.TakeBlobs());
        const auto code = [](double volts) { return uint16_t(std::min(4095.0, std::floor(volts * 4096.0 / 5.0 + 0.5))); };
        EXPECT_EQ(samples.codes[1], std::vector<uint16_t>(10, code(c.fineVolts)));
        EXPECT_EQ(samples.codes[2], std::vector<uint16_t>(10, code(c.coarseVolts)));
    }
}

TEST(QuistrelUnit, OnlyTheOpenDeviceReceivesAndClosingStopsDelivery)
{
    QuistrelUnitTestClock clock;
    QuistrelUnitRig rig;
    rig.Exchange(27, 1, QuistrelUnitLE32Bytes(1));
    rig.Exchange(44, 2, {0xFF, 0, 0, 0});
    rig.Exchange(24, 3);
    // Closing while the unit streams ends the deliveries; the unit goes on.
    clock.AdvanceMs(500);
    EXPECT_EQ(QuistrelUnitUnpack(rig.TakeBlobs()).first.front(), 1);
    clock.AdvanceMs(5);
    EXPECT_EQ(rig.device->Close(), 0);
    EXPECT_FALSE(rig.unit.Settle());
    clock.AdvanceMs(500);
    EXPECT_TRUE(rig.unit.IsMeasuring());
    // Open again: the stream resumes with the samples now due.
    EXPECT_EQ(rig.device->Open(nullptr), 0);
    clock.AdvanceMs(100);
    const QuistrelUnitSamples samples = QuistrelUnitUnpack(rig.TakeBlobs());
    ASSERT_FALSE(samples.first.empty());
    EXPECT_GT(samples.first.front(), 500);
}
