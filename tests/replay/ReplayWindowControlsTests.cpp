// The replay window's controls: the person works a host of the seven
// controls, wired to the window's handlers as its view wires them.
#include "tests/replay/ReplayTestSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/menus/GCommandDispatch.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using W = GReplayWindow;

// Drives the replay window through a headless host: an act such as UserClick changes a control and
// calls the handler wired to it, and the handler works on the window, the source and the other
// controls. Tests then read the controls back and compare them with the window's state. A data set
// has to be listed before Go can replay it, so the tests add their runs before OpenWindow. Time
// still moves only by TickAt or SetNow with Tick, and posted restarts wait until the test delivers
// them.
class ReplayWindowControls : public ReplayTest
{
protected:
    ReplayWindowControls()
    {
        fHost.Add(W::kDataSetListID, Kind::kCombo);
        fHost.Add(W::kGoStopID, Kind::kButton, L"_Go/Stop");
        fHost.Add(W::kHideDataID, Kind::kButton, L"Hide D_ata");
        fHost.Add(W::kPauseResumeID, Kind::kButton, L"_Pause/Resume");
        fHost.Add(W::kRepeatID, Kind::kCheck, L"_Repeat");
        fHost.Add(W::kSpeedSliderID, Kind::kScrollbar);
        fHost.Add(W::kSpeedEntryID, Kind::kEntry);
        GReplayWindow* w = Window();
        fHost.OnChange(W::kDataSetListID, [w] { w->OnSelectDataSet(); });
        fHost.OnChange(W::kGoStopID, [w] { w->OnGoStop(); });
        fHost.OnChange(W::kHideDataID, [w] { w->OnHideDataSet(); });
        fHost.OnChange(W::kPauseResumeID, [w] { w->OnPauseResume(); });
        fHost.OnChange(W::kRepeatID, [w] { w->OnRepeat(); });
        fHost.OnChange(W::kSpeedSliderID, [w] { w->OnSpeedScrolled(); });
        fHost.OnChange(W::kSpeedEntryID, [w] { w->OnSpeedText(); });
        // Comes last, since attaching already shows the speed in the slider and the entry, which
        // have to exist by then.
        w->AttachControls(fHost.GetPlatformWindow());
    }
    // The host is a member of this class and is destroyed before the base class deletes the
    // window. Detaching here keeps the window from reaching controls that are gone.
    ~ReplayWindowControls() override { Window()->AttachControls(nullptr); }

    // Rows at every second from 0 to 9.
    GDataSet* AddTenSecondRun(const cppstring& name = L"Run 1")
    {
        GDataSet* dataSet = fWorld->NewDataSet(name);
        std::vector<double> times, ys;
        for (int i = 0; i < 10; ++i)
        {
            times.push_back(i);
            ys.push_back(100 + i);
        }
        fTime = AddColumn(dataSet, L"Time", times, L"s");
        fY = AddColumn(dataSet, L"Y", ys);
        return dataSet;
    }
    // Analyze > Replay...: the window shows with its list.
    void OpenWindow()
    {
        // An ASSERT in a helper leaves the helper, not the test, so a test goes on after a failure
        // here.
        ASSERT_TRUE(DispatchMenuCommand(L"RpDs", false));
        ASSERT_TRUE(Window()->OSIsWindowVisible());
    }
    int Slider() { return int(fHost.Get(W::kSpeedSliderID).value); }
    const cppstring& Entry() { return fHost.Get(W::kSpeedEntryID).text; }
    const cppstring& Text(int id) { return fHost.Get(id).text; }
    bool Enabled(int id) { return fHost.Get(id).enabled; }
    // The data-set list's active name.
    cppstring Chosen()
    {
        cppstring text;
        OSGetControlText(fHost.GetPlatformWindow(), W::kDataSetListID, &text);
        return text;
    }
    // Ticks until the run ends (at most 20 s).
    void RunToTheEnd()
    {
        // Steps by 35 ms, the interval of the replay timer. A ten-row run started at kStartTick
        // ends on the tick at 9030 ms, the first past its last row at 9 s. The limit turns a run
        // that does not end into a failed check instead of a hang. TickAt counts from kStartTick,
        // so each call begins by setting the clock to 35 ms after it.
        for (uint32_t ms = 35; ms < 20000 && Source() != nullptr; ms += 35)
            TickAt(ms);
    }

    HeadlessDialog fHost;
};
}

TEST_F(ReplayWindowControls, TheSliderAndTheEntryShowTheSpeedOfTheScale)
{
    EXPECT_EQ(Slider(), 90);
    EXPECT_EQ(Entry(), L"1.000");
    int min = 0, max = 0, page = 0;
    OSGetScrollRange(fHost.GetPlatformWindow(), W::kSpeedSliderID, &min, &max, &page);
    EXPECT_EQ(max, 180);
    // With a page of 8 in a range up to 180, the thumb's highest position is 180 - 8 + 1 = 173.
    EXPECT_EQ(page, 8);

    struct Case
    {
        int position;
        const wchar_t* entry;
        double speed;
    } cases[] = {
        {0, L"0.00100", 0.001}, {120, L"10.31000", 10.31}, {90, L"1.00000", 1.0}, {91, L"1.15200", 1.152},
        // The thumb keeps the slider at 173 at most.
        {173, L"17106.00000", 17106}, {180, L"17106.00000", 17106},
    };
    for (const Case& c : cases)
    {
        fHost.UserScroll(W::kSpeedSliderID, c.position);
        EXPECT_EQ(Entry(), c.entry) << c.position;
        EXPECT_DOUBLE_EQ(Window()->GetSpeed(), c.speed) << c.position;
    }
    EXPECT_EQ(Slider(), 173);
}

TEST_F(ReplayWindowControls, ATypedSpeedMovesTheSliderAndKeepsTheText)
{
    // The slider takes the scale position at or below the speed: 1.05 lies between 1.0 at 90 and
    // 1.152 at 91 and gives 90. Speeds outside 0.001 to 46150 are brought to the nearer limit
    // while the text stays as typed. The top speed lies beyond what the thumb can reach, hence
    // 173.
    struct Case
    {
        const wchar_t* typed;
        double speed;
        int slider;
    } cases[] = {
        {L"1.05", 1.05, 90},      {L"10.31", 10.31, 120}, {L"0.0001", 0.001, 0},
        {L"100000", 46150, 173},  {L"46150", 46150, 173}, {L"2", 2.0, 104},
    };
    for (const Case& c : cases)
    {
        fHost.UserType(W::kSpeedEntryID, c.typed);
        EXPECT_DOUBLE_EQ(Window()->GetSpeed(), c.speed) << c.typed;
        EXPECT_EQ(Slider(), c.slider) << c.typed;
        EXPECT_EQ(Entry(), c.typed);
    }
}

TEST_F(ReplayWindowControls, TextThatIsNoNumberChangesNothingAndTheEntryShowsTheSpeedAgain)
{
    // A speed other than the initial 1, so that a fall back to the initial value would show.
    fHost.UserType(W::kSpeedEntryID, L"2");
    // A number followed by a character no number holds is no number either.
    for (const wchar_t* typed : {L"abc", L"x2", L"?", L"5x", L"1b2.000"})
    {
        fHost.UserType(W::kSpeedEntryID, typed);
        EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 2.0) << typed;
        EXPECT_EQ(Slider(), 104) << typed;
        EXPECT_EQ(Entry(), L"2.000") << typed;
    }
    // An unfinished number is left for the person to complete.
    for (const wchar_t* typed : {L"", L"1e"})
    {
        // Both texts could still grow into a number, so the entry is not rewritten, but the speed
        // stays at 2.
        fHost.UserType(W::kSpeedEntryID, typed);
        EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 2.0) << typed;
        EXPECT_EQ(Entry(), typed);
    }
}

TEST_F(ReplayWindowControls, TheTopSpeedTypedReplaysOneDataSecondPerMillisecond)
{
    std::vector<double> times, ys;
    for (int i = 0; i <= 100; i += 10)
    {
        times.push_back(i);
        ys.push_back(i);
    }
    AddRun(times, ys);
    OpenWindow();
    fHost.UserType(W::kSpeedEntryID, L"46150");
    fHost.UserClick(W::kGoStopID);
    ASSERT_NE(Source(), nullptr);
    EXPECT_DOUBLE_EQ(Source()->GetRate(), 1.0);
    // At 1 s of data per millisecond the rows at 0, 10 and 20 s are back and the one at 30 s is
    // not.
    TickAt(25);
    EXPECT_EQ(fY->GetCellCount(), 3u) << "25 s of data after 25 ms";
}

TEST_F(ReplayWindowControls, GoReplaysTheChosenDataSetAndTheButtonsFollowTheRun)
{
    AddTenSecondRun(L"Run 1");
    // Added last, so fY is this run's column and the cell count after the stop speaks for Run 2.
    GDataSet* second = AddTenSecondRun(L"Run 2");
    OpenWindow();
    EXPECT_EQ(fHost.Get(W::kDataSetListID).items, (std::vector<cppstring>{L"Run 1", L"Run 2"}));
    EXPECT_EQ(Text(W::kGoStopID), L"Start");
    EXPECT_FALSE(Enabled(W::kPauseResumeID));

    fHost.UserSelectRow(W::kDataSetListID, 1);
    EXPECT_EQ(Window()->GetSelectedDataSetID(), int32_t(second->GetID()));
    fHost.UserClick(W::kGoStopID);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->GetDataSetID(), int32_t(second->GetID()));
    EXPECT_EQ(fCoordinator->Count(kMsgStopLiveReadouts), 1u);
    EXPECT_EQ(Text(W::kGoStopID), L"Stop");
    EXPECT_EQ(Text(W::kPauseResumeID), L"Pause");
    for (int id : {W::kDataSetListID, W::kHideDataID})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {W::kPauseResumeID, W::kSpeedEntryID, W::kSpeedSliderID, W::kGoStopID})
        EXPECT_TRUE(Enabled(id)) << id;

    fHost.UserClick(W::kPauseResumeID);
    EXPECT_TRUE(Window()->IsPaused());
    EXPECT_EQ(Text(W::kPauseResumeID), L"Resume");
    // The speed can be changed while the run moves but not while it is paused.
    EXPECT_FALSE(Enabled(W::kSpeedEntryID));
    EXPECT_FALSE(Enabled(W::kSpeedSliderID));
    fHost.UserClick(W::kPauseResumeID);
    EXPECT_FALSE(Window()->IsPaused());
    EXPECT_EQ(Text(W::kPauseResumeID), L"Pause");

    fHost.UserClick(W::kGoStopID);
    EXPECT_EQ(Source(), nullptr);
    // No tick came since Go, so all ten cells are the work of the stop.
    EXPECT_EQ(fY->GetCellCount(), 10u);
    EXPECT_EQ(Text(W::kGoStopID), L"Start");
    EXPECT_TRUE(Enabled(W::kDataSetListID));
    EXPECT_FALSE(Enabled(W::kPauseResumeID));
}

TEST_F(ReplayWindowControls, RepeatRestartsAfterTheGapAndStopInTheGapCancelsIt)
{
    AddTenSecondRun();
    OpenWindow();
    fHost.UserClick(W::kRepeatID);
    EXPECT_TRUE(Window()->GetRepeat());
    fHost.UserClick(W::kGoStopID);
    RunToTheEnd();
    ASSERT_EQ(Source(), nullptr);
    // The gap: the buttons still show the run.
    EXPECT_EQ(Text(W::kGoStopID), L"Stop");
    EXPECT_TRUE(IsMessagePending(kMsgReplayStarting));
    // The restart is a posted message, so the second run begins here and not on the tick that
    // ended the first.
    DeliverAllPendingMessages();
    ASSERT_NE(Source(), nullptr) << "the posted restart starts the second run";
    EXPECT_EQ(fY->GetCellCount(), 0u);

    RunToTheEnd();
    ASSERT_TRUE(IsMessagePending(kMsgReplayStarting));
    MessageToAppBrain(kMsgStopReplay, nullptr);
    EXPECT_FALSE(IsMessagePending(kMsgReplayStarting));
    EXPECT_EQ(Text(W::kGoStopID), L"Start");
    // Delivering once more shows that the stop left nothing in the queue that could start a run.
    DeliverAllPendingMessages();
    EXPECT_EQ(Source(), nullptr);
}

TEST_F(ReplayWindowControls, GoInTheRepeatGapStartsOneRunAndDropsThePendingRestart)
{
    AddTenSecondRun();
    OpenWindow();
    fHost.UserClick(W::kRepeatID);
    fHost.UserClick(W::kGoStopID);
    RunToTheEnd();
    ASSERT_TRUE(IsMessagePending(kMsgReplayStarting));

    // The button still reads Stop in the gap, but with no source on, the click starts a run at
    // once.
    fHost.UserClick(W::kGoStopID);
    ASSERT_NE(Source(), nullptr);
    EXPECT_FALSE(IsMessagePending(kMsgReplayStarting));
    GReplaySource* run = Source();
    // Counted from the present clock, not by TickAt, because this run began long after kStartTick.
    // 2.035 s bring back rows 0 to 2.
    SetNow(Now() + 2035);
    Tick();
    const uint32_t rows = fY->GetCellCount();
    // A restart would empty the columns, which shows only if some rows are back already.
    ASSERT_GT(rows, 1u);
    DeliverAllPendingMessages();
    EXPECT_EQ(Source(), run);
    // The row count backs up the pointer check: a restart that kept the same source would pass
    // that one but lose the rows.
    EXPECT_EQ(fY->GetCellCount(), rows) << "no second start restarts the run";
}

TEST_F(ReplayWindowControls, HideDataHidesTheChosenDataSetAndGoShowsItAgain)
{
    GDataSet* run = AddTenSecondRun();
    OpenWindow();
    fHost.UserClick(W::kHideDataID);
    EXPECT_FALSE(run->IsVisible());
    EXPECT_EQ(fBrain.Get()->GetUndoMenuText(), L"Undo Hide Data Set");
    // Still chosen, as the list is not rebuilt by that.
    EXPECT_EQ(Window()->GetSelectedDataSetID(), int32_t(run->GetID()));
    // The hidden data set is still the chosen one, so Go can replay it and makes it visible first.
    fHost.UserClick(W::kGoStopID);
    ASSERT_NE(Source(), nullptr);
    EXPECT_TRUE(run->IsVisible());
}

TEST_F(ReplayWindowControls, NoReplayableDataSetLeavesTheListEmptyAndGoStartsNothing)
{
    GDataSet* run = AddTenSecondRun();
    // Hidden before the window opens, so the list is built without it.
    run->SetVisible(false);
    OpenWindow();
    EXPECT_TRUE(fHost.Get(W::kDataSetListID).items.empty());
    EXPECT_EQ(fHost.Get(W::kDataSetListID).activeRow, -1);
    EXPECT_EQ(Window()->GetSelectedDataSetID(), 0);
    fHost.UserClick(W::kGoStopID);
    EXPECT_EQ(Source(), nullptr);
}

TEST_F(ReplayWindowControls, ACollectionDisablesTheControlsAndItsEndEnablesThem)
{
    AddTenSecondRun();
    OpenWindow();
    // The controls the fixture adds to the host. A control added there belongs here as well.
    const int seven[] = {W::kDataSetListID, W::kHideDataID, W::kSpeedEntryID, W::kSpeedSliderID,
                         W::kPauseResumeID, W::kGoStopID,   W::kRepeatID};
    MessageToAppBrain(307, nullptr);
    for (int id : seven)
        EXPECT_FALSE(Enabled(id)) << id;
    MessageToAppBrain(308, nullptr);
    for (int id : seven)
        EXPECT_EQ(Enabled(id), id != W::kPauseResumeID) << id << ": Pause/Resume waits for a run";
}

TEST_F(ReplayWindowControls, ARenamedDataSetStaysChosenAndTheListFollowsTheDataSets)
{
    AddTenSecondRun(L"Run 1");
    GDataSet* second = AddTenSecondRun(L"Run 2");
    OpenWindow();
    fHost.UserSelectRow(W::kDataSetListID, 1);
    ASSERT_TRUE(fWorld->ChangeObjectName(L"Ramp", second));
    EXPECT_EQ(fHost.Get(W::kDataSetListID).items, (std::vector<cppstring>{L"Run 1", L"Ramp"}));
    EXPECT_EQ(Chosen(), L"Ramp");
    // The choice holds on to the data set's ID, so the new name does not disturb it.
    EXPECT_EQ(Window()->GetSelectedDataSetID(), int32_t(second->GetID()));

    for (int message : {int(kMsgNewDataObjects), 147, 148, 149, int(kMsgUndoRestored), int(kMsgDataSetNamesChanged)})
    {
        GDataSet* added = AddTenSecondRun(L"Extra");
        // Sent straight to the window, once per message, to show that each of them leaves the list
        // up to date and the choice alone.
        Window()->Message(message, nullptr);
        EXPECT_EQ(fHost.Get(W::kDataSetListID).items.size(), 3u) << message;
        EXPECT_EQ(Chosen(), L"Ramp") << message;
        // Taken away again so that each pass starts from two data sets and the count of 3 holds.
        fWorld->DeleteChildByID(added->GetID());
    }
    // Deleting a listed data set takes it off the list (553).
    fWorld->DeleteChildByID(second->GetID());
    EXPECT_EQ(fHost.Get(W::kDataSetListID).items, (std::vector<cppstring>{L"Run 1"}));
    // The deleted data set was the chosen one, so the choice passes to the one that remains.
    EXPECT_EQ(Chosen(), L"Run 1");
}
