// The collect handler's worker thread over a scripted source and device: the
// run states, the device lock passing between the main thread and the
// worker, stopping a run, and the live readouts with their watch for a
// changed sensor.  Every sleep goes through the sleep hook: the pauses of
// the threads take no time, the 1 ms steps of lock waits take real time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/LockHolder.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/WorkerTurns.h"

namespace
{
using namespace std::chrono_literals;

// A handler whose retrieval passes are counted, checked for the device
// lock, and end or finish the run on cue.
class CountingHandler : public GMBLCollectHandler
{
public:
    explicit CountingHandler(GMBLSource* source) : GMBLCollectHandler(source) {}
    // Whether its worker still ran when the handler's own part went.
    ~CountingHandler() override
    {
        // The base part of the handler still exists in this destructor body, so GetThread() shows
        // the worker as it was left before the base's own destruction begins. The answer goes to
        // the caller's flag because the handler itself is about to go.
        if (workerAliveAtDestruction != nullptr)
            *workerAliveAtDestruction = GetThread() != nullptr && GetThread()->IsAlive();
    }

    // As a device family's: the base's, then the collection thread.
    int32_t PrepareForStart() override
    {
        // A failed base preparation ends here with -1, so no thread is started for a run that
        // cannot begin.
        if (GMBLCollectHandler::PrepareForStart() != 0)
            return -1;
        return StartRetrievalThread(false) ? 0 : -1;
    }
    int32_t DoRetrieveData() override
    {
        // Passes count from 1, and the local copy lets both cues be compared with the same number.
        // The default cues of -1 therefore match no pass.
        const int pass = ++passes;
        CheckDevice();
        // Finishing sets the state but still returns 0, so the worker stays alive; a pass that
        // returns -1 is what ends the thread.
        if (pass == finishAtPass)
            SetRunFinished(true);
        return pass == failAtPass ? -1 : 0;
    }
    int32_t DoLiveReadout() override
    {
        // The count rises before the base does its work, so livePasses >= 3 proves two complete
        // passes and a third one begun. The waits in the tests ask for enough passes to allow for
        // that.
        ++livePasses;
        CheckDevice();
        return GMBLCollectHandler::DoLiveReadout();
    }
    void FinishAfterStop() override { ++finishes; }

    // The worker writes these counters and the main thread reads them, or the reverse for the two
    // cues, while both run; hence the atomics.
    std::atomic<int> passes{0};
    std::atomic<int> livePasses{0};
    std::atomic<int> passesWithoutDevice{0};
    std::atomic<int> finishes{0};
    std::atomic<int> failAtPass{-1};
    std::atomic<int> finishAtPass{-1};
    // Points at a flag of the test that must outlive the handler; null means the destructor
    // records nothing.
    bool* workerAliveAtDestruction = nullptr;

private:
    // The worker holds the device lock: taking it again succeeds at once.
    void CheckDevice()
    {
        // A source without a device counts as a pass without the lock. The probe takes one extra
        // hold and gives that same hold back, so the worker's own hold is unchanged.
        GDeviceIO* device = GetSource()->GetDevice();
        const bool held = device != nullptr && device->LockIO(0);
        if (held)
            device->UnlockIO();
        else
            ++passesWithoutDevice;
    }
};

// The scripted source with the calls a run makes to it counted.
class LiveSource : public ScriptedSource
{
public:
    LiveSource(int type, GStdObject* parent) : ScriptedSource(type, parent) {}
    cppstring GetBuiltInSensorName() override { return builtInName; }
    void SetupSensor(GMBLSensor* sensor) override { setUp.push_back(sensor->channelIndex); }
    void StopDeviceSampling() override { ++samplingStops; }
    bool StopMeasurements() override
    {
        ++measurementStops;
        return true;
    }
    void SetMotionDetectorUndersample(int32_t channel, int32_t factor) override
    {
        // Each call is kept as a channel and factor pair in call order, so a test can compare the
        // whole list.
        undersampling.push_back({channel, factor});
    }

    cppstring builtInName;
    std::vector<int32_t> setUp;
    int samplingStops = 0;
    int measurementStops = 0;
    std::vector<std::pair<int32_t, int32_t>> undersampling;
};

// One sleep of a worker thread: its milliseconds, the live pass it came in
// and whether a stop of live readouts was requested when it began.
struct WorkerSleep
{
    // The pass number is that of the last pass begun: 2 covers the sleeps from the start of the
    // second pass to the start of the third, and 0 those before the first pass.
    int milliseconds;
    int livePass;
    bool stopRequested;
};

// Each test starts with a document, a source on an open scripted device with an idle handler, and
// a sensor on channel 1 tied to a temperature column of the latest run.
class RetrievalThreadTest : public CoordinatorTest
{
protected:
    RetrievalThreadTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        // Both hooks are set before the source is connected, so its sleeps already come to
        // Slept(). They capture this fixture, which is why the destructor has to take them out
        // again.
        const GSleepHook pause = [this](int milliseconds) { Slept(milliseconds); };
        SetSleepHook(pause);
        SetYieldHook(pause);
        // Connect() fills in fDevice and fHandler too; the lines below rely on the source and the
        // device being there.
        fSource = Connect(kStdTypeSourceMBLTessora, &fDevice, &fHandler);
        fRun = LatestRun();
        fColumn = SensorColumn(fRun, L"Temperature", {});
        fColumn->SetSensorPreferenceFlag(true);
        SensorRecord record;
        EXPECT_TRUE(GetSensorRecordByName(L"TMP", &record));
        fSensor = new GMBLSensor(record, fSource->GetID(), 1, record.GetDefaultCalibration(record.BaseID));
        // This entry ties the sensor to the column by the column's ID; the live list made in
        // MakeLiveElements() names the same column and channel 1.
        fSensor->AddColumnEntry({fColumn->GetID(), cppstring()});
        fCoordinator->InsertSensor(fSensor);
        // The live readout test expects this 2.0 back as the raw value, and the sensor watch tests
        // start from the auto ID 5.
        fDevice->channels[1].start = 2.0;
        fDevice->channels[1].autoID = 5;
    }
    ~RetrievalThreadTest() override
    {
        // The workers end before the hook and the fixture go.
        fWatched = nullptr;
        // With fWatched already null, sleeps taken while the sources are deleted do not look for a
        // handler. The hooks are reset after this, since a worker may still sleep until its source
        // is gone.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
        World()->DeleteAllChildren();
    }

    // A scripted source of the type in the source server, over an open
    // scripted device, with a counting handler.
    LiveSource* Connect(int type, ScriptedDevice** device, CountingHandler** handler)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new LiveSource(type, server);
        server->AddSource(source);
        *device = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1), &fClock);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns a pointer.
        EXPECT_EQ(source->AttachDevice(*device), 0);
        // The device answers and reports its firmware version, so an opened
        // document's reconnection keeps the source.
        EXPECT_EQ(source->MBLTestConnection(), 0);
        *handler = new CountingHandler(source);
        source->SetCollectHandler(*handler);
        // Sleeps are from now on matched to the passes of this newest handler, so a test that
        // connects a second source measures that one.
        fWatched = *handler;
        return source;
    }

    // Waits for the workers, bounded by their turns.
    bool WaitFor(const std::function<bool()>& done) { return fTurns.WaitFor(done); }

    void Slept(int milliseconds)
    {
        // Called for sleeps of every thread: the turn is counted and the result tells a worker
        // from the main thread, whose sleeps are not recorded.
        const bool worker = fTurns.Count();
        if (milliseconds <= 1)
        {
            // Lock waits step by 1 ms, so this count is roughly the milliseconds a worker has
            // waited for a lock. The real sleep below keeps that wait tied to real time.
            if (worker)
                ++fWorkerLockSteps;
            std::this_thread::sleep_for(1ms);
            return;
        }
        if (worker)
        {
            // Loaded once, so the pass number and the stop request come from the same handler even
            // if a test switches fWatched in between.
            const CountingHandler* handler = fWatched.load();
            std::lock_guard<std::mutex> guard(fSleepMutex);
            fWorkerSleeps.push_back({milliseconds, handler != nullptr ? handler->livePasses.load() : 0,
                                     handler != nullptr && handler->IsStopLiveRequested()});
        }
        // A pause of 150 ms is recorded as 150 but takes about 0.1 ms. The short real sleep gives
        // the other threads a turn instead of letting the worker spin.
        std::this_thread::sleep_for(100us);
    }
    std::vector<WorkerSleep> WorkerSleeps()
    {
        // Returns a copy, so the caller can go through the list without holding the mutex that a
        // sleeping worker needs.
        std::lock_guard<std::mutex> guard(fSleepMutex);
        return fWorkerSleeps;
    }

    // The shared lists of live readouts: the time column, then the sensor's.
    void MakeLiveElements(CountingHandler* handler)
    {
        StLockSharedData lock(handler, 1000);
        // A failed ASSERT leaves this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(lock.locked);
        std::vector<SharedDataElement>& shared = handler->SharedData();
        // Replaces the whole list, so values from an earlier readout do not carry over.
        shared.assign(2, SharedDataElement());
        shared[0].ColumnID = int32_t(fRun->GetBaseColumnID());
        shared[1].ColumnID = int32_t(fColumn->GetID());
        shared[1].SensorChannel = 1;
    }
    SharedDataElement Element(size_t index)
    {
        // Copies the element under the lock, as a worker may be writing to it. An index past the
        // end or a failed lock gives a default element, whose Values are empty too, so an empty
        // list alone does not prove that the element exists.
        StLockSharedData lock(fHandler, 1000);
        EXPECT_TRUE(lock.locked);
        return lock.locked && index < fHandler->SharedData().size() ? fHandler->SharedData()[index] : SharedDataElement();
    }

    // The device lock is the main thread's: it takes it at once, another
    // thread cannot.
    bool MainHoldsDevice()
    {
        // Taking the lock at once is not enough, because a free lock would allow that as well. The
        // second try from another thread tells the two apart: it has to fail while the main thread
        // keeps its own hold.
        if (!fDevice->LockIO(0))
            return false;
        fDevice->UnlockIO();
        bool other = false;
        // The thread is joined before the result is read, so the plain bool needs no further
        // protection.
        std::thread([&] {
            other = fDevice->LockIO(0);
            if (other)
                fDevice->UnlockIO();
        }).join();
        return !other;
    }
    // The main thread cannot take the device lock (a worker holds it).
    bool MainLocksOut()
    {
        // A hold gained by the probe is given back, so asking the question does not change who
        // owns the device.
        const bool taken = fDevice->LockIO(0);
        if (taken)
            fDevice->UnlockIO();
        return !taken;
    }

    // The pending 266 records, each with the ID it carries.
    static std::vector<uint32_t> TroubleReports()
    {
        std::vector<uint32_t> ids;
        // Works on a copy of the pending messages, so they stay pending and a test may ask again.
        // Records without data are passed over, since there is no ID to read.
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating && record.Data != nullptr)
                ids.push_back(*static_cast<uint32_t*>(record.Data));
        return ids;
    }

    WorkerTurnCount fTurns;
    ScriptedClock fClock;
    std::atomic<CountingHandler*> fWatched{nullptr};
    std::atomic<int> fWorkerLockSteps{0};
    std::mutex fSleepMutex;
    std::vector<WorkerSleep> fWorkerSleeps;
    GDocument* fDocument = nullptr;
    LiveSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
    CountingHandler* fHandler = nullptr;
    GDataSet* fRun = nullptr;
    GColumn* fColumn = nullptr;
    GMBLSensor* fSensor = nullptr;
};

// One handler goes through all the states in turn, so the counts add up across the steps and the
// order of the blocks matters.
TEST_F(RetrievalThreadTest, TheStatesOfARunAndOfLiveReadoutsWithTheDeviceLock)
{
    // Idle.
    EXPECT_EQ(fHandler->GetThread(), nullptr);
    EXPECT_FALSE(fSource->IsCollecting());
    EXPECT_FALSE(fHandler->IsLiveThreadRunning());
    EXPECT_TRUE(fHandler->IsRunFinished());
    EXPECT_TRUE(MainHoldsDevice());

    // Prepared: the thread holds the device and waits for the start.
    ASSERT_EQ(fSource->MBLPrepareForStart(), 0);
    EXPECT_TRUE(fSource->IsCollecting());
    EXPECT_FALSE(fHandler->IsRunFinished());
    GTLXThread* thread = fHandler->GetThread();
    ASSERT_NE(thread, nullptr);
    // Recorded sleeps are those above 1 ms, so five of them are pauses of the waiting worker and
    // not steps of a lock wait.
    ASSERT_TRUE(WaitFor([&] { return WorkerSleeps().size() >= 5; })) << "it polls for the start";
    EXPECT_EQ(fHandler->passes, 0);
    EXPECT_TRUE(MainLocksOut());
    // Neither live readouts nor a second preparation meanwhile.
    fHandler->StartLiveReadouts();
    EXPECT_FALSE(fHandler->IsLiveThreadRunning());
    EXPECT_FALSE(fHandler->AreLiveReadoutsOn());
    EXPECT_TRUE(fSource->setUp.empty());
    // The same pointer shows that the refused live start neither ended nor replaced the waiting
    // thread.
    EXPECT_EQ(fHandler->GetThread(), thread);
    EXPECT_EQ(fSource->MBLPrepareForStart(), -1);

    // Collecting: the passes run on the worker, which holds the device.
    ASSERT_EQ(fSource->MBLStartCollection(), 0);
    EXPECT_TRUE(fHandler->IsStartRequested());
    ASSERT_TRUE(WaitFor([&] { return fHandler->passes >= 3; }));
    EXPECT_EQ(fHandler->passesWithoutDevice, 0);
    EXPECT_TRUE(MainLocksOut());
    EXPECT_FALSE(fHandler->IsRunFinished());

    // Finished: the handler ended its own run; the thread stays until stopped.
    fHandler->finishAtPass = fHandler->passes + 2;
    // The cue lies two passes ahead because the worker goes on counting while the main thread sets
    // it: with 3 read, pass 5 finishes the run.
    ASSERT_TRUE(WaitFor([&] { return fHandler->IsRunFinished(); }));
    EXPECT_TRUE(fSource->IsCollecting());
    EXPECT_TRUE(thread->IsAlive());

    // Idle again: joined, the device back on the main thread, its input cleared.
    fDevice->QueueRead("left over");
    // The bytes queued just before give the stop something to clear; without them the check for an
    // empty input would prove nothing.
    fHandler->StopCollection();
    EXPECT_EQ(fHandler->GetThread(), nullptr);
    EXPECT_FALSE(fSource->IsCollecting());
    EXPECT_TRUE(MainHoldsDevice());
    EXPECT_EQ(fDevice->BytesAvailable(), 0);
    EXPECT_EQ(fHandler->finishes, 1);
    EXPECT_EQ(fSource->samplingStops, 1);
    EXPECT_EQ(fSource->measurementStops, 1);
    EXPECT_EQ(fHandler->passesWithoutDevice, 0);

    // Live readouts: the newest calibrated reading in the sensor's list.
    MakeLiveElements(fHandler);
    fHandler->StartLiveReadouts();
    EXPECT_TRUE(fHandler->IsLiveThreadRunning());
    EXPECT_TRUE(fHandler->AreLiveReadoutsOn());
    EXPECT_FALSE(fSource->IsCollecting());
    EXPECT_EQ(fSource->setUp, std::vector<int32_t>{1});
    // Three passes begun means two completed, so the list has been filled and then filled again
    // before it is read.
    ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= 3; }));
    EXPECT_TRUE(MainLocksOut());
    // These are copies taken while the worker runs. The stop below empties the shared list, and
    // the copy still allows the calibrated value to be compared afterwards.
    const SharedDataElement time = Element(0);
    const SharedDataElement sensor = Element(1);
    EXPECT_TRUE(time.Values.empty());
    EXPECT_EQ(time.LiveRawValue, 0.0);
    EXPECT_EQ(sensor.LiveRawValue, 2.0);
    // Two complete passes would have left two values if readings were appended; a single one shows
    // that each pass replaces the last.
    ASSERT_EQ(sensor.Values.size(), 1u) << "only the newest";

    fHandler->StopLiveReadouts();
    EXPECT_EQ(fHandler->GetThread(), nullptr);
    EXPECT_FALSE(fHandler->IsLiveThreadRunning());
    EXPECT_FALSE(fHandler->AreLiveReadoutsOn());
    EXPECT_TRUE(MainHoldsDevice());
    EXPECT_TRUE(Element(1).Values.empty());
    EXPECT_EQ(fHandler->passesWithoutDevice, 0);
    EXPECT_EQ(sensor.Values[0], fSensor->CalibrateValue(2.0));
    EXPECT_TRUE(TroubleReports().empty());
}

TEST_F(RetrievalThreadTest, StoppingARunJoinsClearsAndSendsTheDeferredCommands)
{
    struct Case
    {
        const char* name;
        bool run;   // a run whose work ended with -1; else none at all
    };
    for (const Case c : {Case{"after the work ended the thread", true}, Case{"without a thread", false}})
    {
        // With the trigger enabled the start leaves the coordinator waiting for it, which gives
        // the stop a flag to clear.
        fCoordinator->GetCollectionRecord().TriggerEnabled = c.run;
        if (c.run)
        {
            fHandler->failAtPass = fHandler->passes + 2;
            ASSERT_EQ(fSource->MBLPrepareForStart(), 0) << c.name;
            ASSERT_EQ(fSource->MBLStartCollection(), 0) << c.name;
            EXPECT_TRUE(fCoordinator->GetWaitingForTriggerFlag()) << c.name;
            EXPECT_TRUE(fCoordinator->IsRunStartPending()) << c.name;
            // The thread has ended itself but its object remains, and that is why the source still
            // counts as collecting.
            ASSERT_TRUE(WaitFor([&] { return !fHandler->GetThread()->IsAlive(); })) << c.name;
            EXPECT_TRUE(fSource->IsCollecting()) << c.name << ": until stopped";
        }
        {
            // The inner block frees the shared data before StopCollection(), which has to empty
            // the same list.
            StLockSharedData lock(fHandler, 1000);
            ASSERT_TRUE(lock.locked);
            fHandler->SharedData().assign(2, SharedDataElement());
            // An ID unlike the default shows later that the stop empties the values but keeps the
            // element's column and channel.
            fHandler->SharedData()[1].ColumnID = 77;
            fHandler->SharedData()[1].SensorChannel = 1;
            fHandler->SharedData()[1].Values = {1.0, 2.0};
        }
        // Two commands, so the written text shows their order as well as their sending.
        fHandler->AddDeferredCommand("s\r", 0);
        fHandler->AddDeferredCommand("s{6,0}\r", 0);
        fSensor->motionUndersampling = true;
        fSource->undersampling.clear();
        // Drops what preparing and starting the run wrote, so the text checked below comes from
        // the stop alone.
        fDevice->written.clear();

        fHandler->StopCollection();
        EXPECT_EQ(fHandler->GetThread(), nullptr) << c.name;
        EXPECT_FALSE(fSource->IsCollecting()) << c.name;
        EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag()) << c.name;
        EXPECT_TRUE(MainHoldsDevice()) << c.name;
        EXPECT_EQ(fDevice->WrittenText(), "s\rs{6,0}\r") << c.name;
        EXPECT_EQ(fHandler->DeferredCommandCount(), 0u) << c.name;
        // The sensor on channel 1 was marked as undersampling, so the stop sets its factor back to
        // 1 and then clears the mark.
        EXPECT_EQ(fSource->undersampling, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}})) << c.name;
        EXPECT_FALSE(fSensor->motionUndersampling) << c.name;
        // The thread's steps only with a thread.
        EXPECT_EQ(fHandler->finishes, c.run ? 1 : 0) << c.name;
        EXPECT_EQ(fSource->samplingStops, c.run ? 1 : 0) << c.name;
        const SharedDataElement kept = Element(1);
        EXPECT_TRUE(kept.Values.empty()) << c.name;
        EXPECT_EQ(kept.ColumnID, 77) << c.name;
        EXPECT_EQ(kept.SensorChannel, 1) << c.name;
        // Both cases share one handler and source, so the counts start again from zero for the
        // next one.
        fHandler->finishes = 0;
        fSource->samplingStops = 0;
    }
}

TEST_F(RetrievalThreadTest, StoppingLiveReadoutsThatDoNotRunDoesNothing)
{
    fDevice->QueueRead("waiting");
    fHandler->StopLiveReadouts();
    // Input left in place shows that the stop returned before the clearing that goes with ending a
    // worker.
    EXPECT_GT(fDevice->BytesAvailable(), 0) << "never started: the input stays";
    EXPECT_TRUE(MainHoldsDevice());

    MakeLiveElements(fHandler);
    fHandler->StartLiveReadouts();
    ASSERT_TRUE(fHandler->IsLiveThreadRunning());
    ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= 1; }));
    // Stopping a run leaves live readouts to their own stop.
    fHandler->StopCollection();
    EXPECT_TRUE(fHandler->IsLiveThreadRunning());
    EXPECT_TRUE(fHandler->AreLiveReadoutsOn());
    EXPECT_TRUE(fHandler->GetThread()->IsAlive());

    fHandler->StopLiveReadouts();
    EXPECT_FALSE(fHandler->IsLiveThreadRunning());
    EXPECT_TRUE(MainHoldsDevice());
    // A second stop: no second clearing, no change of the device's owner.
    fDevice->QueueRead("again");
    fHandler->StopLiveReadouts();
    EXPECT_GT(fDevice->BytesAvailable(), 0);
    EXPECT_TRUE(MainHoldsDevice());
    EXPECT_FALSE(fHandler->AreLiveReadoutsOn());
    EXPECT_TRUE(TroubleReports().empty());
}

TEST_F(RetrievalThreadTest, LiveReadoutsStartOnlyOnAnOpenDeviceWithNoThreadRunning)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;
        std::function<void()> after;
    };
    // Kept by value before the first case empties the source's port, so that it can be put back.
    const GPortRef port = fDevice->GetPortRef();
    const std::vector<Case> cases = {
        {"no port", [&] { fSource->SetPortRef(GPortRef()); }, [&] { fSource->SetPortRef(port); }},
        {"the device closed", [&] { ASSERT_EQ(fDevice->Close(), 0); }, [&] { ASSERT_EQ(fDevice->Open(nullptr), 0); }},
        {"live readouts running", [&] { fHandler->StartLiveReadouts(); }, [&] { fHandler->StopLiveReadouts(); }},
    };
    MakeLiveElements(fHandler);
    for (const Case& c : cases)
    {
        c.before();
        // Taken after the case's own setup: null and false for the first two cases, a running live
        // thread for the third. The refused start has to leave either state as it is.
        GTLXThread* thread = fHandler->GetThread();
        const bool live = fHandler->IsLiveThreadRunning();
        // Cleared after the setup, because in the third case the first, accepted start has set up
        // the sensors already.
        fSource->setUp.clear();
        fDevice->QueueRead("waiting");
        fHandler->StartLiveReadouts();
        EXPECT_EQ(fHandler->GetThread(), thread) << c.name;
        EXPECT_EQ(fHandler->IsLiveThreadRunning(), live) << c.name;
        EXPECT_EQ(fHandler->AreLiveReadoutsOn(), live) << c.name;
        EXPECT_TRUE(fSource->setUp.empty()) << c.name;
        // Not checked on a closed device, nor with a live worker, which uses the device itself.
        if (fDevice->IsOpen() && !live)
        {
            EXPECT_GT(fDevice->BytesAvailable(), 0) << c.name << ": the input stays";
        }
        c.after();
        // Removes the input left by this case, so the next one starts with an empty queue.
        fDevice->reads.clear();
    }
    EXPECT_TRUE(MainHoldsDevice());
}

TEST_F(RetrievalThreadTest, ASensorReplacedDuringLiveReadoutsIsReportedOnceAndTakenOnce)
{
    MakeLiveElements(fHandler);
    fHandler->StartLiveReadouts();
    // The change below must come after this copy exists. An ID changed before the first pass would
    // simply be stored as the starting value, and no change would be seen.
    ASSERT_TRUE(WaitFor([&] { return !fSource->GetAutoIDValuesCopy().empty(); })) << "the first pass stores the copy";
    EXPECT_EQ(fSource->GetAutoIDValuesCopy()[0].autoID, 5);
    EXPECT_FALSE(fHandler->IsAutoIDChanged());

    fDevice->SetAutoID(1, 9);
    ASSERT_TRUE(WaitFor([&] { return fHandler->IsAutoIDChanged(); }));
    EXPECT_EQ(fSource->GetAutoIDValuesCopy()[0].autoID, 9);
    int passes = fHandler->livePasses;
    // Gives the worker time to go over the unchanged ID 9 again; the flag has to stay up until it
    // is taken.
    ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= passes + 3; }));

    // A flag already raised by another source, or none given: not taken.
    bool raised = true;
    fHandler->TakeAutoIDChangedFlag(&raised);
    fHandler->TakeAutoIDChangedFlag(nullptr);
    EXPECT_TRUE(fHandler->IsAutoIDChanged());

    bool changed = false;
    // Taking moves the flag: the caller's false becomes true and the handler's own flag goes down.
    fHandler->TakeAutoIDChangedFlag(&changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(fHandler->IsAutoIDChanged());
    passes = fHandler->livePasses;
    // The stored copy is now 9, like the device, so these passes find no difference and must not
    // raise the flag again.
    ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= passes + 3; }));
    bool again = false;
    fHandler->TakeAutoIDChangedFlag(&again);
    EXPECT_FALSE(again) << "one change, taken once";
    fHandler->StopLiveReadouts();
}

TEST_F(RetrievalThreadTest, TheWatchForChangedSensorsNeedsReconciledSensorsPollingAndNoBuiltInSensor)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;
        bool watches;
        std::function<void()> after;
    };
    // Declared outside the cases, so the changed string lasts from one case's setup to its
    // cleanup.
    std::unique_ptr<ScopedStrings> strings;
    // The order matters: the opened document of the second case stays unreconciled until the third
    // case's message, so neither has a cleanup.
    const std::vector<Case> cases = {
        {"a source with a built-in sensor", [&] { fSource->builtInName = L"MD"; }, false,
         [&] { fSource->builtInName.clear(); }},
        {"a document just opened", [&] { fCoordinator->Message(kMsgDocumentOpened, nullptr); }, false, [] {}},
        {"its sensors reconciled", [&] { fCoordinator->Message(kMsgPostOpenSettled, nullptr); }, true, [] {}},
        {"polling not allowed",
         [&] { strings = std::make_unique<ScopedStrings>("IDSX_SENSOR_POLLING_ALLOWED \"0\"\n"); }, false,
         [&] { strings.reset(); }},
    };
    MakeLiveElements(fHandler);
    int32_t autoID = 5;
    for (const Case& c : cases)
    {
        fSource->SetAutoIDValuesCopy({});
        // Each case uses two new IDs: 6 then 7 in the first, 8 then 9 in the second, and so on, so
        // an ID left from an earlier case cannot pass for a new one.
        fDevice->SetAutoID(1, ++autoID);
        c.before();
        fHandler->StartLiveReadouts();
        const int passes = fHandler->livePasses;
        // At least two full passes with the first ID, so a watching handler has stored it before
        // the second ID appears.
        ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= passes + 3; })) << c.name;
        fDevice->SetAutoID(1, ++autoID);
        const int more = fHandler->livePasses;
        ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= more + 3; })) << c.name;
        bool changed = false;
        fHandler->TakeAutoIDChangedFlag(&changed);
        EXPECT_EQ(changed, c.watches) << c.name;
        fHandler->StopLiveReadouts();
        c.after();

        const std::vector<AutoIDValue> copy = fSource->GetAutoIDValuesCopy();
        // Without the watch not even the starting copy is stored; with it, in the third case, the
        // copy goes from 10 to 11.
        EXPECT_EQ(copy.empty(), !c.watches) << c.name;
        if (!copy.empty())
        {
            EXPECT_EQ(copy[0].autoID, autoID) << c.name;
        }
        EXPECT_FALSE(fHandler->IsAutoIDChanged()) << c.name;
    }
}

TEST_F(RetrievalThreadTest, LiveReadoutsPauseBetweenPassesAndAStopEndsThePauseAtOnce)
{
    struct Case
    {
        const char* name;
        int type;
        int pauseMs;   // the worker's sleeps from one pass to the next
    };
    for (const Case c : {Case{"interface box", kStdTypeSourceMBLTessora, 150},
                         Case{"spectrometer", kStdTypeSourceMBLSpectrometer, 1050}})
    {
        ScriptedDevice* device = nullptr;
        CountingHandler* handler = nullptr;
        // The new source joins the fixture's own in the server and is deleted with it when the
        // test ends.
        LiveSource* source = Connect(c.type, &device, &handler);
        {
            std::lock_guard<std::mutex> guard(fSleepMutex);
            // Drops the pauses of the case before, whose pass numbers would otherwise be added to
            // this one's.
            fWorkerSleeps.clear();
        }
        handler->StartLiveReadouts();
        ASSERT_TRUE(handler->IsLiveThreadRunning()) << c.name;
        // The third pass has to begin, as that closes the pause after the second one, which is the
        // pause measured.
        ASSERT_TRUE(WaitFor([&] { return handler->livePasses >= 3; })) << c.name;
        handler->StopLiveReadouts();

        int second = 0;
        int longest = 0;
        int afterStop = 0;
        for (const WorkerSleep& sleep : WorkerSleeps())
        {
            second += sleep.livePass == 2 ? sleep.milliseconds : 0;
            // The pause is made of short sleeps so that a stop can cut in: 1050 ms with no sleep
            // above 100 ms takes at least eleven of them.
            longest = std::max(longest, sleep.milliseconds);
            afterStop += sleep.stopRequested ? sleep.milliseconds : 0;
        }
        EXPECT_EQ(second, c.pauseMs) << c.name;
        // The sleep under way when the stop came, and those after it.
        EXPECT_LE(longest + afterStop, 100) << c.name;
        EXPECT_EQ(source->GetCollectHandler(), handler);
    }
}

TEST_F(RetrievalThreadTest, AWorkerThatCannotGetTheDeviceWithinASecondDoesNoWorkAndReportsTrouble)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The main thread gives up its hold first; otherwise the holder's thread could not take the
    // device.
    ASSERT_TRUE(fDevice->UnlockIO());
    DeviceLockHolder holder(fDevice);
    ASSERT_TRUE(holder.Held());
    fWorkerLockSteps = 0;

    // Preparing reports the worker's failure to the caller, so no start follows and no thread is
    // left to stop.
    EXPECT_EQ(fSource->MBLPrepareForStart(), -1);
    EXPECT_EQ(fHandler->GetThread(), nullptr);
    EXPECT_FALSE(fSource->IsCollecting());
    EXPECT_FALSE(fHandler->IsStartRequested());
    EXPECT_EQ(fHandler->passes, 0) << "no work";
    // Each failed try sleeps one step of 1 ms, so a wait of one second shows as 1000 steps or
    // more.
    EXPECT_GE(fWorkerLockSteps, 1000) << "the worker waited a second";
    EXPECT_EQ(TroubleReports(), std::vector<uint32_t>{fSource->GetID()});
    EXPECT_TRUE(fSource->IsTroubleReported());
    EXPECT_TRUE(dialogs.Shown().empty()) << "no assertion";

    // Once the other thread lets go, the main thread can have the device again.
    holder.Release();
    // Takes back the hold given up at the start, so the test ends with the device owned as it
    // began.
    ASSERT_TRUE(fDevice->LockIO(0));
    EXPECT_TRUE(MainHoldsDevice());
}

TEST_F(RetrievalThreadTest, AWorkerWaitsForADeviceLockThatAnotherThreadHoldsAWhile)
{
    fWorkerLockSteps = 0;
    // Let go once the worker has tried the lock a few times.
    fDevice->HoldLockOnAnotherThread([this] { return fWorkerLockSteps >= 5; });
    // The holder lets go after about five steps, well within the worker's second, so the
    // preparation succeeds late instead of failing.
    ASSERT_EQ(fSource->MBLPrepareForStart(), 0);
    EXPECT_GT(fWorkerLockSteps, 0) << "it had to wait";
    ASSERT_EQ(fSource->MBLStartCollection(), 0);
    ASSERT_TRUE(WaitFor([&] { return fHandler->passes >= 2; }));
    EXPECT_EQ(fHandler->passesWithoutDevice, 0);
    fHandler->StopCollection();
    // Joined before the ownership checks, so the holder's thread has finished with the lock by
    // then.
    fDevice->JoinLockHolder();
    // The holder's hand-back is a second hold of the main thread.
    EXPECT_TRUE(fDevice->UnlockIO());
    EXPECT_TRUE(MainHoldsDevice());
    EXPECT_TRUE(TroubleReports().empty());
}
TEST_F(RetrievalThreadTest, AHandlerReplacedDuringARunOrLiveReadoutsHasItsWorkerStoppedFirst)
{
    for (const bool live : {false, true})
    {
        // Starts as true, so the check below also fails if the old handler was not destroyed at
        // all.
        bool alive = true;
        fHandler->workerAliveAtDestruction = &alive;
        if (live)
        {
            MakeLiveElements(fHandler);
            fHandler->StartLiveReadouts();
            ASSERT_TRUE(WaitFor([&] { return fHandler->livePasses >= 1; }));
        }
        else
        {
            ASSERT_EQ(fSource->MBLPrepareForStart(), 0);
            ASSERT_EQ(fSource->MBLStartCollection(), 0);
            ASSERT_TRUE(WaitFor([&] { return fHandler->passes >= 1; }));
        }
        auto* next = new CountingHandler(fSource);
        // Switched before the replacement, because that destroys the old handler while its worker
        // may still be sleeping and asking for the watched one.
        fWatched = next;
        fSource->SetCollectHandler(next);
        // The second round runs live readouts on this new handler, so the fixture's pointer has to
        // follow the replacement.
        fHandler = next;
        EXPECT_FALSE(alive) << (live ? "live readouts" : "a run");
        EXPECT_TRUE(MainHoldsDevice()) << (live ? "live readouts" : "a run");
    }
}
}  // namespace
