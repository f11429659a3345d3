// The collect handler of the one-channel USB sensor interface: below the
// cut-off period every raw measurement is a point; at or above it the
// device measures fast and windows of raw values around each point's time
// are averaged into one point.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/GMBLCollectHandlerWendleBase.h"

class GMBLCollectHandlerWendle : public GMBLCollectHandlerWendleBase
{
public:
    explicit GMBLCollectHandlerWendle(GMBLSource* source);
    ~GMBLCollectHandlerWendle() override;

    int32_t DoRetrieveData() override;
    // True when the run is oversampled.
    bool IgnoresSynchronizationDelay() override;
    int32_t SetMeasurementPeriod(double seconds) override;
    // The base's and this class's settings are read again at their next use.
    static void ForgetSettingsForTesting();

private:
    void CollectDirect(GWendleBaseDevice* device, const std::vector<int32_t>& raw);
    void CollectOversampled(GWendleBaseDevice* device, const std::vector<int32_t>& raw);

    std::vector<int32_t> fRawWindow;
    double fElapsedSeconds = 0.0;
    double fStartSeconds = 0.0;
    uint32_t fNumPointsEmitted = 0;
    double fCutoffPeriod = 0.5;
    uint32_t fWindowSize = 9;
    double fOversamplePeriod = 0.02;
};
