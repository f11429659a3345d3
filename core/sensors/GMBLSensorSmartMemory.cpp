// The sensor's smart-sensor memory: reading, applying and writing it.
#include "core/sensors/GMBLSensor.h"

#include <locale>
#include <sstream>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

int32_t GMBLSensor::ReadDDSMemory(bool) { return -1; }

void GMBLSensor::ApplyDDSRecord(bool) {}

int32_t GMBLSensor::WriteDDSRecordToSensor(const DDSRecord&, bool, bool) { return -1; }

int32_t GMBLSensor::StoreDDSRecord(const DDSRecord&) { return -1; }

bool GMBLSensor::ConfirmBurnSensorMemory(const DDSRecord&, bool) { return false; }

bool ConfirmFactoryDefaultsBurn(int32_t, int32_t) { return false; }

void GMBLSensor::SetCalibrationList(const std::vector<CalibrationRecord>& records)
{
    sensorRecord.Calibrations = records;
}

void GMBLSensor::SelectSmartSensorCalibrationPage(cppstring*, bool, int32_t, bool) {}

bool GMBLSensor::QueryAutoIDFromDevice() { return false; }

CalibrationRecord MakeCalibrationRecordFromDDSPage(const SensorRecord&, const DDSRecord&, const DDSCalibrationPage&,
                                                   int32_t)
{
    return CalibrationRecord();
}

std::vector<CalibrationRecord> MakeCalibrationRecordsFromDDSPages(const cppstring&, const DDSRecord&,
                                                                  const DDSCalibrationPage*, int32_t)
{
    return {};
}

std::vector<CalibrationRecord> GetCatalogueCalibrations(const cppstring&, int32_t) { return {}; }

cppstring GetUnitsFromDDSField(const char*, size_t) { return cppstring(); }

cppstring GMBLSensor::GetSmartSensorParameterText() const
{
    if (!smartRecordValid)
        return cppstring();
    const DDSRecord& r = smartRecord;
    std::wostringstream out;
    out.imbue(std::locale::classic());
    auto line = [&out](const wchar_t* key) -> std::wostream& { return out << GetStringByKey(key); };
    // Single bytes print as numbers, not as characters.
    auto number = [](uint8_t byte) { return unsigned(byte); };
    line(L"IDSX_SMART_SENSOR_PARM_DDS_MEMORY_MAP_VERSION") << number(r.MemMapVersion) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_PRODUCT_ID") << number(r.SensorNumber) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_SERIAL_NUM") << r.GetSerialNumber() << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_LOT_CODE") << ConvertBCDByteToText(r.LotCode[1]) << GetStringByKey(L"IDSX_SPACE")
                                             << ConvertBCDByteToText(r.LotCode[0]) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_MFR_ID") << number(r.ManufacturerID) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_LONG_NAME") << ReadDDSTextField(r.SensorLongName, sizeof r.SensorLongName) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_SHORT_NAME") << ReadDDSTextField(r.SensorShortName, sizeof r.SensorShortName)
                                               << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_UNCERTAINTY") << number(r.Uncertainty) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_SIG_FIGS") << number(r.GetSignificantFigures()) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_PRECISION") << number(r.GetPrecision()) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_AVERAGE_CURRENT") << number(r.CurrentRequirement) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_AVERAGING") << number(r.Averaging) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_MIN_SAMPLE_PERIOD") << float(r.MinSamplePeriod) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_TYPICAL_SAMPLE_PERIOD") << float(r.TypSamplePeriod) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_SAMPLES") << unsigned(r.TypNumberofSamples) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_WARM_UP_TIME") << unsigned(r.WarmUpTime) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_EXPERIMENT_TYPE") << number(r.ExperimentType) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_INTERFACE_OP") << number(r.OperationType) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_EQUATION_TYPE") << int(r.CalibrationEquation) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_Y_MINIMUM") << float(r.YminValue) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_Y_MAXIMUM") << float(r.YmaxValue) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_TICKS") << number(r.Yscale) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_VALID_CALIB_PAGES") << unsigned(r.HighestValidCalPage) + 1 << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_ACTIVE_CALIB_PAGE_INDEX") << number(r.ActiveCalPage) << L"\n";
    out << L"\n";
    // The host form holds at most page index 2; a record set by hand may not.
    const unsigned lastPage = r.HighestValidCalPage < DDSRecord::kPageCount ? r.HighestValidCalPage : 2;
    for (unsigned i = 0; i <= lastPage; ++i)
    {
        const DDSCalibrationPage& page = r.CalibrationPages[i];
        line(L"IDSX_SMART_SENSOR_PARM_CALIB_LABEL") << i << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_K0")
                                                    << float(page.CalibrationCoefficientA)
                                                    << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_K1")
                                                    << float(page.CalibrationCoefficientB)
                                                    << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_K2")
                                                    << float(page.CalibrationCoefficientC)
                                                    << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_UNITS")
                                                    << ReadDDSTextField(page.Units, sizeof page.Units) << L"\n";
    }
    return out.str();
}
