/*
 * Sets up the data world and resolves data-set IDs. The child listing goes through the same
 * lookup, so the ID of another kind of object gives null or an empty list.
 */
#include "GDataWorld.h"

#include "GDataSet.h"

GDataWorld::GDataWorld(GStdObject* parent) : GStdObject(kStdTypeDataWorld, parent) { EnableBroadcasting(); }

GDataWorld::~GDataWorld() = default;

GDataSet* GDataWorld::GetDataSetByID(uint32_t id) const
{
    GStdObject* object = FindDescendantByID(id);
    if (object == nullptr)
        object = FindObjectByID(id);
    return dynamic_cast<GDataSet*>(object);
}

std::vector<uint32_t> GDataWorld::GetDataSetChildIDsOfType(uint32_t dataSetID, int type) const
{
    const GDataSet* dataSet = GetDataSetByID(dataSetID);
    return dataSet != nullptr ? dataSet->GetChildIDsOfType(type) : std::vector<uint32_t>();
}
