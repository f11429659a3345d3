// The coordinator object: sample periods from texts, the keyboard trigger,
// the start of a triggered run, its timers, the latest run and its dump.
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

#include <cmath>
#include <thread>

#include "core/collection/GCollectionRecord.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"

namespace
{
using Coordinator = CoordinatorTest;

// GetSamplePeriodFromTexts is static, so the cases need no set-up. Unit 1 counts per second, 2 per
// minute and 3 per hour. A rate of 30 per minute gives 60 / 30 = 2 s and beats the period of 5,
// while 30 per second would be 1/30 s and the period of 5 s is taken. In the last row 3600 / 60 =
// 60 s beats a period of 3 hours.
TEST_F(Coordinator, TheSamplePeriodComesFromTheRateOrThePeriod)
{
    struct Case
    {
        const wchar_t* rate;
        const wchar_t* period;
        int32_t unit;
        double seconds;
    };
    const Case cases[] = {
        {L"30", L"5", 2, 2.0},       // a round rate per minute wins over the period
        {L"30", L"5", 1, 5.0},       // per second the period stays
        {L"x", L"y", 1, 0.0},        // neither is a number
        {L"4", L"", 1, 0.25},        // the rate alone
        {L"", L"0.5", 2, 30.0},      // the period alone, in minutes
        {L"-2", L"0", 1, 0.0},       // neither is above 0
        {L"60", L"3", 3, 60.0},      // per hour: one minute
    };
    // The row's texts are streamed into the message because a failure inside the loop would
    // otherwise not tell which case it came from.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.seconds, GMBLBrain::GetSamplePeriodFromTexts(c.rate, c.period, c.unit))
            << c.rate << " / " << c.period << " unit " << c.unit;
}

// A real triggered run with a fast start: the simulated interface connected
// by File › New, then Collect with the keyboard trigger and 5 s of
// pre-trigger time; its clock moves only as the test lets its worker run.
class KeyboardTrigger : public CoordinatorTest
{
protected:
    // The steps depend on their order: the interface must be connected before a run can start, and
    // the record has to be filled before CollectAsSetUp starts the run from it. EXPECT is used
    // because the fatal ASSERT macros cannot return from a constructor.
    KeyboardTrigger()
    {
        EXPECT_TRUE(fRun.Connect());
        SimulatedInterfaceRun::SetTimedRecord();
        // This is a reference to the coordinator's own record, so the lines below change the
        // settings in force, not a copy.
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.TriggerEnabled = true;
        record.FastStart = true;
        // Ten points at 0.5 s make the 5 s of pre-trigger time. Changing either number moves the
        // limit that the 4.9, 5.5 and 6.25 s in the tests are chosen around.
        record.SetDeltaT(0.5);
        record.Trigger.PreTriggerPoints = 10;   // 5 s before the trigger
        EXPECT_TRUE(fRun.CollectAsSetUp());
    }
    // The run is stopped first so that its worker posts nothing more. A start message still in the
    // queue carries a pointer to the run's start time, so it must not stay behind for a later
    // delivery.
    ~KeyboardTrigger() override
    {
        fRun.Stop();
        ClearPendingMessagesByMatchingID(kMsgTriggeredRunStarted);
    }
    // The key as the page canvas hands it on, to the active page; 1 when it
    // was consumed.
    int PressKey(int32_t key = kPageKeySpace)
    {
        GPage* page = fBrain.Get()->GetActivePage();
        // Without an active page the answer is -1, which differs from both 0 (not taken) and 1
        // (consumed), so a test cannot mistake it for either.
        return page != nullptr ? page->Message(kMsgPageKey, &key) : -1;
    }
    // The worker runs until its first data has started the run (at most
    // 5 s of the run's clock); the clock's time then.
    int64_t FirstData()
    {
        // The pending flag is looked at once per 50 ms step, so the returned time can lie a little
        // after the real start. It is an upper bound for the start time, not the start itself. The
        // limit ends the loop when no data comes.
        const int64_t limit = WorkerPacedClock::NowMs() + 5000;
        while (fCoordinator->IsRunStartPending() && WorkerPacedClock::NowMs() < limit)
            EXPECT_TRUE(fRun.Clock().RunWorkersUntil(WorkerPacedClock::NowMs() + 50));
        EXPECT_FALSE(fCoordinator->IsRunStartPending());
        return WorkerPacedClock::NowMs();
    }
    // The worker runs until the clock is as far after the run's start as it
    // can get without passing the seconds; the seconds it got to.
    double RunUntilSecondsAfterTheStart(double seconds)
    {
        // The target is start plus milliseconds, so 4.9 s becomes start + 4900. The worker may
        // halt short of it, which is why callers check the returned seconds before they rely on
        // being before or after the 5 s.
        const int64_t start = fCoordinator->GetRunStartTime();
        EXPECT_TRUE(fRun.Clock().RunWorkersUntil(start + int64_t(seconds * 1000.0)));
        return double(WorkerPacedClock::NowMs() - start) / 1000.0;
    }
    SimulatedInterfaceRun fRun;
};

TEST_F(KeyboardTrigger, AKeyBeforeThePreTriggerTimeIsConsumedAndTheRunKeepsWaiting)
{
    // The returned time is not needed here. The call is, because RunUntilSecondsAfterTheStart
    // counts from a start time that the run gets with its first data.
    FirstData();
    ASSERT_LT(RunUntilSecondsAfterTheStart(4.9), 5.0);
    EXPECT_EQ(1, PressKey());
    EXPECT_TRUE(fCoordinator->GetWaitingForTriggerFlag());

    // The elapsed time is kept because the worker may stop before 6.25 s. The trigger time must
    // equal this measured value, not the number asked for.
    const double elapsed = RunUntilSecondsAfterTheStart(6.25);
    ASSERT_GE(elapsed, 5.0);
    EXPECT_EQ(1, PressKey(kPageKeyReturn));
    EXPECT_FALSE(fCoordinator->GetWaitingForTriggerFlag());
    EXPECT_DOUBLE_EQ(elapsed, fCoordinator->GetTriggerTime());
}

TEST_F(KeyboardTrigger, NothingHappensUntilTheRunHasStartedOrWithoutFastStart)
{
    // The fixture's constructor starts the run but does not let the worker go on, so the start is
    // still pending at this point.
    ASSERT_TRUE(fCoordinator->IsRunStartPending()) << "no data yet: the clock is held";
    EXPECT_EQ(1, PressKey()) << "taken while the start is pending";
    EXPECT_TRUE(fCoordinator->GetWaitingForTriggerFlag());

    // The message goes straight to the coordinator here, past the page. An answer of 0 means the
    // key was not taken, even though the run still waits for its trigger.
    fCoordinator->GetCollectionRecord().FastStart = false;
    EXPECT_EQ(0, fCoordinator->Message(kMsgEndCollectionWait, nullptr));
    // Fast start is switched on again before the stop, so the second 0 is owed to the stopped run
    // and not to the switch.
    fCoordinator->GetCollectionRecord().FastStart = true;
    fRun.Stop();
    EXPECT_EQ(0, fCoordinator->Message(kMsgEndCollectionWait, nullptr));
}

TEST_F(KeyboardTrigger, TheRunStartIsPostedToTheApplicationObjectOnce)
{
    ClearPendingMessagesByMatchingID(kMsgTriggeredRunStarted);
    // The clock is read before the worker runs, which gives the lower bound for the start time.
    // FirstData gives the upper one.
    const int64_t collected = WorkerPacedClock::NowMs();
    const int64_t started = FirstData();
    EXPECT_GE(int64_t(fCoordinator->GetRunStartTime()), collected);
    EXPECT_LE(int64_t(fCoordinator->GetRunStartTime()), started);
    // The worker's later data starts nothing again.
    ASSERT_TRUE(fRun.Clock().RunWorkersUntil(started + 2000));
    std::vector<GMessenger> posted;
    // The queue is copied, not delivered, so the posted message can be examined with its target
    // and its data pointer still in place.
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == kMsgTriggeredRunStarted)
            posted.push_back(record);
    // The count is asserted fatally because the lines below index the first element.
    ASSERT_EQ(1u, posted.size()) << "the passes after the first post nothing";
    EXPECT_EQ(uint32_t(kStdTypeAppBrain), posted[0].TargetID);
    ASSERT_NE(nullptr, posted[0].Data);
    // The message's data points at an atomic 32-bit start time, so it is loaded through that type
    // and compared with the coordinator's own answer.
    EXPECT_EQ(fCoordinator->GetRunStartTime(), static_cast<const std::atomic<uint32_t>*>(posted[0].Data)->load());
}

TEST_F(KeyboardTrigger, TheWaitingTextFollowsTheTriggerAndFastStart)
{
    // The text depends on two things: with the trigger awaited, fast start chooses between the
    // keyboard text and the general trigger text. Once the key has fired the trigger, plain
    // waiting for data is left.
    EXPECT_EQ(S(L"IDSX_WAITING_FOR_KEYBOARD_TRIGGER"), fCoordinator->GetWaitingForDataText());
    fCoordinator->GetCollectionRecord().FastStart = false;
    EXPECT_EQ(S(L"IDSX_WAITING_FOR_TRIGGER_OR_DATA"), fCoordinator->GetWaitingForDataText());
    fCoordinator->GetCollectionRecord().FastStart = true;
    FirstData();
    // The key must come after the 5 s of pre-trigger time. An earlier one would be consumed
    // without firing, and the text would still name the trigger.
    ASSERT_GE(RunUntilSecondsAfterTheStart(5.5), 5.0);
    EXPECT_EQ(1, PressKey());
    EXPECT_EQ(S(L"IDSX_WAITING_FOR_DATA"), fCoordinator->GetWaitingForDataText());
}

TEST_F(Coordinator, TheTimersHaveTheirIntervalsAndMessagesAndTheDisplayTimersNeverRunTogether)
{
    struct Case
    {
        GMessageTimer* timer;
        int32_t interval;
        int32_t message;
    };
    const Case cases[] = {
        {&fCoordinator->GetLiveDataTimer(), 500, 293},
        {&fCoordinator->GetCollectionUITimer(), 30, 294},
        {&fCoordinator->GetOneSecondTimer(), 1000, 297},
        {&fCoordinator->GetBatteryTimer(), 15 * 60 * 1000, 295},
    };
    // The battery row's interval is 15 * 60 * 1000 = 900000 ms, a quarter of an hour. The message
    // number labels a failed interval.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.interval, c.timer->GetInterval()) << c.message;
        EXPECT_EQ(c.message, c.timer->GetMessage());
        EXPECT_EQ(fCoordinator, c.timer->GetTarget());
    }
    // Of the three timers looked at here, the battery timer alone runs from the start.
    EXPECT_TRUE(fCoordinator->GetBatteryTimer().IsRunning());
    EXPECT_FALSE(fCoordinator->GetOneSecondTimer().IsRunning());
    EXPECT_FALSE(fCoordinator->GetLiveDataTimer().IsRunning());

    GMessageTimer& live = fCoordinator->GetLiveDataTimer();
    GMessageTimer& collection = fCoordinator->GetCollectionUITimer();
    // True picks the live data timer and false the collection timer. Switching there and back
    // shows that either start stops the other timer, whichever ran before.
    fCoordinator->StartDisplayTimer(true);
    EXPECT_TRUE(live.IsRunning());
    EXPECT_FALSE(collection.IsRunning());
    fCoordinator->StartDisplayTimer(false);
    EXPECT_FALSE(live.IsRunning());
    EXPECT_TRUE(collection.IsRunning());
    fCoordinator->StartDisplayTimer(true);
    EXPECT_TRUE(live.IsRunning());
    EXPECT_FALSE(collection.IsRunning());
    fCoordinator->StopDisplayTimers();
    EXPECT_FALSE(live.IsRunning() || collection.IsRunning());
}

TEST_F(Coordinator, AnOpenedDocumentSettlesWhenThePostOpenTimerTicks)
{
    // The queue is emptied first, so the second delivery below handles what the opening itself
    // posts.
    DeliverAllPendingMessages();
    fCoordinator->Message(kMsgDocumentOpened, nullptr);
    EXPECT_FALSE(fCoordinator->columnsMayBeRearranged);
    // The opening posts the request for the timer instead of starting it, so GetPostOpenTimer has
    // a timer to show once the queue was delivered.
    DeliverAllPendingMessages();
    GMessageTimer* timer = fCoordinator->GetPostOpenTimer();
    ASSERT_NE(nullptr, timer);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(5000, timer->GetInterval());
    EXPECT_EQ(kMsgPostOpenSettled, timer->GetMessage());
    // The tick is sent by hand, without waiting 5000 ms. Afterwards the coordinator holds no such
    // timer, so the local pointer is not used again.
    timer->SendTimerMessage();
    EXPECT_TRUE(fCoordinator->columnsMayBeRearranged);
    EXPECT_EQ(nullptr, fCoordinator->GetPostOpenTimer()) << "it ticks once";
}

TEST_F(Coordinator, TheBatteryIntervalComesFromTheSetting)
{
    // The setting is in minutes: 0.5 * 60 * 1000 = 30000 ms. It must be in place before the
    // coordinator below is built, which is why the fixture's own one, built earlier, is not used.
    ScopedSupportSetting setting("IDSX_BATTERY_STATUS_TIMER_MIN", "0.5");
    GMBLBrain coordinator(nullptr);
    EXPECT_EQ(30000, coordinator.GetBatteryTimer().GetInterval());
}

TEST_F(Coordinator, ClearingAnEmptyLatestRunAnswersMinusOneAndRecordsNoUndoStep)
{
    GDataSet* run = LatestRun();
    const uint32_t before = fBrain.Get()->GetUndoCount();
    EXPECT_EQ(-1, MessageToID(kStdTypeMBLBrain, kMsgClearLatestRun, nullptr));
    EXPECT_EQ(before, fBrain.Get()->GetUndoCount());

    // With three values in a sensor column the same message succeeds and adds exactly one undo
    // step, so it was the emptiness that refused before.
    SensorColumn(run, L"Force", {1, 2, 3});
    EXPECT_EQ(0, MessageToID(kStdTypeMBLBrain, kMsgClearLatestRun, nullptr));
    EXPECT_EQ(before + 1, fBrain.Get()->GetUndoCount());
    EXPECT_TRUE(run->IsEmpty());
}

TEST_F(Coordinator, ClearingKeepsWhatTheUserTypedIntoTheLatestRun)
{
    GDataSet* run = LatestRun();
    GColumn* force = SensorColumn(run, L"Force", {1, 2});
    GColumn* typed = AddNamedColumn(run, L"Notes", {7, 8});
    fCoordinator->ClearLatestDataSet(false);
    // The sensor column loses its cells but stays in the run, so the pointer is still good after
    // the clearing.
    EXPECT_EQ(0u, force->GetCellCount());
    EXPECT_EQ((std::vector<double>{7, 8}), CellValues(typed));
}

// A real run from the simulated interface, started by Collect: its
// temperature column is one the collection fills; the person adds the
// others meanwhile.
TEST_F(Coordinator, WhatBelongsToTheRunningCollection)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.ConnectAndCollect());
    GDataSet* run = LatestRun();
    GColumn* temperature = run->FindColumnByName(L"Temperature");
    ASSERT_NE(nullptr, temperature);
    GColumn* typed = AddNamedColumn(run, L"Typed", {1});
    GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"\"Temperature\"*2");
    GDataSet* other = World()->NewDataSet(L"Other");
    // The formula names the column as data set and column joined by a bar, because it lives in
    // another data set than the one it reads.
    GColumn* fromRun = other->AddNewCalculatedColumn(L"Thrice", L"T", cppstring(),
                                                     L"\"" + run->GetName() + L"|Temperature\"*3");
    GColumn* elsewhere = AddNamedColumn(other, L"X", {1});
    GColumn* fromTyped = other->AddNewCalculatedColumn(L"Y", L"Y", cppstring(), L"\"X\"+1");
    ASSERT_NE(nullptr, twice);
    ASSERT_NE(nullptr, fromRun);
    ASSERT_NE(nullptr, fromTyped);
    ASSERT_TRUE(fromRun->DependsOn(temperature->GetID()));
    // The request to change the column is refused by clearing its ID.
    auto inRun = [&](uint32_t id) {
        // The lambda takes the ID by value, so the handler clears a copy and the column's real ID
        // is untouched. A cleared ID is counted as 1, belonging to the run.
        EXPECT_EQ(0, MessageToID(kStdTypeMBLBrain, kMsgIsObjectInLatestRun, &id));
        return id == 0 ? 1 : 0;
    };

    EXPECT_EQ(1, inRun(temperature->GetID())) << "a sensor column";
    EXPECT_EQ(0, inRun(typed->GetID())) << "a user-created column";
    EXPECT_EQ(0, inRun(twice->GetID())) << "a calculated column the user made in the run";
    EXPECT_EQ(1, inRun(fromRun->GetID())) << "elsewhere, calculated from a sensor column";
    EXPECT_EQ(0, inRun(elsewhere->GetID()));
    EXPECT_EQ(0, inRun(fromTyped->GetID()));
    collection.Stop();
    EXPECT_EQ(0, inRun(temperature->GetID())) << "no collection runs";
    EXPECT_EQ(0, inRun(fromRun->GetID()));
}

TEST_F(Coordinator, ALatestRunWithOnlyATimeColumnIsDeleted)
{
    GDataSet* run = LatestRun();
    const uint32_t id = run->GetID();
    // The sensor column has no values, yet Time and Force together are enough to keep the run. The
    // number of columns decides, not the rows.
    SensorColumn(run, L"Force", {});
    fCoordinator->DeleteUnusedLatestDataSet();
    EXPECT_EQ(run, World()->GetDataSetByID(id)) << "two columns";
    run->DeleteDataObject(L"Force");
    ASSERT_EQ(1u, run->GetColumnIDs(true).size());
    fCoordinator->DeleteUnusedLatestDataSet();
    // The run is looked up by its ID because the pointer must not be used once the data set has
    // been deleted.
    EXPECT_EQ(nullptr, World()->GetDataSetByID(id));
    EXPECT_EQ(nullptr, GMBLBrain::GetLatestDataSetPtr());
}

TEST_F(Coordinator, TheDebugDumpDescribesTheCollection)
{
    TestDeviceSource* second = AddSource();
    TestDeviceSource* first = AddSource();
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    record.UserCollectMode = 1;
    record.TimeUnit = 2;
    // Count first, then the IDs ascending.
    const cppstring sources = ConvertIDVectorToString({first->GetID(), second->GetID()}, true, true);
    // This pins the expected text to the count 2 and the lower ID, whichever source got it, before
    // the text is used in the comparisons below.
    ASSERT_EQ(0u, sources.find(L"2 " + ConvertUnsignedLongToString(std::min(first->GetID(), second->GetID()))));
    EXPECT_EQ(L"    UserCollectMode: 1 Time Unit: 2\r    MBLSourceIDs: " + sources + L"\r",
              fCoordinator->GetDebugText());

    record.TriggerEnabled = true;
    record.Trigger.TriggerValue = 2.5;
    GMBLSensor* sensor = AddSensor(first->GetID(), 3);
    sensor->isTriggerSensor = true;
    // The latest run exists from here on, and the trigger is enabled above. The dump gains one
    // line for each of them, which the first expected text did not have.
    GDataSet* run = LatestRun();
    EXPECT_EQ(L"    UserCollectMode: 1 Time Unit: 2\r    Trigger ON Source: " +
                  ConvertUnsignedLongToString(first->GetID()) + L" Channel Index: 3 Trigger Value:2.5\r" +
                  L"    MBLSourceIDs: " + sources + L"\r    LatestDataSet ID: " +
                  ConvertUnsignedLongToString(run->GetID()) + L"\r",
              fCoordinator->GetDebugText());

    TraceCapture trace;
    MessageToID(kStdTypeMBLBrain, kMsgDebugDump, nullptr);
    EXPECT_NE(cppstring::npos, trace.Text().find(fCoordinator->GetDebugText()));
}
}   // namespace
