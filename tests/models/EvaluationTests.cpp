// Function models evaluated: the closed forms of the built-in types with their
// out-of-range cases, the fit's evaluation with derivatives against central
// differences (built-in and user-defined), a whole fit through the
// Levenberg-Marquardt step, tangents and the sine's standard form.
#include "tests/models/ModelsTestSupport.h"

#include <random>

#include "core/math/GNumericalMethods.h"
#include "tests/support/MatrixTestSupport.h"

namespace
{
class Evaluation : public ModelTest
{
protected:
    // The type decides numCoefficients, and the check against it catches a table row of the wrong
    // length. The coefficients go in last, so the model evaluates exactly the ones given.
    GFunctionModel* BuiltIn(int32_t type, std::vector<double> c, double power = 1.0)
    {
        GFunctionModel* model = NewModel();
        model->SetModelByType(type, power, L"x");
        EXPECT_EQ(model->numCoefficients, c.size()) << "type " << type;
        model->coefficients = std::move(c);
        return model;
    }
    // The coefficients follow the letters of the equation: A*x^2+B with {2, 1} has A = 2 and B =
    // 1.
    GFunctionModel* UserDefined(const cppstring& equation, std::vector<double> c)
    {
        GFunctionModel* model = NewModel();
        model->SetCustomEquation(equation, L"x");
        EXPECT_EQ(model->numCoefficients, c.size()) << equation;
        model->coefficients = std::move(c);
        return model;
    }
};

// The value the fit sees for the coefficients.
double FitValue(GFunctionModel* model, double x, std::vector<double> a)
{
    // NaN to begin with, so a value or derivative that is never written fails the comparison
    // instead of passing as zero.
    double value = kNaN;
    std::vector<double> d(a.size(), kNaN);
    // The coefficients are passed in and not stored in the model, so a caller can try shifted ones
    // without changing it.
    model->EvaluateWithDerivatives(x, a.data(), &value, d.data());
    return value;
}

// The derivatives of EvaluateWithDerivatives against central differences of
// its value, and its value against CalculateValue.
::testing::AssertionResult DerivativesMatch(GFunctionModel* model, double x)
{
    // A copy: the shifts below are applied to copies of it, and the model keeps its own
    // coefficients.
    const std::vector<double> a = model->coefficients;
    double value = kNaN;
    std::vector<double> d(a.size(), kNaN);
    if (model->EvaluateWithDerivatives(x, a.data(), &value, d.data()) != 1)
        return ::testing::AssertionFailure() << "the evaluation stopped the fit";
    std::ostringstream problems;
    const double shown = model->CalculateValue(x);
    // Written as a negated <= so that NaN counts as a problem; a plain > would be false for NaN
    // and let it through. Adding 1 keeps the tolerance from vanishing where the value is 0.
    if (!(std::fabs(value - shown) <= 1e-12 * (1.0 + std::fabs(shown))))
        problems << "value " << value << " but CalculateValue " << shown << "; ";
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The step grows with the coefficient but never falls below 1e-6: 2.5 is shifted by
        // 2.5e-6, and 0.4 or 0 by 1e-6.
        const double h = 1e-6 * std::max(1.0, std::fabs(a[i]));
        std::vector<double> up = a, down = a;
        up[i] += h;
        down[i] -= h;
        // Taking both sides cancels the first-order error of the quotient. Subtracting two nearly
        // equal values costs digits, hence the looser 1e-5 below.
        const double numeric = (FitValue(model, x, up) - FitValue(model, x, down)) / (2.0 * h);
        if (!(std::fabs(numeric - d[i]) <= 1e-5 * (1.0 + std::fabs(numeric))))
            problems << "d" << i << " = " << d[i] << ", central difference " << numeric << "; ";
    }
    // All the differences are gathered before answering, so one failure names every derivative
    // that is off.
    if (problems.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems.str();
}

// One evaluation with its known result. The power matters to types 7 and 10, the only ones with a
// value other than 1 in the table.
struct ValueCase
{
    int32_t type;
    std::vector<double> c;
    double power;
    double x;
    double expected;   // kInf: out of range
};

const double e = std::exp(1.0);

// The order of coefficients depends on the type. Type 2 has the highest power first: {1, 2, 3} at
// 2 is 4 + 4 + 3 = 11. Type 3 has the lowest first: {1, 2, 3, 4} at 2 is 1 + 4 + 12 + 32 = 49. The
// limit of 90 on exponents works on one side only for types 11 and 15: a decay of 200 is held at
// exp(-90), while a growth of 91 is out of range and gives infinity. Type 16 expects radians.
const ValueCase kValueCases[] = {
    {0, {2}, 1, 3, 6},
    {1, {2, 1}, 1, 3, 7},
    {2, {1, 2, 3}, 1, 2, 11},
    {3, {1, 2, 3, 4}, 1, 2, 49},
    {4, {1, 1, 1, 1, 1}, 1, 2, 31},
    {5, {1, 2, 3, 4, 5, 6}, 1, -1, -3},
    {6, {3, 2}, 1, 2, 12},
    {6, {2, 3}, 1, -8, -1024},
    {6, {2, 0.5}, 1, -8, kInf},
    {6, {2, 91}, 1, 2, kInf},
    {6, {2, -91}, 1, 2, kInf},
    {6, {2, -1}, 1, 0, kInf},
    {7, {3}, 2, 2, 12},
    {7, {3}, -1, 0, kInf},
    {7, {3}, 0.5, -4, kInf},
    {7, {3}, 91, 2, kInf},
    {8, {6}, 1, 3, 2},
    {8, {6}, 1, 0, kInf},
    {9, {8}, 1, 2, 2},
    {9, {8}, 1, 0, kInf},
    {10, {8, 1}, 2, 2, 3},
    {10, {8, 1}, 2, 0, kInf},
    {10, {8, 1}, -2, 0, 1},
    {11, {2, 1, 3}, 1, 1, 2 / e + 3},
    {11, {2, 200, 3}, 1, 1, 2 * std::exp(-90.0) + 3},
    {11, {2, -91, 3}, 1, 1, kInf},
    {12, {2, 3}, 1, 1, 2 * std::log(3.0)},
    {12, {2, 3}, 1, 0, kInf},
    {12, {2, -3}, 1, 1, kInf},
    {13, {2, 1}, 1, 2, 200},
    {13, {2, 1}, 1, -2, 0.02},
    {13, {2, 1}, 1, 91, kInf},
    {13, {2, 1}, 1, -91, kInf},
    {14, {2, 10}, 1, 10, 4},
    {14, {2, 10}, 1, 0, kInf},
    {15, {2, 1, 3}, 1, 1, 2 * (1 - 1 / e) + 3},
    {15, {2, 200, 3}, 1, 1, 2 * (1 - std::exp(-90.0)) + 3},
    {15, {2, -91, 3}, 1, 1, kInf},
    {16, {2, 1, 0.5, 1}, 1, 1, 2 * std::sin(1.5) + 1},
    {17, {2, 3}, 1, 1, std::exp(-0.5) / (2 * 2.5066282746310002)},
    {17, {0, 3}, 1, 1, kInf},
    {17, {0, 3}, 1, 3, kInf},
    {18, {2, 1, 3, 4}, 1, 4, 2 / e + 4},
    {18, {2, 0, 0.01, 1}, 1, 1, 2 * std::exp(-90.0) + 1},
    {18, {2, 1, 0, 4}, 1, 1, kInf},
};

struct DerivativeCase
{
    int32_t type;
    std::vector<double> c;
    double power;
    std::vector<double> xs;
};

// One row for each type from 0 to 18. The points stay inside the range of each formula, because
// outside it the derivatives are set to 1 and would not match a difference quotient.
const DerivativeCase kDerivativeCases[] = {
    {0, {2.5}, 1, {1.5, -2}},
    {1, {2.5, -1}, 1, {1.5, -2}},
    {2, {1.2, -0.7, 3}, 1, {0.5, -2}},
    {3, {1, -2, 0.5, 0.3}, 1, {1.1, -0.8}},
    {4, {1, -2, 0.5, 0.3, -0.1}, 1, {1.1, -0.8}},
    {5, {1, -2, 0.5, 0.3, -0.1, 0.05}, 1, {1.1, -0.8}},
    {6, {1.5, 2.3}, 1, {0.7, 3}},
    {7, {2}, 1.7, {0.5, 3}},
    {8, {3}, 1, {0.5, -2}},
    {9, {3}, 1, {0.5, -2}},
    {10, {2, 1}, 1.5, {0.5, 3}},
    {11, {2, 0.7, 1}, 1, {0.5, 3}},
    {12, {2, 1.5}, 1, {0.5, 3}},
    {13, {2, 0.3}, 1, {0.5, 2}},
    {14, {2, 1.5}, 1, {0.5, 3}},
    {15, {2, 0.7, 1}, 1, {0.5, 3}},
    {16, {2, 1.3, 0.4, 1}, 1, {0.5, 3}},
    {17, {1.3, 0.4}, 1, {0.5, 2}},
    {18, {2, 0.5, 1.2, 1}, 1, {0.3, 2}},
};
}   // namespace

TEST_F(Evaluation, BuiltInTypesGiveTheirClosedFormsAndInfinityOutOfRange)
{
    for (const ValueCase& c : kValueCases)
    {
        GFunctionModel* model = BuiltIn(c.type, c.c, c.power);
        const double value = model->CalculateValue(c.x);
        // Infinity is compared for equality, as a difference of two infinities is NaN and would
        // fail any tolerance.
        if (std::isinf(c.expected))
            EXPECT_EQ(value, kInf) << "type " << c.type << " at " << c.x;
        else
            EXPECT_NEAR(value, c.expected, 1e-12 * (1 + std::fabs(c.expected))) << "type " << c.type << " at " << c.x;
    }
}

TEST_F(Evaluation, ManyValuesAtOnceAreEachValueAsCalculatedAlone)
{
    // Contains 0, negative values and 91, so that many of the models leave their range within one
    // call and the values around the failure still have to be right.
    const std::vector<double> xs = {-2, -0.5, 0, 0.5, 1, 2, 3, 10, 91};
    // Exact equality, with two NaNs taken as equal because NaN differs from itself.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    auto check = [&](const GFunctionModel* model, const char* what) {
        std::vector<double> values(xs.size(), -1.0);
        model->CalculateValues(xs.data(), xs.size(), values.data());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_TRUE(same(values[i], model->CalculateValue(xs[i])))
                << what << " type " << model->GetModelType() << " at " << xs[i] << ": " << values[i];
    };
    for (const ValueCase& c : kValueCases)
    {
        GFunctionModel* model = BuiltIn(c.type, c.c, c.power);
        check(model, "as set up");
        model->useTimeOffset = true;
        model->timeOffset = 0.75;
        check(model, "with an offset");
        model->useTimeOffset = false;
        // Leaves the model one coefficient short of what its type needs. What it answers then is
        // not fixed here, only that both ways answer the same.
        model->coefficients.pop_back();
        check(model, "short of a coefficient");
    }
    // A failed fit and two user-defined models take the same comparison; A/x has no value at the 0
    // among the points.
    GFunctionModel* failed = BuiltIn(kModelTypeQuadratic, {1, 2, 3});
    failed->fitStatus = kFitStatusTooFewPoints;
    check(failed, "failed");
    check(UserDefined(L"A*x^2+B", {2, 1}), "user-defined");
    check(UserDefined(L"A/x", {2}), "user-defined");
}

TEST_F(Evaluation, TheSineFollowsTheDocumentsAngleMode)
{
    // In degrees this is 2 sin(30) + 1 = 2. The mode changes after the model is set up, so it has
    // to be read at each evaluation and not kept from the start.
    GFunctionModel* model = BuiltIn(kModelTypeSine, {2, 30, 0, 1});
    SetUseRadians(false);
    EXPECT_NEAR(model->CalculateValue(1), 2.0, 1e-12);
    SetUseRadians(true);
    EXPECT_NEAR(model->CalculateValue(1), 2 * std::sin(30.0) + 1, 1e-12);
}

TEST_F(Evaluation, AFailedFitOrAModelNotSetUpGivesNaN)
{
    GFunctionModel* model = BuiltIn(kModelTypeLinear, {2, 1});
    // The coefficients are still valid; the status alone makes the model give no value.
    model->fitStatus = kFitStatusTooFewPoints;
    for (double x : {-1.0, 0.0, 5.0})
        EXPECT_TRUE(std::isnan(model->CalculateValue(x)));
    EXPECT_TRUE(std::isnan(NewModel(L"New")->CalculateValue(1.0))) << "type -1";
}

TEST_F(Evaluation, TheTimeOffsetIsTakenFromX)
{
    GFunctionModel* model = BuiltIn(kModelTypeProportional, {3});
    model->useTimeOffset = true;
    model->timeOffset = 10;
    // 3 * (12 - 10) = 6 for the drawn curve, against 3 * 12 = 36 for the fit below. If the fit's
    // evaluation took the offset off as well, it would count twice.
    EXPECT_EQ(model->CalculateValue(12), 6.0);
    // The fit removes the offset from its data itself.
    EXPECT_EQ(FitValue(model, 12, {3}), 36.0);
    // An offset that is not a number spreads to the result instead of being passed over.
    model->timeOffset = kNaN;
    EXPECT_TRUE(std::isnan(model->CalculateValue(12)));
}

TEST_F(Evaluation, UserDefinedModelsEvaluateTheirTree)
{
    GFunctionModel* model = UserDefined(L"A*x^2+B", {2, 1});
    EXPECT_EQ(model->CalculateValue(3), 19.0);
    GFunctionModel* divides = UserDefined(L"A/x", {2});
    // A division by zero is NaN in a user-defined model, while the built-in types 8 and 9 give
    // infinity there.
    EXPECT_TRUE(std::isnan(divides->CalculateValue(0)));
    EXPECT_EQ(divides->CalculateValue(4), 0.5);
}

TEST_F(Evaluation, AUserDefinedModelWhoseEquationDidNotParseDrawsNothing)
{
    GFunctionModel* model = NewModel();
    model->SetCustomEquation(L"A*(x+", L"x");
    // A model counts as defined although its equation has no tree, so a caller has to check the
    // tree as well.
    EXPECT_TRUE(model->defined);
    EXPECT_EQ(model->GetTree(), nullptr);
    EXPECT_TRUE(std::isnan(model->CalculateValue(1)));
    double value = 0, d[1] = {0};
    // The answer 1 lets the fit go on; the huge value only makes these coefficients look bad. The
    // derivative of 1 is finite, so the sums of the fit stay usable.
    EXPECT_EQ(model->EvaluateWithDerivatives(1, model->coefficients.data(), &value, d), 1);
    EXPECT_EQ(value, kFitFailureValue);
    EXPECT_EQ(d[0], 1.0);
}

TEST_F(Evaluation, BuiltInDerivativesMatchCentralDifferences)
{
    for (bool radians : {true, false})
    {
        // The mode is set before the model is built and evaluated. In degrees the slopes by the
        // angle's coefficients carry a factor of pi/180, which the radian pass alone would not
        // test.
        SetUseRadians(radians);
        for (const DerivativeCase& c : kDerivativeCases)
        {
            std::vector<double> coefficients = c.c;
            // The radian values would turn the angle by only a few degrees. With 13 and 40 it
            // reaches 46.5 degrees at 0.5 and 79 at 3, where the sine really bends.
            if (c.type == kModelTypeSine && !radians)
                coefficients = {2, 13, 40, 1};
            GFunctionModel* model = BuiltIn(c.type, coefficients, c.power);
            for (double x : c.xs)
                EXPECT_TRUE(DerivativesMatch(model, x)) << "type " << c.type << " at " << x
                                                        << (radians ? " in radians" : " in degrees");
        }
    }
}

TEST_F(Evaluation, BuiltInFailuresGiveAHugeValueAndUnitDerivatives)
{
    struct Failure
    {
        int32_t type;
        std::vector<double> a;
        double power;
        double x;
        double value;
    };
    // Two heights have to be told apart: types 6 to 10 expect 2e30 with a first coefficient of 2,
    // while types 12, 14, 17 and 18 expect 1e30, also where their first coefficient is 2.
    const Failure failures[] = {
        {6, {2, -1}, 1, 0, 2e30},      {6, {2, 0.5}, 1, -1, 2e30},  {7, {2}, -1, 0, 2e30},
        {7, {2}, 0.5, -1, 2e30},       {8, {2}, 1, 0, 2e30},        {9, {2}, 1, 0, 2e30},
        {10, {2, 1}, 1, 0, 2e30},      {10, {2, 1}, 0.5, -4, 2e30}, {12, {2, 1}, 1, 0, 1e30},
        {14, {2, -1}, 1, 3, 1e30},     {17, {0, 1}, 1, 1, 1e30},    {18, {2, 1, 0, 1}, 1, 1, 1e30},
    };
    for (const Failure& f : failures)
    {
        GFunctionModel* model = BuiltIn(f.type, f.a, f.power);
        // The outputs start at 0, so the huge value and the ones must have been written by the
        // call.
        double value = 0;
        std::vector<double> d(f.a.size(), 0.0);
        EXPECT_EQ(model->EvaluateWithDerivatives(f.x, f.a.data(), &value, d.data()), 1) << "type " << f.type;
        EXPECT_EQ(value, f.value) << "type " << f.type;
        for (double derivative : d)
            EXPECT_EQ(derivative, 1.0) << "type " << f.type;
    }
}

TEST_F(Evaluation, PowerModelsKeepFiniteDerivativesAtWholeExponents)
{
    // Negative x with a whole exponent, and x = 0: no NaN may reach the fit.
    GFunctionModel* model = BuiltIn(kModelTypePower, {1.5, 2});
    double value = 0, d[2] = {0, 0};
    // 1.5 * (-2)^2 = 6, and the derivative by the factor is (-2)^2 = 4. The one by the exponent
    // contains a logarithm of x, which does not exist for -2, so ln 2 of the absolute value is
    // expected.
    ASSERT_EQ(model->EvaluateWithDerivatives(-2, model->coefficients.data(), &value, d), 1);
    EXPECT_EQ(value, 6.0);
    EXPECT_EQ(d[0], 4.0);
    EXPECT_NEAR(d[1], 1.5 * std::log(2.0) * 4.0, 1e-12);
    // At 0 the derivative by the exponent would be 0 times minus infinity, which is NaN; 0 is
    // expected instead.
    ASSERT_EQ(model->EvaluateWithDerivatives(0, model->coefficients.data(), &value, d), 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(d[1], 0.0);
}

TEST_F(Evaluation, AFixedPowerBeyondTheLimitIsClampedInTheModel)
{
    // The limit acts differently here than in CalculateValue, which gives infinity for a power of
    // 91. The fit's evaluation lowers the model's own power to 90 and goes on. With x = 1.01 the
    // result stays small, yet differs clearly between 90 and 95.
    GFunctionModel* model = BuiltIn(kModelTypeFixedPower, {1}, 95);
    double value = 0, d[1] = {0};
    model->EvaluateWithDerivatives(1.01, model->coefficients.data(), &value, d);
    EXPECT_EQ(model->power, 90.0);
    EXPECT_DOUBLE_EQ(value, std::pow(1.01, 90.0));
}

TEST_F(Evaluation, ARunawaySineAngleStopsTheFit)
{
    GFunctionModel* model = BuiltIn(kModelTypeSine, {1, 1e31, 0, 0});
    // The -7 marks show that the call leaves both outputs alone when it stops.
    double value = -7, d[4] = {-7, -7, -7, -7};
    // 0 ends the whole fit, unlike the failures that answer 1 with a huge value. The reason is
    // left in fitStatus, and from then on CalculateValue gives NaN too.
    EXPECT_EQ(model->EvaluateWithDerivatives(1, model->coefficients.data(), &value, d), 0);
    EXPECT_EQ(model->fitStatus, kFitStatusSineOverflow);
    EXPECT_EQ(value, -7.0) << "nothing written";
    EXPECT_EQ(d[0], -7.0);
    EXPECT_TRUE(std::isnan(model->CalculateValue(1)));
}

TEST_F(Evaluation, UserDefinedDerivativesMatchCentralDifferences)
{
    struct Case
    {
        const wchar_t* equation;
        std::vector<double> c;
        bool radians;
    };
    // The coefficients and the two points keep every root, logarithm and quotient inside its
    // range. The sine and arctangent rows in degrees test the unit's factor, once on the way into
    // a function and once on the way out.
    const Case cases[] = {
        {L"A*exp(-B*x)+C", {2, 0.7, 1}, true},
        // A coefficient that stands twice contributes through both places.
        {L"A*x^2+A*B", {1.5, -0.5}, true},
        {L"A*exp(-(x-B)^2/A)", {2, 0.3}, true},
        {L"A*sin(B*x+C)", {2, 1.3, 0.4}, true},
        {L"A*sin(B*x+C)", {2, 13, 40}, false},
        {L"sqrt(A*x)+B/x+ln(C*x)", {2, 3, 0.5}, true},
        {L"A*atan(B*x)", {2, 0.5}, false},
    };
    for (const Case& c : cases)
    {
        SetUseRadians(c.radians);
        GFunctionModel* model = UserDefined(c.equation, c.c);
        // One derivative tree belongs to each coefficient. The check ends the test early, before a
        // missing tree could be used.
        ASSERT_EQ(model->GetDerivativeTrees().size(), c.c.size()) << c.equation;
        for (double x : {0.5, 2.0})
            EXPECT_TRUE(DerivativesMatch(model, x)) << c.equation << " at " << x;
    }
}

TEST_F(Evaluation, DerivativeTreesFollowAChangeOfTheAngleMode)
{
    GFunctionModel* model = UserDefined(L"A*sin(B*x)", {2, 30});
    SetUseRadians(false);
    // The same model is used in both modes. A factor of pi/180 left in its derivative trees from
    // the degrees would fail the second check.
    EXPECT_TRUE(DerivativesMatch(model, 1.5));
    SetUseRadians(true);
    EXPECT_TRUE(DerivativesMatch(model, 1.5));
}

TEST_F(Evaluation, AUserDefinedModelWithoutValueGivesTheFitAHugeValue)
{
    GFunctionModel* model = UserDefined(L"A/x+B", {2, 1});
    double value = 0, d[2] = {0, 0};
    EXPECT_EQ(model->EvaluateWithDerivatives(0, model->coefficients.data(), &value, d), 1);
    // Without a finite value the user-defined model answers as a built-in failure does: it carries
    // on with a huge value and derivatives of 1.
    EXPECT_EQ(value, kFitFailureValue);
    EXPECT_EQ(d[0], 1.0) << "1/x has no value at 0";
    EXPECT_EQ(d[1], 1.0);
    GFunctionModel* root = UserDefined(L"A*ln(x)", {2});
    // Only the first entry of d belongs to this model, which has a single coefficient.
    EXPECT_EQ(root->EvaluateWithDerivatives(-1, root->coefficients.data(), &value, d), 1);
    EXPECT_EQ(value, kFitFailureValue);
    EXPECT_EQ(d[0], 1.0);
}

namespace
{

// A whole fit of the model to the points, as the curve fit drives it.
std::vector<double> Fit(GFunctionModel* model, const std::vector<double>& x, const std::vector<double>& y)
{
    const int ma = int(model->numCoefficients);
    std::vector<double> a = model->coefficients;
    // 1 marks a coefficient as free to change; here all of them are.
    std::vector<int> free(size_t(ma), 1);
    std::vector<double> sig(x.size(), 1.0);
    // The step keeps its state between calls in these arrays, the matrices and lambda, so they are
    // made once outside the loop.
    std::vector<double> atry(size_t(ma), 0.0), beta(size_t(ma), 0.0), da(size_t(ma), 0.0);
    Matrix covar(ma), alpha(ma), oneda(ma, 1);
    // A negative lambda makes the first call set up the state; later calls continue with the
    // lambda the step leaves behind.
    double lambda = -1, chisq = 0;
    for (int step = 0; step < 200 && lambda != 0; ++step)
    {
        EXPECT_EQ(LevenbergMarquardtStep(x.data(), y.data(), sig.data(), int(x.size()), a.data(), free.data(), ma,
                                         covar.Rows(), alpha.Rows(), &chisq, *model, &lambda, atry.data(),
                                         beta.data(), da.data(), oneda.Rows()),
                  1);
        // A very large lambda means that the steps no longer improve anything; a chi-square this
        // small means that the curve already meets the points up to rounding.
        if (lambda > 1e12 || chisq < 1e-24)
            break;
    }
    // A lambda of 0 asks for the closing call, which comes after the last real step and must not
    // be followed by another.
    lambda = 0;
    LevenbergMarquardtStep(x.data(), y.data(), sig.data(), int(x.size()), a.data(), free.data(), ma, covar.Rows(),
                           alpha.Rows(), &chisq, *model, &lambda, atry.data(), beta.data(), da.data(), oneda.Rows());
    return a;
}
}   // namespace

TEST_F(Evaluation, TheFitStepFindsTheCoefficientsThroughTheModel)
{
    std::vector<double> x, y;
    // 21 points from 0 to 10 that lie exactly on the curve with A = 2, B = 0.5 and C = 1. There is
    // no noise, so the fit can come within 1e-6 of them.
    for (int i = 0; i <= 20; ++i)
    {
        x.push_back(0.5 * i);
        y.push_back(2.0 * std::exp(-0.5 * x.back()) + 1.0);
    }
    GFunctionModel* builtIn = BuiltIn(kModelTypeNaturalExponent, {1, 1, 1});
    GFunctionModel* custom = UserDefined(L"A*exp(-B*x)+C", {1, 1, 1});
    // Both models describe the same curve and start from the same coefficients, so the built-in
    // formula and the parsed equation must lead the fit to the same place.
    for (GFunctionModel* model : {builtIn, custom})
    {
        const std::vector<double> a = Fit(model, x, y);
        EXPECT_NEAR(a[0], 2.0, 1e-6);
        EXPECT_NEAR(a[1], 0.5, 1e-6);
        EXPECT_NEAR(a[2], 1.0, 1e-6);
    }
}

TEST_F(Evaluation, TangentsWeighTheDifferenceQuotientsOfTheDerivativePoints)
{
    // For x^3 the quotient over the distance k s is 3x^2 + k^2 s^2.
    GFunctionModel* cubic = BuiltIn(kModelTypeCubic, {0, 0, 0, 1});
    double slope = kNaN;
    {
        // The setting lasts for this block. Three points reach one step to either side: at x = 1
        // with s = 0.1 the quotient is 3 + 0.01 = 3.01.
        ScopedDerivativePoints points(3);
        EXPECT_TRUE(cubic->CalculateTangent(1.0, 0.1, &slope));
        EXPECT_NEAR(slope, 3.01, 1e-12) << "only the pairs next to x";
    }
    {
        // Five points add the pair two steps away, 3 + 4 * 0.01 = 3.04. The nearer pair weighs
        // double, which gives 3.02.
        ScopedDerivativePoints points(5);
        EXPECT_TRUE(cubic->CalculateTangent(1.0, 0.1, &slope));
        EXPECT_NEAR(slope, (2 * 3.01 + 3.04) / 3, 1e-12) << "weights 2 and 1";
        // The call still answers true for a step of 0, so a caller has to look at the slope
        // itself.
        EXPECT_TRUE(cubic->CalculateTangent(1.0, 0.0, &slope));
        EXPECT_TRUE(std::isnan(slope)) << "a step of 0";
    }
}

TEST_F(Evaluation, TheSineTakesItsStandardFormAndKeepsItsCurve)
{
    struct Case
    {
        std::vector<double> c;
        bool radians;
        std::vector<double> expected;
    };
    const double pi = 3.141592653589793;
    // The standard form has a positive amplitude and frequency and a phase within one turn from 0.
    // In the first row -2 sin(-3x + 10) equals 2 sin(3x - 10), and -10 becomes 350. In the second
    // only the amplitude flips, which adds half a turn: 190. In the last row the flipped frequency
    // gives -7 + pi, and one full turn more brings it to -7 + 3 pi.
    const Case cases[] = {
        {{-2, -3, 10, 1}, false, {2, 3, 350, 1}},
        {{-2, 3, 10, 1}, false, {2, 3, 190, 1}},
        {{2, 3, -730, 1}, false, {2, 3, 350, 1}},
        {{-2, 1, 0.5, 0}, true, {2, 1, 0.5 + pi, 0}},
        {{2, -1, 7, 0}, true, {2, 1, -7 + 3 * pi, 0}},
    };
    for (const Case& c : cases)
    {
        SetUseRadians(c.radians);
        GFunctionModel* model = BuiltIn(kModelTypeSine, c.c);
        // Taken before the change, so that the curve is compared with itself and not only with the
        // expected numbers.
        std::vector<double> before;
        for (double x : {0.0, 0.7, 2.5})
            before.push_back(model->CalculateValue(x));
        // Has to be told the same unit the document uses, because a half turn is 180 in one and pi
        // in the other.
        model->NormalizeSineCoefficients(c.radians);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(model->coefficients[i], c.expected[i], 1e-9) << i;
        size_t k = 0;
        for (double x : {0.0, 0.7, 2.5})
            EXPECT_NEAR(model->CalculateValue(x), before[k++], 1e-9) << "the curve stays at " << x;
    }
}

TEST_F(Evaluation, NonFiniteCoefficientsBecomeOne)
{
    // NaN and both infinities are replaced by 1, and the finite 2 stays as it is.
    GFunctionModel* model = BuiltIn(kModelTypeCubic, {kNaN, 2, kInf, -kInf});
    model->ReplaceNonFiniteCoefficients();
    EXPECT_EQ(model->coefficients, (std::vector<double>{1, 2, 1, 1}));
}

// The fit's sums of a user-defined model, evaluated at every point at once
// through its instruction list, against the same sums of one point after
// another through the trees, bit for bit: random coefficients (also ones
// where the model has no value), held ones (also all), both angle units,
// several counts of points, unit sigmas (the curve fit's) and others.
TEST_F(Evaluation, TheFitsSumsOfAUserModelAreThoseOfItsTreesAtEachPoint)
{
    const wchar_t* const kEquations[] = {L"(A+B*x+C*x^2)/(1+D*x+E*x^2)", L"A*exp(-B*x)+C*exp(-D*x)+E*exp(-F*x)",
                                         L"A*sin(B*x+C)+D", L"A*ln(B*x)+sqrt(x-C)", L"A*x^B+C/(x-D)"};
    // Point counts inside one block, over block edges and the fit's 151.
    const int kPoints[] = {150, 1, 63, 65, 151};
    // A fixed seed makes the generator give the same sequence in every run, so a failure can be
    // repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(-3.0, 3.0);
    // The loop variable has to be a reference into the array: the number of points is found from
    // its address, and a copy would have no place in the array. The five equations get 150, 1, 63,
    // 65 and 151 points in turn.
    for (const wchar_t* const& equation : kEquations)
        for (int way = 0; way < 3; ++way)
        {
            // Way 0 uses radians with varied sigmas, way 1 degrees with varied sigmas, and way 2
            // radians with unit sigmas.
            const bool radians = way != 1;
            const bool unitSigmas = way == 2;
            SetUseRadians(radians);
            GFunctionModel* model = NewModel();
            model->SetCustomEquation(equation, L"x");
            const int ma = int(model->numCoefficients);
            ASSERT_GT(ma, 0);
            std::vector<double> x, y, sig;
            for (int i = 0; i < kPoints[size_t(&equation - kEquations) % 5]; ++i)
            {
                // Every seventh point, starting with the first, is exactly 0, where a logarithm or
                // a negative power has no value. The others spread between -12 and 12.
                x.push_back(i % 7 == 0 ? 0.0 : spread(random) * 4.0);
                y.push_back(spread(random));
                sig.push_back(unitSigmas ? 1.0 : 1.0 + 0.01 * i);
            }
            // The trees, one point after another.
            const GFitModel trees = [&](double at, const double* a, int count, double* value, double* d) {
                const std::vector<double> c(a, a + count);
                double result = kNaN;
                EvaluateTreeAtX(model->GetTree(), at, c, &result);
                *value = std::isfinite(result) ? result : kFitFailureValue;
                for (int k = 0; k < count; ++k)
                {
                    double work = kNaN;
                    EvaluateTreeAtX(model->GetDerivativeTrees()[size_t(k)], at, c, &work);
                    d[k] = std::isfinite(work) ? work : 1.0;
                }
                return true;
            };
            for (int trial = 0; trial < 40; ++trial)
            {
                std::vector<double> a(static_cast<size_t>(ma));
                // Every fifth trial takes positive coefficients between 1e-9 and 1e9, which drives
                // the exponentials and powers to their limits; the others lie between -3 and 3 and
                // can be negative.
                for (double& v : a)
                    v = trial % 5 == 0 ? std::pow(10.0, 3.0 * spread(random)) : spread(random);
                model->coefficients = a;
                std::vector<int> ia(static_cast<size_t>(ma), 1);
                // Holds one coefficient in every third trial, a different one as the trials go on:
                // with five coefficients, trial 4 holds the last.
                if (trial % 3 == 1)
                    ia[size_t(trial) % size_t(ma)] = 0;
                // Trial 7 holds all of them, so that only the chi-square is left to compare.
                if (trial == 7)
                    std::fill(ia.begin(), ia.end(), 0);
                Matrix alpha(ma), expectedAlpha(ma);
                std::vector<double> beta(static_cast<size_t>(ma)), expectedBeta(static_cast<size_t>(ma));
                double chisq = 0.0, expectedChisq = 0.0;
                ASSERT_EQ(1, ComputeCurvatureMatrix(x.data(), y.data(), sig.data(), int(x.size()), a.data(), ia.data(),
                                                    ma, alpha.Rows(), beta.data(), &chisq, *model));
                // The same sums with the same inputs, but the trees in place of the model; each
                // call has its own outputs.
                ASSERT_EQ(1, ComputeCurvatureMatrix(x.data(), y.data(), sig.data(), int(x.size()), a.data(), ia.data(),
                                                    ma, expectedAlpha.Rows(), expectedBeta.data(), &expectedChisq,
                                                    trees));
                // Exact equality is meant. Floating-point sums depend on their order, so
                // evaluating many points at once must still add them up in the order of the
                // points.
                EXPECT_EQ(expectedChisq, chisq) << ConvertWideToUTF8(equation) << " way " << way;
                // The sums are packed: held coefficients take no row or column, so only the
                // leading part, as wide as the number of free ones, is compared.
                int free = 0;
                for (int v : ia)
                    free += v;
                for (int j = 0; j < free; ++j)
                {
                    EXPECT_EQ(expectedBeta[size_t(j)], beta[size_t(j)]) << ConvertWideToUTF8(equation) << " way " << way << " " << j;
                    for (int k = 0; k < free; ++k)
                        EXPECT_EQ(expectedAlpha[j][k], alpha[j][k]) << ConvertWideToUTF8(equation) << " way " << way << " " << j << k;
                }
            }
        }
}
