// The automatic arrangement of a page by kind of object, its cells and its
// command.
#include "tests/pages/PagesTestSupport.h"

#include "core/menus/GCommandDispatch.h"
#include "core/foundation/GStringTable.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{
// The page the expected cells are worked out on: 10 wide and 7.5 high, with y growing downwards.
const GRealRect kPage(0.0, 0.0, 10.0, 7.5);
// Gaps left inside a cell on each side: 0.0082 for graphs, 0.00615 for tables and 0.0041 for other
// objects. The expected cells are written without them, and the tests apply them through Inset.
const double kStack = 0.41 * 0.02;
const double kTableInset = 0.41 * 0.015;
const double kOtherInset = 0.41 * 0.01;

// The rectangle is taken by value, so the caller's cell stays as it was. Each side moves inwards
// by d.
GRealRect Inset(GRealRect r, double d)
{
    r.InsetBy(d);
    return r;
}

class ArrangeTest : public PageTest
{
protected:
    ArrangeTest()
    {
        Page()->SetXBounds(kPage);
        // Drops whatever setting up the page recorded, so a test that counts undo steps starts
        // from none.
        Brain()->ClearUndoHistory();
    }
    // Adds a table with the given number of columns, each 1 wide. The width matters beside graphs,
    // where it decides where the page is split.
    GUITable* Table(size_t columns = 0)
    {
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        EXPECT_NE(table, nullptr);
        Page()->AppendChild(table);
        table->SetXBounds(GRealRect(3, 3, 5, 5));
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < columns; ++i)
        {
            // These IDs are made up and no column is created for them; the table only needs
            // something to attach a width to.
            ids.push_back(100000 + uint32_t(i));
            table->SetColumnWidth(ids.back(), 1.0);
        }
        table->SetShownColumns(ids, false);
        return table;
    }
    // The starting bounds match no cell expected in these tests, so an object that was not moved
    // is noticed.
    ProbeObject* Object(int type) { return Add(GRealRect(4, 4, 5, 5), type); }
    GUIThermometer* Thermometer()
    {
        auto* thermometer = dynamic_cast<GUIThermometer*>(CreateUIObjectByType(kStdTypePageThermometer, Page()));
        EXPECT_NE(thermometer, nullptr);
        Page()->AppendChild(thermometer);
        thermometer->SetXBounds(GRealRect(4, 1, 5, 6));
        return thermometer;
    }
    // Sets the pending flag by hand and arranges at once, without the menu command or a drawing.
    // The arrangement must clear the flag itself.
    void Arrange()
    {
        Page()->autoArrangePending = true;
        Page()->DoAutoArrange();
        EXPECT_FALSE(Page()->autoArrangePending);
    }
};

// One expected cell: n is the number of cells in the region and i the index, from 0, of the one
// asked for.
struct CellCase
{
    int32_t n;
    int32_t i;
    GRealRect expected;   // before the inset
};
}   // namespace

TEST_F(ArrangeTest, RegionCellsSplitTheRegionByCount)
{
    const GRealRect r(0, 0, 8, 4);
    // A stack always has one column. With four cells in a height of 4 each is 1 high, so the last
    // one runs from 3 to 4.
    const CellCase stack[] = {{1, 0, r}, {2, 1, {0, 2, 8, 4}}, {4, 3, {0, 3, 8, 4}}};
    for (const CellCase& c : stack)
        ExpectRectNear(Inset(c.expected, kStack), GPage::HRegionPackStackOnly(c.n, c.i, r), "stack");
    // Cells go row by row. Three and seven stay in a single row, while four, six and eight are
    // split over two rows of equal length: with eight, index 4 opens the second row and is 8 / 4 =
    // 2 wide.
    const CellCase columns[] = {
        {3, 1, {8.0 / 3, 0, 16.0 / 3, 4}}, {4, 1, {4, 0, 8, 2}}, {4, 2, {0, 2, 4, 4}},
        {6, 5, {16.0 / 3, 2, 8, 4}},       {7, 6, {48.0 / 7, 0, 8, 4}}, {8, 4, {0, 2, 2, 4}},
    };
    for (const CellCase& c : columns)
        ExpectRectNear(Inset(c.expected, kTableInset), GPage::VRegionPack(c.n, c.i, r),
                       "columns " + std::to_string(c.n) + "/" + std::to_string(c.i));
    // The same split turned round: cells go column by column. Six make two columns of three, so
    // index 4 is the second cell of the second column, from 4/3 to 8/3 in height.
    const CellCase rows[] = {
        {3, 2, {0, 8.0 / 3, 8, 4}}, {4, 1, {0, 2, 4, 4}}, {4, 2, {4, 0, 8, 2}}, {6, 4, {4, 4.0 / 3, 8, 8.0 / 3}},
    };
    for (const CellCase& c : rows)
        ExpectRectNear(Inset(c.expected, kTableInset), GPage::HRegionPack(c.n, c.i, r),
                       "rows " + std::to_string(c.n) + "/" + std::to_string(c.i));
}

TEST_F(ArrangeTest, ALoneGraphFillsThePage)
{
    ProbeObject* graph = Object(kStdTypePageGraphCartesian);
    Arrange();
    ExpectRectNear(Inset(kPage, kStack), graph->GetXBounds(), "graph");
}

TEST_F(ArrangeTest, TablesTakeTheirWidthOnTheLeftAndGraphsStackOnTheRight)
{
    // Three different kinds of graph, to show that they form one group and are stacked in the
    // order they were added.
    ProbeObject* graphs[] = {Object(kStdTypePageGraphCartesian), Object(kStdTypePageGraphHistogram),
                             Object(kStdTypePageGraphFFT)};
    GUITable* table = Table(2);
    Arrange();
    // The width the table asks for: 2.05 for its two columns, then the row numbers, a fixed 0.15
    // and the frame.
    const double width = 2.05 + table->GetRowNumberAreaWidth() + 0.15 + table->GetFrameWidth();
    // The table gets the width it asks for, but no more than 0.4 of the page, which is 4 here. The
    // graphs take the rest.
    const double split = std::min(width / 10.0, 0.4) * 10.0;
    ExpectRectNear(Inset(GRealRect(0, 0, split, 7.5), kTableInset), table->GetXBounds(), "table");
    // Three graphs in a height of 7.5 make rows of 2.5.
    for (int i = 0; i < 3; ++i)
        ExpectRectNear(Inset(GRealRect(split, 2.5 * i, 10, 2.5 * (i + 1)), kStack), graphs[i]->GetXBounds(),
                       "graph " + std::to_string(i));
}

TEST_F(ArrangeTest, FourMetersBesideGraphsFillTheLeftQuarterColumnByColumn)
{
    ProbeObject* graph = Object(kStdTypePageGraphCartesian);
    ProbeObject* meters[] = {Object(kStdTypePageGauge), Object(kStdTypePageGauge), Object(kStdTypePageGauge),
                             Object(kStdTypePageGauge)};
    Arrange();
    ExpectRectNear(Inset(GRealRect(2.5, 0, 10, 7.5), kStack), graph->GetXBounds(), "graph");
    // Column-major: the first column is filled top to bottom first.
    const GRealRect cells[] = {{0, 0, 1.24, 3.74}, {0, 3.75, 1.24, 7.49}, {1.25, 0, 2.49, 3.74},
                               {1.25, 3.75, 2.49, 7.49}};
    // The strip of 2.5 by 7.5 holds two by two cells of 1.25 by 3.75. Each gives up 0.01 at its
    // right and bottom, hence 1.24 and 3.74, before the inset is taken off.
    for (int i = 0; i < 4; ++i)
        ExpectRectNear(Inset(cells[i], kOtherInset), meters[i]->GetXBounds(), "meter " + std::to_string(i));
}

TEST_F(ArrangeTest, ALoneMeterUnderATableTakesTheLowerHalfOfItsStripAtMostHalfAsTallAsWide)
{
    ProbeObject* graph = Object(kStdTypePageGraphCartesian);
    GUITable* table = Table(1);
    ProbeObject* meter = Object(kStdTypePageDigitalMeter);
    Arrange();
    // The split depends on the table's own width, so it is read back from the result: the table's
    // right edge plus the inset that was taken off it.
    const double split = table->GetXBounds().right + kTableInset;
    // The graph's left edge without its inset must give the same split, so the two regions meet
    // without a gap.
    EXPECT_NEAR(split, graph->GetXBounds().left - kStack, 1e-9);
    // The lower 0.35 of the page starts at 7.5 - 2.625 = 4.875, and its middle lies at 6.1875. The
    // table ends just above that line and the meter starts just below it.
    const double roTop = 7.5 - 0.35 * 7.5;
    const double middle = roTop + 0.5 * (7.5 - roTop);
    EXPECT_NEAR(middle - 0.02 - kTableInset, table->GetXBounds().bottom, 1e-9);
    const GRealRect m = meter->GetXBounds();
    EXPECT_NEAR(middle + kOtherInset, m.top, 1e-9);
    EXPECT_NEAR(kOtherInset, m.left, 1e-9);
    // Like other cells of this kind, the meter's cell gives up 0.01 at the right before its inset.
    EXPECT_NEAR(split - 0.01 - kOtherInset, m.right, 1e-9);
    EXPECT_NEAR(m.GetWidth() / 2.0, m.GetHeight(), 1e-9) << "cut to half its width";
}

TEST_F(ArrangeTest, TablesWithoutGraphsShareThePageInColumnsOrTwoRows)
{
    // A width of 14 makes seven columns exactly 2 wide.
    Page()->SetXBounds(GRealRect(0, 0, 14, 7.5));
    for (int count : {7, 6})
    {
        // The page is emptied so that the second round counts its six tables alone.
        Page()->DeleteAllChildren();
        std::vector<GUITable*> tables;
        for (int i = 0; i < count; ++i)
            tables.push_back(Table());
        Arrange();
        for (int i = 0; i < count; ++i)
        {
            // Seven tables stand in one row over the full height. Six stand in two rows of three:
            // table 4 has column 4 % 3 = 1 and the lower row, so it runs from 14/3 to 28/3 across
            // and from 3.75 to 7.5 down.
            const GRealRect expected = count == 7 ? GRealRect(2.0 * i, 0, 2.0 * (i + 1), 7.5)
                                                  : GRealRect(14.0 / 3 * (i % 3), i < 3 ? 0 : 3.75,
                                                              14.0 / 3 * (i % 3 + 1), i < 3 ? 3.75 : 7.5);
            ExpectRectNear(Inset(expected, kTableInset), tables[size_t(i)]->GetXBounds(),
                           std::to_string(count) + " tables, " + std::to_string(i));
        }
    }
}

TEST_F(ArrangeTest, TablesAndOthersWithoutGraphsShareThePageInHalves)
{
    GUITable* table = Table(1);
    ProbeObject* text = Object(kStdTypePageText);
    Arrange();
    // With no graph on the page it is cut across at half its height, 3.75. The table has the upper
    // half, and its column width plays no part.
    ExpectRectNear(Inset(GRealRect(0, 0, 10, 3.75), kTableInset), table->GetXBounds(), "table");
    // The text's cell is the lower half less 0.01 at the right and bottom.
    ExpectRectNear(Inset(GRealRect(0, 3.75, 9.99, 7.49), kOtherInset), text->GetXBounds(), "text");
}

TEST_F(ArrangeTest, ALockedGraphKeepsItsPlaceAndALockedMeterIsMoved)
{
    ProbeObject* first = Object(kStdTypePageGraphCartesian);
    ProbeObject* locked = Object(kStdTypePageGraphCartesian);
    ProbeObject* meter = Object(kStdTypePageDigitalMeter);
    // Both locks are set before arranging: the graph's lock is respected, the meter's is not.
    locked->SetLocked(true);
    meter->SetLocked(true);
    const GRealRect kept = locked->GetXBounds();
    Arrange();
    EXPECT_EQ(kept, locked->GetXBounds());
    // The unlocked graph gets only the upper half, so the locked one still counts as a row of the
    // stack although it is not moved into it.
    ExpectRectNear(Inset(GRealRect(2.5, 0, 10, 3.75), kStack), first->GetXBounds(), "first row");
    EXPECT_NE(GRealRect(4, 4, 5, 5), meter->GetXBounds());
    EXPECT_NEAR(kOtherInset, meter->GetXBounds().left, 1e-9);
}

TEST_F(ArrangeTest, HelpersAndSubordinatesKeepTheirBounds)
{
    ProbeObject* graph = Object(kStdTypePageGraphCartesian);
    // A kind that takes no part, as the analysis helpers.
    class Helper : public ProbeObject
    {
    public:
        using ProbeObject::ProbeObject;
        bool ParticipatesInAutoArrange() const override { return false; }
    };
    // Placed well away from any cell, so that its unchanged bounds show it was left out.
    auto* legend = new Helper(Page(), GRealRect(6, 6, 7, 7), kStdTypePageHelperLegend);
    Page()->AppendChild(legend);
    ProbeObject* owner = Object(kStdTypePageRectangle);
    // The note starts 0.2 to the right of its owner's corner and is 0.5 wide; both must survive
    // the owner's move.
    ProbeObject* note = AddSubordinate(owner, GRealPoint(0.2, 0.2), GRealPoint(0.5, 0.5));
    Arrange();
    // The layout is run after the arrangement so that the note is placed from its owner's new
    // bounds.
    LayOut();
    EXPECT_EQ(GRealRect(6, 6, 7, 7), legend->GetXBounds());
    // The subordinate follows its owner, keeping its offset and size.
    ExpectRectNear(Inset(GRealRect(0, 0, 2.49, 7.49), kOtherInset), owner->GetXBounds(), "owner");
    EXPECT_NEAR(owner->GetXBounds().left + 0.2, note->GetXBounds().left, 1e-9);
    EXPECT_NEAR(0.5, note->GetXBounds().GetWidth(), 1e-9);
    // The owner fills the whole left quarter and the graph the rest: neither the legend nor the
    // note was given a cell.
    ExpectRectNear(Inset(GRealRect(2.5, 0, 10, 7.5), kStack), graph->GetXBounds(), "graph");
}

TEST_F(ArrangeTest, FreeThermometersStandInAStripOfTheirOwn)
{
    GUIThermometer* a = Thermometer();
    GUIThermometer* b = Thermometer();
    ProbeObject* text = Object(kStdTypePageText);
    Arrange();
    const double strip = 1.2;   // one column of the default width
    // Two thermometers share the height of 7.5, so each is 3.75 high. Their cells are filled edge
    // to edge, without an inset.
    ExpectRectNear(GRealRect(10 - strip, 0, 10, 3.75), a->GetXBounds(), "first");
    ExpectRectNear(GRealRect(10 - strip, 3.75, 10, 7.5), b->GetXBounds(), "second");
    // The text ends left of the strip: 10 - 1.2 leaves 8.8, less gaps of 0.02 and 0.01 and its
    // inset.
    EXPECT_NEAR(10 - strip - 0.02 - 0.01 - kOtherInset, text->GetXBounds().right, 1e-9);

    // Beside graphs the strip comes first in the graphs' region.
    ProbeObject* graph = Object(kStdTypePageGraphCartesian);
    Arrange();
    // The text now has the left quarter, so the strip starts at 2.5 and the graph after it at 2.5
    // + 1.2 + 0.02 plus its inset, about 3.728.
    EXPECT_NEAR(2.5, a->GetXBounds().left, 1e-9);
    EXPECT_NEAR(2.5 + strip + 0.02 + kStack, graph->GetXBounds().left, 1e-9);
}

TEST_F(ArrangeTest, FreeThermometersOfAShortLastColumnStandInOrderFromItsTop)
{
    // Seven fit in a column of the page: the last three share the second.
    std::vector<GUIThermometer*> thermometers;
    for (int i = 0; i < 10; ++i)
        thermometers.push_back(Thermometer());
    // This test goes through the menu command and a drawing, so the order is checked along the
    // path a user takes.
    ASSERT_TRUE(DispatchMenuCommand(L"Auto", false));
    PageImage image(kPage, 10.0);
    Page()->DrawPageAndObjects(&image.context);
    // The strip's own left edge serves as the reference, so the test fixes the columns relative to
    // each other and not their place on the page.
    const GRealRect first = thermometers[0]->GetXBounds();
    EXPECT_NEAR(first.GetHeight(), 7.5 / 7, 1e-9);
    for (int i = 0; i < 7; ++i)
        ExpectRectNear(GRealRect(first.left, i * 7.5 / 7, first.right, (i + 1) * 7.5 / 7),
                       thermometers[size_t(i)]->GetXBounds(), "first column");
    // Thermometers 7 to 9 divide the full height by three, 2.5 each, instead of keeping the 7.5 /
    // 7 of the first column.
    for (int row = 0; row < 3; ++row)
        ExpectRectNear(GRealRect(first.right, row * 2.5, first.right + 1.2, (row + 1) * 2.5),
                       thermometers[size_t(7 + row)]->GetXBounds(), "second column");
}

TEST_F(ArrangeTest, ALinkedThermometerStandsAtItsGraph)
{
    auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
    ASSERT_NE(graph, nullptr);
    Page()->AppendChild(graph);
    graph->SetXBounds(GRealRect(1, 1, 6, 5));
    GUIThermometer* thermometer = Thermometer();
    // The link is made by ID. It takes the thermometer out of the free ones, so no strip is set
    // aside for it.
    thermometer->SetYLinkIDs({graph->GetID()});
    Arrange();
    const GRealRect g = graph->GetXBounds();
    // The thermometer takes 1.2 from the left of the graph's own cell. The graph starts after it
    // and a gap of 0.0082, at 0.0082 + 1.2 + 0.0082 = 1.2164.
    EXPECT_NEAR(Inset(kPage, kStack).left + 1.2 + 0.41 * 0.02, g.left, 1e-9);
    EXPECT_NEAR(Inset(kPage, kStack).left, thermometer->GetXBounds().left, 1e-9);
    EXPECT_NEAR(g.top, thermometer->GetXBounds().top, 1e-9);
}

TEST_F(ArrangeTest, TheCommandRecordsOneStepAndTheNextDrawingArranges)
{
    auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
    ASSERT_NE(graph, nullptr);
    Page()->AppendChild(graph);
    graph->SetXBounds(GRealRect(1, 1, 6, 5));
    const GRealRect before = graph->GetXBounds();
    ASSERT_TRUE(DispatchMenuCommand(L"Auto", false));
    EXPECT_TRUE(Page()->autoArrangePending);
    EXPECT_EQ(before, graph->GetXBounds()) << "nothing moves before the drawing";
    // Called a second time, now directly. Each call records one step, which makes the two counted
    // below.
    Page()->OnAutoArrange();
    EXPECT_EQ(2u, Brain()->GetUndoCount());
    EXPECT_EQ(ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"),
                         GetStringByKey(L"IDSX_AUTOARRANGE")),
              Brain()->GetUndoMenuText());
    PageImage image(kPage, 10.0);
    // Drawing the page carries out the pending arrangement before anything is checked.
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_FALSE(Page()->autoArrangePending);
    ExpectRectNear(Inset(kPage, kStack), graph->GetXBounds(), "graph");
    // The arrangement is undone as one step.
    Brain()->DoAppUndo();
    // The object is fetched again from the page, since undoing may have replaced it and the old
    // pointer must not be relied on.
    GUIObject* restored = Page()->GetDisplayList().front();
    EXPECT_EQ(before, restored->GetXBounds());
}
