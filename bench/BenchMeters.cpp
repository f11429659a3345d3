// One meter update from an appended batch: the column announces its new
// rows (95) and the meter linked to it (digital meter, thermometer, gauge)
// takes the newest value, the digital meter formatting and showing it.
// Beside it in the same run, a plain format of the same number; "ratio" is
// the median of the runs' update time over the format's (goal per meter, set
// so that an update twice as slow misses it).  The digital meter's
// text must equal the plain format's, and each meter must hold the newest
// value (whose text, as a meter formats it, must equal the plain one too).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIMeter.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// The median update over the plain format, per meter.
double MeterGoal(int type)
{
    return type == kStdTypePageDigitalMeter ? 3.0 : type == kStdTypePageThermometer ? 1.5 : 1.6;
}

void BM_MeterUpdateFromAppendedBatch(benchmark::State& state)
{
    const int type = int(state.range(0));
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* column = run->NewColumn(L"Force");
    column->SetPrecision(3);
    for (int i = 0; i < 10; ++i)
        column->AppendValue(double(i));
    auto* meter = dynamic_cast<GUIMeter*>(CreateUIObjectByType(type, page));
    if (meter == nullptr)
    {
        state.SkipWithError("no meter of that type");
        return;
    }
    page->AppendChild(meter);
    meter->SetColumnID(column->GetID());
    auto* digital = dynamic_cast<GUIDigitalMeter*>(meter);

    // Each run's batches land past the rows before them, as a collection's
    // do: appended untimed, then announced one batch after the other, the
    // column's latest value the batch's last (as its append leaves it).
    constexpr uint32_t kRowsPerBatch = 2;
    constexpr size_t kBatches = 1024;
    std::vector<double> values(kBatches);
    std::vector<AppendedRowsRecord> records(kBatches);
    auto appendRun = [&] {
        for (size_t b = 0; b < kBatches; ++b)
        {
            records[b].columnID = int32_t(column->GetID());
            records[b].firstRow = int32_t(column->GetCellCount());
            records[b].appendedOnly = 1;
            for (uint32_t r = 0; r < kRowsPerBatch; ++r)
            {
                const uint32_t row = column->GetCellCount();
                // Three decimals, as the column shows them.
                values[b] = 1.0 + double(row % 4096) * 0.001;
                column->AppendValue(values[b]);
            }
            records[b].lastRow = int32_t(column->GetCellCount()) - 1;
        }
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration update{}, format{};
    cppstring plainText;
    size_t differing = 0;
    const uint32_t rowsBefore = column->GetCellCount();
    // Each run's update over its format, the two timed a moment apart.
    std::vector<double> ratios;
    for (auto _ : state)
    {
        state.PauseTiming();
        appendRun();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (size_t b = 0; b < kBatches; ++b)
        {
            column->SetCachedValue(values[b]);
            column->Broadcast(kMsgRowsAppended, &records[b]);
        }
        const Clock::time_point middle = Clock::now();
        for (double v : values)
        {
            plainText = ConvertRealToString(v, 3, kRealFormatFixed, false);
            benchmark::DoNotOptimize(plainText.data());
        }
        const Clock::time_point end = Clock::now();
        update += middle - start;
        format += end - middle;
        if (end > middle)
            ratios.push_back(std::chrono::duration<double>(middle - start).count() /
                             std::chrono::duration<double>(end - middle).count());
        // Both sides' text of the newest value, untimed.
        state.PauseTiming();
        if (digital != nullptr && digital->m_valueText != plainText)
            ++differing;
        if (FormatMeterValue(column, meter->GetValue()) != plainText)
            ++differing;
        state.ResumeTiming();
    }
    const double updateNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(update).count());
    const double formatNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(format).count());
    const double calls = double(state.iterations()) * double(values.size());
    const double ratio = BenchMedian(ratios);
    const double goal = MeterGoal(type);
    state.counters["update_ns"] = calls > 0 ? updateNs / calls : 0.0;
    state.counters["format_ns"] = calls > 0 ? formatNs / calls : 0.0;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    std::printf("Meter of type %d updated from an appended batch: %.0f ns, plain format %.0f ns; median ratio %.2f "
                "(goal <= %.2f)\n",
                type, calls > 0 ? updateNs / calls : 0.0, calls > 0 ? formatNs / calls : 0.0, ratio, goal);
    const uint32_t appended = column->GetCellCount() - rowsBefore;
    if (appended != uint32_t(state.iterations() * kBatches * kRowsPerBatch) ||
        records.back().lastRow != int32_t(column->GetCellCount()) - 1)
        state.SkipWithError("the batches did not land past the rows before them");
    else if (meter->GetValue() != values.back())
        state.SkipWithError("the meter did not follow the column");
    else if (differing > 0)
        state.SkipWithError("the meter's text differs from the plain format");
    else
        CheckBenchGoal(state, "BM_MeterUpdateFromAppendedBatch/type:" + std::to_string(type), ratio, goal);
    page->DeleteAllChildren();
    world->DeleteAllChildren();
}
// 69 digital meter, 70 thermometer, 71 gauge.
BENCHMARK(BM_MeterUpdateFromAppendedBatch)
    ->ArgName("type")
    ->Arg(kStdTypePageDigitalMeter)
    ->Arg(kStdTypePageThermometer)
    ->Arg(kStdTypePageGauge)
    ->Iterations(500);
}  // namespace
