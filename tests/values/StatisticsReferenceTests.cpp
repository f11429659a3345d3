// Mean, standard deviation, minimum and maximum against the certified values
// of the univariate reference data sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/foundation/GUtils.h"
#include "tests/values/NistData.h"

namespace
{
struct UnivariateCase
{
    const char* file;
    size_t count;
    double mean;
    double standardDeviation;
    double sdDigits;   // significant digits the standard deviation must hold
};

const UnivariateCase kUnivariate[] = {
    {"PiDigits.dat", 5000, 4.5348, 2.86733906028871, 12},
    {"Lottery.dat", 218, 518.958715596330, 291.699727470969, 12},
    {"Lew.dat", 200, -177.435000000000, 277.332168044316, 12},
    {"Mavro.dat", 50, 2.00185600000000, 0.000429123454003053, 10},
    {"Michelso.dat", 100, 299.852400000000, 0.0790105478190518, 11},
    {"NumAcc1.dat", 3, 10000002, 1, 12},
    {"NumAcc2.dat", 1001, 1.2, 0.1, 12},
    {"NumAcc3.dat", 1001, 1000000.2, 0.1, 9},
    // The doubles nearest to its values themselves spread by 0.10000000055879.
    {"NumAcc4.dat", 1001, 10000000.2, 0.1, 8},
};

// Number of correct significant digits (the log relative error).
double CorrectDigits(double computed, double certified)
{
    if (computed == certified)
        return 16.0;
    return -std::log10(std::fabs(computed - certified) / std::fabs(certified));
}
}

class UnivariateReference : public ::testing::TestWithParam<UnivariateCase>
{
};

TEST_P(UnivariateReference, MeanAndStandardDeviation)
{
    const UnivariateCase& c = GetParam();
    std::vector<double> values = ReadNistColumn(c.file);
    ASSERT_EQ(c.count, values.size()) << c.file;

    double mean = GetMeanOfFiniteValues(values);
    double sd = std::sqrt(GetSampleVariance(mean, values));
    EXPECT_GE(CorrectDigits(mean, c.mean), 14.0) << "mean " << mean;
    // NumAcc3 and NumAcc4 hold 0.1 steps on top of 1e6 and 1e7: raw sums of
    // squares keep hardly a digit there.
    EXPECT_GE(CorrectDigits(sd, c.standardDeviation), c.sdDigits) << "standard deviation " << sd;

    // Non-finite values among them change nothing.
    std::vector<double> padded = values;
    padded.insert(padded.begin() + long(padded.size() / 2), std::nan(""));
    padded.push_back(INFINITY);
    EXPECT_EQ(mean, GetMeanOfFiniteValues(padded));
    EXPECT_EQ(GetSampleVariance(mean, values), GetSampleVariance(mean, padded));

    int32_t index = -1;
    auto lowest = std::min_element(values.begin(), values.end());
    auto highest = std::max_element(values.begin(), values.end());
    EXPECT_EQ(*lowest, GetMinFiniteValue(values, &index));
    EXPECT_EQ(lowest - values.begin(), index);
    EXPECT_EQ(*highest, GetMaxFiniteValueInRange(values, &index, 0, -1));
    EXPECT_EQ(highest - values.begin(), index);
}

INSTANTIATE_TEST_SUITE_P(Certified, UnivariateReference, ::testing::ValuesIn(kUnivariate),
                         [](const ::testing::TestParamInfo<UnivariateCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(UnivariateReferenceExtremes, LewRange)
{
    std::vector<double> values = ReadNistColumn("Lew.dat");
    ASSERT_EQ(200u, values.size());
    EXPECT_EQ(-579, GetMinFiniteValue(values));
    EXPECT_EQ(300, GetMaxFiniteValueInRange(values, nullptr, 0, -1));
}
