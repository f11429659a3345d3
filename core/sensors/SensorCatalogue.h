// The process's catalogue of sensor kinds, in map order: filled once at
// start-up on the main thread, read-only afterwards, and read through copies.
// Identifier names need not be unique; a lookup takes the first match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/sensors/SensorRecord.h"

class SensorCatalogue
{
public:
    static SensorCatalogue& Get();

    size_t Size() const { return fEntries.size(); }
    bool IsEmpty() const { return fEntries.empty(); }
    // A copy of entry i (i < Size()).
    SensorRecord CopyEntry(size_t i) const { return fEntries[i]; }
    // Entry i, for reading in place.
    const SensorRecord& Entry(size_t i) const { return fEntries[i]; }
    // Index of the first entry of that IDName, -1 when there is none.
    int32_t FindIndex(const cppstring& idName) const;

    // --- Filling (the sensor map reader) ---
    void Append(const SensorRecord& record) { fEntries.push_back(record); }
    void Append(SensorRecord&& record) { fEntries.push_back(std::move(record)); }
    // Before entry i; at the end when i is past it.
    void Insert(size_t i, const SensorRecord& record) { Insert(i, SensorRecord(record)); }
    void Insert(size_t i, SensorRecord&& record);
    // Entry i, to be updated while the map is read.
    SensorRecord& EntryToUpdate(size_t i) { return fEntries[i]; }
    void Clear() { fEntries.clear(); }

private:
    std::vector<SensorRecord> fEntries;
};
