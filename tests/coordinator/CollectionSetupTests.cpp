// Experiment > Data Collection Setup: the collection dialog edits a copy of
// the settings; after OK the latest run, the primary columns, the graphs of
// the run and the undo history follow the change.  The dialog is answered
// through its editor; scripted sources stand for the hardware.
#include "tests/coordinator/CollectionSetupSupport.h"

// Both cases begin from the same settings and a stored run of two points, so what differs
// afterwards comes from the dialog. The run's values, its time column ID and the number of data
// sets must come through unchanged, while the settings, the graph's X axis and the undo history
// follow the new values.
TEST_F(CollectionSetup, ARateOrLengthChangeKeepsTheRunAndTellsTheGraphs)
{
    struct Case
    {
        const char* name;
        double deltaT;
        double length;
        uint32_t samples;
    };
    // The sample count includes both ends of the run: 10.0 / 0.1 gives 100 intervals and so 101
    // samples, and 20.0 / 0.05 gives 400 intervals and 401 samples. The field a row does not
    // change repeats its starting value, 10.0 or 0.05.
    const Case cases[] = {
        {"rate", 0.1, 10.0, 101},
        {"length", 0.05, 20.0, 401},
    };
    OneSensorRun(0.05, 10.0);
    GUIGraphCartesian* graph = TimeGraph(10.0);
    ASSERT_NE(graph, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TimeBased(0.05, 10.0);
        PreviousRun(5.0);
        // The graph outlives a pass, so its axis goes back to the old length before the dialog
        // runs.
        graph->SetXMax(10.0, false);
        const uint32_t timeID = Latest()->GetTimeColumnID();
        // Cleared by hand, so that finding it set later proves the set-up command did it.
        LatestTimeColumn()->timePrecisionFromRate = false;
        // Puts a step into the history; without it the later count of 0 would prove nothing.
        fBrain.Get()->RecordComboUndo(L"Edit", true, false);
        ASSERT_GT(fBrain.Get()->GetUndoCount(), 0u);
        fDocument->SetModified(false);
        const size_t setsBefore = World()->GetChildCount();
        // Emptied last, after the preparations, so that a live read-out message found below was
        // posted by the set-up command.
        ClearPendingMessages();
        DeleteAllPendingMessages();

        const std::vector<GShownDialog> shown = SetUpCollection([&](GCollectionRecord* record) {
            record->SetDeltaT(c.deltaT);
            record->SetMaxDuration(c.length);
        });

        // Has to be an ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(shown.size(), 1u) << "no question about the latest run";
        EXPECT_EQ(shown.front().kind, L"GDataCollectionDialog");
        EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 5.0})) << "the run stays";
        EXPECT_EQ(Values(ColumnOf(fVolts)), (std::vector<double>{1.0, 2.0}));
        EXPECT_EQ(World()->GetChildCount(), setsBefore) << "nothing stored";
        EXPECT_EQ(Latest()->GetTimeColumnID(), timeID) << "no column rebuilt";
        EXPECT_TRUE(LatestTimeColumn()->timePrecisionFromRate) << "the next start sets the time places";
        EXPECT_DOUBLE_EQ(Record().DeltaT, c.deltaT);
        EXPECT_DOUBLE_EQ(Record().MaxDuration, c.length);
        EXPECT_EQ(Record().NumSamples, c.samples);
        EXPECT_DOUBLE_EQ(graph->GetXMax(), c.length) << "359 carried the old and the new length";
        EXPECT_TRUE(fDocument->IsModified());
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << "the undo history is cleared";
        EXPECT_TRUE(PostedToCoordinator(kMsgStartLiveReadouts));
    }
}

// A new time unit, unlike a new rate or length, does not leave the run in place: the old points go
// into a data set of their own and the latest run starts empty with a new time column.
TEST_F(CollectionSetup, ATimeUnitChangeStoresTheRunWithoutAskingAndRebuildsTheTimeColumn)
{
    OneSensorRun(0.05, 120.0);
    PreviousRun(90.0);
    const size_t setsBefore = World()->GetChildCount();

    // No answers beyond OK are scripted, and a question box would show up as a second entry in the
    // list.
    const std::vector<GShownDialog> shown =
        SetUpCollection([](GCollectionRecord* record) { record->TimeUnit = kTimeUnitMinutes; });

    ASSERT_EQ(shown.size(), 1u) << "stored without a question";
    EXPECT_EQ(World()->GetChildCount(), setsBefore + 1) << "the run was stored";
    // Looked up after the command, since a column pointer taken before it may not outlive the
    // rebuild.
    GColumn* time = LatestTimeColumn();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetCellCount(), 0u) << "the latest run is empty";
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 0u);
    EXPECT_EQ(time->GetUnits(), GetTimeUnitName(kTimeUnitMinutes, true, false)) << "the time column was rebuilt";
    EXPECT_EQ(time->collectionTimeUnit, kTimeUnitMinutes);
    EXPECT_EQ(Record().TimeUnit, kTimeUnitMinutes);
}

// With SelectedEventTime off the run has a row number column in place of time, so a new time unit
// gives no reason to rebuild it. The run is still stored and emptied.
TEST_F(CollectionSetup, InNumberedSelectedEventsAUnitChangeStoresAndEmptiesTheRunButRebuildsNothing)
{
    OneSensorRun(0.05, 10.0);
    SetUpCollection([](GCollectionRecord* record) {
        record->UserCollectMode = kCollectModeSelectedEvents;
        record->SelectedEventTime = false;
        record->SelectedEventHeader = {L"Event", L"E", L""};
    });
    GColumn* numbers = Tagged(L"RowIndex");
    ASSERT_NE(numbers, nullptr);
    // Fills two rows in both columns, so that the run has something to store.
    numbers->SetValueAt(0, 1.0);
    numbers->SetValueAt(1, 2.0);
    ColumnOf(fVolts)->SetValueAt(0, 1.0);
    ColumnOf(fVolts)->SetValueAt(1, 2.0);
    const uint32_t numbersID = numbers->GetID();
    // A rebuild would protect it again.
    numbers->isProtected = false;
    // Counted after the switch to selected events, so the one extra data set belongs to the unit
    // change alone.
    const size_t setsBefore = World()->GetChildCount();

    const std::vector<GShownDialog> shown =
        SetUpCollection([](GCollectionRecord* record) { record->TimeUnit = kTimeUnitMinutes; });

    EXPECT_EQ(shown.size(), 1u) << "stored without a question";
    EXPECT_EQ(World()->GetChildCount(), setsBefore + 1);
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 0u);
    ASSERT_NE(Tagged(L"RowIndex"), nullptr);
    EXPECT_EQ(Tagged(L"RowIndex")->GetID(), numbersID);
    EXPECT_FALSE(Tagged(L"RowIndex")->isProtected) << "no rebuild";
}

TEST_F(CollectionSetup, TriggeringStaysOnlyInTimeBasedMode)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        bool triggering;
    };
    const Case cases[] = {
        {"time based", kCollectModeTimeBased, true},
        {"events with entry", kCollectModeEventsWithEntry, false},
        {"selected events", kCollectModeSelectedEvents, false},
    };
    ScriptedSource* source = OneSensorRun(0.05, 10.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TimeBased(0.05, 10.0);
        Latest();
        // The pass before leaves the mark set, so it is cleared for the check to mean anything.
        fVolts->isTriggerSensor = false;

        const std::vector<GShownDialog> shown = SetUpCollection([&](GCollectionRecord* record) {
            record->UserCollectMode = c.mode;
            record->TriggerEnabled = true;
            // The edited copy names the trigger sensor by source ID and index. After OK the choice
            // lives on as the sensor's own mark, in all three modes, and the record reads 0 and -1
            // again.
            record->Trigger.TriggerState = int32_t(source->GetID());
            record->Trigger.TriggerIndex = 1;
        });

        EXPECT_EQ(shown.size(), 1u) << "an empty run needs no question";
        EXPECT_EQ(Record().UserCollectMode, c.mode);
        EXPECT_EQ(Record().TriggerEnabled, c.triggering);
        EXPECT_TRUE(fVolts->isTriggerSensor) << "the chosen trigger sensor is marked";
        EXPECT_EQ(Record().Trigger.TriggerState, 0) << "the record does not keep the sensor";
        EXPECT_EQ(Record().Trigger.TriggerIndex, -1);
    }
}

TEST_F(CollectionSetup, CancelTouchesNothing)
{
    struct Case
    {
        const char* name;
        bool answerHook;
    };
    const Case cases[] = {{"the Cancel button", true}, {"no answer at all", false}};
    OneSensorRun(0.05, 10.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PreviousRun(5.0);
        fBrain.Get()->RecordComboUndo(L"Edit", true, false);
        const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
        fDocument->SetModified(false);
        // A copy by value, taken before the dialog, so later changes to the record cannot reach
        // it.
        const GCollectionRecord before = Record();
        const size_t setsBefore = World()->GetChildCount();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        // Alters the mode, the unit and the length together; a new unit accepted by mistake would
        // also store the run and show in the data set count.
        auto edit = [](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeEventsWithEntry;
            record->TimeUnit = kTimeUnitMinutes;
            record->SetMaxDuration(99.0);
        };

        if (c.answerHook)
            EXPECT_EQ(SetUpCollection(edit, -6).size(), 1u);
        else
        {
            // SetUpCollection scripts an answer in every call, so the case without one sets the
            // editor and sends the command itself.
            SetDataCollectionDialogEditor(edit);
            EXPECT_TRUE(DispatchMenuCommand(L"xCfg", false));
            SetDataCollectionDialogEditor(nullptr);
        }

        EXPECT_TRUE(Record().IsSameAs(before));
        EXPECT_EQ(Record().UserCollectMode, kCollectModeTimeBased);
        EXPECT_DOUBLE_EQ(Record().MaxDuration, 10.0);
        EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 5.0}));
        EXPECT_EQ(World()->GetChildCount(), setsBefore);
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoSteps);
        EXPECT_FALSE(fDocument->IsModified());
        EXPECT_FALSE(PostedToCoordinator(kMsgStartLiveReadouts));
    }
}

TEST_F(CollectionSetup, NewSettingsDuringACollectionStopItFirst)
{
    struct Case
    {
        const char* name;
        int answer;
        bool collecting;
    };
    const Case cases[] = {{"OK stops the run", -5, false}, {"Cancel lets it run", -6, true}};
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TimeBased(0.05, 100.0);
        SetCollectWarningDialogEditor([](SCollectWarning* warning) { warning->choice = 1; });
        {
            // The block ends these scripted dialogs before SetUpCollection makes its own.
            ScriptedDialogs dialogs;
            ASSERT_EQ(Command(kMsgStartCollection), 0);
        }
        SetCollectWarningDialogEditor(nullptr);
        // Lets some points come in, which the cell count check below relies on.
        for (int i = 0; i < 5; ++i)
            CoordinatorTick();

        SetUpCollection([](GCollectionRecord* record) { record->SetMaxDuration(50.0); }, c.answer);

        EXPECT_EQ(Collecting(), c.collecting);
        EXPECT_EQ(source->IsCollecting(), c.collecting) << "no run is left without its worker";
        // The run starts with a length of 100; OK brings the edited 50, and Cancel keeps 100.
        EXPECT_DOUBLE_EQ(Record().MaxDuration, c.collecting ? 100.0 : 50.0);
        EXPECT_GT(TimeColumn()->GetCellCount(), 0u) << "the points collected stay";
        // After Cancel the collection is still running and must end before the next pass or the
        // teardown.
        Command(kMsgStopCollection);
    }
}
