// A noncharacter (U+FFFE, U+FDD0, ...) in a column's units or name, from a
// file or typed in Column Options: it is drawn as U+FFFD and every other
// text of the page is drawn as before, the table's cells, its header and
// the graph's axis titles.  A text cairo cannot draw at all leaves what is
// drawn after it drawn.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessenger.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
class NoncharacterDrawing : public CanvasTest
{
protected:
    ~NoncharacterDrawing() override
    {
        SetChosenPathHook(nullptr);
        SetNextDialogViewScript(nullptr);
    }
    GUITable* Table() const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(kStdTypePageTable);
        return ids.empty() ? nullptr : dynamic_cast<GUITable*>(FindObjectByID(ids[0]));
    }
    GUIGraphCartesian* Graph() const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        return ids.empty() ? nullptr : dynamic_cast<GUIGraphCartesian*>(FindObjectByID(ids[0]));
    }
    // File › Open of the file, its current page shown.
    void OpenByMenu(const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            ChooseFromMenu("FILE", "FOpN");
            DeliverAllPendingMessages();
        }
        SetChosenPathHook(nullptr);
        fPage = fBrain.Get()->GetActivePage();
        fPage->Show();
        UntilShown();
    }
    // The pixels inside a page rectangle (a pixel in from its edges) that
    // are not the paper's white: ink of a text.
    int InkIn(const GRealRect& onPage) const
    {
        const GXDevicePoint a = ToDevice(GRealPoint(onPage.left, onPage.top));
        const GXDevicePoint b = ToDevice(GRealPoint(onPage.right, onPage.bottom));
        const int left = int(a.x) + 2, top = int(a.y) + 2;
        const int width = int(b.x) - left - 2, height = int(b.y) - top - 2;
        if (width <= 0 || height <= 0)
            return -1;
        const std::vector<guchar> pixels = CanvasPixels(Page(), left, top, width, height);
        int ink = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            if (pixels[i] < 200 || pixels[i + 1] < 200 || pixels[i + 2] < 200)
                ++ink;
        return ink;
    }
    GRealRect InTable(GUITable* table, const GRealRect& r) const
    {
        const GRealPoint a = table->PointToPage(GRealPoint(r.left, r.top));
        const GRealPoint b = table->PointToPage(GRealPoint(r.right, r.bottom));
        return GRealRect(a.x, a.y, b.x, b.y);
    }
    // Every object drawn again, as on a loaded machine the first picture
    // may be taken before the page's last redraw.
    void RedrawPage()
    {
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
    }
    // Every column the table shows whole draws its name, its units (when it
    // has some) and the cells of its first rows.
    void ExpectTableDrawn(const char* when)
    {
        RedrawPage();
        GUITable* table = Table();
        ASSERT_NE(nullptr, table) << when;
        uint32_t first = 0, last = 0;
        table->GetVisibleIndexRange(&first, &last);
        const std::vector<uint32_t> visible = table->GetVisibleShownColumns();
        ASSERT_LT(first, visible.size()) << when;
        const GRealRect names = table->GetAreas().at(L"GXE_TableColumnNames").rect;
        const double middle = (names.top + names.bottom) / 2;
        int checked = 0;
        for (uint32_t i = first; i <= last && i < visible.size(); ++i)
        {
            GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(visible[i]));
            ASSERT_NE(nullptr, column) << when;
            const std::string name = ConvertWideToUTF8(column->GetName());
            const GRealRect cell0 = table->GetCellRect(0, column->GetID());
            EXPECT_GT(InkIn(InTable(table, GRealRect(cell0.left, names.top, cell0.right, middle))), 5)
                << name << ": its name is not drawn " << when;
            if (!column->GetUnits().empty())
            {
                EXPECT_GT(InkIn(InTable(table, GRealRect(cell0.left, middle, cell0.right, names.bottom))), 5)
                    << name << ": its units are not drawn " << when;
            }
            const uint32_t rows = std::min<uint32_t>(3, uint32_t(column->GetCells().size()));
            for (uint32_t row = 0; row < rows; ++row)
                EXPECT_GT(InkIn(InTable(table, table->GetCellRect(row, column->GetID()))), 5)
                    << name << ": row " << row + 1 << " is not drawn " << when;
            ++checked;
        }
        EXPECT_GE(checked, 2) << when;
    }
    // Data › Column Options › the column's name, the units typed into the
    // dialog's own entry, then OK.
    void TypeUnitsInColumnOptions(const cppstring& columnName, const std::string& units)
    {
        UseMenuManager();
        LXMenuManager& menus = *GetMenuManager();
        bool ran = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            Type(view, GManualColumnDefPanel::kUnitsID, units.c_str());
            Click(view, kDialogOKControl);
        });
        menus.OnMenuActivate("DATA");
        const std::vector<cppstring> entries = GetDataMenuEntries(*fBrain.Get()->GetDataWorld(),
                                                                  EDataMenuGroup::ColumnOptions);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == columnName)
            {
                Glib::RefPtr<Gtk::Action> action =
                    menus.GetAction(ConvertWideToUTF8(GetDataMenuItemName(EDataMenuGroup::ColumnOptions, int(i))));
                ASSERT_TRUE(bool(action));
                action->activate();
                DeliverAllPendingMessages();
                UntilRedrawn();
                break;
            }
        SetNextDialogViewScript(nullptr);
        ASSERT_TRUE(ran) << "no Column Options for " << ConvertWideToUTF8(columnName);
    }

    TempFolder fFiles;
};

// The document of the fault report: one column's units hold U+FFFE.
TEST_F(NoncharacterDrawing, UnitsHoldingANoncharacterLeaveTheTableAndTheGraphTitlesDrawn)
{
    UseMenuManager();
    OpenByMenu(TestSourceFolder() + "tests/gui_docopen/data/units-noncharacter.cmbl");
    ASSERT_NO_FATAL_FAILURE(ExpectTableDrawn("at open"));
    GUIGraphCartesian* graph = Graph();
    ASSERT_NE(nullptr, graph);
    for (const wchar_t* area : {L"GXE_Graph2DXAxisTitle", L"GXE_Graph2DYAxisTitle"})
    {
        GRealRect strip = graph->Area(area).rect;
        strip.Offset(graph->GetXBounds().left, graph->GetXBounds().top);
        EXPECT_GT(InkIn(strip), 20) << ConvertWideToUTF8(area) << " is not drawn";
    }
}

// Units typed in Column Options with a noncharacter of each kind.
TEST_F(NoncharacterDrawing, UnitsTypedWithANoncharacterLeaveEveryCellDrawn)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0.0, 1.0, 2.0, 3.0});
    time->SetUnits(L"s");
    GColumn* position = AddNamedColumn(run, L"Position", {3.0, 1.0, 4.0, 1.5});
    position->SetUnits(L"m");
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(nullptr, table);
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(0.2, 0.2, 4.0, 3.0));
    table->SetShownColumns({time->GetID(), position->GetID()}, true);
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "typed.cmbl"));
    ASSERT_NO_FATAL_FAILURE(ExpectTableDrawn("before"));
    struct Case
    {
        const char* name;
        const char* units;
        const wchar_t* kept;
    } cases[] = {
        {"U+FFFE", "m\xEF\xBF\xBE", L"m\uFFFE"},
        {"U+FFFF", "\xEF\xBF\xBFm", L"\uFFFFm"},
        {"U+FDD0", "m\xEF\xB7\x90s", L"m\uFDD0s"},
        {"U+1FFFE", "\xF0\x9F\xBF\xBE", L"\U0001FFFE"},
        {"U+10FFFF", "m\xF4\x8F\xBF\xBF", L"m\U0010FFFF"},
        {"two, the second at the end", "m\xEF\xBF\xBEs\xEF\xB7\x90", L"m\uFFFEs\uFDD0"},
        {"three side by side", "\xEF\xBF\xBF\xEF\xBF\xBE\xF0\x9F\xBF\xBEm", L"\uFFFF\uFFFE\U0001FFFEm"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(TypeUnitsInColumnOptions(L"Position", c.units));
        GColumn* typed = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1")->FindColumnByName(L"Position");
        ASSERT_NE(nullptr, typed);
        EXPECT_EQ(cppstring(c.kept), typed->GetUnits()) << "the units keep what was typed";
        Table()->XInvalidate();
        UntilRedrawn();
        ASSERT_NO_FATAL_FAILURE(ExpectTableDrawn("after the units were typed"));
    }
}

// The graph of the tests below: a red trace over the axes' first ranges.
GUIGraphCartesian* AddRedTraceGraph(GPage* page, GDataWorld* world, const GRealRect& bounds)
{
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0.0, 25.0, 50.0, 75.0, 100.0});
    GColumn* position = AddNamedColumn(run, L"Position", {0.0, 80.0, 20.0, 60.0, 40.0});
    position->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kColorIndexCustom));
    auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    if (graph == nullptr)
        return nullptr;
    page->AppendChild(graph);
    graph->SetXBounds(bounds);
    graph->AddTrace(position->GetID(), time->GetID());
    return graph;
}

// The red pixels of the graph's data area.
int RedTraceIn(GPage* page, GUIGraphCartesian* graph)
{
    GRealRect data = graph->Area(L"GXE_Graph2DDataArea").rect;
    data.Offset(graph->GetXBounds().left, graph->GetXBounds().top);
    const std::vector<guchar> pixels = CanvasPixelsOver(page, data);
    int red = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        if (pixels[i] > 150 && pixels[i + 1] < 110 && pixels[i + 2] < 110)
            ++red;
    return red;
}

// A graph whose texts cairo cannot draw at all (its tick labels turned by an
// angle that is no number, in the file): the trace drawn after them is
// drawn still.
TEST_F(NoncharacterDrawing, AGraphWhoseTickLabelsCannotBeDrawnStillDrawsItsTrace)
{
    GUIGraphCartesian* graph = AddRedTraceGraph(Page(), fBrain.Get()->GetDataWorld(), GRealRect(0.5, 0.5, 7.5, 5.5));
    ASSERT_NE(nullptr, graph);
    graph->xAxis.labelRotation = std::nan("");
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "angle.cmbl"));
    ASSERT_NE(nullptr, Graph());
    ASSERT_TRUE(std::isnan(Graph()->xAxis.labelRotation)) << "the file keeps no number";
    RedrawPage();
    EXPECT_GT(RedTraceIn(Page(), Graph()), 50) << "the trace is not drawn";
}

// A graph whose font is 70000 points, more than the font library can
// draw: its texts are drawn at the largest size kept, and a table in a
// size not drawn before is drawn after it.
TEST_F(NoncharacterDrawing, AGraphWhoseFontIsTooLargeToDrawLeavesTheTextsOfOtherSizesDrawn)
{
    GUIGraphCartesian* graph = AddRedTraceGraph(Page(), fBrain.Get()->GetDataWorld(), GRealRect(0.5, 0.5, 7.5, 3.0));
    ASSERT_NE(nullptr, graph);
    GFontSpec huge = graph->GetFontSpec();
    huge.Size = 70000;
    graph->SetFontSpec(huge);
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(nullptr, table);
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(0.5, 3.2, 5.0, 5.8));
    GDataSet* run = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1");
    ASSERT_NE(nullptr, run);
    table->SetShownColumns({run->FindColumnByName(L"Time")->GetID(), run->FindColumnByName(L"Position")->GetID()},
                           true);
    // The graph's face in a size of its own.
    GFontSpec font = graph->GetFontSpec();
    font.Size = 19;
    table->SetFontSpec(font);
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "huge.cmbl"));
    ASSERT_NE(nullptr, Graph());
    EXPECT_EQ(70000, Graph()->GetFontSpec().Size);
    ASSERT_NO_FATAL_FAILURE(ExpectTableDrawn("after the graph"));
}
}   // namespace
