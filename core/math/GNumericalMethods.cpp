/*
 * Computes amplitude spectra with a power-of-two FFT, smoothing weights through an LU solve, and
 * least-squares fits by Levenberg-Marquardt steps. For a spectrum, samples are optionally
 * detrended and windowed, zero-padded, packed as half as many complex points, transformed by the
 * thread's plan and separated into real-series bins. For a fit, StepWith gets normal equations
 * from a curvature callback, solves them with GaussJordanSolve and keeps or drops the trial
 * coefficients. The free-parameter count and best chi-square live in file-level variables, so a
 * fit must begin with a negative lambda and its steps must not be mixed with another fit's.
 */
#include "core/math/GNumericalMethods.h"
#include "core/foundation/GNumberConstants.h"

#include <array>
#include <cmath>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/foundation/GAssert.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{

// Must stay exactly two adjacent doubles, real part first, because FFTComplexInPlace reinterprets
// the caller's buffer of doubles as an array of these.
struct Complex
{
    double re;
    double im;
};

inline Complex Mul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// --- Transform plan -------------------------------------------------------------
//
// A transform of m complex points (m a power of two) runs as one radix-2
// stage when log2 m is odd, then radix-4 stages, each combining two radix-2
// stages of half-spans h and 2h.  Input in bit-reversed order, output in
// natural order.  The twiddles of each radix-4 stage lie in one contiguous
// run (w, w^2, w^3 for j = 0 .. h-1), and the stages whose groups fit in a
// block run block by block so that their data stays in the cache.

constexpr uint32_t kBlockPoints = 4096;
// A tile has 16 points a side. Tiling takes this many bits from each end of an index, so it starts
// at transforms of 2^8 = 256 points; shorter ones are reversed index by index.
constexpr int kTileBits = 4;

struct Stage
{
    uint32_t half;     // h: groups of 4h points (2h for the radix-2 stage)
    size_t twiddles;   // offset of the stage's run in the twiddle store
};

// Holds the tables for one transform length at a time. Prepare must run first, since the other
// methods read the tables without checking them, and a change of length replaces them all.
// Transform works on any buffer of Points() values; it doesn't need to be the plan's own.
class FFTPlan
{
public:
    void Prepare(uint32_t points);
    uint32_t Points() const { return fPoints; }
    // e^(i pi k / m) for 0 <= k < 2m.
    Complex Root(uint32_t k) const;
    // Runs the stages over data already in bit-reversed order.
    void Transform(Complex* data) const;
    uint32_t BitReverse(uint32_t k) const;
    // z_j = values[2j] + i values[2j+1] into bit-reversed places; values holds 2m doubles.
    void PackBitReversed(const double* values, Complex* data) const;

    // Buffer for FFTAmplitudeSpectrum, which enlarges it when needed. Prepare leaves it alone, so
    // it may be longer than the current transform and its size says nothing about Points().
    std::vector<Complex> work;

private:
    void RunStage(Complex* data, uint32_t count, const Stage& stage) const;

    uint32_t fPoints = 0;
    int fBits = 0;
    bool fRadix2First = false;
    std::vector<Complex> fQuarter;   // e^(i pi k / m), k = 0 .. m/2
    std::vector<Complex> fTwiddles;
    std::vector<Stage> fStages;
    std::vector<uint32_t> fTileReverse;     // kTileBits-bit reversal
    std::vector<uint32_t> fMiddleReverse;   // reversal of the bits between the tiles
};

void FFTPlan::Prepare(uint32_t points)
{
    if (points == fPoints)
        return;
    fPoints = points;
    fBits = 0;
    // Gives log2 of the length only for a power of two, as the callers here pass; 8 points give 3
    // bits.
    while ((uint32_t(1) << fBits) < points)
        ++fBits;

    // The quarter circle from the first octant, the second by symmetry.
    const uint32_t halfPoints = points / 2;
    fQuarter.assign(halfPoints + 1, Complex{1.0, 0.0});
    const uint32_t octant = points / 4;
    for (uint32_t k = 0; k <= halfPoints; ++k)
    {
        if (k <= octant)
        {
            const double angle = kPi * double(k) / double(points);
            fQuarter[k] = {std::cos(angle), std::sin(angle)};
        }
        else
        {
            // Angles past the octant are reflected about 45 degrees, which swaps cosine and sine.
            // With 8 points, entry 3 stands for 3 pi / 8 = pi / 2 - pi / 8, so it is entry 1 with
            // its parts exchanged. The loop runs upward, so the mirror entry is already filled.
            const Complex& mirror = fQuarter[halfPoints - k];
            fQuarter[k] = {mirror.im, mirror.re};
        }
    }

    fStages.clear();
    fTwiddles.clear();
    fRadix2First = (fBits % 2) == 1;
    // 16 points get radix-4 stages with h = 1 and 4; 32 points get the radix-2 stage, then h = 2
    // and 8. The last stage has 4h equal to the length.
    uint32_t half = fRadix2First ? 2 : 1;
    size_t total = 0;
    // The product is taken in 64 bits because h can reach 2^31 for the longest transform; in 32
    // bits four times that wraps to 0 and the loop wouldn't end there.
    for (uint32_t h = half; uint64_t(h) * 4 <= points; h *= 4)
        total += size_t(h) * 3;
    fTwiddles.reserve(total);
    for (; uint64_t(half) * 4 <= points; half *= 4)
    {
        fStages.push_back(Stage{half, fTwiddles.size()});
        // Turns the stage's step of pi / (2h) into steps of the root table. For 16 points and h =
        // 4 the scale is 2, so j = 1 stores roots 2, 4 and 6. The largest index, 3 (h - 1) scale,
        // stays below 2m as Root requires.
        const uint32_t scale = points / (2 * half);
        for (uint32_t j = 0; j < half; ++j)
        {
            fTwiddles.push_back(Root(j * scale));
            fTwiddles.push_back(Root(2 * j * scale));
            fTwiddles.push_back(Root(3 * j * scale));
        }
    }

    fTileReverse.clear();
    fMiddleReverse.clear();
    if (fBits >= 2 * kTileBits)
    {
        auto reverse = [](uint32_t value, int bits) {
            uint32_t r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((value >> b) & 1u) << (bits - 1 - b);
            return r;
        };
        const int middleBits = fBits - 2 * kTileBits;
        fTileReverse.resize(size_t(1) << kTileBits);
        for (uint32_t v = 0; v < fTileReverse.size(); ++v)
            fTileReverse[v] = reverse(v, kTileBits);
        fMiddleReverse.resize(size_t(1) << middleBits);
        for (uint32_t v = 0; v < fMiddleReverse.size(); ++v)
            fMiddleReverse[v] = reverse(v, middleBits);
    }
}

// Folds the half-open full circle onto the stored quarter: the lower half is the negated upper
// half, and the second quadrant is the first with its real part negated. With m = 8, k = 11
// becomes minus entry 3, and k = 6 takes entry 2 with the real sign flipped. A k of 2m or more
// would index outside the table.
Complex FFTPlan::Root(uint32_t k) const
{
    const uint32_t m = fPoints;
    bool negate = false;
    if (k >= m)
    {
        k -= m;
        negate = true;
    }
    Complex r;
    if (k <= m / 2)
        r = fQuarter[k];
    else
    {
        const Complex& q = fQuarter[m - k];
        r = {-q.re, q.im};
    }
    if (negate)
        r = {-r.re, -r.im};
    return r;
}

// Reverses just the low fBits bits: with 8 points, 1 becomes 4 and 4 becomes 1. Applying it twice
// gives the index back, which is what lets FFTComplexInPlace reorder by swaps.
uint32_t FFTPlan::BitReverse(uint32_t k) const
{
    uint32_t r = 0;
    for (int b = 0; b < fBits; ++b)
        r |= ((k >> b) & 1u) << (fBits - 1 - b);
    return r;
}

void FFTPlan::PackBitReversed(const double* values, Complex* data) const
{
    if (fTileReverse.empty())
    {
        for (uint32_t j = 0; j < fPoints; ++j)
            data[BitReverse(j)] = {values[2 * j], values[2 * j + 1]};
        return;
    }
    // j = (a, b, c) with a and c of kTileBits bits goes to (rev c, rev b, rev a):
    // one tile of 16 x 16 points per middle value b.
    const uint32_t tile = uint32_t(1) << kTileBits;
    const int highShift = fBits - kTileBits;
    const uint32_t middleCount = uint32_t(fMiddleReverse.size());
    for (uint32_t b = 0; b < middleCount; ++b)
    {
        const uint32_t middle = fMiddleReverse[b] << kTileBits;
        for (uint32_t a = 0; a < tile; ++a)
        {
            // Leaves the low bits c at zero, so the inner loop reads 16 neighbouring points and
            // spreads them over the 16 places set by the reversed c. With 10 bits, a = 1 and b = c
            // = 0 is point 64, and it lands at place 8.
            const uint32_t source = (a << highShift) | (b << kTileBits);
            const uint32_t low = middle | fTileReverse[a];
            const double* in = values + 2 * size_t(source);
            for (uint32_t c = 0; c < tile; ++c)
                data[(fTileReverse[c] << highShift) | low] = {in[2 * c], in[2 * c + 1]};
        }
    }
}

void FFTPlan::RunStage(Complex* data, uint32_t count, const Stage& stage) const
{
    const uint32_t h = stage.half;
    const Complex* w = fTwiddles.data() + stage.twiddles;
    // count must be a multiple of 4h, or the last group would run past the data. Transform sees to
    // this by passing a block only to stages whose groups fit in it.
    for (uint32_t start = 0; start < count; start += 4 * h)
    {
        Complex* x0 = data + start;
        Complex* x1 = x0 + h;
        Complex* x2 = x1 + h;
        Complex* x3 = x2 + h;
        for (uint32_t j = 0; j < h; ++j)
        {
            // The first radix-2 step joins x0 with x1 and x2 with x3, both using w^2; the second
            // joins those results using w. So x2 carries w and x3 carries w times w^2, which is
            // why x1 takes the second stored twiddle and not the first.
            const Complex u1 = Mul(w[3 * j + 1], x1[j]);
            const Complex u2 = Mul(w[3 * j], x2[j]);
            const Complex u3 = Mul(w[3 * j + 2], x3[j]);
            const Complex a = x0[j];
            const Complex s0 = {a.re + u1.re, a.im + u1.im};
            const Complex d0 = {a.re - u1.re, a.im - u1.im};
            const Complex s1 = {u2.re + u3.re, u2.im + u3.im};
            const Complex d1 = {u2.re - u3.re, u2.im - u3.im};
            // All four inputs were read into locals before this point, so overwriting them in
            // place is fine. The second step's twiddle for the upper half of the span is i w,
            // which gives the plus and minus i d1 terms.
            x0[j] = {s0.re + s1.re, s0.im + s1.im};
            x2[j] = {s0.re - s1.re, s0.im - s1.im};
            // d0 + i d1 and d0 - i d1.
            x1[j] = {d0.re - d1.im, d0.im + d1.re};
            x3[j] = {d0.re + d1.im, d0.im - d1.re};
        }
    }
}

void FFTPlan::Transform(Complex* data) const
{
    const uint32_t m = fPoints;
    if (m < 2)
        return;
    // Stages whose groups fit in a block, block by block; then the rest.
    const uint32_t block = m < kBlockPoints ? m : kBlockPoints;
    // Counts the stages that can run inside one block. For 8192 points the stages have h = 2, 8,
    // 32, 128, 512 and 2048; the first five fit in 4096 points, and the last must see the whole
    // array.
    size_t firstLarge = 0;
    while (firstLarge < fStages.size() && uint64_t(fStages[firstLarge].half) * 4 <= block)
        ++firstLarge;
    for (uint32_t start = 0; start < m; start += block)
    {
        Complex* x = data + start;
        // This stage has to come before the radix-4 ones, whose h starts at 2 in that case and
        // expects pairs already combined. Its twiddles are all 1, so it needs no multiplication.
        if (fRadix2First)
            for (uint32_t j = 0; j < block; j += 2)
            {
                const Complex a = x[j];
                const Complex b = x[j + 1];
                x[j] = {a.re + b.re, a.im + b.im};
                x[j + 1] = {a.re - b.re, a.im - b.im};
            }
        for (size_t s = 0; s < firstLarge; ++s)
            RunStage(x, block, fStages[s]);
    }
    for (size_t s = firstLarge; s < fStages.size(); ++s)
        RunStage(data, m, fStages[s]);
}

// One plan per thread, kept for the next transform of the same size.
FFTPlan& PlanFor(uint32_t points)
{
    // The reference returned is to this one object, so a later call on the same thread with
    // another length changes the tables under anyone still holding it.
    thread_local FFTPlan plan;
    plan.Prepare(points);
    return plan;
}

bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The transform length of n samples.
uint32_t TransformLength(size_t n)
{
    // Lengthens the transform when padding would be under a tenth of it. 900 samples give 1024,
    // since 124 zeros are enough; 1000 samples would leave only 24, so they give 2048. A result of
    // 0 means that no length fits in 32 bits, or that n is 0.
    uint32_t length = NextPowerOfTwoAbove(int64_t(n));
    if (length != 0 && double(length - n) < 0.1 * double(length))
        length = length <= UINT32_MAX / 2 ? length * 2 : 0;
    return length;
}
}

// --- Amplitude spectrum ----------------------------------------------------------

void FFTAmplitudeSpectrum(uint32_t flags, const std::vector<double>& times, const std::vector<double>& values,
                          std::vector<double>* frequencies, std::vector<double>* amplitudes)
{
    if (frequencies == nullptr || amplitudes == nullptr)
        return;
    const size_t n = times.size() < values.size() ? times.size() : values.size();
    if (n < 2)
        return;
    // Only the first two times set the spacing; the bins are right only if the remaining samples
    // are evenly spaced too.
    const double spacing = std::fabs(times[1] - times[0]);
    // This test stands before the clearing, so a zero spacing leaves the caller's earlier results
    // in place, whereas a NaN spacing fails the later test and leaves both empty.
    if (spacing == 0.0)
        return;
    frequencies->clear();
    amplitudes->clear();
    if (!(spacing > 0.0))
        return;

    // The samples, padded with zeros to the transform length N, are read as
    // N/2 complex points; the spectrum of the real samples follows from
    // theirs.
    const uint32_t length = TransformLength(n);
    if (length == 0)
        return;
    // Kept from transform to transform, as the plan is: a long spectrum
    // fills no fresh memory each time.
    thread_local std::vector<double> samples;
    samples.assign(values.begin(), values.begin() + long(n));
    // Must come before the padding: the trend and the window then cover just the real samples, and
    // the zeros added afterwards stay zero.
    FFTPrepareData(flags, times, &samples);
    samples.resize(length, 0.0);

    const uint32_t m = length / 2;
    FFTPlan& plan = PlanFor(m);
    if (plan.work.size() < m)
        plan.work.resize(m);
    Complex* z = plan.work.data();
    plan.PackBitReversed(samples.data(), z);
    plan.Transform(z);

    // No more bins than samples are returned. 900 samples give length 1024 and 512 bins; 1000
    // samples give length 2048 but 1000 bins, not 1024. The bin at half the sampling rate is not
    // among them.
    const size_t count = n < m ? n : m;
    frequencies->resize(count);
    amplitudes->resize(count);
    double* f = frequencies->data();
    double* amp = amplitudes->data();
    const double binWidth = 1.0 / (double(length) * spacing);
    const double scale = 1.0 / double(m);   // 2 |X_k| / N
    for (size_t k = 0; k < count; ++k)
    {
        const Complex zk = z[k];
        // Bin m - k, with the mask turning m into 0 so that bin 0 is paired with itself; the mask
        // works because m is a power of two.
        const Complex zm = z[(m - k) & (m - 1)];
        // Even samples' spectrum E and odd samples' spectrum O.
        const Complex even = {0.5 * (zk.re + zm.re), 0.5 * (zk.im - zm.im)};
        const Complex odd = {0.5 * (zk.im + zm.im), -0.5 * (zk.re - zm.re)};
        const Complex t = Mul(plan.Root(uint32_t(k)), odd);
        const double re = even.re + t.re;
        const double im = even.im + t.im;
        f[k] = double(k) * binWidth;
        amp[k] = std::sqrt(re * re + im * im) * scale;
    }
}

void FFTCopyDataAndInterpolate(const std::vector<double>& times, const std::vector<double>& values, double* spacing,
                               std::vector<double>* timesCopy, std::vector<double>* valuesCopy)
{
    const size_t n = times.size() < values.size() ? times.size() : values.size();
    const double step = n >= 2 ? std::fabs(times[1] - times[0]) : 0.0;
    // Written before the spacing is tested, so the caller can tell from a zero or NaN step that
    // nothing was copied and that the two copies still hold what they held before.
    if (spacing != nullptr)
        *spacing = step;
    if (!(step > 0.0))
        return;
    if (timesCopy != nullptr)
        timesCopy->assign(times.begin(), times.begin() + long(n));
    if (valuesCopy != nullptr)
        valuesCopy->assign(values.begin(), values.begin() + long(n));
}

void FFTPrepareData(uint32_t flags, const std::vector<double>& timesCopy, std::vector<double>* valuesCopy)
{
    if (valuesCopy == nullptr)
        return;
    // The trend goes first: once the window has bent the samples, a straight line could no longer
    // be fitted and taken away cleanly.
    if ((flags & kFFTRemoveLinearTrend) != 0)
        RemoveLinearTrend(timesCopy, valuesCopy);
    if ((flags & kFFTApplyWindow) != 0)
        FFTApplyWindow(valuesCopy);
}

void RemoveLinearTrend(const std::vector<double>& times, std::vector<double>* values)
{
    if (values == nullptr)
        return;
    double slope = 0.0;
    double intercept = 0.0;
    CalculateLinearFitOfVectors(times, *values, &slope, &intercept);
    // Rows without a matching time are left as they are.
    const size_t n = times.size() < values->size() ? times.size() : values->size();
    for (size_t i = 0; i < n; ++i)
        (*values)[i] -= slope * times[i] + intercept;
}

void FFTApplyWindow(std::vector<double>* values) { FFTApplyWindow(values, GetStringByKey(L"IDSX_FFT_WINDOW_TYPE")); }

// Multiplies the samples by the named window. Names are compared exactly, and any other name,
// including a different letter case, leaves the samples unchanged.
void FFTApplyWindow(std::vector<double>* values, const cppstring& windowName)
{
    if (values == nullptr || values->empty())
        return;
    int kind = 0;
    if (windowName == L"Hann")
        kind = 1;
    else if (windowName == L"Bartlett")
        kind = 2;
    else if (windowName == L"Welch")
        kind = 3;
    else
        return;
    const double n = double(values->size());
    const double half = n / 2.0;
    const double twoPi = 6.283185307179586;
    double* v = values->data();
    for (size_t i = 0; i < values->size(); ++i)
    {
        // Runs from -1 at the first sample to just short of 1, so the window begins at 0 but
        // doesn't return to it. For 4 samples r is -1, -0.5, 0, 0.5: Bartlett gives 0, 0.5, 1, 0.5
        // and Welch 0, 0.75, 1, 0.75.
        const double r = (double(i) - half) / half;
        double w = 1.0;
        if (kind == 1)
            w = 0.5 * (1.0 - std::cos(twoPi * double(i) / n));
        else if (kind == 2)
            w = 1.0 - std::fabs(r);
        else
            w = 1.0 - r * r;
        v[i] *= w;
    }
}

void FFTPackComplexAndPad(std::vector<double>* values, uint32_t* length, uint32_t* padding)
{
    if (values == nullptr)
        return;
    const size_t n = values->size();
    const uint32_t total = TransformLength(n);
    // Each real value becomes a complex point with imaginary part 0, so the vector ends with twice
    // as many doubles as the reported length. Three values give length 4, eight doubles and
    // padding 1. When no length fits, the vector comes back empty.
    std::vector<double> packed(size_t(total) * 2, 0.0);
    for (size_t i = 0; i < n && i < total; ++i)
        packed[2 * i] = (*values)[i];
    values->swap(packed);
    if (length != nullptr)
        *length = total;
    if (padding != nullptr)
        *padding = total >= n ? uint32_t(total - n) : 0;
}

// The result is strictly greater than n, so an exact power moves up: 3 gives 4 and 4 gives 8.
// Counting in 64 bits lets an n of 2^31 or more be recognised, and it gives 0 as a negative or
// zero n does.
uint32_t NextPowerOfTwoAbove(int64_t n)
{
    if (n <= 0)
        return 0;
    uint64_t p = 1;
    while (p <= uint64_t(n))
        p <<= 1;
    return p > UINT32_MAX ? 0 : uint32_t(p);
}

// The buffer holds 2 * count doubles as real and imaginary pairs. The transform uses positive
// exponents and applies no scaling, so dividing by count is up to the caller.
void FFTComplexInPlace(double* buffer, uint32_t count)
{
    OSAssert(buffer != nullptr && IsPowerOfTwo(count), "GNumericalMethods", "FFTComplexInPlace", __LINE__);
    if (count < 2)
        return;
    FFTPlan& plan = PlanFor(count);
    Complex* data = reinterpret_cast<Complex*>(buffer);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t j = plan.BitReverse(i);
        // Swaps each pair once; without the test the second visit would undo the first.
        if (i < j)
            std::swap(data[i], data[j]);
    }
    plan.Transform(data);
}

// Returns -1 when there is nothing above zero in magnitude, which covers empty, all-zero and
// all-NaN input. The first of equal magnitudes wins. Skipping the first entry doesn't shift the
// index, which still counts from the start of the vector.
int32_t IndexOfLargestMagnitude(const std::vector<double>& values, bool fromSecond)
{
    int32_t index = -1;
    double largest = 0.0;
    for (size_t i = fromSecond ? 1 : 0; i < values.size(); ++i)
        if (std::fabs(values[i]) > largest)
        {
            largest = std::fabs(values[i]);
            index = int32_t(i);
        }
    return index;
}

// --- Savitzky-Golay ------------------------------------------------------------------

bool SavitskyGolay(double* coefficients, int np, int nl, int nr, int ld, int m)
{
    // A polynomial of degree m has m + 1 unknowns, so the window of nl + nr + 1 points must have
    // at least that many; with fewer the equations would be singular.
    if (coefficients == nullptr || nl < 0 || nr < 0 || np < nl + nr + 1 || np > kSavitzkyGolayMaxPoints || m < 0 ||
        m > kSavitzkyGolayMaxDegree || ld < 0 || ld > m || nl + nr < m)
        return false;

    // Normal equations of the fit: sums of k^p over the window.
    double sums[2 * kSavitzkyGolayMaxDegree + 1];
    for (int p = 0; p <= 2 * m; ++p)
    {
        // This is the term of the centre point, k = 0, which adds 1 to the zeroth power and
        // nothing to the higher ones; both loops start at 1 for that reason.
        double sum = p == 0 ? 1.0 : 0.0;
        for (int k = 1; k <= nr; ++k)
            sum += std::pow(double(k), p);
        for (int k = 1; k <= nl; ++k)
            sum += std::pow(double(-k), p);
        sums[p] = sum;
    }
    GLUMatrix matrix = {};
    for (int r = 1; r <= m + 1; ++r)
        for (int c = 1; c <= m + 1; ++c)
            matrix[r][c] = sums[r + c - 2];
    int pivots[kLUMaxOrder + 1] = {};
    double parity = 1.0;
    luDecomposition(matrix, m + 1, pivots, &parity);
    double b[kLUMaxOrder + 1] = {};
    // Solving for a unit vector yields one column of the inverse, which equals the matching row
    // because the matrix is symmetric. That row is all that's needed for the polynomial's
    // coefficient of power ld.
    b[ld + 1] = 1.0;
    luBackSubstitution(matrix, m + 1, pivots, b);

    for (int k = -nl; k <= nr; ++k)
    {
        double sum = b[1];
        double power = 1.0;
        for (int j = 1; j <= m; ++j)
        {
            power *= double(k);
            sum += b[j + 1] * power;
        }
        // Weights run from the leftmost point to the rightmost, and entries past nl + nr are not
        // written. With nl = nr = 1 and m = 1, ld = 0 gives 1/3, 1/3, 1/3 and ld = 1 gives -1/2,
        // 0, 1/2.
        coefficients[k + nl] = sum;
    }
    return true;
}

// Factors the matrix in place, with indexes from 1: the upper factor ends on and above the
// diagonal, the lower one below it with an implied diagonal of ones. pivots records the row swaps
// that luBackSubstitution must repeat, and parity ends as 1 or -1 for an even or odd number of
// swaps.
void luDecomposition(GLUMatrix a, int n, int* pivots, double* parity)
{
    OSAssert(n >= 1 && n <= kLUMaxOrder && pivots != nullptr && parity != nullptr, "GNumericalMethods",
             "luDecomposition", __LINE__);
    double scale[kLUMaxOrder + 1];
    *parity = 1.0;
    for (int i = 1; i <= n; ++i)
    {
        double big = 0.0;
        for (int j = 1; j <= n; ++j)
            if (std::fabs(a[i][j]) > big)
                big = std::fabs(a[i][j]);
        if (!OSAssert(big != 0.0, "GNumericalMethods", "luDecomposition", __LINE__, L"Singular matrix"))
            return;
        scale[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j)
    {
        for (int i = 1; i < j; ++i)
        {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int pivotRow = j;
        for (int i = j; i <= n; ++i)
        {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // Judges a candidate relative to the largest entry of its original row, so that a row
            // written in large units isn't preferred for that alone. Of the rows (1000, 2000) and
            // (1, 1), the first scores 0.5 and the second 1, so the second is the pivot.
            const double merit = scale[i] * std::fabs(sum);
            if (merit >= big)
            {
                big = merit;
                pivotRow = i;
            }
        }
        if (pivotRow != j)
        {
            for (int k = 1; k <= n; ++k)
                std::swap(a[pivotRow][k], a[j][k]);
            *parity = -*parity;
            // Only the row moved down needs its scale again; row j is finished, so its own is not
            // stored.
            scale[pivotRow] = scale[j];
        }
        pivots[j] = pivotRow;
        // Keeps the division below, and the one in luBackSubstitution, from dividing by exactly
        // zero.
        if (a[j][j] == 0.0)
            a[j][j] = kMinRealMagnitude;
        if (j != n)
        {
            const double inverse = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] *= inverse;
        }
    }
}

// Replaces rhs by the solution, given the factors and pivots of luDecomposition. Neither of those
// is changed, so they can serve further right-hand sides.
void luBackSubstitution(const GLUMatrix a, int n, const int* pivots, double* rhs)
{
    int first = 0;
    for (int i = 1; i <= n; ++i)
    {
        const int p = pivots[i];
        double sum = rhs[p];
        // Repeats the row swaps one at a time while substituting forward, so the swaps must be
        // taken in the same order as they were made.
        rhs[p] = rhs[i];
        // first marks the earliest nonzero entry; the products before it would all be zero. This
        // saves most of the work for unit vectors such as SavitskyGolay's.
        if (first != 0)
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * rhs[j];
        else if (sum != 0.0)
            first = i;
        rhs[i] = sum;
    }
    for (int i = n; i >= 1; --i)
    {
        double sum = rhs[i];
        for (int j = i + 1; j <= n; ++j)
            sum -= a[i][j] * rhs[j];
        rhs[i] = sum / a[i][i];
    }
}

// --- Levenberg-Marquardt -----------------------------------------------------------------

namespace
{
// The fit in progress: its number of free parameters and its best chi-square.
int gFitFreeCount = 0;
double gFitBestChiSquare = 0.0;

int CountFree(const int* ia, int ma)
{
    int count = 0;
    for (int j = 0; j < ma; ++j)
        count += ia[j] != 0 ? 1 : 0;
    return count;
}

// The sums over the points; pointModel(i, value, derivatives) gives the
// model at point i (pointing derivatives to its ma partial derivatives),
// false when it has none.  Few parameters are summed in local storage, with
// the same additions in the same order.
template <typename PointModel>
int CurvatureOf(const double* y, const double* sig, int ndata, const int* ia, int ma, double** alpha, double* beta,
                double* chisq, PointModel pointModel)
{
    constexpr int kLocal = 8;
    double local[kLocal] = {};
    std::vector<double> storage;
    const double* scratch = local;
    if (ma > kLocal)
    {
        storage.assign(size_t(ma), 0.0);
        scratch = storage.data();
    }
    std::vector<int> fitted;
    // alpha and beta are packed: row j belongs to the j-th fitted coefficient, not to coefficient
    // j. With ia = 1, 0, 1 the list is 0, 2, so row 1 stands for coefficient 2. ExpandCovariance
    // later undoes this packing.
    for (int l = 0; l < ma; ++l)
        if (ia[l] != 0)
            fitted.push_back(l);
    const int mfit = int(fitted.size());
    for (int j = 0; j < mfit; ++j)
    {
        for (int k = 0; k <= j; ++k)
            alpha[j][k] = 0.0;
        beta[j] = 0.0;
    }
    *chisq = 0.0;
    if (mfit <= kLocal)
    {
        double sums[kLocal][kLocal] = {};
        double gradient[kLocal] = {};
        double chi = 0.0;
        int index[kLocal] = {};
        for (int j = 0; j < mfit; ++j)
            index[j] = fitted[size_t(j)];
        int result = 1;
        for (int i = 0; i < ndata; ++i)
        {
            double value = 0.0;
            const double* derivatives = scratch;
            if (!pointModel(i, &value, &derivatives))
            {
                result = 0;
                break;
            }
            double d[kLocal];
            for (int j = 0; j < mfit; ++j)
                d[j] = derivatives[index[j]];
            // With y = 5, a model value of 3, sigma 2 and one derivative of 4, the weight is 0.25
            // and wt is 1, so alpha grows by 4, beta by 2 and chi-square by 1. A sigma must not be
            // zero.
            const double weight = 1.0 / (sig[i] * sig[i]);
            const double dy = y[i] - value;
            for (int j = 0; j < mfit; ++j)
            {
                const double wt = d[j] * weight;
                for (int k = 0; k <= j; ++k)
                    sums[j][k] += wt * d[k];
                gradient[j] += dy * wt;
            }
            chi += dy * dy * weight;
        }
        // Reached after a failed point too, so on a return of 0 the outputs hold the sums of the
        // points before it and must not be used as a result.
        for (int j = 0; j < mfit; ++j)
        {
            for (int k = 0; k <= j; ++k)
                alpha[j][k] = sums[j][k];
            beta[j] = gradient[j];
        }
        *chisq = chi;
        if (result == 0)
            return 0;
    }
    else
        for (int i = 0; i < ndata; ++i)
        {
            double value = 0.0;
            const double* derivatives = scratch;
            if (!pointModel(i, &value, &derivatives))
                return 0;
            const double weight = 1.0 / (sig[i] * sig[i]);
            const double dy = y[i] - value;
            for (int j = 0; j < mfit; ++j)
            {
                const double wt = derivatives[fitted[size_t(j)]] * weight;
                for (int k = 0; k <= j; ++k)
                    alpha[j][k] += wt * derivatives[fitted[size_t(k)]];
                beta[j] += dy * wt;
            }
            *chisq += dy * dy * weight;
        }
    // Only the lower triangle was summed; the solver reads the full matrix, so the other half is
    // mirrored.
    for (int j = 1; j < mfit; ++j)
        for (int k = 0; k < j; ++k)
            alpha[k][j] = alpha[j][k];
    return 1;
}

// The sums of CurvatureOf over rows of values and of the kFit fitted
// derivatives (d[j][i] at point i), checked as the fit sees them, with the
// same additions in the same order; the sums stay in registers.
template <int kFit>
void SumRows(const double* y, const double* sig, size_t n, const double* values, const double* const* d,
             double** alpha, double* beta, double* chisq)
{
    // With no fitted coefficient the arrays still need one element, as C++ has no arrays of length
    // zero; the loops over kFit then simply don't run.
    constexpr int kSize = kFit > 0 ? kFit : 1;
    double sums[kSize][kSize] = {};
    double gradient[kSize] = {};
    double chi = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        double di[kSize];
        for (int j = 0; j < kFit; ++j)
            di[j] = GFunctionModel::FitDerivative(d[j][i]);
        const double weight = 1.0 / (sig[i] * sig[i]);
        const double dy = y[i] - GFunctionModel::FitValue(values[i]);
        for (int j = 0; j < kFit; ++j)
        {
            const double wt = di[j] * weight;
            for (int k = 0; k <= j; ++k)
                sums[j][k] += wt * di[k];
            gradient[j] += dy * wt;
        }
        chi += dy * dy * weight;
    }
    for (int j = 0; j < kFit; ++j)
    {
        for (int k = 0; k <= j; ++k)
            alpha[j][k] = sums[j][k];
        beta[j] = gradient[j];
    }
    for (int j = 1; j < kFit; ++j)
        for (int k = 0; k < j; ++k)
            alpha[k][j] = alpha[j][k];
    *chisq = chi;
}

#ifdef __SSE2__
// What FitDerivative (or, with failure kFitFailureValue, FitValue) gives of
// each lane.
inline __m128d FitLanes(__m128d v, __m128d failure)
{
    // Clearing the sign bit gives the absolute value. The comparison is false for infinities and
    // also for NaN, so one test sends both to the failure value.
    const __m128d magnitude = _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll)));
    const __m128d finite = _mm_cmple_pd(magnitude, _mm_set1_pd(kLargestFinite));
    return _mm_or_pd(_mm_and_pd(finite, v), _mm_andnot_pd(finite, failure));
}

// SumRows where every sigma is 1.0, over points given in parts in their
// order: the weight is then 1.0 and leaves every product as it is, so that
// with e = (d[0] ... d[kFit - 1], dy) each sum is that of the products
// e[j] * e[k] (k <= j): alpha for j < kFit, beta and chi-square in the row
// of dy.  The products of a row go two at a time, each lane with the
// additions of its own sum in the order of the points.
template <int kFit>
class UnitWeightSums
{
public:
    UnitWeightSums()
    {
        for (int j = 0; j < kE; ++j)
            for (int q = 0; q < kPairs; ++q)
                fSums[j][q] = _mm_setzero_pd();
    }

    // The next n points.
    void Add(const double* y, size_t n, const double* values, const double* const* d)
    {
        __m128d sums[kE][kPairs];
#pragma GCC unroll 16
        for (int j = 0; j < kE; ++j)
#pragma GCC unroll 16
            for (int q = 0; q < kPairs; ++q)
                sums[j][q] = fSums[j][q];
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d failure = _mm_set1_pd(kFitFailureValue);
        // One lane of the two points in e: the products of its point.
        auto addPoint = [&](const __m128d* e, bool high) {
            __m128d pairs[kPairs];
#pragma GCC unroll 16
            for (int q = 0; q < kPairs; ++q)
            {
                const __m128d first = e[2 * q];
                // With an odd number of entries the last pair has no partner and repeats its own
                // value. For kFit = 2 the entries are d0, d1, dy and the pairs are (d0, d1) and
                // (dy, dy); Finish never reads the spare lane.
                const __m128d second = 2 * q + 1 < kE ? e[2 * q + 1] : e[2 * q];
                pairs[q] = high ? _mm_unpackhi_pd(first, second) : _mm_unpacklo_pd(first, second);
            }
#pragma GCC unroll 16
            for (int j = 0; j < kE; ++j)
            {
                const __m128d factor = high ? _mm_unpackhi_pd(e[j], e[j]) : _mm_unpacklo_pd(e[j], e[j]);
#pragma GCC unroll 16
                for (int q = 0; q < kPairs; ++q)
                    if (q <= j / 2)
                        sums[j][q] = _mm_add_pd(sums[j][q], _mm_mul_pd(factor, pairs[q]));
            }
        };
        size_t i = 0;
        __m128d e[kE];
        for (; i + 2 <= n; i += 2)
        {
#pragma GCC unroll 16
            for (int j = 0; j < kFit; ++j)
                e[j] = FitLanes(_mm_loadu_pd(d[j] + i), one);
            e[kFit] = _mm_sub_pd(_mm_loadu_pd(y + i), FitLanes(_mm_loadu_pd(values + i), failure));
            // The lower lane is the earlier point and must go first: floating-point sums depend on
            // their order, and these are meant to match those of SumRows.
            addPoint(e, false);
            addPoint(e, true);
        }
        if (i < n)
        {
#pragma GCC unroll 16
            // An odd last point is loaded with a zero in the upper lane, which is never added.
            // This also lets a block of odd length be followed by another without disturbing the
            // order.
            for (int j = 0; j < kFit; ++j)
                e[j] = FitLanes(_mm_set_sd(d[j][i]), one);
            e[kFit] = _mm_sub_pd(_mm_set_sd(y[i]), FitLanes(_mm_set_sd(values[i]), failure));
            addPoint(e, false);
        }
#pragma GCC unroll 16
        for (int j = 0; j < kE; ++j)
#pragma GCC unroll 16
            for (int q = 0; q < kPairs; ++q)
                fSums[j][q] = sums[j][q];
    }

    void Finish(double** alpha, double* beta, double* chisq) const
    {
        double out[kE][2 * kPairs];
        for (int j = 0; j < kE; ++j)
            for (int q = 0; q < kPairs; ++q)
                _mm_storeu_pd(&out[j][2 * q], fSums[j][q]);
        for (int j = 0; j < kFit; ++j)
        {
            // The lower triangle of the rows before the last is alpha; the last row, that of dy,
            // supplies beta and, at its end, chi-square. The sums themselves stay, as the method
            // is const.
            for (int k = 0; k <= j; ++k)
                alpha[j][k] = out[j][k];
            beta[j] = out[kFit][j];
        }
        for (int j = 1; j < kFit; ++j)
            for (int k = 0; k < j; ++k)
                alpha[k][j] = alpha[j][k];
        *chisq = out[kFit][kFit];
    }

private:
    static constexpr int kE = kFit + 1;
    static constexpr int kPairs = (kE + 1) / 2;
    __m128d fSums[kE][kPairs];
};

template <int kFit>
void SumRowsOfUnitWeights(const double* y, size_t n, const double* values, const double* const* d, double** alpha,
                          double* beta, double* chisq)
{
    UnitWeightSums<kFit> sums;
    sums.Add(y, n, values, d);
    sums.Finish(alpha, beta, chisq);
}

// NaN compares unequal to one, so it counts as a different sigma and sends the caller to the
// weighted sums. An empty range counts as all ones.
bool AllOne(const double* sig, size_t n)
{
    size_t i = 0;
    __m128d other = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    for (; i + 2 <= n; i += 2)
        other = _mm_or_pd(other, _mm_cmpneq_pd(_mm_loadu_pd(sig + i), one));
    bool all = _mm_movemask_pd(other) == 0;
    for (; i < n; ++i)
        all &= sig[i] == 1.0;
    return all;
}
#endif

// SumRows, for unit sigmas by SumRowsOfUnitWeights.
template <int kFit>
void SumRowsOf(const double* y, const double* sig, size_t n, const double* values, const double* const* d,
               double** alpha, double* beta, double* chisq)
{
#ifdef __SSE2__
    if (AllOne(sig, n))
    {
        SumRowsOfUnitWeights<kFit>(y, n, values, d, alpha, beta, chisq);
        return;
    }
#endif
    SumRows<kFit>(y, sig, n, values, d, alpha, beta, chisq);
}

// CurvatureOf for the rows of GFunctionModel::EvaluateRowsAtEach (the value
// row, then `rows` derivative rows).
int CurvatureOfRows(const double* y, const double* sig, size_t n, const int* ia, int ma, const double* results,
                    size_t rows, double** alpha, double* beta, double* chisq)
{
    // Derivatives the model has no tree for are 1.0 at every point.
    static thread_local std::vector<double> ones;
    if (ones.size() < n)
        ones.assign(n, 1.0);
    constexpr int kMostFit = 8;
    const double* d[kMostFit] = {};
    int mfit = 0;
    for (int l = 0; l < ma; ++l)
        if (ia[l] != 0)
        {
            // A ninth fitted coefficient sets the count to 9, which matches no case of the switch
            // and leads to the general path below.
            if (mfit == kMostFit)
            {
                mfit = kMostFit + 1;
                break;
            }
            // Row 0 holds the model values, so the derivative of coefficient l starts at (1 + l)
            // n: with 100 points, coefficient 2 starts at 300. A coefficient without a row uses
            // the shared ones, which therefore must cover n points.
            d[mfit++] = size_t(l) < rows ? results + (1 + size_t(l)) * n : ones.data();
        }
    switch (mfit)
    {
    case 0: SumRowsOf<0>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 1: SumRowsOf<1>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 2: SumRowsOf<2>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 3: SumRowsOf<3>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 4: SumRowsOf<4>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 5: SumRowsOf<5>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 6: SumRowsOf<6>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 7: SumRowsOf<7>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    case 8: SumRowsOf<8>(y, sig, n, results, d, alpha, beta, chisq); return 1;
    default: break;
    }
    // Many fitted coefficients: the sums in memory, one point after another.
    std::vector<double> point(size_t(ma > 0 ? ma : 0), 0.0);
    return CurvatureOf(y, sig, int(n), ia, ma, alpha, beta, chisq, [&](int i, double* value, const double** derivatives) {
        *value = GFunctionModel::FitValue(results[size_t(i)]);
        for (size_t k = 0; k < point.size(); ++k)
            point[k] = k < rows ? GFunctionModel::FitDerivative(results[(1 + k) * n + size_t(i)]) : 1.0;
        *derivatives = point.data();
        return true;
    });
}

#ifdef __SSE2__
// The sums of unit sigmas taken from a user-defined model's rows block by
// block, as CurvatureOfRows takes them from all its rows at once.
struct FusedRows
{
    const double* y;
    const int* fitted;   // the fitted coefficients' indexes
    size_t rows;         // derivative rows the model has
    void* sums;          // UnitWeightSums<kFit>
};

template <int kFit>
void AddBlockOfRows(void* context, size_t start, size_t m, const double* const* rows)
{
    // The context is cast without a check, so kFit must be the same here as in the UnitWeightSums
    // that sums points to; FusedCurvature sets both from one template argument.
    const FusedRows& fused = *static_cast<const FusedRows*>(context);
    // Derivatives the model has no tree for are 1.0 at every point of a block.
    static const std::array<double, GCompiledExpression::kBlockPoints> kOnes = [] {
        std::array<double, GCompiledExpression::kBlockPoints> ones{};
        ones.fill(1.0);
        return ones;
    }();
    const double* d[kFit > 0 ? kFit : 1] = {};
    for (int j = 0; j < kFit; ++j)
    {
        const size_t l = size_t(fused.fitted[j]);
        d[j] = l < fused.rows ? rows[1 + l] : kOnes.data();
    }
    // Only y is advanced by start: the rows passed in cover just this block and begin at its first
    // point. m must not exceed kBlockPoints, the length of the row of ones.
    static_cast<UnitWeightSums<kFit>*>(fused.sums)->Add(fused.y + start, m, rows[0], d);
}

template <int kFit>
bool FusedCurvature(const double* x, const double* y, size_t n, const double* a, const int* fitted,
                    GFunctionModel& model, double** alpha, double* beta, double* chisq)
{
    UnitWeightSums<kFit> sums;
    FusedRows fused{y, fitted, 0, &sums};
    // The model reports its number of derivative rows through fused.rows, which the callback reads
    // back for each block. On false the partial sums are dropped with the local object, and alpha,
    // beta and chisq are untouched, so the caller can start over another way.
    if (!model.VisitRowsAtEach(x, n, a, &fused.rows, &AddBlockOfRows<kFit>, &fused))
        return false;
    sums.Finish(alpha, beta, chisq);
    return true;
}

// CurvatureOfRows of a user-defined model with unit sigmas without its
// rows kept: false, and nothing done, where it cannot be.
bool FusedCurvatureOfUnitWeights(const double* x, const double* y, const double* sig, size_t n, const int* ia,
                                 int ma, const double* a, GFunctionModel& model, double** alpha, double* beta,
                                 double* chisq)
{
    if (!AllOne(sig, n))
        return false;
    int fitted[8] = {};
    int mfit = 0;
    for (int l = 0; l < ma; ++l)
        if (ia[l] != 0)
        {
            // No specialised sums exist for a ninth coefficient, so the caller falls back to
            // keeping the rows.
            if (mfit == 8)
                return false;
            fitted[mfit++] = l;
        }
    switch (mfit)
    {
    case 0: return FusedCurvature<0>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 1: return FusedCurvature<1>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 2: return FusedCurvature<2>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 3: return FusedCurvature<3>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 4: return FusedCurvature<4>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 5: return FusedCurvature<5>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 6: return FusedCurvature<6>(x, y, n, a, fitted, model, alpha, beta, chisq);
    case 7: return FusedCurvature<7>(x, y, n, a, fitted, model, alpha, beta, chisq);
    default: return FusedCurvature<8>(x, y, n, a, fitted, model, alpha, beta, chisq);
    }
}
#endif

// One step of the fit; curvature(a, alpha, beta, chisq) gives the sums at
// the coefficients a.
template <typename Curvature>
int StepWith(const int* ia, int ma, double* a, double** covar, double** alpha, double* chisq, double* lambda,
             double* atry, double* beta, double* da, double** oneda, const Curvature& curvature);
}   // namespace

int ComputeCurvatureMatrix(const double* x, const double* y, const double* sig, int ndata, const double* a,
                           const int* ia, int ma, double** alpha, double* beta, double* chisq, const GFitModel& model)
{
    // One buffer serves all points and isn't cleared between them, so the model must set each of
    // its ma derivatives at every point.
    std::vector<double> derivatives(size_t(ma > 0 ? ma : 1), 0.0);
    return CurvatureOf(y, sig, ndata, ia, ma, alpha, beta, chisq, [&](int i, double* value, const double** d) {
        *d = derivatives.data();
        return model(x[i], a, ma, value, derivatives.data());
    });
}

namespace
{
template <typename Curvature>
int StepWith(const int* ia, int ma, double* a, double** covar, double** alpha, double* chisq, double* lambda,
             double* atry, double* beta, double* da, double** oneda, const Curvature& curvature)
{
    // A negative lambda opens a fit: the starting coefficients get their sums and chi-square, and
    // lambda becomes 0.001. Later calls rely on alpha, beta, a and lambda as the previous call
    // left them, so the caller must pass the same arrays through to the last call, made with
    // lambda 0.
    if (*lambda < 0.0)
    {
        gFitFreeCount = CountFree(ia, ma);
        *lambda = 0.001;
        if (curvature(a, alpha, beta, chisq) == 0)
            return 0;
        gFitBestChiSquare = *chisq;
        for (int j = 0; j < ma; ++j)
            atry[j] = a[j];
    }
    const int mfit = gFitFreeCount;
    for (int j = 0; j < mfit; ++j)
    {
        for (int k = 0; k < mfit; ++k)
            covar[j][k] = alpha[j][k];
        // Damping is applied to the copy only; alpha stays undamped so that a rejected step can be
        // tried again with another lambda. With lambda 0.001 a diagonal entry of 200 becomes
        // 200.2.
        covar[j][j] = alpha[j][j] * (1.0 + *lambda);
        oneda[j][0] = beta[j];
    }
    GaussJordanSolve(covar, mfit, oneda, 0);
    for (int j = 0; j < mfit; ++j)
        da[j] = oneda[j][0];
    // With lambda 0 nothing was damped, so the solve has left the plain inverse in covar, which is
    // the covariance matrix. This closing call only spreads the matrices over all ma coefficients;
    // the coefficients don't move, and alpha is no longer packed afterwards.
    if (*lambda == 0.0)
    {
        ExpandCovariance(covar, ma, ia, mfit);
        ExpandCovariance(alpha, ma, ia, mfit);
        return 1;
    }
    for (int l = 0, j = 0; l < ma; ++l)
    {
        atry[l] = a[l];
        // j advances only at fitted coefficients, as da is packed: with ia = 1, 0, 1 the second
        // step goes to coefficient 2, and coefficient 1 keeps its value.
        if (ia[l] != 0)
            atry[l] += da[j++];
    }
    // covar and da are reused to receive the trial's sums, which is possible only because the step
    // has already been added to atry. If the model fails, a, alpha, beta and lambda remain those
    // of the last accepted step.
    if (curvature(atry, covar, da, chisq) == 0)
        return 0;
    // A NaN chi-square compares false and is rejected like a worse one. Success moves lambda from
    // 0.001 to 0.0001, closer to a Gauss-Newton step; rejection moves it to 0.01, which gives a
    // shorter one.
    if (*chisq < gFitBestChiSquare)
    {
        *lambda *= 0.1;
        gFitBestChiSquare = *chisq;
        for (int j = 0; j < mfit; ++j)
        {
            for (int k = 0; k < mfit; ++k)
                alpha[j][k] = covar[j][k];
            beta[j] = da[j];
        }
        for (int l = 0; l < ma; ++l)
            a[l] = atry[l];
    }
    else
    {
        *lambda *= 10.0;
        *chisq = gFitBestChiSquare;
    }
    // Both outcomes return 1, so the caller learns whether the step helped by comparing chisq with
    // its earlier value, not from the return code.
    return 1;
}
}   // namespace

// covar and alpha need room for ma by ma entries even when fewer coefficients are fitted, since
// the closing call expands them to full size. oneda needs one column per row.
int LevenbergMarquardtStep(const double* x, const double* y, const double* sig, int ndata, double* a, const int* ia,
                           int ma, double** covar, double** alpha, double* chisq, const GFitModel& model,
                           double* lambda, double* atry, double* beta, double* da, double** oneda)
{
    return StepWith(ia, ma, a, covar, alpha, chisq, lambda, atry, beta, da, oneda,
                    [&](const double* at, double** curvature, double* gradient, double* chi2) {
                        return ComputeCurvatureMatrix(x, y, sig, ndata, at, ia, ma, curvature, gradient, chi2, model);
                    });
}

// The returned function refers to the model and doesn't own it, so the model must outlive it. Each
// call evaluates through that same object.
GFitModel MakeFitModel(GFunctionModel& model)
{
    return [&model](double x, const double* parameters, int ma, double* value, double* derivatives) {
        OSAssert(ma >= 0 && uint32_t(ma) == model.numCoefficients && model.coefficients.size() == model.numCoefficients,
                 "GNumericalMethods", "MakeFitModel", __LINE__);
        return model.EvaluateWithDerivatives(x, parameters, value, derivatives) != 0;
    };
}

int LevenbergMarquardtStep(const double* x, const double* y, const double* sig, int ndata, double* a, const int* ia,
                           int ma, double** covar, double** alpha, double* chisq, GFunctionModel& model,
                           double* lambda, double* atry, double* beta, double* da, double** oneda)
{
    return StepWith(ia, ma, a, covar, alpha, chisq, lambda, atry, beta, da, oneda,
                    [&](const double* at, double** curvature, double* gradient, double* chi2) {
                        return ComputeCurvatureMatrix(x, y, sig, ndata, at, ia, ma, curvature, gradient, chi2, model);
                    });
}

int ComputeCurvatureMatrix(const double* x, const double* y, const double* sig, int ndata, const double* a,
                           const int* ia, int ma, double** alpha, double* beta, double* chisq, GFunctionModel& model)
{
    OSAssert(ma >= 0 && uint32_t(ma) == model.numCoefficients && model.coefficients.size() == model.numCoefficients,
             "GNumericalMethods", "MakeFitModel", __LINE__);
    // A user-defined model is evaluated at every point at once.
#ifdef __SSE2__
    if (ndata > 0 && FusedCurvatureOfUnitWeights(x, y, sig, size_t(ndata), ia, ma, a, model, alpha, beta, chisq))
        return 1;
#endif
    // Tried in order: block-wise sums, then all rows at once, then one point at a time. A null
    // result means that the model offers no rows, and MakeFitModel's function takes over; so does
    // a count of zero points, which yields zero sums.
    size_t rows = 0;
    const double* results = ndata > 0 ? model.EvaluateRowsAtEach(x, size_t(ndata), a, &rows) : nullptr;
    if (results != nullptr)
        return CurvatureOfRows(y, sig, size_t(ndata), ia, ma, results, rows, alpha, beta, chisq);
    return ComputeCurvatureMatrix(x, y, sig, ndata, a, ia, ma, alpha, beta, chisq, MakeFitModel(model));
}

// Replaces a by its inverse and b by the solutions, using full pivoting. lastColumn is the index
// of the last right-hand column, not a count, so 0 means one column. The matrix must be invertible
// for the results to be finite.
void GaussJordanSolve(double** a, int n, double** b, int lastColumn)
{
    if (n <= 0)
        return;
    std::vector<int> pivotRows(size_t(n), 0);
    std::vector<int> pivotColumns(size_t(n), 0);
    std::vector<char> used(size_t(n), 0);
    for (int i = 0; i < n; ++i)
    {
        double big = 0.0;
        int row = -1;
        int column = -1;
        for (int j = 0; j < n; ++j)
        {
            if (used[size_t(j)])
                continue;
            // Comparing with >= lets a zero entry be chosen as well, so a row is found as long as
            // one unused entry is a number.
            for (int k = 0; k < n; ++k)
                if (!used[size_t(k)] && std::fabs(a[j][k]) >= big)
                {
                    big = std::fabs(a[j][k]);
                    row = j;
                    column = k;
                }
        }
        if (row < 0)
        {
            // Nothing but NaN left: the first unused place is taken as pivot.
            for (int j = 0; j < n && row < 0; ++j)
                if (!used[size_t(j)])
                    row = column = j;
        }
        used[size_t(column)] = 1;
        // Row swaps bring the pivot onto the diagonal. The matching column swap is not carried out
        // but recorded, and its effect is made good at the end.
        if (row != column)
        {
            for (int l = 0; l < n; ++l)
                std::swap(a[row][l], a[column][l]);
            for (int l = 0; l <= lastColumn; ++l)
                std::swap(b[row][l], b[column][l]);
        }
        pivotRows[size_t(i)] = row;
        pivotColumns[size_t(i)] = column;
        const double inverse = 1.0 / a[column][column];
        // Putting 1 in place of the pivot before scaling builds the inverse in the same storage: a
        // single entry 4 becomes 1 and then 0.25. Clearing a[r][column] below serves the same
        // purpose for the other rows.
        a[column][column] = 1.0;
        for (int l = 0; l < n; ++l)
            a[column][l] *= inverse;
        for (int l = 0; l <= lastColumn; ++l)
            b[column][l] *= inverse;
        for (int r = 0; r < n; ++r)
        {
            if (r == column)
                continue;
            const double factor = a[r][column];
            a[r][column] = 0.0;
            for (int l = 0; l < n; ++l)
                a[r][l] -= a[column][l] * factor;
            for (int l = 0; l <= lastColumn; ++l)
                b[r][l] -= b[column][l] * factor;
        }
    }
    // The recorded swaps are undone on the columns in the reverse of the order in which they
    // arose; any other order would scramble the inverse.
    for (int l = n - 1; l >= 0; --l)
        if (pivotRows[size_t(l)] != pivotColumns[size_t(l)])
            for (int k = 0; k < n; ++k)
                std::swap(a[k][pivotRows[size_t(l)]], a[k][pivotColumns[size_t(l)]]);
}

// Spreads a matrix packed over mfit fitted coefficients to all ma, in place, with zeros for the
// fixed ones. With ia = 1, 0, 1, packed row and column 1 move to place 2, and place 1 is left
// zero.
void ExpandCovariance(double** covar, int ma, const int* ia, int mfit)
{
    for (int i = mfit; i < ma; ++i)
        for (int j = 0; j < ma; ++j)
        {
            covar[i][j] = 0.0;
            covar[j][i] = 0.0;
        }
    int k = mfit - 1;
    // Goes from the last coefficient down. k never exceeds j, so each swap moves a packed row into
    // a place that is still zero, or leaves it where it is, and never disturbs one already placed.
    for (int j = ma - 1; j >= 0; --j)
    {
        if (ia[j] == 0)
            continue;
        for (int i = 0; i < ma; ++i)
            std::swap(covar[i][k], covar[i][j]);
        for (int i = 0; i < ma; ++i)
            std::swap(covar[k][i], covar[j][i]);
        --k;
    }
}
