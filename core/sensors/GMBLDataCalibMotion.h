// Calibration equation of ultrasonic motion detectors: the echo time (in
// seconds here; the subclasses give other time units) to the distance, at
// the speed of sound of the air temperature of the preferences.  IDName
// "MDFT" gives feet.  Not calibrated from points; zeroed through the
// sensor's channel offset.
#pragma once

#include <cmath>

#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibMotion : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibMotion(const CalibrationRecord& record);

    double CalibrateData(double t, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double y, bool reverse, double offset) override;
    // The offset that makes the present reading 0: the current offset less
    // the reading, its reversal undone and in metres.
    double ZeroCalibration(double reading, bool reverse, double currentOffset) override;
    int32_t GetEquationTextIndex() override;
    // -1 for any points.
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;

    // Metres per second at the air temperature of the application's
    // preferences (20 degrees without an application); safe on any thread.
    static double GetSpeedOfSound();
    static double SpeedOfSoundAt(double celsius) { return 0.6 * celsius + 331.0; }

protected:
    // Seconds to the distance, and back (inline: every reading passes here).
    double TimeToDistance(double t, bool reverse, double offset) const
    {
        if (!std::isfinite(t))
            return t;
        double d = CurrentSpeedOfSound() * t * 0.5;
        if (fHasLegalRange && (d < fLegalMin || d > fLegalMax))
            return std::nan("");
        if (!std::isfinite(d))
            return d;
        d += offset;
        if (fInFeet)
            d /= kMetresPerFoot;
        return reverse ? -d : d;
    }
    double DistanceToTime(double y, bool reverse, double offset) const
    {
        if (!std::isfinite(y))
            return y;
        if (reverse)
            y = -y;
        if (fInFeet)
            y *= kMetresPerFoot;
        return (y - offset) * 2.0 / CurrentSpeedOfSound();
    }

private:
    static constexpr double kMetresPerFoot = 0.3048;
    double CurrentSpeedOfSound() const
    {
        return SpeedOfSoundAt(fPreferences != nullptr ? fPreferences->GetTemperatureForUnits() : 20.0);
    }

    const bool fInFeet;
    const bool fHasLegalRange;
    const double fLegalMin;
    const double fLegalMax;
    // The application's preferences when the equation was made (they live
    // as long as the application object, which holds every sensor).
    const GPreferences* const fPreferences;
};
