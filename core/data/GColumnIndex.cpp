#include "core/data/GColumnIndex.h"

#include <algorithm>
#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GCalcColumnSource.h"

namespace
{
GColumnIndex& TheIndex()
{
    static auto* index = new GColumnIndex();
    return *index;
}
}   // namespace

uint64_t ColumnColorKey(const GColor& color)
{
    return (uint64_t(uint16_t(color.red)) << 32) | (uint64_t(uint16_t(color.green)) << 16) | uint16_t(color.blue);
}

GColumn* SensorColumnToFollow(const GColumn* column)
{
    // A column without a data source is no calculated column.
    if (column->GetDataSourceID() == 0)
        return nullptr;
    return column->IsCalculatedColumn() ? column->GetDependentSensorColumn(false) : nullptr;
}

bool CountsForColourShade(GColumn* column)
{
    if (column->GetDataSourceID() == 0)
        return true;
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

// --- The index of the application's data world ------------------------------------------

GColumnIndex* GColumnIndex::Current()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return nullptr;
    GColumnIndex& index = TheIndex();
    if (index.fUnused)
        return nullptr;
    if (!index.fValid || index.fWorld != world)
        index.Build(world);
    return &index;
}

void GColumnIndex::SetUnused(bool unused)
{
    TheIndex().fUnused = unused;
    TheIndex().Release();
}

GColumnIndex* GColumnIndex::IfKept()
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid || index.fUnused)
        return nullptr;
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr && brain->GetDataWorld() == index.fWorld ? &index : nullptr;
}

void GColumnIndex::Drop() { TheIndex().Release(); }

void GColumnIndex::ChildrenChanged(const GStdObject* parent)
{
    GColumnIndex& index = TheIndex();
    if (index.fValid && (parent == index.fWorld || index.fDataSets.count(parent) != 0))
        index.Release();
}

void GColumnIndex::ChildrenReordered(const GStdObject* parent)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid)
        return;
    const auto owner = index.fDataSets.find(parent);
    // The calculated columns are kept in the world's order.
    if (owner == index.fDataSets.end() || !index.fCalculated.empty())
    {
        ChildrenChanged(parent);
        return;
    }
    DataSetEntry& dataSet = owner->second;
    dataSet.nextPosition = 0;
    dataSet.firstSensor = nullptr;
    for (GStdObject* child : parent->GetChildren())
    {
        if (dynamic_cast<GTLXData*>(child) == nullptr)
            continue;
        const auto found = index.fEntries.find(child);
        if (found == index.fEntries.end() || found->second.dataSet != parent)
        {
            index.Release();
            return;
        }
        Entry& entry = found->second;
        if (!entry.column)
            continue;
        entry.order = (dataSet.ordinal << 32) | dataSet.nextPosition++;
        auto* column = static_cast<GColumn*>(child);
        if (dataSet.firstSensor == nullptr && column->sensorColumn)
            dataSet.firstSensor = column;
    }
}

void GColumnIndex::ChildAppended(const GStdObject* parent, GStdObject* child)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid || parent == nullptr || child == nullptr)
        return;
    if (parent == index.fWorld)
    {
        const auto* dataSet = dynamic_cast<const GDataSet*>(child);
        if (dataSet != nullptr && dataSet->GetChildren().empty() && index.fDataSets.count(dataSet) == 0 &&
            !parent->GetChildren().empty() && parent->GetChildren().back() == child)
            index.AddDataSet(dataSet);
        else
            index.Release();
        return;
    }
    const auto found = index.fDataSets.find(parent);
    if (found == index.fDataSets.end())
        return;
    if (parent->GetChildren().empty() || parent->GetChildren().back() != child || index.fEntries.count(child) != 0)
    {
        index.Release();
        return;
    }
    index.AddChild(static_cast<const GDataSet*>(parent), child, true);
}

void GColumnIndex::DataObjectChanged(const GTLXData* object)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid)
        return;
    const auto found = index.fEntries.find(object);
    if (found == index.fEntries.end())
        return;
    Entry& entry = found->second;
    if (object->GetName() != entry.name)
    {
        DataSetEntry& dataSet = index.fDataSets[entry.dataSet];
        index.RemoveName(&dataSet, entry.name);
        if (entry.column)
        {
            std::vector<GColumn*>& named = index.fByName[entry.name];
            named.erase(std::remove(named.begin(), named.end(), object), named.end());
            if (named.empty())
                index.fByName.erase(entry.name);
        }
        entry.name = object->GetName();
        ++dataSet.names[entry.name];
        if (entry.column)
            index.fByName[entry.name].push_back(const_cast<GColumn*>(static_cast<const GColumn*>(object)));
    }
    if (entry.column)
    {
        const auto* column = static_cast<const GColumn*>(object);
        index.Count(entry, -1);
        entry.colorKey = ColumnColorKey(column->GetColor());
        entry.style = column->ppStyle;
        index.Count(entry, 1);
    }
}

void GColumnIndex::DataObjectReshaped(const GStdObject* object)
{
    GColumnIndex& index = TheIndex();
    if (index.fValid && (object == index.fWorld || index.fEntries.count(object) != 0 ||
                         index.fDataSets.count(object) != 0))
        index.Release();
}

void GColumnIndex::DataReshaped(const GTLXData* object) { DataObjectReshaped(object); }

// The entries go when the index is dropped, so that the next column made
// does not pay for freeing those of columns already gone.
void GColumnIndex::Release()
{
    if (!fValid)
        return;
    fValid = false;
    fEntries.clear();
    fDataSets.clear();
    fColours.clear();
    fByName.clear();
    fCalculated.clear();
}

void GColumnIndex::SensorFlagChanged(const GTLXData* object)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid)
        return;
    const auto found = index.fEntries.find(object);
    if (found == index.fEntries.end() || !found->second.column || !index.fCalculated.empty())
    {
        DataObjectReshaped(object);
        return;
    }
    const auto* column = static_cast<const GColumn*>(object);
    const auto owner = index.fDataSets.find(found->second.dataSet);
    if (owner == index.fDataSets.end())
    {
        index.Release();
        return;
    }
    GColumn*& first = owner->second.firstSensor;
    if (column->sensorColumn)
    {
        const auto held = first != nullptr ? index.fEntries.find(first) : index.fEntries.end();
        if (first != nullptr && held == index.fEntries.end())
            index.Release();
        else if (first == nullptr || found->second.order < held->second.order)
            first = const_cast<GColumn*>(column);
    }
    else if (first == column)
        index.Release();
}

void GColumnIndex::DataSourceChanged(const GTLXData* object)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid)
        return;
    const auto found = index.fEntries.find(object);
    if (found == index.fEntries.end() || !found->second.column)
    {
        DataObjectReshaped(object);
        return;
    }
    auto* column = const_cast<GColumn*>(static_cast<const GColumn*>(object));
    const auto owner = index.fDataSets.find(found->second.dataSet);
    if (column->IsCalculatedColumn() || owner == index.fDataSets.end() ||
        std::find(index.fCalculated.begin(), index.fCalculated.end(), column) != index.fCalculated.end())
    {
        index.Release();
        return;
    }
    Entry& entry = found->second;
    index.Count(entry, -1);
    if (entry.countsForShade)
        --owner->second.shade;
    entry.ownColour = SensorColumnToFollow(column) == nullptr;
    entry.countsForShade = CountsForColourShade(column);
    if (entry.countsForShade)
        ++owner->second.shade;
    index.Count(entry, 1);
}

// --- Building --------------------------------------------------------------------------

void GColumnIndex::Build(GDataWorld* world)
{
    fWorld = world;
    fValid = true;
    fNextOrdinal = 0;
    fEntries.clear();
    fDataSets.clear();
    fColours.clear();
    std::fill(fStyles, fStyles + kStyleCount, 0u);
    fByName.clear();
    fHighestColumnID = 0;
    fCalculated.clear();
    for (GStdObject* child : world->GetChildren())
        if (const auto* dataSet = dynamic_cast<const GDataSet*>(child))
        {
            AddDataSet(dataSet);
            for (GStdObject* grandchild : dataSet->GetChildren())
                AddChild(dataSet, grandchild, false);
        }
    fHighestColumnID = world->GetHighestIDOfType(0, kStdTypeDataColumn);
    for (uint32_t id : world->GetDescendantIDsOfType(kStdTypeDataColumn))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (column->IsCalculatedColumn())
                fCalculated.push_back(column);
}

void GColumnIndex::AddDataSet(const GDataSet* dataSet)
{
    DataSetEntry& entry = fDataSets[dataSet];
    entry.ordinal = fNextOrdinal++;
}

void GColumnIndex::AddChild(const GDataSet* dataSet, GStdObject* child, bool inPlace)
{
    auto* data = dynamic_cast<GTLXData*>(child);
    if (data == nullptr)
        return;
    auto* column = dynamic_cast<GColumn*>(child);
    // A calculated column joining in place would need its place among the
    // calculated ones: built again instead.
    if (inPlace && column != nullptr && column->IsCalculatedColumn())
    {
        Release();
        return;
    }
    DataSetEntry& owner = fDataSets[dataSet];
    Entry entry;
    entry.dataSet = dataSet;
    entry.name = data->GetName();
    ++owner.names[entry.name];
    if (column != nullptr)
    {
        entry.column = true;
        entry.ownColour = SensorColumnToFollow(column) == nullptr;
        entry.countsForShade = CountsForColourShade(column);
        entry.colorKey = ColumnColorKey(column->GetColor());
        entry.style = column->ppStyle;
        entry.order = (owner.ordinal << 32) | owner.nextPosition++;
        ++owner.columns;
        if (entry.countsForShade)
            ++owner.shade;
        if (owner.firstSensor == nullptr && column->sensorColumn)
            owner.firstSensor = column;
        fByName[entry.name].push_back(column);
        fHighestColumnID = std::max(fHighestColumnID, column->GetID());
        Count(entry, 1);
    }
    fEntries[child] = std::move(entry);
}

void GColumnIndex::Count(const Entry& entry, int delta)
{
    if (!entry.column)
        return;
    if (entry.ownColour)
    {
        uint32_t& count = fColours[entry.colorKey];
        count = uint32_t(int64_t(count) + delta);
        if (count == 0)
            fColours.erase(entry.colorKey);
    }
    if (entry.style >= 0 && entry.style < kStyleCount)
        fStyles[entry.style] = uint32_t(int64_t(fStyles[entry.style]) + delta);
}

void GColumnIndex::RemoveName(DataSetEntry* dataSet, const cppstring& name)
{
    const auto found = dataSet->names.find(name);
    if (found == dataSet->names.end())
        return;
    if (--found->second == 0)
    {
        dataSet->names.erase(found);
        // A freed name may be the first free one again.
        dataSet->nextNumber.clear();
    }
}

// --- Queries ---------------------------------------------------------------------------

bool GColumnIndex::IsLastIndexedColumn(const GDataSet* dataSet, const GColumn* column) const
{
    return fValid && dataSet != nullptr && column != nullptr && fDataSets.count(dataSet) != 0 &&
           !dataSet->GetChildren().empty() && dataSet->GetChildren().back() == column && fEntries.count(column) != 0;
}

bool GColumnIndex::UniqueChildName(const GDataSet* dataSet, const cppstring& root, const cppstring& rootAndSpace,
                                   cppstring* name)
{
    const auto found = fDataSets.find(dataSet);
    if (!fValid || found == fDataSets.end())
        return false;
    DataSetEntry& entry = found->second;
    if (entry.names.count(root) == 0)
    {
        *name = root;
        return true;
    }
    uint32_t& next = entry.nextNumber[root];
    if (next < 2)
        next = 2;
    cppstring candidate = rootAndSpace + ConvertUnsignedLongToString(next);
    while (entry.names.count(candidate) != 0)
        candidate = rootAndSpace + ConvertUnsignedLongToString(++next);
    *name = candidate;
    return true;
}

uint32_t GColumnIndex::ColumnsBefore(const GColumn* column) const
{
    const Entry& entry = fEntries.at(column);
    return fDataSets.at(entry.dataSet).columns - 1;
}

uint32_t GColumnIndex::ColourShadeBefore(const GColumn* column) const
{
    const Entry& entry = fEntries.at(column);
    return fDataSets.at(entry.dataSet).shade - (entry.countsForShade ? 1 : 0);
}

GColumn* GColumnIndex::FirstSensorColumn(const GDataSet* dataSet) const
{
    const auto found = fDataSets.find(dataSet);
    return found != fDataSets.end() ? found->second.firstSensor : nullptr;
}

bool GColumnIndex::ColourTakenByOther(const GColumn* column, uint64_t colorKey) const
{
    const auto found = fColours.find(colorKey);
    uint32_t count = found != fColours.end() ? found->second : 0;
    const auto own = fEntries.find(column);
    if (own != fEntries.end() && own->second.ownColour && own->second.colorKey == colorKey && count > 0)
        --count;
    return count > 0;
}

bool GColumnIndex::StyleTakenByOther(const GColumn* column, int32_t style) const
{
    if (style < 0 || style >= kStyleCount)
        return false;
    uint32_t count = fStyles[style];
    const auto own = fEntries.find(column);
    if (own != fEntries.end() && own->second.style == style && count > 0)
        --count;
    return count > 0;
}

std::vector<GColumn*> GColumnIndex::OtherColumnsNamed(const GColumn* column, const cppstring& name) const
{
    std::vector<GColumn*> named;
    const auto found = fByName.find(name);
    if (found == fByName.end())
        return named;
    for (GColumn* other : found->second)
        if (other != column)
            named.push_back(other);
    std::sort(named.begin(), named.end(),
              [this](const GColumn* a, const GColumn* b) { return fEntries.at(a).order < fEntries.at(b).order; });
    return named;
}
