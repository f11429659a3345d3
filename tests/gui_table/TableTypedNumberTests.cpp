// Numbers typed into the table as a person types them, saved and opened
// again through the File menu: a tiny negative number is stored as the
// smallest positive one, a column of zeros draws the same text at open
// and after another cell is edited, and a column stored narrower than its
// values widens to show them whole, at open and after an undo.
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/table/GUITable.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"

#include <gdk/gdkx.h>

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace table_number_text
{
Display* Server() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

const GColor kInk(0x1010, 0x2020, 0xC0C0);

// A cell's inside, two pixels in from each edge, as 0xRRGGBB row by row;
// empty for a cell too small or not wholly on the canvas's window.
struct CellInside
{
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int px, int py) const { return rgb[size_t(py) * size_t(width) + size_t(px)]; }
};

CellInside CellInsidePixels(GPage* page, int left, int top, int width, int height)
{
    CellInside inside;
    if (width <= 6 || height <= 6)
        return inside;
    const std::vector<guchar> pixels = CanvasPixels(page, left + 2, top + 2, width - 4, height - 4);
    if (pixels.size() != size_t(width - 4) * size_t(height - 4) * 3)
        return inside;
    inside.width = width - 4;
    inside.height = height - 4;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        inside.rgb.push_back((uint32_t(pixels[i]) << 16) | (uint32_t(pixels[i + 1]) << 8) | pixels[i + 2]);
    return inside;
}

class TableNumberText : public ::testing::Test
{
protected:
    TableNumberText()
    {
        GPage* page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* x = run->NewColumn(L"X");
        GColumn* z = run->NewColumn(L"Z");
        x->SetColor(kInk);
        z->SetColor(kInk);
        for (int i = 0; i < 5; ++i)
        {
            x->AppendValue(i);
            z->AppendValue(0.0);
        }
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.5, 0.5, 4.0, 4.0));
        table->SetShownColumns({x->GetID(), z->GetID()}, true);
        table->XInvalidate();
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
        fBrain.Get()->ClearUndoHistory();
        fMoveDown = GetAppPrefs()->MoveTableSelectionDown;
        GetAppPrefs()->MoveTableSelectionDown = true;
        XSetInputFocus(Server(), PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    ~TableNumberText() override
    {
        SetChosenPathHook(nullptr);
        GetAppPrefs()->MoveTableSelectionDown = fMoveDown;
        if (GUITable* table = Table())
            table->StopLocalEdit(false);
        ClearPendingInvalidations();
        DrainEvents();
    }

    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GUITable* Table() const
    {
        GPage* page = Page();
        const std::vector<uint32_t> ids =
            page != nullptr ? page->GetObjectIDsOfType(kStdTypePageTable) : std::vector<uint32_t>();
        return ids.size() == 1 ? dynamic_cast<GUITable*>(FindObjectByID(ids[0])) : nullptr;
    }
    GColumn* Column(const cppstring& name) const
    {
        for (GStdObject* child : fBrain.Get()->GetDataWorld()->GetChildren())
            if (auto* dataSet = dynamic_cast<GDataSet*>(child))
                if (GColumn* column = dataSet->FindColumnByName(name))
                    return column;
        return nullptr;
    }
    // The item of the menu chosen, as a click on it does.
    void Choose(const std::string& menu, const std::string& item)
    {
        ChooseMenuItem(fMenus, menu, item);
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn after " << item;
    }
    // File > Save As into the path, then File > Open of it.
    void SaveAsAndOpen(const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(Choose("FILE", "FSas"));
        ASSERT_NO_FATAL_FAILURE(Choose("FILE", "FOpN"));
        ASSERT_NE(Table(), nullptr);
        Page()->Show();
        Table()->XInvalidate();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
    }

    // The cell on the screen: its corner and size in whole pixels.
    void CellOnScreen(uint32_t row, const GColumn* column, int* left, int* top, int* width, int* height) const
    {
        const GRealRect cell = Table()->GetCellRect(row, column->GetID());
        const GXDevicePoint a = PagePointToCanvasPixel(Page(), Table()->PointToPage(GRealPoint(cell.left, cell.top)));
        const GXDevicePoint b =
            PagePointToCanvasPixel(Page(), Table()->PointToPage(GRealPoint(cell.right, cell.bottom)));
        int cx = 0, cy = 0;
        Page()->GetCanvas()->get_window()->get_origin(cx, cy);
        *left = int(a.x);
        *top = int(a.y);
        *width = int(b.x - a.x);
        *height = int(b.y - a.y);
        if (cx < 0 || cy < 0)
            *width = *height = 0;
    }
    // A click on the cell's middle, the text typed and Return, through the X
    // server; Escape then closes the editor on the next cell.
    void TypeIntoCell(uint32_t row, const GColumn* column, const std::string& text)
    {
        int left = 0, top = 0, width = 0, height = 0;
        CellOnScreen(row, column, &left, &top, &width, &height);
        int cx = 0, cy = 0;
        Page()->GetCanvas()->get_window()->get_origin(cx, cy);
        const int px = cx + left + width / 2, py = cy + top + height / 2;
        fInput.Click(px, py);
        ASSERT_TRUE(RunToolkitUntil([this] { return Table()->GetCellEditor().IsOpen(); }))
            << "the click opened no editor";
        fInput.MoveTo(px, py);
        fInput.Type(text);
        fInput.Press(GDK_Return, 0, 0);
        DrainEvents();
        fInput.Press(GDK_Escape, 0, 0);
        DrainEvents();
        Table()->XInvalidate();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
    }
    // The pixels of the cell's inside that differ from its background, each
    // as its place from the top right of the first of them, and its colour.
    std::vector<std::string> Ink(uint32_t row, const GColumn* column) const
    {
        int left = 0, top = 0, width = 0, height = 0;
        CellOnScreen(row, column, &left, &top, &width, &height);
        std::vector<std::string> ink;
        const CellInside inside = CellInsidePixels(Page(), left, top, width, height);
        if (inside.rgb.empty())
            return ink;
        const uint32_t background = inside.At(0, 0);
        int right = -1, first = -1;
        for (int py = 0; py < inside.height; ++py)
            for (int px = 0; px < inside.width; ++px)
                if (inside.At(px, py) != background)
                {
                    right = std::max(right, px);
                    first = first < 0 ? py : first;
                }
        for (int py = 0; first >= 0 && py < inside.height; ++py)
            for (int px = 0; px < inside.width; ++px)
                if (inside.At(px, py) != background)
                    ink.push_back(std::to_string(right - px) + "," + std::to_string(py - first) + ":" +
                                  std::to_string(inside.At(px, py)));
        return ink;
    }

    // X and Z take the values; X is stored at the width, Z at its default.
    // After File > Open, and again after an edit taken back with Edit >
    // Undo, every X cell draws the ink of its Z twin.
    void ExpectNarrowColumnShowsItsValuesWhole(const std::vector<double>& values, double width,
                                               const std::vector<cppstring>& texts)
    {
        GColumn* x = Column(L"X");
        GColumn* z = Column(L"Z");
        for (uint32_t row = 0; row < values.size(); ++row)
            for (GColumn* column : {x, z})
            {
                column->SetValueAt(row, values[row]);
                column->AdjustPrecisionForValue(values[row]);
            }
        Table()->SetColumnWidth(x->GetID(), width);
        ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "narrow.cmbl"));
        auto expectWhole = [&](const char* when) {
            GColumn* narrow = Column(L"X");
            GColumn* wide = Column(L"Z");
            ASSERT_NE(narrow, nullptr);
            ASSERT_NE(wide, nullptr);
            for (uint32_t row = 0; row < texts.size(); ++row)
            {
                ASSERT_EQ(narrow->GetCellDisplayText(row), texts[row]);
                const std::vector<std::string> whole = Ink(row, wide);
                ASSERT_FALSE(whole.empty()) << "a drawn value has pixels";
                EXPECT_EQ(Ink(row, narrow), whole) << ConvertWideToUTF8(texts[row]) << " " << when;
            }
        };
        expectWhole("at open");
        fBrain.Get()->ClearUndoHistory();
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(uint32_t(values.size()), Column(L"Z"), "3"));
        ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);
        Choose("EDIT", "Undo");
        ASSERT_EQ(fBrain.Get()->GetUndoCount(), 0u);
        Table()->XInvalidate();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
        expectWhole("after the undo");
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    XServerInput fInput;
    TempFolder fFiles;
    bool fMoveDown = false;
};

TEST_F(TableNumberText, ATinyNegativeNumberTypedIntoACellIsStoredAsTheSmallestPositiveOne)
{
    ASSERT_TRUE(fInput.Ready());
    GColumn* z = Column(L"Z");
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, z, "-1e-120"));
    double value = 0.0;
    ASSERT_TRUE(z->GetValue(1, &value, true));
    EXPECT_EQ(value, 1.1e-99);

    const std::string path = fFiles.Path() + "tiny.cmbl";
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(path));
    cppstring saved;
    ASSERT_TRUE(ReadFileIntoString(ConvertUTF8ToWide(path), saved));
    const size_t named = saved.find(L">Z<");
    ASSERT_NE(named, cppstring::npos);
    const size_t start = saved.find(L"<ColumnCells>", named);
    const size_t end = saved.find(L"</ColumnCells>", start);
    ASSERT_NE(end, cppstring::npos);
    cppstring cells = saved.substr(start, end - start);
    while (!cells.empty() && cells.back() == L' ')
        cells.pop_back();
    EXPECT_EQ(ConvertWideToUTF8(cells), "<ColumnCells>\n0\n1.1e-99\n0\n0\n0\n");
    z = Column(L"Z");
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->GetValue(1, &value, true));
    EXPECT_EQ(value, 1.1e-99) << "as the opened file holds it";
}

TEST_F(TableNumberText, AColumnOfZerosDrawsTheSameTextAtOpenAndAfterAnEdit)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "zeros.cmbl"));
    GColumn* x = Column(L"X");
    GColumn* z = Column(L"Z");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(z, nullptr);
    // The X column's first cell shows "0" in the same colour and precision.
    ASSERT_EQ(x->GetCellDisplayText(0), L"0");
    const std::vector<std::string> zero = Ink(0, x);
    ASSERT_FALSE(zero.empty()) << "a drawn 0 has pixels";
    for (uint32_t row = 0; row < 5; ++row)
    {
        EXPECT_EQ(z->GetCellDisplayText(row), L"0") << "row " << row + 1 << " at open";
        EXPECT_EQ(Ink(row, z), zero) << "row " << row + 1 << " at open";
    }

    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, x, "7"));
    double value = 0.0;
    ASSERT_TRUE(x->GetValue(2, &value, true));
    ASSERT_EQ(value, 7.0);
    for (uint32_t row = 0; row < 5; ++row)
    {
        EXPECT_EQ(z->GetCellDisplayText(row), L"0") << "row " << row + 1 << " after the edit";
        EXPECT_EQ(Ink(row, z), zero) << "row " << row + 1 << " after the edit";
    }
}
}  // namespace table_number_text

namespace table_number_text
{
// The least width a drag on a column border leaves.
TEST_F(TableNumberText, ZerosInAColumnNarrowedToTheLeastWidthAreDrawn)
{
    ASSERT_TRUE(fInput.Ready());
    ExpectNarrowColumnShowsItsValuesWhole({0, 0, 0, 0, 0}, 0.1, {L"0", L"0", L"0", L"0", L"0"});
}

TEST_F(TableNumberText, DecimalsAndSignsInANarrowColumnAreDrawnWhole)
{
    ASSERT_TRUE(fInput.Ready());
    ExpectNarrowColumnShowsItsValuesWhole({-0.0523, 0.4235, -0.2615, 0.4, -10.5},
                                          0.35, {L"-0.0523", L"0.4235", L"-0.2615", L"0.4000", L"-10.5000"});
}
}  // namespace table_number_text

namespace table_number_text
{
// The pixels of the cell's inside (past its grid lines) that are the
// column's green ink: more red or blue would be another colour, grey the
// scroll bar.
int GreenInk(GdkPixbuf* pixbuf, int left, int top, int width, int height)
{
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int count = 0;
    for (int py = top + 2; py < top + height - 2; ++py)
        for (int px = left + 2; px < left + width - 2; ++px)
        {
            const guchar* p = pixels + py * stride + px * channels;
            if (int(p[1]) > int(p[0]) + 40 && int(p[1]) > int(p[2]) + 20)
                ++count;
        }
    return count;
}

// A document whose table shows its third column, "Level" (cm, no decimals,
// zeros in its first rows), cut by the table's right edge: at open, after a
// cell typed and after Ctrl+Z, every zero is drawn whole in the part shown.
TEST_F(TableNumberText, ZerosOfAColumnCutByTheTableEdgeAreDrawnAtOpenAfterAnEditAndAfterItsUndo)
{
    ASSERT_TRUE(fInput.Ready());
    auto* window = dynamic_cast<Gtk::Window*>(Page()->GetCanvas()->get_toplevel());
    ASSERT_NE(window, nullptr);
    window->resize(1050, 750);
    ASSERT_TRUE(RunToolkitUntil([window] {
        return window->get_allocation().get_width() == 1050 && window->get_allocation().get_height() == 750;
    })) << "the window was not resized";
    const std::string path = TestSourceFolder() + "tests/gui_table/data/zeros-column.cmbl";
    SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(Choose("FILE", "FOpN"));
    ASSERT_NE(Table(), nullptr);
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the opened page was not redrawn";
    fBrain.Get()->ClearUndoHistory();

    auto ink = [&](uint32_t row) {
        GColumn* level = Column(L"Level");
        int left = 0, top = 0, width = 0, height = 0;
        CellOnScreen(row, level, &left, &top, &width, &height);
        int cw = 0, ch = 0;
        Page()->GetCanvas()->get_window()->get_size(cw, ch);
        if (width <= 6 || height <= 6 || left < 0 || top < 0 || left + width > cw || top + height > ch)
            return -1;
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, Page()->GetCanvas()->get_window()->gobj(), nullptr,
                                                         0, 0, 0, 0, cw, ch);
        if (pixbuf == nullptr)
            return -1;
        const int count = GreenInk(pixbuf, left, top, width, height);
        g_object_unref(pixbuf);
        return count;
    };
    // The green of a whole 0, the column scrolled into view.
    const uint32_t shownFirst = 0;
    Table()->SetFirstVisibleColumn(2);
    Table()->XInvalidate();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
    const int whole = ink(0);
    Table()->SetFirstVisibleColumn(shownFirst);
    Table()->XInvalidate();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
    ASSERT_GT(whole, 5);

    auto expectZeros = [&](const char* when) {
        GColumn* level = Column(L"Level");
        ASSERT_NE(level, nullptr);
        for (uint32_t row = 0; row < 5; ++row)
        {
            // The typed cell and the one selected after it.
            if (row == 2 || row == 3)
                continue;
            ASSERT_EQ(level->GetCellDisplayText(row), L"0") << when;
            EXPECT_GE(ink(row), whole - 2) << "row " << row + 1 << " " << when;
        }
    };
    expectZeros("at open");
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, Column(L"Level"), "7"));
    ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    expectZeros("after the edit");
    fInput.Press(GDK_z, GDK_CONTROL_MASK, 0);
    DrainEvents();
    Table()->XInvalidate();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the table was not redrawn";
    ASSERT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    expectZeros("after the undo");
}
}  // namespace table_number_text

namespace table_number_text
{
// The first and last pixel columns of the cell's inside that hold ink,
// counted from its left; -1 for a cell without ink.
std::pair<int, int> InkSpan(GPage* page, const GXDevicePoint& corner, int width, int height)
{
    std::pair<int, int> span(-1, -1);
    const CellInside inside = CellInsidePixels(page, int(corner.x), int(corner.y), width, height);
    if (inside.rgb.empty())
        return span;
    // What differs from the cell's background (its fill where selected).
    const uint32_t background = inside.At(0, 0);
    for (int py = 0; py < inside.height; ++py)
        for (int px = 0; px < inside.width; ++px)
            if (inside.At(px, py) != background)
            {
                span.first = span.first < 0 ? px + 2 : std::min(span.first, px + 2);
                span.second = std::max(span.second, px + 2);
            }
    return span;
}

class TableTypedComma : public TableNumberText
{
protected:
    ~TableTypedComma() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }

    std::pair<int, int> CellInk(uint32_t row, const GColumn* column, int* width) const
    {
        int left = 0, top = 0, height = 0;
        CellOnScreen(row, column, &left, &top, width, &height);
        return InkSpan(Page(), GXDevicePoint(left, top), *width, height);
    }
};

// Under a decimal comma the comma typed is the number's decimal mark: the
// cells hold the numbers, and so does the document saved and opened.
TEST_F(TableTypedComma, ACommaTypedUnderADecimalCommaIsTheDecimalMark)
{
    ASSERT_TRUE(fInput.Ready());
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    ASSERT_EQ(GetAppPrefs()->DecimalSeparator, L',');
    const struct
    {
        const char* typed;
        double value;
    } cases[] = {{"1,5", 1.5}, {"2,25", 2.25}, {"-3,75", -3.75}};
    for (uint32_t row = 0; row < 3; ++row)
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(row, Column(L"Z"), cases[row].typed));
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "comma.cmbl"));
    GColumn* z = Column(L"Z");
    ASSERT_NE(z, nullptr);
    for (uint32_t row = 0; row < 3; ++row)
    {
        double value = 0.0;
        EXPECT_FALSE(z->IsValidTextCell(row)) << cases[row].typed;
        ASSERT_TRUE(z->GetValue(row, &value, true)) << cases[row].typed;
        EXPECT_EQ(value, cases[row].value) << cases[row].typed;
    }
}

// Under a decimal point "1,5" is no number: the cell keeps the text and
// draws it from its left, as a word typed there is drawn, where the
// numbers of the column end at its right.
TEST_F(TableTypedComma, ACommaTypedUnderADecimalPointIsDrawnAsTheTextItIs)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_EQ(GetAppPrefs()->DecimalSeparator, L'.');
    GColumn* z = Column(L"Z");
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(1, z, "1,5"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(2, Column(L"Z"), "abc"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(3, Column(L"Z"), "15"));
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "point.cmbl"));
    z = Column(L"Z");
    ASSERT_NE(z, nullptr);
    cppstring text;
    ASSERT_TRUE(z->GetTextAt(1, &text));
    EXPECT_EQ(text, L"1,5");
    ASSERT_TRUE(z->GetTextAt(2, &text));
    double value = 0.0;
    ASSERT_TRUE(z->GetValue(3, &value, true));
    EXPECT_EQ(value, 15.0);

    int width = 0;
    const std::pair<int, int> number = CellInk(3, z, &width);
    ASSERT_GE(number.first, 0) << "the number 15 is drawn";
    EXPECT_GT(number.first, width / 2) << "a number is drawn at the cell's right";
    for (uint32_t row : {1u, 2u})
    {
        const std::pair<int, int> typed = CellInk(row, z, &width);
        ASSERT_GE(typed.first, 0) << "row " << row + 1 << " is drawn";
        EXPECT_LT(typed.first, 6) << "row " << row + 1 << " holds a text and starts at the cell's left";
        EXPECT_LT(typed.second, width / 2) << "row " << row + 1;
    }
}
}  // namespace table_number_text
