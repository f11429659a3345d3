// Model equations evaluated at one value of the variable: coefficients, the
// domain errors and their reasons, the magnitude limit, the angle unit and
// the nodes a model cannot hold.
#include "tests/evaluation/EvaluationTestSupport.h"

namespace
{
// A model is parsed, evaluated at one value of its variable, and judged by the number left in the
// result or by the reason raised. Where the failure happens matters: at the root the caller's
// preset survives, while below it the failing part turns into NaN and the rest is still computed.
// Tests therefore pass a recognisable preset to tell an untouched result from a computed NaN. The
// angle unit is global state, which the fixture sets to radians and restores.
class ScalarEvaluationTest : public EvaluationTest
{
protected:
    // The model at t, from the preset.
    double At(const cppstring& model, double t, const std::vector<double>& coefficients = {},
              double preset = kNaN)
    {
        TreePtr tree = ParseModel(model);
        double result = preset;
        EvaluateTreeAtX(tree.get(), t, coefficients, &result);
        return result;
    }

    // The reason the model's root refuses t; -1 when it does not.
    int32_t Reason(const cppstring& model, double t)
    {
        TreePtr tree = ParseModel(model);
        double result = 0;
        try
        {
            // The recursive evaluator is called directly because EvaluateTreeAtX does not let the
            // exception out; it just leaves the result as it was.
            RecursiveEvaluateTreeAtX(tree.get(), t, {}, &result);
        }
        catch (const GCurveFitException& e)
        {
            return e.GetReason();
        }
        return -1;
    }
};

// The table of reasons reuses this type and fills expected with a 0 that is not read there.
struct ValueCase
{
    const wchar_t* model;
    double t;
    double expected;
};
}

TEST_F(ScalarEvaluationTest, ModelsWithCoefficients)
{
    EXPECT_EQ(At(L"A*t+B", 3, {2, 1}), 7);
    // At t = 2 this is 1*4 - 3*2 + 0.5 = -1.5.
    EXPECT_EQ(At(L"A*t^2+B*t+C", 2, {1, -3, 0.5}), -1.5);
    // The values are powers of two, so leaving out any one coefficient changes the sum of 63.
    EXPECT_EQ(At(L"A+B+C+D+E+F", 0, {1, 2, 4, 8, 16, 32}), 63);
    // The sine's argument is pi * 0.5 + 0, so the result is 2 * 1 + 1 = 3.
    EXPECT_DOUBLE_EQ(At(L"A*sin(B*t+C)+D", 0.5, {2, kPi, 0, 1}), 3);
    EXPECT_EQ(At(L"-(t-A)", 5, {1}), -4);
    // A coefficient the caller leaves out is no number.
    EXPECT_TRUE(std::isnan(At(L"A*t+B", 3, {2}, 9)));
}

TEST_F(ScalarEvaluationTest, DomainErrorsRaiseTheirReasons)
{
    // The entries with -1 mark the accepted edges: a negative base with an integer exponent, 0^0,
    // the root of 0 and the arcsine of 1.
    const std::pair<ValueCase, int32_t> cases[] = {
        {{L"1/t", 0, 0}, kCurveFitDivisionByZero},
        {{L"t^-1", 0, 0}, kCurveFitDivisionByZero},
        {{L"0^-1", 1, 0}, kCurveFitDivisionByZero},
        {{L"t^0.5", -4, 0}, kCurveFitNegativeBase},
        {{L"ln(t)", 0, 0}, kCurveFitLogOrRootDomain},
        {{L"log(t)", -1, 0}, kCurveFitLogOrRootDomain},
        {{L"sqrt(t)", -1, 0}, kCurveFitLogOrRootDomain},
        {{L"asin(t)", 1.5, 0}, kCurveFitInverseTrigDomain},
        {{L"acos(t)", -2, 0}, kCurveFitInverseTrigDomain},
        // The divisor test comes first, and NaN passes every other test.
        {{L"(0/0)/0", 1, 0}, kCurveFitDivisionByZero},
        {{L"t^2", -4, 0}, -1},
        {{L"0^0", 1, 0}, -1},
        {{L"sqrt(t)", 0, 0}, -1},
        {{L"asin(t)", 1, 0}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reason(c.first.model, c.first.t), c.second) << ConvertWideToUTF8(c.first.model);
}

TEST_F(ScalarEvaluationTest, AFailureAtTheRootKeepsThePresetAndBelowItGivesNaN)
{
    EXPECT_TRUE(std::isnan(At(L"1/t", 0)));
    // With the default NaN preset an untouched result looks like a computed NaN; the 5 tells them
    // apart.
    EXPECT_EQ(At(L"1/t", 0, {}, 5), 5);
    EXPECT_EQ(At(L"sqrt(t)", -1, {}, -2), -2);
    // The failing part is no number to the rest.
    EXPECT_TRUE(std::isnan(At(L"ln(t)+1", 0, {}, 5)));
    // The division fails below the root, so the multiplication still runs and writes NaN over the
    // 5.
    EXPECT_TRUE(std::isnan(At(L"2*(1/t)", 0, {}, 5)));
}

TEST_F(ScalarEvaluationTest, ValuesAtTheVariable)
{
    // Magnitudes are limited at both ends: 10^400 overflows a double and becomes 1e99, and 10^-200
    // is raised to 1.1e-99. 10^-400 underflows to exactly 0 and stays 0.
    const ValueCase cases[] = {
        {L"t^2", -4, 16},
        {L"(-8)^(1/3)", 0, kNaN},   // the exponent 1/3 is no integer: caught at the root
        {L"10^400", 0, 1e99},
        {L"-(10^400)", 0, -1e99},
        {L"10^-200", 0, 1.1e-99},
        {L"10^-400", 0, 0},
        {L"exp(t)", 0, 1},
        {L"ln(t)", std::exp(2.0), 2},
        {L"log(t)", 100, 2},
        {L"sqrt(t)", 6.25, 2.5},
        {L"atan(t)", 1, kPi / 4},
        {L"asin(t)", 1, kPi / 2},
        {L"ln(t)", kNaN, kNaN},
        {L"t", kNaN, kNaN},
        {L"(t)", 3, 3},
        {L"t*2.5-1", 2, 4},
        {L"sinh(t)+cosh(t)-tanh(t)", 0, 1},
    };
    // SameNumber's tolerance is relative to the expected value, so an expected 0 must be met
    // exactly.
    for (const ValueCase& c : cases)
        EXPECT_TRUE(SameNumber(At(c.model, c.t), c.expected)) << ConvertWideToUTF8(c.model);
}

TEST_F(ScalarEvaluationTest, TheAngleUnit)
{
    // Its destructor puts back the fixture's radians, even though the unit is switched again
    // further down.
    ScopedAngleUnit degrees(false);
    EXPECT_DOUBLE_EQ(At(L"sin(t)", 90), 1);
    EXPECT_DOUBLE_EQ(At(L"cos(t)", 60), 0.5);
    EXPECT_DOUBLE_EQ(At(L"asin(t)", 1), 90);
    EXPECT_DOUBLE_EQ(At(L"acos(t)", 0.5), 60);
    EXPECT_DOUBLE_EQ(At(L"atan(t)", 1), 45);
    // An infinite argument gives NaN, not 90 degrees, and replaces the preset 3, unlike a domain
    // error at the root.
    EXPECT_TRUE(std::isnan(At(L"atan(t)", kInf, {}, 3)));
    EXPECT_TRUE(std::isnan(At(L"sin(t)", kInf, {}, 3)));
    SetUseRadians(true);
    EXPECT_DOUBLE_EQ(At(L"sin(t)", 90), std::sin(90.0));
    EXPECT_DOUBLE_EQ(At(L"asin(t)", 1), kPi / 2);
}

TEST_F(ScalarEvaluationTest, NodesOfColumnFormulasAreBadNodes)
{
    // The capture has to exist before the evaluations whose trace lines it collects.
    TraceCapture trace;
    EXPECT_EQ(At(L"abs(t)", -3, {}, 8), 8);
    EXPECT_TRUE(std::isnan(At(L"A*abs(t)", -3, {2}, 8)));
    const cppstring lines = trace.Text();
    EXPECT_NE(lines.find(L"Bad Node in EvaluateTreeAtX"), cppstring::npos) << lines;
    EXPECT_NE(lines.find(L"RecursiveEvaluateTreeAtX"), cppstring::npos) << lines;

    // This node is built by hand on the stack, so no TreePtr may own it. Like the null tree below,
    // it leaves the result alone.
    GTreeNode column(kNodeColumn, 12, "!12.");
    double result = 4;
    EvaluateTreeAtX(&column, 1, {}, &result);
    EXPECT_EQ(result, 4);
    EvaluateTreeAtX(nullptr, 1, {}, &result);
    EXPECT_EQ(result, 4);
}

TEST_F(ScalarEvaluationTest, AMissingResultEndsTheProgram)
{
    ScriptedDialogs dialogs;
    // Ending the program becomes a ProcessExit exception here, so the test run can go on.
    ThrowingProcessExit exit;
    TreePtr tree = ParseModel(L"t");
    EXPECT_THROW(EvaluateTreeAtX(tree.get(), 1, {}, nullptr), ProcessExit);
    ResetAssertStateForTesting();
}

TEST_F(ScalarEvaluationTest, EveryElementThroughTheTree)
{
    // 212 becomes 180*5/9 = 100, and -40 becomes -72*5/9 = -40.
    TreePtr celsius = ParseModel(L"(v-32)*5/9", L"v");
    std::vector<double> values = {32, 212, -40};
    EvaluateTreeAtEachX(celsius.get(), &values);
    EXPECT_TRUE(SameValues(values, {0, 100, -40}));

    // An element whose evaluation fails keeps its value.
    TreePtr reciprocal = ParseModel(L"1/v", L"v");
    // 1/0 fails at the root and leaves the 0 in place, 2 becomes 0.5, and NaN stays NaN.
    std::vector<double> mixed = {0, 2, kNaN};
    EvaluateTreeAtEachX(reciprocal.get(), &mixed);
    EXPECT_TRUE(SameValues(mixed, {0, 0.5, kNaN}));
}
