// The data table's presses, drags and releases: cells, row numbers, column
// names and the scroll bars.
#include "core/table/GUITable.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/pages/GDragInfo.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

namespace
{
// Travel, in the units of the mouse point, at which a press in the cells stops counting as a
// click.
constexpr double kClickTravel = 0.05;

// XMouseDown picks one of these, XMouseMoveWhileDown and XMouseUp branch on it, and the release or
// a cancel sets it back to kTrackNone.
enum
{
    kTrackNone = 0,
    kTrackDataSetName = 1,
    kTrackColumnName = 2,
    kTrackColumnBorder = 3,
    kTrackRowNumber = 4,
    kTrackCells = 5,
    kTrackHorizontalBar = 7,
    kTrackVerticalBar = 8
};

constexpr int32_t kAutoScrollMessage = 584;
// Not every tick scrolls: AutoScrollWhileSelecting compares the time since the last step with
// PaceFor.
constexpr int32_t kAutoScrollTick = 10;

// The last mouse position outside the cells of the drag that auto-scrolls,
// and when it last scrolled each way: one drag at a time.
GRealPoint gAutoScrollPoint;
// Stays true after the first drag that auto-scrolls, so a later drag measures from the last step
// of an earlier one.
bool gAutoScrollTimesSet = false;
uint32_t gLastHorizontalScroll = 0;
uint32_t gLastVerticalScroll = 0;

// All four edges count as inside.
bool Inside(const GRealRect& r, const GRealPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Milliseconds between scroll steps for a distance outside the cells.
uint32_t PaceFor(double distance)
{
    // The sign gives only the direction. A pointer 0.1 outside steps every 333 ms, one 0.25 to 1.0
    // outside every 100 ms, one farther out every 10 ms.
    distance = std::fabs(distance);
    return distance < 0.25 ? 333u : distance <= 1.0 ? 100u : 10u;
}
}  // namespace

// Replaces the selection with one record per visible column between the two corners, whichever is
// further left: corners at indexes 4 and 2 give columns 2, 3 and 4. The rows are stored as passed,
// so a drag upwards leaves a start row greater than its end row; GetPasteAnchor takes the smaller
// of the two.
void GUITable::SelectCellBlock(const GTableCell& from, const GTableCell& to)
{
    // Column ID 0 and kNoTableRow mean that nothing was hit; the old selection then stays.
    if (from.second == kNoTableRow || to.second == kNoTableRow || from.first == 0 || to.first == 0)
        return;
    const int32_t a = GetVisibleColumnIndex(from.first);
    const int32_t b = GetVisibleColumnIndex(to.first);
    GTableSelection block;
    block.present = true;
    // A corner whose column is not visible has a negative index; the selection then becomes a
    // block without columns.
    if (a >= 0 && b >= 0)
        for (int32_t i = std::min(a, b); i <= std::max(a, b); ++i)
        {
            GTableColumnSelection record;
            record.columnID = GetVisibleColumnIDAt(uint32_t(i));
            record.startRows.push_back(from.second);
            record.endRows.push_back(to.second);
            block.columns.push_back(record);
        }
    SetSelection(block, 0);
}

void GUITable::SelectColumns(const std::vector<uint32_t>& ids)
{
    GTableSelection record;
    for (uint32_t id : ids)
        AppendWholeColumnSelection(id, &record);
    SetSelection(record, 0);
}

// Like SelectCellBlock, it keeps the rows in the order given, so first may be the greater one
// after a drag upwards over the row numbers.
void GUITable::SelectRowsInAllColumns(uint32_t first, uint32_t last)
{
    GTableSelection rows;
    rows.present = true;
    for (uint32_t id : GetVisibleShownColumns())
    {
        GTableColumnSelection record;
        record.columnID = id;
        record.startRows.push_back(first);
        record.endRows.push_back(last);
        rows.columns.push_back(record);
    }
    SetSelection(rows, 0);
}

// Only notes what was pressed; apart from the scroll bars, which get the event at once, the work
// is done by XMouseMoveWhileDown and XMouseUp from the tracking kind and the pressed cells, column
// or row stored here.
void GUITable::XMouseDown(const GXMouseEvent& event)
{
    mouseTrackingKind = kTrackNone;
    pressedCells.clear();
    fPressPoint = event.point;
    const cppstring& area = event.areaName;
    if (area == kAreaTableVerticalScrollbar)
    {
        verticalScrollBar.OSMouseDown(event);
        mouseTrackingKind = kTrackVerticalBar;
    }
    else if (area == kAreaTableHorizontalScrollbar)
    {
        horizontalScrollBar.OSMouseDown(event);
        mouseTrackingKind = kTrackHorizontalBar;
    }
    else if (area == kAreaTableDataSetNames)
    {
        // The pair holds the ID of the data set, not of a column, and no row.
        if (GColumn* column = FindColumnByID(ColumnAtPoint(event.point)))
            if (column->GetParent() != nullptr)
                pressedCells.emplace_back(column->GetParent()->GetID(), kNoTableRow);
        mouseTrackingKind = kTrackDataSetName;
    }
    else if (area == kAreaTableColumnNames)
    {
        bool onBorder = false;
        const uint32_t id = ColumnAtPoint(event.point, &onBorder);
        // Past the last column the kind stays kTrackNone, so moves and the release fall through to
        // the default cases.
        if (id == 0)
            return;
        if (onBorder)
        {
            pressedCells.emplace_back(id, kNoTableRow);
            mouseTrackingKind = kTrackColumnBorder;
            return;
        }
        mouseTrackingKind = kTrackColumnName;
        // Nothing is selected yet: the release selects the column, unless the first move has
        // turned the press into a drag.
        pressedColumnID = id;
        XInvalidate();
    }
    else if (area == kAreaTableRowNumbers)
    {
        highlightedColumns.clear();
        // Signed, because a negative value means that no row is pressed.
        pressedRow = int32_t(RowAtPoint(event.point));
        mouseTrackingKind = kTrackRowNumber;
    }
    else if (area == kAreaTableCells)
    {
        highlightedColumns.clear();
        const uint32_t id = ColumnAtPoint(event.point);
        const uint32_t row = RowAtPoint(event.point);
        if (FindColumnByID(id) != nullptr && row != kNoTableRow)
        {
            const GTableCell cell(id, row);
            // Shift extends from the anchor while the anchor is still selected. The anchor itself
            // stays, so with an anchor in row 3, shift presses in rows 8 and then 5 select rows 3
            // to 8 and then 3 to 5.
            if (event.shift && anchorRow >= 0 && IsCellSelected(uint32_t(anchorRow), anchorColumnID))
                pressedCells = {GTableCell(anchorColumnID, uint32_t(anchorRow)), cell};
            else
            {
                // Both corners start on the same cell. Moves change only the second, and XMouseUp
                // compares the two to recognise a click.
                pressedCells = {cell, cell};
                anchorColumnID = id;
                anchorRow = int32_t(row);
            }
        }
        mouseTrackingKind = kTrackCells;
        cellPressActive = true;
    }
}

namespace
{
void StartAutoScroll(GMessageTimer& timer, GUITable* table, const GRealPoint& at)
{
    gAutoScrollPoint = at;
    // The timer already has the address of gAutoScrollPoint, so storing the new position above is
    // enough while it runs.
    if (timer.IsRunning())
        return;
    timer.SetTimer(kAutoScrollTick, table, kAutoScrollMessage, &gAutoScrollPoint);
    timer.OSStartTimer();
}
}  // namespace

// XMouseUp calls this too, with firstMove false, so each case must also cope with a release. The
// hit tests use event.point; point and previous give the step since the last move.
int32_t GUITable::XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous,
                                      bool firstMove)
{
    switch (mouseTrackingKind)
    {
    case kTrackVerticalBar:
        verticalScrollBar.OSMouseMoveWhileDown(event);
        break;
    case kTrackHorizontalBar:
        horizontalScrollBar.OSMouseMoveWhileDown(event);
        break;
    case kTrackColumnName:
        // On a release the button is up, and XMouseUp does the drop itself.
        if (!event.buttonDown)
            break;
        if (firstMove)
        {
            std::vector<uint32_t> dragged;
            // Dragging a highlighted column takes all highlighted columns along; dragging any
            // other column drops the highlight and takes that column alone.
            if (std::find(highlightedColumns.begin(), highlightedColumns.end(), pressedColumnID) !=
                highlightedColumns.end())
                dragged = highlightedColumns;
            else
            {
                highlightedColumns.clear();
                dragged.push_back(pressedColumnID);
            }
            auto* drag = new GDragInfo;
            drag->SetIDs(dragged);
            drag->offeredDropKinds = {kDropKindOther, kDropKindOwnColumns};
            // Later moves and the release find the drag through GetHeldDrag, which is also how
            // XMouseUp tells a drag from a click.
            SetHeldDrag(drag);
            OSSetDragCursor(event, drag, dragged.size() == 1 ? L"column" : L"multi_column");
        }
        else if (GDragInfo* drag = GetHeldDrag())
            OS_XTrackDragOverObjects(event, drag);
        break;
    case kTrackColumnBorder:
    {
        // Recorded once, before the first width change, so the whole drag is one undo step and a
        // press without a move records none.
        if (firstMove)
            if (GApplicationBrain* brain = GetAppBrain())
                brain->RecordComboUndo(GetStringByKey(L"IDSX_TABLECHANGECOLUMNWIDTH"), false, false);
        if (pressedCells.empty())
            break;
        const uint32_t id = pressedCells.front().first;
        const double old = GetColumnWidth(id);
        double width = old + (point.x - previous.x);
        // Written as a negation so that a width that is not a number also becomes 0.1. A column
        // 0.3 wide moved by -0.25 would be 0.05 and gets 0.1.
        if (!(width > 0.1))
            width = 0.1;
        if (width != old)
        {
            SetColumnWidth(id, width);
            XInvalidate();
        }
        break;
    }
    case kTrackRowNumber:
    {
        const uint32_t row = RowAtPoint(event.point);
        // Above or below the row numbers there is no row to extend to, so the timer takes over
        // until the pointer is back.
        if (row == kNoTableRow)
        {
            StartAutoScroll(messageTimer, this, event.point);
            break;
        }
        messageTimer.OSStopTimer();
        if (pressedRow >= 0)
            SelectRowsInAllColumns(uint32_t(pressedRow), row);
        SetNeedsRedraw();
        OS_XInvalidate();
        break;
    }
    case kTrackCells:
    {
        const uint32_t id = ColumnAtPoint(event.point);
        const uint32_t row = RowAtPoint(event.point);
        // A point inside the cells area but past the last column neither selects nor scrolls; only
        // one outside the area starts the timer.
        if (FindColumnByID(id) != nullptr && row != kNoTableRow)
        {
            messageTimer.OSStopTimer();
            if (pressedCells.size() == 2)
            {
                pressedCells[1] = GTableCell(id, row);
                SelectCellBlock(pressedCells[0], pressedCells[1]);
            }
            // One step or the total distance from the press is enough. The flag stays false until
            // the next press, so returning to the first cell does not open the editor.
            if (std::fabs(point.x - previous.x) >= kClickTravel || std::fabs(point.y - previous.y) >= kClickTravel ||
                std::hypot(event.point.x - fPressPoint.x, event.point.y - fPressPoint.y) >= kClickTravel)
                cellPressActive = false;
            XInvalidate();
        }
        else if (!Inside(AreaRect(kAreaTableCells), event.point))
            StartAutoScroll(messageTimer, this, event.point);
        break;
    }
    default:
        break;
    }
    return kPressObjectDrag;
}

// Moves the view towards the pointer and then extends the selection to the new edge cell. Each
// direction has its own clock, so a pointer past a corner can scroll fast one way and slowly the
// other.
void GUITable::AutoScrollWhileSelecting(const GRealPoint& p)
{
    const uint32_t now = OSGetMilliseconds();
    if (!gAutoScrollTimesSet)
    {
        gAutoScrollTimesSet = true;
        gLastHorizontalScroll = now;
        gLastVerticalScroll = now;
    }
    const GRealRect cells = AreaRect(kAreaTableCells);
    // The hit tests need a point within the cells, so q is p pulled back to the nearest edge,
    // while dx and dy keep how far outside p was.
    GRealPoint q = p;
    double dx = 0.0;
    double dy = 0.0;
    if (p.x < cells.left)
        dx = p.x - cells.left, q.x = cells.left;
    else if (p.x > cells.right)
        dx = p.x - cells.right, q.x = cells.right;
    if (p.y > cells.bottom)
        dy = p.y - cells.bottom, q.y = cells.bottom;
    else if (p.y < cells.top)
        dy = p.y - cells.top, q.y = cells.top;
    const uint32_t column = ColumnAtPoint(q);
    uint32_t row = RowAtPoint(q);
    // With no column under the edge point, the selection ends at the last visible column.
    uint32_t endColumn = column != 0 ? column : GetLastVisibleColumnID();

    // Unsigned subtraction gives the right interval even when the millisecond counter wraps round
    // to zero.
    if (now - gLastHorizontalScroll >= PaceFor(dx))
    {
        gLastHorizontalScroll = now;
        int32_t step = 0;
        if (dx < 0.0 && !shownColumns.empty())
        {
            endColumn = GetPreviousColumnID(column);
            step = -1;
        }
        else if (dx > 0.0 && column != 0)
        {
            endColumn = GetNextColumnID(endColumn);
            step = 1;
        }
        // Without scroll bars every column is shown: nothing to scroll.
        if (ScrollBarsShown())
        {
            horizontalScrollBar.OSScrollBy(step);
            firstVisibleColumn = horizontalScrollBar.OSGetPosition();
        }
    }
    if (now - gLastVerticalScroll >= PaceFor(dy) && row != kNoTableRow)
    {
        gLastVerticalScroll = now;
        const uint32_t step = std::fabs(dy) > 1.0 ? 2u : 1u;
        const uint32_t v = GetVisibleRowCount();
        if (dy < 0.0 && row != 0)
        {
            // Clamped at row 0, as the unsigned indexes would wrap: from a startIndex of 1, a step
            // of 2 goes to 0.
            row = row >= step ? row - step : 0;
            SetStartIndex(startIndex >= step ? startIndex - step : 0);
        }
        else if (dy > 0.0 && row < GetRowCount() && row >= startIndex + v)
        {
            row += step;
            SetStartIndex(startIndex + step);
        }
    }
    // Two pressed cells mean a drag over cells; otherwise a pressed row means a drag over row
    // numbers, which extends across the columns already selected.
    if (pressedCells.size() == 2)
    {
        pressedCells[1] = GTableCell(endColumn, row);
        SelectCellBlock(pressedCells[0], pressedCells[1]);
    }
    else if (pressedRow >= 0)
        SelectCellBlock(GTableCell(GetFirstSelectedColumnID(), uint32_t(pressedRow)),
                        GTableCell(GetLastSelectedColumnID(), row));
    XInvalidate();
}

void GUITable::XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous)
{
    // Handles the release point as a last move, which is also what selects the cell of a click
    // without any movement.
    XMouseMoveWhileDown(event, point, previous, false);
    // Must follow the call above, which may have just started the timer.
    messageTimer.OSStopTimer();
    switch (mouseTrackingKind)
    {
    case kTrackColumnName:
        if (GDragInfo* drag = GetHeldDrag())
        {
            OS_XDropOnObjectAtPoint(event, drag);
            XInvalidate();
            break;
        }
        // Shift adds the pressed column to the highlighted ones; without it the list starts anew.
        if (!event.shift)
            highlightedColumns.clear();
        if (pressedColumnID != 0)
        {
            highlightedColumns.push_back(pressedColumnID);
            SelectColumns(highlightedColumns);
            pressedColumnID = 0;
            XInvalidate();
        }
        break;
    case kTrackRowNumber:
        // A release on another row keeps the block that the moves selected.
        if (pressedRow >= 0 && RowAtPoint(event.point) == uint32_t(pressedRow))
        {
            SelectRowInAllColumns(uint32_t(pressedRow));
            XInvalidate();
        }
        pressedRow = -1;
        break;
    case kTrackCells:
        // Only an unmoved press on a single cell opens the editor; a shift press that extended the
        // block does not.
        if (cellPressActive && pressedCells.size() == 2 && pressedCells[0] == pressedCells[1])
            StartLocalEdit(cppstring());
        break;
    case kTrackHorizontalBar:
        horizontalScrollBar.OSMouseUp(event);
        break;
    case kTrackVerticalBar:
        verticalScrollBar.OSMouseUp(event);
        break;
    default:
        break;
    }
    mouseTrackingKind = kTrackNone;
}

void GUITable::XCancelMouseTracking(int32_t acceptedDropKind)
{
    pressedColumnID = 0;
    mouseTrackingKind = kTrackNone;
    // Without this the auto-scroll would go on after the drag is given up.
    messageTimer.OSStopTimer();
    GUIObject::XCancelMouseTracking(acceptedDropKind);
}
