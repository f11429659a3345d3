// The trace caches of one graph: one entry per trace (base column, Y
// column), kept in the order of the graph's traces, and the layout the graph
// had at its last draw.  The graph fills and reads the entries.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/foundation/GRect.h"
#include "core/drawing/GXTraceCache.h"

struct AppendedRowsRecord;

// (base column ID, Y column ID)
typedef std::pair<int32_t, int32_t> GXTracePair;

class GXTraceCacheMgr
{
public:
    GXTraceCacheMgr() = default;
    virtual ~GXTraceCacheMgr();

    GXTraceCacheMgr(const GXTraceCacheMgr&) = delete;
    GXTraceCacheMgr& operator=(const GXTraceCacheMgr&) = delete;

    // Every entry whose base or Y column is the column must be rebuilt.
    virtual void InvalidateColumn(int32_t columnID);

    // Deletes every entry; the stored layout stays.
    void Clear();
    // Every entry is to be rebuilt from row 0, as a new one would be, in the
    // memory it holds.
    void InvalidateAll();
    // The first entry with the key, or null.
    GXTraceCache* FindCache(int32_t baseColumnID, int32_t yColumnID) const;
    // Entries of the changed Y column: append when only rows were appended to
    // a current entry, else rebuild.
    void InvalidateTrace(int32_t columnID, bool appendedOnly);
    // The same from a column's change record (message 95).
    void InvalidateTrace(const AppendedRowsRecord& change);
    // Stores the three rectangles and answers true when any differs from the
    // stored one.
    bool UpdateBounds(const GRealRect& dataArea, const GRealRect& leftRanges, const GRealRect& rightRanges);
    // Keeps the entries of the pairs (in their order), drops the others and
    // appends new entries for new pairs.
    void SyncWithTraces(const std::vector<GXTracePair>& pairs);

    const std::vector<GXTraceCache*>& GetEntries() const { return fEntries; }

    GRealRect fDataArea;
    GRealRect fLeftRanges;    // (x min, left-y min, x max, left-y max) as left, top, right, bottom
    GRealRect fRightRanges;

private:
    std::vector<GXTraceCache*> fEntries;
};
