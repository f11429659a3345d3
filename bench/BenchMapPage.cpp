// A map page of N points (argument: 1,000 or 10,000): the marker records
// built from the shipped record lines with every value escaped and put into
// the template's place, beside the same page built with plain appends, by
// turns; both pages must be the same text.  The counter "ratio" is records /
// plain; the time a point at 10,000 points, by turns with the page of its
// first 1,000 points, stays flat (linear in N).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMapPageRecords.h"

namespace
{
struct MapBenchPoint
{
    double longitude, latitude;
    cppstring note, label;
};

std::vector<MapBenchPoint> MapBenchPoints(int n)
{
    std::vector<MapBenchPoint> points;
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        points.push_back({8.0 + i * 2e-5, 47.0 + i * 1e-5,
                          L"Point " + std::to_wstring(i + 1) + L": 47.0, 8.0\r\nSpeed: 1.5 m/s\r\nAltitude: 412",
                          std::to_wstring(i + 1)});
    return points;
}

// The record lines cut once at their placeholders: each line's literal
// pieces, with a number (1) or a value (2) after each piece but the last.
struct PlainRecordLine
{
    std::vector<cppstring> pieces;
    std::vector<int> after;
};

std::vector<PlainRecordLine> CutRecordLines(const GMapPageRecords::Texts& texts)
{
    std::vector<PlainRecordLine> lines;
    for (int k = 0; k < 4; ++k)
    {
        PlainRecordLine line;
        const cppstring& text = texts.lines[k];
        size_t start = 0;
        for (;;)
        {
            const size_t number = text.find(texts.numSub, start);
            const size_t value = text.find(texts.valueSub, start);
            const size_t at = std::min(number, value);
            if (at == cppstring::npos)
                break;
            line.pieces.push_back(text.substr(start, at - start));
            line.after.push_back(at == number ? 1 : 2);
            start = at + (at == number ? texts.numSub.size() : texts.valueSub.size());
        }
        line.pieces.push_back(text.substr(start));
        lines.push_back(std::move(line));
    }
    return lines;
}

// A plain escape of the benchmark's texts for a quoted script string: a
// table of the replacements of the ASCII characters that need one.
void AppendPlainEscaped(const cppstring& text, cppstring& out)
{
    static const std::vector<cppstring> replacements = [] {
        std::vector<cppstring> table(128);
        for (wchar_t c = 0; c < 0x20; ++c)
        {
            wchar_t escaped[8];
            std::swprintf(escaped, 8, L"\\u%04X", unsigned(c));
            table[size_t(c)] = escaped;
        }
        table[size_t(L'\n')] = L"<br>";
        table[size_t(L'\r')] = L"";
        table[size_t(L'&')] = L"&amp;";
        table[size_t(L'<')] = L"&lt;";
        table[size_t(L'>')] = L"&gt;";
        table[size_t(L'"')] = L"&quot;";
        table[size_t(L'\'')] = L"&#39;";
        table[size_t(L'\\')] = L"\\\\";
        table[0x7F] = L"\\u007F";
        return table;
    }();
    for (wchar_t c : text)
        if (uint32_t(c) < 128 && (c < 0x20 || c == 0x7F || !replacements[size_t(c)].empty()))
            out += replacements[size_t(c)];
        else
            out += c;
}

const cppstring kMapBenchTemplate = L"<html><script>\nReplaceMe\n</script></html>\n";
// Records over the plain appends, the median of the turns.
constexpr double kMapRecordsGoal = 2.4;
constexpr int kMapTurns = 41;
}   // namespace

// The page's text of the first n points, built through the marker records.
cppstring MapPageThroughRecords(const GMapPageRecords::Texts& texts, const std::vector<MapBenchPoint>& points, size_t n)
{
    GMapPageRecords records(texts);
    records.Reserve(n);
    for (size_t i = 0; i < n; ++i)
        records.AppendRecord(uint32_t(i + 1), points[i].longitude, points[i].latitude, points[i].note,
                             &points[i].label, false);
    return ReplaceAll(kMapBenchTemplate, L"ReplaceMe", records.GetBlock());
}

// The same page built with plain appends: the lines cut once, the numbers
// and coordinates formatted with swprintf, the texts escaped by a table.
cppstring MapPagePlainly(const GMapPageRecords::Texts& texts, const std::vector<MapBenchPoint>& points, size_t n)
{
    const std::vector<PlainRecordLine> lines = CutRecordLines(texts);
    cppstring block;
    block.reserve(n * 200);
    wchar_t number[16], longitude[32], latitude[32];
    for (size_t i = 0; i < n; ++i)
    {
        std::swprintf(number, 16, L"%zu", i + 1);
        std::swprintf(longitude, 32, L"%.9f", points[i].longitude);
        std::swprintf(latitude, 32, L"%.9f", points[i].latitude);
        for (size_t k = 0; k < lines.size(); ++k)
            for (size_t p = 0; p < lines[k].pieces.size(); ++p)
            {
                block += lines[k].pieces[p];
                if (p + 1 == lines[k].pieces.size())
                    break;
                if (lines[k].after[p] == 1)
                    block += number;
                else if (k == 0)
                    block += longitude;
                else if (k == 1)
                    block += latitude;
                else
                    AppendPlainEscaped(k == 2 ? points[i].note : points[i].label, block);
            }
    }
    return ReplaceAll(kMapBenchTemplate, L"ReplaceMe", block);
}

// Each turn: the page of N points through the records, the same page built
// plainly and, above 10^3 points, the page of its first 10^3 points through
// the records, the base of the flat check, a moment apart.
static void BM_MapPageRecordsBesidePlainAppends(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const size_t n = size_t(state.range(0));
    const size_t base = 1000;
    const std::vector<MapBenchPoint> points = MapBenchPoints(int(n));
    const GMapPageRecords::Texts texts = GMapPageRecords::TextsFromStrings();
    cppstring page, plain;
    const auto records = [&] {
        page = MapPageThroughRecords(texts, points, n);
        return true;
    };
    const auto plainly = [&] {
        plain = MapPagePlainly(texts, points, n);
        return true;
    };
    BenchSidesByTurns turns;
    std::vector<double> atN, atBase;
    turns.Warm(records, plainly);
    for (auto _ : state)
    {
        turns.Turn(state, records, plainly);
        if (n > base)
        {
            const double start = BenchThreadCpuSeconds();
            benchmark::DoNotOptimize(MapPageThroughRecords(texts, points, base).size());
            atBase.push_back((BenchThreadCpuSeconds() - start) / double(base));
            atN.push_back(turns.ProgramTimes().back() / double(n));
        }
    }
    if (page.empty() || page != plain)
    {
        state.SkipWithError("the records built another page than the plain appends");
        return;
    }
    const double ratio = turns.MedianRatio();
    state.counters["ratio"] = ratio;
    state.counters["records_us_per_point"] = 1e6 * turns.ProgramMedian() / double(n);
    state.counters["plain_us_per_point"] = 1e6 * turns.ReferenceMedian() / double(n);
    state.counters["page_chars"] = double(page.size());
    std::printf("Map page of %zu points: records %.3f us a point, plain appends %.3f us (processor time, medians of "
                "%zu turns), ratio %.2f (goal <= %.2f)",
                n, 1e6 * turns.ProgramMedian() / double(n), 1e6 * turns.ReferenceMedian() / double(n), turns.Turns(),
                ratio, kMapRecordsGoal);
    CheckBenchGoal(state, "BM_MapPageRecordsBesidePlainAppends/" + std::to_string(n), ratio, kMapRecordsGoal);
    if (n > base)
    {
        const double flat = BenchMedianTurnRatio(atN, atBase, 1);
        state.counters["ratio to 10^3"] = flat;
        std::printf("; a point %.2f x one of 10^3 points, by turns", flat);
        CheckBenchGoal(state, "BM_MapPageRecordsBesidePlainAppends/" + std::to_string(n) + " time a point against 10^3",
                       flat, kBenchFlatGoal);
    }
    std::printf("\n");
}
BENCHMARK(BM_MapPageRecordsBesidePlainAppends)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMapTurns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
