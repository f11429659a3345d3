// Importing a large comma-separated file, beside the fastest plain parse of
// the same file: the file read whole and its numbers read with from_chars.
#include <benchmark/benchmark.h>

#include "bench/BenchFreshCopy.h"
#include "bench/BenchSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"

namespace
{
constexpr unsigned kRows = 1000000;
// The import over the floor, the median of the turns, at most this: the
// figure of the peer measured against the same floor (bench/README.md).
constexpr double kImportGoal = 1.74;
constexpr int kTurns = 7;

// Removes the benchmark's files when the program ends.
struct FolderRemover
{
    std::string folder;
    ~FolderRemover()
    {
        if (folder.empty())
            return;
        std::remove((folder + "rows.csv").c_str());
        rmdir(folder.c_str());
    }
};

// A folder of its own holding the file to read, written once.
const std::string& CSVFolder()
{
    static FolderRemover remover;
    static const std::string folder = [] {
        char name[] = "/tmp/kelmora-bench-textio-XXXXXX";
        if (mkdtemp(name) == nullptr)
            return std::string();
        std::string path = std::string(name) + "/";
        remover.folder = path;
        FILE* file = std::fopen((path + "rows.csv").c_str(), "wb");
        if (file != nullptr)
        {
            std::fputs("\"Time\",\"Position\",\"Velocity\",\"Temperature\"\r\n", file);
            for (unsigned i = 0; i < kRows; ++i)
            {
                const double t = i * 0.01;
                std::fprintf(file, "%.2f,%.6f,%.5f,%.3f\r\n", t, std::sin(t), std::cos(t) * 3.5,
                             20.0 + std::fmod(t, 7.0));
            }
            std::fclose(file);
        }
        return path;
    }();
    return folder;
}

// The floor: the file read whole, each field of the lines after the names
// read with from_chars into its column.
std::vector<std::vector<double>> ReadWithFromChars(const std::string& path)
{
    std::vector<std::vector<double>> columns;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return columns;
    std::string bytes;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        std::rewind(file);
        if (size > 0)
        {
            bytes.resize(size_t(size));
            bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
        }
    }
    std::fclose(file);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    p = std::find(p, end, '\n');
    size_t column = 0;
    while (p < end)
    {
        const char c = *p;
        if (c == '\n')
            column = 0;
        if (c == '\n' || c == '\r' || c == ',')
        {
            ++p;
            continue;
        }
        double value = 0.0;
        const std::from_chars_result read = std::from_chars(p, end, value);
        if (read.ec != std::errc())
            break;
        if (columns.size() <= column)
            columns.emplace_back();
        columns[column++].push_back(value);
        p = read.ptr;
    }
    for (std::vector<double>& values : columns)
        values.shrink_to_fit();
    return columns;
}

// Each column as the other holds it.
bool SameColumns(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c] != b[c])
            return false;
    return true;
}

// The import as the source server runs it; the thread's processor seconds
// of each step (loading, layout, data) are added to stepSeconds.
bool Import(const std::string& path, double stepSeconds[3])
{
    TextImportRequest request;
    request.path = ConvertUTF8ToWide(path);
    request.kind = kTextImportKindCSV;
    request.recordUndo = false;
    GTextImportSource source(nullptr);
    double start = BenchThreadCpuSeconds();
    if (!source.UserConfigure(&request))
        return false;
    stepSeconds[0] += BenchThreadCpuSeconds() - start;
    start = BenchThreadCpuSeconds();
    if (!source.ImportFromStream(&request))
        return false;
    stepSeconds[1] += BenchThreadCpuSeconds() - start;
    start = BenchThreadCpuSeconds();
    if (!source.UserGenerateData(&request))
        return false;
    stepSeconds[2] += BenchThreadCpuSeconds() - start;
    return true;
}

// Turns of the floor and the import, each timed by the thread's processor
// time; the goal is the median of the turns' ratios.  In a fresh copy: the
// floor's large blocks come from fresh pages or from a heap that earlier
// benchmarks grew, which moved its time by a third.
void BM_CSVImportBesideFromChars(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_CSVImportBesideFromChars");
    EnsureBenchAppBrain();
    const std::string path = CSVFolder() + "rows.csv";
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    double floorSeconds = 0.0, importSeconds = 0.0;
    double stepSeconds[3] = {0.0, 0.0, 0.0};
    std::vector<double> ratios;
    const char* error = nullptr;
    for (auto _ : state)
    {
        for (int turn = 0; turn < kTurns && error == nullptr; ++turn)
        {
            double start = BenchThreadCpuSeconds();
            const std::vector<std::vector<double>> expected = ReadWithFromChars(path);
            const double floor = BenchThreadCpuSeconds() - start;
            benchmark::DoNotOptimize(expected.data());

            start = BenchThreadCpuSeconds();
            const bool imported = Import(path, stepSeconds);
            const double import = BenchThreadCpuSeconds() - start;

            state.PauseTiming();
            // The imported numbers are the ones from_chars reads, row by row.
            std::vector<std::vector<double>> columns;
            for (uint32_t id : world->GetAllColumnObjectIDs())
                if (const GColumn* column = world->GetColumn(id))
                    columns.push_back(column->GetValidValues());
            world->DeleteAllChildren();
            if (!imported)
                error = "the import failed";
            else if (expected.size() != 4 || expected[0].size() != kRows || !SameColumns(columns, expected))
                error = "the import read other numbers than from_chars";
            state.ResumeTiming();
            floorSeconds += floor;
            importSeconds += import;
            if (floor > 0.0)
                ratios.push_back(import / floor);
        }
        if (error != nullptr)
        {
            BenchFreshFail(state, error);
            break;
        }
    }
    const double turns = std::max<double>(1.0, double(ratios.size()));
    const double ratio = BenchMedian(ratios);
    BenchFreshCounter(state, "import_ms", 1000.0 * importSeconds / turns);
    BenchFreshCounter(state, "floor_ms", 1000.0 * floorSeconds / turns);
    BenchFreshCounter(state, "import/floor", ratio);
    BenchFreshSay("CSV of %u rows x 4 columns: import %.1f ms, read whole and from_chars %.1f ms, median ratio %.2f "
                  "of %zu turns (goal <= %.2f)",
                  kRows, 1000.0 * importSeconds / turns, 1000.0 * floorSeconds / turns, ratio, ratios.size(),
                  kImportGoal);
    BenchFreshSay("  steps: load %.1f ms, layout %.1f ms, data %.1f ms", 1000.0 * stepSeconds[0] / turns,
                  1000.0 * stepSeconds[1] / turns, 1000.0 * stepSeconds[2] / turns);
    if (error == nullptr)
        BenchFreshGoal(state, "BM_CSVImportBesideFromChars import over the floor", ratio, kImportGoal);
}
BENCHMARK(BM_CSVImportBesideFromChars)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
