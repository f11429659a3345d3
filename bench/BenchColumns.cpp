// Appending collected values to a column the way the collection update does
// (batches of 30, one rows-appended broadcast per batch), beside a plain
// vector of doubles filled the same way in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"

namespace
{
// At 30 values a batch this makes 333,334 batches; the last one starts at row 9,999,990 and holds
// only 10 values. The count also fits in int32_t, which the row comparisons cast to.
constexpr uint32_t kValueCount = 10000000;
constexpr uint32_t kBatch = 30;

// A sensor-like signal with a few decimals.
inline double Sample(uint32_t i) { return double(i % 4000) * 0.025 - 20.0; }

// Listens to the column as a graph or table would.
class Listener : public GStdObject
{
public:
    Listener() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        // Other messages, and an append message without a record, leave lastRow as it was.
        if (message == kMsgRowsAppended && data != nullptr)
            lastRow = static_cast<const AppendedRowsRecord*>(data)->lastRow;
        return 0;
    }
    int32_t lastRow = 0;
};

// The returned seconds cover both the appends and the announcements, so the listener's handling of
// each message counts as column time.
double AppendToColumn(GColumn* column, Listener* listener)
{
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t first = 0; first < kValueCount; first += kBatch)
    {
        // The end is exclusive and clamped to the count: from first = 9,999,990 it is 10,000,000,
        // not 10,000,020.
        const uint32_t end = first + kBatch < kValueCount ? first + kBatch : kValueCount;
        for (uint32_t i = first; i < end; ++i)
            column->AppendValue(Sample(i));
        // The announced rows are inclusive, hence end - 1: the first batch announces 0 to 29.
        AnnounceBenchAppendedRows(column, first, end - 1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(listener->lastRow);
    return seconds;
}

double AppendToVector(std::vector<double>* values, Listener* listener)
{
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t first = 0; first < kValueCount; first += kBatch)
    {
        const uint32_t end = first + kBatch < kValueCount ? first + kBatch : kValueCount;
        for (uint32_t i = first; i < end; ++i)
            values->push_back(Sample(i));
        // Stands in for the broadcast with a plain store of the same row number, so the ratio
        // includes what messaging costs the column.
        listener->lastRow = int32_t(values->size() - 1);
        // Makes the compiler treat memory as read here, so the stores of each batch cannot be
        // dropped or merged across batches.
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ColumnAppendInCollectionBatches(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* dataSet = new GDataSet(world);
    world->AppendChild(dataSet);
    Listener listener;
    double columnSeconds = 0.0;
    double vectorSeconds = 0.0;
    for (auto _ : state)
    {
        GColumn* column = new GColumn(dataSet);
        dataSet->AppendChild(column);
        // The listener is registered by its ID and lives on the stack; the column is deleted
        // within the pass, before the listener goes out of scope.
        column->AddBroadcastTo(listener.GetID());
        columnSeconds += AppendToColumn(column, &listener);
        double max = 0.0;
        benchmark::DoNotOptimize(column->GetMax(&max, false));
        // Every value in its row, the last batch announced.
        bool same = column->GetCellCount() == kValueCount && listener.lastRow == int32_t(kValueCount - 1);
        for (uint32_t i = 0; same && i < kValueCount; ++i)
        {
            double v = 0.0;
            // Exact comparison works because Sample gives the same double for the same i; the
            // first mismatch ends the loop.
            same = column->GetValue(i, &v, true) && v == Sample(i);
        }
        dataSet->DeleteChildByID(column->GetID());

        // Starts empty and without a reserve in each pass, so regrowth is part of the vector's
        // time.
        std::vector<double> values;
        vectorSeconds += AppendToVector(&values, &listener);
        benchmark::DoNotOptimize(values.data());
        for (uint32_t i = 0; same && i < kValueCount; ++i)
            same = values.size() == kValueCount && values[i] == Sample(i);
        if (!same)
        {
            // Leaving the loop by break still reaches the deletion of the data set below.
            state.SkipWithError("the column or the vector does not hold the appended values");
            break;
        }
    }
    world->DeleteChildByID(dataSet->GetID());

    const double runs = double(state.iterations());
    // A ratio of the summed times, not a mean of the ratios of single passes.
    const double ratio = vectorSeconds > 0.0 ? columnSeconds / vectorSeconds : 0.0;
    state.counters["column_ms"] = 1000.0 * columnSeconds / runs;
    state.counters["vector_ms"] = 1000.0 * vectorSeconds / runs;
    state.counters["column/vector"] = ratio;
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueCount);
    std::printf("Appending %u values in batches of %u: column %.1f ms, vector %.1f ms, ratio %.2f\n", kValueCount,
                kBatch, 1000.0 * columnSeconds / runs, 1000.0 * vectorSeconds / runs, ratio);
}
// The benchmark's own wall time spans the whole loop body, checks included; the time of each side
// alone is in the column_ms and vector_ms counters.
BENCHMARK(BM_ColumnAppendInCollectionBatches)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}   // namespace
