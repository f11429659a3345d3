// The auto-save cells file of 1,000,000 number cells in 4 columns: writing
// and reading it back, beside writing and reading the same bytes as one
// block, in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"

namespace
{
// Times one round trip of a data world's columns through in-memory string streams, so no disk
// speed enters the figures. The columns are built once; each pass saves them, empties them, reads
// them back into the same objects and then copies the same bytes as a plain block. Each pass also
// compares the cells with the formula that filled them and stops at the first difference. The
// times add up over the passes and are divided by their number at the end.
constexpr uint32_t kRows = 250000;
constexpr uint32_t kColumns = 4;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AutoSaveCellsBesideOneBlock(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* dataSet = world->NewDataSet(L"Bench");
    std::vector<GColumn*> columns;
    for (uint32_t c = 0; c < kColumns; ++c)
    {
        GColumn* column = dataSet->NewColumn(L"C" + std::to_wstring(c));
        // The check in the loop repeats this expression term for term, which is why it can compare
        // doubles exactly; change both together. Row 2000 of column 3 holds 2000 * 0.001 + 3 = 5.
        for (uint32_t i = 0; i < kRows; ++i)
            column->AppendValue(double(i) * 0.001 + c);
        columns.push_back(column);
    }

    double writeSeconds = 0.0;
    double readSeconds = 0.0;
    double blockSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        std::ostringstream out;
        if (!world->SaveColumnsAsBinaryData(out))
            state.SkipWithError("the file was not written");
        writeSeconds += SecondsSince(start);
        // Taken after the write time is added, so this extra copy of the buffer counts for neither
        // side.
        const std::string bytes = out.str();
        // The read must fill the columns itself.
        for (GColumn* column : columns)
            column->ClearCells(false);

        start = std::chrono::steady_clock::now();
        std::istringstream in(bytes);
        if (!world->ReadColumnsFromBinaryData(in))
            state.SkipWithError("the file was not read");
        readSeconds += SecondsSince(start);
        benchmark::DoNotOptimize(columns[3]->GetCellCount());

        // The yardstick: the same bytes written and read as one block.
        start = std::chrono::steady_clock::now();
        // Building the streams and copying the text between them is timed here too, as the cells'
        // streams are above.
        std::ostringstream blockOut;
        blockOut.write(bytes.data(), std::streamsize(bytes.size()));
        std::istringstream blockIn(blockOut.str());
        std::string back(bytes.size(), '\0');
        blockIn.read(&back[0], std::streamsize(back.size()));
        blockSeconds += SecondsSince(start);
        benchmark::DoNotOptimize(back[back.size() / 2]);

        // Both sides: the block gives the bytes back, the cells file every cell.
        bool same = back == bytes;
        for (uint32_t c = 0; same && c < kColumns; ++c)
        {
            // The count comes first, so the loop below asks only for cells that exist.
            same = columns[c]->GetCellCount() == kRows;
            for (uint32_t i = 0; same && i < kRows; ++i)
                same = columns[c]->GetCell(i).value == double(i) * 0.001 + c;
        }
        if (!same)
        {
            state.SkipWithError("the cells read back differ from those written");
            break;
        }
    }
    // The world outlives this function, so the million cells would otherwise stay in it for later
    // benchmarks.
    world->DeleteChildByID(dataSet->GetID());

    const double runs = double(state.iterations());
    const double ratio = blockSeconds > 0.0 ? (writeSeconds + readSeconds) / blockSeconds : 0.0;
    state.counters["write_ms"] = 1000.0 * writeSeconds / runs;
    state.counters["read_ms"] = 1000.0 * readSeconds / runs;
    state.counters["block_ms"] = 1000.0 * blockSeconds / runs;
    state.counters["cells/block"] = ratio;
    // The cast comes first to keep the whole product in 64 bits: 3 passes give 3,000,000 cells.
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kColumns);
    std::printf("Auto-save cells file of %u cells: write %.1f ms, read %.1f ms, one block %.1f ms, ratio %.1f\n",
                kRows * kColumns, 1000.0 * writeSeconds / runs, 1000.0 * readSeconds / runs,
                1000.0 * blockSeconds / runs, ratio);
}
// The library's own time covers the whole loop body, clearing and comparing included; the counters
// hold the separate figures.
BENCHMARK(BM_AutoSaveCellsBesideOneBlock)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}   // namespace
