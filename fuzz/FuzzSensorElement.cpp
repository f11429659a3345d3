// Feeds arbitrary bytes as the body of a sensor's element into the sensor's
// reader, against the shipped sensor map.  Nothing may crash or leak, and
// what was read writes and reads back the same: at once for what each tag
// sets alone, and from the first written element on for everything.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/objects/GFileIO.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLSensor.h"
#include "fuzz/FuzzDriver.h"

namespace
{
void ReadElement(GMBLSensor& sensor, const std::wstring& text, bool lowLimits)
{
    std::wistringstream in(L"<MBLChannel>\n" + text + L"\n</MBLChannel>\n");
    GFileIO reader(&in, 0, L"fuzz.cmbl");
    if (lowLimits)
        reader.SetLimits(512, 24);
    if (reader.GetNextTag() == kTagMBLChannel)
        sensor.ReadFromFile(&reader);
}

std::wstring Written(GMBLSensor& sensor)
{
    std::wostringstream out;
    out.precision(17);
    sensor.WriteToXMBLStream(&out);
    // The body only: the reader is handed the element's start tag itself.
    std::wstring body;
    fuzz::ElementBody(out.str(), L"<MBLChannel>\n", L"</MBLChannel>", &body);
    return body;
}

using fuzz::SameReal;

bool SameRecord(const CalibrationRecord& a, const CalibrationRecord& b)
{
    if (a.Units != b.Units || a.PrettyUnits != b.PrettyUnits || a.IDName != b.IDName || a.UserName != b.UserName ||
        a.EquationType != b.EquationType || a.IDValue != b.IDValue || a.InterfaceOp != b.InterfaceOp ||
        !SameReal(a.YMin, b.YMin) || !SameReal(a.YMax, b.YMax) || a.NumPlaces != b.NumPlaces || a.DDSIndex != b.DDSIndex ||
        a.RangeDesc != b.RangeDesc || a.ColumnName != b.ColumnName || a.ShortColumnName != b.ShortColumnName ||
        a.ExperimentType != b.ExperimentType || a.Trace != b.Trace || a.StorageLocation != b.StorageLocation ||
        a.CalcColumns.size() != b.CalcColumns.size())
        return false;
    for (size_t i = 0; i < a.CalcColumns.size(); ++i)
    {
        const CalcColumnRecord& x = a.CalcColumns[i];
        const CalcColumnRecord& y = b.CalcColumns[i];
        if (x.Name != y.Name || x.ShortName != y.ShortName || x.Units != y.Units || x.Equation != y.Equation ||
            !SameReal(x.YMin, y.YMin) || !SameReal(x.YMax, y.YMax) || x.Trace != y.Trace || x.DecimalPlaces != y.DecimalPlaces)
            return false;
    }
    return true;
}

void Fail(const char* field)
{
    std::fprintf(stderr, "read back with another %s\n", field);
    std::abort();
}

// The members that each tag sets alone, whatever the order of the tags.
void CheckPlainMembers(const GMBLSensor& a, const GMBLSensor& b)
{
    if (a.sensorRecord.IDName != b.sensorRecord.IDName)
        Fail("name");
    if (a.channelIndex != b.channelIndex)
        Fail("channel");
    if (a.sourceID != b.sourceID)
        Fail("source");
    if (a.reverse != b.reverse || a.resetOnCollect != b.resetOnCollect || a.isTriggerSensor != b.isTriggerSensor ||
        a.zeroDefault != b.zeroDefault)
        Fail("flag");
    if (!SameReal(a.wavelength, b.wavelength) || !SameReal(a.wavelengthEnd, b.wavelengthEnd))
        Fail("wavelength");
    if (a.photogateUnits != b.photogateUnits)
        Fail("photogate units");
    if (a.sensorRecord.ColumnName != b.sensorRecord.ColumnName ||
        a.sensorRecord.ShortColumnName != b.sensorRecord.ShortColumnName)
        Fail("column name");
    if (a.columns.size() != b.columns.size())
        Fail("number of columns");
    for (size_t i = 0; i < a.columns.size(); ++i)
        if (a.columns[i].columnID != b.columns[i].columnID || a.columns[i].matchTag != b.columns[i].matchTag)
            Fail("column entry");
}

// Every member the element stores, and what the reader builds from them.
// The list holds the document's record once an element with a calibration
// was read (a sensor without one gets the default on reading), so with
// sameList unset it is not compared.
void CheckAllMembers(const GMBLSensor& a, const GMBLSensor& b, bool sameList)
{
    CheckPlainMembers(a, b);
    if (a.GetSensorAutoID() != b.GetSensorAutoID())
        Fail("auto-ID number");
    if (a.calibrationStorage != b.calibrationStorage)
        Fail("calibration storage");
    if (a.x4Mode != b.x4Mode)
        Fail("resolution flag");
    if (!SameReal(a.channelOffset, b.channelOffset))
        Fail("offset");
    if (a.sensorRecord.UnitConversionIndex != b.sensorRecord.UnitConversionIndex)
        Fail("unit conversion");
    if ((a.calibration == nullptr) != (b.calibration == nullptr))
        Fail("calibration");
    if (a.calibration != nullptr)
    {
        if (!SameRecord(a.calibration->GetRecord(), b.calibration->GetRecord()))
            Fail("calibration record");
        const std::vector<double> x = a.calibration->GetPaddedCoefficients();
        const std::vector<double> y = b.calibration->GetPaddedCoefficients();
        if (x.size() != y.size())
            Fail("number of coefficients");
        for (size_t i = 0; i < x.size(); ++i)
            if (!SameReal(x[i], y[i]))
                Fail("coefficient");
    }
    auto* ra = dynamic_cast<const GMBLDataCalibRotary*>(a.calibration);
    auto* rb = dynamic_cast<const GMBLDataCalibRotary*>(b.calibration);
    if (ra != nullptr && rb != nullptr && !SameReal(ra->GetRotaryScale(), rb->GetRotaryScale()))
        Fail("rotary resolution");
    if (!sameList)
        return;
    if (a.sensorRecord.Calibrations.size() != b.sensorRecord.Calibrations.size())
        Fail("calibration list");
    for (size_t i = 0; i < a.sensorRecord.Calibrations.size(); ++i)
    {
        const CalibrationRecord& x = a.sensorRecord.Calibrations[i];
        const CalibrationRecord& y = b.sensorRecord.Calibrations[i];
        if (!SameRecord(x, y) || x.Coefficients.size() != y.Coefficients.size())
            Fail("calibration list record");
        for (size_t k = 0; k < x.Coefficients.size(); ++k)
            if (!SameReal(x.Coefficients[k], y.Coefficients[k]))
                Fail("calibration list coefficient");
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    const bool perByte = size > 0 && (data[0] & 1) != 0;
    const bool lowLimits = size > 0 && (data[0] & 2) != 0;

    GMBLSensor first;
    ReadElement(first, fuzz::BytesAsText(data, size, perByte), lowLimits);
    GMBLSensor second;
    ReadElement(second, Written(first), false);
    // What a tag sets on its own comes back at once; what the reader
    // builds from several tags depends on their order, which the writer
    // fixes, so it holds from the first element written on.
    CheckPlainMembers(first, second);
    GMBLSensor third;
    ReadElement(third, Written(second), false);
    // For looking into a failing input.
    if (std::getenv("FUZZ_SENSOR_ELEMENT_DUMP") != nullptr)
        std::fprintf(stderr, "%s\n----\n%s\n----\n%s\n", ConvertWideToUTF8(Written(first)).c_str(),
                     ConvertWideToUTF8(Written(second)).c_str(), ConvertWideToUTF8(Written(third)).c_str());
    CheckAllMembers(second, third, first.calibration != nullptr);
    return 0;
}
