/*
 * Turns change messages into recomputes through virtual methods that the concrete sources supply,
 * and walks the chain of sources upstream. A walk alternates two lookups: a source names its input
 * columns, and a column names the source that computes it. Objects are found by ID at each step,
 * so an ID that finds no column ends its branch. Both walks pass a list of visited source IDs down
 * the recursion, which lets them end on a cyclic document.
 */
#include "core/sources/GDataFilterSource.h"

#include <algorithm>

#include "core/data/GColumn.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
}

GDataFilterSource* GetFilterSourceOfColumn(uint32_t columnID)
{
    auto* data = dynamic_cast<GTLXData*>(FindObjectByID(columnID));
    // A column filled by another kind of source gets past this test, but fails the cast below and
    // gives null as well.
    if (data == nullptr || data->GetDataSourceID() == 0)
        return nullptr;
    return dynamic_cast<GDataFilterSource*>(FindObjectByID(data->GetDataSourceID()));
}

GDataFilterSource::GDataFilterSource(int type, GStdObject* parent) : GDataSource(type, parent) {}

GDataFilterSource::~GDataFilterSource() = default;

int GDataFilterSource::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgRecompute:
    case kMsgRunStored:
    case kMsgCellsChanged:
    case kMsgDocumentSettingsApplied:
    case kMsgGenerateData:
    case kMsgRecomputeAfterRead:
        // Null names no single changed column. The answer is 0 however the recompute went, since
        // FilterData returns nothing.
        FilterData(nullptr);
        return 0;
    case kMsgRowsAppended:
        if (data != nullptr)
            FilterAppendedData(static_cast<const AppendedRowsRecord*>(data));
        return 0;
    case kMsgGetInputIDs:
        if (data == nullptr)
            return -1;
        *static_cast<std::vector<uint32_t>*>(data) = GetInputIDs();
        return 0;
    case kMsgGetOutputIDs:
        if (data == nullptr)
            return -1;
        *static_cast<std::vector<uint32_t>*>(data) = GetOutputIDs();
        return 0;
    case kMsgObjectDeleted:
        if (data != nullptr)
            DependentObjectDeleted(*static_cast<const uint32_t*>(data));
        return 0;
    default:
        return GDataSource::Message(message, data);
    }
}

void GDataFilterSource::DebugTrace()
{
    GDataSource::DebugTrace();
    Trace(L"    InputIDs: " + ConvertIDVectorToString(GetInputIDs(), true, false) + L"    OutputIDs: " +
          ConvertIDVectorToString(GetOutputIDs(), true, false));
}

void GDataFilterSource::FilterAppendedData(const AppendedRowsRecord*) { FilterData(nullptr); }

void GDataFilterSource::EnsureTree() {}

void GDataFilterSource::CollectUpstreamColumnIDs(std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> visitedSources;
    CollectUpstream(ids, visitedSources);
}

// A document may hold a cycle of sources; each source is walked once.
void GDataFilterSource::CollectUpstream(std::vector<uint32_t>& ids, std::vector<uint32_t>& visitedSources)
{
    visitedSources.push_back(GetID());
    for (uint32_t id : GetInputIDs())
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            continue;
        // Only the adding depends on this test; a column already listed is still followed
        // upstream. With inputs 10 and 11, where 10 is computed from 12, the order becomes 10, 12,
        // 11.
        if (!ContainsID(ids, id))
            ids.push_back(id);
        auto* upstream = dynamic_cast<GDataFilterSource*>(FindObjectByID(column->GetDataSourceID()));
        if (upstream != nullptr && !ContainsID(visitedSources, upstream->GetID()))
            upstream->CollectUpstream(ids, visitedSources);
    }
}

// The path must already hold the ID being tested. Say source 5 computes column 10 from 20, and
// source 6 computes 20 from 10. Starting at source 5 with path {10}, input 20 passes, then source
// 6 reads 10 and the answer is false. With an empty path the same cycle would go unreported.
bool GDataFilterSource::IsFreeOfCircularInputs(std::vector<uint32_t> path)
{
    std::vector<uint32_t> visitedSources;
    return IsFreeOfCircularInputs(std::move(path), visitedSources);
}

// A source's answer depends only on the starting IDs of the path (source IDs
// never equal column IDs), so a source already walked need not be walked again.
bool GDataFilterSource::IsFreeOfCircularInputs(std::vector<uint32_t> path, std::vector<uint32_t>& visitedSources)
{
    visitedSources.push_back(GetID());
    const std::vector<uint32_t> inputs = GetInputIDs();
    for (uint32_t id : inputs)
        if (ContainsID(path, id))
            return false;
    path.push_back(GetID());
    for (uint32_t id : inputs)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            continue;
        auto* upstream = dynamic_cast<GDataFilterSource*>(FindObjectByID(column->GetDataSourceID()));
        if (upstream != nullptr && !ContainsID(visitedSources, upstream->GetID()) &&
            !upstream->IsFreeOfCircularInputs(path, visitedSources))
            return false;
    }
    return true;
}
