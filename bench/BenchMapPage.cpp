// A map page of N points (argument: 1,000 or 10,000): the marker records
// built from the shipped record lines with every value escaped, put into the
// template's place and written as the export writes the page; beside the
// same page text built with plain appends of the unescaped values and
// written the same way.  The counter "ratio" is records / plain (goal <= 2);
// the time per point stays flat from 1,000 to 10,000 points (linear in N).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMapPageRecords.h"
#include "core/objects/GFileRef.h"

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

bool WriteMapBenchPage(const cppstring& path, const cppstring& page)
{
    const std::string bytes = ConvertWideToUTF8(page);
    return OSWriteOwnFileReplacing(
        path,
        [&bytes](std::ostream& out) {
            out.write(bytes.data(), std::streamsize(bytes.size()));
            return bool(out);
        },
        nullptr);
}

const cppstring kMapBenchTemplate = L"<html><script>\nReplaceMe\n</script></html>\n";
}   // namespace

static void BM_MapPageRecordsBesidePlainAppends(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const int n = int(state.range(0));
    const std::vector<MapBenchPoint> points = MapBenchPoints(n);
    const GMapPageRecords::Texts texts = GMapPageRecords::TextsFromStrings();
    const cppstring path = OSGetTempFolder() + L"BenchGoogleMaps.html";
    double recordsSeconds = 0, plainSeconds = 0;
    size_t recordsLength = 0, plainLength = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        GMapPageRecords records(texts);
        records.Reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            records.AppendRecord(uint32_t(i + 1), points[i].longitude, points[i].latitude, points[i].note,
                                 &points[i].label, false);
        const cppstring page = ReplaceAll(kMapBenchTemplate, L"ReplaceMe", records.GetBlock());
        if (!WriteMapBenchPage(path, page))
        {
            state.SkipWithError("the page could not be written");
            break;
        }
        recordsSeconds += BenchSecondsSince(start);
        recordsLength = page.size();

        start = std::chrono::steady_clock::now();
        cppstring block;
        block.reserve(recordsLength);
        for (size_t i = 0; i < points.size(); ++i)
        {
            const cppstring number = ConvertUnsignedLongToString(uint32_t(i + 1));
            block += L"SetLongitude(" + number + L", \"" + GMapPageRecords::FormatCoordinate(points[i].longitude) +
                     L"\");\n";
            block += L"SetLatitude(" + number + L", \"" + GMapPageRecords::FormatCoordinate(points[i].latitude) +
                     L"\");\n";
            block += L"SetNote(" + number + L", \"" + points[i].note + L"\");\n";
            block += L"SetLabel(" + number + L", \"" + points[i].label + L"\");\n";
        }
        const cppstring plain = ReplaceAll(kMapBenchTemplate, L"ReplaceMe", block);
        if (!WriteMapBenchPage(path, plain))
        {
            state.SkipWithError("the page could not be written");
            break;
        }
        plainSeconds += BenchSecondsSince(start);
        plainLength = plain.size();
        benchmark::DoNotOptimize(plainLength);
    }
    if (plainSeconds > 0)
    {
        state.counters["ratio"] = recordsSeconds / plainSeconds;
        state.counters["records_us_per_point"] = recordsSeconds * 1e6 / double(state.iterations()) / double(n);
        state.counters["plain_us_per_point"] = plainSeconds * 1e6 / double(state.iterations()) / double(n);
        state.counters["page_chars"] = double(recordsLength);
        CheckBenchGoal(state, "BM_MapPageRecordsBesidePlainAppends/" + std::to_string(n), recordsSeconds / plainSeconds, 2.0);
        static double perPointAt1000 = 0.0;
        const double perPoint = recordsSeconds / double(state.iterations()) / double(n);
        CheckBenchFlat(state, "BM_MapPageRecordsBesidePlainAppends/" + std::to_string(n) + " time a point against 10^3",
                       perPoint, n == 1000, &perPointAt1000);
    }
    std::remove(ConvertWideToUTF8(path).c_str());
}
BENCHMARK(BM_MapPageRecordsBesidePlainAppends)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
