// A page of 50 objects of which one changes: the redraw through the cached
// pictures beside a full redraw of every object, in the same run; and the
// hit test of the page over 1,000 objects beside a bare loop over the same
// rectangles.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "core/drawing/GXStPen.h"

namespace
{
// A page object whose picture costs what a small graph's does: a frame and
// a hundred line segments.
class BenchPageObject : public GUIObject
{
public:
    BenchPageObject(GStdObject* page, const GRealRect& bounds) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(bounds);
    }
    // Draws in its own coordinates, from (0, 0) to the width and height and not at the bounds'
    // place on the page, so the caller must have moved the context to the object first. The two
    // colours matter to the benchmark: it later counts pixels of this fill and of this blue.
    void XDrawSelf(GXDrawingContext* context) override
    {
        const double w = GetXBounds().GetWidth();
        const double h = GetXBounds().GetHeight();
        {
            // The inner scope ends this pen before the trace's pen is made on the same context.
            GXStPen frame(context, GColor(0, 0, 0), 0.0, 1, GColor(0xFFFF, 0xFFFF, 0xE000), 0);
            frame.OSRectangle(GRealRect(0.0, 0.0, w, h));
        }
        GXStPen trace(context, GColor(0, 0, 0xC000), 0.0, 1, GColor(0, 0, 0xC000), 1);
        trace.OSMoveTo(GRealPoint(0.0, h / 2.0));
        // The remainder less 8 runs from -8 to 8, so the zigzag stays between 0.1 h and 0.9 h,
        // inside the frame. At i = 1, 37 % 17 is 3, which gives h / 2 - 0.25 h.
        for (int i = 1; i <= 100; ++i)
            trace.OSLineTo(GRealPoint(w * i / 100.0, h / 2.0 + h * 0.4 * ((i * 37) % 17 - 8) / 8.0));
    }
};

// Both benchmarks share the one active page, so it is emptied and given known bounds before each;
// the grids of objects and the surface's size are chosen for 11 by 8.5.
GPage* FreshPage()
{
    EnsureBenchAppBrain();
    GPage* page = BenchActivePage();
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    page->SetXBounds(GRealRect(0.0, 0.0, 11.0, 8.5));
    return page;
}

void BM_PageRedrawOneChangedObjectBesideFullRedraw(benchmark::State& state)
{
    GPage* page = FreshPage();
    std::vector<BenchPageObject*> objects;
    for (int i = 0; i < 50; ++i)
    {
        // Ten columns by five rows, with gaps between them; the last object ends at 10.92 by 8.3,
        // still on the page. No object overlaps another, so a change to one leaves its neighbours'
        // pixels alone.
        const double x = 0.2 + (i % 10) * 1.08;
        const double y = 0.2 + (i / 10) * 1.65;
        auto* object = new BenchPageObject(page, GRealRect(x, y, x + 1.0, y + 1.5));
        // The vector only borrows the pointers: they must not be used after DeleteGUIObjects
        // below.
        page->AppendChild(object);
        objects.push_back(object);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1100, 850);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetCairo(cairo);
    // 100 pixels to a page unit both ways, so each object covers 100 by 150 pixels.
    context.SetTransformation(page->GetXBounds(), GRealRect(0.0, 0.0, 1100.0, 850.0));
    context.Background = true;
    // An untimed first drawing, so that the first timed pass finds 49 of the objects already drawn
    // and unchanged.
    page->DrawPageAndObjects(&context);

    double cachedSeconds = 0.0;
    double fullSeconds = 0.0;
    size_t changed = 0;
    const size_t bytes = size_t(cairo_image_surface_get_stride(surface)) * 850u;
    std::vector<unsigned char> cachedPixels;
    size_t differing = 0;
    for (auto _ : state)
    {
        // One object a pass, in turn, and marked before the clock starts: 200 passes change each
        // of the 50 four times.
        objects[changed % objects.size()]->XInvalidate();
        ++changed;
        auto start = std::chrono::steady_clock::now();
        page->DrawPageAndObjects(&context);
        // Cairo must finish pending drawing before the pixels are read directly, and that work
        // belongs in the measured time.
        cairo_surface_flush(surface);
        cachedSeconds += BenchSecondsSince(start);
        // Copied now because the full redraw below paints over the same surface.
        if (changed == 1)
        {
            const unsigned char* data = cairo_image_surface_get_data(surface);
            cachedPixels.assign(data, data + bytes);
        }

        for (BenchPageObject* object : objects)
            object->SetNeedsRedraw();
        start = std::chrono::steady_clock::now();
        page->DrawPageAndObjects(&context);
        cairo_surface_flush(surface);
        fullSeconds += BenchSecondsSince(start);
        // Once: the caches' picture must be the full redraw's.
        if (changed == 1)
        {
            const unsigned char* data = cairo_image_surface_get_data(surface);
            for (size_t i = 0; i < bytes; ++i)
                differing += std::abs(int(data[i]) - int(cachedPixels[i])) > 2 ? 1 : 0;
        }
    }
    // The objects are there: their frames' fill and their traces' blue.
    size_t fill = 0, trace = 0;
    for (size_t i = 0; i + 3 < cachedPixels.size(); i += 4)
    {
        // ARGB32 in memory on this little-endian machine: blue, green, red, alpha.
        const unsigned char b = cachedPixels[i], g = cachedPixels[i + 1], r = cachedPixels[i + 2];
        // The fill's blue of 0xE000 comes to about 0xE0 in eight bits and the trace's 0xC000 to
        // about 0xC0; the ranges leave room for rounding and blended edges.
        fill += r == 255 && g == 255 && b >= 0xD0 && b <= 0xE8 ? 1 : 0;
        trace += b >= 0xA0 && r < 0x40 && g < 0x40 ? 1 : 0;
    }
    // The least counts are far below what is drawn: 1,000 fill pixels an object out of 15,000, and
    // 50 for a trace that spans 100 columns.
    if (differing > 0)
        state.SkipWithError("the redraw through the caches differs from the full redraw");
    else if (fill < 50 * 1000 || trace < 50 * 50)
        state.SkipWithError("the page does not show its objects");
    // The context outlives the cairo_t, so it lets go of it before that is destroyed.
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));

    const double runs = double(state.iterations());
    const double ratio = cachedSeconds > 0.0 ? fullSeconds / cachedSeconds : 0.0;
    state.counters["cached_ms"] = 1000.0 * cachedSeconds / runs;
    state.counters["full_ms"] = 1000.0 * fullSeconds / runs;
    state.counters["full/cached"] = ratio;
    std::printf("Page of 50 objects, one changed: redraw through the caches %.3f ms, every object drawn %.3f ms; "
                "ratio full/cached %.1f\n",
                1000.0 * cachedSeconds / runs, 1000.0 * fullSeconds / runs, ratio);
}

void BM_PageHitTestOf1000ObjectsBesideBareLoop(benchmark::State& state)
{
    GPage* page = FreshPage();
    std::vector<GRealRect> rects;
    for (int i = 0; i < 1000; ++i)
    {
        // Forty columns by 25 rows, 0.02 and 0.03 apart: at most one rectangle holds a point, and
        // the order of the search decides only how many are tried.
        const double x = 0.1 + (i % 40) * 0.27;
        const double y = 0.1 + (i / 40) * 0.33;
        const GRealRect r(x, y, x + 0.25, y + 0.3);
        auto* object = new BenchPageObject(page, r);
        page->AppendChild(object);
        rects.push_back(r);
    }
    // The same scattered points in every run. Some miss everything, such as the first, (0.05,
    // 0.05), which lies before the grid's start at 0.1, so full searches are timed too.
    std::vector<GRealPoint> points;
    for (int i = 0; i < 256; ++i)
        points.emplace_back(0.05 + (i * 7919 % 1100) / 100.0, 0.05 + (i * 104729 % 850) / 100.0);

    // Both sides hit the same object at every point, untimed.
    for (const GRealPoint& point : points)
    {
        const GRealRect* hit = nullptr;
        for (auto it = rects.rbegin(); it != rects.rend() && hit == nullptr; ++it)
            if (GRealRect::Contains(*it, point))
                hit = &*it;
        const auto* object = page->FindObjectAtPoint(point);
        // The object is dereferenced only when the loop hit something, and by then the first test
        // has shown that the page did too.
        if ((object == nullptr) != (hit == nullptr) || (hit != nullptr && !(object->GetXBounds() == *hit)))
        {
            // After this the timed loop makes no passes, but the page is still emptied below.
            state.SkipWithError("the page and the loop hit different objects");
            break;
        }
    }
    double pageSeconds = 0.0;
    double loopSeconds = 0.0;
    size_t found = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (const GRealPoint& point : points)
            found += page->FindObjectAtPoint(point) != nullptr ? 1 : 0;
        pageSeconds += BenchSecondsSince(start);

        start = std::chrono::steady_clock::now();
        for (const GRealPoint& point : points)
        {
            const GRealRect* hit = nullptr;
            for (auto it = rects.rbegin(); it != rects.rend() && hit == nullptr; ++it)
                if (GRealRect::Contains(*it, point))
                    hit = &*it;
            found += hit != nullptr ? 1 : 0;
        }
        loopSeconds += BenchSecondsSince(start);
    }
    // Using the count keeps the compiler from dropping the searches of either side.
    benchmark::DoNotOptimize(found);
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));

    const double lookups = double(state.iterations()) * double(points.size());
    const double ratio = loopSeconds > 0.0 ? pageSeconds / loopSeconds : 0.0;
    state.counters["page_us"] = 1e6 * pageSeconds / lookups;
    state.counters["loop_us"] = 1e6 * loopSeconds / lookups;
    state.counters["page/loop"] = ratio;
    std::printf("Hit test over 1,000 objects: the page %.2f us a point, a bare loop over the rectangles %.2f us; "
                "ratio %.1f\n",
                1e6 * pageSeconds / lookups, 1e6 * loopSeconds / lookups, ratio);
}

// The library's own time for a pass spans both sides; the separate times are in the counters.
BENCHMARK(BM_PageRedrawOneChangedObjectBesideFullRedraw)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageHitTestOf1000ObjectsBesideBareLoop)->Unit(benchmark::kMillisecond)->Iterations(200);
}   // namespace
