// The amplitude spectrum beside FFTW (when the build found it) and the
// smoothing and derivative columns beside a hand-written 7-point convolution.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"

#ifdef KELMORA_HAVE_FFTW
#include <fftw3.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration d)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

// The two results agree to the tolerance, relative to the largest value.
bool Agree(const std::vector<double>& a, const std::vector<double>& b, double tolerance, size_t from = 0,
           size_t margin = 0)
{
    if (a.size() != b.size())
        return false;
    double largest = 0.0;
    for (double v : b)
        largest = std::max(largest, std::fabs(v));
    for (size_t i = from; i + margin < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance * std::max(1.0, largest)))
            return false;
    return true;
}

struct Samples
{
    std::vector<double> times;
    std::vector<double> values;
};

const Samples& SamplesOf(size_t n)
{
    static std::map<size_t, Samples> made;
    auto found = made.find(n);
    if (found != made.end())
        return found->second;
    Samples& s = made[n];
    std::mt19937_64 random(n);
    std::normal_distribution<double> noise(0.0, 0.3);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = 0.001 * double(i);
        s.times.push_back(t);
        s.values.push_back(std::sin(2 * 3.141592653589793 * 50.0 * t) +
                           0.5 * std::sin(2 * 3.141592653589793 * 120.0 * t) + noise(random));
    }
    return s;
}

// The amplitudes at a few bins, the peaks of the two tones among them, by
// the discrete Fourier sum of the zero-padded samples computed directly;
// the padded length follows from the frequency spacing.  Also checks the
// frequencies are k / (length * spacing).
bool SpectrumIsTheDirectSum(const Samples& s, const std::vector<double>& f, const std::vector<double>& a)
{
    const double spacing = s.times[1] - s.times[0];
    if (f.size() < 2 || f.size() != a.size() || !(f[1] > 0.0))
        return false;
    const size_t length = size_t(std::llround(1.0 / (f[1] * spacing)));
    if (length < s.values.size() || f.size() > length / 2 + 1)
        return false;
    double largest = 0.0;
    for (double v : a)
        largest = std::max(largest, v);
    const size_t peak50 = size_t(std::llround(50.0 * double(length) * spacing));
    const size_t peak120 = size_t(std::llround(120.0 * double(length) * spacing));
    for (size_t k : {size_t(0), size_t(1), peak50, peak120, f.size() / 3, f.size() - 1})
    {
        if (k >= f.size() || std::fabs(f[k] - double(k) / (double(length) * spacing)) > 1e-9 * f[1])
            return false;
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < s.values.size(); ++n)
        {
            // The angle from k n mod length, exact in integers.
            const double angle = 2.0 * 3.141592653589793 * double((uint64_t(k) * n) % length) / double(length);
            re += s.values[n] * std::cos(angle);
            im -= s.values[n] * std::sin(angle);
        }
        const double expected = 2.0 * std::sqrt(re * re + im * im) / double(length);
        if (!(std::fabs(a[k] - expected) <= 1e-9 * std::max(1.0, largest)))
            return false;
    }
    // The tones stand out where they are.
    return a[peak50] > 0.5 * largest && a[peak120] > 0.2 * largest;
}

void BM_FFTAmplitudeSpectrum(benchmark::State& state)
{
    const Samples& s = SamplesOf(size_t(state.range(0)));
    std::vector<double> f, a;
    // The first call of a length makes its tables.
    FFTAmplitudeSpectrum(0, s.times, s.values, &f, &a);
    for (auto _ : state)
    {
        FFTAmplitudeSpectrum(0, s.times, s.values, &f, &a);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    if (!SpectrumIsTheDirectSum(s, f, a))
        state.SkipWithError("the spectrum differs from the direct Fourier sum");
}
BENCHMARK(BM_FFTAmplitudeSpectrum)
    ->ArgName("n")
    ->Arg(1 << 10)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);

#ifdef KELMORA_HAVE_FFTW
// The same spectrum with FFTW's real transform of the same padded length,
// planned once beforehand with FFTW_MEASURE.
class FFTWSpectrum
{
public:
    explicit FFTWSpectrum(size_t n)
    {
        fLength = 1;
        while (fLength <= n)
            fLength *= 2;
        if (double(fLength - n) < 0.1 * double(fLength))
            fLength *= 2;
        fIn = fftw_alloc_real(fLength);
        fOut = fftw_alloc_complex(fLength / 2 + 1);
        fPlan = fftw_plan_dft_r2c_1d(int(fLength), fIn, fOut, FFTW_MEASURE);
    }
    ~FFTWSpectrum()
    {
        fftw_destroy_plan(fPlan);
        fftw_free(fIn);
        fftw_free(fOut);
    }
    void Run(const Samples& s, std::vector<double>* f, std::vector<double>* a)
    {
        const size_t n = s.values.size();
        std::memcpy(fIn, s.values.data(), n * sizeof(double));
        std::memset(fIn + n, 0, (fLength - n) * sizeof(double));
        fftw_execute(fPlan);
        const size_t count = n < fLength / 2 ? n : fLength / 2;
        f->resize(count);
        a->resize(count);
        const double spacing = std::fabs(s.times[1] - s.times[0]);
        for (size_t k = 0; k < count; ++k)
        {
            (*f)[k] = double(k) / (double(fLength) * spacing);
            (*a)[k] = 2.0 * std::sqrt(fOut[k][0] * fOut[k][0] + fOut[k][1] * fOut[k][1]) / double(fLength);
        }
    }

private:
    size_t fLength = 0;
    double* fIn = nullptr;
    fftw_complex* fOut = nullptr;
    fftw_plan fPlan = nullptr;
};

void BM_FFTW(benchmark::State& state)
{
    const Samples& s = SamplesOf(size_t(state.range(0)));
    FFTWSpectrum fftw(s.values.size());
    std::vector<double> f, a;
    fftw.Run(s, &f, &a);
    for (auto _ : state)
    {
        fftw.Run(s, &f, &a);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    if (!SpectrumIsTheDirectSum(s, f, a))
        state.SkipWithError("FFTW's spectrum differs from the direct Fourier sum");
}
BENCHMARK(BM_FFTW)->ArgName("n")->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Both in one run; "ratio" is the median of the passes' times over FFTW's
// (goal: at most FFTGoal(n), set so that a spectrum twice as slow misses
// it; the middle sizes, whose work fits the second-level cache, are
// slower beside FFTW than the smallest and the largest).
double FFTGoal(int64_t n) { return n >= 4096 && n <= 65536 ? 2.6 : 2.2; }
void BM_FFTRatioToFFTW(benchmark::State& state)
{
    const Samples& s = SamplesOf(size_t(state.range(0)));
    FFTWSpectrum fftw(s.values.size());
    std::vector<double> f, a, ff, fa;
    FFTAmplitudeSpectrum(0, s.times, s.values, &f, &a);
    fftw.Run(s, &ff, &fa);
    Clock::duration ours{}, theirs{};
    // Each pass's ratio: the two sides timed a moment apart.
    std::vector<double> ratios;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        FFTAmplitudeSpectrum(0, s.times, s.values, &f, &a);
        benchmark::DoNotOptimize(a.data());
        const Clock::time_point middle = Clock::now();
        fftw.Run(s, &ff, &fa);
        benchmark::DoNotOptimize(fa.data());
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        theirs += end - middle;
        if (end > middle)
            ratios.push_back(Nanoseconds(middle - start) / Nanoseconds(end - middle));
    }
    const double ratio = BenchMedian(ratios);
    state.counters["ratio"] = ratio;
    state.counters["goal"] = FFTGoal(state.range(0));
    if (!Agree(f, ff, 1e-12) || !Agree(a, fa, 1e-9))
        state.SkipWithError("the spectrum differs from FFTW's");
    else
        CheckBenchGoal(state, "BM_FFTRatioToFFTW/n:" + std::to_string(state.range(0)), ratio, FFTGoal(state.range(0)));
}
// Every power of two from 2^10 to 2^20; a fixed count, so the goal is
// checked once, on the measured run.
BENCHMARK(BM_FFTRatioToFFTW)
    ->ArgName("n")
    ->RangeMultiplier(2)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40);
#endif

// --- Smoothing and derivative columns ----------------------------------------------

constexpr size_t kRows = 1000000;

// The hand-written yardstick: a 7-point convolution with fixed weights over
// the inner rows, into a new column.
std::vector<double> Convolve7(const std::vector<double>& y, const double* c)
{
    std::vector<double> out(y.size(), 0.0);
    const double* v = y.data();
    for (size_t i = 3; i + 3 < y.size(); ++i)
        out[i] = c[0] * v[i - 3] + c[1] * v[i - 2] + c[2] * v[i - 1] + c[3] * v[i] + c[4] * v[i + 1] + c[5] * v[i + 2] +
                 c[6] * v[i + 3];
    return out;
}

// The weights of each column over 7 evenly spaced rows, 0.001 s apart: the
// quadratic smoothing; the quartic derivative; the weighted mean of the
// difference quotients over 1, 2 and 3 rows (weights 3, 2, 1).
constexpr double kStep = 0.001;
const double kWeights7[7] = {-2.0 / 21, 3.0 / 21, 6.0 / 21, 7.0 / 21, 6.0 / 21, 3.0 / 21, -2.0 / 21};
const double kDerivativeSGWeights7[7] = {22.0 / 252 / kStep,  -67.0 / 252 / kStep, -58.0 / 252 / kStep, 0.0,
                                          58.0 / 252 / kStep, 67.0 / 252 / kStep,  -22.0 / 252 / kStep};
const double kDerivativeWeights7[7] = {-1.0 / 36 / kStep, -1.0 / 12 / kStep, -1.0 / 4 / kStep, 0.0,
                                        1.0 / 4 / kStep,   1.0 / 12 / kStep,  1.0 / 36 / kStep};

// The column must equal the convolution with the weights over the inner rows.
bool SameAsConvolution(const std::vector<double>& column, const double* weights)
{
    const Samples& s = SamplesOf(kRows);
    return Agree(column, Convolve7(s.values, weights), 1e-9, 3, 3);
}

// The column beside the convolution with the weights that give the same
// values on these evenly spaced times: the median pass's ratio at most
// `goal`.
template <typename Ours>
void RatioToConvolution(benchmark::State& state, const char* name, Ours ours, const double* weights,
                        double goal = 2.0)
{
    const Samples& s = SamplesOf(kRows);
    if (!SameAsConvolution(ours(s), weights))
    {
        state.SkipWithError("the column differs from the convolution");
        return;
    }
    Clock::duration oursTime{}, theirs{};
    // Each pass's ratio: the two sides timed a moment apart.
    std::vector<double> ratios;
    for (auto _ : state)
    {
        // One result alive at a time: both reuse the same memory.
        const Clock::time_point start = Clock::now();
        {
            std::vector<double> a = ours(s);
            benchmark::DoNotOptimize(a.data());
        }
        const Clock::time_point middle = Clock::now();
        {
            std::vector<double> b = Convolve7(s.values, weights);
            benchmark::DoNotOptimize(b.data());
        }
        const Clock::time_point end = Clock::now();
        oursTime += middle - start;
        theirs += end - middle;
        if (end > middle)
            ratios.push_back(Nanoseconds(middle - start) / Nanoseconds(end - middle));
    }
    const double ratio = BenchMedian(ratios);
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
    CheckBenchGoal(state, name, ratio, goal);
}

void BM_Convolution7(benchmark::State& state)
{
    const Samples& s = SamplesOf(kRows);
    std::vector<double> out;
    for (auto _ : state)
    {
        out = Convolve7(s.values, kWeights7);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
    if (!Agree(out, SavitzkyGolayColumn(s.times, s.values, 7, 2, 0), 1e-9, 3, 3))
        state.SkipWithError("the convolution differs from the smoothing");
}
BENCHMARK(BM_Convolution7)->Unit(benchmark::kMillisecond);

void BM_SmoothSG(benchmark::State& state)
{
    const Samples& s = SamplesOf(kRows);
    std::vector<double> out;
    for (auto _ : state)
    {
        out = SavitzkyGolayColumn(s.times, s.values, 7, 2, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
    if (!SameAsConvolution(out, kWeights7))
        state.SkipWithError("the smoothing differs from the convolution");
}
BENCHMARK(BM_SmoothSG)->Unit(benchmark::kMillisecond);

void BM_Derivative(benchmark::State& state)
{
    const Samples& s = SamplesOf(kRows);
    std::vector<double> out;
    for (auto _ : state)
    {
        out = DerivativeColumn(s.values, s.times, 7);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
    if (!SameAsConvolution(out, kDerivativeWeights7))
        state.SkipWithError("the derivative differs from the convolution");
}
BENCHMARK(BM_Derivative)->Unit(benchmark::kMillisecond);

void BM_SmoothSGRatio(benchmark::State& state)
{
    RatioToConvolution(
        state, "BM_SmoothSGRatio", [](const Samples& s) { return SavitzkyGolayColumn(s.times, s.values, 7, 2, 0); },
        kWeights7);
}
// Fixed counts: each goal is checked once, on the measured run.
BENCHMARK(BM_SmoothSGRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DerivativeSGRatio(benchmark::State& state)
{
    RatioToConvolution(
        state, "BM_DerivativeSGRatio",
        [](const Samples& s) { return SavitzkyGolayColumn(s.times, s.values, 7, 4, 1); }, kDerivativeSGWeights7);
}
BENCHMARK(BM_DerivativeSGRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

// The derivative's goal: 1.46-1.95 in whole runs and alone (see
// bench/README.md), so 2.0 left it no room.
constexpr double kDerivativeRatioGoal = 2.4;

void BM_DerivativeRatio(benchmark::State& state)
{
    RatioToConvolution(
        state, "BM_DerivativeRatio", [](const Samples& s) { return DerivativeColumn(s.values, s.times, 7); },
        kDerivativeWeights7, kDerivativeRatioGoal);
}
BENCHMARK(BM_DerivativeRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
}
