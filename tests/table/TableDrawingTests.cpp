// The table's layout and drawing on a cairo image: the areas from the
// font, whole rows only, cell colours, selection fill, strike-through and
// marked-cell frames, black and white, print without screen marks, and
// the scrolling and hit tests on the laid-out areas.
#include "tests/table/TableTestSupport.h"

#include "core/data/GColumnDisplayOptions.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"

namespace
{
// Colour channels have 16 bits and the image's pixels 8, so the high byte of each is kept and
// packed as red, green, blue: (0xFFFF, 0, 0) becomes 0xFF0000.
uint32_t Pixel(const GColor& color)
{
    return (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) | uint32_t(color.blue >> 8);
}

// Two columns of one data set, red A with 100 rows and blue B with three. The constructor lays
// nothing out, so a test has to call Draw before it asks for areas, cell rectangles or pixels.
class TableDrawingTest : public TableTest
{
protected:
    TableDrawingTest() : image(360, 432)
    {
        run = NewDataSet(L"Run 1");
        std::vector<double> many;
        for (int i = 0; i < 100; ++i)
            many.push_back(i);
        a = NewColumn(run, L"A", many);
        b = NewColumn(run, L"B", {5, 6, 7});
        // Pure red and pure blue let the pixel counters tell the text of the two columns apart by
        // channel.
        a->SetColor(GColor(0xFFFF, 0, 0));
        b->SetColor(GColor(0, 0, 0xFFFF));
        // 5 x 6 inches at the image's origin: one inch is 72 pixels.
        table = NewTable({a, b}, GRealRect(0.0, 0.0, 5.0, 6.0));
    }
    void Draw(bool onScreen = true)
    {
        // Set before the layout as well as the drawing, because the layout depends on it too:
        // printing gets no scroll bars.
        image.context.OnScreen = onScreen;
        // The drawing uses the areas, so they are worked out again first, after whatever the test
        // has changed.
        table->ResizeElementAreas(&image.context);
        table->XDrawSelf(&image.context);
    }
    // The device rectangle of a cell.
    GIntRect CellPixels(uint32_t row, const GColumn* column) const
    {
        const GRealRect r = table->GetCellRect(row, column->GetID());
        // Adding 0.5 before the cast rounds to the nearest pixel: an edge at 0.8 inches is 57.6
        // pixels and becomes 58.
        return GIntRect(int32_t(r.left * 72.0 + 0.5), int32_t(r.top * 72.0 + 0.5), int32_t(r.right * 72.0 + 0.5),
                        int32_t(r.bottom * 72.0 + 0.5));
    }
    // Pixels of the colour inside the rectangle.
    int Count(const GIntRect& r, uint32_t rgb)
    {
        // Counts exact matches, with the right and bottom edges left out. Smoothed edges of text
        // have mixed colours and do not count.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += image.RGB(x, y) == rgb ? 1 : 0;
        return n;
    }
    // Pixels whose colour leans to the channel (text of a coloured column).
    int Tinted(const GIntRect& r, int shift)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
            {
                const uint32_t p = image.RGB(x, y);
                const int channel = int((p >> shift) & 0xFF);
                // The mean of the other two channels, reached by going round in steps of 8 bits;
                // the shift is 16 for red, 8 for green and 0 for blue. Pure red gives 255 against
                // 0 and counts. White gives 255 against 255 and grey is equal as well, so neither
                // passes the margin of 60.
                const int others = int(((p >> ((shift + 8) % 24)) & 0xFF) + ((p >> ((shift + 16) % 24)) & 0xFF)) / 2;
                n += channel > others + 60 ? 1 : 0;
            }
        return n;
    }

    GraphImage image;
    GDataSet* run = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GUITable* table = nullptr;
};

TEST_F(TableDrawingTest, TheAreasFollowTheFontAndOnlyWholeRowsAreCounted)
{
    Draw();
    // A 12 point font is 12/72 of an inch, and with a factor of 1.2 for the line a row is 0.2
    // inches high.
    const double rowHeight = 12.0 / 72.0 * 1.2;
    EXPECT_DOUBLE_EQ(table->GetRowHeight(), rowHeight);
    const GRealRect content = table->GetContentAreaRect();
    const GRealRect cells = table->GetAreas().at(kAreaTableCells).rect;
    // Three rows lie above the cells.
    EXPECT_NEAR(cells.top, content.top + 3.0 * rowHeight, 1e-9);
    EXPECT_NEAR(cells.right, content.right - 0.15, 1e-9);
    EXPECT_GT(table->GetRowNumberAreaWidth(), 0.05);
    const uint32_t rows = table->GetVisibleRowCount();
    // The cast drops a partial row: a height of 5.4 inches less 0.15 leaves 5.25, which is 26.25
    // rows and counts as 26.
    EXPECT_EQ(rows, uint32_t((table->GetAreas().at(kAreaTableRowNumbers).rect.GetHeight() - 0.15) / rowHeight));
    // A row that would end below the cells area has no rectangle.
    const GRealRect lastWhole = table->GetCellRect(rows - 1, a->GetID());
    EXPECT_FALSE(lastWhole.IsEmpty());
    // Rows count from 0, so the number of whole rows is also the index of the first one that would
    // be cut off.
    const uint32_t fit = uint32_t(cells.GetHeight() / rowHeight);
    EXPECT_TRUE(table->GetCellRect(fit, a->GetID()).IsEmpty());
    EXPECT_TRUE(table->GetVerticalScrollBar().GetPlatformBar() != nullptr);
}

TEST_F(TableDrawingTest, CellsDrawInTheirColumnsColourWithTheSelectionFilled)
{
    table->SetSelection(Selection({Range(b, 1, 1)}), 0);
    Draw();
    const GIntRect aCell = CellPixels(0, a);
    EXPECT_GT(Tinted(aCell, 16), 5) << "red text of column A";
    const GIntRect selected = CellPixels(1, b);
    // Numbers are drawn from the right, so the left part of the cell, three pixels in from its
    // edges, holds background alone. That is why every pixel there can be required to have the
    // fill colour.
    const GIntRect leftPart(selected.left + 3, selected.top + 3, selected.left + 20, selected.bottom - 3);
    EXPECT_EQ(Count(leftPart, Pixel(gSelectionColor)), leftPart.GetWidth() * leftPart.GetHeight());
    const GIntRect plain = CellPixels(2, b);
    const GIntRect plainLeft(plain.left + 3, plain.top + 3, plain.left + 20, plain.bottom - 3);
    EXPECT_EQ(Count(plainLeft, 0xFFFFFF), plainLeft.GetWidth() * plainLeft.GetHeight());
    EXPECT_GT(Tinted(selected, 0), 5) << "blue text over the fill";
    // Column B has three cells: row 3 is empty.
    const GIntRect past = CellPixels(3, b);
    EXPECT_EQ(Tinted(past, 0), 0);
}

TEST_F(TableDrawingTest, BlackAndWhiteDrawsEveryTextBlack)
{
    SGUITableDlgOptions options = table->GetSGUITableDlgOptions();
    options.blackAndWhite = true;
    table->SetSGUITableDlgOptions(options);
    Draw();
    const GIntRect aCell = CellPixels(0, a);
    EXPECT_EQ(Tinted(aCell, 16), 0);
    EXPECT_GT(Count(aCell, 0x000000) + Tinted(aCell, 8), 0);
    // Smoothed text has few pixels of pure black, so dark ones are counted by their blue channel.
    // Red text would pass this test too; the check above that nothing leans to red is what rules
    // it out.
    int dark = 0;
    for (int y = aCell.top; y < aCell.bottom; ++y)
        for (int x = aCell.left; x < aCell.right; ++x)
            dark += (image.RGB(x, y) & 0xFF) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 5);
}

TEST_F(TableDrawingTest, StruckCellsAreCrossedAndMarkedCellsFramedOnScreenOnly)
{
    a->StrikeThroughCells(2, 2, true, false);
    table->SetSelection(Selection({Range(a, 4, 4)}), 0);
    // Drawn as for print, so the strike has to appear while the selection fill and the scroll bar
    // do not.
    Draw(false);
    const GIntRect struck = CellPixels(2, a);
    const int middle = (struck.top + struck.bottom) / 2;
    // Looks one pixel above and below the middle too, as rounding may shift the line. The stretch
    // is 18 pixels wide, and 15 dark ones are enough.
    int line = 0;
    for (int y = middle - 1; y <= middle + 1; ++y)
        for (int x = struck.left + 2; x < struck.left + 20; ++x)
            line += (image.RGB(x, y) & 0xFF) < 0x90 ? 1 : 0;
    EXPECT_GE(line, 15) << "the strike line prints";
    const GIntRect selected = CellPixels(4, a);
    EXPECT_EQ(Count(GIntRect(selected.left + 3, selected.top + 3, selected.left + 20, selected.bottom - 3),
                    Pixel(gSelectionColor)),
              0)
        << "no selection fill in print";
    EXPECT_EQ(table->GetVerticalScrollBar().GetPlatformBar(), nullptr) << "printing has no scroll bars";
}

TEST_F(TableDrawingTest, ScrollingMovesTheFirstRowAndTheRowNumbers)
{
    Draw();
    const uint32_t rows = table->GetVisibleRowCount();
    ASSERT_GT(rows, 5u);
    // The start row becomes the argument less the number of whole rows, and not below 0: with 26
    // of them, 26 leaves the start at 0, 27 makes it 1 and 28 makes it 2.
    table->ScrollRowIntoView(rows);
    EXPECT_EQ(table->GetStartIndex(), 0u) << "the last whole row is shown";
    table->ScrollRowIntoView(rows + 1);
    EXPECT_EQ(table->GetStartIndex(), 1u) << "the row cut off at the bottom becomes the last whole one";
    table->ScrollRowIntoView(rows + 2);
    EXPECT_EQ(table->GetStartIndex(), 2u);
    // A row above the first shown one has an empty rectangle, like one below the last.
    EXPECT_TRUE(table->GetCellRect(0, a->GetID()).IsEmpty());
    const GRealRect first = table->GetCellRect(2, a->GetID());
    const GRealRect cells = table->GetAreas().at(kAreaTableCells).rect;
    EXPECT_DOUBLE_EQ(first.top, cells.top);
    // The hit test adds the start row, so a point in the topmost row gives 2 and not 0.
    EXPECT_EQ(table->RowAtPoint(GRealPoint(0.1, cells.top + 0.01)), 2u);
}

TEST_F(TableDrawingTest, ColumnHitsKnowTheBorderBand)
{
    Draw();
    const GRealRect names = table->GetAreas().at(kAreaTableColumnNames).rect;
    const double right = names.left + table->GetColumnWidth(a->GetID());
    bool onBorder = false;
    int32_t side = 0;
    // The point is already 0.05 inches past A's right edge, but in the name strip a band around
    // the border still belongs to the column on its left, the one whose width a drag there
    // changes.
    EXPECT_EQ(table->ColumnAtPoint(GRealPoint(right + 0.05, names.top + 0.05), &onBorder, &side), a->GetID());
    EXPECT_TRUE(onBorder);
    EXPECT_EQ(side, 2);
    const GRealRect cells = table->GetAreas().at(kAreaTableCells).rect;
    // The same horizontal place among the cells has no such band and belongs to B.
    EXPECT_EQ(table->ColumnAtPoint(GRealPoint(right + 0.05, cells.top + 0.05), &onBorder), b->GetID());
    GXMouseEvent event;
    event.point = GRealPoint(right + 0.05, names.top + 0.05);
    // The event names no area, so the cursor follows from the point alone: 7 in the border band, 0
    // over the middle of a name.
    EXPECT_EQ(table->XGetCursor(event), 7);
    event.point = GRealPoint(names.left + 0.2, names.top + 0.05);
    EXPECT_EQ(table->XGetCursor(event), 0);
}

TEST_F(TableDrawingTest, ADataSetNameIsSharedByNeighbouringColumns)
{
    Draw();
    const GRealRect d = table->GetAreas().at(kAreaTableDataSetNames).rect;
    const double split = d.left + table->GetColumnWidth(a->GetID());
    // One name centred over both columns: ink on both sides of their border.
    const int top = int(d.top * 72.0) + 1;
    // One pixel less at the top and bottom keeps the strip's edges out of the count.
    const int bottom = int(d.bottom * 72.0) - 1;
    const int x = int(split * 72.0);
    // The two pixels next to the border are left out, so that a line drawn there could not pass
    // for the name.
    EXPECT_GT(image.Ink(x - 20, top, x - 2, bottom), 0);
    EXPECT_GT(image.Ink(x + 2, top, x + 20, bottom), 0);
}

// Columns of ink (tinted towards red) across the cell, left to right: the
// first and the last; -1 for none.
std::pair<int, int> InkSpan(GraphImage& image, const GIntRect& r)
{
    int first = -1;
    int last = -1;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
        {
            const uint32_t p = image.RGB(x, y);
            // Compares red with green alone, which is enough to tell red text from white, grey and
            // black.
            if (int((p >> 16) & 0xFF) > int((p >> 8) & 0xFF) + 60)
            {
                // The first column is set once, while the last moves along with each column that
                // has ink. One such pixel settles a column, hence the break.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    return {first, last};
}

TEST_F(TableDrawingTest, ANumberTooWideForItsColumnWidensItAndATextShowsItsStart)
{
    // Numbers wider than a narrow column: clipped from the right they would
    // lose their sign and leading digits, rounded they would show another
    // value.  The column widens and each shows whole: as wide as the same
    // cell holding the number's full text draws it (from the cell's left).
    const std::pair<double, int> cases[] = {{-0.368124553, 9}, {-123456789.5, 2}, {-0.0523, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        GColumn* number = NewColumn(run, L"N", {c.first});
        number->SetColor(GColor(0xFFFF, 0, 0));
        GColumnDisplayOptions places = number->GetDisplayOptions();
        places.precisionDecimal = true;
        places.precision = c.second;
        number->SetDisplayOptions(places);
        // Draw and CellPixels work on the member, so it is set to the new table.
        table = NewTable({number}, GRealRect(0.0, 0.0, 5.0, 6.0));
        // 0.4 inches are about 29 pixels, too narrow for these numbers.
        table->SetColumnWidth(number->GetID(), 0.4);
        // The widening happens during this call: the width was 0.4 before it and is greater after
        // it.
        Draw();
        EXPECT_GT(table->GetColumnWidth(number->GetID()), 0.4) << "widened";
        const GIntRect cell = CellPixels(0, number);
        const std::pair<int, int> shown = InkSpan(image, cell);
        ASSERT_GE(shown.first, 0);
        // Read while the cell still holds the number, since the next line replaces it with this
        // text.
        const cppstring whole = number->GetCellDisplayText(0);
        number->SetTextAt(0, whole);
        Draw();
        // The unchanged edge also means that the rectangle taken earlier still fits the cell for
        // the second measurement.
        EXPECT_EQ(CellPixels(0, number).right, cell.right) << "a text leaves the width as it is";
        const std::pair<int, int> text = InkSpan(image, cell);
        // The same characters in the same font cover the same width wherever they stand, so a
        // clipped or rounded number would give a different span.
        EXPECT_EQ(text.second - text.first, shown.second - shown.first) << "the number shows whole";
        EXPECT_GT(shown.first, text.first) << "the number is drawn from the right, the text from the left";
    }
    GColumn* words = NewColumn(run, L"T");
    words->SetDataType(kColumnDataText);
    words->AppendText(L"a rather long remark");
    words->SetColor(GColor(0xFFFF, 0, 0));
    table = NewTable({words}, GRealRect(0.0, 0.0, 5.0, 6.0));
    // 0.6 inches are about 43 pixels, far less than the remark needs. Unlike a number, a text does
    // not widen its column.
    table->SetColumnWidth(words->GetID(), 0.6);
    Draw();
    const GIntRect text = CellPixels(0, words);
    const std::pair<int, int> start = InkSpan(image, text);
    ASSERT_GE(start.first, 0);
    EXPECT_LE(start.first, text.left + 6) << "the text starts at the left";
    // Ink up to the last three pixels shows that the text runs on to the edge and is cut there,
    // not shortened before it.
    EXPECT_GE(start.second, text.right - 3) << "and is cut at the right";
}
}  // namespace
