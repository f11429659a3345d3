// Histogram binning and the FFT entry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{
// Runs histogram() through a table of cases, then checks its bin limit and the ComputeFFT entry.
// One parameterised test compares the returned pair, bin centres and counts, with the expected
// columns of a case. Edges lie at start + k * width, a value on an edge belongs to the bin above
// it, and empty bins between the outermost values stay in the result with count 0. Input that
// cannot be binned gives two empty columns.
struct HistogramCase
{
    const char* name;
    double width;
    double start;
    std::vector<double> values;
    std::vector<double> centres;
    std::vector<double> counts;
};

class Histograms : public ::testing::TestWithParam<HistogramCase>
{
};
}

TEST_P(Histograms, BinsOnTheGridThroughTheStart)
{
    const HistogramCase& c = GetParam();
    const auto result = histogram(c.width, c.start, c.values);
    // Centres are computed values and get a tolerance; counts must match exactly.
    EXPECT_TRUE(ColumnsNear(c.centres, result.first, 1e-12));
    EXPECT_EQ(c.counts, result.second);
}

// The start fixes the grid's phase, not its lower end: width 2 and start 10 put edges at 0, 2 and
// 4, so 0.5 and 1.5 share centre 1, while 4.0 opens the bin centred on 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Histograms,
    ::testing::Values(
        HistogramCase{"LargestOnAnEdge", 1, 0, {0.5, 1.5, 1.7, 3.0}, {0.5, 1.5, 2.5, 3.5}, {1, 2, 0, 1}},
        HistogramCase{"OffsetStart", 1, 0.25, {0.5, 1.5, 1.7, 3.0}, {0.75, 1.75, 2.75}, {1, 2, 1}},
        HistogramCase{"NegativeWidth", -1, 0.25, {0.5, 1.5, 1.7, 3.0}, {0.75, 1.75, 2.75}, {1, 2, 1}},
        HistogramCase{"StartAboveTheValues", 2, 10, {0.5, 1.5, 3.9, 4.0}, {1, 3, 5}, {2, 1, 1}},
        HistogramCase{"AllEqual", 1, 0, {2, 2, 2}, {2.5}, {3}},
        HistogramCase{
            "NegativeValues", 0.5, 0, {-1.2, -0.3, 0.1, NAN, INFINITY}, {-1.25, -0.75, -0.25, 0.25}, {1, 0, 1, 1}},
        // Within w/1e9 below an edge a value counts in the bin above it.
        HistogramCase{"JustBelowAnEdge", 1, 0, {0.2, 2.0 - 1e-12, 2.0 - 1e-6}, {0.5, 1.5, 2.5}, {1, 1, 1}},
        HistogramCase{"Empty", 1, 0, {}, {}, {}}, HistogramCase{"NoFiniteValue", 1, 0, {NAN, -INFINITY}, {}, {}},
        HistogramCase{"ZeroWidth", 0, 0, {1, 2}, {}, {}}, HistogramCase{"NaNWidth", NAN, 0, {1, 2}, {}, {}},
        HistogramCase{"InfiniteStart", 1, INFINITY, {1, 2}, {}, {}},
        HistogramCase{"TooManyBins", 1e-5, 0, {0, 1.0}, {}, {}}),
    [](const ::testing::TestParamInfo<HistogramCase>& info) { return std::string(info.param.name); });

TEST(Histogram, JustBelowTheBinLimit)
{
    // 99999 bins are allowed: values 0 and 99998.5 with width 1.
    const auto result = histogram(1, 0, {0, 99998.5});
    ASSERT_EQ(99999u, result.first.size());
    EXPECT_EQ(1.0, result.second.front());
    EXPECT_EQ(1.0, result.second.back());
    EXPECT_TRUE(histogram(1, 0, {0, 99999.0}).first.empty());   // 100000 bins
}

TEST(ComputeFFT, NeedsTwoValuesOfEach)
{
    EXPECT_TRUE(ComputeFFT({0.0}, {1.0, 2.0}, 0).first.empty());
    EXPECT_TRUE(ComputeFFT({0.0, 1.0}, {1.0}, 3).second.empty());
    const auto result = ComputeFFT({0, 0.5, 1.0, 1.5}, {1, 0, 1, 0}, 0);
    std::vector<double> f, a;
    // The entry must give exactly what the spectrum routine gives for the same input and a first
    // argument of 0.
    FFTAmplitudeSpectrum(0, {0, 0.5, 1.0, 1.5}, {1, 0, 1, 0}, &f, &a);
    EXPECT_EQ(f, result.first);
    EXPECT_EQ(a, result.second);
    EXPECT_EQ(4u, result.first.size());
}
