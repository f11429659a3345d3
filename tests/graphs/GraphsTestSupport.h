// Fixtures of the graph tests: an application object with its document,
// data world and current page, Cartesian graphs placed on that page,
// columns, a listener that records what a graph broadcasts, and a cairo
// image with a drawing context for layouts that measure text.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/drawing/GXDrawingContext.h"
#include "tests/support/KelmoraTestSupport.h"

// An object that records the messages broadcast to it.
class GraphListener : public GStdObject
{
public:
    GraphListener() : GStdObject(kStdTypePageDummy, nullptr) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GStdObject::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    std::vector<int> messages;
};

// A drawing context on an ARGB image of the page rectangle at 72 units per inch.
class GraphImage
{
public:
    explicit GraphImage(const GRealRect& page = GRealRect(0.0, 0.0, 10.0, 8.0))
        : fWidth(int(std::ceil(page.GetWidth() * 72.0))), fHeight(int(std::ceil(page.GetHeight() * 72.0)))
    {
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fWidth, fHeight);
        cairo_t* cairo = cairo_create(fSurface);
        cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
        cairo_paint(cairo);
        context.SetCairo(cairo);
        cairo_destroy(cairo);
        context.SetTransformation(page, GRealRect(0.0, 0.0, fWidth, fHeight));
        context.Resolution = 72;
    }
    ~GraphImage()
    {
        context.SetCairo(nullptr);
        cairo_surface_destroy(fSurface);
    }
    GraphImage(const GraphImage&) = delete;
    GraphImage& operator=(const GraphImage&) = delete;

    // 0xAARRGGBB of the pixel under the point (inches).
    uint32_t PixelAt(const GRealPoint& point)
    {
        cairo_surface_flush(fSurface);
        const int x = int(point.x * 72.0);
        const int y = int(point.y * 72.0);
        const unsigned char* data = cairo_image_surface_get_data(fSurface);
        const int stride = cairo_image_surface_get_stride(fSurface);
        return *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
    }

    GXDrawingContext context;

private:
    int fWidth;
    int fHeight;
    cairo_surface_t* fSurface = nullptr;
};

class GraphTest : public ::testing::Test
{
protected:
    GraphTest() { ClearPendingMessages(); }
    ~GraphTest() override { ClearPendingMessages(); }

    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    GDataWorld* World() const { return GetRequiredAccessToDataWorld(); }

    GUIGraph2D* AddGraph(const GRealRect& bounds = GRealRect(1.0, 1.0, 7.0, 5.0))
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        EXPECT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        graph->SetXBounds(bounds);
        return graph;
    }
    GDataSet* AddDataSet(const cppstring& name) { return World()->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {})
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};
