// The run clock: summed periods or the wall clock, the run length and the
// point limit, the trigger wait and the millisecond counter's wrap.
#include "tests/collection/CollectionTestSupport.h"

#include <atomic>

#include "core/collection/GMBLRunningTime.h"
#include "core/foundation/GHooks.h"

namespace
{
// The clock hook at a time the test sets, in milliseconds.
class SetClock
{
public:
    // fNow counts microseconds, so each millisecond argument is multiplied by 1000.
    explicit SetClock(int64_t milliseconds) : fNow(milliseconds * 1000)
    {
        // The hook captures this and reads fNow, so the object must stay in place while a clock
        // may read the time. The destructor takes the hook out again.
        SetClockHook([this] { return fNow.load(); });
    }
    ~SetClock() { SetClockHook(nullptr); }
    void Advance(int64_t milliseconds) { fNow += milliseconds * 1000; }

private:
    std::atomic<int64_t> fNow;
};

using RunningTime = CollectionTest;

TEST_F(RunningTime, SummedPeriodsStartAtZeroAndReachTheRunLength)
{
    GMBLRunningTime clock;
    clock.Reset(false);
    clock.SetRunLength(10.0);
    struct Step
    {
        double returned;
        bool reached;
        bool exceeded;
    };
    // The first period counts as 0.0, so six calls of 2.5 end at 12.5, not 15.0. At exactly 10.0
    // only limitReached is set; limitExceeded needs a time past the length, and the returned time
    // is not cut back to it.
    const Step steps[] = {{0.0, false, false},  {2.5, false, false}, {5.0, false, false},
                          {7.5, false, false},  {10.0, true, false}, {12.5, true, true}};
    int n = 0;
    for (const Step& step : steps)
    {
        EXPECT_EQ(clock.AddDeltaT(2.5), step.returned) << "call " << n;
        EXPECT_EQ(clock.limitReached, step.reached) << "call " << n;
        EXPECT_EQ(clock.limitExceeded, step.exceeded) << "call " << n;
        ++n;
    }
    EXPECT_EQ(clock.deltaCount, 6);

    // Restart keeps the time, clears the flags and counters.
    clock.Restart();
    EXPECT_FALSE(clock.limitReached || clock.limitExceeded);
    EXPECT_EQ(clock.deltaCount, 0);
    EXPECT_EQ(clock.elapsed, 12.5);
}

TEST_F(RunningTime, TheFirstPeriodCountsNothingUnlessTheRunGoesOnFromAnOffset)
{
    GMBLRunningTime clock;
    EXPECT_EQ(clock.AddDeltaT(0.7), 0.0);
    clock.Reset(false);
    // With an offset set, the first period does count: 2.5 + 0.1 = 2.6.
    clock.SetElapsed(2.5);
    EXPECT_DOUBLE_EQ(clock.AddDeltaT(0.1), 2.6);

    clock.Reset(false);
    std::vector<double> periods = {0.2, 0.3, 0.5};
    EXPECT_EQ(clock.ConvertDeltasToTimes(periods), 3);
    // The vector is rewritten in place: the first period becomes 0.0, then 0.0 + 0.3 = 0.3 and 0.3
    // + 0.5 = 0.8.
    EXPECT_EQ(periods, (std::vector<double>{0.0, 0.3, 0.8}));
    std::vector<double> none;
    EXPECT_EQ(clock.ConvertDeltasToTimes(none), 0);
    EXPECT_EQ(clock.deltaCount, 3);
}

TEST_F(RunningTime, NoRunLengthAndATriggerWaitSetNoFlag)
{
    // A length of zero or below means no limit, so even periods of 100.0 raise no flag.
    for (double length : {-999.9, 0.0, -1.0})
    {
        GMBLRunningTime clock;
        clock.SetRunLength(length);
        for (int i = 0; i < 5; ++i)
            clock.AddDeltaT(100.0);
        EXPECT_FALSE(clock.limitReached || clock.limitExceeded) << length;
    }
    GMBLRunningTime waiting;
    waiting.SetRunLength(1.0);
    Coordinator()->SetWaitingForTriggerFlag(true);
    for (int i = 0; i < 5; ++i)
        waiting.AddDeltaT(1.0);
    EXPECT_FALSE(waiting.limitReached) << "the length counts only once the trigger fired";
    Coordinator()->SetWaitingForTriggerFlag(false);
    // Both flags on this one call show that the periods given during the wait were added up: a
    // single period of 1.0 could reach the length but not pass it.
    waiting.AddDeltaT(1.0);
    EXPECT_TRUE(waiting.limitReached && waiting.limitExceeded);
}

TEST_F(RunningTime, TheClockHoldsAtTheRunLength)
{
    SetClock now(5000000);
    GMBLRunningTime clock;
    clock.Reset(true);
    clock.SetRunLength(10.0);
    now.Advance(4200);
    EXPECT_DOUBLE_EQ(clock.AddDeltaT(99.0), 4.2) << "the period is not used";
    EXPECT_EQ(clock.deltaCount, 0);
    EXPECT_FALSE(clock.limitReached);
    now.Advance(8100);
    clock.UpdateFromClock();
    // 4.2 s + 8.1 s = 12.3 s, held at 10.0. A clock that sums periods goes past its length
    // instead, as the 12.5 in the first test shows.
    EXPECT_EQ(clock.elapsed, 10.0);
    EXPECT_TRUE(clock.limitReached && clock.limitExceeded);
    now.Advance(5000);
    clock.UpdateFromClock();
    EXPECT_EQ(clock.elapsed, 10.0) << "nothing changes once the limit is reached";
    std::vector<double> periods = {1.0, 2.0};
    // On the wall clock there are no periods to sum, so the call answers 0 and leaves the vector
    // as it was.
    EXPECT_EQ(clock.ConvertDeltasToTimes(periods), 0);
    EXPECT_EQ(periods, (std::vector<double>{1.0, 2.0}));

    // Exactly on the length: both flags at once.
    clock.Reset(true);
    clock.SetRunLength(2.0);
    now.Advance(2000);
    clock.UpdateFromClock();
    EXPECT_TRUE(clock.limitReached && clock.limitExceeded);
}

TEST_F(RunningTime, TheClockRunsAcrossTheMillisecondCountersWrap)
{
    // 1.5 s before the low 32 bits of the millisecond count wrap.
    SetClock now(int64_t(1) * 4294967296 - 1500);
    GMBLRunningTime clock;
    clock.Reset(true);
    // The low 32 bits wrap after 1500 ms and stand at 2500 afterwards, yet the elapsed time must
    // come out as the full 4000 ms.
    now.Advance(4000);
    clock.UpdateFromClock();
    EXPECT_DOUBLE_EQ(clock.elapsed, 4.0);
}

TEST_F(RunningTime, ThePointLimitSaysHowManyStillFit)
{
    GMBLRunningTime clock;
    EXPECT_EQ(clock.AddPoints(50), 50u) << "no limit by default";
    EXPECT_FALSE(clock.limitReached);

    clock.Reset(false);
    clock.pointLimit = 8;
    EXPECT_EQ(clock.AddPoints(5), 5u);
    EXPECT_FALSE(clock.limitReached);
    // Five of the eight are taken, so 8 - 5 = 3 of the next five fit, and filling the limit sets
    // the flag.
    EXPECT_EQ(clock.AddPoints(5), 3u);
    EXPECT_TRUE(clock.limitReached);
    EXPECT_EQ(clock.AddPoints(5), 0u) << "nothing fits any more";

    // No point test: a run ended by its length takes no more points.
    SetClock now(1000);
    GMBLRunningTime timed;
    timed.Reset(true);
    // A point limit of 0 means no limit, so only the run length can turn points away here.
    timed.pointLimit = 0;
    timed.SetRunLength(1.0);
    EXPECT_EQ(timed.AddPoints(4), 4u);
    now.Advance(1500);
    // No UpdateFromClock comes first, so AddPoints itself has to notice that 1.5 s is past the
    // length of 1.0 s.
    EXPECT_EQ(timed.AddPoints(4), 0u);
    EXPECT_EQ(timed.AddPoints(4), 0u) << "never more than were given";
}
}   // namespace
