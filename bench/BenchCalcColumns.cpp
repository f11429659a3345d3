// Three calculated columns kept up to date while rows arrive the way a
// collection delivers them (batches of 30 appended to the input columns,
// each input column announcing them with message 95, the time column first
// or last), beside a full recompute of the same data set (message 94), for
// data sets of 10^4, 10^5 and 10^6 rows.  Once per run, outside the timing,
// the columns the appended path left are compared with what a full
// recompute gives.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GTextUtils.h"

namespace
{
constexpr uint32_t kBatch = 30;
constexpr int kFullRecomputes = 5;

inline double TimeAt(uint32_t i) { return double(i) * 0.02; }
// A smooth signal with a little noise-like wobble.
inline double SignalAt(uint32_t i) { return std::sin(double(i) * 0.01) * 5.0 + double(i % 7) * 0.001; }

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Bench
{
    GDataSet* dataSet = nullptr;
    GColumn* time = nullptr;
    GColumn* y = nullptr;
    std::vector<GColumn*> calculated;
};

Bench Build(GDataWorld* world, uint32_t rows)
{
    Bench b;
    b.dataSet = world->NewDataSet(L"Bench");
    b.time = b.dataSet->NewColumn(L"Time");
    b.y = b.dataSet->NewColumn(L"Y");
    for (uint32_t i = 0; i < rows; ++i)
    {
        b.time->AppendValue(TimeAt(i));
        b.y->AppendValue(SignalAt(i));
    }
    // Over neighbouring rows, row by row, and over another calculated column.
    b.calculated.push_back(b.dataSet->AddNewCalculatedColumn(L"Velocity", L"V", L"", L"derivative(\"Y\",\"Time\")"));
    b.calculated.push_back(b.dataSet->AddNewCalculatedColumn(L"Scaled", L"S", L"", L"\"Y\"*2+1"));
    b.calculated.push_back(b.dataSet->AddNewCalculatedColumn(L"Offset", L"O", L"", L"\"Scaled\"-\"Time\"/4"));
    return b;
}

// One batch appended to both inputs, then announced by each input column.
void AppendBatch(Bench& b, bool timeFirst)
{
    const uint32_t first = b.time->GetCellCount();
    for (uint32_t i = first; i < first + kBatch; ++i)
    {
        b.time->AppendValue(TimeAt(i));
        b.y->AppendValue(SignalAt(i));
    }
    for (GColumn* input : {timeFirst ? b.time : b.y, timeFirst ? b.y : b.time})
        AnnounceBenchAppendedRows(input, first, first + kBatch - 1);
}

// What a change of the inputs' cells gives: every calculated column recomputed once.
void FullRecompute(Bench& b) { b.y->Broadcast(kMsgCellsChanged, b.y); }

std::vector<std::vector<double>> Snapshot(const Bench& b)
{
    std::vector<std::vector<double>> columns;
    for (const GColumn* column : b.calculated)
        columns.push_back(column->GetValuesWithGaps());
    return columns;
}

bool Same(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b, size_t* column,
          size_t* row)
{
    for (*column = 0; *column < a.size(); ++*column)
    {
        if (a[*column].size() != b[*column].size())
        {
            *row = std::min(a[*column].size(), b[*column].size());
            return false;
        }
        for (*row = 0; *row < a[*column].size(); ++*row)
        {
            const double x = a[*column][*row];
            const double y = b[*column][*row];
            if (!(x == y || (std::isnan(x) && std::isnan(y))))
                return false;
        }
    }
    return true;
}

void BM_CalcColumnAppendedBatchBesideFullRecompute(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t rows = uint32_t(state.range(0));
    const bool timeFirst = state.range(1) != 0;
    Bench b = Build(world, rows);

    double batchSeconds = 0.0;
    // Untimed, so that no N (the smallest least of all) pays the first
    // batch's one-time costs.
    AppendBatch(b, timeFirst);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        AppendBatch(b, timeFirst);
        batchSeconds += SecondsSince(start);
        benchmark::DoNotOptimize(b.calculated.back()->GetCellCount());
    }

    // The check, once: what the batches left against a full recompute of the same data set.
    const std::vector<std::vector<double>> appended = Snapshot(b);
    FullRecompute(b);
    size_t column = 0, row = 0;
    if (!Same(appended, Snapshot(b), &column, &row))
    {
        std::printf("N=%u, %s first: the appended path differs from a full recompute in %s, row %zu\n", rows,
                    timeFirst ? "time" : "Y",
                    ConvertWideToUTF8(b.calculated[column]->GetName()).c_str(), row);
        state.SkipWithError("the appended path differs from a full recompute");
    }

    double fullSeconds = 0.0;
    for (int i = 0; i < kFullRecomputes; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        FullRecompute(b);
        fullSeconds += SecondsSince(start);
    }
    world->DeleteChildByID(b.dataSet->GetID());

    const double batchMicros = 1e6 * batchSeconds / double(state.iterations());
    const double fullMicros = 1e6 * fullSeconds / kFullRecomputes;
    state.counters["batch_us"] = batchMicros;
    state.counters["full_us"] = fullMicros;
    state.counters["full/batch"] = batchMicros > 0.0 ? fullMicros / batchMicros : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    std::printf("Calculated columns, N=%u, %s announced first: appended batch of %u rows %.1f us, full recompute "
                "%.1f us\n",
                rows, timeFirst ? "time" : "Y", kBatch, batchMicros, fullMicros);
}
BENCHMARK(BM_CalcColumnAppendedBatchBesideFullRecompute)
    ->ArgNames({"rows", "timeFirst"})
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
}   // namespace
