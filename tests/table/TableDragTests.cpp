// The table's columns dragged and dropped, and its mouse drags: drops of
// columns and data sets, the insertion point while a drag moves over the
// column names, the column drag-out with its payload, width drags, cell
// blocks, the Shift anchor, auto-scroll pacing and the cancelled press.
#include "tests/table/TableTestSupport.h"

#include "core/pages/GDragInfo.h"
#include "core/foundation/GHooks.h"

namespace
{
// Three columns from two data sets, in the order A, B, C: A with 100 rows, B and C with three
// each. Press, Move and Release call the table's mouse handlers directly, without toolkit events,
// and keep the previous point and the first-move flag that those handlers expect.
class TableDragTest : public TableTest
{
protected:
    // 360 x 432 pixels are the table's 5 x 6 inches at 72 pixels an inch.
    TableDragTest() : image(360, 432)
    {
        run1 = NewDataSet(L"Run 1");
        std::vector<double> many;
        for (int i = 0; i < 100; ++i)
            many.push_back(i);
        a = NewColumn(run1, L"A", many);
        b = NewColumn(run1, L"B", {1, 2, 3});
        run2 = NewDataSet(L"Run 2");
        c = NewColumn(run2, L"C", {4, 5, 6});
        table = NewTable({a, b, c}, GRealRect(0.0, 0.0, 5.0, 6.0));
        Page()->SetXBounds(GRealRect(0.0, 0.0, 10.0, 10.0));
        // The point helpers read the laid-out areas and cell rectangles, so the layout comes
        // before any of them is used.
        Layout();
        // The tests compare the undo count with fixed numbers, so steps recorded by the set-up
        // must not be counted.
        Brain()->ClearUndoHistory();
    }
    ~TableDragTest() override
    {
        // A test's hook refers to a local variable of the test body, which is gone by the time
        // this runs.
        SetClockHook(nullptr);
        // Ends a press that a test left open, for example by returning early at a failed
        // assertion.
        table->XCancelMouseTracking(0);
    }
    void Layout() { table->ResizeElementAreas(&image.context); }
    std::vector<uint32_t> Order() const { return table->GetColumnIDs(); }
    std::vector<uint32_t> Ids(const std::vector<GStdObject*>& objects) const
    {
        std::vector<uint32_t> ids;
        for (GStdObject* object : objects)
            ids.push_back(object->GetID());
        return ids;
    }
    GRealRect Strip(const wchar_t* name) const { return table->GetAreas().at(name).rect; }
    // A point in the column-name strip over a column's left or right half.
    GRealPoint OnName(const GColumn* column, bool rightHalf) const
    {
        // Row 0 gives the horizontal place and the strip the vertical one, so row 0 has to be
        // among the shown rows. The shares 0.3 and 0.7 keep clear of the column borders: a column
        // from 1.0 to 2.0 gives 1.3 or 1.7.
        const GRealRect cell = table->GetCellRect(0, column->GetID());
        const GRealRect names = Strip(kAreaTableColumnNames);
        const double w = cell.right - cell.left;
        return GRealPoint(cell.left + (rightHalf ? 0.7 : 0.3) * w, (names.top + names.bottom) / 2.0);
    }
    GRealPoint RightOfColumns() const
    {
        const GRealRect names = Strip(kAreaTableColumnNames);
        // Just inside the strip's right end. This is past the last column as long as the columns
        // together are narrower than the strip.
        return GRealPoint(names.right - 0.05, (names.top + names.bottom) / 2.0);
    }
    GRealPoint AtCell(uint32_t row, const GColumn* column) const
    {
        const GRealRect cell = table->GetCellRect(row, column->GetID());
        return GRealPoint((cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0);
    }
    static GXMouseEvent Event(const GRealPoint& point, const wchar_t* area, bool down = true, bool shift = false)
    {
        // The area is taken as given and not looked up from the point, so a caller has to name the
        // one that fits the point.
        GXMouseEvent event;
        event.point = point;
        event.areaName = area;
        event.buttonDown = down;
        event.shift = shift;
        return event;
    }
    // Element-relative point to the page (the table sits at the origin).
    void Press(const GRealPoint& at, const wchar_t* area, bool shift = false)
    {
        table->XMouseDown(Event(at, area, true, shift));
        last = at;
        // Tells the next Move that it is the first one since the press.
        first = true;
    }
    void Move(const GRealPoint& at, const wchar_t* area)
    {
        // The handler gets the point of the previous call, so the member is overwritten after the
        // call and not before. The event has the button down and no Shift, even in a drag that
        // began with a Shift press.
        table->XMouseMoveWhileDown(Event(at, area), at, last, first);
        last = at;
        first = false;
    }
    void Release(const GRealPoint& at, const wchar_t* area, bool shift = false)
    {
        // Ends at the given point, with the last Press or Move as the previous one; the stored
        // point stays as it was.
        table->XMouseUp(Event(at, area, false, shift), at, last);
    }

    GraphImage image;
    GDataSet* run1 = nullptr;
    GDataSet* run2 = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GColumn* c = nullptr;
    GUITable* table = nullptr;
    // The point of the latest Press or Move.
    GRealPoint last;
    // True from a press until its first Move.
    bool first = true;
};

TEST_F(TableDragTest, ADropIsValidOnlyWhenSomeColumnWouldMove)
{
    const GRealPoint overB = OnName(b, false);
    struct Case
    {
        int kind;
        std::vector<uint32_t> ids;
        GRealPoint point;
        bool valid;
    };
    // The point over B means "ahead of B". C there turns A, B, C into A, C, B, so it is valid; A
    // and B there give the same order again. At the end, Run 1 brings A and B behind C, which is a
    // change, while Run 2 brings just C, which is last already.
    const Case cases[] = {
        {0, {c->GetID()}, overB, false},                 // not an ID list
        {2, {}, overB, false},                            // empty
        {2, {a->GetID()}, overB, false},                  // right ahead of B already
        {2, {b->GetID()}, overB, false},                  // B itself
        {2, {c->GetID()}, overB, true},
        {2, {a->GetID(), b->GetID()}, overB, false},
        {2, {c->GetID()}, RightOfColumns(), false},       // already last
        {2, {a->GetID()}, RightOfColumns(), true},
        {2, {run2->GetID()}, RightOfColumns(), false},    // its only column is last
        {2, {run1->GetID()}, RightOfColumns(), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(table->ValidateDragData(cases[i].kind, cases[i].ids, cases[i].point), cases[i].valid) << i;
    // Comes last because the cases need the columns. The point over B was worked out beforehand,
    // while B still had a cell.
    table->ClearColumns();
    EXPECT_TRUE(table->ValidateDragData(2, {c->GetID()}, overB)) << "an empty table takes any column";
}

TEST_F(TableDragTest, AcceptedDataGoesAheadOfTheColumnUnderThePointAndSelectsTheTable)
{
    GUIGraph2D* graph = NewGraph();
    // Another element is selected first, so the test can see the drop move the selection to the
    // table.
    graph->SetSelected(true);
    // Either half of A: ahead of A.
    EXPECT_FALSE(table->AcceptDragData(2, {c->GetID()}, OnName(a, true)));
    // AcceptDragData returns false for this drop too, although it moves C, so the order and the
    // undo count are what show the effect.
    EXPECT_EQ(Order(), Ids({c, a, b}));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_TRUE(table->IsSelected());
    EXPECT_FALSE(graph->IsSelected());
    // A drop that changes nothing records nothing.
    EXPECT_FALSE(table->AcceptDragData(2, {c->GetID()}, OnName(a, false)));
    EXPECT_EQ(Order(), Ids({c, a, b}));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    // A data set brings its columns; none is listed twice.
    EXPECT_FALSE(table->AcceptDragData(2, {run1->GetID()}, OnName(c, false)));
    // From C, A, B the data set's A and B move ahead of C. They leave their old places, so three
    // columns remain.
    EXPECT_EQ(Order(), Ids({a, b, c}));
}

TEST_F(TableDragTest, ADragEnteringMarksTheStripOfItsFirstIDWithItsSource)
{
    auto kindOf = [this](const wchar_t* name) { return table->GetAreas().at(name).dropKind; };
    // Both strips are set back before each case, so that a mark left by the case before cannot
    // pass for a new one.
    auto reset = [this]() {
        table->Area(kAreaTableColumnNames).dropKind = 0;
        table->Area(kAreaTableDataSetNames).dropKind = 0;
    };
    reset();
    GDragInfo fromElsewhere;
    // A column first and a data set second: the column strip alone is marked, so the later ID has
    // no say.
    fromElsewhere.SetIDs({a->GetID(), run2->GetID()});
    table->XPrepareDropAreas(&fromElsewhere);
    EXPECT_EQ(kindOf(kAreaTableColumnNames), 1);
    EXPECT_EQ(kindOf(kAreaTableDataSetNames), 0);

    reset();
    GDragInfo own;
    own.SetIDs({a->GetID()});
    // The same column ID as before, but with the table as the drag's source: the strip gets 5
    // where a drag from elsewhere gets 1.
    own.source = table;
    table->XPrepareDropAreas(&own);
    EXPECT_EQ(kindOf(kAreaTableColumnNames), 5);

    reset();
    GDragInfo dataSets;
    dataSets.SetIDs({run1->GetID()});
    table->XPrepareDropAreas(&dataSets);
    EXPECT_EQ(kindOf(kAreaTableColumnNames), 0);
    EXPECT_EQ(kindOf(kAreaTableDataSetNames), 1);

    reset();
    GDragInfo other;
    // The table's own ID is neither a column nor a data set, so both strips stay at 0.
    other.SetIDs({table->GetID()});
    table->XPrepareDropAreas(&other);
    EXPECT_EQ(kindOf(kAreaTableColumnNames), 0);
    EXPECT_EQ(kindOf(kAreaTableDataSetNames), 0);
}

// Here the half of the column matters, unlike in AcceptDragData, where either half means ahead of
// the column. A's right half and B's left half are the same gap, between A and B.
TEST_F(TableDragTest, MovingOverTheNamesFindsTheColumnsEitherSideOfTheInsertionPoint)
{
    GDragInfo drag;
    drag.SetIDs({c->GetID()});
    struct Case
    {
        GRealPoint point;
        // The IDs on both sides of the gap; 0 stands for no column there.
        uint32_t left, right;
    };
    const Case cases[] = {
        {OnName(a, false), 0, a->GetID()},
        {OnName(a, true), a->GetID(), b->GetID()},
        {OnName(b, false), a->GetID(), b->GetID()},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_TRUE(table->XDragOperationAllowedInArea(&drag, kAreaTableColumnNames,
                                                       Event(cases[i].point, kAreaTableColumnNames)))
            << i;
        EXPECT_EQ(table->GetDropHighlightLeft(), cases[i].left) << i;
        EXPECT_EQ(table->GetDropHighlightRight(), cases[i].right) << i;
        EXPECT_EQ(table->GetHighlightedArea(), kAreaTableColumnNames);
    }
    // Next to itself, or at the end where it is already: refused, no marker.
    for (const GRealPoint& at : {OnName(b, true), OnName(c, false), RightOfColumns()})
    {
        // These calls follow accepted ones that had set a marker, so they also show that a refusal
        // clears it. The right half of B and the left half of C are both the gap between B and C,
        // where C would not move.
        EXPECT_FALSE(table->XDragOperationAllowedInArea(&drag, kAreaTableColumnNames,
                                                        Event(at, kAreaTableColumnNames)));
        EXPECT_EQ(table->GetDropHighlightLeft(), 0u);
        EXPECT_EQ(table->GetDropHighlightRight(), 0u);
        EXPECT_TRUE(table->GetHighlightedArea().empty());
    }
    // Data sets, and any other strip, are refused.
    GDragInfo dataSet;
    // Run 2 is refused at a point where column C was accepted, so it is the kind of ID that
    // decides here.
    dataSet.SetIDs({run2->GetID()});
    EXPECT_FALSE(table->XDragOperationAllowedInArea(&dataSet, kAreaTableColumnNames,
                                                    Event(OnName(a, false), kAreaTableColumnNames)));
    EXPECT_FALSE(
        table->XDragOperationAllowedInArea(&drag, kAreaTableDataSetNames, Event(OnName(a, false), kAreaTableDataSetNames)));
}

TEST_F(TableDragTest, ADropWithoutARightColumnPutsEachColumnBehindItsOwnDataSet)
{
    GDragInfo drag;
    drag.SetIDs({a->GetID()});
    // Tracking comes first because the perform call takes no point: the place is the gap that
    // tracking marked.
    ASSERT_TRUE(
        table->XDragOperationAllowedInArea(&drag, kAreaTableColumnNames, Event(RightOfColumns(), kAreaTableColumnNames)));
    // The marker has C on its left, yet C belongs to Run 2. A therefore goes behind B, the last of
    // its own data set, and A, B, C becomes B, A, C.
    EXPECT_EQ(table->GetDropHighlightLeft(), c->GetID());
    EXPECT_TRUE(table->XDragPerformDropInArea(&drag, kAreaTableColumnNames));
    EXPECT_EQ(Order(), Ids({b, a, c})) << "behind B, the last column of Run 1, not at the end";
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    // The undo step is recorded before a refused drop too.
    GDragInfo dataSet;
    dataSet.SetIDs({run2->GetID()});
    EXPECT_FALSE(table->XDragPerformDropInArea(&dataSet, kAreaTableColumnNames));
    // The count goes from 1 to 2 although the order stays, so the undo count alone does not tell
    // whether a drop moved something.
    EXPECT_EQ(Brain()->GetUndoCount(), 2u);
    EXPECT_EQ(Order(), Ids({b, a, c}));
}

TEST_F(TableDragTest, DraggingColumnNamesOutCarriesTheHighlightedColumnsAndDropsOnTheTableItself)
{
    // A click on A's name and a Shift-click on B's highlight both.
    Press(OnName(a, false), kAreaTableColumnNames);
    Release(OnName(a, false), kAreaTableColumnNames);
    Press(OnName(b, false), kAreaTableColumnNames, true);
    Release(OnName(b, false), kAreaTableColumnNames, true);
    EXPECT_TRUE(table->IsWholeColumnSelected(a->GetID()));
    EXPECT_TRUE(table->IsWholeColumnSelected(b->GetID()));

    // The press is on a name that is already highlighted, so the move that follows takes the whole
    // highlight along and not B alone.
    Press(OnName(b, false), kAreaTableColumnNames);
    Move(OnName(b, true), kAreaTableColumnNames);
    ASSERT_NE(table->GetHeldDrag(), nullptr);
    EXPECT_EQ(*table->GetHeldDrag()->GetIDs(), Ids({a, b}));
    // The same two values that XPrepareDropAreas gives the column strip: 1 for a drag from
    // elsewhere, 5 for one from the table itself.
    EXPECT_EQ(table->GetHeldDrag()->offeredDropKinds, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorDragOther) << "several columns";
    table->XCancelMouseTracking(0);
    EXPECT_EQ(table->GetHeldDrag(), nullptr);
    // If this release still counted as a click on B, B alone would be highlighted and A would lose
    // its highlight.
    Release(OnName(b, true), kAreaTableColumnNames);
    EXPECT_TRUE(table->IsWholeColumnSelected(a->GetID())) << "a cancelled press selects nothing on release";

    // Another column's name drags that column alone; over the names it lands
    // where the marker shows.
    Press(OnName(c, false), kAreaTableColumnNames);
    Move(OnName(c, true), kAreaTableColumnNames);
    ASSERT_NE(table->GetHeldDrag(), nullptr);
    EXPECT_EQ(*table->GetHeldDrag()->GetIDs(), Ids({c}));
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorDragColumn);
    Move(OnName(a, true), kAreaTableColumnNames);   // enters the table as a target
    Move(OnName(a, false), kAreaTableColumnNames);  // tracks it
    // The marker appears with the second move, since the first one merely enters the target. The
    // left half of A puts the gap ahead of A, so the release gives C, A, B.
    EXPECT_EQ(table->GetDropHighlightRight(), a->GetID());
    Release(OnName(a, false), kAreaTableColumnNames);
    EXPECT_EQ(Order(), Ids({c, a, b}));
    EXPECT_EQ(table->GetHeldDrag(), nullptr);
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorArrow);
}

TEST_F(TableDragTest, AWidthDragFollowsTheMouseDownToATenthOfAnInchInOneUndoStep)
{
    const GRealRect names = Strip(kAreaTableColumnNames);
    // A hundredth of an inch inside A's right edge, close enough for the press to take hold of the
    // border and not of the name.
    const GRealPoint border(names.left + table->GetColumnWidth(a->GetID()) - 0.01, names.top + 0.05);
    Press(border, kAreaTableColumnNames);
    Move(GRealPoint(border.x + 0.25, border.y), kAreaTableColumnNames);
    // The width grows by the distance moved: 0.8 at the press plus 0.25 is 1.05.
    EXPECT_NEAR(table->GetColumnWidth(a->GetID()), 1.05, 1e-9);
    Move(GRealPoint(border.x - 2.0, border.y), kAreaTableColumnNames);
    // 0.8 - 2.0 would be negative, so the width stops at its lower limit of 0.1.
    EXPECT_DOUBLE_EQ(table->GetColumnWidth(a->GetID()), 0.1);
    Release(GRealPoint(border.x - 2.0, border.y), kAreaTableColumnNames);
    // Two moves changed the width, yet the whole press counts as one step.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}

TEST_F(TableDragTest, CellBlocksKeepTheirRowOrderAndTakeEitherColumnFirst)
{
    // The first corner is at the lower right, column C and row 7, the second at the upper left,
    // column A and row 3. The columns come out in table order, but the rows stay as given, so a
    // start row may be greater than its end row. Code that reads a selection has to allow for
    // that.
    table->SelectCellBlock(GTableCell(c->GetID(), 7), GTableCell(a->GetID(), 3));
    const GTableSelection& s = table->GetSelection();
    ASSERT_EQ(s.columns.size(), 3u);
    EXPECT_EQ(s.columns[0].columnID, a->GetID());
    EXPECT_EQ(s.columns[0].startRows, (std::vector<uint32_t>{7}));
    EXPECT_EQ(s.columns[0].endRows, (std::vector<uint32_t>{3}));
    EXPECT_EQ(s.columns[2].columnID, c->GetID());
    // No row or no column: the selection stays.
    table->SelectCellBlock(GTableCell(a->GetID(), kNoTableRow), GTableCell(b->GetID(), 2));
    // Column ID 0 names no column. Like the missing row in the call before, it leaves the three
    // selected columns alone.
    table->SelectCellBlock(GTableCell(0, 1), GTableCell(b->GetID(), 2));
    EXPECT_EQ(table->GetSelection().columns.size(), 3u);
}

TEST_F(TableDragTest, AShiftPressExtendsFromTheAnchorWhileItIsSelected)
{
    Press(AtCell(1, a), kAreaTableCells);
    Move(AtCell(2, b), kAreaTableCells);
    Release(AtCell(2, b), kAreaTableCells);
    EXPECT_TRUE(table->IsCellSelected(2, b->GetID()));
    // The anchor is the cell of the first press, row 1 of A, and not row 2 of B where that drag
    // ended. The new block runs from the anchor to row 4 of A, so B drops out and one column with
    // rows 1 to 4 is left.
    Press(AtCell(4, a), kAreaTableCells, true);
    Release(AtCell(4, a), kAreaTableCells, true);
    ASSERT_EQ(table->GetSelection().columns.size(), 1u);
    EXPECT_EQ(table->GetSelection().columns[0].startRows, (std::vector<uint32_t>{1}));
    EXPECT_EQ(table->GetSelection().columns[0].endRows, (std::vector<uint32_t>{4}));
    table->StopLocalEdit(false);

    // The anchor is no longer selected: a new block starts at the press.
    table->SetColumnSelection(c->GetID(), 0);
    Press(AtCell(2, b), kAreaTableCells, true);
    Move(AtCell(2, c), kAreaTableCells);
    Release(AtCell(2, c), kAreaTableCells, true);
    ASSERT_EQ(table->GetSelection().columns.size(), 2u);
    EXPECT_EQ(table->GetSelection().columns[0].columnID, b->GetID());
    EXPECT_EQ(table->GetSelection().columns[0].startRows, (std::vector<uint32_t>{2}));
}

TEST_F(TableDragTest, ACellDragOutsideTheCellsStartsOneTimerThatStopsOverACell)
{
    const GRealRect cells = Strip(kAreaTableCells);
    Press(AtCell(0, a), kAreaTableCells);
    // Right of the last column but inside the cells: nothing.
    Move(GRealPoint(cells.right - 0.05, AtCell(2, a).y), kAreaTableCells);
    EXPECT_FALSE(table->IsAutoScrolling());
    // The point lies below the cells, so the area passed is the background. This is what starts
    // the timer; the move before it, right of the columns but within the cells, did not.
    Move(GRealPoint(AtCell(0, a).x, cells.bottom + 0.2), kAreaBackground);
    ASSERT_TRUE(table->IsAutoScrolling());
    Move(GRealPoint(AtCell(0, a).x, cells.bottom + 0.6), kAreaBackground);
    EXPECT_TRUE(table->IsAutoScrolling());
    // Back over a cell the mouse can select by itself, and the timer stops. The next move starts
    // it again, so that the release has a running timer to stop.
    Move(AtCell(3, a), kAreaTableCells);
    EXPECT_FALSE(table->IsAutoScrolling());
    Move(GRealPoint(AtCell(0, a).x, cells.bottom + 0.6), kAreaBackground);
    Release(GRealPoint(AtCell(0, a).x, cells.bottom + 0.6), kAreaBackground);
    EXPECT_FALSE(table->IsAutoScrolling()) << "the release stops it";
}

TEST_F(TableDragTest, AutoScrollIsPacedByTheDistanceBelowTheCells)
{
    // The clock counts microseconds: the steps below multiply milliseconds by 1000.
    int64_t now = 1'000'000'000'000;
    SetClockHook([&now]() { return now; });
    const GRealRect cells = Strip(kAreaTableCells);
    const uint32_t shown = table->GetVisibleRowCount();
    ASSERT_GT(shown, 5u);
    // The ticks are sent by hand after the press, with no Move that would start the real timer, so
    // their times are exact.
    Press(AtCell(0, a), kAreaTableCells);
    struct Case
    {
        double below;
        int64_t paceMs;
        uint32_t rows;
    };
    // The farther below the cells, the shorter the pace. At the largest distance a tick scrolls
    // two rows.
    const Case cases[] = {{0.2, 333, 1}, {0.5, 100, 1}, {1.5, 10, 2}};
    for (const Case& k : cases)
    {
        const GRealPoint p(AtCell(0, a).x, cells.bottom + k.below);
        int msg = 584;
        GRealPoint q = p;
        // A first tick after the pace scrolls; one before it only selects.
        now += 400'000;
        // The 400 ms just added are longer than the slowest pace of 333 ms, so this tick scrolls
        // in every case, whatever the case before left behind. The start row is read after it.
        table->Message(msg, &q);
        const uint32_t start = table->GetStartIndex();
        now += (k.paceMs - 1) * 1000;
        // One millisecond short of the pace: for 0.2 inches this is 332 ms after the last scroll.
        table->Message(msg, &q);
        EXPECT_EQ(table->GetStartIndex(), start) << k.below;
        // One more millisecond completes the pace. The early tick must not have restarted the
        // wait, or this one would not scroll either.
        now += 1000;
        table->Message(msg, &q);
        EXPECT_EQ(table->GetStartIndex(), start + k.rows) << k.below;
        // The block reaches the row at the bottom edge.
        const GTableSelection& s = table->GetSelection();
        ASSERT_FALSE(s.columns.empty());
        EXPECT_EQ(s.columns[0].startRows, (std::vector<uint32_t>{0}));
        // The start was read before the last scroll, so this end row shows that the block grew
        // along with it. Row 0, where the press was, stays the other end although it may be
        // scrolled out of view.
        EXPECT_GE(s.columns[0].endRows[0], start + shown) << k.below;
    }
    // Never past the longest column's last row.
    const GRealPoint far(AtCell(0, a).x, cells.bottom + 1.5);
    GRealPoint q = far;
    // 200 ticks of two rows each would cover 400 rows, four times the length of column A, so the
    // scrolling is sure to meet its limit.
    for (int i = 0; i < 200; ++i)
    {
        // 10 ms, the full pace for this distance, so that each tick may scroll.
        now += 10'000;
        table->Message(584, &q);
    }
    // A has 100 rows. The last shown row may differ from it by one either way.
    EXPECT_LE(table->GetStartIndex() + shown, 101u);
    EXPECT_GE(table->GetStartIndex() + shown, 99u);
    Release(far, kAreaBackground);
}

TEST_F(TableDragTest, AutoScrollLeftOfTheFirstColumnGrowsTheBlockToIt)
{
    const GRealRect cells = Strip(kAreaTableCells);
    Press(AtCell(2, b), kAreaTableCells);
    // Left of the cells and level with row 4. No clock hook is set here, because the checks
    // concern the columns of the block and not the pace.
    GRealPoint q(cells.left - 0.3, AtCell(4, b).y);
    for (int i = 0; i < 3; ++i)
        table->Message(584, &q);
    EXPECT_EQ(table->GetFirstVisibleColumn(), 0u);
    // The press was in B. The block now has A as its first column although the mouse is not over a
    // cell of A.
    ASSERT_EQ(table->GetSelection().columns.size(), 2u);
    EXPECT_EQ(table->GetSelection().columns[0].columnID, a->GetID());
    Release(q, kAreaBackground);
}

TEST_F(TableDragTest, ASelectionOutsideTheShownRowsIsScrolledIntoView)
{
    const uint32_t shown = table->GetVisibleRowCount();
    // The rows are about 0.2 inches high, so fewer than 30 fit into the six inches and row 50
    // starts out of view.
    table->SetSelection(Selection({Range(a, 50, 52)}), 0);
    table->ScrollSelectionIntoView();
    // Together with the next check: the range's first row, 50, lies between the first shown row
    // and the last.
    EXPECT_LE(table->GetStartIndex(), 50u);
    EXPECT_GT(table->GetStartIndex() + shown, 50u);
    const uint32_t start = table->GetStartIndex();
    // A range touching the shown rows keeps them.
    table->SetSelection(Selection({Range(a, start + shown - 1, 99)}), 0);
    table->ScrollSelectionIntoView();
    EXPECT_EQ(table->GetStartIndex(), start);
}
}  // namespace
