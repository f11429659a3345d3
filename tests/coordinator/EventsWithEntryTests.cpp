// The Keep command of an events collection: the entry dialog, the row it
// adds, the numbered selected events, the averaging countdown (message 297)
// with its progress window, and the entry column found after a rename.
#include "tests/coordinator/EventsWithEntrySupport.h"

#include <cwchar>

#include "core/foundation/GTextUtils.h"

// Drives the Keep command through the fixture and reads the outcome from the columns' cells, the
// document's modified flag and the coordinator's countdown state. A test adds the sensor, sets the
// mode through the dialog, starts collecting and then keeps. Between two keeps a coordinator tick
// lets the sensor offer a new reading. Countdown seconds are sent by hand as messages, so no test
// waits for real time to pass. Tests that loop over cases stop the collection at the end of each
// pass, because starting and stopping are the same toggle command.
TEST_F(EventsWithEntry, KeepWithoutACollectionDoesNothing)
{
    struct Case
    {
        const char* name;
        bool averaging;
    };
    // Both ways of keeping are tried, since the refusal has to come before the entry dialog and
    // also before the countdown begins.
    const Case cases[] = {{"kept at once", false}, {"averaged", true}};
    SensorSource();
    EntryMode();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set straight on the record, so one pass through the set-up dialog serves both cases.
        Record().EWEAverageData = c.averaging;
        // Cleared so that a set flag further down can come only from the keep.
        fDocument->SetModified(false);
        const std::vector<GShownDialog> shown = KeepWith(L"1");
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(EntryColumn()->GetCellCount(), 0u);
        EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 0u);
        EXPECT_FALSE(fDocument->IsModified());
        // With averaging on, a keep that went ahead would leave a progress window and a running
        // timer even though no cell had been added yet.
        EXPECT_EQ(Coordinator()->GetAveragingProgress(), nullptr);
        EXPECT_FALSE(Coordinator()->GetOneSecondTimer().IsRunning());
    }
}

TEST_F(EventsWithEntry, AKeepAddsTheEntryAndTheReadingInOneRow)
{
    ScriptedSource* source = SensorSource();
    EntryMode();
    Start();
    // Read before the keep, so the kept cell can be compared exactly; the tolerance of 1e-9
    // applies only to the sensor's constant 2.5.
    const double reading = ColumnOf(fVolts)->GetCachedValue();
    ASSERT_NEAR(reading, kReading, 1e-9);
    EXPECT_TRUE(MayKeep());
    fDocument->SetModified(false);
    SEventsWithEntry seen;

    // The record is copied into seen before the entry is typed, so seen shows what the dialog
    // opened with and not 12.5.
    const std::vector<GShownDialog> shown = KeepWith(L"12.5", -5, &seen);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().kind, L"GEventsWithEntryDlg");
    EXPECT_FALSE(seen.isGelAnalysis);
    EXPECT_EQ(seen.numColumns, 1u);
    EXPECT_EQ(seen.columnUnits[0], L"mL");
    EXPECT_EQ(seen.valueTexts[0], GetStringByKey(L"IDSX_BLANK"));
    EXPECT_EQ(Values(EntryColumn()), std::vector<double>{12.5});
    EXPECT_EQ(Values(ColumnOf(fVolts)), std::vector<double>{reading});
    EXPECT_TRUE(fDocument->IsModified());
    EXPECT_TRUE(Collecting());
    EXPECT_FALSE(source->discardCollectedData) << "the source takes its points again";

    // The next row starts from fresh readings.
    CoordinatorTick();
    KeepWith(L"13");
    EXPECT_EQ(Values(EntryColumn()), (std::vector<double>{12.5, 13.0}));
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 2u);
    Stop();
}

TEST_F(EventsWithEntry, TheLabelIsTheShortNameOnlyForANameOverEighteenCharacters)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* shortName;
        const wchar_t* label;
    };
    // The limit is exclusive: 18 characters still show the full name, 19 switch to the short one.
    // Without a short name the full name stays, so the label never becomes empty.
    const Case cases[] = {
        {L"Added Volume Total", L"Vol A", L"Added Volume Total"},    // 18
        {L"Added Volume Totals", L"Vol A", L"Vol A"},                // 19
        {L"Added Volume Totals", L"", L"Added Volume Totals"},       // no short name
    };
    SensorSource();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        EntryMode({c.name, c.shortName, L"mL"});
        Start();
        SEventsWithEntry seen;
        KeepWith(L"1", -5, &seen);
        EXPECT_EQ(seen.columnNames[0], c.label);
        // Start sends a toggle; if this pass left the collection running, the next Start would end
        // it instead of beginning a new one.
        Stop();
    }
}

TEST_F(EventsWithEntry, AnEntryThatIsNoNumberMakesTheColumnAText)
{
    SensorSource();
    EntryMode();
    Start();
    KeepWith(L"12.5");
    // Shows that a number leaves the type alone, so the change to text below is the work of the
    // second entry.
    ASSERT_NE(EntryColumn()->GetDataType(), kColumnDataText);
    CoordinatorTick();

    KeepWith(L"abc");

    GColumn* entry = EntryColumn();
    EXPECT_EQ(entry->GetDataType(), kColumnDataText);
    ASSERT_EQ(entry->GetCellCount(), 2u);
    cppstring text;
    ASSERT_TRUE(entry->GetTextAt(1, &text));
    EXPECT_EQ(text, L"abc");
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 2u) << "the reading is kept with it";
    Stop();
}

TEST_F(EventsWithEntry, AClockTimeEntryIsKeptAsTheTimeSinceTheColumnsStart)
{
    struct Case
    {
        const wchar_t* units;
        double kept;
    };
    // From 12:00:00 to 12:01:30 is 90 seconds, kept as 90 in seconds and as 90 / 60 = 1.5 in
    // minutes.
    const Case cases[] = {{L"s", 90.0}, {L"min", 1.5}};
    // The typed clock time is read in the local zone; in another zone the difference from the
    // column's start would be off by the zone's offset.
    ScopedTimeZone utc("UTC0");
    // 2026-01-10 12:00:00 UTC.
    constexpr int32_t kStart = 1768046400;
    SensorSource();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.units, c.units + wcslen(c.units)));
        EntryMode({L"Clock", L"C", c.units});
        Start();
        // A clock-time column counting from noon.
        GColumn* entry = EntryColumn();
        ASSERT_NE(entry, nullptr);
        // The type, start and format are put on the column before the keep, because they decide
        // how the typed text is read; the format has the same layout as the entry below.
        entry->SetDataType(kColumnDataTime);
        entry->startTime = kStart;
        entry->timeOfDayFormat = L"MM/DD/YY hh:mm:ss";
        entry->SetUnits(c.units);
        SEventsWithEntry seen;

        KeepWith(L"01/10/26 12:01:30", -5, &seen);

        // Whole seconds, the fraction cut off. The comparison needs the fixture's clock to stand
        // in the same second as when the dialog opened.
        const int32_t now = int32_t(fClock.Microseconds() / 1000000);
        EXPECT_EQ(seen.valueTexts[0], ConvertToTimeOfDayFormat(0, L"MM/DD/YY hh:mm:ss", now, true))
            << "the entry starts as the present clock time";
        ASSERT_EQ(entry->GetCellCount(), 1u);
        EXPECT_DOUBLE_EQ(entry->GetCell(0).value, c.kept);
        EXPECT_NE(entry->GetDataType(), kColumnDataText);
        Stop();
    }
}

TEST_F(EventsWithEntry, AnEmptyEntryMakesTheColumnATextWithAnEmptyCell)
{
    SensorSource();
    EntryMode();
    Start();
    KeepWith(L"");
    GColumn* entry = EntryColumn();
    ASSERT_EQ(entry->GetCellCount(), 1u);
    EXPECT_EQ(entry->GetDataType(), kColumnDataText);
    // Starts as something other than empty, so the empty text below proves that the call wrote to
    // it.
    cppstring text = L"x";
    ASSERT_TRUE(entry->GetTextAt(0, &text));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 1u);
    Stop();
}

TEST_F(EventsWithEntry, CancelInTheEntryDialogAddsNoRow)
{
    ScriptedSource* source = SensorSource();
    EntryMode();
    Start();
    fDocument->SetModified(false);

    KeepWith(L"12.5", -6);

    EXPECT_EQ(EntryColumn()->GetCellCount(), 0u);
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 0u) << "no reading either";
    EXPECT_FALSE(fDocument->IsModified());
    EXPECT_TRUE(Collecting());
    // The cancelled path must end the pause in the source as well, otherwise the next keep would
    // have no new reading to take.
    EXPECT_FALSE(source->discardCollectedData);
    CoordinatorTick();
    KeepWith(L"7");
    EXPECT_EQ(Values(EntryColumn()), std::vector<double>{7.0}) << "the next keep works";
    Stop();
}

TEST_F(EventsWithEntry, SelectedEventsWithoutTimeAreNumberedOneTwoThree)
{
    ScriptedSource* source = SensorSource();
    SelectedEventsMode(false, false);
    Start();
    for (int i = 0; i < 3; ++i)
    {
        // The typed text goes nowhere here: the mode numbers its rows itself, so the editor that
        // would enter it has no dialog to run for.
        EXPECT_TRUE(KeepWith(L"").empty()) << "no entry dialog";
        CoordinatorTick();
    }
    ASSERT_NE(RowIndexColumn(), nullptr);
    EXPECT_EQ(Values(RowIndexColumn()), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 3u);
    EXPECT_TRUE(source->eweProcessingEnabled) << "the source offers readings again";
    Stop();
}

TEST_F(EventsWithEntry, AveragingCountsTenSecondsInTheProgressWindowThenKeeps)
{
    SensorSource();
    SelectedEventsMode(false, true);
    Start();
    ASSERT_TRUE(MayKeep());
    // Begins the countdown and returns with no row added; the row comes with the last tick.
    Keep();

    GProgressMonitor* progress = Coordinator()->GetAveragingProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->GetShownState().visible);
    EXPECT_EQ(progress->GetShownState().title, GetStringByKey(L"IDSX_AVERAGE_DATA_PROGRESS"));
    EXPECT_EQ(progress->GetShownState().maximum, 10u);
    EXPECT_TRUE(Coordinator()->GetOneSecondTimer().IsRunning());
    EXPECT_TRUE(Coordinator()->IsKeepValueAveraging());
    EXPECT_FALSE(MayKeep()) << "no second keep while averaging";

    // Ticks 1 to 9 just move the window on; the tenth, sent after the loop, keeps the row.
    for (uint32_t second = 1; second < 10; ++second)
    {
        Coordinator()->Message(kMsgKeepValueCountdownTick, nullptr);
        // Must stop the test on failure, since the next line reads through the pointer.
        ASSERT_EQ(Coordinator()->GetAveragingProgress(), progress);
        EXPECT_EQ(progress->Value, second);
        EXPECT_EQ(RowIndexColumn()->GetCellCount(), 0u) << "nothing kept yet";
    }
    Coordinator()->Message(kMsgKeepValueCountdownTick, nullptr);

    EXPECT_EQ(Values(RowIndexColumn()), std::vector<double>{1.0});
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 1u);
    // From here on the progress pointer taken earlier must not be used.
    EXPECT_EQ(Coordinator()->GetAveragingProgress(), nullptr) << "the window is gone";
    EXPECT_FALSE(Coordinator()->GetOneSecondTimer().IsRunning());
    EXPECT_FALSE(Coordinator()->IsKeepValueAveraging());
    Stop();
}

TEST_F(EventsWithEntry, AnAveragingTimeBelowASecondKeepsAfterOneTick)
{
    struct Case
    {
        const char* setting;
        int ticks;
    };
    // The setting is cut to whole seconds and raised to at least one: 3.7 gives 3 ticks, while
    // 0.5, 0 and -3 all give 1.
    const Case cases[] = {{"0.5", 1}, {"0", 1}, {"-3", 1}, {"3.7", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        ScopedSupportSetting setting("IDSX_DATA_COLLECT_AVERAGE_DATA_SECONDS", c.setting);
        // The sensor and mode are set up in the first pass only; later passes find fVolts set and
        // reuse both.
        if (fVolts == nullptr)
        {
            SensorSource();
            SelectedEventsMode(false, true);
        }
        Start();
        const uint32_t rows = RowIndexColumn()->GetCellCount();
        Keep();
        // Sends all ticks but the last: two for 3.7, none for the one-tick cases. The row count
        // must not have moved by then.
        for (int i = 1; i < c.ticks; ++i)
            Coordinator()->Message(kMsgKeepValueCountdownTick, nullptr);
        EXPECT_EQ(RowIndexColumn()->GetCellCount(), rows);
        Coordinator()->Message(kMsgKeepValueCountdownTick, nullptr);
        EXPECT_EQ(RowIndexColumn()->GetCellCount(), rows + 1) << "kept at the last tick";
        EXPECT_FALSE(Coordinator()->IsKeepValueAveraging());
        EXPECT_FALSE(Coordinator()->GetOneSecondTimer().IsRunning());
        Stop();
    }
}

TEST_F(EventsWithEntry, StoppingDuringTheCountdownEndsItWithoutKeeping)
{
    SensorSource();
    SelectedEventsMode(false, true);
    Start();
    Keep();
    ASSERT_NE(Coordinator()->GetAveragingProgress(), nullptr);
    Command(kMsgCollectionToggle);
    EXPECT_EQ(Coordinator()->GetAveragingProgress(), nullptr);
    EXPECT_FALSE(Coordinator()->IsKeepValueAveraging());
    // A tick that arrives after the stop has to find no countdown and add nothing.
    Coordinator()->Message(kMsgKeepValueCountdownTick, nullptr);
    EXPECT_EQ(RowIndexColumn()->GetCellCount(), 0u);
}

TEST_F(EventsWithEntry, ARenamedEntryColumnIsStillFoundByItsTag)
{
    SensorSource();
    EntryMode();
    GColumn* entry = EntryColumn();
    ASSERT_NE(entry, nullptr);
    entry->SetName(L"Volume 2", true);
    // Confirming the settings unchanged forgets the columns' IDs.
    SetUpCollection([](GCollectionRecord*) {});
    Start();

    KeepWith(L"4");

    // The column pointer was taken before the rename, so the value landing there shows that the
    // same column was found and no second one filled.
    EXPECT_EQ(Values(entry), std::vector<double>{4.0});
    EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 1u);
    Stop();
}
