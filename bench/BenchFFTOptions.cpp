// The restricted-range check of the FFT graph options' OK over a base
// column of N = 10^4 and 10^6 rows (the range from a tenth to nine tenths of
// it), beside a plain search doing the same data work: the column's data set
// found by its ID in a hash map, the base column by its name among the data
// set's, and the range's first and last rows by halves over the sorted
// values.  Both must find that the range holds rows, and both must refuse a
// range between two rows.  Timed by turns, batch by batch; the figure is the
// median of the batches' ratios.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "core/graphs/GUIGraphFFT.h"

namespace
{
// A check twice as slow misses it (see bench/README.md).
constexpr double kGoalAt10k = 8.0;
constexpr double kGoalAt1M = 6.5;
// Checks (and plain searches) a batch, and the batches timed, by turns.
constexpr int kBatch = 1000;
constexpr int kTurns = 41;

// The plain side's run: its columns' names with units and values.
struct PlainRun
{
    std::vector<cppstring> names;
    std::vector<const std::vector<double>*> values;
};

// The same question asked plainly: the run of the column ID, its base column
// by name, the first row at or above from, the row that to reaches (the last
// when to is above them all).
bool PlainRangeHoldsRows(const std::unordered_map<uint32_t, const PlainRun*>& runs, uint32_t columnID,
                         const cppstring& baseName, double from, double to)
{
    const auto found = runs.find(columnID);
    if (found == runs.end())
        return true;
    const PlainRun& run = *found->second;
    const std::vector<double>* base = nullptr;
    for (size_t c = 0; c < run.names.size() && base == nullptr; ++c)
        if (run.names[c] == baseName)
            base = run.values[c];
    if (base == nullptr || base->empty())
        return true;
    if (!std::isfinite(from) || !std::isfinite(to))
        return false;
    const auto first = std::lower_bound(base->begin(), base->end(), from);
    if (first == base->end())
        return true;
    auto last = std::lower_bound(base->begin(), base->end(), to);
    if (last == base->end())
        --last;
    return first < last;
}

void BM_FFTRestrictedRangeCheckBesidePlainSearch(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    const int64_t rows = state.range(0);
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    GColumn* signal = run->NewColumn(L"Signal");
    time->SetUnits(L"s");
    std::vector<double> values, signals;
    values.reserve(size_t(rows));
    signals.reserve(size_t(rows));
    for (int64_t i = 0; i < rows; ++i)
    {
        values.push_back(0.001 * double(i));
        signals.push_back(double(i % 17));
        time->AppendValue(values.back());
        signal->AppendValue(signals.back());
    }
    SGUIGraphFFTOptions options = GetDefaultSGUIGraphFFTOptions();
    options.baseColumnName = time->GetNameWithUnits();
    options.columnIDs = {signal->GetID()};
    options.selectedRegion = true;
    options.selectedRegionFrom = 0.0001 * double(rows);
    options.selectedRegionTo = 0.0009 * double(rows);
    GGraphFFTOptionsDlg logic;
    logic.Initialize(nullptr, &options);

    PlainRun plainRun;
    plainRun.names = {time->GetNameWithUnits(), signal->GetNameWithUnits()};
    plainRun.values = {&values, &signals};
    const std::unordered_map<uint32_t, const PlainRun*> plainRuns{{time->GetID(), &plainRun},
                                                                  {signal->GetID(), &plainRun}};
    const uint32_t columnID = signal->GetID();
    const auto plain = [&](const SGUIGraphFFTOptions& o) {
        return PlainRangeHoldsRows(plainRuns, columnID, o.baseColumnName, o.selectedRegionFrom, o.selectedRegionTo);
    };

    // The first check after the column was filled learns its order: timed
    // apart, before the turns, as is one untimed plain batch, so that no N
    // (the smallest least of all) counts a one-time cost.
    auto start = std::chrono::steady_clock::now();
    bool checkAccepts = logic.CheckRestrictedRange().key == nullptr;
    const double firstCheckSeconds = BenchSecondsSince(start);
    bool plainAccepts = true;
    for (int k = 0; k < kBatch; ++k)
        plainAccepts = plainAccepts && plain(options);
    std::vector<double> ratios;
    double checkSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        start = std::chrono::steady_clock::now();
        for (int k = 0; k < kBatch; ++k)
        {
            const GGraphFFTOptionsDlg::RangeCheck result = logic.CheckRestrictedRange();
            checkAccepts = checkAccepts && result.key == nullptr;
        }
        const double check = BenchSecondsSince(start);

        start = std::chrono::steady_clock::now();
        for (int k = 0; k < kBatch; ++k)
        {
            const bool holds = plain(options);
            benchmark::DoNotOptimize(holds);
            plainAccepts = plainAccepts && holds;
        }
        const double pass = BenchSecondsSince(start);
        checkSeconds += check;
        plainSeconds += pass;
        if (pass > 0.0)
            ratios.push_back(check / pass);
    }
    const double ratio = BenchMedian(ratios);
    const double goal = rows >= 1000000 ? kGoalAt1M : kGoalAt10k;
    const double checks = double(state.iterations()) * kBatch;
    state.counters["check/search"] = ratio;
    state.counters["first_check_us"] = 1e6 * firstCheckSeconds;
    std::printf("FFT restricted-range check on %lld rows: %.1f ns (the first %.4f ms), the plain search %.1f ns; "
                "median ratio of %zu batches %.2f (goal <= %.1f)\n",
                static_cast<long long>(rows), 1e9 * checkSeconds / checks, 1000.0 * firstCheckSeconds,
                1e9 * plainSeconds / checks, ratios.size(), ratio, goal);
    // A range between two rows holds none: both refuse it.
    SGUIGraphFFTOptions empty = options;
    empty.selectedRegionFrom = 0.001 * double(rows / 2) + 0.0002;
    empty.selectedRegionTo = empty.selectedRegionFrom + 0.0005;
    GGraphFFTOptionsDlg emptyLogic;
    emptyLogic.Initialize(nullptr, &empty);
    const bool emptyRefused = emptyLogic.CheckRestrictedRange().key != nullptr && !plain(empty);
    if (!checkAccepts || !plainAccepts)
        state.SkipWithError("the check and the plain search do not agree that the range holds rows");
    else if (!emptyRefused)
        state.SkipWithError("the check or the plain search took a range between two rows");
    CheckBenchGoal(state, "BM_FFTRestrictedRangeCheckBesidePlainSearch/" + std::to_string(rows), ratio, goal);
    world->DeleteAllChildren();
}
BENCHMARK(BM_FFTRestrictedRangeCheckBesidePlainSearch)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMicrosecond);
}   // namespace
