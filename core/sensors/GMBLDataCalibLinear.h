// Calibration equation: K0 + K1 x + offset, NaN outside the legal range of
// raw values; its own inverse, a one- or two-point fit and zeroing.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

// Final: a sensor calibrates through Evaluate, without the virtual call,
// whenever IsLinear says so.
class GMBLDataCalibLinear final : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibLinear(const CalibrationRecord& record);

    double CalibrateData(double x, bool reverse, double offset) override { return Evaluate(x, reverse, offset); }
    // The equation itself; any thread.
    double Evaluate(double x, bool reverse, double offset) const
    {
        const std::vector<double>& k = GetCoefficients();
        if (k.size() < 2)
            return TooFewCoefficients(x, kFile, "CalibrateData", kBadSize);
        if (!std::isfinite(x))
            return x;
        if (fHasLegalRange && (x < fLegalMin || x > fLegalMax))
            return std::nan("");
        const double y = k[1] * x + k[0] + offset;
        return reverse ? -y : y;
    }
    // The raw value that CalibrateData maps to y, offset included.
    double UnCalibrateData(int32_t sensorType, double y, bool reverse, double offset) override;
    // Moves K0 so that the reading becomes 0; gives the new K0.
    double ZeroCalibration(double reading, bool reverse, double currentOffset) override;
    // Only the intercept may be 0.
    bool IsZeroCoefficientValueOK(int32_t n) override;
    int32_t GetCoefficientLabelIndex() override;
    int32_t GetEquationTextIndex() override;
    // One or two points.
    cppstring CheckCalibrationPoints(const std::vector<CalibrationPoint>& points) override;
    // One point keeps the slope; two points give the line through them
    // (equal raw values: the slope is kept and the answer is -1).
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;

private:
    static constexpr const char* kFile = "GMBLDataCalibLinear";
    static constexpr const wchar_t* kBadSize = L"bad coeffecient size in GMBLDataCalibLinear";
    // The legal range, when both its ends are finite.
    const bool fHasLegalRange;
    const double fLegalMin;
    const double fLegalMax;
};
