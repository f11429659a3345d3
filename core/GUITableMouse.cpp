// The data table's presses, drags and releases: cells, row numbers, column
// names and the scroll bars.
#include "GUITable.h"

#include <algorithm>
#include <cmath>

#include "GApplicationBrain.h"
#include "GColumn.h"
#include "GStringTable.h"

namespace
{
// Pointer travel, in the units of event.point, from which a cell press no longer counts as a
// click.
constexpr double kClickTravel = 0.05;

// What the current press is tracking: XMouseDown chooses it from the area, the move and release
// handlers switch on it, and XMouseUp sets it back to kTrackNone.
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

GColumn* MouseColumn(uint32_t id) { return dynamic_cast<GColumn*>(FindObjectByID(id)); }
}  // namespace

// The columns are put in order but the rows are not: dragging from column index 3, row 8 to index
// 1, row 2 gives records for columns 1, 2 and 3, each starting at 8 and ending at 2. If either
// corner's column has a negative index, the block stays without columns.
void GUITable::SelectCellBlock(const GTableCell& from, const GTableCell& to)
{
    const int32_t a = GetVisibleColumnIndex(from.first);
    const int32_t b = GetVisibleColumnIndex(to.first);
    GTableSelection block;
    block.present = true;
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

// first may be greater than last, as an upward drag passes the pressed row first.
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
        // Here pressedCells holds the ID of the column's parent, not of the column, and
        // kNoTableRow in place of a row.
        if (GColumn* column = MouseColumn(ColumnAtPoint(event.point)))
            if (column->GetParent() != nullptr)
                pressedCells.emplace_back(column->GetParent()->GetID(), kNoTableRow);
        mouseTrackingKind = kTrackDataSetName;
    }
    else if (area == kAreaTableColumnNames)
    {
        bool onBorder = false;
        const uint32_t id = ColumnAtPoint(event.point, &onBorder);
        if (id == 0)
            return;
        // A press on a border remembers the column to resize but leaves pressedColumnID alone, so
        // it does not select the column on release.
        if (onBorder)
        {
            pressedCells.emplace_back(id, kNoTableRow);
            mouseTrackingKind = kTrackColumnBorder;
            return;
        }
        mouseTrackingKind = kTrackColumnName;
        pressedColumnID = id;
        XInvalidate();
    }
    else if (area == kAreaTableRowNumbers)
    {
        highlightedColumns.clear();
        pressedRow = int32_t(RowAtPoint(event.point));
        mouseTrackingKind = kTrackRowNumber;
    }
    else if (area == kAreaTableCells)
    {
        highlightedColumns.clear();
        const uint32_t id = ColumnAtPoint(event.point);
        const uint32_t row = RowAtPoint(event.point);
        if (MouseColumn(id) != nullptr && row != kNoTableRow)
        {
            const GTableCell cell(id, row);
            // Shift extends the block only while the anchor cell is still selected. The anchor
            // itself stays put, so repeated shift presses grow from the same corner; a press
            // without shift makes its cell the new anchor.
            if (event.shift && anchorRow >= 0 && IsCellSelected(uint32_t(anchorRow), anchorColumnID))
                pressedCells = {GTableCell(anchorColumnID, uint32_t(anchorRow)), cell};
            else
            {
                pressedCells = {cell, cell};
                anchorColumnID = id;
                anchorRow = int32_t(row);
            }
        }
        mouseTrackingKind = kTrackCells;
        cellPressActive = true;
    }
}

int32_t GUITable::XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint&, const GRealPoint&,
                                      bool firstMove)
{
    switch (mouseTrackingKind)
    {
    case kTrackVerticalBar:
        verticalScrollBar.OSMouseMoveWhileDown(event);
        return kPressObjectDrag;
    case kTrackHorizontalBar:
        horizontalScrollBar.OSMouseMoveWhileDown(event);
        return kPressObjectDrag;
    case kTrackColumnBorder:
        // Recorded on the first move only, so that a whole drag is one undo step.
        if (firstMove)
            if (GApplicationBrain* brain = GetAppBrain())
                brain->RecordComboUndo(GetStringByKey(L"IDSX_TABLECHANGECOLUMNWIDTH"), false, false);
        if (!pressedCells.empty())
        {
            const uint32_t id = pressedCells.front().first;
            const GRealRect names = AreaRect(kAreaTableColumnNames);
            double left = names.left;
            const std::vector<uint32_t> visible = GetVisibleShownColumns();
            // Adds up the widths between the left edge and the dragged column, starting at the
            // first column scrolled into view. With the edge at 1.0, widths 0.8 and 0.7 in front
            // and the pointer at 3.3, the new width is 3.3 - 2.5 = 0.8. The floor of 0.1 holds
            // when the pointer passes the column's left edge.
            for (size_t i = firstVisibleColumn; i < visible.size() && visible[i] != id; ++i)
                left += GetColumnWidth(visible[i]);
            SetColumnWidth(id, std::max(0.1, event.point.x - left));
            XInvalidate();
        }
        return kPressObjectDrag;
    case kTrackRowNumber:
        if (pressedRow >= 0)
        {
            const uint32_t row = RowAtPoint(event.point);
            // The pressed row alone is left to XMouseUp, which selects it if the release is on
            // that row.
            if (row != kNoTableRow && row != uint32_t(pressedRow))
                SelectRowsInAllColumns(uint32_t(pressedRow), row);
        }
        return kPressObjectDrag;
    case kTrackCells:
    {
        // The flag is not set again during the drag, so coming back to the starting cell does not
        // make it a click. Offsets of 0.03 and 0.03 (travel about 0.042) still count as one; 0.04
        // and 0.04 (about 0.057) do not.
        if (std::hypot(event.point.x - fPressPoint.x, event.point.y - fPressPoint.y) >= kClickTravel)
            cellPressActive = false;
        // Two entries mean that the press hit a real cell; otherwise there is no corner to select
        // from.
        if (pressedCells.size() != 2)
            return kPressObjectDrag;
        const uint32_t id = ColumnAtPoint(event.point);
        const uint32_t row = RowAtPoint(event.point);
        // Off the cells, the block keeps the last cell reached as its far corner.
        if (MouseColumn(id) != nullptr && row != kNoTableRow)
            pressedCells[1] = GTableCell(id, row);
        SelectCellBlock(pressedCells[0], pressedCells[1]);
        XInvalidate();
        return kPressObjectDrag;
    }
    default:
        return kPressObjectDrag;
    }
}

void GUITable::XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous)
{
    // Runs the move step once more so that the release position counts. This is also what selects
    // the cell of a click without any movement.
    XMouseMoveWhileDown(event, point, previous, false);
    messageTimer.OSStopTimer();
    switch (mouseTrackingKind)
    {
    case kTrackColumnName:
        // Shift keeps the columns highlighted so far: clicking A and then shift-clicking C selects
        // both.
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
        if (pressedRow >= 0 && RowAtPoint(event.point) == uint32_t(pressedRow))
        {
            SelectRowsInAllColumns(uint32_t(pressedRow), uint32_t(pressedRow));
            XInvalidate();
        }
        pressedRow = -1;
        break;
    case kTrackCells:
        // Editing starts only from a click that begins and ends in one cell without reaching
        // kClickTravel; a block drag just selects.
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
