#include "core/sensors/SensorCatalogue.h"

SensorCatalogue& SensorCatalogue::Get()
{
    static SensorCatalogue* catalogue = new SensorCatalogue;
    return *catalogue;
}

int32_t SensorCatalogue::FindIndex(const cppstring& idName) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
    {
        if (fEntries[i].IDName == idName)
            return int32_t(i);
    }
    return -1;
}

void SensorCatalogue::Insert(size_t i, SensorRecord&& record)
{
    if (i >= fEntries.size())
        fEntries.push_back(std::move(record));
    else
        fEntries.insert(fEntries.begin() + std::ptrdiff_t(i), std::move(record));
}
