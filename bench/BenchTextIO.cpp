// Importing a large comma-separated file and exporting it again, beside the
// least any reader must do: reading the file's lines and converting their
// numbers with strtod.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXStream.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"

namespace
{
constexpr unsigned kRows = 1000000;
// The import alone over lines and strtod, the median of the runs, at most this.
constexpr double kImportGoal = 1.3;

// Removes the benchmark's files when the program ends.
struct FolderRemover
{
    std::string folder;
    ~FolderRemover()
    {
        if (folder.empty())
            return;
        std::remove((folder + "rows.csv").c_str());
        std::remove((folder + "export.csv").c_str());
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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The lines of the file, each field converted with strtod.
double ReadWithStrtod(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    double sum = 0.0;
    std::getline(in, line);
    while (std::getline(in, line))
    {
        const char* p = line.c_str();
        for (;;)
        {
            char* end = nullptr;
            sum += std::strtod(p, &end);
            if (*end != ',')
                break;
            p = end + 1;
        }
    }
    return sum;
}

// The file's numbers, column by column (lines after the names, fields
// split at commas), read with strtod.
std::vector<std::vector<double>> ColumnsOfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::vector<std::vector<double>> columns;
    std::getline(in, line);
    while (std::getline(in, line))
    {
        const char* p = line.c_str();
        for (size_t c = 0;; ++c)
        {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            if (end == p)
                break;
            if (columns.size() <= c)
                columns.emplace_back();
            columns[c].push_back(v);
            if (*end != ',')
                break;
            p = end + 1;
        }
    }
    return columns;
}

// Each column as the other holds it, to the relative tolerance.
bool SameColumns(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b,
                 double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (size_t c = 0; c < a.size(); ++c)
    {
        if (a[c].size() != b[c].size())
            return false;
        for (size_t i = 0; i < a[c].size(); ++i)
            if (!(std::fabs(a[c][i] - b[c][i]) <= tolerance * std::fabs(b[c][i])))
                return false;
    }
    return true;
}

// The import as the source server runs it, then the CSV export into a file;
// the seconds of each step (loading, layout, data, export) are added to
// stepSeconds.
bool ImportAndExport(const std::string& path, const std::string& exportPath, double stepSeconds[4])
{
    TextImportRequest request;
    request.path = ConvertUTF8ToWide(path);
    request.kind = kTextImportKindCSV;
    request.recordUndo = false;
    GTextImportSource source(nullptr);
    auto start = std::chrono::steady_clock::now();
    if (!source.UserConfigure(&request))
        return false;
    stepSeconds[0] += Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!source.ImportFromStream(&request))
        return false;
    stepSeconds[1] += Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!source.UserGenerateData(&request))
        return false;
    stepSeconds[2] += Seconds(start);
    start = std::chrono::steady_clock::now();
    GFileRef ref(ConvertUTF8ToWide(exportPath), 0);
    if (!ref.OSOpenFStream(std::ios_base::out, false))
        return false;
    GetAppBrain()->GetDataWorld()->Message(kMsgExportCSV, static_cast<std::wostream*>(ref.GetStream()));
    ref.GetStream()->flush();
    const bool written = !ref.GetStream()->fail();
    ref.OSCloseFStream();
    stepSeconds[3] += Seconds(start);
    return written;
}

void BM_CSVImportExportBesideStrtod(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const std::string path = CSVFolder() + "rows.csv";
    const std::string exportPath = CSVFolder() + "export.csv";
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    double oursSeconds = 0.0, limitSeconds = 0.0;
    double stepSeconds[4] = {0.0, 0.0, 0.0, 0.0};
    // Each run's import over its lines and strtod, timed a moment apart.
    std::vector<double> importRatios;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const double strtodSum = ReadWithStrtod(path);
        benchmark::DoNotOptimize(strtodSum);
        const double limit = Seconds(start);
        limitSeconds += limit;

        const double importBefore = stepSeconds[0] + stepSeconds[1] + stepSeconds[2];
        start = std::chrono::steady_clock::now();
        const char* error = ImportAndExport(path, exportPath, stepSeconds) ? nullptr : "import or export failed";
        oursSeconds += Seconds(start);
        if (limit > 0.0)
            importRatios.push_back((stepSeconds[0] + stepSeconds[1] + stepSeconds[2] - importBefore) / limit);

        state.PauseTiming();
        // The imported numbers are the ones strtod reads, row by row, and
        // the export writes them again.
        static const std::vector<std::vector<double>> expected = ColumnsOfFile(path);
        std::vector<std::vector<double>> imported;
        for (uint32_t id : world->GetAllColumnObjectIDs())
            if (const GColumn* column = world->GetColumn(id))
                imported.push_back(column->GetValidValues());
        if (error == nullptr && (expected.size() != 4 || expected[0].size() != kRows || !SameColumns(imported, expected, 0.0)))
            error = "the import read other numbers than strtod";
        if (error == nullptr && !SameColumns(ColumnsOfFile(exportPath), expected, 1e-12))
            error = "the export wrote other numbers than the file holds";
        world->DeleteAllChildren();
        if (error != nullptr)
        {
            state.SkipWithError(error);
            break;
        }
        state.ResumeTiming();
    }
    const double runs = std::max(1.0, double(state.iterations()));
    const double ratio = limitSeconds > 0.0 ? oursSeconds / limitSeconds : 0.0;
    state.counters["ours_ms"] = 1000.0 * oursSeconds / runs;
    state.counters["strtod_ms"] = 1000.0 * limitSeconds / runs;
    state.counters["ratio"] = ratio;
    std::printf("CSV of %u rows x 4 columns: import and export %.1f ms, lines and strtod %.1f ms, ratio %.2f\n", kRows,
                1000.0 * oursSeconds / runs, 1000.0 * limitSeconds / runs, ratio);
    // The import alone: the median of the runs' ratios to lines and strtod.
    const double importSeconds = stepSeconds[0] + stepSeconds[1] + stepSeconds[2];
    const double importRatio = BenchMedian(importRatios);
    state.counters["import/strtod"] = importRatio;
    std::printf("  import alone %.1f ms, median ratio %.2f of %zu runs (goal <= %.2f)\n", 1000.0 * importSeconds / runs,
                importRatio, importRatios.size(), kImportGoal);
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_CSVImportExportBesideStrtod import alone", importRatio, kImportGoal);
    std::printf("  steps: load %.1f ms, layout %.1f ms, data %.1f ms, export %.1f ms\n",
                1000.0 * stepSeconds[0] / runs, 1000.0 * stepSeconds[1] / runs, 1000.0 * stepSeconds[2] / runs,
                1000.0 * stepSeconds[3] / runs);
}
BENCHMARK(BM_CSVImportExportBesideStrtod)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}   // namespace
