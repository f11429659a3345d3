// The data table's edit commands: the text of a selection, copy, cut,
// clear, delete, strike-through, the command enabling and the in-place
// cell editor.
#include "core/table/GUITable.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// The message and the receiver's ID that DoEditClearOrDelete uses to report its change.
constexpr int kMsgDataBrowserRefresh = 174;
constexpr uint32_t kDataBrowserID = 8;

// Pairs of first and last row, both inclusive. A list may be unsorted and overlapping until
// MergeRowRanges has run over it.
typedef std::vector<std::pair<uint32_t, uint32_t>> RowRanges;

// Sorted and merged, each (lo, hi) inclusive.
RowRanges MergeRowRanges(RowRanges ranges)
{
    // Sorted by first row, a range can only touch or overlap the last merged one, so a single pass
    // is enough.
    std::sort(ranges.begin(), ranges.end());
    RowRanges merged;
    for (const auto& range : ranges)
    {
        // The + 1 also joins neighbours: (2, 4) and (5, 7) become (2, 7), while (2, 4) and (6, 7)
        // stay apart because row 5 lies between them. The sum is 64 bits wide so that a last row
        // of 0xFFFFFFFF doesn't wrap to 0.
        if (!merged.empty() && range.first <= merged.back().second + uint64_t(1))
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}
}  // namespace

// --- Text of the selection ----------------------------------------------------------------------

cppstring GUITable::GetSelectedTabText() const
{
    // Without a selection the text covers every visible column whole.
    GTableSelection chosen = selection;
    if (!HasSelectionEntries())
    {
        // The fallback is built in the local copy; the table's own selection stays as it is.
        chosen = GTableSelection();
        for (uint32_t id : GetVisibleShownColumns())
            AppendWholeColumnSelection(id, &chosen);
    }
    if (!chosen.present || chosen.columns.empty())
        return cppstring();

    // The normalised ranges of each selected column.
    std::vector<std::pair<uint32_t, RowRanges>> ranges;
    // Start values for a running minimum and maximum. They can't show by themselves whether a
    // range was found, so any records it.
    uint32_t firstRow = kNoTableRow;
    uint32_t lastRow = 0;
    bool any = false;
    for (const GTableColumnSelection& record : chosen.columns)
    {
        // Dropping records without a column here lets the limit loop below dereference
        // FindColumnByID without a check.
        if (FindColumnByID(record.columnID) == nullptr)
            continue;
        RowRanges rows;
        // Starts and ends are paired by index; a surplus entry on either side is ignored.
        const size_t n = std::min(record.startRows.size(), record.endRows.size());
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t lo = 0;
            uint32_t hi = 0;
            GetNormalizedStartAndEnd(record, i, &lo, &hi);
            rows.emplace_back(lo, hi);
            firstRow = std::min(firstRow, lo);
            // The start counts as well as the end, because a range may be stored from bottom to
            // top: start 9 with true end 4 has to give 9.
            lastRow = std::max({lastRow, record.startRows[i], GetTrueEndSelection(record, i, false)});
            any = true;
        }
        ranges.emplace_back(record.columnID, MergeRowRanges(rows));
    }
    if (!any)
        return cppstring();
    // Only rows that hold cells of a selected column are copied.
    uint32_t limit = 0;
    // The longest selected column sets the limit; shorter ones leave blank fields in their missing
    // rows.
    for (const auto& r : ranges)
        limit = std::max(limit, FindColumnByID(r.first)->GetCellCount());
    // Has to come before the subtraction, since limit - 1 would wrap to the largest uint32_t when
    // limit is 0. It also ends a selection that begins below the last cell.
    if (limit == 0 || firstRow >= limit)
        return cppstring();
    // With columns of 5 and 8 cells the limit is 8, so a selection reaching row 20 stops at row 7.
    lastRow = std::min(lastRow, limit - 1);

    // The span: from the first to the last listed column with a record.
    size_t spanFirst = shownColumns.size();
    size_t spanLast = 0;
    for (size_t i = 0; i < shownColumns.size(); ++i)
        if (std::any_of(ranges.begin(), ranges.end(),
                        [&](const std::pair<uint32_t, RowRanges>& r) { return r.first == shownColumns[i]; }))
        {
            spanFirst = std::min(spanFirst, i);
            spanLast = i;
        }
    // spanFirst still holds its start value when none of the selected columns is listed in
    // shownColumns.
    if (spanFirst >= shownColumns.size())
        return cppstring();

    // One output column together with its reading position. Rows are visited in ascending order,
    // so next only moves forward and no range has to be searched for again.
    struct SpanColumn
    {
        GColumn* column = nullptr;
        RowRanges rows;
        size_t next = 0;
    };
    std::vector<SpanColumn> span;
    for (size_t i = spanFirst; i <= spanLast; ++i)
    {
        SpanColumn entry;
        // Listed columns inside the span that aren't selected get an entry too, with no rows.
        // Their blank fields keep the others in place: with the first and third of three columns
        // selected, a line reads as first value, two tabs, third value.
        entry.column = FindColumnByID(shownColumns[i]);
        RowRanges rows;
        // A column can have several records, each merged on its own above, so their ranges are
        // joined and merged once more.
        for (const auto& r : ranges)
            if (r.first == shownColumns[i])
                rows.insert(rows.end(), r.second.begin(), r.second.end());
        entry.rows = MergeRowRanges(rows);
        span.push_back(entry);
    }

    const cppstring notANumber = GetStringByKey(L"IDSX_NOT_A_NUMBER");
    cppstring text;
    for (uint32_t row = firstRow; row <= lastRow; ++row)
    {
        for (size_t c = 0; c < span.size(); ++c)
        {
            SpanColumn& entry = span[c];
            // Skips ranges that end above this row. With (2, 3) and (6, 6), row 4 moves next to
            // the second range, whose start of 6 then makes the row count as unselected.
            while (entry.next < entry.rows.size() && entry.rows[entry.next].second < row)
                ++entry.next;
            const bool selected =
                entry.next < entry.rows.size() && entry.rows[entry.next].first <= row && entry.column != nullptr;
            // A selected row beyond the end of a shorter column adds no text, but its tab is still
            // written.
            if (selected && entry.column->IsValidCellIndex(row))
            {
                const GCell& cell = entry.column->GetCell(row);
                // The order of the tests matters: NaN is a number cell too and would otherwise
                // reach the time or number formatting. Time-of-day numbers use their display text,
                // other numbers outside text columns are converted from the stored value, and the
                // rest use the cell text.
                if (cell.kind == kCellKindNumber && std::isnan(cell.value))
                    text += notANumber;
                else if (entry.column->IsTimeOfDay() && cell.kind == kCellKindNumber)
                    text += entry.column->GetCellDisplayText(row);
                else if (cell.kind == kCellKindNumber && entry.column->GetDataType() != kColumnDataText)
                    text += ConvertRealToString(cell.value, 12, kRealFormatGeneral);
                else
                    text += entry.column->GetCellText(row, true);
            }
            if (c + 1 < span.size())
                text += L'\t';
        }
        // Line breaks stand between rows only, so the text doesn't end with one.
        if (row < lastRow)
            text += L'\n';
        if (row == kNoTableRow)
            break;
    }
    return text;
}

// With nothing selected this copies all visible columns, as GetSelectedTabText falls back to them.
// An empty text returns false and leaves the clipboard alone.
bool GUITable::CopySelectionToClipboard()
{
    const cppstring text = GetSelectedTabText();
    if (text.empty())
        return false;
    OSTextDataToClipboard(text, true);
    return true;
}

bool GUITable::CutSelectionToClipboard()
{
    const cppstring text = GetSelectedTabText();
    if (text.empty())
        return false;
    OSTextDataToClipboard(text, true);
    // The text is already on the clipboard, and the undo step is recorded while the cells are
    // still in place.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_EDITCUT"), true, false);
    ClearOrDeleteSelectedCells(false);
    return true;
}

// --- Clear and delete ---------------------------------------------------------------------------

bool GUITable::DoEditClearOrDelete(bool clear)
{
    if (!selection.present)
        return false;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_EDITDELETE"), true, false);
    StopLocalEdit(true);
    SetFocused(true);
    ClearOrDeleteSelectedCells(clear);
    // Sent after the change, because by then whole columns may have been removed from the data
    // world.
    MessageToID(kDataBrowserID, kMsgDataBrowserRefresh, nullptr);
    return true;
}

// With clear set, the selected cells are blanked and the rows stay; otherwise the cells are
// removed and the column gets shorter. In both modes a visible, unprotected column that has no
// cells is deleted as an object.
void GUITable::ClearOrDeleteSelectedCells(bool clear)
{
    if (!selection.present)
        return;
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    // The loops walk a copy, so a change to the selection member during the edits can't disturb
    // them.
    const GTableSelection copy = selection;
    // Every record of one column counts together: its ranges are merged and
    // removed from the bottom up, so exactly the selected rows go.
    std::vector<uint32_t> handled;
    // Names are only collected in the loop, and the objects deleted after it, so no column
    // disappears while records are still being looked up.
    std::vector<cppstring> doomed;
    for (const GTableColumnSelection& record : copy.columns)
    {
        const uint32_t id = record.columnID;
        // The first record of a column has already gathered the ranges of all its records. A
        // second pass would apply old row numbers to rows that have moved.
        if (std::find(handled.begin(), handled.end(), id) != handled.end())
            continue;
        handled.push_back(id);
        GColumn* column = FindColumnByID(id);
        if (column == nullptr || std::find(visible.begin(), visible.end(), id) == visible.end())
            continue;
        if (column->isProtected)
        {
            // The cells of a protected column are left alone. Deleting it whole is still possible,
            // but clearing it does nothing.
            if (!clear && IsWholeColumnSelected(id))
                doomed.push_back(column->GetFullName());
            continue;
        }
        // Without this exit, GetCellCount() - 1 below would wrap for a column with no cells.
        if (column->GetCellCount() == 0)
        {
            doomed.push_back(column->GetFullName());
            continue;
        }
        RowRanges rows;
        for (const GTableColumnSelection& same : copy.columns)
        {
            if (same.columnID != id)
                continue;
            const size_t n = std::min(same.startRows.size(), same.endRows.size());
            for (size_t i = 0; i < n; ++i)
            {
                uint32_t lo = 0;
                uint32_t hi = 0;
                GetNormalizedStartAndEnd(same, i, &lo, &hi);
                // The true end may be the cell count, one past the last cell.
                if (lo >= column->GetCellCount())
                    continue;
                // In a column of 10 cells a range from 7 to 10 becomes 7 to 9.
                rows.emplace_back(lo, std::min(hi, column->GetCellCount() - 1));
            }
        }
        rows = MergeRowRanges(rows);
        // With (2, 3) and (6, 7), removing 6 to 7 first leaves rows 2 and 3 where they were. From
        // the top, the old rows 6 and 7 would have moved to 4 and 5 before their turn.
        for (auto range = rows.rbegin(); range != rows.rend(); ++range)
        {
            if (clear)
                column->ClearCellsToBlank(range->first, range->second);
            else
                column->DeleteCells(range->first, range->second);
        }
        if (column->GetCellCount() == 0)
            doomed.push_back(column->GetFullName());
    }
    if (!doomed.empty())
        if (GApplicationBrain* brain = GetAppBrain())
            if (GDataWorld* world = brain->GetDataWorld())
                for (const cppstring& name : doomed)
                    world->DeleteDataObjectByFullName(name);
    XInvalidate();
    // Cleared rows still exist and stay selected; after a deletion the old row numbers would point
    // at other cells.
    if (!clear)
        ClearSelection();
}

// --- Strike-through -----------------------------------------------------------------------------

void GUITable::DoEditStrikeThroughOrRestore(bool strike)
{
    if (!selection.present)
        return;
    // Taken before the editor stops, because DeactivateLocalEdit resets selection.present when it
    // closes an open editor.
    const GTableSelection copy = selection;
    StopLocalEdit(true);
    SetFocused(true);
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    for (const GTableColumnSelection& record : copy.columns)
    {
        GColumn* column = FindColumnByID(record.columnID);
        if (column == nullptr || std::find(visible.begin(), visible.end(), record.columnID) == visible.end())
            continue;
        const size_t n = std::min(record.startRows.size(), record.endRows.size());
        for (size_t i = 0; i < n; ++i)
            column->StrikeThroughCells(record.startRows[i], GetTrueEndSelection(record, i, false), strike, true);
    }
    XInvalidate();
}

// Stops at the first selected cell in the wanted state. With rows 0 to 4 selected and only row 2
// struck out, both true and false as argument give true, so messages 26 and 27 are enabled
// together.
bool GUITable::IsAnySelectedCellStruckOutOrNot(bool struck) const
{
    if (!selection.present)
        return false;
    for (const GTableColumnSelection& record : selection.columns)
    {
        GColumn* column = FindColumnByID(record.columnID);
        if (column == nullptr || column->GetCellCount() == 0)
            continue;
        OSAssert(record.startRows.size() == record.endRows.size(), "GUITable", "IsAnySelectedCellStruckOutOrNot",
                 __LINE__);
        const size_t n = std::min(record.startRows.size(), record.endRows.size());
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t lo = 0;
            uint32_t hi = 0;
            GetNormalizedStartAndEnd(record, i, &lo, &hi);
            if (lo == kNoTableRow || hi == kNoTableRow || hi < lo)
                continue;
            for (uint32_t r = lo; r <= hi; ++r)
            {
                // A row past the end counts as not struck out. For 5 cells and a range from 3 to
                // 100, rows 3, 4 and 5 are read at most.
                const bool isStruck = r < column->GetCellCount() && column->GetCellState(r) == kCellStateStruckOut;
                if (isStruck == struck)
                    return true;
                // Rows past the end all read alike.
                if (r >= column->GetCellCount())
                    break;
            }
        }
    }
    return false;
}

// The cheap tests on row limits and column count come first; the cell by cell scan runs only when
// they find no gap.
bool GUITable::IsAnyCellUnselected() const
{
    if (!selection.present)
        return true;
    if (GetFirstSelectedRow() != 0 || GetLastSelectedRow() < GetRowCount() - 1)
        return true;
    if (selection.columns.size() < GetVisibleShownColumns().size())
        return true;
    // Finds gaps inside the selection: with rows 0 to 3 and 5 to 9 of 10 selected, the row limits
    // look complete and only this scan meets row 4.
    for (uint32_t id : shownColumns)
        if (GColumn* column = FindColumnByID(id))
            for (uint32_t r = 0; r < column->GetCellCount(); ++r)
                if (!IsCellSelected(r, id))
                    return true;
    return false;
}

// --- Enabling -----------------------------------------------------------------------------------

bool GUITable::IsEnabledForMessage(int message)
{
    // Without the focus the table answers only for message 24; the base class decides on the
    // others.
    if (!IsFocused())
    {
        if (message == 24)
            return IsAnyCellUnselected();
        return GUIObject::IsEnabledForMessage(message);
    }
    const bool entries = HasSelectionEntries();
    // No row, no cells: the cell commands wait for a row.
    if (HasNoRowSelection() && (message == 13 || message == 14 || message == 15 || message == 20 || message == 21))
        return false;
    bool answer = false;
    switch (message)
    {
    case 13:
    case 14:
    case 25:
    case 595:
        answer = entries;
        break;
    // The data world is asked only when the clipboard holds no text.
    case 15:
        answer = OSIsTextClipDataAvailable();
        if (!answer)
            if (GApplicationBrain* brain = GetAppBrain())
                if (GDataWorld* world = brain->GetDataWorld())
                    answer = world->OSDataObjectsAvailableInClipboard();
        break;
    case 20:
        answer = IsSelectionClearableOrDeletable(false);
        break;
    case 21:
        // This case can end early. Selected entries that can't be cleared give a final false,
        // which the base class can't overrule; without entries the base class is still asked.
        if (IsSelectionClearableOrDeletable(true))
            return true;
        if (entries)
            return false;
        break;
    case 24:
        answer = IsAnyCellUnselected();
        break;
    case 26:
        answer = entries && IsAnySelectedCellStruckOutOrNot(false);
        break;
    case 27:
        answer = IsAnySelectedCellStruckOutOrNot(true);
        break;
    default:
        break;
    }
    // A false answer isn't final here, since the base class may still enable the message.
    return answer || GUIObject::IsEnabledForMessage(message);
}
