// Fixtures of the interface box's suites: sensors with a probe type and a
// calibration, and a process locale whose decimal point is ",".
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <memory>
#include <string>

#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"
#include "tests/support/KelmoraTestSupport.h"

// A sensor on the channel with the probe type and, unless the equation
// type is negative, a calibration of that equation, units, ID name,
// interface operation and coefficients.
inline std::unique_ptr<GMBLSensor> MakeBoxSensor(int32_t probeType, int32_t channel, int32_t equationType = 1,
                                                 const cppstring& units = L"V", const cppstring& idName = L"",
                                                 int32_t interfaceOp = 0, std::vector<double> coefficients = {})
{
    auto sensor = std::make_unique<GMBLSensor>();
    sensor->sensorRecord.SensorType = probeType;
    sensor->channelIndex = channel;
    if (equationType >= 0)
    {
        CalibrationRecord record;
        record.EquationType = equationType;
        record.Units = record.PrettyUnits = units;
        record.IDName = idName;
        record.InterfaceOp = interfaceOp;
        record.Coefficients = coefficients.empty() ? std::vector<double>{0.0, 1.0, 0.0} : coefficients;
        sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(record, sensor.get()));
    }
    return sensor;
}

// While it lives, the C locale's numbers and the C++ global locale both
// have "," as decimal point; both are put back after.  A comma locale the
// system lacks is built once with localedef into a folder of the test run.
class ScopedCommaLocale
{
public:
    ScopedCommaLocale() : fSavedGlobal(std::locale())
    {
        const char* all = std::setlocale(LC_ALL, nullptr);
        fSavedAll = all != nullptr ? all : "C";
        std::locale::global(CommaLocale());
        fActive = SetCommaNumbers();
    }
    ~ScopedCommaLocale()
    {
        std::locale::global(fSavedGlobal);
        std::setlocale(LC_ALL, fSavedAll.c_str());
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
    // The C locale's decimal point is "," now.
    bool IsActive() const { return fActive; }

private:
    static bool IsComma() { return std::localeconv()->decimal_point[0] == ','; }
    static bool SetCommaNumbers()
    {
        static const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
        for (const char* name : names)
            if (std::setlocale(LC_NUMERIC, name) != nullptr && IsComma())
                return true;
        static TempFolder built;
        static const bool made =
            std::system(("localedef -i de_DE -f UTF-8 " + built.Path() + "de_DE.UTF-8 >/dev/null 2>&1").c_str()) >= 0;
        if (!made)
            return false;
        ScopedVariable path("LOCPATH", built.Path().c_str());
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr && IsComma();
    }

    std::locale fSavedGlobal;
    std::string fSavedAll;
    bool fActive = false;
};
