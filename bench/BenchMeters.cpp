// One meter update from an appended batch: the column announces its new
// rows (95) and the digital meter linked to it formats and shows the newest
// value.  Beside it in the same run, a plain format of the same number;
// "ratio" is the update's time over the format's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIDigitalMeter.h"

namespace
{
void BM_MeterUpdateFromAppendedBatch(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* column = run->NewColumn(L"Force");
    column->SetPrecision(3);
    for (int i = 0; i < 10; ++i)
        column->AppendValue(double(i));
    auto* meter = new GUIDigitalMeter(page);
    page->AppendChild(meter);
    meter->SetColumnID(column->GetID());

    std::vector<double> values;
    for (int i = 0; i < 1024; ++i)
        values.push_back(1.0 + double(i) * 0.0137);
    AppendedRowsRecord record;
    record.columnID = int32_t(column->GetID());
    record.firstRow = 0;
    record.lastRow = 9;
    using Clock = std::chrono::steady_clock;
    Clock::duration update{}, format{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (double v : values)
        {
            column->SetCachedValue(v);
            column->Broadcast(kMsgRowsAppended, &record);
        }
        const Clock::time_point middle = Clock::now();
        for (double v : values)
        {
            cppstring text = ConvertRealToString(v, 3, kRealFormatFixed, false);
            benchmark::DoNotOptimize(text.data());
        }
        const Clock::time_point end = Clock::now();
        update += middle - start;
        format += end - middle;
    }
    if (meter->GetValue() != values.back())
        state.SkipWithError("the meter did not follow the column");
    const double updateNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(update).count());
    const double formatNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(format).count());
    const double calls = double(state.iterations()) * double(values.size());
    state.counters["update_ns"] = calls > 0 ? updateNs / calls : 0.0;
    state.counters["format_ns"] = calls > 0 ? formatNs / calls : 0.0;
    state.counters["ratio"] = formatNs > 0 ? updateNs / formatNs : 0.0;
    page->DeleteAllChildren();
    world->DeleteAllChildren();
}
BENCHMARK(BM_MeterUpdateFromAppendedBatch);
}  // namespace
