// The data table's in-place cell editor and its keyboard navigation.
#include "core/table/GUITable.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr int32_t kCellEditorCode = 102;

}  // namespace

// --- The cell editor ----------------------------------------------------------------------------

bool GUITable::ActivateLocalEdit(const cppstring& startText)
{
    // Only the first range of the first record is edited, at its start row, however much is
    // selected.
    if (!HasSelectionEntries() || selection.columns.front().startRows.empty())
        return false;
    const uint32_t c = selection.columns.front().columnID;
    const uint32_t r = selection.columns.front().startRows.front();
    GColumn* column = FindColumnByID(c);
    if (column == nullptr || column->isProtected || !column->userEditable || column->IsDerivedColumn() ||
        column->IsCalculatedColumn() || column->IsFFTColumn() || column->IsHistogramColumn())
        return false;
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    // A table not drawn yet on a shown page (a document just read) lays its
    // areas out first.
    if (rowHeight <= 0.0 && page != nullptr && page->GetCanvas() != nullptr)
        ResizeElementAreas(page->GetDrawingContext());
    const GRealRect cell = GetCellRect(r, c);
    if (cell.IsEmpty())
        return false;
    cppstring text = startText;
    // An empty startText means editing what the cell holds; any other text is typed input that
    // replaces it.
    const bool loaded = text.empty();
    cppstring cellText = column->GetCellText(r, true);
    if (loaded)
    {
        text = cellText;
        // The row may lie past the last cell, so the count is checked before GetCell is called.
        if (column->IsTimeOfDay() && !text.empty() && r < column->GetCellCount() &&
            column->GetCell(r).kind == kCellKindNumber)
        {
            // The stored value is turned into whole seconds for display, so 90.7 seconds are
            // edited as 90.
            const double seconds = std::trunc(ConvertTimeUnitsToSeconds(column->GetCell(r).value,
                                                                        GetTimeUnitFromAbbreviation(column->GetUnits())));
            text = ConvertToTimeOfDayFormat(int32_t(seconds), column->timeOfDayFormat, column->startTime, true);
        }
        // The comparison text has to be the formatted time as well. Otherwise closing an untouched
        // editor would look like a change and write 90 over a stored 90.7.
        cellText = text;
    }
    // Compared with the cell's own text: a typed first character that
    // happens to be the editor's whole text is still a change.
    editStartText = cellText;
    GFontSpec font = DrawingFont(nullptr);
    font.Justification = kJustifyRight;
    font.VerticalJustification = 1;
    font.Color = column->GetColor();
    const GColor white(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 41);
    cellEditor.OSCreate(this, kCellEditorCode, font, 1, text, white, false);
    // The editor is clipped to the cell area, so a partly scrolled cell doesn't put it over the
    // rest of the table.
    if (page != nullptr)
        cellEditor.OSSetBounds(page->GetDrawingContext(),
                               GRealRect::Intersect(cell, GetAreas().find(kAreaTableCells)->second.rect));
    // Typed text gets the caret behind its last character so that typing can go on: a single
    // character gives position 1.
    if (loaded)
        cellEditor.OSSetSelection(0, -1);
    else
        cellEditor.OSSetSelection(int32_t(text.size()), int32_t(text.size()));
    // DeactivateLocalEdit writes to this remembered cell and doesn't look at the selection, which
    // may have changed by then.
    editColumnID = c;
    editRow = int32_t(r);
    return true;
}

// Closes the editor and writes its text back only if commit is set and the text differs from
// editStartText. With no editor open it does nothing and the selection stays.
void GUITable::DeactivateLocalEdit(bool commit)
{
    if (!cellEditor.IsOpen())
        return;
    // The text has to be read before the editor is destroyed.
    cppstring text = cellEditor.OSGetText();
    cellEditor.OSDestroy();
    // A lone line break counts as no edit. It is noted before the breaks are stripped, since the
    // empty text left over would otherwise blank the cell.
    const bool bareBreak = text == L"\r\n";
    text = ReplaceAll(ReplaceAll(text, L"\n", L""), L"\r", L"");
    GColumn* column = FindColumnByID(editColumnID);
    if (commit && !bareBreak && text != editStartText && column != nullptr && editRow >= 0)
    {
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_TABLEEDITCELL"), true, false);
        if (column->IsTimeOfDay() && !text.empty())
        {
            // Reverses the conversion made in ActivateLocalEdit: the typed time becomes seconds,
            // then the column's unit, so 90 seconds are stored as 1.5 in a column of minutes. If
            // the result isn't a number, the text is passed on as typed.
            const cppstring seconds = ParseTimeOfDayText(text, column->timeOfDayFormat, column->startTime);
            double value = 0.0;
            if (ParseReal(seconds, &value))
                text = ConvertRealToString(
                    ConvertSecondsToTimeUnits(value, GetTimeUnitFromAbbreviation(column->GetUnits())), 12, 0);
        }
        const uint32_t row = uint32_t(editRow);
        column->SetCellFromText(row, text);
        if (text.empty())
            column->SetCellState(row, kCellStateEmpty);
        // Sent once both text and state are set, so receivers find the finished cell.
        column->Broadcast(kMsgCellsChanged, column);
    }
    // This happens on cancel too, so a caller that wants to keep a selection has to set it again,
    // as XKeyDown does.
    selection.present = false;
    XInvalidate();
}

// --- Keys ---------------------------------------------------------------------------------------

void GUITable::XEditKey(int32_t code)
{
    // XKeyDown refuses Return, so it is first turned into a move down or right. Without
    // preferences it moves right.
    if (code == kPageKeyReturn)
    {
        GApplicationBrain* brain = GetAppBrain();
        GPreferences* preferences = brain != nullptr ? brain->GetPreferences() : nullptr;
        code = preferences != nullptr && preferences->MoveTableSelectionDown ? kPageKeyDown : kPageKeyRight;
    }
    XKeyDown(code);
}

// Works out the target cell from the current one, closes the editor with its text kept, selects
// and scrolls to the target, then starts editing there. Returns false for keys it doesn't handle,
// and for Escape.
bool GUITable::XKeyDown(int32_t code)
{
    // Home and End leave a column without a row; the keys move on from it.
    const bool noRow = HasNoRowSelection() && IsColumnShown(noRowColumnID);
    // With no position to move from, whatever key arrives selects the first visible column at row
    // 0 and has no further effect.
    if (!HasSelectionEntries() && !noRow)
    {
        SetColumnSelection(GetVisibleColumnIDAt(0), 0);
        XInvalidate();
        return true;
    }
    // The first test relies on the navigation codes being numbered no higher than kPageKeyEnd.
    if (code > kPageKeyEnd || code == kPageKeyOther || code == kPageKeyDelete || code == kPageKeyReturn ||
        code == kPageKeyPageUp || code == kPageKeyPageDown)
        return false;
    uint32_t c = noRowColumnID;
    int64_t r = -1;
    if (!noRow)
    {
        const GTableColumnSelection& first = selection.columns.front();
        c = first.columnID;
        // Row -1 stands for no row, which is why r is signed and wider than the stored row
        // numbers.
        r = first.startRows.empty() ? -1 : int64_t(first.startRows.front());
    }
    if (code == kPageKeyEscape)
    {
        if (!IsLocalEditActive())
            return false;
        StopLocalEdit(false);
        // Puts back the selection that closing the editor dropped.
        if (r != -1)
            SetColumnSelection(c, int32_t(r));
        XInvalidate();
        return false;
    }
    uint32_t column = c;
    int64_t row = r;
    switch (code)
    {
    case kPageKeyLeft:
        // Left from the first column goes to the last column of the row above: row 3 leads to row
        // 2. From row 0 the result is -1, which is raised to 0 below.
        if (!shownColumns.empty() && shownColumns.front() == c)
            column = GetLastVisibleColumnID(), row = r - 1;
        else if (!shownColumns.empty())
            column = GetPreviousColumnID(c);
        break;
    case kPageKeyRight:
    case kPageKeyTab:
    {
        // A next ID of 0 means there is no column further right, so the move continues in the
        // first column one row down.
        const uint32_t next = shownColumns.empty() ? 0 : GetNextColumnID(c);
        if (next == 0)
            column = GetFirstVisibleColumnID(), row = r + 1;
        else
            column = next;
        break;
    }
    case kPageKeyUp:
        row = r - 1;
        break;
    case kPageKeyDown:
        row = r + 1;
        break;
    case kPageKeyHome:
        column = GetFirstVisibleColumnID(), row = -1;
        break;
    case kPageKeyEnd:
        column = GetLastVisibleColumnID(), row = -1;
        break;
    default:
        break;
    }
    // Home and End keep row -1, which selects the column without a row; for other keys it is
    // raised to 0.
    const bool homeOrEnd = code == kPageKeyHome || code == kPageKeyEnd;
    // Above the first row is row 0, from a cell and from no row alike.
    if (row < 0 && !homeOrEnd)
        row = 0;
    // The editor is committed before the new selection is set, because closing it resets
    // selection.present.
    StopLocalEdit(true);
    SetColumnSelection(column, int32_t(row));
    ScrollColumnIntoView(column);
    if (!homeOrEnd)
        ScrollRowIntoView(uint32_t(row) + 1);
    XInvalidate();
    // The empty text makes the editor load the new cell's own content.
    StartLocalEdit(cppstring());
    return true;
}

void GUITable::MoveSelectionByMessage(int message)
{
    // The order has to match that of the messages, as the offset from the first one is the index:
    // offset 2 gives left. A message outside the range becomes kPageKeyOther, which XKeyDown
    // refuses once there is a position.
    static const int32_t codes[] = {kPageKeyUp, kPageKeyDown, kPageKeyLeft, kPageKeyRight};
    const bool arrow = message >= kMsgToSelectedObjectFirst && message <= kMsgToSelectedObjectLast;
    XKeyDown(arrow ? codes[message - kMsgToSelectedObjectFirst] : kPageKeyOther);
}
