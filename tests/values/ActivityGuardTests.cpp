#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Device sources as the coordinator sees them: whether one runs, and how
// often their live readouts were stopped and started.
struct FakeSources
{
    bool running = false;
    int stops = 0;
    int starts = 0;

    GMBLSourceActivity Activity()
    {
        GMBLSourceActivity activity;
        activity.isAnyHandlerRunning = [this] { return running; };
        activity.stopLiveReadouts = [this] {
            running = false;
            ++stops;
        };
        activity.startLiveReadouts = [this] {
            running = true;
            ++starts;
        };
        return activity;
    }
};

class SleepRecorder
{
public:
    SleepRecorder()
    {
        auto slept = fSlept;
        SetSleepHook([slept](int ms) { slept->push_back(ms); });
    }
    ~SleepRecorder() { SetSleepHook(nullptr); }
    const std::vector<int>& Slept() const { return *fSlept; }

private:
    std::shared_ptr<std::vector<int>> fSlept = std::make_shared<std::vector<int>>();
};

class CoordinatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLiveReadoutSettingForTesting();
        // The application object's own coordinator.
        fCoordinator = GetMBLBrain(true);
        fCoordinator->SetSourceActivity(fSources.Activity());
    }
    void TearDown() override
    {
        fCoordinator->SetSourceActivity(GMBLSourceActivity());
        ResetLiveReadoutSettingForTesting();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    SleepRecorder fSleeps;
    FakeSources fSources;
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
    GMBLBrain* coordinator = fCoordinator;
    coordinator->SetSourceActivity(GMBLSourceActivity());
    EXPECT_FALSE(coordinator->IsCollecting());
    coordinator->StopAllLiveReadouts();
    coordinator->AreLiveReadoutsEnabled();
}

TEST_F(CoordinatorTest, StoppingWaitsFiftyMilliseconds)
{
    fSources.running = true;
    EXPECT_TRUE(fCoordinator->IsCollecting());
    fCoordinator->StopAllLiveReadouts();
    EXPECT_EQ(1, fSources.stops);
    EXPECT_FALSE(fCoordinator->IsCollecting());
    EXPECT_EQ(std::vector<int>{50}, fSleeps.Slept());
}

TEST_F(CoordinatorTest, StartingNeedsNoCollectionAndTheSwitchOn)
{
    fCoordinator->SetCollectingFlag(true);
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_EQ(0, fSources.starts);
    fCoordinator->SetCollectingFlag(false);
    fCoordinator->SetLiveReadoutsEnabled(false);
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_EQ(0, fSources.starts);
    fCoordinator->SetLiveReadoutsEnabled(true);
    fCoordinator->AreLiveReadoutsEnabled();
    EXPECT_EQ(1, fSources.starts);
}

TEST_F(CoordinatorTest, GuardPausesRunningReadoutsAndRestartsThem)
{
    fSources.running = true;
    {
        StStopMBLActivity guard;
        EXPECT_TRUE(guard.IsPaused());
        EXPECT_EQ(1, fSources.stops);
        EXPECT_FALSE(fSources.running);
        EXPECT_EQ(0, fSources.starts);
    }
    EXPECT_EQ(1, fSources.starts);
    EXPECT_TRUE(fSources.running);
}

TEST_F(CoordinatorTest, GuardThatFoundNothingRunningRestartsNothing)
{
    {
        StStopMBLActivity guard;
        EXPECT_FALSE(guard.IsPaused());
        EXPECT_EQ(0, fSources.stops);
        fSources.running = true;   // started meanwhile
    }
    EXPECT_EQ(0, fSources.starts);
    EXPECT_EQ(0, fSources.stops);
    EXPECT_TRUE(fSources.running);
    EXPECT_TRUE(fSleeps.Slept().empty());
}

TEST_F(CoordinatorTest, GuardLeavesACollectionStartedMeanwhileAlone)
{
    fSources.running = true;
    {
        StStopMBLActivity guard;
        fCoordinator->SetCollectingFlag(true);
    }
    EXPECT_EQ(0, fSources.starts);
}

TEST_F(CoordinatorTest, GuardRestartsNothingThatRunsAgain)
{
    fSources.running = true;
    {
        StStopMBLActivity guard;
        fSources.running = true;
    }
    EXPECT_EQ(0, fSources.starts);
}

TEST_F(CoordinatorTest, GuardKeepsReadoutsOffWhenTheyAreNotWanted)
{
    fSources.running = true;
    {
        StStopMBLActivity guard;
        fCoordinator->SetLiveReadoutsEnabled(false);
    }
    EXPECT_EQ(0, fSources.starts);
}

TEST_F(CoordinatorTest, OnlyTheOutermostGuardRestarts)
{
    fSources.running = true;
    {
        StStopMBLActivity outer;
        {
            StStopMBLActivity inner;
            EXPECT_FALSE(inner.IsPaused());
        }
        EXPECT_EQ(0, fSources.starts);
    }
    EXPECT_EQ(1, fSources.stops);
    EXPECT_EQ(1, fSources.starts);
}

TEST(ActivityGuard, DoesNothingWithoutTheApplicationObject)
{
    ASSERT_EQ(nullptr, GetAppBrain());
    FakeSources sources;
    sources.running = true;
    GMBLBrain coordinator(nullptr);
    coordinator.SetSourceActivity(sources.Activity());
    {
        StStopMBLActivity guard;
        EXPECT_FALSE(guard.IsPaused());
    }
    EXPECT_EQ(0, sources.stops);
    EXPECT_EQ(0, sources.starts);
}

TEST(ActivityGuard, DoesNothingWithoutACoordinator)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    StStopMBLActivity guard;
    EXPECT_FALSE(guard.IsPaused());
}

// The setting IDSX_ENABLE_LIVEREADOUTS, from a copy of the shipped files.
class LiveReadoutSettingTest : public ::testing::Test
{
protected:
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
        fTop.reset();
        ResetStringTableForTesting();
        ResetLiveReadoutSettingForTesting();
    }

    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

TEST_F(LiveReadoutSettingTest, OnlyExactlyOnStartsReadouts)
{
    Use("on");
    FakeSources sources;
    GMBLBrain coordinator(nullptr);
    coordinator.SetSourceActivity(sources.Activity());
    coordinator.AreLiveReadoutsEnabled();
    EXPECT_EQ(0, sources.starts);
}

TEST_F(LiveReadoutSettingTest, ShippedSettingIsOn)
{
    fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder()));
    ResetStringTableForTesting();
    ResetLiveReadoutSettingForTesting();
    FakeSources sources;
    GMBLBrain coordinator(nullptr);
    coordinator.SetSourceActivity(sources.Activity());
    coordinator.AreLiveReadoutsEnabled();
    EXPECT_EQ(1, sources.starts);
}

TEST(CollectionRecord, EventModes)
{
    const struct
    {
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
