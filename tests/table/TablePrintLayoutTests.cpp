// The pagination of a table's printed data: row blocks of the lines a page
// holds, blocks side by side when narrow, wide tables continued on further
// pages that never mix blocks and always fit with their row numbers, widths
// cut to half the page, and pages laid out in order before the one drawn.
#include "tests/table/TableTestSupport.h"

#include "core/table/GXDataTablePrinter.h"

namespace
{
// Lays out and prints a table through GXDataTablePrinter and checks its segments, one for each
// column of each block, ordered by block and then by column. Preflight works out the blocks and
// the page count for a page rectangle, so the tests run it after choosing the columns and before
// reading results or drawing. The constructor measures the line height once, and Page turns a
// number of lines into a rectangle with it, so no test depends on a font size.
class TablePrintLayoutTest : public TableTest
{
protected:
    TablePrintLayoutTest() : image(1000, 1000, 1.0)
    {
        run = NewDataSet(L"Run 1");
        table = NewTable({});
        printer = std::make_unique<GXDataTablePrinter>(table);
        // One line's height, from a first layout.
        GColumn* probe = NewColumn(run, L"P", {1});
        table->SetShownColumns({probe->GetID()}, false);
        printer->Preflight(&image.context, GRealRect(0.0, 0.0, 500.0, 500.0));
        line = printer->GetLineHeight();
        // The table is left without columns; tests show their own, and the one for no columns
        // relies on this.
        table->SetShownColumns({}, false);
    }
    GColumn* Column(const cppstring& name, int rows, double first = 0.0)
    {
        std::vector<double> values;
        for (int i = 0; i < rows; ++i)
            values.push_back(first + i);
        return NewColumn(run, name, values);
    }
    void Show(const std::vector<GColumn*>& columns)
    {
        std::vector<uint32_t> ids;
        for (GColumn* c : columns)
            ids.push_back(c->GetID());
        table->SetShownColumns(ids, false);
    }
    // A page of the lines (and half a line more) and the width.
    GRealRect Page(int lines, double width) const { return GRealRect(0.0, 0.0, width, (lines + 0.5) * line); }

    GraphImage image;
    GDataSet* run = nullptr;
    GUITable* table = nullptr;
    std::unique_ptr<GXDataTablePrinter> printer;
    double line = 0.0;
};

TEST_F(TablePrintLayoutTest, TenRowsOnFiftyLinesMakeOneBlockOnOnePage)
{
    ASSERT_GT(line, 0.0);
    Show({Column(L"A", 10)});
    // Four of the 50 lines are not for rows, which leaves 46, so ten rows fit in one block.
    // lastRow is the last row itself, not one past it.
    printer->Preflight(&image.context, Page(50, 600.0));
    EXPECT_EQ(printer->GetPageCount(), 1u);
    ASSERT_EQ(printer->GetSegments().size(), 1u);
    EXPECT_EQ(printer->GetSegments()[0].firstRow, 0);
    EXPECT_EQ(printer->GetSegments()[0].lastRow, 9);
}

TEST_F(TablePrintLayoutTest, BlocksHoldTheLinesLessFourAndNarrowOnesGoSideBySide)
{
    Show({Column(L"A", 100), Column(L"B", 60)});
    // With 46 rows a block, the 100 rows split into 0 to 45, 46 to 91 and 92 to 99. B has 60 rows
    // but still gets a segment in the third block.
    printer->Preflight(&image.context, Page(50, 2000.0));
    const auto& s = printer->GetSegments();
    ASSERT_EQ(s.size(), 6u) << "three blocks of two columns";
    EXPECT_EQ(s[0].lastRow, 45);
    EXPECT_EQ(s[2].firstRow, 46) << "the second block's rows are numbered from 47";
    EXPECT_EQ(s[4].firstRow, 92);
    EXPECT_EQ(s[5].lastRow, 99);
    EXPECT_TRUE(printer->GetBlocksSideBySide());
    const double widest = printer->GetWidestBlock();
    // Finds the largest n for which n blocks, each with 0.5 of space, stay below the width. With a
    // widest block of 300, six need 1803 and seven 2103.5, so six fit in 2000. The page count is
    // the three blocks divided by n, rounded up.
    uint32_t across = 2;
    for (uint32_t n = 3; 2000.0 > n * widest + n * 0.5; ++n)
        across = n;
    EXPECT_EQ(printer->GetBlocksAcross(), across);
    EXPECT_EQ(printer->GetPageCount(), (3 + across - 1) / across);

    // Half of (width - 0.5) or more: one block a page.
    printer->Preflight(&image.context, Page(50, 2.0 * widest));
    // Twice the widest block leaves nothing for the 0.5: if that block is 300, the width is 600,
    // and half of 599.5 is below 300.
    EXPECT_FALSE(printer->GetBlocksSideBySide());
    EXPECT_EQ(printer->GetPageCount(), 3u);
}

TEST_F(TablePrintLayoutTest, AWideTableContinuesOnPagesThatFitWithTheirRowNumbers)
{
    std::vector<GColumn*> columns;
    for (int i = 0; i < 9; ++i)
        columns.push_back(Column(L"Column with a long name " + std::to_wstring(i), 30, 1e6));
    Show(columns);
    const GRealRect page = Page(20, 400.0);
    printer->Preflight(&image.context, page);
    const auto& s = printer->GetSegments();
    ASSERT_EQ(s.size() % 9, 0u);
    const uint32_t pages = printer->GetPageCount();
    EXPECT_GT(pages, s.size() / 9) << "every block needs more than one page";
    // Counts the segments placed by the pages so far. Page p owns those from here up to the new
    // GetSegmentsUsed, so the pages are drawn in order from 1 and each has to add at least one.
    uint32_t used = 0;
    for (uint32_t p = 1; p <= pages; ++p)
    {
        printer->DrawPage(p, false);
        ASSERT_GT(printer->GetSegmentsUsed(), used) << p;
        // Row numbers take up width on continued pages too, so each page's sum starts with them.
        double w = printer->GetRowNumberWidth();
        for (uint32_t i = used; i < printer->GetSegmentsUsed(); ++i)
        {
            w += s[i].width;
            EXPECT_EQ(s[i].firstRow, s[used].firstRow) << "page " << p << " mixes blocks";
        }
        EXPECT_LE(w, page.right - page.left) << "page " << p << " clips a column";
        used = printer->GetSegmentsUsed();
    }
    EXPECT_EQ(used, s.size()) << "every column of every block printed";
    printer->DrawPage(pages + 1, true);
    EXPECT_EQ(printer->GetSegmentsUsed(), used) << "no page past the count";
}

TEST_F(TablePrintLayoutTest, LongTextsAreCutToHalfThePageWidth)
{
    GColumn* notes = NewColumn(run, L"Notes");
    notes->SetCellFromText(0, cppstring(400, L'w'));
    Show({notes});
    // A page 300 wide caps a column at 150. MeasureColumnWidth takes the cap as its last argument,
    // where 0 means none; its rows 1 to 0 below are an empty range.
    printer->Preflight(&image.context, Page(50, 300.0));
    ASSERT_EQ(printer->GetSegments().size(), 1u);
    EXPECT_DOUBLE_EQ(printer->GetSegments()[0].width, 150.0);
    EXPECT_GT(printer->MeasureColumnWidth(notes->GetID(), 0, 0, 0.0), 150.0) << "uncut without a maximum";
    EXPECT_EQ(printer->MeasureColumnWidth(notes->GetID(), 1, 0, 150.0), 0.0) << "no rows";
    EXPECT_EQ(printer->MeasureColumnWidth(run->GetID(), 0, 0, 150.0), 0.0) << "not a column";
}

TEST_F(TablePrintLayoutTest, NoColumnsOrOnlyEmptyOnesHaveNoPagesAndATinyPageMakesOneBlock)
{
    printer->Preflight(&image.context, Page(50, 600.0));
    EXPECT_EQ(printer->GetPageCount(), 0u);
    GColumn* empty = NewColumn(run, L"E");
    Show({empty});
    printer->Preflight(&image.context, Page(50, 600.0));
    EXPECT_EQ(printer->GetPageCount(), 0u);
    // An ID that names no column has a segment of no width.
    table->SetShownColumns({run->GetID(), empty->GetID(), Column(L"A", 30)->GetID()}, false);
    // Three lines less the usual four leave no room for a row, so the rows are not split: one
    // block takes rows 0 to 29.
    printer->Preflight(&image.context, Page(3, 600.0));
    ASSERT_EQ(printer->GetSegments().size(), 3u) << "one block of all rows";
    EXPECT_EQ(printer->GetSegments()[2].lastRow, 29);
    EXPECT_EQ(printer->GetSegments()[0].width, 0.0);
    EXPECT_EQ(printer->GetPageCount(), 1u);
}

// On the sheet every row number sits in a box of its own: each edge of each
// box is drawn, in every block side by side, and none below a short block.
TEST_F(TablePrintLayoutTest, EveryPrintedRowNumberIsFramed)
{
    Show({Column(L"A", 40), Column(L"B", 40)});
    const GRealRect page = Page(20, 900.0);
    printer->Preflight(&image.context, page);
    const auto& s = printer->GetSegments();
    ASSERT_EQ(s.size(), 6u) << "blocks of 16, 16 and 8 rows";
    ASSERT_TRUE(printer->GetBlocksSideBySide());
    ASSERT_GE(printer->GetBlocksAcross(), 3u);
    printer->PrintPage(1, &image.context, page);
    const double numbers = printer->GetRowNumberWidth();
    // Left edge of the current block, moved on at the end of the loop by its row numbers, its two
    // columns and the 0.5 between blocks.
    double x = 0.0;
    for (size_t block = 0; block < 3; ++block)
    {
        const int rows = s[2 * block].lastRow - s[2 * block].firstRow + 1;
        const int middle = int(x + 0.5 * numbers);
        // Rows start four lines down, so edge k lies at 4 + k lines. A block of n rows has n + 1
        // edges: the third, with 8 rows, shows ink for k from 0 to 8 and none from 9 to 16.
        for (int k = 0; k <= 16; ++k)
        {
            const int y = int((4 + k) * line);
            EXPECT_EQ(image.Ink(middle - 1, y - 1, middle + 2, y + 2) > 0, k <= rows)
                << "block " << block << ", the edge above row " << k;
        }
        for (int k = 0; k < rows; ++k)
        {
            // Half a line down, between two horizontal edges, so that the ink found here belongs
            // to a vertical one.
            const int y = int((4.5 + k) * line);
            EXPECT_GT(image.Ink(int(x) - 1, y, int(x) + 1, y + 1), 0) << "block " << block << ", left of row " << k;
            EXPECT_GT(image.Ink(int(x + numbers) - 1, y, int(x + numbers) + 1, y + 1), 0)
                << "block " << block << ", right of row " << k;
        }
        x += numbers + s[2 * block].width + s[2 * block + 1].width + 0.5;
    }
}

TEST_F(TablePrintLayoutTest, PrintingALaterPageFirstLaysOutThePagesBeforeIt)
{
    Show({Column(L"A", 460)});
    const GRealRect page = Page(50, 120.0);
    printer->Preflight(&image.context, page);
    const uint32_t across = printer->GetBlocksAcross();
    ASSERT_GE(printer->GetPageCount(), 4u);
    // One column means one segment a block, so a full page p ends at p times across. If two blocks
    // fit, page 3 ends at 6, which needs pages 1 and 2 laid out first.
    printer->PrintPage(3, &image.context, page);
    EXPECT_EQ(printer->GetLastPageDrawn(), 3u);
    EXPECT_EQ(printer->GetSegmentsUsed(), 3u * across);
    printer->PrintPage(4, &image.context, page);
    EXPECT_EQ(printer->GetSegmentsUsed(), 4u * across);
    // An earlier page, or the same one again, is laid out afresh.
    for (uint32_t again : {2u, 2u, 1u})
    {
        // Going back starts the count over: with two blocks across, page 2 ends at 4 both times
        // and page 1 at 2, instead of going on from the 8 of page 4.
        printer->PrintPage(again, &image.context, page);
        EXPECT_EQ(printer->GetLastPageDrawn(), again);
        EXPECT_EQ(printer->GetSegmentsUsed(), again * across) << again;
    }
}
}  // namespace
