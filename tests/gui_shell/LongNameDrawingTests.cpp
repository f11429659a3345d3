// Column names of thousands of characters, from a file: every object of the
// page is drawn, and a name too long to draw is drawn cut, with an
// ellipsis, to the room it has: its start is shown, whatever follows.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/table/GUITable.h"

namespace
{
// A text of that length: the words repeated.
cppstring Repeated(const cppstring& words, size_t length)
{
    cppstring text;
    while (text.size() < length)
        text += words;
    text.resize(length);
    return text;
}

class LongNameDrawing : public CanvasTest
{
protected:
    // Run 1 with a time column and a red one of that name (its short name
    // too), shown in a table and in two graphs, saved and opened again.
    void OpenPageWithName(const cppstring& name)
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0.0, 25.0, 50.0, 75.0, 100.0});
        GColumn* level = AddNamedColumn(run, name, {0.0, 80.0, 20.0, 60.0, 40.0});
        level->SetShortName(name);
        level->SetUnits(L"cm");
        level->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kColorIndexCustom));
        for (double top : {0.2, 2.9})
        {
            auto* graph =
                dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
            ASSERT_NE(nullptr, graph);
            Page()->AppendChild(graph);
            graph->SetXBounds(GRealRect(4.2, top, 8.0, top + 2.6));
            graph->AddTrace(level->GetID(), time->GetID());
        }
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        ASSERT_NE(nullptr, table);
        Page()->AppendChild(table);
        table->SetXBounds(GRealRect(0.2, 0.2, 4.0, 5.4));
        table->SetShownColumns({time->GetID(), level->GetID()}, true);
        ASSERT_NO_FATAL_FAILURE(Reopen());
    }
    void Reopen()
    {
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "long.cmbl"));
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
    }
    GUITable* Table() const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(kStdTypePageTable);
        return ids.empty() ? nullptr : dynamic_cast<GUITable*>(FindObjectByID(ids[0]));
    }
    GColumn* Column(const cppstring& name) const
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1");
        return run != nullptr ? run->FindColumnByName(name) : nullptr;
    }
    // A rectangle of the table on the page.
    GRealRect OnPage(GUITable* table, const GRealRect& r) const
    {
        const GRealPoint a = table->PointToPage(GRealPoint(r.left, r.top));
        const GRealPoint b = table->PointToPage(GRealPoint(r.right, r.bottom));
        return GRealRect(a.x, a.y, b.x, b.y);
    }
    // The pixels of the column's name, the upper half of its header.
    std::vector<guchar> NamePixels(GUITable* table, GColumn* column) const
    {
        const GRealRect names = table->GetAreas().at(L"GXE_TableColumnNames").rect;
        const GRealRect cell = table->GetCellRect(0, column->GetID());
        return CanvasPixelsOver(Page(), OnPage(table, GRealRect(cell.left + 0.02, names.top + 0.01, cell.right - 0.02,
                                                                (names.top + names.bottom) / 2)));
    }
    // The red pixels of a page rectangle.
    int RedIn(const GRealRect& r) const
    {
        const std::vector<guchar> pixels = CanvasPixelsOver(Page(), r);
        int red = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            if (pixels[i] > 150 && pixels[i + 1] < 110 && pixels[i + 2] < 110)
                ++red;
        return red;
    }

    // A name of that length and one alike in its first hundred characters
    // only: the table draws both as that start, and every graph and cell of
    // the page is drawn.
    void ExpectCutToItsStart(size_t length)
    {
        const cppstring first = Repeated(L"Level of the water ", length);
        cppstring second = first;
        second.replace(100, length - 100, Repeated(L"Depth below the bridge ", length - 100));
        ASSERT_NO_FATAL_FAILURE(OpenPageWithName(first));
        ASSERT_NE(nullptr, Table());
        ASSERT_NE(nullptr, Column(first));
        const std::vector<guchar> shown = NamePixels(Table(), Column(first));
        ASSERT_FALSE(shown.empty());
        int ink = 0;
        for (size_t i = 0; i + 2 < shown.size(); i += 3)
            if (shown[i] > 150 && shown[i + 1] < 110 && shown[i + 2] < 110)
                ++ink;
        EXPECT_GT(ink, 20) << "the name is drawn";
        ExpectPageDrawn(first);

        Column(first)->SetName(second, false);
        Column(second)->SetShortName(second);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        ASSERT_NE(nullptr, Column(second));
        EXPECT_EQ(0u, DifferingPixels(shown, NamePixels(Table(), Column(second))))
            << "the name is not drawn from its start";
        ExpectPageDrawn(second);
    }
    void ExpectPageDrawn(const cppstring& name)
    {
        GUITable* table = Table();
        ASSERT_NE(nullptr, table);
        for (uint32_t row = 0; row < 3; ++row)
            EXPECT_GT(RedIn(OnPage(table, table->GetCellRect(row, Column(name)->GetID()))), 3)
                << "row " << row + 1 << " of the table is not drawn";
        const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        ASSERT_EQ(2u, graphs.size());
        for (uint32_t id : graphs)
        {
            auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
            ASSERT_NE(nullptr, graph);
            GRealRect data = graph->Area(L"GXE_Graph2DDataArea").rect;
            data.Offset(graph->GetXBounds().left, graph->GetXBounds().top);
            EXPECT_GT(RedIn(data), 50) << "a graph's trace is not drawn";
        }
    }

    TempFolder fFiles;
};

TEST_F(LongNameDrawing, ANameOfThreeThousandCharactersIsDrawnFromItsStartAndThePageWhole)
{
    ExpectCutToItsStart(3000);
}

TEST_F(LongNameDrawing, ANameOfTwelveThousandCharactersIsDrawnFromItsStartAndThePageWhole)
{
    ExpectCutToItsStart(12000);
}
}   // namespace
