// The handheld's real-time handler over the simulated handheld: the run's
// preparation and its failures, the start command and its reply, and the
// retrieval of whole rows averaged by the oversample count beside the
// photogates' events.
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "tests/handheld/BrevantaHandlerSupport.h"

namespace brevanta_rt_handler
{
const double NaN = std::numeric_limits<double>::quiet_NaN();

class BrevantaRT : public BrevantaHandlerTest
{
protected:
    GMBLCollectHandlerBrevantaRT* RealTime(double deltaT, bool oversampling = false)
    {
        Record().Oversampling = oversampling;
        return HandlerFor<GMBLCollectHandlerBrevantaRT>(deltaT);
    }
    // Prepared and started as the coordinator does it, without the thread.
    GMBLCollectHandlerBrevantaRT* Started(double deltaT, bool oversampling = false)
    {
        GMBLCollectHandlerBrevantaRT* handler = RealTime(deltaT, oversampling);
        if (handler == nullptr)
            return nullptr;
        EXPECT_EQ(handler->PrepareForStart(), 0);
        handler->SynchronizedStart();
        EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 1);
        return handler;
    }
    // A run without oversampling started at deltaT, the motion detector's
    // readings that many base periods apart; null when it is not.
    GMBLCollectHandlerBrevantaRT* StartedWithMultiplier(double deltaT, uint32_t multiplier)
    {
        GMBLCollectHandlerBrevantaRT* handler = Started(deltaT);
        EXPECT_EQ(fSource->GetMotionDetectorMultiplier(), multiplier);
        return fSource->GetMotionDetectorMultiplier() == multiplier ? handler : nullptr;
    }
    // An analog sensor measuring these raw counts in turn.
    GMBLSensor* Voltage(int32_t channel, const std::vector<int32_t>& raws)
    {
        EXPECT_EQ(MERNIOSim_SetRawValues(kName, channel, raws.data(), int32_t(raws.size())), 0);
        return Sensor(channel, L"V5");
    }
    // A motion detector on DIG1 whose target stands that far away.
    GMBLSensor* MotionDetector(double metres)
    {
        Simulate(5, MERNIOSIM_MOTION, 0, {metres});
        return Sensor(5, L"MD");
    }
    static std::vector<int32_t> Counting(int32_t n)
    {
        std::vector<int32_t> raws(static_cast<size_t>(n));
        std::iota(raws.begin(), raws.end(), 0);
        return raws;
    }
    // A photogate blocked (1) and unblocked (0) at the second and third
    // reading of every four.
    GMBLSensor* Gate(int32_t channel)
    {
        Simulate(channel, MERNIOSIM_GATE, 4, {0.0, 1.0, 0.0, 0.0});
        return Sensor(channel, L"KRT");
    }
    // The stored value of a raw average.
    double ValueOf(GMBLSensor* sensor, int32_t raw)
    {
        return sensor->CalibrateValue(
            fSource->ConvertToVoltage(raw, sensor->channelIndex, sensor->sensorRecord.SensorType, false));
    }
    std::vector<double> ValuesOf(GMBLSensor* sensor, const std::vector<int32_t>& raws)
    {
        std::vector<double> values;
        for (int32_t raw : raws)
            values.push_back(ValueOf(sensor, raw));
        return values;
    }
    // Takes that many readings of the channel past the handler.
    void Take(int32_t channel, uint32_t count)
    {
        std::vector<int32_t> values(count);
        uint32_t read = 0;
        ASSERT_EQ(fSource->ReadMeasurements(channel, values.data(), nullptr, count, &read), 0);
        ASSERT_EQ(read, count);
    }
};

TEST_F(BrevantaRT, WithoutOversamplingEveryReadingIsAValueAndTheBaseTimesTheRows)
{
    GMBLSensor* voltage = Voltage(1, {100, 200, 300, 400, 500});
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetOversampleCount(), 1u);
    EXPECT_NEAR(LibraryPeriod(1), 0.1, 1e-12);
    EXPECT_EQ(MERNIOSim_GetChannelMask(kName), 1 << 1);
    fClock.AdvanceMs(350);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    fClock.AdvanceMs(100);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, voltage), ValuesOf(voltage, {100, 200, 300, 400, 500})));
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(fSource->GetNumMeasurementsAvailable(1), 0);
}

// The readings after the last whole average wait in the handler, not in
// the handheld, and begin the next pass's averages.
TEST_F(BrevantaRT, EveryChannelGivesTheSameWholeNumberOfAveragesAndTheRestWaitsForTheNextPass)
{
    std::vector<GMBLSensor*> sensors;
    for (int32_t channel = 1; channel <= 3; ++channel)
        sensors.push_back(Voltage(channel, Counting(100)));
    // 10 ms with oversampling: 10 readings of 1 ms a value.
    GMBLCollectHandlerBrevantaRT* handler = Started(0.01, true);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetOversampleCount(), 10u);
    EXPECT_NEAR(LibraryPeriod(1), 0.001, 1e-12);
    fClock.AdvanceMs(39);
    ASSERT_EQ(fSource->GetNumMeasurementsAvailable(1), 40);
    Take(1, 10);
    Take(2, 15);
    // 30, 25 and 40 wait: 20 of each make averages, 10, 5 and 20 wait.
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, sensors[0]), ValuesOf(sensors[0], {14, 24})));
    EXPECT_TRUE(SameValues(Stored(handler, sensors[1]), ValuesOf(sensors[1], {19, 29})));
    EXPECT_TRUE(SameValues(Stored(handler, sensors[2]), ValuesOf(sensors[2], {4, 14})));
    // Ten more each: 20, 15 and 30 wait, one average of each.
    fClock.AdvanceMs(10);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, sensors[0]), ValuesOf(sensors[0], {14, 24, 34})));
    EXPECT_TRUE(SameValues(Stored(handler, sensors[1]), ValuesOf(sensors[1], {19, 29, 39})));
    EXPECT_TRUE(SameValues(Stored(handler, sensors[2]), ValuesOf(sensors[2], {4, 14, 24})));
}

TEST_F(BrevantaRT, AnAverageIsCutTowardZeroBeforeItIsConverted)
{
    GMBLSensor* voltage = Voltage(1, {-3, -4});
    // 2 ms with oversampling: pairs of readings.
    GMBLCollectHandlerBrevantaRT* handler = Started(0.002, true);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetOversampleCount(), 2u);
    fClock.AdvanceMs(3);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, voltage), ValuesOf(voltage, {-3, -3})));
    EXPECT_NE(ValueOf(voltage, -3), ValueOf(voltage, -4));
}

TEST_F(BrevantaRT, AChannelWithNoReadingHoldsBackEveryStreamColumnButNotTheEvents)
{
    GMBLSensor* first = Voltage(1, {100});
    Voltage(2, {200});
    GMBLSensor* gate = Gate(5);
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(350);
    Take(2, 4);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.1, 0.2}));
    EXPECT_TRUE(SameValues(Stored(handler, first), {NaN, NaN}));
    EXPECT_TRUE(SameValues(Stored(handler, gate), {1.0, 0.0}));
    // The next call gives the stream rows, timed from 0, the first
    // channel's first reading among them.
    fClock.AdvanceMs(100);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.1, 0.2, 0.0}));
    EXPECT_TRUE(SameValues(Stored(handler, first), {NaN, NaN, ValueOf(first, 100)}));
}

TEST_F(BrevantaRT, StreamRowsBesideAPhotogateAreTimedAndEachValueKeepsItsColumn)
{
    GMBLSensor* voltage = Voltage(1, {100, 200, 300, 400});
    GMBLSensor* gate = Gate(5);
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(350);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 0.1, 0.2, 0.3, 0.1, 0.2}));
    EXPECT_TRUE(SameValues(Stored(handler, voltage),
                           {ValueOf(voltage, 100), ValueOf(voltage, 200), ValueOf(voltage, 300),
                            ValueOf(voltage, 400), NaN, NaN}));
    EXPECT_TRUE(SameValues(Stored(handler, gate), {NaN, NaN, NaN, NaN, 1.0, 0.0}));
}

TEST_F(BrevantaRT, WithOnlyPhotogatesOnlyTheEventsAreRead)
{
    GMBLSensor* gate = Gate(5);
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->GetAnalogSensors().empty());
    fClock.AdvanceMs(350);
    MERNIOSim_ClearCallLog();
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.1, 0.2}));
    EXPECT_TRUE(SameValues(Stored(handler, gate), {1.0, 0.0}));
    EXPECT_TRUE(Calls("MERNIO_Device_GetNumMeasurementsAvailable").empty());
    for (const std::string& line : Calls("MERNIO_Device_ReadRawMeasurements"))
        EXPECT_NE(line.find("(HH, 5,"), std::string::npos) << line;
}

// A row takes the detector's reading of its own base period: an echo is
// the fourth of its four, whichever pass reads the rows.
TEST_F(BrevantaRT, AMotionDetectorsEchoStaysInItsRowAcrossPasses)
{
    GMBLSensor* voltage = Voltage(1, {100});
    GMBLSensor* motion = MotionDetector(1.0);
    GMBLCollectHandlerBrevantaRT* handler = StartedWithMultiplier(0.01, 4u);
    ASSERT_NE(handler, nullptr);
    // 7 readings of the voltage, 2 echoes (8 readings) of the detector: 7 rows.
    fClock.AdvanceMs(65);
    ASSERT_EQ(fSource->GetNumMeasurementsAvailable(1), 7);
    ASSERT_EQ(fSource->GetNumMeasurementsAvailable(5), 8);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_EQ(Stored(handler, voltage).size(), 7u);
    // 10 and 12 readings: 3 rows more, the second echo in the eighth.
    fClock.AdvanceMs(30);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_EQ(Stored(handler, voltage).size(), 10u);
    const double d = motion->CalibrateValue(double(EchoTicks(1.0)));
    EXPECT_TRUE(SameValues(Stored(handler, motion), {NaN, NaN, NaN, d, NaN, NaN, NaN, d, NaN, NaN}));
}

TEST_F(BrevantaRT, AMotionDetectorsAveragesAreOfItsEchoesAndARowWithoutOneIsEmpty)
{
    GMBLSensor* motion = MotionDetector(1.0);
    // Without oversampling at 0.01 s: an echo every fourth row, the rows
    // between empty.
    GMBLCollectHandlerBrevantaRT* handler = StartedWithMultiplier(0.01, 4u);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(165);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    const std::vector<double> rows = Stored(handler, motion);
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.size() % 4, 0u) << "whole echoes";
    const double distance = motion->CalibrateValue(double(EchoTicks(1.0)));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i % 4 == 3)
            EXPECT_NEAR(rows[i], distance, 1e-9) << i;
        else
            EXPECT_TRUE(std::isnan(rows[i])) << i;
    }

    // Oversampled at 0.05 s: fifty readings a row hold an echo or two, and
    // the row is their distance.
    handler = Started(0.05, true);
    ASSERT_NE(handler, nullptr);
    ASSERT_GT(handler->GetOversampleCount(), 1u);
    ASSERT_GT(fSource->GetMotionDetectorMultiplier(), 1u);
    fClock.AdvanceMs(1000);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    const std::vector<double> averaged = Stored(handler, motion);
    ASSERT_FALSE(averaged.empty());
    for (size_t i = 0; i < averaged.size(); ++i)
        EXPECT_NEAR(averaged[i], distance, 1e-9) << i;
}

// No count is asked: one that fails changes nothing.
TEST_F(BrevantaRT, APassReadsAtMost65536ValuesOfAChannelAndAFailingCountHoldsUpNoEvents)
{
    Voltage(1, {100});
    Simulate(5, MERNIOSIM_GATE, 4, {0.0, 1.0});
    GMBLSensor* gate = Sensor(5, L"KRT");
    GMBLCollectHandlerBrevantaRT* handler = Started(0.0001);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(7000);
    const int32_t readings = fSource->GetNumMeasurementsAvailable(1);
    ASSERT_GT(readings, 65536);
    const int32_t events = fSource->GetNumMeasurementsAvailable(5);
    ASSERT_GT(events, 65536);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_EQ(Stored(handler, gate).size(), 65536u + 65536u);
    EXPECT_EQ(fSource->GetNumMeasurementsAvailable(5), events - 65536);

    // The next pass takes the rest: a row for every reading and every event.
    ASSERT_EQ(MERNIOSim_SetCountFault(kName, -1), 0);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_EQ(Stored(handler, gate).size(), size_t(readings) + size_t(events));
    EXPECT_FALSE(fSource->IsTroubleReported());
}

// A read that takes fewer than wait (a busy bus) is no fault: the rest
// comes in the next pass, each reading in its row.
TEST_F(BrevantaRT, AShortStreamReadLeavesTheRestForTheNextPass)
{
    GMBLSensor* voltage = Voltage(1, {100, 200, 300, 400, 500});
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(350);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1), 0);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, voltage), ValuesOf(voltage, {100, 200, 300})));
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
    fClock.AdvanceMs(100);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, voltage), ValuesOf(voltage, {100, 200, 300, 400, 500})));
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 0.1, 0.2, 0.3, 0.4}));
    EXPECT_FALSE(fSource->IsTroubleReported());
}

// A read that stops between a ping and its echo: the ping waits for the
// echo, and every echo keeps its distance.
TEST_F(BrevantaRT, APingReadWithoutItsEchoWaitsForItInTheNextRead)
{
    GMBLSensor* motion = MotionDetector(1.0);
    GMBLCollectHandlerBrevantaRT* handler = StartedWithMultiplier(0.04, 1u);
    ASSERT_NE(handler, nullptr);
    // Four pings with their echoes; the read takes seven of the eight values.
    fClock.AdvanceMs(130);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1), 0);
    TraceCapture traces;
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_EQ(Stored(handler, motion).size(), 3u);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
    fClock.AdvanceMs(40);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    const double d = motion->CalibrateValue(double(EchoTicks(1.0)));
    EXPECT_TRUE(SameValues(Stored(handler, motion), {d, d, d, d, d}));
    EXPECT_TRUE(traces.Text().empty()) << traces.Text();
    EXPECT_FALSE(fSource->IsTroubleReported());
}

// A read that fails (the handheld pulled out) ends the pass: nothing of it
// is stored and the events are not asked for.
TEST_F(BrevantaRT, AFailingStreamReadStoresNothingAndReadsNoEvents)
{
    Voltage(1, {100});
    GMBLSensor* gate = Gate(5);
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(350);
    ASSERT_EQ(MERNIOSim_UnplugHandheld(kName), 0);
    MERNIOSim_ClearCallLog();
    TraceCapture traces;
    EXPECT_EQ(handler->DoRetrieveData(), -1);
    EXPECT_NE(traces.Text().find(L"Can't get measurements: " + fSource->GetSourceDescription(false)), cppstring::npos);
    EXPECT_TRUE(Stored(handler, nullptr).empty());
    EXPECT_TRUE(Stored(handler, gate).empty());
    for (const std::string& line : Calls())
        EXPECT_EQ(line.find("(HH, 5"), std::string::npos) << line;
}

TEST_F(BrevantaRT, ACountersRunStartsFromZeroAfterAnEarlierRunRead)
{
    Simulate(6, MERNIOSIM_COUNTER, 1, {0.0, 10.0});
    GMBLSensor* counter = Sensor(6, L"VDC");
    GMBLCollectHandlerBrevantaRT* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(1000);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    // A second run: the handheld counts from 0 again.
    handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    fClock.AdvanceMs(350);
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, counter), ValuesOf(counter, {0, 1, 1, 1})));
}

// Each failure reports trouble, which holds the source: one source a case.
struct PreparationCase
{
    const char* name;
    int32_t faultyCommand;
    double tick;
    int32_t result;
};

class BrevantaRTPreparation : public BrevantaRT, public testing::WithParamInterface<PreparationCase>
{
};

TEST_P(BrevantaRTPreparation, APreparationThatCannotStopSetThePeriodOrMaskFails)
{
    const PreparationCase& c = GetParam();
    Voltage(1, {100});
    GMBLCollectHandlerBrevantaRT* handler = RealTime(0.1);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(MERNIOSim_SetTick(kName, c.tick), 0);
    if (c.faultyCommand > 0)
    {
        ASSERT_EQ(MERNIOSim_SetCommandFault(kName, c.faultyCommand, MERNIO_ERROR_REFUSED), 0);
    }
    EXPECT_EQ(handler->PrepareForStart(), c.result);
    EXPECT_EQ(handler->GetThread(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, BrevantaRTPreparation,
                         testing::Values(PreparationCase{"StopRefused", 25, 0.000001, -1},
                                         PreparationCase{"PeriodOfNoWholeTick", -1, 0.3, MERNIO_ERROR_BAD_ARGUMENT},
                                         PreparationCase{"MaskRefused", 44, 0.000001, -1}),
                         [](const testing::TestParamInfo<PreparationCase>& info) { return info.param.name; });

TEST_F(BrevantaRT, TheStartCommandGoesOutWithTwentyZeroBytesAndItsReplyIsAwaitedBeforeTheThreadStarts)
{
    Voltage(1, {100, 200});
    GMBLCollectHandlerBrevantaRT* handler = RealTime(0.1);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->PrepareForStart(), 0);
    MERNIOSim_ClearCallLog();
    TraceCapture traces;
    handler->SynchronizedStart();
    EXPECT_EQ(LastParameters(24), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(Calls("MERNIO_Device_SendCmd"), std::vector<std::string>{"MERNIO_Device_SendCmd(HH, 24, 20 bytes, 0) = 0"});
    fClock.CloseGate();
    const int64_t before = fClock.Micros();
    handler->SynchronizedStartCleanup();
    EXPECT_EQ(fClock.Micros(), before) << "the reply was there";
    EXPECT_TRUE(handler->IsCollectThreadRunning());
    EXPECT_EQ(traces.Text().find(L"Can't"), cppstring::npos);
    // The thread collects once the start flag is up.
    handler->StartCollection();
    for (int pass = 0; pass < 20; ++pass)
        fClock.Step();
    const std::vector<double> times = Stored(handler, nullptr);
    fClock.OpenGate();
    fSource->MBLStopCollection();
    ASSERT_FALSE(times.empty());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 0.1 * double(i), 1e-9) << i;
}

struct StartCase
{
    const char* name;
    bool startFails;
    const wchar_t* trace;
};

class BrevantaRTStart : public BrevantaRT, public testing::WithParamInterface<StartCase>
{
};

TEST_P(BrevantaRTStart, AFailedStartCommandOrAMissingReplyIsTracedAndTheThreadStartsAllTheSame)
{
    const StartCase& c = GetParam();
    Voltage(1, {100});
    GMBLCollectHandlerBrevantaRT* handler = RealTime(0.1);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->PrepareForStart(), 0);
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 24, c.startFails ? MERNIO_ERROR_REFUSED : 0), 0);
    ASSERT_EQ(MERNIOSim_SetStartReplyWithheld(kName, c.startFails ? 0 : 1), 0);
    TraceCapture traces;
    handler->SynchronizedStart();
    fClock.CloseGate();
    const int64_t before = fClock.Micros();
    handler->SynchronizedStartCleanup();
    EXPECT_GE(fClock.Micros() - before, 1000 * 1000) << "the reply was awaited for 1000 ms";
    EXPECT_NE(traces.Text().find(c.trace + fSource->GetSourceDescription(false)), cppstring::npos) << traces.Text();
    EXPECT_TRUE(handler->IsCollectThreadRunning());
    fClock.OpenGate();
    fSource->MBLStopCollection();
}

INSTANTIATE_TEST_SUITE_P(Failures, BrevantaRTStart,
                         testing::Values(StartCase{"StartRefused", true, L"Can't send start command on "},
                                         StartCase{"ReplyWithheld", false, L"Can't Get Response on "}),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });
}
