// The data table's cell selection: reading its ranges, the queries the
// menus, copy and delete ask, the setters, and the exchange with graphs.
#include "core/table/GUITable.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"

namespace
{
// SetSelection broadcasts this on each affected column, with a GTableSelectionInfo as the payload.
constexpr int kMsgTableSelectionToGraphs = 122;

// A column whose selection can be cleared or deleted at all.
bool IsEditableForDelete(const GColumn* column)
{
    // The null test comes first because the callers pass the result of FindColumnByID straight in.
    return column != nullptr && !column->IsFFTColumn() && !column->IsHistogramColumn() && column->allowUserDelete;
}
}  // namespace

// --- Range reading ------------------------------------------------------------------------------

uint32_t GUITable::GetTrueEndSelection(const GTableColumnSelection& record, size_t index, bool unclamped) const
{
    // Gives the stored end row of one range. Unless the caller asks for it unclamped, it is capped
    // by the column's cell count, so a stored end of 500 does not reach far past a short column.
    GColumn* column = FindColumnByID(record.columnID);
    OSAssert(column != nullptr && index < record.endRows.size(), "GUITable", "GetTrueEndSelection", __LINE__);
    // The assertion above covers the same condition, but this test stands on its own, so a bad
    // index yields 0 and endRows is not read out of bounds.
    if (index >= record.endRows.size())
        return 0;
    const uint32_t end = record.endRows[index];
    if (unclamped || column == nullptr)
        return end;
    return std::min(end, column->GetCellCount());
}

// A range may be stored backwards, with its start below its end in the table. This puts the two in
// order: start 8 and end 3 in a column of 20 cells come out as 3 and 8. Only the end is capped by
// the cell count, so callers that read cells must still test the rows themselves, as SetSelection
// does.
void GUITable::GetNormalizedStartAndEnd(const GTableColumnSelection& record, size_t index, uint32_t* start,
                                        uint32_t* end) const
{
    OSAssert(start != nullptr && end != nullptr && index < record.startRows.size() && index < record.endRows.size(),
             "GUITable", "GetNormalizedStartAndEnd", __LINE__);
    // On bad arguments the outputs are left untouched, which is why the callers set both to 0
    // before the call.
    if (start == nullptr || end == nullptr || index >= record.startRows.size() || index >= record.endRows.size())
        return;
    const uint32_t trueEnd = GetTrueEndSelection(record, index, false);
    const uint32_t s = record.startRows[index];
    *start = std::min(s, trueEnd);
    *end = std::max(s, trueEnd);
}

// --- Queries ------------------------------------------------------------------------------------

uint32_t GUITable::GetFirstSelectedColumnID() const
{
    // First means first in the order of the selection's records, which need not be the leftmost
    // column on screen. 0 stands for no column.
    return HasSelectionEntries() ? selection.columns.front().columnID : 0;
}

uint32_t GUITable::GetLastSelectedColumnID() const
{
    return HasSelectionEntries() ? selection.columns.back().columnID : 0;
}

bool GUITable::IsColumnSelected(uint32_t id) const
{
    return selection.present && std::any_of(selection.columns.begin(), selection.columns.end(),
                                             [id](const GTableColumnSelection& r) { return r.columnID == id; });
}

// Either output may be null. Both are reset before anything else, so a caller that ignores the
// return value still reads -1 and 0 when nothing is selected.
bool GUITable::GetFirstSelectedCell(int32_t* row, uint32_t* columnID) const
{
    if (row != nullptr)
        *row = -1;
    if (columnID != nullptr)
        *columnID = 0;
    if (!HasSelectionEntries())
        return false;
    const GTableColumnSelection& first = selection.columns.front();
    // A record without ranges still returns true, with row -1 and the column's ID. The row is the
    // stored start, so a backwards range gives the row it was started from and not its smallest.
    if (row != nullptr)
        *row = first.startRows.empty() ? -1 : int32_t(first.startRows.front());
    if (columnID != nullptr)
        *columnID = first.columnID;
    return true;
}

// Looks at the first range of each record for this column. With 10 cells, a range of 0 to 9 or
// beyond counts as whole. The same range stored backwards, 9 to 0, does not, since the start must
// be row 0.
bool GUITable::IsWholeColumnSelected(uint32_t id) const
{
    if (!selection.present)
        return false;
    for (const GTableColumnSelection& record : selection.columns)
    {
        if (record.columnID != id)
            continue;
        GColumn* column = FindColumnByID(id);
        if (column == nullptr)
            continue;
        // An empty column counts as wholly selected by any record that names it. This must precede
        // the next test, where a count of 0 minus 1 would wrap to the largest uint32_t.
        if (column->GetCellCount() == 0)
            return true;
        if (!record.startRows.empty() && !record.endRows.empty() && record.startRows[0] == 0 &&
            record.endRows[0] >= column->GetCellCount() - 1)
            return true;
    }
    return false;
}

// One qualifying column is enough; the others in the selection may be partly selected or not
// deletable.
bool GUITable::IsSelectionADeletableColumn() const
{
    if (!selection.present)
        return false;
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    for (const GTableColumnSelection& record : selection.columns)
    {
        // Records can name columns that the table does not show at present, and those must not
        // enable a command.
        if (std::find(visible.begin(), visible.end(), record.columnID) == visible.end())
            continue;
        if (IsEditableForDelete(FindColumnByID(record.columnID)) && IsWholeColumnSelected(record.columnID))
            return true;
    }
    return false;
}

bool GUITable::IsSelectionClearableOrDeletable(bool forDelete) const
{
    if (!selection.present)
        return false;
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    for (const GTableColumnSelection& record : selection.columns)
    {
        if (std::find(visible.begin(), visible.end(), record.columnID) == visible.end())
            continue;
        GColumn* column = FindColumnByID(record.columnID);
        if (!IsEditableForDelete(column))
            continue;
        // A protected column passes only when deleting, and then only if it is selected as a
        // whole. Its single cells can be neither cleared nor deleted through this test. As above,
        // the first column that passes decides.
        if (!column->isProtected || (forDelete && IsWholeColumnSelected(record.columnID)))
            return true;
    }
    return false;
}

// Adds to the record and does not look for an entry with the same ID, so the caller must pass each
// column once. On failure the record stays as it was.
bool GUITable::AppendWholeColumnSelection(uint32_t id, GTableSelection* record)
{
    GColumn* column = FindColumnByID(id);
    if (column == nullptr || record == nullptr)
        return false;
    GTableColumnSelection whole;
    whole.columnID = id;
    whole.startRows.push_back(0);
    whole.endRows.push_back(column->GetCellCount() - 1);
    record->columns.push_back(whole);
    record->present = true;
    return true;
}

bool GUITable::IsCellSelected(uint32_t row, uint32_t columnID) const
{
    if (!selection.present)
        return false;
    for (const GTableColumnSelection& record : selection.columns)
    {
        // A missing column is skipped before its ranges are read, because GetTrueEndSelection
        // asserts that the column exists. The row queries below do the same.
        if (record.columnID != columnID || record.startRows.empty() || FindColumnByID(columnID) == nullptr)
            continue;
        // Starts and ends are separate lists, so only indexes present in both form a range.
        const size_t n = std::min(record.startRows.size(), record.endRows.size());
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t lo = 0;
            uint32_t hi = 0;
            GetNormalizedStartAndEnd(record, i, &lo, &hi);
            // Both ends belong to the range: 3 to 8 contains 3 and 8.
            if (lo <= row && row <= hi)
                return true;
        }
    }
    return false;
}

uint32_t GUITable::GetFirstSelectedRow() const
{
    if (!HasSelectionEntries())
        return kNoTableRow;
    // The "no row" value also serves as the starting minimum, so kNoTableRow has to compare
    // greater than any real row. If no range is found it is returned unchanged.
    uint32_t first = kNoTableRow;
    for (const GTableColumnSelection& record : selection.columns)
    {
        if (FindColumnByID(record.columnID) == nullptr)
            continue;
        const size_t n = std::min(record.startRows.size(), record.endRows.size());
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t lo = 0;
            uint32_t hi = 0;
            GetNormalizedStartAndEnd(record, i, &lo, &hi);
            first = std::min(first, lo);
        }
    }
    return first;
}

uint32_t GUITable::GetLastSelectedRow() const
{
    if (!HasSelectionEntries())
        return kNoTableRow;
    // Row 0 is a valid last row, so a maximum of 0 cannot tell a selected first row from no range
    // at all; the flag does.
    bool any = false;
    uint32_t last = 0;
    for (const GTableColumnSelection& record : selection.columns)
    {
        if (FindColumnByID(record.columnID) == nullptr)
            continue;
        const size_t n = std::min(record.startRows.size(), record.endRows.size());
        for (size_t i = 0; i < n; ++i)
        {
            // Taking the larger of start and end covers ranges stored backwards without
            // normalizing them first.
            last = std::max({last, record.startRows[i], GetTrueEndSelection(record, i, false)});
            any = true;
        }
    }
    return any ? last : kNoTableRow;
}

// --- Setters and the exchange with graphs -----------------------------------------------------------

void GUITable::SetSelection(const GTableSelection& newSelection, uint32_t originID)
{
    // Replaces the whole selection, then tells the listeners of each column which values its first
    // range spans. The column chosen without a row is dropped here, so it and a real selection do
    // not exist side by side.
    selection = newSelection;
    noRowColumnID = 0;
    fSelectionOriginID = originID;
    if (selection.present && !IsFocused())
        SetFocused(true);
    // The graph a selection came from knows its own ID and ignores the echo.
    if (selection.present)
    {
        // The loop runs over a copy so that it stays valid if a listener reached by the broadcast
        // changes the table's selection.
        const GTableSelection copy = selection;
        for (const GTableColumnSelection& record : copy.columns)
        {
            if (record.startRows.empty() || record.endRows.empty())
                continue;
            GColumn* column = FindColumnByID(record.columnID);
            if (column == nullptr)
                continue;
            uint32_t lo = 0;
            uint32_t hi = 0;
            GetNormalizedStartAndEnd(record, 0, &lo, &hi);
            const uint32_t count = column->GetCellCount();
            double first = 0.0;
            bool found = false;
            uint32_t r = lo;
            // Searches downwards for the first cell holding a usable number, since blanks and text
            // have no position on a graph axis. The test against count is needed because the
            // range's ends can lie beyond the last cell.
            for (; r <= hi && r < count; ++r)
                if (column->IsValidFiniteNumber(r) && column->GetValue(r, &first, true))
                {
                    found = true;
                    break;
                }
            // Also taken for an empty column, so the subtraction from count below does not run
            // with a count of 0.
            if (!found)
                continue;
            double last = first;
            // Searches upwards from the end and stops at row r at the latest, where a number was
            // just found. With rows 2 to 9 and numbers only in 4 and 7, first comes from row 4 and
            // last from row 7.
            for (uint32_t k = std::min(hi, count - 1); k >= r; --k)
            {
                if (column->IsValidFiniteNumber(k) && column->GetValue(k, &last, true))
                    break;
                // With r at 0, k >= r is true for every unsigned k, and decrementing past 0 would
                // wrap around.
                if (k == 0)
                    break;
            }
            GTableSelectionInfo change;
            change.columnID = record.columnID;
            change.firstValue = first;
            change.lastValue = last;
            // Listeners compare this with their own ID; 0 is what the table's own selections pass.
            change.senderID = originID;
            column->Broadcast(kMsgTableSelectionToGraphs, &change);
        }
    }
    XInvalidate();
}

void GUITable::SetColumnSelection(uint32_t columnID, int32_t row)
{
    if (!IsColumnShown(columnID))
        return;
    // A negative row selects the column without any cell: the selection itself becomes empty and
    // only noRowColumnID remembers the column. Nothing is broadcast in this case.
    if (row < 0)
    {
        selection = GTableSelection();
        noRowColumnID = columnID;
        fSelectionOriginID = 0;
        XInvalidate();
        return;
    }
    GTableSelection one;
    one.present = true;
    GTableColumnSelection record;
    record.columnID = columnID;
    record.startRows.push_back(uint32_t(row));
    record.endRows.push_back(uint32_t(row));
    one.columns.push_back(record);
    SetSelection(one, 0);
}

void GUITable::UpdateSelectionFromGraph(const GTableSelectionFromGraph* record)
{
    OSAssert(record != nullptr, "GUITable", "UpdateSelectionFromGraph", __LINE__);
    if (record == nullptr)
        return;
    // A graph may refer to columns this table does not show, or send ranges with unpaired starts
    // and ends. Those are filtered out here, before the selection is stored.
    GTableSelection shown;
    for (const GTableColumnSelection& column : record->selection.columns)
        if (IsColumnShown(column.columnID) && !column.startRows.empty() &&
            column.startRows.size() == column.endRows.size())
            shown.columns.push_back(column);
    // If nothing survives the filter the selection is marked absent, so SetSelection neither takes
    // the focus nor broadcasts.
    shown.present = record->selection.present && !shown.columns.empty();
    SetSelection(shown, record->originID);
    ScrollSelectionIntoView();
    XInvalidate();
}

void GUITable::ScrollSelectionIntoView()
{
    if (!selection.present)
        return;
    const uint32_t f = startIndex;
    const uint32_t n = GetVisibleRowCount();
    for (const GTableColumnSelection& column : selection.columns)
    {
        if (FindColumnByID(column.columnID) == nullptr)
            continue;
        for (size_t i = 0; i < column.startRows.size() && i < column.endRows.size(); ++i)
        {
            uint32_t lo = 0;
            uint32_t hi = 0;
            GetNormalizedStartAndEnd(column, i, &lo, &hi);
            // An end is visible if it lies in the n rows from f on: with f 100 and n 20, rows 100
            // to 119. Comparing first keeps the unsigned subtraction from wrapping. One visible
            // end of any range is enough to leave the view where it is.
            if ((lo >= f && lo - f < n) || (hi >= f && hi - f < n))
                return;
        }
    }
    if (selection.columns.empty() || selection.columns.front().startRows.empty())
        return;
    ScrollRowIntoView(selection.columns.front().startRows.front() + 1);
    ScrollColumnIntoView(selection.columns.front().columnID);
}

void GUITable::SelectAllOrNone(bool all)
{
    GTableSelection record;
    if (all)
        for (uint32_t id : GetVisibleShownColumns())
            AppendWholeColumnSelection(id, &record);
    // With all false the record is still empty, so the same call removes the selection.
    SetSelection(record, 0);
}

// Forgets the selected cells and the column chosen without a row together. It sends no broadcast.
void GUITable::ClearSelection()
{
    selection = GTableSelection();
    noRowColumnID = 0;
    XInvalidate();
}

int GUITable::HandleDoubleClick(const GXMouseEvent& event)
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetActivePage() != nullptr, "GUITable", "HandleDoubleClick", __LINE__);
    if (brain == nullptr || brain->GetActivePage() == nullptr)
        return 0;
    const uint32_t id = ColumnAtPoint(event.point);
    if (GColumn* column = FindColumnByID(id))
    {
        // The name areas open the column or its data set for editing. A double click elsewhere, or
        // on a data set name whose column has no parent, falls through to editing the selected
        // table objects of the page.
        if (event.areaName == kAreaTableColumnNames)
        {
            brain->GetDataWorld()->EditColumn(&id);
            return 1;
        }
        if (event.areaName == kAreaTableDataSetNames && column->GetParent() != nullptr)
        {
            const uint32_t dataSetID = column->GetParent()->GetID();
            brain->GetDataWorld()->EditDataSet(&dataSetID);
            return 1;
        }
    }
    EditSelectedObjectsOfType(brain->GetActivePage(), kStdTypePageTable, false, false);
    return 1;
}
