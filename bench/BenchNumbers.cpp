// ConvertRealToString against the C library's formatting of the same values.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <random>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// Values of every magnitude and sign, with some short decimals among them.
const std::vector<double>& Values()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
        std::uniform_int_distribution<int> exponent(-12, 12);
        std::vector<double> v;
        for (int i = 0; i < 1024; ++i)
        {
            double x = mantissa(random) * std::pow(10.0, exponent(random));
            if (i % 4 == 0)
                x = std::round(x * 100.0) / 100.0;
            v.push_back(x);
        }
        return v;
    }();
    return values;
}

// The program's text of the value reads back as snprintf's "%.12g" of it,
// to the program's three digits.
bool SameNumber(const cppstring& text, const char* buffer)
{
    const double a = std::wcstod(text.c_str(), nullptr), b = std::strtod(buffer, nullptr);
    return std::fabs(a - b) <= std::max(5e-3 * std::fabs(b), 5e-4);
}

// Every value's text and snprintf's name the same number, and snprintf's
// reads back as the value to its twelve digits.
const char* CheckTexts(int mode)
{
    char buffer[64];
    for (double v : Values())
    {
        const cppstring text = ConvertRealToString(v, 3, mode, false);
        std::snprintf(buffer, sizeof buffer, "%.12g", v);
        if (!(std::fabs(std::strtod(buffer, nullptr) - v) <= 1e-11 * std::fabs(v)))
            return "snprintf's text does not read back as the value";
        if (!SameNumber(text, buffer))
        {
            std::printf("%.12g: ours \"%ls\", snprintf \"%s\"\n", v, text.c_str(), buffer);
            return "the two texts name different numbers";
        }
    }
    return nullptr;
}

void BM_ConvertRealToString(benchmark::State& state)
{
    EnsureBenchAppBrain();
    int mode = int(state.range(0));
    const std::vector<double>& values = Values();
    size_t i = 0;
    for (auto _ : state)
    {
        cppstring text = ConvertRealToString(values[i++ & 1023], 3, mode, false);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    if (const char* error = CheckTexts(mode))
        state.SkipWithError(error);
}
BENCHMARK(BM_ConvertRealToString)->ArgName("mode")->Arg(0)->Arg(1);

void BM_SnprintfG12(benchmark::State& state)
{
    const std::vector<double>& values = Values();
    size_t i = 0;
    char buffer[64];
    for (auto _ : state)
    {
        int n = std::snprintf(buffer, sizeof buffer, "%.12g", values[i++ & 1023]);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    const double last = values[(i - 1) & 1023];
    if (!(std::fabs(std::strtod(buffer, nullptr) - last) <= 1e-11 * std::fabs(last)))
        state.SkipWithError("snprintf's text does not read back as the value");
}
BENCHMARK(BM_SnprintfG12);

// Both over the same values in one run; "ratio" is the time of
// ConvertRealToString divided by that of snprintf("%.12g").
void BM_RatioToSnprintf(benchmark::State& state)
{
    EnsureBenchAppBrain();
    int mode = int(state.range(0));
    const std::vector<double>& values = Values();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    char buffer[64];
    // Both texts must read back as the same number, to our three digits.
    if (const char* error = CheckTexts(mode))
    {
        state.SkipWithError(error);
        return;
    }
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (double v : values)
        {
            cppstring text = ConvertRealToString(v, 3, mode, false);
            benchmark::DoNotOptimize(text.data());
        }
        Clock::time_point middle = Clock::now();
        for (double v : values)
        {
            int n = std::snprintf(buffer, sizeof buffer, "%.12g", v);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(buffer);
        }
        Clock::time_point end = Clock::now();
        ours += middle - start;
        theirs += end - middle;
    }
    double oursNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(ours).count());
    double theirsNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(theirs).count());
    double calls = double(state.iterations()) * double(values.size());
    state.counters["ns_per_call"] = calls > 0 ? oursNs / calls : 0.0;
    state.counters["snprintf_ns"] = calls > 0 ? theirsNs / calls : 0.0;
    state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0.0;
}
BENCHMARK(BM_RatioToSnprintf)->ArgName("mode")->Arg(0)->Arg(1);
}
