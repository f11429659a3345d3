// Fixtures of the calibration suites: an application object (strings and
// the preferences' air temperature), records made field by field, and
// equations made by the factory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/support/KelmoraTestSupport.h"

inline CalibrationRecord EquationRecord(int32_t type, std::vector<double> k, const cppstring& idName = cppstring(),
                                        const cppstring& units = cppstring())
{
    CalibrationRecord record;
    record.EquationType = type;
    record.Coefficients = std::move(k);
    record.IDName = idName;
    record.Units = units;
    return record;
}

class CalibrationTest : public ::testing::Test
{
protected:
    CalibrationTest() { SetAirTemperature(20.0); }
    static std::unique_ptr<GMBLDataCalibration> Make(const CalibrationRecord& record, GMBLSensor* sensor = nullptr)
    {
        return std::unique_ptr<GMBLDataCalibration>(GMBLDataCalibration::CreateCalibration(record, sensor));
    }
    void SetAirTemperature(double celsius) { fBrain.Get()->GetPreferences()->SetTemperature(celsius, 0); }

    // The shipped support files, wherever the suite runs.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
