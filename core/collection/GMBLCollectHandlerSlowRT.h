// The interface box's slow real-time collect handler, for sample periods of
// half a second and more: at each sample time its worker either has the box
// take a short burst into its memory and averages the fetched burst, or
// reads every channel once; one calibrated point a sample time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerSlowRT : public GMBLCollectHandlerTessora
{
public:
    // The burst's defaults, and those beside a carbon dioxide sensor.
    static constexpr double kDefaultOversamplePeriod = 0.001;
    static constexpr double kDefaultOversampleCount = 100.0;
    static constexpr double kDefaultCO2OversamplePeriod = 0.01;
    static constexpr double kDefaultCO2OversampleCount = 200.0;
    // The box oversamples only from this interval on (s).
    static constexpr double kOversampleInterval = 1.0;
    // How long a burst may take to come (ms), polled in steps.
    static constexpr int32_t kBurstWaitMs = 4000;
    static constexpr int32_t kBurstPollMs = 100;
    static constexpr int32_t kAfterCommandMs = 10;

    explicit GMBLCollectHandlerSlowRT(GMBLSource* source);
    ~GMBLCollectHandlerSlowRT() override;

    // The base's preparation, the burst from the settings, then the worker.
    int32_t PrepareForStart() override;
    // One point when it is due (the middle of the burst on the sample
    // time), counted from the run's first point; 0 or the point's result.
    int32_t DoRetrieveData() override;
    // A channel set-up during a run is sent as it comes.
    bool NeedsRestartAroundCommands() override;
    bool IgnoresSynchronizationDelay() override;

    // The burst: the base's oversample count, and its spacing (s).
    double GetOversamplePeriod() const { return fOversamplePeriod; }
    uint32_t GetSamplesTaken() const { return fSamplesTaken; }

private:
    // The box's burst averaged per input sensor; false when the point is
    // dropped.
    bool TakeBurst(std::vector<double>* values);
    // Every input channel read once; false when a reading failed.
    bool ReadChannels(std::vector<double>* values);

    double fOversamplePeriod = 0.0;
    uint32_t fSamplesTaken = 0;
    uint32_t fRunStartMs = 0;
    // The run's first point was taken (the schedule counts from it).
    bool fRunBegun = false;
};
