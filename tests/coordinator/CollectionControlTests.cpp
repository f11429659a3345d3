// Collection control through the coordinator's own commands: the start
// (268 and 270) with its checks and the question about the latest run, the
// 30 ms update (294) that ends or repeats the run, and the stop (269).
// Scripted sources sample scripted devices on the test clock.
#include "tests/coordinator/CollectionControlSupport.h"

// A run of 1.0 s sampled at 0.05 s has 20 intervals and so 21 points, the first at 0.0 and the
// last at 1.0. No stop command is sent here: the coordinator's own ticks have to notice the end,
// stop the worker and its timer, and ask for the live readouts.
TEST_F(CollectionControl, ARunStartedByTheCommandFillsTheLatestRunAndEndsByItsLength)
{
    ScriptedSource* source = OneSensorRun(0.05, 1.0);
    ScriptedDialogs dialogs;

    ASSERT_EQ(Command(kMsgCollectionToggle), 0);
    EXPECT_TRUE(Collecting());
    EXPECT_TRUE(source->IsCollecting());
    EXPECT_TRUE(Coordinator()->GetCollectionUITimer().IsRunning());
    // Capturing begins after the start command, so the trace text searched below holds only what
    // was written while the run was pumped and ended.
    TraceCapture trace;
    // At 30 ms a tick, 3.0 s allows at most 100 ticks, three times the length of the run. A run
    // that never ends fails here instead of hanging the suite.
    ASSERT_TRUE(PumpToEnd(3.0)) << "the run did not end by itself";

    EXPECT_FALSE(source->IsCollecting()) << "the worker was stopped";
    EXPECT_FALSE(Coordinator()->GetCollectionUITimer().IsRunning());
    EXPECT_NE(trace.Text().find(L"Collection Ended"), cppstring::npos);
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 21u);
    EXPECT_EQ(times.front(), 0.0);
    EXPECT_NEAR(times.back(), 1.0, 1e-9);
    EXPECT_EQ(Values(ColumnOf(fVolts)).size(), 21u);
    EXPECT_TRUE(PostedToCoordinator(kMsgStartLiveReadouts)) << "the stop asks for the live readouts again";
    EXPECT_TRUE(dialogs.Shown().empty());
}

// The toggle that starts a run when idle has to stop one that is running. The second half covers
// the idle stop, which must not ask for the live readouts, since no collection was ended.
TEST_F(CollectionControl, TheStopCommandEndsARunningCollectionAndPosts299)
{
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    // Ten ticks are 300 ms of a 100 s run, so the collection cannot have reached its length, and
    // the end seen below is the work of the command.
    for (int i = 0; i < 10; ++i)
        CoordinatorTick();
    // The queue is emptied after the run is under way, so the request found after the toggle can
    // only have been posted by the stop.
    ClearPendingMessages();
    DeleteAllPendingMessages();

    EXPECT_EQ(Command(kMsgCollectionToggle), 0);
    EXPECT_FALSE(Collecting());
    EXPECT_FALSE(source->IsCollecting());
    EXPECT_TRUE(PostedToCoordinator(kMsgStartLiveReadouts));
    EXPECT_TRUE(fDocument->IsModified());

    // Delivered, 299 brings the live readouts back.
    DeliverAllPendingMessages();
    EXPECT_TRUE(source->AreLiveReadoutsRunning());

    // A stop while idle sends nothing.
    ClearPendingMessages();
    DeleteAllPendingMessages();
    // Delivering 299 has just started the readouts. They are stopped to leave the source idle
    // before the stop command is tried again.
    source->MBLStopLiveReadouts();
    Command(kMsgStopCollection);
    EXPECT_FALSE(PostedToCoordinator(kMsgStartLiveReadouts));
}

// The sensor is attached by hand and the assertion on the null pointer guards the precondition: if
// setup had made a latest run, the refusal would not be tested. The start returns -1 with no
// dialog, and the single heat stop shows how far it got.
TEST_F(CollectionControl, WithoutALatestDataSetTheStartIsRefusedQuietly)
{
    auto* source = AddOwnSource<HeatCountingSource>();
    AttachSensor(Coordinator(), L"V10", source->GetID(), 1);
    ASSERT_EQ(GMBLBrain::GetLatestDataSetPtr(), nullptr);
    ScriptedDialogs dialogs;

    EXPECT_EQ(Command(kMsgStartCollection), -1);
    EXPECT_FALSE(Collecting());
    EXPECT_FALSE(source->IsCollecting());
    EXPECT_EQ(source->heatStops, 1) << "only the heat stop runs";
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(PostedToCoordinator(kMsgStartLiveReadouts));
}

TEST_F(CollectionControl, ATriggerSourceThatIsGoneSwitchesTriggeringOffAndTheRunStarts)
{
    ScriptedSource* source = OneSensorRun(0.05, 1.0);
    // The trigger sensor names source 9999, which was never added to the server, while the sensor
    // from OneSensorRun still has a working source. The start must therefore drop the trigger but
    // not the run.
    GMBLSensor* lost = AttachSensor(Coordinator(), L"V10", 9999, 1);
    lost->isTriggerSensor = true;
    Record().TriggerEnabled = true;
    TraceCapture trace;

    ASSERT_EQ(Command(kMsgStartCollection), 0);
    // The search is for the exact text, including the two spaces between the sentences. Changing
    // the trace message means changing this line too.
    EXPECT_NE(trace.Text().find(L"File has bad trigger source but triggering is enabled.  Disabling trigger."),
              cppstring::npos);
    EXPECT_FALSE(Record().TriggerEnabled);
    EXPECT_FALSE(lost->isTriggerSensor);
    EXPECT_TRUE(source->IsCollecting());
    Command(kMsgStopCollection);
}

// The run's period of 0.002 s is below the 0.004 s bound of FastSource, so that source reports it
// as fast. With the trigger sensor on it, only this source may start, and the trigger record must
// carry its ID.
TEST_F(CollectionControl, ATriggerSourceTooFastForTheOthersCollectsAlone)
{
    ScriptedSource* slow = OneSensorRun(0.002, 1.0);
    auto* fast = AddOwnSource<FastSource>();
    GMBLSensor* trigger = AddSensor(fast, L"V10", 1, Ramp(0.0, 1.0));
    trigger->isTriggerSensor = true;
    // The hardware reported the sensor on its channel.
    trigger->autoIDValue = 1;
    Record().TriggerEnabled = true;
    Record().Trigger.TriggerValue = 0.5;

    ASSERT_EQ(Command(kMsgStartCollection), 0);
    EXPECT_TRUE(fast->IsCollecting());
    EXPECT_FALSE(slow->IsCollecting()) << "only the trigger source collects at 0.002 s";
    // TriggerState is a signed field that here holds the unsigned ID of the collecting source,
    // hence the cast.
    EXPECT_EQ(Record().Trigger.TriggerState, int32_t(fast->GetID()));
    EXPECT_EQ(Record().Trigger.TriggerIndex, 1);
    Command(kMsgStopCollection);
    EXPECT_FALSE(fast->IsCollecting());
}

// Each pass lays down a two-point previous run and starts a new one. The question is due from 60 s
// of old data on, or at any tested length when a sensor was added to the filled run; otherwise the
// old points are erased with an undo step.
TEST_F(CollectionControl, TheLatestRunIsErasedOrAskedAboutByItsLength)
{
    struct Case
    {
        const char* name;
        double lastTime;
        // The unit lastTime is given in. In the third case 1.5 minutes are 90 s and bring the
        // question; compared as a bare 1.5 with the 60 s limit, the run would be erased.
        int32_t unit;
        bool sensorAdded;
        bool asks;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"59 s: erased without a question", 59.0, kTimeUnitSeconds, false, false},
        {"60 s: asked", 60.0, kTimeUnitSeconds, false, true},
        {"1.5 min: asked", 1.5, kTimeUnitMinutes, false, true},
        {"no valid time: erased", nan, kTimeUnitSeconds, false, false},
        {"1 s after a sensor came: asked", 1.0, kTimeUnitSeconds, true, true},
    };
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the NaN case the first time is NaN as well. With the default 0.0 the column would
        // still hold one valid time, and the case of no valid time would not be reached.
        PreviousRun(c.lastTime, std::isnan(c.lastTime) ? nan : 0.0);
        // The unit is written in each pass, so the minutes of the third case do not carry over
        // into the ones after it. The flag on the next line is set each time for the same reason.
        TimeColumn()->SetUnits(GetTimeUnitName(c.unit, true, false));
        Coordinator()->sensorAddedToFilledLatestSet = c.sensorAdded;
        // Without this, an undo text left by the 59 s case could satisfy the check in a later one.
        fBrain.Get()->ClearUndoHistory();
        ScriptedDialogs dialogs;
        const int result = Command(kMsgStartCollection);
        EXPECT_EQ(Asked(dialogs), c.asks ? 1u : 0u);
        // No dialog editor is installed in this test, so the question stays unanswered and counts
        // as Cancel: the start returns -1, and the points and the flag must be untouched.
        if (c.asks)
        {
            // Without an answer the dialog cancels: nothing changes.
            EXPECT_EQ(result, -1);
            EXPECT_FALSE(Collecting());
            EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, c.lastTime}));
            EXPECT_EQ(Values(ColumnOf(fVolts)), (std::vector<double>{1.0, 2.0}));
            EXPECT_EQ(Coordinator()->sensorAddedToFilledLatestSet, c.sensorAdded);
            EXPECT_TRUE(source->AreLiveReadoutsRunning()) << "Cancel restarts the live readouts";
        }
        else
        {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(Contains(UndoText(), L"IDSX_STARTCOLLECTION")) << "the erase can be undone";
            // One tick moves the clock 30 ms, less than the 0.05 s period, yet it must deliver the
            // point at 0.0. A surviving 59 s point would fail the comparison with 1.0, and so
            // would a surviving NaN, because it compares false.
            CoordinatorTick();
            const std::vector<double> times = Values(TimeColumn());
            ASSERT_FALSE(times.empty());
            EXPECT_EQ(times.front(), 0.0);
            EXPECT_LT(times.back(), 1.0) << "the old run was erased";
            Command(kMsgStopCollection);
        }
        // Cancel restarted the readouts. Stopping them here makes the next pass prove its own
        // restart instead of seeing the one from this pass.
        source->MBLStopLiveReadouts();
    }
}

// Choice 0 keeps the old run as an additional data set and choice 1 erases it. Both then start the
// new run on an empty latest run, but only the erase leaves the start's own undo step.
TEST_F(CollectionControl, EachAnswerOfTheQuestionDecidesTheLatestRun)
{
    struct Case
    {
        const char* name;
        int32_t choice;
        bool storedRun;
        bool undoStep;
    };
    const Case cases[] = {
        {"store", 0, true, false},
        {"erase", 1, false, true},
    };
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    (void)source;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PreviousRun(90.0);
        // Set to true so that the false expected after the start shows that an answered question
        // clears the flag; a cancelled one leaves it, as the erase-or-ask test checks.
        Coordinator()->sensorAddedToFilledLatestSet = true;
        fBrain.Get()->ClearUndoHistory();
        const size_t setsBefore = World()->GetChildCount();
        // The editor plays the person and writes the answer into the warning record. The next pass
        // replaces it, and the fixture's destructor removes the last one.
        SetCollectWarningDialogEditor([&](SCollectWarning* warning) { warning->choice = c.choice; });
        ScriptedDialogs dialogs;

        ASSERT_EQ(Command(kMsgStartCollection), 0);
        EXPECT_EQ(Asked(dialogs), 1u);
        EXPECT_FALSE(Coordinator()->sensorAddedToFilledLatestSet);
        EXPECT_EQ(World()->GetChildCount(), setsBefore + (c.storedRun ? 1 : 0));
        EXPECT_EQ(Contains(UndoText(), L"IDSX_STARTCOLLECTION"), c.undoStep);
        // Checked before any tick, so the count is zero in both cases: no new point has been taken
        // over yet.
        EXPECT_EQ(TimeColumn()->GetCellCount(), 0u) << "the new run starts afresh";
        Command(kMsgStopCollection);
    }
}

// At 100 s the previous run is long enough for the question, so its absence is due to the
// preference. The old points must survive in a second data set, and the undo text must remain that
// of the store.
TEST_F(CollectionControl, AutomaticallyStoredRunsAreKeptWithoutAQuestion)
{
    OneSensorRun(0.05, 100.0);
    PreviousRun(100.0);
    fBrain.Get()->GetPreferences()->AutomaticallyStoreRuns = true;
    fBrain.Get()->ClearUndoHistory();
    ScriptedDialogs dialogs;

    ASSERT_EQ(Command(kMsgStartCollection), 0);
    EXPECT_EQ(Asked(dialogs), 0u);
    GDataSet* stored = nullptr;
    // Children that are not data sets drop out through the cast, and the latest run is skipped.
    // What is left is the run the start stored.
    for (GStdObject* child : World()->GetChildren())
        if (auto* set = dynamic_cast<GDataSet*>(child); set != nullptr && set != Latest())
            stored = set;
    ASSERT_NE(stored, nullptr) << "the previous run became a stored run";
    GColumn* storedTime = stored->GetColumn(stored->GetTimeColumnID());
    ASSERT_NE(storedTime, nullptr);
    EXPECT_EQ(Values(storedTime), (std::vector<double>{0.0, 100.0}));
    EXPECT_TRUE(Contains(UndoText(), L"IDSX_STORELATESTRUN"));
    EXPECT_FALSE(Contains(UndoText(), L"IDSX_STARTCOLLECTION")) << "no undo step of its own";
    Command(kMsgStopCollection);
}

// Choice 2 appends. The second run is not joined directly to the last point: its times begin at
// the whole seconds passed since the first start, leaving a gap as long as the real pause.
TEST_F(CollectionControl, AnAppendedRunContinuesTheTimesOfTheFirst)
{
    // A run of a second already brings the question.
    ScopedSupportSetting askSoon("IDSX_DATA_COLLECTION_ASK_TO_STORE", "1");
    OneSensorRun(0.05, 1.0);
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    const int32_t firstStart = TimeColumn()->startCollectTime;
    ASSERT_TRUE(PumpToEnd(3.0));
    ASSERT_EQ(TimeColumn()->GetCellCount(), 21u);

    fClock.AdvanceMilliseconds(5000);
    // The clock counts microseconds, while startCollectTime is compared in whole seconds, so the
    // integer division drops the fraction before the difference is taken.
    const int64_t now = fClock.Microseconds() / 1000000;
    const double elapsed = double(now - firstStart);
    bool offered = false;
    SetCollectWarningDialogEditor([&](SCollectWarning* warning) {
        offered = warning->appendAllowed;
        warning->choice = 2;
    });
    ScriptedDialogs dialogs;
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    EXPECT_TRUE(offered);
    // The end lies on the time axis of the first run: the elapsed seconds plus the 1.0 s length.
    // An end of just 1.0 would already be passed when the appended run starts.
    EXPECT_NEAR(Coordinator()->GetRunEndTime(), elapsed + 1.0, 1e-9);
    ASSERT_TRUE(PumpToEnd(3.0));

    const std::vector<double> times = Values(TimeColumn());
    // Each run gives 21 points, so index 20 is the last of the first run and index 21 the first of
    // the second.
    ASSERT_EQ(times.size(), 42u) << "the first run's points stay";
    EXPECT_NEAR(times[20], 1.0, 1e-9);
    EXPECT_NEAR(times[21], elapsed, 1e-9) << "the second run starts at the seconds since the first";
    EXPECT_NEAR(times.back(), elapsed + 1.0, 1e-9);
    EXPECT_EQ(TimeColumn()->startCollectTime, firstStart) << "appends measure from the fresh start";
}

TEST_F(CollectionControl, TheAppendAnswerIsOfferedExceptInFullSpectrumMode)
{
    struct Case
    {
        int32_t mode;
        bool offered;
    };
    const Case cases[] = {{kCollectModeTimeBased, true}, {kCollectModeFullSpectrum, false}};
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    // The replacement handler accepts any mode. The full spectrum case has to reach the question,
    // so the handler's configuration check must not turn the start away first.
    source->SetCollectHandler(new AnyModeHandler(source));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Record().UserCollectMode = c.mode;
        PreviousRun(90.0);
        // Preset to the opposite of what is expected, so that the check fails if the editor is
        // never called.
        bool offered = !c.offered;
        // The editor only reads the offer and leaves the choice alone, which is why the start is
        // expected to return -1 as cancelled.
        SetCollectWarningDialogEditor([&](SCollectWarning* warning) { offered = warning->appendAllowed; });
        ScriptedDialogs dialogs;
        EXPECT_EQ(Command(kMsgStartCollection), -1) << "no answer: cancelled";
        EXPECT_EQ(Asked(dialogs), 1u);
        EXPECT_EQ(offered, c.offered);
        source->MBLStopLiveReadouts();
    }
}

// A repeat of 0.5 s at 0.05 s fills 11 rows. The old rows have to stay visible after the run
// restarts and may go only when the first points of the next run replace them.
TEST_F(CollectionControl, ARepeatedRunEmptiesTheLatestRunOnlyWhenNewPointsArrive)
{
    ScriptedSource* source = OneSensorRun(0.05, 0.5);
    Record().Repeat = true;
    ASSERT_EQ(Command(kMsgStartCollection), 0);

    bool restarted = false;
    bool clearedEarly = false;
    uint32_t previous = 0;
    for (int i = 0; i < 100 && !restarted; ++i)
    {
        CoordinatorTick();
        const uint32_t rows = TimeColumn()->GetCellCount();
        // While the clear is still owed, the column must hold the full 11 rows. Any other count
        // means that the old run was touched too soon.
        if (Coordinator()->mustClearLatestDataSet && rows != 11)
            clearedEarly = true;
        // Rows only grow within a run, so a smaller count marks the replacement. Emptying and the
        // arrival of the first new points fall in the same tick, so there is a front value to
        // read.
        if (rows < previous)
        {
            restarted = true;
            EXPECT_EQ(Values(TimeColumn()).front(), 0.0);
        }
        previous = rows;
    }
    EXPECT_TRUE(restarted) << "the run began again";
    EXPECT_FALSE(clearedEarly) << "the old run stays until the new points arrive";
    EXPECT_TRUE(Collecting());
    EXPECT_TRUE(source->IsCollecting());

    Command(kMsgStopCollection);
    EXPECT_FALSE(Collecting());
    EXPECT_FALSE(source->IsCollecting());
}

// With the device's lock held elsewhere, the start must give up and leave nothing half running: no
// collecting flag, no collecting source and no timer. The source's report is the only outcome.
TEST_F(CollectionControl, ASourceWhoseWorkerCannotStartStopsTheStart)
{
    ScriptedSource* source = OneSensorRun(0.05, 1.0);
    ScriptedDevice* device = source->Device();
    // The device stays taken until the start has given up waiting for it.
    device->HoldLockOnAnotherThread();
    ClearPendingMessages();
    DeleteAllPendingMessages();

    EXPECT_EQ(Command(kMsgStartCollection), -1);
    // The lock holder is joined before the checks, so its thread has ended even if one of them
    // fails.
    device->JoinLockHolder();
    EXPECT_FALSE(Collecting());
    EXPECT_FALSE(source->IsCollecting());
    EXPECT_FALSE(Coordinator()->GetCollectionUITimer().IsRunning());
    bool reported = false;
    // The message carries a pointer to the source ID. It is tested for null before it is read, and
    // the ID must be that of this source.
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == kMsgTroubleCommunicating && record.Data != nullptr &&
            *static_cast<uint32_t*>(record.Data) == source->GetID())
            reported = true;
    EXPECT_TRUE(reported) << "the source tells its trouble";
}

// A 1 s run with the flag set would bring the question at the next start. Once the document is
// cleared, the flag no longer describes the data, so it must fall with the settings.
TEST_F(CollectionControl, DefaultSettingsForgetThatASensorCameDuringTheLatestRun)
{
    OneSensorRun(0.05, 100.0);
    PreviousRun(1.0);
    Coordinator()->sensorAddedToFilledLatestSet = true;
    // The document was cleared: default collection settings.
    MessageToID(kStdTypeMBLBrain, kMsgDocumentClearDone, nullptr);
    EXPECT_FALSE(Coordinator()->sensorAddedToFilledLatestSet);
}
