// Making many columns in one data set, each with its colour and point style
// chosen, with default names (as a text import of a file without names does)
// and with names of their own: 100, 1,000 and 10,000 columns in one run,
// one call after another and in a batch of new columns (as the text import
// makes them).  Making N columns should cost about N times making one: the
// time per column is printed beside the time per column of the smallest count.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/data/GNewColumnBatch.h"

namespace
{
// Microseconds per column of the smallest count, per kind of name and batch.
std::map<std::pair<bool, bool>, double>& SmallestPerColumn()
{
    static std::map<std::pair<bool, bool>, double> perColumn;
    return perColumn;
}

void BM_ManyColumnsInOneDataSet(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    const uint32_t count = uint32_t(state.range(0));
    const bool named = state.range(1) != 0;
    const bool batched = state.range(2) != 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        world->DeleteAllChildren();
        GDataSet* dataSet = world->NewDataSet(L"Bench");
        const auto start = std::chrono::steady_clock::now();
        {
            std::unique_ptr<StNewColumnBatch> batch;
            if (batched)
                batch = std::make_unique<StNewColumnBatch>(dataSet);
            for (uint32_t i = 0; i < count; ++i)
            {
                GColumn* column = named ? dataSet->NewColumn(L"C" + std::to_wstring(i)) : dataSet->NewDefaultColumn();
                benchmark::DoNotOptimize(column);
            }
        }
        seconds += BenchSecondsSince(start);
        if (dataSet->GetColumnIDs(true).size() != count)
            state.SkipWithError("columns missing");
    }
    world->DeleteAllChildren();
    const double perColumn = 1e6 * seconds / double(state.iterations()) / double(count);
    const std::pair<bool, bool> kind(named, batched);
    auto found = SmallestPerColumn().find(kind);
    if (found == SmallestPerColumn().end())
        found = SmallestPerColumn().emplace(kind, perColumn).first;
    const double ratio = found->second > 0.0 ? perColumn / found->second : 0.0;
    state.counters["us_per_column"] = perColumn;
    state.counters["per_column/smallest"] = ratio;
    std::printf("%u columns, %s names, %s: %.1f ms, %.1f us a column (%.2f x the smallest count's)\n", count,
                named ? "own" : "default", batched ? "in a batch" : "one by one",
                1e3 * seconds / double(state.iterations()), perColumn, ratio);
}
BENCHMARK(BM_ManyColumnsInOneDataSet)
    ->ArgNames({"columns", "named", "batch"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}   // namespace
