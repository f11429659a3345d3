// The sensor menu of a channel: its items with their flags, and the actions
// chosen by the item's text.
#include "core/windows/GMBLInterface.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// Builds the sensor menu of one channel as a list of texts with flag bits beside it, and carries
// out the text that was picked from it. GetCalibrationMenuForChannel walks a range of the string
// table, drops what the channel does not offer and appends the indented calibration or unit
// choices. DoActionFromCalibrationMenu takes the item list and the chosen text and compares the
// text with the same keyed strings, so both must agree on the keys and on the order of the
// choices. The helpers before them run the dialogs and write to the sensor, the collection record
// or the preferences.
const uint32_t kPhotogateHelpPage = 114;
const char kCalibrationMenuFileName[] = "GMBLInterface";
const int32_t kCalibrationMenuSpectrometerType = 37;
const int32_t kCalibrationMenuCountingType = 10;
const int32_t kCalibrationMenuNoHelpPage = 32;
const double kCalibrationMenuMetersPerFoot = 0.3048;
// The indent is part of the item's text. CalibrationMenuChoice compares whole items, indent
// included, so a bare calibration name would not be found there.
const wchar_t kCalibrationMenuChoiceIndent[] = L"    ";

// The comparison is with the string table's text, not with a key, so two keys with equal texts
// cannot be told apart and the first branch that tests for the text wins.
bool CalibrationMenuIs(const cppstring& text, const wchar_t* key) { return text == GetStringByKey(key); }

// The text a calibration shows in the menu.
cppstring CalibrationMenuName(const CalibrationRecord& record)
{
    // A user's own name wins and is shown without a range. Otherwise the units stand in front of
    // the range: units "N" with the range "10" give "N (10)", and a record without units shows its
    // ID name there.
    if (!record.UserName.empty())
        return record.UserName;
    cppstring text = record.PrettyUnits.empty() ? record.IDName : record.PrettyUnits;
    if (!record.RangeDesc.empty())
        text += L" (" + record.RangeDesc + L")";
    return text;
}

// The sensor's calibrations for its auto-ID value, as menu texts, with the
// position of the current one (0 when none matches).
std::vector<cppstring> CalibrationMenuNames(const GMBLSensor* sensor, int32_t* current)
{
    *current = 0;
    std::vector<cppstring> names;
    if (sensor == nullptr)
        return names;
    const cppstring present = sensor->GetCalibrationIDName();
    for (const cppstring& idName : sensor->GetCalibrationNames())
    {
        CalibrationRecord record;
        // The index is taken before the push, so it equals the position this name is about to get.
        if (sensor->calibration != nullptr && idName == present)
            *current = int32_t(names.size());
        // A name without a record still gets an entry, under its ID name. Skipping it would shift
        // the later positions, which are handed to ChangeCalibrationByIndex when an item is
        // chosen.
        names.push_back(sensor->GetCalibrationByName(idName, &record) ? CalibrationMenuName(record) : idName);
    }
    return names;
}

// The photogate's calibrations: every one of its sensor-map entry.
std::vector<cppstring> CalibrationMenuPhotogateNames(const GMBLSensor* sensor, int32_t* current)
{
    *current = 0;
    std::vector<cppstring> names;
    SensorRecord entry;
    // The list comes from the sensor-map entry and keeps its order, because CalibrationMenuChoice
    // uses the position of the chosen item as an index into the Calibrations of the same entry.
    if (!GetSensorRecordByName(L"KRT", &entry))
        return names;
    const cppstring present = sensor->GetCalibrationIDName();
    for (const CalibrationRecord& record : entry.Calibrations)
    {
        if (sensor->calibration != nullptr && record.IDName == present)
            *current = int32_t(names.size());
        names.push_back(CalibrationMenuName(record));
    }
    return names;
}

bool CalibrationMenuSeparator(const cppstring& text) { return text == GetStringByKey(L"IDSX_MENU_SEPARATOR"); }

// Pauses activity, switches the calibration and keeps the displayed units;
// the sensor no longer takes its units or calibration from its memory.
template <class Switch> void CalibrationMenuSwitchCalibration(GMBLSensor* sensor, Switch doSwitch)
{
    // The pause lasts until the function returns, so it covers the switch and the unit conversion
    // after it, and it also ends on the early returns.
    StStopMBLActivity pause;
    // The units and the old record must be read before doSwitch runs; afterwards the sensor would
    // report those of the new calibration.
    const cppstring units = sensor->GetUnits();
    CalibrationRecord old;
    // Without the old record there is no old range to convert from, so nothing is switched at all.
    if (!OSAssert(sensor->GetCalibrationRecord(&old), kCalibrationMenuFileName, "DoActionFromCalibrationMenu",
                  __LINE__))
        return;
    // A switch that reports failure leaves the displayed units and both smart flags untouched.
    if (!doSwitch())
        return;
    // This runs after the switch, with the units shown before it and the old calibration's YMin
    // and YMax.
    sensor->PostCalibrationUnitConversion(units, old.YMin, old.YMax);
    sensor->applySmartCalibration = false;
    sensor->useSmartUnits = false;
}

// A setting saved with the document changed: the document is to be saved.
void CalibrationMenuMarkModified()
{
    // Without a document there is nothing to mark, and the call does nothing.
    if (GDocument* document = GetAppDocument())
        document->SetModified(true);
}

// Announces a changed sensor set-up to the application object. The message is posted without data,
// so the receiver has to look up the new state itself.
void CalibrationMenuPostSetupChanged(const char* function)
{
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, kCalibrationMenuFileName, function, __LINE__);
}

// Lets the user edit the counting interval. The record keeps seconds together with a display unit,
// so the value is converted to that unit for the dialog and back to seconds afterwards.
void CalibrationMenuCountInterval()
{
    GMBLBrain* brain = GetMBLBrain(true);
    if (brain == nullptr)
        return;
    // This is a reference into the brain's own record, so the assignments at the end change the
    // live collection settings.
    GCollectionRecord& record = brain->GetCollectionRecord();
    SetRadiationIntervalRecord options;
    options.timeUnit = record.RadiationIntervalTimeUnit;
    options.interval = ConvertSecondsToTimeUnits(record.RadiationInterval, options.timeUnit);
    if (!OSSetRadiationIntervalDialog(&options))
        return;
    const double seconds = ConvertTimeUnitsToSeconds(options.interval, options.timeUnit);
    // The unit is compared as well as the length: going from 60 seconds to 1 minute leaves the
    // seconds equal, but the new display unit still has to be stored and the document marked.
    if (seconds == record.RadiationInterval && options.timeUnit == record.RadiationIntervalTimeUnit)
        return;
    record.RadiationInterval = seconds;
    record.RadiationIntervalTimeUnit = options.timeUnit;
    CalibrationMenuMarkModified();
}

// Edits the sensor's offset in one of three unit modes, numbered as the dialog's record has them:
// 0 for feet, 1 for metres and 2 for another unit given by its text.
void CalibrationMenuOffset(GMBLSensor* sensor)
{
    // The sensor keeps its offset in metres; the dialog shows it in the
    // units the sensor shows distances in.
    GSetOffsetOptions options;
    const cppstring units = sensor->GetUnits();
    const cppstring metres = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    GUnitConversion there;
    GUnitConversion back;
    // Another unit is used only when the sensor can convert both ways, since the value has to go
    // to the dialog and come back. If either conversion is missing, the dialog falls back to
    // metres.
    const bool other = units != metres && units != GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET") &&
                       sensor->GetConversion(metres, units, &there) && sensor->GetConversion(units, metres, &back);
    if (units == GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET"))
    {
        // An offset of 0.6096 metres shows as 0.6096 / 0.3048 = 2 feet, and 2 feet are stored as 2
        // * 0.3048 = 0.6096 metres.
        options.offset = sensor->channelOffset / kCalibrationMenuMetersPerFoot;
        options.units = 0;
    }
    else if (other)
    {
        options.offset = sensor->ConvertValueBetweenUnits(sensor->channelOffset, metres, units);
        options.units = 2;
        options.unitsText = units;
    }
    else
    {
        options.offset = sensor->channelOffset;
        options.units = 1;
    }
    if (!OSSetOffsetDialog(&options))
        return;
    // The other unit is tested first because its value needs the sensor's own conversion. In the
    // remaining modes the units field is read again after the dialog, so a value returned with
    // units 1 is stored as it is and one returned with 0 is multiplied by 0.3048.
    if (other)
        sensor->channelOffset = sensor->ConvertValueBetweenUnits(options.offset, units, metres);
    else
        sensor->channelOffset =
            options.units == 1 ? options.offset : options.offset * kCalibrationMenuMetersPerFoot;
    CalibrationMenuMarkModified();
}

// Edits the temperature, which lives in the application's preferences and not in the document. It
// is therefore written out with SavePreferences, and the document is not marked as modified.
void CalibrationMenuTemperature()
{
    GPreferences* prefs = GetAppPrefs();
    if (prefs == nullptr)
        return;
    SetTemperatureRecord record;
    record.temperature = prefs->GetTemperature();
    record.units = prefs->GetTemperatureUnits();
    if (!OSSetTemperatureDialog(&record))
        return;
    prefs->SetTemperature(record.temperature, record.units);
    prefs->SavePreferences();
}

// Asks for the position of the sensor's range switch and moves to the calibration that belongs to
// it. Switch positions count from 0 in the dialog, while calibrations carry ID values that count
// from BaseID.
void CalibrationMenuRangeSwitch(GMBLSensor* sensor)
{
    const int32_t baseID = sensor->sensorRecord.BaseID;
    const int32_t idValue = sensor->GetCalibrationIDValue();
    if (!OSAssert(idValue >= baseID, kCalibrationMenuFileName, "DoActionFromCalibrationMenu", __LINE__))
        return;
    // With BaseID 12 and a calibration of ID value 14 the current position is 2; choosing position
    // 0 gives the new ID value 0 + 12 = 12.
    const int32_t current = idValue - baseID;
    std::vector<cppstring> names = sensor->sensorRecord.SwitchLabels;
    // The dialog must offer exactly one entry per auto-ID. Surplus labels are cut off, missing
    // ones become empty texts, and a negative count is taken as 0 so that the cast to size_t
    // cannot yield a huge size.
    names.resize(size_t(std::max<int16_t>(sensor->sensorRecord.NumAutoIDs, 0)));
    // The vector carries the current position into the dialog and the selection out of it. A
    // cancel, a selection of other than one entry, or the same position again ends the action
    // without a change.
    std::vector<int32_t> chosen{current};
    if (!OSSelectNamesDialog(names, kCalibrationMenuNoHelpPage, true, GetStringByKey(L"IDSX_PROMPT_FOR_SWITCH"),
                             GetStringByKey(L"IDSX_PROMPT_FOR_SWITCH_INSTRUCT"), &chosen, nullptr) ||
        chosen.size() != 1 || chosen.front() == current)
        return;
    const int32_t newID = chosen.front() + baseID;
    SensorRecord entry;
    if (GetSensorRecordByName(sensor->sensorRecord.IDName, &entry))
    {
        const cppstring units = sensor->GetUnits();
        // Several calibrations may share an ID value and differ in units. The one in the displayed
        // units is taken, so the reading keeps its unit; if none fits, the calibration stays as it
        // is. The notice after the loop is posted in both cases.
        for (const CalibrationRecord& record : entry.Calibrations)
            if (record.IDValue == newID && record.PrettyUnits == units)
            {
                CalibrationMenuSwitchCalibration(sensor, [&] {
                    sensor->ChangeCalibration(record, true, true);
                    return true;
                });
                break;
            }
    }
    CalibrationMenuPostSetupChanged("DoActionFromCalibrationMenu");
}

// A calibration or unit choice: the chosen text among the items after a
// header.
void CalibrationMenuChoice(GMBLSensor* sensor, const std::vector<cppstring>& items, const cppstring& chosen)
{
    // The choices have no keys of their own, so a choice is known by its distance from the header
    // in front of it. With the header at position 5 and the chosen text at 7, start is 6 and the
    // index is 1. No other item may stand between the header and its choices, or the index would
    // be off.
    const cppstring calibrations = GetStringByKey(L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS");
    const cppstring unitsHeader = GetStringByKey(L"IDSX_SENSOR_MENU_CURRENT_UNITS");
    size_t start = 0;
    bool afterHeader = false;
    size_t position = 0;
    for (; position < items.size(); ++position)
    {
        if (items[position] == chosen)
            break;
        if (items[position] == calibrations || items[position] == unitsHeader)
        {
            start = position + 1;
            afterHeader = true;
        }
    }
    // A text that is not in the list, or that stands before both headers, is no choice and changes
    // nothing.
    if (position == items.size() || sensor == nullptr || !afterHeader)
        return;
    const int32_t index = int32_t(position - start);
    const std::vector<cppstring> unitChoices = sensor->GetDisplayUnitChoices();
    // The sensor's own state decides what the index means: without unit choices the list held
    // calibrations, otherwise it held units. GetCalibrationMenuForChannel asks the same question
    // when it picks the header.
    if (unitChoices.empty())
    {
        if (sensor->sensorRecord.IDName == L"KRT")
        {
            SensorRecord entry;
            // The bound is checked against the entry as it is read now, so an index past its end
            // switches nothing.
            if (GetSensorRecordByName(L"KRT", &entry) && size_t(index) < entry.Calibrations.size())
            {
                const CalibrationRecord record = entry.Calibrations[size_t(index)];
                CalibrationMenuSwitchCalibration(sensor, [&] {
                    sensor->ChangeCalibration(record, true, true);
                    return true;
                });
            }
        }
        else
            CalibrationMenuSwitchCalibration(sensor, [&] { return sensor->ChangeCalibrationByIndex(index); });
    }
    else if (chosen.find_first_not_of(L' ') != cppstring::npos)
    {
        // The coordinator records the undo step, sends 327 and switches (every
        // sensor of a spectrometer's source).
        GMBLBrain::SensorUnitsRequest request;
        // Units are requested by their real name, whereas the menu shows the displayed name, so
        // the text is mapped back through the sensor's conversion family. A blank text sends no
        // request.
        request.sensor = sensor;
        request.units = GetRealNameFromDisplayedName(sensor->sensorRecord.UnitConversionFamily, chosen);
        MessageToID(kStdTypeMBLBrain, kMsgChangeSensorUnits, &request);
    }
    CalibrationMenuPostSetupChanged("DoActionFromCalibrationMenu");
}
}   // namespace

// Finds the action by comparing the chosen text with each keyed item in turn. A text that matches
// none of them is tried as a calibration or unit choice at the end. The sensor may be missing, for
// instance on an empty channel, so each branch that uses it directly tests it first.
int32_t GMBLInterface::DoActionFromCalibrationMenu(uint32_t sourceID, int32_t channel,
                                                   const std::vector<cppstring>& items, const cppstring& chosen)
{
    GMBLBrain* brain = GetMBLBrain(true);
    if (brain == nullptr)
        return 0;
    GMBLSource* source = brain->GetSourceByID(sourceID, false);
    GMBLSensor* sensor = brain->GetSensorForChannelIndex(sourceID, channel);
    // The messages below carry the address of this local pair, so it is valid for a receiver only
    // until this function returns.
    GMBLBrain::ChannelPair pair{sourceID, channel};
    if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_CALIBRATE"))
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensor, &pair);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_SENSOR_INFO"))
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensorFirst, &pair);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_ZERO"))
        MessageToID(kStdTypeMBLBrain, kMsgZeroSensors, &pair);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_REVERSE"))
    {
        if (sensor != nullptr)
        {
            // Direct changes to the sensor do not reach the document by themselves, so this branch
            // and the other toggles mark it as modified.
            sensor->reverse = !sensor->reverse;
            CalibrationMenuMarkModified();
        }
    }
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_REMOVE_SENSOR"))
        brain->UserRemoveSensor(sourceID, channel);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_RADIATION_INTERVAL"))
        CalibrationMenuCountInterval();
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_SET_DISTANCE"))
    {
        // The source may be null here; SetPhotogateDistance then reckons with a single channel.
        if (sensor != nullptr)
            SetPhotogateDistance(sensor, source);
    }
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_PHOTOGATE_HELP"))
        OSDisplayHTMLHelpPage(kPhotogateHelpPage);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_MD_SET_OFFSET"))
    {
        if (sensor != nullptr)
            CalibrationMenuOffset(sensor);
    }
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_MD_SET_TEMP"))
        CalibrationMenuTemperature();
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_RMS_SET_X4"))
    {
        if (sensor != nullptr)
        {
            sensor->SetRotaryResolution(!sensor->x4Mode);
            CalibrationMenuMarkModified();
        }
    }
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_RESET_ON_COLLECT"))
    {
        if (sensor != nullptr)
        {
            sensor->resetOnCollect = !sensor->resetOnCollect;
            CalibrationMenuMarkModified();
        }
    }
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_ANALOG_OUT"))
        brain->UserAnalogOut(sourceID);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_DIGITAL_OUT"))
        brain->UserDigitalOut(sourceID, channel);
    else if (CalibrationMenuIs(chosen, L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE"))
    {
        if (sensor != nullptr)
            CalibrationMenuRangeSwitch(sensor);
    }
    else
        CalibrationMenuChoice(sensor, items, chosen);
    return 0;
}

// Fills the three lists in step: item i has its state in bit i of enabled and of checked. The
// fixed items come first, in string-table order, and the choices of the sensor follow. Without a
// brain or a source all three lists come back empty; without a sensor there are fixed items but no
// choices.
void GMBLInterface::GetCalibrationMenuForChannel(uint32_t sourceID, int32_t channel, std::vector<cppstring>* items,
                                                 std::vector<uint32_t>* enabled, std::vector<uint32_t>* checked)
{
    if (!OSAssert(items != nullptr && enabled != nullptr && checked != nullptr, kCalibrationMenuFileName,
                  "GetCalibrationMenuForChannel", __LINE__))
        return;
    items->clear();
    enabled->clear();
    checked->clear();
    GMBLBrain* brain = GetMBLBrain(true);
    if (brain == nullptr)
        return;
    GMBLSource* source = brain->GetSourceByID(sourceID, true);
    if (source == nullptr)
        return;
    GMBLSensor* sensor = brain->GetSensorForChannelIndex(sourceID, channel);
    int32_t current = 0;
    const std::vector<cppstring> calibrationNames = CalibrationMenuNames(sensor, &current);
    const bool collecting = brain->GetCollectingFlag();
    // A port type of -1 stands for a source without a port; zeroing and reversing are not offered
    // then.
    const bool port = source->GetPortType() != -1;
    const bool fixed = source->IsBuiltInSensorChannel(channel);
    const SensorRecord* entry = sensor != nullptr ? &sensor->sensorRecord : nullptr;
    const cppstring idName = entry != nullptr ? entry->IDName : cppstring();
    // This flag implies a sensor, and with it a non-null entry. The rows below rely on that when
    // they read entry after testing calibrated, so the order within each condition matters.
    const bool calibrated = sensor != nullptr && !calibrationNames.empty();
    const std::vector<cppstring> unitChoices = sensor != nullptr ? sensor->GetDisplayUnitChoices()
                                                                 : std::vector<cppstring>();
    CalibrationRecord calibration;
    const bool hasCalibration = sensor != nullptr && sensor->GetCalibrationRecord(&calibration);

    // Presence, enabled and checked state of each fixed item.
    struct Row
    {
        const wchar_t* key;
        bool present;
        bool enabled;
        bool checked;
    };
    const bool otherThanOutputs = !brain->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0).empty();
    // A row that is not present is left out of the menu, while a present row that is not enabled
    // is shown but cannot be chosen. Most conditions on the kind of sensor therefore stand under
    // present, and those on a running collection under enabled.
    const Row rows[] = {
        {L"IDSX_SENSOR_MENU_CALIBRATE", calibrated && entry->UserCalibrationSupported, !collecting, false},
        {L"IDSX_SENSOR_MENU_SENSOR_INFO", calibrated && entry->ShowSensorInfo, true, false},
        {L"IDSX_SENSOR_MENU_ZERO", calibrated && entry->ZeroSupported && port,
         !collecting && port && !brain->IsAnySourceUpdatingFirmware(), false},
        {L"IDSX_SENSOR_MENU_REVERSE", calibrated && entry->ReverseSupported && port, !collecting,
         sensor != nullptr && sensor->reverse},
        {L"IDSX_SENSOR_MENU_CHOOSE_SENSOR", !fixed, true, false},
        {L"IDSX_SENSOR_MENU_REMOVE_SENSOR", sensor != nullptr && !fixed, true, false},
        {L"IDSX_SENSOR_MENU_RADIATION_INTERVAL", sensor != nullptr && entry->SensorType == kCalibrationMenuCountingType,
         true, false},
        {L"IDSX_SENSOR_MENU_SET_DISTANCE", hasCalibration && calibration.SetDistance, true, false},
        {L"IDSX_SENSOR_MENU_PHOTOGATE_HELP", idName == L"KRT", true, false},
        {L"IDSX_SENSOR_MENU_MD_SET_OFFSET", sensor != nullptr && entry->UserOffsetSupported, true, false},
        {L"IDSX_SENSOR_MENU_MD_SET_TEMP", idName == L"MD", true, false},
        {L"IDSX_SENSOR_MENU_RMS_SET_X4", idName == L"RMS", !collecting, sensor != nullptr && sensor->x4Mode},
        {L"IDSX_SENSOR_MENU_RESET_ON_COLLECT", idName == L"RMS", true, sensor != nullptr && sensor->resetOnCollect},
        {L"IDSX_SENSOR_MENU_ANALOG_OUT", source->IsAnalogOutputChannel(channel), true, false},
        {L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE", sensor != nullptr && sensor->autoIDValue == 0 && entry->NumAutoIDs > 1,
         !collecting, false},
        {L"IDSX_SENSOR_MENU_DIGITAL_OUT", idName == L"PRX", !collecting && otherThanOutputs, false},
        {L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS", calibrated && unitChoices.empty(), true, false},
        {L"IDSX_SENSOR_MENU_CURRENT_UNITS", sensor != nullptr && !unitChoices.empty(), true, false},
        {L"IDSX_SENSOR_MENU_SPECTROMETER_SELECT_WAVELENGTHS",
         sensor != nullptr && source->GetStdType() == kCalibrationMenuSpectrometerType, true, false},
        {L"IDSX_SENSOR_MENU_SPECTROMETER_SUPPORT_WEBSITE",
         sensor != nullptr && source->GetStdType() == kCalibrationMenuSpectrometerType, true, false},
    };
    // Looks a text up among the rows. Null means that the table says nothing about it, as with
    // separators; such a text is kept, enabled and unchecked.
    auto rowFor = [&rows](const cppstring& text) -> const Row* {
        for (const Row& row : rows)
            if (text == GetStringByKey(row.key))
                return &row;
        return nullptr;
    };

    std::vector<cppstring> candidates;
    const int32_t first = GetStringIndexByKey(L"IDSX_SENSOR_MENU_START");
    const int32_t last = GetStringIndexByKey(L"IDSX_LAST_SENSOR_MENU");
    // Both marker strings are excluded: markers at 100 and 104 give the strings 101 to 103. The
    // test of first stops a negative index from starting the walk at string 0.
    for (int32_t index = first + 1; first >= 0 && index < last; ++index)
    {
        const cppstring text = GetStringByIndex(uint32_t(index));
        const Row* row = rowFor(text);
        if (row == nullptr || row->present)
            candidates.push_back(text);
    }

    // Leading and trailing separators go, and so does every run of two or
    // more.
    const size_t n = candidates.size();
    // The neighbours are looked up in candidates, not in the finished list, so this has to run
    // after the absent rows are gone. With S for a separator, the candidates A S B S S C S become
    // A S B C.
    for (size_t i = 0; i < n; ++i)
    {
        const bool separator = CalibrationMenuSeparator(candidates[i]);
        bool keep = !separator;
        // The guards on i keep both neighbours inside the list, so a separator at either end is
        // dropped without reading past it.
        if (separator && i > 0 && i + 1 < n)
            keep = !CalibrationMenuSeparator(candidates[i - 1]) && !CalibrationMenuSeparator(candidates[i + 1]);
        if (!keep)
            continue;
        const Row* row = rowFor(candidates[i]);
        items->push_back(candidates[i]);
        // The bit number is the item's position, so the item has to be pushed before its flags are
        // set.
        SetFlagBit(enabled, items->size() - 1, row == nullptr || row->enabled);
        SetFlagBit(checked, items->size() - 1, row != nullptr && row->checked);
    }

    if (sensor == nullptr)
        return;
    // Adds one indented choice. All choices are disabled during a collection, because picking one
    // switches the sensor's calibration or units.
    auto addChoice = [&](const cppstring& text, bool isCurrent) {
        items->push_back(kCalibrationMenuChoiceIndent + text);
        SetFlagBit(enabled, items->size() - 1, !collecting);
        SetFlagBit(checked, items->size() - 1, isCurrent);
    };
    // The photogate is tested before the unit choices, as its list comes from the sensor map and
    // not from the names gathered above.
    if (idName == L"KRT")
    {
        int32_t photogateCurrent = 0;
        const std::vector<cppstring> names = CalibrationMenuPhotogateNames(sensor, &photogateCurrent);
        for (size_t i = 0; i < names.size(); ++i)
            addChoice(names[i], int32_t(i) == photogateCurrent);
    }
    else if (unitChoices.empty())
    {
        for (size_t i = 0; i < calibrationNames.size(); ++i)
            addChoice(calibrationNames[i], int32_t(i) == current);
    }
    else
    {
        const cppstring units = sensor->GetUnits();
        // The check mark compares real unit names; only the text that is shown goes through the
        // displayed-name mapping.
        for (const cppstring& choice : unitChoices)
            addChoice(GetDisplayedNameFromRealName(entry->UnitConversionFamily, choice), choice == units);
    }
}
