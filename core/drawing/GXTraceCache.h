// The cached points of one graph trace: values fetched from the base and Y
// columns, their row numbers and their page positions.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/GRect.h"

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

    int32_t fLastIndex = 0;                 // point count - 1; -1 without points
    std::vector<GRealPoint> fDataPoints;    // (x, y) values
    std::vector<uint32_t> fRows;            // row of each cached point
    std::vector<GRealPoint> fPositions;     // page position of each point
    int32_t fState = kTraceCacheRebuild;
    int32_t fBaseColumnID = 0;
    int32_t fYColumnID = 0;
    bool fStale = false;                    // used while syncing with the traces
    int32_t fHeldBackRows = 0;              // trailing rows left out at the last draw
};
