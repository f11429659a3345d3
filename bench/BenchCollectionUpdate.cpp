// The coordinator's whole 30 ms collection tick: one scripted source of
// three sensors hands a tick's rows to the latest run, whose columns a graph
// plots, a table shows and two meters read, with N rows already collected;
// the update (message 294), the messages it posts delivered, and the areas it
// invalidated drawn onto an image surface of the canvas's size through the
// canvas's own expose drawing.  Beside it, the tick's new segments stroked
// with plain cairo (their ratio printed).  Goals: the drawn tick at most
// 450 us of the main thread's processor time at every N, and flat in N.
// Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "core/table/GUITable.h"
#include "gui/shell/LXPage.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr double kPeriod = 0.001;
constexpr int kSensors = BenchCollectionEngine::kSensors;
constexpr int kTickRows = 30;
constexpr int kTicks = 200;
constexpr int kCanvasWidth = 960;
constexpr int kCanvasHeight = 640;
// The main thread's processor time of a drawn tick, in microseconds.
constexpr double kGoalTickCpuMicros = 450.0;
const GColor kTraceColors[kSensors] = {GColor(0xFFFF, 0, 0), GColor(0, 0x9000, 0), GColor(0, 0, 0xFFFF)};

// Three traces apart from each other: a slow wave each, 30 units apart.
double SensorValue(int sensor, int64_t row)
{
    return 30.0 * double(sensor) + 10.0 * std::sin(double(row % 20000) * (6.283185307179586 / 20000.0));
}

// The bench's clock, moved on by a tick's period before each tick.
int64_t& BenchClock()
{
    static int64_t micros = 0;
    return micros;
}


// A running collection of one source with three sensors, N rows in, and the
// page objects that listen to its columns, on a shown canvas.
class UpdateScene
{
public:
    explicit UpdateScene(int64_t rows)
    {
        GDataWorld* world = nullptr;
        page = EmptyBenchPage(&world);
        canvas = ShowBenchPageCanvas(page, kCanvasWidth, kCanvasHeight);
        if (canvas == nullptr)
            return;
        BenchClock() = 1000000;
        SetClockHook([] { return BenchClock(); });
        fCoordinator = GetAppBrain()->GetMBLBrain();
        engine = std::make_unique<BenchCollectionEngine>(1, double(rows) * kPeriod, kPeriod, 0.0001, SensorValue);
        time = engine->time;
        columns = engine->columns;
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c]->SetColor(kTraceColors[c]);
        all.push_back(time);
        all.insert(all.end(), columns.begin(), columns.end());
        for (size_t c = 0; c < all.size(); ++c)
        {
            all[c]->ReserveCells(uint32_t(rows + int64_t(kTicks + 2) * kTickRows));
            for (int64_t row = 0; row < rows; ++row)
                all[c]->AppendValue(c == 0 ? double(row) * kPeriod : SensorValue(int(c - 1), row));
        }

        // The graph at the top left, the table at the right, the meters
        // under the graph, all inside the page.
        const GRealRect p = page->GetXBounds();
        const double w = p.GetWidth(), h = p.GetHeight();
        auto at = [&](double l, double t, double r, double b) {
            return GRealRect(p.left + l * w, p.top + t * h, p.left + r * w, p.top + b * h);
        };
        graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(at(0.02, 0.02, 0.64, 0.64));
        page->AppendChild(graph);
        graph->SetBaseColumnID(time->GetID(), true);
        for (GColumn* column : columns)
            graph->AddTrace(column->GetID(), time->GetID());
        table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        table->SetXBounds(at(0.66, 0.02, 0.98, 0.98));
        page->AppendChild(table);
        std::vector<uint32_t> ids;
        for (GColumn* column : all)
            ids.push_back(column->GetID());
        table->SetShownColumns(ids, true);
        const int meterTypes[] = {kStdTypePageDigitalMeter, kStdTypePageGauge};
        for (int m = 0; m < 2; ++m)
        {
            auto* meter = dynamic_cast<GUIMeter*>(CreateUIObjectByType(meterTypes[m], page));
            meter->SetXBounds(at(0.02 + 0.32 * m, 0.67, 0.32 + 0.32 * m, 0.98));
            page->AppendChild(meter);
            meter->SetColumnID(columns[size_t(m)]->GetID());
            meters.push_back(meter);
        }

        fCoordinator->SetCollectingFlag(true);
        SetCanUpdateUIHook([] { return true; });
        DeliverAllPendingMessages();
    }
    ~UpdateScene()
    {
        if (canvas == nullptr)
            return;
        SetCanUpdateUIHook(nullptr);
        fCoordinator->SetCollectingFlag(false);
        engine.reset();
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        DeleteAllPendingMessages();
        ClearPendingInvalidations();
        SetClockHook(nullptr);
    }
    // The worker's share of a tick.
    void HandRows(int64_t first) { engine->HandRows(first, kTickRows); }
    // The timer's message, the messages it posted, and the expose of what it
    // invalidated: the toolkit's region of the pending rectangles, whose
    // bounding box the canvas draws, clipped to the region.
    void Tick(cairo_t* cairo)
    {
        const auto start = std::chrono::steady_clock::now();
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        updateSeconds += BenchSecondsSince(start);
        Expose(cairo);
    }
    void Expose(cairo_t* cairo)
    {
        GdkRegion* region = gdk_region_new();
        for (const GIntRect& r : GetPendingInvalidationRects())
        {
            GdkRectangle area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
            gdk_region_union_with_rect(region, &area);
        }
        ClearPendingInvalidations();
        const GdkRectangle whole = {0, 0, kCanvasWidth, kCanvasHeight};
        GdkRegion* window = gdk_region_rectangle(&whole);
        gdk_region_intersect(region, window);
        gdk_region_destroy(window);
        if (!gdk_region_empty(region))
        {
            GdkRectangle box;
            gdk_region_get_clipbox(region, &box);
            exposed = box;
            cairo_save(cairo);
            gdk_cairo_region(cairo, region);
            cairo_clip(cairo);
            canvas->DrawArea(cairo, box);
            cairo_restore(cairo);
        }
        else
            exposed = GdkRectangle{0, 0, 0, 0};
        gdk_region_destroy(region);
    }
    // Everything drawn once, untimed.
    void DrawWhole(cairo_t* cairo)
    {
        page->XInvalidateAllObjects();
        DeliverAllPendingMessages();
        Expose(cairo);
    }

    GPage* page = nullptr;
    LXPage* canvas = nullptr;
    std::unique_ptr<BenchCollectionEngine> engine;
    GColumn* time = nullptr;
    std::vector<GColumn*> columns;
    std::vector<GColumn*> all;
    GUIGraph2D* graph = nullptr;
    GUITable* table = nullptr;
    std::vector<GUIMeter*> meters;
    GdkRectangle exposed = {0, 0, 0, 0};
    double updateSeconds = 0.0;

private:
    GMBLBrain* fCoordinator = nullptr;
};

// The device pixel of a data point of the graph, mapped as the graph maps it
// (its axes over its data area, inside the graph's bounds), through the
// page's transformation to the canvas.
GRealPoint GraphPixel(GPage* page, GUIGraph2D* graph, double x, double y)
{
    const GAxis& xa = graph->xAxis;
    const GAxis& ya = graph->yAxis;
    const GRealRect bounds = graph->GetXBounds();
    const GRealRect data = graph->Area(kAreaGraph2DDataArea).rect;
    const double lx = bounds.left + data.left + (x - xa.min) * data.GetWidth() / (xa.max - xa.min);
    const double ly = bounds.top + data.bottom - (y - ya.min) * data.GetHeight() / (ya.max - ya.min);
    const GRealRect p = page->GetXBounds();
    GXDrawingContext context;
    context.SetTransformation(p, GRealRect(0.0, 0.0, kCanvasWidth, kCanvasHeight));
    const GXDevicePoint d = context.LogicalToDevice(GRealPoint(lx - p.left, ly - p.top));
    return GRealPoint(d.x, d.y);
}

// The reference: the tick's new points of each trace, joined to the point
// before them, stroked with plain cairo in the trace's colour and width,
// clipped to the data area.
double DrawSegmentsInPlainCairo(BenchImage& image, const std::vector<std::vector<GRealPoint>>& lines,
                                const GRealRect& clip, double width)
{
    const auto start = std::chrono::steady_clock::now();
    cairo_t* cr = image.cairo;
    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.GetWidth(), clip.GetHeight());
    cairo_clip(cr);
    cairo_set_line_width(cr, width);
    for (size_t t = 0; t < lines.size(); ++t)
    {
        const GColor& color = kTraceColors[t];
        cairo_set_source_rgb(cr, color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0);
        cairo_move_to(cr, lines[t][0].x, lines[t][0].y);
        for (size_t i = 1; i < lines[t].size(); ++i)
            cairo_line_to(cr, lines[t][i].x, lines[t][i].y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_surface_flush(image.surface);
    return BenchSecondsSince(start);
}

// True when a pixel near the point shows the trace's colour: its own channel
// strong, the others weaker.
bool ShowsTrace(const BenchImage& image, const GRealPoint& p, int trace)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            int rgb[3];
            image.Pixel(int(std::floor(p.x)) + dx, int(std::floor(p.y)) + dy, rgb);
            const int own = rgb[trace == 0 ? 0 : trace == 1 ? 1 : 2];
            const int other = std::max(rgb[trace == 0 ? 1 : 0], rgb[trace == 2 ? 1 : 2]);
            if (own >= 100 && own - other >= 60)
                return true;
        }
    return false;
}

struct TickMeans
{
    double tickMicros = 0.0;
    double segmentMicros = 0.0;
    double tickCpuMicros = 0.0;
};

std::map<int64_t, TickMeans>& MeanTicks()
{
    static std::map<int64_t, TickMeans> means;
    return means;
}

// The number text the table and the meters show of a value of the column.
cppstring ShownText(GColumn* column, uint32_t row) { return column->FormatCellValue(row, false); }

void BM_CollectionUpdateWithListeners(benchmark::State& state)
{
    const int64_t n = state.range(0);
    UpdateScene scene(n);
    if (scene.canvas == nullptr)
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    BenchImage drawn(kCanvasWidth, kCanvasHeight);
    drawn.Clear();
    BenchImage reference(kCanvasWidth, kCanvasHeight);
    reference.Clear();
    scene.DrawWhole(drawn.cairo);
    // One tick untimed: the rows put in by the set-up were never announced,
    // so the first tick rescales the graph to them and rebuilds its traces,
    // which a running collection did long before its N-th row.
    int64_t next = n;
    scene.HandRows(next);
    BenchClock() += 30000;
    scene.Tick(drawn.cairo);
    scene.updateSeconds = 0.0;
    next += kTickRows;
    const double traceWidth = std::max(1.0, GUIGraph2D::GetBaseTraceWidth() * 72.0 * kCanvasWidth /
                                                 (72.0 * scene.page->GetXBounds().GetWidth()));
    double tickSeconds = 0.0;
    double tickCpuSeconds = 0.0;
    double segmentSeconds = 0.0;
    size_t unpainted = 0;
    size_t checkedPoints = 0;
    std::vector<std::vector<GRealPoint>> lines(kSensors);
    GRealRect clip;
    for (auto _ : state)
    {
        scene.HandRows(next);
        BenchClock() += 30000;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = BenchThreadCpuSeconds();
        scene.Tick(drawn.cairo);
        cairo_surface_flush(drawn.surface);
        tickCpuSeconds += BenchThreadCpuSeconds() - cpuStart;
        const double tick = BenchSecondsSince(start);
        state.SetIterationTime(tick);
        tickSeconds += tick;

        for (GColumn* column : scene.all)
            if (column->GetCellCount() != uint32_t(next + kTickRows))
            {
                state.SkipWithError("the update did not add the tick's rows");
                return;
            }
        // The reference strokes the same new segments, mapped as the graph
        // maps them after the tick.
        const GRealPoint a = GraphPixel(scene.page, scene.graph, scene.graph->xAxis.min, scene.graph->yAxis.max);
        const GRealPoint b = GraphPixel(scene.page, scene.graph, scene.graph->xAxis.max, scene.graph->yAxis.min);
        clip = GRealRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        for (int t = 0; t < kSensors; ++t)
        {
            lines[size_t(t)].clear();
            for (int64_t row = std::max<int64_t>(0, next - 1); row < next + kTickRows; ++row)
                lines[size_t(t)].push_back(GraphPixel(scene.page, scene.graph, double(row) * kPeriod,
                                                      SensorValue(t, row)));
        }
        segmentSeconds += DrawSegmentsInPlainCairo(reference, lines, clip, traceWidth);
        // The new points inside the data area show their trace.
        for (int t = 0; t < kSensors; ++t)
            for (size_t i = 1; i < lines[size_t(t)].size(); ++i)
            {
                const GRealPoint& p = lines[size_t(t)][i];
                if (!GRealRect::Contains(clip, p))
                    continue;
                ++checkedPoints;
                if (!ShowsTrace(drawn, p, t))
                    ++unpainted;
            }
        next += kTickRows;
    }
    // The reference's segments, drawn over each other, show the traces at
    // the last tick's points too (one tick's may be thinner than a pixel).
    size_t referenceUnpainted = 0;
    for (int t = 0; t < kSensors; ++t)
        for (size_t i = 1; i < lines[size_t(t)].size(); ++i)
            referenceUnpainted += GRealRect::Contains(clip, lines[size_t(t)][i]) && !ShowsTrace(reference, lines[size_t(t)][i], t) ? 1 : 0;
    const double iterations = double(state.iterations());
    const double tickMicros = 1e6 * tickSeconds / iterations;
    const double tickCpuMicros = 1e6 * tickCpuSeconds / iterations;
    const double segmentMicros = 1e6 * segmentSeconds / iterations;

    // What was shown: the table holds every collected row and its last
    // visible row shows the values collected there (the table stays where
    // it was scrolled while rows arrive), and the meters read the last
    // collected values.
    uint32_t firstRow = 0, lastRow = 0;
    scene.table->GetVisibleIndexRange(&firstRow, &lastRow);
    bool tableShowsRun = lastRow > firstRow;
    for (int t = 0; t < kSensors && tableShowsRun; ++t)
    {
        double value = 0.0;
        tableShowsRun = scene.columns[size_t(t)]->GetValue(lastRow, &value, true) &&
                        value == SensorValue(t, int64_t(lastRow)) &&
                        !ShownText(scene.columns[size_t(t)], lastRow).empty();
    }
    const uint32_t last = uint32_t(next - 1);
    const double lastValue = SensorValue(0, next - 1);
    const double gaugeValue = SensorValue(1, next - 1);
    auto* digital = dynamic_cast<GUIDigitalMeter*>(scene.meters[0]);
    const std::vector<cppstring> lines0 = digital != nullptr ? digital->GetDisplayLines() : std::vector<cppstring>();
    const cppstring shown = ShownText(scene.columns[0], last);
    const bool digitalShows =
        std::any_of(lines0.begin(), lines0.end(), [&](const cppstring& line) { return line.find(shown) != cppstring::npos; });
    if (checkedPoints == 0 || unpainted > 0)
        state.SkipWithError("the new points of the traces are not painted where they land");
    else if (referenceUnpainted > 0)
        state.SkipWithError("the plain-cairo segments do not show the traces");
    else if (scene.table->GetRowCount() != last + 1 || !tableShowsRun)
        state.SkipWithError("the table does not show the collected rows");
    else if (scene.meters[0]->GetValue() != lastValue || !digitalShows)
        state.SkipWithError("the digital meter does not show the last collected value");
    else if (scene.meters[1]->GetValue() != gaugeValue)
        state.SkipWithError("the gauge does not show the last collected value");

    // A case that ended with an error is no base.
    if (!state.error_occurred())
        MeanTicks()[n] = TickMeans{tickMicros, segmentMicros, tickCpuMicros};
    state.counters["rows"] = double(n);
    state.counters["tick_us"] = tickMicros;
    state.counters["update_us"] = 1e6 * scene.updateSeconds / iterations;
    state.counters["segment_us"] = segmentMicros;
    state.counters["tick/segment"] = segmentMicros > 0.0 ? tickMicros / segmentMicros : 0.0;
    state.counters["tick_cpu_us"] = tickCpuMicros;
    state.counters["goal tick_cpu_us"] = kGoalTickCpuMicros;
    const auto& means = MeanTicks();
    // Flat in N: the main thread's processor time a tick, which the other
    // work of a loaded machine does not add to, against that at 10^3.  No
    // base (the 10^3 case filtered out or ended with an error) is the flat
    // check's error, below.
    double base = n != 1000 && means.count(1000) != 0 ? means.at(1000).tickCpuMicros : 0.0;
    const double flat = base > 0.0 ? tickCpuMicros / base : 0.0;
    if (n != 1000)
        state.counters["ratio to 10^3"] = flat;
    std::printf("Collection tick with a graph, a table and two meters drawn, N = %lld: %.1f us; the new segments in "
                "plain cairo %.1f us; ratio %.2f; the main thread's processor time %.1f us (goal <= %.0f); %.2f x the "
                "tick at 1000 rows (goal: flat); last expose %dx%d\n",
                static_cast<long long>(n), tickMicros, segmentMicros, tickMicros / segmentMicros, tickCpuMicros,
                kGoalTickCpuMicros, flat, scene.exposed.width, scene.exposed.height);
    const std::string name = "BM_CollectionUpdateWithListeners/rows:" + std::to_string(n);
    CheckBenchGoal(state, name + " main thread us a tick", tickCpuMicros, kGoalTickCpuMicros, BenchUnit::Microseconds);
    CheckBenchFlat(state, name + " against 10^3", tickCpuMicros, n == 1000, &base);
    if (const char* picture = std::getenv("KELMORA_BENCH_TICK_PNG"))
        cairo_surface_write_to_png(drawn.surface, picture);
}
BENCHMARK(BM_CollectionUpdateWithListeners)
    ->ArgNames({"rows"})
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(kTicks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}
