// Saving and opening a document of 1,000,000 number cells (4 columns), as a
// plain and as a compressed file, beside the floor of the same numbers in the
// same run: std::to_chars written with fwrite (gzwrite at the program's
// level) and synced to the disk as the save syncs, and the saved file's
// lines read with strtod (through gzread).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GTextUtils.h"

namespace
{
constexpr uint32_t kRows = kBenchDocumentRows;
constexpr uint32_t kColumns = kBenchDocumentColumns;
// The save at most this many times its floor, both syncing to the disk.
constexpr double kSaveGoal = 1.25;
// The open at most this many times its floor's read, by processor time.
constexpr double kOpenGoal = 1.3;

uint64_t FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

// The document's numbers, column after column, as the floor writes them.
std::vector<double> DocumentValues(GDataWorld* world)
{
    std::vector<double> values;
    values.reserve(size_t(kRows) * kColumns);
    for (uint32_t id : world->GetColumnIDs())
        if (const GColumn* column = world->GetColumn(id))
            for (const GCell& cell : column->GetCells())
                values.push_back(cell.value);
    return values;
}

void SaveAndOpen(benchmark::State& state, bool compressed)
{
    EnsureBenchAppBrain();
    const std::string folder = MakeBenchFolder("kelmora-bench-doc");
    const std::string settings = UseBenchFileCompression(folder, compressed);

    GDocument* document = GetBenchDocument();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    FillBenchDocument(world);
    const std::string path = folder + (compressed ? "bench-gz.cmbl" : "bench.cmbl");
    const std::string yardstick = folder + "yardstick";
    const std::vector<double> values = DocumentValues(world);
    const int precision = BenchDocumentPrecision();

    double saveSeconds = 0.0, openSeconds = 0.0, byteWriteSeconds = 0.0, byteReadSeconds = 0.0;
    double saveCpuSeconds = 0.0, floorCpuSeconds = 0.0;
    // Each pass's save over its floor by processor time: the waits for the
    // disk's syncs, which a loaded machine's other writes lengthen at
    // random, are no work of either side.
    std::vector<double> cpuRatios;
    // Each pass's open over the floor's read of the same file, by processor time.
    std::vector<double> openCpuRatios;
    uint64_t fileBytes = 0;
    for (auto _ : state)
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name = L"bench";
        auto start = std::chrono::steady_clock::now();
        double cpuStart = BenchProcessCpuSeconds();
        if (!document->DoSaveCurrentFile(0, false, &target, name, true, false))
            state.SkipWithError("the document was not saved");
        saveSeconds += BenchSecondsSince(start);
        const double saveCpu = BenchProcessCpuSeconds() - cpuStart;
        saveCpuSeconds += saveCpu;
        fileBytes = FileSize(path);

        start = std::chrono::steady_clock::now();
        cpuStart = BenchProcessCpuSeconds();
        if (!OpenBenchDocument(document, world, path))
            state.SkipWithError("the document was not read back");
        const double openCpu = BenchProcessCpuSeconds() - cpuStart;
        openSeconds += BenchSecondsSince(start);
        // The numbers read back are the ones the floor writes, to its digits.
        const std::vector<double> reopened = DocumentValues(world);
        bool same = reopened.size() == values.size();
        for (size_t i = 0; same && i < values.size(); ++i)
        {
            char text[64];
            const auto written = std::to_chars(text, text + sizeof text - 1, values[i], std::chars_format::general,
                                               precision);
            *written.ptr = '\0';
            const double floor = std::strtod(text, nullptr);
            same = std::fabs(reopened[i] - floor) <= std::pow(10.0, 1 - precision) * std::fabs(floor);
        }
        if (!same)
            state.SkipWithError("the document read back other numbers than the floor writes");

        // The floor: the same numbers formatted and written, and the saved
        // file's lines read with strtod.
        start = std::chrono::steady_clock::now();
        cpuStart = BenchProcessCpuSeconds();
        // The floor syncs its file and folder as the save does.
        if (!WriteNumberLinesFloor(values, precision, yardstick, compressed) || !SyncFileAndFolderToDisk(yardstick))
            state.SkipWithError("the floor's file was not written");
        byteWriteSeconds += BenchSecondsSince(start);
        const double floorCpu = BenchProcessCpuSeconds() - cpuStart;
        floorCpuSeconds += floorCpu;
        if (floorCpu > 0.0)
            cpuRatios.push_back(saveCpu / floorCpu);
        start = std::chrono::steady_clock::now();
        cpuStart = BenchProcessCpuSeconds();
        double sum = 0.0;
        if (ReadNumberLinesFloor(path, compressed, &sum) < values.size())
            state.SkipWithError("the floor reader missed numbers");
        byteReadSeconds += BenchSecondsSince(start);
        const double readCpu = BenchProcessCpuSeconds() - cpuStart;
        if (readCpu > 0.0)
            openCpuRatios.push_back(openCpu / readCpu);
        benchmark::DoNotOptimize(sum);
    }
    EndBenchDocument(world, folder, {path, yardstick, settings});

    const double runs = double(state.iterations());
    const double saveRatio = byteWriteSeconds > 0.0 ? saveSeconds / byteWriteSeconds : 0.0;
    const double openRatio = byteReadSeconds > 0.0 ? openSeconds / byteReadSeconds : 0.0;
    state.counters["save_ms"] = 1000.0 * saveSeconds / runs;
    state.counters["open_ms"] = 1000.0 * openSeconds / runs;
    state.counters["floor_write_ms"] = 1000.0 * byteWriteSeconds / runs;
    state.counters["floor_read_ms"] = 1000.0 * byteReadSeconds / runs;
    state.counters["save/floor"] = saveRatio;
    state.counters["save_cpu_ms"] = 1000.0 * saveCpuSeconds / runs;
    state.counters["floor_write_cpu_ms"] = 1000.0 * floorCpuSeconds / runs;
    state.counters["open/floor"] = openRatio;
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kColumns);
    const double saveCpuRatio = BenchMedian(cpuRatios);
    state.counters["save/floor_cpu"] = saveCpuRatio;
    CheckBenchGoal(state,
                   compressed ? "BM_DocumentGzipBesideZlib save processor time" : "BM_DocumentPlainBesideCLibrary save processor time",
                   saveCpuRatio, kSaveGoal);
    const double openCpuRatio = BenchMedian(openCpuRatios);
    state.counters["open/floor_cpu"] = openCpuRatio;
    CheckBenchGoal(state,
                   compressed ? "BM_DocumentGzipBesideZlib open processor time" : "BM_DocumentPlainBesideCLibrary open processor time",
                   openCpuRatio, kOpenGoal);
    const char* yardstickName = compressed ? "to_chars and gzwrite, gzread and strtod" : "to_chars and fwrite, fread and strtod";
    std::printf("Document of %u cells, %s (%.1f MB): save %.1f ms, open %.1f ms; floor (%s): "
                "write %.1f ms, read %.1f ms; ratios save %.2f, open %.2f; processor time save %.1f ms, "
                "floor write %.1f ms; medians of the passes' processor-time ratios: save %.2f (goal <= %.2f), "
                "open %.2f (goal <= %.2f)\n",
                kRows * kColumns, compressed ? "gzip" : "plain", double(fileBytes) / 1e6, 1000.0 * saveSeconds / runs,
                1000.0 * openSeconds / runs, yardstickName, 1000.0 * byteWriteSeconds / runs,
                1000.0 * byteReadSeconds / runs, saveRatio, openRatio, 1000.0 * saveCpuSeconds / runs,
                1000.0 * floorCpuSeconds / runs, saveCpuRatio, kSaveGoal, openCpuRatio, kOpenGoal);
}

void BM_DocumentPlainBesideCLibrary(benchmark::State& state) { SaveAndOpen(state, false); }
void BM_DocumentGzipBesideZlib(benchmark::State& state) { SaveAndOpen(state, true); }

BENCHMARK(BM_DocumentPlainBesideCLibrary)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
BENCHMARK(BM_DocumentGzipBesideZlib)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
}   // namespace
