// The restricted-range check of the FFT graph options' OK over a base
// column of N = 10^4 and 10^6 rows (the range from a tenth to nine tenths of
// it), beside one plain pass over the same values that finds the range's
// first and last rows.  Both must find that the range holds rows.  Goal:
// ratio <= 2.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "core/graphs/GUIGraphFFT.h"

namespace
{
constexpr double kGoal = 2.0;

// One pass: the first row at or above from, and the row that to reaches.
bool PlainRangeHoldsRows(const std::vector<double>& values, double from, double to)
{
    int64_t first = -1;
    int64_t last = -1;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (first < 0 && from <= values[i])
            first = int64_t(i);
        if (to <= values[i])
        {
            last = int64_t(i);
            break;
        }
    }
    if (last < 0)
        last = int64_t(values.size()) - 1;
    return first < 0 || first < last;
}

void BM_FFTRestrictedRangeCheckBesideOnePass(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    const int64_t rows = state.range(0);
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    GColumn* signal = run->NewColumn(L"Signal");
    time->SetUnits(L"s");
    std::vector<double> values;
    values.reserve(size_t(rows));
    for (int64_t i = 0; i < rows; ++i)
    {
        values.push_back(0.001 * double(i));
        time->AppendValue(values.back());
        signal->AppendValue(double(i % 17));
    }
    SGUIGraphFFTOptions options = GetDefaultSGUIGraphFFTOptions();
    options.baseColumnName = time->GetNameWithUnits();
    options.columnIDs = {signal->GetID()};
    options.selectedRegion = true;
    options.selectedRegionFrom = 0.0001 * double(rows);
    options.selectedRegionTo = 0.0009 * double(rows);
    GGraphFFTOptionsDlg logic;
    logic.Initialize(nullptr, &options);

    // Both sides in every iteration: the iteration count follows both.
    bool checkAccepts = true;
    bool plainAccepts = true;
    double checkSeconds = 0.0, plainSeconds = 0.0;
    // The first check after the column was filled learns its order: timed
    // apart, before the runs, as is one untimed plain pass, so that no N
    // (the smallest least of all) counts a one-time cost in its mean.
    auto start = std::chrono::steady_clock::now();
    checkAccepts = logic.CheckRestrictedRange().key == nullptr;
    const double firstCheckSeconds = BenchSecondsSince(start);
    plainAccepts = PlainRangeHoldsRows(values, options.selectedRegionFrom, options.selectedRegionTo);
    for (auto _ : state)
    {
        start = std::chrono::steady_clock::now();
        const GGraphFFTOptionsDlg::RangeCheck result = logic.CheckRestrictedRange();
        checkSeconds += BenchSecondsSince(start);
        checkAccepts = checkAccepts && result.key == nullptr;

        start = std::chrono::steady_clock::now();
        const bool holds = PlainRangeHoldsRows(values, options.selectedRegionFrom, options.selectedRegionTo);
        benchmark::DoNotOptimize(holds);
        plainSeconds += BenchSecondsSince(start);
        plainAccepts = plainAccepts && holds;
    }
    const double ratio = checkSeconds / plainSeconds;
    state.counters["check/pass"] = ratio;
    state.counters["first_check_us"] = 1e6 * firstCheckSeconds;
    std::printf("FFT restricted-range check on %lld rows: %.4f ms (the first %.4f ms), one plain pass %.4f ms; "
                "ratio %.2f (goal <= %.0f)\n",
                static_cast<long long>(rows), 1000.0 * checkSeconds / double(state.iterations()),
                1000.0 * firstCheckSeconds, 1000.0 * plainSeconds / double(state.iterations()), ratio, kGoal);
    // A range between two rows holds none: both refuse it.
    SGUIGraphFFTOptions empty = options;
    empty.selectedRegionFrom = 0.001 * double(rows / 2) + 0.0002;
    empty.selectedRegionTo = empty.selectedRegionFrom + 0.0005;
    GGraphFFTOptionsDlg emptyLogic;
    emptyLogic.Initialize(nullptr, &empty);
    const bool emptyRefused = emptyLogic.CheckRestrictedRange().key != nullptr &&
                              !PlainRangeHoldsRows(values, empty.selectedRegionFrom, empty.selectedRegionTo);
    if (!checkAccepts || !plainAccepts)
        state.SkipWithError("the check and the plain pass do not agree that the range holds rows");
    else if (!emptyRefused)
        state.SkipWithError("the check or the plain pass took a range between two rows");
    CheckBenchGoal(state, "BM_FFTRestrictedRangeCheckBesideOnePass/" + std::to_string(rows), ratio, kGoal);
    world->DeleteAllChildren();
}
BENCHMARK(BM_FFTRestrictedRangeCheckBesideOnePass)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}   // namespace
