// The Y axis title of a graph of two columns as the canvas shows it after
// File › Open: each column's name and units in its colour, the two apart.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessenger.h"

namespace
{
class AxisTitle : public CanvasTest
{
protected:
    GUIGraphCartesian* Graph() const
    {
        const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        return graphs.size() == 1 ? dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[0])) : nullptr;
    }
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
    Run(500);

    GRealRect strip = Graph()->Area(L"GXE_Graph2DYAxisTitle").rect;
    strip.Offset(Graph()->GetXBounds().left, Graph()->GetXBounds().top);
    const GXDevicePoint topLeft = ToDevice(GRealPoint(strip.left, strip.top));
    const GXDevicePoint bottomRight = ToDevice(GRealPoint(strip.right, strip.bottom));
    const int width = int(bottomRight.x - topLeft.x);
    const int height = int(bottomRight.y - topLeft.y);
    ASSERT_GT(width, 4);
    ASSERT_GT(height, 100);
    GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr, int(topLeft.x),
                                                   int(topLeft.y), 0, 0, width, height);
    ASSERT_NE(shot, nullptr);
    // The pieces run upwards from the bottom: the first column's below the second's.
    int redTop = height;
    int blueBottom = -1;
    int redRows = 0;
    int blueRows = 0;
    for (int y = 0; y < height; ++y)
    {
        bool red = false;
        bool blue = false;
        for (int x = 0; x < width; ++x)
        {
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
    g_object_unref(shot);
    ASSERT_GT(redRows, 20) << "the first column's title is drawn";
    ASSERT_GT(blueRows, 20) << "the second column's title is drawn";
    // Three blanks between the pieces: wider than any gap between two letters.
    EXPECT_GE(redTop - blueBottom, 8) << "the second title ends at row " << blueBottom
                                      << ", the first begins at row " << redTop;
}
}   // namespace
