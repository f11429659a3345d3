// The simulated handheld's measurements: periods and stamps, the sensor
// kinds, bounded buffers and the reading faults.
#include "tests/handheld/HandheldTestSupport.h"

#include <cmath>

TEST_F(HandheldTest, AnAnalogChannelMeasuresAtItsPeriodWithStampsInTicks)
{
    SetSignal(1, 1, {1.0, 20.0});   // ramp: 1 V + 20 V/s
    // Channel -1 sets the period of the channels together; a single channel number sets just that
    // one.
    ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, 0.01, 1000), MERNIO_SUCCESS);
    // The start mask has one bit per channel: 0x02 is channel 1 alone.
    Start(0x02);
    fClock.AdvanceMs(50);
    const Measured m = ReadAll(1);
    // The first measurement is taken at the start itself, so 50 ms at 10 ms hold six, not five.
    ASSERT_EQ(m.values.size(), 6u) << "0 to 50 ms";
    for (size_t k = 0; k < m.values.size(); ++k)
    {
        // A tick is one microsecond here, so 10 ms are 10000 ticks.
        EXPECT_EQ(m.stamps[k], int64_t(k) * 10000);
        const double volts = MERNIO_Device_ConvertToVoltage(fDevice, 1, m.values[k], 2);
        // Each measurement rises by 20 * 0.01 = 0.2 V, from 1.0 to 2.0 V. The tolerance is one
        // count of the 0 to 5 V range.
        EXPECT_NEAR(volts, 1.0 + 20.0 * 0.01 * double(k), 5.0 / 65535) << k;
    }
    // Reading the buffer empty does not lose the latest value.
    EXPECT_EQ(MERNIO_Device_GetLatestRawMeasurement(fDevice, 1), m.values.back());
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 2), 0) << "not in the mask";
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0) << "all taken";
    // Command 25 stops the measurement, so the next 100 ms add nothing.
    ASSERT_EQ(Command(25, {}), MERNIO_SUCCESS);
    fClock.AdvanceMs(100);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0) << "stopped";
}

TEST_F(HandheldTest, TheRangeByteChoosesTheCountsThatConvertBackToTheSignal)
{
    struct Case
    {
        uint8_t range;
        int32_t operationType;
        double volts;
        int32_t counts;
    };
    // Range 0 spreads 0 to 5 V over 0 to 65535, so 2.5 V is 32767.5, rounded to 32768. Range 4
    // spreads -10 to 10 V: -5 V is a quarter of the way, 16383.75, rounded to 16384. A signal
    // outside the range stops at its end, as 7 V and -12 V do.
    for (const Case& c : {Case{0, 2, 2.5, 32768}, Case{0, 2, 7.0, 65535}, Case{4, 3, -5.0, 16384},
                          Case{4, 3, 10.0, 65535}, Case{4, 3, -12.0, 0}})
    {
        ASSERT_EQ(Command(33, {1, c.range}), MERNIO_SUCCESS);
        SetSignal(1, 0, {c.volts});
        Start(0x02);
        // The clock does not move, so the one value is the measurement taken at the start.
        const Measured m = ReadAll(1);
        ASSERT_EQ(m.values.size(), 1u);
        EXPECT_EQ(m.values[0], c.counts) << c.volts;
        const double back = MERNIO_Device_ConvertToVoltage(fDevice, 1, c.counts, c.operationType);
        // A signal beyond the range converts back to the range's end, not to itself. The operation
        // type must fit the range byte: 2 goes with range 0 and 3 with range 4.
        EXPECT_NEAR(back, std::clamp(c.volts, c.operationType == 3 ? -10.0 : 0.0, c.operationType == 3 ? 10.0 : 5.0),
                    20.0 / 65535)
            << c.volts;
    }
    EXPECT_EQ(MERNIO_Device_ConvertToVoltage(fDevice, 1, 12, 10), 12.0) << "a count stays a count";
}

TEST_F(HandheldTest, PeriodsAreWholeTicksAboveTheMinimum)
{
    EXPECT_DOUBLE_EQ(MERNIO_Device_GetMeasurementTick(fDevice, -1), 0.000001);
    EXPECT_DOUBLE_EQ(MERNIO_Device_GetMinimumMeasurementPeriod(fDevice, 1), 0.00001);
    // 9 microseconds lie below the minimum of 10 and are refused; the minimum itself is accepted.
    EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, 0.000009, 1000), MERNIO_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, 1, 0.00001, 1000), MERNIO_SUCCESS);

    ASSERT_EQ(MERNIOSim_SetTick(kName, 0.001), 0);
    ASSERT_EQ(MERNIOSim_SetMinimumPeriod(kName, 0.002), 0);
    // With a tick of 1 ms this is 10.5 ticks. The part of a tick is dropped, so channel 1 reads
    // back 0.010 below, while channel 5 keeps the period set for it alone.
    ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, 0.0105, 1000), MERNIO_SUCCESS);
    ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, 5, 0.04, 1000), MERNIO_SUCCESS);
    double seconds = NAN;
    ASSERT_EQ(MERNIO_Device_GetMeasurementPeriod(fDevice, 1, &seconds, 1000), MERNIO_SUCCESS);
    EXPECT_DOUBLE_EQ(seconds, 0.010);
    ASSERT_EQ(MERNIO_Device_GetMeasurementPeriod(fDevice, 5, &seconds, 1000), MERNIO_SUCCESS);
    EXPECT_DOUBLE_EQ(seconds, 0.040);
    EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, 0.0015, 1000), MERNIO_ERROR_BAD_ARGUMENT);
    // NaN needs a check of its own kind: it compares false with any minimum, so a plain "below the
    // minimum" test would let it through.
    EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, NAN, 1000), MERNIO_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, 8, 0.1, 1000), MERNIO_ERROR_BAD_ARGUMENT);

    // NaN marks the variable, so the check after the time-out can tell that the failed call wrote
    // nothing to it.
    seconds = NAN;
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, -1, -9), 0);
    ASSERT_EQ(MERNIOSim_SetSilent(kName, 1), 0);
    EXPECT_EQ(MERNIO_Device_GetMeasurementPeriod(fDevice, 1, &seconds, 1000), MERNIO_ERROR_TIMEOUT);
    EXPECT_TRUE(std::isnan(seconds)) << "left on failure";

    // Stamps are in the tick set.
    ASSERT_EQ(MERNIOSim_SetSilent(kName, 0), 0);
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 0, 0), 0);
    Start(0x02);
    fClock.AdvanceMs(20);
    // The same 10 ms period now gives stamps 10 apart, because a tick is 1 ms instead of a
    // microsecond.
    EXPECT_EQ(ReadAll(1).stamps, (std::vector<int64_t>{0, 10, 20}));
}

// Each digital sensor's values and stamps over its signal: a motion
// detector's ping and its echo or none, a counter's cumulative count that
// never falls, a photogate's one value per change of state.
TEST_F(HandheldTest, EachDigitalSensorGivesItsValuesAndStamps)
{
    struct Case
    {
        const char* name;
        int32_t channel;
        int32_t autoID;
        int32_t kind;
        std::vector<double> signal;   // a signal of shape `shape`
        int32_t shape;
        double period;   // 0: the default
        int64_t advanceMs;
        std::vector<int32_t> values;
        std::vector<int64_t> stamps;
    };
    // Motion pings at 0, 40 and 80 ms and each gives two values: 0 for the ping, then 1 at the
    // echo 10 ms later, or 2 with the ping's own stamp when no echo comes. The counter's signal
    // falls from 5 to 4, but its count stays at 5. The gate reports changes only, so its state at
    // the start gives no value.
    const Case cases[] = {
        // 10 ms there and back; nothing; too far.
        {"motion", 5, 2, MERNIOSIM_MOTION, {1.715, 0.0, 8.0}, 4, 0.04, 80, {0, 1, 0, 2, 0, 2},
         {0, 10000, 40000, 40000, 80000, 80000}},
        {"counter", 5, 0, MERNIOSIM_COUNTER, {3, 5, 4, 9}, 4, 0.0, 300, {3, 5, 5, 9}, {}},
        // Unblocked 25 ms, blocked 25 ms, ...
        {"photogate", 6, 0, MERNIOSIM_GATE, {0.025, 0.0, 1.0}, 3, 0.001, 90, {1, 0, 1}, {25000, 50000, 75000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A handheld of its own for each.
        MERNIO_Device_Close(fDevice);
        // Plugging it in again keeps one case's channel kinds and periods from reaching the next.
        // The old device is closed first, and fDevice must then hold the new one.
        ASSERT_EQ(MERNIOSim_UnplugHandheld(kName), 0);
        ASSERT_EQ(MERNIOSim_PlugHandheld(kName), 0);
        fDevice = MERNIO_Device_Open(fLibrary, kName, MERNIO_OPEN_HANDHELD);
        ASSERT_NE(fDevice, nullptr);
        ASSERT_EQ(MERNIOSim_SetChannel(kName, c.channel, c.autoID, c.kind), 0);
        SetSignal(c.channel, c.shape, c.signal);
        if (c.period > 0)
        {
            ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, c.channel, c.period, 1000), MERNIO_SUCCESS);
        }
        Start(uint8_t(1u << c.channel));
        fClock.AdvanceMs(c.advanceMs);
        const Measured m = ReadAll(c.channel);
        EXPECT_EQ(m.values, c.values);
        // An empty list means that the stamps of this case are not checked, not that there should
        // be none.
        if (!c.stamps.empty())
        {
            EXPECT_EQ(m.stamps, c.stamps);
        }
        EXPECT_EQ(MERNIO_Device_GetLatestRawMeasurement(fDevice, c.channel), c.values.back());
    }
}

TEST_F(HandheldTest, TheBuiltInSensorMeasuresOnChannelSevenOnlyWhileOn)
{
    SetSignal(7, 0, {2.5});
    Start(0x80);
    EXPECT_EQ(ReadAll(7).values, (std::vector<int32_t>{32768}));
    ASSERT_EQ(MERNIOSim_SetBuiltInSensor(kName, 0), 0);
    // The measurement is started anew after the sensor is switched off; half a second then brings
    // nothing on channel 7.
    Start(0x80);
    fClock.AdvanceMs(500);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 7), 0);
}

TEST_F(HandheldTest, AFullBufferDropsItsOldestAndKeepsMotionPairsWhole)
{
    // Ten measurements at 0 to 900 ms meet room for five values. The analog channel loses its five
    // oldest. A motion measurement takes two values and is dropped as a pair, so only two pairs,
    // four values, stay.
    ASSERT_EQ(MERNIOSim_SetBufferCapacity(kName, 5), 0);
    ASSERT_EQ(MERNIOSim_SetChannel(kName, 5, 2, MERNIOSIM_MOTION), 0);
    SetSignal(5, 0, {1.715});
    ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, 0.1, 1000), MERNIO_SUCCESS);
    Start(0x22);
    fClock.AdvanceMs(900);   // ten samples each
    const Measured analog = ReadAll(1);
    EXPECT_EQ(analog.stamps, (std::vector<int64_t>{500000, 600000, 700000, 800000, 900000}));
    EXPECT_EQ(MERNIOSim_GetDroppedCount(kName, 1), 5);
    const Measured motion = ReadAll(5);
    EXPECT_EQ(motion.values, (std::vector<int32_t>{0, 1, 0, 1}));
    // The last echo is stamped 910000 although the clock stands at 900 ms: the pair is stored
    // together when the ping is made.
    EXPECT_EQ(motion.stamps, (std::vector<int64_t>{800000, 810000, 900000, 910000}));

    // A long wait drops all but the newest, without measuring each.
    fClock.AdvanceMs(1000000);
    // 900 ms and 1000 s make 1000.9 s, or 1000900000 ticks: the newest value is there even after a
    // wait that covers 10000 measurements.
    EXPECT_EQ(ReadAll(1).stamps.back(), 1000900000);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0);
}

TEST_F(HandheldTest, ClearingEmptiesTheChannelsBuffers)
{
    Start(0x06);
    fClock.AdvanceMs(300);
    // Clears channel 1 alone. Channel 2 keeps its four values, from 0, 100, 200 and 300 ms at the
    // default period, until -1 clears the channels together.
    ASSERT_EQ(MERNIO_Device_ClearIO(fDevice, 1), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 2), 4);
    ASSERT_EQ(MERNIO_Device_ClearIO(fDevice, -1), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 2), 0);
    EXPECT_EQ(MERNIO_Device_ClearIO(fDevice, 9), MERNIO_ERROR_BAD_ARGUMENT);
}

TEST_F(HandheldTest, AShortReadAndANegativeCountAreAnsweredAsSet)
{
    Start(0x02);
    fClock.AdvanceMs(400);
    // Five values wait, and the read comes back 2 short of the five asked for. A caller must go by
    // the returned count, since the rest of the array is not filled and the two values left stay
    // for the next read.
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 2), 0);
    std::vector<int32_t> values(5);
    // The stamps may be left out with a null pointer; the values may not, as the last check shows.
    EXPECT_EQ(MERNIO_Device_ReadRawMeasurements(fDevice, 1, values.data(), nullptr, 5), 3);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 2) << "only those read are taken";
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
    // A negative count reaches the caller as it is, so code that sizes a buffer from it has to
    // check the sign first. Setting the fault to 0 brings the true count back.
    ASSERT_EQ(MERNIOSim_SetCountFault(kName, -3), 0);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), -3);
    ASSERT_EQ(MERNIOSim_SetCountFault(kName, 0), 0);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 2);
    EXPECT_EQ(MERNIO_Device_ReadRawMeasurements(fDevice, 1, nullptr, nullptr, 2), MERNIO_ERROR_BAD_ARGUMENT);
}
