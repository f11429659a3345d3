// The coordinator's temperature units: which scale the document's
// temperature columns show, which one the switch goes to, and the switch.
#include "core/collection/GMBLBrain.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// The display range and places of the entry's first calibration shown in
// those units; 0 to 100 and no places when it has none.
struct UnitsScale
{
    double low = 0.0;
    double high = 100.0;
    // Tells a calibration that really asks for 0 places from the case where no calibration
    // matched, since places is 0 in both.
    bool hasPlaces = false;
    int32_t places = 0;
};

// Units are compared as exact strings, and the first matching calibration wins even if later ones
// show the same units with another range.
UnitsScale ScaleForUnits(const SensorRecord& entry, const cppstring& units)
{
    UnitsScale scale;
    for (const CalibrationRecord& calibration : entry.Calibrations)
        if (calibration.PrettyUnits == units)
        {
            scale.low = calibration.YMin;
            scale.high = calibration.YMax;
            scale.hasPlaces = true;
            scale.places = calibration.NumPlaces;
            break;
        }
    return scale;
}
}   // namespace

// Columns in other units are passed over. Celsius, a non-temperature column and Celsius again give
// kTemperatureCelsius; a Kelvin column after them gives kTemperatureMixed at once, without looking
// at the rest. No match at all gives kTemperatureNone.
int GMBLBrain::GetCurrentTemperatureSetting() const
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (!OSAssert(world != nullptr, "GMBLBrain", "GetCurrentTemperatureSetting", __LINE__))
        return kTemperatureNone;
    // The order matters: the index is added to kTemperatureCelsius to form the setting, so index 1
    // must be Fahrenheit and index 2 Kelvin, in line with the constants.
    const cppstring units[] = {GetStringByKey(L"IDSX_SENSORMAP_UNITS_CELSIUS"),
                               GetStringByKey(L"IDSX_SENSORMAP_UNITS_FARENHEIT"),
                               GetStringByKey(L"IDSX_SENSORMAP_UNITS_KELVIN")};
    int first = kTemperatureNone;
    for (uint32_t id : world->GetColumnIDs())
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (!OSAssert(column != nullptr, "GMBLBrain", "GetCurrentTemperatureSetting", __LINE__))
            continue;
        const cppstring columnUnits = column->GetUnits();
        for (int i = 0; i < 3; ++i)
        {
            // Without the empty test, a label with no text would match every column that has no
            // units and count it as a temperature.
            if (units[i].empty() || columnUnits != units[i])
                continue;
            const int setting = kTemperatureCelsius + i;
            if (first == kTemperatureNone)
                first = setting;
            else if (first != setting)
                return kTemperatureMixed;
        }
    }
    return first;
}

// Mixed goes to Celsius, so the first switch aims at one common scale and later ones alternate
// between Celsius and Fahrenheit. Kelvin is left this way but never reached.
int GMBLBrain::GetToggledTemperatureSetting() const
{
    switch (GetCurrentTemperatureSetting())
    {
    case kTemperatureMixed:
    case kTemperatureFahrenheit:
    case kTemperatureKelvin:
        return kTemperatureCelsius;
    case kTemperatureCelsius:
        return kTemperatureFahrenheit;
    default:
        return kTemperatureNone;
    }
}

// Works in a fixed order: choose the target, announce the switch, switch the sensors, then convert
// the columns. The target is worked out once at the start because the later steps change the very
// column units that GetCurrentTemperatureSetting reads.
void GMBLBrain::ChangeThermometerUnits()
{
    cppstring target;
    switch (GetToggledTemperatureSetting())
    {
    case kTemperatureCelsius:
        target = GetStringByKey(L"IDSX_SENSORMAP_UNITS_CELSIUS");
        break;
    case kTemperatureFahrenheit:
        target = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FARENHEIT");
        break;
    default:
        Trace(L"ChangeThermometerUnits: Unexpected temperature setting", "GMBLBrain", "ChangeThermometerUnits",
              __LINE__);
        return;
    }
    // Sent after the target is known, so an unexpected setting announces nothing, and before any
    // sensor or column changes.
    MessageToAppBrain(kMsgSensorUnitsAboutToSwitch, nullptr);

    std::vector<GMBLSensor*> sensors = GetTemperatureSensorPtrVector(0);
    SortSensorPtrs(&sensors);
    for (GMBLSensor* sensor : sensors)
        if (sensor->GetUnits() != target)
            sensor->SwitchDisplayedUnits(target);

    SensorRecord probe;
    // This one record supplies the conversions and display ranges for all the columns, whichever
    // sensor they came from.
    if (!GetSensorRecordByName(L"TMP", &probe))
        return;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (!OSAssert(world != nullptr, "GMBLBrain", "ChangeThermometerUnits", __LINE__))
        return;
    for (uint32_t id : world->GetColumnIDs())
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (!OSAssert(column != nullptr, "GMBLBrain", "ChangeThermometerUnits", __LINE__))
            continue;
        const cppstring units = column->GetUnits();
        for (const GUnitConversion& conversion : probe.UnitConversions)
        {
            // Both ends must match. This also filters the columns: one whose units have no listed
            // conversion to the target, such as a non-temperature column, is left untouched.
            if (conversion.FromUnits != units || conversion.ToUnits != target)
                continue;
            // A copy, so the display digits can be changed for this column without altering the
            // record's own list.
            GUnitConversion model = conversion;
            const UnitsScale from = ScaleForUnits(probe, conversion.FromUnits);
            const UnitsScale to = ScaleForUnits(probe, conversion.ToUnits);
            // With no calibration in the target units, the conversion keeps its own digits rather
            // than being overwritten with the default 0.
            if (to.hasPlaces)
                model.DisplayDigits = to.places;
            // Carries the old and new display ranges along with the formula. If the target
            // calibration runs from 32 to 212 and the old units have none, the old range is the
            // default 0 to 100 and the new one 32 to 212.
            GUnitsChangeRecord ranges;
            ranges.oldLow = from.low;
            ranges.oldHigh = from.high;
            ranges.newLow = to.low;
            ranges.newHigh = to.high;
            column->SetUnits(target);
            column->ApplyFunctionModel(model, &ranges);
            // One conversion per column. Going on could apply a second matching entry to values
            // that have already been converted.
            break;
        }
    }
}
