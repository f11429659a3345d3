// The coordinator's temperature units: which scale the document's
// temperature columns show, and which one the switch goes to.
#include "core/collection/GMBLBrain.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"

int GMBLBrain::GetCurrentTemperatureSetting() const
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (!OSAssert(world != nullptr, "GMBLBrain", "GetCurrentTemperatureSetting", __LINE__))
        return kTemperatureNone;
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
