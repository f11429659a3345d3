// The trace colour and point-protector style of a new column.
#include "GDataSet.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GCalcColumnSource.h"
#include "GColumn.h"
#include "GDataWorld.h"
#include "GMBLBrain.h"
#include "GPreferences.h"
#include "GXColor.h"

namespace
{
// A calculated column computed from a sensor column wears that column's colour.
GColumn* SensorColumnToFollow(const GColumn* column)
{
    // A column without a data source is no calculated column.
    if (column->GetDataSourceID() == 0)
        return nullptr;
    // The result can be null for a calculated column too; callers then treat it as following no
    // sensor.
    return column->IsCalculatedColumn() ? column->GetDependentSensorColumn(false) : nullptr;
}

// A calculated column whose inputs reach a sensor's raw input column does not
// count for the colour position.
bool CountsForColour(GColumn* column)
{
    if (column->GetDataSourceID() == 0)
        return true;
    auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    if (source == nullptr)
        return true;
    std::vector<uint32_t> upstream;
    source->CollectUpstreamColumnIDs(upstream);
    // An ID that resolves to no column is skipped, so only a column found with sensorInputColumn
    // set excludes this one.
    for (uint32_t id : upstream)
        if (auto* input = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (input->sensorInputColumn)
                return false;
    return true;
}

// The columns of a data set, or of the whole data world, in child order: the
// columns GetColumnIDs lists, as pointers, without a search per ID.
std::vector<GColumn*> ColumnsOf(const GStdObject* dataSet)
{
    std::vector<GColumn*> columns;
    columns.reserve(dataSet->GetChildren().size());
    for (GStdObject* child : dataSet->GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            columns.push_back(column);
    return columns;
}

// Colours compare by red, green and blue alone, and so does the key.
uint64_t ColorKey(const GColor& color)
{
    // Each channel gets its own 16 bits, and the uint16_t casts keep a channel from spilling into
    // its neighbour: red 1, green 2, blue 3 gives 0x100020003.
    return (uint64_t(uint16_t(color.red)) << 32) | (uint64_t(uint16_t(color.green)) << 16) | uint16_t(color.blue);
}

// The colours in use, each kept once.
class TakenColors
{
public:
    void Add(const GColor& color) { fKeys.insert(ColorKey(color)); }
    bool Has(const GColor& color) const { return fKeys.count(ColorKey(color)) != 0; }

private:
    std::unordered_set<uint64_t> fKeys;
};
}

// Sets the column's colour and ppStyle. The colour is copied from the sensor column it follows, or
// else picked against the colours used in the whole data world; the style is picked in both cases.
// The column may already be in the data world: the scans there skip it, so its own old colour and
// style do not count as taken.
void ChooseColumnColor(GDataSet* dataSet, GColumn* column)
{
    OSAssert(dataSet != nullptr && column != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);

    GColumn* sensorColumn = SensorColumnToFollow(column);
    if (sensorColumn != nullptr)
        column->SetColor(sensorColumn->GetColor());

    const std::vector<GColumn*> dataSetColumns = ColumnsOf(dataSet);
    uint32_t position = 0;
    uint32_t shade = 0;
    // Counts the columns ahead of this one; if it is not a child yet, all of them count. As the
    // third child, behind one column that CountsForColour rejects, it gets position 2 and shade 1.
    for (GColumn* other : dataSetColumns)
    {
        if (other == column)
            break;
        ++position;
        if (CountsForColour(other))
            ++shade;
    }

    const std::vector<GColumn*> worldColumns = world->GetAllColumnPtrs();
    if (sensorColumn == nullptr)
    {
        TakenColors taken;
        // Columns that follow a sensor are left out, since their colour is a copy and not a choice
        // of its own.
        for (GColumn* other : worldColumns)
            if (other != column && SensorColumnToFollow(other) == nullptr)
                taken.Add(other->GetColor());

        GColor working;
        // If all four are taken, working ends on the last one, which the taken.Has test below
        // detects.
        for (uint32_t b = 0; b <= 3; ++b)
        {
            working = GetDefaultColumnColor(0, b);
            if (!taken.Has(working))
                break;
        }

        bool matched = false;
        const cppstring name = column->GetName();
        const cppstring units = column->GetUnits();
        // A column of the same name and units passes on its shade: if it wears
        // GetDefaultColumnColor(2, 1), shade becomes 1. The break leaves only the inner loop, so
        // the last match found wins.
        for (GColumn* same : worldColumns)
        {
            if (same == column || same->GetName() != name || same->GetUnits() != units)
                continue;
            for (uint32_t a = 0; a <= 4; ++a)
                for (uint32_t b = 0; b <= 3; ++b)
                    if (ColorsEqual(same->GetColor(), GetDefaultColumnColor(a, b)))
                    {
                        shade = b;
                        matched = true;
                        break;
                    }
        }

        const bool familySame = GetAppPrefs()->ColorFamilySame;
        if (matched || taken.Has(working))
        {
            GMBLBrain* coordinator = GetMBLBrain(false);
            // Without a coordinator the count is 0, which still allows the family branch below.
            const size_t sensors =
                coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0).size() : 0;
            if (sensors != 1 && familySame)
            {
                // Keeps the shade and varies the first index; when all five are taken, working
                // stays as it was and a colour repeats.
                for (uint32_t a = 0; a <= 4; ++a)
                    if (!taken.Has(GetDefaultColumnColor(a, shade)))
                    {
                        working = GetDefaultColumnColor(a, shade);
                        break;
                    }
            }
            else
            {
                for (uint32_t i = 0; i < 15; ++i)
                    if (!taken.Has(GetDefaultTraceColor(i)))
                    {
                        working = GetDefaultTraceColor(i);
                        break;
                    }
            }
        }

        // With the preference off, the first sensor column of the data set overrides the choice
        // above, unless that is this column itself.
        if (!familySame)
            for (GColumn* first : dataSetColumns)
                if (first->sensorColumn)
                {
                    if (first != column)
                        working = first->GetColor();
                    break;
                }
        column->SetColor(working);
    }

    // Only the styles 0 to 16 are ever looked for.
    constexpr int32_t kStyleCount = 17;
    bool styleTaken[kStyleCount] = {};
    // The range check also guards the array index, so styles outside 0 to 16 are ignored.
    for (GColumn* other : worldColumns)
        if (other != column && other->ppStyle >= 0 && other->ppStyle < kStyleCount)
            styleTaken[other->ppStyle] = true;
    // Position 20 gives style 3. If that is taken, the lowest free style from 1 up is used; if
    // none is free, the style from the position stays and is shared.
    int32_t style = int32_t(position % kStyleCount);
    if (styleTaken[style])
        for (int32_t candidate = 1; candidate < kStyleCount; ++candidate)
            if (!styleTaken[candidate])
            {
                style = candidate;
                break;
            }
    column->ppStyle = style;
}
