// Fixtures of the graph-trace tests: an application object with its data
// world and current page, x-y graphs on that page, data sets with columns,
// and cairo images to draw a graph's decorations on.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/drawing/GXDrawingContext.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PlainGraphSupport.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

// Records the messages an object broadcasts to it.
class BroadcastListener : public GStdObject
{
public:
    BroadcastListener() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void*) override
    {
        received.push_back(message);
        return 0;
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (int m : received)
            n += m == message ? 1 : 0;
        return n;
    }
    std::vector<int> received;
};

class GraphTest : public ::testing::Test
{
protected:
    GraphTest() { ClearPendingMessages(); }
    ~GraphTest() override
    {
        ClearPendingMessages();
        if (GPage* page = Page())
            page->DeleteAllChildren();
        World()->DeleteAllChildren();
        ClearPendingMessages();
    }

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }

    // An x-y graph on the current page, 6 x 4 units at (1, 1), without a
    // base column or traces, with the plain model's settings.
    GUIGraph2D* NewGraph(const GRealRect& bounds = GRealRect(1.0, 1.0, 7.0, 5.0))
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        EXPECT_NE(graph, nullptr);
        UsePlainGraphSettings(graph);
        graph->SetXBounds(bounds);
        Page()->AppendChild(graph);
        return graph;
    }

    GDataSet* NewDataSet(const cppstring& name = L"Run 1") { return World()->NewDataSet(name); }

    GColumn* NewColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {},
                       const cppstring& units = cppstring())
    {
        GColumn* column = dataSet->NewColumn(name);
        column->SetUnits(units);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }

    static std::vector<GTracePair> Pairs(std::initializer_list<std::pair<GStdObject*, GStdObject*>> list)
    {
        std::vector<GTracePair> pairs;
        for (const auto& p : list)
            pairs.emplace_back(p.first->GetID(), p.second->GetID());
        return pairs;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// One run of time, position and velocity and an empty x-y graph.
class RunGraphTest : public GraphTest
{
protected:
    RunGraphTest()
    {
        run1 = NewDataSet(L"Run 1");
        time1 = NewColumn(run1, L"Time", {0, 1, 2}, L"s");
        pos1 = NewColumn(run1, L"Position", {0, 1, 4}, L"m");
        vel1 = NewColumn(run1, L"Velocity", {1, 2, 3}, L"m/s");
        graph = NewGraph();
    }

    GDataSet* run1 = nullptr;
    GColumn* time1 = nullptr;
    GColumn* pos1 = nullptr;
    GColumn* vel1 = nullptr;
    GUIGraph2D* graph = nullptr;
};

// An ARGB image painted white, with a drawing context on which one logical
// unit is `scale` device pixels and the logical origin is the image's
// top-left corner.
class GraphImage
{
public:
    GraphImage(int width, int height, double scale = 72.0) : fWidth(width), fHeight(height)
    {
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        fCairo = cairo_create(fSurface);
        cairo_set_source_rgb(fCairo, 1.0, 1.0, 1.0);
        cairo_paint(fCairo);
        context.SetTransformation(GRealRect(0.0, 0.0, width / scale, height / scale),
                                  GRealRect(0.0, 0.0, double(width), double(height)));
        context.SetCairo(fCairo);
        context.Resolution = 72;
    }
    ~GraphImage()
    {
        context.SetCairo(nullptr);
        cairo_destroy(fCairo);
        cairo_surface_destroy(fSurface);
    }
    GraphImage(const GraphImage&) = delete;
    GraphImage& operator=(const GraphImage&) = delete;

    // 0xRRGGBB of an opaque pixel.
    uint32_t RGB(int x, int y)
    {
        cairo_surface_flush(fSurface);
        const unsigned char* data = cairo_image_surface_get_data(fSurface);
        const int stride = cairo_image_surface_get_stride(fSurface);
        return *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4) & 0xFFFFFFu;
    }
    bool IsInk(int x, int y) { return RGB(x, y) != 0xFFFFFFu; }
    // Pixels that are not white inside [left, right) x [top, bottom).
    int Ink(int left, int top, int right, int bottom)
    {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, fHeight); ++y)
            for (int x = std::max(left, 0); x < std::min(right, fWidth); ++x)
                n += IsInk(x, y) ? 1 : 0;
        return n;
    }
    int Ink() { return Ink(0, 0, fWidth, fHeight); }
    // The bounding box of the ink; false without ink.
    bool InkBounds(int* left, int* top, int* right, int* bottom)
    {
        *left = fWidth;
        *top = fHeight;
        *right = -1;
        *bottom = -1;
        for (int y = 0; y < fHeight; ++y)
            for (int x = 0; x < fWidth; ++x)
                if (IsInk(x, y))
                {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                    *top = std::min(*top, y);
                    *bottom = std::max(*bottom, y);
                }
        return *right >= 0;
    }
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }

    GXDrawingContext context;

private:
    int fWidth;
    int fHeight;
    cairo_surface_t* fSurface = nullptr;
    cairo_t* fCairo = nullptr;
};
