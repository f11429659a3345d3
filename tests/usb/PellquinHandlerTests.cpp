// The motion detector's collect handler over the simulated library: a
// detector plugged in and connected as the coordinator connects one, runs
// started and stopped with the coordinator's own commands, the collection
// thread paced by the simulation's test clock.
#include "tests/coordinator/CollectionControlSupport.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GMBLCollectHandlerPellquin.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GPellquinDevice.h"
#include "core/objects/GTLXThread.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/usb/WorkerPacedClock.h"

namespace pellquin_handler_tests
{
// Runs the motion detector's collect handler against a simulated detector and checks the rows, the
// commands sent and the messages posted. A test usually calls StartClock, Connect, Measures and
// TimeBased, then Collect, which returns the clock time of the start command; all later times are
// reckoned from it. RunWorkersUntil lets the collection thread work up to a given time, and
// TakePoints then moves its points into the columns the test reads. In the simulation's log,
// command 24 starts the measurements, 25 stops them, 48 asks for the status and 49 belongs to a
// live burst. Tests with several cases call Unplug between them.
const uint32_t kVendor = 2295;
const uint32_t kDetector = 4;
const char kDetectorPath[] = "/dev/usb/handler-detector";

// Owns the clock and the setting in force, and keeps a plain pointer to the connected source. The
// clock must exist before Collect, and Connect must come before the helpers that read the sensor's
// column.
class PellquinHandlers : public CollectionControl
{
protected:
    PellquinHandlers()
    {
        RegisterDeviceSourceClasses();
        DravioSim_Reset();
        Dravio_Init();
        // This list is static, so paths noted by an earlier test would still be known here.
        GPellquinDevice::sKnownDevicePaths.clear();
    }
    ~PellquinHandlers() override
    {
        // The clock lets the workers go before the stop command, as in Stop and Unplug, so the
        // collection thread is not held while the run is being ended.
        if (fClock != nullptr)
            fClock->Finish();
        // An assertion that failed halfway through a test leaves its run going; it is stopped
        // before its sensors and source are deleted.
        if (Collecting())
            Command(kMsgStopCollection);
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        // The queue is emptied after the deletions, so that messages posted by them are dropped as
        // well.
        ClearPendingMessages();
        DeleteAllPendingMessages();
        fClock.reset();
        fSetting.reset();
        Dravio_Uninit();
        DravioSim_Reset();
        GPellquinDevice::sKnownDevicePaths.clear();
    }

    // The time is given in milliseconds and the clock takes microseconds: the default of 1000000
    // ms starts it at 1000 s.
    void StartClock(int64_t ms = 1000000) { fClock = std::make_unique<WorkerPacedClock>(ms * 1000); }
    WorkerPacedClock& Clock() { return *fClock; }

    // One setting of the support files, in force for the handlers made
    // from now on.
    void Setting(const std::string& key, const std::string& text)
    {
        // The old setting must end before the new one begins. A plain assignment would construct
        // the new one first and run the old one's destructor last, after the new text had been put
        // in force.
        fSetting.reset();
        fSetting = std::make_unique<ScopedSupportSetting>(key, text);
    }

    // The plugged detector connected as the coordinator connects one, with
    // its "USB_MD" sensor.
    GMBLSource* Connect()
    {
        EXPECT_EQ(DravioSim_PlugDevice(kVendor, kDetector, kDetectorPath), 0);
        const cppstring path = ConvertUTF8ToWide(kDetectorPath);
        const GPortRef port(2, path, path, kVendor, int32_t(kDetector));
        const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLPellquin, &port);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(Coordinator()->ConnectMBLSource(id), 0);
        fSource = Coordinator()->GetSourceByID(id, false);
        Latest();
        // Connecting may already have brought a sensor; if not, one is connected to channel 1.
        // Sensor() looks it up through fSource, which therefore has to be set first.
        if (Sensor() == nullptr)
            Coordinator()->ConnectSensorToChannel(id, 1, L"USB_MD", 1, false);
        // Messages from connecting are dropped, so what a test later finds in the queue comes from
        // its run.
        ClearPendingMessages();
        DeleteAllPendingMessages();
        return fSource;
    }
    // The detector measures these distances (m) in turn, repeated.
    void Measures(const std::vector<double>& metres) const
    {
        ASSERT_EQ(DravioSim_SetSignal(kVendor, kDetector, kDetectorPath, DRAVIO_SIM_SIGNAL_LIST, metres.data(),
                                      uint32_t(metres.size())),
                  0);
    }
    // The failure stays in force until the same command is passed again with false.
    void CommandFails(int32_t command, bool fails) const
    {
        DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, command, fails ? 1 : 0);
    }
    std::vector<DravioSimLogEntry> Log() const
    {
        std::vector<DravioSimLogEntry> entries(70000);
        const int32_t count = DravioSim_GetLog(kVendor, kDetector, kDetectorPath, entries.data(), uint32_t(entries.size()));
        // A negative count is treated as 0 and gives an empty log; converted directly to size_t it
        // would ask for an enormous vector.
        entries.resize(size_t(std::max(count, 0)));
        return entries;
    }
    // The clock times (ms) of the commands of that number in the log.
    std::vector<int64_t> CommandTimes(uint8_t command) const
    {
        std::vector<int64_t> times;
        for (const DravioSimLogEntry& entry : Log())
            if (entry.call == DRAVIO_SIM_CALL_COMMAND && entry.command == command)
                times.push_back(entry.timeMicroseconds / 1000);
        // Log times are microseconds and the division drops the remainder, so a command at
        // 1000050999 is listed at 1000050 ms.
        return times;
    }
    // Live readouts are stopped for each connected source before the clock starts to hold the
    // workers, so the run begins without readout work from before.
    void HoldWorkers()
    {
        for (uint32_t id : Coordinator()->GetMBLSourceIDs(0))
            if (GMBLSource* source = Coordinator()->GetSourceByID(id, false))
                source->MBLStopLiveReadouts();
        Clock().HoldWorkers();
    }
    // Collect as the menu command starts it; the clock of the start command.
    int64_t Collect()
    {
        HoldWorkers();
        // The log is cleared before the start command, so the first command 24 found below belongs
        // to this run.
        DravioSim_ClearLog(kVendor, kDetector, kDetectorPath);
        EXPECT_EQ(Command(kMsgStartCollection), 0);
        EXPECT_TRUE(Collecting());
        const std::vector<int64_t> starts = CommandTimes(24);
        EXPECT_FALSE(starts.empty()) << "the start command went out";
        return starts.empty() ? -1 : starts.front();
    }
    // The coordinator's 30 ms update hands the points to the columns.
    void TakePoints()
    {
        ClearPendingMessagesByMatchingID(kMsgTroubleCommunicating);
        // The update is passed straight to the coordinator instead of being queued, so the columns
        // can be read as soon as this returns.
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
    }
    // The source's first sensor, or null before Connect and when the source has none.
    GMBLSensor* Sensor() const
    {
        if (fSource == nullptr)
            return nullptr;
        const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID());
        return sensors.empty() ? nullptr : sensors.front();
    }
    std::vector<double> Distances()
    {
        GMBLSensor* sensor = Sensor();
        return sensor == nullptr ? std::vector<double>() : Values(ColumnOf(sensor));
    }
    std::vector<double> Times() { return Values(TimeColumn()); }
    // Counts the waiting reports that name this source. The message data points to the source's
    // number and is tested for null before it is read; fSource must be set while such a report is
    // waiting.
    size_t TroubleReports() const
    {
        size_t count = 0;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating && record.Data != nullptr &&
                *static_cast<uint32_t*>(record.Data) == fSource->GetID())
                ++count;
        return count;
    }
    // False as well when there is no source, no handler or no thread yet, so a test that waits for
    // the thread's end should first have seen it alive.
    bool ThreadAlive() const
    {
        GMBLCollectHandler* handler = fSource != nullptr ? fSource->GetCollectHandler() : nullptr;
        return handler != nullptr && handler->GetThread() != nullptr && handler->GetThread()->IsAlive();
    }
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    static size_t Occurrences(const cppstring& text, const cppstring& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != cppstring::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // Ready for the next case.
    void Unplug()
    {
        // The order is that of the destructor: release the workers, end the run, delete sensors
        // and then sources, and empty the queue. The columns go too, so the next case counts its
        // rows from zero.
        if (fClock != nullptr)
            fClock->Finish();
        if (Collecting())
            Command(kMsgStopCollection);
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        World()->DeleteAllChildren();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        fClock.reset();
        // Without this, a case that relies on the shipped default would run with the previous
        // case's setting.
        fSetting.reset();
        DravioSim_Reset();
        // Unlike the destructor, this leaves the library initialised, so StartClock and Connect
        // can follow at once.
        Dravio_Init();
        GPellquinDevice::sKnownDevicePaths.clear();
        fSource = nullptr;
    }
    // Needs a clock. The columns stay, so distances can still be read afterwards, and Unplug may
    // follow.
    void Stop()
    {
        fClock->Finish();
        Command(kMsgStopCollection);
        EXPECT_FALSE(Collecting());
    }

    std::unique_ptr<ScopedSupportSetting> fSetting;
    std::unique_ptr<WorkerPacedClock> fClock;
    // Not owned: the source server deletes the source, after which this pointer must not be used.
    GMBLSource* fSource = nullptr;
};

// Distances a micrometre apart are told apart; the detector's raw unit.
constexpr double kPellquinMicrometre = 1e-6;

TEST_F(PellquinHandlers, ADeviceTimedRunBeginsWithAnEmptyRowThenOneRowPerMeasurement)
{
    StartClock();
    Connect();
    std::vector<double> metres;
    // The 40 distances run from 0.50 to 0.89 m, more than the 20 that are read, so none repeats.
    // Neighbours differ by 1 cm, far above the tolerance, so a row shifted by one would be
    // noticed.
    for (int k = 0; k < 40; ++k)
        metres.push_back(0.5 + 0.01 * k);
    Measures(metres);
    TimeBased(0.05, 100.0);
    const int64_t start = Collect();

    // Measurements at 0.05, 0.10 ... 1.00 s after the start command.
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 1035));
    TakePoints();
    const std::vector<double> distances = Distances();
    const std::vector<double> times = Times();
    // At 1035 ms the measurement of 1.00 s has arrived and that of 1.05 s is still 15 ms away: 20
    // measurements and the empty first row.
    ASSERT_EQ(distances.size(), 21u);
    ASSERT_EQ(times.size(), distances.size());
    EXPECT_TRUE(std::isnan(distances[0])) << "the row of the run's first time is empty";
    // Row k holds measurement k - 1: row 1 at 0.05 s holds 0.50 m and row 20 at 1.00 s holds 0.69
    // m.
    for (size_t k = 1; k < distances.size(); ++k)
        EXPECT_NEAR(distances[k], metres[k - 1], kPellquinMicrometre) << "row " << k;
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], 0.05 * double(k), 1e-9) << "the first distance at the second row's time";
    EXPECT_TRUE(CommandTimes(49).empty()) << "no live burst in a device-timed run";
    EXPECT_EQ(TroubleReports(), 0u);
    Stop();
}

TEST_F(PellquinHandlers, APressedTriggerButtonStopsTheRunThroughTheCoordinatorOnce)
{
    struct Case
    {
        const char* name;
        const char* delaySetting;  // nullptr: the shipped default
        double delayUsed;
    };
    const Case cases[] = {
        {"the default delay of 2 s", nullptr, 2.0},
        {"a delay of 0.5 s is the threshold of 1 s", "0.5", 1.0},
        {"a delay of 3 s", "3", 3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.delaySetting != nullptr)
            Setting("IDSX_PELLQUIN_TRIGGER_CHECK_DELAY", c.delaySetting);
        StartClock();
        Connect();
        Measures({0.8, 0.9});
        TimeBased(0.05, 100.0);
        TraceCapture trace;
        const int64_t start = Collect();
        // Between the measurements of 1.00 and 1.05 s.
        const int64_t pressed = start + 1010;
        Clock().At(pressed, [] { DravioSim_PressTriggerButton(kVendor, kDetector, kDetectorPath); });
        // One period is added to the delay in use, because a measurement is missing only once its
        // period has passed. The three cases give 2050, 1050 and 3050 ms.
        const int64_t silence = int64_t(1000.0 * (0.05 + c.delayUsed));

        ASSERT_TRUE(Clock().RunWorkersUntil(pressed + silence - 20));
        EXPECT_TRUE(CommandTimes(48).empty()) << "not asked before the silence";
        EXPECT_FALSE(PostedToCoordinator(kMsgStopCollection));
        ASSERT_TRUE(Clock().RunWorkersUntil(pressed + silence + 100));
        const std::vector<int64_t> queries = CommandTimes(48);
        // The query has to fall into a window around the silence; with the default delay it is
        // 2030 to 2150 ms after the press.
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_GT(queries[0] - pressed, silence - 20);
        for (const DravioSimLogEntry& entry : Log())
            if (entry.call == DRAVIO_SIM_CALL_COMMAND && entry.command == 48)
            {
                EXPECT_EQ(entry.timeoutMs, 1000u);
            }
        // The thread posts the stop and does not carry it out itself, so the run goes on until the
        // queue is delivered below.
        EXPECT_TRUE(PostedToCoordinator(kMsgStopCollection));
        EXPECT_EQ(Occurrences(trace.Text(), L"Pellquin trigger button pressed, so stop collection."), 1u);
        EXPECT_NE(trace.Text().find(L"WENDLE_CMD_ID_GET_MEASUREMENT_STATUS flags = 0h; lsbyteMeasurementCount = 0h; "
                                    L"msbyteMeasurementCount = 0h"),
                  cppstring::npos);

        // While the stop waits, the detector is not asked again within the
        // silence, and nothing more is posted.
        ASSERT_TRUE(Clock().RunWorkersUntil(queries[0] + silence - 20));
        EXPECT_EQ(CommandTimes(48).size(), 1u);
        EXPECT_EQ(Occurrences(trace.Text(), L"trigger button pressed"), 1u);
        TakePoints();
        const std::vector<double> rows = Distances();
        ASSERT_EQ(rows.size(), 21u) << "the empty row and the measurements up to 1.00 s";
        // The two distances alternate, and the twentieth measurement, an even one, is 0.9 m.
        EXPECT_NEAR(rows.back(), 0.9, kPellquinMicrometre);

        // The coordinator's own message loop delivers the stop.
        Clock().Finish();
        DeliverAllPendingMessages();
        EXPECT_FALSE(Collecting());
        EXPECT_FALSE(fSource->IsCollecting());
        const std::vector<double> kept = Distances();
        ASSERT_EQ(kept.size(), rows.size()) << "the rows stay";
        // Row 0 is left out of the comparison because it is not a number, and such a value is not
        // equal even to itself.
        for (size_t k = 1; k < kept.size(); ++k)
            EXPECT_EQ(kept[k], rows[k]);
        // A stop command logged earlier in the run would prove nothing, so one counts only from
        // the time of the status query on.
        bool stopped = false;
        for (int64_t ms : CommandTimes(25))
            stopped = stopped || ms >= queries[0];
        EXPECT_TRUE(stopped) << "the handler's stop went out";
        Unplug();
    }
}

TEST_F(PellquinHandlers, ADetectorThatNoLongerAnswersIsReportedAndTheThreadEnds)
{
    // The trouble reports' trace lines.
    TraceCapture quiet;
    struct Case
    {
        const char* name;
        bool unplug;
    };
    // Hung: its status reply would take 5 s, longer than the time-out.
    const Case cases[] = {{"unplugged", true}, {"hung", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartClock();
        Connect();
        Measures({1.2});
        TimeBased(0.05, 100.0);
        const int64_t start = Collect();
        // The action runs later, from the clock, so it gets its own copy of the flag instead of a
        // reference to the loop's case.
        const bool unplug = c.unplug;
        Clock().At(start + 1010, [unplug] {
            if (unplug)
                DravioSim_UnplugDevice(kVendor, kDetector, kDetectorPath);
            else
            {
                // Stopping the delivery brings the silence that makes the handler ask. The delayed
                // reply then turns that query into a failure: 5000 ms against a time-out of 1000
                // ms.
                DravioSim_SetDeliveryStopped(kVendor, kDetector, kDetectorPath, 1);
                DravioSim_SetReplyDelay(kVendor, kDetector, kDetectorPath, 48, 5000);
            }
        });

        ASSERT_TRUE(Clock().RunWorkersUntil(start + 3000));
        // The last measurement came at 1000 ms, so at 3000 ms the silence is 2.00 s, just under
        // the period of 0.05 s plus the default delay of 2 s.
        EXPECT_EQ(TroubleReports(), 0u) << "silent for less than 2.05 s";
        EXPECT_TRUE(ThreadAlive());
        // From here the thread ends without another sleep: the clock is let
        // go and the thread awaited in real time.
        if (!c.unplug)
            DravioSim_ClearLog(kVendor, kDetector, kDetectorPath);
        Clock().Finish();
        const int64_t released = WorkerPacedClock::NowMs();
        // The limit is in real time, so a thread that never ends fails the test instead of hanging
        // it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ThreadAlive() && std::chrono::steady_clock::now() < limit)
        {
            // The clock no longer paces the workers, so this loop moves the simulated time on, 10
            // ms a pass, until the silence is long enough for the thread to give up.
            DravioSim_AdvanceClock(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(ThreadAlive()) << "the collection thread ended by itself";
        EXPECT_EQ(TroubleReports(), 1u);
        EXPECT_TRUE(Collecting()) << "until the report is delivered";
        if (!c.unplug)
        {
            // The query failed at its time-out of 1000 ms.
            const std::vector<DravioSimLogEntry> log = Log();
            // Without this flag the checks inside the loop would also pass if the query had never
            // been sent.
            bool asked = false;
            for (const DravioSimLogEntry& entry : log)
                if (entry.call == DRAVIO_SIM_CALL_COMMAND && entry.command == 48)
                {
                    asked = true;
                    EXPECT_EQ(entry.timeoutMs, 1000u);
                    EXPECT_NE(entry.result, 0);
                }
            EXPECT_TRUE(asked);
        }
        EXPECT_GE(WorkerPacedClock::NowMs(), released);

        // The coordinator removes the lost detector and ends the run.
        DeliverAllPendingMessages();
        EXPECT_FALSE(Collecting());
        EXPECT_TRUE(Coordinator()->GetConnectedMBLSourceIDs(0).empty());
        // Delivering the report has removed the source, so the pointer is dropped before anything
        // else can use it.
        fSource = nullptr;
        Unplug();
    }
}

TEST_F(PellquinHandlers, PeriodsFromTheThresholdOnTakeOneLiveReadingPerPeriod)
{
    struct Case
    {
        const char* name;
        double deltaT;
        const char* threshold;  // nullptr: the shipped 1 s
        bool hostTimed;
    };
    // The first case puts the period exactly on the threshold, which already counts as host-timed.
    // The other two use the same period of 0.5 s and differ in the threshold alone.
    const Case cases[] = {
        {"exactly 1 s", 1.0, nullptr, true},
        {"0.5 s below the threshold", 0.5, nullptr, false},
        {"0.5 s with a threshold of 0.5 s", 0.5, "0.5", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before Connect, because a setting holds for handlers made after it.
        if (c.threshold != nullptr)
            Setting("IDSX_PELLQUIN_COLLECTION_HOST_COMPUTER_TIMEBASE_THRESHOLD_PERIOD", c.threshold);
        StartClock();
        Connect();
        Measures({0.75});
        TimeBased(c.deltaT, 100.0);
        const int64_t start = Collect();

        // Three and a half periods, 3500 ms or 1750 ms, end midway between two points, so a small
        // delay cannot change the number of rows.
        ASSERT_TRUE(Clock().RunWorkersUntil(start + int64_t(3500.0 * c.deltaT)));
        TakePoints();
        const std::vector<double> distances = Distances();
        const std::vector<double> times = Times();
        ASSERT_EQ(distances.size(), 4u) << "rows at 0, 1, 2 and 3 periods";
        ASSERT_EQ(times.size(), 4u);
        for (size_t k = 0; k < times.size(); ++k)
            EXPECT_NEAR(times[k], c.deltaT * double(k), 1e-9);
        EXPECT_EQ(std::isnan(distances[0]), !c.hostTimed) << "only a device-timed run begins empty";
        // A host-timed run takes a reading at its very start, so its row 0 is checked too; a
        // device-timed run has its first distance in row 1.
        for (size_t k = c.hostTimed ? 0 : 1; k < distances.size(); ++k)
            EXPECT_NEAR(distances[k], 0.75, kPellquinMicrometre) << k;
        EXPECT_EQ(!CommandTimes(49).empty(), c.hostTimed) << "live bursts read the measurements";
        Stop();
        Unplug();
    }
}

TEST_F(PellquinHandlers, AFailedLiveBurstGivesAnEmptyRowAndTheNextPointComesOnePeriodLater)
{
    // The burst uses both the status query and command 49, and a failure of either one must have
    // the same effect on the rows.
    for (uint8_t command : {uint8_t(48), uint8_t(49)})
    {
        SCOPED_TRACE(int(command));
        StartClock();
        Connect();
        Measures({1.5});
        TimeBased(1.0, 100.0);
        const int64_t start = Collect();
        // The burst of the point of 2 s fails.
        Clock().At(start + 1500, [this, command] { CommandFails(command, true); });
        // The failure lasts from 1500 to 2500 ms, which takes in the point at 2000 ms and leaves
        // those at 1000 and 3000 ms untouched.
        Clock().At(start + 2500, [this, command] { CommandFails(command, false); });

        ASSERT_TRUE(Clock().RunWorkersUntil(start + 3500));
        TakePoints();
        const std::vector<double> distances = Distances();
        const std::vector<double> times = Times();
        ASSERT_EQ(distances.size(), 4u);
        ASSERT_EQ(times.size(), 4u);
        EXPECT_NEAR(distances[0], 1.5, kPellquinMicrometre);
        EXPECT_NEAR(distances[1], 1.5, kPellquinMicrometre);
        EXPECT_TRUE(std::isnan(distances[2])) << "the failed burst's row is empty";
        EXPECT_NEAR(distances[3], 1.5, kPellquinMicrometre);
        // The times stay at 0, 1, 2 and 3 s: a failed burst costs its value but neither drops a
        // row nor moves the next point.
        for (size_t k = 0; k < times.size(); ++k)
            EXPECT_NEAR(times[k], double(k), 1e-9);
        EXPECT_TRUE(Collecting()) << "the run goes on";
        Stop();
        Unplug();
    }
}

// Metres all the way: a collected and a logged run of the same distances
// hold the same numbers.
TEST_F(PellquinHandlers, ACollectedAndARetrievedRunOfTheSameDistancesAgree)
{
    StartClock();
    Connect();
    const std::vector<double> metres = {0.512345, 0.75, 1.0, 1.234567, 2.5, 3.999999, 0.15, 5.5};
    Measures(metres);
    TimeBased(0.05, 100.0);
    const int64_t start = Collect();
    // The eighth measurement comes at 400 ms and the ninth at 450 ms, so 435 ms takes the list
    // exactly once.
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 435));
    TakePoints();
    Stop();
    const std::vector<double> collected = Distances();
    ASSERT_EQ(collected.size(), metres.size() + 1);

    ASSERT_EQ(DravioSim_SetStoredRun(kVendor, kDetector, kDetectorPath, 0.05, metres.data(), uint32_t(metres.size())),
              0);
    // The live readouts are stopped before the stored run is fetched from the same detector.
    fSource->MBLStopLiveReadouts();
    std::vector<RemoteRunData> runs;
    cppstring message;
    // The cast holds because Connect created the source with the Pellquin type.
    static_cast<GMBLPellquinSource*>(fSource)->DoRetrieveRemoteData(&runs, &message);
    ASSERT_EQ(runs.size(), 1u) << message;
    ASSERT_EQ(runs[0].values.size(), 2u);
    const std::vector<double>& retrieved = runs[0].values[1];
    ASSERT_EQ(retrieved.size(), metres.size());
    for (size_t k = 0; k < metres.size(); ++k)
    {
        // Both ways must arrive at practically the same double, a far tighter demand than the
        // micrometre allowed against the original distance. The collected run is read one row
        // further on because of its empty first row.
        EXPECT_DOUBLE_EQ(retrieved[k], collected[k + 1]) << k;
        EXPECT_NEAR(retrieved[k], metres[k], kPellquinMicrometre) << k;
    }
}

// An appended host-timed run is paced from its own start: its first point
// comes at once, not after the length of the run it extends.
TEST_F(PellquinHandlers, AnAppendedHostTimedRunTakesItsFirstPointAtOnce)
{
    // A run of a second already brings the question.
    Setting("IDSX_DATA_COLLECTION_ASK_TO_STORE", "1");
    StartClock();
    Connect();
    Measures({0.6});
    TimeBased(1.0, 100.0);
    int64_t start = Collect();
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 3500));
    TakePoints();
    ASSERT_EQ(Distances().size(), 4u);
    Stop();

    // Stop has let the workers go, so the clock must take up pacing again before the second run.
    Clock().Restart();
    // The first run was followed for 3.5 s; 5 s more make 8.5 s, which is why the appended run is
    // expected to start at 8.0 s or later.
    DravioSim_AdvanceClock(5000);
    // The question about the existing data comes up while Collect starts the run, so the answer
    // must be in place beforehand. Choice 2 leads to the appended run checked below.
    SetCollectWarningDialogEditor([](SCollectWarning* warning) { warning->choice = 2; });
    ScriptedDialogs dialogs;
    start = Collect();
    SetCollectWarningDialogEditor(nullptr);
    ASSERT_GE(fSource->GetCollectHandler()->GetStartTime(), 8.0) << "an appended run";
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 500));
    TakePoints();
    const std::vector<double> distances = Distances();
    const std::vector<double> times = Times();
    // Half a period after the start, one point can have come if pacing begins with this run: 4 old
    // rows and 1 new one. Pacing from the first run's beginning would leave the fifth row missing.
    ASSERT_EQ(distances.size(), 5u) << "the first run's rows and the appended run's first point";
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(distances[4], 0.6, kPellquinMicrometre);
    EXPECT_GE(times[4], 8.0) << "after the first run's times";
    Stop();
}
}   // namespace pellquin_handler_tests
