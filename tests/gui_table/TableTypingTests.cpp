// Typing into the data table the way a person does: the pointer and the keys
// go through the X server (its test extension) and reach the window under
// the pointer, and the main window stands where a window manager puts it,
// away from the screen's corner and inside a frame with a title bar. The
// cell editor, a window of its own, must stand over the cell that the typing
// goes into, also after the table scrolls.
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gdk/gdkx.h>

#include <cmath>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "core/resources/GPreferences.h"
#include "core/table/GUITable.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace table_typing
{
Display* Server() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// Where the main window stands: its frame's corner on the screen and the
// frame's border and title bar (none: no frame, the window itself there).
struct Placement
{
    const char* name;
    int x, y;
    int border, titleBar;
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

// The main window placed for one test and put back at the screen's corner
// afterwards. A frame is made as a window manager makes it: the window's own
// X window goes into a larger one, inside the border and below the title bar.
class PlacedMainWindow
{
public:
    explicit PlacedMainWindow(const Placement& placement)
    {
        LXMainWindow& window = *GetMainWindow();
        fClient = GDK_WINDOW_XID(window.get_window()->gobj());
        if (placement.border == 0 && placement.titleBar == 0)
        {
            window.move(placement.x, placement.y);
            EXPECT_TRUE(OriginBecomes(placement.x, placement.y)) << "the window was not moved";
            return;
        }
        int width = 0, height = 0;
        window.get_size(width, height);
        fFrame = XCreateSimpleWindow(Server(), DefaultRootWindow(Server()), placement.x, placement.y,
                                     unsigned(width + 2 * placement.border),
                                     unsigned(height + placement.titleBar + 2 * placement.border), 0, 0, 0x808080);
        XReparentWindow(Server(), fClient, fFrame, placement.border, placement.border + placement.titleBar);
        XMapWindow(Server(), fFrame);
        XSync(Server(), False);
        EXPECT_TRUE(OriginBecomes(placement.x + placement.border, placement.y + placement.border + placement.titleBar))
            << "the window was not framed";
    }
    ~PlacedMainWindow()
    {
        if (fFrame != 0)
        {
            XReparentWindow(Server(), fClient, DefaultRootWindow(Server()), 0, 0);
            XDestroyWindow(Server(), fFrame);
            XSync(Server(), False);
        }
        GetMainWindow()->move(0, 0);
        EXPECT_TRUE(OriginBecomes(0, 0)) << "the window was not moved back";
    }

private:
    // The toolkit runs until the main window's screen origin is there.
    static bool OriginBecomes(int x, int y)
    {
        return RunToolkitUntil([x, y] {
            int ox = -1, oy = -1;
            GetMainWindow()->get_window()->get_origin(ox, oy);
            return ox == x && oy == y;
        });
    }
    Window fClient = 0;
    Window fFrame = 0;
};

// A screen rectangle in whole pixels.
struct ScreenRect
{
    int left = 0, top = 0, width = 0, height = 0;
};

std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}

class TableTyping : public ::testing::TestWithParam<Placement>
{
protected:
    TableTyping()
    {
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        x = run->NewColumn(L"X");
        y = run->NewColumn(L"Y");
        for (int i = 0; i < 40; ++i)
        {
            x->AppendValue(i);
            y->AppendValue(10.0 * i);
        }
        table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.5, 0.5, 4.0, 4.0));
        table->SetShownColumns({x->GetID(), y->GetID()}, true);
        table->XInvalidate();
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
        fBrain.Get()->ClearUndoHistory();
        fMoveDown = GetAppPrefs()->MoveTableSelectionDown;
        GetAppPrefs()->MoveTableSelectionDown = true;
        // Keys go to the window under the pointer.
        XSetInputFocus(Server(), PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    ~TableTyping() override
    {
        GetAppPrefs()->MoveTableSelectionDown = fMoveDown;
        table->StopLocalEdit(false);
        ClearPendingInvalidations();
        DrainEvents();
    }

    // The cell on the screen, as the canvas shows it.
    ScreenRect CellOnScreen(uint32_t row, const GColumn* column) const
    {
        const GRealRect cell = table->GetCellRect(row, column->GetID());
        const GXDevicePoint topLeft = PagePointToCanvasPixel(page, table->PointToPage(GRealPoint(cell.left, cell.top)));
        const GXDevicePoint bottomRight =
            PagePointToCanvasPixel(page, table->PointToPage(GRealPoint(cell.right, cell.bottom)));
        int cx = 0, cy = 0;
        page->GetCanvas()->get_window()->get_origin(cx, cy);
        ScreenRect r;
        r.left = cx + int(topLeft.x);
        r.top = cy + int(topLeft.y);
        r.width = int(bottomRight.x - topLeft.x);
        r.height = int(bottomRight.y - topLeft.y);
        return r;
    }
    // The middle of the cell on the screen.
    void CellMiddle(uint32_t row, const GColumn* column, int* px, int* py) const
    {
        const ScreenRect r = CellOnScreen(row, column);
        *px = r.left + r.width / 2;
        *py = r.top + r.height / 2;
    }
    // The editor's text field on the screen.
    ScreenRect EditorOnScreen()
    {
        ScreenRect r;
        GXEditWidgets* widgets = table->GetCellEditor().GetWidgets();
        if (widgets == nullptr || widgets->textWidget == nullptr || !widgets->textWidget->get_window())
            return r;
        widgets->textWidget->get_window()->get_origin(r.left, r.top);
        r.width = widgets->textWidget->get_allocation().get_width();
        r.height = widgets->textWidget->get_allocation().get_height();
        return r;
    }
    // The top-level window a person sees at the screen point.
    static Window TopLevelAt(int px, int py)
    {
        const Window root = DefaultRootWindow(Server());
        Window child = 0;
        int cx = 0, cy = 0;
        XTranslateCoordinates(Server(), root, root, px, py, &cx, &cy, &child);
        return child;
    }
    // The editor is open and covers the cell: a person sees it there and
    // what the pointer and the keys do there goes into it.
    void ExpectEditorOver(uint32_t row, const GColumn* column)
    {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        ASSERT_TRUE(table->GetCellEditor().IsOpen());
        int32_t editedRow = -1;
        uint32_t editedColumn = 0;
        ASSERT_TRUE(table->GetFirstSelectedCell(&editedRow, &editedColumn));
        ASSERT_EQ(editedRow, int32_t(row));
        ASSERT_EQ(editedColumn, column->GetID());
        const ScreenRect cell = CellOnScreen(row, column);
        const ScreenRect editor = EditorOnScreen();
        EXPECT_NEAR(editor.left, cell.left, 1) << "editor " << editor << ", cell " << cell;
        EXPECT_NEAR(editor.top, cell.top, 1) << "editor " << editor << ", cell " << cell;
        EXPECT_NEAR(editor.width, cell.width, 1) << "editor " << editor << ", cell " << cell;
        EXPECT_NEAR(editor.height, cell.height, 1) << "editor " << editor << ", cell " << cell;
        int px = 0, py = 0;
        CellMiddle(row, column, &px, &py);
        const Window dialog = GDK_WINDOW_XID(table->GetCellEditor().GetWidgets()->dialog->get_window()->gobj());
        EXPECT_EQ(TopLevelAt(px, py), dialog) << "the editor's window at the cell's middle";
    }
    // The pointer to the cell's middle, the text typed there and Return.
    void TypeAt(uint32_t row, const GColumn* column, const std::string& text)
    {
        int px = 0, py = 0;
        CellMiddle(row, column, &px, &py);
        fInput.MoveTo(px, py);
        fInput.Type(text);
        fInput.Press(GDK_Return, 0, 0);
        DrainEvents();
    }
    void ClickCell(uint32_t row, const GColumn* column)
    {
        int px = 0, py = 0;
        CellMiddle(row, column, &px, &py);
        fInput.Click(px, py);
        EXPECT_TRUE(RunToolkitUntil([this] { return table->GetCellEditor().IsOpen(); }))
            << "the click opened no editor";
    }
    double ValueAt(const GColumn* column, uint32_t row) const
    {
        double value = -1.0;
        EXPECT_TRUE(column->GetValue(row, &value, true)) << "row " << row + 1;
        return value;
    }

    ScopedAppBrain fBrain;
    XServerInput fInput;
    GPage* page = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUITable* table = nullptr;
    bool fMoveDown = false;
};

TEST_P(TableTyping, TheEditorStandsOverTheCellTheTypedValuesGoInto)
{
    ASSERT_TRUE(fInput.Ready());
    PlacedMainWindow placed(GetParam());

    // A click on the second row opens the editor there; what is typed with
    // Return lands in that row, and the editor moves on to the next one.
    ClickCell(1, y);
    ASSERT_NO_FATAL_FAILURE(ExpectEditorOver(1, y));
    TypeAt(1, y, "42");
    EXPECT_EQ(ValueAt(y, 1), 42.0);
    ASSERT_NO_FATAL_FAILURE(ExpectEditorOver(2, y));
    TypeAt(2, y, "43");
    EXPECT_EQ(ValueAt(y, 2), 43.0);
    EXPECT_EQ(ValueAt(y, 3), 30.0) << "the row below is untouched";

    // Return on the last whole row scrolls the table by a row: the editor
    // follows its row to where the table now shows it.
    table->StopLocalEdit(false);
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
    const uint32_t last = table->GetStartIndex() + table->GetVisibleRowCount() - 1;
    ASSERT_GT(table->GetVisibleRowCount(), 3u);
    ClickCell(last, x);
    ASSERT_NO_FATAL_FAILURE(ExpectEditorOver(last, x));
    TypeAt(last, x, "7");
    EXPECT_EQ(ValueAt(x, last), 7.0);
    EXPECT_EQ(table->GetStartIndex(), 1u);
    ASSERT_NO_FATAL_FAILURE(ExpectEditorOver(last + 1, x));
    TypeAt(last + 1, x, "8");
    EXPECT_EQ(ValueAt(x, last + 1), 8.0);
    EXPECT_EQ(ValueAt(x, last - 1), double(last - 1)) << "the row above is untouched";
}

TEST_P(TableTyping, KeysThatReachTheMainWindowWhileTheEditorIsOpenGoIntoIt)
{
    ASSERT_TRUE(fInput.Ready());
    PlacedMainWindow placed(GetParam());

    // A busy program shows the editor's window after the person has begun
    // typing: the first keys reach the main window, yet go into the cell.
    ClickCell(1, y);
    ASSERT_NO_FATAL_FAILURE(ExpectEditorOver(1, y));
    XSetInputFocus(Server(), GDK_WINDOW_XID(GetMainWindow()->get_window()->gobj()), RevertToPointerRoot,
                   CurrentTime);
    XSync(Server(), False);
    fInput.Type("55");
    fInput.Press(GDK_Return, 0, 0);
    DrainEvents();
    XSetInputFocus(Server(), PointerRoot, RevertToPointerRoot, CurrentTime);
    EXPECT_EQ(ValueAt(y, 1), 55.0);
    EXPECT_EQ(ValueAt(y, 2), 20.0) << "the row below is untouched";
}

INSTANTIATE_TEST_SUITE_P(Placements, TableTyping,
                         ::testing::Values(Placement{"AwayFromTheCorner", 150, 120, 0, 0},
                                           Placement{"InAFrameWithATitleBar", 70, 60, 4, 24}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });
}  // namespace table_typing
