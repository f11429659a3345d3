// The comparison of the sensors a document stored with the sensors the
// connected hardware identifies: free functions that turn the
// identification results into a list of SensorConflict entries.  They read
// sources and sensors through the coordinator and change neither.
//
// Auto-ID lists and extra lists hold one element per connected source, in
// the order of GMBLBrain::GetConnectedMBLSourceIDs(0).  A list shorter than
// that counts as empty for the sources it lacks; elements beyond it are not
// read.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/AutoIDValue.h"
#include "core/collection/SensorConflict.h"

class GMBLSensor;

using AutoIDLists = std::vector<std::vector<AutoIDValue>>;

// Points a pair of an offline and a connected source scored.
struct SourceMatchScore
{
    uint32_t OfflineSourceID = 0;
    uint32_t OnlineSourceID = 0;
    int32_t Score = 0;
};

// Rebuilds the list from scratch: document sensors matched with channels of
// the connected sources (kind 0), detected sensors the document lacks
// (kind 2) and document sensors not found (kind 1).  The extra lists keep
// only the values the auto-ID lists do not hold.
void IdentifySensorConflicts(AutoIDLists* autoIDLists, AutoIDLists* extraLists, std::vector<SensorConflict>* conflicts);

// For the wireless sensor system, the spectrometer and the GPS receiver:
// when a type's sources without a port are as many as those with one, the
// i-th connected source of the type reports the sensors the document stored
// for the i-th source without a port.  A connected source that is missing
// gets no copy; a document sensor whose name the sensor map lacks is left
// out.
void FixSourcesWithChangableSensors(AutoIDLists* autoIDLists);

// Whether the channel's value shows the document sensor: the same name, or,
// with the family flag, a sensor of the same non-empty family (the document's
// name kept when both have one base ID).  On a match the entry is filled;
// otherwise it is left alone.
bool MatchChannelSensor(const AutoIDValue& value, const GMBLSensor& sensor, bool sameFamily, SensorConflict* entry);

// Pairs each offline source with at most one connected source of its type
// by score and adds a kind-1 entry for each of its sensors still unmatched.
void IdentifyMatchingSources(std::vector<SensorConflict>* conflicts);

// Adds the points to the pair's entry, appending the pair when it is new.
void AddMatchScoreForSource(std::vector<SourceMatchScore>* scores, uint32_t offlineID, uint32_t onlineID,
                            int32_t points);
// The pair with the highest score above 0, the earlier on equal scores;
// false, both IDs 0, when there is none.
bool GetBestMatchingSourcePair(const std::vector<SourceMatchScore>& scores, uint32_t* offlineID, uint32_t* onlineID);
// Removes every entry with the ID on either side, keeping the order.
void RemoveMatchesWithSourceID(std::vector<SourceMatchScore>* scores, uint32_t sourceID);

// The index of the first entry whose online side (or, with onlineSide false,
// offline side) is that channel of that source; -1 when none is.
int32_t FindSensorConflict(const std::vector<SensorConflict>& conflicts, int32_t channel, uint32_t sourceID,
                           bool onlineSide);
int32_t FindSensorConflictBySource(const std::vector<SensorConflict>& conflicts, uint32_t sourceID, int32_t channel,
                                   bool onlineSide);
