// Saving and opening a document of 1,000,000 number cells (4 columns), as a
// plain and as a compressed file, beside writing and reading the same bytes
// with zlib alone (the C library writes the plain bytes), in the same run.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

#include "GApplicationBrain.h"
#include "GDataWorld.h"
#include "GDocument.h"
#include "GFileRef.h"
#include "GTextUtils.h"

namespace
{
constexpr uint32_t kRows = kBenchDocumentRows;
constexpr uint32_t kColumns = kBenchDocumentColumns;

uint64_t FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

// The yardstick: the same bytes of text written by the C library (plain) or
// by zlib at the document's level (compressed), and read back by zlib.
double WriteAndReadBytes(const std::string& text, const std::string& path, bool compressed, double* readSeconds)
{
    auto start = std::chrono::steady_clock::now();
    if (compressed)
    {
        gzFile out = gzopen(path.c_str(), "wb1");
        gzwrite(out, text.data(), unsigned(text.size()));
        gzclose(out);
    }
    else
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    const double writeSeconds = BenchSecondsSince(start);

    // Reading goes through zlib for both, as the program's byte layer does.
    start = std::chrono::steady_clock::now();
    std::string back(text.size(), '\0');
    gzFile in = gzopen(path.c_str(), "rb");
    if (gzread(in, &back[0], unsigned(back.size())) != int(back.size()))
        back.clear();
    gzclose(in);
    *readSeconds = BenchSecondsSince(start);
    benchmark::DoNotOptimize(back.data());
    return writeSeconds;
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

    double saveSeconds = 0.0, openSeconds = 0.0, byteWriteSeconds = 0.0, byteReadSeconds = 0.0;
    uint64_t fileBytes = 0;
    for (auto _ : state)
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name = L"bench";
        auto start = std::chrono::steady_clock::now();
        if (!document->DoSaveCurrentFile(0, false, &target, name, true, false))
            state.SkipWithError("the document was not saved");
        saveSeconds += BenchSecondsSince(start);
        fileBytes = FileSize(path);

        start = std::chrono::steady_clock::now();
        if (!OpenBenchDocument(document, world, path))
            state.SkipWithError("the document was not read back");
        openSeconds += BenchSecondsSince(start);

        // The same text of the document, uncompressed, through the yardstick.
        std::string plainText;
        gzFile in = gzopen(path.c_str(), "rb");
        char buffer[65536];
        int got;
        while ((got = gzread(in, buffer, sizeof buffer)) > 0)
            plainText.append(buffer, size_t(got));
        gzclose(in);
        double readBack = 0.0;
        byteWriteSeconds += WriteAndReadBytes(plainText, yardstick, compressed, &readBack);
        byteReadSeconds += readBack;
    }
    EndBenchDocument(world, folder, {path, yardstick, settings});

    const double runs = double(state.iterations());
    const double saveRatio = byteWriteSeconds > 0.0 ? saveSeconds / byteWriteSeconds : 0.0;
    const double openRatio = byteReadSeconds > 0.0 ? openSeconds / byteReadSeconds : 0.0;
    state.counters["save_ms"] = 1000.0 * saveSeconds / runs;
    state.counters["open_ms"] = 1000.0 * openSeconds / runs;
    state.counters["bytes_write_ms"] = 1000.0 * byteWriteSeconds / runs;
    state.counters["bytes_read_ms"] = 1000.0 * byteReadSeconds / runs;
    state.counters["save/write"] = saveRatio;
    state.counters["open/read"] = openRatio;
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kColumns);
    const char* yardstickName = compressed ? "zlib alone" : "stdio and zlib alone";
    std::printf("Document of %u cells, %s (%.1f MB): save %.1f ms, open %.1f ms; %s on the same bytes: "
                "write %.1f ms, read %.1f ms; ratios save %.1f, open %.1f\n",
                kRows * kColumns, compressed ? "gzip" : "plain", double(fileBytes) / 1e6, 1000.0 * saveSeconds / runs,
                1000.0 * openSeconds / runs, yardstickName, 1000.0 * byteWriteSeconds / runs,
                1000.0 * byteReadSeconds / runs, saveRatio, openRatio);
}

void BM_DocumentPlainBesideCLibrary(benchmark::State& state) { SaveAndOpen(state, false); }
void BM_DocumentGzipBesideZlib(benchmark::State& state) { SaveAndOpen(state, true); }

BENCHMARK(BM_DocumentPlainBesideCLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentGzipBesideZlib)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}   // namespace
