// The process's smart-sensor memory images of the sensor map: pairs of a
// catalogue entry's IDName and its images, in map order.  Only entries whose
// map element holds images have a pair.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/sensors/SensorRecord.h"

class BurnRecordCatalogue
{
public:
    using Pair = std::pair<cppstring, std::vector<SensorBurnRecord>>;

    static BurnRecordCatalogue& Get();

    size_t Size() const { return fPairs.size(); }
    const Pair& At(size_t i) const { return fPairs[i]; }
    // The images of the first pair of that name, null when there is none.
    const std::vector<SensorBurnRecord>* Find(const cppstring& idName) const;
    std::vector<SensorBurnRecord>* FindToUpdate(const cppstring& idName);

    void Append(const cppstring& idName, const std::vector<SensorBurnRecord>& records)
    {
        fPairs.emplace_back(idName, records);
    }
    void Clear() { fPairs.clear(); }

private:
    std::vector<Pair> fPairs;
};
