// The Y axis title of a graph of two columns as the canvas shows it after
// File › Open: each column's name and units in its colour, the two apart.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessenger.h"

namespace
{
// Builds graphs on the canvas page, saves and reopens the document through ReopenFromFile, and
// checks what the reopened graphs show. The first test finds the Y axis title's strip on the page,
// copies its pixels from the window and measures the rows between the red and the blue piece. The
// second reads the visible tick labels before and after reopening and compares them graph by
// graph. Both wait for UntilRedrawn before they look, because they judge what has been drawn.
// Graphs are looked up again by ID after reopening; no pointer taken earlier is used then.
class AxisTitle : public CanvasTest
{
protected:
    // Gives null unless the page holds exactly one Cartesian graph, so a lost or doubled graph
    // after reopening stops the test at its null check.
    GUIGraphCartesian* Graph() const
    {
        const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        return graphs.size() == 1 ? dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[0])) : nullptr;
    }
    // Gives the column four rows to match the four of Time. Both titled columns hold the same
    // values, so only name, units and colour tell them apart.
    static GColumn* Column(GDataSet* run, const wchar_t* name, const wchar_t* units, const GColor& color)
    {
        GColumn* column = AddNamedColumn(run, name, {0.0, 1.0, 2.0, 3.0});
        column->SetUnits(units);
        column->SetColor(color);
        return column;
    }

    TempFolder fFiles;
};

// Mostly red or mostly blue, as the title's pieces are drawn.
bool Reddish(const guint8* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }
// No pixel can pass both tests, since each wants its own channel above 150 and the other's below
// 110. White (255, 255, 255) and black (0, 0, 0) pass neither, so plain background and black text
// are not counted.
bool Bluish(const guint8* p) { return p[2] > 150 && p[0] < 110 && p[1] < 110; }

TEST_F(AxisTitle, TheTitlesOfTwoColumnsStandApartOnTheYAxis)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0.0, 1.0, 2.0, 3.0});
    time->SetUnits(L"s");
    GColumn* position = Column(run, L"Position", L"m", GColor(0xFFFF, 0, 0, 0xFFFF, kColorIndexCustom));
    GColumn* velocity = Column(run, L"Velocity", L"m/s", GColor(0, 0, 0xFFFF, 0xFFFF, kColorIndexCustom));
    auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
    ASSERT_NE(graph, nullptr);
    Page()->AppendChild(graph);
    graph->SetXBounds(GRealRect(0.5, 0.5, 7.5, 5.5));
    graph->AddTrace(position->GetID(), time->GetID());
    graph->AddTrace(velocity->GetID(), time->GetID());
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "two-columns.cmbl"));
    ASSERT_NE(Graph(), nullptr);
    UntilRedrawn();

    GRealRect strip = Graph()->Area(L"GXE_Graph2DYAxisTitle").rect;
    // The title's area is measured from the graph's own corner; adding the graph's left and top
    // turns it into page coordinates, which ToDevice takes.
    strip.Offset(Graph()->GetXBounds().left, Graph()->GetXBounds().top);
    const GXDevicePoint topLeft = ToDevice(GRealPoint(strip.left, strip.top));
    const GXDevicePoint bottomRight = ToDevice(GRealPoint(strip.right, strip.bottom));
    const int width = int(bottomRight.x - topLeft.x);
    const int height = int(bottomRight.y - topLeft.y);
    ASSERT_GT(width, 4);
    ASSERT_GT(height, 100);
    // With no destination given, GDK allocates a new pixbuf that belongs to the caller and is
    // released below.
    GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr, int(topLeft.x),
                                                   int(topLeft.y), 0, 0, width, height);
    ASSERT_NE(shot, nullptr);
    // The pieces run upwards from the bottom: the first column's below the second's.
    int redTop = height;
    // Both extremes start outside the picture, redTop at height and blueBottom at -1, so the first
    // matching row replaces them.
    int blueBottom = -1;
    int redRows = 0;
    int blueRows = 0;
    for (int y = 0; y < height; ++y)
    {
        bool red = false;
        bool blue = false;
        for (int x = 0; x < width; ++x)
        {
            // Rows are addressed by the row stride because a pixbuf may pad its rows beyond width
            // times channels.
            const guint8* p = gdk_pixbuf_get_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) +
                              x * gdk_pixbuf_get_n_channels(shot);
            red = red || Reddish(p);
            blue = blue || Bluish(p);
        }
        if (red)
        {
            redTop = std::min(redTop, y);
            ++redRows;
        }
        if (blue)
        {
            blueBottom = std::max(blueBottom, y);
            ++blueRows;
        }
    }
    // Released before the next assertions, since a failing ASSERT leaves the function at once.
    g_object_unref(shot);
    // These two counts must come before the gap is judged. With neither colour found in a strip
    // 200 rows high, the gap would be 200 - (-1) = 201 and would pass.
    ASSERT_GT(redRows, 20) << "the first column's title is drawn";
    ASSERT_GT(blueRows, 20) << "the second column's title is drawn";
    // Three blanks between the pieces: wider than any gap between two letters.
    EXPECT_GE(redTop - blueBottom, 8) << "the second title ends at row " << blueBottom
                                      << ", the first begins at row " << redTop;
}
// The tick labels a graph's axes show are the same after File › Open of the
// saved document: graphs of several sizes, autoscaled to their data or with
// limits of many digits typed in.
TEST_F(AxisTitle, EveryGraphShowsTheSameTickLabelsAfterTheDocumentIsOpenedAgain)
{
    struct Case
    {
        GRealRect bounds;
        std::vector<double> values;
        // Only yMin is tested for NaN, so a case gives both limits or neither.
        double yMin, yMax;   // NaN: autoscaled
    };
    const double kAuto = std::numeric_limits<double>::quiet_NaN();
    // No two cases share both left and top edge, which keeps the sorted order below unambiguous.
    // That order is not the one here: by left then top the third case comes before the second, so
    // "graph 1" in a failure means the third case.
    const std::vector<Case> cases = {
        {GRealRect(0.1, 0.1, 2.6, 1.9), {12.5, 37.25, 81.0, 99.5}, kAuto, kAuto},
        {GRealRect(2.7, 0.1, 7.9, 4.0), {-1234.5, 2.25, 5678.25, 9000.0}, kAuto, kAuto},
        {GRealRect(0.1, 2.0, 2.6, 5.9), {0.1, 0.2, 0.3, 0.4}, 0.123456789, 0.987654321},
        {GRealRect(2.7, 4.1, 7.9, 5.9), {1.0001, 1.0002, 1.0004, 1.0003}, kAuto, kAuto},
    };
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0.0, 1.0, 2.0, 3.0});
    time->SetUnits(L"s");
    for (size_t i = 0; i < cases.size(); ++i)
    {
        GColumn* column = AddNamedColumn(run, L"Value " + ConvertLongToString(int32_t(i)), cases[i].values);
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        ASSERT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        graph->SetXBounds(cases[i].bounds);
        graph->AddTrace(column->GetID(), time->GetID());
        if (std::isnan(cases[i].yMin))
            graph->Autoscale(0, nullptr);
        else
        {
            graph->SetYMin(cases[i].yMin, true, true);
            graph->SetYMax(cases[i].yMax, true, true);
        }
    }
    Page()->XInvalidateAllObjects();
    UntilRedrawn();
    // Each graph's Y labels, a bar, its X labels; graphs in the order of
    // their left then top edges.
    auto labels = [this]() {
        std::vector<std::pair<std::pair<double, double>, std::vector<cppstring>>> shown;
        // The IDs are asked for at each call, so the same lambda serves both before and after
        // reopening.
        for (uint32_t id : Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian))
        {
            auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
            std::vector<cppstring> texts = graph->yAxis.GetVisibleTickLabels();
            const std::vector<cppstring> x = graph->xAxis.GetVisibleTickLabels();
            // The bar keeps the axes apart: without it, Y labels 1, 2 with X label 3 would equal Y
            // label 1 with X labels 2, 3.
            texts.push_back(L"|");
            texts.insert(texts.end(), x.begin(), x.end());
            shown.push_back({{graph->GetXBounds().left, graph->GetXBounds().top}, texts});
        }
        // Sorting makes the comparison independent of the order in which the page lists its
        // graphs.
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const auto before = labels();
    ASSERT_EQ(before.size(), cases.size());
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "tick labels.cmbl"));
    UntilRedrawn();
    const auto after = labels();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        // The bar counts as one entry, so four entries mean at least three labels. Two graphs
        // without labels would otherwise compare equal and pass.
        EXPECT_GE(before[i].second.size(), 4u) << "graph " << i << " shows labels";
        EXPECT_EQ(after[i].second, before[i].second) << "graph " << i;
    }
}
}   // namespace
