// The CSV export of 10^6 rows x 4 columns into a file, beside a plain loop
// that writes the same cells, each through the same number formatting,
// comma-separated, to the same kind of file stream; the two sides timed by
// turns, each file checked byte for byte against the other.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXStream.h"

namespace
{
constexpr uint32_t kExportRows = 1000000;
// The export's processor time over the plain loop's, the median of the turns.
constexpr double kExportGoal = 1.5;
// Also the benchmark's iteration count, one turn to an iteration; an odd number gives the median a
// middle turn.
constexpr int kExportTurns = 7;

// Binary, so the \r\n line ends are compared as they lie in the file. A file that can't be opened
// gives an empty string, which the caller's check rejects.
std::string ExportFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file opened as the export opens it, written by `write`, closed.
bool WriteExportFile(const std::string& path, const std::function<void(std::wostream&)>& write)
{
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    if (!ref.OSOpenFStream(std::ios_base::out, false))
        return false;
    std::wostream* stream = ref.GetStream();
    write(*stream);
    // Flushed before the state is read: characters still in the buffer could fail to reach the
    // disk after the result was taken, and the failed write would count as a success.
    stream->flush();
    const bool written = !ref.GetStream()->fail();
    ref.OSCloseFStream();
    return written;
}

// Fills one data set and a plain copy of its values, has both sides write them through
// WriteExportFile, and compares the files before any ratio is reported.
void BM_CSVExportBesidePlainLoop(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    // The export message names no data set, only the stream, so the world is emptied first to hold
    // nothing but this run.
    world->DeleteAllChildren();
    GDataSet* run = world->NewDataSet(L"Run 1");
    const wchar_t* names[] = {L"Time", L"Position", L"Velocity", L"Temperature"};
    std::vector<GColumn*> columns;
    std::vector<std::vector<double>> cells(4);
    for (int c = 0; c < 4; ++c)
    {
        GColumn* column = run->NewColumn(names[c]);
        column->ReserveCells(kExportRows);
        for (uint32_t i = 0; i < kExportRows; ++i)
        {
            const double t = i * 0.01;
            // Row 800, for example: t = 8.0, so the temperature is 20 + fmod(8, 7) = 21.0, a
            // sawtooth from 20 up to just under 27, beside a sine and a cosine of amplitude 3.5.
            const double value = c == 0 ? t : c == 1 ? std::sin(t) : c == 2 ? std::cos(t) * 3.5 : 20.0 + std::fmod(t, 7.0);
            column->AppendValue(value);
            cells[size_t(c)].push_back(value);
        }
        columns.push_back(column);
    }
    const std::string folder = MakeBenchFolder("kelmora-bench-csv-export-");
    const std::string exported = folder + "export.csv";
    const std::string plain = folder + "plain.csv";

    const auto program = [&] {
        return WriteExportFile(exported, [world](std::wostream& out) { world->Message(kMsgExportCSV, &out); });
    };
    // The names quoted, then each row's cells as the columns format them,
    // gathered into writes of about 16 K characters.
    const auto reference = [&] {
        return WriteExportFile(plain, [&](std::wostream& out) {
            cppstring text;
            for (size_t c = 0; c < columns.size(); ++c)
                text += (c > 0 ? L",\"" : L"\"") + columns[c]->GetName() + L"\"";
            text += L"\r\n";
            // Each column's format is fetched once, ahead of the rows, so the loop pays for
            // formatting alone.
            std::vector<int> precision, mode;
            for (GColumn* column : columns)
            {
                precision.push_back(column->GetPrecision());
                mode.push_back(column->GetNumberFormatMode());
            }
            for (uint32_t row = 0; row < kExportRows; ++row)
            {
                for (size_t c = 0; c < cells.size(); ++c)
                {
                    if (c > 0)
                        text += L',';
                    AppendRealToString(cells[c][row], precision[c], mode[c], text);
                }
                text += L"\r\n";
                // Tested only after a whole row, so each write ends at a line end and may run a
                // little past 16384 characters.
                if (text.size() >= 16384)
                {
                    out.write(text.data(), std::streamsize(text.size()));
                    text.clear();
                }
            }
            // The rows gathered since the last full write; without this the file would lose its
            // end.
            out.write(text.data(), std::streamsize(text.size()));
        });
    };

    BenchSidesByTurns turns;
    if (!turns.Warm(program, reference))
        state.SkipWithError("a file could not be written");
    // An error set inside the loop doesn't end it, so the test keeps the remaining turns from
    // running after a failed one.
    for (auto _ : state)
        if (!state.error_occurred() && !turns.Turn(state, program, reference))
            state.SkipWithError("a file could not be written");
    // Read before the files are removed, and removed before the error return, so a failed run
    // leaves no files behind. The folder goes last because only an empty one can be removed.
    const std::string exportedBytes = ExportFileBytes(exported);
    const std::string plainBytes = ExportFileBytes(plain);
    std::remove(exported.c_str());
    std::remove(plain.c_str());
    std::remove(folder.c_str());
    // Neither side may run after this, as both use the run's columns.
    world->DeleteAllChildren();
    if (state.error_occurred())
        return;
    // Two empty files would compare equal, so emptiness is tested on its own.
    if (exportedBytes.empty() || exportedBytes != plainBytes)
    {
        state.SkipWithError("the export wrote other bytes than the plain loop");
        return;
    }
    const double ratio = turns.MedianRatio();
    state.counters["export_ms"] = 1e3 * turns.ProgramMedian();
    state.counters["plain_ms"] = 1e3 * turns.ReferenceMedian();
    state.counters["ratio"] = ratio;
    state.counters["bytes"] = double(exportedBytes.size());
    std::printf("CSV export of %u rows x 4 columns (%.1f MB): %.1f ms, plain loop %.1f ms (processor time, medians "
                "of %zu turns), ratio %.2f (goal <= %.2f)\n",
                kExportRows, double(exportedBytes.size()) / 1e6, 1e3 * turns.ProgramMedian(),
                1e3 * turns.ReferenceMedian(), turns.Turns(), ratio, kExportGoal);
    CheckBenchGoal(state, "BM_CSVExportBesidePlainLoop", ratio, kExportGoal);
}
// The fixed count keeps the library from calling the function again with growing counts, which
// would rebuild the million rows each time. With manual time, the time reported is what the turns
// hand to the state.
BENCHMARK(BM_CSVExportBesidePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(kExportTurns)->UseManualTime();
}   // namespace
