// Pause, speed changes, stop and repeat, as the replay window drives them.
#include "tests/replay/ReplayTestSupport.h"

namespace
{
class ReplayControl : public ReplayTest
{
protected:
    // Rows at every second from 0 to 9.
    GDataSet* AddTenSecondRun()
    {
        std::vector<double> times, ys;
        for (int i = 0; i < 10; ++i)
        {
            times.push_back(i);
            ys.push_back(100 + i);
        }
        return AddRun(times, ys);
    }
};
}

TEST_F(ReplayControl, NoRowsComeBackWhilePausedAndTheReplayGoesOnWhereItStopped)
{
    GDataSet* run = AddTenSecondRun();
    Start(run);
    TickAt(1001);
    ASSERT_EQ(fY->GetCellCount(), 2u);

    SetNow(kStartTick + 1500);
    // The clock is moved without a tick, so the pause begins at 1.5 s of replay time while the
    // last tick was at 1.001 s.
    MessageToAppBrain(kMsgPauseReplay, nullptr);
    EXPECT_TRUE(Window()->IsPaused());
    TickAt(6000);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    // A second pause keeps the first one's start.
    MessageToAppBrain(kMsgPauseReplay, nullptr);
    TickAt(8000);
    MessageToAppBrain(kMsgResumeReplay, nullptr);
    EXPECT_FALSE(Window()->IsPaused());
    // The reference moves by the length of the pause, 8000 - 1500 = 6500 ms. The row of 2 s is
    // therefore due at 8500, between the two ticks below.
    EXPECT_EQ(Source()->GetReferenceTick(), kStartTick + 6500);
    // 1.5 s of replay time had passed at the pause.
    EXPECT_DOUBLE_EQ(Source()->GetReplayTimeAt(Now()), 1.5);
    TickAt(8499);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    TickAt(8501);
    EXPECT_EQ(fY->GetCellCount(), 3u);
}

TEST_F(ReplayControl, AResumeWithoutAPauseLeavesTheReplayTimeAlone)
{
    GDataSet* run = AddTenSecondRun();
    Start(run);
    TickAt(2001);
    MessageToAppBrain(kMsgResumeReplay, nullptr);
    EXPECT_EQ(Source()->GetReferenceTick(), kStartTick);
    TickAt(3001);
    EXPECT_EQ(fY->GetCellCount(), 4u);
}

TEST_F(ReplayControl, APauseFromBeforeTheRunCountsOnlyFromTheRunsStart)
{
    GDataSet* run = AddTenSecondRun();
    SetNow(kStartTick - 4000);
    MessageToAppBrain(kMsgPauseReplay, nullptr);
    SetNow(kStartTick);
    Start(run);
    SetNow(kStartTick + 3000);
    MessageToAppBrain(kMsgResumeReplay, nullptr);
    // The pause lasted 7000 ms but only the 3000 ms since the start count. Shifting by all of it
    // would put the reference later than the present tick.
    EXPECT_EQ(Source()->GetReferenceTick(), kStartTick + 3000);
    TickAt(3035);
    EXPECT_EQ(fY->GetCellCount(), 1u) << "the run starts from its beginning, not its end";
}

TEST_F(ReplayControl, ChangingTheSpeedKeepsTheReplayTimeReached)
{
    GDataSet* run = AddTenSecondRun();
    Start(run);
    TickAt(2500);
    ASSERT_EQ(fY->GetCellCount(), 3u);
    Window()->SetSpeed(10.31);
    // The time reached is stored and the reference moves to the present tick, so the new rate
    // applies only from here on. With the old reference the 2.5 s already played would be counted
    // again at the new speed.
    EXPECT_DOUBLE_EQ(Source()->GetReplayClock(), 2.5);
    EXPECT_EQ(Source()->GetReferenceTick(), kStartTick + 2500);
    EXPECT_DOUBLE_EQ(Source()->GetRate(), 0.01031);
    // 2.5 + 48 * 0.01031 = 2.995 s, just short of the row of 3 s.
    TickAt(2500 + 48);
    EXPECT_EQ(fY->GetCellCount(), 3u);
    TickAt(2500 + 50);
    EXPECT_EQ(fY->GetCellCount(), 4u) << "3.0155 s";
    // A speed that is no number changes nothing.
    Window()->SetSpeed(kNaN);
    EXPECT_DOUBLE_EQ(Source()->GetRate(), 0.01031);
    // A rate of zero is refused as well, and the rate in force stays.
    Source()->UpdateReplayClock(0.0);
    EXPECT_DOUBLE_EQ(Source()->GetRate(), 0.01031);
}

TEST_F(ReplayControl, ASpeedChangeDuringAPauseDoesNotCountThePause)
{
    GDataSet* run = AddTenSecondRun();
    Start(run);
    TickAt(1500);
    SetNow(kStartTick + 1500);
    MessageToAppBrain(kMsgPauseReplay, nullptr);
    SetNow(kStartTick + 4000);
    // Changed 2.5 s into the pause. Neither that stretch nor the 5 s until the resume may enter
    // the replay time, which stays at 1.5 s.
    Window()->SetSpeed(2.11);
    SetNow(kStartTick + 9000);
    MessageToAppBrain(kMsgResumeReplay, nullptr);
    EXPECT_DOUBLE_EQ(Source()->GetReplayTimeAt(Now()), 1.5);
    TickAt(9000 + 200);
    EXPECT_EQ(fY->GetCellCount(), 2u) << "1.922 s";
    TickAt(9000 + 240);
    EXPECT_EQ(fY->GetCellCount(), 3u) << "2.0064 s";
}

TEST_F(ReplayControl, StoppingHalfwayGivesEveryColumnItsDataBackAndTellsTheCoordinator)
{
    GDataSet* run = AddTenSecondRun();
    // Copied before the start, because starting a replay empties the columns until their rows come
    // back.
    const std::vector<GCell> times = fTime->GetCells();
    const std::vector<GCell> ys = fY->GetCells();
    Start(run);
    TickAt(4001);
    ASSERT_EQ(fY->GetCellCount(), 5u);
    // Attached only now, so that the announcements of the start and the ticks are not counted,
    // just the one for the data given back.
    AnnouncementRecorder* heard = Listen(fY);

    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_FALSE(Window()->GetReplayTimer()->IsRunning());
    EXPECT_TRUE(SameCells(fTime->GetCells(), times));
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
    EXPECT_EQ(heard->Count(kMsgCellsChanged), 1u);
    // Once, although the source is stopped, then deleted.
    EXPECT_EQ(fCoordinator->Count(kMsgStartLiveReadouts), 1u);
    EXPECT_GE(fMainWindow->Count(kMsgRefreshMenus), 2u);
    // Nothing ticks any more.
    TickAt(9000);
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
}

TEST_F(ReplayControl, ANewStartStopsTheRunningReplayFirst)
{
    GDataSet* first = AddTenSecondRun();
    // AddRun points fY at the column of the newest run, so the first one has to be kept before the
    // second run is added.
    GColumn* firstY = fY;
    const std::vector<GCell> ys = firstY->GetCells();
    GDataSet* second = AddRun({0, 1}, {7, 8});
    Start(first);
    TickAt(2001);
    SetNow(kStartTick + 3000);
    Start(second);
    EXPECT_TRUE(SameCells(firstY->GetCells(), ys));
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->GetDataSetID(), int32_t(second->GetID()));
    // No tick has come since the start, so the second run does not show even its row at 0 s.
    EXPECT_EQ(fY->GetCellCount(), 0u);
}

TEST_F(ReplayControl, WithRepeatTheEndQueuesARestartThatBuildsANewRun)
{
    GDataSet* run = AddRun({0, 1, 2}, {1, 2, 3});
    const std::vector<GCell> ys = fY->GetCells();
    Window()->SetRepeat(true);
    Start(run, 2.11);
    TickAt(35);
    // At 0.00211 s per ms, 900 ms are 1.899 s and bring two rows; the 1000 ms below are 2.11 s,
    // past the last row.
    TickAt(900);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    TickAt(1000);
    // Every row is back: the run has ended and its data are whole.
    EXPECT_EQ(Source(), nullptr);
    EXPECT_EQ(fMainWindow->Count(kMsgReplayEnded), 1u);
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
    EXPECT_FALSE(Window()->GetReplayTimer()->IsRunning());

    const std::vector<GMessenger> pending = CopyPendingMessages();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].TargetID, uint32_t(kStdTypeAppBrain));
    EXPECT_EQ(pending[0].Message, kMsgReplayStarting);
    EXPECT_TRUE(pending[0].OwnsData);
    const ReplayRequest* restart = static_cast<const ReplayRequest*>(pending[0].Data);
    // The message owns this request, so it is read here, before the delivery.
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->dataSetID, int32_t(run->GetID()));
    EXPECT_EQ(restart->repeat, 1);
    EXPECT_DOUBLE_EQ(restart->rate, 0.00211);
    // The restart carries the moment the run ended. The new run counts from there even though the
    // message is delivered 500 ms later.
    EXPECT_EQ(restart->startTick, kStartTick + 1000);

    SetNow(kStartTick + 1500);
    DeliverAllPendingMessages();
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->GetReferenceTick(), kStartTick + 1000);
    EXPECT_EQ(fY->GetCellCount(), 0u);
    EXPECT_TRUE(Window()->GetReplayTimer()->IsRunning());
    // 535 ms after the end of the first run are 1.129 s of replay, so two rows are back.
    TickAt(1535);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
}

TEST_F(ReplayControl, WithoutRepeatTheEndQueuesNothing)
{
    GDataSet* run = AddRun({0, 1}, {1, 2});
    Start(run);
    TickAt(35);
    TickAt(1001);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_FALSE(IsMessagePending(kMsgReplayStarting));
}

TEST_F(ReplayControl, AStopBetweenTheEndAndTheRestartCancelsTheRestart)
{
    GDataSet* run = AddRun({0, 1}, {1, 2});
    Window()->SetRepeat(true);
    Start(run);
    TickAt(35);
    TickAt(1001);
    ASSERT_TRUE(IsMessagePending(kMsgReplayStarting));
    // No run exists at this point, and the stop still has to remove the waiting message, or the
    // delivery would start the replay again.
    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_FALSE(IsMessagePending(kMsgReplayStarting));
    DeliverAllPendingMessages();
    EXPECT_EQ(Source(), nullptr);
    EXPECT_EQ(fY->GetCellCount(), 2u);
}

TEST_F(ReplayControl, AStopDuringARunStartedInTheGapAlsoDropsTheQueuedRestart)
{
    GDataSet* run = AddRun({0, 1}, {1, 2});
    Window()->SetRepeat(true);
    Start(run);
    TickAt(35);
    TickAt(1001);
    ASSERT_TRUE(IsMessagePending(kMsgReplayStarting));
    SetNow(kStartTick + 1100);
    // Started by hand at 1100 ms, before the queued restart was delivered.
    Start(run);
    ASSERT_NE(Source(), nullptr);
    MessageToAppBrain(kMsgStopReplay, nullptr);
    DeliverAllPendingMessages();
    EXPECT_EQ(Source(), nullptr) << "the old restart must not bring the run back";
}

TEST_F(ReplayControl, DeletingTheWindowStopsItsRun)
{
    GDataSet* run = AddTenSecondRun();
    const std::vector<GCell> ys = fY->GetCells();
    Start(run);
    TickAt(3001);
    // Putting null in its place deletes the main window and the replay window with it, which has
    // to give the column its data back on the way.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
    // The battery timer belongs to the coordinator and may or may not be running, so the expected
    // count follows it; a replay timer left behind would add one.
    EXPECT_EQ(GetRunningTimerCount(), fCoordinator->GetBatteryTimer().IsRunning() ? 1u : 0u)
        << "only the coordinator's battery check";
    EXPECT_EQ(fBrain.Get()->GetReplayWindow(), nullptr);
    // The fixture's own teardown needs a window object again.
    fMainWindow = new ReplayMainWindow(fBrain.Get());
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fMainWindow);
    EXPECT_EQ(fBrain.Get()->GetReplayWindow(), fMainWindow->Window());
}
