// A column's units, their propagation to the calculated columns computed
// from it, the live-readout flag and the readout lines.
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GDataFilterSource.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/data/GNewColumnBatch.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Limits how deeply SetUnits may nest by way of DependentColumnChangedUnits. At the limit a column
// still stores its own new units but passes nothing on.
constexpr int kMaxUnitsPropagationDepth = 100;

// Stands for entry k while a units text is rewritten: a private-use
// character, so that no units text and no other placeholder can contain it.
cppstring UnitPlaceholder(size_t k) { return cppstring(1, wchar_t(0xF0000 + (k % 0xFFFE))); }

// Accepts null, so callers can hand over GetPrimarySensor's result directly.
bool IsMotionDetectorSensor(const GMBLSensor* sensor) { return sensor != nullptr && sensor->IsMotionDetectorFamily(); }
}

// "Distance" with "m" becomes "Distance (m)"; empty units leave the name without a pair of empty
// parentheses.
cppstring AppendUnitsInParens(const cppstring& name, const cppstring& units)
{
    if (units.empty())
        return name;
    return name + L" (" + units + L")";
}

// Null when there is no coordinator, so callers must test the result.
GMBLSensor* GColumn::GetPrimarySensor() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSensorForPrimaryColumn(GetID()) : nullptr;
}

bool GColumn::IsPhotogateInput() const
{
    if (!sensorInputColumn)
        return false;
    const GMBLSensor* sensor = GetPrimarySensor();
    return sensor != nullptr && sensor->sensorRecord.IDName == L"KRT";
}

// More than a getter: a sensor input column first takes over the units of its calibrated sensor.
// Through SetUnits this can rewrite the units of calculated columns and mark this column changed,
// which is why the method is not const.
cppstring GColumn::GetUnits()
{
    if (sensorInputColumn && GetAppBrain() != nullptr && GetDataSource() != nullptr)
    {
        const GMBLSensor* sensor = GetPrimarySensor();
        if (sensor != nullptr && sensor->calibration != nullptr)
            SetUnits(sensor->GetUnits());
    }
    return units;
}

void GColumn::SetUnits(const cppstring& newUnits)
{
    // Equal units end here without a change mark. GetUnits depends on this, as it calls SetUnits
    // on each read of a calibrated sensor column.
    if (newUnits == units)
        return;
    // The new units must be in place before the dependents are told, since they read them back
    // from this column; the old ones go along as the text to look for.
    const cppstring oldUnits = units;
    units = newUnits;
    // A chain of calculated columns that feeds back into itself (a damaged
    // document) must not rewrite units without end.
    static int depth = 0;
    GStdObject* world = FindObjectByID(kStdTypeDataWorld);
    if (world != nullptr && depth < kMaxUnitsPropagationDepth)
    {
        // The destructor lowers the shared depth when the block is left, by an exception too, so
        // the count cannot stay raised and block later changes.
        struct Nesting
        {
            explicit Nesting(int& d) : level(d) { ++level; }
            ~Nesting() { --level; }
            int& level;
        } nesting(depth);
        const uint32_t ownID = GetID();
        // Only calculated columns take units from others; the index knows them.
        if (const GColumnIndex* index = GColumnIndex::IfKept())
        {
            // The loop walks a vector of its own while the nested SetUnits calls run.
            const std::vector<GColumn*> calculated = index->CalculatedColumns();
            for (GColumn* column : calculated)
                column->DependentColumnChangedUnits(ownID, oldUnits);
        }
        else
            for (uint32_t id : world->GetDescendantIDsOfType(kStdTypeDataColumn))
            {
                // Without the index, the data columns are told one by one; those that are not
                // calculated return at once.
                GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
                OSAssert(column != nullptr, "GColumn", "SetUnits", __LINE__);
                column->DependentColumnChangedUnits(ownID, oldUnits);
            }
    }
    MarkChanged();
}

// Rewrites this column's units after an input changed its own. With inputs in "m" and "s" and
// units "m/s", a change from "m" to "cm" turns the text into two placeholders around the slash and
// then into "cm/s".
void GColumn::DependentColumnChangedUnits(uint32_t changedID, const cppstring& oldUnits)
{
    if (!IsCalculatedColumn() || GetID() == changedID)
        return;
    GDataFilterSource* source = dynamic_cast<GDataFilterSource*>(FindObjectByID(GetDataSourceID()));
    if (source == nullptr)
        return;
    std::vector<uint32_t> inputs;
    source->CollectUpstreamColumnIDs(inputs);
    // A column that does not depend on the changed one keeps its units.
    if (std::find(inputs.begin(), inputs.end(), changedID) == inputs.end())
        return;
    GColumn* changed = dynamic_cast<GColumn*>(FindObjectByID(changedID));
    OSAssert(changed != nullptr, "GColumn", "DependentColumnChangedUnits", __LINE__);

    struct Entry
    {
        uint32_t id;
        cppstring units;
    };
    std::vector<Entry> entries;
    entries.reserve(inputs.size());
    for (uint32_t id : inputs)
    {
        // The changed column already holds its new units, but this column's text was written with
        // the old ones, so the old ones are what has to be found.
        if (id == changedID)
        {
            entries.push_back({id, oldUnits});
            continue;
        }
        GColumn* input = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(input != nullptr, "GColumn", "DependentColumnChangedUnits", __LINE__);
        entries.push_back({id, input->GetUnits()});
    }
    // Longer units first, so that "m" is not found inside "mm".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.units.size() > b.units.size(); });

    // Two passes keep the replacements apart. For "m/mm" with "m" becoming "cm", "mm" is hidden
    // first, then "m", and the second pass yields "cm/mm". Replacing directly would also rewrite
    // the letters inside "mm". Empty units are skipped because there is nothing to search for.
    cppstring text = GetUnits();
    for (size_t k = 0; k < entries.size(); ++k)
        if (!entries[k].units.empty())
            text = ReplaceAll(text, entries[k].units, UnitPlaceholder(k));
    const cppstring changedUnits = changed->GetUnits();
    for (size_t k = 0; k < entries.size(); ++k)
        text = ReplaceAll(text, UnitPlaceholder(k), entries[k].id == changedID ? changedUnits : entries[k].units);
    // Goes through SetUnits rather than assigning, so columns calculated from this one follow in
    // turn.
    SetUnits(text);
}

// For a motion detector the application preference overrides the column's flag; other columns
// return the flag they already hold.
bool GColumn::LoadSensorPreferenceFlag()
{
    if (IsMotionDetectorSensor(GetPrimarySensor()))
        showLiveReadout = GetAppPrefs()->EnableMDLiveReadouts;
    return showLiveReadout;
}

// The column's flag is set in either case. The preference is shared by the motion detector
// columns, so it is written just for those, and saved and announced only when the value differs.
void GColumn::SetSensorPreferenceFlag(bool value)
{
    showLiveReadout = value;
    if (!IsMotionDetectorSensor(GetPrimarySensor()))
        return;
    GPreferences* prefs = GetAppPrefs();
    if (prefs->EnableMDLiveReadouts == value)
        return;
    prefs->EnableMDLiveReadouts = value;
    prefs->SavePreferences();
    // Sent after the preference is stored, so a receiver that reads it finds the new value.
    MessageToAppBrain(kMsgMDLiveReadoutPrefChanged, nullptr);
}

// Returns the first match in the order of the dependent IDs, or null. Sensor input columns count
// only when the caller asks for them.
GColumn* GColumn::GetDependentSensorColumn(bool alsoSensorInput) const
{
    for (uint32_t id : GetDependentColumnIDs(false))
    {
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(column != nullptr, "GColumn", "GetDependentSensorColumn", __LINE__);
        if (column->sensorColumn || (alsoSensorInput && column->sensorInputColumn))
            return column;
    }
    return nullptr;
}

// The value is padded on the left up to readoutWidth, so the text does not jump as digits come and
// go: "1.25" with a width of 6 gets two spaces in front. A longer value is neither padded nor cut.
void GColumn::BuildReadoutLine()
{
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    const cppstring value = GetReadoutText();
    cppstring line = GetName() + space + GetStringByKey(L"IDSX_EQUALS");
    for (uint32_t n = uint32_t(value.size()); n < readoutWidth; ++n)
        line += space;
    line += value + space + GetUnits() + space;
    readoutText = line;
}

// Laid out like the long line and padded to the same width, but with the short name.
void GColumn::BuildShortReadoutLine()
{
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    const cppstring value = GetReadoutText();
    cppstring line = GetShortName() + space + GetStringByKey(L"IDSX_EQUALS");
    for (uint32_t n = uint32_t(value.size()); n < readoutWidth; ++n)
        line += space;
    line += value + space + GetUnits() + space;
    shortReadoutText = line;
}

// Turns the one change mark into a stale flag per line. If a line cleared the mark for itself, the
// other would keep showing old text.
void GColumn::TakeReadoutChange()
{
    if (!IsChanged())
        return;
    readoutLineStale = true;
    shortReadoutLineStale = true;
    ClearChanged();
}

// Each line is built when it is asked for: the live bar asks for the long
// one alone.
cppstring GColumn::GetReadoutLine()
{
    // Has to run before the flag is tested, or a change since the last call would go unnoticed.
    TakeReadoutChange();
    if (readoutLineStale)
    {
        BuildReadoutLine();
        readoutLineStale = false;
    }
    return readoutText;
}

cppstring GColumn::GetShortReadoutLine()
{
    TakeReadoutChange();
    if (shortReadoutLineStale)
    {
        BuildShortReadoutLine();
        shortReadoutLineStale = false;
    }
    return shortReadoutText;
}
