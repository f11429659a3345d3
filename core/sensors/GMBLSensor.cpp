#include "core/sensors/GMBLSensor.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

GMBLSensor::GMBLSensor() : GStdObject(kStdTypeMBLSensor, nullptr) {}

GMBLSensor::~GMBLSensor()
{
    delete calibration;
    calibration = nullptr;
}

void GMBLSensor::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagMBLChannel, true);
    GStdObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLChannel, true);
}

std::vector<uint32_t> GMBLSensor::GetColumnIDs() const
{
    std::vector<uint32_t> ids;
    for (const ColumnEntry& entry : columns)
        ids.push_back(entry.columnID);
    return ids;
}

bool GMBLSensor::UsesColumn(uint32_t columnID) const
{
    return std::any_of(columns.begin(), columns.end(),
                       [columnID](const ColumnEntry& entry) { return entry.columnID == columnID; });
}

void GMBLSensor::AddColumnEntry(const ColumnEntry& entry)
{
    for (const ColumnEntry& present : columns)
        if (present.columnID == entry.columnID && present.matchTag == entry.matchTag)
            return;
    columns.push_back(entry);
}

cppstring GMBLSensor::GetUnits() const
{
    const int32_t index = sensorRecord.UnitConversionIndex;
    if (index >= 0 && size_t(index) < sensorRecord.UnitConversions.size())
        return sensorRecord.UnitConversions[size_t(index)].ToUnits;
    return GetCalibrationPrettyUnits();
}

cppstring GMBLSensor::GetCalibrationPrettyUnits() const
{
    return calibration != nullptr ? calibration->GetRecord().PrettyUnits : cppstring();
}

std::vector<cppstring> GMBLSensor::GetDisplayUnitChoices() const
{
    std::vector<cppstring> choices;
    for (const GUnitConversion& conversion : sensorRecord.UnitConversions)
        if (std::find(choices.begin(), choices.end(), conversion.ToUnits) == choices.end())
            choices.push_back(conversion.ToUnits);
    return choices;
}

// The source and channel prefixes join with the device sources; until then
// the name is the kind's local name.
cppstring GMBLSensor::GetNameWithSourcePrefix(bool, bool) const { return sensorRecord.LocalName; }

bool GMBLSensor::ShowsLiveReadoutByDefault() const
{
    if (calibration != nullptr && calibration->GetRecord().LiveReadouts)
        return true;
    const cppstring& family = sensorRecord.SensorFamily;
    return (family == L"MD" || family == L"USB_MD") && GetAppPrefs()->EnableMDLiveReadouts;
}

void GMBLSensor::SetCalibration(GMBLDataCalibration* newCalibration)
{
    if (newCalibration == calibration)
        return;
    delete calibration;
    calibration = newCalibration;
}

// Converting the columns that hold the sensor's values joins with the unit
// conversion of column values.
void GMBLSensor::SwitchDisplayedUnits(const cppstring& units)
{
    const cppstring pretty = GetCalibrationPrettyUnits();
    sensorRecord.UnitConversionIndex = -1;
    for (size_t i = 0; i < sensorRecord.UnitConversions.size(); ++i)
        if (sensorRecord.UnitConversions[i].FromUnits == pretty && sensorRecord.UnitConversions[i].ToUnits == units)
        {
            sensorRecord.UnitConversionIndex = int32_t(i);
            break;
        }
    MessageToAppBrain(kMsgUnitsSwitched, nullptr);
}

int32_t GMBLSensor::GetChannelKind() const { return sensorRecord.IsDigital != 0 ? 1 : 0; }

int32_t GMBLSensor::GetDirection() const { return sensorRecord.ChannelType; }

int32_t GMBLSensor::GetSensorType() const { return sensorRecord.SensorType; }

bool GMBLSensor::IsRemoteSupported() const { return sensorRecord.UserRemoteSupported; }

bool GMBLSensor::CanTrigger() const
{
    if (GetChannelKind() == 0)
        return true;
    const int32_t type = GetSensorType();
    return sensorRecord.IDName == L"MD" || type == kSensorTypeDigitalCount || type == kSensorTypeRotary;
}

bool GMBLSensor::AllowsLiveReadouts() const { return !IsOutput(); }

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
