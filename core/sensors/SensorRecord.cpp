#include "core/sensors/SensorRecord.h"

#include <cwctype>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensorMap.h"

const wchar_t* const kDropCounterIDName = L"QSB";
const wchar_t* const kHeatPulserIDName = L"HP";
const wchar_t* const kUnknownAnalogIDName = L"UNKNOWN_ANALOG";

bool CalibrationRecord::HasSameColumnLayout(const CalibrationRecord& other) const
{
    if (Units != other.Units || ColumnName != other.ColumnName || YMin != other.YMin || YMax != other.YMax ||
        CalcColumns.size() != other.CalcColumns.size())
        return false;
    for (size_t i = 0; i < CalcColumns.size(); ++i)
        if (CalcColumns[i].Name != other.CalcColumns[i].Name)
            return false;
    return true;
}

SensorRecord::SensorRecord() : ColumnName(GetStringByKey(L"IDSX_DATA")), ShortColumnName(GetStringByKey(L"IDSX_SHORT_DATA"))
{
}

SensorRecord CopySensorRecord(const SensorRecord& source) { return source; }

bool SensorRecord::IsDigitalSensor() const { return IsDigital == 1; }

bool SensorRecord::IsSourceTypeSupported(uint32_t sourceType) const
{
    switch (sourceType)
    {
    case kSensorSourceNone:
    case kSensorSourceQuistrel:
        return true;
    case kSensorSourceTessora:
        return TessoraSourceSupported;
    case kSensorSourceWendle:
        return WendleSourceSupported;
    case kSensorSourceUSBDirectTemp:
        return USBDirectTempSourceSupported;
    case kSensorSourcePellquin:
        return PellquinSourceSupported;
    case kSensorSourceOhausScoutPro:
        return OhausScoutProSourceSupported;
    case kSensorSourceOceanOptics:
        return OceanOpticsSourceSupported;
    case kSensorSourceGPSGarmin:
        return GPSGarminSourceSupported;
    case kSensorSourceTrivox:
        return TrivoxSourceSupported;
    case kSensorSourceBrevanta:
        return BrevantaSourceSupported;
    default:
        return false;
    }
}

bool SensorRecord::IsSupportedThroughFamily(uint32_t sourceType) const
{
    if (IsSourceTypeSupported(sourceType))
        return true;
    for (const cppstring& member : GetSensorFamilyMembers(IDName, false))
        if (IsSensorSupportedOnChannel(member, sourceType))
            return true;
    return false;
}

bool IsInAutoIDRange(const SensorRecord& record, int32_t idValue)
{
    if (idValue <= 0)
        return true;
    const int64_t first = record.BaseID;
    return idValue >= first && idValue < first + record.NumAutoIDs;
}

namespace
{

bool TakeCalibration(const CalibrationRecord& found, CalibrationRecord* out)
{
    if (out != nullptr)
        *out = found;
    return true;
}

// The pretty units without blanks (the IDSX_SPACE characters) and the letter
// x, in lower case.
cppstring CleanPrettyUnits(const cppstring& units)
{
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    cppstring cleaned;
    for (wchar_t c : units)
        if (c != L'x' && space.find(c) == cppstring::npos)
            cleaned += wchar_t(std::towlower(wint_t(c)));
    return cleaned;
}

} // namespace

bool SensorRecord::FindCalibrationByName(CalibrationRecord* out, const cppstring& name) const
{
    if (name.empty())
        return false;
    for (const CalibrationRecord& calibration : Calibrations)
        if (calibration.IDName == name)
            return TakeCalibration(calibration, out);
    return false;
}

bool SensorRecord::FindCalibrationByUnits(CalibrationRecord* out, const cppstring& units) const
{
    if (units.empty())
        return false;
    for (const CalibrationRecord& calibration : Calibrations)
        if (calibration.Units == units)
            return TakeCalibration(calibration, out);
    return false;
}

bool SensorRecord::FindCalibrationByDDSIndex(CalibrationRecord* out, int32_t ddsIndex, int32_t idValue,
                                             const cppstring& units) const
{
    for (const CalibrationRecord& calibration : Calibrations)
        if (calibration.DDSIndex == ddsIndex && calibration.IDValue == idValue &&
            (units.empty() || calibration.Units == units))
            return TakeCalibration(calibration, out);
    return false;
}

bool SensorRecord::GetCalibrationByIndex(CalibrationRecord* out, int32_t n, bool filter, int32_t idValue) const
{
    if (n < 0)
        return false;
    const bool byIDValue = filter && NumAutoIDs > 0 && idValue > 0;
    int32_t count = 0;
    for (const CalibrationRecord& calibration : Calibrations)
    {
        if (byIDValue && calibration.IDValue != idValue)
            continue;
        if (count++ == n)
            return TakeCalibration(calibration, out);
    }
    return false;
}

int32_t SensorRecord::GetCalibrationIndexByName(const cppstring& name) const
{
    for (size_t i = 0; i < Calibrations.size(); ++i)
        if (Calibrations[i].IDName == name)
            return int32_t(i);
    return -1;
}

bool SensorRecord::FindCalibration(CalibrationRecord* out, int32_t idValue, const cppstring& units,
                                   int32_t ddsIndex, int32_t storageLocation) const
{
    if (!IsInAutoIDRange(*this, idValue))
        return false;
    const CalibrationRecord* first = nullptr;
    for (const CalibrationRecord& calibration : Calibrations)
    {
        if ((idValue > 0 && calibration.IDValue != idValue) || (!units.empty() && calibration.Units != units) ||
            (storageLocation >= 0 && calibration.StorageLocation != storageLocation))
            continue;
        if ((storageLocation == kCalibrationSensorMap && calibration.IDName == DefaultCalIDName) ||
            calibration.DDSIndex == ddsIndex)
            return TakeCalibration(calibration, out);
        if (first == nullptr)
            first = &calibration;
    }
    return first != nullptr && TakeCalibration(*first, out);
}

CalibrationRecord SensorRecord::GetDefaultCalibration(int32_t idValue) const
{
    CalibrationRecord result;
    CalibrationRecord named;
    if (FindCalibrationByName(&named, DefaultCalIDName) && (idValue <= 0 || named.IDValue == idValue))
        return named;
    if (DDS && FindCalibration(&result, idValue, cppstring(), -1, kCalibrationSmartSensor))
        return result;
    if (FindCalibration(&result, idValue, cppstring(), -1, kCalibrationSensorMap))
        return result;
    if (!Calibrations.empty())
        return Calibrations.front();
    return result;
}

cppstring SensorRecord::MakeUniqueCalibrationName(int32_t n) const
{
    for (;; ++n)
    {
        const cppstring name = L"_unique_calb_id_" + ConvertLongToString(n);
        if (GetCalibrationIndexByName(name) < 0)
            return name;
    }
}

void SensorRecord::CompleteCalibrationRecord(CalibrationRecord* record, const CalibrationRecord* templateRecord) const
{
    if (!OSAssert(record != nullptr, "SensorRecord", "CompleteCalibrationRecord", __LINE__))
        return;
    CalibrationRecord& r = *record;
    r.PrettyUnits = r.Units;
    if (templateRecord != nullptr)
    {
        r.ColumnName = templateRecord->ColumnName;
        r.ShortColumnName = templateRecord->ShortColumnName;
        for (CalcColumnRecord& column : r.CalcColumns)
            column.Name = ReplaceAll(column.Name, templateRecord->PrettyUnits, r.Units);
    }
    else
    {
        r.ColumnName = ColumnName;
        r.ShortColumnName = ShortColumnName;
    }
    GMBLDataCalibration::ComputeYExtremes(SensorType, r, &r.YMin, &r.YMax);
    r.NumPlaces = GMBLDataCalibration::ComputeNumPlacesFromCalibration(SensorType, r);
    r.RangeDesc = GetStringByKey(L"IDSX_BLANK");
    if (NumAutoIDs > 1)
        r.RangeDesc = ConvertRealToDisplayString(r.YMin, 2, false) + L"->" + ConvertRealToDisplayString(r.YMax, 2, false);
    r.UserName = ShortNameBase;
    if (!r.RangeDesc.empty())
        r.UserName += GetStringByKey(L"IDSX_SPACE") + GetStringByKey(L"IDSX_LPAREN") + r.RangeDesc +
                      GetStringByKey(L"IDSX_RPAREN");
    if (!r.Units.empty())
        r.UserName += GetStringByKey(L"IDSX_SPACE") + r.Units;
}

bool GetCalibrationRecordByPrettyUnits(const SensorRecord& record, CalibrationRecord* out,
                                       const cppstring& prettyUnits, int32_t idValue, int32_t storageLocation)
{
    if (!IsInAutoIDRange(record, idValue))
    {
        OSAssert(false, "SensorRecord", "GetCalibrationRecordByPrettyUnits", __LINE__);
        return false;
    }
    const cppstring wanted = CleanPrettyUnits(prettyUnits);
    const CalibrationRecord* first = nullptr;
    for (const CalibrationRecord& calibration : record.Calibrations)
    {
        if ((idValue > 0 && calibration.IDValue != idValue) ||
            (storageLocation >= 0 && calibration.StorageLocation != storageLocation) ||
            CleanPrettyUnits(calibration.PrettyUnits) != wanted)
            continue;
        if (storageLocation == kCalibrationSensorMap && calibration.IDName == record.DefaultCalIDName)
            return TakeCalibration(calibration, out);
        if (first == nullptr)
            first = &calibration;
    }
    return first != nullptr && TakeCalibration(*first, out);
}

cppstring GetCalibrationStorageLocDesc(int32_t storageLocation, int32_t page)
{
    switch (storageLocation)
    {
    case kCalibrationSensorMap:
        return GetStringByKey(L"IDSX_CALIBRATION_STORAGE_DESC_SENSOR_MAP");
    case kCalibrationDocument:
        return GetStringByKey(L"IDSX_CALIBRATION_STORAGE_DESC_DOC");
    case kCalibrationSmartSensor:
        OSAssert(page != -1, "SensorRecord", "GetCalibrationStorageLocDesc", __LINE__);
        return ReplaceAll(GetStringByKey(L"IDSX_CALIBRATION_STORAGE_DESC_SMART1"),
                          GetStringByKey(L"IDSX_CALIBRATION_STORAGE_DESC_SMARTSUB"), ConvertLongToString(page));
    default:
        return GetStringByKey(L"IDSX_CALIBRATION_STORAGE_DESC_UNSAVED");
    }
}

cppstring FindMatchingColumnName(const SensorRecord& record, int32_t idValue, int32_t ddsIndex,
                                 const cppstring& units, cppstring* shortName)
{
    cppstring name = record.ColumnName;
    cppstring shortText = record.ShortColumnName;
    for (const CalibrationRecord& calibration : record.Calibrations)
    {
        if (calibration.IDValue != idValue || calibration.Units != units)
            continue;
        name = calibration.ColumnName;
        shortText = calibration.ShortColumnName;
        if (calibration.DDSIndex == ddsIndex)
            break;
    }
    if (shortName != nullptr)
        *shortName = shortText;
    return name;
}
