// The interface box's first page as a fresh start draws it: the shipped
// device file's box connected by File › New in the main window at the size
// it opens with on a 1400 x 1000 screen, the page drawn on its canvas and
// its pixels read.  Every graph's time title and the thermometer's title,
// bulb and units show whole, and a run collected by Experiment › Collect
// is drawn as thin lines, not rows of point symbols.
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/pages/GPage.h"
#include "core/resources/GXColor.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/CollectionRunSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace box_first_page
{
using box_connection::BoxConnection;
using box_connection::kNode;

// The pixels of a page rectangle, with their size.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<guchar> rgb;
    const guchar* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// Text in any colour on the light background.
bool IsInk(const guchar* p) { return std::min({p[0], p[1], p[2]}) < 110; }
bool IsNear(const guchar* p, const GColor& c)
{
    return std::abs(int(p[0]) - (c.red >> 8)) + std::abs(int(p[1]) - (c.green >> 8)) +
               std::abs(int(p[2]) - (c.blue >> 8)) <
           90;
}

class BoxFirstPage : public BoxConnection
{
protected:
    BoxFirstPage()
    {
        // A sleep lets the box send what is due and the device take it.
        SetSleepHook([this](int milliseconds) {
            if (fSimulation != nullptr && fSimulation->OpenNodeDescriptors() > 0 && Box() != nullptr)
            {
                Box()->WaitForSamplerPass(5000);
                fSimulation->WaitForReaderWaiting(kNode, 5000);
            }
            *fNow += int64_t(milliseconds) * 1000;
        });
    }
    ~BoxFirstPage() override
    {
        if (Coordinator()->GetCollectingFlag())
            ChooseMenuItem(fMenus, "EXPR", "Coll");
        if (fShownHere)
            GetMainWindow()->hide();
    }
    // The shipped box connected as a fresh start finds it, its page drawn.
    void StartWithTheBox()
    {
        LXMainWindow* window = GetMainWindow();
        ASSERT_NE(nullptr, window);
        fShownHere = !window->get_visible();
        window->resize(1050, 750);
        window->show();
        ASSERT_TRUE(WaitUntilDrawn(*window)) << "the main window was not shown";
        ASSERT_TRUE(RunToolkitUntil([window] {
            return window->get_allocation().get_width() == 1050 && window->get_allocation().get_height() == 750;
        })) << "the main window was not resized";
        Rewrite(ShippedDeviceFile());
        Choose("FILE", "FNew");
        ASSERT_EQ(Boxes().size(), 1u);
        fPage = fBrain.Get()->GetActivePage();
        ASSERT_NE(nullptr, fPage);
        fPage->Show();
        Redraw();
        for (uint32_t id : fPage->GetGraphIDs())
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                fGraphs.push_back(graph);
        ASSERT_EQ(6u, fGraphs.size()) << "temperature, voltage, position, velocity, acceleration, heat pulse";
        const std::vector<uint32_t> thermometers = fPage->GetObjectIDsOfType(kStdTypePageThermometer);
        ASSERT_EQ(1u, thermometers.size());
        fThermometer = dynamic_cast<GUIThermometer*>(FindObjectByID(thermometers.front()));
        ASSERT_NE(nullptr, fThermometer);
    }
    void Redraw()
    {
        std::vector<std::pair<GUIGraph2D*, uint32_t>> graphs;
        for (uint32_t id : fPage->GetGraphIDs())
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                graphs.emplace_back(graph, graph->GetRenderCount());
        ASSERT_FALSE(graphs.empty());
        fPage->XForceRedraw();
        // The page's redraw timer follows the test clock (the box's sleeps
        // move it too): every graph is drawn whole again.
        *fNow += 200000;
        const auto allDrawn = [&graphs] {
            for (const auto& [graph, before] : graphs)
                if (graph->GetRenderCount() <= before)
                    return false;
            return true;
        };
        ASSERT_TRUE(RunToolkitUntil(allDrawn)) << "the page was not redrawn";
    }
    Pixels Over(const GRealRect& pageRect) const
    {
        Pixels pixels;
        const GXDevicePoint a = PagePointToCanvasPixel(fPage, GRealPoint(pageRect.left, pageRect.top));
        const GXDevicePoint b = PagePointToCanvasPixel(fPage, GRealPoint(pageRect.right, pageRect.bottom));
        pixels.rgb = CanvasPixelsOver(fPage, pageRect);
        pixels.width = int(b.x) - int(std::ceil(a.x));
        pixels.height = int(b.y) - int(std::ceil(a.y));
        if (pixels.width <= 0 || pixels.height <= 0 || pixels.rgb.size() != size_t(pixels.width * pixels.height) * 3)
            pixels = Pixels();
        return pixels;
    }
    // The rows (or, across, the columns) from the first to the last that
    // hold ink in an object's area: a title cut to its top pixels (covered by
    // the next object) spans a few rows only.
    int InkSpan(const GXPageElement& object, const cppstring& area, bool across = false) const
    {
        const Pixels pixels = Over(object.RectToPage(object.GetAreas().at(area).rect));
        int first = -1, last = -1;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (IsInk(pixels.At(x, y)))
                {
                    const int at = across ? x : y;
                    first = first < 0 ? at : std::min(first, at);
                    last = std::max(last, at);
                }
        return first < 0 ? 0 : last - first + 1;
    }
    static size_t InkIn(const Pixels& pixels)
    {
        size_t ink = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                ink += IsInk(pixels.At(x, y)) ? 1 : 0;
        return ink;
    }

    GPage* fPage = nullptr;
    std::vector<GUIGraph2D*> fGraphs;
    GUIThermometer* fThermometer = nullptr;
    bool fShownHere = false;
};

TEST_F(BoxFirstPage, EveryTimeTitleAndTheThermometerShowWhole)
{
    ASSERT_NE(fSimulation, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartWithTheBox());
    // Each time title spans the rows its turned value title spans across.
    for (size_t i = 0; i < fGraphs.size(); ++i)
    {
        SCOPED_TRACE(i);
        const int valueTitle = InkSpan(*fGraphs[i], kAreaGraph2DYAxisTitle, true);
        ASSERT_GT(valueTitle, 5);
        EXPECT_GE(InkSpan(*fGraphs[i], kAreaGraph2DXAxisTitle) * 4, valueTitle * 3) << "the time title shows whole";
    }
    EXPECT_GE(InkSpan(*fThermometer, kAreaThermometerColumnName) * 4, InkSpan(*fGraphs[0], kAreaGraph2DYAxisTitle, true) * 3)
        << "the thermometer's title";

    // The bulb is drawn red, and the units beside it.
    const GRealRect bulb = fThermometer->RectToPage(fThermometer->GetAreas().at(kAreaThermometerBulb).rect);
    const Pixels bulbPixels = Over(bulb);
    ASSERT_GT(bulbPixels.width, 0);
    const GColor red = GetStandardColor(2);
    size_t redPixels = 0;
    for (int y = 0; y < bulbPixels.height; ++y)
        for (int x = 0; x < bulbPixels.width; ++x)
            redPixels += IsNear(bulbPixels.At(x, y), red) ? 1 : 0;
    EXPECT_GT(redPixels, size_t(bulbPixels.width * bulbPixels.height) / 2) << "the bulb shows whole";
    const GRealRect content = fThermometer->RectToPage(fThermometer->GetContentAreaRect());
    const Pixels units = Over(GRealRect(content.left, bulb.top, bulb.left, bulb.bottom));
    EXPECT_GT(InkIn(units), 10u) << "the units beside the bulb";
}

TEST_F(BoxFirstPage, ACollectedRunIsDrawnAsThinLines)
{
    ASSERT_NE(fSimulation, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartWithTheBox());
    SetTimedRun(Coordinator()->GetCollectionRecord(), 0.05, 3.0);
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] { return !Coordinator()->GetCollectingFlag(); }));
    Redraw();
    GMBLTessoraSource* box = Boxes().front();
    // The position (a constant 1.2 m) and the potential: at every pixel
    // column inside the run a few pixels of the trace's colour.
    for (int32_t channel : {5, 2})
    {
        SCOPED_TRACE(channel);
        GColumn* column = SensorColumnOf(Coordinator(), box, channel);
        ASSERT_NE(nullptr, column);
        ASSERT_GE(column->GetCellCount(), 50u);
        GUIGraph2D* graph = nullptr;
        for (GUIGraph2D* candidate : fGraphs)
            if (candidate->IsYPlotted(column->GetID()))
                graph = candidate;
        ASSERT_NE(nullptr, graph);
        const GRealRect data = graph->RectToPage(graph->GetDataAreaRect());
        const Pixels pixels = Over(data);
        ASSERT_GT(pixels.width, 40);
        int thickest = 0;
        for (int x = pixels.width / 10; x < pixels.width * 9 / 10; ++x)
        {
            int thickness = 0;
            for (int y = 0; y < pixels.height; ++y)
                thickness += IsNear(pixels.At(x, y), column->GetColor()) ? 1 : 0;
            thickest = std::max(thickest, thickness);
        }
        EXPECT_GT(thickest, 0) << "the trace is drawn";
        EXPECT_LE(thickest, 6) << "a line, not point symbols";
    }
}
}   // namespace box_first_page

namespace box_first_page
{
// The bands of rows that hold ink in the pixels, as (first row, rows).
std::vector<std::pair<int, int>> InkBands(const Pixels& pixels)
{
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < pixels.height; ++y)
    {
        bool ink = false;
        for (int x = 0; x < pixels.width && !ink; ++x)
            ink = IsInk(pixels.At(x, y));
        if (ink && !inBand)
            bands.emplace_back(y, 0);
        if (ink)
            ++bands.back().second;
        inBand = ink;
    }
    return bands;
}

TEST_F(BoxFirstPage, TheThermometersScaleLabelsKeepApart)
{
    ASSERT_NE(fSimulation, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartWithTheBox());
    // The strip left of the stem's ticks, between the title and the bulb:
    // each label a band of rows of its own at its tick, the ticks evenly
    // spaced, so the bands are too (a top label pushed down under the title
    // crowds the next one).
    const GRealRect content = fThermometer->RectToPage(fThermometer->GetContentAreaRect());
    const GRealRect title = fThermometer->RectToPage(fThermometer->GetAreas().at(kAreaThermometerColumnName).rect);
    const GRealRect stem = fThermometer->RectToPage(fThermometer->GetAreas().at(kAreaThermometerStem).rect);
    const GRealRect bulb = fThermometer->RectToPage(fThermometer->GetAreas().at(kAreaThermometerBulb).rect);
    const Pixels strip = Over(GRealRect(content.left, title.bottom, stem.left - 0.1, bulb.top));
    const std::vector<std::pair<int, int>> bands = InkBands(strip);
    ASSERT_GE(bands.size(), 3u) << "labels on the scale";
    const int spacing = bands.back().first - bands[bands.size() - 2].first;
    for (size_t i = 1; i < bands.size(); ++i)
        EXPECT_NEAR(bands[i].first - bands[i - 1].first, spacing, 2)
            << "the labels at rows " << bands[i - 1].first << " and " << bands[i].first;

    // The graphs keep a label at every tick of their value axes, the top one
    // too.
    for (size_t g = 0; g < fGraphs.size(); ++g)
    {
        SCOPED_TRACE(g);
        const GAxis& axis = fGraphs[g]->yAxis;
        GRealRect labels = fGraphs[g]->RectToPage(axis.axisRect);
        labels.top -= 0.1;
        labels.bottom += 0.1;
        labels.right -= axis.majorTickLength + 0.02;
        labels.left = labels.right - 0.3;
        size_t ticks = 0;
        for (double tick : axis.ticks)
            ticks += std::min(axis.min, axis.max) <= tick && tick <= std::max(axis.min, axis.max) ? 1 : 0;
        EXPECT_EQ(ticks, InkBands(Over(labels)).size());
    }
}
}   // namespace box_first_page
