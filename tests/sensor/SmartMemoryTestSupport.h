// Helpers of the smart-memory tests: records in host form, the test
// source's memory, and catalogue entries added through an extension map.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/sensor/SensorTestSupport.h"

// A text into a name field: zero-padded, no terminator when it fills it.
template <size_t N> void SetDDSName(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

inline void SetDDSPage(DDSRecord* record, int32_t i, float a, float b, float c, const char* units)
{
    DDSCalibrationPage& page = record->CalibrationPages[i];
    page.CalibrationCoefficientA = a;
    page.CalibrationCoefficientB = b;
    page.CalibrationCoefficientC = c;
    SetDDSName(page.Units, units);
}

// A gas-pressure sensor's memory (sensor number 24), three pages, the
// second active.
inline DDSRecord PressureRecord()
{
    DDSRecord r;
    r.MemMapVersion = 1;
    r.SensorNumber = 24;
    r.SerialNumber[0] = 0x39;
    r.LotCode[0] = 0x08;
    r.LotCode[1] = 0x17;
    SetDDSName(r.SensorLongName, "Gas Pressure Sensor");
    SetDDSName(r.SensorShortName, "Pressure");
    r.MinSamplePeriod = 0.001f;
    r.TypSamplePeriod = 0.1f;
    r.TypNumberofSamples = 200;
    r.OperationType = 5;
    r.CalibrationEquation = 1;
    r.YmaxValue = 220.0f;
    r.HighestValidCalPage = 2;
    r.ActiveCalPage = 1;
    SetDDSPage(&r, 0, 0.0f, 51.5f, 0.0f, "(kPa)");
    SetDDSPage(&r, 1, 0.0f, 0.5f, 0.0f, "(atm)");
    SetDDSPage(&r, 2, 0.0f, 387.5f, 0.0f, "mm Hg");
    return r;
}

// The record in device form, as the sensor would answer a read.
inline void PutIntoMemory(SensorTestSource* source, const DDSRecord& host)
{
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &host, false);
    std::memcpy(source->memory, device.Bytes(), DDSRecord::kSize);
}

inline DDSRecord MemoryOf(const SensorTestSource* source)
{
    DDSRecord device;
    std::memcpy(device.Bytes(), source->memory, DDSRecord::kSize);
    return device;
}

inline bool SameBytes(const DDSRecord& a, const DDSRecord& b)
{
    return std::memcmp(a.Bytes(), b.Bytes(), DDSRecord::kSize) == 0;
}

inline std::vector<CalibrationRecord> SmartPageRecords(const GMBLSensor& sensor)
{
    std::vector<CalibrationRecord> pages;
    for (const CalibrationRecord& r : sensor.sensorRecord.Calibrations)
        if (r.StorageLocation == kCalibrationSmartSensor)
            pages.push_back(r);
    return pages;
}

// The shipped catalogue plus the Sensor elements, read as start-up reads an
// extension file, while the object lives; then the shipped catalogue again.
class ScopedExtraSensors
{
public:
    explicit ScopedExtraSensors(const std::string& sensors)
    {
        namespace fs = std::filesystem;
        const std::string shipped = ConvertWideToUTF8(TestTopLevelFolder()) + "Support/";
        fs::create_directories(fFolder.Path() + "Support");
        for (const char* name : {"sensormap.xml", "UnitConversions.xml"})
            fs::copy_file(shipped + name, fFolder.Path() + "Support/" + name);
        fFolder.WriteFile("Support/sensormapextensions.xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SensorMap Version=\"1.0\">\n" + sensors +
                              "</SensorMap>\n");
        ScopedTopLevelFolder top(fFolder.WidePath());
        read = InitMap();
    }
    ~ScopedExtraSensors()
    {
        ScopedTopLevelFolder top(TestTopLevelFolder());
        InitMap();
    }
    ScopedExtraSensors(const ScopedExtraSensors&) = delete;
    ScopedExtraSensors& operator=(const ScopedExtraSensors&) = delete;

    bool read = false;

private:
    TempFolder fFolder;
};

// A smart sensor of three ranges (auto-ID 40 to 42) whose map already uses
// the name of the first page's record.
inline const char* const kTripleRangeSensor =
    "<Sensor ID_Name=\"TRIGAS\" BaseID=\"40\" NumAutoIDs=\"3\" Type=\"Analog5V\" CHType=\"analog-in\" DDS=\"1\">\n"
    "  <LocalName>Triple Gas Sensor</LocalName>\n"
    "  <SwitchLabel40>low range</SwitchLabel40>\n"
    "  <SwitchLabel41>middle range</SwitchLabel41>\n"
    "  <SwitchLabel42>high range</SwitchLabel42>\n"
    "  <CalibrationList DefaultIndex=\"0\" DefaultCalIDName=\"_unique_calb_id_0\">\n"
    "    <Calibration IDName=\"_unique_calb_id_0\" IDValue=\"40\" Units=\"ppm\" PrettyUnits=\"ppm\" UserName=\"ppm\">\n"
    "      <Equation Type=\"1\" K0=\"0\" K1=\"1\" />\n"
    "      <DisplayRange YMin=\"0\" YMax=\"5\" />\n"
    "    </Calibration>\n"
    "  </CalibrationList>\n"
    "</Sensor>\n";
