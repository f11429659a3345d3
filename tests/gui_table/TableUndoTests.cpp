// Undo and redo pressed while the cell editor is open, with the keys and the
// pointer a person uses (the X server's test extension): the open edit is
// committed as a step of its own before the step is taken back, and every
// later Ctrl+Z and Shift+Ctrl+Z walks the steps in order.
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gdk/gdkx.h>

#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/table/GUITable.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace table_undo
{
class TableUndo : public ::testing::Test
{
protected:
    TableUndo()
    {
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* x = run->NewColumn(L"X");
        GColumn* y = run->NewColumn(L"Y");
        for (int i = 0; i < 6; ++i)
        {
            x->AppendValue(i);
            y->AppendValue(10.0 * i);
        }
        fX = x->GetID();
        fY = y->GetID();
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        page->AppendChild(graph);
        graph->SetXBounds(GRealRect(4.5, 0.5, 8.5, 4.0));
        graph->SetBaseColumnID(fX, true);
        graph->AddTrace(fY, fX);
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.5, 0.5, 4.0, 4.0));
        table->SetShownColumns({fX, fY}, true);
        fTable = table->GetID();
        table->XInvalidate();
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
        fBrain.Get()->ClearUndoHistory();
        fMoveDown = GetAppPrefs()->MoveTableSelectionDown;
        GetAppPrefs()->MoveTableSelectionDown = true;
        // Keys go to the window under the pointer.
        XSetInputFocus(gdk_x11_display_get_xdisplay(gdk_display_get_default()), PointerRoot, RevertToPointerRoot,
                       CurrentTime);
    }
    ~TableUndo() override
    {
        GetAppPrefs()->MoveTableSelectionDown = fMoveDown;
        if (GUITable* table = Table())
            table->StopLocalEdit(false);
        ClearPendingInvalidations();
        DrainEvents();
    }

    // An undo step builds the table and the columns anew under their IDs.
    GUITable* Table() const { return dynamic_cast<GUITable*>(FindObjectByID(fTable)); }
    GColumn* Column(uint32_t id) const { return dynamic_cast<GColumn*>(FindObjectByID(id)); }

    void CellMiddle(uint32_t row, uint32_t column, int* px, int* py) const
    {
        GUITable* table = Table();
        GPage* shown = fBrain.Get()->GetActivePage();
        const GRealRect cell = table->GetCellRect(row, column);
        const GXDevicePoint at = PagePointToCanvasPixel(
            shown, table->PointToPage(GRealPoint((cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0)));
        int cx = 0, cy = 0;
        shown->GetCanvas()->get_window()->get_origin(cx, cy);
        *px = cx + int(at.x);
        *py = cy + int(at.y);
    }
    // A click on the cell, then the text typed there (the pointer stays on
    // the cell, over the editor that opened).
    void ClickAndType(uint32_t row, uint32_t column, const std::string& text)
    {
        int px = 0, py = 0;
        CellMiddle(row, column, &px, &py);
        fInput.Click(px, py);
        ASSERT_TRUE(RunToolkitUntil([this] { return Table()->GetCellEditor().IsOpen(); }))
            << "a click opens the editor";
        fInput.Type(text);
        DrainEvents();
    }
    // Shift+Ctrl+Z, the Redo shortcut.
    void Redo()
    {
        fInput.Press(GDK_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK, 0);
        DrainEvents();
    }
    // A shortcut with Control held, then the toolkit handles what it did.
    void Control(guint key)
    {
        fInput.Press(key, GDK_CONTROL_MASK, 0);
        DrainEvents();
    }
    // The cell's text as the column holds it: "empty" for no value.
    std::string Cell(uint32_t column, uint32_t row) const
    {
        GColumn* found = Column(column);
        if (found == nullptr)
            return "no column";
        double value = 0.0;
        if (!found->GetValue(row, &value, true))
            return "empty";
        return std::to_string(int(value));
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    XServerInput fInput;
    GPage* page = nullptr;
    uint32_t fTable = 0, fX = 0, fY = 0;
    bool fMoveDown = false;
};

TEST_F(TableUndo, CtrlZWithTheEditorOpenTakesBackTheTypingThenTheStepBeforeAndRedoBringsBothBack)
{
    ASSERT_TRUE(fInput.Ready());
    ClickAndType(1, fY, "11");
    fInput.Press(GDK_Return, 0, 0);
    DrainEvents();
    ASSERT_EQ(Cell(fY, 1), "11");
    ClickAndType(3, fX, "22");
    ASSERT_EQ(Cell(fX, 3), "3") << "not committed yet";

    // The open edit is its own step: the first undo takes back 22 only.
    Control(GDK_z);
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Cell(fX, 3), "3");
    EXPECT_EQ(Cell(fY, 1), "11");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);

    Control(GDK_z);
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Cell(fX, 3), "3");
    EXPECT_EQ(Cell(fY, 1), "10");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);

    Redo();
    EXPECT_EQ(Cell(fY, 1), "11");
    EXPECT_EQ(Cell(fX, 3), "3");
    Redo();
    EXPECT_EQ(Cell(fY, 1), "11");
    EXPECT_EQ(Cell(fX, 3), "22") << "the typing comes back with the second redo";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 2u);

    // And back down again.
    Control(GDK_z);
    Control(GDK_z);
    EXPECT_EQ(Cell(fY, 1), "10");
    EXPECT_EQ(Cell(fX, 3), "3");
}

// An edit that changes nothing is no step: the undo takes back the step
// before it, and the text typed over an unchanged value is not lost either.
TEST_F(TableUndo, CtrlZOverAnEditorLeftUnchangedTakesBackTheStepBefore)
{
    ASSERT_TRUE(fInput.Ready());
    ClickAndType(2, fY, "5");
    fInput.Press(GDK_Return, 0, 0);
    DrainEvents();
    ASSERT_EQ(Cell(fY, 2), "5");
    // Return moved the editor to the row below, unchanged.
    ASSERT_TRUE(Table()->GetCellEditor().IsOpen());
    Control(GDK_z);
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Cell(fY, 2), "20");
    EXPECT_EQ(Cell(fY, 3), "30");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    Redo();
    EXPECT_EQ(Cell(fY, 2), "5");
    Control(GDK_z);
    EXPECT_EQ(Cell(fY, 2), "20");
}
}  // namespace table_undo
