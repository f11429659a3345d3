// The wireless system's measurement blobs, its combined force channel, its
// conversions between raw codes, volts and trigger levels, its live
// readings and zeroing.
#include "tests/quistrel/QuistrelTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "core/devices/GMBLQuistrelSource.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/sensors/DDSRecord.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/SimulatedQuistrelUnit.h"
#include "tests/support/QuietBluetoothSupport.h"
#include "tests/wireless/BlobTestSupport.h"

namespace
{
// Force records of the fine (-10 + 4 x volts) and coarse (-50 + 20 x volts)
// ranges; the "distinct" pair gives page 1 other offsets, so the page a
// result came from shows.
struct QuistrelForceRecords
{
    // Held in the unit's form; LoadQuistrelForceRecords converts both records before a source uses
    // them.
    std::vector<uint8_t> fine;
    std::vector<uint8_t> coarse;
    // The raw code at zero force, half of 65536 for 2.5 V. Together with the slope's sign it
    // decides the page: page 0 on the side where force is positive, page 1 on the negative side.
    int32_t zeroCode;
    bool slopePositive;
};

QuistrelForceRecords QuistrelPlainRecords()
{
    // After the first argument come offset and slope of page 0, then of page 1. At 5 V the fine
    // range reads -10 + 4 x 5 = 10 units and the coarse one -50 + 20 x 5 = 50.
    return {MakeQuistrelSensorRecord(100, -10.0f, 4.0f, -10.0f, 4.0f),
            MakeQuistrelSensorRecord(100, -50.0f, 20.0f, -50.0f, 20.0f), 32768, true};
}

QuistrelForceRecords QuistrelDistinctRecords()
{
    // At 2.5 V page 0 reads 0 and page 1 reads -2 units, so taking the wrong page changes the
    // result visibly.
    return {MakeQuistrelSensorRecord(100, -10.0f, 4.0f, -12.0f, 4.0f),
            MakeQuistrelSensorRecord(100, -50.0f, 20.0f, -52.0f, 20.0f), 32768, true};
}

// A falling sensor: 10 - 4 x volts, zero at 2.5 V.
QuistrelForceRecords QuistrelFallingRecords()
{
    return {MakeQuistrelSensorRecord(100, 10.0f, -4.0f, 12.0f, -4.0f),
            MakeQuistrelSensorRecord(100, 50.0f, -20.0f, 52.0f, -20.0f), 32768, false};
}

// Loads the records the way the opening does: device form to host form.
void LoadQuistrelForceRecords(GMBLQuistrelSource* source, const QuistrelForceRecords& records)
{
    DDSRecord host;
    ConvertDDSRecordFromDevice(&host, reinterpret_cast<const DDSRecord*>(records.fine.data()));
    std::memcpy(source->forceFineRecord, host.Bytes(), DDSRecord::kSize);
    ConvertDDSRecordFromDevice(&host, reinterpret_cast<const DDSRecord*>(records.coarse.data()));
    std::memcpy(source->forceCoarseRecord, host.Bytes(), DDSRecord::kSize);
    source->forceZeroCode = records.zeroCode;
    source->forceSlopePositive = records.slopePositive;
    // Without this flag CombineForceReadings returns 0 whatever the records hold, so setting it is
    // part of loading.
    source->forceRecordsLoaded = true;
}

class QuistrelBlobTest : public testing::Test
{
protected:
    void Open(QuistrelRingSource* source, int32_t channels = GMBLQuistrelSource::kChannelCount)
    {
        // The rings must be open and the stop-and-sync command answered before a test delivers
        // blobs; the last check confirms that the source is in step. Passing fewer channels leaves
        // the higher ones without rings.
        ASSERT_EQ(source->OpenRings(fPort, channels), 0);
        ASSERT_EQ(source->SendCmdAndGetResponse(kBlobCmdStopAndSync, nullptr, 0, nullptr, nullptr, 100,
                                                static_cast<const bool*>(nullptr)),
                  0);
        ASSERT_TRUE(source->IsBlobSynchronized());
    }
    // Samples as the unit sends them: unsigned codes.
    static Bytes Blob(uint8_t mask, uint8_t perChannel, const std::vector<uint16_t>& codes)
    {
        // MeasurementBlob takes signed samples. The cast keeps the 16 bits, so 0x8000 goes through
        // as -32768 with the same bit pattern.
        std::vector<int16_t> samples;
        for (uint16_t code : codes)
            samples.push_back(int16_t(code));
        return MeasurementBlob(mask, perChannel, samples);
    }
    static std::vector<int32_t> Ring(QuistrelRingSource& source, int32_t channel) { return source.Ring(channel); }

    const GPortRef fPort{3, L"00:16:A4:65:00:01", L"TalbrixHNTX 6501", 0, 0};
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    BlobTestPlatform platform;
};
}

TEST_F(QuistrelBlobTest, BlobsFillTheRawRingsAndTheCombinedForce)
{
    struct Case
    {
        const char* name;
        bool records;
        Bytes blob;
        std::vector<std::vector<int32_t>> rings;   // channels 0 to 7
    };
    // Samples 1: fine 4.65 units; 2: the fine range at its top, coarse 23.24.
    const Bytes force = Blob(0x06, 2, {3000, 2100, 4096, 3000});
    // Rings hold codes times 16, so 3000 becomes 48000. Codes are interleaved by sample: channel 1
    // gets 3000 and 4096, channel 2 gets 2100 and 3000. Sample 1 is 48000 x 5 / 65536 = 3.662 V,
    // or -10 + 4 x 3.662 = 4.648 units, and divided by 5e-08 that is 92968750. In sample 2 the
    // fine range stands at 10, so the coarse 23.24 is taken. Both ranges and the records are
    // needed for channel 7 to get a value.
    const std::vector<Case> cases = {
        {"mask 0x06 with records", true, force, {{}, {48000, 65536}, {33600, 48000}, {}, {}, {}, {}, {92968750, 464843750}}},
        {"mask 0x06 without records", false, force, {{}, {48000, 65536}, {33600, 48000}, {}, {}, {}, {}, {}}},
        {"only the fine range", true, Blob(0x02, 2, {3000, 4096}), {{}, {48000, 65536}, {}, {}, {}, {}, {}, {}}},
        {"codes are unsigned", false, Blob(0x28, 1, {0xFFFF, 0x8000}),
         {{}, {}, {}, {1048560}, {}, {524288}, {}, {}}},
        {"mask 0", true, Blob(0x00, 2, {1, 2}), {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"no samples", true, Blob(0x06, 0, {1, 2}), {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"more claimed than carried", true, Blob(0x06, 90, {3000, 2100}),
         {{}, {48000}, {33600}, {}, {}, {}, {}, {92968750}}},
    };
    for (const Case& c : cases)
    {
        QuistrelRingSource source;
        Open(&source);
        if (c.records)
            LoadQuistrelForceRecords(&source, QuistrelPlainRecords());
        TraceCapture traces;
        platform.link->Deliver(c.blob);
        EXPECT_EQ(source.GetBlobCount(), 1) << c.name;
        for (int32_t channel = 0; channel < 8; ++channel)
            EXPECT_EQ(Ring(source, channel), c.rings[size_t(channel)]) << c.name << " channel " << channel;
        // 90 samples per channel are claimed, but the two codes carried make one complete sample,
        // which is still used.
        if (std::string(c.name) == "more claimed than carried")
        {
            EXPECT_NE(traces.Text().find(L"claims 90 samples per channel and carries 1"), cppstring::npos);
        }
    }
}

TEST_F(QuistrelBlobTest, TheForceChannelReadsTheFineRangeUntilTheRecordsAreLoaded)
{
    QuistrelRingSource source;
    Open(&source);
    platform.link->Deliver(Blob(0x06, 2, {3000, 2100, 4096, 3000}));
    // Until the records are loaded channel 7 borrows channel 1's ring, so reading the latest force
    // value also consumes channel 1's samples. Channel 2 keeps its own, and reading with -1 takes
    // everything waiting.
    EXPECT_EQ(source.GetNumMeasurementsAvailable(7), 2);
    EXPECT_EQ(source.GetLatestRawMeasurement(7), 65536);   // channel 1's, and its ring emptied
    EXPECT_EQ(source.GetNumMeasurementsAvailable(1), 0);
    EXPECT_EQ(source.ReadRawMeasurements(2, -1), (std::vector<int32_t>{33600, 48000}));

    LoadQuistrelForceRecords(&source, QuistrelPlainRecords());
    platform.link->Deliver(Blob(0x06, 2, {3000, 2100, 4096, 3000}));
    // From here channel 7 has its own ring with one combined value per sample, and reading it
    // leaves the raw rings alone.
    EXPECT_EQ(source.ReadRawMeasurements(7, -1), (std::vector<int32_t>{92968750, 464843750}));
    EXPECT_EQ(source.ReadRawMeasurements(1, -1), (std::vector<int32_t>{48000, 65536}));
    platform.link->Deliver(Blob(0x06, 1, {3000, 2100}));
    EXPECT_EQ(source.GetLatestRawMeasurement(7), 92968750);
    EXPECT_EQ(source.GetNumMeasurementsAvailable(7), 0);
    EXPECT_EQ(source.GetNumMeasurementsAvailable(1), 1);
}

TEST_F(QuistrelBlobTest, ABlobNamingAChannelWithoutARingIsOnlyCounted)
{
    // Four rings: channels 0 to 3; neither channel 4 nor the force channel.
    QuistrelRingSource source;
    Open(&source, 4);
    LoadQuistrelForceRecords(&source, QuistrelPlainRecords());
    // Mask 0x12 names channels 1 and 4. Channel 4 has no ring, so the whole blob is dropped and
    // channel 1 gets nothing either, though the blob counter moves.
    platform.link->Deliver(Blob(0x12, 1, {3000, 2100}));
    EXPECT_EQ(source.GetBlobCount(), 1);
    EXPECT_EQ(Ring(source, 1), std::vector<int32_t>());
    // Both ranges but no force ring: only the raw rings fill.
    platform.link->Deliver(Blob(0x06, 1, {3000, 2100}));
    // A missing force ring is different: channel 7 is derived and not named in this mask, so the
    // raw channels are still filled.
    EXPECT_EQ(source.GetBlobCount(), 2);
    EXPECT_EQ(Ring(source, 1), std::vector<int32_t>{48000});
    EXPECT_EQ(Ring(source, 2), std::vector<int32_t>{33600});
}

TEST_F(QuistrelBlobTest, ABlobOfTheLargestSampleCountStaysInsideItsBytes)
{
    // 123 samples of one channel fill a 254-byte blob; a claim of 255 with
    // every byte present still stops at the blob's end.
    std::vector<uint16_t> codes(123);
    // Codes 1 to 123 make a value show its position: entry i must come out as (i + 1) x 16.
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = uint16_t(i + 1);
    QuistrelRingSource source;
    Open(&source);
    platform.link->Deliver(Blob(0x08, 123, codes));
    Bytes claims = Blob(0x08, 123, codes);
    // Byte 7 is the sample count per channel. 255 samples would need 510 bytes where the blob
    // carries 246, so reading has to end with the blob. The checksum in byte 3 is worked out again
    // to match the changed count.
    claims[7] = 255;
    claims[3] = ComputeBlobChecksum(claims.data());
    platform.link->Deliver(claims);
    const std::vector<int32_t> ring = Ring(source, 3);
    ASSERT_EQ(ring.size(), 246u);
    EXPECT_EQ(ring[0], 16);
    EXPECT_EQ(ring[122], 123 * 16);
    EXPECT_EQ(ring[245], 123 * 16);
    EXPECT_EQ(source.GetBlobCount(), 2);
}

TEST(QuistrelForce, TheRangesCombineAtTenUnits)
{
    struct Case
    {
        const char* name;
        QuistrelForceRecords records;
        int32_t fineRaw;
        int32_t coarseRaw;
        int32_t count;   // of 5e-08 units
    };
    // One unit is 20,000,000 counts. Inside 10 units the fine range decides; from there on the
    // coarse one does, held to at least 10 in size, so coarse 9.9 gives 200000000 instead of
    // stepping back. With the distinct records 16384 is 1.25 V: page 1 gives -12 + 5 = -7 units,
    // where page 0 would give -5. For the falling sensor 73728 is 5.625 V, fine -10.5, so coarse
    // page 1 is used: 52 - 20 x 4.6875 = -41.75.
    const std::vector<Case> cases = {
        {"fine 9.99: the fine value", QuistrelPlainRecords(), 65503, 39257, 199798584},
        {"fine 10.0, coarse 9.9: exactly 10", QuistrelPlainRecords(), 65536, 39257, 200000000},
        {"fine -10.0, coarse -9.9: exactly -10", QuistrelPlainRecords(), 0, 26280, -200000000},
        {"beyond 10: the coarse value", QuistrelPlainRecords(), 65536, 48000, 464843750},
        {"a small force", QuistrelPlainRecords(), 48000, 33600, 92968750},
        {"below the zero code: page 1", QuistrelDistinctRecords(), 16384, 30000, -140000000},
        {"at the zero code: page 0", QuistrelDistinctRecords(), 32768, 30000, 0},
        {"falling slope, below the zero code: page 0", QuistrelFallingRecords(), 16384, 30000, 100000000},
        {"falling slope, beyond -10: coarse page 1", QuistrelFallingRecords(), 73728, 61440, -835000000},
    };
    for (const Case& c : cases)
    {
        GMBLQuistrelSource source(nullptr);
        EXPECT_EQ(source.CombineForceReadings(c.fineRaw, c.coarseRaw), 0) << c.name << ": records not loaded";
        LoadQuistrelForceRecords(&source, c.records);
        EXPECT_EQ(source.CombineForceReadings(c.fineRaw, c.coarseRaw), c.count) << c.name;
    }
}

TEST(QuistrelForce, ACombinedValueOutsideTheCountRangeIsHeldAtItsEnd)
{
    // A record whose coarse slope is huge: the force overflows 32 bits.
    QuistrelForceRecords records = QuistrelPlainRecords();
    // At 5 V this slope gives 5,000,000 units, or 1e14 counts. A signed 32-bit count ends at
    // 2147483647, about 107 units, so the value must be limited before it is converted to an
    // integer.
    records.coarse = MakeQuistrelSensorRecord(100, 0.0f, 1.0e6f, 0.0f, 1.0e6f);
    GMBLQuistrelSource source(nullptr);
    LoadQuistrelForceRecords(&source, records);
    EXPECT_EQ(source.CombineForceReadings(65536, 65536), std::numeric_limits<int32_t>::max());
    records.coarse = MakeQuistrelSensorRecord(100, 0.0f, -1.0e6f, 0.0f, -1.0e6f);
    LoadQuistrelForceRecords(&source, records);
    EXPECT_EQ(source.CombineForceReadings(0, 65536), std::numeric_limits<int32_t>::min());
}

TEST(QuistrelForce, VoltsAndRawCodesConvertByChannel)
{
    GMBLQuistrelSource source(nullptr);
    struct Case
    {
        const char* name;
        bool records;
        double volts;
        int32_t channel;
        uint16_t raw;
    };
    // The code is volts x 65536 / 5. 5.0 V would be 65536, which wraps to 0 in 16 bits, so it is
    // held at 65535. A NaN compares false with both limits and must still become 0. Channel 7 is
    // put together from two ranges and has no single code, hence 0 with or without records.
    const std::vector<Case> toRaw = {
        {"mid range", false, 2.5, 3, 32768},
        {"5.0 V is the top, not 0", false, 5.0, 3, 65535},
        {"above the range", false, 7.0, 5, 65535},
        {"below the range", false, -1.0, 4, 0},
        {"not a number", false, std::nan(""), 4, 0},
        {"channel 7", false, 2.5, 7, 0},
        {"channel 7 with records", true, 2.5, 7, 0},
        {"a raw force range", true, 1.25, 1, 16384},
    };
    for (const Case& c : toRaw)
    {
        source.forceRecordsLoaded = c.records;
        EXPECT_EQ(source.VoltsToRaw(c.volts, c.channel), c.raw) << c.name;
    }
    source.forceRecordsLoaded = false;
    EXPECT_DOUBLE_EQ(source.ConvertToVoltage(32768, 3), 2.5);
    EXPECT_DOUBLE_EQ(source.ConvertToVoltage(48000, 7), 48000 * 5.0 / 65536);   // channel 1's code
    source.forceRecordsLoaded = true;
    // A combined count becomes volts as 2.5 + count x 1.25e-09. 200000000 counts are 10 units, and
    // 10 x 0.025 = 0.25 V above the middle.
    EXPECT_DOUBLE_EQ(source.ConvertToVoltage(0, 7), 2.5);
    EXPECT_DOUBLE_EQ(source.ConvertToVoltage(200000000, 7), 2.75);
    EXPECT_DOUBLE_EQ(source.ConvertToVoltage(-200000000, 7), 2.25);
    EXPECT_DOUBLE_EQ(source.ConvertToVoltage(65536, 1), 5.0);
}

TEST(QuistrelForce, ATriggerLevelBecomesTheCodeOfTheRangeThatSeesIt)
{
    struct Case
    {
        const char* name;
        QuistrelForceRecords records;
        bool loaded;
        int32_t channel;
        double volts;   // of the source: force x 0.025 + 2.5 on channel 7
        uint16_t raw;
        int32_t deviceChannel;
        bool rising;
    };
    // The force is (volts - 2.5) / 0.025, and the chosen record is then solved for volts. 2.8 V is
    // 12 units, too much for the fine range: (12 + 50) / 20 = 3.1 V, code 40632 on channel 2.
    // 2.375 V is -5 units: (-5 + 12) / 4 = 1.75 V, code 22938 after rounding 22937.6. A level of
    // exactly 0 takes page 1 here, giving 3 V and 39322, whereas CombineForceReadings uses page 0
    // at the zero code.
    const std::vector<Case> cases = {
        {"12 units: coarse page 0", QuistrelDistinctRecords(), true, 7, 2.8, 40632, 2, true},
        {"-5 units: fine page 1", QuistrelDistinctRecords(), true, 7, 2.375, 22938, 1, true},
        {"5 units: fine page 0", QuistrelDistinctRecords(), true, 7, 2.625, 49152, 1, true},
        {"0 units: fine page 1", QuistrelDistinctRecords(), true, 7, 2.5, 39322, 1, true},
        {"-12 units: coarse page 1", QuistrelDistinctRecords(), true, 7, 2.2, 26214, 2, true},
        {"falling: the code shrinks as force grows", QuistrelFallingRecords(), true, 7, 2.625, 16384, 1, false},
        {"records not loaded", QuistrelDistinctRecords(), false, 7, 2.8, 0, 7, true},
        {"another channel", QuistrelDistinctRecords(), true, 4, 2.5, 32768, 4, true},
    };
    for (const Case& c : cases)
    {
        GMBLQuistrelSource source(nullptr);
        LoadQuistrelForceRecords(&source, c.records);
        source.forceRecordsLoaded = c.loaded;
        int32_t deviceChannel = -1;
        // Both outputs start with values that can't be the answer, so the checks fail if they are
        // not written.
        bool rising = !c.rising;
        EXPECT_EQ(source.ConvertTriggerLevelToRaw(c.volts, c.channel, &deviceChannel, &rising), c.raw) << c.name;
        EXPECT_EQ(deviceChannel, c.deviceChannel) << c.name;
        EXPECT_EQ(rising, c.rising) << c.name;
        // The direction pointer may be null; the code comes out the same.
        EXPECT_EQ(source.ConvertTriggerLevelToRaw(c.volts, c.channel, &deviceChannel, nullptr), c.raw) << c.name;
    }
}

// --- Live readings and zeroing over the simulated unit -------------------------------------

namespace quistrel_test
{
namespace
{
std::vector<uint8_t> QuistrelCommandIDs(const SimulatedQuistrelUnit& unit)
{
    std::vector<uint8_t> ids;
    for (const SimulatedQuistrelUnit::Command& command : unit.GetCommands())
        ids.push_back(command.id);
    return ids;
}

// The live value the coordinator holds for the source's channel, or NaN.
double QuistrelLiveRaw(const GMBLQuistrelSource* source, int32_t channel)
{
    // NaN stands for no value yet, which lets callers wait with std::isfinite.
    for (const LiveValueRecord& record : source->latestLiveValues)
        if (record.channel == channel)
            return record.rawValue;
    return std::nan("");
}
}   // namespace

using QuistrelMeasurement = QuistrelSourceTest;

// Live readouts as the coordinator runs them: the first reading restarts the
// unit at 0.005 s with the sensors' mask; readings are what the unit measured.
TEST_F(QuistrelMeasurement, LiveReadoutsRestartTheUnitAtFiveMillisecondsAndShowItsReadings)
{
    fUnit.SetSignal(5, [](double) { return 3.0; });
    fUnit.SetForceSignal([](double) { return 4.0; });
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->AreForceRecordsLoaded());
    ASSERT_EQ(SensorChannels(source->GetID()), (std::vector<int32_t>{4, 5, 6, 7}));
    fUnit.ClearCommands();
    source->MBLStartLiveReadouts();
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    const bool arrived = WaitForWork([&] {
        fCoordinator->Message(kMsgLiveDataTick, nullptr);
        return std::isfinite(QuistrelLiveRaw(source, 5)) && std::isfinite(QuistrelLiveRaw(source, 7));
    });
    const std::vector<uint8_t> ids = QuistrelCommandIDs(fUnit);
    ASSERT_GE(ids.size(), 4u);
    // Only the first four commands are compared, and in order: the period (27) and the mask (44)
    // have to reach the unit before the start (24).
    EXPECT_EQ(std::vector<uint8_t>(ids.begin(), ids.begin() + 4), (std::vector<uint8_t>{25, 27, 44, 24}));
    // The period goes out in milliseconds, low byte first. Mask 0x76 is bits 1, 2, 4, 5 and 6:
    // channels 4 to 6 as they are, and channel 7 as its two ranges 1 and 2.
    EXPECT_EQ(CommandsOf(27).front().parameters, (std::vector<uint8_t>{5, 0, 0, 0}));
    EXPECT_EQ(CommandsOf(44).front().parameters[0], 0x76);
    EXPECT_EQ(CommandsOf(24).size(), 1u) << "one start for all the readings";
    // Stopped before the assertion on arrived, so a timeout does not leave the readouts running.
    source->MBLStopLiveReadouts();
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(fUnit.IsMeasuring()) << "stopping live readouts stops the unit";
    EXPECT_NEAR(QuistrelLiveRaw(source, 5), 3.0, 5.0 / 4096);
    // 4 units on the combined channel: 4 / 5e-08 counts of 1.25e-09 V above 2.5 V.
    EXPECT_NEAR(QuistrelLiveRaw(source, 7), 2.6, 0.001);
}

// Live readouts switched on while the person adds pages: the readout thread
// sends the sensors' mask without looking into the objects the main thread
// is making (ThreadSanitizer sees a lookup there).
TEST_F(QuistrelMeasurement, LiveReadoutsRunWhileThePersonAddsPages)
{
    fUnit.SetSignal(5, [](double) { return 3.0; });
    fUnit.SetForceSignal([](double) { return 4.0; });
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(SensorChannels(source->GetID()), (std::vector<int32_t>{4, 5, 6, 7}));
    fUnit.ClearCommands();
    ScriptedDialogs dialogs({}, -5);
    fCoordinator->Message(kMsgTurnOnLiveReadouts, nullptr);
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    size_t pagesAdded = 0;
    // Page adding and ticks alternate until both channels have a value, with at most 40 pages. The
    // later check on pagesAdded proves that at least one page was made while the readouts ran.
    const bool arrived = WaitForWork([&] {
        if (pagesAdded < 40 && DispatchMenuCommand(L"NwPg", false))
            ++pagesAdded;
        fCoordinator->Message(kMsgLiveDataTick, nullptr);
        return std::isfinite(QuistrelLiveRaw(source, 5)) && std::isfinite(QuistrelLiveRaw(source, 7));
    });
    source->MBLStopLiveReadouts();
    ASSERT_TRUE(arrived);
    EXPECT_GT(pagesAdded, 0u);
    const std::vector<SimulatedQuistrelUnit::Command> masks = CommandsOf(44);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks.front().parameters, (std::vector<uint8_t>{0x76, 0, 0, 0}));
    EXPECT_NEAR(QuistrelLiveRaw(source, 5), 3.0, 5.0 / 4096);
}

// Without a handler no live-readout thread runs: the readings below are the
// only ones.  The first finds nothing yet; the next averages what came.
TEST_F(QuistrelMeasurement, ALiveReadingIsTheMeanOfTheWaitingSamplesOrNothing)
{
    fUnit.SetSignal(5, [](double seconds) { return 1.0 + 10.0 * seconds; });
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    // Must come before the readouts start: a running readout thread would empty the ring between
    // the steps below.
    source->MBLDeleteCollectHandler();
    source->MBLStartLiveReadouts();
    fUnit.ClearCommands();
    double volts = 0.0;
    // The first query starts the unit and has nothing to average, so it returns 0 and writes NaN
    // over the 0.0 set above.
    EXPECT_EQ(source->QueryForLiveData(5, &volts), 0);
    EXPECT_TRUE(std::isnan(volts));
    EXPECT_EQ(QuistrelCommandIDs(fUnit), (std::vector<uint8_t>{25, 27, 44, 24}));

    // 10 samples, 5 to 50 ms after the start: 1.05 V to 1.5 V.
    fClock.AdvanceMs(50);
    ASSERT_TRUE(fUnit.Settle());
    EXPECT_EQ(source->GetNumMeasurementsAvailable(5), 10);
    EXPECT_EQ(source->QueryForLiveData(5, &volts), 1);
    // (1.05 + 1.5) / 2 = 1.275. The ramp makes the mean differ from the latest sample, so
    // returning only that one would fail.
    EXPECT_NEAR(volts, 1.275, 5.0 / 4096);
    EXPECT_EQ(QuistrelCommandIDs(fUnit).size(), 4u) << "no second start";
    EXPECT_EQ(source->QueryForLiveData(5, &volts), 0) << "the ring was emptied";
    EXPECT_TRUE(std::isnan(volts));
    source->MBLStopLiveReadouts();
}

// Experiment > Zero with acceleration X, the force and acceleration Z, which
// the unit does not sample (its sensor came after the mask was sent): the
// first two read zero at their present signals; Z keeps its calibration.
TEST_F(QuistrelMeasurement, ZeroingLeavesAChannelWithoutMeasurementsAlone)
{
    fUnit.SetSignal(5, [](double) { return 3.0; });
    fUnit.SetForceSignal([](double) { return 4.0; });
    // 0xA0 is bits 5 and 7, so channels 5 and 7 have sensors when the mask goes out. It becomes
    // 0x26: channel 5 and the force ranges 1 and 2.
    SetChannelByte(0xA0);
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->SetSensorMask(), 0);
    ASSERT_EQ(fUnit.GetMask(), 0x26);
    GMBLSensor* z = AttachSensor(fCoordinator, L"QSX-3DZ", source->GetID(), 6);
    GMBLSensor* x = fCoordinator->GetSensorForChannelIndex(source->GetID(), 5);
    GMBLSensor* force = fCoordinator->GetSensorForChannelIndex(source->GetID(), 7);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(force, nullptr);
    const double zBefore = z->CalibrateValue(2.5);
    // Picks all three sensors, so Z is left alone for want of samples and not because it was not
    // chosen. It must be set before the command, which asks while it runs.
    SetSelectNamesDialogEditor([](std::vector<int32_t>* selection) { *selection = {0, 1, 2}; });
    fUnit.ClearCommands();
    TraceCapture traces;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(DispatchMenuCommand(L"ZERO", false));
    SetSelectNamesDialogEditor(GSelectNamesDialogEditor());
    ASSERT_EQ(dialogs.Shown().size(), 1u);

    EXPECT_EQ(QuistrelCommandIDs(fUnit), (std::vector<uint8_t>{25, 27, 24, 25})) << "no mask for zeroing";
    EXPECT_NEAR(x->CalibrateValue(3.0), 0.0, 49.05 * 5.0 / 4096);
    EXPECT_NEAR(force->CalibrateValue(2.6), 0.0, 0.05);
    EXPECT_DOUBLE_EQ(z->CalibrateValue(2.5), zBefore);
    EXPECT_NE(traces.Text().find(L"No measurements to zero channel 6"), cppstring::npos) << ConvertWideToUTF8(traces.Text());
    // The rings must end up empty, or leftover zeroing samples would be read as the start of the
    // next measurement.
    for (int32_t channel = 0; channel < GMBLQuistrelSource::kChannelCount; ++channel)
        EXPECT_EQ(source->GetNumMeasurementsAvailable(channel), 0) << channel;
}

// A unit that does not answer the period command is not zeroed at all.
TEST_F(QuistrelMeasurement, ZeroingWithoutAStartedBurstZeroesNothing)
{
    fUnit.SetSignal(5, [](double) { return 3.0; });
    SetChannelByte(0x20);
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    GMBLSensor* x = fCoordinator->GetSensorForChannelIndex(source->GetID(), 5);
    ASSERT_NE(x, nullptr);
    const double before = x->CalibrateValue(3.0);
    fUnit.ClearCommands();
    // The period command goes unanswered once. That ends the burst before its start command 24, so
    // there are no samples to zero from and the calibration must stay as it was, although the menu
    // command itself still reports true.
    fUnit.IgnoreNext(27, 1);
    TraceCapture traces;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(DispatchMenuCommand(L"ZERO", false));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_DOUBLE_EQ(x->CalibrateValue(3.0), before);
    EXPECT_NE(traces.Text().find(L"Can't set period or start collection on "), cppstring::npos);
    EXPECT_TRUE(CommandsOf(24).empty());
}
}   // namespace quistrel_test
