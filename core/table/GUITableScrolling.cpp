// The data table's scrolling, hit tests, sizes, maximize and the cells
// marked from a graph's examine position.
#include "core/table/GUITable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"

namespace
{
// Reach of a column border to either side, within which a press in the column names resizes
// instead of selecting.
constexpr double kBorderBand = 0.1;
constexpr double kScrollBarWidth = 0.15;
// Gap that DoMaximizeTable leaves between the table and the page edges.
constexpr double kMargin = 0.05;
constexpr int kMsgTablePageMaximized = 431;
constexpr int kMsgTableRowsArrivedSelf = 582;

}  // namespace

// The rectangle is relative to the table: callers that need page positions add the origin of
// GetXBounds. An unknown name gives a default rectangle, not an error.
GRealRect GUITable::AreaRect(const wchar_t* name) const
{
    auto found = GetAreas().find(name);
    return found == GetAreas().end() ? GRealRect() : found->second.rect;
}

// --- Scrolling ----------------------------------------------------------------------------------

void GUITable::SetStartIndex(uint32_t row)
{
    // Stored without a range check, so callers keep it within the rows. The bar follows only if
    // its platform bar exists.
    startIndex = row;
    if (verticalScrollBar.GetPlatformBar() != nullptr)
        verticalScrollBar.OSSetPosition(row);
    XInvalidate();
}

void GUITable::XScrollBarMoved(int32_t identifier)
{
    // The edit belongs to a cell that is about to move, so it ends before the position changes.
    StopLocalEdit(true);
    if (identifier == kTableVerticalBar)
        SetStartIndex(verticalScrollBar.OSGetPosition());
    else if (identifier == kTableHorizontalBar)
        firstVisibleColumn = horizontalScrollBar.OSGetPosition();
    XInvalidate();
}

void GUITable::XMouseWheel(int32_t dx, int32_t dy)
{
    // Vertical movement wins when the wheel reports both: dx 3 with dy 1 scrolls one step
    // vertically.
    const bool horizontal = dy == 0 && dx != 0;
    const int32_t steps = horizontal ? dx : dy;
    if (steps == 0 || !IsSelected())
        return;
    if (horizontal && horizontalScrollBar.GetPlatformBar() != nullptr)
    {
        StopLocalEdit(true);
        horizontalScrollBar.OSScrollBy(steps);
        // Read back from the bar rather than computed, so the table and the bar agree on the
        // position.
        firstVisibleColumn = horizontalScrollBar.OSGetPosition();
    }
    else if (verticalScrollBar.GetPlatformBar() != nullptr)
    {
        StopLocalEdit(true);
        verticalScrollBar.OSScrollBy(steps);
        SetStartIndex(verticalScrollBar.OSGetPosition());
    }
    XInvalidate();
}

uint32_t GUITable::RowsInHeight(double height) const
{
    // The negated tests also catch values that are not numbers, and a row height of zero never
    // reaches the division.
    if (!(rowHeight > 0.0) || !(height >= rowHeight))
        return 0;
    // Whole rows only: a height of 2.5 with rows of 0.2 gives 12. A quotient too large for the
    // integer is capped, since converting it would be undefined.
    const double rows = std::floor(height / rowHeight);
    return rows >= double(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                : uint32_t(rows);
}

uint32_t GUITable::GetVisibleRowCount() const
{
    return RowsInHeight(AreaRect(kAreaTableRowNumbers).GetHeight() -
                        AreaRect(kAreaTableHorizontalScrollbar).GetHeight());
}

// Redraws as little as possible after rows arrive: the vertical bar if its look changed, and the
// changed cells of one column. Whenever that is not enough or cannot be worked out, it invalidates
// the whole table.
void GUITable::InvalidateAppendedRows(const AppendedRowsRecord* record)
{
    GPage* page = GetOwningPage();
    // A partial redraw builds on an existing bitmap that is still up to date, and needs a row
    // height, a page and a vertical bar to compute the areas.
    if (record == nullptr || record->appendedOnly == 0 || record->firstRow < 0 || NeedsRedraw() ||
        !HasOffscreenBitmap() || rowHeight <= 0.0 || page == nullptr ||
        verticalScrollBar.GetPlatformBar() == nullptr)
    {
        XInvalidate();
        return;
    }
    const GRealRect bounds = GetXBounds();
    const double onePixel = page->GetDrawingContext()->DeviceToLogicalWidth(1.0);
    if (!(onePixel > 0.0) || !std::isfinite(onePixel))
    {
        XInvalidate();
        return;
    }

    // The row count sets the vertical bar's range, as a whole layout does.
    const uint32_t rows = GetRowCount();
    const uint32_t shown = GetVisibleRowCount();
    // All rows fit, so a scrolled table returns to the top; SetStartIndex invalidates everything,
    // which makes the partial areas pointless.
    if (rows <= shown && startIndex != 0)
    {
        SetStartIndex(0);
        return;
    }
    if (verticalScrollBar.GetMaximum() != rows - 1)
    {
        verticalScrollBar.OSSetEnabled(verticalScrollBar.OSGetPosition() != 0 || (rows > shown && shown != 0));
        verticalScrollBar.OSSetRange(0, rows - 1, shown);
        verticalScrollBar.OSSetPosition(startIndex);
        // Redrawn only when it changes (a thumb at its shortest stays as it
        // is while the rows grow); its frame reaches a pixel past its area.
        if (!verticalScrollBar.OSDrawsAsLastDrawn())
        {
            GRealRect bar = AreaRect(kAreaTableVerticalScrollbar);
            // A negative inset enlarges the rectangle.
            bar.InsetBy(-2.0 * onePixel);
            bar.Offset(bounds.left, bounds.top);
            XInvalidateArea(bar);
        }
    }

    // The new rows' cells in view, from the first changed row to the
    // column's end (an insertion moves the rows after it down).
    const uint32_t id = uint32_t(record->columnID);
    GColumn* column = FindColumnByID(id);
    // A column out of sight has no cells to redraw, but the bar above still had to follow the row
    // count.
    if (column == nullptr || !column->IsVisible() || !IsColumnShown(id))
        return;
    const uint32_t count = column->GetCellCount();
    // Rows scrolled off the top are skipped. With startIndex 100, 20 slots, first changed row 95
    // and 110 cells, the area runs from row 100 to row 109.
    const uint32_t first = std::max(uint32_t(record->firstRow), startIndex);
    const GRealRect cells = AreaRect(kAreaTableCells);
    const uint32_t slots = RowsInHeight(cells.bottom - cells.top);
    // The sum is taken in 64 bits, as startIndex plus slots could wrap in 32.
    if (first >= count || slots == 0 || first >= uint64_t(startIndex) + slots)
        return;
    const GRealRect top = GetCellRect(first, id);
    if (top.IsEmpty())
        return;
    uint32_t last = uint32_t(std::min<uint64_t>(count - 1, uint64_t(startIndex) + slots - 1));
    GRealRect bottom = GetCellRect(last, id);
    // GetCellRect is empty for a row that does not fit completely, so step up to the last one that
    // does, but not above first.
    while (bottom.IsEmpty() && last > first)
        bottom = GetCellRect(--last, id);
    GRealRect area = bottom.IsEmpty() ? top : GRealRect::Union(top, bottom);
    area.InsetBy(-onePixel);
    // Cut back to the cells after widening by a pixel, so the names and row numbers next to them
    // are not marked.
    area = GRealRect::Intersect(area, cells);
    area.Offset(bounds.left, bounds.top);
    XInvalidateArea(area);
}

void GUITable::ScrollRowIntoView(uint32_t n)
{
    // n counts from 1 and must not be 0, which would wrap to the largest row; callers with a row
    // index pass it plus one.
    const uint32_t r = n - 1;
    // The last whole row is the bound: a row cut off at the bottom scrolls.
    const uint32_t visible = std::max(GetVisibleRowCount(), 1u);
    // The unsigned difference is valid only after the first test has ruled out rows above the
    // view.
    if (startIndex <= r && r - startIndex < visible)
        return;
    // Ending the edit may touch the focus, so it is noted before and set again after.
    const bool focused = IsFocused();
    StopLocalEdit(true);
    SetFocused(focused);
    // Puts the row at the bottom of the view: with 10 visible rows, row index 20 gives a start of
    // 11, showing 11 to 20. Rows that fit in the first view scroll to the top.
    SetStartIndex(r < visible ? 0 : r + 1 - visible);
    XInvalidate();
}

// The results are positions in the list of visible shown columns, not column IDs. Both are
// kNoTableRow when no column is visible.
void GUITable::GetVisibleIndexRange(uint32_t* first, uint32_t* last) const
{
    OSAssert(first != nullptr && last != nullptr, "GUITable", "GetVisibleIndexRange", __LINE__);
    if (first == nullptr || last == nullptr)
        return;
    *first = kNoTableRow;
    *last = kNoTableRow;
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    if (visible.empty())
        return;
    if (!ScrollBarsShown())
    {
        *first = 0;
        *last = uint32_t(visible.size() - 1);
        return;
    }
    *first = *last = firstVisibleColumn;
    const double room = AreaRect(kAreaTableCells).GetWidth();
    double sum = 0.0;
    for (uint32_t i = firstVisibleColumn; i < visible.size(); ++i)
    {
        *last = i;
        sum += GetColumnWidth(visible[i]);
        // The column that overflows is left out, unless it is the first and would leave nothing.
        // With room for 3.0 and columns of 1.2, the third brings the sum to 3.6, so the range has
        // two columns.
        if (sum > room)
        {
            if (*last > *first)
                --*last;
            break;
        }
    }
}

// A column to the left becomes the first one; for a column to the right the view advances just far
// enough to show it.
void GUITable::ScrollColumnIntoView(uint32_t id)
{
    const int32_t index = GetVisibleColumnIndex(id);
    if (index < 0)
        return;
    const uint32_t i = uint32_t(index);
    uint32_t first = 0;
    uint32_t last = 0;
    GetVisibleIndexRange(&first, &last);
    if (i < first)
    {
        firstVisibleColumn = i;
        return;
    }
    // Widths differ, so the range is measured again after each step. The second test ends the loop
    // when the column itself is first.
    while (last < i && firstVisibleColumn < i)
    {
        ++firstVisibleColumn;
        GetVisibleIndexRange(&first, &last);
    }
}

// --- Hit tests ----------------------------------------------------------------------------------

uint32_t GUITable::RowAtPoint(const GRealPoint& point) const
{
    const GRealRect area = AreaRect(kAreaTableRowNumbers);
    // Only y is tested, so the same call serves points over the cells. The row height is checked
    // here because it divides below.
    if (rowHeight <= 0.0 || !IsValueBetween(area.top, point.y, area.bottom))
        return kNoTableRow;
    // A point 0.5 below the top, with rows of 0.2 and startIndex 10, is in row 12. The row may lie
    // past the last one with data.
    return uint32_t((point.y - area.top) / rowHeight) + startIndex;
}

// Walks the columns from the first visible one, adding up widths, and returns 0 when none is hit.
// The column depends on x alone; y matters only for the border band. onBorder and side may be null
// and are written only on a hit, so callers set them first.
uint32_t GUITable::ColumnAtPoint(const GRealPoint& point, bool* onBorder, int32_t* side) const
{
    const GRealRect names = AreaRect(kAreaTableColumnNames);
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    double x = names.left;
    for (size_t i = firstVisibleColumn; i < visible.size(); ++i)
    {
        if (x >= names.right)
            return 0;
        const double w = GetColumnWidth(visible[i]);
        const bool inNames = point.y >= names.top && point.y <= names.bottom;
        // When the caller asks for borders, a column in the names row reaches 0.1 past its right
        // edge. For a column from 1.0 to 2.0, a press at 2.05 thus resizes it instead of hitting
        // the next one.
        const bool hit = (onBorder != nullptr && inNames && point.x >= x && point.x <= x + w + kBorderBand) ||
                         (point.x >= x && point.x <= x + w);
        if (hit)
        {
            if (onBorder != nullptr)
                *onBorder = point.x >= x + w - kBorderBand && point.x <= x + w + kBorderBand;
            // 1 is the left half including the middle, 2 the right half.
            if (side != nullptr)
                *side = x + w / 2.0 >= point.x ? 1 : 2;
            return visible[i];
        }
        x += w;
    }
    return 0;
}

// Empty unless the row fits completely between the top and bottom of the cells and the column
// starts before the right edge. The width is not cut off, so the rectangle may extend past the
// cells on the right.
GRealRect GUITable::GetCellRect(uint32_t row, uint32_t columnID) const
{
    const GRealRect cells = AreaRect(kAreaTableCells);
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    double x = cells.left;
    for (size_t i = firstVisibleColumn; i < visible.size(); ++i)
    {
        if (x >= cells.right)
            break;
        const double w = GetColumnWidth(visible[i]);
        if (visible[i] == columnID)
        {
            // Must come before the subtraction below, which is unsigned and would wrap.
            if (row < startIndex)
                return GRealRect();
            const double top = cells.top + rowHeight * double(row - startIndex);
            if (top + rowHeight <= cells.bottom)
                return GRealRect(x, top, x + w, top + rowHeight);
            return GRealRect();
        }
        x += w;
    }
    return GRealRect();
}

int32_t GUITable::XGetCursor(const GXMouseEvent& event)
{
    const GRealRect names = AreaRect(kAreaTableColumnNames);
    if (!GRealRect::Contains(names, event.point))
        return 0;
    bool onBorder = false;
    // Uses the same border test as XMouseDown, so the cursor changes exactly where a press would
    // start a width drag.
    return ColumnAtPoint(event.point, &onBorder) != 0 && onBorder ? 7 : 0;
}

// --- Sizes --------------------------------------------------------------------------------------

double GUITable::GetRowNumberAreaWidth() const { return AreaRect(kAreaTableRowNumbers).GetWidth(); }

double GUITable::GetCellsAreaWidth() const { return AreaRect(kAreaTableCells).GetWidth(); }

// Size at which every visible column and all rows fit without scrolling. It also stores the result
// in fContentSize, so a call is more than a query.
GRealPoint GUITable::GetIdealSize()
{
    double width = GetRowNumberAreaWidth() + kScrollBarWidth;
    for (uint32_t id : GetVisibleShownColumns())
        width += GetColumnWidth(id);
    // Four row heights go on top of the data: 20 rows of 0.2 need 24 times 0.2, or 4.8.
    double height = double(GetRowCount() + 4) * rowHeight;
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // Without a document the height counts as 480, which meets the small-screen test below.
    const int32_t screenHeight = document != nullptr ? document->ScreenResolution.GetHeight() : 480;
    if (screenHeight <= 600 && fFontSpec.Size <= 11)
        height += 0.12;
    fContentSize = GRealPoint(width, height);
    return fContentSize;
}

GRealPoint GUITable::GetMinimumSize() const
{
    const double rowNumbers = GetRowNumberAreaWidth();
    // Fixed lower limits of 1.5 and 2.0 apply to small fonts: row numbers 0.8 wide give 1.2, so
    // the width is 1.5, while rows of 0.6 give a height of 2.4.
    return GRealPoint(1.5 * rowNumbers > 1.5 ? 1.5 * rowNumbers : 1.5, 4.0 * rowHeight > 2.0 ? 4.0 * rowHeight : 2.0);
}

// --- Marked cells -------------------------------------------------------------------------------

bool GUITable::IsMarkedCell(uint32_t row, uint32_t columnID) const
{
    // The pair is column first, row second, the reverse of the parameters.
    return std::find(markedCells.begin(), markedCells.end(), GTableCell(columnID, row)) != markedCells.end();
}

void GUITable::ClearMarkedCells()
{
    markedCells.clear();
    XInvalidate();
}

// Rebuilds the marks from the examine points of the graph and the graphs linked to it, then
// scrolls to one of the marked rows. A null ID just clears the marks.
void GUITable::MarkExaminedCells(const uint32_t* graphID)
{
    markedCells.clear();
    if (graphID == nullptr)
        return;
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(*graphID));
    uint32_t remembered = 0;
    bool haveRow = false;
    uint32_t longest = 0;
    if (graph != nullptr && graph->showPoints)
    {
        std::vector<uint32_t> graphs{*graphID};
        for (uint32_t id : graph->GetXLinkIDs())
            graphs.push_back(id);
        for (uint32_t id : graphs)
        {
            auto* linked = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
            if (linked == nullptr)
                continue;
            for (const GExamineEntry& point : linked->examinePoints)
            {
                if (point.row < 0)
                    continue;
                const uint32_t row = uint32_t(point.row);
                // A trace without an x column of its own uses the base column of its graph.
                const uint32_t xID = point.trace.first != 0 ? point.trace.first : linked->baseColumnID;
                const uint32_t yID = point.trace.second;
                if (IsColumnShown(xID))
                    markedCells.emplace_back(xID, row);
                if (IsColumnShown(yID))
                {
                    markedCells.emplace_back(yID, row);
                    GColumn* column = FindColumnByID(yID);
                    const uint32_t used = column != nullptr ? column->CountCellsToLastNonEmpty() : 0;
                    // Remembers the row of the y column with the most used cells. The first
                    // candidate counts even with no used cells, and a tie keeps the earlier one.
                    if (!haveRow || used > longest)
                        remembered = row, longest = used, haveRow = true;
                }
            }
        }
    }
    // Row 0 takes the fallback below, which scrolls to the first marked cell instead.
    if (haveRow && remembered != 0)
    {
        ScrollRowIntoView(remembered + 1);
        XInvalidate();
        return;
    }
    if (!markedCells.empty())
        ScrollRowIntoView(markedCells.front().second + 1);
    XInvalidate();
}

// --- Maximize -----------------------------------------------------------------------------------

bool GUITable::IsLargeEnoughForContent()
{
    // Computed before the early return, so fContentSize is refreshed even for a maximized table.
    const GRealPoint ideal = GetIdealSize();
    if (isMaximized)
        return false;
    const GRealRect bounds = GetXBounds();
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    const double pageBottom = page != nullptr ? page->GetXBounds().bottom : bounds.bottom;
    // The width must exceed the ideal, but a height that falls short is accepted when it comes
    // within 0.25 of the page's bottom position.
    return bounds.GetWidth() > ideal.x + 0.03 &&
           (bounds.GetHeight() >= ideal.y + 0.05 || bounds.GetHeight() >= pageBottom - 0.25);
}

// Grows the table towards its ideal size within the page, or goes back to the maximized bounds
// remembered by RestoreFromMaximize. Both ways end by telling the page and the table through
// posted messages and by focusing and selecting the table.
void GUITable::DoMaximizeTable()
{
    if (isMaximized)
        return;
    if (restorePending)
    {
        const GRealRect bounds = pendingRestoreBounds;
        pendingRestoreBounds = GRealRect();
        isMaximized = true;
        SetStartIndex(0);
        SetXBoundsAtLeastMinimum(bounds, true);
    }
    else
    {
        // Kept for RestoreFromMaximize, so it must be read before the bounds change.
        boundsBeforeMaximize = GetXBounds();
        GApplicationBrain* brain = GetAppBrain();
        GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
        const GRealRect p = page != nullptr ? page->GetXBounds() : GetXBounds();
        const GRealPoint ideal = GetIdealSize();
        const double iw = ideal.x;
        const double ih = ideal.y;
        GRealRect r = GetXBounds();
        // Asked before isMaximized is set, since the answer is false for any maximized table. A
        // table that is already large enough keeps its bounds.
        if (!IsLargeEnoughForContent())
        {
            isMaximized = true;
            // Stays false unless the receiver of the message sets it. While collecting, the table
            // takes the full page height, leaving room for rows to come.
            bool collecting = false;
            MessageToID(kStdTypeMBLBrain, kMsgIsCollecting, &collecting);
            const double v = ih + kMargin;
            // If the ideal width fits to the right of the current left edge, the table stays
            // there: left 1.0, width 4.0 and page right 8.0 give a right edge of 5.1.
            if (r.left + iw <= p.right - kMargin)
            {
                if (r.left < kMargin)
                    r.left = kMargin;
                r.right = r.left + iw + 0.1;
                // The top stays too if the ideal height fits below it; otherwise the table moves
                // up to the margin.
                if (!collecting && r.top + v <= p.bottom - kMargin)
                {
                    if (r.top < kMargin)
                        r.top = kMargin;
                    if (r.top + v > r.bottom - kMargin)
                        r.bottom = r.top + ih;
                    else if (r.bottom > p.bottom - kMargin)
                        r.bottom = p.bottom - kMargin;
                }
                else
                {
                    r.top = kMargin;
                    if (collecting)
                        r.bottom = p.bottom - kMargin;
                    else if (v > r.bottom)
                        r.bottom = std::min(v, p.bottom - kMargin);
                }
            }
            else
            {
                // Too wide for its place: start at the left margin and stop at the right one, so
                // columns beyond that need scrolling.
                r.left = kMargin;
                r.right = std::min(p.right - kMargin, kMargin + iw);
                r.top = kMargin;
                if (collecting)
                    r.bottom = p.bottom - kMargin;
                else if (kMargin + v > r.bottom - kMargin)
                    r.bottom = std::min(v, p.bottom - kMargin);
            }
        }
        SetXBoundsAtLeastMinimum(r, true);
        SetStartIndex(0);
        PostAsyncMessageToID(GetID(), kMsgTableRowsArrivedSelf, __FILE__, __func__, __LINE__);
        if (GPage* owner = GetOwningPage())
            PostAsyncMessageToID(owner->GetID(), kMsgTablePageMaximized, __FILE__, __func__, __LINE__);
    }
    if (GPage* owner = GetOwningPage())
        PostAsyncMessageToID(owner->GetID(), kMsgTablePageMaximized, __FILE__, __func__, __LINE__);
    PostAsyncMessageToID(GetID(), kMsgTablePageMaximized, __FILE__, __func__, __LINE__);
    SetFocused(true);
    SetSelected(true);
    XInvalidate();
}

// With remember, the maximized bounds are kept and the next DoMaximizeTable reuses them instead of
// computing new ones.
void GUITable::RestoreFromMaximize(bool remember)
{
    // Cleared even when the table is not maximized, so bounds remembered earlier are no longer
    // reused.
    restorePending = false;
    if (!isMaximized)
        return;
    restorePending = remember;
    // Read before the bounds change below.
    const GRealRect maximized = GetXBounds();
    isMaximized = false;
    if (!boundsBeforeMaximize.IsEmpty())
    {
        SetXBoundsAtLeastMinimum(boundsBeforeMaximize, true);
        XInvalidate();
        // The smaller table uncovers objects that it hid, so the whole page is redrawn.
        if (GPage* owner = GetOwningPage())
            owner->XInvalidateAllObjects();
    }
    if (remember)
        pendingRestoreBounds = maximized;
}

// --- Drop marker --------------------------------------------------------------------------------

void GUITable::XMouseExit()
{
    ClearHighlightedArea();
    dropHighlightLeft = 0;
    dropHighlightRight = 0;
}
