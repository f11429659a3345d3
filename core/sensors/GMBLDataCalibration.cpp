/*
 * Holds what the calibration equations share: the factory that picks a class by equation type, the
 * publishing of coefficients, a numeric inverse, point checks and the default answers.
 * SetCoefficients swaps in a new vector that conversions pick up at their next GetCoefficients
 * call. UnCalibrateData samples the virtual CalibrateData into a pair of grids on first use and
 * searches them, so an equation without its own inverse still gets one. The static questions build
 * a temporary equation without a sensor and ask it.
 */
#include "core/sensors/GMBLDataCalibration.h"

#include <cmath>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GStdObject.h"
#include "core/sensors/GMBLDataCalibDropCounter.h"
#include "core/sensors/GMBLDataCalibExp.h"
#include "core/sensors/GMBLDataCalibGeometric.h"
#include "core/sensors/GMBLDataCalibHeatPulser.h"
#include "core/sensors/GMBLDataCalibLinear.h"
#include "core/sensors/GMBLDataCalibLog.h"
#include "core/sensors/GMBLDataCalibModExp.h"
#include "core/sensors/GMBLDataCalibModGeometric.h"
#include "core/sensors/GMBLDataCalibModLog.h"
#include "core/sensors/GMBLDataCalibModPower.h"
#include "core/sensors/GMBLDataCalibMotion.h"
#include "core/sensors/GMBLDataCalibMotionBrevanta.h"
#include "core/sensors/GMBLDataCalibMotionTessora.h"
#include "core/sensors/GMBLDataCalibPower.h"
#include "core/sensors/GMBLDataCalibQuad.h"
#include "core/sensors/GMBLDataCalibReciprocalLog.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLDataCalibSteinhartHart.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// 4096 points make 4095 steps, so a 0 to 5 V range is inverted to about 0.00122 V.
constexpr size_t kGridPoints = 4096;
constexpr const char* kMBLDataCalibrationFile = "GMBLDataCalibration";
}

GMBLDataCalibration::GMBLDataCalibration(const CalibrationRecord& record) : fRecord(record), fCoefficients(nullptr)
{
    // Publishing here means GetCoefficients has a vector to dereference from the start, even if
    // the record holds no coefficients.
    fPublished.push_back(std::make_unique<const std::vector<double>>(fRecord.Coefficients));
    fCoefficients.store(fPublished.back().get(), std::memory_order_release);
}

GMBLDataCalibration::~GMBLDataCalibration() = default;

void GMBLDataCalibration::SetCoefficients(const std::vector<double>& coefficients)
{
    fRecord.Coefficients = coefficients;
    // The vector is stored in the list before its address is released to readers. Growing the list
    // moves only the owning pointers, so references held by a running conversion stay valid;
    // erasing older entries would break them.
    fPublished.push_back(std::make_unique<const std::vector<double>>(coefficients));
    fCoefficients.store(fPublished.back().get(), std::memory_order_release);
}

// The caller owns the returned object. An unlisted type gets the base class, which passes raw
// values through.
GMBLDataCalibration* GMBLDataCalibration::CreateCalibration(const CalibrationRecord& record, GMBLSensor* sensor)
{
    switch (record.EquationType)
    {
    case 1:
        return new GMBLDataCalibLinear(record);
    case 2:
        return new GMBLDataCalibQuad(record);
    case 3:
        return new GMBLDataCalibPower(record);
    case 4:
        return new GMBLDataCalibModPower(record);
    case 5:
        return new GMBLDataCalibLog(record);
    case 6:
        return new GMBLDataCalibModLog(record);
    case 7:
        return new GMBLDataCalibExp(record);
    case 8:
        return new GMBLDataCalibModExp(record);
    case 9:
        return new GMBLDataCalibGeometric(record);
    case 10:
        return new GMBLDataCalibModGeometric(record);
    case 11:
        return new GMBLDataCalibReciprocalLog(record);
    case 12:
    {
        // This one sensor has a 10000 divider on 2.5 V; any other, or no sensor, gets 15000 on 5
        // V.
        const bool small = sensor != nullptr && sensor->sensorRecord.IDName == L"MRNTMP";
        return new GMBLDataCalibSteinhartHart(record, small ? 10000.0 : 15000.0, small ? 2.5 : 5.0);
    }
    case 13:
    {
        if (sensor != nullptr)
        {
            GStdObject* object = FindObjectByID(sensor->sourceID);
            // A cast of null gives null, so a source that is not found passes both tests below and
            // ends at the plain motion equation.
            auto* source = dynamic_cast<GMBLSource*>(object);
            if (source != nullptr && source->GetStdType() == kSensorSourceTessora)
                return new GMBLDataCalibMotionTessora(record);
            if (auto* handheld = dynamic_cast<GMBLBrevantaSource*>(source))
                return new GMBLDataCalibMotionBrevanta(record, handheld->GetMeasurementTick(sensor->channelIndex));
        }
        return new GMBLDataCalibMotion(record);
    }
    case 14:
        return new GMBLDataCalibRotary(record);
    case 15:
        return new GMBLDataCalibHeatPulser(record);
    case 16:
        return new GMBLDataCalibDropCounter(record);
    default:
        return new GMBLDataCalibration(record);
    }
}

double GMBLDataCalibration::CalibrateData(double raw, bool, double) { return raw; }

void GMBLDataCalibration::BuildInversionGrids(int32_t sensorType)
{
    double low = 0.0;
    double high = 0.0;
    GetInputRange(sensorType, &low, &high);
    const double span = high - low;
    std::vector<double> raw;
    std::vector<double> values;
    raw.reserve(kGridPoints);
    values.reserve(kGridPoints);
    for (size_t i = 0; i < kGridPoints; ++i)
    {
        // Dividing by the number of steps, not points, makes the last sample fall on the high end:
        // i = 4095 gives low + span.
        const double x = low + span * double(i) / double(kGridPoints - 1);
        raw.push_back(x);
        // Sampled unreversed and with offset 0, so the grid describes the bare equation.
        values.push_back(CalibrateData(x, false, 0.0));
    }
    // The members change only once both grids are complete. If sampling throws, call_once lets a
    // later call try again from empty grids.
    fRawGrid.swap(raw);
    fValueGrid.swap(values);
}

double GMBLDataCalibration::UnCalibrateData(int32_t sensorType, double value, bool, double)
{
    // Concurrent first callers wait here until the grids are filled; afterwards they are only
    // read, which is why the search needs no lock.
    std::call_once(fGridsBuilt, [this, sensorType] { BuildInversionGrids(sensorType); });
    OSAssert(fRawGrid.size() == fValueGrid.size(), kMBLDataCalibrationFile, "UnCalibrateData", __LINE__);
    const size_t n = fValueGrid.size();
    for (size_t i = 1; i < n; ++i)
    {
        const double a = fValueGrid[i - 1];
        const double b = fValueGrid[i];
        // Steps touching a point where the equation has no finite value, such as a logarithm at 0,
        // cannot bracket anything.
        if (!std::isfinite(a) || !std::isfinite(b))
            continue;
        // Handles rising and falling steps, each including its first end only, so a value on a
        // sampled point yields that point's own raw value. The first match wins and is not
        // interpolated: for the identity over 0 to 5, 2.5 gives point 2047, about 2.4994.
        if ((a <= value && value < b) || (b < value && value <= a))
            return fRawGrid[i - 1];
    }
    return value;
}

void GMBLDataCalibration::OnDataStart(GMBLSensor*) {}

void GMBLDataCalibration::AttachToSource(GMBLSource*) {}

double GMBLDataCalibration::ZeroCalibration(double, bool, double) { return 0.0; }

double GMBLDataCalibration::GetAuxiliaryValue() { return 0.0; }

bool GMBLDataCalibration::IsZeroCoefficientValueOK(int32_t) { return true; }

bool GMBLDataCalibration::IsCalibrationCoefficientDisplayable(int32_t) { return true; }

int32_t GMBLDataCalibration::GetCoefficientLabelIndex() { return 0; }

int32_t GMBLDataCalibration::GetEquationTextIndex() { return 0; }

void GMBLDataCalibration::NotifyCalibrationChanged(bool) {}

cppstring GMBLDataCalibration::EqualValuesMessage(double tolerance, int32_t precision)
{
    // The placeholder to replace is itself a string-table entry, so it must occur literally in the
    // message text for the tolerance to appear.
    return ReplaceAll(GetStringByKey(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES"),
                      GetStringByKey(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES_SUB"),
                      ConvertRealToString(tolerance, precision, kRealFormatGeneral));
}

cppstring GMBLDataCalibration::CheckPointValues(const std::vector<CalibrationPoint>& points)
{
    cppstring message;
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (!std::isfinite(points[i].raw) || !std::isfinite(points[i].value))
            message = GetStringByKey(L"IDSX_CALIBRATION_ERROR_NAN");
        // Comparing with earlier points only visits each pair once. Raw values 1.00 and 1.04
        // differ by 0.04 and are refused.
        for (size_t j = 0; j < i; ++j)
        {
            if (std::fabs(points[i].raw - points[j].raw) < 0.05 ||
                std::fabs(points[i].value - points[j].value) < kCalibrationTiny)
                message = EqualValuesMessage(0.05, 3);
        }
    }
    return message;
}

cppstring GMBLDataCalibration::CheckCalibrationPoints(const std::vector<CalibrationPoint>& points)
{
    const size_t n = size_t(GetNumCalibrationCoefficients(fRecord.EquationType));
    // A fit takes as many points as the type has coefficients. The test for 0 refuses types
    // without coefficients even when the list is empty.
    if (n == 0 || points.size() != n)
        return GetStringByKey(L"IDSX_CALIBRATION_ERROR_WRONG_NUM_POINTS");
    return CheckPointValues(points);
}

int32_t GMBLDataCalibration::CalibrateToPoints(const std::vector<CalibrationPoint>&, const cppstring*) { return 0; }

double GMBLDataCalibration::TooFewCoefficients(double value, const char* file, const char* function,
                                               const wchar_t* text)
{
    // The line traced is this function's own; the file and function arguments tell which equation
    // was short.
    Trace(text, file, function, __LINE__);
    return value;
}

cppstring GMBLDataCalibration::GetCalibrationCoefficientNotes()
{
    const int32_t index = GetEquationTextIndex();
    return index != 0 ? GetStringByIndex(uint32_t(index)) : cppstring();
}

cppstring GMBLDataCalibration::GetCalibrationCoefficientNName(int32_t n)
{
    const int32_t index = GetCoefficientLabelIndex();
    // Labels must lie consecutively in the string table, since K1's is found by adding 1 to K0's
    // index.
    if (index != 0)
        return GetStringByIndex(uint32_t(index + n));
    return GetStringByKey(L"IDSX_K") + ConvertUnsignedLongToString(uint32_t(n));
}

std::vector<double> GMBLDataCalibration::GetPaddedCoefficients() const
{
    const size_t n = size_t(GetNumCalibrationCoefficients(fRecord.EquationType));
    std::vector<double> padded = GetCoefficients();
    if (padded.size() > n)
        padded.resize(n);
    // The size before the push is the index being filled, so only K1 gets 1.0. With three needed,
    // {4} becomes {4, 1, 0}; with two needed, an empty list becomes {0, 1}.
    while (padded.size() < n)
        padded.push_back(padded.size() == 1 ? 1.0 : 0.0);
    return padded;
}

bool GMBLDataCalibration::SupportsLiveCalibration() const
{
    const int32_t type = fRecord.EquationType;
    return type < 13 || type > 16;
}

// The count steers both the padding and the number of points a check demands, so it must match
// what the equation's formula indexes.
int32_t GMBLDataCalibration::GetNumCalibrationCoefficients(int32_t equationType)
{
    switch (equationType)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 16:
        return 2;
    case 2:
    case 11:   // its formula reads K0, K1 and K2
    case 12:
        return 3;
    case 15:
        return 1;
    default:
        return 0;
    }
}

void GMBLDataCalibration::GetInputRange(int32_t sensorType, double* low, double* high)
{
    if (sensorType == kSensorTypeAnalog10V)
    {
        *low = -10.0;
        *high = 10.0;
    }
    else
    {
        *low = 0.0;
        *high = 5.0;
    }
}

void GMBLDataCalibration::ComputeYExtremes(int32_t sensorType, const CalibrationRecord& record, double* yMin,
                                           double* yMax)
{
    *yMin = 0.0;
    *yMax = 1.0;
    double low = 0.0;
    double high = 0.0;
    GetInputRange(sensorType, &low, &high);
    // Without a sensor, type 12 uses the 15000 divider on 5 V and type 13 the plain motion
    // equation.
    std::unique_ptr<GMBLDataCalibration> calibration(CreateCalibration(record, nullptr));
    OSAssert(calibration != nullptr, kMBLDataCalibrationFile, "ComputeYExtremes", __LINE__);
    const double y0 = calibration->CalibrateData(low, false, 0.0);
    const double y1 = calibration->CalibrateData(high, false, 0.0);
    *yMin = y0 > y1 ? y1 : y0;
    *yMax = y1 > y0 ? y1 : y0;
    // A constant 2 gives the range 2 to 2.1, so the span is not zero.
    if (!(*yMin < *yMax))
        *yMax = *yMin + 0.1;
}

int32_t GMBLDataCalibration::ComputeNumPlacesFromCalibration(int32_t sensorType, const CalibrationRecord& record)
{
    double low = 0.0;
    double high = 0.0;
    GetInputRange(sensorType, &low, &high);
    std::unique_ptr<GMBLDataCalibration> calibration(CreateCalibration(record, nullptr));
    if (calibration == nullptr)
        return 3;
    // These types skip the estimate. The ends would mislead for some: the thermistor has no
    // temperature at 0 V or 5 V, and the rotary takes its first reading as its zero.
    switch (record.EquationType)
    {
    case 0:
    case 12:
    case 13:
    case 14:
        return 3;
    default:
        break;
    }
    const double y0 = calibration->CalibrateData(low, false, 0.0);
    const double y1 = calibration->CalibrateData(high, false, 0.0);
    if (!std::isfinite(y0) || !std::isfinite(y1))
        return 3;
    // Equal ends are only traced; the step then is 0 and the result 0 places.
    if (y0 == y1)
    {
        Trace(record.IDName + L" returns equal values (" + ConvertRealToString(y0, 12, kRealFormatGeneral) +
                  L") when applied to " + ConvertRealToString(low, 12, kRealFormatGeneral) + L" and " +
                  ConvertRealToString(high, 12, kRealFormatGeneral) + L".",
              kMBLDataCalibrationFile, "ComputeNumPlacesFromCalibration", __LINE__);
    }
    // The span is split into 4096 steps and enough decimals are given to show one. A span of 5
    // gives 0.00122, whose logarithm is about -2.91, hence 3 places; a step of 1 or more needs
    // none.
    const double d = std::fabs(y1 - y0) / 4096.0;
    if (d > 0.0 && d < 1.0)
        return int32_t(std::ceil(std::fabs(std::log10(d))));
    return 0;
}

bool GMBLDataCalibration::IsStaticZeroCoefficientValueOK(const CalibrationRecord& record, int32_t n)
{
    // The temporary lets the equation's own override answer, and is freed on return.
    std::unique_ptr<GMBLDataCalibration> calibration(CreateCalibration(record, nullptr));
    OSAssert(calibration != nullptr, kMBLDataCalibrationFile, "IsStaticZeroCoefficientValueOK", __LINE__);
    return calibration->IsZeroCoefficientValueOK(n);
}

bool GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(const CalibrationRecord& record, int32_t n)
{
    std::unique_ptr<GMBLDataCalibration> calibration(CreateCalibration(record, nullptr));
    OSAssert(calibration != nullptr, kMBLDataCalibrationFile, "IsStaticCalibrationCoefficientDisplayable", __LINE__);
    return calibration->IsCalibrationCoefficientDisplayable(n);
}

cppstring GMBLDataCalibration::GetStaticCalibrationCoefficientNotes(const CalibrationRecord& record)
{
    std::unique_ptr<GMBLDataCalibration> calibration(CreateCalibration(record, nullptr));
    OSAssert(calibration != nullptr, kMBLDataCalibrationFile, "GetStaticCalibrationCoefficientNotes", __LINE__);
    return calibration->GetCalibrationCoefficientNotes();
}

cppstring GMBLDataCalibration::GetStaticCalibrationCoefficientNName(const CalibrationRecord& record, int32_t n)
{
    std::unique_ptr<GMBLDataCalibration> calibration(CreateCalibration(record, nullptr));
    OSAssert(calibration != nullptr, kMBLDataCalibrationFile, "GetStaticCalibrationCoefficientNName", __LINE__);
    // The label comes from the override's index, or is K with the number when the equation has
    // none.
    return calibration->GetCalibrationCoefficientNName(n);
}
