// Column statistics, row-sequence functions, minimum, maximum and modulo;
// mean and standard deviation against the certified reference values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/math/GMathEngine.h"
#include "tests/numerics/NumericsTestSupport.h"
#include "tests/values/NistData.h"

namespace
{
const double Inf = INFINITY;

class Statistics : public BuiltinTest
{
};

struct ColumnCase
{
    int32_t code;
    std::vector<double> input;
    std::vector<double> expected;
};

struct ScalarCase
{
    int32_t code;
    std::vector<double> input;
    double expected;
};
}

TEST_F(Statistics, ColumnResults)
{
    // The sum is a running total: {1, N, 2} gives 1, 1, 3, so a missing row adds nothing and
    // repeats the total, and an infinity counts as missing. Delta subtracts the last finite value
    // rather than the row directly above: in {3, 1, Inf, 10} the last row is 10 - 1 = 9. The first
    // finite row has no predecessor and stays missing. Smoothing fills a gap from its neighbours,
    // and an empty column becomes one missing row.
    const ColumnCase cases[] = {
        {kNodeSum, {1, N, 2}, {1, 1, 3}},
        {kNodeSum, {-Inf, 4, 0.5}, {0, 4, 4.5}},
        {kNodeSum, {}, {}},
        {kNodeDelta, {1, N, 4}, {N, N, 3}},
        {kNodeDelta, {N, 2, 5}, {N, N, 3}},
        {kNodeDelta, {3, 1, Inf, 10}, {N, -2, N, 9}},
        {kNodeCollapse, {1, N, Inf, 2, -Inf, 3}, {1, 2, 3}},
        {kNodeCollapse, {N}, {}},
        // The width is the document's 7 points; one and two rows are special.
        {kNodeSmoothAve, {5}, {5}},
        {kNodeSmoothAve, {1, 4}, {2.5, 2.5}},
        {kNodeSmoothAve, {}, {N}},
        {kNodeSmoothAve, {2, 2, 2, N, 2}, {2, 2, 2, 2, 2}},
        {kNodeSmoothAve, {N, N, N}, {N, N, N}},
    };
    for (const ColumnCase& c : cases)
    {
        GTreeValue r = Call(c.code, {Column(c.input)});
        // An empty sum must still come back as a column, whereas ScalarResults expects the delta
        // of an empty column to be a number.
        EXPECT_FALSE(r.scalar) << c.code;
        EXPECT_TRUE(ColumnsNear(c.expected, r.values, 1e-14)) << c.code;
    }
    // Missing and infinite rows are ordinary data here, so none of the cases may leave an error
    // text.
    EXPECT_TRUE(Error().empty());
}

TEST_F(Statistics, ScalarResults)
{
    // Missing and infinite rows are dropped before the statistic is taken, so the minimum of {3,
    // N, -Inf, 1, Inf} is 1. An even count averages the two middle values: 1, 2, 3, 4 gives 2.5.
    // The deviation divides by n - 1: the eight values have mean 5 and squared differences adding
    // up to 32, and the root of 32 / 7 is 2.138. A single finite value therefore has no deviation.
    const ScalarCase cases[] = {
        {kNodeMean, {1, 2, N, 6}, 3},
        {kNodeMean, {N, N}, N},
        {kNodeMean, {}, N},
        {kNodeMedian, {1, 3, 2, 4}, 2.5},
        {kNodeMedian, {5, N, 1, 9}, 5},
        {kNodeMedian, {}, N},
        {kNodeMedian, {Inf, N}, N},
        {kNodeStddev, {2, 4, 4, 4, 5, 5, 7, 9}, 2.138089935299395},
        {kNodeStddev, {N, 3, N}, N},
        {kNodeStddev, {3}, N},
        {kNodeMin, {3, N, -Inf, 1, Inf}, 1},
        {kNodeMax, {3, N, -Inf, 1, Inf}, 3},
        {kNodeMin, {}, N},
        {kNodeMax, {N, N}, N},
        {kNodeDelta, {}, N},
    };
    for (const ScalarCase& c : cases)
    {
        GTreeValue r = Call(c.code, {Column(c.input)});
        EXPECT_TRUE(r.scalar) << c.code;
        // Both numbers are wrapped as one-row columns so that an expected missing value goes
        // through the same comparison as in ColumnResults.
        EXPECT_TRUE(ColumnsNear({c.expected}, {r.number}, 1e-14)) << c.code << " " << r.number;
    }
}

TEST_F(Statistics, NumbersStayThemselves)
{
    // These functions accept a plain number and hand it back as a number, where kNodeStddev,
    // kNodeMin and kNodeMax refuse one with a message.
    for (int32_t code : {kNodeSum, kNodeMean, kNodeMedian, kNodeSmoothAve})
    {
        GTreeValue r = Call(code, {Number(4.5)});
        EXPECT_TRUE(r.scalar);
        EXPECT_EQ(4.5, r.number) << code;
        EXPECT_TRUE(std::isnan(Call(code, {Number(N)}).number)) << code;
    }
    EXPECT_EQ(2.0, Call(kNodeCollapse, {Number(2)}).number);
    EXPECT_TRUE(std::isnan(Call(kNodeCollapse, {Number(Inf)}).number));
    // A single number has no earlier row to subtract, so the result is missing, yet this is not
    // reported as an error.
    EXPECT_TRUE(std::isnan(Call(kNodeDelta, {Number(2)}).number));
    EXPECT_TRUE(Error().empty());
}

TEST_F(Statistics, ColumnRequiredMessages)
{
    const std::pair<int32_t, const wchar_t*> cases[] = {{kNodeStddev, L"IDSX_stddev"},
                                                        {kNodeMin, L"IDSX_min"},
                                                        {kNodeMax, L"IDSX_max"},
                                                        {kNodeMin2, L"IDSX_min2"},
                                                        {kNodeMax2, L"IDSX_max2"}};
    for (const auto& c : cases)
    {
        // The error text is global, so it is emptied first and what is read below belongs to this
        // call.
        gEvaluationErrorText.clear();
        // The two-argument forms fail only because both arguments are numbers;
        // RowwiseMinimumAndMaximum pairs a column with a number and gets no error.
        GTreeValue r = c.first == kNodeMin2 || c.first == kNodeMax2 ? Call(c.first, {Number(5), Number(1)})
                                                                    : Call(c.first, {Number(5)});
        EXPECT_TRUE(r.scalar && std::isnan(r.number)) << c.first;
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", c.second), Error()) << c.first;
    }
}

TEST_F(Statistics, SmoothAverageWindowsStayInsideTheColumn)
{
    // Seven points over ten rows: rows 0-3 share rows 0..6, rows 6-9 rows 3..9.
    std::vector<double> x = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    GTreeValue r = Call(kNodeSmoothAve, {Column(x)});
    // An independent reference for one row: the weighted mean of the seven rows starting at first,
    // seen from row i.
    auto windowed = [&](size_t i, size_t first) {
        double sum = 0, weights = 0;
        for (size_t k = first; k < first + 7; ++k)
        {
            // The indices are converted before subtracting because size_t would wrap whenever k is
            // larger than i. The weight falls by 2 per row, from 14 at the row itself to 2 at a
            // distance of six.
            const double w = 2.0 * (7.0 - std::fabs(double(i) - double(k)));
            sum += w * x[k];
            weights += w;
        }
        // The divisor has to be summed for each row, as it depends on where the row sits in its
        // window: 56 for row 0 at the edge, 74 for row 3 in the middle.
        return sum / weights;
    };
    ASSERT_EQ(10u, r.values.size());
    for (size_t i = 0; i < 10; ++i)
    {
        // The window is centred where it fits, so row 5 uses rows 2..8, and is pushed inward at
        // both ends instead of being shortened. Testing i <= 3 first also keeps i - 3 from
        // wrapping below zero.
        const size_t first = i <= 3 ? 0 : (i >= 6 ? 3 : i - 3);
        EXPECT_NEAR(windowed(i, first), r.values[i], 1e-14) << i;
    }
    // The centre weighs 14, one row away 12.
    EXPECT_NEAR((14 * 9 + 12 * (5 + 2) + 10 * (1 + 6) + 8 * (4 + 5)) / 74.0, r.values[5], 1e-14);
    // An even setting uses one point fewer.
    ScopedWindowPoints points(7, 4);
    // A setting of 4 acts as 3 points, so the weights seen from row 0 are 6, 4 and 2, and the
    // result is 32 / 12.
    r = Call(kNodeSmoothAve, {Column({1, 2, 9})});
    EXPECT_NEAR((6 * 1 + 4 * 2 + 2 * 9) / 12.0, r.values[0], 1e-14);
}

TEST_F(Statistics, CollapseIndirectKeepsRowsWhereTheGuideIsFinite)
{
    // Rows 0 and 1 stay because the guide is finite there, and the missing source value in row 1
    // is kept as it is. Rows 2 and 3 go with their guide values, and row 4 goes because the guide
    // has ended.
    GTreeValue r = Call(kNodeCollapseIndirect, {Column({1, N, 3, 4, 5}), Column({0, 1, N, Inf})});
    EXPECT_TRUE(ColumnsNear({1, N}, r.values, 0));
    Call(kNodeCollapseIndirect, {Column({1}), Number(2)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND", L"IDSX_collapseIndirect"), Error());
    // With two wrong arguments the message names the first, and it stands alone instead of
    // following the text of the previous call.
    r = Call(kNodeCollapseIndirect, {Number(1), Number(2)});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", L"IDSX_collapseIndirect"), Error());
}

TEST_F(Statistics, ValueShiftsByWholeRows)
{
    const std::vector<double> x = {10, 20, 30, 40};
    // A positive offset reads ahead: with 1, row 0 takes the value of row 1 and the last row has
    // nothing to take. With -2, row 2 takes the value of row 0.
    EXPECT_TRUE(ColumnsNear({20, 30, 40, N}, Call(kNodeValue, {Number(1), Column(x)}).values, 0));
    EXPECT_TRUE(ColumnsNear({N, N, 10, 20}, Call(kNodeValue, {Number(-2), Column(x)}).values, 0));
    // An infinite offset leaves the column as it was, while a finite one past its end, such as 9
    // on four rows, empties every row.
    EXPECT_TRUE(ColumnsNear(x, Call(kNodeValue, {Number(Inf), Column(x)}).values, 0));
    EXPECT_TRUE(ColumnsNear({N, N, N, N}, Call(kNodeValue, {Number(9), Column(x)}).values, 0));

    // A refused offset yields the number 0, not a missing value as the other refused calls do.
    GTreeValue r = Call(kNodeValue, {Number(0.5), Column(x)});
    EXPECT_TRUE(r.scalar);
    EXPECT_EQ(0.0, r.number);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", L"IDSX_FIRST", L"IDSX_Value"), Error());
    Call(kNodeValue, {Number(N), Column(x)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", L"IDSX_FIRST", L"IDSX_Value"), Error());
    Call(kNodeValue, {Column(x), Column(x)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", L"IDSX_FIRST", L"IDSX_Value"), Error());
    // The offset is valid here, so the check reaches the second argument, which is named by
    // IDSX_SECOND_NUM and not by the IDSX_SECOND of collapseIndirect.
    Call(kNodeValue, {Number(1), Number(2)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND_NUM", L"IDSX_Value"), Error());
}

TEST_F(Statistics, RowwiseMinimumAndMaximum)
{
    EXPECT_TRUE(ColumnsNear({1, 3, N}, Call(kNodeMin2, {Column({1, 5, N}), Number(3)}).values, 0));
    EXPECT_TRUE(ColumnsNear({3, 5, N}, Call(kNodeMax2, {Column({1, 5, N}), Number(3)}).values, 0));
    // A missing number leaves the column untouched, but a missing row stays missing whatever the
    // number is.
    EXPECT_TRUE(ColumnsNear({1, 5}, Call(kNodeMin2, {Column({1, 5}), Number(N)}).values, 0));
    // An infinite number takes part as a real bound, whereas an infinity inside a column, as in
    // the last case, makes its row missing.
    EXPECT_TRUE(ColumnsNear({-Inf, -Inf}, Call(kNodeMin2, {Column({1, 5}), Number(-Inf)}).values, 0));
    // Two columns are paired row by row and the result ends with the shorter one.
    EXPECT_TRUE(ColumnsNear({1, N}, Call(kNodeMin2, {Column({1, 5, 7}), Column({2, N})}).values, 0));
    EXPECT_TRUE(ColumnsNear({2, N, 9}, Call(kNodeMax2, {Column({1, 5, 9}), Column({2, Inf, 3, 4})}).values, 0));
    EXPECT_TRUE(Error().empty());
}

TEST_F(Statistics, FloorModuloOfNegativesAndZero)
{
    struct Case
    {
        double a, b, expected;
    };
    // The result takes the sign of the divisor: -7 mod 3 is -7 + 9 = 2, and 7 mod -3 is 7 - 9 =
    // -2. A zero divisor or an infinity on either side gives a missing value.
    for (const Case& c : {Case{-7, 3, 2}, Case{7, -3, -2}, Case{-7, -3, -1}, Case{5.5, 2, 1.5}, Case{-0.5, 2, 1.5},
                          Case{6, 3, 0}, Case{4, 0, N}, Case{N, 2, N}, Case{2, Inf, N}, Case{Inf, 2, N}})
    {
        EXPECT_TRUE(ColumnsNear({c.expected}, {FloorModulo(c.a, c.b)}, 1e-15)) << c.a << " mod " << c.b;
        GTreeValue r = Call(kNodeModulo, {Number(c.a), Number(c.b)});
        EXPECT_TRUE(r.scalar);
        EXPECT_TRUE(ColumnsNear({c.expected}, {r.number}, 1e-15));
    }
    // A number is paired with each row of the column, so 10 against {3, 4, 0} gives 1, 2 and a
    // missing row for the zero.
    EXPECT_TRUE(ColumnsNear({1, 2, N}, Call(kNodeModulo, {Number(10), Column({3, 4, 0})}).values, 0));
    EXPECT_TRUE(ColumnsNear({1, 2}, Call(kNodeModulo, {Column({10, 11}), Number(3)}).values, 0));
    EXPECT_TRUE(ColumnsNear({1, 0}, Call(kNodeModulo, {Column({10, 12, 5}), Column({3, 4})}).values, 0));
    EXPECT_TRUE(Error().empty());
}

namespace
{
struct Certified
{
    const char* file;
    double mean;
    double deviation;
    double digits;   // significant digits the deviation must hold
};

// The digits asked of the deviation follow the conditioning of each set
// (see tests/values): the last two put 0.1 steps on top of 1e6 and 1e7.
const Certified kCertified[] = {
    {"PiDigits.dat", 4.5348, 2.86733906028871, 12},
    {"Lottery.dat", 518.958715596330, 291.699727470969, 12},
    {"Lew.dat", -177.435000000000, 277.332168044316, 12},
    {"Mavro.dat", 2.00185600000000, 0.000429123454003053, 10},
    {"Michelso.dat", 299.852400000000, 0.0790105478190518, 11},
    {"NumAcc1.dat", 10000002, 1, 12},
    {"NumAcc2.dat", 1.2, 0.1, 12},
    {"NumAcc3.dat", 1000000.2, 0.1, 9},
    {"NumAcc4.dat", 10000000.2, 0.1, 8},
};

class CertifiedStatistics : public ::testing::TestWithParam<Certified>
{
};

double Digits(double computed, double certified)
{
    // Counts matching digits as the negative logarithm of the relative error: 0.1 missed by 1e-10
    // gives 9. Equal values are answered directly because the logarithm of zero is not finite. The
    // certified value must not be zero, and a NaN result fails the comparisons below.
    return computed == certified ? 16.0 : -std::log10(std::fabs(computed - certified) / std::fabs(certified));
}
}

TEST_P(CertifiedStatistics, MeanAndDeviationOfTheBuiltins)
{
    const Certified& c = GetParam();
    std::vector<double> values = ReadNistColumn(c.file);
    // Without data both results would be missing and the failure would look like a loss of
    // precision.
    ASSERT_FALSE(values.empty()) << c.file;
    // Missing rows among them change nothing.
    values.insert(values.begin() + long(values.size() / 3), N);
    // An infinity at the end has to be skipped just like the missing row inserted a third of the
    // way in.
    values.push_back(-Inf);
    const GTreeValue mean = Call(kNodeMean, {Column(values)});
    const GTreeValue deviation = Call(kNodeStddev, {Column(values)});
    EXPECT_GE(Digits(mean.number, c.mean), 14.0) << mean.number;
    EXPECT_GE(Digits(deviation.number, c.deviation), c.digits) << deviation.number;
}

INSTANTIATE_TEST_SUITE_P(Nist, CertifiedStatistics, ::testing::ValuesIn(kCertified),
                         [](const ::testing::TestParamInfo<Certified>& info) {
                             // Test names may not contain a dot, so "Lew.dat" becomes "Lew".
                             const std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });
