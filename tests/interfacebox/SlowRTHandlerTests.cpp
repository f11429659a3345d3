// The interface box's slow runs over the simulated box, started by Collect:
// the schedule of the points, the box's bursts and their means, the channel
// reads in their place, and the points a failure drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerSlowRT.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace slow_runs
{
using Texts = std::vector<std::string>;
using Fault = SimulatedInterfaceBox::ColumnFault;

// The clock seam moved only by sleeps.  Each sleep first lets the device's
// listener take what the box sent; once the worker is held, its sleeps wait
// until the test lets the clock run past their end, the test thread's take
// no time, and after each move the box's sampler catches up with the clock;
// so the worker meets the box in one order however the machine runs them.
// A thread waiting for another's end gets its sleeps at once.
class PacedBoxClock
{
public:
    PacedBoxClock(std::shared_ptr<std::atomic<int64_t>> now, SimulatedBulkPipeDriver* driver,
                  SimulatedInterfaceBox* box, const char* node)
        : fNow(std::move(now)), fDriver(driver), fBox(box), fNode(node), fTestThread(std::this_thread::get_id())
    {
        SetSleepHook([this](int milliseconds) { Sleep(milliseconds); });
    }
    ~PacedBoxClock()
    {
        fFinished = true;
        SetSleepHook([now = fNow, driver = fDriver, node = fNode](int milliseconds) {
            if (driver->OpenNodeDescriptors() > 0)
                driver->WaitForReaderWaiting(node, 5000);
            *now += int64_t(milliseconds) * 1000;
        });
    }
    PacedBoxClock(const PacedBoxClock&) = delete;
    PacedBoxClock& operator=(const PacedBoxClock&) = delete;

    int64_t NowMs() const { return fNow->load() / 1000; }
    void HoldWorker() { fHeld = true; }
    // Sleeps take no clock time and never wait from now on.
    void Finish() { fFinished = true; }
    // After a run: sleeps move the clock again until the worker is held.
    void Restart()
    {
        fHeld = false;
        fFinished = false;
    }
    // Lets the worker run until it sleeps past the time (ms of the clock);
    // false when that did not come within 20 s of real time.
    bool RunUntil(int64_t ms)
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fLimitMs = ms;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(fMutex);
                if (!fSleepers.empty() && *fSleepers.begin() > ms)
                    return true;
            }
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // Lets the worker end the sleep it is in (if it has begun one); false as
    // above.
    bool Step()
    {
        int64_t wake = NowMs();
        {
            std::lock_guard<std::mutex> lock(fMutex);
            if (!fSleepers.empty())
                wake = *fSleepers.begin();
        }
        return RunUntil(wake);
    }

private:
    void Settle()
    {
        if (fDriver->OpenNodeDescriptors() > 0)
            fDriver->WaitForReaderWaiting(fNode, 5000);
    }
    void Sleep(int milliseconds)
    {
        if (milliseconds <= 0)
            return;
        const bool worker = std::this_thread::get_id() != fTestThread;
        if (fHeld && (!worker || fFinished))
        {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return;
        }
        Settle();
        if (!fHeld)
        {
            *fNow += int64_t(milliseconds) * 1000;
            return;
        }
        std::unique_lock<std::mutex> lock(fMutex);
        const int64_t wake = NowMs() + milliseconds;
        const auto sleeper = fSleepers.insert(wake);
        bool moved = false;
        for (;;)
        {
            if (fFinished || IsThreadWaitUnderWay())
                break;
            if (wake <= fLimitMs && *fSleepers.begin() == wake)
            {
                fNow->store(wake * 1000);
                moved = true;
                break;
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            lock.lock();
        }
        fSleepers.erase(sleeper);
        lock.unlock();
        if (moved)
            fBox->WaitForSamplerPass(5000);
    }

    std::shared_ptr<std::atomic<int64_t>> fNow;
    SimulatedBulkPipeDriver* fDriver;
    SimulatedInterfaceBox* fBox;
    const char* fNode;
    std::thread::id fTestThread;
    std::atomic<bool> fHeld{false};
    std::atomic<bool> fFinished{false};
    std::mutex fMutex;   // the two below
    int64_t fLimitMs = 0;
    std::multiset<int64_t> fSleepers;
};

SimulatedSignal List(std::vector<double> values)
{
    SimulatedSignal signal;
    signal.kind = SimulatedSignal::kList;
    signal.values = std::move(values);
    return signal;
}

SimulatedSignal Constant(double value)
{
    SimulatedSignal signal;
    signal.kind = SimulatedSignal::kConstant;
    signal.values = {value};
    return signal;
}

// What the box's 12-bit reading of the voltage decodes to.
double TenVolts(double volts) { return std::round((volts + 10.0) / 20.0 * 4095.0) * (20.0 / 4095.0) - 10.0; }
double FiveVolts(double volts) { return std::round(volts / 5.0 * 4095.0) * (5.0 / 4095.0); }

double Mean(const std::vector<double>& values, double (*decode)(double))
{
    double sum = 0.0;
    for (double v : values)
        sum += decode(v);
    return sum / double(values.size());
}

// A box source with its sensors chosen as the coordinator connects them, in
// a new document, on the paced clock; runs started and stopped by Collect.
class SlowRuns : public BoxSourceTest
{
protected:
    SlowRuns()
    {
        // No page draws here: the display tick hands on every point.
        SetCanUpdateUIHook([] { return true; });
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, new GDocument(fBrain.Get(), false));
        Coordinator()->CreateDefaultCollectionRecord();
        GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
        GColumn* time = AddNamedColumn(latest, L"Time");
        time->userCreated = false;
        time->matchTag = L"Time";
        // The start-up's look for a recovery file is over before any run.
        DeliverAllPendingMessages();
    }
    ~SlowRuns() override
    {
        fClock.Finish();
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        fSource->MBLStopCollection();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        SetCanUpdateUIHook(nullptr);
    }

    GMBLBrain* Coordinator() { return fBrain.Get()->GetMBLBrain(); }
    GCollectionRecord& Record() { return Coordinator()->GetCollectionRecord(); }
    // The box's channel gets the signal and the coordinator the sensor on it.
    GMBLSensor* Connect(const cppstring& idName, int32_t channel, const SimulatedSignal& signal)
    {
        fBox->SetChannel(channel, 0, signal);
        Coordinator()->ConnectSensorToChannel(fSource->GetID(), channel, idName, 0, false);
        GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel);
        EXPECT_NE(sensor, nullptr) << ConvertWideToUTF8(idName);
        return sensor;
    }
    // Experiment > Collect for a timed run, the settings as the collection
    // dialog leaves them; the worker held from the start.  The run's handler.
    GMBLCollectHandlerSlowRT* Collect(double deltaT, double seconds, bool oversampling)
    {
        SetTimedRun(Record(), deltaT, seconds);
        Record().Oversampling = oversampling;
        fSource->ValidateSettings();
        DeliverAllPendingMessages();
        fBox->ClearLog();
        fClock.HoldWorker();
        fStartMs = fClock.NowMs();
        fStartBoxMs = fBox->Milliseconds();
        DispatchMenuCommand(L"Coll", false);
        EXPECT_TRUE(Coordinator()->GetCollectingFlag());
        auto* handler = dynamic_cast<GMBLCollectHandlerSlowRT*>(fSource->GetCollectHandler());
        EXPECT_NE(handler, nullptr) << "the slow handler";
        return handler;
    }
    // The worker runs until the clock is that far after Collect; then the
    // coordinator's display tick.
    void RunTo(int64_t ms)
    {
        ASSERT_TRUE(fClock.RunUntil(fStartMs + ms));
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
    }
    // The same, then the display ticks until the run has ended.
    bool RunToTheEnd(int64_t ms)
    {
        EXPECT_TRUE(fClock.RunUntil(fStartMs + ms));
        return WaitForWork([&] {
            Coordinator()->Message(kMsgCollectionUITick, nullptr);
            return !Coordinator()->GetCollectingFlag();
        });
    }
    // The worker runs a sleep at a time until the look says so, at most
    // until that far after Collect.
    bool RunUntil(const std::function<bool()>& look, int64_t ms)
    {
        while (!look())
        {
            if (fClock.NowMs() >= fStartMs + ms || !fClock.Step())
                return false;
        }
        return true;
    }
    // The box's time (ms) of each command with that text since Collect.
    std::vector<int64_t> TimesOf(const std::string& text) const
    {
        std::vector<int64_t> times;
        for (const SimulatedInterfaceBox::LoggedCommand& command : fBox->Log())
            if (command.text == text)
                times.push_back(command.milliseconds);
        return times;
    }
    size_t Count(const std::string& text) const { return TimesOf(text).size(); }
    static GColumn* ColumnOf(const GMBLSensor* sensor)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr && !sensor->columns.empty() ? latest->GetColumn(sensor->columns.front().columnID)
                                                            : nullptr;
    }
    static std::vector<double> Rows(const GMBLSensor* sensor)
    {
        const GColumn* column = ColumnOf(sensor);
        return column != nullptr ? CellValues(column) : std::vector<double>();
    }
    static std::vector<double> Times()
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        const GColumn* time = latest != nullptr ? latest->FindColumnByName(L"Time") : nullptr;
        return time != nullptr ? CellValues(time) : std::vector<double>();
    }
    // Each time after the first as an offset from it.
    static std::vector<int64_t> Offsets(const std::vector<int64_t>& times)
    {
        std::vector<int64_t> offsets;
        for (int64_t t : times)
            offsets.push_back(t - times.front());
        return offsets;
    }

    PacedBoxClock fClock{fNow, &fDriver, fBox.get(), kNode};
    int64_t fStartMs = 0;
    int64_t fStartBoxMs = 0;
};

const std::vector<double> kListOne = {-8.0, -2.5, 1.5, 6.0};
const std::vector<double> kListTwo = {3.0, 4.5, -6.5, 9.0};

// --- The schedule and the burst -----------------------------------------------------

// Two +-10 V probes at 2 s with oversampling: point 0 at once, point k once
// 2k - 0.05 s have passed (the burst's middle on the sample time); each
// point a burst of 100 samples 1 ms apart and a column a sensor, stored as
// the calibrated mean of its 100 samples.
TEST_F(SlowRuns, AnOversampledRunTakesABurstFiftyMillisecondsBeforeEachSampleTimeAndStoresItsMean)
{
    GMBLSensor* first = Connect(L"V10", 1, List(kListOne));
    GMBLSensor* second = Connect(L"V10", 2, List(kListTwo));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    GMBLCollectHandlerSlowRT* handler = Collect(2.0, 6.0, true);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetOversampleCount(), 100);
    EXPECT_DOUBLE_EQ(handler->GetOversamplePeriod(), 0.001);
    ASSERT_TRUE(RunToTheEnd(7000));

    const std::vector<int64_t> bursts = TimesOf(MakeCollectCommand(0.001, 100));
    ASSERT_GE(bursts.size(), 4u);
    EXPECT_LT(bursts.front() - fStartBoxMs, 40) << "point 0 at the worker's first pass";
    const std::vector<int64_t> offsets = Offsets(bursts);
    for (size_t k = 1; k < 4; ++k)
    {
        EXPECT_GE(offsets[k], int64_t(2000 * k) - 50) << k;
        EXPECT_LT(offsets[k], int64_t(2000 * k) - 50 + 40) << k << ": the first pass once it is due";
    }
    // Between two bursts a "g\r" for each column (the first asked again
    // while the burst goes on).
    const std::vector<int64_t> gets = TimesOf(kTessoraGetDataCommand);
    for (size_t k = 0; k + 1 < 4; ++k)
        EXPECT_GE(std::count_if(gets.begin(), gets.end(),
                                [&](int64_t t) { return t > bursts[k] && t < bursts[k + 1]; }),
                  2)
            << k;

    EXPECT_EQ(Times(), (std::vector<double>{0.0, 2.0, 4.0, 6.0}));
    const std::vector<double> rowsOne = Rows(first);
    const std::vector<double> rowsTwo = Rows(second);
    ASSERT_EQ(rowsOne.size(), 4u);
    ASSERT_EQ(rowsTwo.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(rowsOne[k], first->CalibrateValue(Mean(kListOne, TenVolts)), 1e-9) << k;
        EXPECT_NEAR(rowsTwo[k], second->CalibrateValue(Mean(kListTwo, TenVolts)), 1e-9) << k;
    }
}

// A carbon dioxide sensor at 10 s: 200 samples 10 ms apart, so each point
// from 10k - 1.0 s on.
TEST_F(SlowRuns, BesideACarbonDioxideSensorTheBurstIsTwoHundredSamplesTenMillisecondsApart)
{
    GMBLSensor* gas = Connect(L"CO2", 1, Constant(2.0));
    ASSERT_NE(gas, nullptr);
    GMBLCollectHandlerSlowRT* handler = Collect(10.0, 20.0, true);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetOversampleCount(), 200);
    EXPECT_DOUBLE_EQ(handler->GetOversamplePeriod(), 0.01);
    ASSERT_TRUE(RunToTheEnd(23000));

    const std::vector<int64_t> offsets = Offsets(TimesOf(MakeCollectCommand(0.01, 200)));
    ASSERT_GE(offsets.size(), 3u);
    for (size_t k = 1; k < 3; ++k)
    {
        EXPECT_GE(offsets[k], int64_t(10000 * k) - 1000) << k;
        EXPECT_LT(offsets[k], int64_t(10000 * k) - 1000 + 40) << k;
    }
    EXPECT_EQ(Times(), (std::vector<double>{0.0, 10.0, 20.0}));
    for (double row : Rows(gas))
        EXPECT_NEAR(row, gas->CalibrateValue(FiveVolts(2.0)), 1e-9);
}

// The clock's milliseconds wrap at 2^32 between two points: the schedule
// goes on from the run's start as before.
TEST_F(SlowRuns, TheScheduleHoldsAcrossTheWrapOfTheMillisecondClock)
{
    ASSERT_NE(Connect(L"V10", 1, List(kListOne)), nullptr);
    // 2^32 ms a few times over, 1.5 s later than now, less 1.5 s.
    const int64_t wrap = (fClock.NowMs() / 4294967296LL + 1) * 4294967296LL;
    *fNow = (wrap - 1500) * 1000;
    ASSERT_NE(Collect(2.0, 6.0, true), nullptr);
    ASSERT_TRUE(RunToTheEnd(7000));
    const std::vector<int64_t> offsets = Offsets(TimesOf(MakeCollectCommand(0.001, 100)));
    ASSERT_GE(offsets.size(), 4u);
    for (size_t k = 1; k < 4; ++k)
    {
        EXPECT_GE(offsets[k], int64_t(2000 * k) - 50) << k;
        EXPECT_LT(offsets[k], int64_t(2000 * k) - 50 + 40) << k;
    }
    EXPECT_EQ(Times(), (std::vector<double>{0.0, 2.0, 4.0, 6.0}));
}

// --- Bursts or channel reads ------------------------------------------------------------

// The box takes a burst only with oversampling on, a period of 1 s or more
// and no digital sensor but motion detectors; else every channel is read
// once a point.
struct ReadCase
{
    const char* name;
    const char* slowPeriod;   // the setting's text, or null
    double deltaT;
    bool oversampling;
    const wchar_t* digital;   // on DIG1, or null
    bool burst;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class SlowRunReads : public SlowRuns, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(SlowRunReads, ABurstOrOneReadingOfEachChannelAPoint)
{
    const ReadCase& c = GetParam();
    std::unique_ptr<ScopedStrings> setting;
    if (c.slowPeriod != nullptr)
        setting =
            std::make_unique<ScopedStrings>(std::string("IDSX_SLOW_COLLECTION_PERIOD \"") + c.slowPeriod + "\"\n");
    GMBLSensor* volts = Connect(L"V10", 1, Constant(2.5));
    ASSERT_NE(volts, nullptr);
    if (c.digital != nullptr)
    {
        ASSERT_NE(Connect(c.digital, 5, Constant(1.2)), nullptr);
    }
    ASSERT_NE(Collect(c.deltaT, c.deltaT * 2.0, c.oversampling), nullptr);
    ASSERT_TRUE(RunToTheEnd(int64_t(c.deltaT * 2000.0) + 1000));
    const size_t bursts = Count(MakeCollectCommand(0.001, 100));
    const size_t reads = Count(MakeChannelReadCommand(1));
    if (c.burst)
    {
        EXPECT_GE(bursts, 3u);
        EXPECT_EQ(reads, 0u);
    }
    else
    {
        EXPECT_EQ(bursts, 0u);
        EXPECT_GE(reads, 3u);
        EXPECT_EQ(Count(MakeChannelReadCommand(5)), c.digital != nullptr ? reads : 0u);
    }
    const std::vector<double> rows = Rows(volts);
    ASSERT_EQ(rows.size(), 3u);
    const double expected = c.burst ? TenVolts(2.5) : 2.5;
    for (double row : rows)
        EXPECT_NEAR(row, volts->CalibrateValue(expected), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowRunReads,
    testing::Values(ReadCase{"OversamplingOff", nullptr, 2.0, false, nullptr, false},
                    ReadCase{"BelowOneSecond", nullptr, 0.8, true, nullptr, false},
                    ReadCase{"TheSlowPeriodLowered", "0.3", 0.4, true, nullptr, false},
                    ReadCase{"ACounterOnADigitalChannel", nullptr, 2.0, true, L"QSB", false},
                    ReadCase{"AMotionDetectorOnADigitalChannel", nullptr, 2.0, true, L"MD", true}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// --- Points dropped ---------------------------------------------------------------------

// One sensor's reading of a point fails: nothing of that point is stored,
// the other sensor's reading neither; the next point comes on schedule and
// takes the dropped point's place in the table.
TEST_F(SlowRuns, AChannelReadingThatFailsDropsThePointForEverySensor)
{
    GMBLSensor* first = Connect(L"V10", 1, Constant(2.5));
    GMBLSensor* second = Connect(L"V10", 2, Constant(-4.0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    GMBLCollectHandlerSlowRT* handler = Collect(2.0, 6.0, false);
    ASSERT_NE(handler, nullptr);
    RunTo(1000);
    ASSERT_EQ(handler->GetSamplesTaken(), 1u);
    // Point 1: CH1 answers 1 V, CH2 not at all.
    fBox->ScriptReply(SimulatedInterfaceBox::FormatReply({1.0}));
    fBox->ScriptReply(std::string());
    RunTo(3000);
    EXPECT_EQ(handler->GetSamplesTaken(), 2u);
    EXPECT_EQ(Rows(first).size(), 1u) << "nothing of point 1";
    EXPECT_EQ(Rows(second).size(), 1u);
    ASSERT_TRUE(RunToTheEnd(9000));

    const std::vector<int64_t> offsets = Offsets(TimesOf(MakeChannelReadCommand(1)));
    ASSERT_GE(offsets.size(), 5u);
    for (size_t k = 1; k < 5; ++k)
    {
        EXPECT_GE(offsets[k], int64_t(2000 * k) - 50) << k;
        EXPECT_LT(offsets[k], int64_t(2000 * k) - 50 + 40) << k;
    }
    EXPECT_EQ(Times(), (std::vector<double>{0.0, 2.0, 4.0, 6.0}));
    EXPECT_EQ(Rows(first), std::vector<double>(4, first->CalibrateValue(2.5)));
    EXPECT_EQ(Rows(second), std::vector<double>(4, second->CalibrateValue(-4.0)));
}

// Two probes of the lists on CH1 and CH2, an oversampled run of a point
// every 2 s for 6 s, the worker run until point 1's burst has had that many
// of its columns.
class SlowBurstRuns : public SlowRuns
{
protected:
    GMBLCollectHandlerSlowRT* BurstRunAtPointOne(GMBLSensor** first, GMBLSensor** second, int columns)
    {
        *first = Connect(L"V10", 1, List(kListOne));
        *second = Connect(L"V10", 2, List(kListTwo));
        EXPECT_NE(*first, nullptr);
        EXPECT_NE(*second, nullptr);
        GMBLCollectHandlerSlowRT* handler = Collect(2.0, 6.0, true);
        EXPECT_NE(handler, nullptr);
        const std::string burst = MakeCollectCommand(0.001, 100);
        EXPECT_TRUE(RunUntil([&] { return Count(burst) == 2 && fBox->ColumnsSent() == columns; }, 3000));
        return *first != nullptr && *second != nullptr ? handler : nullptr;
    }
};

// A silent burst: the wait gives up after 4000 ms of the clock, the trouble
// is reported, the point is dropped and counted, and the sample times
// passed meanwhile get their points back to back.
TEST_F(SlowBurstRuns, ABurstTheBoxDoesNotAnswerIsGivenUpAfterFourSecondsAndThePointDropped)
{
    GMBLSensor* first = nullptr;
    GMBLSensor* second = nullptr;
    GMBLCollectHandlerSlowRT* handler = BurstRunAtPointOne(&first, &second, 0);
    ASSERT_NE(handler, nullptr);
    const std::string burst = MakeCollectCommand(0.001, 100);
    TraceCapture trace;
    fBox->SetSilent(true);
    ASSERT_TRUE(RunUntil([&] { return Count(burst) == 3; }, 8000));
    fBox->SetSilent(false);

    const std::vector<int64_t> bursts = TimesOf(burst);
    EXPECT_GE(bursts[2] - bursts[1], 10 + 4000) << "the wait of point 1";
    EXPECT_LT(bursts[2] - bursts[1], 10 + 4000 + 500);
    EXPECT_TRUE(fSource->IsTroubleReported());
    EXPECT_EQ(handler->GetSamplesTaken(), 2u);
    Coordinator()->Message(kMsgCollectionUITick, nullptr);
    EXPECT_EQ(Rows(first).size(), 1u) << "nothing of point 1";
    EXPECT_EQ(Rows(second).size(), 1u);

    // Points 2 and 3, due at 3.95 s and 5.95 s, follow at once; then 4 on time.
    ASSERT_TRUE(RunToTheEnd(9000));
    const std::vector<int64_t> offsets = Offsets(TimesOf(burst));
    ASSERT_GE(offsets.size(), 5u);
    EXPECT_LT(offsets[3] - offsets[2], 1000) << "back to back";
    EXPECT_GE(offsets[4], 4 * 2000 - 50);
    EXPECT_LT(offsets[4], 4 * 2000 - 50 + 40);
    EXPECT_EQ(Times(), (std::vector<double>{0.0, 2.0, 4.0, 6.0}));
    for (double row : Rows(first))
        EXPECT_NEAR(row, first->CalibrateValue(Mean(kListOne, TenVolts)), 1e-9);
    for (double row : Rows(second))
        EXPECT_NEAR(row, second->CalibrateValue(Mean(kListTwo, TenVolts)), 1e-9);
}

// Experiment › Stop while the box leaves a burst unanswered: the wait ends
// at the stop, on a clock that stands while the stop waits for the worker,
// and a stop is no trouble of the box: no report, the box kept.
TEST_F(SlowBurstRuns, StopDuringABurstTheBoxDoesNotAnswerEndsTheWaitWithoutATroubleReport)
{
    GMBLSensor* first = nullptr;
    GMBLSensor* second = nullptr;
    GMBLCollectHandlerSlowRT* handler = BurstRunAtPointOne(&first, &second, 0);
    ASSERT_NE(handler, nullptr);
    fBox->SetSilent(true);
    ScriptedDialogs dialogs;
    DispatchMenuCommand(L"Coll", false);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_FALSE(fSource->IsTroubleReported());
    DeliverAllPendingMessages();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(Rows(first).size(), 1u) << "point 0 kept, nothing of point 1";
    fBox->SetSilent(false);
}

// A burst whose second column comes without points: the box answers, so it
// is not lost; the point is dropped for every sensor (a trace line) once
// the column's silence shows nothing more comes, and the run goes on as
// after a failed reading.
TEST_F(SlowBurstRuns, ABurstColumnWithoutPointsDropsThePointAndTheBoxIsKept)
{
    GMBLSensor* first = nullptr;
    GMBLSensor* second = nullptr;
    GMBLCollectHandlerSlowRT* handler = BurstRunAtPointOne(&first, &second, 1);
    ASSERT_NE(handler, nullptr);
    TraceCapture trace;
    fBox->SetColumnFault(Fault::kEmpty);
    ASSERT_TRUE(RunToTheEnd(9000));
    EXPECT_FALSE(fSource->IsTroubleReported());
    EXPECT_NE(trace.Text().find(L"Bad matrix in GMBLCollectHandlerSlowRT -- unplug?"), cppstring::npos);
    EXPECT_EQ(handler->GetSamplesTaken(), 5u) << "every point counted, on time";
    EXPECT_EQ(Times(), (std::vector<double>{0.0, 2.0, 4.0, 6.0})) << "the next point takes the dropped one's place";
    for (double row : Rows(first))
        EXPECT_NEAR(row, first->CalibrateValue(Mean(kListOne, TenVolts)), 1e-9);
    for (double row : Rows(second))
        EXPECT_NEAR(row, second->CalibrateValue(Mean(kListTwo, TenVolts)), 1e-9);
}

// A source without input sensors (a heat pulser only) cannot collect
// through Collect; its handler, started as the coordinator starts it,
// stores nothing and still counts its points on schedule.
class SlowRunWithoutInputs : public SlowRuns, public testing::WithParamInterface<bool>
{
};

TEST_P(SlowRunWithoutInputs, NothingIsStoredAndThePointsAreCounted)
{
    ASSERT_NE(Connect(L"HP", 5, Constant(0.0)), nullptr);
    SetTimedRun(Record(), 2.0, 6.0);
    Record().Oversampling = GetParam();
    fSource->ValidateSettings();
    DeliverAllPendingMessages();
    auto* handler = dynamic_cast<GMBLCollectHandlerSlowRT*>(fSource->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    fBox->ClearLog();
    fClock.HoldWorker();
    fStartMs = fClock.NowMs();
    ASSERT_EQ(handler->PrepareForStart(), 0);
    handler->StartCollection();
    RunTo(5000);

    EXPECT_EQ(handler->GetSamplesTaken(), 3u);
    EXPECT_EQ(Count("s\r"), 3u) << "the box woken at each point";
    EXPECT_EQ(Count(kTessoraGetDataCommand), 0u);
    EXPECT_EQ(Count(MakeChannelReadCommand(5)), 0u);
    StLockSharedData lock(handler, 1000);
    ASSERT_TRUE(lock.locked);
    for (const SharedDataElement& element : handler->SharedData())
        EXPECT_TRUE(element.Values.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowRunWithoutInputs, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Oversampling" : "WithoutOversampling");
                         });

}   // namespace slow_runs
