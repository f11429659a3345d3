// Storing a latest run of 4 columns x 1,000,000 rows as a new run, beside
// copying the same cells into new columns with the column's own append.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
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

bool SameCells(const GColumn* a, const GColumn* b)
{
    if (a == nullptr || b == nullptr || a->GetCellCount() != b->GetCellCount())
        return false;
    for (uint32_t i = 0; i < a->GetCellCount(); ++i)
        if (a->GetCell(i).value != b->GetCell(i).value)
            return false;
    return true;
}

void BM_StoreLatestRunBesideAppendCopy(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain->GetDataWorld();
    world->DeleteAllChildren();
    GMBLBrain* coordinator = brain->GetMBLBrain();
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    std::vector<GColumn*> columns;
    std::vector<std::vector<GCell>> cells;
    for (uint32_t c = 0; c < kColumns; ++c)
    {
        GColumn* column = latest->NewColumn(c == 0 ? cppstring(L"Time") : L"C" + std::to_wstring(c));
        column->userCreated = false;
        for (uint32_t i = 0; i < kRows; ++i)
            column->AppendValue(c == 0 ? i * 0.01 : double((uint64_t(i) * (c + 7)) % 1000) * 0.5);
        columns.push_back(column);
        cells.emplace_back();
        for (const GCell& cell : column->GetCells())
            cells.back().push_back(cell);
    }

    double storeSeconds = 0.0;
    double appendSeconds = 0.0;
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < kColumns; ++c)
            columns[c]->SetCells(cells[c]);
        auto start = std::chrono::steady_clock::now();
        const uint32_t runID = coordinator->StoreLatestRun(false);
        storeSeconds += BenchSecondsSince(start);
        GDataSet* run = world->GetDataSetByID(runID);
        if (run == nullptr)
        {
            state.SkipWithError("nothing was stored");
            break;
        }

        start = std::chrono::steady_clock::now();
        GDataSet* copy = world->NewDataSet(L"Copy");
        std::vector<GColumn*> copied;
        for (uint32_t c = 0; c < kColumns; ++c)
        {
            GColumn* column = copy->NewColumn(L"C" + std::to_wstring(c));
            column->ReserveCells(kRows);
            for (const GCell& cell : cells[c])
                column->AppendValue(cell.value);
            copied.push_back(column);
        }
        appendSeconds += BenchSecondsSince(start);

        // The stored run holds the cells, the latest run none.
        const std::vector<uint32_t> storedIDs = run->GetColumnIDs(true);
        bool same = storedIDs.size() == kColumns;
        for (uint32_t c = 0; same && c < kColumns; ++c)
            same = SameCells(run->GetColumn(storedIDs[c]), copied[c]) && columns[c]->GetCellCount() == 0;
        if (!same)
            state.SkipWithError("the stored run and the copy differ");
        world->DeleteChildByID(copy->GetID());
        world->DeleteChildByID(runID);
        DeleteAllPendingMessages();
    }
    world->DeleteAllChildren();

    const double runs = double(state.iterations());
    const double ratio = appendSeconds > 0.0 ? storeSeconds / appendSeconds : 0.0;
    state.counters["store_ms"] = 1000.0 * storeSeconds / runs;
    state.counters["append_ms"] = 1000.0 * appendSeconds / runs;
    state.counters["store/append"] = ratio;
    std::printf("Storing %u rows x %u columns: store %.1f ms, append copy %.1f ms, ratio %.2f (goal <= 2)\n", kRows,
                kColumns, 1000.0 * storeSeconds / runs, 1000.0 * appendSeconds / runs, ratio);
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_StoreLatestRunBesideAppendCopy", ratio, 2.0);
}
BENCHMARK(BM_StoreLatestRunBesideAppendCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}   // namespace
