/*
 * Owns the cache entries of a graph's traces and marks what each has to fetch at the next draw.
 * The invalidating methods set states and leave the fetching to whoever draws. SyncWithTraces and
 * Clear delete entries, so a pointer taken from FindCache or GetEntries must not be kept across
 * them.
 */
#include "core/drawing/GXTraceCacheMgr.h"

#include "core/data/GColumn.h"

GXTraceCacheMgr::~GXTraceCacheMgr() { Clear(); }

void GXTraceCacheMgr::Clear()
{
    for (GXTraceCache* entry : fEntries)
        delete entry;
    fEntries.clear();
}

void GXTraceCacheMgr::InvalidateAll()
{
    for (GXTraceCache* entry : fEntries)
    {
        entry->fState = kTraceCacheRebuild;
        entry->fLastIndex = 0;
        entry->ClearPoints();
        entry->fHeldBackRows = 0;
    }
}

GXTraceCache* GXTraceCacheMgr::FindCache(int32_t baseColumnID, int32_t yColumnID) const
{
    for (GXTraceCache* entry : fEntries)
        if (entry->fBaseColumnID == baseColumnID && entry->fYColumnID == yColumnID)
            return entry;
    return nullptr;
}

// Looks at the Y column alone, so entries that use the column as their base keep their state. A
// pending rebuild is not lowered to an append, as its cached points can no longer be built upon.
void GXTraceCacheMgr::InvalidateTrace(int32_t columnID, bool appendedOnly)
{
    // An entry marked for appending already fetches every row after its
    // last cached one, so a further batch before the draw keeps it so.
    for (GXTraceCache* entry : fEntries)
        if (entry->fYColumnID == columnID)
            entry->fState = (!appendedOnly || entry->fState == kTraceCacheRebuild) ? kTraceCacheRebuild
                                                                                  : kTraceCacheAppend;
}

void GXTraceCacheMgr::InvalidateTrace(const AppendedRowsRecord& change)
{
    InvalidateTrace(change.columnID, change.appendedOnly != 0);
}

void GXTraceCacheMgr::InvalidateColumn(int32_t columnID)
{
    for (GXTraceCache* entry : fEntries)
        if (entry->fBaseColumnID == columnID || entry->fYColumnID == columnID)
            entry->fState = kTraceCacheRebuild;
}

bool GXTraceCacheMgr::UpdateBounds(const GRealRect& dataArea, const GRealRect& leftRanges,
                                   const GRealRect& rightRanges)
{
    // Compares exactly, without tolerance: the smallest shift of a range counts as a new layout.
    auto same = [](const GRealRect& a, const GRealRect& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    };
    if (same(dataArea, fDataArea) && same(leftRanges, fLeftRanges) && same(rightRanges, fRightRanges))
        return false;
    fDataArea = dataArea;
    fLeftRanges = leftRanges;
    fRightRanges = rightRanges;
    return true;
}

void GXTraceCacheMgr::SyncWithTraces(const std::vector<GXTracePair>& pairs)
{
    // Entries A, B, C with pairs C, A, D end as A, C, D: survivors keep their old order and new
    // ones follow.
    const size_t existing = fEntries.size();
    for (GXTraceCache* entry : fEntries)
        entry->fStale = true;
    std::vector<GXTraceCache*> added;
    for (const GXTracePair& pair : pairs)
    {
        GXTraceCache* found = nullptr;
        // Searches the earlier entries only, so a new pair listed twice gets two entries.
        for (size_t i = 0; i < existing && found == nullptr; ++i)
            if (fEntries[i]->fBaseColumnID == pair.first && fEntries[i]->fYColumnID == pair.second)
                found = fEntries[i];
        if (found != nullptr)
            found->fStale = false;
        else
            added.push_back(new GXTraceCache(pair.first, pair.second));
    }
    std::vector<GXTraceCache*> kept;
    for (GXTraceCache* entry : fEntries)
    {
        if (entry->fStale)
            delete entry;
        else
            kept.push_back(entry);
    }
    kept.insert(kept.end(), added.begin(), added.end());
    // The deleted pointers leave the member here; nothing may read fEntries between the deletions
    // and this swap.
    fEntries.swap(kept);
}
