// Making many columns in one data set, each with its colour and point style
// chosen, with default names (as a text import of a file without names does)
// and with names of their own: 100, 1,000 and 10,000 columns in one data
// set, one call after another and in a batch of new columns (as the text
// import makes them).  Making N columns should cost about N times making
// one: the time per column at each count is printed beside that at 100.
// Every count makes the same number of columns a round (100 data sets of
// 100 columns, 10 of 1,000, one of 10,000), and the counts take turns
// round after round, so that a change in the machine's load weighs on all
// of them alike; an untimed round goes first.
// Each data set made is checked against the same columns made with the
// walks over every column that the column index replaced: the same names,
// colours and point styles.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/data/GNewColumnBatch.h"

namespace
{
constexpr uint32_t kCounts[] = {100, 1000, 10000};
constexpr size_t kCountKinds = sizeof(kCounts) / sizeof(kCounts[0]);
// Columns each count makes a round.
constexpr uint32_t kColumnsARound = 10000;
constexpr int kRounds = 6;
// Own names are C10000, C10001 ...: of one length at every count, so that
// no count's names are short enough to be kept inside the string and so
// cheaper to copy.
constexpr uint32_t kFirstNameNumber = 10000;

// Names, colours and point styles of the data set's columns, in order.
std::vector<std::wstring> Appearance(GDataSet* dataSet)
{
    std::vector<std::wstring> seen;
    for (GStdObject* child : dataSet->GetChildren())
        if (const auto* column = dynamic_cast<const GColumn*>(child))
        {
            const GColor& color = column->GetColor();
            seen.push_back(column->GetName() + L"|" + std::to_wstring(color.red) + L"," +
                           std::to_wstring(color.green) + L"," + std::to_wstring(color.blue) + L"|" +
                           std::to_wstring(column->ppStyle));
        }
    return seen;
}

// The columns of a count made one after another in a new data set; their
// appearance.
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
            GColumn* column =
                named ? dataSet->NewColumn(L"C" + std::to_wstring(kFirstNameNumber + i)) : dataSet->NewDefaultColumn();
            benchmark::DoNotOptimize(column);
        }
    }
    *seconds += BenchSecondsSince(start);
    return Appearance(dataSet);
}

// A round's data sets of the count, each checked against `walked` (the
// first data set's appearance when it is empty); false when one differs.
bool MakeRound(GDataWorld* world, uint32_t count, bool named, bool batched, std::vector<std::wstring>* walked,
               double* seconds)
{
    bool same = true;
    for (uint32_t made = 0; made < kColumnsARound; made += count)
    {
        std::vector<std::wstring> appearance = MakeColumns(world, count, named, batched, seconds);
        if (walked->empty())
            *walked = std::move(appearance);
        else
            same = appearance == *walked && same;
    }
    return same;
}

void BM_ManyColumnsInOneDataSet(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    const bool named = state.range(0) != 0;
    const bool batched = state.range(1) != 0;
    const std::string kind = std::string(named ? " own names" : " default names") +
                             (batched ? " in a batch" : " one by one");
    // The walks: a round of each count, its appearance the one to agree with.
    std::vector<std::wstring> walked[kCountKinds];
    double walkSeconds[kCountKinds] = {};
    GColumnIndex::SetUnused(true);
    {
        double untimed = 0.0;
        MakeColumns(world, kCounts[0], named, batched, &untimed);
    }
    bool same = true;
    for (size_t c = 0; c < kCountKinds; ++c)
    {
        same = MakeRound(world, kCounts[c], named, batched, &walked[c], &walkSeconds[c]) && same;
        if (walked[c].size() != kCounts[c])
            state.SkipWithError("columns missing");
    }
    GColumnIndex::SetUnused(false);
    double seconds[kCountKinds] = {};
    {
        double untimed = 0.0;
        for (size_t c = 0; c < kCountKinds; ++c)
            same = MakeRound(world, kCounts[c], named, batched, &walked[c], &untimed) && same;
    }
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
            for (size_t turn = 0; turn < kCountKinds; ++turn)
            {
                // Every other round the other way round.
                const size_t c = round % 2 == 0 ? turn : kCountKinds - 1 - turn;
                same = MakeRound(world, kCounts[c], named, batched, &walked[c], &seconds[c]) && same;
            }
    world->DeleteAllChildren();
    if (!same)
        state.SkipWithError("the columns differ from those the walks over every column give");
    const double columns = double(state.iterations()) * kRounds * kColumnsARound;
    const double base = 1e6 * seconds[0] / columns;
    const double walkBase = 1e6 * walkSeconds[0] / kColumnsARound;
    for (size_t c = 0; c < kCountKinds; ++c)
    {
        const double perColumn = 1e6 * seconds[c] / columns;
        const double ratio = base > 0.0 ? perColumn / base : 0.0;
        const double walkPerColumn = 1e6 * walkSeconds[c] / kColumnsARound;
        const double walkRatio = walkBase > 0.0 ? walkPerColumn / walkBase : 0.0;
        const std::string at = "@" + std::to_string(kCounts[c]);
        state.counters["us_per_column" + at] = perColumn;
        state.counters["walks_us_per_column" + at] = walkPerColumn;
        if (c > 0)
        {
            state.counters["per_column/smallest" + at] = ratio;
            state.counters["walks_per_column/smallest" + at] = walkRatio;
        }
        std::printf("%u columns,%s: %.1f us a column, ratio %.2f to %u columns' (goal: flat, 1); walks over every "
                    "column %.1f us a column, ratio %.2f\n",
                    kCounts[c], kind.c_str(), perColumn, ratio, kCounts[0], walkPerColumn, walkRatio);
        if (c > 0)
            CheckBenchGoal(state,
                           "BM_ManyColumnsInOneDataSet/" + std::to_string(kCounts[c]) + kind +
                               " cost a column against the smallest count",
                           ratio, kBenchFlatGoal);
    }
}
BENCHMARK(BM_ManyColumnsInOneDataSet)
    ->ArgNames({"named", "batch"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}   // namespace
