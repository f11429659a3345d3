// The running time of one collection run: the sum of the points' sample
// periods (the first point at 0) or the wall clock since the run started,
// and whether the run's length or point count is reached.  Used by one
// collect handler, from its collection thread or from the main thread that
// starts the run, never both at once.
#pragma once

#include <cstdint>
#include <vector>

class GMBLRunningTime
{
public:
    GMBLRunningTime() { Reset(false); }
    virtual ~GMBLRunningTime() = default;

    // A new run: no length, no point limit, elapsed 0, the next point first.
    void Reset(bool clockMode);
    // Clears the flags and counters and takes a new start; keeps elapsed.
    void Restart();
    // Seconds; 0 or less: none.
    void SetRunLength(double seconds) { runLength = seconds; }
    // The run goes on from there: the next period is added to it.
    void SetElapsed(double seconds);
    // Clock mode only: elapsed from the clock, held at the run length.
    void UpdateFromClock();
    // The elapsed time with the period (clock mode: from the clock).
    double AddDeltaT(double period);
    // Each period becomes its point's time; how many were converted (none in
    // clock mode).
    int ConvertDeltasToTimes(std::vector<double>& periods);
    // Counts the points; how many of them still fit the point limit.
    uint32_t AddPoints(uint32_t count);

    bool firstPoint = true;
    bool limitReached = false;
    bool limitExceeded = false;
    bool useClock = false;
    // Low 32 bits of the millisecond clock at the start.
    uint32_t startTick = 0;
    double elapsed = 0.0;
    double runLength = -999.9;
    int deltaCount = 0;
    // Set by the digital real-time handler for digital-events runs; the
    // clock does not read it.
    bool digitalEvents = false;
    int pointCount = 0;
    // Compared as unsigned; 0: no point test.
    int pointLimit = -999;

private:
    // The run-length tests wait while the coordinator waits for a trigger.
    static bool LengthCounts(double runLength);
};
