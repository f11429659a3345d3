// The buffered measurement source: period rounding to whole ticks within the
// device's limits, and the non-volatile memory write that happens only when
// the bytes change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBufferedMeasurementSource.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GStdTypes.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// A device with a 0.5 s tick and limits of 0.5 to 10 s whose memory is a
// byte vector; it records every limit argument, read and write.
class BufferedDevice : public GMBLBufferedMeasurementSource
{
public:
    BufferedDevice() : GMBLBufferedMeasurementSource(kStdTypeSourceMBLQuistrel, nullptr) {}

    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }

    int32_t SendCmd(uint8_t, const void*, uint32_t) override { return 0; }
    int32_t GetNextResponse(void*, uint32_t*, uint32_t) override { return 0; }
    int32_t SendCmdAndGetResponse(uint8_t, const void*, uint32_t, void*, uint32_t*, uint32_t, bool) override
    {
        return 0;
    }
    double GetMeasurementTick() override { return tick; }
    int32_t SetMeasurementPeriod(double) override { return 0; }
    double GetMeasurementPeriod() override { return 0.0; }
    double GetMinimumMeasurementPeriod(int32_t argument) override
    {
        arguments.push_back(argument);
        // Argument 1 has a minimum of 0.5 s and any other argument 2.0 s, so a test can tell from
        // the result which argument reached the device.
        return argument == 1 ? 0.5 : 2.0;
    }
    double GetMaximumMeasurementPeriod(int32_t argument) override
    {
        // Both limit methods log into the same vector, so its contents show which limits were
        // asked for and how often.
        arguments.push_back(argument);
        return 10.0;
    }
    int32_t GetNumMeasurementsAvailable(int32_t) override { return 0; }
    std::vector<int32_t> ReadRawMeasurements(int32_t, int32_t) override { return {}; }
    int32_t ReadMeasurements(int32_t, double*, int32_t) override { return 0; }
    int32_t GetLatestRawMeasurement(int32_t) override { return 0; }
    int32_t ClearIO() override { return 0; }
    int32_t ClearMeasurementBuffer(int32_t) override { return 0; }
    int32_t ClearResponseBuffer() override { return 0; }
    double ConvertToVoltage(int32_t, int32_t) override { return 0.0; }

    int32_t ReadNonVolatileMemory(int32_t, void* destination, uint32_t address, uint32_t count, uint32_t,
                                  bool*) override
    {
        ++reads;
        // A failing read still counts in reads but leaves the destination untouched.
        if (readStatus != 0)
            return readStatus;
        // An empty range may come with a null pointer, and memcpy on a null pointer is undefined
        // even for zero bytes.
        if (count != 0)
            std::memcpy(destination, memory.data() + address, count);
        return 0;
    }
    int32_t WriteNonVolatileMemory(int32_t, const void* source, uint32_t address, uint32_t count, uint32_t,
                                   bool*) override
    {
        ++writes;
        std::memcpy(memory.data() + address, source, count);
        // The bytes are stored before the status is returned, so a non-zero writeStatus reports a
        // failure without holding back the change.
        return writeStatus;
    }

    double tick = 0.5;
    std::vector<int32_t> arguments;
    std::vector<uint8_t> memory = {1, 2, 3, 4, 5, 6, 7, 8};
    int reads = 0;
    int writes = 0;
    int32_t readStatus = 0;
    int32_t writeStatus = 0;
};

TEST(BufferedMeasurementSource, PeriodsRoundToWholeTicksWithinTheLimits)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double wanted;
        double expected;
    };
    // With a 0.5 s tick, 1.2 s is 2.4 ticks and becomes 2, or 1.0 s; 1.25 s is 2.5 ticks and the
    // half goes up to 3, or 1.5 s; 7.74 s is 15.48 ticks and becomes 15, or 7.5 s. 0.1 s rounds to
    // no tick at all and is raised to the minimum. Infinity ends at the maximum, and a NaN at the
    // minimum.
    const std::vector<Case> cases = {
        {1.2, 1.0}, {1.25, 1.5}, {0.1, 0.5}, {0.0, 0.5}, {20.0, 10.0}, {1e300, 10.0}, {inf, 10.0}, {nan, 0.5},
        {7.74, 7.5},
    };
    for (const Case& c : cases)
    {
        BufferedDevice device;
        // Exact comparison works because multiples of 0.5 have no rounding error in binary.
        EXPECT_EQ(device.CalculateNearestLegalMeasurementPeriod(c.wanted, 1), c.expected) << c.wanted;
    }
}

TEST(BufferedMeasurementSource, TheLimitsAreThoseOfTheArgumentPassedThrough)
{
    BufferedDevice device;
    // 1.0 s would be legal under argument 1, but the minimum for argument 3 is 2.0 s. The log then
    // holds a single 3: once the minimum decides the result, the maximum is not asked for.
    EXPECT_EQ(device.CalculateNearestLegalMeasurementPeriod(1.0, 3), 2.0);
    EXPECT_EQ(device.arguments, (std::vector<int32_t>{3}));
    device.arguments.clear();
    // This method takes no argument itself and asks the device with 1.
    EXPECT_EQ(device.GetMinimumSamplePeriod(), 0.5);
    EXPECT_EQ(device.arguments, (std::vector<int32_t>{1}));
}

TEST(BufferedMeasurementSource, ATickThatIsNoPositiveNumberOrTinyGivesTheMinimum)
{
    // The wanted 3 s lies well inside the limits of 0.5 to 10 s, so a result of 0.5 comes from the
    // unusable tick and not from the request.
    for (double tick : {0.0, -0.5, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                        1e-300})
    {
        BufferedDevice device;
        device.tick = tick;
        const double period = device.CalculateNearestLegalMeasurementPeriod(3.0, 1);
        // 3 s is more than 2^31 ticks of 1e-300 s: the count is held at the
        // largest, whose period is below the minimum.
        EXPECT_EQ(period, 0.5) << tick;
    }
}

TEST(BufferedMeasurementSource, ANegativePeriodFailsTheAssertion)
{
    ScriptedDialogs dialogs;
    // The process end becomes a ProcessExit exception here, so the test can catch it and go on.
    ThrowingProcessExit exit;
    BufferedDevice device;
    bool ended = false;
    try
    {
        // The result is ignored on purpose: if the call returns at all, ended stays false and the
        // test fails.
        device.CalculateNearestLegalMeasurementPeriod(-1.0, 1);
    }
    catch (const ProcessExit&)
    {
        // The assertion state outlives this test, so it is reset before other tests run.
        ResetAssertStateForTesting();
        ended = true;
    }
    EXPECT_TRUE(ended);
}

TEST(BufferedMeasurementSource, ANewSourceHasTheDocumentedFields)
{
    BufferedDevice device;
    EXPECT_EQ(device.MeasurementBlockSize, 2000);
    EXPECT_FALSE(device.MeasurementsRunning);
    EXPECT_EQ(device.GetMaxNonVolatileMemAddr(0), 0u);
}

TEST(BufferedMeasurementSource, MemoryIsWrittenOnlyWhenABytesDiffers)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t readStatus;
        int32_t writeStatus;
        int32_t expected;
        int writes;
    };
    // The range starts at address 2, where the memory holds 3, 4, 5. A write status of 7 would
    // show up in the result if a write took place, so the 0 for equal bytes proves there was none.
    // A failed read returns its own status and stops the write even though the bytes differ.
    const std::vector<Case> cases = {
        {"equal", {3, 4, 5}, 0, 7, 0, 0},
        {"one byte differs", {3, 9, 5}, 0, 7, 7, 1},
        {"read fails", {3, 9, 5}, -3, 0, -3, 0},
        {"empty range", {}, 0, 7, 0, 0},
    };
    for (const Case& c : cases)
    {
        BufferedDevice device;
        device.readStatus = c.readStatus;
        device.writeStatus = c.writeStatus;
        EXPECT_EQ(device.WriteNonVolatileMemoryIfChanged(0, c.bytes.data(), 2, uint32_t(c.bytes.size()), 100,
                                                         nullptr),
                  c.expected)
            << c.name;
        // One read is made in every case, the empty range included.
        EXPECT_EQ(device.reads, 1) << c.name;
        EXPECT_EQ(device.writes, c.writes) << c.name;
    }
    BufferedDevice device;
    const uint8_t changed[] = {3, 9, 5};
    device.WriteNonVolatileMemoryIfChanged(0, changed, 2, 3, 100, nullptr);
    // Address 3 goes from 4 to 9, and the bytes on both sides of the range keep their values.
    EXPECT_EQ(device.memory, (std::vector<uint8_t>{1, 2, 3, 9, 5, 6, 7, 8}));
}
}  // namespace
