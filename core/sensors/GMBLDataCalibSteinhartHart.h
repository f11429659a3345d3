// Calibration equation of thermistors in a voltage divider: the divider's
// voltage to the thermistor's resistance, then the Steinhart-Hart equation
// 1/T = K0 + K1 ln R + K2 (ln R)^3, in the record's units ("C", "F", else
// kelvin); fitted exactly to three points.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibSteinhartHart : public GMBLDataCalibration
{
public:
    GMBLDataCalibSteinhartHart(const CalibrationRecord& record, double dividerResistance, double supplyVoltage);

    double GetDividerResistance() const { return fDividerResistance; }
    double GetSupplyVoltage() const { return fSupplyVoltage; }

    // NaN for a voltage outside (0, supply voltage).
    double CalibrateData(double v, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
    // Three points, each finite, above 0 V and below 5 V, 0.1 V and 2 degrees
    // apart from the others.
    cppstring CheckCalibrationPoints(const std::vector<CalibrationPoint>& points) override;
    // Units "C", "F" or "K" of the known temperatures (not null).
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;

private:
    enum class Scale
    {
        kelvin,
        celsius,
        fahrenheit
    };
    const double fDividerResistance;
    const double fSupplyVoltage;
    // From the record's units.
    const Scale fScale;
};
