// Sorting a data set by one column, and blanking times by value.
#include "core/data/GDataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/objects/GMessages.h"

void GDataSet::Sort(uint32_t keyColumnID, const std::vector<uint32_t>& columnIDs, bool ascending)
{
    GColumn* key = GetColumn(keyColumnID);
    OSAssert(key != nullptr, "GDataSet", "Sort", __LINE__);
    std::vector<GColumn*> columns;
    for (uint32_t id : columnIDs)
    {
        GColumn* column = GetColumn(id);
        OSAssert(column != nullptr, "GDataSet", "Sort", __LINE__);
        columns.push_back(column);
    }

    // The key cells are read, not moved, while the permutation is sorted; the
    // columns are reordered only afterwards.
    const GCellArray& keyCells = key->GetCells();
    std::vector<uint32_t> order(keyCells.size());
    std::iota(order.begin(), order.end(), 0u);
    // When every key cell is a present number the cell order is the order of
    // the values (NaN last): the same answers from a compact copy of them,
    // so the same permutation.
    bool allNumbers = true;
    std::vector<double> keys;
    keys.reserve(keyCells.size());
    for (size_t i = 0; i < keyCells.size(); ++i)
    {
        const int32_t state = keyCells.State(i);
        if (keyCells.Kind(i) != kCellKindNumber || (state != kCellStateValid && state != kCellStateStruckOut))
        {
            allNumbers = false;
            break;
        }
        keys.push_back(keyCells.Value(i));
    }
    if (allNumbers)
    {
        const double* k = keys.data();
        if (ascending)
            std::sort(order.begin(), order.end(), [k](uint32_t a, uint32_t b) {
                return !std::isnan(k[a]) && (std::isnan(k[b]) || k[a] < k[b]);
            });
        else
            std::sort(order.begin(), order.end(), [k](uint32_t a, uint32_t b) {
                return !std::isnan(k[a]) && (std::isnan(k[b]) || k[a] > k[b]);
            });
    }
    else
    {
        // Texts compared in place of copies made at every comparison.
        const std::vector<GCell> cells = keyCells.ToVector();
        if (ascending)
            std::sort(order.begin(), order.end(),
                      [&cells](uint32_t a, uint32_t b) { return cells[a].IsLess(cells[b]); });
        else
            std::sort(order.begin(), order.end(),
                      [&cells](uint32_t a, uint32_t b) { return cells[a].IsGreater(cells[b]); });
    }

    for (GColumn* column : columns)
        column->ReorderCells(order);
    for (GColumn* column : columns)
        column->Broadcast(kMsgCellsChanged, column);
}

uint32_t GDataSet::EraseTimeForColAndValue(uint32_t columnID, double value)
{
    GColumn* column = GetColumn(columnID);
    GColumn* time = GetColumn(GetTimeColumnID());
    OSAssert(column != nullptr && time != nullptr, "GDataSet", "EraseTimeForColAndValue", __LINE__);
    OSAssert(column->GetCellCount() == time->GetCellCount(), "GDataSet", "EraseTimeForColAndValue", __LINE__);
    uint32_t count = 0;
    const uint32_t rows = time->GetCellCount();
    for (uint32_t row = 0; row < rows; ++row)
        if (column->GetCell(row).value == value)
        {
            time->SetValueAt(row, std::numeric_limits<double>::quiet_NaN());
            ++count;
        }
    return count;
}
