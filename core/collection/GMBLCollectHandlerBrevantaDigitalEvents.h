// The handheld logger's digital-events handler: a row for each photogate or
// drop-counter event, beside the latest values of the analog sensors.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLBrevantaSource;

class GMBLCollectHandlerBrevantaDigitalEvents : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaDigitalEvents(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaDigitalEvents() override;

    int32_t PrepareForStart() override;
    // The analog sensors' latest values and the events, read without
    // asking their counts.
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;
    // The logger halted, and every event it holds read into rows; a run
    // whose last events could not be read says so.
    void TakeRowsLeftOnDevice() override;

    const std::map<int32_t, double>& GetLatestAnalogValues() const { return fLatestAnalogValues; }
    double GetEventTimeOrigin() const { return fEventTimeOrigin; }

protected:
    bool ReadPassAtStop(bool* full) override;

private:
    // One pass: each channel read until a read comes back short
    // (untilEmpty: empty) or one call's most, when *full is set.  0, or -1
    // after a failed read (nothing of the pass stored).
    int32_t ReadPass(bool untilEmpty, bool* full);

    // The latest calibrated value of each analog-read sensor, by channel.
    std::map<int32_t, double> fLatestAnalogValues;
    // Device seconds the photogate's event times are measured from; -1
    // until the first event.
    double fEventTimeOrigin = -1.0;
    // Whether the first photogate event of the run set fEventTimeOrigin (an
    // origin of 0 or below is a time like any other).
    bool fEventTimeOriginSet = false;
    // The collection thread's buffers of a pass, kept for the next.
    std::vector<int32_t> fReadValues;
    std::vector<int64_t> fReadStamps;
    std::vector<double> fGateRows;
    std::vector<double> fDropRows;
};
