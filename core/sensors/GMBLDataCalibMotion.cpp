/*
 * Connects the time and distance conversions of the header to the calibration interface and to the
 * application's temperature preference. Zeroing returns a new channel offset and leaves the
 * coefficients alone.
 */
#include "core/sensors/GMBLDataCalibMotion.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GPreferences.h"

namespace
{
const GPreferences* ApplicationPreferences()
{
    // Without an application object the result is null, and the callers then assume 20 degrees.
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetPreferences() : nullptr;
}
}

GMBLDataCalibMotion::GMBLDataCalibMotion(const CalibrationRecord& record)
    : GMBLDataCalibration(record),
      fInFeet(record.IDName == L"MDFT"),
      fHasLegalRange(std::isfinite(record.LegalMin) && std::isfinite(record.LegalMax)),
      fLegalMin(record.LegalMin),
      fLegalMax(record.LegalMax),
      fPreferences(ApplicationPreferences())
{
}

double GMBLDataCalibMotion::GetSpeedOfSound()
{
    const GPreferences* prefs = ApplicationPreferences();
    // At 20 degrees this is 0.6 * 20 + 331 = 343.
    return SpeedOfSoundAt(prefs != nullptr ? prefs->GetTemperatureForUnits() : 20.0);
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
    // TimeToDistance adds the offset in metres, then converts to feet, then reverses; the steps
    // are undone in the opposite order. In feet, an offset of 0.1 and a reading of 2 give 0.1 -
    // 0.6096 = -0.5096.
    double v = reverse ? -reading : reading;
    if (fInFeet)
        v *= kMetresPerFoot;
    return currentOffset - v;
}

int32_t GMBLDataCalibMotion::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_MOTION"); }

int32_t GMBLDataCalibMotion::CalibrateToPoints(const std::vector<CalibrationPoint>&, const cppstring*) { return -1; }
