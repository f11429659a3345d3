// A data table shown in the page window: pointer events put to the canvas
// reach the table through the page; a click opens the cell editor, text
// typed there is committed with Return, a drag selects a block of cells,
// a drag on a column border changes its width, and the clipboard round trip
// of copy and paste.
#include <gtest/gtest.h>

#include <cmath>

#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GUITable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/resources/GXColor.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "gui/menus/LXMenuManager.h"
#include "core/platform/linux/GXEditWidgets.h"

// Drives a shown data table through synthetic GTK events on the page canvas and checks its
// selection, stored values, undo count, clipboard and painted pixels. The fixtures build a small
// run and a table over it; their helpers turn table positions into canvas pixels and send presses,
// motions and keys there. While the cell editor is open keys go to its entry, otherwise to the
// canvas, and menu commands go through the menu manager. Geometry is read from the table as last
// laid out, so a test that changes the data directly redraws before it aims at a cell. The later
// tests add graphs and compare their selections, autoscale ranges and statistics with values
// computed here from the same columns.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// The variable exists for its initializer, which registers the environment before the tests run.
// GoogleTest takes over the object and deletes it, so nothing here may.
testing::Environment* const gTableWindowEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

// Event times are in milliseconds while the monotonic clock gives microseconds: 5,000,000 becomes
// 5000. The cast to 32 bits wraps after about 49.7 days of uptime, as X server times do.
guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }

// The common ground of the tests: rows 0 to 4, X holding 0 to 4 and Y holding 0, 10, 20, 30 and
// 40. The expected numbers below follow from these, so a change here changes many of them.
class TableWindowTest : public ::testing::Test
{
protected:
    // The order matters: the page is shown before the table goes on it, the table is drawn before
    // a test asks for cell positions, and the undo history is cleared last, so that each undo
    // count in the tests starts from 0 and leaves out the setup.
    TableWindowTest()
    {
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        x = run->NewColumn(L"X");
        y = run->NewColumn(L"Y");
        for (int i = 0; i < 5; ++i)
        {
            x->AppendValue(i);
            y->AppendValue(10.0 * i);
        }
        table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.5, 0.5, 4.0, 4.0));
        table->SetShownColumns({x->GetID(), y->GetID()}, true);
        Redraw();
        fBrain.Get()->ClearUndoHistory();
    }
    // An editor still open is closed without committing while the table exists; the brain goes
    // only after this body, with the members. The table pointer must therefore still be good here,
    // which is why a test that undoes steps has to look the table up again.
    ~TableWindowTest() override
    {
        table->StopLocalEdit(false);
        ClearPendingInvalidations();
        DrainEvents();
    }

    LXPage* Canvas() const { return page->GetCanvas(); }
    // Waits for the actual repaint, so that pixels and cell rectangles read afterwards belong to
    // the current data, then drops the messages still queued, so that they don't arrive in the
    // middle of the next step.
    void Redraw()
    {
        table->XInvalidate();
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
        ClearPendingMessages();
    }
    // Two steps: the table's own coordinates to the page's, then the page's to canvas pixels.
    GXDevicePoint ToDevice(const GRealPoint& point) const
    {
        return PagePointToCanvasPixel(page, table->PointToPage(point));
    }
    // Aims at the middle of the row's height but only 0.15 in from the left edge, so the point
    // keeps clear of the column borders, where a press would start a width drag.
    GXDevicePoint AtCell(uint32_t row, const GColumn* column) const
    {
        const GRealRect cell = table->GetCellRect(row, column->GetID());
        return ToDevice(GRealPoint(cell.left + 0.15, (cell.top + cell.bottom) / 2.0));
    }
    // The canvas holds a press back until it can no longer become a double click. Without the
    // wait, a motion or a check that follows would run before the table has seen the press.
    void Press(const GXDevicePoint& at)
    {
        SendButton(*Canvas(), GDK_BUTTON_PRESS, at.x, at.y, 1, 0, Now());
        // Past the double-click window: the press is delivered.
        EXPECT_TRUE(RunToolkitUntil([this] { return !Canvas()->GetMouseHandler().IsPressPending(); }))
            << "the press was held past its double-click window";
    }
    // The button mask in the motion's state is what marks it as a drag with the left button held.
    void DragTo(const GXDevicePoint& at)
    {
        SendMotion(*Canvas(), at.x, at.y, GDK_BUTTON1_MASK, Now());
        DrainEvents();
    }
    // The mask is still set here because an X release event carries the button state from just
    // before the release.
    void Release(const GXDevicePoint& at)
    {
        SendButton(*Canvas(), GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK, Now());
        DrainEvents();
    }
    void Click(const GXDevicePoint& at)
    {
        Press(at);
        Release(at);
    }
    // A key press on the open cell editor's field.
    void EditorKey(guint keyval)
    {
        // The widgets are fetched anew on every call, since the editor may have closed or moved to
        // another cell since the last key. A failed assertion leaves only this helper, not the
        // test that called it.
        GXEditWidgets* widgets = table->GetCellEditor().GetWidgets();
        ASSERT_NE(widgets, nullptr);
        Gtk::Entry* entry = widgets->GetEntry();
        ASSERT_NE(entry, nullptr);
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // Freeing the event drops a reference to its window, so the event needs one of its own;
        // without it the entry's window would lose a reference with every key sent.
        event->key.window = GDK_WINDOW(g_object_ref(entry->get_window()->gobj()));
        event->key.keyval = keyval;
        event->key.time = Now();
        // The event is handled before this call returns, so it can be freed right after; the drain
        // then lets the toolkit do what the key has queued.
        gtk_widget_event(GTK_WIDGET(entry->gobj()), event);
        gdk_event_free(event);
        DrainEvents();
    }
    // The canvas pixel at a device point.
    uint32_t CanvasPixel(const GXDevicePoint& at)
    {
        // Copies one pixel of what the window shows, so the table must have been redrawn before
        // the call.
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr,
                                                         int(at.x), int(at.y), 0, 0, 1, 1);
        // This value can't be mistaken for a colour: a packed pixel uses only the low 24 bits.
        if (pixbuf == nullptr)
            return 0xFFFFFFFFu;
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
        // Packs the bytes as red, green, blue: 0x12, 0x34, 0x56 give 0x123456. The test that
        // compares colours builds its expected value in the same order.
        const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        g_object_unref(pixbuf);
        return rgb;
    }

    // Declared first, so it is made before the other members and destroyed after them. The
    // pointers below refer to objects in its document and are never deleted here.
    ScopedAppBrain fBrain;
    GPage* page = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUITable* table = nullptr;
};

TEST_F(TableWindowTest, AClickOpensTheEditorAndReturnCommitsTheTypedValue)
{
    Click(AtCell(2, y));
    ASSERT_TRUE(table->GetCellEditor().IsOpen());
    EXPECT_TRUE(table->IsLocalEditActive());
    Gtk::Entry* entry = table->GetCellEditor().GetWidgets()->GetEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->get_text(), "20");
    entry->set_text("42.5");
    // The preference is shared by the whole process, so it is switched on for this one key and off
    // again; the next test counts on Return going right.
    GetAppPrefs()->MoveTableSelectionDown = true;
    EditorKey(GDK_Return);
    GetAppPrefs()->MoveTableSelectionDown = false;
    double value = 0.0;
    ASSERT_TRUE(y->GetValue(2, &value, true));
    EXPECT_DOUBLE_EQ(value, 42.5);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    // Return with MoveTableSelectionDown moves down and edits the next cell.
    int32_t row = -1;
    uint32_t column = 0;
    EXPECT_TRUE(table->GetFirstSelectedCell(&row, &column));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, y->GetID());
    EXPECT_TRUE(table->GetCellEditor().IsOpen());
    // Escape closes it without committing.
    table->GetCellEditor().GetWidgets()->GetEntry()->set_text("999");
    EditorKey(GDK_Escape);
    EXPECT_FALSE(table->GetCellEditor().IsOpen());
    ASSERT_TRUE(y->GetValue(3, &value, true));
    EXPECT_DOUBLE_EQ(value, 30.0);
}

TEST_F(TableWindowTest, ReturnWithoutMoveDownGoesRightAndWrapsToTheNextRow)
{
    // Y is the last of the two columns, so a step to the right from row 1 has to wrap to X in row
    // 2.
    Click(AtCell(1, y));
    ASSERT_TRUE(table->GetCellEditor().IsOpen());
    EditorKey(GDK_Return);
    int32_t row = -1;
    uint32_t column = 0;
    EXPECT_TRUE(table->GetFirstSelectedCell(&row, &column));
    EXPECT_EQ(row, 2) << "past the last column the next row's first column";
    EXPECT_EQ(column, x->GetID());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << "an unchanged text records nothing";
}

TEST_F(TableWindowTest, TypingAPrintableKeyOnTheFocusedTableStartsTheEditorWithIt)
{
    // The click selects the cell and opens the editor; Escape then closes the editor but keeps the
    // selection, so the key below has a cell to start in.
    Click(AtCell(4, x));
    EditorKey(GDK_Escape);
    ASSERT_FALSE(table->GetCellEditor().IsOpen());
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(Canvas()->get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.keyval = GDK_7;
    event->key.time = Now();
    // The string is freed together with the event, so it has to be a heap copy and not the
    // literal.
    event->key.string = g_strdup("7");
    gtk_widget_event(GTK_WIDGET(Canvas()->gobj()), event);
    gdk_event_free(event);
    DrainEvents();
    ASSERT_TRUE(table->GetCellEditor().IsOpen());
    EXPECT_EQ(table->GetCellEditor().GetWidgets()->GetEntry()->get_text(), "7");
    // The typed text is compared with the cell's own text, so it commits.
    EditorKey(GDK_Tab);
    // The cell held 4, so 7 shows that the key which opened the editor was also kept as its first
    // character. Tab commits it and moves right, from X 4 to Y 4.
    double value = 0.0;
    ASSERT_TRUE(x->GetValue(4, &value, true));
    EXPECT_DOUBLE_EQ(value, 7.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    int32_t row = -1;
    uint32_t column = 0;
    EXPECT_TRUE(table->GetFirstSelectedCell(&row, &column));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, y->GetID());
}

TEST_F(TableWindowTest, ADragSelectsABlockOfCellsAndPaintsIt)
{
    Press(AtCell(1, x));
    DragTo(AtCell(2, y));
    DragTo(AtCell(3, y));
    Release(AtCell(3, y));
    EXPECT_FALSE(table->GetCellEditor().IsOpen());
    const GTableSelection& selection = table->GetSelection();
    ASSERT_EQ(selection.columns.size(), 2u);
    // Rows are kept per column as lists of first and last row, both inclusive: the drag from row 1
    // to row 3 is one range, 1 to 3, in each of the two columns.
    EXPECT_EQ(selection.columns[0].startRows, (std::vector<uint32_t>{1}));
    EXPECT_EQ(selection.columns[0].endRows, (std::vector<uint32_t>{3}));
    EXPECT_TRUE(table->IsCellSelected(2, y->GetID()));
    EXPECT_FALSE(table->IsCellSelected(4, y->GetID()));
    Redraw();
    // Colour channels have 16 bits and the pixel read back has 8, so the high byte is taken:
    // 0xABCD becomes 0xAB. The comparison is exact, so the sampled point must hit the cell's fill
    // and not its text.
    const GColor selected = gSelectionColor;
    const uint32_t fill =
        (uint32_t(selected.red >> 8) << 16) | (uint32_t(selected.green >> 8) << 8) | uint32_t(selected.blue >> 8);
    EXPECT_EQ(CanvasPixel(AtCell(2, x)), fill);
    EXPECT_NE(CanvasPixel(AtCell(4, x)), fill);
}

TEST_F(TableWindowTest, ADragOnAColumnBorderChangesItsWidthInOneUndoStep)
{
    // X is the first column, so its right border lies one column width from the left edge of the
    // names area.
    const GRealRect names = table->GetAreas().at(kAreaTableColumnNames).rect;
    const double border = names.left + table->GetColumnWidth(x->GetID());
    const GRealPoint at(border - 0.02, names.top + 0.1);
    Press(ToDevice(at));
    DragTo(ToDevice(GRealPoint(border + 0.3, at.y)));
    DragTo(ToDevice(GRealPoint(border + 0.5, at.y)));
    Release(ToDevice(GRealPoint(border + 0.5, at.y)));
    // The border is gripped 0.02 left of its line and let go 0.5 right of it, so the pointer
    // travels 0.52: a width of 0.8 becomes 1.32. Both motions together make a single undo step.
    EXPECT_NEAR(table->GetColumnWidth(x->GetID()), 0.8 + 0.52, 0.03);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
}
TEST_F(TableWindowTest, TheOptionsQuestionIsOnlyAskedForAnEmptyColumnList)
{
    // Holds one answer, enough for the one question expected. The first call must ask nothing as
    // the columns aren't applied, the second asks, and the third has a column and asks nothing, so
    // the count goes 0, 1, 1. A true result means the options are refused.
    ScriptedDialogs dialogs({-9});
    SGUITableDlgOptions options = MakeDefaultTableOptions();
    options.applyColumns = false;
    EXPECT_FALSE(GUITable::CheckTableOptionsHaveColumns(options));
    EXPECT_TRUE(dialogs.Shown().empty());
    options.applyColumns = true;
    EXPECT_TRUE(GUITable::CheckTableOptionsHaveColumns(options)) << "No refuses";
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    options.columnIDs = {x->GetID()};
    EXPECT_FALSE(GUITable::CheckTableOptionsHaveColumns(options));
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}
TEST_F(TableWindowTest, ADragBelowTheCellsScrollsOnTheTimerAtAPaceSetByTheDistance)
{
    // X grows to 120 rows, so that some 60 scrolled rows plus the visible ones don't reach the end
    // and cut the count short.
    for (int i = 5; i < 120; ++i)
        x->AppendValue(i);
    Redraw();
    const GRealRect cells = table->GetAreas().at(kAreaTableCells).rect;
    const double across = table->GetCellRect(0, x->GetID()).left + 0.15;
    Press(AtCell(1, x));
    // From here the scroll timer follows the test clock, moved on in steps
    // of its 10 ms tick.
    int64_t now = GetClockMicroseconds();
    // Taken over only after the press, and set to the present reading, so the timers see no jump
    // when the test clock starts.
    ScopedClock clock;
    clock.SetMicroseconds(now);
    // Moves the clock on by the given step and lets the due timers run after each one. With a step
    // of 10, 300 ms make 30 ticks; with a step as long as the whole time there is one jump. An
    // assertion here ends only the lambda, so the callers wrap it to stop the test.
    const auto advance = [&](int milliseconds, int step) {
        for (int passed = 0; passed < milliseconds; passed += step)
        {
            now += int64_t(step) * 1000;
            clock.SetMicroseconds(now);
            ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the timers did not run at " << passed << " ms";
        }
    };
    DragTo(ToDevice(GRealPoint(across, cells.bottom + 1.5)));
    EXPECT_TRUE(table->IsAutoScrolling());
    ASSERT_NO_FATAL_FAILURE(advance(300, 10));
    const uint32_t fast = table->GetStartIndex();
    // 30 ticks of two rows make 60; the lower bound of 58 leaves room for one tick that doesn't
    // scroll.
    EXPECT_GE(fast, 58u) << "two rows every 10 ms";
    EXPECT_LE(fast, 60u) << "two rows every 10 ms";
    const GTableSelection& selection = table->GetSelection();
    ASSERT_EQ(selection.columns.size(), 1u);
    EXPECT_EQ(selection.columns[0].startRows, (std::vector<uint32_t>{1}));
    // The block must reach at least the last whole row shown: if the table starts at row 60 and
    // shows 10 rows, that is row 69.
    EXPECT_GE(selection.columns[0].endRows[0], fast + table->GetVisibleRowCount() - 1) << "the block follows";

    // Back over a cell: the timer stops and the rows stay.
    DragTo(AtCell(fast + 2, x));
    EXPECT_FALSE(table->IsAutoScrolling());
    // A timer still running would be due within this jump and would move the start row.
    ASSERT_NO_FATAL_FAILURE(advance(150, 150));
    const uint32_t still = table->GetStartIndex();
    EXPECT_EQ(still, fast);

    // A fifth of an inch below: about three rows a second.
    DragTo(ToDevice(GRealPoint(across, cells.bottom + 0.2)));
    ASSERT_NO_FATAL_FAILURE(advance(750, 10));
    const uint32_t slow = table->GetStartIndex() - still;
    // 750 ms hold two whole periods of 333 ms, at 333 and 666; the third would come at 999.
    EXPECT_EQ(slow, 2u) << "a row every 333 ms";
    // The release comes at the same point below the cells, so it must be the release that stops
    // the scrolling and not the pointer's position.
    Release(ToDevice(GRealPoint(across, cells.bottom + 0.2)));
    EXPECT_FALSE(table->IsAutoScrolling());
    const uint32_t released = table->GetStartIndex();
    ASSERT_NO_FATAL_FAILURE(advance(400, 400));
    EXPECT_EQ(table->GetStartIndex(), released);
}
TEST_F(TableWindowTest, AColumnNameDraggedOntoAnotherColumnsLeftHalfMovesItThere)
{
    const GRealRect names = table->GetAreas().at(kAreaTableColumnNames).rect;
    const double mid = (names.top + names.bottom) / 2.0;
    const GRealRect xCell = table->GetCellRect(0, x->GetID());
    const GRealRect yCell = table->GetCellRect(0, y->GetID());
    // The name is taken at its middle, away from the borders, and the last motion ends 0.2 in from
    // the left edge of X, within its left half. The highlight then names X as the column that will
    // stand to the right of the dropped one.
    Press(ToDevice(GRealPoint((yCell.left + yCell.right) / 2.0, mid)));
    DragTo(ToDevice(GRealPoint(yCell.left + 0.1, mid)));
    DragTo(ToDevice(GRealPoint(xCell.left + 0.3, mid)));
    DragTo(ToDevice(GRealPoint(xCell.left + 0.2, mid)));
    EXPECT_EQ(table->GetDropHighlightRight(), x->GetID());
    Release(ToDevice(GRealPoint(xCell.left + 0.2, mid)));
    EXPECT_EQ(table->GetColumnIDs(), (std::vector<uint32_t>{y->GetID(), x->GetID()}));
    // The drag must be let go of once it is dropped, and the new order counts as one undo step.
    EXPECT_EQ(table->GetHeldDrag(), nullptr);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
}
}  // namespace

// The keys as a person types them: into the cell editor while it is open,
// else on the page canvas; the Edit menu's commands through the menu manager.
class TableKeysTest : public TableWindowTest
{
protected:
    // Sends a key that carries no text, so the table has to act on the key value alone, as for
    // arrows, Home, Escape or Delete.
    void CanvasKey(guint keyval)
    {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(Canvas()->get_window()->gobj()));
        event->key.send_event = TRUE;
        event->key.keyval = keyval;
        event->key.time = Now();
        event->key.string = g_strdup("");
        gtk_widget_event(GTK_WIDGET(Canvas()->gobj()), event);
        gdk_event_free(event);
        DrainEvents();
    }
    // Asks anew for each key, because the key before it may have opened or closed the editor.
    void Type(guint keyval)
    {
        if (table->GetCellEditor().IsOpen())
            EditorKey(keyval);
        else
            CanvasKey(keyval);
    }
    // The selected cell as "X 3", "none" without one.
    std::string Cell() const
    {
        int32_t row = -1;
        uint32_t column = 0;
        if (!table->GetFirstSelectedCell(&row, &column))
            return "none";
        // The question mark stands for a column that is neither X nor Y, such as one made by a
        // paste. A picked column without a row gives "none", as no cell is selected then.
        return (column == x->GetID() ? "X " : column == y->GetID() ? "Y " : "? ") + std::to_string(row);
    }
    // Opens the Edit menu; whether the command's item is enabled there.
    bool EditItemEnabled(const std::string& command)
    {
        // Opening the menu comes first because that is what brings the items' enabled state up to
        // date with the selection.
        menus.OnMenuActivate("EDIT");
        Glib::RefPtr<Gtk::Action> action = menus.GetAction(command);
        EXPECT_TRUE(action) << command;
        return action && action->is_sensitive();
    }
    // The command as its shortcut gives it, whatever the menu last showed.
    void RunCommand(const std::string& command)
    {
        Glib::RefPtr<Gtk::Action> action = menus.GetAction(command);
        ASSERT_TRUE(action) << command;
        // A GTK action that is insensitive ignores activation. Switching it on makes the command
        // itself run, so the tests see whether it refuses to work without a cell.
        action->set_sensitive(true);
        action->activate();
        DrainEvents();
    }

    // A value typed into the cell through its editor, committed with Return.
    void TypeInto(uint32_t row, GColumn* column, const char* text)
    {
        Click(AtCell(row, column));
        ASSERT_TRUE(table->GetCellEditor().IsOpen());
        table->GetCellEditor().GetWidgets()->GetEntry()->set_text(text);
        EditorKey(GDK_Return);
        // Return may have moved the editor on to the next cell. Escape closes it there without a
        // commit, so each call adds at most the one step for its own cell.
        if (table->GetCellEditor().IsOpen())
            EditorKey(GDK_Escape);
    }
    // A graph beside the table of the traces against X, its error-bar
    // switches on as a new graph has them.
    GUIGraph2D* AddGraphOf(const std::vector<GColumn*>& traces)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(4.5, 0.5, 8.5, 4.0));
        page->AppendChild(graph);
        graph->SetBaseColumnID(x->GetID(), true);
        for (GColumn* trace : traces)
            graph->AddTrace(trace->GetID(), x->GetID());
        graph->showTraceErrorBars = graph->showBaseErrorBars = true;
        Redraw();
        return graph;
    }

    // A member of the derived fixture, so it is made when the brain already exists and is gone
    // before the base destructor runs.
    LXMenuManager menus;
};

TEST_F(TableKeysTest, HomeAndEndPickAColumnWithoutARowAndTheCellCommandsWaitForOne)
{
    Click(AtCell(2, y));
    ASSERT_TRUE(table->GetCellEditor().IsOpen());
    Type(GDK_Escape);
    ASSERT_FALSE(table->GetCellEditor().IsOpen());
    EXPECT_EQ(Cell(), "Y 2") << "Escape keeps the cell";
    // The pick is made twice in a row, the second time from a state that already has no row, and
    // neither may open the editor or scroll.
    for (guint key : {GDK_End, GDK_Home})
    {
        Type(key);
        ASSERT_EQ(Cell(), "none") << "no row is selected after " << key;
        ASSERT_FALSE(table->GetSelection().present);
        EXPECT_FALSE(table->GetCellEditor().IsOpen());
        EXPECT_EQ(table->GetStartIndex(), 0u);
    }

    // The cell commands are disabled and, given by a shortcut, change nothing.
    OSTextDataToClipboard(L"9\t9\n9\t9", true);
    for (const char* command : {"ECut", "ECpy", "EPst", "EClr", "Dele"})
    {
        EXPECT_FALSE(EditItemEnabled(command)) << command;
        RunCommand(command);
        // With no cell selected, Delete could be taken to mean the table object on the page, so
        // the table is looked up by its ID before the counts are read.
        ASSERT_NE(FindObjectByID(table->GetID()), nullptr) << command << " leaves the table object alone";
        EXPECT_EQ(x->GetCellCount(), 5u) << command;
        EXPECT_EQ(y->GetCellCount(), 5u) << command;
        EXPECT_EQ(Cell(), "none") << command;
    }
    Type(GDK_Delete);
    EXPECT_EQ(x->GetCellCount(), 5u) << "the Delete key";
    EXPECT_EQ(Cell(), "none");
    cppstring clip;
    // The clipboard was filled with a text found nowhere in the table, so a copy or cut that did
    // run would show here.
    ASSERT_TRUE(OSGetTextClipData(clip));
    EXPECT_EQ(clip, L"9\t9\n9\t9") << "nothing was copied or cut";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    double value = 0.0;
    ASSERT_TRUE(y->GetValue(2, &value, true));
    EXPECT_DOUBLE_EQ(value, 20.0);

    // Escape drops the picked column; the next arrow starts at the first cell.
    Type(GDK_Escape);
    Type(GDK_Down);
    EXPECT_EQ(Cell(), "X 0");
}

TEST_F(TableKeysTest, EveryMoveFromNoRowLandsOnTheFirstRowOfAColumnThatExists)
{
    struct Case
    {
        guint pick;   // Home or End
        guint key;
        const char* cell;
    };
    // From no row a sideways move changes the column but stays in the first row: End picks Y, and
    // Right wraps to X in row 0, not row 1; Home picks X, and Left wraps to Y in row 0.
    const Case cases[] = {
        {GDK_End, GDK_Down, "Y 0"},  {GDK_End, GDK_Up, "Y 0"},    {GDK_End, GDK_Left, "X 0"},
        {GDK_End, GDK_Right, "X 0"}, {GDK_End, GDK_Tab, "X 0"},   {GDK_Home, GDK_Down, "X 0"},
        {GDK_Home, GDK_Up, "X 0"},   {GDK_Home, GDK_Left, "Y 0"}, {GDK_Home, GDK_Right, "Y 0"},
    };
    Click(AtCell(3, x));
    for (const Case& c : cases)
    {
        // With the editor open, Home and End would go to its entry and move the caret instead of
        // picking a column.
        if (table->GetCellEditor().IsOpen())
            Type(GDK_Escape);
        Type(c.pick);
        ASSERT_EQ(Cell(), "none");
        Type(c.key);
        EXPECT_EQ(Cell(), c.cell) << c.pick << " then " << c.key;
        EXPECT_TRUE(table->GetCellEditor().IsOpen()) << c.pick << " then " << c.key;
        EXPECT_EQ(table->GetStartIndex(), 0u);
        // Copy now takes the one cell.
        if (table->GetCellEditor().IsOpen())
            Type(GDK_Escape);
        ASSERT_TRUE(EditItemEnabled("ECpy"));
        RunCommand("ECpy");
        cppstring clip;
        ASSERT_TRUE(OSGetTextClipData(clip));
        // X and Y both hold 0 in row 0, so the same text is right for every case.
        EXPECT_EQ(clip, L"0") << c.pick << " then " << c.key;
    }
}

TEST_F(TableKeysTest, TheArrowsStopOrWrapAtEveryEdge)
{
    struct Case
    {
        uint32_t row;
        bool inY;
        guint key;
        const char* cell;
    };
    const Case cases[] = {
        {0, false, GDK_Up, "X 0"},     // above the first row stays there
        {0, false, GDK_Left, "Y 0"},   // left of the first column: the last one, same row at row 0
        {3, false, GDK_Left, "Y 2"},   // else the last column of the row above
        {3, true, GDK_Right, "X 4"},   // right of the last column: the next row's first
        {3, true, GDK_Tab, "X 4"},
        {4, true, GDK_Down, "Y 5"},    // below the last value: the empty row under it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.row) + (c.inY ? " Y " : " X ") + std::to_string(c.key));
        // Each case starts from a fresh click, so the cell where the last one ended doesn't
        // matter.
        Click(AtCell(c.row, c.inY ? y : x));
        ASSERT_TRUE(table->GetCellEditor().IsOpen()) << "selected: " << Cell();
        // Left and Right move the caret inside the editor; on the canvas they move the cell.
        if (c.key == GDK_Left || c.key == GDK_Right)
            Type(GDK_Escape);
        Type(c.key);
        EXPECT_EQ(Cell(), c.cell) << c.row << " " << c.key;
        if (table->GetCellEditor().IsOpen())
            Type(GDK_Escape);
    }
    // One case ended on row 5, below the data, with the editor open there; closing it again must
    // not have made a cell.
    EXPECT_EQ(x->GetCellCount(), 5u);
    EXPECT_EQ(y->GetCellCount(), 5u) << "moving onto the empty row adds nothing";
}

TEST_F(TableKeysTest, DownFromTheLastWholeRowScrollsOneRowAtATime)
{
    for (int i = 5; i < 60; ++i)
    {
        x->AppendValue(i);
        y->AppendValue(10.0 * i);
    }
    Redraw();
    const uint32_t shown = table->GetVisibleRowCount();
    ASSERT_GT(shown, 3u);
    // Starts one row above the last whole one. With 10 rows shown: the click is on row 8, the
    // first Down reaches row 9 without scrolling, and the next two reach rows 10 and 11 with the
    // table starting at rows 1 and 2.
    Click(AtCell(shown - 2, x));
    ASSERT_TRUE(table->GetCellEditor().IsOpen());
    Type(GDK_Down);
    EXPECT_EQ(Cell(), "X " + std::to_string(shown - 1));
    EXPECT_EQ(table->GetStartIndex(), 0u) << "the last whole row needs no scroll";
    for (uint32_t step = 1; step <= 2; ++step)
    {
        Type(GDK_Down);
        EXPECT_EQ(Cell(), "X " + std::to_string(shown - 1 + step));
        EXPECT_EQ(table->GetStartIndex(), step) << "one row per Down";
        EXPECT_TRUE(table->GetCellEditor().IsOpen());
        const GRealRect cell = table->GetCellRect(shown - 1 + step, x->GetID());
        EXPECT_FALSE(cell.IsEmpty()) << "the edited row is shown whole";
    }
}

TEST_F(TableKeysTest, LeftAndRightMessagesBelongToAGraphExaminingItsPointsUnlessACellIsBeingEdited)
{
    auto* graph = dynamic_cast<GUIGraph*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    ASSERT_NE(graph, nullptr);
    page->AppendChild(graph);
    graph->SetXBounds(GRealRect(0.5, 4.5, 3.5, 8.0));
    struct Case
    {
        bool examine;
        bool editing;
        int message;
        int answer;
        const char* cell;
    };
    // From X 3, message 598 steps left and wraps to Y 2, and 599 steps right to Y 3. The answer is
    // 1 where the table takes the message, and 0 where it is left to the graph and the cell stays.
    // 596 and 597 move up and down whatever the graph does.
    const Case cases[] = {
        {false, false, 598, 1, "Y 2"}, {false, false, 599, 1, "Y 3"},
        {true, false, 598, 0, "X 3"},  {true, false, 599, 0, "X 3"},
        {true, true, 598, 1, "Y 2"},   {true, true, 599, 1, "Y 3"},
        {true, false, 596, 1, "X 2"},  {true, false, 597, 1, "X 4"},   // up and down stay the table's
    };
    for (const Case& c : cases)
    {
        // Set before the click, so the switch is in place when the message is sent. The assertion
        // on the edit state below makes sure each case really tests the combination it names.
        graph->showPoints = c.examine;
        Click(AtCell(3, x));
        ASSERT_TRUE(table->GetCellEditor().IsOpen());
        if (!c.editing)
            Type(GDK_Escape);
        ASSERT_EQ(IsTableCellEditActive(), c.editing);
        EXPECT_EQ(fBrain.Get()->Message(c.message, nullptr), c.answer) << c.message << " " << c.examine;
        EXPECT_EQ(Cell(), c.cell) << c.message << " " << c.examine << " " << c.editing;
        if (table->GetCellEditor().IsOpen())
            Type(GDK_Escape);
    }
    graph->showPoints = false;
}

// Two unlinked graphs of Y against X beside the table; the first takes a
// selection drag through the canvas.
class TableGraphDragTest : public TableWindowTest
{
protected:
    // The axis ranges are set to just hold the run, X from 0 to 4 and Y from 0 to 40, so that
    // AtData can aim at known values. Nothing is drawn here; the caller redraws once all its
    // graphs are on the page.
    GUIGraph2D* Plot(const GRealRect& bounds)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(bounds);
        page->AppendChild(graph);
        graph->SetBaseColumnID(x->GetID(), true);
        graph->AddTrace(y->GetID(), x->GetID());
        graph->xAutoscaleMode = 2;
        graph->yAutoscaleMode = 2;
        graph->xAxis.min = 0.0;
        graph->xAxis.max = 4.0;
        graph->yAxis.min = 0.0;
        graph->yAxis.max = 40.0;
        return graph;
    }
    // Goes from data values to the graph's own coordinates, on to the page and then to a canvas
    // pixel. It depends on the graph's current axes, so it is called after the redraw.
    GXDevicePoint AtData(const GUIGraph2D* graph, double dataX, double dataY) const
    {
        return PagePointToCanvasPixel(page, graph->PointToPage(graph->DataPointToPixel(GRealPoint(dataX, dataY), false)));
    }
};

TEST_F(TableGraphDragTest, ASelectionDraggedOnAGraphIsAnnouncedWithThatGraphAsItsOrigin)
{
    GUIGraph2D* dragged = Plot(GRealRect(0.5, 4.5, 4.0, 9.0));
    GUIGraph2D* other = Plot(GRealRect(4.5, 4.5, 8.0, 9.0));
    Redraw();
    // The drag runs from 0.6 to 3.4 in X and from 10 to 30 in Y. Rows 1, 2 and 3 lie within it,
    // while rows 0 and 4, with X at 0 and 4, stay outside.
    Press(AtData(dragged, 0.6, 10.0));
    DragTo(AtData(dragged, 2.0, 20.0));
    DragTo(AtData(dragged, 3.4, 30.0));
    Release(AtData(dragged, 3.4, 30.0));
    ASSERT_TRUE(dragged->hasSelection);

    // Rows 1 to 3 lie inside the dragged range.
    ASSERT_TRUE(table->GetSelection().present);
    EXPECT_EQ(table->GetSelectionOriginID(), dragged->GetID());
    EXPECT_TRUE(table->IsCellSelected(1, x->GetID()));
    EXPECT_TRUE(table->IsCellSelected(3, y->GetID()));
    EXPECT_FALSE(table->IsCellSelected(4, x->GetID()));
    // The dragged graph keeps its own range; the other graph of the base
    // column takes the values of the selected rows.
    EXPECT_NEAR(dragged->selectionRect.left, 0.6, 0.1);
    EXPECT_NEAR(dragged->selectionRect.right, 3.4, 0.1);
    ASSERT_TRUE(other->hasSelection);
    // Exact values, unlike the dragged graph's: this range comes from the selected rows, whose X
    // runs from 1 to 3, and not from the pointer.
    EXPECT_DOUBLE_EQ(other->selectionRect.left, 1.0);
    EXPECT_DOUBLE_EQ(other->selectionRect.right, 3.0);
}

TEST_F(TableKeysTest, ADraggedBlockCopiesAndPastesThroughTheEditMenu)
{
    Press(AtCell(1, x));
    DragTo(AtCell(2, y));
    DragTo(AtCell(3, y));
    Release(AtCell(3, y));
    ASSERT_TRUE(EditItemEnabled("ECpy"));
    RunCommand("ECpy");
    cppstring text;
    ASSERT_TRUE(OSGetTextClipData(text));
    // Fields are parted by tabs and lines by newlines, with no newline after the last line.
    EXPECT_EQ(text, L"1\t10\n2\t20\n3\t30");

    // A click opens the editor; Escape leaves the cell selected for the paste.
    Click(AtCell(0, y));
    Type(GDK_Escape);
    ASSERT_TRUE(EditItemEnabled("EPst"));
    RunCommand("EPst");
    EXPECT_EQ(Cell(), "Y 0");
    double value = 0.0;
    ASSERT_TRUE(y->GetValue(0, &value, true));
    // The first field of each line goes down Y from row 0, so the 1 copied from X lands in Y 0.
    // Three lines fit into the five rows and the cell count stays; the new column and the values
    // together are one undo step.
    EXPECT_DOUBLE_EQ(value, 1.0);
    EXPECT_EQ(y->GetCellCount(), 5u);
    EXPECT_EQ(table->GetColumnIDs().size(), 3u) << "the second field of each line makes a new column";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
}

TEST_F(TableKeysTest, ACopyOfRowsDraggedPastTheDataStopsAtTheLastCell)
{
    // The drag covers rows 3 to 8 while the data ends at row 4, so the copy must give two lines
    // and no empty ones for the rows beyond.
    Press(AtCell(3, x));
    DragTo(AtCell(6, x));
    DragTo(AtCell(8, x));
    Release(AtCell(8, x));
    ASSERT_TRUE(table->IsCellSelected(4, x->GetID()));
    ASSERT_TRUE(EditItemEnabled("ECpy"));
    RunCommand("ECpy");
    cppstring text;
    ASSERT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(text, L"3\n4");
}

namespace
{
// The extent of the traces as a row pass over their plotted points finds
// it (bars of size 0: a minimum is v - 0, a maximum v + 0), as X min, X
// max, Y min, Y max.
std::vector<double> RowPassExtent(GDataWorld* world, const std::vector<GTracePair>& pairs, uint32_t graphID)
{
    // Without a single point the four zeros are returned as they are.
    std::vector<double> out(4, 0.0);
    bool seen = false;
    for (const GTracePair& pair : pairs)
        for (const GRealPoint& p : world->GetPlotPoints(pair.first, pair.second, nullptr, graphID))
        {
            const double low[2] = {p.x - 0.0, p.y - 0.0};
            const double high[2] = {p.x + 0.0, p.y + 0.0};
            for (int axis = 0; axis < 2; ++axis)
            {
                // The first point sets all four values, so the zeros they start with can't widen
                // the extent: points from 5 to 9 give 5 and 9, not 0 and 9. Index 2 * axis is the
                // minimum of an axis, the next one its maximum.
                out[2 * axis] = !seen || low[axis] < out[2 * axis] ? low[axis] : out[2 * axis];
                out[2 * axis + 1] = !seen || high[axis] > out[2 * axis + 1] ? high[axis] : out[2 * axis + 1];
            }
            seen = true;
        }
    return out;
}
}  // namespace

// A graph of Y and of a calculated column against X beside the table, its
// error-bar switches on: after each edit a person makes in the table the
// autoscale extent is the extent of the plotted points.
TEST_F(TableKeysTest, TheAutoscaleExtentFollowsEveryEditOfTheTable)
{
    auto* run = dynamic_cast<GDataSet*>(x->GetParent());
    ASSERT_NE(run, nullptr);
    GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"\"X\"*2");
    ASSERT_NE(twice, nullptr);
    auto* graph = AddGraphOf({y, twice});
    GDataWorld* world = fBrain.Get()->GetDataWorld();
    // The traces are held as pairs of column IDs, so the list stays usable after an undo has
    // replaced the columns themselves.
    const std::vector<GTracePair> pairs = graph->GetTraceIDPairs();
    auto check = [&](const char* step) {
        std::vector<double> got(4, 0.0);
        // Fetched again on every check because an undo may have put another data world in place.
        world = fBrain.Get()->GetDataWorld();
        ASSERT_TRUE(world->GetTracesDataRange(pairs, &got[0], &got[1], &got[2], &got[3], true, true, false,
                                              graph->GetID()))
            << step;
        EXPECT_EQ(got, RowPassExtent(world, pairs, graph->GetID())) << step;
    };
    // An undo step makes the page and its objects anew under their IDs.
    const uint32_t ids[5] = {table->GetID(), graph->GetID(), x->GetID(), y->GetID(), twice->GetID()};
    // Every pointer used later, the fixture's own included, is looked up again by its ID; the old
    // ones must not be used after the command. The redraw at the end gives the new table its
    // layout before the next click asks for a cell.
    auto undo = [&]() {
        RunCommand("Undo");
        page = fBrain.Get()->GetActivePage();
        table = dynamic_cast<GUITable*>(FindObjectByID(ids[0]));
        graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(ids[1]));
        x = dynamic_cast<GColumn*>(FindObjectByID(ids[2]));
        y = dynamic_cast<GColumn*>(FindObjectByID(ids[3]));
        twice = dynamic_cast<GColumn*>(FindObjectByID(ids[4]));
        ASSERT_TRUE(page != nullptr && table != nullptr && graph != nullptr && x != nullptr && y != nullptr &&
                    twice != nullptr);
        Redraw();
    };
    check("the columns as made");

    TypeInto(2, y, "500");
    double value = 0.0;
    ASSERT_TRUE(y->GetValue(2, &value, true));
    ASSERT_EQ(value, 500.0);
    check("a new largest value typed");
    // Takes the largest value away and adds a smallest one in a single edit: Y went from 0 to 500
    // and must now go from -7 to 40. A maximum only ever widened would stay at 500.
    TypeInto(2, y, "-7");
    check("the largest value typed over with a smallest one");
    // One edit moves both axes: the X minimum becomes -40, and Twice follows to -80, which is then
    // the smallest value on the Y axis.
    TypeInto(4, x, "-40");
    ASSERT_TRUE(twice->GetValue(4, &value, true));
    ASSERT_EQ(value, -80.0) << "the calculated column was recalculated";
    check("a base value typed, the calculated column recalculated");
    TypeInto(1, y, "abc");
    ASSERT_FALSE(y->IsValidFiniteNumber(1));
    check("a text typed into a number column");
    TypeInto(0, y, "");
    check("a cell emptied");

    // Steps come back newest first: the emptied cell, the text, then the base value. The -7 in Y 2
    // is older and stays.
    undo();
    check("the emptying undone");
    undo();
    ASSERT_TRUE(y->IsValidFiniteNumber(1)) << "the text undone";
    check("the text undone");
    undo();
    ASSERT_TRUE(x->GetValue(4, &value, true));
    ASSERT_EQ(value, 4.0);
    check("the base value undone");

    // Pasted from row 3 of Y on, the lines fill rows 3, 4 and 5; row 5 is new, so the column grows
    // from five cells to six.
    OSTextDataToClipboard(L"-100\n900\n3", true);
    Click(AtCell(3, y));
    Type(GDK_Escape);
    RunCommand("EPst");
    ASSERT_TRUE(y->GetValue(4, &value, true));
    ASSERT_EQ(value, 900.0);
    ASSERT_EQ(y->GetCellCount(), 6u) << "the paste ran past the last row";
    check("lines pasted past the end of the column");
    undo();
    check("the paste undone");

    Press(AtCell(0, y));
    DragTo(AtCell(1, y));
    Release(AtCell(1, y));
    RunCommand("EClr");
    check("cells cleared");
    // The block spans rows 2 and 3 of both columns. Deleting takes the rows out, where clearing
    // only emptied cells, so X shrinks from five cells to three.
    Press(AtCell(2, x));
    DragTo(AtCell(3, y));
    Release(AtCell(3, y));
    RunCommand("Dele");
    ASSERT_EQ(x->GetCellCount(), 3u);
    check("rows deleted");
    undo();
    check("the deletion undone");
}

// A graph of a thousand rows beside the table: after each value a person
// types, Analyze › Autoscale fits the axes to the values the columns hold
// and Analyze › Statistics gives their extremes, also where the typed cell
// held the largest or the smallest value.
TEST_F(TableKeysTest, AutoscaleAndStatisticsFollowAValueTypedIntoALongColumn)
{
    constexpr uint32_t kRows = 1000;
    // A smooth arch with a single peak at row 501 and a single dip at row 703.
    auto shape = [](uint32_t row) {
        // Without the two odd rows the arch runs from -150 at row 0 up to 100 at row 500, so 350
        // and -400 are the only extremes. Typing over a larger or smaller value must bring exactly
        // these back.
        return row == 501 ? 350.0 : row == 703 ? -400.0 : 100.0 - (double(row) - 500.0) * (double(row) - 500.0) / 1000.0;
    };
    for (uint32_t row = 0; row < kRows; ++row)
    {
        // The fixture has already made the first five rows, so these are overwritten and the rest
        // appended; X then holds its own row number throughout.
        if (row < x->GetCellCount())
        {
            x->SetValueAt(row, row);
            y->SetValueAt(row, shape(row));
        }
        else
        {
            x->AppendValue(row);
            y->AppendValue(shape(row));
        }
    }
    auto* graph = AddGraphOf({y});
    // The setup is dropped from the history, so only the typed values are steps in it.
    fBrain.Get()->ClearUndoHistory();
    ScriptedDialogs dialogs;

    // The extremes of the column's cells, read one by one.
    auto extremes = [](GColumn* column) {
        // Starts with the ends swapped, so the first value found replaces both. A column without
        // values gives them back swapped.
        std::pair<double, double> found(HUGE_VAL, -HUGE_VAL);
        for (uint32_t row = 0; row < column->GetCellCount(); ++row)
        {
            double v = 0.0;
            if (column->GetValue(row, &v, true))
                found = {std::min(found.first, v), std::max(found.second, v)};
        }
        return found;
    };
    GUIHelperDataStatistics* box = nullptr;
    auto check = [&](const char* step) {
        // Autoscale has to be run again after every edit, while the statistics box below is made
        // only once and has to follow the edits by itself.
        RunCommand("AScg");
        Redraw();
        const auto xs = extremes(x), ys = extremes(y);
        // The axes are expected at the rounded range around the cells' extremes, computed from a
        // full read of the columns and compared exactly.
        const auto niceX = ComputeNiceAxisRange(xs.first, xs.second, false);
        const auto niceY = ComputeNiceAxisRange(ys.first, ys.second, false);
        EXPECT_EQ(graph->GetXMin(), niceX.first) << step;
        EXPECT_EQ(graph->GetXMax(), niceX.second) << step;
        EXPECT_EQ(graph->yAxis.min, niceY.first) << step;
        EXPECT_EQ(graph->yAxis.max, niceY.second) << step;
        if (box == nullptr)
        {
            RunCommand("Stat");
            Redraw();
            const std::vector<GUIObject*> boxes = graph->GetSubordinateObjects(kStdTypePageHelperDataStatistics);
            ASSERT_EQ(boxes.size(), 1u) << step;
            box = dynamic_cast<GUIHelperDataStatistics*>(boxes[0]);
            ASSERT_NE(box, nullptr);
        }
        // The box keeps the range of X it was made over.
        const double from = std::min(box->rangeStart, box->rangeEnd), to = std::max(box->rangeStart, box->rangeEnd);
        uint32_t count = 0;
        std::pair<double, double> inRange(HUGE_VAL, -HUGE_VAL);
        for (uint32_t row = 0; row < kRows; ++row)
        {
            double u = 0.0, v = 0.0;
            // A row counts only if both X and Y hold a number and its X lies in the range, ends
            // included. For a box over 0 to 999 that doesn't use the entire range, typing -40 into
            // X 1 takes that row out, leaving 999.
            if (x->GetValue(row, &u, true) && y->GetValue(row, &v, true) &&
                (box->useEntireRange || (u >= from && u <= to)))
            {
                ++count;
                inRange = {std::min(inRange.first, v), std::max(inRange.second, v)};
            }
        }
        EXPECT_EQ(box->statistics.count, count) << step;
        EXPECT_EQ(box->statistics.minimum, inRange.first) << step;
        EXPECT_EQ(box->statistics.maximum, inRange.second) << step;
    };

    check("the columns as made");
    ASSERT_EQ(box->statistics.count, kRows) << "the box is made over the whole run";
    struct Typed
    {
        uint32_t row;
        GColumn* column;
        const char* text;
        const char* step;
    };
    // The rows work in pairs: the first sets a new extreme and the second takes it away again.
    // After 500 and then -7 the largest Y is back at 350, after -900 and then 50 the smallest is
    // back at -400. The order must stay as it is.
    const Typed typed[] = {
        {2, y, "500", "a new largest value typed"},
        {2, y, "-7", "the largest value typed over with a smaller one"},
        {3, y, "-900", "a new smallest value typed"},
        {3, y, "50", "the smallest value typed over with a larger one"},
        {1, x, "-40", "a new smallest base value typed"},
        {1, x, "1", "the smallest base value typed over"},
    };
    for (const Typed& t : typed)
    {
        // Nothing is undone in this test, so the column pointers in the list and the box found by
        // the first check stay good to the end.
        TypeInto(t.row, t.column, t.text);
        Redraw();
        check(t.step);
    }
}
