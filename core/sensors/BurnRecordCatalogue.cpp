#include "core/sensors/BurnRecordCatalogue.h"

BurnRecordCatalogue& BurnRecordCatalogue::Get()
{
    static BurnRecordCatalogue* catalogue = new BurnRecordCatalogue;
    return *catalogue;
}

const std::vector<SensorBurnRecord>* BurnRecordCatalogue::Find(const cppstring& idName) const
{
    for (const Pair& pair : fPairs)
    {
        if (pair.first == idName)
            return &pair.second;
    }
    return nullptr;
}

std::vector<SensorBurnRecord>* BurnRecordCatalogue::FindToUpdate(const cppstring& idName)
{
    return const_cast<std::vector<SensorBurnRecord>*>(static_cast<const BurnRecordCatalogue*>(this)->Find(idName));
}
