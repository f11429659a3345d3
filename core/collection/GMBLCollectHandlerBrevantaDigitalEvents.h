// The handheld logger's digital-events handler: a row for each photogate or
// drop-counter event, beside the latest values of the analog sensors.
#pragma once

#include <cstdint>
#include <map>

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLCollectHandlerBrevantaDigitalEvents : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaDigitalEvents(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaDigitalEvents() override;

    int32_t PrepareForStart() override;
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;

private:
    // The latest calibrated value of each analog-read sensor, by channel.
    std::map<int32_t, double> fLatestAnalogValues;
    // Device seconds the photogate's event times are measured from; -1
    // until the first event.
    double fEventTimeOrigin = -1.0;
    // The drop counter's running count (seeded from its column).
    int64_t fDropCount = 0;
};
