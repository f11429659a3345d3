// The collect handlers of the USB sensor-library devices over the simulated
// library: runs started and stopped with the coordinator's own commands, the
// retrieval thread paced by the simulation's test clock.
#include "tests/coordinator/CollectionControlSupport.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/collection/GMBLCollectHandlerWendleBase.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLUSBDirectTempSource.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/devices/GWendleDevice.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/WorkerPacedClock.h"

namespace wendle_handler_tests
{
const char kInterfacePath[] = "/dev/usb/handler-interface";
const char kProbePath[] = "/dev/usb/handler-probe";

// Raw counts of the 0 V to 5 V input as the "V5" sensor reads them.
double VoltsOfRaw(int32_t raw) { return 2.5 + double(raw) * 5.0 / 65536.0; }

std::vector<double> VoltsOfRaws(const std::vector<int32_t>& raws)
{
    std::vector<double> volts;
    for (int32_t raw : raws)
        volts.push_back(VoltsOfRaw(raw));
    return volts;
}

class WendleHandlers : public CollectionControl
{
protected:
    WendleHandlers()
    {
        RegisterDeviceSourceClasses();
        DravioSim_Reset();
        Dravio_Init();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
    }
    ~WendleHandlers() override
    {
        if (fClock != nullptr)
            fClock->Finish();
        if (Collecting())
            Command(kMsgStopCollection);
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        fClock.reset();
        fSetting.reset();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        Dravio_Uninit();
        DravioSim_Reset();
        GWendleDevice::sKnownDevicePaths.clear();
        GUSBDirectTempDevice::sKnownDevicePaths.clear();
    }

    // The clock starts at that many ms (the low 32 bits are the engine's).
    void StartClock(int64_t ms = 1000000) { fClock = std::make_unique<WorkerPacedClock>(ms * 1000); }
    WorkerPacedClock& Clock() { return *fClock; }

    // One setting of the strings files for the test, read anew.
    void Setting(const std::string& key, const std::string& text)
    {
        fSetting.reset();
        fSetting = std::make_unique<ScopedSupportSetting>(key, text);
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
    }

    // A plugged device of the kind, connected as the coordinator connects
    // one, with a "V5" sensor on channel 1 (and more when asked).
    GMBLSource* Connect(uint32_t product, int sourceType, int sensors = 1)
    {
        fProduct = product;
        fPath = product == GWendleDevice::kProductID ? kInterfacePath : kProbePath;
        EXPECT_EQ(DravioSim_PlugDevice(2295, product, fPath), 0);
        // The interface carries the sensor (auto-ID 1).
        if (product == GWendleDevice::kProductID)
        {
            EXPECT_EQ(DravioSim_SetSensor(2295, product, fPath, 1), 0);
        }
        const cppstring path = ConvertUTF8ToWide(fPath);
        const GPortRef port(2, path, path, 2295, int32_t(product));
        const uint32_t id = Server()->NewMBLSource(sourceType, &port);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(Coordinator()->ConnectMBLSource(id), 0);
        fSource = Coordinator()->GetSourceByID(id, false);
        Latest();
        // The probe's own sensor; the interface's raw voltage sensor.
        for (int channel = 1; channel <= sensors; ++channel)
            Coordinator()->ConnectSensorToChannel(id, channel, product == GWendleDevice::kProductID ? L"V5" : L"USB_TMP",
                                                  1, false);
        ClearPendingMessages();
        DeleteAllPendingMessages();
        return fSource;
    }
    GMBLSource* Interface(int sensors = 1)
    {
        return Connect(GWendleDevice::kProductID, kStdTypeSourceMBLWendle, sensors);
    }
    GMBLSource* Probe() { return Connect(GUSBDirectTempDevice::kProductID, kStdTypeSourceMBLUSBDirectTemp); }

    // The device measures these raw counts in turn, repeated.
    void Measures(const std::vector<int32_t>& raws)
    {
        const std::vector<double> volts = VoltsOfRaws(raws);
        ASSERT_EQ(DravioSim_SetSignal(2295, fProduct, fPath, DRAVIO_SIM_SIGNAL_LIST, volts.data(),
                                      uint32_t(volts.size())),
                  0);
    }
    // Raw counts 1, 2, 3 ... n.
    void MeasuresCounting(int32_t n)
    {
        std::vector<int32_t> raws;
        for (int32_t i = 1; i <= n; ++i)
            raws.push_back(i);
        Measures(raws);
    }
    void Queue(const std::vector<int32_t>& raws) const
    {
        DravioSim_QueueMeasurements(2295, fProduct, fPath, raws.data(), uint32_t(raws.size()));
    }
    void DeliveryStopped(bool stopped) const { DravioSim_SetDeliveryStopped(2295, fProduct, fPath, stopped ? 1 : 0); }
    void CommandFails(int32_t command, bool fails) const
    {
        DravioSim_SetCommandFails(2295, fProduct, fPath, command, fails ? 1 : 0);
    }
    std::vector<DravioSimLogEntry> Log() const
    {
        std::vector<DravioSimLogEntry> entries(70000);
        const int32_t count = DravioSim_GetLog(2295, fProduct, fPath, entries.data(), uint32_t(entries.size()));
        entries.resize(size_t(std::max(count, 0)));
        return entries;
    }
    // The log's calls after the last command 25 before the start: what the
    // preparation did, as "25", "clear", "period 0.1", "24".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const DravioSimLogEntry& entry : Log())
        {
            if (entry.call == DRAVIO_SIM_CALL_COMMAND)
                calls.push_back(std::to_string(entry.command) + (entry.result != 0 ? " failed" : ""));
            else if (entry.call == DRAVIO_SIM_CALL_CLEAR_IO)
                calls.push_back("clear");
            else if (entry.call == DRAVIO_SIM_CALL_SET_PERIOD)
            {
                char text[40];
                std::snprintf(text, sizeof text, "period %g", entry.period);
                calls.push_back(text);
            }
        }
        return calls;
    }
    // The clock (ms) when command 24 went out last; -1 when it did not.
    int64_t StartCommandMs() const
    {
        int64_t ms = -1;
        for (const DravioSimLogEntry& entry : Log())
            if (entry.call == DRAVIO_SIM_CALL_COMMAND && entry.command == 24)
                ms = entry.timeMicroseconds / 1000;
        return ms;
    }

    // No live readout runs while the clock waits for the collection threads.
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
        DravioSim_ClearLog(2295, fProduct, fPath);
        EXPECT_EQ(Command(kMsgStartCollection), 0);
        EXPECT_TRUE(Collecting());
        const int64_t start = StartCommandMs();
        EXPECT_GE(start, 0) << "the start command went out";
        return start;
    }
    // The coordinator's 30 ms update hands the points to the columns.
    void TakePoints()
    {
        ClearPendingMessagesByMatchingID(kMsgTroubleCommunicating);
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
    }
    std::vector<double> Readings()
    {
        GMBLSensor* sensor = Sensor();
        return sensor == nullptr ? std::vector<double>() : Values(ColumnOf(sensor));
    }
    std::vector<double> Times() { return Values(TimeColumn()); }
    // The raw counts behind the readings: of the sensor's calibration of
    // the 0 V to 5 V input, the count whose reading is nearest.
    std::vector<int32_t> RawsOf(const std::vector<double>& readings) const
    {
        GMBLSensor* sensor = Sensor();
        std::vector<int32_t> raws;
        for (double reading : readings)
        {
            int32_t best = 0;
            double bestDistance = HUGE_VAL;
            for (int32_t raw = -32768; sensor != nullptr && raw <= 32767; ++raw)
            {
                const double distance = std::fabs(sensor->CalibrateValue(VoltsOfRaw(raw)) - reading);
                if (distance < bestDistance)
                {
                    best = raw;
                    bestDistance = distance;
                }
            }
            raws.push_back(best);
        }
        return raws;
    }
    GMBLSensor* Sensor() const
    {
        const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID());
        return sensors.empty() ? nullptr : sensors.front();
    }
    // The trouble reports (266) posted for the source so far.
    size_t TroubleReports() const
    {
        size_t count = 0;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating && record.Data != nullptr &&
                *static_cast<uint32_t*>(record.Data) == fSource->GetID())
                ++count;
        return count;
    }
    // The sources, sensors and runs gone, the device unplugged, the clock
    // back to real time: ready for the next case.
    void Unplug()
    {
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        World()->DeleteAllChildren();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        fClock.reset();
        DravioSim_Reset();
        Dravio_Init();
    }
    void Stop()
    {
        fClock->Finish();
        Command(kMsgStopCollection);
        EXPECT_FALSE(Collecting());
    }

    std::unique_ptr<ScopedSupportSetting> fSetting;
    std::unique_ptr<WorkerPacedClock> fClock;
    GMBLSource* fSource = nullptr;
    uint32_t fProduct = 0;
    const char* fPath = "";
};

// --- The run protocol ----------------------------------------------------------------

TEST_F(WendleHandlers, TheDeviceIsStoppedFlushedAndTimedBeforeTheStartAndStoppedAtTheEnd)
{
    struct Case
    {
        const char* name;
        bool probe;
        double deltaT;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"probe: stop, clear, stop, clear, period", true, 1.0,
         {"25", "clear", "25", "clear", "period 1", "24"}},
        {"interface, direct: stop, clear, stop, period", false, 0.1, {"25", "clear", "25", "period 0.1", "24"}},
        {"interface, oversampled: the fast period", false, 1.0, {"25", "clear", "25", "period 0.02", "24"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartClock();
        if (c.probe)
            Probe();
        else
            Interface();
        TimeBased(c.deltaT, 100.0);
        Collect();
        std::vector<std::string> calls = Calls();
        // What the coordinator's start sends before the handler's part is
        // not the handler's: from the first stop on.
        const auto first = std::find(calls.begin(), calls.end(), "25");
        ASSERT_NE(first, calls.end());
        calls.erase(calls.begin(), first);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(DravioSim_IsMeasuring(2295, fProduct, fPath), 1);

        DravioSim_ClearLog(2295, fProduct, fPath);
        Stop();
        calls = Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "25"), calls.end()) << "stopped at the end";
        EXPECT_EQ(DravioSim_IsMeasuring(2295, fProduct, fPath), 0);
        Unplug();
    }
}

TEST_F(WendleHandlers, AFailingStopBeforeTheRunStillFlushesAndRefusesTheStart)
{
    StartClock();
    Interface();
    TimeBased(0.1, 100.0);
    CommandFails(25, true);
    HoldWorkers();
    DravioSim_ClearLog(2295, fProduct, fPath);

    EXPECT_NE(Command(kMsgStartCollection), 0);
    EXPECT_FALSE(Collecting());
    std::vector<std::string> calls = Calls();
    const auto first = std::find(calls.begin(), calls.end(), "25 failed");
    ASSERT_NE(first, calls.end());
    calls.erase(calls.begin(), first);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1], "clear") << "the input is flushed all the same";
    for (const std::string& call : calls)
    {
        EXPECT_EQ(call.rfind("period", 0), std::string::npos) << "no period is set";
        EXPECT_NE(call, "24") << "no start";
    }
    EXPECT_EQ(DravioSim_IsMeasuring(2295, fProduct, fPath), 0);
}

TEST_F(WendleHandlers, AStopThatFailsAtTheEndIsTracedAndTheRowsStay)
{
    StartClock();
    Probe();
    MeasuresCounting(100);
    TimeBased(1.0, 100.0);
    const int64_t start = Collect();
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 2500));
    TakePoints();
    const std::vector<double> rows = Readings();
    ASSERT_FALSE(rows.empty());
    CommandFails(25, true);
    TraceCapture trace;

    Stop();
    EXPECT_NE(trace.Text().find(L"Problem with StopAndClear"), cppstring::npos);
    EXPECT_FALSE(fSource->IsCollecting());
    // The rows as they were, the run's empty first row too.
    const std::vector<double> kept = Readings();
    ASSERT_EQ(kept.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_TRUE(kept[k] == rows[k] || (std::isnan(kept[k]) && std::isnan(rows[k]))) << "row " << k;
}

// --- The host-paced reader of the probe ------------------------------------------------

TEST_F(WendleHandlers, TheFirstPassWaitsForAFirstMeasurementThatComesLate)
{
    StartClock();
    Probe();
    DeliveryStopped(true);
    TimeBased(1.0, 100.0);
    const int64_t start = Collect();
    ASSERT_LT(WorkerPacedClock::NowMs(), start + 200);
    Clock().At(start + 200, [this] { Queue({1234}); });

    ASSERT_TRUE(Clock().RunWorkersUntil(start + 600));
    TakePoints();
    EXPECT_EQ(RawsOf(Readings()), (std::vector<int32_t>{1234})) << "the first point is that measurement";
    EXPECT_EQ(TroubleReports(), 0u);
    Stop();
}

TEST_F(WendleHandlers, ADeviceThatNeverDeliversIsReportedAfterTheTimeOutWithoutAPoint)
{
    // The trouble reports' trace lines.
    TraceCapture quiet;
    StartClock();
    Probe();
    DeliveryStopped(true);
    TimeBased(1.0, 100.0);
    const int64_t start = Collect();

    ASSERT_TRUE(Clock().RunWorkersUntil(start + 2900));
    EXPECT_EQ(TroubleReports(), 0u) << "the first pass still waits";
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 3200));
    EXPECT_GE(TroubleReports(), 1u);
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 9000));
    EXPECT_GE(TroubleReports(), 2u) << "every later pass reports it too";
    TakePoints();
    EXPECT_TRUE(Readings().empty());
    Stop();
}

TEST_F(WendleHandlers, ADisconnectTimeOutOfZeroReportsEveryPass)
{
    // The trouble reports' trace lines.
    TraceCapture quiet;
    Setting("IDSX_WENDLE_DISCONNECT_DURING_COLLECT_TIMEOUT_MS", "0");
    StartClock();
    Probe();
    MeasuresCounting(100);
    TimeBased(1.0, 100.0);
    const int64_t start = Collect();

    ASSERT_TRUE(Clock().RunWorkersUntil(start + 3000));
    EXPECT_GE(TroubleReports(), 10u);
    TakePoints();
    EXPECT_TRUE(Readings().empty());
    Stop();
}

TEST_F(WendleHandlers, EachDuePointTakesTheNewestReadingWaitsForALateOneAndIsEmptyOnceTheDeviceFallsSilent)
{
    StartClock();
    Probe();
    DeliveryStopped(true);
    TimeBased(1.0, 100.0);
    const int64_t start = Collect();
    // Readings well clear of the whole seconds since the first pass.
    const int64_t first = WorkerPacedClock::NowMs();
    const std::vector<std::pair<int64_t, std::vector<int32_t>>> arrivals = {
        {100, {10}}, {500, {11}}, {700, {12}}, {1900, {13}}, {3200, {14}}};
    for (const auto& arrival : arrivals)
    {
        const std::vector<int32_t> raws = arrival.second;
        Clock().At(first + arrival.first, [this, raws] { Queue(raws); });
    }

    ASSERT_TRUE(Clock().RunWorkersUntil(first + 5100));
    TakePoints();
    // 11 was newer than nothing when its point was due: dropped.  At 3 s
    // nothing new had come, but the device was silent only 1.1 s (less than
    // one and a half periods): the point waited for 14.  At 4 and 5 s
    // nothing came for 1.5 s and more: those points are empty, no repeats
    // of 14 (the device is 1.9 s silent, within the time-out).
    const std::vector<double> readings = Readings();
    ASSERT_EQ(readings.size(), 6u);
    EXPECT_EQ(RawsOf({readings.begin(), readings.begin() + 4}), (std::vector<int32_t>{10, 12, 13, 14}));
    EXPECT_TRUE(std::isnan(readings[4])) << readings[4];
    EXPECT_TRUE(std::isnan(readings[5])) << readings[5];
    const std::vector<double> times = Times();
    ASSERT_EQ(times.size(), 6u);
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], double(k), 1e-9);
    EXPECT_EQ(TroubleReports(), 0u);
    (void)start;
    Stop();
}

// The probe measures once a period, its first measurement one period after
// the start: the run's first row is empty, and each later row holds the
// measurement made at its time, the first two too.
TEST_F(WendleHandlers, EachRowOfTheProbeHoldsAMeasurementOfItsOwn)
{
    StartClock();
    Probe();
    MeasuresCounting(100);
    TimeBased(0.5, 100.0);
    HoldWorkers();
    DravioSim_ClearLog(2295, fProduct, fPath);
    ASSERT_TRUE(DispatchMenuCommand(L"Coll", false)) << "Experiment › Collect";
    ASSERT_TRUE(Collecting());
    const int64_t start = StartCommandMs();
    ASSERT_GE(start, 0);

    ASSERT_TRUE(Clock().RunWorkersUntil(start + 3200));
    TakePoints();
    const std::vector<double> readings = Readings();
    ASSERT_GE(readings.size(), 6u);
    EXPECT_TRUE(std::isnan(readings.front())) << "nothing was measured at the start";
    const std::vector<int32_t> raws = RawsOf({readings.begin() + 1, readings.end()});
    for (size_t k = 0; k < raws.size(); ++k)
        EXPECT_EQ(raws[k], int32_t(k + 1)) << "row " << k + 1;
    const std::vector<double> times = Times();
    ASSERT_EQ(times.size(), readings.size());
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], 0.5 * double(k), 1e-9) << "row " << k;
    EXPECT_EQ(TroubleReports(), 0u);
    Stop();
}

// --- The sensor interface's direct and oversampled collection ----------------------------

TEST_F(WendleHandlers, BelowTheCutOffEveryMeasurementIsAPoint)
{
    struct Case
    {
        const char* name;
        bool sampleAtZero;
        int32_t firstRaw;
    };
    const Case cases[] = {{"sample at zero", true, 1}, {"first sample dropped", false, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartClock();
        Interface();
        MeasuresCounting(1000);
        TimeBased(0.1, 100.0, c.sampleAtZero);
        const int64_t start = Collect();
        // Measurements at 0.1, 0.2 ... 1.0 s after the start command.
        ASSERT_TRUE(Clock().RunWorkersUntil(start + 1050));
        TakePoints();
        std::vector<int32_t> expected;
        for (int32_t raw = c.firstRaw; raw <= 10; ++raw)
            expected.push_back(raw);
        EXPECT_EQ(RawsOf(Readings()), expected);
        const std::vector<double> times = Times();
        ASSERT_EQ(times.size(), expected.size());
        for (size_t k = 1; k < times.size(); ++k)
            EXPECT_NEAR(times[k] - times[k - 1], 0.1, 1e-9);
        Stop();
        Unplug();
    }
}

TEST_F(WendleHandlers, DirectRunsDropTheRowsBeforeASlowerSourceBeginsAndOversampledRunsDoNot)
{
    struct Case
    {
        const char* name;
        double deltaT;
        int32_t firstRaw;
    };
    const Case cases[] = {
        // 300 ms at 0.1 s: the first three measurements.
        {"direct", 0.1, 4},
        {"oversampled: the mean of the first nine", 1.0, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Setting("IDSX_SYNCHRONIZATION_ZUV_TEMP", "300");
        StartClock();
        Probe();
        Interface();
        MeasuresCounting(100000);
        TimeBased(c.deltaT, 100.0);
        const int64_t start = Collect();

        // Both collection threads move the clock.
        ASSERT_TRUE(Clock().RunWorkersUntil(start + 1500, 2));
        TakePoints();
        const std::vector<int32_t> raws = RawsOf(Readings());
        ASSERT_FALSE(raws.empty());
        EXPECT_EQ(raws.front(), c.firstRaw);
        Stop();
        Unplug();
    }
}

TEST_F(WendleHandlers, FromTheCutOffOnWindowsOfNineReadingsAreAveraged)
{
    StartClock();
    Interface();
    MeasuresCounting(100000);
    // Exactly the cut-off: oversampled.
    TimeBased(0.5, 100.0);
    const int64_t start = Collect();

    ASSERT_TRUE(Clock().RunWorkersUntil(start + 2100));
    TakePoints();
    const std::vector<int32_t> raws = RawsOf(Readings());
    ASSERT_GE(raws.size(), 4u);
    EXPECT_EQ(raws[0], 5) << "the mean of the first nine readings, 1 to 9";
    // Point k averages the nine readings from k x 0.5 - 0.08 s on: the
    // reading of about k x 0.5 s (every 0.02 s) in the middle.
    for (size_t k = 1; k < 4; ++k)
    {
        EXPECT_GE(raws[k], int32_t(k) * 25 - 2) << k;
        EXPECT_LE(raws[k], int32_t(k) * 25 + 3) << k;
    }
    const std::vector<double> times = Times();
    ASSERT_EQ(times.size(), raws.size());
    EXPECT_NEAR(times[1] - times[0], 0.5, 1e-9);
    Stop();
}

TEST_F(WendleHandlers, ASecondRunBeginsWithAnEmptyWindow)
{
    StartClock();
    Interface();
    MeasuresCounting(100000);
    TimeBased(0.5, 100.0);
    int64_t start = Collect();
    // Stopped while the window of the point of 2 s (from 1.92 s on) fills.
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 1980));
    TakePoints();
    ASSERT_EQ(Readings().size(), 4u);
    Stop();

    Measures({1000});
    Clock().Restart();
    start = Collect();
    ASSERT_TRUE(Clock().RunWorkersUntil(start + 300));
    TakePoints();
    EXPECT_EQ(RawsOf(Readings()), (std::vector<int32_t>{1000})) << "no reading of the first run";
    Stop();
}

TEST_F(WendleHandlers, ANegativeWindowMeanIsTruncatedTowardZero)
{
    StartClock();
    Interface();
    Measures({-3, -3, -3, -3, -3, -3, -3, -3, -2});
    TimeBased(1.0, 100.0);
    const int64_t start = Collect();

    ASSERT_TRUE(Clock().RunWorkersUntil(start + 500));
    TakePoints();
    ASSERT_FALSE(Readings().empty());
    EXPECT_EQ(RawsOf(Readings()).front(), -2) << "-26 / 9";
    Stop();
}

TEST_F(WendleHandlers, AWindowOfOneTakesTheFirstReadingAtEachDueTime)
{
    struct Case
    {
        const char* text;
    };
    // Below 1 is taken as 1.
    const Case cases[] = {{"1"}, {"0"}, {"-4"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Setting("IDSX_WENDLE_COLLECTION_OVERSAMPLE_NUM_POINTS", c.text);
        StartClock();
        Interface();
        MeasuresCounting(100000);
        TimeBased(1.0, 100.0);
        const int64_t start = Collect();

        ASSERT_TRUE(Clock().RunWorkersUntil(start + 3100));
        TakePoints();
        const std::vector<int32_t> raws = RawsOf(Readings());
        ASSERT_EQ(raws.size(), 4u) << "one point at 0, 1, 2 and 3 s";
        EXPECT_EQ(raws[0], 1);
        for (size_t k = 1; k < raws.size(); ++k)
        {
            // The reading of k s (one each 0.02 s), or the next few; on a
            // loaded machine the one before it may still be the latest.
            EXPECT_GE(raws[k], int32_t(k) * 50 - 1) << k;
            EXPECT_LE(raws[k], int32_t(k) * 50 + 4) << k;
        }
        Stop();
        Unplug();
    }
}

TEST_F(WendleHandlers, APeriodSettingThatIsNoPositiveNumberMeasuresAtTheDefault)
{
    for (const char* text : {"0", "-0.5", "inf"})
    {
        SCOPED_TRACE(text);
        Setting("IDSX_WENDLE_COLLECTION_OVERSAMPLE_PERIOD", text);
        StartClock();
        Interface();
        MeasuresCounting(100000);
        TimeBased(1.0, 100.0);
        Collect();
        const std::vector<std::string> calls = Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "period 0.02"), calls.end());
        ASSERT_TRUE(Clock().RunWorkersUntil(WorkerPacedClock::NowMs() + 1300));
        TakePoints();
        EXPECT_EQ(Readings().size(), 2u) << "points at 0 and 1 s";
        Stop();
        Unplug();
    }
}

TEST_F(WendleHandlers, ALatePassFormsGapFreeWindowsFromTheBacklog)
{
    StartClock();
    Interface();
    MeasuresCounting(100000);
    TimeBased(0.5, 100.0);
    Collect();
    const int64_t first = WorkerPacedClock::NowMs();
    // Busy for 2 s after 0.3 s: about a hundred readings wait.
    Clock().StretchWorkerSleep(first + 300, 2000);

    ASSERT_TRUE(Clock().RunWorkersUntil(first + 2450));
    TakePoints();
    const std::vector<int32_t> raws = RawsOf(Readings());
    // Points 1 to 4 are due by 2.3 s (thresholds 0.42 ... 1.92 s); the
    // fifth (2.42 s) is not.
    ASSERT_EQ(raws.size(), 5u);
    for (size_t k = 2; k < raws.size(); ++k)
        EXPECT_EQ(raws[k] - raws[k - 1], 9) << "consecutive windows of nine, point " << k;
    EXPECT_EQ(TroubleReports(), 0u) << "2 s of silence is within the time-out";
    Stop();
}

TEST_F(WendleHandlers, ADeviceSilentForTheTimeOutIsReportedEveryPassAndGivesNoPoint)
{
    // The trouble reports' trace lines.
    TraceCapture quiet;
    struct Case
    {
        const char* name;
        double deltaT;
        int64_t clockMs;
    };
    const Case cases[] = {
        {"direct", 0.1, 1000000},
        {"oversampled", 1.0, 1000000},
        // The ms clock wraps while the device is silent.
        {"direct, across the wrap", 0.1, (int64_t(1) << 32) - 1500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartClock(c.clockMs);
        Interface();
        MeasuresCounting(100000);
        TimeBased(c.deltaT, 100.0);
        const int64_t start = Collect();
        Clock().At(start + 1010, [this] { DeliveryStopped(true); });

        ASSERT_TRUE(Clock().RunWorkersUntil(start + 1100));
        TakePoints();
        const size_t rows = Readings().size();
        ASSERT_GT(rows, 0u);
        // The newest reading came at 1.0 s.
        ASSERT_TRUE(Clock().RunWorkersUntil(start + 3950));
        EXPECT_EQ(TroubleReports(), 0u);
        ASSERT_TRUE(Clock().RunWorkersUntil(start + 4500));
        EXPECT_GE(TroubleReports(), 5u);
        TakePoints();
        EXPECT_EQ(Readings().size(), rows);
        Stop();
        Unplug();
    }
}

TEST_F(WendleHandlers, RunsGoOnAcrossTheWrapOfTheMillisecondClock)
{
    struct Case
    {
        const char* name;
        bool probe;
        double deltaT;
        size_t atLeast;
    };
    const Case cases[] = {
        // The probe's first measurement comes a period after the start.
        {"probe", true, 1.0, 3},
        {"interface, direct", false, 0.1, 35},
        {"interface, oversampled", false, 0.5, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 1.5 s before the low 32 bits of the ms clock wrap.
        StartClock((int64_t(1) << 32) - 1500);
        if (c.probe)
            Probe();
        else
            Interface();
        MeasuresCounting(100000);
        TimeBased(c.deltaT, 100.0);
        const int64_t start = Collect();

        ASSERT_TRUE(Clock().RunWorkersUntil(start + 4000));
        EXPECT_EQ(TroubleReports(), 0u);
        TakePoints();
        const std::vector<double> rows = Readings();
        EXPECT_GE(rows.size(), c.atLeast) << "points after the wrap";
        Stop();
        Unplug();
    }
}

TEST_F(WendleHandlers, AnInterfaceWithTwoSensorsCollectsNothingAndSaysWhy)
{
    StartClock();
    Interface(2);
    MeasuresCounting(1000);
    TimeBased(0.1, 100.0);
    TraceCapture trace;
    HoldWorkers();
    ASSERT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()).size(), 2u);
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    ASSERT_TRUE(Clock().RunWorkersUntil(WorkerPacedClock::NowMs() + 1000));
    TakePoints();
    EXPECT_TRUE(Readings().empty());
    EXPECT_NE(trace.Text().find(L"does not hold exactly one sensor"), cppstring::npos);
    Stop();
}
}   // namespace wendle_handler_tests
