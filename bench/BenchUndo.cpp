// An undo snapshot of a document of 1,000,000 number cells (4 columns) and
// its restore, beside a plain save and open of the same document, in the
// same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Adds up the wall time of four steps taken in order in each iteration: snapshot, restore, save
// and open. The sums are divided by the iteration count only after the loop.
void BM_UndoSnapshotBesidePlainSave(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const std::string folder = MakeBenchFolder("kelmora-bench-undo");
    const std::string settings = UseBenchFileCompression(folder, false);
    GDocument* document = GetBenchDocument();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    FillBenchDocument(world);
    const std::string path = folder + "bench.cmbl";
    const uint64_t cells = uint64_t(kBenchDocumentRows) * kBenchDocumentColumns;
    // Every cell's value, in column order.
    auto cellValues = [world] {
        std::vector<double> values;
        // An ID without a column is skipped, so a lost column shortens the list and the comparison
        // fails. The comparison is by exact value, so a NaN cell would never match itself.
        for (uint32_t id : world->GetColumnIDs())
            if (const GColumn* column = world->GetColumn(id))
                for (const GCell& cell : column->GetCells())
                    values.push_back(cell.value);
        return values;
    };

    double snapshotSeconds = 0.0, restoreSeconds = 0.0, saveSeconds = 0.0, openSeconds = 0.0;
    size_t snapshotChars = 0;
    for (auto _ : state)
    {
        // Read anew in each iteration, because the one before ended by opening the saved file. It
        // is done before the clock starts, so this large copy stays out of the snapshot time.
        const std::vector<double> before = cellValues();
        // The same object goes to CreateUndo and RestoreUndo, so it must outlive both calls.
        GCellCopies copies;
        std::wstringstream stream(std::ios_base::in | std::ios_base::out);
        auto start = std::chrono::steady_clock::now();
        document->CreateUndo(&stream, &copies, true, false);
        // Copying the text out of the stream counts as part of the snapshot, just as copying it
        // into the input stream counts towards the restore.
        const cppstring snapshot = stream.str();
        snapshotSeconds += BenchSecondsSince(start);
        snapshotChars = snapshot.size();

        start = std::chrono::steady_clock::now();
        std::wistringstream in(snapshot);
        document->RestoreUndo(&in, &copies, true, true);
        // Delivered before the clock is read, so work the restore leaves to queued messages is in
        // its time.
        DeliverAllPendingMessages();
        restoreSeconds += BenchSecondsSince(start);
        // The cheap count comes first. An error here does not leave the loop body: the save and
        // open of this iteration still run.
        if (world->GetTotalColumnPoints() != cells || cellValues() != before)
            state.SkipWithError("the snapshot did not give every cell back");

        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name = L"bench";
        start = std::chrono::steady_clock::now();
        if (!document->DoSaveCurrentFile(0, false, &target, name, true, false))
            state.SkipWithError("the document was not saved");
        saveSeconds += BenchSecondsSince(start);

        start = std::chrono::steady_clock::now();
        if (!OpenBenchDocument(document, world, path))
            state.SkipWithError("the document was not read back");
        openSeconds += BenchSecondsSince(start);
    }
    GetAppBrain()->ClearUndoHistory();
    EndBenchDocument(world, folder, {path, settings});

    const double runs = double(state.iterations());
    // A ratio of sums: snapshots of 0.3 s in total over saves of 0.6 s give 0.5. A zero divisor
    // gives 0.0.
    const double snapshotRatio = saveSeconds > 0.0 ? snapshotSeconds / saveSeconds : 0.0;
    const double restoreRatio = openSeconds > 0.0 ? restoreSeconds / openSeconds : 0.0;
    state.counters["snapshot_ms"] = 1000.0 * snapshotSeconds / runs;
    state.counters["restore_ms"] = 1000.0 * restoreSeconds / runs;
    state.counters["save_ms"] = 1000.0 * saveSeconds / runs;
    state.counters["open_ms"] = 1000.0 * openSeconds / runs;
    state.counters["snapshot/save"] = snapshotRatio;
    state.counters["restore/open"] = restoreRatio;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(cells));
    std::printf("Undo of a document of %llu cells (snapshot text %zu characters): snapshot %.1f ms, restore %.1f ms; "
                "plain save %.1f ms, open %.1f ms; ratios snapshot/save %.3f, restore/open %.3f\n",
                static_cast<unsigned long long>(cells), snapshotChars, 1000.0 * snapshotSeconds / runs,
                1000.0 * restoreSeconds / runs, 1000.0 * saveSeconds / runs, 1000.0 * openSeconds / runs,
                snapshotRatio, restoreRatio);
}

// The benchmark's own time spans the whole loop body, checks included, so it exceeds the sum of
// the four counters.
BENCHMARK(BM_UndoSnapshotBesidePlainSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}   // namespace
