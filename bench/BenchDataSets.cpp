// Sorting a data set of 1,000,000 rows by one of its 4 columns, beside plain
// vectors of doubles put through the same permutation work (an index sort by
// the key, then every vector reordered) in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"

namespace
{
constexpr uint32_t kRows = 1000000;
constexpr uint32_t kColumns = 4;
constexpr uint32_t kMultipliers[kColumns] = {7919, 104729, 15485863, 3};

// Distinct values in no order (the multiplier is prime to the row count),
// so that both sorts end in the same order.
std::vector<double> ShuffledValues(uint32_t multiplier)
{
    std::vector<double> values(kRows);
    for (uint32_t i = 0; i < kRows; ++i)
        values[i] = double((uint64_t(i) * multiplier + 12345u) % kRows) * 0.001;
    return values;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same work on plain vectors: the permutation of the key, then every
// vector (the key among them) rebuilt in that order.
double SortVectors(std::vector<std::vector<double>>* columns)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double>& key = (*columns)[0];
    std::vector<uint32_t> order(key.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&key](uint32_t a, uint32_t b) { return key[a] < key[b]; });
    for (std::vector<double>& column : *columns)
    {
        std::vector<double> reordered;
        reordered.reserve(column.size());
        for (uint32_t k : order)
            reordered.push_back(column[k]);
        column.swap(reordered);
    }
    return SecondsSince(start);
}

void BM_SortDataSetBesideVectors(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* dataSet = world->NewDataSet(L"Bench");
    std::vector<std::vector<double>> unsorted;
    std::vector<GColumn*> columns;
    std::vector<uint32_t> ids;
    for (uint32_t c = 0; c < kColumns; ++c)
    {
        unsorted.push_back(ShuffledValues(kMultipliers[c]));
        GColumn* column = dataSet->NewColumn(L"C" + std::to_wstring(c));
        for (double v : unsorted.back())
            column->AppendValue(v);
        columns.push_back(column);
        ids.push_back(column->GetID());
    }
    std::vector<std::vector<GCell>> cells;
    for (GColumn* column : columns)
    {
        cells.emplace_back();
        for (const GCell& cell : column->GetCells())
            cells.back().push_back(cell);
    }

    double dataSetSeconds = 0.0;
    double vectorSeconds = 0.0;
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < kColumns; ++c)
            columns[c]->SetCells(cells[c]);
        const auto start = std::chrono::steady_clock::now();
        dataSet->Sort(ids[0], ids, true);
        dataSetSeconds += SecondsSince(start);
        benchmark::DoNotOptimize(columns[3]->GetCell(kRows / 2).value);

        std::vector<std::vector<double>> vectors = unsorted;
        vectorSeconds += SortVectors(&vectors);
        benchmark::DoNotOptimize(vectors[3][kRows / 2]);
        // Every row of every column as the vectors' sort leaves it, the key rising.
        bool same = true;
        for (uint32_t c = 0; same && c < kColumns; ++c)
        {
            same = columns[c]->GetCellCount() == kRows;
            for (uint32_t i = 0; same && i < kRows; ++i)
            {
                double v = 0.0;
                same = columns[c]->GetValue(i, &v, true) && v == vectors[c][i] && (c > 0 || i == 0 || v > vectors[0][i - 1]);
            }
        }
        if (!same)
        {
            state.SkipWithError("the two sorts disagree");
            break;
        }
    }
    world->DeleteChildByID(dataSet->GetID());

    const double runs = double(state.iterations());
    const double ratio = vectorSeconds > 0.0 ? dataSetSeconds / vectorSeconds : 0.0;
    state.counters["dataset_ms"] = 1000.0 * dataSetSeconds / runs;
    state.counters["vector_ms"] = 1000.0 * vectorSeconds / runs;
    state.counters["dataset/vector"] = ratio;
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
    std::printf("Sorting %u rows x %u columns: data set %.1f ms, vectors %.1f ms, ratio %.2f\n", kRows, kColumns,
                1000.0 * dataSetSeconds / runs, 1000.0 * vectorSeconds / runs, ratio);
}
BENCHMARK(BM_SortDataSetBesideVectors)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}   // namespace
