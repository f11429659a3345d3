// The amplitude spectrum, its transform and its helpers, against a direct
// transform computed in extended precision.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/math/GNumericalMethods.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{
// Without the L suffix the constant would first be rounded to double, and the reference would lose
// the extra digits wherever long double is wider.
const long double kPiL = 3.141592653589793238462643383279502884L;

std::vector<double> Times(size_t n, double spacing, double start = 0.0)
{
    std::vector<double> t(n);
    // Each time is a product and not a running sum, so rounding does not build up. A negative
    // spacing gives falling times.
    for (size_t i = 0; i < n; ++i)
        t[i] = start + double(i) * spacing;
    return t;
}

// 2|X_k|/N for k < count by the defining sum, the samples zero-padded to N;
// every stride-th bin and the last (NaN elsewhere).
std::vector<double> DirectAmplitudes(const std::vector<double>& x, uint32_t length, size_t count, size_t stride)
{
    // The angles repeat after a full turn, so one table of length entries serves all the bins. Bin
    // k uses entry j * k modulo length for sample j.
    std::vector<long double> c(length), s(length);
    for (uint32_t r = 0; r < length; ++r)
    {
        const long double angle = 2.0L * kPiL * (long double)r / (long double)length;
        c[r] = std::cos(angle);
        s[r] = std::sin(angle);
    }
    std::vector<double> amplitudes(count, NAN);
    for (size_t k = 0; k < count; ++k)
    {
        if (k % stride != 0 && k + 1 != count)
            continue;
        long double re = 0.0L, im = 0.0L;
        size_t index = 0;
        // The sum stops at the last real sample because the padding adds only zeros, yet the
        // result is still divided by the padded length. One subtraction keeps the index in range
        // because k is below length. For length 8 and k = 3 the index runs 0, 3, 6, 1, 4, 7, 2, 5.
        for (size_t j = 0; j < x.size(); ++j)
        {
            re += x[j] * c[index];
            im += x[j] * s[index];
            index += k;
            if (index >= length)
                index -= length;
        }
        amplitudes[k] = double(2.0L * std::sqrt(re * re + im * im) / (long double)length);
    }
    return amplitudes;
}

// The function must return void, because a failed ASSERT leaves it with a plain return.
void ExpectSpectrumMatches(const std::vector<double>& x, double spacing, uint32_t expectedLength, size_t expectedCount)
{
    std::vector<double> f, a;
    FFTAmplitudeSpectrum(0, Times(x.size(), spacing), x, &f, &a);
    ASSERT_EQ(expectedCount, a.size());
    ASSERT_EQ(expectedCount, f.size());
    // The larger transforms are checked on a sample of their bins.
    const std::vector<double> reference = DirectAmplitudes(x, expectedLength, expectedCount, x.size() > 4000 ? 7 : 1);
    double peak = 0.0;
    for (double r : reference)
        if (!std::isnan(r))
            peak = std::max(peak, r);
    for (size_t k = 0; k < expectedCount; ++k)
    {
        // The frequency step is one over the padded length times the spacing. It is checked for
        // all the bins, also those whose amplitude was left out of the reference.
        ASSERT_DOUBLE_EQ(double(k) / (expectedLength * spacing), f[k]) << "bin " << k;
        if (std::isnan(reference[k]))
            continue;
        // The tolerance is relative to the bin, but not to less than a millionth of the peak. Bins
        // that nearly cancel hold mostly rounding noise. With a peak of 1 an almost empty bin may
        // still be off by 1e-15.
        const double floor = std::max(reference[k], 1e-6 * peak);
        ASSERT_LE(std::fabs(a[k] - reference[k]), 1e-9 * floor) << "bin " << k << " of " << x.size();
    }
}

// In the table below, the bins are the smaller of the sample count and half the length: 100
// samples give 128 / 2 = 64, while 1000 samples with length 2048 give 1000. The length is not
// always the next power of two, since 120 samples take 256 and not 128.
struct SizeCase
{
    size_t samples;
    uint32_t length;   // the transform length
    size_t bins;
};

// Lengths of odd and even powers of two, below and above the tiled
// reordering and the blocked stages.
const SizeCase kSizes[] = {
    {2, 4, 2},          {3, 4, 2},          {7, 8, 4},           {100, 128, 64},
    {120, 256, 120},    {128, 256, 128},    {300, 512, 256},     {1000, 2048, 1000},
    {1500, 2048, 1024}, {5000, 8192, 4096}, {9000, 16384, 8192}, {17000, 32768, 16384},
};
}

class SpectrumSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(SpectrumSizes, RandomSamplesMatchTheDirectTransform)
{
    const SizeCase& c = GetParam();
    // The sample count is the seed, so each size gets the same data in each run. The reference is
    // computed from the same samples, so their exact values do not matter.
    std::mt19937_64 random(c.samples);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(c.samples);
    for (double& v : x)
        v = uniform(random);
    ExpectSpectrumMatches(x, 0.01, c.length, c.bins);
}

TEST_P(SpectrumSizes, SinesMatchTheDirectTransform)
{
    const SizeCase& c = GetParam();
    std::vector<double> x(c.samples);
    for (size_t i = 0; i < c.samples; ++i)
        x[i] = 3.0 * std::sin(0.37 * double(i)) + 0.5 * std::cos(1.9 * double(i) + 0.2) + 1.25;
    ExpectSpectrumMatches(x, 0.25, c.length, c.bins);
}

// The sample count becomes the test name, such as n100. Names must be unique within the suite, so
// a second row with the same sample count would need another naming rule.
INSTANTIATE_TEST_SUITE_P(Lengths, SpectrumSizes, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return "n" + std::to_string(info.param.samples);
                         });

TEST(Spectrum, BinsAndFrequenciesOfHundredSamples)
{
    std::vector<double> f, a;
    FFTAmplitudeSpectrum(0, Times(100, 0.01), std::vector<double>(100, 1.0), &f, &a);
    ASSERT_EQ(64u, f.size());
    EXPECT_DOUBLE_EQ(0.0, f[0]);
    // One hundred samples are padded to 128, so the step is 1 / (128 * 0.01) = 0.78125, and the
    // last bin is 63 steps up.
    EXPECT_DOUBLE_EQ(0.78125, f[1]);
    EXPECT_DOUBLE_EQ(49.21875, f[63]);
    // The constant's own term is doubled too: 2 * 100 / 128.
    EXPECT_NEAR(200.0 / 128.0, a[0], 1e-13);
}

TEST(Spectrum, DecreasingTimesGiveTheSameSpacing)
{
    std::vector<double> x(50);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.8 * double(i));
    std::vector<double> f1, a1, f2, a2;
    FFTAmplitudeSpectrum(0, Times(50, 0.125), x, &f1, &a1);
    // The times run from 10 downwards, and the spacing is taken without its sign. Both spacings
    // are exact in doubles, so the results are compared for equality and not within a tolerance.
    FFTAmplitudeSpectrum(0, Times(50, -0.125, 10.0), x, &f2, &a2);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(a1, a2);
}

TEST(Spectrum, OnlyTheCommonSamplesCount)
{
    std::vector<double> f, a;
    // With 100 common samples there are 64 bins. Counting all 120 values would give 120, so the
    // size shows which count was used.
    FFTAmplitudeSpectrum(0, Times(100, 0.01), std::vector<double>(120, 1.0), &f, &a);
    EXPECT_EQ(64u, a.size());
}

TEST(Spectrum, NothingHappensWithoutTwoSamplesOrOutputs)
{
    const std::vector<double> before = {7.0};
    std::vector<double> f = before, a = before;
    FFTAmplitudeSpectrum(0, {0.0}, {1.0}, &f, &a);
    EXPECT_EQ(before, f);
    EXPECT_EQ(before, a);
    // Three times but only one value leave a single common sample, so nothing is written here
    // either.
    FFTAmplitudeSpectrum(0, {0.0, 1.0, 2.0}, {1.0}, &f, &a);
    EXPECT_EQ(before, a);
    // Both outputs must be given. Without the amplitudes the frequencies stay untouched as well.
    FFTAmplitudeSpectrum(0, {0.0, 1.0}, {1.0, 2.0}, &f, nullptr);
    EXPECT_EQ(before, f);
}

TEST(Spectrum, EqualFirstTimesKeepTheOutputsAndNaNSpacingEmptiesThem)
{
    const std::vector<double> before = {7.0, 8.0};
    std::vector<double> f = before, a = before;
    // The spacing comes from the first two times alone. Here it is zero although the third time
    // differs, and the old contents stay.
    FFTAmplitudeSpectrum(0, {1.0, 1.0, 2.0}, {1.0, 2.0, 3.0}, &f, &a);
    EXPECT_EQ(before, f);
    EXPECT_EQ(before, a);
    // The vectors still hold the old values here, so this shows that a NaN spacing clears them,
    // unlike a zero one.
    FFTAmplitudeSpectrum(0, {NAN, 1.0, 2.0}, {1.0, 2.0, 3.0}, &f, &a);
    EXPECT_TRUE(f.empty());
    EXPECT_TRUE(a.empty());
}

TEST(Spectrum, OneMissingSampleMakesEveryAmplitudeNaN)
{
    std::vector<double> x(40, 1.0);
    // One NaN is a term of the sum for each bin, and NaN times even a zero factor is NaN, so no
    // bin escapes.
    x[17] = NAN;
    std::vector<double> f, a;
    FFTAmplitudeSpectrum(0, Times(40, 1.0), x, &f, &a);
    ASSERT_FALSE(a.empty());
    for (double v : a)
        EXPECT_TRUE(std::isnan(v));
}

TEST(Spectrum, TrendRemovalLeavesNothingOfALine)
{
    std::vector<double> t = Times(64, 0.5, 3.0), x(64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 4.0 - 2.5 * t[i];
    std::vector<double> f, a;
    // Without the trend removal the line from -3.5 downwards would fill the low bins. With it,
    // only rounding noise may remain.
    FFTAmplitudeSpectrum(kFFTRemoveLinearTrend, t, x, &f, &a);
    ASSERT_EQ(64u, a.size());
    for (double v : a)
        EXPECT_NEAR(0.0, v, 1e-12);
    // The caller's data stay as they were.
    EXPECT_DOUBLE_EQ(4.0 - 2.5 * 3.0, x[0]);
}

TEST(Spectrum, WindowFromTheSettingsIsApplied)
{
    std::vector<double> t = Times(64, 1.0), x(64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.9 * double(i)) + 2.0;
    std::vector<double> windowed = x;
    FFTApplyWindow(&windowed);   // the shipped setting names Hann
    std::vector<double> hann = x;
    FFTApplyWindow(&hann, L"Hann");
    EXPECT_EQ(hann, windowed);

    std::vector<double> f, a, fw, aw;
    // The flag must do the same as windowing the samples by hand and then taking a plain spectrum.
    // The comparison is exact, so an extra scaling for the window would fail it.
    FFTAmplitudeSpectrum(kFFTApplyWindow, t, x, &fw, &aw);
    FFTAmplitudeSpectrum(0, t, hann, &f, &a);
    EXPECT_EQ(a, aw);
}

// At sample 4 of 16, halfway up the rising side, Hann gives 0.5 * (1 - cos(pi / 2)) = 0.5,
// Bartlett 4 / 8 = 0.5 and Welch 1 - (4 / 8)^2 = 0.75.
struct WindowCase
{
    const wchar_t* name;
    double quarter;   // the weight at n/4 of 16 samples
};

class Windows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(Windows, StartAtZeroAndReachOneHalfWay)
{
    std::vector<double> v(16, 2.0);
    FFTApplyWindow(&v, GetParam().name);
    EXPECT_DOUBLE_EQ(0.0, v[0]);
    // The weight is exactly 1 at index n / 2, so the window divides by n and not by n - 1, which
    // would put the centre at 7.5. It follows that only the first sample is zero, while the last
    // keeps some weight.
    EXPECT_DOUBLE_EQ(2.0, v[8]);
    EXPECT_NEAR(2.0 * GetParam().quarter, v[4], 1e-15);
    EXPECT_NEAR(v[4], v[12], 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Windows,
                         ::testing::Values(WindowCase{L"Hann", 0.5}, WindowCase{L"Bartlett", 0.5},
                                           WindowCase{L"Welch", 0.75}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::to_string(info.index); });

TEST(Spectrum, UnknownWindowNamesLeaveTheValues)
{
    const std::vector<double> values = {1.0, 2.0, 3.0, 4.0};
    // The name must match exactly: another case or a trailing space makes it unknown, and the
    // values then pass through without a window or an error.
    for (const wchar_t* name : {L"hann", L"", L"Hamming", L"Welch "})
    {
        std::vector<double> v = values;
        FFTApplyWindow(&v, name);
        EXPECT_EQ(values, v);
    }
}

TEST(Spectrum, CopyGivesTheSpacingAndTheCommonSamples)
{
    double spacing = -1.0;
    std::vector<double> t, v;
    // Only two values are given, so the third time is dropped. The spacing is positive although
    // the times fall.
    FFTCopyDataAndInterpolate({5.0, 4.5, 4.0}, {1.0, 2.0}, &spacing, &t, &v);
    EXPECT_DOUBLE_EQ(0.5, spacing);
    EXPECT_EQ((std::vector<double>{5.0, 4.5}), t);
    EXPECT_EQ((std::vector<double>{1.0, 2.0}), v);

    // Equal times report a spacing of zero to the caller, but the output times are not touched.
    std::vector<double> keptT = {9.0}, keptV = {9.0};
    FFTCopyDataAndInterpolate({1.0, 1.0}, {1.0, 2.0}, &spacing, &keptT, &keptV);
    EXPECT_EQ(0.0, spacing);
    EXPECT_EQ((std::vector<double>{9.0}), keptT);
}

TEST(Spectrum, PackingPadsToTheTransformLength)
{
    struct Case
    {
        size_t n;
        uint32_t length;
        uint32_t padding;
    };
    // The padding is the number of zero samples added, so the sample count plus the padding is the
    // length. For 120 samples it is 136, as the length goes past 128 to 256.
    for (const Case& c : {Case{100, 128, 28}, Case{120, 256, 136}, Case{128, 256, 128}, Case{3, 4, 1}})
    {
        std::vector<double> v(c.n);
        for (size_t i = 0; i < c.n; ++i)
            v[i] = double(i) + 1.0;
        uint32_t length = 0, padding = 0;
        FFTPackComplexAndPad(&v, &length, &padding);
        EXPECT_EQ(c.length, length) << c.n;
        EXPECT_EQ(c.padding, padding) << c.n;
        // The vector holds pairs of a real and an imaginary part, hence twice the length. Sample i
        // moves to index 2 * i, and each odd index is zero because the input is real.
        ASSERT_EQ(2 * size_t(c.length), v.size());
        for (size_t i = 0; i < c.length; ++i)
        {
            EXPECT_EQ(i < c.n ? double(i) + 1.0 : 0.0, v[2 * i]);
            EXPECT_EQ(0.0, v[2 * i + 1]);
        }
    }
}

TEST(Spectrum, NextPowerOfTwoIsStrictlyAbove)
{
    // A power of two itself moves on to the next one. Zero is the answer for input that is not
    // positive and for 2^31, whose next power 2^32 does not fit in 32 bits.
    const std::pair<int64_t, uint32_t> cases[] = {{-3, 0},
                                                  {0, 0},
                                                  {1, 2},
                                                  {2, 4},
                                                  {3, 4},
                                                  {100, 128},
                                                  {128, 256},
                                                  {1000000, 1048576},
                                                  {(int64_t(1) << 31) - 1, 1u << 31},
                                                  {int64_t(1) << 31, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, NextPowerOfTwoAbove(c.first)) << c.first;
}

TEST(Spectrum, ComplexTransformMatchesTheDefiningSum)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (uint32_t count : {1u, 2u, 4u, 8u, 32u, 256u, 512u, 8192u})
    {
        std::vector<double> buffer(2 * size_t(count));
        for (double& v : buffer)
            v = uniform(random);
        // The transform overwrites its buffer, so the reference sum needs this copy.
        const std::vector<double> input = buffer;
        FFTComplexInPlace(buffer.data(), count);
        // A handful of bins by the defining sum, positive kernel sign.
        for (uint32_t k : {0u, 1u, count / 3, count / 2, count - 1})
        {
            // For a count of 1 the list still contains bin 1, which does not exist.
            if (k >= count)
                continue;
            long double re = 0.0L, im = 0.0L;
            for (uint32_t j = 0; j < count; ++j)
            {
                // Reducing j * k modulo count keeps the angle below one turn, where the sine and
                // cosine are most accurate, and does not change their values.
                const long double angle = 2.0L * kPiL * (long double)((uint64_t(j) * k) % count) / count;
                const long double c = std::cos(angle), s = std::sin(angle);
                re += input[2 * j] * c - input[2 * j + 1] * s;
                im += input[2 * j] * s + input[2 * j + 1] * c;
            }
            // The transform is not scaled, so its values and their rounding errors grow with the
            // count, and the tolerance grows with its square root. For 8192 it is about 9e-10.
            EXPECT_NEAR(double(re), buffer[2 * k], 1e-11 * std::sqrt(double(count))) << count << " bin " << k;
            EXPECT_NEAR(double(im), buffer[2 * k + 1], 1e-11 * std::sqrt(double(count))) << count << " bin " << k;
        }
    }
}

TEST(Spectrum, LargestMagnitude)
{
    // A value must be above zero in magnitude to be chosen, so all zeros give -1, just as an empty
    // vector does.
    EXPECT_EQ(-1, IndexOfLargestMagnitude({0.0, 0.0, 0.0}, false));
    EXPECT_EQ(-1, IndexOfLargestMagnitude({}, true));
    // The values -5 and 5 tie in magnitude, and the first of them wins.
    EXPECT_EQ(2, IndexOfLargestMagnitude({0.0, 3.0, -5.0, 5.0}, false));
    EXPECT_EQ(2, IndexOfLargestMagnitude({0.0, 3.0, -5.0, 5.0}, true));
    EXPECT_EQ(0, IndexOfLargestMagnitude({9.0, 3.0, -5.0}, false));
    // The flag leaves out the first element, here the 9, but the index returned still counts from
    // the start of the vector.
    EXPECT_EQ(2, IndexOfLargestMagnitude({9.0, 3.0, -5.0}, true));
    // NaN values are passed over wherever they stand, and a vector of nothing else gives -1.
    EXPECT_EQ(1, IndexOfLargestMagnitude({NAN, 1.0, NAN}, false));
    EXPECT_EQ(-1, IndexOfLargestMagnitude({NAN, NAN}, false));
}
