// Making many columns in one data set, each with its colour and point style
// chosen, with default names (as a text import of a file without names does)
// and with names of their own: 100, 1,000 and 10,000 columns in one run,
// one call after another and in a batch of new columns (as the text import
// makes them).  Making N columns should cost about N times making one: the
// time per column is printed beside the time per column of the smallest count,
// each count measured after an untimed run of its own.
// Each run is checked against the same columns made with the walks over
// every column that the column index replaced: the same names, colours and
// point styles.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"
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
// The same for the walks over every column.
std::map<std::pair<bool, bool>, double>& SmallestWalkPerColumn()
{
    static std::map<std::pair<bool, bool>, double> perColumn;
    return perColumn;
}

// Names, colours and point styles of the data set's columns, in order.
std::vector<std::wstring> Appearance(GDataSet* dataSet)
{
    std::vector<std::wstring> seen;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        const GColumn* column = dataSet->GetColumn(id);
        const GColor& color = column->GetColor();
        seen.push_back(column->GetName() + L"|" + std::to_wstring(color.red) + L"," + std::to_wstring(color.green) +
                       L"," + std::to_wstring(color.blue) + L"|" + std::to_wstring(column->ppStyle));
    }
    return seen;
}

// The columns of a count made one after another; their appearance.
std::vector<std::wstring> MakeColumns(GDataWorld* world, uint32_t count, bool named, bool batched, double* seconds)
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
    *seconds += BenchSecondsSince(start);
    return Appearance(dataSet);
}

void BM_ManyColumnsInOneDataSet(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    const uint32_t count = uint32_t(state.range(0));
    const bool named = state.range(1) != 0;
    const bool batched = state.range(2) != 0;
    double seconds = 0.0, walkSeconds = 0.0;
    // Untimed, so that no count (the smallest, the base of the ratios, least
    // of all) pays the first allocations: the same columns made both ways.
    {
        double untimed = 0.0;
        GColumnIndex::SetUnused(true);
        MakeColumns(world, count, named, batched, &untimed);
        GColumnIndex::SetUnused(false);
        MakeColumns(world, count, named, batched, &untimed);
    }
    for (auto _ : state)
    {
        // The walks first, so that both sides start from a world emptied of
        // the same columns.
        GColumnIndex::SetUnused(true);
        const std::vector<std::wstring> walked = MakeColumns(world, count, named, batched, &walkSeconds);
        GColumnIndex::SetUnused(false);
        const std::vector<std::wstring> made = MakeColumns(world, count, named, batched, &seconds);
        if (made.size() != count)
            state.SkipWithError("columns missing");
        if (made != walked)
            state.SkipWithError("the columns differ from those the walks over every column give");
    }
    world->DeleteAllChildren();
    const double perColumn = 1e6 * seconds / double(state.iterations()) / double(count);
    const std::pair<bool, bool> kind(named, batched);
    auto found = SmallestPerColumn().find(kind);
    const bool smallest = found == SmallestPerColumn().end();
    if (smallest)
        found = SmallestPerColumn().emplace(kind, perColumn).first;
    const double ratio = found->second > 0.0 ? perColumn / found->second : 0.0;
    const double walkPerColumn = 1e6 * walkSeconds / double(state.iterations()) / double(count);
    auto walkFound = SmallestWalkPerColumn().find(kind);
    if (walkFound == SmallestWalkPerColumn().end())
        walkFound = SmallestWalkPerColumn().emplace(kind, walkPerColumn).first;
    const double walkRatio = walkFound->second > 0.0 ? walkPerColumn / walkFound->second : 0.0;
    state.counters["walks_us_per_column"] = walkPerColumn;
    state.counters["walks_per_column/smallest"] = walkRatio;
    state.counters["us_per_column"] = perColumn;
    state.counters["per_column/smallest"] = ratio;
    std::printf("%u columns, %s names, %s: %.1f ms, %.1f us a column, ratio %.2f to the smallest count's (goal: "
                "flat, 1); walks over every column %.1f us a column, ratio %.2f\n",
                count, named ? "own" : "default", batched ? "in a batch" : "one by one",
                1e3 * seconds / double(state.iterations()), perColumn, ratio, walkPerColumn, walkRatio);
    if (!smallest)
        CheckBenchGoal(state,
                       "BM_ManyColumnsInOneDataSet/" + std::to_string(count) + (named ? " own names" : " default names") +
                           (batched ? " in a batch" : " one by one") + " cost a column against the smallest count",
                       ratio, kBenchFlatGoal);
}
BENCHMARK(BM_ManyColumnsInOneDataSet)
    ->ArgNames({"columns", "named", "batch"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}   // namespace
