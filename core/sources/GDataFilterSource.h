// The abstract base of the sources that compute output columns from input
// columns (calculated columns and whole-column transforms).  It turns the
// change messages of the input columns into recomputes and walks the chain
// of filter sources upstream.
#pragma once

#include <cstdint>
#include <vector>

#include "core/data/GColumn.h"
#include "core/sources/GDataSource.h"

class GDataFilterSource : public GDataSource
{
public:
    GDataFilterSource(int type, GStdObject* parent);
    ~GDataFilterSource() override;

    // 54, 92, 94, 141, 488 and 503 recompute everything; 95 the appended
    // rows; 504 and 505 fill a list of IDs; 553 reports a deleted object.
    int Message(int message, void* data) override;
    // The object's description, then its input and output IDs.
    void DebugTrace() override;

    virtual std::vector<uint32_t> GetInputIDs() = 0;
    virtual std::vector<uint32_t> GetOutputIDs() = 0;
    // Recomputes every output from the whole inputs; the trigger is the data
    // of the message that asked for it, or null.
    virtual void FilterData(void* trigger) = 0;
    // The base recomputes everything.
    virtual void FilterAppendedData(const AppendedRowsRecord* range);
    virtual void DependentObjectDeleted(uint32_t id) = 0;
    // Builds whatever the source needs before it computes; the base has nothing.
    virtual void EnsureTree();

    // Appends every column the outputs depend on, directly or through other
    // filter sources, each once, in depth-first pre-order.
    void CollectUpstreamColumnIDs(std::vector<uint32_t>& ids);
    // False when an input of this source, or of a filter source upstream,
    // is one of the IDs of the path.
    bool IsFreeOfCircularInputs(std::vector<uint32_t> path);

private:
    void CollectUpstream(std::vector<uint32_t>& ids, std::vector<uint32_t>& visitedSources);
    bool IsFreeOfCircularInputs(std::vector<uint32_t> path, std::vector<uint32_t>& visitedSources);
};

// The filter source that computes the column (or data object) with the ID:
// the object named by its data-source ID, when that is a filter source.
GDataFilterSource* GetFilterSourceOfColumn(uint32_t columnID);
