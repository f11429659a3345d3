// Calibration equation of ultrasonic motion detectors: the echo time (in
// seconds here; the subclasses give other time units) to the distance, at
// the speed of sound of the air temperature of the preferences.  IDName
// "MDFT" gives feet.  Not calibrated from points; zeroed through the
// sensor's channel offset.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibMotion : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibMotion(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double t, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double y, bool reverse, double offset) override;
    // The offset that makes the present reading 0: the current offset less
    // the reading, its reversal undone and in metres.
    double ZeroCalibration(double reading, bool reverse, double currentOffset) override;
    int32_t GetEquationTextIndex() override;
    // -1 for any points.
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;

    // Metres per second at the air temperature of the preferences (20 °C
    // without an application); safe on any thread.
    static double GetSpeedOfSound();

protected:
    // Seconds to the distance, and back.
    double TimeToDistance(double t, bool reverse, double offset) const;
    double DistanceToTime(double y, bool reverse, double offset) const;

private:
    bool InFeet() const { return GetRecord().IDName == L"MDFT"; }
};
