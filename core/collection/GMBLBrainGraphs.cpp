// Which graph of a page a new column belongs on.
#include "core/collection/GMBLBrain.h"

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/sensors/GMBLSensor.h"
#include "core/graphs/GUIGraphCartesian.h"

namespace
{
bool AllHaveUnits(const std::vector<uint32_t>& ids, const cppstring& units)
{
    for (uint32_t id : ids)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr || column->GetUnits() != units)
            return false;
    }
    return true;
}
}   // namespace

GUIGraphCartesian* GMBLBrain::CheckGraphSuitability(const std::vector<uint32_t>& graphIDs, uint32_t xColumnID,
                                                    GMBLSensor* sensor, GColumn* column, bool* rightAxis) const
{
    OSAssert(rightAxis != nullptr, "GMBLBrain.cpp", "CheckGraphSuitability", __LINE__);
    if (column == nullptr || rightAxis == nullptr)
        return nullptr;
    const cppstring units = column->GetUnits();
    auto* xColumn = dynamic_cast<GColumn*>(FindObjectByID(xColumnID));
    GUIGraphCartesian* empty = nullptr;
    for (uint32_t id : graphIDs)
    {
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
        OSAssert(graph != nullptr, "GMBLBrain.cpp", "CheckGraphSuitability", __LINE__);
        if (graph == nullptr)
            continue;
        const std::vector<uint32_t> candidates =
            graph->hasRightYAxis ? graph->GetLeftYColumnIDs(false) : graph->GetPlottedColumnIDs(false);
        if (!candidates.empty() && xColumn != nullptr && graph->GetXColumnName() != xColumn->GetNameWithUnits())
            continue;
        if (candidates.empty())
            empty = graph;
        else
        {
            bool suits = AllHaveUnits(candidates, units);
            if (suits && sensor != nullptr)
                for (uint32_t candidate : candidates)
                {
                    auto* plotted = dynamic_cast<GColumn*>(FindObjectByID(candidate));
                    GMBLSensor* owner = plotted != nullptr ? plotted->GetPrimarySensor() : nullptr;
                    if (owner != nullptr && owner->sensorRecord.SensorFamily != sensor->sensorRecord.SensorFamily)
                        suits = false;
                }
            if (suits)
                return graph;
        }
        if (graph->hasRightYAxis && AllHaveUnits(graph->GetRightYColumnIDs(), units))
        {
            *rightAxis = true;
            return graph;
        }
    }
    return empty;
}
