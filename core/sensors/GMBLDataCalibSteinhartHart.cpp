/*
 * Converts a thermistor's divider voltage to a temperature and fits the three coefficients to
 * three known points. CalibrateData goes from voltage to resistance to kelvin and then to the
 * record's units. CalibrateToPoints runs the same path the other way, solves for the coefficients
 * and publishes them through the base's SetCoefficients, from where the next conversion reads
 * them.
 */
#include "core/sensors/GMBLDataCalibSteinhartHart.h"

#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
constexpr const char* kMBLDataCalibSteinhartHartFile = "GMBLDataCalibSteinhartHart";
constexpr double kKelvinOffset = 273.15;
}

// The units are compared once here, so that no reading has to compare strings.
GMBLDataCalibSteinhartHart::GMBLDataCalibSteinhartHart(const CalibrationRecord& record, double dividerResistance,
                                                       double supplyVoltage)
    : GMBLDataCalibration(record),
      fDividerResistance(dividerResistance),
      fSupplyVoltage(supplyVoltage),
      fScale(record.Units == L"C" ? Scale::celsius : (record.Units == L"F" ? Scale::fahrenheit : Scale::kelvin))
{
}

double GMBLDataCalibSteinhartHart::CalibrateData(double v, bool, double)
{
    const std::vector<double>& k = GetCoefficients();
    if (k.size() < 3)
        return TooFewCoefficients(v, kMBLDataCalibSteinhartHartFile, "CalibrateData", L"bad coefficient size in GMBLDataCalibSteinhartHart");
    // At the supply voltage the divisor below would be 0, and at 0 V or less the resistance has no
    // logarithm.
    if (!std::isfinite(v) || v <= 0.0 || v >= fSupplyVoltage)
        return std::nan("");
    // Half the supply voltage means equal resistances: 2.5 V of 5 V over 15000 gives 15000.
    double r = v * fDividerResistance / (fSupplyVoltage - v);
    if (r < kCalibrationTiny)
        r = kCalibrationTiny;
    const double l = std::log(r);
    const double t = 1.0 / (k[0] + k[1] * l + k[2] * l * l * l);
    switch (fScale)
    {
    case Scale::celsius:
        return t - kKelvinOffset;
    case Scale::fahrenheit:
        // 298.15 K becomes 25, then 77.
        return (t - kKelvinOffset) * 1.8 + 32.0;
    default:
        return t;
    }
}

int32_t GMBLDataCalibSteinhartHart::GetEquationTextIndex()
{
    return GetStringIndexByKey(L"IDSX_CALEQUATION_STEINHARTHART");
}

cppstring GMBLDataCalibSteinhartHart::CheckCalibrationPoints(const std::vector<CalibrationPoint>& points)
{
    if (points.size() != 3)
        return GetStringByKey(L"IDSX_CALIBRATION_ERROR_WRONG_NUM_POINTS");
    cppstring message;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A later point's finding replaces an earlier one, so the message returned is the last.
        const CalibrationPoint& p = points[i];
        if (!std::isfinite(p.raw) || !std::isfinite(p.value))
            message = GetStringByKey(L"IDSX_CALIBRATION_ERROR_NAN");
        else if (p.raw < kCalibrationTiny)
            message = GetStringByKey(L"IDSX_CALIBRATION_ERROR_VOLTAGE_TOO_LOW");
        else if (p.raw >= 5.0)
            message = GetStringByKey(L"IDSX_CALIBRATION_ERROR_VOLTAGE_TOO_HIGH");
        else
        {
            for (size_t j = 0; j < i; ++j)
            {
                if (std::fabs(p.raw - points[j].raw) < 0.1 || std::fabs(p.value - points[j].value) < 2.0)
                    message = EqualValuesMessage(0.05, 3);
            }
        }
    }
    return message;
}

int32_t GMBLDataCalibSteinhartHart::CalibrateToPoints(const std::vector<CalibrationPoint>& points,
                                                      const cppstring* units)
{
    OSAssert(units != nullptr, kMBLDataCalibSteinhartHartFile, "CalibrateToPoints", __LINE__);
    // A passed check guarantees exactly three points, which the fixed arrays below rely on.
    if (units == nullptr || !CheckCalibrationPoints(points).empty())
        return -1;
    double l[3];
    double y[3];
    for (size_t i = 0; i < 3; ++i)
    {
        double t = points[i].value;
        // 25 C and 77 F both become 298.15 K.
        if (*units == L"C")
            t += kKelvinOffset;
        else if (*units == L"F")
            t = (t - 32.0) * 0.5555555555555556 + kKelvinOffset;
        else if (*units != L"K")
            return -1;
        const double v = points[i].raw;
        // The point check allows up to 5 V whatever the supply, so with a 2.5 V supply a raw 3 V
        // is stopped here before the logarithm.
        if (fSupplyVoltage - v < kCalibrationTiny)
            return -1;
        l[i] = std::log(fDividerResistance * v / (fSupplyVoltage - v));
        y[i] = 1.0 / t;
    }
    const double l1 = l[0], l2 = l[1], l3 = l[2];
    const double c1 = l1 * l1 * l1, c2 = l2 * l2 * l2, c3 = l3 * l3 * l3;
    // Subtracting the equations pairwise removes K0; eliminating K1 from the two differences
    // leaves K2 times this determinant. Points that do not determine K2 make it vanish.
    const double d = (c2 - c1) * (l1 - l3) + (l1 - l2) * (c1 - c3);
    if (std::fabs(d) < kCalibrationTiny)
        return -1;
    const double k2 = LimitValueMagnitude(((l1 - l2) * (y[0] - y[2]) + (y[0] - y[1]) * (l3 - l1)) / d);
    if (std::fabs(l1 - l2) < kCalibrationTiny)
        return -1;
    const double k1 = LimitValueMagnitude(((y[0] - y[1]) + k2 * (c2 - c1)) / (l1 - l2));
    const double k0 = LimitValueMagnitude(y[0] - k1 * l1 - k2 * c1);
    // Published only after each step has succeeded, so a return of -1 leaves the old coefficients
    // in force.
    SetCoefficients({k0, k1, k2});
    return 0;
}
