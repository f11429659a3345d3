// The message boxes of the collection set-up and of Keep: the question
// about the latest run when the mode changes, the message when a column the
// keep fills is missing, and the pause question after a counting sensor's
// kept event.
#include "tests/coordinator/EventsWithEntrySupport.h"

namespace
{
// These equal GTK's response codes for Yes and No, which a scripted answer to a question box has
// to use.
constexpr int kYes = -8;
constexpr int kNo = -9;
}

using CollectionSetupQuestion = CollectionSetup;
using KeepQuestion = EventsWithEntry;

TEST_F(CollectionSetupQuestion, SwitchingToEventsWithEntryAsksAboutTheRunAndAlwaysEmptiesIt)
{
    struct Case
    {
        const char* name;
        int answer;
        bool stored;
    };
    const Case cases[] = {{"Yes stores it", kYes, true}, {"No drops it", kNo, false}};
    OneSensorRun(0.05, 10.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The round before left the record in events-with-entry mode. The question belongs to a
        // change of mode, so each round goes back to time based and makes a run to ask about.
        TimeBased(0.05, 10.0);
        PreviousRun(5.0);
        // Counted in every round, because the Yes round leaves one more data set behind: from n
        // sets it ends at n + 1, and the No round then starts and ends at n + 1.
        const size_t setsBefore = World()->GetChildCount();

        const std::vector<GShownDialog> shown = SetUpCollection(
            [](GCollectionRecord* record) { record->UserCollectMode = kCollectModeEventsWithEntry; }, -5,
            {c.answer});

        // The first entry is the set-up dialog, answered with -5, and the second the question,
        // answered by the case.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].kind, L"YesNo");
        EXPECT_EQ(shown[1].text, GetStringByKey(L"IDSX_STORE_LATEST_RUN"));
        EXPECT_EQ(World()->GetChildCount(), setsBefore + (c.stored ? 1 : 0));
        EXPECT_EQ(ColumnOf(fVolts)->GetCellCount(), 0u) << "the latest run is emptied either way";
        EXPECT_EQ(Record().UserCollectMode, kCollectModeEventsWithEntry);
    }
}

TEST_F(KeepQuestion, AMissingColumnAddsNothingAndSaysSo)
{
    struct Case
    {
        const char* name;
        bool entries;
        const wchar_t* tag;
    };
    // Each mode fills a different column beside the readings. Losing either one must stop the
    // whole keep, so that no row is left with a reading but without its partner.
    const Case cases[] = {
        {"the entry column", true, L"EWE1"},
        {"the time of the selected events", false, L"Time"},
    };
    SensorSource();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.entries)
            EntryMode();
        else
            SelectedEventsMode(true, false);
        // The collection starts with its columns complete, and the column is deleted while it
        // runs. Deleting it earlier would not test the keep.
        Start();
        // Not through Latest(), which would make the time column again.
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        GColumn* readings = ColumnOf(fVolts);
        GColumn* missing = Tagged(c.tag);
        ASSERT_NE(missing, nullptr);
        // The pointer in missing must not be used after this line.
        latest->DeleteChildByID(missing->GetID());
        // The count and the modified flag are taken after the deletion, so what changes from here
        // on comes from the keep alone.
        const uint32_t kept = readings->GetCellCount();
        fDocument->SetModified(false);

        const std::vector<GShownDialog> shown = KeepWith(L"1");

        // A single box also shows that the column is checked before the entry is asked for;
        // otherwise the entry dialog would be listed first.
        ASSERT_EQ(shown.size(), 1u) << "no entry dialog";
        EXPECT_EQ(shown.front().kind, L"MessageBox");
        EXPECT_EQ(shown.front().text, GetStringByKey(L"IDSX_KEEP_COLUMN_MISSING"));
        EXPECT_EQ(readings->GetCellCount(), kept) << "no reading kept";
        EXPECT_FALSE(fDocument->IsModified());
        EXPECT_TRUE(Collecting()) << "the collection goes on";
        // The refused keep leaves the collection running, and the next round has to change the
        // mode and start afresh.
        Stop();
    }
}

TEST_F(KeepQuestion, ACountingSensorPausesAfterEachKeptEvent)
{
    struct Case
    {
        const char* name;
        int button;
        bool collecting;
    };
    // The button is an index into the list checked below: 0 is Continue and 1 is Stop Collection.
    const Case cases[] = {{"Continue", 0, true}, {"Stop Collection", 1, false}};
    auto* source = AddOwnSource<CountingSource>();
    SensorSource(source);
    SelectedEventsMode(false, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        // Set up after Start(), so that only boxes shown by the keep are counted.
        ScriptedDialogs dialogs({c.button});
        Keep();

        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const GShownDialog& asked = dialogs.Shown().front();
        EXPECT_EQ(asked.kind, L"Custom");
        EXPECT_EQ(asked.title, GetStringByKey(L"IDSX_COLLECTION_PAUSED"));
        EXPECT_EQ(asked.text, GetStringByKey(L"IDSX_PAUSE_AFTER_COLLECT"));
        EXPECT_EQ(asked.buttons, (std::vector<cppstring>{GetStringByKey(L"IDSX_CONTINUE"),
                                                         GetStringByKey(L"IDSX_STOP_COLLECTION")}));
        // The row index is 1 in the second round too, not 2, so a new start does not go on from
        // the event kept before.
        EXPECT_EQ(Values(RowIndexColumn()), std::vector<double>{1.0}) << "the event was kept first";
        EXPECT_EQ(Collecting(), c.collecting);
        EXPECT_EQ(source->IsCollecting(), c.collecting);
        // Whichever button was pressed, the source must come out of the pause with its data no
        // longer discarded and its event processing on. A flag left over would spoil the next kept
        // event.
        EXPECT_FALSE(source->discardCollectedData);
        EXPECT_TRUE(source->eweProcessingEnabled);
        Stop();
    }
}
