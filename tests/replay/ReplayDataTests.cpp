// What a replay does to the data: cells put back as they were, derived
// columns replayed and recomputed once, rows announced, saves and edits
// during a replay.
#include "tests/replay/ReplayTestSupport.h"

namespace
{
// Replays short runs under a hand-moved clock and compares the cells with those the columns held
// before. Start empties the columns into copies, TickAt puts back the rows whose time has passed,
// and the stop message or the last row restores the rest and ends the run. Snapshots of the cells
// therefore have to be taken before Start. AddRun points fTime and fY at the newest run, and what
// a recorder counts depends on whether Listen came before or after Start.
class ReplayData : public ReplayTest
{
protected:
    // Time 0..4 s; Y holds a text, a struck-out number and an empty cell.
    GDataSet* AddMixedRun()
    {
        // Time gets five rows and Y just two, so the calls below bring Y to the same length: the
        // text lands in row 2, 13 becomes row 3 and is struck out, and the empty cell is row 4.
        GDataSet* run = AddRun({0, 1, 2, 3, 4}, {10, 11});
        fY->SetTextAt(2, L"n/a");
        fY->AppendValue(13);
        fY->StrikeThroughCells(3, 3, true, false);
        fY->AppendEmptyCells(1);
        return run;
    }
    // Yields null for a column whose source is of another type, and the callers use the result
    // unchecked, so pass calculated columns only.
    static GCalcColumnSource* CalcSource(const GColumn* column)
    {
        return dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    }
};
}

TEST_F(ReplayData, EveryCellComesBackAsItWasRowByRow)
{
    GDataSet* run = AddMixedRun();
    const std::vector<GCell> ys = fY->GetCells();
    Start(run);
    TickAt(35);
    // 3.001 s lies past row 3 but short of the last row at 4 s. The run is still on, so the cells
    // compared are ones the ticks put back, not the restore at the end.
    TickAt(3001);
    ASSERT_EQ(fY->GetCellCount(), 4u);
    EXPECT_TRUE(SameCells(fY->GetCells(), std::vector<GCell>(ys.begin(), ys.begin() + 4)));
    EXPECT_EQ(fY->GetCell(2).kind, kCellKindText);
    EXPECT_EQ(fY->GetCell(3).state, kCellStateStruckOut);
}

TEST_F(ReplayData, ASaveDuringAReplayFindsEveryCellAsItWas)
{
    for (bool canDraw : {true, false})
    {
        SCOPED_TRACE(canDraw);
        GDataSet* run = AddMixedRun();
        const std::vector<GCell> times = fTime->GetCells();
        const std::vector<GCell> ys = fY->GetCells();
        // The first pass leaves the clock at 1100 ms, and Start takes its reference tick from the
        // clock, so the second pass needs it moved back.
        SetNow(kStartTick);
        Start(run);
        TickAt(1001);
        fCanDraw = canDraw;
        MessageToAppBrain(kMsgDocumentAboutToSave, nullptr);
        EXPECT_TRUE(SameCells(fTime->GetCells(), times));
        EXPECT_TRUE(SameCells(fY->GetCells(), ys));
        // Where the page can draw the run ends at once; else on the next tick.
        EXPECT_EQ(Source() == nullptr, canDraw);
        fCanDraw = true;
        TickAt(1100);
        EXPECT_EQ(Source(), nullptr);
        EXPECT_TRUE(SameCells(fY->GetCells(), ys));
        fWorld->DeleteAllChildren();
    }
}

TEST_F(ReplayData, Message179PutsEveryRemainingRowBack)
{
    GDataSet* run = AddMixedRun();
    const std::vector<GCell> ys = fY->GetCells();
    Start(run);
    // No tick follows the start, so Y is still empty here and all five cells have to come from the
    // message.
    MessageToAppBrain(kMsgPauseReplay, nullptr);
    MessageToAppBrain(kMsgReplayAllRows, nullptr);
    EXPECT_EQ(Source(), nullptr) << "also while paused";
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
}

TEST_F(ReplayData, RowsAreAnnouncedAsAppendedRowsColumnByColumn)
{
    GDataSet* run = AddRun({0, 1, 2, 3}, {10, 11, 12, 13});
    AnnouncementRecorder* time = Listen(fTime);
    AnnouncementRecorder* y = Listen(fY);
    Start(run);
    // Emptying the columns at the start already announced a cell change. Without clearing, the
    // count of zero below would fail.
    time->Clear();
    y->Clear();

    TickAt(35);
    // 2.001 s passes the rows at 1 s and 2 s together, so one announcement covers rows 1 to 2.
    TickAt(2001);
    ASSERT_EQ(y->appended.size(), 2u);
    EXPECT_EQ(y->appended[0].columnID, int32_t(fY->GetID()));
    EXPECT_EQ(y->appended[0].firstRow, 0);
    EXPECT_EQ(y->appended[0].lastRow, 0);
    EXPECT_EQ(y->appended[1].firstRow, 1);
    EXPECT_EQ(y->appended[1].lastRow, 2);
    EXPECT_EQ(y->appended[1].appendedOnly, 1);
    ASSERT_EQ(time->appended.size(), 2u);
    EXPECT_EQ(time->appended[1].columnID, int32_t(fTime->GetID()));
    EXPECT_EQ(time->appended[1].lastRow, 2);
    // Only rows, never a whole-column change, while the replay runs.
    EXPECT_EQ(y->Count(kMsgCellsChanged), 0u);
    // A tick that brings nothing announces nothing.
    TickAt(2500);
    EXPECT_EQ(y->appended.size(), 2u);
}

TEST_F(ReplayData, RowsPutBackWhileThePageCannotDrawAreAnnouncedOnTheNextTickThatCan)
{
    GDataSet* run = AddRun({0, 1, 2, 3}, {10, 11, 12, 13});
    Start(run);
    AnnouncementRecorder* y = Listen(fY);
    fCanDraw = false;
    TickAt(1001);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    EXPECT_TRUE(y->appended.empty());
    EXPECT_TRUE(fMainWindow->replayTimes.empty());
    fCanDraw = true;
    // Only row 2 is new on this tick, but the announced range starts at 0 because it takes in the
    // two rows held back before.
    TickAt(2001);
    ASSERT_EQ(y->appended.size(), 1u);
    EXPECT_EQ(y->appended[0].firstRow, 0);
    EXPECT_EQ(y->appended[0].lastRow, 2);
    // The end is found on a tick that can draw.
    fCanDraw = false;
    TickAt(3001);
    EXPECT_NE(Source(), nullptr);
    fCanDraw = true;
    TickAt(3002);
    EXPECT_EQ(Source(), nullptr);
    ASSERT_EQ(y->appended.size(), 2u);
    EXPECT_EQ(y->appended[1].firstRow, 3);
    EXPECT_EQ(y->appended[1].lastRow, 3);
}

TEST_F(ReplayData, DerivedColumnsAreReplayedFromTheirCopiesAndRecomputedOnceAtTheStop)
{
    GDataSet* run = AddRun({0, 1, 2, 3}, {10, 11, 12, 13});
    GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"2*\"Y\"");
    GColumn* sum = run->AddNewCalculatedColumn(L"Sum", L"S", cppstring(), L"\"Y\"+\"Time\"");
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(sum, nullptr);
    ASSERT_TRUE(SameReals(twice->GetValuesWithGaps(), {20, 22, 24, 26}));
    // Cells that a recompute would overwrite show whether one ran.
    std::vector<GCell> marked = twice->GetCells();
    for (GCell& cell : marked)
        cell.value = -1;
    // The marks go in before Start so that they end up in the copy. During the replay -1 then
    // means a cell came from the copy, where 20 would mean the formula ran.
    twice->SetCells(marked);
    AnnouncementRecorder* heardTwice = Listen(twice);
    AnnouncementRecorder* heardSum = Listen(sum);

    Start(run);
    // With broadcasts off, rows returning to Y do not set off the formulas.
    EXPECT_FALSE(CalcSource(twice)->GetReceivesBroadcasts());
    EXPECT_FALSE(CalcSource(sum)->GetReceivesBroadcasts());
    EXPECT_EQ(twice->GetCellCount(), 0u);
    TickAt(35);
    TickAt(2001);
    EXPECT_TRUE(SameReals(twice->GetValuesWithGaps(), {-1, -1, -1}));
    EXPECT_TRUE(SameReals(sum->GetValuesWithGaps(), {10, 12, 14}));
    heardTwice->Clear();
    heardSum->Clear();

    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_TRUE(CalcSource(twice)->GetReceivesBroadcasts());
    EXPECT_TRUE(CalcSource(sum)->GetReceivesBroadcasts());
    EXPECT_TRUE(SameReals(twice->GetValuesWithGaps(), {20, 22, 24, 26}));
    EXPECT_TRUE(SameReals(sum->GetValuesWithGaps(), {10, 12, 14, 16}));
    // One 94 for the restored cells, one for the single recompute.
    EXPECT_EQ(heardTwice->Count(kMsgCellsChanged), 2u);
    EXPECT_EQ(heardSum->Count(kMsgCellsChanged), 2u);
}

TEST_F(ReplayData, ASecondStopRestoresAndResumesNothingAgain)
{
    GDataSet* run = AddRun({0, 1, 2}, {10, 11, 12});
    GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"2*\"Y\"");
    GReplaySource* source = nullptr;
    Start(run);
    // Kept so that the stop can be called directly, without the window. The pointer must not be
    // used after the stop message below.
    source = Source();
    ASSERT_NE(source, nullptr);
    TickAt(35);
    // Attached after the columns were emptied, so the two changes counted are the stop's own.
    AnnouncementRecorder* heard = Listen(twice);
    EXPECT_TRUE(source->StopGeneratingData());
    EXPECT_EQ(heard->Count(kMsgCellsChanged), 2u);
    EXPECT_EQ(fCoordinator->Count(kMsgStartLiveReadouts), 1u);
    // The window stops it again and deletes it.
    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_EQ(heard->Count(kMsgCellsChanged), 2u);
    EXPECT_EQ(fCoordinator->Count(kMsgStartLiveReadouts), 1u);
    EXPECT_TRUE(SameReals(twice->GetValuesWithGaps(), {20, 22, 24}));
}

TEST_F(ReplayData, ConfiguringAgainKeepsTheDataOfTheRunUnderWay)
{
    GDataSet* run = AddRun({0, 1, 2}, {10, 11, 12});
    const std::vector<GCell> ys = fY->GetCells();
    Start(run);
    TickAt(1001);
    ReplayRequest request = MakeReplayInterval(int32_t(run->GetID()), 1.0, false);
    request.startTick = Now();
    // Two of the three rows are back at this point. A fresh copy of the columns as they stand
    // would lack the 12, so the cells returned at the stop have to come from the first copy.
    ASSERT_TRUE(Source()->Configure(&request));
    EXPECT_EQ(fY->GetCellCount(), 0u);
    EXPECT_EQ(Source()->GetNextRow(), 0u);
    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_TRUE(SameCells(fY->GetCells(), ys));
}

TEST_F(ReplayData, ColumnsOfTheSameNameEachGetTheirOwnCellsBack)
{
    GDataSet* run = AddRun({0, 1, 2}, {10, 11, 12});
    GColumn* other = AddColumn(run, L"Z", {70, 71, 72});
    // The test proves nothing unless both columns really bear one name, hence the check that
    // follows. Swapped cells would show as 10 against 70.
    other->SetName(L"Y", false);
    ASSERT_EQ(other->GetName(), fY->GetName());
    Start(run);
    TickAt(1001);
    EXPECT_TRUE(SameReals(other->GetValuesWithGaps(), {70, 71}));
    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_TRUE(SameReals(fY->GetValuesWithGaps(), {10, 11, 12}));
    EXPECT_TRUE(SameReals(other->GetValuesWithGaps(), {70, 71, 72}));
}

TEST_F(ReplayData, ColumnsOfUnequalLengthComeBackToTheirOwnLength)
{
    GDataSet* run = AddRun({0, 1, 2, 3}, {10, 11});
    GColumn* longer = AddColumn(run, L"Notes", {1, 2, 3, 4, 5, 6});
    Start(run);
    TickAt(35);
    // Time has four rows, so the run ends past 3 s. Notes has six: its last two cells have no time
    // and come back with the final restore.
    TickAt(3001);
    EXPECT_EQ(fY->GetCellCount(), 2u);
    EXPECT_EQ(longer->GetCellCount(), 6u) << "the run ended and gave everything back";
    EXPECT_EQ(Source(), nullptr);
}

TEST_F(ReplayData, DeletingTheTimeColumnDuringAReplayEndsIt)
{
    GDataSet* run = AddRun({0, 1, 2}, {10, 11, 12});
    Start(run);
    TickAt(35);
    run->DeleteChildByID(fTime->GetID());
    TickAt(1001);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_TRUE(SameReals(fY->GetValuesWithGaps(), {10, 11, 12}));
    EXPECT_FALSE(Window()->GetReplayTimer()->IsRunning());
}

TEST_F(ReplayData, DeletingTheDataSetDuringAReplayEndsItAndResumesItsSources)
{
    // Start copies the window's repeat setting into the request, so it has to be set first. With
    // it on, an ordinary end would post a restart.
    Window()->SetRepeat(true);
    GDataSet* run = AddRun({0, 1, 2}, {10, 11, 12});
    Start(run);
    TickAt(35);
    uint32_t id = run->GetID();
    fWorld->Message(kMsgDeleteChildByID, &id);
    ASSERT_EQ(fWorld->GetDataSetByID(id), nullptr);
    TickAt(1001);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_FALSE(IsMessagePending(kMsgReplayStarting)) << "nothing is left to repeat";
    EXPECT_EQ(fCoordinator->Count(kMsgStartLiveReadouts), 1u);
}
