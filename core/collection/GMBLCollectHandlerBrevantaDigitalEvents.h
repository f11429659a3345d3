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
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;

    const std::map<int32_t, double>& GetLatestAnalogValues() const { return fLatestAnalogValues; }
    double GetEventTimeOrigin() const { return fEventTimeOrigin; }

private:
    // The values the channel's next read takes: at most one read's worth, a
    // motion detector's in whole echoes; 0 for none or a failed count.
    int32_t ReadCount(GMBLBrevantaSource* handheld, int32_t channel) const;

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
