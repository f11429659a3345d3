// Live readouts of a device source: starting and stopping them, the pass of
// the live-data tick that takes the newest values out of the handler's
// shared lists, and the readout texts of the live-readout bar.
//
// Most tests stand in for the handler's live thread: the test handler switches
// its live readouts on and off, and the test fills the shared lists under the
// handler's lock as the live-readout thread does, so that every state of the
// lists can be set.  The last tests run the handler's own live thread over the
// scripted device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/LockHolder.h"
#include "tests/support/RecorderTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/WorkerTurns.h"

namespace
{
// The handler side of live readouts as its thread would leave it.
class ReadoutTestHandler : public GMBLCollectHandler
{
public:
    using GMBLCollectHandler::GMBLCollectHandler;
    void StartLiveReadouts() override
    {
        ++starts;
        if (IsCollectThreadRunning() || AreLiveReadoutsOn())
            return;
        fPollingChangeMutex = OSNewRecursiveMutex(L"PollingChangeMutexOfTest");
        fLiveReadoutsOn = true;
    }
    void StopLiveReadouts() override
    {
        ++stops;
        OSDeleteRecursiveMutex(&fPollingChangeMutex);
        fLiveReadoutsOn = false;
    }
    // A run's worker runs (the source collects).
    void SetCollecting(bool collecting) { fCollectThreadRunning = collecting; }
    // The live thread found other sensors.
    void RaiseAutoIDChanged() { fAutoIDChanged = true; }
    int starts = 0;
    int stops = 0;
};

// The scripted source under the suite's own type.
class ReadoutTestSource : public ScriptedSource
{
public:
    using ScriptedSource::ScriptedSource;
};

// A calibration that counts the starts it is told of.
class LiveCountingCalibration : public GMBLDataCalibration
{
public:
    LiveCountingCalibration() : GMBLDataCalibration(CalibrationRecord()) {}
    void OnDataStart(GMBLSensor*) override { ++dataStarts; }
    int dataStarts = 0;
};

bool SameLiveRecord(const LiveValueRecord& a, const LiveValueRecord& b)
{
    return a.value == b.value && a.rawValue == b.rawValue && a.sourceID == b.sourceID && a.channel == b.channel &&
           a.columnID == b.columnID;
}

bool SameLiveRecords(const std::vector<LiveValueRecord>& a, const std::vector<LiveValueRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameLiveRecord(a[i], b[i]))
            return false;
    return true;
}
}   // namespace

class LiveReadoutTest : public CoordinatorTest
{
protected:
    LiveReadoutTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fWindow = new CollectionWindowRecorder();
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        const std::thread::id main = std::this_thread::get_id();
        const GSleepHook pause = [this, main](int milliseconds) {
            if (std::this_thread::get_id() != main)
                return;
            std::lock_guard<std::mutex> guard(fSleepMutex);
            fSleeps.push_back(milliseconds);
        };
        SetSleepHook(pause);
        SetYieldHook(pause);
        fRun = LatestRun();
        fTime = fRun->FindColumnByName(L"Time");
        fSource = MakeSource(kStdTypeSourceMBLTessora);
        fHandler = static_cast<ReadoutTestHandler*>(fSource->GetCollectHandler());
        fForce = Plug(fSource, 1, L"Force");
        fPressure = Plug(fSource, 2, L"Pressure");
    }
    ~LiveReadoutTest() override
    {
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
        for (auto& recorder : fRecorders)
            recorder.reset();
        World()->DeleteAllChildren();
    }

    ReadoutTestSource* MakeSource(int type)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new ReadoutTestSource(type, server);
        server->AddSource(source);
        auto* device = new ScriptedDevice();
        EXPECT_EQ(source->AttachDevice(device), 0);
        // The version its device reports as it connects.
        source->SetVersionNumber(device->firmwareVersion);
        source->SetCollectHandler(new ReadoutTestHandler(source));
        return source;
    }
    // A sensor of the source on the channel with a column of the latest run.
    GColumn* Plug(GMBLSource* source, int32_t channel, const cppstring& name)
    {
        GMBLSensor* sensor = AddSensor(source->GetID(), channel);
        GColumn* column = SensorColumn(fRun, name, {});
        column->SetUnits(L"N");
        sensor->AddColumnEntry({column->GetID(), cppstring()});
        return column;
    }
    AnnouncementRecorder* Listen(GStdObject* object)
    {
        fRecorders.emplace_back(new AnnouncementRecorder());
        object->AddBroadcastTo(fRecorders.back()->GetID());
        return fRecorders.back().get();
    }
    // What the live thread leaves: the time element (channel 0) with a value,
    // the Force element with its newest reading, the Pressure element empty.
    void FillAsLiveThread(double force, double raw)
    {
        StLockSharedData lock(fHandler, 0);
        ASSERT_TRUE(lock.locked);
        std::vector<SharedDataElement>& shared = fHandler->SharedData();
        shared.assign(3, SharedDataElement());
        shared[0].ColumnID = int32_t(fTime->GetID());
        shared[0].SensorChannel = 0;
        shared[0].Values = {12.5};
        shared[1].ColumnID = int32_t(fForce->GetID());
        shared[1].SensorChannel = 1;
        shared[1].Values = {force};
        shared[1].LiveRawValue = raw;
        shared[2].ColumnID = int32_t(fPressure->GetID());
        shared[2].SensorChannel = 2;
    }
    LiveValueRecord ForceRecord(double value, double raw) const
    {
        LiveValueRecord record;
        record.value = value;
        record.rawValue = raw;
        record.sourceID = int32_t(fSource->GetID());
        record.channel = 1;
        record.columnID = int32_t(fForce->GetID());
        return record;
    }
    std::vector<int> Sleeps()
    {
        std::lock_guard<std::mutex> guard(fSleepMutex);
        return fSleeps;
    }
    void ForgetSleeps()
    {
        std::lock_guard<std::mutex> guard(fSleepMutex);
        fSleeps.clear();
    }

    GDocument* fDocument = nullptr;
    CollectionWindowRecorder* fWindow = nullptr;
    GDataSet* fRun = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fForce = nullptr;
    GColumn* fPressure = nullptr;
    ReadoutTestSource* fSource = nullptr;
    ReadoutTestHandler* fHandler = nullptr;
    std::vector<std::unique_ptr<AnnouncementRecorder>> fRecorders;
    std::mutex fSleepMutex;
    std::vector<int> fSleeps;
};

TEST_F(LiveReadoutTest, StartingTellsTheCalibrationsSwitchesTheDeviceAndStartsTheHandler)
{
    auto* calibration = new LiveCountingCalibration();
    fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()).front()->SetCalibration(calibration);
    EXPECT_FALSE(fSource->AreLiveReadoutsRunning());
    fSource->MBLStartLiveReadouts();
    EXPECT_EQ(calibration->dataStarts, 1);
    EXPECT_TRUE(fSource->Device()->IsTextMode());
    EXPECT_EQ(fHandler->starts, 1);
    EXPECT_TRUE(fSource->AreLiveReadoutsRunning());
    // A closed device: the handler's readouts may be on, the source's are not running.
    fSource->Device()->Close();
    EXPECT_FALSE(fSource->AreLiveReadoutsRunning());
}

TEST_F(LiveReadoutTest, StartingACollectingSourceOrOneWithoutHandlerChangesNothing)
{
    auto* calibration = new LiveCountingCalibration();
    fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()).front()->SetCalibration(calibration);
    fHandler->SetCollecting(true);
    fSource->MBLStartLiveReadouts();
    EXPECT_EQ(fHandler->starts, 0);
    EXPECT_EQ(calibration->dataStarts, 0);
    EXPECT_FALSE(fSource->Device()->IsTextMode());
    EXPECT_FALSE(fSource->AreLiveReadoutsRunning());

    fHandler->SetCollecting(false);
    fSource->SetCollectHandler(nullptr);
    fSource->MBLStartLiveReadouts();
    EXPECT_EQ(calibration->dataStarts, 0);
    EXPECT_FALSE(fSource->Device()->IsTextMode());
    EXPECT_FALSE(fSource->AreLiveReadoutsRunning());
}

TEST_F(LiveReadoutTest, StoppingPausesAndClearsTheDeviceOnlyWhenReadoutsRan)
{
    struct Case
    {
        const char* name;
        int type;
        bool running;
        std::vector<int> pauses;
        bool inputCleared;
    };
    const Case cases[] = {
        {"running", kStdTypeSourceMBLTessora, true, {kLiveReadoutStopPauseMilliseconds}, true},
        {"spectrometer", kStdTypeSourceMBLSpectrometer, true, {}, true},
        {"not running", kStdTypeSourceMBLTessora, false, {}, false},
    };
    for (const Case& c : cases)
    {
        ReadoutTestSource* source = c.type == fSource->GetStdType() ? fSource : MakeSource(c.type);
        auto* handler = static_cast<ReadoutTestHandler*>(source->GetCollectHandler());
        if (c.running)
            source->RequestLiveReadouts();
        else
            source->liveReadoutsWanted = true;
        ASSERT_EQ(source->AreLiveReadoutsRunning(), c.running) << c.name;
        const int stopsBefore = handler->stops;
        source->Device()->QueueRead("pending");
        ForgetSleeps();
        source->MBLStopLiveReadouts();
        EXPECT_FALSE(source->liveReadoutsWanted) << c.name;
        EXPECT_FALSE(source->AreLiveReadoutsRunning()) << c.name;
        EXPECT_EQ(handler->stops - stopsBefore, c.running ? 1 : 0) << c.name;
        EXPECT_EQ(Sleeps(), c.pauses) << c.name;
        EXPECT_EQ(source->Device()->reads.empty(), c.inputCleared) << c.name;
        source->Device()->reads.clear();
    }
}

TEST_F(LiveReadoutTest, APassHandsTheNewestValuesToColumnsMainWindowAndLatestValues)
{
    AnnouncementRecorder* force = Listen(fForce);
    AnnouncementRecorder* time = Listen(fTime);
    AnnouncementRecorder* pressure = Listen(fPressure);
    fPressure->SetCachedValue(3.0);
    fSource->MBLStartLiveReadouts();
    FillAsLiveThread(1.5, 0.25);

    bool sensorsChanged = false;
    EXPECT_EQ(fSource->MBLProcessLiveReadoutData(&sensorsChanged), 0);
    const std::vector<LiveValueRecord> expected = {ForceRecord(1.5, 0.25)};
    EXPECT_TRUE(SameLiveRecords(fSource->latestLiveValues, expected));
    EXPECT_EQ(fForce->GetCachedValue(), 1.5);
    ASSERT_EQ(force->live.size(), 1u);
    EXPECT_TRUE(SameLiveRecord(force->live.front(), expected.front()));
    // The independent column's value is no live value; an empty element keeps its column's value.
    EXPECT_EQ(time->Count(kMsgLiveValue), 0u);
    EXPECT_TRUE(std::isnan(fTime->GetCachedValue()));
    EXPECT_EQ(pressure->Count(kMsgLiveValue), 0u);
    EXPECT_EQ(fPressure->GetCachedValue(), 3.0);
    ASSERT_EQ(fWindow->lists.size(), 1u);
    EXPECT_TRUE(SameLiveRecords(fWindow->lists.front(), expected));
    EXPECT_FALSE(sensorsChanged);
}

TEST_F(LiveReadoutTest, APassWithoutValuesSendsNothingAndKeepsTheLatestValues)
{
    fSource->MBLStartLiveReadouts();
    FillAsLiveThread(1.5, 0.25);
    fSource->MBLProcessLiveReadoutData(nullptr);
    AnnouncementRecorder* force = Listen(fForce);
    {
        // Only the independent column has a value now.
        StLockSharedData lock(fHandler, 0);
        ASSERT_TRUE(lock.locked);
        fHandler->SharedData()[1].Values.clear();
    }
    fSource->MBLProcessLiveReadoutData(nullptr);
    EXPECT_EQ(force->Count(kMsgLiveValue), 0u);
    EXPECT_EQ(fWindow->lists.size(), 1u);
    EXPECT_TRUE(SameLiveRecords(fSource->latestLiveValues, {ForceRecord(1.5, 0.25)}));
}

TEST_F(LiveReadoutTest, WithoutBroadcastingOnlyTheLatestValuesAreRefreshed)
{
    AnnouncementRecorder* force = Listen(fForce);
    fSource->broadcastLiveValues = false;
    fSource->MBLStartLiveReadouts();
    FillAsLiveThread(2.5, 0.5);
    fSource->MBLProcessLiveReadoutData(nullptr);
    EXPECT_TRUE(SameLiveRecords(fSource->latestLiveValues, {ForceRecord(2.5, 0.5)}));
    EXPECT_EQ(force->Count(kMsgLiveValue), 0u);
    EXPECT_TRUE(std::isnan(fForce->GetCachedValue()));
    EXPECT_TRUE(fWindow->lists.empty());
}

TEST_F(LiveReadoutTest, AValueWhoseColumnLeftTheRunIsKeptButNotBroadcast)
{
    fSource->MBLStartLiveReadouts();
    FillAsLiveThread(1.5, 0.25);
    const int32_t goneID = 990001;
    {
        StLockSharedData lock(fHandler, 0);
        ASSERT_TRUE(lock.locked);
        fHandler->SharedData()[2].ColumnID = goneID;
        fHandler->SharedData()[2].Values = {7.0};
        fHandler->SharedData()[2].LiveRawValue = 0.7;
    }
    fSource->MBLProcessLiveReadoutData(nullptr);
    LiveValueRecord gone = ForceRecord(7.0, 0.7);
    gone.channel = 2;
    gone.columnID = goneID;
    const std::vector<LiveValueRecord> both = {ForceRecord(1.5, 0.25), gone};
    EXPECT_TRUE(SameLiveRecords(fSource->latestLiveValues, both));
    ASSERT_EQ(fWindow->lists.size(), 1u);
    EXPECT_TRUE(SameLiveRecords(fWindow->lists.front(), both));
    EXPECT_EQ(fForce->GetCachedValue(), 1.5);
}

TEST_F(LiveReadoutTest, APassWhoseLockFailsWithin20MsLeavesEverythingUntouched)
{
    AnnouncementRecorder* force = Listen(fForce);
    fSource->MBLStartLiveReadouts();
    FillAsLiveThread(1.5, 0.25);
    fSource->MBLProcessLiveReadoutData(nullptr);
    force->Clear();
    FillAsLiveThread(4.0, 0.8);
    fHandler->RaiseAutoIDChanged();

    // The live thread holds the lists through the tick.
    auto holder = std::make_unique<SharedListHolder>(fHandler);
    ForgetSleeps();
    bool sensorsChanged = false;
    EXPECT_EQ(fSource->MBLProcessLiveReadoutData(&sensorsChanged), 0);
    holder.reset();
    // 21 tries 1 ms apart, and nothing more: the tick waits for the lists once.
    EXPECT_EQ(Sleeps(), std::vector<int>(kLiveReadoutLockMilliseconds + 1, 1));
    EXPECT_EQ(fForce->GetCachedValue(), 1.5);
    EXPECT_EQ(force->Count(kMsgLiveValue), 0u);
    EXPECT_EQ(fWindow->lists.size(), 1u);
    EXPECT_TRUE(SameLiveRecords(fSource->latestLiveValues, {ForceRecord(1.5, 0.25)}));
    EXPECT_FALSE(sensorsChanged);
    EXPECT_TRUE(fHandler->IsAutoIDChanged());

    // The next tick takes the values and the flag.
    fSource->MBLProcessLiveReadoutData(&sensorsChanged);
    EXPECT_EQ(fForce->GetCachedValue(), 4.0);
    EXPECT_TRUE(sensorsChanged);
    EXPECT_FALSE(fHandler->IsAutoIDChanged());
}

TEST_F(LiveReadoutTest, WithoutLiveReadoutsAPassTouchesNoColumn)
{
    FillAsLiveThread(1.5, 0.25);
    EXPECT_EQ(fSource->MBLProcessLiveReadoutData(nullptr), 0);
    EXPECT_TRUE(std::isnan(fForce->GetCachedValue()));
    EXPECT_TRUE(fSource->latestLiveValues.empty());
    EXPECT_TRUE(fWindow->lists.empty());
}

TEST_F(LiveReadoutTest, ReadoutTextsFollowTheColumnOrderOfTheLatestRun)
{
    // Columns in order: Time, Force, Pressure, then these.
    GMBLSource* other = MakeSource(kStdTypeSourceMBLWendle);
    GColumn* foreign = Plug(other, 1, L"Foreign");
    GColumn* manual = AddNamedColumn(fRun, L"Manual", {});
    GColumn* doubled = fRun->AddNewCalculatedColumn(L"Doubled", L"D", L"N", L"\"Pressure\"*2");
    GColumn* rate = fRun->AddNewCalculatedColumn(L"Rate", L"R", L"N/s", L"\"Force\"/\"Time\"");
    ASSERT_NE(doubled, nullptr);
    ASSERT_NE(rate, nullptr);
    for (GColumn* column : {fTime, fForce, foreign, manual, doubled, rate})
        column->SetSensorPreferenceFlag(true);
    fForce->SetCachedValue(7.0);
    fPressure->SetCachedValue(2.0);

    // Pressure's readout is off, its calculated column's is on; texts are appended.
    std::vector<cppstring> names = {L"kept"};
    std::vector<cppstring> shortNames = {L"kept short"};
    fSource->GetLiveReadoutStrings(names, shortNames);
    const std::vector<cppstring> expectedNames = {L"kept", fForce->GetReadoutLine(), doubled->GetReadoutLine(),
                                                  rate->GetReadoutLine()};
    const std::vector<cppstring> expectedShort = {L"kept short", fForce->GetShortReadoutLine(),
                                                  doubled->GetShortReadoutLine(), rate->GetShortReadoutLine()};
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(shortNames, expectedShort);
    EXPECT_EQ(names[1].find(L"Force"), 0u);
    EXPECT_NE(names[1].find(L"7 N"), cppstring::npos) << ConvertWideToUTF8(names[1]);
    EXPECT_EQ(shortNames[2].find(L"D"), 0u);

    // The other source lists its own sensor's column only.
    std::vector<cppstring> otherNames, otherShort;
    other->GetLiveReadoutStrings(otherNames, otherShort);
    EXPECT_EQ(otherNames, std::vector<cppstring>{foreign->GetReadoutLine()});

    // Nothing with the coordinator's live readouts switched off.
    fCoordinator->SetLiveReadoutsEnabled(false);
    std::vector<cppstring> none, noneShort;
    fSource->GetLiveReadoutStrings(none, noneShort);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noneShort.empty());
}

// The bar asks for the long line alone; the short line asked for after it
// still shows the latest value, and so does each line after the other.
TEST_F(LiveReadoutTest, EachReadoutLineShowsTheLatestValueWhicheverIsAskedFirst)
{
    fForce->SetShortName(L"F");
    fForce->SetCachedValue(7.0);
    EXPECT_NE(fForce->GetReadoutLine().find(L"7 N"), cppstring::npos);
    fForce->SetCachedValue(8.0);
    const cppstring shortLine = fForce->GetShortReadoutLine();
    EXPECT_EQ(shortLine.find(L"F"), 0u) << ConvertWideToUTF8(shortLine);
    EXPECT_NE(shortLine.find(L"8 N"), cppstring::npos) << ConvertWideToUTF8(shortLine);
    EXPECT_NE(fForce->GetReadoutLine().find(L"8 N"), cppstring::npos);
    fForce->SetCachedValue(9.0);
    EXPECT_NE(fForce->GetReadoutLine().find(L"9 N"), cppstring::npos);
    EXPECT_NE(fForce->GetShortReadoutLine().find(L"9 N"), cppstring::npos);
}

// A sensor is named on the button when neither its own column nor a column
// calculated from it shows a reading.
TEST_F(LiveReadoutTest, ASensorIsNamedOnlyWhenNoColumnOfItShowsItsReading)
{
    GColumn* doubled = fRun->AddNewCalculatedColumn(L"Doubled", L"D", L"N", L"\"Pressure\"*2");
    ASSERT_NE(doubled, nullptr);
    const cppstring force = L"Force sensor", pressure = L"Pressure sensor";
    fCoordinator->GetSensorForPrimaryColumn(fForce->GetID())->sensorRecord.LocalName = force;
    fCoordinator->GetSensorForPrimaryColumn(fPressure->GetID())->sensorRecord.LocalName = pressure;
    struct Case
    {
        bool forceShown, pressureShown, doubledShown;
        std::vector<cppstring> named;
    };
    const Case cases[] = {
        {true, true, false, {}},
        {false, true, false, {force}},
        {true, false, true, {}},               // shown through the column calculated from it
        {true, false, false, {pressure}},
        {false, false, false, {force, pressure}},
    };
    for (const Case& c : cases)
    {
        fForce->SetSensorPreferenceFlag(c.forceShown);
        fPressure->SetSensorPreferenceFlag(c.pressureShown);
        doubled->SetSensorPreferenceFlag(c.doubledShown);
        EXPECT_EQ(fSource->GetSensorNamesWithoutLiveReadout(), c.named)
            << c.forceShown << c.pressureShown << c.doubledShown;
    }
    // With the coordinator's live readouts off every sensor is named.
    fForce->SetSensorPreferenceFlag(true);
    fPressure->SetSensorPreferenceFlag(true);
    fCoordinator->SetLiveReadoutsEnabled(false);
    EXPECT_EQ(fSource->GetSensorNamesWithoutLiveReadout(), (std::vector<cppstring>{force, pressure}));
}

// The handler's own live thread over the scripted device.
class LiveReadoutRunTest : public CoordinatorTest
{
protected:
    LiveReadoutRunTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fWindow = new CollectionWindowRecorder();
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // The main thread's pauses are noted.  The live thread's sleeps are
        // its turns, taken as the test allows them; its waits for a lock
        // are taken in 1 ms steps.
        SetSleepHook([this](int milliseconds) {
            if (!fTurns.Take())
                NoteMainPause(milliseconds);
        });
        SetYieldHook([this](int milliseconds) {
            NoteMainPause(milliseconds);
            std::this_thread::sleep_for(std::chrono::microseconds(milliseconds <= 1 ? 1000 : 200));
        });
        fRun = LatestRun();
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(fSource);
        fDevice = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1), &fClock);
        EXPECT_EQ(fSource->AttachDevice(fDevice), 0);
        fHandler = new GMBLCollectHandler(fSource);
        fSource->SetCollectHandler(fHandler);
        // A voltage sensor calibrated as 1 + 2 x on channel 1.
        SensorRecord record;
        EXPECT_TRUE(GetSensorRecordByName(L"V5", &record));
        // Its column shows a live readout, so the live thread reads it.
        fColumn = SensorColumn(fRun, L"Potential", {});
        fColumn->SetSensorPreferenceFlag(true);
        auto* sensor = new GMBLSensor(record, fSource->GetID(), 1, record.GetDefaultCalibration(record.BaseID));
        sensor->SetCalibrationCoefficients({1.0, 2.0});
        sensor->AddColumnEntry({fColumn->GetID(), cppstring()});
        fCoordinator->InsertSensor(sensor);
        fDevice->channels[1].start = 2.0;
        fDevice->channels[1].autoID = 5;
    }
    ~LiveReadoutRunTest() override
    {
        fTurns.Release();
        if (fSource != nullptr)
            fSource->MBLStopLiveReadouts();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
        fListener.reset();
        World()->DeleteAllChildren();
    }
    void NoteMainPause(int milliseconds)
    {
        if (std::this_thread::get_id() != fMainThread)
            return;
        std::lock_guard<std::mutex> guard(fSleepMutex);
        fMainSleeps.push_back(milliseconds);
    }
    bool LiveThreadRuns() const
    {
        const GTLXThread* thread = fHandler->GetThread();
        return fHandler->IsLiveThreadRunning() && thread != nullptr && thread->IsAlive();
    }
    // Lets the live thread take its turns until the condition holds while
    // the thread sleeps; false when two passes went by without it.
    bool RunLiveThreadUntil(const std::function<bool()>& condition)
    {
        return fTurns.RunUntil(condition, 2 * kSleepsOfALivePass, [this] { return LiveThreadRuns(); });
    }
    // Live-data ticks, one each time the live thread sleeps, until one finds
    // values.
    bool TickUntilValues(bool* sensorsChanged = nullptr)
    {
        return RunLiveThreadUntil([this, sensorsChanged] {
            fSource->MBLProcessLiveReadoutData(sensorsChanged);
            return !fSource->latestLiveValues.empty();
        });
    }
    std::vector<int> MainSleeps()
    {
        std::lock_guard<std::mutex> guard(fSleepMutex);
        return fMainSleeps;
    }

    // A live pass sleeps 10 ms, 100 ms in steps of 10, then the thread
    // sleeps 10 and 30 ms before the next.
    static constexpr int64_t kSleepsOfALivePass = 13;

    WorkerTurns fTurns;
    ScriptedClock fClock;
    const std::thread::id fMainThread = std::this_thread::get_id();
    std::mutex fSleepMutex;
    std::vector<int> fMainSleeps;
    GDocument* fDocument = nullptr;
    CollectionWindowRecorder* fWindow = nullptr;
    GDataSet* fRun = nullptr;
    GColumn* fColumn = nullptr;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
    GMBLCollectHandler* fHandler = nullptr;
    std::unique_ptr<AnnouncementRecorder> fListener;
};

TEST_F(LiveReadoutRunTest, TheDevicesReadingReachesItsColumnAndStoppingEndsTheThread)
{
    fListener.reset(new AnnouncementRecorder());
    fColumn->AddBroadcastTo(fListener->GetID());
    fSource->RequestLiveReadouts();
    EXPECT_TRUE(fSource->liveReadoutsWanted);
    EXPECT_TRUE(fDevice->IsTextMode());
    ASSERT_TRUE(fSource->AreLiveReadoutsRunning());
    ASSERT_TRUE(TickUntilValues());

    // The calibrated reading with its raw value; the time column's element gives none.
    LiveValueRecord expected;
    expected.value = 5.0;
    expected.rawValue = 2.0;
    expected.sourceID = int32_t(fSource->GetID());
    expected.channel = 1;
    expected.columnID = int32_t(fColumn->GetID());
    EXPECT_TRUE(SameLiveRecords(fSource->latestLiveValues, {expected}));
    EXPECT_EQ(fColumn->GetCachedValue(), 5.0);
    ASSERT_FALSE(fListener->live.empty());
    EXPECT_TRUE(SameLiveRecord(fListener->live.back(), expected));
    ASSERT_FALSE(fWindow->lists.empty());
    EXPECT_TRUE(SameLiveRecords(fWindow->lists.back(), {expected}));

    fSource->MBLStopLiveReadouts();
    EXPECT_FALSE(fSource->liveReadoutsWanted);
    EXPECT_FALSE(fSource->AreLiveReadoutsRunning());
    EXPECT_FALSE(fHandler->IsLiveThreadRunning());
    EXPECT_EQ(fHandler->GetThread(), nullptr);
    const std::vector<int> sleeps = MainSleeps();
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.back(), kLiveReadoutStopPauseMilliseconds);
}

// Live readouts asked for again while their thread runs: the thread keeps
// its lists, and a lock it holds a while fails no check of the start.
TEST_F(LiveReadoutRunTest, AStartWhileTheLiveThreadRunsLeavesItsListsAlone)
{
    fSource->MBLStartLiveReadouts();
    ASSERT_TRUE(fHandler->IsLiveThreadRunning());
    ASSERT_TRUE(TickUntilValues());
    const size_t elements = fHandler->SharedData().size();
    {
        LockHolder held([this] { return fHandler->LockSharedData(1000); }, [this] { fHandler->UnlockSharedData(); });
        ASSERT_TRUE(held.Locked());
        EXPECT_FALSE(EndsInAssertion([this] { fSource->MBLStartLiveReadouts(); }));
    }
    EXPECT_TRUE(fHandler->IsLiveThreadRunning());
    EXPECT_EQ(fHandler->SharedData().size(), elements);
    // The thread goes on with its lists: a new reading (1 + 2 x 3) reaches the column.
    {
        std::unique_lock<std::recursive_mutex> channels = fDevice->LockChannels();
        fDevice->channels[1].start = 3.0;
    }
    EXPECT_TRUE(RunLiveThreadUntil([this] {
        fSource->MBLProcessLiveReadoutData(nullptr);
        return fColumn->GetCachedValue() == 7.0;
    })) << fColumn->GetCachedValue();
}

TEST_F(LiveReadoutRunTest, AReplacedSensorIsReportedOnceToAFlagThatIsStillFalse)
{
    fSource->MBLStartLiveReadouts();
    ASSERT_TRUE(TickUntilValues());
    bool changed = false;
    fSource->MBLProcessLiveReadoutData(&changed);
    EXPECT_FALSE(changed);

    // The first pass kept the sensors it found; a change before it would be
    // what the thread compares with.
    const std::vector<AutoIDValue> found = fSource->GetAutoIDValuesCopy();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].autoID, 5);

    fDevice->SetAutoID(1, 9);
    // The live thread notices it at its next pass.
    ASSERT_TRUE(RunLiveThreadUntil([this] { return fHandler->IsAutoIDChanged(); }));
    ASSERT_EQ(fSource->GetAutoIDValuesCopy().size(), 1u);
    EXPECT_EQ(fSource->GetAutoIDValuesCopy()[0].autoID, 9);

    // Another source already reported a change: the handler keeps its flag.
    bool already = true;
    fSource->MBLProcessLiveReadoutData(&already);
    EXPECT_TRUE(already);
    EXPECT_TRUE(fHandler->IsAutoIDChanged());
    fSource->MBLProcessLiveReadoutData(nullptr);
    EXPECT_TRUE(fHandler->IsAutoIDChanged());

    fSource->MBLProcessLiveReadoutData(&changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(fHandler->IsAutoIDChanged());
    bool again = false;
    fSource->MBLProcessLiveReadoutData(&again);
    EXPECT_FALSE(again);
}

TEST_F(LiveReadoutRunTest, DeletingASensorStopsTheLiveThreadThatReadsIt)
{
    fSource->MBLStartLiveReadouts();
    ASSERT_TRUE(TickUntilValues());
    // The worker would otherwise go on calibrating through the deleted sensor
    // (AddressSanitizer reports the use after free).
    fCoordinator->DeleteSensorInChannel(fSource->GetID(), 1);
    EXPECT_FALSE(fHandler->IsLiveThreadRunning());
    EXPECT_EQ(fHandler->GetThread(), nullptr);
    EXPECT_FALSE(fSource->AreLiveReadoutsRunning());
    fSource->MBLStartLiveReadouts();
    EXPECT_TRUE(fSource->AreLiveReadoutsRunning()) << "live readouts start again without the sensor";
}

namespace
{
// Notes, as it goes, whether a live worker still ran.
class WatchedLiveSource : public ScriptedSource
{
public:
    WatchedLiveSource(int type, GStdObject* parent, bool* liveWhenDeleted)
        : ScriptedSource(type, parent), fLiveWhenDeleted(liveWhenDeleted)
    {
    }
    ~WatchedLiveSource() override
    {
        *fLiveWhenDeleted = GetCollectHandler() != nullptr && GetCollectHandler()->IsLiveThreadRunning();
    }

private:
    bool* fLiveWhenDeleted;
};
}

TEST_F(LiveReadoutRunTest, TheSourceServerStopsALiveSourceBeforeDeletingIt)
{
    bool liveWhenDeleted = true;
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* source = new WatchedLiveSource(kStdTypeSourceMBLTessora, server, &liveWhenDeleted);
    server->AddSource(source);
    auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted2", L"Scripted", 2295, 1), &fClock);
    ASSERT_EQ(source->AttachDevice(device), 0);
    auto* handler = new GMBLCollectHandler(source);
    source->SetCollectHandler(handler);
    source->MBLStartLiveReadouts();
    ASSERT_TRUE(handler->IsLiveThreadRunning());

    // The worker would otherwise go on calling into a source half destroyed.
    fSource->MBLStartLiveReadouts();
    server->DeleteAllSources();
    fSource = nullptr;
    EXPECT_FALSE(liveWhenDeleted);
}
