// A calibration equation applied to 16,384 raw readings one call a point,
// 64 times a pass, as the collection threads call it on the readings of a
// batch, beside the same formula written inline.  The readings and results
// stay in the processor's cache, so the figures are the calls' own work,
// not the memory's speed, which moved with the machine's load (over
// 1,000,000 readings the ratio to the call gave 0.76-1.50 for the same
// code).
// "ratio" is the equation's time over the inline formula's, printed: the
// inline loop is vectorised over the whole array, while the collection
// threads calibrate one point a call through the equation.  The goal sets
// the equation against the same formula called one point a call through a
// pointer, the median of the passes' ratios.
// Both sides must give the same values, and the calls must allocate nothing
// (counted where the address sanitizer does not own the allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLDataCalibMotion.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELMORA_BENCH_COUNTS_ALLOCATIONS 0
#else
#define KELMORA_BENCH_COUNTS_ALLOCATIONS 1
#endif

#if KELMORA_BENCH_COUNTS_ALLOCATIONS
namespace
{
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// These replace the global pair, so malloc and free do match; the compiler
// judges the inlined calls as if the library's operators were in use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace
{
constexpr size_t kPoints = 16384;
constexpr int kRepeats = 64;

long AllocationsSoFar()
{
#if KELMORA_BENCH_COUNTS_ALLOCATIONS
    return gAllocations.load(std::memory_order_relaxed);
#else
    return -1;
#endif
}

CalibrationRecord Record(int32_t type, std::vector<double> k, const wchar_t* idName, const wchar_t* units)
{
    CalibrationRecord record;
    record.EquationType = type;
    record.Coefficients = std::move(k);
    record.IDName = idName;
    record.Units = units;
    return record;
}

// The equation under test, its raw readings and the inline formula.
struct Case
{
    const char* name;
    CalibrationRecord record;
    double rawLow;
    double rawHigh;
    // The goal: at most this many times the formula called a point.
    double goalOverCall;
};

Case MakeCase(int which)
{
    switch (which)
    {
    case 0:
        return {"linear", Record(1, {0.25, 2.0}, L"Linear", L"N"), 0.0, 5.0, 1.4};
    case 1:
        return {"Steinhart-Hart", Record(12, {1.129241e-3, 2.341077e-4, 8.775468e-8}, L"Thermistor", L"C"), 0.1, 4.9, 2.0};
    default:
        return {"motion", Record(13, {}, L"MD", L"m"), 0.001, 0.03, 2.0};
    }
}

// The inline formulas, with the guards the equations have; the motion
// formula reads the air temperature at every point, as the equation must.
double InlineValue(int which, double x, const GPreferences* prefs)
{
    switch (which)
    {
    case 0:
        return std::isfinite(x) ? 2.0 * x + 0.25 : x;
    case 1:
    {
        if (!(x > 0.0 && x < 5.0))
            return std::nan("");
        const double l = std::log(x * 15000.0 / (5.0 - x));
        return 1.0 / (1.129241e-3 + 2.341077e-4 * l + 8.775468e-8 * l * l * l) - 273.15;
    }
    default:
        return std::isfinite(x) ? (0.6 * prefs->GetTemperatureForUnits() + 331.0) * x * 0.5 : x;
    }
}

// The same formula called one point a call through a pointer, as the
// collection threads call the equation: the call's cost without the
// equation's own work around it.
__attribute__((noinline, aligned(64))) double CalledValue(int which, double x, const GPreferences* prefs)
{
    return InlineValue(which, x, prefs);
}
double (*volatile gCalledValue)(int, double, const GPreferences*) = &CalledValue;

// The three timed loops, each a function of its own at a fixed alignment:
// where a loop of calls a few nanoseconds long lands moved its figure with
// every change of the code around it (the linear equation 0.75-1.58 against
// the call).
__attribute__((noinline, aligned(64))) void EquationPasses(GMBLDataCalibration* through, const double* raw, double* out)
{
    for (int r = 0; r < kRepeats; ++r)
    {
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = through->CalibrateData(raw[i], false, 0.0);
        benchmark::ClobberMemory();
    }
}

__attribute__((noinline, aligned(64))) void InlinePasses(int which, const double* raw, double* out,
                                                         const GPreferences* prefs)
{
    for (int r = 0; r < kRepeats; ++r)
    {
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = InlineValue(which, raw[i], prefs);
        benchmark::ClobberMemory();
    }
}

__attribute__((noinline, aligned(64))) void CalledPasses(double (*call)(int, double, const GPreferences*), int which,
                                                         const double* raw, double* out, const GPreferences* prefs)
{
    for (int r = 0; r < kRepeats; ++r)
    {
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = call(which, raw[i], prefs);
        benchmark::ClobberMemory();
    }
}

void BM_CalibrateDataBesideInlineFormula(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const int which = int(state.range(0));
    const Case c = MakeCase(which);
    std::unique_ptr<GMBLDataCalibration> calibration(GMBLDataCalibration::CreateCalibration(c.record, nullptr));
    std::vector<double> raw(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        raw[i] = c.rawLow + (c.rawHigh - c.rawLow) * double((i * 7919) % kPoints) / double(kPoints);
    std::vector<double> equation(kPoints), plain(kPoints), called(kPoints);
    const GPreferences* prefs = GetAppBrain()->GetPreferences();
    GMBLDataCalibration* through = calibration.get();

    using Clock = std::chrono::steady_clock;
    Clock::duration equationTime{}, plainTime{}, calledTime{};
    // Each pass's equation over its call, the two timed a moment apart.
    std::vector<double> overCalls;
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = AllocationsSoFar();
        const Clock::time_point start = Clock::now();
        EquationPasses(through, raw.data(), equation.data());
        const Clock::time_point middle = Clock::now();
        allocations += AllocationsSoFar() - before;
        InlinePasses(which, raw.data(), plain.data(), prefs);
        const Clock::time_point end = Clock::now();
        CalledPasses(gCalledValue, which, raw.data(), called.data(), prefs);
        const Clock::time_point last = Clock::now();
        benchmark::DoNotOptimize(equation.data());
        benchmark::DoNotOptimize(plain.data());
        benchmark::DoNotOptimize(called.data());
        benchmark::ClobberMemory();
        equationTime += middle - start;
        plainTime += end - middle;
        calledTime += last - end;
        if (last > end)
            overCalls.push_back(std::chrono::duration<double>(middle - start) / std::chrono::duration<double>(last - end));
    }
    size_t differing = 0;
    for (size_t i = 0; i < kPoints; ++i)
    {
        if (!(std::fabs(equation[i] - plain[i]) <= 1e-12 * std::fabs(plain[i])) || !(std::fabs(called[i] - plain[i]) <= 1e-12 * std::fabs(plain[i])))
            ++differing;
    }
    const double calls = double(state.iterations()) * double(kPoints) * kRepeats;
    const double equationNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(equationTime).count());
    const double plainNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(plainTime).count());
    const double calledNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(calledTime).count());
    const double ratio = plainNs > 0 ? equationNs / plainNs : 0.0;
    const double overCall = BenchMedian(overCalls);
    state.counters["equation_ns"] = calls > 0 ? equationNs / calls : 0.0;
    state.counters["inline_ns"] = calls > 0 ? plainNs / calls : 0.0;
    state.counters["called_ns"] = calls > 0 ? calledNs / calls : 0.0;
    state.counters["ratio"] = ratio;
    state.counters["ratio_to_call"] = overCall;
    if (AllocationsSoFar() >= 0)
        state.counters["allocations_per_point"] = calls > 0 ? double(allocations) / calls : 0.0;
    std::printf("CalibrateData, %s: %.2f ns a point, inline %.2f ns (ratio %.2f), the formula called a point %.2f "
                "ns; ratio to the call %.2f (goal <= %.2f); allocations during the calls: %s\n",
                c.name, calls > 0 ? equationNs / calls : 0.0, calls > 0 ? plainNs / calls : 0.0, ratio,
                calls > 0 ? calledNs / calls : 0.0, overCall, c.goalOverCall,
                AllocationsSoFar() >= 0 ? std::to_string(allocations).c_str() : "not counted under a sanitizer");
    if (differing > 0)
        state.SkipWithError("the equation and the inline formula give different values");
    else if (allocations > 0)
        state.SkipWithError("the equation allocated memory while calibrating");
    CheckBenchGoal(state, std::string("BM_CalibrateDataBesideInlineFormula/") + c.name + " against the formula called",
                   overCall, c.goalOverCall);
}
// 0 linear, 1 Steinhart-Hart, 2 motion.
// A fixed count of passes: the goal is checked once, on the measured run.
BENCHMARK(BM_CalibrateDataBesideInlineFormula)->ArgName("equation")->Arg(0)->Arg(1)->Arg(2)->Iterations(31);
}  // namespace
