// Writing and reading a tagged stream of 1,000,000 numeric cells, plain and
// gzip, through the file stream; beside it, zlib's gzread and read(2) over
// the same files.  The ratios ours / reference are printed at the end.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "GApplicationBrain.h"
#include "GFileIO.h"
#include "GFileRef.h"
#include "GTLXStream.h"
#include "GTextUtils.h"
#include "GUtils.h"

namespace
{
constexpr int kCells = 1000000;

// A folder of its own for the run's files, removed at exit.
class BenchFolder
{
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-bench-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr)
            fPath = pattern + "/";
    }
    ~BenchFolder()
    {
        if (!fPath.empty())
            OSRemoveFolderTree(fPath);
    }
    std::string Path(const char* name) const { return fPath + name; }

private:
    std::string fPath;
};

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

// Best time per iteration of each named measurement, for the ratios.
class Ratios
{
public:
    void Record(const std::string& name, double seconds)
    {
        auto found = fBest.find(name);
        if (found == fBest.end() || seconds < found->second)
            fBest[name] = seconds;
    }
    ~Ratios()
    {
        const char* pairs[][2] = {
            {"ReadCells/plain", "RefRead/plain-cells"}, {"ReadCells/gzip", "RefGzread/gzip-cells"},
            {"ReadElements/plain", "RefRead/plain-elements"}, {"ReadElements/gzip", "RefGzread/gzip-elements"},
            {"WriteCells/plain", "RefWrite/plain-cells"}, {"WriteCells/gzip", "RefGzwrite/gzip-cells"},
        };
        bool header = false;
        for (auto& pair : pairs)
        {
            auto ours = fBest.find(pair[0]);
            auto theirs = fBest.find(pair[1]);
            if (ours == fBest.end() || theirs == fBest.end() || theirs->second <= 0)
                continue;
            if (!header)
                std::printf("\nTagged stream, ours / reference (best iteration):\n");
            header = true;
            std::printf("  %-20s %8.2f ms  / %-24s %8.2f ms  = %6.1f\n", pair[0], ours->second * 1e3, pair[1],
                        theirs->second * 1e3, ours->second / theirs->second);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> fBest;
};

Ratios& Results()
{
    static Ratios ratios;
    return ratios;
}

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CellValue(int i) { return 0.001 * i - 17.25; }

// A column as documents hold it: its cells one per line in ColumnCells.
void WriteCellsDocument(std::wostream* out)
{
    gTagNestingLevel = 0;
    WriteStartTag(out, kTagDocument, true);
    WriteStartTag(out, kTagDataSet, true);
    WriteStartTag(out, kTagDataColumn, true);
    WriteStartTag(out, kTagID, false);
    *out << 61 << L' ';
    WriteEndTag(out, kTagID, false);
    WriteStartTag(out, kTagColumnCells, true);
    for (int i = 0; i < kCells; ++i)
        *out << CellValue(i) << L'\n';
    WriteEndTag(out, kTagColumnCells, true);
    WriteEndTag(out, kTagDataColumn, true);
    WriteEndTag(out, kTagDataSet, true);
    WriteEndTag(out, kTagDocument, true);
}

// One value element per cell.
void WriteElementsDocument(std::wostream* out)
{
    gTagNestingLevel = 0;
    WriteStartTag(out, kTagDocument, true);
    WriteStartTag(out, kTagDataColumn, true);
    for (int i = 0; i < kCells; ++i)
    {
        WriteStartTag(out, kTagColumnErrorValue, false);
        *out << CellValue(i);
        WriteEndTag(out, kTagColumnErrorValue, false);
    }
    WriteEndTag(out, kTagDataColumn, true);
    WriteEndTag(out, kTagDocument, true);
}

bool WriteFile(const std::string& path, bool gzip, bool elements)
{
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    if (!ref.OSOpenFStream(std::ios_base::out, gzip))
        return false;
    if (elements)
        WriteElementsDocument(ref.GetStream());
    else
        WriteCellsDocument(ref.GetStream());
    ref.OSCloseFStream();
    return true;
}

std::string FileName(bool gzip, bool elements)
{
    return Folder().Path(elements ? (gzip ? "elements.gmbl" : "elements.cmbl") : (gzip ? "cells.gmbl" : "cells.cmbl"));
}

// The read benchmarks' input, written once.
const std::string& InputFile(bool gzip, bool elements)
{
    static std::map<int, std::string> files;
    const int key = (gzip ? 1 : 0) + (elements ? 2 : 0);
    auto found = files.find(key);
    if (found == files.end())
    {
        std::string path = FileName(gzip, elements) + ".in";
        WriteFile(path, gzip, elements);
        found = files.emplace(key, path).first;
    }
    return found->second;
}

// Reads the document as the objects would: every tag, the content of each
// value element; returns the characters of content taken.
size_t ReadDocument(const std::string& path)
{
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    if (!ref.OSOpenFStream(std::ios_base::in, false))
        return 0;
    GFileIO reader(ref.GetStream(), 0, L"");
    size_t characters = 0;
    for (;;)
    {
        const int tag = reader.GetNextTag();
        if (tag == kTagEndOfStream)
            break;
        if (tag == kTagID || tag == kTagColumnCells || tag == kTagColumnErrorValue)
            characters += reader.GetTagContent(tag).size();
    }
    ref.OSCloseFStream();
    return characters;
}

const char* Kind(bool gzip) { return gzip ? "gzip" : "plain"; }

void BM_WriteTaggedStream(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const bool gzip = state.range(0) != 0;
    const bool elements = state.range(1) != 0;
    const std::string path = FileName(gzip, elements);
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        if (!WriteFile(path, gzip, elements))
            state.SkipWithError("cannot open the output file");
        Results().Record(std::string(elements ? "WriteElements/" : "WriteCells/") + Kind(gzip), SecondsSince(start));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_WriteTaggedStream)
    ->ArgNames({"gzip", "elements"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTaggedStream(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const bool gzip = state.range(0) != 0;
    const bool elements = state.range(1) != 0;
    const std::string& path = InputFile(gzip, elements);
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        size_t characters = ReadDocument(path);
        Results().Record(std::string(elements ? "ReadElements/" : "ReadCells/") + Kind(gzip), SecondsSince(start));
        if (characters == 0)
            state.SkipWithError("nothing read");
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_ReadTaggedStream)
    ->ArgNames({"gzip", "elements"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// zlib alone: decompress the same gzip file into a buffer.
void BM_RefGzread(benchmark::State& state)
{
    const bool elements = state.range(0) != 0;
    const std::string& path = InputFile(true, elements);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        gzFile file = gzopen(path.c_str(), "rb");
        size_t total = 0;
        int n;
        while (file != nullptr && (n = gzread(file, buffer.data(), unsigned(buffer.size()))) > 0)
            total += size_t(n);
        if (file != nullptr)
            gzclose(file);
        Results().Record(std::string("RefGzread/gzip-") + (elements ? "elements" : "cells"), SecondsSince(start));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RefGzread)->ArgName("elements")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// read(2): the plain file's bytes.
void BM_RefRead(benchmark::State& state)
{
    const bool elements = state.range(0) != 0;
    const std::string& path = InputFile(false, elements);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        int fd = open(path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer.data(), buffer.size())) > 0)
            total += size_t(n);
        if (fd >= 0)
            close(fd);
        Results().Record(std::string("RefRead/plain-") + (elements ? "elements" : "cells"), SecondsSince(start));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RefRead)->ArgName("elements")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

// The same bytes written with write(2) and with gzwrite.
void BM_RefWrite(benchmark::State& state)
{
    const bool gzip = state.range(0) != 0;
    const std::string bytes = FileBytes(InputFile(false, false));
    const std::string path = Folder().Path(gzip ? "ref.gz" : "ref.txt");
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        if (gzip)
        {
            gzFile file = gzopen(path.c_str(), "wb");
            if (file != nullptr)
            {
                gzwrite(file, bytes.data(), unsigned(bytes.size()));
                gzclose(file);
            }
        }
        else
        {
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
            {
                ssize_t written = write(fd, bytes.data(), bytes.size());
                benchmark::DoNotOptimize(written);
                close(fd);
            }
        }
        Results().Record(gzip ? "RefGzwrite/gzip-cells" : "RefWrite/plain-cells", SecondsSince(start));
    }
}
BENCHMARK(BM_RefWrite)->ArgName("gzip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
}
