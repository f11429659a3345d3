// The cached points of one graph trace: their page positions and the rows
// they come from.  The values are read back from the columns by row where
// they are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/drawing/GXTracePoints.h"

// What a cache entry needs at the next draw.
enum
{
    kTraceCacheCurrent = 0,
    kTraceCacheAppend = 1,    // rows were added: fetch those after the last cached
    kTraceCacheRebuild = 2    // fetch everything from row 0
};

class GXTraceCache
{
public:
    GXTraceCache() = default;
    GXTraceCache(int32_t baseColumnID, int32_t yColumnID);
    virtual ~GXTraceCache();

    // From its point on, the rows go on one by one from its row.
    struct RowJump
    {
        uint32_t point = 0;
        uint32_t row = 0;
    };

    // The row of a cached point.
    uint32_t GetRow(size_t point) const;
    // The row after the last cached point's; 0 without points.
    uint32_t GetEndRow() const;
    // The rows of the points from firstPoint on, in increasing order.
    void AppendRows(const uint32_t* rows, size_t count, size_t firstPoint);
    // Keeps the first count points.
    void TruncatePoints(size_t count);
    // No points.
    void ClearPoints();

    int32_t fLastIndex = 0;                 // point count - 1; -1 without points
    GXTracePoints fPositions;               // page position of each point
    // Only where rows are skipped: point i is row i before the first jump.
    std::vector<RowJump> fRowJumps;
    int32_t fState = kTraceCacheRebuild;
    int32_t fBaseColumnID = 0;
    int32_t fYColumnID = 0;
    bool fStale = false;                    // used while syncing with the traces
    int32_t fHeldBackRows = 0;              // trailing rows left out at the last draw
};
