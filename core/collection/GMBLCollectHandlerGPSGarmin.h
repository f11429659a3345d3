// The collect handler of the GPS receiver: one row of latitude, longitude
// and altitude per sample period, paced by the millisecond clock, handed to
// the base's point processing, which stamps the times.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandler.h"

class GMBLGPSGarminSource;

class GMBLCollectHandlerGPSGarmin : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerGPSGarmin(GMBLSource* source);
    ~GMBLCollectHandlerGPSGarmin() override;

    // -1 without a port or an open device (no thread); else the collection
    // thread waits for the start and the core starts its readings.
    int32_t PrepareForStart() override;
    // The core's position clock restarts, then the base's start.
    void StartCollection() override;
    void StopCollection() override;
    // The core starts its readings before the live thread polls it; they go
    // on after that thread ended (the receiver streams its fixes on).
    void StartLiveReadouts() override;
    void StopLiveReadouts() override;
    // Worker: one row when its time has come (row k at the first row's fix
    // + k sample periods, by unsigned 32-bit clock differences), holding a
    // fix of its own or left empty.  The source's location result: -1 (the
    // link failed, a NaN row) ends the thread.  A run whose collected
    // sensors are not the three GPS channels ends with a trace line and a
    // NaN row.
    int32_t DoRetrieveData() override;
    // True: no rows are dropped to line up with other sources.
    bool IgnoresSynchronizationDelay() override;

    // The clock's low 32 bits of milliseconds at the run's first row, and
    // the rows given since.
    uint32_t GetPaceStartMs() const { return PaceStartMs; }
    int32_t GetRowsDelivered() const { return RowsDelivered; }

private:
    GMBLGPSGarminSource* GPSSource() const;
    // Worker: the row's position and whether it is a fix no earlier row
    // took: the first row waits up to the receiver's position time-out for
    // the run's first fix, a later row up to half a period for the next.
    // Each wait ends at the thread's stop.  A receiver that gives no fix for
    // its time-out is reported once a run.
    int32_t TakeRowFix(bool firstRow, double position[3], bool* fresh);

    uint32_t PaceStartMs = 0;
    int32_t RowsDelivered = 0;
    // The core's fix count at the last row's fix, the clock's milliseconds
    // of that fix (or of the run's start), and whether the run reported
    // that the receiver gives no position.
    uint32_t RowFixCount = 0;
    uint32_t LastFixMs = 0;
    bool NoPositionReported = false;
};
