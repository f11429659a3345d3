// The sensor's names and information texts.
#include "core/sensors/GMBLSensor.h"

#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// The text of the template key with the text of each placeholder key
// replaced, in order.
cppstring FillTemplate(const wchar_t* templateKey,
                       std::initializer_list<std::pair<const wchar_t*, cppstring>> replacements)
{
    // Each pass searches the whole text built so far, inserted values included, so the order of
    // the replacements can affect the result. A key whose placeholder is not in the template
    // changes nothing.
    cppstring text = GetStringByKey(templateKey);
    for (const auto& replacement : replacements)
        text = ReplaceAll(text, GetStringByKey(replacement.first), replacement.second);
    return text;
}

cppstring Rounded(double value) { return ConvertRealToRoundedString(value, 4); }
}   // namespace

// An empty string stands both for no calibration and for a calibration without a range.
// GetSensorNameWithRange relies on this and needs no null test of its own.
cppstring GMBLSensor::GetCalibrationRangeDesc() const
{
    return calibration != nullptr ? calibration->GetRecord().RangeDesc : cppstring();
}

cppstring GMBLSensor::GetSensorNameWithRange() const
{
    const cppstring range = GetCalibrationRangeDesc();
    if (range.empty())
        return sensorRecord.LocalName;
    return FillTemplate(L"IDSX_SENSOR_NAME_WITH_RANGE", {{L"IDSX_SENSOR_NAME_WITH_RANGE_SENSOR_SUB", sensorRecord.LocalName},
                                                          {L"IDSX_SENSOR_NAME_WITH_RANGE_RANGE_SUB", range}});
}

// UserName only decides whether there is a label; the text itself is built from PrettyUnits and
// RangeDesc. Units "N" with range "0-10" give "N (0-10)", and without a range just "N".
cppstring GMBLSensor::GetCalibrationLabelWithRange() const
{
    if (calibration == nullptr || calibration->GetRecord().UserName.empty())
        return cppstring();
    const CalibrationRecord& record = calibration->GetRecord();
    cppstring label = record.PrettyUnits;
    if (!record.RangeDesc.empty())
        label += L" (" + record.RangeDesc + L")";
    return label;
}

cppstring GMBLSensor::GetWavelengthText() const
{
    const cppstring from = ConvertRealToDisplayString(wavelength, 1, true);
    // The negated test also catches a NaN end, so anything but a positive end wavelength gives the
    // single-wavelength text.
    if (!(wavelengthEnd > 0.0))
        return from;
    return FillTemplate(L"IDSX_SPECTROMETER_WAVELENGTH_RANGE",
                        {{L"IDSX_SPECTROMETER_WAVELENGTH_RANGE_SUB1", from},
                         {L"IDSX_SPECTROMETER_WAVELENGTH_RANGE_SUB2", ConvertRealToDisplayString(wavelengthEnd, 1, true)}});
}

// Matches on the displayed units, and the first record that has them wins. An empty result means
// that no record matched; GetNameWithSourcePrefix then falls back on the source's description.
cppstring GMBLSensor::GetSpectrometerColumnName(bool shortName) const
{
    const cppstring units = GetUnits();
    for (const CalibrationRecord& record : sensorRecord.Calibrations)
        if (record.PrettyUnits == units)
        {
            const cppstring& name = shortName ? record.ShortColumnName : record.ColumnName;
            return ReplaceAll(name, GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH_SUB"), GetWavelengthText());
        }
    return cppstring();
}

// Tries the cases from most to least specific: no prefix or no source gives the bare name, then
// come the spectrometer, a source with several channels, a source with a built-in sensor, and last
// source plus sensor name. The order matters, as a spectrometer must be caught before the channel
// count is looked at.
cppstring GMBLSensor::GetNameWithSourcePrefix(bool withPrefix, bool spectrometer) const
{
    const cppstring& name = sensorRecord.LocalName;
    GMBLSource* source = withPrefix ? FindSource() : nullptr;
    if (source == nullptr)
        return name;
    const cppstring description = source->GetSourceDescription(false);
    const cppstring channel = source->GetChannelShortName(channelIndex);
    // Captures by reference, so it can only be used while description and channel are in scope,
    // which is within this call.
    auto withChannel = [&](const cppstring& sensorName) {
        return FillTemplate(L"IDSX_PREPEND_SOURCE_AND_CHANNEL", {{L"IDSX_PREPEND_SOURCE_SUB", description},
                                                                 {L"IDSX_PREPEND_CHANNEL_SUB", channel},
                                                                 {L"IDSX_PREPEND_SENSOR_SUB", sensorName}});
    };

    if (spectrometer && sensorRecord.IDName == L"OO_WAVE")
    {
        const cppstring columnName = GetSpectrometerColumnName(false);
        return columnName.empty() ? description : withChannel(columnName);
    }
    // Both ends count: first channel 1 and last channel 4 make 4 channels, while equal ends make
    // 1. The channel is named only when there is more than one to tell apart.
    const uint32_t channelCount = uint32_t(source->GetLastChannel() - source->GetFirstChannel() + 1);
    if (channelCount > 1)
        return withChannel(name);
    // With one channel and a built-in sensor, the source's description identifies the sensor by
    // itself, so the sensor name is left out.
    if (!source->GetBuiltInSensorName().empty())
        return description;
    return FillTemplate(L"IDSX_PREPEND_SOURCE", {{L"IDSX_PREPEND_SOURCE_SUB", description},
                                                 {L"IDSX_PREPEND_SENSOR_SUB", name}});
}

cppstring GMBLSensor::GetSensorInfoText() const
{
    const cppstring notApplicable = GetStringByKey(L"IDSX_NOT_APPLICABLE");
    // Both arguments are worked out before the condition is looked at, so a value must be
    // computable even when it will not be shown. That is why the column's name below carries its
    // own null test.
    auto either = [&](bool condition, const cppstring& value) { return condition ? value : notApplicable; };

    // The catalogue's figures for a known sensor, the sensor's own otherwise.
    SensorRecord catalogue;
    // The catalogue is searched only for a sensor that is not marked unknown; a failed search also
    // falls back on the sensor's own record.
    const bool known = !sensorRecord.Unknown && GetSensorRecordByName(sensorRecord.IDName, &catalogue);
    const SensorRecord& info = known ? catalogue : sensorRecord;

    // Only the first column is named. The cast gives null when the object found is of another
    // kind, which shows as not applicable.
    const GColumn* column =
        columns.empty() ? nullptr : dynamic_cast<const GColumn*>(FindObjectByID(columns.front().columnID));
    // Delta is a period, so the rate is its inverse: 0.5 s gives 2 samples a second. The test
    // keeps a zero period out of the division.
    const double typicalRate = info.Delta > 0.0 ? 1.0 / info.Delta : 0.0;
    double shortestPeriod = info.MaxDelta;
    // For this sensor the shortest period is held at 0.04 s or more, which caps the rate shown at
    // 25 samples a second. A stored 0.01 would otherwise show as 100.
    if (sensorRecord.IDName == L"USB_MD" && shortestPeriod < 0.04)
        shortestPeriod = 0.04;
    // Without a positive shortest period the rate is 0, which lies below any positive typical
    // rate. With Delta 0.5 and MaxDelta 0 the test 0 >= 2 fails and the maximum shows as not
    // applicable.
    const double maximumRate = shortestPeriod > 0.0 ? 1.0 / shortestPeriod : 0.0;

    // The memory's fields are shown only while smartRecordValid is set. Lot code byte 1 fills the
    // WW place and byte 0 the YY place; without a valid record YY takes the blank text, so that
    // "not applicable" does not appear twice for one lot code.
    return FillTemplate(
        L"IDSX_SENSOR_INFO_TEXT",
        {{L"IDSX_SENSOR_INFO_COLUMN", either(column != nullptr, column != nullptr ? column->GetName() : cppstring())},
         {L"IDSX_SENSOR_INFO_AUTOID", either(sensorRecord.NumAutoIDs >= 1, ConvertLongToString(GetSensorAutoID()))},
         {L"IDSX_SENSOR_INFO_TYPICAL_RATE", either(info.Delta > 0.0, Rounded(typicalRate))},
         {L"IDSX_SENSOR_INFO_MAXRATE", either(maximumRate >= typicalRate, Rounded(maximumRate))},
         {L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY",
          either(info.Uncertainty > 0.0,
                 Rounded(info.Uncertainty) + GetStringByKey(L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY_UNITS"))},
         {L"IDSX_SENSOR_INFO_AVE_CUR",
          either(info.AvgCurrent > 0.0, Rounded(info.AvgCurrent) + GetStringByKey(L"IDSX_SENSOR_INFO_AVE_CUR_UNITS"))},
         {L"IDSX_SENSOR_INFO_SERIAL_NUMBER",
          either(smartRecordValid, ConvertLongToString(int32_t(smartRecord.GetSerialNumber())))},
         {L"IDSX_SENSOR_INFO_LOT_CODE_WW", either(smartRecordValid, ConvertBCDByteToText(smartRecord.LotCode[1]))},
         {L"IDSX_SENSOR_INFO_LOT_CODE_YY",
          smartRecordValid ? ConvertBCDByteToText(smartRecord.LotCode[0]) : GetStringByKey(L"IDSX_BLANK")},
         {L"IDSX_SENSOR_INFO_MF_ID", either(smartRecordValid, ConvertLongToString(smartRecord.ManufacturerID))}});
}
