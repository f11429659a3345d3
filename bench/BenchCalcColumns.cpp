// Three calculated columns kept up to date while rows arrive the way a
// collection delivers them (batches of 30 appended to the input columns,
// each input column announcing them with message 95, the time column first
// or last), for data sets of 10^4, 10^5 and 10^6 rows, timed by turns
// beside a plain loop doing the same: the rows appended to plain columns,
// the three values of the rows a batch changes computed and written into
// plain columns.  Outside the timing, the calculated columns are compared
// with the plain loop's and with what a full recompute (message 94) gives.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"

namespace
{
constexpr uint32_t kBatch = 30;
constexpr int kFullRecomputes = 5;
constexpr int kBatchesATurn = 5;
// The appended batches' processor time over the plain loop's, the median of the turns.
constexpr double kCalcBatchGoal = 5.5;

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

// The plain reference of a batch: the same rows appended to two plain
// columns and announced, and the three calculated values of the rows the
// batch changes (the derivative of the rows the new ones reach, the rest
// of the new rows) written into three plain columns.
struct PlainBatch
{
    GColumn* time = nullptr;
    GColumn* y = nullptr;
    std::vector<GColumn*> calculated;
    std::vector<double> times, ys;
    uint32_t points = 0;

    PlainBatch(GDataWorld* world, const Bench& b) : points(GetDocumentDerivativePoints())
    {
        GDataSet* dataSet = world->NewDataSet(L"Plain");
        time = dataSet->NewColumn(L"Time");
        y = dataSet->NewColumn(L"Y");
        time->SetCells(b.time->GetCells());
        y->SetCells(b.y->GetCells());
        times = b.time->GetValuesWithGaps();
        ys = b.y->GetValuesWithGaps();
        for (const wchar_t* name : {L"Velocity", L"Scaled", L"Offset"})
            calculated.push_back(dataSet->NewColumn(name));
        for (size_t c = 0; c < calculated.size(); ++c)
            calculated[c]->SetCells(b.calculated[c]->GetCells());
    }
    void Append()
    {
        const uint32_t first = time->GetCellCount();
        for (uint32_t i = first; i < first + kBatch; ++i)
        {
            times.push_back(TimeAt(i));
            ys.push_back(SignalAt(i));
            time->AppendValue(times.back());
            y->AppendValue(ys.back());
        }
        AnnounceBenchAppendedRows(time, first, first + kBatch - 1);
        AnnounceBenchAppendedRows(y, first, first + kBatch - 1);
        for (uint32_t row = first > points ? first - points : 0; row < first + kBatch; ++row)
            calculated[0]->SetValueAt(row, WeightedDerivativeAt(times, ys, row, points));
        for (uint32_t row = first; row < first + kBatch; ++row)
        {
            const double scaled = ys[row] * 2 + 1;
            calculated[1]->AppendValue(scaled);
            calculated[2]->AppendValue(scaled - times[row] / 4);
        }
    }
};

void BM_CalcColumnAppendedBatchBesideFullRecompute(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    world->DeleteAllChildren();
    const uint32_t rows = uint32_t(state.range(0));
    const bool timeFirst = state.range(1) != 0;
    Bench b = Build(world, rows);
    PlainBatch plain(world, b);

    // Each turn's batches of each side, timed by turns; the first turn,
    // untimed, pays the first batch's one-time costs.
    const auto program = [&] {
        for (int k = 0; k < kBatchesATurn; ++k)
            AppendBatch(b, timeFirst);
        return true;
    };
    const auto reference = [&] {
        for (int k = 0; k < kBatchesATurn; ++k)
            plain.Append();
        return true;
    };
    BenchSidesByTurns turns;
    turns.Warm(program, reference);
    for (auto _ : state)
        turns.Turn(state, program, reference);
    std::vector<std::vector<double>> plainColumns;
    for (const GColumn* column : plain.calculated)
        plainColumns.push_back(column->GetValuesWithGaps());
    const std::string differs = FirstBenchDifference(Snapshot(b), plainColumns, {"Velocity", "Scaled", "Offset"}, "the plain loop");
    if (!differs.empty())
    {
        std::printf("N=%u, %s first: the calculated columns differ from the plain loop's: %s\n", rows,
                    timeFirst ? "time" : "Y", differs.c_str());
        state.SkipWithError("the calculated columns differ from the plain loop's");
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
    world->DeleteAllChildren();

    const double batchMicros = 1e6 * turns.ProgramMedian() / kBatchesATurn;
    const double plainMicros = 1e6 * turns.ReferenceMedian() / kBatchesATurn;
    const double fullMicros = 1e6 * fullSeconds / kFullRecomputes;
    const double ratio = turns.MedianRatio();
    state.counters["batch_us"] = batchMicros;
    state.counters["plain_us"] = plainMicros;
    state.counters["ratio"] = ratio;
    state.counters["full_us"] = fullMicros;
    state.counters["full/batch"] = batchMicros > 0.0 ? fullMicros / batchMicros : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch * kBatchesATurn);
    std::printf("Calculated columns, N=%u, %s announced first: appended batch of %u rows %.1f us, plain loop %.1f us "
                "(processor time, medians of %zu turns), ratio %.2f (goal <= %.1f); full recompute %.1f us\n",
                rows, timeFirst ? "time" : "Y", kBatch, batchMicros, plainMicros, turns.Turns(), ratio, kCalcBatchGoal,
                fullMicros);
    CheckBenchGoal(state,
                   "BM_CalcColumnAppendedBatchBesideFullRecompute/" + std::to_string(rows) +
                       (timeFirst ? "/time first" : "/Y first") + " against the plain loop",
                   ratio, kCalcBatchGoal);
}
BENCHMARK(BM_CalcColumnAppendedBatchBesideFullRecompute)
    ->ArgNames({"rows", "timeFirst"})
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
}   // namespace
