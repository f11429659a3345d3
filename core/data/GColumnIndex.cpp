/*
 * Answers questions about names, colours, point styles and sensor columns from one index of the
 * data world's data sets and their children, held for the whole process. Current builds the index
 * on demand, and the static notification methods then keep it in step with the world. A
 * notification either patches the affected entries and totals or releases the whole index, which
 * the next call of Current builds again. While no valid index is held, the notifications leave it
 * alone. The entries, the per data set totals, the colour and style counts and the two name tables
 * describe the same objects, so a patch has to change them together.
 */
#include "core/data/GColumnIndex.h"

#include <algorithm>
#include <stdexcept>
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
    // Allocated once and not deleted, so the index can still be reached while other static objects
    // are being destroyed at exit.
    static auto* index = new GColumnIndex();
    return *index;
}
}   // namespace

// Packs the three components into one map key, 16 bits each: red 1, green 2, blue 3 gives
// 0x000100020003. The casts to uint16_t keep a component from spilling into the bits of its
// neighbour.
uint64_t ColumnColorKey(const GColor& color)
{
    return (uint64_t(uint16_t(color.red)) << 32) | (uint64_t(uint16_t(color.green)) << 16) | uint16_t(color.blue);
}

// A null result is what the index stores as ownColour: the column then takes part in the colour
// counts under its own colour key.
GColumn* SensorColumnToFollow(const GColumn* column)
{
    // A column without a data source is no calculated column.
    if (column->GetDataSourceID() == 0)
        return nullptr;
    return column->IsCalculatedColumn() ? column->GetDependentSensorColumn(false) : nullptr;
}

// False only for a column with a calculation source that has a sensor input column among its
// upstream columns. Upstream IDs that lead to no column are passed over.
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
    // The world is compared by pointer, so another world in the application leads to a new build
    // even while the old index is still marked valid.
    GColumnIndex& index = TheIndex();
    if (index.fUnused)
        return nullptr;
    if (!index.fValid || index.fWorld != world)
        index.Build(world);
    return &index;
}

// Releases on both changes of the flag. While the flag is set Current builds nothing, so after it
// is cleared the first query starts from a complete build and not from entries that missed
// notifications.
void GColumnIndex::SetUnused(bool unused)
{
    TheIndex().fUnused = unused;
    TheIndex().Release();
}

// Unlike Current this never builds: the caller gets the index only if it is already valid and
// belongs to the world now in use.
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
    // A new order of columns changes neither names, colours nor counts, so renumbering the entries
    // and finding the first sensor column again is enough here.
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
        Entry* found = index.Find(child);
        // A child without an entry, or with one under another data set, means more than the order
        // has changed, and the index is given up.
        if (found == nullptr || found->dataSet != parent)
        {
            index.Release();
            return;
        }
        Entry& entry = *found;
        if (!entry.column)
            continue;
        // The ordinal of the data set fills the high half and the column's position the low half,
        // so comparing two orders ranks by data set first. The third column of the data set with
        // ordinal 2 gets 0x0000000200000002. Children that are not columns use up no position.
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
        // Only an empty data set at the end of the world can be added in place: it takes the next
        // ordinal, which is right for the last one only, and it has no children that would need
        // entries.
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
    // The new child gets the next position, so it must be the last one, and an object that already
    // has an entry would be counted twice.
    if (parent->GetChildren().empty() || parent->GetChildren().back() != child || index.Find(child) != nullptr)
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
    Entry* entry = index.Find(object);
    if (entry == nullptr || !entry->column)
        return;
    const auto* column = static_cast<const GColumn*>(object);
    // The old colour and style must leave the counts before the entry is overwritten, since Count
    // reads them from the entry.
    index.Count(*entry, -1);
    entry->colorKey = ColumnColorKey(column->GetColor());
    entry->style = column->ppStyle;
    index.Count(*entry, 1);
}

// Expects the object to carry its new name already. The old table keys therefore come from the
// hash stored in the entry, not from GetName.
void GColumnIndex::DataObjectRenamed(const GTLXData* object, const cppstring& oldName)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid)
        return;
    Entry* entry = index.Find(object);
    if (entry == nullptr)
        return;
    const auto owner = index.fDataSets.find(entry->dataSet);
    if (owner == index.fDataSets.end())
    {
        index.Release();
        return;
    }
    DataSetEntry& dataSet = owner->second;
    auto* data = const_cast<GTLXData*>(object);
    index.fNames.Erase(HashNameIn(entry->nameHash, dataSet.ordinal), data);
    // A freed name may be the first free one again.
    if (!index.NameTaken(entry->dataSet, dataSet, oldName))
        dataSet.nextNumber.clear();
    if (entry->column)
        index.fColumnsByName.Erase(entry->nameHash, data);
    entry->nameHash = HashName(object->GetName());
    index.fNames.Insert(HashNameIn(entry->nameHash, dataSet.ordinal), data);
    if (entry->column)
        index.fColumnsByName.Insert(entry->nameHash, data);
}

void GColumnIndex::DataObjectReshaped(const GStdObject* object)
{
    GColumnIndex& index = TheIndex();
    if (index.fValid && (object == index.fWorld || index.Find(object) != nullptr ||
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
    // The world pointer, style counts, next ordinal and highest ID keep their old values until
    // Build sets them, so they mean nothing while fValid is false. Pointers to entries end here
    // too, which is why callers return right after a release.
    fValid = false;
    fEntries.clear();
    fDataSets.clear();
    fColours.clear();
    fNames.Clear();
    fColumnsByName.Clear();
    fCalculated.clear();
}

void GColumnIndex::SensorFlagChanged(const GTLXData* object)
{
    GColumnIndex& index = TheIndex();
    if (!index.fValid)
        return;
    // The quick path serves an index without calculated columns; otherwise the change is treated
    // as a reshaping and the index is released.
    const Entry* found = index.Find(object);
    if (found == nullptr || !found->column || !index.fCalculated.empty())
    {
        DataObjectReshaped(object);
        return;
    }
    const auto* column = static_cast<const GColumn*>(object);
    const auto owner = index.fDataSets.find(found->dataSet);
    if (owner == index.fDataSets.end())
    {
        index.Release();
        return;
    }
    GColumn*& first = owner->second.firstSensor;
    if (column->sensorColumn)
    {
        // A column that gains the flag becomes the first sensor column if there was none or if its
        // order is lower: position 1 replaces a first one at position 4, while position 6 leaves
        // it.
        const Entry* held = first != nullptr ? index.Find(first) : nullptr;
        if (first != nullptr && held == nullptr)
            index.Release();
        else if (first == nullptr || found->order < held->order)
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
    Entry* found = index.Find(object);
    if (found == nullptr || !found->column)
    {
        DataObjectReshaped(object);
        return;
    }
    auto* column = const_cast<GColumn*>(static_cast<const GColumn*>(object));
    const auto owner = index.fDataSets.find(found->dataSet);
    // Both a column that is calculated now and one that was when the index was built would alter
    // the list of calculated columns, which is not patched in place.
    if (column->IsCalculatedColumn() || owner == index.fDataSets.end() ||
        std::find(index.fCalculated.begin(), index.fCalculated.end(), column) != index.fCalculated.end())
    {
        index.Release();
        return;
    }
    Entry& entry = *found;
    // Taken out under the old ownColour and put back under the new one. Changing the flag between
    // the two without this would leave a colour counted for good or subtract one never added.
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
    // May run over a valid index of another world without a release before it, so everything is
    // reset here, the style counts included.
    fWorld = world;
    fValid = true;
    fNextOrdinal = 0;
    fEntries.clear();
    fDataSets.clear();
    fColours.clear();
    std::fill(fStyles, fStyles + kStyleCount, 0u);
    fNames.Clear();
    fColumnsByName.Clear();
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
    // Gathered from the world's own ID list after the entries are made, which gives the calculated
    // columns the order of that list.
    for (uint32_t id : world->GetDescendantIDsOfType(kStdTypeDataColumn))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (column->IsCalculatedColumn())
                fCalculated.push_back(column);
}

void GColumnIndex::AddDataSet(const GDataSet* dataSet)
{
    // Must run once for a data set: a second call would change the ordinal that the name keys of
    // its children were made with.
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
    entry.object = child;
    entry.dataSet = dataSet;
    entry.nameHash = HashName(data->GetName());
    // Names are entered for all data objects under a key that includes the data set, while
    // fColumnsByName holds columns only, across data sets.
    fNames.Insert(HashNameIn(entry.nameHash, owner.ordinal), data);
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
        fColumnsByName.Insert(entry.nameHash, column);
        fHighestColumnID = std::max(fHighestColumnID, column->GetID());
        Count(entry, 1);
    }
    fEntries.push_back(entry);
    // The slot is the entry's index plus one, which leaves 0 for an object without an entry. The
    // push before it may move the entries, so a pointer from Find must not be kept across an
    // addition.
    child->SetColumnIndexSlot(uint32_t(fEntries.size()));
}

// Adds or removes one column's share of the colour and style counts, with delta 1 or -1. Every
// removal must see the same entry values as the addition did.
void GColumnIndex::Count(const Entry& entry, int delta)
{
    if (!entry.column)
        return;
    if (entry.ownColour)
    {
        uint32_t& count = fColours[entry.colorKey];
        count = uint32_t(int64_t(count) + delta);
        // A colour whose count falls to zero leaves the map, so the map holds only colours in use.
        if (count == 0)
            fColours.erase(entry.colorKey);
    }
    if (entry.style >= 0 && entry.style < kStyleCount)
        fStyles[entry.style] = uint32_t(int64_t(fStyles[entry.style]) + delta);
}

GColumnIndex::Entry* GColumnIndex::Find(const GStdObject* object)
{
    // Objects keep their slot number after a release, so a slot alone proves nothing. It must lie
    // within the present entries, and the entry there must point back to this very object.
    const uint32_t slot = object->GetColumnIndexSlot();
    if (slot == 0 || slot > fEntries.size())
        return nullptr;
    Entry& entry = fEntries[slot - 1];
    return entry.object == object ? &entry : nullptr;
}

const GColumnIndex::Entry* GColumnIndex::Find(const GStdObject* object) const
{
    return const_cast<GColumnIndex*>(this)->Find(object);
}

const GColumnIndex::Entry& GColumnIndex::EntryOf(const GStdObject* object) const
{
    // For callers that need an entry: an object without one raises an exception, where Find
    // returns null.
    const Entry* entry = Find(object);
    if (entry == nullptr)
        throw std::out_of_range("GColumnIndex: the object is not indexed");
    return *entry;
}

bool GColumnIndex::NameTaken(const GDataSet* dataSet, const DataSetEntry& entry, const cppstring& name) const
{
    // Different names can share a hash, so a hit counts only if the entry belongs to this data set
    // and the full name matches.
    return fNames.Find(HashNameIn(HashName(name), entry.ordinal), [&](const GTLXData* object) {
               const Entry* found = Find(object);
               return found != nullptr && found->dataSet == dataSet && object->GetName() == name;
           }) != nullptr;
}

// --- Queries ---------------------------------------------------------------------------

bool GColumnIndex::IsLastIndexedColumn(const GDataSet* dataSet, const GColumn* column) const
{
    return fValid && dataSet != nullptr && column != nullptr && fDataSets.count(dataSet) != 0 &&
           !dataSet->GetChildren().empty() && dataSet->GetChildren().back() == column && Find(column) != nullptr;
}

bool GColumnIndex::UniqueChildName(const GDataSet* dataSet, const cppstring& root, const cppstring& rootAndSpace,
                                   cppstring* name)
{
    // False means the index cannot answer, and the name is then left untouched.
    const auto found = fDataSets.find(dataSet);
    if (!fValid || found == fDataSets.end())
        return false;
    DataSetEntry& entry = found->second;
    if (!NameTaken(dataSet, entry, root))
    {
        *name = root;
        return true;
    }
    // Remembers for each root where the search stopped, so a long series is not tried from 2
    // again. With "Run" and "Run 2" taken the result is "Run 3" and the counter stays at 3; once
    // that name is used, the next call moves on to 4. The counter belongs to the root alone, so a
    // root should come with the same rootAndSpace each time.
    uint32_t& next = entry.nextNumber[root];
    if (next < 2)
        next = 2;
    cppstring candidate = rootAndSpace + ConvertUnsignedLongToString(next);
    while (NameTaken(dataSet, entry, candidate))
        candidate = rootAndSpace + ConvertUnsignedLongToString(++next);
    *name = candidate;
    return true;
}

uint32_t GColumnIndex::ColumnsBefore(const GColumn* column) const
{
    const Entry& entry = EntryOf(column);
    // Counts all other columns of the data set, whatever their position, so it is the number
    // before this one when the column is the last.
    return fDataSets.at(entry.dataSet).columns - 1;
}

uint32_t GColumnIndex::ColourShadeBefore(const GColumn* column) const
{
    const Entry& entry = EntryOf(column);
    // The column's own share is taken off only if it was counted: a total of 4 gives 3 for a
    // counting column and 4 for another.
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
    // The column may have no entry yet, in which case the full count stands. Its own share is
    // subtracted only if Count entered it under this same colour: a count of 1 that is its own
    // means the colour is free.
    const Entry* own = Find(column);
    if (own != nullptr && own->ownColour && own->colorKey == colorKey && count > 0)
        --count;
    return count > 0;
}

bool GColumnIndex::StyleTakenByOther(const GColumn* column, int32_t style) const
{
    // Styles outside the table are not counted, so they are reported as free and do not index past
    // the array.
    if (style < 0 || style >= kStyleCount)
        return false;
    uint32_t count = fStyles[style];
    const Entry* own = Find(column);
    if (own != nullptr && own->style == style && count > 0)
        --count;
    return count > 0;
}

std::vector<GColumn*> GColumnIndex::OtherColumnsNamed(const GColumn* column, const cppstring& name) const
{
    std::vector<GColumn*> named;
    fColumnsByName.Find(HashName(name), [&](GTLXData* other) {
        if (other != column && other->GetName() == name)
            named.push_back(static_cast<GColumn*>(other));
        // Returning false keeps the search going, so all columns under this hash are looked at and
        // not just the first match.
        return false;
    });
    // The table's order carries no meaning, so the result is sorted by data set and then by
    // position within it.
    std::sort(named.begin(), named.end(),
              [this](const GColumn* a, const GColumn* b) { return EntryOf(a).order < EntryOf(b).order; });
    return named;
}
