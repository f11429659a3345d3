/*
 * Overwrites one cell in place, growing the column when needed, and keeps the compact value copy,
 * the cached statistics and the sorted flag in step with the change.
 */
#include "core/data/GColumn.h"

#include <cmath>

namespace
{
bool CountsInStatistics(const GCell& cell)
{
    return cell.state == kCellStateValid && cell.kind == kCellKindNumber && std::isfinite(cell.value);
}
}

void GColumn::SetCellAt(uint32_t index, const GCell& cell)
{
    ForgetFiniteValuesFrom(index);
    if (index >= cells.size())
        cells.Resize(size_t(index) + 1, GCell());
    // The value that leaves may have been an extreme of the cache.
    if (cells.IsValidNumber(index) && std::isfinite(cells.Value(index)))
        InvalidateStatistics();
    // Must follow the check above, which reads the old value this overwrites.
    cells.Set(index, cell);
    if (CountsInStatistics(cell))
    {
        SetCachedValue(cell.value);
        UpdateStatisticsForNewValue(cell.value);
    }
    else
        checkSorted = true;
}
