/*
 * Drives GMessageTimer through the main loop and checks its IDs, states, ticks and the ways it
 * ends. A timer is first set with interval, target, message and data, and then started; its ticks
 * reach the target while the test itself runs the loop through DrainMainLoop or RunMainLoopUntil.
 * Sleeping alone therefore only makes timeouts due, and a drain afterwards shows whether any were
 * still connected. The running timers are kept in a list shared by all timers, which has to be
 * empty after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/objects/GMessageTimer.h"
#include "core/objects/GTLXTimerMessageObj.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "tests/messaging/MessagingTestSupport.h"

namespace
{
// Drains the loop on both sides of a test, so that events left by one do not count in the next.
// Timers that are locals of the test body are already destroyed when TearDown looks at the count.
class TimerTest : public testing::Test
{
protected:
    void SetUp() override { DrainMainLoop(); }
    void TearDown() override
    {
        EXPECT_EQ(GetRunningTimerCount(), 0u) << "a test left a timer running";
        DrainMainLoop();
    }
};

// A dialog that counts its ticks.
class PollingDialog : public GXPlatformDlg
{
public:
    void OnTimer() override { ++ticks; }
    int ticks = 0;
};
}

TEST_F(TimerTest, IDsStartAt4096AndEveryStartTakesTheNextOne)
{
    // The ID counter goes on across timers, so it is reset to make the expected numbers
    // independent of tests that ran earlier.
    ResetNextTimerIDForTesting();
    RecordingTarget target;
    GMessageTimer first, second;
    // An interval of 100 seconds keeps real ticks out of this test.
    first.SetTimer(100000, &target);
    second.SetTimer(100000, &target);
    EXPECT_EQ(first.GetTimerID(), 0);
    first.OSStartTimer();
    second.OSStartTimer();
    EXPECT_EQ(first.GetTimerID(), 4096);
    EXPECT_EQ(second.GetTimerID(), 4097);
    EXPECT_EQ(FindRunningTimer(4096), &first);

    first.OSStopTimer();
    EXPECT_EQ(FindRunningTimer(4096), nullptr);
    // A restart does not take up the old ID: 4097 belongs to the second timer, so this one gets
    // 4098. A late tick for 4096 then cannot be mistaken for one of the restarted timer.
    first.OSStartTimer();
    EXPECT_EQ(first.GetTimerID(), 4098);
    EXPECT_EQ(FindRunningTimer(4098), &first);
    EXPECT_EQ(FindRunningTimer(4096), nullptr);
    EXPECT_EQ(GetRunningTimerCount(), 2u);

    // A tick for the old ID reaches nobody.
    EXPECT_TRUE(GMessageTimer::OSTimerFired(4096));
    EXPECT_TRUE(target.received.empty());
    first.OSStopTimer();
    second.OSStopTimer();
}

TEST_F(TimerTest, TicksCallTheTargetsMessageWithTheTimersMessageAndData)
{
    RecordingTarget target;
    int data = 0;
    GMessageTimer timer;
    EXPECT_EQ(timer.GetState(), GMessageTimer::kIdle);
    timer.SetTimer(5, &target, 321, &data);
    EXPECT_EQ(timer.GetState(), GMessageTimer::kSet);
    EXPECT_TRUE(target.received.empty()) << "setting does not start";
    timer.OSStartTimer();
    EXPECT_EQ(timer.GetState(), GMessageTimer::kRunning);
    // Three ticks from one start show that the timer repeats.
    ASSERT_TRUE(RunMainLoopUntil([&] { return target.received.size() >= 3; }));
    for (const RecordingTarget::Received& r : target.received)
    {
        EXPECT_EQ(r.message, 321);
        EXPECT_EQ(r.data, &data);
    }

    // New settings on a running timer apply from the next tick.
    RecordingTarget other;
    // The target is replaced without a restart. Message and data are left out, so they fall back
    // to the default message and null.
    timer.SetTimer(5, &other);
    ASSERT_TRUE(RunMainLoopUntil([&] { return !other.received.empty(); }));
    EXPECT_EQ(other.received[0].message, kDefaultTimerMessage);
    EXPECT_EQ(other.received[0].data, nullptr);
    timer.OSStopTimer();
    EXPECT_EQ(timer.GetState(), GMessageTimer::kSet);
}

TEST_F(TimerTest, ATimerWithoutTargetTicksAndSendsNothing)
{
    GMessageTimer timer;
    timer.SetTimer(1, nullptr);
    timer.OSStartTimer();
    ASSERT_TRUE(timer.IsRunning());
    // Fires a tick directly, without the loop; the sleep and the drain after it repeat the check
    // with the real timeout.
    EXPECT_TRUE(GMessageTimer::OSTimerFired(timer.GetTimerID()));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(DrainMainLoop()) << "the timeout fired";
    EXPECT_TRUE(timer.IsRunning());
    timer.OSStopTimer();
}

TEST_F(TimerTest, StartingARunningTimerLeavesOneTimeout)
{
    RecordingTarget target;
    GMessageTimer timer;
    timer.SetTimer(1, &target);
    timer.OSStartTimer();
    timer.SetTimer(100000, &target);   // the new interval needs a new start
    timer.OSStartTimer();
    // The count covers the list of running timers only. A leftover timeout in the main loop would
    // not show here, which is why the loop is drained as well.
    EXPECT_EQ(GetRunningTimerCount(), 1u);
    // A 1 ms timeout left connected would be ready by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(DrainMainLoop());
    EXPECT_TRUE(target.received.empty());
    timer.OSStopTimer();
}

TEST_F(TimerTest, StoppingEndsTheTicksAndDestroyingStops)
{
    RecordingTarget target;
    GMessageTimer never;
    // Stopping must be harmless in every state: here before any setting, below twice in a row.
    never.OSStopTimer();   // never started: nothing changes
    EXPECT_EQ(never.GetState(), GMessageTimer::kIdle);
    EXPECT_EQ(GetRunningTimerCount(), 0u);

    {
        GMessageTimer timer;
        timer.SetTimer(1, &target);
        timer.OSStartTimer();
        ASSERT_TRUE(RunMainLoopUntil([&] { return !target.received.empty(); }));
        timer.OSStopTimer();
        timer.OSStopTimer();
        EXPECT_EQ(GetRunningTimerCount(), 0u);
        // More than one tick may have arrived by now, so the later check compares with this number
        // rather than with 1.
        const size_t ticks = target.received.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(DrainMainLoop());
        EXPECT_EQ(target.received.size(), ticks);
        // Started again so that the destructor at the end of the block meets a running timer.
        timer.OSStartTimer();
    }
    // The destructor stopped it and removed its timeout.
    EXPECT_EQ(GetRunningTimerCount(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(DrainMainLoop());
}

TEST_F(TimerTest, TimerMessageObjectTurnsEveryMessageIntoOnTimer)
{
    PollingDialog dialog;
    GTLXTimerMessageObj target(&dialog);
    EXPECT_EQ(target.GetStdType(), kStdTypeTimerMessageObj);
    EXPECT_EQ(target.GetParent(), nullptr);
    EXPECT_EQ(target.GetDialog(), &dialog);
    int data = 0;
    // The number of the message plays no part: four different ones give four ticks, and each
    // answers 0. The timer below then has to add two more to reach 6.
    for (int message : {0, kDefaultTimerMessage, 38, -1})
        EXPECT_EQ(target.Message(message, &data), 0);
    EXPECT_EQ(dialog.ticks, 4);

    GMessageTimer timer;
    timer.SetTimer(2, &target);
    timer.OSStartTimer();
    ASSERT_TRUE(RunMainLoopUntil([&] { return dialog.ticks >= 6; }));
    timer.OSStopTimer();

    GXPlatformDlg plain;   // the base does nothing at a tick
    plain.OnTimer();
    // Without a dialog a message is still answered with 0.
    GTLXTimerMessageObj orphan(nullptr);
    EXPECT_EQ(orphan.Message(kDefaultTimerMessage, nullptr), 0);
}

TEST_F(TimerTest, ATargetMayStopOrDestroyItsTimerDuringATick)
{
    RecordingTarget target;
    GMessageTimer stopped;
    GMessageTimer* destroyed = new GMessageTimer;
    // Runs inside the timer's own tick. After the target returns, the timer may be stopped or no
    // longer exist, so the code that fired it must not touch it again.
    target.onMessage = [&](int message, void*) {
        if (message == 1)
            stopped.OSStopTimer();
        else if (destroyed != nullptr)
        {
            delete destroyed;
            // Null tells the loop condition below that the timer is gone, and keeps another tick
            // from deleting it twice.
            destroyed = nullptr;
        }
        return 0;
    };
    stopped.SetTimer(1, &target, 1);
    destroyed->SetTimer(1, &target, 2);
    stopped.OSStartTimer();
    destroyed->OSStartTimer();
    ASSERT_TRUE(RunMainLoopUntil([&] { return !stopped.IsRunning() && destroyed == nullptr; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(DrainMainLoop());
    // One tick from each timer: neither came again after its first.
    EXPECT_EQ(target.received.size(), 2u);
}

// Under a test's clock a timer keeps that clock's time: however long the
// machine takes, it ticks only once the clock has passed its interval.
TEST_F(TimerTest, ATimerStartedUnderATestsClockTicksByThatClock)
{
    // The clock starts at 100 seconds and moves only when the test sets it. The real sleeps of 30
    // ms are three times the interval, so a timer going by real time would have ticked.
    ScopedClock clock(100);
    RecordingTarget target;
    GMessageTimer timer;
    timer.SetTimer(10, &target);
    timer.OSStartTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    DrainMainLoop();
    EXPECT_TRUE(target.received.empty()) << "the clock stood still";

    // 9 ms after the start on the test's clock, 1 ms short of the interval.
    clock.SetMicroseconds(100 * 1000000LL + 9000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    DrainMainLoop();
    EXPECT_TRUE(target.received.empty()) << "9 ms of the clock";

    // Exactly 10 ms after the start, so reaching the interval is enough for a tick.
    clock.SetMicroseconds(100 * 1000000LL + 10000);
    ASSERT_TRUE(RunMainLoopUntil([&] { return !target.received.empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    DrainMainLoop();
    EXPECT_EQ(target.received.size(), 1u) << "one tick for the interval the clock passed";

    // The second interval ends at 20 ms; moving the clock there brings exactly one more tick.
    clock.SetMicroseconds(100 * 1000000LL + 20000);
    ASSERT_TRUE(RunMainLoopUntil([&] { return target.received.size() == 2; }));
    timer.OSStopTimer();
}
