// Storing a latest run of 4 columns x 1,000,000 rows as a new run, beside a
// plain store of the same data: each column's values and cell flags copied
// into new arrays, as a run that keeps its own cells must.  Each side's
// processor time, by turns; the figure is the median of the runs' ratios.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"

namespace
{
constexpr uint32_t kRows = 1000000;
constexpr uint32_t kColumns = 4;
// Timed runs of each side, after an untimed one.
constexpr int kStoreRuns = 9;
// A store twice as slow misses it (see bench/README.md).
constexpr double kStoreGoal = 2.0;

// A run's column kept plainly: its values and a byte of state a cell.
struct PlainColumn
{
    std::vector<double> values;
    std::vector<uint8_t> flags;
};

bool SameCells(const GColumn* column, const PlainColumn& plain)
{
    if (column == nullptr || column->GetCellCount() != plain.values.size() || plain.flags.size() != plain.values.size())
        return false;
    for (uint32_t i = 0; i < column->GetCellCount(); ++i)
        if (column->GetCell(i).value != plain.values[i] || column->GetCell(i).state != kCellStateValid)
            return false;
    return true;
}

void BM_StoreLatestRunBesidePlainCopy(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain->GetDataWorld();
    world->DeleteAllChildren();
    GMBLBrain* coordinator = brain->GetMBLBrain();
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    std::vector<GColumn*> columns;
    std::vector<GCellArray> cells;
    std::vector<PlainColumn> latestPlain(kColumns);
    for (uint32_t c = 0; c < kColumns; ++c)
    {
        GColumn* column = latest->NewColumn(c == 0 ? cppstring(L"Time") : L"C" + std::to_wstring(c));
        column->userCreated = false;
        column->ReserveCells(kRows);
        for (uint32_t i = 0; i < kRows; ++i)
        {
            const double value = c == 0 ? i * 0.01 : double((uint64_t(i) * (c + 7)) % 1000) * 0.5;
            column->AppendValue(value);
            latestPlain[c].values.push_back(value);
        }
        latestPlain[c].flags.assign(kRows, 1);
        columns.push_back(column);
        cells.push_back(column->GetCells());
    }

    std::vector<double> ratios;
    double storeSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        for (int r = 0; r <= kStoreRuns; ++r)
        {
            state.PauseTiming();
            // The latest run's cells its own, as a collection leaves them.
            for (uint32_t c = 0; c < kColumns; ++c)
            {
                GCellArray own;
                own.reserve(kRows);
                for (uint32_t i = 0; i < kRows; ++i)
                    own.PushNumber(cells[c].Value(i), kCellStateValid);
                columns[c]->SetCells(own);
            }
            state.ResumeTiming();

            double start = BenchThreadCpuSeconds();
            const uint32_t runID = coordinator->StoreLatestRun(false);
            const double store = BenchThreadCpuSeconds() - start;

            start = BenchThreadCpuSeconds();
            std::vector<PlainColumn> stored(kColumns);
            for (uint32_t c = 0; c < kColumns; ++c)
            {
                stored[c].values = latestPlain[c].values;
                stored[c].flags = latestPlain[c].flags;
            }
            const double plain = BenchThreadCpuSeconds() - start;

            state.PauseTiming();
            GDataSet* run = world->GetDataSetByID(runID);
            if (run == nullptr)
            {
                state.SkipWithError("nothing was stored");
                return;
            }
            // The stored run holds the cells, the latest run none.
            const std::vector<uint32_t> storedIDs = run->GetColumnIDs(true);
            bool same = storedIDs.size() == kColumns;
            for (uint32_t c = 0; same && c < kColumns; ++c)
                same = SameCells(run->GetColumn(storedIDs[c]), stored[c]) && columns[c]->GetCellCount() == 0;
            if (!same)
            {
                state.SkipWithError("the stored run and the plain copy differ");
                return;
            }
            world->DeleteChildByID(runID);
            DeleteAllPendingMessages();
            // The first run of each side is untimed.
            if (r > 0 && plain > 0.0)
            {
                storeSeconds += store;
                plainSeconds += plain;
                ratios.push_back(store / plain);
            }
            state.ResumeTiming();
        }
    }
    world->DeleteAllChildren();

    const double runs = double(ratios.size());
    const double ratio = BenchMedian(ratios);
    state.counters["store_ms"] = 1000.0 * storeSeconds / runs;
    state.counters["plain_ms"] = 1000.0 * plainSeconds / runs;
    state.counters["store/plain"] = ratio;
    std::printf("Storing %u rows x %u columns: store %.2f ms, plain copy %.2f ms of processor time; median ratio of "
                "%zu runs %.2f (goal <= %.1f)\n",
                kRows, kColumns, 1000.0 * storeSeconds / runs, 1000.0 * plainSeconds / runs, ratios.size(), ratio,
                kStoreGoal);
    CheckBenchGoal(state, "BM_StoreLatestRunBesidePlainCopy processor time", ratio, kStoreGoal);
}
BENCHMARK(BM_StoreLatestRunBesidePlainCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
