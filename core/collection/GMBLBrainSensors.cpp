// The coordinator's sensor list: adding and removing sensors, the sorted
// queries by kind, name, type and family, and the questions built on them.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLPrimaryColumnMemo.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GCalcColumnSource.h"

namespace
{
bool IsMotionDetector(const GMBLSensor* sensor) { return sensor->sensorRecord.IDName == L"MD"; }

bool IsCounterOrRotary(const GMBLSensor* sensor)
{
    const int32_t type = sensor->GetSensorType();
    return type == 10 || type == 11;
}
}   // namespace

// Puts the sensor into the list whose entries DeleteSensorInChannel and DeleteAllSensors later
// delete. Refusing a pointer that is already there matters for that reason: listed twice, it would
// be deleted twice. Null is asserted and not stored.
void GMBLBrain::InsertSensor(GMBLSensor* sensor)
{
    OSAssert(sensor != nullptr, "GMBLBrain.cpp", "InsertSensor", __LINE__);
    if (sensor != nullptr && std::find(fSensors.begin(), fSensors.end(), sensor) == fSensors.end())
        fSensors.push_back(sensor);
}

// To be called while the sensor is still alive and listed. Only a source with a collect handler
// whose live thread is running is stopped; for others this does nothing.
void GMBLBrain::StopLiveReadoutsUsing(const GMBLSensor* sensor)
{
    GMBLSource* source = GetSourceByID(sensor->sourceID, false);
    if (source != nullptr && source->GetCollectHandler() != nullptr &&
        source->GetCollectHandler()->IsLiveThreadRunning())
        source->MBLStopLiveReadouts();
}

// Removes the first sensor on that channel and frees it, so pointers handed out by the queries
// below become invalid. An empty channel is left without complaint.
void GMBLBrain::DeleteSensorInChannel(uint32_t sourceID, int32_t channelIndex)
{
    for (auto it = fSensors.begin(); it != fSensors.end(); ++it)
    {
        OSAssert(*it != nullptr, "GMBLBrain.cpp", "DeleteSensorInChannel", __LINE__);
        if ((*it)->sourceID == sourceID && (*it)->channelIndex == channelIndex)
        {
            // The pointer is taken out of the iterator first, as erasing invalidates the iterator.
            // Readouts stop before the list changes, so the live thread is not working with a
            // sensor that is about to be freed.
            GMBLSensor* sensor = *it;
            StopLiveReadoutsUsing(sensor);
            fSensors.erase(it);
            delete sensor;
            return;
        }
    }
}

void GMBLBrain::DeleteAllSensors()
{
    // The readouts are stopped for the whole list before the first sensor is deleted, since one
    // source may read several of them.
    for (GMBLSensor* sensor : fSensors)
        StopLiveReadoutsUsing(sensor);
    std::vector<GMBLSensor*> sensors;
    // Emptying the member list before deleting means that code reached from a sensor's destructor
    // finds no sensors rather than pointers to freed ones.
    sensors.swap(fSensors);
    for (GMBLSensor* sensor : sensors)
        delete sensor;
}

// Orders by source ID and then by the source's own sensor order. Sensors at (7,1), (5,2) and (5,0)
// come out as (5,0), (5,2), (7,1). Lists with fewer than two entries are returned as they are.
void GMBLBrain::SortSensorPtrs(std::vector<GMBLSensor*>* sensors) const
{
    OSAssert(sensors != nullptr, "GMBLBrain.cpp", "SortSensorPtrs", __LINE__);
    if (sensors == nullptr || sensors->size() < 2)
        return;
    std::vector<GMBLSensor*>& list = *sensors;
    // Each sensor's source and order, looked up once: they go with it.
    struct Key
    {
        bool sourceExists;
        uint32_t sourceID;
        uint32_t order;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (GMBLSensor* sensor : list)
    {
        GMBLSource* source = GetSourceByID(sensor->sourceID, false);
        // The order 0 for a missing source is only a filler: the plain sort is not used when a
        // source is missing, and the exchange sort skips such pairs.
        keys.push_back(Key{source != nullptr, sensor->sourceID,
                           source != nullptr ? uint32_t(source->GetSensorOrder(sensor)) : 0});
    }
    const auto less = [](const Key& a, const Key& b) {
        return a.sourceID < b.sourceID || (a.sourceID == b.sourceID && a.order < b.order);
    };
    // Every source there and no two sensors in one place: the exchange sort
    // below gives the one ascending order, which a plain sort finds sooner.
    bool distinct = std::all_of(keys.begin(), keys.end(), [](const Key& key) { return key.sourceExists; });
    if (distinct)
    {
        std::vector<size_t> ranks(list.size());
        for (size_t i = 0; i < ranks.size(); ++i)
            ranks[i] = i;
        // Sorts positions instead of sensors, so the sensors and keys stay paired and the list is
        // unchanged if this route is given up.
        std::sort(ranks.begin(), ranks.end(), [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
        // After sorting, equal keys lie side by side, so comparing neighbours is enough to find
        // them. Two sensors both at (5,1) make less false, and the exchange sort then starts from
        // the untouched original order.
        for (size_t i = 0; distinct && i + 1 < ranks.size(); ++i)
            distinct = less(keys[ranks[i]], keys[ranks[i + 1]]);
        if (distinct)
        {
            std::vector<GMBLSensor*> sorted;
            sorted.reserve(list.size());
            for (size_t rank : ranks)
                sorted.push_back(list[rank]);
            list.swap(sorted);
            return;
        }
    }
    // An exchange sort: a pair of which one source is gone is never swapped.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
        {
            // Sensors with a missing source hold their place while the others move around them.
            // With sources 9, missing, 5, the first and third are swapped, giving 5, missing, 9.
            if (!keys[i].sourceExists || !keys[j].sourceExists)
                continue;
            if (keys[j].sourceID < keys[i].sourceID ||
                (keys[j].sourceID == keys[i].sourceID && keys[j].order < keys[i].order))
            {
                std::swap(list[i], list[j]);
                // The keys must move with the sensors, or later comparisons would judge a sensor
                // by another one's source and order.
                std::swap(keys[i], keys[j]);
            }
        }
}

// The vector is a copy, but its pointers still belong to the coordinator's list and last only
// until the sensor is removed.
std::vector<GMBLSensor*> GMBLBrain::GetSensorPtrVector(int kind, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors = GetUnsortedSensorPtrVector(kind, sourceID);
    SortSensorPtrs(&sensors);
    return sensors;
}

// Filters the list in the order in which sensors were inserted. A sourceID of 0 takes all sources,
// and a kind outside the known range gives an empty vector.
std::vector<GMBLSensor*> GMBLBrain::GetUnsortedSensorPtrVector(int kind, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    if (kind < kSensorsAll || kind > kSensorsWithConversions)
        return sensors;
    for (GMBLSensor* sensor : fSensors)
    {
        OSAssert(sensor != nullptr, "GMBLBrain.cpp", "GetSensorPtrVector", __LINE__);
        if (sensor == nullptr || (sourceID != 0 && sensor->sourceID != sourceID))
            continue;
        const bool output = sensor->IsOutput();
        // Channel kind 0 is analog; each other kind counts as digital in the cases below.
        const bool analog = sensor->GetChannelKind() == 0;
        bool take = false;
        switch (kind)
        {
        case kSensorsAll:
            take = true;
            break;
        case kSensorsInput:
            take = !output;
            break;
        case kSensorsAnalog:
            take = analog && !output;
            break;
        // The kinds overlap on purpose of the conditions, not by exclusion: a digital input with
        // the ID name MD is taken here, in kSensorsAnalogRead and in kSensorsDigital, but not in
        // kSensorsDigitalNotMD or kSensorsDigitalEvents.
        case kSensorsAnalogOrMD:
            take = (analog && !output) || IsMotionDetector(sensor);
            break;
        case kSensorsAnalogRead:
            take = (analog && !output) || IsMotionDetector(sensor) || IsCounterOrRotary(sensor);
            break;
        case kSensorsDigital:
            take = !analog && !output;
            break;
        case kSensorsDigitalNotMD:
            take = !analog && !output && !IsMotionDetector(sensor);
            break;
        case kSensorsDigitalEvents:
            take = !analog && !output && !IsMotionDetector(sensor) && !IsCounterOrRotary(sensor);
            break;
        case kSensorsRemote:
            take = !output && sensor->IsRemoteSupported();
            break;
        // The data set walk behind this test is the costly part, so output sensors are ruled out
        // before it.
        case kSensorsLiveReadout:
            take = !output && IsChannelColumnInLatestDataSet(sensor->sourceID, sensor->channelIndex);
            break;
        // Unlike the input kinds above, this one and the next two do not look at output, so an
        // output sensor that meets the condition is included.
        case kSensorsTrigger:
            take = sensor->IsTriggerCapable();
            break;
        case kSensorsZeroable:
            take = sensor->sensorRecord.ZeroSupported;
            break;
        case kSensorsWithConversions:
            take = !sensor->sensorRecord.UnitConversions.empty();
            break;
        default:
            break;
        }
        if (take)
            sensors.push_back(sensor);
    }
    return sensors;
}

// Follows the order of GetSensorPtrVector for the same arguments, so entry i belongs to sensor i
// there.
std::vector<double> GMBLBrain::GetTriggerRangeMidpoints(int kind, uint32_t sourceID) const
{
    std::vector<double> midpoints;
    for (const GMBLSensor* sensor : GetSensorPtrVector(kind, sourceID))
        midpoints.push_back(sensor->GetDisplayYMid());
    return midpoints;
}

// An empty idName matches each sensor, which other methods here use to get the complete sorted
// list.
std::vector<GMBLSensor*> GMBLBrain::GetSensorPtrVector(const cppstring& idName, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : fSensors)
    {
        OSAssert(sensor != nullptr, "GMBLBrain.cpp", "GetSensorPtrVector", __LINE__);
        if (sensor != nullptr && (sourceID == 0 || sensor->sourceID == sourceID) &&
            (idName.empty() || sensor->sensorRecord.IDName == idName))
            sensors.push_back(sensor);
    }
    SortSensorPtrs(&sensors);
    return sensors;
}

// There is no wildcard for the type: a sensor is taken only if its type equals sensorType.
std::vector<GMBLSensor*> GMBLBrain::GetSensorPtrVectorOfType(int32_t sensorType, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : fSensors)
    {
        OSAssert(sensor != nullptr, "GMBLBrain.cpp", "GetSensorPtrVector", __LINE__);
        if (sensor != nullptr && (sourceID == 0 || sensor->sourceID == sourceID) &&
            sensor->GetSensorType() == sensorType)
            sensors.push_back(sensor);
    }
    SortSensorPtrs(&sensors);
    return sensors;
}

// An empty family matches each sensor, so callers that look a family name up must check that they
// got one.
std::vector<GMBLSensor*> GMBLBrain::GetSensorFamilyPtrVector(const cppstring& family, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : fSensors)
    {
        OSAssert(sensor != nullptr, "GMBLBrain.cpp", "GetSensorFamilyPtrVector", __LINE__);
        if (sensor != nullptr && (sourceID == 0 || sensor->sourceID == sourceID) &&
            (family.empty() || sensor->sensorRecord.SensorFamily == family))
            sensors.push_back(sensor);
    }
    SortSensorPtrs(&sensors);
    return sensors;
}

std::vector<GMBLSensor*> GMBLBrain::GetTemperatureSensorPtrVector(uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    // The families are compared by their text from the string table, so a sensor is found only if
    // its record carries the same wording.
    for (const wchar_t* key : {L"IDSX_SENSORMAP_FAMILY_TEMPERATURE", L"IDSX_SENSORMAP_FAMILY_THERMOCOUPLE",
                               L"IDSX_SENSORMAP_FAMILY_INTERNAL_TEMPERATURE"})
    {
        const cppstring family = GetStringByKey(key);
        // An empty family would match every sensor.
        if (family.empty())
            continue;
        const std::vector<GMBLSensor*> ofFamily = GetSensorFamilyPtrVector(family, sourceID);
        sensors.insert(sensors.end(), ofFamily.begin(), ofFamily.end());
    }
    // Each family arrives sorted, but the joined list runs family by family. A thermocouple on
    // source 3 would follow a temperature sensor on source 8 without this second sort.
    SortSensorPtrs(&sensors);
    return sensors;
}

// Both values must match exactly: here a sourceID of 0 does not stand for all sources, as it does
// in the list queries. Null means that the channel has no sensor, which callers use as a plain
// test.
GMBLSensor* GMBLBrain::GetSensorForChannelIndex(uint32_t sourceID, int32_t channelIndex) const
{
    for (GMBLSensor* sensor : fSensors)
    {
        OSAssert(sensor != nullptr, "GMBLBrain.cpp", "GetSensorForChannelIndex", __LINE__);
        if (sensor != nullptr && sensor->sourceID == sourceID && sensor->channelIndex == channelIndex)
            return sensor;
    }
    return nullptr;
}

// Returns 0 both for a channel without a sensor and for a sensor without columns. With sourceID 0
// the first sensor on that channel in sorted order decides.
uint32_t GMBLBrain::GetColumnIDForChannel(uint32_t sourceID, int32_t channelIndex) const
{
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, sourceID))
        if (sensor->channelIndex == channelIndex)
            return sensor->columns.empty() ? 0 : sensor->columns.front().columnID;
    return 0;
}

namespace
{
// Points at the innermost memo of the current thread and does not own it. Being per thread, a memo
// made on one thread does not answer questions asked on another.
thread_local StPrimaryColumnMemo* gPrimaryColumnMemo = nullptr;
}   // namespace

// Walks the sensor list once and sorts the primary columns into those held by one sensor and those
// shared by several, so that repeated lookups need no walk. The result is a snapshot: it does not
// follow later changes, so sensors and their first columns must stay the same while the memo
// lives.
StPrimaryColumnMemo::StPrimaryColumnMemo(const GMBLBrain* coordinator)
    : fCoordinator(coordinator), fOuter(gPrimaryColumnMemo)
{
    for (GMBLSensor* sensor : coordinator->GetSensorList())
    {
        // A missing sensor is reported by the coordinator's own walk.
        if (sensor == nullptr)
        {
            // An unusable memo is still installed, but Answer then declines and each lookup walks
            // the list itself.
            fUsable = false;
            break;
        }
        // Sensors without columns are filed under 0, the same value GetSensorForPrimaryColumn
        // gives them.
        const uint32_t primary = sensor->columns.empty() ? 0 : sensor->columns.front().columnID;
        if (fShared.count(primary) != 0)
            continue;
        // A failed insertion means a second sensor with this column. For primaries 12, 15, 12 the
        // result is 15 in fOnly and 12 in fShared. A third sensor with 12 is stopped by the check
        // above, which keeps it from entering fOnly again.
        if (!fOnly.emplace(primary, sensor).second)
        {
            fOnly.erase(primary);
            fShared.insert(primary);
        }
    }
    gPrimaryColumnMemo = this;
}

// Puts the enclosing memo back in charge. This requires memos to end in the reverse order of their
// creation, as nested local objects do.
StPrimaryColumnMemo::~StPrimaryColumnMemo() { gPrimaryColumnMemo = fOuter; }

// True means the answer is final, and *sensor may then be null because no sensor has this primary
// column. False means the caller must search itself, and *sensor is left as it was.
bool StPrimaryColumnMemo::Answer(const GMBLBrain* coordinator, uint32_t columnID, GMBLSensor** sensor)
{
    const StPrimaryColumnMemo* memo = gPrimaryColumnMemo;
    // A shared column is declined because the choice among its sensors depends on the sorted
    // order, which the memo does not hold.
    if (memo == nullptr || memo->fCoordinator != coordinator || !memo->fUsable || memo->fShared.count(columnID) != 0)
        return false;
    const auto found = memo->fOnly.find(columnID);
    *sensor = found != memo->fOnly.end() ? found->second : nullptr;
    return true;
}

// Finds the sensor whose first column this is; further columns of a sensor do not count, unlike in
// GetSensorForColumnID. An active memo is asked first.
GMBLSensor* GMBLBrain::GetSensorForPrimaryColumn(uint32_t columnID) const
{
    if (GMBLSensor* memo = nullptr; StPrimaryColumnMemo::Answer(this, columnID, &memo))
        return memo;
    // One pass without sorting finds the sensor; only when several sensors
    // share the column does the sorted order pick the first.
    GMBLSensor* only = nullptr;
    int matches = 0;
    for (GMBLSensor* sensor : fSensors)
    {
        // A missing sensor is reported by the sorted walk.
        if (sensor == nullptr)
        {
            // Not a real count: 2 is the smallest value that leads to the sorted walk below.
            matches = 2;
            break;
        }
        const uint32_t primary = sensor->columns.empty() ? 0 : sensor->columns.front().columnID;
        if (primary != columnID)
            continue;
        only = sensor;
        ++matches;
    }
    // No match returns null and a single match needs no ordering, so the sort is spared in both
    // cases.
    if (matches < 2)
        return only;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, 0))
    {
        const uint32_t primary = sensor->columns.empty() ? 0 : sensor->columns.front().columnID;
        if (primary == columnID)
            return sensor;
    }
    return nullptr;
}

// Returns 0 when no sensor has this as its primary column.
uint32_t GMBLBrain::GetSourceIDForPrimaryColumn(uint32_t columnID) const
{
    const GMBLSensor* sensor = GetSensorForPrimaryColumn(columnID);
    return sensor != nullptr ? sensor->sourceID : 0;
}

// Considers all columns of a sensor, not just the first. The loop runs on after a match, so if
// several sensors use the column, the last in sorted order is returned.
GMBLSensor* GMBLBrain::GetSensorForColumnID(uint32_t columnID) const
{
    GMBLSensor* found = nullptr;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, 0))
        if (sensor->UsesColumn(columnID))
            found = sensor;
    return found;
}

// Builds the index map anew for this one question. To look up many columns, build the map once and
// call the overload that takes it.
uint32_t GMBLBrain::GetSensorIndex(uint32_t columnID) const
{
    return GetSensorIndex(columnID, GetSensorIndexesByPrimaryColumn());
}

// The index is the sensor's place in the complete sorted list, so sensors without columns still
// use up a number. First columns 12, none, 15 give 12 at index 0 and 15 at index 2. If two sensors
// share a column, emplace keeps the earlier index.
std::map<uint32_t, uint32_t> GMBLBrain::GetSensorIndexesByPrimaryColumn() const
{
    std::map<uint32_t, uint32_t> indexes;
    const std::vector<GMBLSensor*> all = GetSensorPtrVector(cppstring(), 0);
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i]->columns.empty())
            indexes.emplace(all[i]->columns.front().columnID, uint32_t(i));
    return indexes;
}

uint32_t GMBLBrain::GetSensorIndex(uint32_t columnID, const std::map<uint32_t, uint32_t>& indexes) const
{
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
    OSAssert(column != nullptr, "GMBLBrain.cpp", "GetSensorIndex", __LINE__);
    if (column == nullptr)
        return kNoSensorIndex;
    // The column itself stands first, so its own sensor wins over those of its inputs. If the list
    // becomes 20, 15, 12 and the map holds 12 at 0 and 15 at 2, the answer is 2.
    std::vector<uint32_t> ids{columnID};
    // A calculated column: the first of its inputs that has a sensor.
    if (auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource()))
        source->CollectUpstreamColumnIDs(ids);
    for (uint32_t id : ids)
    {
        const auto found = indexes.find(id);
        if (found != indexes.end())
            return found->second;
    }
    // A marker of its own is needed here, because 0 is a valid index.
    return kNoSensorIndex;
}

// The names keep the order and number of the sensors passed in, so a chosen name's position leads
// back to its sensor.
std::vector<cppstring> GMBLBrain::GetSensorNames(const std::vector<GMBLSensor*>& sensors) const
{
    std::vector<cppstring> names;
    for (const GMBLSensor* sensor : sensors)
        names.push_back(sensor->GetNameWithSourcePrefix(true, true));
    return names;
}

std::vector<cppstring> GMBLBrain::GetSensorNamesOfKind(int kind, uint32_t sourceID) const
{
    return GetSensorNames(GetSensorPtrVector(kind, sourceID));
}

// Returns levels rather than pointers: the midpoint of each sensor's display range, in the order
// of GetSensorNamesOfKind for the same arguments.
std::vector<double> GMBLBrain::GetSensorPtrsForTriggerMenu(int kind, uint32_t sourceID) const
{
    std::vector<double> levels;
    for (const GMBLSensor* sensor : GetSensorPtrVector(kind, sourceID))
        levels.push_back(sensor->GetDisplayYMid());
    return levels;
}

// Lists the sensors in sorted order, with a single entry for a source that presents its sensors as
// one. A sensor whose source is not found is listed on its own.
std::vector<GMBLSensor*> GMBLBrain::GetSensorsForExperimentMenu() const
{
    std::vector<GMBLSensor*> sensors = GetSensorPtrVector(cppstring(), 0);
    std::vector<GMBLSensor*> result;
    for (size_t i = 0; i < sensors.size(); ++i)
    {
        GMBLSensor* sensor = sensors[i];
        result.push_back(sensor);
        GMBLSource* source = GetSourceByID(sensor->sourceID, true);
        if (source == nullptr || !source->PresentsSensorsAsOne())
            continue;
        // The later sensors of that source are shown by this one.
        const uint32_t sourceID = sensor->sourceID;
        // Only entries behind position i are erased, so the loop index stays valid and the size is
        // read again on the next pass. With sources 5, 5, 5, 7 and source 5 presenting as one, the
        // list shrinks to 5, 7 and both are returned.
        sensors.erase(std::remove_if(sensors.begin() + long(i) + 1, sensors.end(),
                                     [sourceID](const GMBLSensor* other) { return other->sourceID == sourceID; }),
                      sensors.end());
    }
    return result;
}

// Tries three answers in turn: the display range of the sensor that owns the column, the planned
// length of the run for the time column, and 0 to 100 for anything else.
std::pair<double, double> GMBLBrain::GetColumnValueRange(uint32_t columnID) const
{
    if (const GMBLSensor* sensor = GetSensorForPrimaryColumn(columnID))
        return std::make_pair(sensor->GetDisplayYMin(), sensor->GetDisplayYMax());
    const GDataSet* latest = GetLatestDataSetPtr();
    // The upper end depends on the mode: a time based run with MaxDuration 180 gives 0 to 180,
    // while another mode with NumSamples 50 gives 0 to 50. The test against 0 keeps "no column"
    // from being taken for the time column.
    if (latest != nullptr && columnID != 0 && latest->GetTimeColumnID() == columnID)
        return std::make_pair(0.0, fCollectionRecord.UserCollectMode != kCollectModeTimeBased
                                       ? double(fCollectionRecord.NumSamples)
                                       : fCollectionRecord.MaxDuration);
    return std::make_pair(0.0, 100.0);
}

// True if the latest data set has a column to show live values of this channel. That may be the
// sensor's first column or one that depends on it, so a calculated column can qualify even when
// the first column's own preference flag is off.
bool GMBLBrain::IsChannelColumnInLatestDataSet(uint32_t sourceID, int32_t channelIndex) const
{
    GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channelIndex);
    GDataSet* latest = GetLatestDataSetPtr();
    if (sensor == nullptr || latest == nullptr || sensor->columns.empty())
        return false;
    const uint32_t primaryID = sensor->columns.front().columnID;
    // Checked before the walk: without an existing column object, or with a sensor that does not
    // allow live readouts, no dependent column can make up for it.
    if (dynamic_cast<GColumn*>(FindObjectByID(primaryID)) == nullptr || !sensor->AllowsLiveReadouts())
        return false;
    for (uint32_t id : latest->GetColumnIDs(true))
        if (GColumn* column = latest->GetColumn(id))
            if ((id == primaryID || column->DependsOn(primaryID)) && column->LoadSensorPreferenceFlag())
                return true;
    return false;
}

bool GMBLBrain::CheckSensorsForCollectionMode() const
{
    switch (fCollectionRecord.UserCollectMode)
    {
    case kCollectModeTimeBased:
        return true;
    case kCollectModeSelectedEvents:
        return fCollectionRecord.SelectedEventTime;
    case kCollectModeDigitalEvents:
        // In this mode drop counters are accepted only together with a KRT sensor; without a drop
        // counter the mode passes whatever else is connected.
        return GetSensorPtrVector(cppstring(kDropCounterIDName), 0).empty() ||
               !GetSensorPtrVector(cppstring(L"KRT"), 0).empty();
    default:
        // Modes not named above fail the check, full spectrum among them.
        return false;
    }
}

// Puts the time column first, if there is one, followed by the first column of each input sensor
// in sorted order. remoteOnly narrows this to sensors that support remote collection. Without a
// latest data set the result is empty.
std::vector<GColumn*> GMBLBrain::GetInputColumnPtrs(uint32_t sourceID, bool remoteOnly) const
{
    std::vector<GColumn*> columns;
    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return columns;
    if (const uint32_t timeID = latest->FindColumnIDByName(L"Time"))
    {
        GColumn* time = latest->GetColumn(timeID);
        OSAssert(time != nullptr, "GMBLBrain.cpp", "GetInputColumnPtrs", __LINE__);
        if (time != nullptr)
            columns.push_back(time);
    }
    for (GMBLSensor* sensor : GetSensorPtrVector(remoteOnly ? kSensorsRemote : kSensorsInput, sourceID))
    {
        // A sensor whose column is not in the latest data set is asserted and left out, so
        // positions in the result need not line up with a sensor list.
        GColumn* column = latest->GetColumn(sensor->columns.empty() ? 0 : sensor->columns.front().columnID);
        OSAssert(column != nullptr, "GMBLBrain.cpp", "GetInputColumnPtrs", __LINE__);
        if (column != nullptr)
            columns.push_back(column);
    }
    return columns;
}
