/*
 * Supplies the inverse, zeroing and point fitting for the straight line that Evaluate computes in
 * the header. Zeroing and fitting both store new coefficients through SetCoefficients, so later
 * readings follow the new line.
 */
#include "core/sensors/GMBLDataCalibLinear.h"

#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"

// The legal range applies only when both ends are finite; a single finite end restricts nothing.
GMBLDataCalibLinear::GMBLDataCalibLinear(const CalibrationRecord& record)
    : GMBLDataCalibration(record),
      fHasLegalRange(std::isfinite(record.LegalMin) && std::isfinite(record.LegalMax)),
      fLegalMin(record.LegalMin),
      fLegalMax(record.LegalMax)
{
    fLinear = true;
}

double GMBLDataCalibLinear::UnCalibrateData(int32_t, double y, bool reverse, double offset)
{
    const std::vector<double>& k = GetCoefficients();
    if (k.size() < 2)
        return TooFewCoefficients(y, kFile, "UnCalibrateData", kBadSize);
    // A zero slope maps every raw value to the same result, so there is no inverse and y comes
    // back unchanged.
    if (!std::isfinite(y) || k[1] == 0.0)
        return y;
    // Reversal is the last step of Evaluate, so it is undone first. With K0 = 1, K1 = 2 and offset
    // 0.5, y = 7.5 gives 6 / 2 = 3.
    const double forward = reverse ? -y : y;
    return (forward - k[0] - offset) / k[1];
}

double GMBLDataCalibLinear::ZeroCalibration(double reading, bool reverse, double)
{
    std::vector<double> k = GetCoefficients();
    OSAssert(!k.empty(), kFile, "ZeroCalibration", __LINE__);
    if (k.empty())
        return 0.0;
    // A reversed reading already carries the opposite sign, hence the addition. Unreversed, K0 = 2
    // and a reading of 5 give -3.
    k[0] = reverse ? k[0] + reading : k[0] - reading;
    SetCoefficients(k);
    return k[0];
}

bool GMBLDataCalibLinear::IsZeroCoefficientValueOK(int32_t n) { return n == 0; }

int32_t GMBLDataCalibLinear::GetCoefficientLabelIndex()
{
    return GetStringIndexByKey(L"IDSX_CALEQUATION_LINEAR_LABEL1");
}

int32_t GMBLDataCalibLinear::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_LINEAR"); }

cppstring GMBLDataCalibLinear::CheckCalibrationPoints(const std::vector<CalibrationPoint>& points)
{
    if (points.empty() || points.size() > 2)
        return GetStringByKey(L"IDSX_CALIBRATION_ERROR_WRONG_NUM_POINTS");
    return CheckPointValues(points);
}

int32_t GMBLDataCalibLinear::CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring*)
{
    OSAssert(!points.empty() && points.size() <= 2, kFile, "CalibrateToPoints", __LINE__);
    if (points.empty() || points.size() > 2)
        return -1;
    const std::vector<double>& k = GetCoefficients();
    // Slope for a one-point fit: the stored one, or 1 when there is none.
    double k1 = k.size() >= 2 ? k[1] : 1.0;
    int32_t result = 0;
    if (points.size() == 2)
    {
        if (points[0].raw != points[1].raw)
            k1 = (points[1].value - points[0].value) / (points[1].raw - points[0].raw);
        else
            result = -1;
    }
    // The line passes through the first point, even when equal raw values make the result -1.
    // Points (1, 3) and (3, 7) give K1 = 2 and K0 = 1.
    const double k0 = points[0].value - points[0].raw * k1;
    SetCoefficients({k0, k1});
    return result;
}
