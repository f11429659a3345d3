// Writing and reading a tagged stream of 1,000,000 numeric cells, plain and
// gzip, through the file stream; beside it the parsing and formatting floor
// of the same numbers: lines cut from the bytes (fread or gzread) and read
// with strtod, and std::to_chars written with fwrite or gzwrite at the
// program's level.  The ratios ours / floor are printed at the end.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// Both documents, the floor writer's values and the item counts take their size from this, and it
// is the least number of values BM_FloorRead accepts from a file.
constexpr int kCells = 1000000;

// A folder of its own for the run's files, removed at exit.
class BenchFolder
{
public:
    BenchFolder()
    {
        // mkdtemp replaces the six trailing X's inside the buffer it is given, so the pattern has
        // to be a writable string ending in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-bench-XXXXXX").string();
        // fPath is set only on success and ends in a slash, so Path can simply append a name. If
        // the folder could not be made, fPath stays empty and Path yields names relative to the
        // working directory.
        if (mkdtemp(&pattern[0]) != nullptr)
            fPath = pattern + "/";
    }
    ~BenchFolder()
    {
        // An empty path means no folder was made, so there is nothing to remove.
        if (!fPath.empty())
            OSRemoveFolderTree(fPath);
    }
    std::string Path(const char* name) const { return fPath + name; }

private:
    std::string fPath;
};

BenchFolder& Folder()
{
    // Created at the first call and destroyed at normal program exit, which is when the folder
    // goes. An aborted run leaves it behind.
    static BenchFolder folder;
    return folder;
}

// Best time per iteration of each named measurement, for the ratios.
class Ratios
{
public:
    void Record(const std::string& name, double seconds)
    {
        // The first time under a name is stored as it is, later ones only when smaller: 0.120,
        // 0.110 and 0.115 s leave 0.110.
        auto found = fBest.find(name);
        if (found == fBest.end() || seconds < found->second)
            fBest[name] = seconds;
    }
    // The table is printed from the destructor because the one instance is a function static: it
    // dies at normal exit, when the benchmarks have all recorded their times.
    ~Ratios()
    {
        // These names must match, letter for letter, those the benchmarks build for Record from
        // Kind and Layout. A name that differs is not found, and its row drops out without a
        // message.
        const char* pairs[][2] = {
            {"ReadCells/plain", "FloorRead/plain-cells"}, {"ReadCells/gzip", "FloorRead/gzip-cells"},
            {"ReadElements/plain", "FloorRead/plain-elements"}, {"ReadElements/gzip", "FloorRead/gzip-elements"},
            {"WriteCells/plain", "FloorWrite/plain-cells"}, {"WriteCells/gzip", "FloorWrite/gzip-cells"},
            {"WriteElements/plain", "FloorWrite/plain-elements"}, {"WriteElements/gzip", "FloorWrite/gzip-elements"},
        };
        bool header = false;
        for (auto& pair : pairs)
        {
            auto ours = fBest.find(pair[0]);
            auto theirs = fBest.find(pair[1]);
            // A run filtered to some benchmarks leaves pairs with one side or none, which are
            // passed over. The last test keeps the division below from meeting a zero time.
            if (ours == fBest.end() || theirs == fBest.end() || theirs->second <= 0)
                continue;
            // The title waits for the first complete pair, so a run without one prints nothing.
            if (!header)
                std::printf("\nTagged stream, ours / reference (best iteration):\n");
            header = true;
            // Times are held in seconds and shown in milliseconds: 0.250 s against 0.100 s prints
            // 250.00 ms, 100.00 ms and the ratio 2.5.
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

// Runs from -17.25 at i = 0 to 982.749 at i = 999999, crossing zero at i = 17250. Apart from
// rounding noise around zero, the values have at most three digits on each side of the point, so
// six significant digits write them out.
double CellValue(int i) { return 0.001 * i - 17.25; }

// A column as documents hold it: its cells one per line in ColumnCells.
void WriteCellsDocument(std::wostream* out)
{
    // The nesting level is a global shared by everything that writes tags, so each document sets
    // it to zero rather than rely on what was written before.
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
    // The same numbers as in the cells document, but with a start and an end tag around each, so
    // this layout weighs the cost of tags where the other weighs one long run of text.
    for (int i = 0; i < kCells; ++i)
    {
        WriteStartTag(out, kTagColumnErrorValue, false);
        *out << CellValue(i);
        WriteEndTag(out, kTagColumnErrorValue, false);
    }
    WriteEndTag(out, kTagDataColumn, true);
    WriteEndTag(out, kTagDocument, true);
}

// Returns false, with no document written, when the stream does not open. Opening and closing
// happen in here, so both count in the time BM_WriteTaggedStream takes around the call.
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
    // BM_WriteTaggedStream writes these names anew in each iteration. InputFile adds ".in" to
    // them, so the files being read are never the ones being rewritten.
    return Folder().Path(elements ? (gzip ? "elements.gmbl" : "elements.cmbl") : (gzip ? "cells.gmbl" : "cells.cmbl"));
}

// The read benchmarks' input, written once.
const std::string& InputFile(bool gzip, bool elements)
{
    static std::map<int, std::string> files;
    // One key for each combination, 0 to 3: gzip with elements gives 1 + 2 = 3.
    const int key = (gzip ? 1 : 0) + (elements ? 2 : 0);
    auto found = files.find(key);
    if (found == files.end())
    {
        std::string path = FileName(gzip, elements) + ".in";
        WriteFile(path, gzip, elements);
        found = files.emplace(key, path).first;
    }
    // The callers keep this reference while later calls may add other files. That holds because a
    // std::map does not move its entries on insertion.
    return found->second;
}

// Reads the document as the objects would: every tag, the content of each
// value element; returns the characters of content taken.
size_t ReadDocument(const std::string& path)
{
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    // Plain and gzip inputs are opened with the same arguments; only the path differs. A failed
    // open returns 0, which BM_ReadTaggedStream reports as nothing read.
    if (!ref.OSOpenFStream(std::ios_base::in, false))
        return 0;
    GFileIO reader(ref.GetStream(), 0, L"");
    size_t characters = 0;
    for (;;)
    {
        const int tag = reader.GetNextTag();
        if (tag == kTagEndOfStream)
            break;
        // These are the tags the two writers put numbers in. The cells document yields its million
        // lines as the content of one tag, the elements document a million short strings. Only the
        // lengths are added up; the text is not turned into numbers here.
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
        // The arguments (1, 0) record under "WriteCells/gzip", for instance. The clock is read
        // while the call's arguments are evaluated, so the map update itself is not in the time.
        Results().Record(std::string(elements ? "WriteElements/" : "WriteCells/") + Kind(gzip), SecondsSince(start));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
// The four argument pairs cover both formats in both layouts. With the iterations fixed at three,
// the best time in the final table is the best of three.
BENCHMARK(BM_WriteTaggedStream)
    ->ArgNames({"gzip", "elements"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTaggedStream(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const bool gzip = state.range(0) != 0;
    const bool elements = state.range(1) != 0;
    // Fetched before the loop, so writing the input on first use stays out of the measured time.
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

const char* Layout(bool elements) { return elements ? "elements" : "cells"; }

// The floor reader over the same files.
void BM_FloorRead(benchmark::State& state)
{
    const bool gzip = state.range(0) != 0;
    const bool elements = state.range(1) != 0;
    const std::string& path = InputFile(gzip, elements);
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        double sum = 0.0;
        const size_t numbers = ReadNumberLinesFloor(path, gzip, &sum);
        Results().Record(std::string("FloorRead/") + Kind(gzip) + "-" + Layout(elements), SecondsSince(start));
        // More numbers than cells are accepted, since the cells file also holds the 61 of its ID
        // tag.
        if (numbers < size_t(kCells))
            state.SkipWithError("the floor reader missed numbers");
        // Marks the sum as used, so the compiler cannot drop work whose only result it is.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_FloorRead)
    ->ArgNames({"gzip", "elements"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// The text of a value element around its number, as the writer lays it out.
void ElementText(std::string* prefix, std::string* suffix)
{
    std::wostringstream start, end;
    const int level = gTagNestingLevel;
    // In WriteElementsDocument a value element lies inside two open tags, the document and the
    // column, so its text is produced at level 2. The global is put back afterwards. A change to
    // that document's nesting has to be repeated here.
    gTagNestingLevel = 2;
    WriteStartTag(&start, kTagColumnErrorValue, false);
    WriteEndTag(&end, kTagColumnErrorValue, false);
    gTagNestingLevel = level;
    *prefix = ConvertWideToUTF8(start.str());
    *suffix = ConvertWideToUTF8(end.str());
    // One trailing line end is taken off, leaving just the text that follows the number on its
    // line. The test for empty comes first because back() needs a character.
    if (!suffix->empty() && suffix->back() == '\n')
        suffix->pop_back();
}

// The floor writer: the same numbers at the stream's default precision.
void BM_FloorWrite(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const bool gzip = state.range(0) != 0;
    const bool elements = state.range(1) != 0;
    // The values are computed ahead, so the timed loop covers only formatting and writing them.
    std::vector<double> values(kCells);
    for (int i = 0; i < kCells; ++i)
        values[size_t(i)] = CellValue(i);
    // Both stay empty for the cells layout, which leaves the numbers bare.
    std::string prefix, suffix;
    if (elements)
        ElementText(&prefix, &suffix);
    // Both layouts share the name, each iteration writing the file again; nothing reads it
    // afterwards.
    const std::string path = Folder().Path(gzip ? "floor.gz" : "floor.txt");
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        // Six is the precision a standard stream starts with, and neither document writer sets
        // another. If one did, this number would have to follow for the two sides to format alike.
        if (!WriteNumberLinesFloor(values, 6, path, gzip, prefix, suffix))
            state.SkipWithError("cannot write the floor's file");
        Results().Record(std::string("FloorWrite/") + Kind(gzip) + "-" + Layout(elements), SecondsSince(start));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_FloorWrite)
    ->ArgNames({"gzip", "elements"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);
}
