/*
 * Adds up sample periods, or reads the millisecond clock, to give a collection run its elapsed
 * time and its end flags. Reset puts a run in its starting state through Restart; after that
 * AddDeltaT, ConvertDeltasToTimes and AddPoints move it on, and in clock mode they pass through
 * UpdateFromClock instead of summing.
 */
#include "core/collection/GMBLRunningTime.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GUtils.h"

void GMBLRunningTime::Reset(bool clockMode)
{
    digitalEvents = false;
    firstPoint = true;
    runLength = -999.9;
    pointLimit = -999;
    elapsed = 0.0;
    useClock = clockMode;
    Restart();
}

void GMBLRunningTime::Restart()
{
    limitReached = false;
    limitExceeded = false;
    deltaCount = 0;
    pointCount = 0;
    startTick = OSGetMilliseconds();
}

void GMBLRunningTime::SetElapsed(double seconds)
{
    elapsed = seconds;
    firstPoint = false;
}

bool GMBLRunningTime::LengthCounts(double length)
{
    // Written as a negated comparison so that a NaN length counts as no length too.
    if (!(length > 0.0))
        return false;
    const GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator == nullptr || !coordinator->GetWaitingForTriggerFlag();
}

void GMBLRunningTime::UpdateFromClock()
{
    if (!useClock || limitReached)
        return;
    // Modulo 2^32: a run may span the counter's wrap.
    elapsed = double(uint32_t(OSGetMilliseconds() - startTick)) / 1000.0;
    if (!LengthCounts(runLength))
        return;
    if (elapsed > runLength)
        elapsed = runLength;
    limitReached = limitExceeded = elapsed >= runLength;
}

double GMBLRunningTime::AddDeltaT(double period)
{
    if (useClock)
    {
        UpdateFromClock();
        return elapsed;
    }
    if (firstPoint)
    {
        firstPoint = false;
        elapsed = 0.0;
    }
    else
        elapsed += period;
    // With periods of 0.5 and a run length of 1.0 the points get 0, 0.5 and 1.0; the third sets
    // limitReached, and a fourth at 1.5 would set limitExceeded as well.
    if (LengthCounts(runLength))
    {
        limitReached = elapsed >= runLength;
        limitExceeded = elapsed > runLength;
    }
    ++deltaCount;
    return elapsed;
}

int GMBLRunningTime::ConvertDeltasToTimes(std::vector<double>& periods)
{
    if (useClock)
    {
        UpdateFromClock();
        return 0;
    }
    for (double& period : periods)
        period = AddDeltaT(period);
    return int(periods.size());
}

uint32_t GMBLRunningTime::AddPoints(uint32_t count)
{
    if (useClock)
        UpdateFromClock();
    pointCount += int(count);
    // The starting limit of -999 compares as 4294966297, so it ends no ordinary run. With a limit
    // of 10, 8 points counted and 5 more, 3 lie beyond and 2 is returned.
    if (pointLimit != 0)
        limitReached = uint32_t(pointCount) >= uint32_t(pointLimit);
    if (!limitReached)
        return count;
    // The part of count within the limit; none when the points were past it
    // already (a run ended by its length with no point test).
    const uint32_t beyond = uint32_t(pointCount) - uint32_t(pointLimit);
    return beyond < count ? count - beyond : 0;
}
