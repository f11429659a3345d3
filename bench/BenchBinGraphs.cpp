// An FFT graph of 2^16 points: one appended batch of 30 points past the last
// announced as a collection does (the run growing batch by batch), the
// source's new spectrum and the graph drawn again on an image surface, beside the amplitude spectrum of the same points and its
// bars drawn with plain cairo calls (one bar a frequency, bars sharing a
// pixel column as one rectangle, one fill) in the same run.  The graph's
// amplitudes and frequencies must equal the spectrum's, and its bars the
// plain ones pixel column by pixel column, after the first batch and the
// last.  Goal: ratio <= 3.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GBulkSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/math/GNumericalMethods.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/drawing/GXDrawingContext.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr size_t kSpectrumPoints = size_t(1) << 16;
constexpr size_t kBatch = 30;
constexpr double kStep = 0.001;

double Signal(double t) { return std::sin(2.0 * M_PI * 50.0 * t) + 0.5 * std::sin(2.0 * M_PI * 120.0 * t); }

constexpr double kGoal = 3.0;


// The device pixel of a point of the graph's own coordinates.
GXDevicePoint ToDevice(const GXDrawingContext& context, double x, double y)
{
    return context.LogicalToDevice(x + context.LogicalOffset.x, y + context.LogicalOffset.y);
}

// The plain bars: each frequency a bar one pixel wide centred on it, from
// its amplitude down to the baseline; per pixel column the tallest, all in
// one path filled once.
void DrawPlainBars(cairo_t* cairo, const GXDrawingContext& context, GUIGraphFFT* graph, const GColor& color,
                   const std::vector<double>& f, const std::vector<double>& a, std::vector<double>* columnTops)
{
    const double baseline = ToDevice(context, 0.0, graph->yAxis.ValueToCoordinate(0.0)).y;
    std::vector<double>& tops = *columnTops;
    std::fill(tops.begin(), tops.end(), baseline);
    for (size_t i = 0; i < f.size() && i < a.size(); ++i)
    {
        const GXDevicePoint p =
            ToDevice(context, graph->xAxis.ValueToCoordinate(f[i]), graph->yAxis.ValueToCoordinate(a[i]));
        const double column = std::floor(p.x - 0.5);
        if (column >= 0.0 && column < double(tops.size()))
            tops[size_t(column)] = std::min(tops[size_t(column)], double(p.y));
    }
    cairo_save(cairo);
    GXDeviceRect clip = context.LogicalToDeviceRect(graph->GetDataAreaRect());
    cairo_rectangle(cairo, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cairo);
    for (size_t c = 0; c < tops.size(); ++c)
        if (tops[c] < baseline)
            cairo_rectangle(cairo, double(c), tops[c], 1.0, baseline - tops[c]);
    cairo_set_source_rgb(cairo, color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

// The topmost row of each pixel column of the data area (inset by two
// pixels) whose pixel is at least three times nearer the colour than
// white; the bottom row plus
// one where none is.
std::vector<int> PaintedTops(cairo_surface_t* surface, const GXDeviceRect& area, const GColor& color, int* left)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int x0 = int(std::ceil(area.x)) + 2, x1 = int(std::floor(area.x + area.width)) - 2;
    const int y0 = int(std::ceil(area.y)) + 2, y1 = int(std::floor(area.y + area.height)) - 2;
    const int want[3] = {color.blue >> 8, color.green >> 8, color.red >> 8};
    std::vector<int> tops;
    *left = x0;
    for (int x = x0; x < x1; ++x)
    {
        int top = y1;
        for (int y = y0; y < y1; ++y)
        {
            const unsigned char* px = data + size_t(y) * size_t(stride) + size_t(x) * 4;
            int toColour = 0, toWhite = 0;
            for (int k = 0; k < 3; ++k)
            {
                toColour += std::abs(int(px[k]) - want[k]);
                toWhite += 255 - int(px[k]);
            }
            if (3 * toColour < toWhite)
            {
                top = y;
                break;
            }
        }
        tops.push_back(top);
    }
    return tops;
}

// Pixel columns where the graph's bars end more than a pixel away from the
// plain ones (a graph bar spreads up to a pixel to each side: its outline).
size_t CountBarMismatches(const std::vector<int>& graph, const std::vector<int>& plain)
{
    size_t mismatches = 0;
    for (size_t c = 0; c < graph.size() && c < plain.size(); ++c)
    {
        int highest = plain[c];
        for (size_t k = c > 2 ? c - 2 : 0; k <= c + 1 && k < plain.size(); ++k)
            highest = std::min(highest, plain[k]);
        if (graph[c] < highest - 1 || graph[c] > plain[c] + 1)
            ++mismatches;
    }
    return mismatches;
}

// The column's values against the expected ones, exactly.
bool SameValues(GColumn* column, const std::vector<double>& expected)
{
    if (column == nullptr || column->GetCellCount() != expected.size())
        return false;
    for (uint32_t i = 0; i < expected.size(); ++i)
    {
        double v = 0.0;
        if (!column->GetValue(i, &v, true) || v != expected[i])
            return false;
    }
    return true;
}

void BM_FFTGraphAfterAnAppendedBatchBesideSpectrumAndPlainBars(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(GetStringByKey(L"IDSX_TIME"));
    GColumn* value = run->NewColumn(L"Signal");
    time->SetUnits(L"s");
    const size_t held = kSpectrumPoints - kBatch;
    for (size_t i = 0; i < held; ++i)
    {
        time->AppendValue(kStep * double(i));
        value->AppendValue(Signal(kStep * double(i)));
    }
    auto* graph = dynamic_cast<GUIGraphFFT*>(CreateUIObjectByType(kStdTypePageGraphFFT, page));
    page->AppendChild(graph);
    graph->SetXBounds(GRealRect(0.0, 0.0, 12.0, 8.0));
    graph->Message(kMsgSetUpNewObject, nullptr);
    DeliverAllPendingMessages();
    BenchImage image(864, 576);
    graph->ResizeElementAreas(&image.context);
    graph->XDrawSelf(&image.context);

    // The reference's points: the same as the columns', batch by batch.
    std::vector<double> times;
    std::vector<double> values;
    for (size_t i = 0; i < held; ++i)
    {
        times.push_back(kStep * double(i));
        values.push_back(Signal(kStep * double(i)));
    }
    const uint32_t flags = kFFTRemoveLinearTrend | kFFTApplyWindow;
    std::vector<double> f, a;
    FFTAmplitudeSpectrum(flags, times, values, &f, &a);

    // The graph's outputs: frequency and amplitude columns.
    GColumn* frequencies = nullptr;
    GColumn* amplitudes = nullptr;
    if (auto* source = dynamic_cast<GBulkSource*>(FindObjectByID(graph->binDataSourceID)))
    {
        const std::vector<uint32_t> outputs = source->GetOutputIDs();
        if (outputs.size() == 2)
        {
            frequencies = dynamic_cast<GColumn*>(FindObjectByID(outputs[0]));
            amplitudes = dynamic_cast<GColumn*>(FindObjectByID(outputs[1]));
        }
    }
    if (frequencies == nullptr || amplitudes == nullptr)
    {
        state.SkipWithError("the FFT graph made no spectrum columns");
        return;
    }
    BenchImage plain(864, 576);
    std::vector<double> columnTops(size_t(cairo_image_surface_get_width(plain.surface)));

    double graphSeconds = 0.0;
    double spectrumSeconds = 0.0;
    double plainSeconds = 0.0;
    double computeSeconds = 0.0;
    double drawSeconds = 0.0;
    // Each batch lands past the last point, as a collection's do: the run
    // grows by 30 points each time.
    auto nextBatch = [&](std::vector<double>* batchTimes, std::vector<double>* batchValues) {
        batchTimes->clear();
        batchValues->clear();
        for (size_t i = 0; i < kBatch; ++i)
        {
            const double t = kStep * double(times.size() + i);
            batchTimes->push_back(t);
            batchValues->push_back(Signal(t));
        }
    };
    std::vector<double> batchTimes, batchValues;
    int64_t batches = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        nextBatch(&batchTimes, &batchValues);
        times.insert(times.end(), batchTimes.begin(), batchTimes.end());
        values.insert(values.end(), batchValues.begin(), batchValues.end());
        state.ResumeTiming();
        const GColor color = amplitudes->GetColor();
        plain.Clear();
        auto start = std::chrono::steady_clock::now();
        FFTAmplitudeSpectrum(flags, times, values, &f, &a);
        benchmark::DoNotOptimize(a.data());
        const double spectrum = BenchSecondsSince(start);
        DrawPlainBars(plain.cairo, plain.context, graph, color, f, a, &columnTops);
        cairo_surface_flush(plain.surface);
        const double withBars = BenchSecondsSince(start);
        spectrumSeconds += spectrum;
        plainSeconds += withBars;

        image.Clear();
        start = std::chrono::steady_clock::now();
        AppendedRowsRecord xs, ys;
        xs.columnID = int32_t(time->GetID());
        ys.columnID = int32_t(value->GetID());
        xs.firstRow = ys.firstRow = int32_t(time->GetCellCount());
        for (size_t i = 0; i < kBatch; ++i)
        {
            time->AppendValue(batchTimes[i]);
            value->AppendValue(batchValues[i]);
        }
        xs.lastRow = ys.lastRow = int32_t(time->GetCellCount()) - 1;
        xs.appendedOnly = ys.appendedOnly = 1;
        time->Broadcast(kMsgRowsAppended, &xs);
        value->Broadcast(kMsgRowsAppended, &ys);
        DeliverAllPendingMessages();
        const double computed = BenchSecondsSince(start);
        graph->XDrawSelf(&image.context);
        cairo_surface_flush(image.surface);
        const double total = BenchSecondsSince(start);
        graphSeconds += total;
        computeSeconds += computed;
        drawSeconds += total - computed;

        state.PauseTiming();
        const char* error = nullptr;
        ++batches;
        if (time->GetCellCount() != times.size())
            error = "the batch did not join the run";
        else if (batches == 1 || batches == int64_t(state.max_iterations))
        {
            // Both sides after the first batch and the last, untimed: the
            // same spectrum, the same bars.
            if (!SameValues(frequencies, f) || !SameValues(amplitudes, a))
                error = "the graph's spectrum differs from the amplitude spectrum";
            const GXDeviceRect area = image.context.LogicalToDeviceRect(graph->GetDataAreaRect());
            int left = 0;
            const std::vector<int> drawn = PaintedTops(image.surface, area, color, &left);
            const std::vector<int> expected = PaintedTops(plain.surface, area, color, &left);
            const size_t mismatches = CountBarMismatches(drawn, expected);
            if (drawn.empty() || mismatches > 0)
            {
                std::printf("FFT graph bars: %zu of %zu pixel columns differ from the plain bars\n", mismatches,
                            drawn.size());
                error = "the graph's bars differ from the plain bars";
            }
        }
        if (error != nullptr)
        {
            state.SkipWithError(error);
            break;
        }
        state.ResumeTiming();
    }
    const double runs = std::max(1.0, double(state.iterations()));
    const double ratio = plainSeconds > 0.0 ? graphSeconds / plainSeconds : 0.0;
    state.counters["graph_ms"] = 1000.0 * graphSeconds / runs;
    state.counters["spectrum_ms"] = 1000.0 * spectrumSeconds / runs;
    state.counters["plain_ms"] = 1000.0 * plainSeconds / runs;
    state.counters["compute_ms"] = 1000.0 * computeSeconds / runs;
    state.counters["draw_ms"] = 1000.0 * drawSeconds / runs;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = kGoal;
    std::printf("FFT graph of 2^16 points after a batch of 30: %.2f ms (new spectrum in its columns %.2f ms, "
                "drawing %.2f ms); the amplitude spectrum and its plain bars %.2f ms (spectrum alone %.2f ms); "
                "ratio %.2f (goal <= %.0f)\n",
                1000.0 * graphSeconds / runs, 1000.0 * computeSeconds / runs, 1000.0 * drawSeconds / runs,
                1000.0 * plainSeconds / runs, 1000.0 * spectrumSeconds / runs, ratio, kGoal);
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_FFTGraphAfterAnAppendedBatchBesideSpectrumAndPlainBars", ratio, kGoal);
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    world->DeleteAllChildren();
    GetAppBrain()->GetSourceServer()->DeleteNonDeviceSources();
    DeliverAllPendingMessages();
}
}  // namespace

BENCHMARK(BM_FFTGraphAfterAnAppendedBatchBesideSpectrumAndPlainBars)->Unit(benchmark::kMillisecond)->Iterations(10);
