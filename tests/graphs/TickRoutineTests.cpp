// The shared tick routines of axes and meters: the nice range of autoscale,
// the decimals of evenly spaced ticks and the label texts of ticks (numbers,
// powers of ten, text columns, forced scientific notation).
#include "tests/graphs/GraphsTestSupport.h"

#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph.h"

namespace
{
struct NiceRangeCase
{
    double min, max;
    bool isLog;
    double lo, hi;
};

class NiceRangeTest : public ::testing::TestWithParam<NiceRangeCase>
{
};

TEST_P(NiceRangeTest, EndsFallOnMinorTicks)
{
    const NiceRangeCase& c = GetParam();
    const std::pair<double, double> range = ComputeNiceAxisRange(c.min, c.max, c.isLog);
    EXPECT_NEAR(range.first, c.lo, 1e-9 * std::max(1.0, std::fabs(c.lo)));
    EXPECT_NEAR(range.second, c.hi, 1e-9 * std::max(1.0, std::fabs(c.hi)));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceRangeTest,
    ::testing::Values(
        // Majors 0, 2 ... 10 with one minor tick: both ends go to the next minor mark.
        NiceRangeCase{0.3, 9.7, false, 0.0, 10.0},
        // A minimum on a tick moves one minor step down.
        NiceRangeCase{2.0, 9.7, false, 1.0, 10.0},
        // A minimum of 0 stays.
        NiceRangeCase{0.0, 9.7, false, 0.0, 10.0},
        // Decades 1 ... 1000: the minimum stays, the maximum rises to a tenth of the last decade.
        NiceRangeCase{3.0, 450.0, true, 3.0, 500.0},
        // A maximum on a minor mark stays there.
        NiceRangeCase{0.3, 9.0, false, 0.0, 9.0},
        // Negative ranges widen downward as well (majors -10 ... 0, one minor).
        NiceRangeCase{-9.7, -0.3, false, -10.0, 0.0},
        // Majors 0, 0.1 ... 0.4 with four minors of 0.02.
        NiceRangeCase{0.013, 0.348, false, 0.0, 0.36},
        // Equal limits give no ticks: the range stays.
        NiceRangeCase{5.0, 5.0, false, 5.0, 5.0}));

struct DecimalsCase
{
    std::vector<double> ticks;
    int32_t decimals;
};

class DecimalsTest : public ::testing::TestWithParam<DecimalsCase>
{
};

TEST_P(DecimalsTest, FollowTheSpacing)
{
    EXPECT_EQ(GetTickDecimalPlaces(GetParam().ticks), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(Spacings, DecimalsTest,
                         ::testing::Values(DecimalsCase{{0.0, 0.25, 0.5}, 1}, DecimalsCase{{0.0, 0.01, 0.02}, 2},
                                           DecimalsCase{{0.0, 5.0, 10.0}, 0}, DecimalsCase{{7.0}, 0},
                                           DecimalsCase{{}, 0}, DecimalsCase{{3.0, 3.0, 3.0}, 0},
                                           DecimalsCase{{10.0, 0.0}, 0}, DecimalsCase{{1.0, 0.9}, 1},
                                           DecimalsCase{{0.0, 1.0, 2.0}, 0},
                                           DecimalsCase{{0.0, std::nan("")}, 10},
                                           DecimalsCase{{0.0, HUGE_VAL}, 10}));

class TickStringsTest : public GraphTest
{
protected:
    // "10" and the superscript form of the exponent's text.
    static cppstring Power(const cppstring& exponent)
    {
        cppstring text = L"10";
        const cppstring digits = L"0123456789-";
        const cppstring supers = L"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079\u207B";
        for (wchar_t c : exponent)
            text += supers[digits.find(c)];
        return text;
    }
};

TEST_F(TickStringsTest, LinearTicksUseTheDecimalsTheirSpacingNeeds)
{
    EXPECT_EQ(ComputeAxisTickStrings({0.0, 0.5, 1.0}, {}, false), (std::vector<cppstring>{L"0.0", L"0.5", L"1.0"}));
    EXPECT_EQ(ComputeAxisTickStrings({-10.0, 0.0, 10.0}, {}, false),
              (std::vector<cppstring>{L"-10", L"0", L"10"}));
    EXPECT_TRUE(ComputeAxisTickStrings({}, {}, false).empty());
}

TEST_F(TickStringsTest, LogarithmicTicksArePowersOfTenInSuperscript)
{
    EXPECT_EQ(ComputeAxisTickStrings({0.01, 1.0, 100.0}, {}, true),
              (std::vector<cppstring>{Power(L"-2"), Power(L"0"), Power(L"2")}));
    EXPECT_EQ(ComputeAxisTickStrings({1e12}, {}, true), (std::vector<cppstring>{Power(L"12")}));
    // A value no logarithmic axis holds gets no power.
    EXPECT_EQ(ComputeAxisTickStrings({0.0, -1.0, std::nan("")}, {}, true), (std::vector<cppstring>(3, L" ")));
}

TEST_F(TickStringsTest, ManyLogarithmicTicksLabelEveryThird)
{
    std::vector<double> ticks;
    for (int k = 0; k < 20; ++k)
        ticks.push_back(std::pow(10.0, k));
    const std::vector<cppstring> labels = ComputeAxisTickStrings(ticks, {}, true);
    ASSERT_EQ(labels.size(), 20u);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], i % 3 == 0 ? Power(ConvertLongToString(int32_t(i))) : cppstring(L" ")) << i;
    // Eleven ticks are all labelled.
    ticks.resize(11);
    for (const cppstring& label : ComputeAxisTickStrings(ticks, {}, true))
        EXPECT_NE(label, L" ");
}

TEST_F(TickStringsTest, ATextColumnGivesTheTextsOfTheRows)
{
    GDataSet* run = AddDataSet(L"Run");
    GColumn* names = AddColumn(run, L"Names");
    names->SetDataType(kColumnDataText);
    for (const wchar_t* text : {L"red", L"green", L"blue"})
        names->AppendText(text);
    ASSERT_TRUE(names->ContainsOnlyText());
    EXPECT_EQ(ComputeAxisTickStrings({1.0, 2.0, 3.0}, {names->GetID()}, false),
              (std::vector<cppstring>{L"red", L"green", L"blue"}));
    // A column that is gone gives numbers.
    EXPECT_EQ(ComputeAxisTickStrings({1.0, 2.0}, {987654u}, false), (std::vector<cppstring>{L"1", L"2"}));
}

TEST_F(TickStringsTest, ForcedScientificColumnsUseTheirLargestPrecision)
{
    GDataSet* run = AddDataSet(L"Run");
    GColumn* plain = AddColumn(run, L"Plain", {1.0});
    GColumn* narrow = AddColumn(run, L"Narrow", {1.0});
    GColumn* wide = AddColumn(run, L"Wide", {1.0});
    narrow->forceScientific = true;
    narrow->SetPrecision(1);
    wide->forceScientific = true;
    wide->SetPrecision(3);
    EXPECT_EQ(ComputeAxisTickStrings({1000.0, 2000.0}, {plain->GetID(), narrow->GetID(), wide->GetID()}, false),
              (std::vector<cppstring>{ConvertRealToString(1000.0, 3, kRealFormatScientific),
                                      ConvertRealToString(2000.0, 3, kRealFormatScientific)}));
    EXPECT_EQ(ComputeAxisTickStrings({1000.0, 2000.0}, {plain->GetID()}, false),
              (std::vector<cppstring>{L"1000", L"2000"}));
}
}  // namespace
