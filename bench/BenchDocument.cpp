// Saving and opening a document of 1,000,000 number cells (4 columns), as a
// plain and as a compressed file, beside writing and reading the same bytes
// with zlib alone (the C library writes the plain bytes), in the same run.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "GApplicationBrain.h"
#include "GColumn.h"
#include "GDataSet.h"
#include "GDataWorld.h"
#include "GDocument.h"
#include "GFileIO.h"
#include "GFileRef.h"
#include "GMessenger.h"
#include "GStringTable.h"
#include "GTLXStream.h"
#include "GTextUtils.h"

namespace
{
constexpr uint32_t kRows = 250000;
constexpr uint32_t kColumns = 4;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string MakeFolder()
{
    char folder[] = "/tmp/kelmora-bench-doc-XXXXXX";
    return mkdtemp(folder) != nullptr ? std::string(folder) + "/" : std::string("/tmp/");
}

uint64_t FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

// The document's data: 4 columns of 250,000 cells.
void FillDocument(GDataWorld* world)
{
    world->DeleteAllChildren();
    GDataSet* dataSet = world->NewDataSet(L"Bench");
    for (uint32_t c = 0; c < kColumns; ++c)
    {
        GColumn* column = dataSet->NewColumn(L"C" + std::to_wstring(c));
        for (uint32_t i = 0; i < kRows; ++i)
            column->AppendValue(double(i) * 0.001 + c * 1.25 + 1.0 / double(i + 3));
    }
}

GDocument* BenchDocument()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain->GetDocument();
    if (document == nullptr)
    {
        document = new GDocument(brain, true);
        brain->SetOwnedObjectForTesting(kStdTypeDocument, document);
    }
    return document;
}

// Empties the document's data and reads the file back as an open does.
bool OpenDocument(GDocument* document, GDataWorld* world, const std::string& path)
{
    world->DeleteAllChildren();
    document->ParseOK = true;
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, true))
        return false;
    ClearObjectIDRemap();
    {
        GFileIO reader(ref.GetStream(), 0, L"bench");
        GetAppBrain()->ReadFromFile(&reader);
    }
    ref.OSCloseFStream();
    ApplyObjectIDRemap();
    DeliverAllPendingMessages();
    return document->ParseOK && world->GetTotalColumnPoints() == uint64_t(kRows) * kColumns;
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
    const double writeSeconds = SecondsSince(start);

    // Reading goes through zlib for both, as the program's byte layer does.
    start = std::chrono::steady_clock::now();
    std::string back(text.size(), '\0');
    gzFile in = gzopen(path.c_str(), "rb");
    if (gzread(in, &back[0], unsigned(back.size())) != int(back.size()))
        back.clear();
    gzclose(in);
    *readSeconds = SecondsSince(start);
    benchmark::DoNotOptimize(back.data());
    return writeSeconds;
}

void SaveAndOpen(benchmark::State& state, bool compressed)
{
    EnsureBenchAppBrain();
    const std::string folder = MakeFolder();
    const std::string settings = folder + "Settings.txt";
    FILE* strings = std::fopen(settings.c_str(), "wb");
    std::fprintf(strings, "IDSX_FILE_USE_COMPRESSION \"%s\"\n", compressed ? "1" : "0");
    std::fclose(strings);
    GetStringByKey(L"IDSX_SPACE");
    ReadStringsFromFile(ConvertUTF8ToWide(settings));
    ResetNumberCacheForTesting();

    GDocument* document = BenchDocument();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    FillDocument(world);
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
        saveSeconds += SecondsSince(start);
        fileBytes = FileSize(path);

        start = std::chrono::steady_clock::now();
        if (!OpenDocument(document, world, path))
            state.SkipWithError("the document was not read back");
        openSeconds += SecondsSince(start);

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
    world->DeleteAllChildren();
    std::remove(path.c_str());
    std::remove(yardstick.c_str());
    std::remove(settings.c_str());
    rmdir(folder.c_str());
    ResetStringTableForTesting();
    ResetNumberCacheForTesting();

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
