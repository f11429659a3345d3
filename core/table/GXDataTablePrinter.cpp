/*
 * Prints a data table on pages, as headers and rows of text in boxes. Preflight cuts the rows into
 * blocks that fit the page height, stores one measured segment per column and block, and counts
 * the pages by running DrawPage without drawing. PrintPage then has DrawPage choose the segments
 * that fit the width, and DrawSheet paints them. The passes share segmentsUsed, the index of the
 * next segment to print, so Preflight must run first and pages follow on from each other; a page
 * out of order makes PrintPage lay out the earlier ones again.
 */
#include "core/table/GXDataTablePrinter.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GUITable.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr int32_t kPrintFontSize = 8;
// Space between blocks printed side by side, in the units of the page rectangle. Preflight and
// DrawPage both count it.
constexpr double kPrintBlockGap = 0.5;
// The device units a right-aligned text keeps from its box's right edge.
constexpr double kCellInset = 4.0;
// Its extent gives the width of the row-number columns and, times 1.3, the height of a line.
const wchar_t kMeasureText[] = L"55555y";

// Columns without a data set all give 0, so neighbours of that kind fall into one header group.
uint32_t PrintedDataSetOf(uint32_t columnID)
{
    GColumn* column = FindColumnByID(columnID);
    GStdObject* owner = column != nullptr ? column->GetParent() : nullptr;
    return dynamic_cast<GDataSet*>(owner) != nullptr ? owner->GetID() : 0;
}

// The outlines of the boxes, and of the grids of boxes stacked line on line
// (an outline and the lines between its boxes), stroked together as one path.
struct StackedBoxes
{
    GRealRect outline;
    double lineHeight;
    // 0 means that no box was added and the outline is not set yet; Frames skips such a stack.
    uint32_t boxes;
};

// A stack of n boxes is drawn as its outline and n - 1 lines. Three boxes from top 10 with a line
// height of 2 get lines at 12 and 14.
void Frames(GXDrawingContext* context, const std::vector<GRealRect>& boxes, const std::vector<StackedBoxes>& stacks)
{
    if (boxes.empty() && stacks.empty())
        return;
    const GColor grey = GetStandardColor(44);
    GXStPen pen(context, grey, 0.0, kSolidPenStyle, grey, 1);
    for (const GRealRect& box : boxes)
        pen.OSRectangle(box);
    for (const StackedBoxes& stack : stacks)
    {
        if (stack.boxes == 0)
            continue;
        pen.OSRectangle(stack.outline);
        for (uint32_t k = 1; k < stack.boxes; ++k)
        {
            const double y = stack.outline.top + k * stack.lineHeight;
            pen.OSMoveTo(GRealPoint(stack.outline.left, y));
            pen.OSLineTo(GRealPoint(stack.outline.right, y));
        }
    }
}
}  // namespace

GXDataTablePrinter::GXDataTablePrinter(GUITable* owner) : table(owner)
{
    font = GetDefaultFontSpec(false);
    font.Size = kPrintFontSize;
}

GRealRect GXDataTablePrinter::LineBox(uint32_t line, double x, double width) const
{
    const double top = pageRect.top + line * lineHeight;
    return GRealRect(x, top, x + width, top + lineHeight);
}

void GXDataTablePrinter::Preflight(GXDrawingContext* drawing, const GRealRect& rect)
{
    context = drawing;
    pageRect = rect;
    segments.clear();
    pageCount = 0;
    segmentsUsed = 0;
    widestBlock = 0.0;
    // A null table is treated as one without columns. In that case, and without a context or any
    // filled cell, pageCount stays 0.
    const std::vector<uint32_t> columns = table != nullptr ? table->GetColumnIDs() : std::vector<uint32_t>();
    columnCount = uint32_t(columns.size());
    if (columns.empty() || context == nullptr)
        return;
    // DrawPage recognizes the end of a block by this ID, so the segments of each block must be
    // stored in this column order.
    lastColumnID = columns.back();
    const double W = pageRect.right - pageRect.left;
    const double H = pageRect.bottom - pageRect.top;
    const double maxWidth = 0.5 * W;
    GRealPoint extent;
    {
        GXStTextPen pen(context, font);
        extent = pen.OSGetStringExtent(kMeasureText);
    }
    lineHeight = 1.3 * extent.y;
    const int64_t lines = lineHeight > 0.0 && H > 0.0 ? int64_t(H / lineHeight) : 0;
    const int64_t R = lines - 5;
    uint32_t maxRows = 0;
    for (uint32_t id : columns)
        if (GColumn* column = FindColumnByID(id))
            maxRows = std::max(maxRows, column->CountCellsToLastNonEmpty());
    if (maxRows == 0)
        return;
    rowNumberWidth = extent.x;
    // A page too small for five lines makes one block of all rows.
    int64_t first = 0;
    int64_t last = 0;
    // With 100 rows and R at 45 the blocks are 0 to 45, 46 to 91 and 92 to 99. When R is negative,
    // last is already the final row after one pass and the loop ends.
    do
    {
        const int64_t end = first + R;
        last = end < 0 ? int64_t(maxRows) - 1 : std::min<int64_t>(end, int64_t(maxRows) - 1);
        double blockWidth = rowNumberWidth;
        for (uint32_t id : columns)
        {
            TablePrintSegment segment;
            segment.firstRow = int32_t(first);
            segment.lastRow = int32_t(last);
            segment.columnID = id;
            // Measured over this block's rows only, so the same column can be wider in one block
            // than in another.
            segment.width = MeasureColumnWidth(id, segment.firstRow, segment.lastRow, maxWidth);
            segments.push_back(segment);
            blockWidth += segment.width;
        }
        widestBlock = std::max(widestBlock, blockWidth);
        first = first + R + 1;
    } while (int64_t(maxRows) > last + 1 && first > last);

    // Two blocks fit if twice the widest plus one gap is within W. With W 7.5, a widest block of
    // 1.5 passes; three then need 4.5 + 1.5 = 6 and fit, four need 6 + 2 = 8 and do not, so
    // blocksAcross is 3.
    if (widestBlock > 0.5 * (W - kPrintBlockGap))
    {
        blocksSideBySide = false;
        blocksAcross = 1;
    }
    else
    {
        blocksSideBySide = true;
        blocksAcross = 2;
        for (uint32_t n = 3; W > n * widestBlock + n * kPrintBlockGap; ++n)
            blocksAcross = n;
    }
    // The pages are counted by laying them out, so that every segment has a
    // page even where a wide block does not share its pages evenly.
    const uint32_t used = segmentsUsed;
    const uint32_t drawn = lastPageDrawn;
    // DrawPage refuses pages above pageCount, so the limit is lifted to the largest value while
    // counting. The loop ends because each call takes at least one segment.
    pageCount = uint32_t(-1);
    uint32_t pages = 0;
    while (segmentsUsed < segments.size())
        DrawPage(++pages, false);
    pageCount = std::max(pages, 1u);
    // Counting ran the index to the end of the segments. If it were left there, a first page that
    // follows in order would find nothing to print.
    segmentsUsed = used;
    lastPageDrawn = drawn;
}

// Returns the widest of the cells and the three header texts, capped at maxWidth; a maxWidth of 0
// or less means no cap. A missing column or an empty row range gives 0.
double GXDataTablePrinter::MeasureColumnWidth(uint32_t columnID, int32_t firstRow, int32_t lastRow, double maxWidth)
{
    GColumn* column = FindColumnByID(columnID);
    if (column == nullptr || firstRow > lastRow || context == nullptr)
        return 0.0;
    // Widths as drawn, the trailing blanks included: a cell with the inset
    // it is drawn with, a name in the bold of the headers.
    double widest = 0.0;
    {
        GXStTextPen pen(context, font);
        // The inset is fixed in device units, so it has to be converted for the context in use.
        const double inset = context->DeviceToLogicalWidth(kCellInset);
        for (int32_t row = firstRow; row <= lastRow; ++row)
        {
            widest = std::max(widest, pen.OSGetStringDrawnWidth(column->GetCellDisplayText(uint32_t(row)) + L" ") + inset);
            // The result is capped anyway, so the remaining rows of a long column need no
            // measuring.
            if (maxWidth > 0.0 && widest > maxWidth)
                break;
        }
    }
    GXStTextPen pen(context, HeaderFont());
    const cppstring blanks(4, L' ');
    if (GDataSet* dataSet = dynamic_cast<GDataSet*>(column->GetParent()))
        widest = std::max(widest, pen.OSGetStringDrawnWidth(dataSet->GetName() + blanks));
    if (!column->GetName().empty())
        widest = std::max(widest, pen.OSGetStringDrawnWidth(column->GetName() + blanks));
    if (!column->GetUnits().empty())
        widest = std::max(widest, pen.OSGetStringDrawnWidth(column->GetUnits() + blanks));
    return maxWidth > 0.0 ? std::min(widest, maxWidth) : widest;
}

// Collects what DrawSheet prints for one segment. If the column no longer exists, text is left as
// it was passed in.
void GXDataTablePrinter::MakeSegmentText(uint32_t columnID, double width, const TablePrintSegment& segment, double x,
                                         TablePrintColumnText* text)
{
    GColumn* column = FindColumnByID(columnID);
    if (text == nullptr || column == nullptr)
        return;
    auto* dataSet = dynamic_cast<GDataSet*>(column->GetParent());
    text->dataSetName = dataSet != nullptr ? dataSet->GetName() : cppstring();
    text->columnName = column->GetName();
    text->units = column->GetParenthesizedUnits();
    text->cells.clear();
    text->struck.clear();
    for (int32_t row = segment.firstRow; row <= segment.lastRow; ++row)
    {
        // cells and struck grow in step: index 0 in both is the segment's first row, and DrawSheet
        // relies on that.
        text->cells.push_back(column->GetCellDisplayText(uint32_t(row)));
        text->struck.push_back(column->GetCellState(uint32_t(row)) == kCellStateStruckOut);
    }
    text->x = x;
    text->width = width;
}

// Chooses the segments for one page and moves segmentsUsed past them. Both modes make the same
// choice, so the pages counted in Preflight match those drawn.
void GXDataTablePrinter::DrawPage(uint32_t page, bool draw)
{
    if (pageCount < page || segmentsUsed >= segments.size())
        return;
    const double W = pageRect.right - pageRect.left;
    // The page's segments; the row-number columns count in the fit, so no
    // printed column is cut at the page's edge.
    std::vector<size_t> chosen;
    double w = 0.0;
    uint32_t blocksDone = 0;
    bool blockStarts = true;
    for (size_t i = segmentsUsed; i < segments.size(); ++i)
    {
        const TablePrintSegment& segment = segments[i];
        // The row numbers take width at the start of the page, also when a wide block continues
        // there, and before each further block if blocks stand side by side. The drawing part
        // below adds its number columns under the same conditions.
        const double numbers = blockStarts && (chosen.empty() || blocksSideBySide) ? rowNumberWidth : 0.0;
        // The first segment is accepted whatever its width, or a column too wide for the page
        // would stop the layout for good. An exact fit is allowed: 5 + 0.5 + 2 on a width of 7.5
        // stays on the page.
        if (!chosen.empty() && w + numbers + segment.width > W)
            break;
        chosen.push_back(i);
        w += numbers + segment.width;
        blockStarts = false;
        if (segment.columnID == lastColumnID)
        {
            // A block that has the page to itself ends the page, even if there is room for more.
            if (blocksAcross <= 1)
                break;
            w += kPrintBlockGap;
            blockStarts = true;
            if (++blocksDone >= blocksAcross)
                break;
        }
        if (!(w < W))
            break;
    }
    if (draw && context != nullptr)
    {
        // Sized in advance, because the sheet columns keep pointers to these elements and a
        // growing vector would invalidate them.
        std::vector<TablePrintColumnText> texts(chosen.size());
        std::vector<SheetColumn> columns;
        size_t numberColumns = 0;
        double x = pageRect.left;
        double groupStart = x;
        double groupWidth = 0.0;
        for (size_t k = 0; k < chosen.size(); ++k)
        {
            const TablePrintSegment& segment = segments[chosen[k]];
            const bool afterBlock = k > 0 && segments[chosen[k - 1]].columnID == lastColumnID;
            if (k == 0 || (blocksSideBySide && afterBlock))
            {
                // A null text marks a row-number column. Its running index must follow the order
                // in which DrawSheet builds its list of number stacks.
                columns.push_back(SheetColumn{&segment, nullptr, x, numberColumns++});
                x += rowNumberWidth;
                groupStart = x;
                groupWidth = 0.0;
            }
            TablePrintColumnText& text = texts[k];
            MakeSegmentText(segment.columnID, segment.width, segment, x, &text);
            groupWidth += segment.width;
            const bool ends = segment.columnID == lastColumnID;
            // Neighbouring columns of one data set share a header box, which closes at the page's
            // end, at a block's end or before another data set. The size test comes first so that
            // chosen[k + 1] is not read past the end.
            const bool closes = k + 1 == chosen.size() || (blocksSideBySide && ends) ||
                                PrintedDataSetOf(segments[chosen[k + 1]].columnID) != PrintedDataSetOf(segment.columnID);
            if (closes)
            {
                // The closing column carries the box for the whole group. If columns of widths 1
                // and 2 share a data set and start at 0.5, the second one gets start 0.5 and width
                // 3, and the next group starts at 3.5.
                text.groupStart = groupStart;
                text.groupWidth = groupWidth;
                groupStart += groupWidth;
                groupWidth = 0.0;
            }
            else
                text.dataSetName.clear();
            columns.push_back(SheetColumn{&segment, &text, x, 0});
            x += segment.width;
            if (blocksSideBySide && ends)
            {
                x += kPrintBlockGap;
                groupStart += kPrintBlockGap;
            }
        }
        DrawSheet(columns);
    }
    // Done in both modes, since the next page starts from here.
    segmentsUsed += uint32_t(chosen.size());
    lastPageDrawn = page;
}

// Line height, segment widths and blocks per page still come from Preflight, so rect should have
// the size that was given there.
void GXDataTablePrinter::PrintPage(uint32_t page, GXDrawingContext* drawing, const GRealRect& rect)
{
    context = drawing;
    pageRect = rect;
    // A page that does not follow the last one (a copy drawn again, sheets
    // in reverse, a later page first) is laid out afresh from the first.
    if (page != lastPageDrawn + 1)
    {
        // To print page 5 after page 2, pages 1 to 4 are laid out without drawing, which leaves
        // segmentsUsed at the start of page 5.
        segmentsUsed = 0;
        for (uint32_t p = 1; p < page; ++p)
            DrawPage(p, false);
    }
    DrawPage(page, true);
}

// Used both for measuring in MeasureColumnWidth and for drawing, so that bold names are measured
// as they are printed.
GFontSpec GXDataTablePrinter::HeaderFont() const
{
    GFontSpec header = font;
    header.Justification = kJustifyCenter;
    header.VerticalJustification = 1;
    header.Styles[kFontStyleBold] = true;
    return header;
}

// Needs a context, which DrawPage tests before the call.
void GXDataTablePrinter::DrawSheet(const std::vector<SheetColumn>& columns)
{
    // The headers, then the body line by line across the sheet, then the
    // frames and strike-through lines in one pen each: the sheet's drawing
    // goes from text to lines a few times, not at every cell, and the texts
    // of a line follow each other.
    std::vector<GRealRect> frames;
    {
        GXStTextPen pen(context, HeaderFont());
        for (const SheetColumn& column : columns)
        {
            const TablePrintColumnText* text = column.text;
            if (text == nullptr)
                continue;
            // DrawPage cleared the name in all but the closing column of each group, so a shared
            // name is printed once.
            if (!text->dataSetName.empty())
            {
                const GRealRect box = LineBox(1, text->groupStart, text->groupWidth);
                pen.OSDrawStringAtPoint(text->dataSetName, box, box);
                frames.push_back(box);
            }
            const GRealRect name = LineBox(2, text->x, text->width);
            pen.OSDrawStringAtPoint(text->columnName, name, name);
            const GRealRect units = LineBox(3, text->x, text->width);
            if (!text->units.empty())
                pen.OSDrawStringAtPoint(text->units, units, units);
            frames.push_back(GRealRect(name.left, name.top, name.right, units.bottom));
        }
    }
    // The row numbers' boxes, column by column: one grid each.
    std::vector<StackedBoxes> numbers;
    // One entry per row-number column, in sheet order, so that column.numbers indexes the right
    // one.
    for (const SheetColumn& column : columns)
        if (column.text == nullptr)
            numbers.push_back(StackedBoxes{GRealRect(), lineHeight, 0});
    std::vector<GRealRect> struck;
    {
        GFontSpec body = font;
        body.Justification = kJustifyRight;
        body.VerticalJustification = 1;
        GXStTextPen pen(context, body);
        std::vector<const GColumn*> printed;
        // Looked up once per column and not for every cell. Row-number columns get a null entry to
        // keep the indexes equal to those of columns.
        for (const SheetColumn& column : columns)
            printed.push_back(column.text != nullptr ? FindColumnByID(column.segment->columnID) : nullptr);
        // Has no fixed end: it stops after the first line on which no column printed anything,
        // being either past its rows or below the page.
        for (uint32_t line = 0;; ++line)
        {
            bool more = false;
            for (size_t c = 0; c < columns.size(); ++c)
            {
                const SheetColumn& column = columns[c];
                if (column.text == nullptr)
                {
                    const int32_t row = column.segment->firstRow + int32_t(line);
                    if (row > column.segment->lastRow)
                        continue;
                    const GRealRect box = LineBox(4 + line, column.x, rowNumberWidth);
                    // Matters when the page was too short for five lines and one block holds all
                    // rows; those below the edge are left out.
                    if (box.bottom > pageRect.bottom)
                        continue;
                    // Rows are stored from 0 and printed from 1.
                    pen.OSDrawStringAtPoint(ConvertUnsignedLongToString(uint32_t(row) + 1), box, box);
                    StackedBoxes& stack = numbers[column.numbers];
                    // The first box sets the whole outline, later ones only move its bottom down.
                    if (stack.boxes++ == 0)
                        stack.outline = box;
                    stack.outline.bottom = box.bottom;
                    more = true;
                    continue;
                }
                const TablePrintColumnText& text = *column.text;
                if (line >= text.cells.size())
                    continue;
                const GRealRect box = LineBox(4 + line, text.x, text.width);
                if (box.bottom > pageRect.bottom)
                    continue;
                const uint32_t row = uint32_t(column.segment->firstRow) + line;
                // DrawIfTextCell gets the first try at the cell. The plain text is drawn if it
                // returns false or the column was not found.
                if (printed[c] == nullptr ||
                    !GUITable::DrawIfTextCell(context, body, printed[c], row, text.cells[line], box, box))
                    pen.OSDrawStringAtPoint(text.cells[line], box, box);
                if (line < text.struck.size() && text.struck[line])
                    struck.push_back(box);
                more = true;
            }
            if (!more)
                break;
        }
    }
    // Comes after both text pens have gone out of scope, so the text and line pens do not overlap.
    Frames(context, frames, numbers);
    if (!struck.empty())
    {
        const GColor black = GetStandardColor(46);
        GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 1);
        for (const GRealRect& box : struck)
        {
            const double middle = (box.top + box.bottom) * 0.5;
            pen.OSMoveTo(GRealPoint(box.left, middle));
            pen.OSLineTo(GRealPoint(box.right, middle));
        }
    }
}
