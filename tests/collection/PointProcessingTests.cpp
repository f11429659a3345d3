// The collect handler's point processing: rows handed over by a retrieval
// pass are dropped, held for the trigger with their pre-trigger history,
// given their times, thinned and appended to the shared lists.  The
// coordinator, its latest run and the device sources are the program's;
// the rows are what a device family's DoRetrieveData hands over.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// Drives the collect handler with hand-written rows and compares what reaches its shared lists.
// The fixture sets up the record, sources and sensors; StartRun then fixes the run's settings, so
// changes to the record or the sensors have to come before it. Rows go in through
// DoProcessMultiplePoints, value after value and sensor after sensor in channel order, with a time
// in front when the caller says so. They pass through the handler's pending ring and come out in
// the lists, which Take copies and empties. List 0 holds the times and the lists after it hold one
// sensor each.
const double kPointNaN = std::numeric_limits<double>::quiet_NaN();

// The handler of a device family: its retrieval passes hand rows to
// DoProcessMultiplePoints.
class RowHandler : public GMBLCollectHandler
{
public:
    using GMBLCollectHandler::GMBLCollectHandler;
    // Decides whether slower sources cost this handler leading rows. With another source 150 ms
    // slower at 0.05 s per row, false gives three rows to drop and true gives none.
    bool IgnoresSynchronizationDelay() override { return ignoresDelay; }
    // The run-control start sets what point processing reads; until it
    // does, the test handler sets it after the base start.
    void StartCollection() override
    {
        // The base start goes first, so that the values set below are the ones in force when the
        // first rows arrive.
        GMBLCollectHandler::StartCollection();
        GMBLBrain* coordinator = GetMBLBrain(false);
        const bool triggered = coordinator->GetCollectionRecord().TriggerEnabled;
        // Row times count on from the start time, so a run appended after 10 s gives its first row
        // 10 s and not 0.
        fCurrentTime = fStartTime;
        fTriggerHandled = !triggered;
        if (triggered)
        {
            // Stays set until the first batch is processed; the trigger tests check it on both
            // sides of that batch.
            coordinator->SetRunStartPending(true);
            // With two handlers the second start sets this flag again. That undoes nothing,
            // because StartRun starts the whole group before a test hands over rows.
            coordinator->SetWaitingForTriggerFlag(true);
        }
        fFirstBatch = true;
    }
    bool ignoresDelay = false;
};

// A scripted source whose device starts after its delay.
class DelayedSource : public ScriptedSource
{
public:
    using ScriptedSource::ScriptedSource;
    // In milliseconds, unlike DeltaT, which is in seconds: a lag of 150 at a DeltaT of 0.05 is
    // three rows.
    int32_t GetSynchronizationDelay() override { return delay; }
    int32_t delay = 0;
};

// Another thread holds the handler's shared lists until Release.
class ListsHeldElsewhere
{
public:
    // Returns once the other thread has tried the lock, so `held` is final and a test can rely on
    // the lists being busy from the next statement on. The handler has to outlive this object,
    // because the thread unlocks it at the end.
    explicit ListsHeldElsewhere(GMBLCollectHandler* handler)
    {
        std::future<bool> locked = fLocked.get_future();
        // A shared future can be copied, which lets the lambda capture it by value and wait on its
        // own copy.
        std::shared_future<void> release = fRelease.get_future().share();
        fThread = std::thread([this, handler, release] {
            const bool taken = handler->LockSharedData(0);
            // The result has to be reported before the wait. The constructor blocks on it, and
            // Release cannot be called until the constructor has returned, so the other order
            // would hang.
            fLocked.set_value(taken);
            release.wait();
            // Taken and given back on the same thread, and given back only if the lock was really
            // obtained.
            if (taken)
                handler->UnlockSharedData();
        });
        held = locked.get();
    }
    ~ListsHeldElsewhere() { Release(); }
    void Release()
    {
        // Makes a second call harmless, such as the destructor's after an explicit Release. After
        // the join the thread is no longer joinable, and setting the promise a second time would
        // throw.
        if (!fThread.joinable())
            return;
        fRelease.set_value();
        // The join makes sure the lists are unlocked when Release returns, so the test's next
        // batch does not race with the other thread.
        fThread.join();
    }
    bool held = false;

private:
    std::promise<bool> fLocked;
    std::promise<void> fRelease;
    std::thread fThread;
};


// Compares to within 1e-9, with an expected NaN standing for "must be NaN", since a NaN fails a
// nearness check even against itself. The size check ends this helper and not the calling test; it
// keeps the loop from indexing past the shorter vector.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " [" << i << "]";
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
    }
}
}

// One coordinator with a latest run that has a time column and no sensors yet. Tests add sources
// and sensors, change the record where the defaults do not suit, and call StartRun.
class PointProcessingTest : public ::testing::Test
{
protected:
    PointProcessingTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fCoordinator = fBrain.Get()->GetMBLBrain();
        // Lock retries pass without real time.
        SetSleepHook([](int) {});
        fLatest = fCoordinator->FindOrCreateLatestDataSet();
        fTime = AddNamedColumn(fLatest, L"Time");
        fTime->matchTag = L"Time";
        fTime->userCreated = false;
        GCollectionRecord& record = Record();
        // Defaults that the expected times rest on: 0.5 s per row, the first row kept at time 0,
        // and times in seconds. Row n of a plain run therefore has the time n x 0.5. A TimeUnit of
        // 0 gives milliseconds.
        record.UserCollectMode = kCollectModeTimeBased;
        record.DeltaT = 0.5;
        record.SampleAtZero = true;
        record.TimeUnit = 1;
    }
    ~PointProcessingTest() override
    {
        fCoordinator->SetWaitingForTriggerFlag(false);
        fCoordinator->DeleteAllSensors();
        // The devices hold a pointer to fClock, which is declared after fBrain and so is destroyed
        // before it. Deleting the sources here, while the clock still exists, leaves no device
        // with a dangling pointer.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        SetSleepHook(nullptr);
        ClearPendingMessages();
        DeleteAllPendingMessages();
    }

    // A reference into the coordinator, so assignments through it change the settings that the
    // next StartRun works from.
    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }

    // A connected device source of the source server with its handler.
    RowHandler* AddSource(int32_t delay = 0)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new DelayedSource(kStdTypeSourceMBLWendle, server);
        // Set before the source joins the server, so that it is in place for whichever run
        // compares the delays.
        source->delay = delay;
        server->AddSource(source);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 3), &fClock);
        // Shorter than the smallest DeltaT used here, 0.01 s.
        device->fastestPeriod = 0.001;
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns a pointer.
        EXPECT_EQ(source->AttachDevice(device), 0);
        auto* handler = new RowHandler(source);
        source->SetCollectHandler(handler);
        return handler;
    }
    // A sensor of the shipped map on the channel, with a column of the latest run.
    GMBLSensor* AddSensor(GMBLCollectHandler* handler, int32_t channel, const cppstring& name = L"DFS")
    {
        SensorRecord record;
        EXPECT_TRUE(GetSensorRecordByName(name, &record));
        auto* sensor =
            new GMBLSensor(record, handler->GetSource()->GetID(), channel, record.GetDefaultCalibration(record.BaseID));
        fCoordinator->InsertSensor(sensor);
        // Channel and source ID are part of the name, so two sources with a sensor on channel 1
        // still get columns of different names.
        GColumn* column = AddNamedColumn(fLatest, name + L" " + std::to_wstring(channel) + L" " +
                                                      std::to_wstring(handler->GetSource()->GetID()));
        column->userCreated = false;
        column->sensorColumn = true;
        // The link from sensor to column is needed before a run is prepared: preparing a collected
        // sensor without a column ends in an assertion. The sensor is returned so that the caller
        // can still mark it as the trigger sensor.
        sensor->SetSensorColumnIDs({column->GetID()});
        return sensor;
    }
    // The coordinator's start of a run: the waiting flag from the record,
    // then each source prepared (the trigger source first) and started.
    void StartRun(const std::vector<RowHandler*>& handlers, double startTime = 0.0)
    {
        // Taken from the record both ways, so an untriggered run also clears a flag left over from
        // an earlier run.
        fCoordinator->SetWaitingForTriggerFlag(Record().TriggerEnabled);
        // The whole group is prepared before a handler is started, and the order of the vector is
        // the order of preparing. Callers therefore put the trigger source first. A failed ASSERT
        // in here leaves StartRun but not the test.
        for (RowHandler* handler : handlers)
        {
            // StartCollection copies the start time into the running time, so it has to be set
            // before the start.
            handler->SetStartTime(startTime);
            ASSERT_EQ(handler->GetSource()->MBLPrepareForStart(), 0);
        }
        for (RowHandler* handler : handlers)
            ASSERT_EQ(handler->GetSource()->MBLStartCollection(), 0);
    }
    // Each list's values, taken out under the lock as the main thread takes them.
    static std::vector<std::vector<double>> Take(GMBLCollectHandler* handler)
    {
        // An empty result means the lock was not obtained. Callers that check the number of lists
        // stop there instead of indexing into nothing.
        std::vector<std::vector<double>> lists;
        StLockSharedData lock(handler, 0);
        EXPECT_TRUE(lock.locked);
        if (!lock.locked)
            return lists;
        for (SharedDataElement& element : handler->SharedData())
        {
            lists.push_back(element.Values);
            // Clears the values but leaves the list and its LatestValue in place, so the next Take
            // returns just what was added in between, and the latest value can still be read.
            element.Values.clear();
        }
        return lists;
    }
    // Type 0 fires on a rise to the level and type 1 on a fall to it. Call it before StartRun,
    // which reads TriggerEnabled for the waiting flag.
    void Trigger(int32_t type, double level, uint32_t preTriggerPoints)
    {
        Record().TriggerEnabled = true;
        Record().Trigger.TriggerType = type;
        Record().Trigger.TriggerValue = level;
        Record().Trigger.PreTriggerPoints = preTriggerPoints;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ScriptedClock fClock;
    GDocument* fDocument = nullptr;
    GMBLBrain* fCoordinator = nullptr;
    GDataSet* fLatest = nullptr;
    GColumn* fTime = nullptr;
};

// The sensors are inserted with channel 2 first, to show that lists and rows follow the channel
// and not the order of insertion.
TEST_F(PointProcessingTest, PreparingBuildsTheListsOfTheLatestRunInSensorOrder)
{
    RowHandler* handler = AddSource();
    GMBLSensor* second = AddSensor(handler, 2);
    GMBLSensor* first = AddSensor(handler, 1, L"TMP");
    StartRun({handler});

    EXPECT_EQ(handler->GetNumSensors(), 2);
    EXPECT_TRUE(handler->HasTimeElement());
    EXPECT_EQ(handler->GetDeltaT(), 0.5);
    EXPECT_EQ(handler->GetKeepEvery(), 1);
    EXPECT_EQ(handler->GetRowsToDrop(), 0);
    // The ring has 5000 values plus room for the pre-trigger rows, of which there are none here.
    // With three of them and two sensors it is 3 x (2 + 1) + 5000 = 5009, counting a place for the
    // time.
    EXPECT_EQ(handler->GetPendingCapacity(), 5000u);
    EXPECT_EQ(handler->GetCollectSensors(), (std::vector<GMBLSensor*>{first, second}));
    {
        // The block gives the lock back before rows are handed over below, because processing
        // needs the lists to store them.
        StLockSharedData lock(handler, 0);
        ASSERT_TRUE(lock.locked);
        const std::vector<SharedDataElement>& lists = handler->SharedData();
        ASSERT_EQ(lists.size(), 3u);
        EXPECT_EQ(lists[0].ColumnID, int32_t(fTime->GetID()));
        EXPECT_EQ(lists[0].SensorChannel, 0);
        EXPECT_EQ(lists[1].ColumnID, int32_t(first->GetColumnIDs().front()));
        EXPECT_EQ(lists[1].SensorChannel, 1);
        EXPECT_EQ(lists[2].ColumnID, int32_t(second->GetColumnIDs().front()));
        EXPECT_EQ(lists[2].SensorChannel, 2);
        for (const SharedDataElement& element : lists)
        {
            EXPECT_TRUE(element.Values.empty());
            // NaN stands for "no value yet", so a reader can tell a fresh list from one whose
            // latest value is 0.
            EXPECT_TRUE(std::isnan(element.LatestValue));
        }
    }
    // Rows in sensor order: channel 1, then channel 2.
    handler->DoProcessMultiplePoints({1.0, 2.0, 3.0, 4.0}, false, false);
    const auto lists = Take(handler);
    ASSERT_EQ(lists.size(), 3u);
    ExpectNear(lists[0], {0.0, 0.5}, "time");
    ExpectNear(lists[1], {1.0, 3.0}, "channel 1");
    ExpectNear(lists[2], {2.0, 4.0}, "channel 2");

    // A wavelength column comes first in place of the time column.
    handler->GetSource()->MBLStopCollection();
    // Added to the same run, which still has its time column. The count below stays at three, so
    // the wavelength list replaces the time list and does not join it.
    GColumn* wavelength = AddNamedColumn(fLatest, L"Wavelength");
    StartRun({handler});
    StLockSharedData lock(handler, 0);
    ASSERT_TRUE(lock.locked);
    ASSERT_EQ(handler->SharedData().size(), 3u);
    EXPECT_EQ(handler->SharedData()[0].ColumnID, int32_t(wavelength->GetID()));
}

// Rows are dropped for two reasons, and they differ in the times that follow. Rows dropped for a
// slower source leave the clock alone, so the first row stored gets 0.0. A first row dropped for
// want of a sample at zero uses up its period, so the first row stored gets 0.5.
TEST_F(PointProcessingTest, RowsGetTheirTimesAndLeadingRowsAreDropped)
{
    struct Case
    {
        const char* name;
        double deltaT;
        bool sampleAtZero;
        int32_t mode;
        int32_t timeUnit;
        double startTime;
        int32_t ownDelay;
        int32_t otherDelay;   // -1: no other source in the run
        bool ignoresDelay;
        bool hasTime;
        bool timeIsDelta;
        std::vector<std::vector<double>> batches;   // one sensor
        int32_t rowsToDrop;                         // after preparing
        std::vector<int32_t> rowsToDropAfter;       // after each batch (empty: not looked at)
        std::vector<double> times;
        std::vector<double> values;
    };
    // Traced for three dropped rows: the lag is 150 ms and a row takes 50 ms, so 3 are due. Batch
    // {1, 2} leaves 1 to drop, batch {3, 4} loses its 3 and stores 4 at 0.0, and 5 and 6 follow at
    // 0.05 and 0.1. With device increments the first one, 0.5, does not move the time from 0; the
    // second gives 0.25.
    const Case cases[] = {
        {"sample at zero", 0.5, true, kCollectModeTimeBased, 1, 0.0, 0, -1, false, false, false,
         {{1, 2}, {3}}, 0, {}, {0.0, 0.5, 1.0}, {1, 2, 3}},
        {"no sample at zero drops the first row", 0.5, false, kCollectModeTimeBased, 1, 0.0, 0, -1, false, false,
         false, {{1, 2}, {3, 4}}, 1, {}, {0.5, 1.0, 1.5}, {2, 3, 4}},
        {"three rows dropped over batches of two", 0.05, true, kCollectModeTimeBased, 1, 0.0, 0, 150, false, false,
         false, {{1, 2}, {3, 4}, {5, 6}}, 3, {1, 0, 0}, {0.0, 0.05, 0.1}, {4, 5, 6}},
        {"a delay the handler ignores", 0.05, true, kCollectModeTimeBased, 1, 0.0, 0, 150, true, false, false,
         {{1, 2}}, 0, {}, {0.0, 0.05}, {1, 2}},
        {"the slowest source drops nothing", 0.05, true, kCollectModeTimeBased, 1, 0.0, 200, 100, false, false,
         false, {{1, 2}}, 0, {}, {0.0, 0.05}, {1, 2}},
        {"milliseconds in a run appended after 10 s", 0.5, true, kCollectModeTimeBased, 0, 10.0, 0, -1, false,
         false, false, {{1, 2}}, 0, {}, {10000.0, 10500.0}, {1, 2}},
        {"device times", 0.5, true, kCollectModeTimeBased, 1, 0.0, 0, -1, false, true, false,
         {{0.0, 1, 0.25, 2}, {0.75, 3}}, 0, {}, {0.0, 0.25, 0.75}, {1, 2, 3}},
        {"device increments", 0.5, true, kCollectModeTimeBased, 1, 0.0, 0, -1, false, true, true,
         {{0.5, 1, 0.25, 2}}, 0, {}, {0.0, 0.25}, {1, 2}},
        {"events with entry carry no time", 0.5, false, kCollectModeEventsWithEntry, 1, 0.0, 0, -1, false, false,
         false, {{1, 2}}, 0, {}, {}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GCollectionRecord& record = Record();
        record.DeltaT = c.deltaT;
        record.SampleAtZero = c.sampleAtZero;
        record.UserCollectMode = c.mode;
        record.TimeUnit = c.timeUnit;
        RowHandler* handler = AddSource(c.ownDelay);
        // Has to be set before StartRun, because the rows to drop are worked out while preparing.
        handler->ignoresDelay = c.ignoresDelay;
        AddSensor(handler, 1);
        // This source is neither prepared nor started. Being on the server with a sensor is enough
        // for its delay to count.
        if (c.otherDelay >= 0)
            AddSensor(AddSource(c.otherDelay), 1);
        StartRun({handler}, c.startTime);
        EXPECT_EQ(handler->GetRowsToDrop(), c.rowsToDrop);

        for (size_t b = 0; b < c.batches.size(); ++b)
        {
            EXPECT_EQ(handler->DoProcessMultiplePoints(c.batches[b], c.hasTime, c.timeIsDelta), 0);
            if (b < c.rowsToDropAfter.size())
            {
                EXPECT_EQ(handler->GetRowsToDrop(), c.rowsToDropAfter[b]) << "after batch " << b;
            }
        }
        const auto lists = Take(handler);
        // Two lists even when events carry no time: the time list is there and stays empty.
        ASSERT_EQ(lists.size(), 2u);
        ExpectNear(lists[0], c.times, "times");
        ExpectNear(lists[1], c.values, "values");

        // Sensors go before their sources. Without this the next case would find this case's
        // delays still in the run. The columns stay in the latest run, yet they add no lists,
        // since the count above is two in each case.
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

// Two other ways in that end in the same lists. Channel vectors are columns, not rows: {0.5, 1.0}
// are the times and {4.0, 5.0} the values, which makes the rows (0.5, 4) and (1.0, 5).
TEST_F(PointProcessingTest, ProcessingOneValueAndChannelVectors)
{
    RowHandler* handler = AddSource();
    AddSensor(handler, 1);
    StartRun({handler});

    handler->ProcessOnePoint(3.2);
    handler->ProcessChannelVectors({{0.5, 1.0}, {4.0, 5.0}}, true, false);
    // No vectors at all is accepted as nothing to do, whereas vectors of unequal length are an
    // assertion.
    handler->ProcessChannelVectors({}, true, false);
    const auto lists = Take(handler);
    ASSERT_EQ(lists.size(), 2u);
    ExpectNear(lists[0], {0.0, 0.5, 1.0}, "times");
    ExpectNear(lists[1], {3.2, 4.0, 5.0}, "values");
    StLockSharedData lock(handler, 0);
    ASSERT_TRUE(lock.locked);
    // Take has emptied the list by now, so this shows that the latest value outlives the values
    // themselves.
    EXPECT_EQ(handler->SharedData()[1].LatestValue, 5.0);
}

TEST_F(PointProcessingTest, TriggerCrossings)
{
    struct Case
    {
        int32_t type;
        double previous, current, level;
        bool crossing;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A crossing needs the previous value strictly on the near side and the current one on or past
    // the level, so 1 to 2 over 2 fires and 2 to 3 does not. Both values must also be finite: -inf
    // to 3 lies on both sides of 2 and still does not count.
    const Case cases[] = {
        {0, 1.0, 2.0, 2.0, true},    // rising onto the level
        {0, 1.0, 3.0, 2.0, true},
        {0, 2.0, 3.0, 2.0, false},   // already at the level
        {0, 3.0, 1.0, 2.0, false},
        {1, 3.0, 2.0, 2.0, true},    // falling onto the level
        {1, 2.0, 1.0, 2.0, false},   // already at the level
        {1, 1.0, 3.0, 2.0, false},
        {0, kPointNaN, 3.0, 2.0, false},
        {0, 1.0, kPointNaN, 2.0, false},
        {0, -inf, 3.0, 2.0, false},
        {1, 3.0, -inf, 2.0, false},
        {2, 1.0, 3.0, 2.0, false},   // no such type
        {-1, 3.0, 1.0, 2.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GMBLCollectHandler::IsTriggerCrossing(c.type, c.previous, c.current, c.level), c.crossing)
            << c.type << " " << c.previous << " -> " << c.current << " over " << c.level;
}

// Zero on the time axis is the row that fires, with the pre-trigger rows at negative times before
// it. The trigger time itself is counted from the start of the run.
TEST_F(PointProcessingTest, TheTriggerSourceFiresAndStoresFromItsPreTriggerHistory)
{
    struct Case
    {
        const char* name;
        double deltaT;
        int32_t type;
        double level;
        uint32_t preTriggerPoints;
        std::vector<std::vector<double>> batches;   // one sensor, no time
        size_t firingBatch;
        double triggerTime;
        std::vector<double> times;
        std::vector<double> values;
    };
    std::vector<double> late(28, 0.0);   // a crossing with too short a history, then one with enough
    // Row 28 crosses with 28 rows before it, one short of the 29 wanted, so it must not fire. Row
    // 30 crosses again and fires at 0.30 s.
    late.insert(late.end(), {5.0, 0.0, 5.0});
    // The window runs from row 1 to row 30, which is 30 rows: 29 before the trigger and the
    // trigger row itself.
    std::vector<double> lateValues(late.begin() + 1, late.end());
    std::vector<double> lateTimes;
    for (int i = 0; i < 30; ++i)
        lateTimes.push_back(-0.29 + 0.01 * i);
    // The NaN is skipped when looking for a crossing but is stored all the same: 1.0 is compared
    // with 2.5, row 3 fires at 1.5 s, and the pre-trigger row kept is the NaN. In the falling case
    // row 0 is already at the level, so its fall does not count; row 4, from 2.5 to 2.0, fires at
    // 2.0 s. At 0.01 s the step has no exact binary form, so a row count that is cut off rather
    // than rounded could lose a row.
    const Case cases[] = {
        {"rising over a NaN in one batch", 0.5, 0, 2.0, 1, {{0.5, 1.0, kPointNaN, 2.5, 3.0}}, 0, 1.5,
         {-0.5, 0.0, 0.5}, {kPointNaN, 2.5, 3.0}},
        {"rising over a NaN row by row", 0.5, 0, 2.0, 1, {{0.5}, {1.0}, {kPointNaN}, {2.5}, {3.0}}, 3, 1.5,
         {-0.5, 0.0, 0.5}, {kPointNaN, 2.5, 3.0}},
        {"falling, not from a value at the level", 0.5, 1, 2.0, 0, {{2.0, 1.5, 1.0}, {2.5, 2.0, 1.0}}, 1, 2.0,
         {0.0, 0.5}, {2.0, 1.0}},
        {"29 pre-trigger points at 0.01 s", 0.01, 0, 1.0, 29, {late}, 0, 0.30, lateTimes, lateValues},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Record().DeltaT = c.deltaT;
        Trigger(c.type, c.level, c.preTriggerPoints);
        RowHandler* handler = AddSource();
        AddSensor(handler, 1)->isTriggerSensor = true;
        StartRun({handler});
        EXPECT_EQ(handler->GetTriggerSensorIndex(), 0);
        EXPECT_TRUE(fCoordinator->IsRunStartPending());

        for (size_t b = 0; b < c.batches.size(); ++b)
        {
            handler->DoProcessMultiplePoints(c.batches[b], false, false);
            EXPECT_FALSE(fCoordinator->IsRunStartPending());
            // Batches before the firing one leave the flag set; the firing batch and those after
            // it find it cleared.
            EXPECT_EQ(fCoordinator->GetWaitingForTriggerFlag(), b < c.firingBatch) << "after batch " << b;
            if (b < c.firingBatch)
            {
                // Rows held for the trigger are in the ring, so the lists have to be empty until
                // it fires.
                const auto waiting = Take(handler);
                ASSERT_EQ(waiting.size(), 2u);
                EXPECT_TRUE(waiting[0].empty() && waiting[1].empty()) << "stored before the trigger";
            }
        }
        EXPECT_NEAR(fCoordinator->GetTriggerTime(), c.triggerTime, 1e-9);
        const auto lists = Take(handler);
        ASSERT_EQ(lists.size(), 2u);
        ExpectNear(lists[0], c.times, "times");
        ExpectNear(lists[1], c.values, "values");

        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(PointProcessingTest, TheTriggerIsReadFromItsPlaceInTheRow)
{
    // A photogate (not trigger-capable) comes before the trigger sensor.
    Trigger(0, 1.0, 0);
    RowHandler* handler = AddSource();
    AddSensor(handler, 1, L"KRT");
    AddSensor(handler, 2)->isTriggerSensor = true;
    StartRun({handler});
    // The index is a position among the row's sensors, not a channel: channel 2 is place 1.
    EXPECT_EQ(handler->GetTriggerSensorIndex(), 1);

    // Rows (photogate, trigger sensor): the photogate rises at row 2, the
    // trigger sensor at row 3.
    handler->DoProcessMultiplePoints({0, 0, 0, 0, 5, 0, 5, 2}, false, false);
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    EXPECT_EQ(fCoordinator->GetTriggerTime(), 1.5);
    const auto lists = Take(handler);
    ASSERT_EQ(lists.size(), 3u);
    ExpectNear(lists[0], {0.0}, "times");
    ExpectNear(lists[2], {2.0}, "trigger sensor");
}

TEST_F(PointProcessingTest, WithAFastStartTheKeyFiresTheTriggerAndNotTheSensor)
{
    Trigger(0, 1.0, 1);
    Record().FastStart = true;
    RowHandler* handler = AddSource();
    AddSensor(handler, 1)->isTriggerSensor = true;
    // Collecting with no worker: the test hands over the rows a worker's pass would.
    fCoordinator->SetCollectingFlag(true);
    StartRun({handler});

    // Crossings in the rows fire nothing.
    handler->DoProcessMultiplePoints({0, 5, 0, 5}, false, false);
    EXPECT_TRUE(fCoordinator->GetWaitingForTriggerFlag());
    // The key, 2 s after the first data: the trigger time is the elapsed time.
    fClock.AdvanceMilliseconds(2000);
    EXPECT_EQ(fCoordinator->HandleKeyboardTrigger(), 1);
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    // The key came at 2.0 s, which is the time of row 4, this one. One pre-trigger row reaches
    // back to row 3, with value 5 at -0.5 s.
    handler->DoProcessMultiplePoints({0}, false, false);
    fCoordinator->SetCollectingFlag(false);

    const auto lists = Take(handler);
    ExpectNear(lists[0], {-0.5, 0.0}, "times");
    ExpectNear(lists[1], {5, 0}, "values from the row before the key's");
}

// The two handlers share the trigger time and not a row count. It fires at 2.0 s and two rows of
// 0.5 s reach back to 1.0 s, so of the other source's four waiting rows the first two, at 0 and
// 0.5 s, are left out.
TEST_F(PointProcessingTest, ASecondSourceStoresFromTheTriggerTimeLessThePreTriggerTime)
{
    Trigger(0, 1.0, 2);
    RowHandler* trigger = AddSource();
    AddSensor(trigger, 1)->isTriggerSensor = true;
    RowHandler* other = AddSource();
    AddSensor(other, 1);
    StartRun({trigger, other});
    // -1 marks a handler whose rows cannot fire the trigger; it waits for the coordinator's flag.
    EXPECT_EQ(other->GetTriggerSensorIndex(), -1);

    other->DoProcessMultiplePoints({0, 10, 20, 30}, false, false);
    {
        StLockSharedData lock(other, 0);
        ASSERT_TRUE(lock.locked);
        EXPECT_TRUE(other->SharedData()[1].Values.empty());
        EXPECT_EQ(other->SharedData()[1].LatestValue, 30.0);   // the newest value while waiting
    }
    trigger->DoProcessMultiplePoints({0, 0, 0, 0, 5, 5}, false, false);
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    EXPECT_EQ(fCoordinator->GetTriggerTime(), 2.0);
    other->DoProcessMultiplePoints({40, 50}, false, false);

    const auto triggerLists = Take(trigger);
    ExpectNear(triggerLists[0], {-1.0, -0.5, 0.0, 0.5}, "trigger source times");
    ExpectNear(triggerLists[1], {0, 0, 5, 5}, "trigger source values");
    const auto otherLists = Take(other);
    ExpectNear(otherLists[0], {-1.0, -0.5, 0.0, 0.5}, "other source times");
    ExpectNear(otherLists[1], {20, 30, 40, 50}, "other source values");
}

TEST_F(PointProcessingTest, AnotherSourcesStartIsHeldInsideItsPendingValues)
{
    // The trigger fires at row `triggerRow`, 2 pre-trigger rows: the window
    // starts at row triggerRow - 2.  The other source has four sensors, the
    // first carrying its row number; its rows are stored with the times of
    // their instants, (row - triggerRow) x 0.5.
    struct Case
    {
        const char* name;
        int32_t triggerRow;
        int32_t otherRowsBefore;   // rows the other source has before the trigger fires
        int32_t otherRowsAfter;    // rows it hands over afterwards
        int32_t firstStoredRow;
    };
    // In the first case 3000 rows of four values are 12000, more than twice what the ring holds,
    // so row 2, where the window starts, is long gone. In the second the window starts at row 8
    // while the source has just reached row 3; row 4 is still too early, and of rows 5 to 12 those
    // from 8 on are stored.
    const Case cases[] = {
        // Its ring kept fewer rows than reach back to the window: it starts at its oldest.
        {"history shorter than the window", 4, 3000, 0, -1},
        // It is behind: nothing yet, then the window's rows once they come.
        {"behind the trigger source", 10, 4, 8, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Trigger(0, 1.0, 2);
        RowHandler* trigger = AddSource();
        AddSensor(trigger, 1)->isTriggerSensor = true;
        RowHandler* other = AddSource();
        for (int32_t channel = 1; channel <= 4; ++channel)
            AddSensor(other, channel);
        StartRun({trigger, other});

        auto rows = [](int32_t from, int32_t count) {
            std::vector<double> values;
            for (int32_t row = from; row < from + count; ++row)
                values.insert(values.end(), {double(row), 0.0, 0.0, 0.0});
            return values;
        };
        // Passes of 100 rows or fewer let the ring drop old history bit by bit, as in a long wait.
        for (int32_t row = 0; row < c.otherRowsBefore; row += 100)
            other->DoProcessMultiplePoints(rows(row, std::min(100, c.otherRowsBefore - row)), false, false);
        // Rows 0 to triggerRow - 1 are below the level, so the rise falls exactly on row
        // triggerRow.
        std::vector<double> triggerRows(size_t(c.triggerRow), 0.0);
        triggerRows.push_back(5.0);
        trigger->DoProcessMultiplePoints(triggerRows, false, false);
        ASSERT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
        // Its next pass: the rows it has, and later the rest.
        other->DoProcessMultiplePoints(rows(c.otherRowsBefore, 1), false, false);
        // With otherRowsAfter at 0 this is an empty batch, which a handler with sensors accepts.
        other->DoProcessMultiplePoints(rows(c.otherRowsBefore + 1, c.otherRowsAfter), false, false);

        const auto lists = Take(other);
        ASSERT_EQ(lists.size(), 5u);
        ASSERT_FALSE(lists[1].empty());
        // The loop below indexes both lists with one counter, so their lengths have to agree
        // first.
        ASSERT_EQ(lists[0].size(), lists[1].size());
        if (c.firstStoredRow >= 0)
            EXPECT_EQ(lists[1].front(), double(c.firstStoredRow));
        else
            EXPECT_GT(lists[1].front(), double(c.triggerRow - 2));
        EXPECT_EQ(lists[1].back(), double(c.otherRowsBefore + c.otherRowsAfter));
        for (size_t i = 0; i < lists[1].size(); ++i)
        {
            EXPECT_EQ(lists[1][i], lists[1].front() + double(i)) << "rows in order, none twice";
            EXPECT_NEAR(lists[0][i], (lists[1][i] - c.triggerRow) * 0.5, 1e-9) << "row " << lists[1][i];
        }

        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

// 5009 is odd and a row has two values, so sooner or later a row is split between the ring's end
// and its beginning. A read that does not wrap inside a row would mix up the two sensors.
TEST_F(PointProcessingTest, TheHistorySlidesThroughTheRingWhileTheTriggerIsAwaited)
{
    // Two sensors: the trigger and a row number; the ring (3 x 3 + 5000
    // values) wraps at an odd place for rows of two.
    Trigger(0, 1.0, 3);
    RowHandler* handler = AddSource();
    AddSensor(handler, 1)->isTriggerSensor = true;
    AddSensor(handler, 2);
    StartRun({handler});
    EXPECT_EQ(handler->GetPendingCapacity(), 5009u);

    // 6000 rows are 12000 values, enough to go round the ring more than twice before the trigger.
    for (int row = 0; row < 6000; row += 100)
    {
        std::vector<double> batch;
        for (int k = row; k < row + 100; ++k)
            batch.insert(batch.end(), {0.0, double(k)});
        handler->DoProcessMultiplePoints(batch, false, false);
        ASSERT_TRUE(fCoordinator->GetWaitingForTriggerFlag());
        // Strictly less: the history gives up its oldest row before the ring is completely full.
        ASSERT_LT(handler->GetNumPendingPoints(), handler->GetPendingCapacity());
    }
    handler->DoProcessMultiplePoints({5.0, 6000.0}, false, false);
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    // Row 6000 x 0.5 s. The time counts the rows that have left the ring as well as those still in
    // it.
    EXPECT_EQ(fCoordinator->GetTriggerTime(), 3000.0);
    const auto lists = Take(handler);
    ExpectNear(lists[0], {-1.5, -1.0, -0.5, 0.0}, "times");
    ExpectNear(lists[2], {5997, 5998, 5999, 6000}, "row numbers");
    EXPECT_EQ(handler->GetNumPendingPoints(), 0u);
}

// The history must have room for the pre-trigger rows and the firing row together. A ring of 5000
// values would be full with the 2500 rows alone, and the rise in row 2500 could not be held beside
// them.
TEST_F(PointProcessingTest, AHistoryAsLongAsTheSmallestRingStillFires)
{
    // Rows with time increments: 2500 pre-trigger rows of two values fill
    // 5000 values before the first row that may fire.
    Record().DeltaT = 0.01;
    Trigger(0, 1.0, 2500);
    RowHandler* handler = AddSource();
    AddSensor(handler, 1)->isTriggerSensor = true;
    StartRun({handler});

    std::vector<double> batch;
    for (int row = 0; row < 2500; ++row)
        batch.insert(batch.end(), {0.01, 0.0});
    batch.insert(batch.end(), {0.01, 5.0});
    handler->DoProcessMultiplePoints(batch, true, true);
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    const auto lists = Take(handler);
    ASSERT_EQ(lists[1].size(), 2501u);
    // The tolerance is wider than elsewhere because 2500 increments of 0.01 are added up, and each
    // sum can add a rounding error.
    EXPECT_NEAR(lists[0].front(), -25.0, 1e-6);
    EXPECT_NEAR(lists[0].back(), 0.0, 1e-6);
    EXPECT_EQ(lists[1].back(), 5.0);
}

// Four runs on one handler. In each a batch arrives while another thread holds the lists, and the
// rows have to come out later, complete and in order.
TEST_F(PointProcessingTest, ABusyMainThreadDelaysRowsButLosesNone)
{
    // Not triggered: the rows wait in the ring and go with the next batch.
    RowHandler* handler = AddSource();
    AddSensor(handler, 1);
    StartRun({handler});
    {
        ListsHeldElsewhere busy(handler);
        ASSERT_TRUE(busy.held);
        handler->DoProcessMultiplePoints({1, 2}, false, false);
    }
    // The call came back without storing; both values are still in the ring.
    EXPECT_EQ(handler->GetNumPendingPoints(), 2u);
    handler->DoProcessMultiplePoints({3}, false, false);
    auto lists = Take(handler);
    ExpectNear(lists[0], {0.0, 0.5, 1.0}, "times");
    ExpectNear(lists[1], {1, 2, 3}, "values");
    handler->GetSource()->MBLStopCollection();

    // Rows that wait reach the lists at the next flush without a next batch.
    StartRun({handler});
    {
        ListsHeldElsewhere busy(handler);
        ASSERT_TRUE(busy.held);
        handler->DoProcessMultiplePoints({7, 8}, false, false);
        // A flush that finds the lists busy must leave the rows where they are, or 7 and 8 would
        // be missing below.
        handler->FlushWaitingRows();   // still busy: they keep waiting
    }
    handler->FlushWaitingRows();
    EXPECT_EQ(handler->GetNumPendingPoints(), 0u);
    lists = Take(handler);
    ExpectNear(lists[1], {7, 8}, "flushed values");
    handler->GetSource()->MBLStopCollection();

    // Rows that wait are not overwritten by a next batch that fills the ring.
    StartRun({handler});
    {
        ListsHeldElsewhere busy(handler);
        ASSERT_TRUE(busy.held);
        handler->DoProcessMultiplePoints({1, 2}, false, false);
    }
    // As many values as the whole ring holds, on top of the two that wait. Rows 1 and 2 have to
    // leave the ring before this batch can overwrite them.
    std::vector<double> large(handler->GetPendingCapacity());
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = double(i + 3);
    handler->DoProcessMultiplePoints(large, false, false);
    lists = Take(handler);
    ASSERT_EQ(lists[1].size(), large.size() + 2);
    EXPECT_EQ(lists[1].front(), 1.0);
    // The large batch starts at 3, so 3 in third place shows that it joins on directly after the
    // delayed rows.
    EXPECT_EQ(lists[1][2], 3.0);
    EXPECT_EQ(lists[1].back(), large.back());
    handler->GetSource()->MBLStopCollection();

    // Triggered: a crossing in the delayed batch is still found.
    Trigger(0, 1.0, 0);
    // Channel 2 takes over from channel 1 as the source's one sensor, and so the lists keep their
    // places: times in 0, values in 1.
    AddSensor(handler, 2);
    fCoordinator->DeleteSensorInChannel(handler->GetSource()->GetID(), 1);
    fCoordinator->GetSensorForChannelIndex(handler->GetSource()->GetID(), 2)->isTriggerSensor = true;
    StartRun({handler});
    handler->DoProcessMultiplePoints({0}, false, false);
    {
        ListsHeldElsewhere busy(handler);
        ASSERT_TRUE(busy.held);
        handler->DoProcessMultiplePoints({5}, false, false);
    }
    // The batch with the rise from 0 to 5 could not be dealt with yet, so the trigger still counts
    // as awaited.
    EXPECT_TRUE(fCoordinator->GetWaitingForTriggerFlag());
    handler->DoProcessMultiplePoints({6}, false, false);
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    // The time of row 1, where the value rose, and not of row 2, whose batch brought the rise to
    // light. The stored values start with the delayed 5 for the same reason.
    EXPECT_EQ(fCoordinator->GetTriggerTime(), 0.5);
    lists = Take(handler);
    ExpectNear(lists[0], {0.0, 0.5}, "times");
    ExpectNear(lists[1], {5, 6}, "values");
}

// Requests multiply: one makes the handler keep every second row, the next every fourth. A request
// does nothing by itself; the following batch carries it out and clears it.
TEST_F(PointProcessingTest, AfterTwoThinningRequestsEveryFourthRowIsStored)
{
    RowHandler* handler = AddSource();
    AddSensor(handler, 1);
    StartRun({handler});
    handler->DoProcessMultiplePoints({0}, false, false);
    Take(handler);

    // The main thread halved its columns twice, taking the lists each time.
    handler->RequestThinning(1);
    handler->DoProcessMultiplePoints({1}, false, false);
    EXPECT_FALSE(handler->IsThinningRequested());
    EXPECT_EQ(handler->GetKeepEvery(), 2);
    // Removes whatever row 1 left in the lists, so the second request meets empty lists and the
    // result comes from the following rows alone.
    Take(handler);
    handler->RequestThinning(0);
    handler->DoProcessMultiplePoints({2, 3, 4, 5, 6, 7, 8, 9}, false, false);
    EXPECT_EQ(handler->GetKeepEvery(), 4);

    const auto lists = Take(handler);
    // Four rows apart, and the times are those of the original rows 2 and 6, 2 x 0.5 and 6 x 0.5,
    // not a new count of the rows kept.
    ExpectNear(lists[1], {2, 6}, "two of eight rows");
    ExpectNear(lists[0], {1.0, 3.0}, "their times");
}

TEST_F(PointProcessingTest, ThinningTheWaitingValuesKeepsTheSpacingEven)
{
    // Rows 0 .. n-1 wait in the lists when the main thread asks for the
    // half of the given parity; rows up to 13 follow.  The values kept and
    // stored afterwards are every second row throughout.
    struct Case
    {
        size_t waitingRows;
        uint8_t parity;
        std::vector<double> values;
    };
    // The parity is the index of the first waiting row to keep. With 10 waiting and parity 0 the
    // last one kept is 8, row 9 goes, and 10 is stored next. With 9 waiting, 8 is again the last
    // kept, but it is also the last in the list, so row 9 has to be skipped on arrival. Both
    // lengths must therefore give the same rows.
    const Case cases[] = {
        {10, 0, {0, 2, 4, 6, 8, 10, 12}},
        {9, 0, {0, 2, 4, 6, 8, 10, 12}},
        {10, 1, {1, 3, 5, 7, 9, 11, 13}},
        {9, 1, {1, 3, 5, 7, 9, 11, 13}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.waitingRows << " rows waiting, parity " << int(c.parity));
        RowHandler* handler = AddSource();
        AddSensor(handler, 1);
        StartRun({handler});
        std::vector<double> waiting, following;
        // The value is the row number, so the expected times below are simply value x 0.5.
        for (size_t row = 0; row < 14; ++row)
            (row < c.waitingRows ? waiting : following).push_back(double(row));
        handler->DoProcessMultiplePoints(waiting, false, false);
        handler->RequestThinning(c.parity);
        handler->DoProcessMultiplePoints(following, false, false);

        const auto lists = Take(handler);
        ExpectNear(lists[1], c.values, "values");
        std::vector<double> times;
        for (double value : c.values)
            times.push_back(value * 0.5);
        ExpectNear(lists[0], times, "times");

        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

// Tests the ring by itself, through its append and read calls, and then a long batch that goes
// through it to the lists.
TEST_F(PointProcessingTest, ThePendingRingWrapsAndKeepsItsNewestRows)
{
    RowHandler* handler = AddSource();
    AddSensor(handler, 1);
    StartRun({handler});
    ASSERT_EQ(handler->GetPendingCapacity(), 5000u);

    // One value per row: while a trigger is awaited, at 5000 values the
    // oldest row of the history goes.
    std::vector<double> values;
    for (int i = 0; i < 5001; ++i)
        values.push_back(double(i));
    // The flag decides what a full ring does: it gives up its oldest rows during a trigger wait,
    // while outside one no row may be lost, as the batch at the end shows.
    fCoordinator->SetWaitingForTriggerFlag(true);
    ASSERT_TRUE(handler->AppendToPendingData(values, 1));
    fCoordinator->SetWaitingForTriggerFlag(false);
    // The ring holds at most 4999 of its 5000 places here. Of 5001 values the first two, 0 and 1,
    // are gone, so index 0 is the oldest one left, 2.
    EXPECT_EQ(handler->GetNumPendingPoints(), 4999u);
    EXPECT_EQ(handler->GetPendingPoint(0), 2.0);
    EXPECT_EQ(handler->GetPendingPoint(4998), 5000.0);
    // One past the newest value reads as NaN and not as some old content of the ring.
    EXPECT_TRUE(std::isnan(handler->GetPendingPoint(4999)));
    // Starts with a value in it, to show that a read replaces the vector's contents and does not
    // add to them.
    std::vector<double> out = {-1.0};
    // A count of -1 means up to the newest value: indices 4996 to 4998, which hold 4998 to 5000.
    handler->GetPointsFromPendingData(&out, 4996, -1);
    EXPECT_EQ(out, (std::vector<double>{4998, 4999, 5000}));
    handler->GetPointsFromPendingData(&out, 4996, 2);
    EXPECT_EQ(out, (std::vector<double>{4998, 4999}));
    handler->GetPointsFromPendingData(&out, 4998, 10);   // no read past the newest value
    EXPECT_EQ(out, (std::vector<double>{5000}));
    handler->GetPointsFromPendingData(&out, 6000, -1);
    EXPECT_TRUE(out.empty());
    handler->ClearPendingData();
    EXPECT_EQ(handler->GetNumPendingPoints(), 0u);

    // A batch longer than the ring outside a trigger wait: every row.
    std::vector<double> batch;
    // 3000 rows of time and value are 6000 values, more than the ring's 5000, so the batch has to
    // pass through in parts.
    for (int row = 0; row < 3000; ++row)
        batch.insert(batch.end(), {0.01 * row, double(row)});
    handler->DoProcessMultiplePoints(batch, true, false);
    const auto lists = Take(handler);
    ASSERT_EQ(lists[1].size(), 3000u);
    EXPECT_EQ(lists[1].front(), 0.0);
    EXPECT_EQ(lists[1].back(), 2999.0);
    EXPECT_NEAR(lists[0].front(), 0.0, 1e-9);
}

TEST_F(PointProcessingTest, InternalErrorsAreAssertions)
{
    struct Case
    {
        const char* name;
        std::function<void(RowHandler*)> call;
    };
    // The last case deletes the latest run, and AddSensor needs that run, so it has to stay at the
    // end of the table. With one sensor and a time a row has two values, which makes three values
    // a row and a half.
    const Case cases[] = {
        {"a batch of part of a row", [](RowHandler* h) { h->DoProcessMultiplePoints({1, 2, 3}, true, false); }},
        {"vectors of different lengths",
         [](RowHandler* h) { h->ProcessChannelVectors({{1, 2}, {3}}, true, false); }},
        {"no list to copy into", [](RowHandler* h) { h->GetPointsFromPendingData(nullptr, 0, -1); }},
        {"a collected sensor without a column",
         [this](RowHandler* h) {
             AddSensor(h, 2)->SetColumnEntries({});
             h->GetSource()->MBLPrepareForStart();
         }},
        {"no latest data set",
         [this](RowHandler* h) {
             GDataWorld* world = fBrain.Get()->GetDataWorld();
             // Taken out of the data world before it is deleted, so the world does not keep a
             // pointer to freed memory.
             world->RemoveChildByID(fLatest->GetID());
             delete fLatest;
             fLatest = nullptr;
             h->GetSource()->MBLPrepareForStart();
         }},
    };
    for (const Case& c : cases)
    {
        // A new source per case, because a handler that stopped in the middle of a call is in no
        // state to be used again. The earlier ones stay until the fixture is torn down.
        RowHandler* handler = AddSource();
        AddSensor(handler, 1);
        StartRun({handler});
        EXPECT_TRUE(EndsInAssertion([&] { c.call(handler); })) << c.name;
    }

    // A source without sensors gives rows of no length.
    fCoordinator->DeleteAllSensors();
    RowHandler* empty = AddSource();
    StartRun({empty});
    EXPECT_TRUE(EndsInAssertion([&] { empty->DoProcessMultiplePoints({}, false, false); }));
}
