// When rows come back: start times, rates, the first tick and the replay
// clock.
#include "tests/replay/ReplayTestSupport.h"

#include <sstream>

#include "core/sources/GFunctionModel.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Checks at which millisecond each row returns. The replay time is the replay clock's starting
// value plus the elapsed milliseconds times the rate, which is 0.001 s of data per millisecond at
// speed 1. Most checks therefore tick just before and just after a row's time and count the cells
// in Y. Tests that run several cases set the clock back before each Start, then stop the run and
// delete the data sets, so that no case sees another's rows.
class ReplayTiming : public ReplayTest
{
};
}

TEST_F(ReplayTiming, ANewSourceSetsTheWindowsTimerWithoutStartingIt)
{
    GReplaySource source(fBrain.Get()->GetSourceServer());
    EXPECT_EQ(source.GetStdType(), kStdTypeSourceReplay);
    EXPECT_TRUE(source.IsLiveSource());
    EXPECT_EQ(source.GetBroadcastEnableCount(), 1);
    // The rate before any configuring. A request at speed 1 changes it to 0.001, as the next test
    // shows.
    EXPECT_EQ(source.GetRate(), 1.0);
    const GMessageTimer* timer = Window()->GetReplayTimer();
    EXPECT_EQ(timer->GetTarget(), &source);
    EXPECT_EQ(timer->GetInterval(), 35);
    EXPECT_EQ(timer->GetMessage(), 55);
    EXPECT_EQ(timer->GetData(), nullptr);
    EXPECT_FALSE(timer->IsRunning());
    // Not configured: nothing to generate, and the timer stays off.
    EXPECT_FALSE(source.GenerateData(nullptr));
    EXPECT_FALSE(timer->IsRunning());
}

TEST_F(ReplayTiming, ConfiguringEmptiesEveryColumnIntoACopyAndStartsTheClockAtTheRequest)
{
    GDataSet* run = AddRun({0, 1, 2}, {5, 6, 7});
    fY->SetShortName(L"y");
    fY->SetUnits(L"m");
    AnnouncementRecorder* heard = Listen(fY);
    Start(run);

    GReplaySource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDataSetID(), int32_t(run->GetID()));
    EXPECT_EQ(source->GetBaseColumnID(), int32_t(fTime->GetID()));
    EXPECT_EQ(source->GetReferenceTick(), kStartTick);
    EXPECT_EQ(source->GetNextRow(), 0u);
    EXPECT_DOUBLE_EQ(source->GetRate(), 0.001);
    EXPECT_TRUE(Window()->GetReplayTimer()->IsRunning());
    EXPECT_EQ(fTime->GetCellCount(), 0u);
    EXPECT_EQ(fY->GetCellCount(), 0u);
    EXPECT_EQ(heard->Count(kMsgCellsChanged), 1u);

    const GColumn* copy = source->GetClonedColumnPtrFromID(fY->GetID());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"Y");
    EXPECT_EQ(copy->GetShortName(), L"y");
    EXPECT_EQ(copy->GetStoredUnits(), L"m");
    EXPECT_TRUE(SameReals(copy->GetValuesWithGaps(), {5, 6, 7}));
    // Copies are looked up by the ID of the column they were made from, so the data set's own ID
    // finds none.
    EXPECT_EQ(source->GetClonedColumnPtrFromID(run->GetID()), nullptr);
    EXPECT_EQ(fMainWindow->Count(kMsgRefreshMenus), 1u);
}

TEST_F(ReplayTiming, AtRealTimeARowComesBackOnceItsTimeIsBelowTheReplayTime)
{
    GDataSet* run = AddRun({0, 1, 2, 3}, {10, 11, 12, 13});
    Start(run);
    // Row 0 on the first tick; each later row just after its time.
    struct Step
    {
        uint32_t ms;
        uint32_t rows;
    } steps[] = {{35, 1}, {999, 1}, {1001, 2}, {1999, 2}, {2001, 3}, {2999, 3}};
    // The steps share one run, so their times have to rise. 999 ms gives 0.999 s, still short of
    // row 1; 1001 ms gives 1.001 s and brings it back.
    for (const Step& step : steps)
    {
        TickAt(step.ms);
        EXPECT_EQ(fY->GetCellCount(), step.rows) << step.ms << " ms";
        EXPECT_EQ(fTime->GetCellCount(), step.rows) << step.ms << " ms";
    }
    EXPECT_TRUE(SameReals(fY->GetValuesWithGaps(), {10, 11, 12}));
    // The last row ends the run; the columns are whole again.
    TickAt(3001);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_TRUE(SameReals(fY->GetValuesWithGaps(), {10, 11, 12, 13}));
    EXPECT_FALSE(Window()->GetReplayTimer()->IsRunning());
}

TEST_F(ReplayTiming, RowZeroComesBackOnTheFirstTickWhateverItsTime)
{
    GDataSet* run = AddRun({0.9, 0.95}, {1, 2});
    Start(run);
    // The clock starts at 0 for this run, so the replay time is 0.001 s, far below 0.9 s. Row 0
    // returns all the same, while row 1 waits for its time.
    TickAt(1);
    EXPECT_EQ(fY->GetCellCount(), 1u);
}

TEST_F(ReplayTiming, NoTimePassedMeansNoRowsYet)
{
    GDataSet* run = AddRun({0, 1}, {1, 2});
    Start(run);
    // The clock still stands at the start tick. With no time elapsed, even row 0 stays away.
    Tick();
    EXPECT_EQ(fY->GetCellCount(), 0u);
}

TEST_F(ReplayTiming, TheSpeedFactorScalesTheReplayTime)
{
    // Speed 10.31 moves 0.01031 s of data per millisecond: 193 ms make 1.990 s and 195 ms make
    // 2.010 s, on either side of the row at 2 s. At 0.5 the same row needs 4 s.
    struct Case
    {
        double speed;
        uint32_t before;   // ms at which the row at 2 s is not back yet
        uint32_t after;    // ms at which it is
    } cases[] = {{1.0, 1999, 2001}, {10.31, 193, 195}, {0.5, 3999, 4001}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        GDataSet* run = AddRun({0, 1, 2, 3}, {10, 11, 12, 13});
        SetNow(kStartTick);
        Start(run, c.speed);
        TickAt(c.before);
        EXPECT_EQ(fY->GetCellCount(), 2u);
        TickAt(c.after);
        EXPECT_EQ(fY->GetCellCount(), 3u);
        MessageToAppBrain(kMsgStopReplay, nullptr);
        fWorld->DeleteAllChildren();
    }
}

TEST_F(ReplayTiming, TheTopSpeedPutsBackOneSecondOfDataPerMillisecond)
{
    GDataSet* run = AddRun({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The rate here is 1 s per millisecond, not the 46.15 that speed 46150 would give by plain
    // multiplication. So 9 ms fall short of the row at 10 s and 11 ms pass it.
    Start(run, 46150);
    TickAt(9);
    EXPECT_EQ(fY->GetCellCount(), 1u) << "9 s of data";
    TickAt(11);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    TickAt(99);
    EXPECT_EQ(fY->GetCellCount(), 10u);
    TickAt(100);
    TickAt(101);
    EXPECT_EQ(Source(), nullptr);
}

TEST_F(ReplayTiming, ALateOrEarlyStartIsNotWaitedFor)
{
    // The clock may start at 0 or at the first time. 0.5 s, 1 s and -0.3 s start at 0, so the
    // second row of the 0.5 s run, at 1.5 s, is due just after 1500 ms. 100 s and -1 s start at
    // the first time itself, which leaves one second to the second row. Times in other units are
    // turned into seconds first: 5000 ms gives 5 and 2 min gives 120.
    struct Case
    {
        double firstTime;
        const wchar_t* units;
        double clock;       // seconds
        uint32_t secondRow; // ms after the start just past the second row's time
    } cases[] = {
        {0.5, L"s", 0.0, 1501},   {100, L"s", 100.0, 1001}, {-1, L"s", -1.0, 1001},
        {-0.3, L"s", 0.0, 701},   {1.0, L"s", 0.0, 2001},   {5000, L"ms", 5.0, 1001},
        {2, L"min", 120.0, 60001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstTime);
        const double step = cppstring(c.units) == L"ms" ? 1000.0 : 1.0;
        GDataSet* run = AddRun({c.firstTime, c.firstTime + step, c.firstTime + 2 * step}, {1, 2, 3}, c.units);
        SetNow(kStartTick);
        Start(run);
        ASSERT_NE(Source(), nullptr);
        EXPECT_DOUBLE_EQ(Source()->GetReplayClock(), c.clock);
        // One millisecond short of the second row's time, so row 0 alone is back.
        TickAt(c.secondRow - 2);
        EXPECT_EQ(fY->GetCellCount(), 1u);
        TickAt(c.secondRow);
        EXPECT_EQ(fY->GetCellCount(), 2u);
        MessageToAppBrain(kMsgStopReplay, nullptr);
        fWorld->DeleteAllChildren();
    }
}

TEST_F(ReplayTiming, RowsWithoutATimeComeBackWithTheRowsBeforeThem)
{
    // The valid times are 0, 1 and 4; two rows in between have none.
    GDataSet* run = AddRun({0, 1, kNaN, kNaN, 4}, {10, 11, 12, 13, 14});
    Start(run);
    TickAt(35);
    EXPECT_EQ(fY->GetCellCount(), 1u);
    // Row 1 is due at 1.001 s, and the two rows without a time follow it on the same tick, which
    // makes four.
    TickAt(1001);
    EXPECT_EQ(fY->GetCellCount(), 4u);
    TickAt(3999);
    EXPECT_EQ(fY->GetCellCount(), 4u) << "the row at 4 s waits for its time";
    TickAt(4001);
    EXPECT_EQ(Source(), nullptr);
}

TEST_F(ReplayTiming, Message180SetsTheReplayClockToMinusItsValue)
{
    GDataSet* run = AddRun({0, 10, 20}, {1, 2, 3});
    Start(run);
    double x = 5.0;
    EXPECT_EQ(MessageToAppBrain(kMsgSetReplayOffset, &x), 0);
    EXPECT_EQ(Source()->GetReplayClock(), -5.0);
    // Not a number: the clock stays.
    x = kNaN;
    MessageToAppBrain(kMsgSetReplayOffset, &x);
    EXPECT_EQ(Source()->GetReplayClock(), -5.0);
    // The clock was set to -5, so 15.001 s after the start the replay time is 10.001 s: past the
    // row at 10 s, short of the one at 20 s.
    TickAt(15001);
    EXPECT_EQ(fY->GetCellCount(), 2u) << "replay time 10.001 s";
}

TEST_F(ReplayTiming, WithoutARunMessage180ReachesNobody)
{
    double x = 5.0;
    EXPECT_EQ(Window()->Message(kMsgSetReplayOffset, &x), 0);
}

TEST_F(ReplayTiming, TheReplayTimeGoesToTheApplicationObjectOnEachTick)
{
    GDataSet* run = AddRun({0, 1, 2}, {1, 2, 3});
    Start(run, 2.11);
    TickAt(100);
    // 0.422 s brings no new row, yet the replay time is still sent.
    TickAt(200);
    ASSERT_EQ(fMainWindow->replayTimes.size(), 2u);
    EXPECT_DOUBLE_EQ(fMainWindow->replayTimes[0], 0.211);
    EXPECT_DOUBLE_EQ(fMainWindow->replayTimes[1], 0.422);
}

TEST_F(ReplayTiming, RequestsThatNameNothingReplayableStartNothing)
{
    GDataSet* empty = fWorld->NewDataSet(L"Empty");
    AddColumn(empty, L"Time", {});
    AddColumn(empty, L"Y", {});
    GDataSet* models = fWorld->NewDataSet(L"Models");
    models->AddNewFunctionModel(L"Fit");
    GDataSet* run = AddRun({0, 1}, {1, 2});

    // The first two IDs belong to no data set and the third is a column's. The list has to come
    // after AddRun, which sets fY.
    const uint32_t ids[] = {0, 999999, fY->GetID(), empty->GetID(), models->GetID()};
    for (uint32_t id : ids)
    {
        SCOPED_TRACE(id);
        ReplayRequest request = MakeReplayInterval(int32_t(id), 1.0, false);
        request.startTick = Now();
        // The window refuses the empty data sets with a message box (shown
        // over the main window: tests/gui_replay).
        if (id != empty->GetID() && id != models->GetID())
            MessageToAppBrain(kMsgReplayStarting, &request);
        EXPECT_EQ(Source(), nullptr);
        EXPECT_FALSE(Window()->GetReplayTimer()->IsRunning());
        EXPECT_EQ(fY->GetCellCount(), 2u);

        // A source of the test's own takes every request directly, including the two kept from the
        // window above.
        GReplaySource source(fBrain.Get()->GetSourceServer());
        EXPECT_FALSE(source.Configure(&request));
        EXPECT_EQ(source.Message(kMsgConfigure, &request), -1);
        EXPECT_FALSE(source.GenerateData(nullptr));
        EXPECT_FALSE(Window()->GetReplayTimer()->IsRunning());
    }
    EXPECT_TRUE(SameReals(fY->GetValuesWithGaps(), {1, 2}));
    (void)run;
}

TEST_F(ReplayTiming, TheDebugDumpNamesTheDataSet)
{
    GDataSet* run = AddRun({0, 1}, {1, 2});
    Start(run);
    TraceCapture trace;
    Source()->Message(kMsgDebugDump, nullptr);
    // Heading and ID are matched as one string, so a changed line break or indent fails the test
    // too.
    EXPECT_NE(trace.Text().find(L"Replay source\n   Data set ID: " + ConvertUnsignedLongToString(run->GetID())),
              cppstring::npos)
        << trace.Text();
}
