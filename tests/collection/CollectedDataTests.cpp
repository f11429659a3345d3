// The collected points of a run taken from the handlers' shared lists into
// the columns of the latest run, as the coordinator's 30 ms update drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/LockHolder.h"
#include "tests/support/RecorderTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// A NaN stands for a cell without a number. It is unequal even to itself, so tests compare cells
// through HoldsValues and not with a plain vector comparison.
const double kGap = std::numeric_limits<double>::quiet_NaN();

// The handler with its thinning phase in view.
class ThinningHandler : public GMBLCollectHandler
{
public:
    using GMBLCollectHandler::GMBLCollectHandler;
    // The phase is atomic in the base class and is read here without the list lock.
    uint8_t ThinParity() const { return fThinParity.load(); }
};

// The column's cells are the values (NaN for a cell without a number).
::testing::AssertionResult HoldsValues(const GColumn* column, const std::vector<double>& values)
{
    const std::vector<double> cells = CellValues(column);
    // The lengths must agree as well, so a missing or extra row at the end fails even if the
    // shared rows match.
    bool same = cells.size() == values.size();
    for (size_t i = 0; same && i < cells.size(); ++i)
        same = cells[i] == values[i] || (std::isnan(cells[i]) && std::isnan(values[i]));
    if (same)
        return ::testing::AssertionSuccess();
    // The failure text lists the cells as found, which shows a shifted row at a glance.
    std::string text = "cells:";
    for (double v : cells)
        text += " " + std::to_string(v);
    return ::testing::AssertionFailure() << text;
}
}

// The worker thread is replaced by Feed, which puts points into a handler's shared lists. A test
// then calls MBLProcessCollectedData on the source for one tick and checks the columns, the
// announcements to listeners and the messages to the main window.
class CollectedDataTest : public ::testing::Test
{
protected:
    // One device source of the latest run: its handler and its sensor columns.
    struct Source
    {
        ScriptedSource* source = nullptr;
        ThinningHandler* handler = nullptr;
        std::vector<GColumn*> columns;
    };

    CollectedDataTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        // The recorder takes the main window's place, so messages meant for the window can be
        // counted.
        fLog = new CollectionWindowRecorder();
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fLog);
        fCoordinator = fBrain.Get()->GetMBLBrain();
        // This uses fCoordinator, so it has to come after the line above.
        MakeRun();
        Settings().DeltaT = 0.05;
        // The end lies far beyond the times fed by most tests, so a run does not end by accident;
        // tests about the end set their own.
        fCoordinator->SetRunEndTime(1000.0);
    }
    ~CollectedDataTest() override
    {
        ClearPendingMessages();
        DeleteAllPendingMessages();
        // Sources go before the run's data, in the same order as between two cases.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
    }

    // This is the coordinator's own record, so a change takes effect at once. NextCase does not
    // reset it, and a loop over cases has to set every setting it varies.
    GCollectionRecord& Settings() { return fCoordinator->GetCollectionRecord(); }

    // The latest run with its time column alone.
    void MakeRun()
    {
        fLatest = fCoordinator->FindOrCreateLatestDataSet();
        fTime = AddNamedColumn(fLatest, L"Time");
        fTime->userCreated = false;
        fTime->matchTag = L"Time";
    }
    // Sources and run gone; a new run for the next case.
    void NextCase()
    {
        ClearPendingMessages();
        // Pointers from Listen are invalid from here on, as are the columns and handlers of the
        // former case. The messages in fLog, the settings and the run end are kept.
        fRecorders.clear();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
        MakeRun();
    }

    // A scripted source with a handler and sensor columns named as given;
    // its shared lists: the time element (when the run has a time column),
    // then one element per column.
    Source AddSource(const std::vector<cppstring>& names, bool withTime = true)
    {
        Source s;
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        const uint32_t id = server->NewMBLSource(kStdTypeSourceMBLTessora, nullptr);
        s.source = dynamic_cast<ScriptedSource*>(FindObjectByID(id));
        EXPECT_NE(s.source, nullptr);
        // On failure the handler stays null and the column list empty.
        if (s.source == nullptr)
            return s;
        s.handler = new ThinningHandler(s.source);
        s.source->SetCollectHandler(s.handler);
        for (const cppstring& name : names)
        {
            GColumn* column = AddNamedColumn(fLatest, name);
            column->userCreated = false;
            column->sensorColumn = true;
            column->sensorInputColumn = true;
            // The link from column to source is by ID, as is the link from each shared element to
            // its column below.
            column->SetDataSourceID(s.source->GetID());
            s.columns.push_back(column);
        }
        StLockSharedData lock(s.handler, 0);
        EXPECT_TRUE(lock.locked);
        std::vector<SharedDataElement>& shared = s.handler->SharedData();
        // Events with entry use a source without a time element; its first shared element is then
        // the first sensor.
        if (withTime)
        {
            shared.emplace_back();
            shared.back().ColumnID = int32_t(fTime->GetID());
        }
        for (size_t i = 0; i < s.columns.size(); ++i)
        {
            shared.emplace_back();
            shared.back().ColumnID = int32_t(s.columns[i]->GetID());
            // Channels count from 1, because 0 is the time element's. With a time element, the
            // index in the list equals the channel: for Force and Position these are 1 and 2.
            shared.back().SensorChannel = int32_t(i + 1);
        }
        return s;
    }

    // The worker's hand-over: new points appended to each element in order.
    static void Feed(const Source& s, const std::vector<std::vector<double>>& points)
    {
        StLockSharedData lock(s.handler, 0);
        ASSERT_TRUE(lock.locked);
        std::vector<SharedDataElement>& shared = s.handler->SharedData();
        // The points need one list per element, an empty one where nothing is new. A failed
        // assertion leaves Feed but not the calling test.
        ASSERT_EQ(shared.size(), points.size());
        for (size_t i = 0; i < shared.size(); ++i)
        {
            // New points are added behind those not yet taken, so two feeds without a tick between
            // them lose nothing.
            shared[i].Values.insert(shared[i].Values.end(), points[i].begin(), points[i].end());
            if (!points[i].empty())
                shared[i].LatestValue = points[i].back();
        }
    }
    static size_t WaitingPoints(const Source& s)
    {
        StLockSharedData lock(s.handler, 0);
        // The count runs over all elements: two rows of time and force make four waiting points.
        size_t n = 0;
        for (const SharedDataElement& element : s.handler->SharedData())
            n += element.Values.size();
        return n;
    }

    AnnouncementRecorder* Listen(GStdObject* object)
    {
        // The fixture owns the recorder and the object knows it by ID, so the returned pointer
        // must not be deleted by the test.
        fRecorders.emplace_back(new AnnouncementRecorder());
        object->AddBroadcastTo(fRecorders.back()->GetID());
        return fRecorders.back().get();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ScopedScriptedSourceClass fSourceClass{kStdTypeSourceMBLTessora, kTagMBLTessoraSource};
    GDocument* fDocument = nullptr;
    CollectionWindowRecorder* fLog = nullptr;
    GMBLBrain* fCoordinator = nullptr;
    GDataSet* fLatest = nullptr;
    GColumn* fTime = nullptr;
    // Declared last and so destroyed first, while the application brain still exists.
    std::vector<std::unique_ptr<AnnouncementRecorder>> fRecorders;
};

TEST_F(CollectedDataTest, ATickWithNothingToTakeChangesAndSendsNothing)
{
    enum Kind
    {
        kNoRecords,
        kLockHeld,
        kNoNewPoints
    };
    struct Case
    {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"no records", kNoRecords}, {"lock held by the worker", kLockHeld}, {"no new points", kNoNewPoints}};
    for (const Case& c : cases)
    {
        Source s = AddSource({L"Force"});
        // Here the list has no elements at all, unlike the last case, where the elements are there
        // but hold no values.
        if (c.kind == kNoRecords)
        {
            StLockSharedData lock(s.handler, 0);
            s.handler->SharedData().clear();
        }
        if (c.kind == kLockHeld)
            Feed(s, {{0.0, 0.05}, {1.0, 2.0}});
        AnnouncementRecorder* time = Listen(fTime);
        AnnouncementRecorder* force = Listen(s.columns[0]);
        // The set-up may itself send messages and change the document, so all traces of it are
        // wiped just before the tick.
        fLog->messages.clear();
        fDocument->SetModified(false);
        ClearPendingMessages();
        {
            // The holder lives for this block alone: the lock is free again when the waiting
            // points are counted and the second tick runs.
            std::unique_ptr<SharedListHolder> holder;
            if (c.kind == kLockHeld)
                holder.reset(new SharedListHolder(s.handler));
            s.source->MBLProcessCollectedData();
        }
        EXPECT_TRUE(time->messages.empty()) << c.name;
        EXPECT_TRUE(force->messages.empty()) << c.name;
        EXPECT_TRUE(fLog->messages.empty()) << c.name;
        EXPECT_EQ(GetPendingMessageCount(), 0u) << c.name;
        EXPECT_EQ(fTime->GetCellCount(), 0u) << c.name;
        EXPECT_EQ(s.columns[0]->GetCellCount(), 0u) << c.name;
        EXPECT_FALSE(fDocument->IsModified()) << c.name;
        if (c.kind == kLockHeld)
        {
            // The points waited in the lists and come with the next tick.
            EXPECT_EQ(WaitingPoints(s), 4u);
            // The retry needs no new feed. The same two rows arrive in order and the lists are
            // empty afterwards.
            s.source->MBLProcessCollectedData();
            EXPECT_TRUE(HoldsValues(s.columns[0], {1.0, 2.0}));
            EXPECT_EQ(WaitingPoints(s), 0u);
        }
        NextCase();
    }
}

TEST_F(CollectedDataTest, NewPointsGoToTheirColumnsAndAreAnnouncedOncePerColumn)
{
    struct Case
    {
        const char* name;
        bool clearFirst;
        std::vector<double> times;
        // The value expected in appendedOnly: 1 when rows were added behind old ones, 0 when the
        // run was cleared and its listeners cannot keep what they had.
        uint8_t redraw;
        int32_t firstRow;
        int32_t lastRow;
    };
    // Three rows are stored first. Two more become rows 3 and 4 when appended, or rows 0 and 1
    // when the run is cleared before them.
    const Case cases[] = {
        {"appended to the run", false, {0.0, 0.05, 0.1, 0.15, 0.2}, 1, 3, 4},
        {"the run cleared first", true, {0.15, 0.2}, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        Source s = AddSource({L"Force", L"Position"});
        Feed(s, {{0.0, 0.05, 0.1}, {1.0, 2.0, 3.0}, {-1.0, -2.0, -3.0}});
        s.source->MBLProcessCollectedData();
        // The listeners are added after the first tick, so the announcements they count belong to
        // the second.
        AnnouncementRecorder* time = Listen(fTime);
        AnnouncementRecorder* force = Listen(s.columns[0]);
        // The flag is acted on within the next tick, before its points are stored: the old rows go
        // and the new ones remain.
        fCoordinator->mustClearLatestDataSet = c.clearFirst;
        fDocument->SetModified(false);
        Feed(s, {{0.15, 0.2}, {4.0, 5.0}, {-4.0, -5.0}});
        s.source->MBLProcessCollectedData();

        EXPECT_TRUE(HoldsValues(fTime, c.times)) << c.name;
        EXPECT_EQ(s.columns[0]->GetCellCount(), c.times.size()) << c.name;
        EXPECT_EQ(s.columns[1]->GetCellCount(), c.times.size()) << c.name;
        EXPECT_EQ(s.columns[0]->GetCachedValue(), 5.0) << c.name;
        EXPECT_TRUE(fDocument->IsModified()) << c.name;
        for (AnnouncementRecorder* listener : {time, force})
        {
            // One announcement covers the whole batch of two rows, in the time column as well as
            // in the sensor column.
            ASSERT_EQ(listener->Count(kMsgRowsAppended), 1u) << c.name;
            EXPECT_EQ(listener->appended[0].firstRow, c.firstRow) << c.name;
            EXPECT_EQ(listener->appended[0].lastRow, c.lastRow) << c.name;
            EXPECT_EQ(listener->appended[0].appendedOnly, c.redraw) << c.name;
        }
        EXPECT_EQ(force->appended[0].columnID, int32_t(s.columns[0]->GetID())) << c.name;
        NextCase();
    }
}

TEST_F(CollectedDataTest, WaitingForTheTriggerShowsTheLatestValuesAndStoresNothing)
{
    Settings().TriggerEnabled = true;
    Source s = AddSource({L"Force", L"Position"});
    {
        StLockSharedData lock(s.handler, 0);
        std::vector<SharedDataElement>& shared = s.handler->SharedData();
        // Only the latest values are set and the value lists stay empty, so what is shown must
        // come from LatestValue.
        shared[0].LatestValue = 0.0;
        shared[1].LatestValue = 2.5;
        shared[2].LatestValue = -7.0;
    }
    AnnouncementRecorder* time = Listen(fTime);
    AnnouncementRecorder* force = Listen(s.columns[0]);
    AnnouncementRecorder* position = Listen(s.columns[1]);
    fLog->messages.clear();
    s.source->MBLProcessCollectedData();

    EXPECT_EQ(s.columns[0]->GetCachedValue(), 2.5);
    EXPECT_EQ(s.columns[1]->GetCachedValue(), -7.0);
    const struct
    {
        AnnouncementRecorder* listener;
        double value;
        GColumn* column;
        int32_t channel;
    } expected[] = {{time, 0.0, fTime, 0}, {force, 2.5, s.columns[0], 1}, {position, -7.0, s.columns[1], 2}};
    for (const auto& e : expected)
    {
        // The list holds exactly one message, which also rules out an announcement of appended
        // rows.
        EXPECT_EQ(e.listener->messages, std::vector<int>{kMsgLiveValue});
        ASSERT_EQ(e.listener->live.size(), 1u);
        EXPECT_EQ(e.listener->live[0].value, e.value);
        EXPECT_EQ(e.listener->live[0].columnID, int32_t(e.column->GetID()));
        EXPECT_EQ(e.listener->live[0].channel, e.channel);
    }
    EXPECT_EQ(fLog->messages, std::vector<int>{kMsgRefreshMenus});
    EXPECT_EQ(fTime->GetCellCount(), 0u);
    EXPECT_EQ(s.columns[0]->GetCellCount(), 0u);
}

TEST_F(CollectedDataTest, ATimePastTheRunEndEndsTheRunUnlessItIsContinuous)
{
    struct Case
    {
        const char* name;
        double last;
        bool continuous;
        std::vector<double> times;
        std::vector<double> forces;
        bool ends;
    };
    // After 9.9 a point near or past the end and one more behind it.
    const Case cases[] = {
        {"within 1e-7 of the end", 10.00000005, false, {9.9, 10.0}, {1.0, 2.0}, true},
        {"past the end", 10.1, false, {9.9}, {1.0}, true},
        {"continuous, within 1e-7", 10.00000005, true, {9.9, 10.00000005, 10.2}, {1.0, 2.0, 3.0}, false},
        {"continuous, past the end", 10.1, true, {9.9, 10.1, 10.2}, {1.0, 2.0, 3.0}, false},
    };
    for (const Case& c : cases)
    {
        Settings().Continuous = c.continuous;
        fCoordinator->SetRunEndTime(10.0);
        Source s = AddSource({L"Force"});
        Feed(s, {{9.9, c.last, 10.2}, {1.0, 2.0, 3.0}});
        ClearPendingMessages();
        // The former case's handler stopped all activity when it went.
        fLog->messages.clear();
        s.source->MBLProcessCollectedData();

        EXPECT_TRUE(HoldsValues(fTime, c.times)) << c.name;
        EXPECT_TRUE(HoldsValues(s.columns[0], c.forces)) << c.name;
        // Nothing here started the handler; the flag is true just in the cases where the tick
        // ended the run.
        EXPECT_EQ(s.handler->GetStartedFlag(), c.ends) << c.name;
        // The refresh at the end is queued during the tick and not sent directly. It reaches the
        // main window when the pending messages are delivered, once.
        EXPECT_EQ(IsMessagePending(kMsgRefreshMenus), c.ends) << c.name;
        if (c.ends)
        {
            // The stored end time is exactly the run end.
            double last = 0.0;
            ASSERT_TRUE(fTime->GetLastValidValue(&last));
            EXPECT_EQ(last, c.times.back()) << c.name;
            DeliverAllPendingMessages();
            EXPECT_EQ(fLog->Count(kMsgRefreshMenus), 1u) << c.name;
            fLog->messages.clear();
        }
        NextCase();
    }
}

TEST_F(CollectedDataTest, TwoSourcesSharingTheTimeColumnStayRowAligned)
{
    // Each source has a time element of its own, but both elements name the same time column, so
    // the sources share rows.
    Source a = AddSource({L"Force"});
    Source b = AddSource({L"Light"});
    Feed(a, {{0.0, 1.0, 2.0}, {10.0, 11.0, 12.0}});
    a.source->MBLProcessCollectedData();

    AnnouncementRecorder* time = Listen(fTime);
    AnnouncementRecorder* force = Listen(a.columns[0]);
    AnnouncementRecorder* light = Listen(b.columns[0]);
    // 0.00000005 matches row 0; 0.5 goes in between rows 0 and 1.
    Feed(b, {{0.00000005, 0.5}, {20.0, 20.5}});
    b.source->MBLProcessCollectedData();

    // Time 0.5 was inserted, so the rows of 1.0 and 2.0 moved down by one.
    EXPECT_TRUE(HoldsValues(fTime, {0.0, 0.5, 1.0, 2.0}));
    // The light column ends after its own two values: rows that another source has further down
    // are not filled in here.
    EXPECT_TRUE(HoldsValues(b.columns[0], {20.0, 20.5}));
    // The force has no reading at 0.5. Without the gap at row 1, its 11.0 would stand beside 0.5
    // and not beside 1.0.
    EXPECT_TRUE(HoldsValues(a.columns[0], {10.0, kGap, 11.0, 12.0}));

    ASSERT_EQ(time->appended.size(), 1u);
    EXPECT_EQ(time->appended[0].firstRow, 0);
    EXPECT_EQ(time->appended[0].lastRow, 1);
    ASSERT_EQ(light->appended.size(), 1u);
    EXPECT_EQ(light->appended[0].firstRow, 0);
    EXPECT_EQ(light->appended[0].lastRow, 1);
    // The other source's column: the gap at row 1 and the rows it moved.
    ASSERT_EQ(force->appended.size(), 1u);
    EXPECT_EQ(force->appended[0].columnID, int32_t(a.columns[0]->GetID()));
    EXPECT_EQ(force->appended[0].firstRow, 1);
    EXPECT_EQ(force->appended[0].lastRow, 3);

    // A later time of the first source appends again, with no gap elsewhere.
    Feed(a, {{3.0}, {13.0}});
    a.source->MBLProcessCollectedData();
    EXPECT_TRUE(HoldsValues(fTime, {0.0, 0.5, 1.0, 2.0, 3.0}));
    EXPECT_TRUE(HoldsValues(a.columns[0], {10.0, kGap, 11.0, 12.0, 13.0}));
    // An append by one source adds no cells to the columns of the other.
    EXPECT_TRUE(HoldsValues(b.columns[0], {20.0, 20.5}));
}

// Rows after the last time are appended; one of an earlier time, or of a
// time already there, in the same batch still goes to its place.
TEST_F(CollectedDataTest, ABatchMixingLaterAndEarlierTimesPutsEachRowInItsPlace)
{
    Source s = AddSource({L"Force"});
    Feed(s, {{0.0, 1.0, 2.0}, {10.0, 11.0, 12.0}});
    s.source->MBLProcessCollectedData();
    AnnouncementRecorder* time = Listen(fTime);
    AnnouncementRecorder* force = Listen(s.columns[0]);

    // 3.0 and 4.0 become rows 3 and 4. 1.5 goes in at row 2 and moves 2.0, 3.0 and 4.0 to rows 3
    // to 5. 5.0 becomes row 6, and 5.00000005 counts as the same time, so its force 17 replaces
    // 16. 6.0 becomes row 7, which makes eight rows from nine points.
    Feed(s, {{3.0, 4.0, 1.5, 5.0, 5.00000005, 6.0}, {13.0, 14.0, 15.0, 16.0, 17.0, 18.0}});
    s.source->MBLProcessCollectedData();

    EXPECT_TRUE(HoldsValues(fTime, {0.0, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0}));
    EXPECT_TRUE(HoldsValues(s.columns[0], {10.0, 11.0, 15.0, 12.0, 13.0, 14.0, 17.0, 18.0}));
    EXPECT_EQ(fTime->GetCachedValue(), 6.0);
    EXPECT_EQ(s.columns[0]->GetCachedValue(), 18.0);
    // The extremes must still be right after an insert and an overwrite in the middle of the
    // batch.
    double low = 0.0, high = 0.0;
    ASSERT_TRUE(s.columns[0]->GetMin(&low, false));
    ASSERT_TRUE(s.columns[0]->GetMax(&high, false));
    EXPECT_EQ(low, 10.0);
    EXPECT_EQ(high, 18.0);
    for (AnnouncementRecorder* listener : {time, force})
    {
        ASSERT_EQ(listener->appended.size(), 1u);
        // One range covers the batch, from the inserted row 2 to the last row 7, because
        // everything from the insertion on has moved or is new.
        EXPECT_EQ(listener->appended[0].firstRow, 2);
        EXPECT_EQ(listener->appended[0].lastRow, 7);
    }
}

TEST_F(CollectedDataTest, DigitalEventsEndWithTheLastCountedEvent)
{
    Settings().UserCollectMode = kCollectModeDigitalEvents;
    Settings().EndDigitalAfterNum = true;
    Settings().NumDigitalEvents = 10;
    struct Case
    {
        const char* name;
        std::vector<size_t> batches;
        // An index into batches, counted from 0.
        size_t endingTick;
    };
    // The limit is 10 events. Of twelve in one tick the last two are dropped; after eight, two of
    // the next four are kept; nine and one reach the limit exactly, which already ends the run.
    const Case cases[] = {
        {"twelve events in one tick", {12}, 0},
        {"eight, then four", {8, 4}, 1},
        {"nine, then one", {9, 1}, 1},
    };
    for (const Case& c : cases)
    {
        Source s = AddSource({L"Gate"});
        // The time runs on across the batches, so each event gets a row of its own.
        double next = 0.0;
        for (size_t tick = 0; tick < c.batches.size(); ++tick)
        {
            std::vector<double> times, states;
            for (size_t i = 0; i < c.batches[tick]; ++i, next += 1.0)
            {
                times.push_back(next);
                states.push_back(1.0);
            }
            Feed(s, {times, states});
            s.source->MBLProcessCollectedData();
            // The flag is checked after each tick, so a run that ends one tick early fails as
            // well.
            EXPECT_EQ(s.handler->GetStartedFlag(), tick == c.endingTick) << c.name << ", tick " << tick;
        }
        EXPECT_EQ(fTime->GetCellCount(), 10u) << c.name;
        EXPECT_EQ(s.columns[0]->GetCellCount(), 10u) << c.name;
        NextCase();
    }
}

TEST_F(CollectedDataTest, AContinuousRunPastTheThresholdLosesEverySecondRow)
{
    Settings().Continuous = true;
    Settings().DeltaT = 0.01;
    struct Case
    {
        const char* name;
        uint32_t before;
        size_t added;
        bool twoSources;
        uint8_t parity;
    };
    // 10001 rows: the last kept, the worker drops its next one; 10002: the
    // last blanked, the worker keeps its next one.  With a second source in
    // the run the rows go once both have blanked theirs.
    const Case cases[] = {{"10001 rows", 10000, 1, false, 1},
                          {"10002 rows", 9999, 3, false, 0},
                          {"10001 rows of two sources", 10000, 1, true, 1}};
    for (const Case& c : cases)
    {
        Source s = AddSource({L"Force", L"Position"});
        Source other;
        if (c.twoSources)
            other = AddSource({L"Light"});
        // These rows go straight into the columns, past the shared lists, so that the single tick
        // below is the one to cross the threshold of 10000 rows.
        for (uint32_t row = 0; row < c.before; ++row)
        {
            fTime->AppendValue(0.01 * row);
            s.columns[0]->AppendValue(row);
            s.columns[1]->AppendValue(-double(row));
            if (c.twoSources)
                other.columns[0]->AppendValue(1000.0 + row);
        }
        std::vector<std::vector<double>> points(3), otherPoints(2);
        for (size_t i = 0; i < c.added; ++i)
        {
            const uint32_t row = c.before + uint32_t(i);
            // Every value encodes its row: the force is the row number, the position its negative,
            // the light 1000 more. After the thinning each value tells which row it came from.
            points[0].push_back(0.01 * row);
            points[1].push_back(row);
            points[2].push_back(-double(row));
            otherPoints[0].push_back(0.01 * row);
            otherPoints[1].push_back(1000.0 + row);
        }
        // The listeners are added once the rows are in place, so they hear about the thinning and
        // not about the filling.
        std::vector<AnnouncementRecorder*> listeners = {Listen(fTime), Listen(s.columns[0]), Listen(s.columns[1])};
        if (c.twoSources)
            listeners.push_back(Listen(other.columns[0]));
        Feed(s, points);
        s.source->MBLProcessCollectedData();

        const uint32_t rows = c.before + uint32_t(c.added);
        // The rows with an even index stay. 10001 rows have the last index 10000 and keep 5001;
        // 10002 rows have the last index 10001, lose that one, and keep 5001 too.
        const uint32_t kept = (rows + 1) / 2;
        EXPECT_TRUE(s.handler->IsThinningRequested()) << c.name;
        EXPECT_EQ(s.handler->ThinParity(), c.parity) << c.name;
        if (c.twoSources)
        {
            // The light values still fill every row: only the blanks show.
            EXPECT_EQ(fTime->GetCellCount(), rows) << c.name;
            EXPECT_EQ(s.columns[0]->GetCellCount(), rows) << c.name;
            // The last row, index 10000, keeps its value, while index 9999 is odd and has been
            // blanked.
            EXPECT_TRUE(s.columns[0]->IsValidFiniteNumber(rows - 1)) << c.name;
            EXPECT_FALSE(s.columns[0]->IsValidFiniteNumber(rows - 2)) << c.name;
            // Each handler is asked to thin by its own source's tick, so the second one has not
            // been asked yet.
            EXPECT_FALSE(other.handler->IsThinningRequested()) << c.name;
            Feed(other, otherPoints);
            other.source->MBLProcessCollectedData();
            EXPECT_TRUE(other.handler->IsThinningRequested()) << c.name;
            EXPECT_EQ(other.handler->ThinParity(), c.parity) << c.name;
            // With the light values blanked as well, the odd rows are empty in every sensor column
            // and are taken out of all columns together.
            EXPECT_EQ(other.columns[0]->GetCellCount(), kept) << c.name;
        }
        EXPECT_EQ(fTime->GetCellCount(), kept) << c.name;
        EXPECT_EQ(s.columns[0]->GetCellCount(), kept) << c.name;
        EXPECT_EQ(s.columns[1]->GetCellCount(), kept) << c.name;
        // Row k of the thinned run was row 2k before: its time is 0.02 k and its force 2k. The
        // last one, k = 5000, was row 10000.
        for (uint32_t k : {0u, 1u, 2u, kept - 1})
        {
            double t = 0.0, f = 0.0, p = 0.0;
            ASSERT_TRUE(fTime->GetValue(k, &t, true)) << c.name;
            ASSERT_TRUE(s.columns[0]->GetValue(k, &f, true)) << c.name;
            ASSERT_TRUE(s.columns[1]->GetValue(k, &p, true)) << c.name;
            // Times need a tolerance because 0.01 has no exact binary form; the other values are
            // whole numbers and compare exactly.
            EXPECT_NEAR(t, 0.02 * k, 1e-9) << c.name << ", row " << k;
            EXPECT_EQ(f, 2.0 * k) << c.name << ", row " << k;
            EXPECT_EQ(p, -2.0 * k) << c.name << ", row " << k;
            if (c.twoSources)
            {
                double light = 0.0;
                ASSERT_TRUE(other.columns[0]->GetValue(k, &light, true)) << c.name;
                EXPECT_EQ(light, 1000.0 + 2.0 * k) << c.name << ", row " << k;
            }
        }
        // Every column of the run hears of the thinning, the light column included: once with one
        // source, twice in all with two.
        for (AnnouncementRecorder* listener : listeners)
            EXPECT_EQ(listener->Count(kMsgColumnDataProcessed), c.twoSources ? 2u : 1u) << c.name;
        NextCase();
    }
}

TEST_F(CollectedDataTest, EventsWithEntryAverageOverTicksOnlyWhileAveraging)
{
    struct Case
    {
        const char* name;
        bool averaging;
        std::vector<double> means;
    };
    // Averaging keeps adding up: 3 over 2 readings is 1.5, 6 over 3 is 2.0, and 21 over 6 is 3.5.
    // Without it each tick stands alone: 1.5, then 3.0 from the one finite reading, then 15 over
    // 3, or 5.0.
    const Case cases[] = {
        {"averaging", true, {1.5, 2.0, 3.5}},
        {"not averaging", false, {1.5, 3.0, 5.0}},
    };
    for (const Case& c : cases)
    {
        Settings().UserCollectMode = kCollectModeEventsWithEntry;
        Settings().EWEAverageData = c.averaging;
        Source s = AddSource({L"Force"}, false);
        // While this flag is false, the next tick sends the main window its refresh; the later
        // ticks of the run do not repeat it.
        s.source->eweNotified = false;
        AnnouncementRecorder* force = Listen(s.columns[0]);
        fLog->messages.clear();
        fLog->proposals.clear();
        // A reading that is not finite is left out of the mean.
        const std::vector<std::vector<double>> ticks = {{1.0, 2.0}, {3.0, kGap}, {4.0, 5.0, 6.0}};
        for (const std::vector<double>& tick : ticks)
        {
            // The source has no time element, so one list per tick is enough.
            Feed(s, {tick});
            s.source->MBLProcessCollectedData();
        }
        std::vector<double> means;
        for (const LiveValueRecord& live : force->live)
            means.push_back(live.value);
        EXPECT_EQ(means, c.means) << c.name;
        EXPECT_EQ(s.columns[0]->GetCachedValue(), c.means.back()) << c.name;
        // The readings are taken from the shared list, but no row is stored: in this mode a tick
        // offers values and leaves the columns as they are.
        EXPECT_EQ(s.columns[0]->GetCellCount(), 0u) << c.name;
        EXPECT_EQ(WaitingPoints(s), 0u) << c.name;
        EXPECT_EQ(fLog->Count(kMsgLiveValuesChanged), 3u) << c.name;
        // The main window hears of it once per run.
        EXPECT_EQ(fLog->Count(kMsgRefreshMenus), 1u) << c.name;
        // Each proposal offers every column's value: the time column's and the force.
        ASSERT_EQ(fLog->proposals.size(), 3u) << c.name;
        const std::vector<std::pair<double, int32_t>>& last = fLog->proposals.back();
        ASSERT_EQ(last.size(), 2u) << c.name;
        // Entry 0 belongs to the time column, so the force is entry 1, as a pair of value and
        // column ID.
        EXPECT_EQ(last[1], std::make_pair(c.means.back(), int32_t(s.columns[0]->GetID()))) << c.name;
        // No tick without new points.
        s.source->MBLProcessCollectedData();
        // With an empty list the last mean is not announced again.
        EXPECT_EQ(force->live.size(), 3u) << c.name;
        NextCase();
    }
}

TEST_F(CollectedDataTest, TheSampleCountFollowsTheRunLengthAndTheLegalPeriod)
{
    struct Case
    {
        double length;
        double period;
        bool sampleAtZero;
        bool trigger;
        uint32_t samples;
    };
    // The count is the length divided by the period, rounded to the nearest whole number: 10 s at
    // 0.1 s gives 100. A sample at time zero or a trigger adds one. Cutting off the fraction would
    // turn 0.3 / 0.1 into 2. A period of 0.01 s is raised to 0.05 s, which gives 200 samples and
    // not 1000.
    const Case cases[] = {
        {10.0, 0.1, false, false, 100},
        {10.0, 0.1, true, false, 101},
        {10.0, 0.1, false, true, 101},
        // 0.3 / 0.1 is 2.9999999999999996 before rounding.
        {0.3, 0.1, false, false, 3},
        // Faster than the device can sample: its fastest period counts.
        {10.0, 0.01, false, false, 200},
    };
    Source s = AddSource({L"Force"});
    // The last case relies on this fastest period, so it is checked first.
    ASSERT_EQ(s.source->GetMinimumSamplePeriod(), 0.05);
    for (const Case& c : cases)
    {
        Settings().MaxDuration = c.length;
        Settings().DeltaT = c.period;
        Settings().SampleAtZero = c.sampleAtZero;
        Settings().TriggerEnabled = c.trigger;
        EXPECT_EQ(s.source->GetNumSamplesToCollect(), c.samples) << c.length << " / " << c.period;
    }
}

TEST_F(CollectedDataTest, TheTablesScrollOnlyForSlowPeriodsOrModesNotTimeBased)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        double period;
        bool scrolls;
    };
    // In a time-based run 0.1 s scrolls and 0.05 s does not. With digital events the period makes
    // no difference, and 0.05 s scrolls too.
    const Case cases[] = {
        {"time based, 0.1 s", kCollectModeTimeBased, 0.1, true},
        {"time based, 0.05 s", kCollectModeTimeBased, 0.05, false},
        {"digital events, 0.05 s", kCollectModeDigitalEvents, 0.05, true},
    };
    for (const Case& c : cases)
    {
        Settings().UserCollectMode = c.mode;
        Settings().DeltaT = c.period;
        fCoordinator->SetRunEndTime(100.0);
        Source s = AddSource({L"Force"});
        fLog->grew.clear();
        Feed(s, {{0.0, 1.0, 2.0}, {1.0, 2.0, 3.0}});
        s.source->MBLProcessCollectedData();
        if (c.scrolls)
        {
            ASSERT_EQ(fLog->grew.size(), 1u) << c.name;
            // The main window is told which run grew and its number of rows, once for the batch of
            // three.
            EXPECT_EQ(fLog->grew[0], std::make_pair(int32_t(fLatest->GetID()), int32_t(3))) << c.name;
        }
        else
            EXPECT_TRUE(fLog->grew.empty()) << c.name;
        NextCase();
    }
}

TEST_F(CollectedDataTest, DiscardedPointsAreThrownAwayAndAStopInAnEventsModeIsAnnounced)
{
    Source s = AddSource({L"Force"});
    Feed(s, {{0.0, 1.0}, {1.0, 2.0}});
    // The tick still empties the shared lists, so discarded points cannot turn up in a later tick.
    s.source->discardCollectedData = true;
    s.source->MBLProcessCollectedData();
    EXPECT_EQ(WaitingPoints(s), 0u);
    EXPECT_EQ(fTime->GetCellCount(), 0u);

    struct Case
    {
        int32_t mode;
        bool announced;
    };
    const Case cases[] = {{kCollectModeTimeBased, false},
                          {kCollectModeEventsWithEntry, true},
                          {kCollectModeSelectedEvents, true},
                          {kCollectModeDigitalEvents, false}};
    for (const Case& c : cases)
    {
        Settings().UserCollectMode = c.mode;
        // Stopping clears the flag, so it has to be set again for each mode.
        s.source->discardCollectedData = true;
        fLog->messages.clear();
        s.source->MBLStopCollection();
        EXPECT_FALSE(s.source->discardCollectedData) << c.mode;
        EXPECT_EQ(fLog->Count(kMsgEventsCollectionStopped), c.announced ? 1u : 0u) << c.mode;
    }
}

TEST_F(CollectedDataTest, NewPointsAreLookedForUnderTheLockOnlyWhileTheWorkerMayWrite)
{
    struct Case
    {
        const char* name;
        bool waitingForTrigger;
        bool lockHeld;
        bool answer;
    };
    // While idle, the lists are read even if the lock is held. While waiting for the trigger the
    // lock is needed, and if it cannot be had the answer is false although a point is there; false
    // then means that nothing could be looked at.
    const Case cases[] = {
        {"idle, lock free", false, false, true},
        {"idle, lock held: read without it", false, true, true},
        {"waiting for the trigger, lock free", true, false, true},
        {"waiting for the trigger, lock held", true, true, false},
    };
    Source s = AddSource({L"Force"});
    EXPECT_FALSE(s.source->HasNewCollectedPoints());
    Feed(s, {{0.0}, {1.0}});
    for (const Case& c : cases)
    {
        fCoordinator->SetWaitingForTriggerFlag(c.waitingForTrigger);
        // Created anew in each round, so that a lock held for one case is gone before the next.
        std::unique_ptr<SharedListHolder> holder;
        if (c.lockHeld)
            holder.reset(new SharedListHolder(s.handler));
        EXPECT_EQ(s.source->HasNewCollectedPoints(), c.answer) << c.name;
    }
    // The flag belongs to the coordinator and would otherwise still be set while the fixture is
    // taken down.
    fCoordinator->SetWaitingForTriggerFlag(false);
}

namespace
{
// A source whose oversampling depends on the period it is given.
class OversamplingSource : public PlainDeviceSource
{
public:
    using PlainDeviceSource::PlainDeviceSource;
    int32_t GetNumOversamplesForPeriod(double period) override
    {
        periods.push_back(period);
        // 7 differs from the fixed results 1 and 101, so it shows that the answer came from the
        // device.
        return 7;
    }
    std::vector<double> periods;
};
}

TEST_F(CollectedDataTest, OversamplesComeFromTheModeAndTheLegalPeriod)
{
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* source = new OversamplingSource(kStdTypeSourceMBLTessora, server);
    // From here on the source belongs to the server and goes when the fixture deletes all sources.
    server->AddSource(source);
    source->minimumPeriod = 0.02;
    struct Case
    {
        const char* name;
        int32_t mode;
        bool oversampling;
        int32_t oversamples;
    };
    // A time-based run takes one reading per sample unless oversampling is on, and then asks the
    // device. The two modes with events take 101 whatever the oversampling setting says.
    const Case cases[] = {
        {"time based", kCollectModeTimeBased, false, 1},
        {"time based, oversampling", kCollectModeTimeBased, true, 7},
        {"events with entry", kCollectModeEventsWithEntry, true, 101},
        {"selected events", kCollectModeSelectedEvents, false, 101},
    };
    Settings().DeltaT = 0.01;
    for (const Case& c : cases)
    {
        Settings().UserCollectMode = c.mode;
        Settings().Oversampling = c.oversampling;
        EXPECT_EQ(source->GetNumOversamples(), c.oversamples) << c.name;
    }
    // The period asked about is the legal one, not the faster setting.
    EXPECT_EQ(source->periods, std::vector<double>{0.02});
}
