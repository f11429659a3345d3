/*
 * Checks when the live readouts of a scripted source may run: how the coordinator starts and stops
 * them, how a scoped guard pauses and restarts them, and how a setting switches them. The fixture
 * builds the application object, takes its coordinator and connects a LiveSource through it; a
 * test then drives readouts with StartReadouts, or a collection with Collect, which goes through
 * the menu command. SleepRecorder notes the main thread's pauses, so a test can compare them with
 * those of exactly one stop. The folder must be in place before the application object is built,
 * and the source must go before that object does.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// A scripted source of the application's source server, connected by the
// coordinator, with its collect handler; its live readouts run on its worker.
class LiveSource
{
public:
    // The member fScriptedClass is already built when this body runs, and has to be: the server
    // creates the source by type, and the cast accepts only a ScriptedSource. If the cast fails,
    // the test is marked as failed and source stays null; Running and the destructor allow for
    // that, while Start needs a source.
    explicit LiveSource(GApplicationBrain* brain) : fBrain(brain)
    {
        GSourceServer* server = brain->GetSourceServer();
        source = dynamic_cast<ScriptedSource*>(FindObjectByID(server->NewMBLSource(kStdTypeSourceMBLTessora, nullptr)));
        if (source == nullptr)
        {
            ADD_FAILURE() << "no scripted source";
            return;
        }
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1));
        source->SetDevice(device);
        // The port comes from the device itself, so that source and device name the same one when
        // the coordinator connects them.
        source->SetPortRef(device->GetPortRef());
        EXPECT_EQ(0, brain->GetMBLBrain()->ConnectMBLSource(source->GetID()));
        source->MBLCreateCollectHandler();
    }
    ~LiveSource()
    {
        // A source is deleted only once its worker stopped.
        if (source != nullptr)
            source->MBLStopLiveReadouts();
        // Every source of the server goes, not just this one. Messages are cleared last, so that
        // those posted during the deletion go too.
        fBrain->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    bool Running() const { return source != nullptr && source->AreLiveReadoutsRunning(); }
    // Started as a source starts them on its own (an interface window).
    void Start() { source->MBLStartLiveReadouts(); }

    // Null when the constructor got no scripted source. Not deleted directly: the destructor has
    // the server delete it.
    ScriptedSource* source = nullptr;

private:
    // Members end after the destructor's body, so this lasts until the sources are deleted.
    ScopedScriptedSourceClass fScriptedClass{kStdTypeSourceMBLTessora};
    GApplicationBrain* fBrain;
};

// Notes the main thread's pauses instead of sleeping; a worker's sleeps and
// the 1 ms polls of a thread join or a device lock take their time.
class SleepRecorder
{
public:
    // The hook captures the shared list and the id of the constructing thread by value, so it
    // never refers to this object. A 50 ms pause on that thread is noted and returns at once; 1 ms
    // there, or 50 ms on a worker, really sleeps. As one thread alone adds to the list, it needs
    // no lock.
    SleepRecorder()
    {
        auto slept = fSlept;
        const std::thread::id main = std::this_thread::get_id();
        SetSleepHook([slept, main](int ms) {
            if (std::this_thread::get_id() == main && ms > 1)
                slept->push_back(ms);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        });
    }
    ~SleepRecorder() { SetSleepHook(nullptr); }
    const std::vector<int>& Slept() const { return *fSlept; }
    void Clear() { fSlept->clear(); }

private:
    std::shared_ptr<std::vector<int>> fSlept = std::make_shared<std::vector<int>>();
};

// The pause of the source's stop, then the coordinator's.
const std::vector<int> kOneStop{kLiveReadoutStopPauseMilliseconds, 50};

class CoordinatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLiveReadoutSettingForTesting();
        // The application object's own coordinator.
        fCoordinator = GetMBLBrain(true);
        fLive.reset(new LiveSource(fBrain.Get()));
        // Drops the pauses of the set-up, so that a test finds only its own.
        fSleeps.Clear();
    }
    void TearDown() override
    {
        // The command that starts a collection also ends it, hence the check of the flag: without
        // it, an idle coordinator would start one here. The collection has to end before its
        // source is deleted below.
        if (fCoordinator->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        fLive.reset();
        ResetLiveReadoutSettingForTesting();
    }
    // A temperature sensor on the live source's first channel, so that a
    // collection takes it.
    void AddSensor() { fCoordinator->ConnectSensorToChannel(fLive->source->GetID(), 1, L"TMP", 10, false); }
    // Experiment › Collect: a long timed run of the live source on its
    // worker thread.
    void Collect()
    {
        // The record is filled before the command, which starts the run from it. A step of 0.1 in
        // a length of 1000 gives some 10000 steps, so the run does not end by itself during a
        // test. Call this only while nothing is collected, as the command would stop a running
        // collection. A failed ASSERT leaves this helper, not the calling test.
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.TriggerEnabled = false;
        record.SetDeltaT(0.1);
        record.SetMaxDuration(1000.0);
        ASSERT_TRUE(DispatchMenuCommand(L"Coll", false));
        ASSERT_TRUE(fCoordinator->GetCollectingFlag());
        ASSERT_TRUE(fLive->source->IsCollecting());
    }
    // The live readouts running, as the coordinator starts them.
    void StartReadouts()
    {
        // In spite of its name, this call starts the readouts if they are allowed; its result is
        // not needed here.
        fCoordinator->AreLiveReadoutsEnabled();
        ASSERT_TRUE(fLive->Running());
        fSleeps.Clear();
    }

    // Built in this order and destroyed in reverse: the folder outlives the application object,
    // and the sleep hook is removed before that object ends.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    SleepRecorder fSleeps;
    std::unique_ptr<LiveSource> fLive;
    GMBLBrain* fCoordinator = nullptr;
};
}

TEST_F(CoordinatorTest, IsTheSingletonOfTypeFour)
{
    EXPECT_EQ(4u, fCoordinator->GetID());
    EXPECT_EQ(4, fCoordinator->GetStdType());
    EXPECT_EQ(fBrain.Get()->GetID(), fCoordinator->GetParentID());
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    EXPECT_TRUE(fCoordinator->GetLiveReadoutsEnabled());
}

TEST_F(CoordinatorTest, WithoutSourcesNothingRuns)
{
    // Deletes the source through the server. The later reset in TearDown then finds a null pointer
    // and does nothing.
    fLive.reset();
    EXPECT_FALSE(fCoordinator->IsCollecting());
    fCoordinator->StopAllLiveReadouts();
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_FALSE(fCoordinator->IsCollecting());
}

TEST_F(CoordinatorTest, StoppingWaitsFiftyMilliseconds)
{
    StartReadouts();
    // IsCollecting counts live readouts as well: no collection was started here.
    EXPECT_TRUE(fCoordinator->IsCollecting());
    EXPECT_TRUE(fCoordinator->AreLiveReadoutsRunning());
    fCoordinator->StopAllLiveReadouts();
    EXPECT_FALSE(fLive->Running());
    EXPECT_FALSE(fCoordinator->IsCollecting());
    EXPECT_EQ(kOneStop, fSleeps.Slept());
}

TEST_F(CoordinatorTest, StartingNeedsNoCollectionAndTheSwitchOn)
{
    // Three cases in turn: refused while collecting, refused while the switch is off, started once
    // neither holds. The sensor is needed for the collection to take the source.
    AddSensor();
    Collect();
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_FALSE(fLive->Running());
    ASSERT_TRUE(DispatchMenuCommand(L"Coll", false));
    ASSERT_FALSE(fCoordinator->GetCollectingFlag());
    fCoordinator->SetLiveReadoutsEnabled(false);
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_FALSE(fLive->Running());
    fCoordinator->SetLiveReadoutsEnabled(true);
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_TRUE(fLive->Running());
}

TEST_F(CoordinatorTest, OnlyConnectedSourcesStart)
{
    fLive->source->CloseDevice();
    fCoordinator->AreLiveReadoutsEnabled();
    // A null thread says more than a false Running: no worker was even made.
    EXPECT_EQ(nullptr, fLive->source->GetCollectHandler()->GetThread());
}

TEST_F(CoordinatorTest, SwitchingLiveReadoutsOffStopsThemAndTellsTheWindows)
{
    StartReadouts();
    fCoordinator->TurnOffLiveReadouts();
    EXPECT_FALSE(fLive->Running());
    EXPECT_FALSE(fCoordinator->GetLiveReadoutsEnabled());
    EXPECT_EQ(kOneStop, fSleeps.Slept());
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_FALSE(fLive->Running()) << "they stay off";
    fCoordinator->SetLiveReadoutsEnabled(true);
}

TEST_F(CoordinatorTest, StoppingOneSourcesActivityStopsItsLiveReadouts)
{
    AddSensor();
    StartReadouts();
    // The source's own ID plus 1000 belongs to no source here, so the readouts must go on.
    fCoordinator->StopMBLActivity(fLive->source->GetID() + 1000);
    EXPECT_TRUE(fLive->Running()) << "another source's ID";
    fCoordinator->StopMBLActivity(fLive->source->GetID());
    EXPECT_FALSE(fLive->Running());
    Collect();
    // ID 0 stands for no single source: the whole collection ends and the coordinator's flag drops
    // too.
    fCoordinator->StopMBLActivity(0);
    EXPECT_FALSE(fLive->Running());
    EXPECT_FALSE(fLive->source->IsCollecting());
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
}

TEST_F(CoordinatorTest, GuardPausesRunningReadoutsAndRestartsThem)
{
    StartReadouts();
    {
        // The guard stops the readouts when built and starts them again at the closing brace, so
        // the last check has to stand outside the block.
        StStopMBLActivity guard;
        EXPECT_TRUE(guard.IsPaused());
        EXPECT_FALSE(fLive->Running());
        EXPECT_EQ(kOneStop, fSleeps.Slept());
    }
    EXPECT_TRUE(fLive->Running());
}

TEST_F(CoordinatorTest, GuardThatFoundNothingRunningRestartsNothing)
{
    {
        StStopMBLActivity guard;
        EXPECT_FALSE(guard.IsPaused());
        // Started past the coordinator, so the guard, which paused nothing, has to leave these
        // readouts as they are when it ends.
        fLive->Start();   // started meanwhile
    }
    EXPECT_TRUE(fLive->Running());
    EXPECT_TRUE(fSleeps.Slept().empty()) << "nothing was stopped";
}

TEST_F(CoordinatorTest, GuardLeavesACollectionStartedMeanwhileAlone)
{
    AddSensor();
    StartReadouts();
    {
        StStopMBLActivity guard;
        // The guard did pause readouts, yet at its end a collection owns the source, and a restart
        // must not take place.
        Collect();
    }
    EXPECT_FALSE(fLive->Running());
    EXPECT_TRUE(fLive->source->IsCollecting());
}

TEST_F(CoordinatorTest, GuardRestartsNothingThatRunsAgain)
{
    StartReadouts();
    ScriptedDevice* device = fLive->source->Device();
    {
        StStopMBLActivity guard;
        fLive->Start();
        // A start of the coordinator would put the device in text mode again.
        bool textMode = false;
        // Text mode serves as a trace. It is cleared after the direct start, so if the guard
        // started the readouts again at its end, the flag would be true.
        device->Message(kMsgDeviceSetTextMode, &textMode);
    }
    EXPECT_TRUE(fLive->Running());
    EXPECT_FALSE(device->IsTextMode());
}

TEST_F(CoordinatorTest, GuardKeepsReadoutsOffWhenTheyAreNotWanted)
{
    StartReadouts();
    {
        StStopMBLActivity guard;
        // The guard's restart has to obey the switch as it stands at the end of the block, not as
        // it stood when the guard was built.
        fCoordinator->SetLiveReadoutsEnabled(false);
    }
    EXPECT_FALSE(fLive->Running());
    fCoordinator->SetLiveReadoutsEnabled(true);
}

TEST_F(CoordinatorTest, OnlyTheOutermostGuardRestarts)
{
    StartReadouts();
    {
        StStopMBLActivity outer;
        {
            // The outer guard has already stopped the readouts, so the inner one finds none,
            // reports no pause and starts nothing at its end. The list of a single stop below
            // confirms that it did not stop anything either.
            StStopMBLActivity inner;
            EXPECT_FALSE(inner.IsPaused());
        }
        EXPECT_FALSE(fLive->Running());
    }
    EXPECT_EQ(kOneStop, fSleeps.Slept());
    EXPECT_TRUE(fLive->Running());
}

TEST(ActivityGuard, DoesNothingWithoutTheApplicationObject)
{
    ASSERT_EQ(nullptr, GetAppBrain());
    SleepRecorder sleeps;
    // A coordinator on its own is not enough: without the application object the guard pauses
    // nothing.
    GMBLBrain coordinator(nullptr);
    {
        StStopMBLActivity guard;
        EXPECT_FALSE(guard.IsPaused());
    }
    EXPECT_TRUE(sleeps.Slept().empty());
}

TEST(ActivityGuard, DoesNothingWithoutACoordinator)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    // Unlike in the fixture, nobody has asked the application object for its coordinator here.
    StStopMBLActivity guard;
    EXPECT_FALSE(guard.IsPaused());
}

// The setting IDSX_ENABLE_LIVEREADOUTS, from a copy of the shipped files.
class LiveReadoutSettingTest : public ::testing::Test
{
protected:
    // Works on a copy, so the shipped files stay unchanged. Both folder paths must end with a
    // separator, as "Support" is simply appended. The leading line break keeps the new entry apart
    // from an unfinished last line, and the entry must prevail over the shipped ones. The file is
    // closed before the folder is switched, and the resets come after the switch, so that the next
    // lookup reads the new text.
    void Use(const std::string& value)
    {
        std::string shipped = ConvertWideToUTF8(TestTopLevelFolder()) + "Support";
        std::filesystem::copy(shipped, fFolder.Path() + "Support", std::filesystem::copy_options::recursive);
        std::ofstream settings(fFolder.Path() + "Support/UserSettings.txt", std::ios::app);
        settings << "\nIDSX_ENABLE_LIVEREADOUTS \"" << value << "\"\n";
        settings.close();
        fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
        ResetStringTableForTesting();
        ResetLiveReadoutSettingForTesting();
    }
    void TearDown() override
    {
        // The folder is switched back before the resets, so that nothing is read again from the
        // temporary one.
        fTop.reset();
        ResetStringTableForTesting();
        ResetLiveReadoutSettingForTesting();
    }

    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

TEST_F(LiveReadoutSettingTest, OnlyExactlyOnStartsReadouts)
{
    // Lower case is not accepted. The application object is built only after this call, under the
    // changed folder.
    Use("on");
    ScopedAppBrain brain;
    LiveSource live(brain.Get());
    brain.Get()->GetMBLBrain()->AreLiveReadoutsEnabled();
    EXPECT_FALSE(live.Running());
}

TEST_F(LiveReadoutSettingTest, ShippedSettingIsOn)
{
    // Set directly instead of through Use, so that no entry is added to the shipped settings.
    fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder()));
    ResetStringTableForTesting();
    ResetLiveReadoutSettingForTesting();
    ScopedAppBrain brain;
    LiveSource live(brain.Get());
    brain.Get()->GetMBLBrain()->AreLiveReadoutsEnabled();
    EXPECT_TRUE(live.Running());
}

TEST(CollectionRecord, EventModes)
{
    const struct
    {
        // Only 1 and 2 are event modes; -1 and 5 lie just outside the listed modes 0 to 4 and must
        // count as none.
        int32_t mode;
        bool events;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false}, {-1, false}, {5, false}};
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    GCollectionRecord record;
    EXPECT_EQ(kCollectModeTimeBased, record.UserCollectMode);
    for (const auto& c : cases)
    {
        record.UserCollectMode = c.mode;
        EXPECT_EQ(c.events, record.IsEventsMode()) << "mode " << c.mode;
    }
}
