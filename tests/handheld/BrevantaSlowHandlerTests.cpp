// The handheld's slow handler over the simulated handheld, prepared and
// started as the coordinator does it, its worker paced by the test clock:
// the burst each sensor set gets, the schedule of the bursts, their means,
// bursts that do not come, and the failures that store nothing.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"
#include "tests/handheld/BrevantaHandlerSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace brevanta_slow_handler
{
const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t kMillisecondWrap = int64_t(1) << 32;

// What the handheld's 0-5 V reading of the voltage is.
int32_t Counts(double volts) { return int32_t(std::lround(volts / 5.0 * 65535.0)); }
double Volts(int64_t counts) { return double(counts) * 5.0 / 65535.0; }

// Holds the paced clock; a base before the handheld fixture, so that the
// clock outlives the application objects the fixture ends.
struct PacedClockHolder
{
    std::unique_ptr<WorkerPacedClock> paced;
};

class SlowHandler : public PacedClockHolder, public BrevantaHandlerTest
{
protected:
    SlowHandler() { paced = std::make_unique<WorkerPacedClock>(fClock.Micros()); }
    ~SlowHandler() override { paced->Finish(); }

    // The handler the source makes for a time-based run at the period,
    // prepared as the coordinator prepares it; its worker waits for the
    // start, held on the clock unless free.
    GMBLCollectHandlerBrevantaSlow* Prepare(double deltaT, bool held = true, int32_t expected = 0)
    {
        auto* handler = HandlerFor<GMBLCollectHandlerBrevantaSlow>(deltaT);
        if (handler == nullptr)
            return nullptr;
        MERNIOSim_ClearCallLog();
        if (held)
            paced->HoldWorkers();
        fStartMs = WorkerPacedClock::NowMs();
        EXPECT_EQ(handler->PrepareForStart(), expected);
        handler->SynchronizedStart();
        handler->SynchronizedStartCleanup();
        return handler;
    }
    // Prepared and started.
    GMBLCollectHandlerBrevantaSlow* Start(double deltaT, bool held = true)
    {
        GMBLCollectHandlerBrevantaSlow* handler = Prepare(deltaT, held);
        if (handler != nullptr)
            handler->StartCollection();
        return handler;
    }
    // The held worker runs until the clock is that far after the start.
    void RunTo(int64_t ms) { ASSERT_TRUE(paced->RunWorkersUntil(fStartMs + ms)); }
    static bool ThreadEnded(GMBLCollectHandler* handler)
    {
        return WaitForWork([&] { return handler->GetThread() == nullptr || !handler->GetThread()->IsAlive(); });
    }
    // The clock's milliseconds, from the start, of each library call that
    // begins with the text.
    std::vector<int64_t> CallTimes(const std::string& call) const
    {
        std::vector<int64_t> times;
        for (int32_t i = 0; i < MERNIOSim_GetCallLogCount(); ++i)
        {
            char text[700] = "";
            MERNIOSim_GetCallLogLine(i, text, sizeof text);
            const std::string line = text;
            const size_t space = line.find(' ');
            if (line.compare(space + 1, call.size(), call) == 0)
                times.push_back(std::strtoll(line.c_str(), nullptr, 10) / 1000 - fStartMs);
        }
        return times;
    }
    std::vector<int64_t> StartTimes() const { return CallTimes("MERNIO_Device_SendCmdAndGetResponse(HH, 24,"); }
    std::vector<int64_t> StopTimes() const { return CallTimes("MERNIO_Device_SendCmdAndGetResponse(HH, 25,"); }
    // Each burst's start from the first burst's.
    std::vector<int64_t> BurstOffsets() const
    {
        std::vector<int64_t> offsets = StartTimes();
        for (size_t k = offsets.size(); k-- > 0;)
            offsets[k] -= offsets.front();
        return offsets;
    }
    // Sample k (from 1) starts at the first pass once k x dt less half the
    // burst has passed since sample 0.
    void ExpectSchedule(size_t samples, int64_t periodMs, int64_t halfBurstMs)
    {
        const std::vector<int64_t> offsets = BurstOffsets();
        ASSERT_GE(offsets.size(), samples);
        for (size_t k = 1; k < samples; ++k)
        {
            EXPECT_GE(offsets[k], int64_t(k) * periodMs - halfBurstMs) << k;
            EXPECT_LT(offsets[k], int64_t(k) * periodMs - halfBurstMs + 40) << k << ": the first pass once due";
        }
    }

    int64_t fStartMs = 0;
};

// --- The burst of each sensor set -------------------------------------------------------

struct BurstCase
{
    const char* name;
    std::vector<const wchar_t*> sensors;   // on channels 1, 2 ...; "MD" on DIG1
    const char* settings;                  // strings lines, or null
    double period;
    uint32_t points;
};

void PrintTo(const BurstCase& c, std::ostream* out) { *out << c.name; }

class SlowHandlerBursts : public SlowHandler, public testing::WithParamInterface<BurstCase>
{
};

// The burst follows the first sensor kind present; the logger is left
// stopped at the burst's period, the worker running and no start rows
// dropped.
TEST_P(SlowHandlerBursts, TheSensorsChooseTheBurstAndTheLoggerWaitsStoppedAtItsPeriod)
{
    const BurstCase& c = GetParam();
    std::unique_ptr<ScopedStrings> settings;
    if (c.settings != nullptr)
        settings = std::make_unique<ScopedStrings>(c.settings);
    int32_t channel = 1;
    for (const wchar_t* idName : c.sensors)
        ASSERT_NE(Sensor(cppstring(idName) == L"MD" ? 5 : channel++, idName), nullptr);
    GMBLCollectHandlerBrevantaSlow* handler = Prepare(4.0);
    ASSERT_NE(handler, nullptr);
    EXPECT_DOUBLE_EQ(handler->GetBurstPeriod(), c.period);
    EXPECT_EQ(handler->GetBurstPoints(), c.points);
    EXPECT_NEAR(LibraryPeriod(1), c.period, 1e-12);
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
    EXPECT_EQ(StopTimes().size(), 1u);
    EXPECT_TRUE(handler->IsCollectThreadRunning());
    EXPECT_TRUE(handler->IgnoresSynchronizationDelay());
    EXPECT_EQ(handler->GetRowsToDrop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowHandlerBursts,
    testing::Values(BurstCase{"Defaults", {L"V5"}, nullptr, 0.001, 50},
                    BurstCase{"ACarbonDioxideSensor", {L"V5", L"CO2"}, nullptr, 0.01, 200},
                    BurstCase{"AMotionDetector", {L"V5", L"MD"}, nullptr, 0.02, 10},
                    BurstCase{"CarbonDioxideBeforeTheMotionDetector", {L"CO2", L"MD"}, nullptr, 0.01, 200},
                    BurstCase{"TheSettingsWithThePointsTruncated",
                              {L"V5"},
                              "IDSX_BREVANTA_OVERSAMPLE_PERIOD \"0.002\"\n"
                              "IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS \"20.9\"\n",
                              0.002,
                              20},
                    BurstCase{"NoPointsAtAllTakesOne", {L"V5"}, "IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS \"0\"\n", 0.001, 1}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

// A logger that cannot be stopped, or a period it refuses: the error comes
// back and the worker runs all the same.
TEST_F(SlowHandler, APreparationThatFailsReturnsItsErrorAndStartsTheWorkerAllTheSame)
{
    struct Case
    {
        const char* name;
        int32_t stopFault;
        const char* settings;
        double tick;   // 0: the stand-in's
        int32_t result;
    };
    // 20000 s of whole milliseconds passes the longest period.
    const Case cases[] = {{"the stop refused", MERNIO_ERROR_REFUSED, nullptr, 0.0, -1},
                          {"a period beyond the longest", 0, "IDSX_BREVANTA_OVERSAMPLE_PERIOD \"20000\"\n", 0.001,
                           MERNIO_ERROR_BAD_ARGUMENT}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScopedStrings> settings;
        if (c.settings != nullptr)
            settings = std::make_unique<ScopedStrings>(c.settings);
        ASSERT_NE(Sensor(1, L"V5"), nullptr);
        ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 25, c.stopFault), 0);
        if (c.tick > 0.0)
        {
            ASSERT_EQ(MERNIOSim_SetTick(kName, c.tick), 0);
        }
        GMBLCollectHandlerBrevantaSlow* handler = Prepare(1.0, false, c.result);
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(handler->IsCollectThreadRunning());
        fSource->MBLStopCollection();
        fSource->SetCollectHandler(nullptr);
        Coordinator()->DeleteAllSensors();
        // A fresh handheld for the next case: trouble stays with a source.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        ASSERT_EQ(MERNIOSim_SetCommandFault(kName, -1, 0), 0);
        fSource = new GMBLBrevantaSource(fBrain.Get()->GetSourceServer());
        fBrain.Get()->GetSourceServer()->AddSource(fSource);
        fSource->InitDevice(Port());
        ASSERT_EQ(fSource->OpenDevice(Port()), 0);
    }
}

// --- The schedule and the mean --------------------------------------------------------------

// Defaults at 1 s: sample 0 at the first pass, sample k from k - 0.025 s
// on; each a burst of 50 readings 1 ms apart with the logger stopped after
// it, stored at its nominal time as the calibrated mean of the raw readings
// (their 64-bit sum over the count, truncated), one column per sensor.
TEST_F(SlowHandler, DefaultBurstsOfFiftyReadingsAreCentredOnEachSecondAndStoredAsTheirMean)
{
    // 50 readings of the list: 12 rounds and its first two.
    const std::vector<double> list{1.0, 2.0, 2.5, 4.0};
    Simulate(1, MERNIOSIM_ANALOG, 4, list);
    Simulate(2, MERNIOSIM_ANALOG, 0, {3.3});
    GMBLSensor* first = Sensor(1, L"V5");
    GMBLSensor* second = Sensor(2, L"V5");
    GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
    ASSERT_NE(handler, nullptr);
    RunTo(3100);

    const std::vector<int64_t> starts = StartTimes();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_LE(starts.front(), 10) << "sample 0 at the first pass after the start";
    ExpectSchedule(4, 1000, 25);
    const std::vector<int64_t> stops = StopTimes();
    ASSERT_EQ(stops.size(), 5u) << "the preparation's stop and one a burst";
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(stops[k + 1] - starts[k], 50) << k << ": 50 readings 1 ms apart, then the stop";
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
    EXPECT_EQ(handler->GetSampleCount(), 4u);

    int64_t sum = 0;
    for (int i = 0; i < 50; ++i)
        sum += Counts(list[size_t(i) % list.size()]);
    ASSERT_NE(sum % 50, 0) << "the truncation matters";
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 1.0, 2.0, 3.0}));
    EXPECT_TRUE(SameValues(Stored(handler, first), std::vector<double>(4, first->CalibrateValue(Volts(sum / 50)))));
    EXPECT_TRUE(SameValues(Stored(handler, second), std::vector<double>(4, second->CalibrateValue(Volts(Counts(3.3))))));
}

// The millisecond clock wraps at 2^32 between samples 1 and 2: the
// schedule goes on from sample 0 as before.
TEST_F(SlowHandler, TheScheduleHoldsAcrossTheWrapOfTheMillisecondClock)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {2.0});
    ASSERT_NE(Sensor(1, L"V5"), nullptr);
    const int64_t wrap = (WorkerPacedClock::NowMs() / kMillisecondWrap + 1) * kMillisecondWrap;
    DravioSim_SetClockMicroseconds((wrap - 1500) * 1000);
    GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
    ASSERT_NE(handler, nullptr);
    RunTo(3100);
    const std::vector<int64_t> starts = StartTimes();
    ASSERT_EQ(starts.size(), 4u);
    ASSERT_LT(fStartMs + starts[1], wrap);
    ASSERT_GT(fStartMs + starts[2], wrap);
    ExpectSchedule(4, 1000, 25);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 1.0, 2.0, 3.0}));
}

// Beside a CO2 sensor, at 5 s: 200 readings 10 ms apart (2 s), sample k
// due at 5k - 1 s.
TEST_F(SlowHandler, BesideACarbonDioxideSensorTwoHundredReadingsTenMillisecondsApartStartASecondEarly)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.5});
    GMBLSensor* gas = Sensor(1, L"CO2");
    GMBLCollectHandlerBrevantaSlow* handler = Start(5.0);
    ASSERT_NE(handler, nullptr);
    RunTo(11500);
    ExpectSchedule(3, 5000, 1000);
    const std::vector<int64_t> starts = StartTimes();
    const std::vector<int64_t> stops = StopTimes();
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_EQ(stops[1] - starts[0], 1990) << "the 200th reading";
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 5.0, 10.0}));
    EXPECT_TRUE(SameValues(Stored(handler, gas), std::vector<double>(3, gas->CalibrateValue(Volts(Counts(1.5))))));
    EXPECT_NEAR(Stored(handler, gas).front(), 3000.0, 0.1) << "2000 ppm a volt";
}

// 65,536 full-scale readings: their sum passes 32 bits, and the reads take
// the burst and no more.
TEST_F(SlowHandler, TheLongestBurstOfFullScaleReadingsAveragesToFullScale)
{
    ScopedStrings settings("IDSX_BREVANTA_OVERSAMPLE_PERIOD \"0.00001\"\n"
                           "IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS \"65536\"\n");
    Simulate(1, MERNIOSIM_ANALOG, 0, {5.0});
    GMBLSensor* volts = Sensor(1, L"V5");
    GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
    ASSERT_NE(handler, nullptr);
    RunTo(690);
    int64_t read = 0;
    for (const std::string& call : Calls("MERNIO_Device_ReadRawMeasurements"))
        read += std::atoll(call.c_str() + call.rfind(" = ") + 3);
    EXPECT_EQ(read, 65536);
    EXPECT_TRUE(SameValues(Stored(handler, volts), {volts->CalibrateValue(Volts(65535))}));
}

// A motion detector: 10 readings 20 ms apart; the pings without an echo
// (zeros) are left out of the mean, and a burst of none gives raw 0.
TEST_F(SlowHandler, AMotionDetectorsMeanLeavesOutThePingsWithoutAnEcho)
{
    struct Case
    {
        const char* name;
        int32_t shape;
        std::vector<double> metres;
        int64_t raw;
    };
    const Case cases[] = {
        {"every other echo missing", 4, {1.0, 7.0}, EchoTicks(1.0)},
        {"two distances", 4, {1.0, 1.5}, (5 * int64_t(EchoTicks(1.0)) + 5 * int64_t(EchoTicks(1.5))) / 10},
        {"no echo", 0, {7.0}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Simulate(5, MERNIOSIM_MOTION, c.shape, c.metres);
        GMBLSensor* md = Sensor(5, L"MD");
        GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(fSource->GetMotionDetectorMultiplier(), 1u);
        RunTo(500);
        EXPECT_EQ(StopTimes().back() - StartTimes().front(), 180) << "the 10th reading";
        const double expected = md->CalibrateValue(fSource->ConvertToVoltage(int32_t(c.raw), 5, md->GetSensorType(), false));
        EXPECT_TRUE(SameValues(Stored(handler, md), {expected}));
        paced->Finish();
        fSource->MBLStopCollection();
        fSource->SetCollectHandler(nullptr);
        Coordinator()->DeleteAllSensors();
        paced->Restart();
    }
}

// --- Bursts that do not come -------------------------------------------------------------

// Channels whose readings never reach the program (each read gives none):
// the wait ends after twice the burst's length, at least 500 ms, with a
// trace; the row is NaN and the run goes on.
TEST_F(SlowHandler, ABurstThatNeverFillsTimesOutAfterTwiceItsLengthAndIsStoredAsNaN)
{
    struct Case
    {
        const char* name;
        const wchar_t* idName;
        int64_t waitMs;
    };
    const Case cases[] = {{"defaults", L"V5", 500}, {"a CO2 sensor", L"CO2", 4000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1000000), 0);
        GMBLSensor* sensor = Sensor(1, c.idName);
        TraceCapture traces;
        GMBLCollectHandlerBrevantaSlow* handler = Start(10.0);
        ASSERT_NE(handler, nullptr);
        RunTo(c.waitMs + 100);
        ASSERT_EQ(StartTimes().size(), 1u);
        EXPECT_EQ(StopTimes().back() - StartTimes().front(), c.waitMs);
        EXPECT_NE(traces.Text().find(L"Couldn't get the requested number of points and we timed out."), cppstring::npos);
        ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
        EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0}));
        EXPECT_TRUE(SameValues(Stored(handler, sensor), {NaN}));
        EXPECT_TRUE(handler->GetThread()->IsAlive());
        EXPECT_EQ(handler->GetSampleCount(), 1u);
        paced->Finish();
        fSource->MBLStopCollection();
        fSource->SetCollectHandler(nullptr);
        Coordinator()->DeleteAllSensors();
        paced->Restart();
    }
}

// A busy machine holds the worker up in its first poll of the burst until
// the time-out has passed: the readings came meanwhile, so the burst is
// read and its mean stored, not NaN.
TEST_F(SlowHandler, AWorkerHeldUpPastTheTimeOutStillReadsTheBurstThatCame)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {2.0});
    GMBLSensor* sensor = Sensor(1, L"V5");
    TraceCapture traces;
    GMBLCollectHandlerBrevantaSlow* handler = Start(10.0);
    ASSERT_NE(handler, nullptr);
    // The worker waits for the start in a sleep begun before this time.
    paced->StretchWorkerSleep(WorkerPacedClock::NowMs() + 1, 600);
    RunTo(1000);
    ASSERT_EQ(StartTimes().size(), 1u);
    EXPECT_GE(StopTimes().back() - StartTimes().front(), 500) << "the poll ended past the time-out";
    EXPECT_EQ(traces.Text().find(L"Couldn't get the requested number of points and we timed out."), cppstring::npos);
    EXPECT_TRUE(SameValues(Stored(handler, sensor), {sensor->CalibrateValue(Volts(Counts(2.0)))}));
}

// The built-in sensor's channel measures nothing: its column is NaN while
// the sensors before it are read.
TEST_F(SlowHandler, ASensorWhoseBurstNeverComesIsNaNAndTheOthersAreRead)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0});
    Simulate(2, MERNIOSIM_ANALOG, 0, {4.0});
    GMBLSensor* first = Sensor(1, L"V5");
    GMBLSensor* second = Sensor(2, L"V5");
    GMBLSensor* builtIn = Sensor(7, L"BREVANTA_TMP");
    ASSERT_EQ(MERNIOSim_SetBuiltInSensor(kName, 0), 0);
    GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
    ASSERT_NE(handler, nullptr);
    RunTo(1700);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 1.0}));
    EXPECT_TRUE(SameValues(Stored(handler, first), std::vector<double>(2, first->CalibrateValue(Volts(Counts(1.0))))));
    EXPECT_TRUE(SameValues(Stored(handler, second), std::vector<double>(2, second->CalibrateValue(Volts(Counts(4.0))))));
    EXPECT_TRUE(SameValues(Stored(handler, builtIn), {NaN, NaN}));
}

// The run's stop during the first burst, while the worker waits for the
// burst of CH1, whose readings never reach the program: 30 ms in, before
// the burst of 50 ms was measured, the sample is none; 200 ms in, the burst
// was measured, and the row is what the halted logger holds: CH1 NaN, the
// whole burst of CH2, not read until the stop.
TEST_F(SlowHandler, AStopDuringABurstKeepsTheSampleOnceItsBurstWasMeasured)
{
    struct Case
    {
        const char* name;
        int64_t stopMs;
        bool row;
    };
    const Case cases[] = {{"before the burst was measured", 30, false}, {"after the burst was measured", 200, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Simulate(2, MERNIOSIM_ANALOG, 0, {3.0});
        GMBLSensor* silent = Sensor(1, L"V5");
        GMBLSensor* probe = Sensor(2, L"V5");
        ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1000000), 0);
        ASSERT_EQ(MERNIOSim_SetShortReadChannel(kName, 1), 0);
        TraceCapture traces;
        GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
        ASSERT_NE(handler, nullptr);
        RunTo(c.stopMs);
        handler->RequestWorkerStop();
        paced->Finish();
        ASSERT_TRUE(ThreadEnded(handler));
        EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
        if (c.row)
        {
            EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0}));
            EXPECT_TRUE(SameValues(Stored(handler, silent), {NaN}));
            EXPECT_TRUE(SameValues(Stored(handler, probe), {probe->CalibrateValue(Volts(Counts(3.0)))}));
        }
        else
        {
            EXPECT_TRUE(Stored(handler, nullptr).empty());
            EXPECT_NE(traces.Text().find(L"The run stopped before its last burst was measured."), cppstring::npos);
        }
        fSource->MBLStopCollection();
        fSource->SetCollectHandler(nullptr);
        Coordinator()->DeleteAllSensors();
        ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
        ASSERT_EQ(MERNIOSim_SetShortReadChannel(kName, -1), 0);
        paced->Restart();
    }
}

// --- Failures ------------------------------------------------------------------------------

// The logger does not start at sample 1: no sample, nothing stored, the
// sample still due at the next pass and the run going on.  The failed
// start put the source in trouble, so later passes reach no command.
TEST_F(SlowHandler, ALoggerThatDoesNotStartAtASampleTimeGivesNoSampleAndTheRunGoesOn)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {2.0});
    GMBLSensor* volts = Sensor(1, L"V5");
    GMBLCollectHandlerBrevantaSlow* handler = Start(1.0);
    ASSERT_NE(handler, nullptr);
    RunTo(500);
    ASSERT_EQ(handler->GetSampleCount(), 1u);
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 24, MERNIO_ERROR_REFUSED), 0);
    RunTo(2500);
    const std::vector<int64_t> offsets = BurstOffsets();
    ASSERT_EQ(offsets.size(), 2u) << "one failed start";
    EXPECT_GE(offsets[1], 975);
    EXPECT_LT(offsets[1], 1015);
    EXPECT_EQ(handler->GetSampleCount(), 1u);
    EXPECT_TRUE(handler->GetThread()->IsAlive());
    EXPECT_TRUE(SameValues(Stored(handler, volts), {volts->CalibrateValue(Volts(Counts(2.0)))}));
    EXPECT_TRUE(fSource->IsTroubleReported());
}

// A read that fails, a stop that fails after the burst: nothing of the
// sample is stored and the worker ends (-1).  Counts are not asked: one
// that fails is no fault.
TEST_F(SlowHandler, AFailedReadOrStopStoresNothingAndEndsTheRun)
{
    struct Case
    {
        const char* name;
        int32_t readFault;
        int32_t stopFault;
        int32_t countFault;
        bool ends;
        size_t firstReads;   // ReadRawMeasurements calls of the first sensor
    };
    const Case cases[] = {{"a failing read", MERNIO_ERROR_REFUSED, 0, 0, true, 1},
                          {"the stop refused", 0, MERNIO_ERROR_REFUSED, 0, true, 0},
                          {"a failing count", 0, 0, -1, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Simulate(1, MERNIOSIM_ANALOG, 0, {2.0});
        Simulate(2, MERNIOSIM_ANALOG, 0, {3.0});
        GMBLSensor* first = Sensor(1, L"V5");
        GMBLSensor* second = Sensor(2, L"V5");
        GMBLCollectHandlerBrevantaSlow* handler = Prepare(1.0, false);
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(MERNIOSim_SetReadFault(kName, c.readFault), 0);
        ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 25, c.stopFault), 0);
        ASSERT_EQ(MERNIOSim_SetCountFault(kName, c.countFault), 0);
        handler->StartCollection();
        if (c.ends)
        {
            ASSERT_TRUE(ThreadEnded(handler));
            EXPECT_TRUE(Stored(handler, nullptr).empty());
            EXPECT_TRUE(Stored(handler, first).empty());
            EXPECT_TRUE(Stored(handler, second).empty());
            EXPECT_EQ(handler->GetSampleCount(), 1u);
            if (c.firstReads > 0)
            {
                EXPECT_EQ(Calls("MERNIO_Device_ReadRawMeasurements").size(), c.firstReads)
                    << "none after a failed read";
            }
        }
        else
        {
            // The worker runs free: a sample or more, each whole.
            paced->Finish();
            ASSERT_TRUE(WaitForWork([&] { return !Stored(handler, second).empty(); }));
            handler->RequestWorkerStop();
            ASSERT_TRUE(ThreadEnded(handler));
            const std::vector<double> firsts = Stored(handler, first);
            const std::vector<double> seconds = Stored(handler, second);
            ASSERT_EQ(firsts.size(), seconds.size());
            EXPECT_TRUE(SameValues(firsts, std::vector<double>(firsts.size(), first->CalibrateValue(Volts(Counts(2.0))))));
            EXPECT_TRUE(
                SameValues(seconds, std::vector<double>(seconds.size(), second->CalibrateValue(Volts(Counts(3.0))))));
            EXPECT_TRUE(Calls("MERNIO_Device_GetNumMeasurementsAvailable").empty());
            paced->Restart();
        }

        fSource->MBLStopCollection();
        fSource->SetCollectHandler(nullptr);
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        ASSERT_EQ(MERNIOSim_SetReadFault(kName, 0), 0);
        ASSERT_EQ(MERNIOSim_SetCommandFault(kName, -1, 0), 0);
        ASSERT_EQ(MERNIOSim_SetCountFault(kName, 0), 0);
        fSource = new GMBLBrevantaSource(fBrain.Get()->GetSourceServer());
        fBrain.Get()->GetSourceServer()->AddSource(fSource);
        fSource->InitDevice(Port());
        ASSERT_EQ(fSource->OpenDevice(Port()), 0);
    }
}
}  // namespace brevanta_slow_handler
