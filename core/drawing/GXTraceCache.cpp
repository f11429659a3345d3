/*
 * Maps each cached point to its data row by storing just the places where the row numbers break.
 * AppendRows records the breaks, GetRow looks them up, and truncating or clearing drops them
 * together with the positions. fLastIndex and fState are left to the caller.
 */
#include "core/drawing/GXTraceCache.h"

#include <algorithm>

GXTraceCache::GXTraceCache(int32_t baseColumnID, int32_t yColumnID)
    : fBaseColumnID(baseColumnID), fYColumnID(yColumnID)
{
}

GXTraceCache::~GXTraceCache() = default;

uint32_t GXTraceCache::GetRow(size_t point) const
{
    if (fRowJumps.empty() || point < fRowJumps.front().point)
        return uint32_t(point);
    const auto after = std::upper_bound(fRowJumps.begin(), fRowJumps.end(), point,
                                        [](size_t p, const RowJump& jump) { return p < jump.point; });
    // The test above rules out after being begin(). With jumps {3, row 5} and {6, row 10}, point 7
    // gives 10 + (7 - 6) = 11.
    const RowJump& jump = *(after - 1);
    return jump.row + uint32_t(point - jump.point);
}

uint32_t GXTraceCache::GetEndRow() const { return fPositions.empty() ? 0u : GetRow(fPositions.size() - 1) + 1u; }

void GXTraceCache::AppendRows(const uint32_t* rows, size_t count, size_t firstPoint)
{
    // Needs the jumps of all earlier points in place. Rows 0, 1, 4, 5 from point 0 store one jump,
    // {2, row 4}.
    uint32_t expected = firstPoint == 0 ? 0u : GetRow(firstPoint - 1) + 1u;
    for (size_t i = 0; i < count; ++i)
    {
        if (rows[i] != expected)
            fRowJumps.push_back(RowJump{uint32_t(firstPoint + i), rows[i]});
        expected = rows[i] + 1u;
    }
}

void GXTraceCache::TruncatePoints(size_t count)
{
    if (count < fPositions.size())
        fPositions.resize(count);
    while (!fRowJumps.empty() && fRowJumps.back().point >= count)
        fRowJumps.pop_back();
}

void GXTraceCache::ClearPoints()
{
    fPositions.clear();
    fRowJumps.clear();
}
