// Calibration equation of rotary motion sensors: encoder counts to an angle
// (radians, degrees, revolutions) or a distance.  K0 is the counts per
// revolution, K1 the wheel's diameter.  The first value after a re-zero
// reads 0.  The worker thread that calibrates and the main thread that
// zeroes share the zero offset, the scale and the re-zero flag as atomics.
#pragma once

#include <atomic>

#include "core/foundation/GAtomicReal.h"
#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibRotary : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibRotary(const CalibrationRecord& record);

    // The scale of the record's IDName (or units), a quarter with x4 on;
    // arms the re-zero.
    void SetResolution(bool x4);
    double GetZeroOffset() const { return fZeroOffset.Get(); }
    double GetRotaryScale() const { return fScale.Get(); }

    double CalibrateData(double counts, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double y, bool reverse, double offset) override;
    // Arms the re-zero when the sensor resets on collect.
    void OnDataStart(GMBLSensor* sensor) override;
    // Moves the zero offset so that the reading becomes 0; gives it.
    double ZeroCalibration(double reading, bool reverse, double currentOffset) override;
    bool IsZeroCoefficientValueOK(int32_t n) override;
    // K0 always, K1 except for angle calibrations.
    bool IsCalibrationCoefficientDisplayable(int32_t n) override;
    int32_t GetCoefficientLabelIndex() override;
    int32_t GetEquationTextIndex() override;

private:
    GAtomicReal fZeroOffset{0.0};
    GAtomicReal fScale{0.0};
    std::atomic<bool> fRezero{false};
};
