#include "core/sensors/GMBLDataCalibMotion.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GPreferences.h"

namespace
{
constexpr double kMetresPerFoot = 0.3048;
}

double GMBLDataCalibMotion::GetSpeedOfSound()
{
    GApplicationBrain* brain = GetAppBrain();
    const GPreferences* prefs = brain != nullptr ? brain->GetPreferences() : nullptr;
    const double celsius = prefs != nullptr ? prefs->GetTemperatureForUnits() : 20.0;
    return 0.6 * celsius + 331.0;
}

double GMBLDataCalibMotion::TimeToDistance(double t, bool reverse, double offset) const
{
    if (!std::isfinite(t))
        return t;
    double d = GetSpeedOfSound() * t * 0.5;
    const CalibrationRecord& record = GetRecord();
    if (std::isfinite(record.LegalMin) && std::isfinite(record.LegalMax) &&
        (d < record.LegalMin || d > record.LegalMax))
        return std::nan("");
    if (!std::isfinite(d))
        return d;
    d += offset;
    if (InFeet())
        d /= kMetresPerFoot;
    return reverse ? -d : d;
}

double GMBLDataCalibMotion::DistanceToTime(double y, bool reverse, double offset) const
{
    if (!std::isfinite(y))
        return y;
    if (reverse)
        y = -y;
    if (InFeet())
        y *= kMetresPerFoot;
    return (y - offset) * 2.0 / GetSpeedOfSound();
}

double GMBLDataCalibMotion::CalibrateData(double t, bool reverse, double offset)
{
    return TimeToDistance(t, reverse, offset);
}

double GMBLDataCalibMotion::UnCalibrateData(int32_t, double y, bool reverse, double offset)
{
    return DistanceToTime(y, reverse, offset);
}

double GMBLDataCalibMotion::ZeroCalibration(double reading, bool reverse, double currentOffset)
{
    double v = reverse ? -reading : reading;
    if (InFeet())
        v *= kMetresPerFoot;
    return currentOffset - v;
}

int32_t GMBLDataCalibMotion::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_MOTION"); }

int32_t GMBLDataCalibMotion::CalibrateToPoints(const std::vector<CalibrationPoint>&, const cppstring*) { return -1; }
