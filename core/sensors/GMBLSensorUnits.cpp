// The sensor's displayed units: conversions, the display range and the
// switch of units.
#include "core/sensors/GMBLSensor.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GMessages.h"

namespace
{
// The first conversion of the list from one units text to another.
const GUnitConversion* FindConversion(const std::vector<GUnitConversion>& conversions, const cppstring& fromUnits,
                                      const cppstring& toUnits)
{
    // The direction counts: a conversion from m to ft is not found when asked for ft to m. The
    // result points into the list itself, so it holds only while the list is unchanged, and
    // SwitchDisplayedUnits derives an index from it.
    for (const GUnitConversion& conversion : conversions)
        if (conversion.FromUnits == fromUnits && conversion.ToUnits == toUnits)
            return &conversion;
    return nullptr;
}

// The catalogue's range of the calculated column of that name under the
// calibration of those units; false when it names none.
bool GetCalcColumnRangeForUnits(const SensorRecord& record, int32_t idValue, const cppstring& prettyUnits,
                                const cppstring& name, double* low, double* high)
{
    // The first match wins, and a calibration that fits but lacks the column does not end the
    // search. When nothing is found, *low and *high keep their values, unlike in
    // GetCalibrationRangeForUnits.
    for (const CalibrationRecord& calibration : record.Calibrations)
        if (calibration.IDValue == idValue && calibration.PrettyUnits == prettyUnits)
            for (const CalcColumnRecord& column : calibration.CalcColumns)
                if (column.Name == name)
                {
                    *low = column.YMin;
                    *high = column.YMax;
                    return true;
                }
    return false;
}

// A number as an expression reads it back exactly.
cppstring ExactNumberText(double value)
{
    // Seventeen significant digits are enough to tell any two doubles apart, and the longest such
    // text is far shorter than the buffer.
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%.17g", value);
    return text;
}

}   // namespace

cppstring GMBLSensor::GetUnits() const
{
    // An index of -1 becomes 4294967295 in the cast, so "no conversion" fails the range test and
    // the calibration's own units are returned.
    const uint32_t index = uint32_t(sensorRecord.UnitConversionIndex);
    if (index < sensorRecord.UnitConversions.size())
        return sensorRecord.UnitConversions[index].ToUnits;
    return GetCalibrationPrettyUnits();
}

cppstring GMBLSensor::GetUnitsInParentheses() const
{
    // Empty units give an empty text and not "()".
    const cppstring units = GetUnits();
    return units.empty() ? cppstring() : cppstring(L"(" + units + L")");
}

std::vector<cppstring> GMBLSensor::GetDisplayUnitChoices() const
{
    // Only target units are offered, each once and in the order of the list: conversions m to ft,
    // cm to ft and ft to m give ft and m.
    std::vector<cppstring> choices;
    for (const GUnitConversion& conversion : sensorRecord.UnitConversions)
        if (std::find(choices.begin(), choices.end(), conversion.ToUnits) == choices.end())
            choices.push_back(conversion.ToUnits);
    return choices;
}

// Copies the entry, so the caller can change its fields without touching the sensor's list, as
// PostCalibrationUnitConversion does with the coefficients. *out is left alone when the result is
// false.
bool GMBLSensor::GetConversion(const cppstring& fromUnits, const cppstring& toUnits, GUnitConversion* out) const
{
    if (!OSAssert(out != nullptr, "GMBLSensor", "GetConversion", __LINE__))
        return false;
    const GUnitConversion* found = FindConversion(sensorRecord.UnitConversions, fromUnits, toUnits);
    if (found == nullptr)
        return false;
    *out = *found;
    return true;
}

bool GMBLSensor::GetCurrentConversion(GUnitConversion* out) const
{
    if (!OSAssert(out != nullptr, "GMBLSensor", "GetCurrentConversion", __LINE__))
        return false;
    const uint32_t index = uint32_t(sensorRecord.UnitConversionIndex);
    if (index >= sensorRecord.UnitConversions.size())
        return false;
    *out = sensorRecord.UnitConversions[index];
    return true;
}

// Where the list has no such conversion the value comes back unchanged, and the caller cannot tell
// this from a conversion that was made.
double GMBLSensor::ConvertValueBetweenUnits(double value, const cppstring& fromUnits, const cppstring& toUnits) const
{
    const GUnitConversion* found = FindConversion(sensorRecord.UnitConversions, fromUnits, toUnits);
    return found != nullptr ? ApplyConversionTree(*found, value) : value;
}

// With a conversion chosen, the minimum is the one the catalogue gives for the displayed units,
// not a converted one. If the catalogue has none, the calibration's own minimum serves, and
// without a calibration it is 0.
double GMBLSensor::GetDisplayYMin() const
{
    double low = 0.0;
    bool found = false;
    if (uint32_t(sensorRecord.UnitConversionIndex) < sensorRecord.UnitConversions.size())
        found = GetCalibrationRangeForUnits(sensorRecord, autoIDValue, GetUnits(), &low, nullptr);
    if (!found && calibration != nullptr)
        low = calibration->GetRecord().YMin;
    return low;
}

double GMBLSensor::GetDisplayYMax() const
{
    // Without calibration: 5.0, or the lookup's 100.0 when one was made.
    double high = 5.0;
    bool found = false;
    if (uint32_t(sensorRecord.UnitConversionIndex) < sensorRecord.UnitConversions.size())
        found = GetCalibrationRangeForUnits(sensorRecord, autoIDValue, GetUnits(), nullptr, &high);
    // A lookup that fails has still put its default into high, so the calibration's maximum has to
    // replace it here.
    if (!found && calibration != nullptr)
        high = calibration->GetRecord().YMax;
    return high;
}

double GMBLSensor::GetDisplayYMid() const
{
    const double low = GetDisplayYMin();
    // Half the span is added to the lower end: -10 and 30 give 10.
    return low + (GetDisplayYMax() - low) * 0.5;
}

// The order matters. Names and columns are gathered while the old units still hold, then the
// conversion index changes, then the calculated columns are announced, then the sensor's own
// columns are converted, and the general messages come last. GetUnits follows the index at once,
// so the old units have to be taken at the start.
void GMBLSensor::SwitchDisplayedUnits(const cppstring& units)
{
    // The column names of the present and of the new units, when the
    // catalogue entry does not give one name for all units.
    cppstring oldName;
    cppstring newName;
    cppstring newShortName;
    const cppstring current = GetUnits();
    // A common column name leaves oldName and newName empty, and no column is renamed further
    // down. The loop does not stop at a match, so the last calibration with the units gives the
    // names.
    if (sensorRecord.ColumnName.empty())
        for (const CalibrationRecord& record : sensorRecord.Calibrations)
        {
            if (record.PrettyUnits == current)
                oldName = record.ColumnName;
            else if (record.PrettyUnits == units)
            {
                newName = record.ColumnName;
                newShortName = record.ShortColumnName;
            }
        }

    GColumn* primary = columns.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(columns.front().columnID));
    if (!OSAssert(primary != nullptr, "GMBLSensor", "SwitchDisplayedUnits", __LINE__))
        return;
    // Every run's column of the same name in the present units, gathered
    // before anything changes.
    GDataWorld* world = GetRequiredAccessToDataWorld();
    // The search goes by name and units, both of which change below; made later, it would miss the
    // columns already converted.
    const std::vector<uint32_t> ids =
        world != nullptr ? world->GetColumnIDsWithNameAndUnits(primary->GetName(), current) : std::vector<uint32_t>();
    if (!OSAssert(calibration != nullptr, "GMBLSensor", "SwitchDisplayedUnits", __LINE__))
        return;
    // The columns the sensor calculates from its own (a velocity, an
    // acceleration) in every run: their values follow the converted ones.
    struct Derived
    {
        uint32_t id;
        cppstring tag;
    };
    std::vector<Derived> derived;
    // Starts at 1 because the first column is the primary one, whose counterparts in all runs are
    // already in ids.
    for (size_t k = 1; world != nullptr && k < columns.size(); ++k)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(columns[k].columnID));
        if (column == nullptr || !column->IsCalculatedColumn())
            continue;
        const cppstring columnUnits = column->GetUnits();
        for (uint32_t id : world->GetColumnIDsWithNameAndUnits(column->GetName(), columnUnits))
        {
            auto* each = dynamic_cast<GColumn*>(FindObjectByID(id));
            // Name and units alone are not enough: the column must also depend on one of those
            // being converted, so an unrelated column of the same name is left out. The none_of
            // test keeps an ID from being entered twice when two of the sensor's columns share
            // name and units.
            if (each != nullptr && each->DependsOnAny(ids) &&
                std::none_of(derived.begin(), derived.end(), [id](const Derived& d) { return d.id == id; }))
                derived.push_back(Derived{id, columns[k].matchTag});
        }
    }

    const std::vector<GUnitConversion>& conversions = sensorRecord.UnitConversions;
    // Two conversions are involved. This one starts from the calibration's units and fixes the
    // index; the step below starts from the units shown so far and converts existing values.
    // Calibrated in m, shown in ft and switched to cm, the index is that of m to cm, while the
    // values go from ft to cm.
    const GUnitConversion* active = FindConversion(conversions, calibration->GetRecord().PrettyUnits, units);
    sensorRecord.UnitConversionIndex = active != nullptr ? int32_t(active - conversions.data()) : -1;

    // Without a conversion from the shown units no column's values, units or name change, but the
    // two messages at the end are still sent.
    if (const GUnitConversion* step = FindConversion(conversions, current, units))
    {
        const GUnitConversion conversionStep = *step;
        if (sensorRecord.ZeroAtCollection)
            zeroOffset = ApplyConversionTree(conversionStep, zeroOffset);
        const int32_t idValue = calibration->GetRecord().IDValue;
        GUnitConversion change = conversionStep;
        change.Coefficients = equationParameters;
        int32_t places = change.DisplayDigits;
        // The conversion's own digits hold unless the catalogue names the places for the new
        // units.
        if (GetCalibrationPlacesForUnits(sensorRecord, idValue, conversionStep.ToUnits, &places))
            change.DisplayDigits = places;
        // The catalogue's ranges of both units; unknown where it has none.
        GUnitsChangeRecord ranges;
        double low = 0.0;
        double high = 0.0;
        // The result has to be tested, as the lookup writes 0 and 100 even when it finds nothing,
        // and those must not pass for a known range.
        if (GetCalibrationRangeForUnits(sensorRecord, idValue, conversionStep.FromUnits, &low, &high))
        {
            ranges.oldLow = low;
            ranges.oldHigh = high;
        }
        if (GetCalibrationRangeForUnits(sensorRecord, idValue, conversionStep.ToUnits, &low, &high))
        {
            ranges.newLow = low;
            ranges.newHigh = high;
        }
        // The calculated columns scale by the conversion's slope (a rate of
        // change loses the offset); what shows them hears of it before
        // their values change.
        if (!derived.empty())
        {
            GUnitConversion slope = change;
            // Subtracting the conversion's value at 0 leaves the slope: x * 1.8 + 32 becomes (x *
            // 1.8 + 32)-(32), so a rate of 10 turns into 18 and not 50.
            slope.Equation = L"(" + conversionStep.Equation + L")-(" +
                             ExactNumberText(ApplyConversionTree(conversionStep, 0.0)) + L")";
            slope.Tree = ParseExpression(slope.Equation);
            // The chain copied along with the conversion belongs to the full equation, so it is
            // emptied and built again from the slope's tree.
            slope.Chain = GLinearChain();
            if (slope.Tree != nullptr)
                slope.Chain.Build(slope.Tree);
            for (const Derived& each : derived)
            {
                GUnitsChangeRecord record;
                record.columnID = each.id;
                double low = 0.0;
                double high = 0.0;
                if (GetCalcColumnRangeForUnits(sensorRecord, idValue, current, each.tag, &low, &high))
                {
                    record.oldLow = low;
                    record.oldHigh = high;
                }
                if (GetCalcColumnRangeForUnits(sensorRecord, idValue, units, each.tag, &low, &high))
                {
                    record.newLow = low;
                    record.newHigh = high;
                }
                // If the slope's equation cannot be parsed there is no conversion to pass on, and
                // no message is sent for the calculated columns.
                record.conversion = slope.Tree != nullptr ? &slope : nullptr;
                if (record.conversion != nullptr)
                    MessageToAppBrain(kMsgUnitsConverted, &record);
            }
            // The tree is made for these messages alone and goes once all are sent, so a receiver
            // must not keep the conversion's pointer.
            DeleteTree(slope.Tree);
        }
        for (uint32_t id : ids)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            if (!OSAssert(column != nullptr, "GMBLSensor", "SwitchDisplayedUnits", __LINE__))
                continue;
            column->ApplyFunctionModel(change, &ranges);
            column->SetUnits(primary->GetUnits());
            // Renaming needs a catalogue name for the old and for the new units; if either is
            // missing, the column keeps its name and only values and units change.
            if (oldName.empty() || newName.empty())
                continue;
            auto* dataSet = dynamic_cast<GDataSet*>(column->GetParent());
            if (!OSAssert(dataSet != nullptr, "GMBLSensor", "SwitchDisplayedUnits", __LINE__))
                continue;
            // Another child of the same data set may already have the new name, so a unique one is
            // made for each run's column.
            column->SetName(dataSet->MakeUniqueChildName(newName, cppstring()), true);
            column->SetShortName(newShortName);
        }
    }
    // The boxes compute again from the values and units as they are now.
    MessageToAppBrain(kMsgHelperRecompute, nullptr);
    MessageToAppBrain(kMsgUnitsSwitched, nullptr);
}

// For use after the calibration has changed: the caller passes the units and range from before,
// and GetUnits gives the new ones. At most one message is sent, and none when the units are equal,
// the old span is 0, a range is not finite or the equation cannot be parsed.
void GMBLSensor::PostCalibrationUnitConversion(const cppstring& oldUnits, double oldMin, double oldMax)
{
    const cppstring units = GetUnits();
    if (units == oldUnits)
        return;
    // Ranges left unknown (NaN) unless the rescale gives them.
    GUnitsChangeRecord record;
    record.columnID = columns.empty() ? 0 : columns.front().columnID;

    GUnitConversion conversion;
    // A conversion from the list is preferred, since it is exact where the mapping of ranges below
    // is only derived. The ranges in the record stay unknown on this path.
    if (GetConversion(oldUnits, units, &conversion))
    {
        conversion.Coefficients = equationParameters;
        record.conversion = &conversion;
        MessageToAppBrain(kMsgUnitsConverted, &record);
        return;
    }

    // No table conversion: the old range maps linearly onto the new one.
    const int32_t idValue = GetCalibrationIDValue();
    double newMin = 0.0;
    double newMax = 100.0;
    int32_t places = 0;
    // The results are not needed, because the defaults hold where the catalogue has no entry: a
    // range of 0 to 100 and 0 places.
    GetCalibrationRangeForUnits(sensorRecord, idValue, units, &newMin, &newMax);
    GetCalibrationPlacesForUnits(sensorRecord, idValue, units, &places);
    const double oldSpan = oldMax - oldMin;
    // The old span is the divisor in the equation below, so an empty range cannot be mapped.
    if (oldSpan == 0.0)
        return;
    // A range that is no number gives no rescale (its text would read as a
    // coefficient).
    if (!std::isfinite(oldMin) || !std::isfinite(oldSpan) || !std::isfinite(newMin) || !std::isfinite(newMax))
        return;
    auto text = [](double value) { return ConvertRealToString(value, 3, kRealFormatGeneral); };
    // An old range of 0 to 5 and a new one of 0 to 100 give (x - 0) * (100) / (5) + 0, so 2.5
    // becomes 50.
    const cppstring equation = L"(x - " + text(oldMin) + L") * (" + text(newMax - newMin) + L") / (" +
                               text(oldSpan) + L") + " + text(newMin);
    GTreeNode* tree = ParseExpression(equation);
    if (tree == nullptr)
        return;
    conversion = GUnitConversion();
    conversion.FromUnits = oldUnits;
    conversion.ToUnits = units;
    conversion.Tree = tree;
    conversion.DisplayDigits = places;
    record.oldLow = oldMin;
    record.oldHigh = oldMax;
    record.newLow = newMin;
    record.newHigh = newMax;
    record.conversion = &conversion;
    MessageToAppBrain(kMsgUnitsConverted, &record);
    // The tree belongs to this method, and both record and conversion are locals, so receivers
    // have to be done with them when the message returns.
    DeleteTree(tree);
}

// The outputs are set to 0 and 100 before the search, so only the result tells a real range from
// the defaults. Either pointer may be null when just one end is wanted, and the first matching
// calibration decides.
bool GetCalibrationRangeForUnits(const SensorRecord& record, int32_t idValue, const cppstring& prettyUnits,
                                 double* yMin, double* yMax)
{
    if (yMin != nullptr)
        *yMin = 0.0;
    if (yMax != nullptr)
        *yMax = 100.0;
    for (const CalibrationRecord& calibration : record.Calibrations)
        if (calibration.IDValue == idValue && calibration.PrettyUnits == prettyUnits)
        {
            if (yMin != nullptr)
                *yMin = calibration.YMin;
            if (yMax != nullptr)
                *yMax = calibration.YMax;
            return true;
        }
    return false;
}

// Unlike the range lookup, this one runs through the whole list, so the last matching calibration
// gives the places. Without a match *places keeps the caller's value, which callers use as their
// default; a null pointer just asks whether there is a match.
bool GetCalibrationPlacesForUnits(const SensorRecord& record, int32_t idValue, const cppstring& prettyUnits,
                                  int32_t* places)
{
    bool found = false;
    for (const CalibrationRecord& calibration : record.Calibrations)
        if (calibration.IDValue == idValue && calibration.PrettyUnits == prettyUnits)
        {
            if (places != nullptr)
                *places = calibration.NumPlaces;
            found = true;
        }
    return found;
}
