// The real program opens a document with a data set, a graph and a table
// from its command line: its window shows the table's values and the
// graph's trace, and a value typed into the table moves the trace.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <functional>
#include <vector>

#include "core/data/GColumn.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

// Named: the suite's files are compiled together.
namespace table_graph_program
{
constexpr int kNo = -9;
// Colours nothing else on the screen has: the page, and the column of
// values, whose table text and graph trace take it.
constexpr unsigned long kPageRGB = 0x2080C0;
const GColor kPageColor(0x2020, 0x8080, 0xC0C0);
constexpr unsigned long kValueRGB = 0xE01090;
// The table's small digits are smoothed: few of their pixels take the full
// colour.
constexpr int kTableTextTolerance = 64;
const GColor kValueColor(0xE0E0, 0x1010, 0x9090);

// A page with a table at its left and a graph at its right, both showing
// ten values (5 unless told) against the times 0 to 9.
void SaveTableAndGraphDocument(const std::string& path, double shown = 5.0)
{
    SaveBuiltDocument(path, [shown](GDataWorld* world, GPage* page) {
        SetPageColour(page, kPageColor);
        const TimeValueRun run = NewTimeValueRun(world);
        run.value->SetColor(kValueColor);
        run.Fill(10, [](int i) { return i; }, [shown](int) { return shown; });
        ASSERT_GT(page->GetXBounds().GetWidth(), 0.0);
        AddTable(page, PageFraction(page, 0.03, 0.03, 0.40, 0.95), {run.time->GetID(), run.value->GetID()});
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        page->AppendChild(graph);
        graph->SetXBounds(PageFraction(page, 0.55, 0.03, 0.97, 0.95));
        graph->SetBaseColumnID(run.time->GetID(), true);
        ASSERT_TRUE(graph->AddTrace(run.value->GetID(), 0));
        // Point marks: a steep thin line alone is drawn in blended colours.
        graph->showPointProtectors = true;
        graph->SetXMin(-0.5, true);
        graph->SetXMax(9.5, true);
        graph->SetYMin(shown == 0.0 ? -5.0 : 0.0, false, true);
        graph->SetYMax(10.0, false, true);
    });
}

// The lines of the column's text inside the box.
std::vector<std::pair<int, int>> TableLines(const Screenshot& shot, const PixelBox& box)
{
    return TextLines(shot, kValueRGB, box, kTableTextTolerance, 1);
}

// Screenshots of the window until the page's colour shows and the test
// holds for the bounding box of that colour; the last one.
Screenshot ShotOfPage(const ProgramRun& run, const ProgramWindow& window, PixelBox* page,
                      const std::function<bool(const Screenshot&, const PixelBox&)>& ready)
{
    Screenshot shot;
    run.Until([&] {
        shot = TakeScreenshot(window);
        *page = FindPixels(shot, kPageRGB, 0, shot.width, 0, shot.height, 0);
        return page->count > 0 && ready(shot, *page);
    });
    return shot;
}

class TableGraphProgram : public ProgramTest
{
};

TEST_F(TableGraphProgram, TheWindowShowsTheTableAndTheTraceAndATypedValueMovesTheTrace)
{
    const std::string path = fRun.WorkingFolder() + "Table and graph.cmbl";
    SaveTableAndGraphDocument(path);
    // The driver question, then at the close: do not save.
    ProgramWindow window;
    ASSERT_TRUE(fRun.StartOnDocument(path, {kNo, kNo}, "Kelmora - Table and graph", &window)) << fRun.Report();

    // The page: the bounding box of its colour; the table in its left half,
    // the graph in its right half.
    PixelBox page;
    PixelBox table;
    PixelBox graph;
    Screenshot shot = ShotOfPage(fRun, window, &page, [&](const Screenshot& at, const PixelBox& in) {
        const int middle = (in.left + in.right) / 2;
        table = FindPixels(at, kValueRGB, in.left, middle, in.top, in.bottom + 1, kTableTextTolerance);
        graph = FindPixels(at, kValueRGB, middle, in.right + 1, in.top, in.bottom + 1);
        return table.count > 0 && graph.count > 0;
    });
    ASSERT_GT(page.count, 0u) << fRun.Report();
    EXPECT_GT(table.count, 40u) << "the table's values in the column's colour";
    ASSERT_GT(graph.count, 40u) << "the graph's trace in the column's colour";
    // The rows of the table's coloured text: its name and units, then one
    // line per value; the last line is the last value.
    const std::vector<std::pair<int, int>> lines = TableLines(shot, table);
    ASSERT_GE(lines.size(), 10u) << "ten values, each on a line";

    // Right of the graph's middle the flat trace keeps to a narrow band.
    const int graphMiddle = (graph.left + graph.right) / 2;
    const PixelBox flat = FindPixels(shot, kValueRGB, graphMiddle, graph.right + 1, page.top, page.bottom + 1);
    ASSERT_GT(flat.count, 0u);
    EXPECT_LT(flat.bottom - flat.top, 16) << "a flat line with its point marks";

    // A click on the last value opens its editor; 9 and Return commit it.
    ProgramInput input;
    ASSERT_TRUE(input.Ready());
    const int y = (lines.back().first + lines.back().second) / 2;
    input.SendClick(window.id, table.right - 3, y);
    const int x = table.right - 3;
    ASSERT_TRUE(input.WaitForWindowOver(window.id, x, y)) << "the editor over the cell" << fRun.Report();
    ASSERT_TRUE(input.Key(window.id, x, y, XK_9)) << "the X server's test extension";
    ASSERT_TRUE(input.Key(window.id, x, y, XK_Return));
    PixelBox moved;
    fRun.Until([&] {
        shot = TakeScreenshot(window);
        moved = FindPixels(shot, kValueRGB, graphMiddle, graph.right + 1, page.top, page.bottom + 1);
        return moved.bottom - moved.top > flat.bottom - flat.top + 20;
    });
    EXPECT_GT(moved.bottom - moved.top, flat.bottom - flat.top + 20)
        << "the last point rose: " << flat.top << ".." << flat.bottom << " then " << moved.top << ".." << moved.bottom
        << "\n" << fRun.Report();
    EXPECT_LT(moved.top, flat.top) << "upward";

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}

TEST_F(TableGraphProgram, AColumnOfZerosShowsItsZerosAtOpenAndAfterAnEdit)
{
    const std::string path = fRun.WorkingFolder() + "Zeros.cmbl";
    SaveTableAndGraphDocument(path, 0.0);
    ProgramWindow window;
    ASSERT_TRUE(fRun.StartOnDocument(path, {kNo, kNo}, "Kelmora - Zeros", &window)) << fRun.Report();
    PixelBox page;
    PixelBox table;
    Screenshot shot = ShotOfPage(fRun, window, &page, [&](const Screenshot& at, const PixelBox& in) {
        table = FindPixels(at, kValueRGB, in.left, (in.left + in.right) / 2, in.top, in.bottom + 1,
                           kTableTextTolerance);
        return TableLines(at, table).size() >= 11;
    });
    ASSERT_GT(page.count, 0u) << fRun.Report();
    // The column's name and units, then a 0 on each of the ten lines.
    const std::vector<std::pair<int, int>> atOpen = TableLines(shot, table);
    ASSERT_GE(atOpen.size(), 11u) << "ten zeros under the column's name at open";
    // The ink of the zeros above the last one.
    auto zerosInk = [&](const Screenshot& from) {
        size_t ink = 0;
        for (size_t line = atOpen.size() - 10; line + 1 < atOpen.size(); ++line)
            ink += FindPixels(from, kValueRGB, page.left, (page.left + page.right) / 2, atOpen[line].first,
                              atOpen[line].second + 1, kTableTextTolerance)
                       .count;
        return ink;
    };
    const size_t openInk = zerosInk(shot);

    // The last zero typed again: the column keeps its ten lines of the same ink.
    ProgramInput input;
    ASSERT_TRUE(input.Ready());
    const int y = (atOpen.back().first + atOpen.back().second) / 2;
    const int x = table.right - 3;
    input.SendClick(window.id, x, y);
    ASSERT_TRUE(input.WaitForWindowOver(window.id, x, y)) << "the editor over the cell" << fRun.Report();
    ASSERT_TRUE(input.Key(window.id, x, y, XK_0)) << "the X server's test extension";
    ASSERT_TRUE(input.Key(window.id, x, y, XK_Return));
    ASSERT_TRUE(input.Key(window.id, x, y, XK_Escape));
    // Escape closes the editor: the table is drawn again under it.
    fRun.Until([&] { return !input.IsWindowOver(window.id, x, y); });
    PixelBox after;
    fRun.Until([&] {
        shot = TakeScreenshot(window);
        after = FindPixels(shot, kValueRGB, page.left, (page.left + page.right) / 2, page.top, page.bottom + 1,
                           kTableTextTolerance);
        return TableLines(shot, after).size() == atOpen.size() && zerosInk(shot) == openInk;
    });
    EXPECT_EQ(TableLines(shot, after).size(), atOpen.size());
    EXPECT_EQ(zerosInk(shot), openInk) << "the same zeros drawn";

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}
}  // namespace table_graph_program
