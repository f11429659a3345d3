// The collect handler of the USB sensor-library devices: stop, flush and
// period before a run, the start command, and a host-paced reader that
// makes one point per sample period from the newest reading and watches
// for a device that stopped delivering.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandler.h"

class GWendleBaseDevice;
class GMBLSensor;

class GMBLCollectHandlerWendleBase : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerWendleBase(GMBLSource* source);
    ~GMBLCollectHandlerWendleBase() override;

    int32_t PrepareForStart() override;
    void StopCollection() override;
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;
    bool IgnoresSynchronizationDelay() override;
    // 0 on success, non-zero on failure.
    virtual int32_t SetMeasurementPeriod(double seconds);

    // The disconnect time-out in ms, read once in the process.
    static double GetDisconnectTimeoutMs();
    // The settings are read again at their next use.
    static void ForgetSettingsForTesting();

protected:
    GWendleBaseDevice* GetWendleDevice() const;
    // The source's stop of measurements; false when it failed.
    bool StopAndClear();
    // The device has been silent (since the start command or its newest
    // value) for at least the disconnect time-out, on the wrapping clock.
    bool DisconnectTimedOut(GWendleBaseDevice* device) const;
    // The collection thread is asked to end.
    bool QuitRequested() const;
    // The one collected sensor; false (traced once a run) for none or several.
    bool GetSingleSensor(GMBLSensor** sensor);
    static double CalibratedReading(GWendleBaseDevice* device, GMBLSensor* sensor, int32_t raw);

    uint32_t fNumPointsTaken = 0;
    uint32_t fStartMs = 0;
    bool fSensorCountReported = false;
    // The host-paced reader read a measurement that no point has taken yet.
    bool fReadingUnused = false;
    int32_t fUnusedRaw = 0;
};
