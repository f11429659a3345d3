// The comparison of the document's sensors with the connected hardware.
#include "core/collection/GMBLCommon.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char* const kMBLCommonFile = "GMBLCommon.cpp";

// The element of the lists for the n-th connected source; empty when the
// lists have none for it.
const std::vector<AutoIDValue>& ValuesAt(const AutoIDLists& lists, size_t n)
{
    // Static because a reference to it is returned; a local vector would be gone by the time the
    // caller reads it.
    static const std::vector<AutoIDValue> none;
    return n < lists.size() ? lists[n] : none;
}

// All three fields have to agree, so a different sensor reported on the same channel is not the
// same value.
bool SameValue(const AutoIDValue& a, const AutoIDValue& b)
{
    return a.channel == b.channel && a.autoID == b.autoID && a.sensorName == b.sensorName;
}

// A port type of -1 means the source has no port. The source must not be null.
bool HasPort(const GMBLSource* source) { return source->GetPortType() != -1; }

bool IsOnOfflineSide(const std::vector<SensorConflict>& conflicts, const GMBLSensor* sensor)
{
    return FindSensorConflict(conflicts, sensor->channelIndex, sensor->sourceID, false) != -1;
}

// True for any kind of entry that names this channel and source on its online side, not only for
// matches.
bool IsOnOnlineSide(const std::vector<SensorConflict>& conflicts, int32_t channel, uint32_t sourceID)
{
    return FindSensorConflict(conflicts, channel, sourceID, true) != -1;
}

// Builds a Kind 1 entry, a document sensor without a detected partner. Only the offline side is
// filled; the callers add the online side, the display name or the flag that applies.
SensorConflict Unfound(const GMBLSensor* sensor)
{
    SensorConflict entry;
    entry.Kind = 1;
    entry.OfflineSourceID = sensor->sourceID;
    entry.OfflineChannel = sensor->channelIndex;
    entry.OfflineSensorIDName = sensor->sensorRecord.IDName;
    return entry;
}

// Candidate rules of the matching sweep.
enum
{
    kRuleSameSource = 0,
    kRuleSameTypeOtherSource = 1,
    kRuleAnySource = 2,
    // The only rule that reads the extra lists, so a switched-off channel is considered after the
    // identified ones within a name level.
    kRuleAnySourceSwitchedOff = 3
};

// One document sensor against the connected sources the rule allows; true
// when an entry was appended.
bool MatchSensorByRule(GMBLBrain* coordinator, const GMBLSource* owner, const GMBLSensor* sensor, int rule,
                       bool sameFamily, const std::vector<uint32_t>& connected, const AutoIDLists& autoIDLists,
                       const AutoIDLists& extraLists, std::vector<SensorConflict>* conflicts)
{
    const bool ownerHasPort = HasPort(owner);
    for (size_t n = 0; n < connected.size(); ++n)
    {
        // The position n in the connected list also selects the element of the value lists, so
        // both have to be in the same order.
        const uint32_t candidateID = connected[n];
        const GMBLSource* candidate = coordinator->GetSourceByID(candidateID, true);
        if (candidate == nullptr)
            continue;
        // For an owner with ID 5 and connected sources 5 and 8, the first rule allows 5 only, the
        // second allows 8 only if its type equals the owner's, and the last two allow both.
        const bool allowed = rule == kRuleSameSource
                                 ? candidateID == owner->GetID()
                                 : rule == kRuleSameTypeOtherSource
                                       ? candidate->GetStdType() == owner->GetStdType() && candidateID != owner->GetID()
                                       : true;
        if (!allowed)
            continue;
        const std::vector<AutoIDValue>& values =
            ValuesAt(rule == kRuleAnySourceSwitchedOff ? extraLists : autoIDLists, n);
        for (const AutoIDValue& value : values)
        {
            // A source with a port has to find its sensor on the same channel; without a port any
            // channel will do.
            if (ownerHasPort && value.channel != sensor->channelIndex)
                continue;
            if (value.sensorName.empty() ||
                !IsSensorSupportedOnChannel(value.sensorName, uint32_t(candidate->GetStdType())))
                continue;
            // A detected sensor serves one document sensor at most; without this check two sensors
            // of the same name could both claim it.
            if (IsOnOnlineSide(*conflicts, value.channel, candidateID))
                continue;
            SensorConflict entry;
            if (!MatchChannelSensor(value, *sensor, sameFamily, &entry))
                continue;
            // MatchChannelSensor has put the document's source ID on both sides, so the online
            // side is replaced by the candidate on which the value was found.
            entry.OnlineSourceID = candidateID;
            conflicts->push_back(entry);
            return true;
        }
        // A sensor of a source with a port is looked for only on its first
        // candidate.
        if (ownerHasPort)
            return false;
    }
    return false;
}
}   // namespace

// Compares names only; channel, port and earlier matches are checked by MatchSensorByRule. The
// entry is left untouched when the result is false, and its Kind is not set here in either case.
bool MatchChannelSensor(const AutoIDValue& value, const GMBLSensor& sensor, bool sameFamily, SensorConflict* entry)
{
    if (!OSAssert(entry != nullptr, kMBLCommonFile, "MatchChannelSensor", __LINE__))
        return false;
    const cppstring& documentName = sensor.sensorRecord.IDName;
    cppstring nameToUse;
    if (value.sensorName == documentName)
        nameToUse = value.sensorName;
    else if (!sameFamily)
        return false;
    else
    {
        SensorRecord document;
        SensorRecord detected;
        GetSensorRecordByName(documentName, &document);
        GetSensorRecordByName(value.sensorName, &detected);
        // The test for an empty family matters because two records without one would otherwise
        // compare as equal.
        if (document.SensorFamily.empty() || document.SensorFamily != detected.SensorFamily)
            return false;
        // If document sensor A and detected sensor B share a BaseID, the online side also gets the
        // name A, so both sides agree. With different BaseIDs it gets B and the difference stays
        // visible in the entry.
        nameToUse = document.BaseID == detected.BaseID ? documentName : value.sensorName;
    }
    entry->OfflineSourceID = sensor.sourceID;
    entry->OnlineSourceID = sensor.sourceID;
    entry->OfflineChannel = sensor.channelIndex;
    entry->OnlineChannel = value.channel;
    entry->OfflineSensorIDName = documentName;
    entry->OnlineSensorIDName = nameToUse;
    entry->OnlineAutoID = value.autoID;
    return true;
}

void IdentifySensorConflicts(AutoIDLists* autoIDLists, AutoIDLists* extraLists, std::vector<SensorConflict>* conflicts)
{
    if (!OSAssert(autoIDLists != nullptr && extraLists != nullptr && conflicts != nullptr, kMBLCommonFile,
                  "IdentifySensorConflicts", __LINE__))
        return;
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (coordinator == nullptr)
        return;
    conflicts->clear();
    const std::vector<uint32_t> connected = coordinator->GetConnectedMBLSourceIDs(0);
    const std::vector<uint32_t> sources = coordinator->GetMBLSourceIDs(0);

    // Only the values of switched-off channels stay in the extra lists.
    for (size_t n = 0; n < extraLists->size() && n < autoIDLists->size(); ++n)
    {
        const std::vector<AutoIDValue>& identified = (*autoIDLists)[n];
        std::vector<AutoIDValue>& extra = (*extraLists)[n];
        // A value is dropped from the extra list when the identified list of the same source holds
        // an equal one. Extra lists beyond the end of the identified lists are left as they are.
        extra.erase(std::remove_if(extra.begin(), extra.end(),
                                   [&identified](const AutoIDValue& value) {
                                       return std::any_of(identified.begin(), identified.end(),
                                                          [&value](const AutoIDValue& other) {
                                                              return SameValue(value, other);
                                                          });
                                   }),
                    extra.end());
    }

    // Matching sweep: identical names twice, then the same family.
    if (!connected.empty())
    {
        const bool familyLevels[] = {false, false, true};
        // The order of the loops sets the priorities. Every sensor of every source tries one rule
        // before the next rule starts, so a sensor cannot take a value from another source that
        // the value's own source could still claim under the same name level. Exact names go
        // through all rules before families, so an exact name on another source wins over a family
        // member on the sensor's own source.
        for (bool sameFamily : familyLevels)
            for (int rule = kRuleSameSource; rule <= kRuleAnySourceSwitchedOff; ++rule)
                for (uint32_t ownerID : sources)
                {
                    const GMBLSource* owner = coordinator->GetSourceByID(ownerID, true);
                    if (owner == nullptr)
                        continue;
                    for (const GMBLSensor* sensor :
                         coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, ownerID))
                    {
                        // A sensor matched by an earlier rule or level keeps that entry.
                        if (IsOnOfflineSide(*conflicts, sensor))
                            continue;
                        MatchSensorByRule(coordinator, owner, sensor, rule, sameFamily, connected, *autoIDLists,
                                          *extraLists, conflicts);
                    }
                }
    }

    // Detected sensors without a partner.
    for (size_t n = 0; n < connected.size(); ++n)
        for (const AutoIDValue& value : ValuesAt(*autoIDLists, n))
        {
            // Only the identified lists are walked here, so an unmatched sensor on a switched-off
            // channel gets no entry.
            if (value.sensorName.empty() || IsOnOnlineSide(*conflicts, value.channel, connected[n]))
                continue;
            SensorConflict entry;
            entry.Kind = 2;
            entry.OnlineSourceID = connected[n];
            entry.OnlineChannel = value.channel;
            entry.OnlineSensorIDName = value.sensorName;
            entry.OnlineAutoID = value.autoID;
            conflicts->push_back(entry);
        }

    // This has to run between the two steps around it: its scores use the matches and the detected
    // sensors collected so far, and the entries it adds keep the loop below from reporting the
    // same sensors a second time.
    IdentifyMatchingSources(conflicts);

    // Document sensors still without an entry.
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
    {
        if (IsOnOfflineSide(*conflicts, sensor))
            continue;
        // Looks for a detected sensor on the very source and channel that the document sensor
        // uses. If there is one, both entries are flagged as sharing the channel; if not, the
        // entry gets a display name instead.
        const int32_t occupant = FindSensorConflict(*conflicts, sensor->channelIndex, sensor->sourceID, true);
        SensorConflict entry = Unfound(sensor);
        if (occupant == -1)
            entry.SensorDisplayName = GetSensorNameForConflict(sensor->sensorRecord.IDName);
        else
        {
            entry.DetectedSensorOnChannel = true;
            (*conflicts)[size_t(occupant)].DocumentSensorOnChannel = true;
        }
        // Appending comes after the occupant has been flagged, and the occupant is held as an
        // index, which stays valid when the vector grows.
        conflicts->push_back(entry);
    }
}

// For three source types, replaces what was detected on a connected source with the sensors of a
// document source that has no port, so that a later comparison finds them equal. It therefore has
// to run on the lists before they are passed to IdentifySensorConflicts.
void FixSourcesWithChangableSensors(AutoIDLists* autoIDLists)
{
    if (!OSAssert(autoIDLists != nullptr, kMBLCommonFile, "FixSourcesWithChangableSensors", __LINE__))
        return;
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (coordinator == nullptr)
        return;
    const std::vector<uint32_t> connected = coordinator->GetConnectedMBLSourceIDs(0);
    const int types[] = {kStdTypeSourceMBLQuistrel, kStdTypeSourceMBLSpectrometer, kStdTypeSourceMBLGPSGarmin};
    for (int type : types)
    {
        std::vector<uint32_t> withoutPort;
        std::vector<uint32_t> withPort;
        for (uint32_t id : coordinator->GetMBLSourceIDs(type))
        {
            const GMBLSource* source = coordinator->GetSourceByID(id, true);
            if (source != nullptr)
                (HasPort(source) ? withPort : withoutPort).push_back(id);
        }
        // The sources are paired by position, which is done only when there are as many with a
        // port as without. Two without and one with leave the type untouched.
        if (withPort.empty() || withPort.size() != withoutPort.size())
            continue;
        const std::vector<uint32_t> connectedOfType = coordinator->GetConnectedMBLSourceIDs(type);
        for (size_t i = 0; i < withoutPort.size(); ++i)
        {
            // A source of the type that is not connected leaves no i-th one.
            if (i >= connectedOfType.size())
                break;
            // The lists follow the order of all connected sources, not of those of one type. If 4,
            // 7 and 9 are connected and 9 is the only one of this type, i = 0 has to lead to n =
            // 2.
            const auto position = std::find(connected.begin(), connected.end(), connectedOfType[i]);
            const size_t n = size_t(position - connected.begin());
            if (position == connected.end() || n >= autoIDLists->size())
                continue;
            std::vector<AutoIDValue>& values = (*autoIDLists)[n];
            values.clear();
            for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, withoutPort[i]))
            {
                SensorRecord record;
                // A sensor whose name has no record is left out, so the rebuilt list can be
                // shorter than the document's, or empty.
                if (!GetSensorRecordByName(sensor->sensorRecord.IDName, &record))
                    continue;
                values.push_back({sensor->channelIndex, sensor->sensorRecord.IDName, record.BaseID});
            }
        }
    }
}

// Pairs offline document sources with connected sources of the same type by score, then adds an
// entry for each sensor that the paired source lacks. It reads the conflicts found so far and
// appends to them, so the matching sweep has to be complete.
void IdentifyMatchingSources(std::vector<SensorConflict>* conflicts)
{
    if (!OSAssert(conflicts != nullptr, kMBLCommonFile, "IdentifyMatchingSources", __LINE__))
        return;
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (coordinator == nullptr)
        return;
    std::vector<SourceMatchScore> scores;
    for (uint32_t offlineID : coordinator->GetOfflineMBLSourceIDs(0))
    {
        const GMBLSource* offline = coordinator->GetSourceByID(offlineID, true);
        if (offline == nullptr)
            continue;
        const std::vector<uint32_t> candidates = coordinator->GetConnectedMBLSourceIDs(offline->GetStdType());
        const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, offlineID);
        for (uint32_t onlineID : candidates)
        {
            const GMBLSource* online = coordinator->GetSourceByID(onlineID, true);
            if (online == nullptr)
                continue;
            int32_t score = 0;
            // Being the only candidate of its type is enough for a positive score, so such a
            // source can be paired without a single matched sensor.
            if (candidates.size() == 1)
                score += 3;
            if (online->GetPortRef().displayName == offline->GetPortRef().displayName)
                score += 10;
            for (const SensorConflict& entry : *conflicts)
                if (entry.Kind == 0 && entry.OfflineSourceID == offlineID && entry.OnlineSourceID == onlineID)
                    score += entry.OfflineChannel == entry.OnlineChannel ? 23 : 14;
            // Any entry on the sensor's channel number costs 11, the sensor's own match included.
            // A sole candidate with one sensor matched on its own channel thus gets 3 + 23 - 11 =
            // 15, and 25 if the display names are equal too.
            for (const GMBLSensor* sensor : sensors)
                if (IsOnOnlineSide(*conflicts, sensor->channelIndex, onlineID))
                    score -= 11;
            AddMatchScoreForSource(&scores, offlineID, onlineID, score);
        }
    }

    uint32_t offlineID = 0;
    uint32_t onlineID = 0;
    while (GetBestMatchingSourcePair(scores, &offlineID, &onlineID))
    {
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, offlineID))
        {
            // Skips sensors that already have an entry, and channels on which the paired source
            // has something else.
            if (IsOnOfflineSide(*conflicts, sensor) || IsOnOnlineSide(*conflicts, sensor->channelIndex, onlineID))
                continue;
            // Expected on the same channel of the paired source, not found there.
            SensorConflict entry = Unfound(sensor);
            entry.OnlineSourceID = onlineID;
            entry.OnlineChannel = sensor->channelIndex;
            entry.SensorDisplayName = GetSensorNameForConflict(sensor->sensorRecord.IDName);
            conflicts->push_back(entry);
        }
        // Removing both IDs keeps each source in one pair at most, and it shortens the list on
        // every turn, which ends the loop.
        RemoveMatchesWithSourceID(&scores, offlineID);
        RemoveMatchesWithSourceID(&scores, onlineID);
    }
}

// Keeps one element for each pair of sources: points for a known pair are added to its score, and
// a new pair is appended even when its points are zero or negative.
void AddMatchScoreForSource(std::vector<SourceMatchScore>* scores, uint32_t offlineID, uint32_t onlineID,
                            int32_t points)
{
    if (!OSAssert(scores != nullptr, kMBLCommonFile, "AddMatchScoreForSource", __LINE__))
        return;
    for (SourceMatchScore& score : *scores)
        if (score.OfflineSourceID == offlineID && score.OnlineSourceID == onlineID)
        {
            score.Score += points;
            return;
        }
    scores->push_back({offlineID, onlineID, points});
}

bool GetBestMatchingSourcePair(const std::vector<SourceMatchScore>& scores, uint32_t* offlineID, uint32_t* onlineID)
{
    if (!OSAssert(offlineID != nullptr && onlineID != nullptr, kMBLCommonFile, "GetBestMatchingSourcePair", __LINE__))
        return false;
    *offlineID = 0;
    *onlineID = 0;
    const SourceMatchScore* best = nullptr;
    // Scores of zero or less never win, and the first of equal scores is kept: of 3, 12 and 12 the
    // second is chosen. When nothing qualifies, both IDs stay 0 and the result is false.
    for (const SourceMatchScore& score : scores)
        if (score.Score > 0 && (best == nullptr || score.Score > best->Score))
            best = &score;
    if (best == nullptr)
        return false;
    *offlineID = best->OfflineSourceID;
    *onlineID = best->OnlineSourceID;
    return true;
}

// The ID is compared with both sides, so the same call removes an offline or an online source.
void RemoveMatchesWithSourceID(std::vector<SourceMatchScore>* scores, uint32_t sourceID)
{
    if (!OSAssert(scores != nullptr, kMBLCommonFile, "RemoveMatchesWithSourceID", __LINE__))
        return;
    scores->erase(std::remove_if(scores->begin(), scores->end(),
                                 [sourceID](const SourceMatchScore& score) {
                                     return score.OfflineSourceID == sourceID || score.OnlineSourceID == sourceID;
                                 }),
                  scores->end());
}

// Returns the index of the first entry whose channel and source both agree on the chosen side, or
// -1. The Kind is not looked at, so callers that need a true match have to check it themselves.
int32_t FindSensorConflict(const std::vector<SensorConflict>& conflicts, int32_t channel, uint32_t sourceID,
                           bool onlineSide)
{
    for (size_t i = 0; i < conflicts.size(); ++i)
    {
        const SensorConflict& entry = conflicts[i];
        const bool same = onlineSide ? entry.OnlineChannel == channel && entry.OnlineSourceID == sourceID
                                     : entry.OfflineChannel == channel && entry.OfflineSourceID == sourceID;
        if (same)
            return int32_t(i);
    }
    return -1;
}

// The same search with source and channel in the other order. Both are integers, so swapped
// arguments would convert without an error.
int32_t FindSensorConflictBySource(const std::vector<SensorConflict>& conflicts, uint32_t sourceID, int32_t channel,
                                   bool onlineSide)
{
    return FindSensorConflict(conflicts, channel, sourceID, onlineSide);
}
