// An FFT graph of 2^16 points: one appended batch of 30 points announced as
// a collection does, the source's new spectrum and the graph drawn again on
// an image surface, beside the amplitude spectrum of the same points alone
// in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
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

struct BinBenchImage
{
    BinBenchImage()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 864, 576);
        cairo = cairo_create(surface);
        context.SetTransformation(GRealRect(0.0, 0.0, 12.0, 8.0), GRealRect(0.0, 0.0, 864.0, 576.0));
        context.SetCairo(cairo);
        context.Resolution = 72;
    }
    ~BinBenchImage()
    {
        context.SetCairo(nullptr);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    void Clear()
    {
        cairo_save(cairo);
        cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
        cairo_paint(cairo);
        cairo_restore(cairo);
    }
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    GXDrawingContext context;
};

void BM_FFTGraphAfterAnAppendedBatchBesideTheSpectrumAlone(benchmark::State& state)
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
    BinBenchImage image;
    graph->ResizeElementAreas(&image.context);
    graph->XDrawSelf(&image.context);

    std::vector<double> times;
    std::vector<double> values;
    for (size_t i = 0; i < kSpectrumPoints; ++i)
    {
        times.push_back(kStep * double(i));
        values.push_back(Signal(kStep * double(i)));
    }
    const uint32_t flags = kFFTRemoveLinearTrend | kFFTApplyWindow;
    std::vector<double> f, a;
    FFTAmplitudeSpectrum(flags, times, values, &f, &a);

    double graphSeconds = 0.0;
    double spectrumSeconds = 0.0;
    double computeSeconds = 0.0;
    double drawSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        FFTAmplitudeSpectrum(flags, times, values, &f, &a);
        benchmark::DoNotOptimize(a.data());
        spectrumSeconds += BenchSecondsSince(start);

        image.Clear();
        start = std::chrono::steady_clock::now();
        AppendedRowsRecord xs, ys;
        xs.columnID = int32_t(time->GetID());
        ys.columnID = int32_t(value->GetID());
        xs.firstRow = ys.firstRow = int32_t(time->GetCellCount());
        for (size_t i = held; i < kSpectrumPoints; ++i)
        {
            time->AppendValue(kStep * double(i));
            value->AppendValue(Signal(kStep * double(i)));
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

        // Back to 2^16 - 30 points for the next batch, untimed.
        state.PauseTiming();
        time->DeleteCells(uint32_t(held), uint32_t(kSpectrumPoints - 1));
        value->DeleteCells(uint32_t(held), uint32_t(kSpectrumPoints - 1));
        DeliverAllPendingMessages();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["graph_ms"] = 1000.0 * graphSeconds / runs;
    state.counters["spectrum_ms"] = 1000.0 * spectrumSeconds / runs;
    state.counters["compute_ms"] = 1000.0 * computeSeconds / runs;
    state.counters["draw_ms"] = 1000.0 * drawSeconds / runs;
    std::printf("FFT graph of 2^16 points after a batch of 30: %.2f ms (new spectrum in its columns %.2f ms, "
                "drawing %.2f ms); the amplitude spectrum alone %.2f ms (ratio %.2f)\n",
                1000.0 * graphSeconds / runs, 1000.0 * computeSeconds / runs, 1000.0 * drawSeconds / runs,
                1000.0 * spectrumSeconds / runs, graphSeconds / spectrumSeconds);
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    world->DeleteAllChildren();
    GetAppBrain()->GetSourceServer()->DeleteNonDeviceSources();
    DeliverAllPendingMessages();
}
}  // namespace

BENCHMARK(BM_FFTGraphAfterAnAppendedBatchBesideTheSpectrumAlone)->Unit(benchmark::kMillisecond)->Iterations(10);
