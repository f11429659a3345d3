// The column names a calculated column's expression may use.
#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXData.h"

namespace
{
// The data set that owns the data object with the ID; null when there is none.
GDataSet* OwnerDataSet(uint32_t id)
{
    auto* data = dynamic_cast<GTLXData*>(FindObjectByID(id));
    return data != nullptr ? dynamic_cast<GDataSet*>(data->GetParent()) : nullptr;
}

// The object a full name names: the data-set name before the first separator,
// the object's name after it.
GTLXData* FindByFullName(GDataWorld* world, const cppstring& fullName, const cppstring& separator)
{
    const size_t at = fullName.find(separator);
    return world->GetDataObject(fullName.substr(0, at), fullName.substr(at + separator.size()));
}

// The candidate is the target or is computed, through filter sources, from it.
bool IsCircular(uint32_t targetID, uint32_t candidateID)
{
    if (candidateID == targetID)
        return true;
    GDataFilterSource* source = GetFilterSourceOfColumn(candidateID);
    return source != nullptr && !source->IsFreeOfCircularInputs({targetID});
}
}

std::vector<cppstring> GetColumnNames(const std::vector<uint32_t>& targetColumnIDs,
                                      const std::vector<uint32_t>& dataSetIDs)
{
    std::vector<cppstring> names;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return names;

    std::vector<GDataSet*> owners;
    for (uint32_t id : targetColumnIDs)
        owners.push_back(OwnerDataSet(id));
    const bool anyOwner = std::any_of(owners.begin(), owners.end(), [](GDataSet* s) { return s != nullptr; });
    if (targetColumnIDs.empty() ? dataSetIDs.empty() : !anyOwner)
        return names;

    std::vector<cppstring> candidates;
    for (uint32_t id : world->GetColumnIDs())
        if (GColumn* column = world->GetColumn(id))
            candidates.push_back(column->GetFullName());
    if (targetColumnIDs.empty())
        return candidates;

    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    for (size_t t = 0; t < targetColumnIDs.size(); ++t)
    {
        GDataSet* owner = owners[t];
        if (owner == nullptr)
            continue;
        for (const cppstring& candidate : candidates)
        {
            GTLXData* found = candidate.find(separator) != cppstring::npos
                                  ? FindByFullName(world, candidate, separator)
                                  : owner->FindDataObjectByName(candidate);
            if (found == nullptr || IsCircular(targetColumnIDs[t], found->GetID()))
                continue;
            if (std::find(names.begin(), names.end(), candidate) == names.end())
                names.push_back(candidate);
        }
    }
    return names;
}
