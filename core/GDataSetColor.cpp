// The trace colour and point-protector style of a new column.
#include "GDataSet.h"

#include <algorithm>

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
    return column->IsCalculatedColumn() ? column->GetDependentSensorColumn(false) : nullptr;
}

// A calculated column whose inputs reach a sensor's raw input column does not
// count for the colour position.
bool CountsForColour(GColumn* column)
{
    auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    if (source == nullptr)
        return true;
    std::vector<uint32_t> upstream;
    source->CollectUpstreamColumnIDs(upstream);
    for (uint32_t id : upstream)
        if (auto* input = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (input->sensorInputColumn)
                return false;
    return true;
}

bool IsTaken(const std::vector<GColor>& taken, const GColor& color)
{
    return std::any_of(taken.begin(), taken.end(), [&color](const GColor& c) { return ColorsEqual(c, color); });
}
}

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

    uint32_t position = 0;
    uint32_t shade = 0;
    for (GStdObject* child : dataSet->GetChildren())
    {
        auto* other = dynamic_cast<GColumn*>(child);
        if (other == nullptr)
            continue;
        if (other == column)
            break;
        ++position;
        if (CountsForColour(other))
            ++shade;
    }

    std::vector<uint32_t> worldColumns = world->GetColumnIDs();
    if (sensorColumn == nullptr)
    {
        std::vector<GColor> taken;
        for (uint32_t id : worldColumns)
        {
            GColumn* other = world->GetColumn(id);
            OSAssert(other != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
            if (other != column && SensorColumnToFollow(other) == nullptr)
                taken.push_back(other->GetColor());
        }

        GColor working;
        for (uint32_t b = 0; b <= 3; ++b)
        {
            working = GetDefaultColumnColor(0, b);
            if (!IsTaken(taken, working))
                break;
        }

        bool matched = false;
        for (uint32_t id : world->GetColumnIDsWithNameAndUnits(column->GetName(), column->GetUnits()))
        {
            GColumn* same = world->GetColumn(id);
            if (same == nullptr || same == column)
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
        if (matched || IsTaken(taken, working))
        {
            GMBLBrain* coordinator = GetMBLBrain(false);
            const size_t sensors =
                coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0).size() : 0;
            if (sensors != 1 && familySame)
            {
                for (uint32_t a = 0; a <= 4; ++a)
                    if (!IsTaken(taken, GetDefaultColumnColor(a, shade)))
                    {
                        working = GetDefaultColumnColor(a, shade);
                        break;
                    }
            }
            else
            {
                for (uint32_t i = 0; i < 15; ++i)
                    if (!IsTaken(taken, GetDefaultTraceColor(i)))
                    {
                        working = GetDefaultTraceColor(i);
                        break;
                    }
            }
        }

        if (!familySame)
            for (uint32_t id : dataSet->GetColumnIDs(true))
            {
                GColumn* first = dataSet->GetColumn(id);
                if (first != nullptr && first->sensorColumn)
                {
                    if (first != column)
                        working = first->GetColor();
                    break;
                }
            }
        column->SetColor(working);
    }

    std::vector<int32_t> takenStyles;
    for (uint32_t id : worldColumns)
    {
        GColumn* other = world->GetColumn(id);
        OSAssert(other != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
        if (other != column)
            takenStyles.push_back(other->ppStyle);
    }
    auto styleTaken = [&takenStyles](int32_t style) {
        return std::find(takenStyles.begin(), takenStyles.end(), style) != takenStyles.end();
    };
    int32_t style = int32_t(position % 17);
    if (styleTaken(style))
        for (int32_t candidate = 1; candidate <= 16; ++candidate)
            if (!styleTaken(candidate))
            {
                style = candidate;
                break;
            }
    column->ppStyle = style;
}
