// The layout of a page of four graphs stacked one above the other: X-linked,
// so that every layout measures the Y tick labels of all four graphs, beside
// the same four graphs unlinked, in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"

// Times two layouts of the same four stacked graphs in each iteration, one with the graphs
// X-linked and one without links, and reports both means and their ratio. The links are switched
// by one helper and the layout is timed by another, so changing links stays out of the measured
// time. After the timed loop both layouts run once more, and the left edges of the data areas
// decide whether the run counts or is marked as an error.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kGraphs = 4;

// Linked, each graph gets the IDs of the others but not its own, three IDs for four graphs.
// Unlinked, the empty list replaces the earlier links.
void SetLinks(const std::vector<GUIGraph2D*>& graphs, bool linked)
{
    for (GUIGraph2D* graph : graphs)
    {
        std::vector<uint32_t> others;
        if (linked)
            for (GUIGraph2D* other : graphs)
                if (other != graph)
                    others.push_back(other->GetID());
        graph->SetXLinkIDs(others);
    }
}

// Lays out every graph of the page once; the seconds it took.
double LayOut(const std::vector<GUIGraph2D*>& graphs, GXDrawingContext* context)
{
    const auto start = std::chrono::steady_clock::now();
    for (GUIGraph2D* graph : graphs)
        graph->ResizeElementAreas(context);
    return BenchSecondsSince(start);
}

void BM_LayoutOfFourXLinkedGraphsBesideUnlinked(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);

    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    time->SetUnits(L"s");
    std::vector<GColumn*> columns;
    for (int c = 0; c < kGraphs; ++c)
    {
        GColumn* column = run->NewColumn(L"Sensor " + std::to_wstring(c + 1));
        for (int i = 0; i < 200; ++i)
        {
            // All four columns share one time column, so it is filled only on the first pass: 200
            // rows from 0 to 9.95, inside the fixed X range of 0 to 10.
            if (c == 0)
                time->AppendValue(0.05 * i);
            column->AppendValue((c + 1) * 1000.0 * (i % 37));
        }
        columns.push_back(column);
    }

    std::vector<GUIGraph2D*> graphs;
    for (int g = 0; g < kGraphs; ++g)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        // Every graph has the same left edge and width, so a difference between data area lefts
        // comes from inside the graphs. The last one spans 6.3 to 8.1, within the 8.5 page height.
        graph->SetXBounds(GRealRect(0.5, 0.3 + 2.0 * g, 10.5, 2.1 + 2.0 * g));
        page->AppendChild(graph);
        graph->AddTrace(columns[size_t(g)]->GetID(), 0);
        graph->SetXMin(0.0, true);
        graph->SetXMax(10.0, true);
        // Labels of very different widths in each graph.
        graph->SetYMin(0.0, false, true);
        // The tops are 40000, 160000, 360000 and 640000, above each column's largest value (36000
        // to 144000).
        graph->SetYMax(40000.0 * (g + 1) * (g + 1), false, true);
        graphs.push_back(graph);
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1100, 850);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetCairo(cairo);
    // Both axes scale by 100 pixels per page unit.
    context.SetTransformation(GRealRect(0.0, 0.0, 11.0, 8.5), GRealRect(0.0, 0.0, 1100.0, 850.0));

    double linkedSeconds = 0.0;
    double unlinkedSeconds = 0.0;
    // Alternating the two layouts spreads any drift in machine speed over both sums.
    for (auto _ : state)
    {
        SetLinks(graphs, true);
        linkedSeconds += LayOut(graphs, &context);
        SetLinks(graphs, false);
        unlinkedSeconds += LayOut(graphs, &context);
    }
    // What both layouts are for: linked, the four data areas start at one X,
    // where the widest labels put the furthest of them unlinked; unlinked,
    // each graph's own labels do.
    auto lefts = [&graphs] {
        // Reads what the latest layout left in the graphs, so it must be called after LayOut and
        // before the next one.
        std::vector<double> v;
        for (GUIGraph2D* graph : graphs)
            v.push_back(graph->GetDataAreaRect().left);
        return v;
    };
    SetLinks(graphs, true);
    LayOut(graphs, &context);
    const std::vector<double> linkedLefts = lefts();
    SetLinks(graphs, false);
    LayOut(graphs, &context);
    const std::vector<double> unlinkedLefts = lefts();
    const double furthest = *std::max_element(unlinkedLefts.begin(), unlinkedLefts.end());
    // Every linked left must match the furthest unlinked one, while a single differing unlinked
    // left is enough to show that linking had something to align.
    bool linkedAligned = true, unlinkedApart = false;
    for (int g = 0; g < kGraphs; ++g)
    {
        linkedAligned = linkedAligned && std::fabs(linkedLefts[size_t(g)] - furthest) <= 1e-9;
        unlinkedApart = unlinkedApart || std::fabs(unlinkedLefts[size_t(g)] - furthest) > 1e-9;
    }
    if (!linkedAligned || !unlinkedApart)
        state.SkipWithError("the linked layout did not align the data areas the unlinked one leaves apart");

    // The context outlives the cairo objects, so it drops its pointer before they are destroyed.
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    world->DeleteAllChildren();

    // Google Benchmark's own time covers both layouts and the relinking together, so the separate
    // figures come from these sums: 0.006 s over 3 iterations gives 2 ms.
    const double runs = double(state.iterations());
    const double ratio = unlinkedSeconds > 0.0 ? linkedSeconds / unlinkedSeconds : 0.0;
    state.counters["linked_ms"] = 1000.0 * linkedSeconds / runs;
    state.counters["unlinked_ms"] = 1000.0 * unlinkedSeconds / runs;
    state.counters["linked/unlinked"] = ratio;
    std::printf("Layout of a page of %d graphs: X-linked %.3f ms, unlinked %.3f ms; ratio linked/unlinked %.2f\n",
                kGraphs, 1000.0 * linkedSeconds / runs, 1000.0 * unlinkedSeconds / runs, ratio);
}
}   // namespace

BENCHMARK(BM_LayoutOfFourXLinkedGraphsBesideUnlinked)->Unit(benchmark::kMillisecond);
