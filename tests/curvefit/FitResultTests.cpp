// Curve fits through the box: the straight line solved directly, every
// built-in equation recovering the coefficients it generated (noiseless and
// noisy), the fits that cannot be made, manual fits and time offsets.
#include "tests/curvefit/CurveFitTestSupport.h"

#include <algorithm>
#include <string>

namespace
{
// Both ends are included, so n values have n - 1 steps between them: Spaced(0, 10, 11) gives 0, 1,
// ... 10. n must be at least 2, because n - 1 is the divisor.
std::vector<double> Spaced(double first, double last, size_t n)
{
    std::vector<double> values;
    // Multiplying before dividing keeps the far end exact where a test compares it exactly:
    // Spaced(0.5, 5, 20) ends on 0.5 + 4.5 * 19 / 19 = 5.0.
    for (size_t i = 0; i < n; ++i)
        values.push_back(first + (last - first) * double(i) / double(n - 1));
    return values;
}

class FitResults : public CurveFitTest
{
protected:
    // As a member of the derived fixture it is constructed after the app brain of the base and
    // destroyed before it.
    ScopedRandom fRandom{20261217};
};
}

TEST_F(FitResults, StraightLineOfFivePoints)
{
    // The means are 3 and 6.02, Sxx is 10 and Sxy is 19.9, so the slope is 1.99 and the intercept
    // 6.02 - 3 * 1.99 = 0.05.
    Plot({1, 2, 3, 4, 5}, {2.1, 3.9, 6.2, 7.8, 10.1});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model);
    EXPECT_TRUE(box->mFitValid);
    EXPECT_EQ(0, box->mFitStatus);
    ASSERT_EQ(2u, model->coefficients.size());
    EXPECT_NEAR(1.99, model->coefficients[0], 1e-13);
    EXPECT_NEAR(0.05, model->coefficients[1], 1e-13);
    EXPECT_NEAR(0.9986517555689657, box->mCorrelation, 1e-13);
    // The squared residuals add up to 0.107; over n - P = 3 the root is 0.18886. The uncertainties
    // below scale with it: 0.18886 / sqrt(10) for the slope and 0.18886 * sqrt(1/5 + 9/10) for the
    // intercept.
    EXPECT_NEAR(0.18885620632287073, box->mFitError, 1e-13);
    ASSERT_EQ(2u, model->uncertainties.size());
    EXPECT_NEAR(0.059721576223896435, model->uncertainties[0], 1e-13);
    EXPECT_NEAR(0.19807406022327456, model->uncertainties[1], 1e-13);
}

TEST_F(FitResults, TwoPointsGiveTheLineThroughBoth)
{
    // Slope (8 - 2) / (3 - 1) = 3 and intercept 2 - 3 = -1. No degree of freedom is left, and for
    // the line the error and both uncertainties are then expected to be exactly 0.
    Plot({1, 3}, {2, 8});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model);
    EXPECT_TRUE(box->mFitValid);
    EXPECT_DOUBLE_EQ(3.0, model->coefficients[0]);
    EXPECT_DOUBLE_EQ(-1.0, model->coefficients[1]);
    EXPECT_EQ(1.0, box->mCorrelation);
    EXPECT_EQ(0.0, box->mFitError);
    EXPECT_EQ((std::vector<double>{0.0, 0.0}), model->uncertainties);
}

// Each built-in equation generates the data from its coefficients; the fit
// starts from the coefficients a new model has (1.0 each).
struct BuiltInCase
{
    // Becomes part of the test's name, so it must be unique within the table once its spaces are
    // replaced.
    const char* name;
    int32_t type;
    double power;
    // In the order of the model's own coefficients; its length is also the number of coefficients
    // and uncertainties the tests expect.
    std::vector<double> c;
    // Both ends are sampled. The logarithms and inverses start at 0.5 because they have no value
    // at x = 0.
    double first, last;
    size_t points;
};

const BuiltInCase kBuiltIns[] = {
    {"proportional", kModelTypeProportional, 1, {2.5}, 0, 10, 50},
    {"linear", kModelTypeLinear, 1, {1.5, -2}, 0, 10, 50},
    {"quadratic", kModelTypeQuadratic, 1, {0.5, -1.2, 3}, -5, 5, 50},
    {"cubic", kModelTypeCubic, 1, {1, -0.5, 0.2, 0.05}, -3, 3, 50},
    {"quartic", kModelTypeQuartic, 1, {1, -0.5, 0.2, 0.05, -0.01}, -3, 3, 50},
    {"quintic", kModelTypeQuintic, 1, {1, -0.5, 0.2, 0.05, -0.01, 0.002}, -3, 3, 50},
    {"power", kModelTypePower, 1, {2, 1.5}, 0.5, 5, 50},
    {"fixed power", kModelTypeFixedPower, 2, {3}, 0.5, 5, 50},
    {"inverse", kModelTypeInverse, 1, {4}, 0.5, 5, 50},
    {"inverse square", kModelTypeInverseSquare, 1, {4}, 0.5, 5, 50},
    {"inverse fixed power", kModelTypeInverseFixedPower, 2, {4, 1}, 0.5, 5, 50},
    {"natural exponent", kModelTypeNaturalExponent, 1, {5, 0.7, 1}, 0, 5, 50},
    {"natural log", kModelTypeNaturalLog, 1, {2, 3}, 0.5, 5, 50},
    {"base 10 exponent", kModelTypeBase10Exponent, 1, {2, 0.3}, 0, 5, 50},
    {"base 10 log", kModelTypeBase10Log, 1, {2, 3}, 0.5, 5, 50},
    {"inverse exponent", kModelTypeInverseExponent, 1, {5, 0.7, 1}, 0, 5, 50},
    {"sine", kModelTypeSine, 1, {2, 3, 0.5, 1}, 0, 5.9, 60},
    {"normal gaussian", kModelTypeNormalGaussian, 1, {0.8, 2}, 0, 4, 50},
    {"gaussian", kModelTypeGaussian, 1, {3, 2, 0.7, 0.5}, 0, 4, 50},
};

// The suite runs each TEST_P once per row of kBuiltIns, with a fresh fixture and so a fresh world
// and graph each time.
class BuiltInFits : public FitResults, public ::testing::WithParamInterface<BuiltInCase>
{
protected:
    // The case's data, with noise of the given size added when not 0.
    GFunctionModel* FitCase(double noise, GUIHelperDataCurveFit** fitted)
    {
        const BuiltInCase& c = GetParam();
        GFunctionModel* model = BuiltIn(c.type, c.power);
        // The model is borrowed to generate the data, so its own starting values are kept here and
        // put back before the fit. Otherwise the fit would start at the answer and prove nothing.
        const std::vector<double> start = model->coefficients;
        model->coefficients = c.c;
        const std::vector<double> xs = Spaced(c.first, c.last, c.points);
        std::vector<double> ys;
        // A generator of its own with a fixed seed, so the noise does not depend on how many
        // numbers the fit draws. The standard fixes the output of mt19937 but not of
        // normal_distribution, so the noise can differ between standard libraries.
        std::mt19937 random(7);
        std::normal_distribution<double> normal(0.0, 1.0);
        for (double v : xs)
            ys.push_back(model->CalculateValue(v) + noise * normal(random));
        // Has to come before Box, which already calculates the fit.
        model->coefficients = start;
        // Plot comes before Box because Box reads the graph and the y column that Plot sets.
        Plot(xs, ys);
        *fitted = Box(model);
        return model;
    }
};

TEST_P(BuiltInFits, RecoverTheCoefficientsOfNoiselessData)
{
    const BuiltInCase& c = GetParam();
    GUIHelperDataCurveFit* box = nullptr;
    GFunctionModel* model = FitCase(0.0, &box);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_EQ(0, box->mFitStatus);
    // Stops the test on a mismatch, since the loop indexes both vectors by the same j.
    ASSERT_EQ(c.c.size(), model->coefficients.size());
    // The tolerance is absolute up to 1 and relative above it: 1e-6 for a coefficient of 0.002,
    // 5e-6 for one of 5.
    for (size_t j = 0; j < c.c.size(); ++j)
        EXPECT_NEAR(c.c[j], model->coefficients[j], 1e-6 * std::max(1.0, std::fabs(c.c[j]))) << "coefficient " << j;
    EXPECT_LT(box->mFitError, 1e-6);
}

TEST_P(BuiltInFits, RecoverNoisyCoefficientsWithinTheirUncertainties)
{
    const BuiltInCase& c = GetParam();
    GUIHelperDataCurveFit* box = nullptr;
    GFunctionModel* model = FitCase(0.01, &box);
    ASSERT_TRUE(box->mFitValid);
    ASSERT_EQ(c.c.size(), model->uncertainties.size());
    for (size_t j = 0; j < c.c.size(); ++j)
    {
        // An uncertainty of 0 would leave the band below without any width, so it is ruled out
        // first.
        EXPECT_GT(model->uncertainties[j], 0.0) << "coefficient " << j;
        // Three standard errors.
        EXPECT_LE(std::fabs(model->coefficients[j] - c.c[j]), 3.0 * model->uncertainties[j])
            << "coefficient " << j << ": " << model->coefficients[j] << " +/- " << model->uncertainties[j];
    }
    // The RMSE of the fit is the noise's size.
    EXPECT_NEAR(0.01, box->mFitError, 0.004);
}

INSTANTIATE_TEST_SUITE_P(Equations, BuiltInFits, ::testing::ValuesIn(kBuiltIns),
                         [](const ::testing::TestParamInfo<BuiltInCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name: "fixed power" becomes "fixed_power".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// --- Fits that cannot be made -----------------------------------------------------------

struct UnfittableCase
{
    const char* name;
    int32_t type;
    std::vector<double> xs, ys;
    // The code expected on the model; the box itself only shows 1 for each of these cases.
    int32_t status;
};

// The rows with equal X have at least as many points as coefficients (two for the line, four for
// the exponent's three, five for the sine's four), so a shortage of points cannot be what stops
// them.
const UnfittableCase kUnfittable[] = {
    {"one point", kModelTypeLinear, {1}, {2}, kFitStatusTooFewPoints},
    {"fewer points than coefficients", kModelTypeQuadratic, {1, 2}, {2, 3}, kFitStatusTooFewPoints},
    {"sine of three points", kModelTypeSine, {0, 1, 2}, {0, 1, 0}, kFitStatusTooFewPoints},
    {"line with all x equal", kModelTypeLinear, {2, 2, 2}, {1, 2, 3}, kFitStatusAllXEqual},
    {"two points of equal x", kModelTypeLinear, {2, 2}, {1, 3}, kFitStatusAllXEqual},
    {"exponent with all x equal", kModelTypeNaturalExponent, {2, 2, 2, 2}, {1, 2, 3, 4}, kFitStatusAllXEqual},
    {"sine with all x equal", kModelTypeSine, {1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}, kFitStatusAllXEqual},
};

class UnfittableFits : public FitResults, public ::testing::WithParamInterface<UnfittableCase>
{
};

TEST_P(UnfittableFits, ReportTheirStatusAndChangeNothing)
{
    const UnfittableCase& c = GetParam();
    Plot(c.xs, c.ys);
    GFunctionModel* model = BuiltIn(c.type);
    for (size_t j = 0; j < model->coefficients.size(); ++j)
    {
        // Values that differ from each other and from the 1.0 of a new model, so that a reset, a
        // swap or a partial write would show. The loop needs an uncertainty for each coefficient.
        model->coefficients[j] = 7.0 + double(j);
        model->uncertainties[j] = 0.5;
    }
    const std::vector<double> coefficients = model->coefficients;
    const std::vector<double> uncertainties = model->uncertainties;
    GUIHelperDataCurveFit* box = Box(model);
    EXPECT_FALSE(box->mFitValid);
    // The box says only that the fit failed; the reason is the model's fitStatus, which also
    // selects the text.
    EXPECT_EQ(1, box->mFitStatus);
    EXPECT_EQ(c.status, model->fitStatus);
    EXPECT_FALSE(StatusText(model->fitStatus).empty());
    EXPECT_EQ(coefficients, model->coefficients);
    EXPECT_EQ(uncertainties, model->uncertainties);
    EXPECT_EQ(0.0, box->mFitError);
    EXPECT_EQ(0.0, box->mCorrelation);
}

INSTANTIATE_TEST_SUITE_P(Data, UnfittableFits, ::testing::ValuesIn(kUnfittable),
                         [](const ::testing::TestParamInfo<UnfittableCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(FitResults, StatusTextsNameTheCases)
{
    // StatusText adds the code to the index of the first error string, so the strings must stay
    // consecutive and in the order of the codes.
    EXPECT_EQ(L"There are not enough points to fit this equation.", StatusText(kFitStatusTooFewPoints));
    EXPECT_EQ(L"All X values are the same: no curve can be fitted to them.", StatusText(kFitStatusAllXEqual));
}

TEST_F(FitResults, ExactlyAsManyPointsAsCoefficients)
{
    // N = P: the RMSE is the root of chi-square and the uncertainties are not scaled.
    Plot({0, 1, 2}, {3, 2, 5});
    // The parabola through (0, 3), (1, 2) and (2, 5) is 2x^2 - 3x + 3, highest power first in the
    // coefficients.
    GFunctionModel* model = BuiltIn(kModelTypeQuadratic);
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(2.0, model->coefficients[0], 1e-8);
    EXPECT_NEAR(-3.0, model->coefficients[1], 1e-8);
    EXPECT_NEAR(3.0, model->coefficients[2], 1e-8);
    EXPECT_LT(box->mFitError, 1e-8);
    // The diagonal of (J^T J)^-1 of the three points is 3/2, 13/2 and 1.
    EXPECT_NEAR(std::sqrt(1.5), model->uncertainties[0], 1e-8);
    // The middle coefficient is -1.5 y0 + 2 y1 - 0.5 y2, and the squares of those weights add up
    // to 2.25 + 4 + 0.25 = 6.5. The weights 0.5, -1, 0.5 of the first one give 1.5 in the same
    // way.
    EXPECT_NEAR(std::sqrt(6.5), model->uncertainties[1], 1e-8);
    EXPECT_NEAR(1.0, model->uncertainties[2], 1e-8);
}

// --- Manual fits, offsets and left-out points ---------------------------------------------

TEST_F(FitResults, ManualFitScoresTheCoefficientsAsTheyAre)
{
    Plot({0, 1, 2, 3}, {1.5, 2.5, 5.5, 6.5});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    model->coefficients = {2.0, 1.0};
    // Fit type 0 searches for nothing: it only scores 2x + 1, which is 1, 3, 5, 7 at these points.
    // The coefficients must be set first because Box calculates.
    GUIHelperDataCurveFit* box = Box(model, 0);
    EXPECT_TRUE(box->mFitValid);
    EXPECT_EQ((std::vector<double>{2.0, 1.0}), model->coefficients);
    // Residuals 0.5, -0.5, 0.5, -0.5 over n - P = 2.
    EXPECT_DOUBLE_EQ(std::sqrt(1.0 / 2.0), box->mFitError);
    EXPECT_EQ(2u, box->mIncrements.size());
}

TEST_F(FitResults, ManualFitOfOnePointIsValidWithoutError)
{
    Plot({1}, {4});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model, 0);
    EXPECT_TRUE(box->mFitValid);
    EXPECT_EQ(0.0, box->mFitError);
}

TEST_F(FitResults, AnUnknownFitTypeFails)
{
    Plot({0, 1, 2}, {0, 1, 2});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model, 5);
    EXPECT_FALSE(box->mFitValid);
    // The status stays 0 although the fit is not valid, so a caller has to look at mFitValid and
    // not at the status alone.
    EXPECT_EQ(0, box->mFitStatus);
}

TEST_F(FitResults, TimeOffsetFitsTheShiftedX)
{
    // X is stored as 100 to 110 while Y is computed from 0 to 10. Only with x - 100 are the
    // coefficients 0.5, 0 and 1; over the stored X the same curve is 0.5x^2 - 100x + 5001.
    Plot(Spaced(100, 110, 11), {});
    for (double v : Spaced(0, 10, 11))
        y->AppendValue(0.5 * v * v + 1.0);
    GFunctionModel* model = BuiltIn(kModelTypeQuadratic);
    GUIHelperDataCurveFit* box = Box(model);
    // Setting the range moves the offset to the range start: set it after.
    model->useTimeOffset = true;
    model->timeOffset = 100.0;
    // Box has already fitted without this offset, so the fit has to be made again to take it in.
    box->UpdateCalculation();
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(0.5, model->coefficients[0], 1e-8);
    EXPECT_NEAR(0.0, model->coefficients[1], 1e-8);
    EXPECT_NEAR(1.0, model->coefficients[2], 1e-8);
    // The manual score of the same coefficients sees the stored X.
    box->mFitType = 0;
    box->UpdateCalculation();
    EXPECT_LT(box->mFitError, 1e-8);
}

TEST_F(FitResults, PointsTheEquationCannotTakeAreLeftOut)
{
    // ln(3x) is undefined at 0 and below: those rows do not take part.
    std::vector<double> xs = {-2, -1, 0}, ys = {100, 100, 100};
    // Twenty usable rows that lie exactly on 2 ln(3x). Any of the three rows at Y = 100 taking
    // part would pull the coefficients far outside the tolerance.
    for (double v : Spaced(0.5, 5, 20))
    {
        xs.push_back(v);
        ys.push_back(2.0 * std::log(3.0 * v));
    }
    Plot(xs, ys);
    GFunctionModel* model = BuiltIn(kModelTypeNaturalLog);
    GUIHelperDataCurveFit* box = Box(model);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<double> fx, fy;
    // The bounds describe the points that are kept, not the column: the lowest X is 0.5 and not
    // -2.
    box->GetCurveFitData(graph, &minX, &maxX, &fx, &minY, &maxY, &fy);
    EXPECT_EQ(20u, fx.size());
    EXPECT_EQ(0.5, minX);
    EXPECT_EQ(5.0, maxX);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(2.0, model->coefficients[0], 1e-6);
    EXPECT_NEAR(3.0, model->coefficients[1], 1e-6);
}

TEST_F(FitResults, RisingAndFallingXIsSortedAndFallingXIsKept)
{
    std::vector<double> xs = {3, 1, 2, 0}, ys = {30, 10, 20, 0};
    // X goes down, up and down again, so the pairs are put in rising order, each Y moving with its
    // X. The pair below only falls and keeps its order.
    GUIHelperDataCurveFit::Sort(xs, ys);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), xs);
    EXPECT_EQ((std::vector<double>{0, 10, 20, 30}), ys);
    std::vector<double> two = {2, 1}, twoY = {5, 6};
    GUIHelperDataCurveFit::Sort(two, twoY);
    EXPECT_EQ((std::vector<double>{2, 1}), two);

    // A falling trace is fitted as it stands.
    Plot({4, 3, 2, 1, 0}, {9, 7, 5, 3, 1});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    // The points lie on 2x + 1, from (4, 9) down to (0, 1).
    EXPECT_NEAR(2.0, model->coefficients[0], 1e-12);
    EXPECT_NEAR(1.0, model->coefficients[1], 1e-12);
}

TEST_F(FitResults, TheRangeChoosesThePoints)
{
    // The last three points lie on x + 10. All six together would give a slope of 62.5 / 17.5,
    // about 3.57, so a range that is ignored shows at once.
    Plot({0, 1, 2, 3, 4, 5}, {0, 1, 2, 13, 14, 15});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model);
    box->useEntireRange = false;
    // This call calculates, so useEntireRange must be cleared before it.
    box->SetTraceAndRange(2.5, 5.5, y->GetID());
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(1.0, model->coefficients[0], 1e-12);
    EXPECT_NEAR(10.0, model->coefficients[1], 1e-12);
}

TEST_F(FitResults, NonFiniteStartingCoefficientsStartFromOne)
{
    Plot(Spaced(0, 5, 30), {});
    for (double v : Spaced(0, 5, 30))
        y->AppendValue(5.0 * std::exp(-0.7 * v) + 1.0);
    GFunctionModel* model = BuiltIn(kModelTypeNaturalExponent);
    // A sum of squares computed from NaN is NaN and compares false with everything, so a search
    // could not tell a better step from a worse one there.
    model->coefficients = {std::nan(""), HUGE_VAL, 1.0};
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(5.0, model->coefficients[0], 1e-6);
    EXPECT_NEAR(0.7, model->coefficients[1], 1e-6);
}

TEST_F(FitResults, HeldCoefficientsKeepTheSearchsValueWithoutUncertainty)
{
    Plot(Spaced(0, 4, 30), {});
    double sign = 1.0;
    for (double v : Spaced(0, 4, 30))
    {
        // The alternating 0.01 keeps the residuals above 0; on exact data the uncertainties of the
        // free coefficients would shrink to almost nothing and could not be told from that of the
        // held one.
        y->AppendValue(0.5 * v * v - v + 2.0 + 0.01 * sign);
        sign = -sign;
    }
    GFunctionModel* model = BuiltIn(kModelTypeQuadratic);
    // The search sets every coefficient; the refinement then keeps c2.
    model->fixedCoefficients = {1, 1, 0};
    // The flags are set before this because Box runs both the search and the refinement. A 0 marks
    // the held coefficient.
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    // Wider than in the noiseless tests: the held value comes from the search alone and the data
    // is 0.01 off the curve.
    EXPECT_NEAR(2.0, model->coefficients[2], 0.02);
    EXPECT_EQ(0.0, model->uncertainties[2]);
    EXPECT_GT(model->uncertainties[0], 0.0);
    EXPECT_GT(model->uncertainties[1], 0.0);
}

TEST_F(FitResults, ABoxWithoutModelComputesNothing)
{
    Plot({0, 1, 2}, {0, 1, 2});
    GUIHelperDataCurveFit* box = Box(nullptr);
    EXPECT_FALSE(box->mFitValid);
    // The first check had the ID 0, which means no model was given; this one is an ID that leads
    // to no model.
    box->mFunctionModelID = 999999;
    box->UpdateCalculation();
    EXPECT_FALSE(box->mFitValid);
}

TEST_F(FitResults, InitializeLinearAndExponentialFitsMakeTheirModels)
{
    Plot({0, 1, 2, 3}, {1, 3, 5, 7});
    GUIHelperDataCurveFit* box = Box(nullptr);
    // The box starts without a model; the call makes one, stores its ID in the box, plots it on
    // the graph and fits it, as the checks below require.
    box->InitializeLinearFit();
    GFunctionModel* model = GUIHelperDataCurveFit::GetFunctionModelPtrFromID(box->mFunctionModelID);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(kModelTypeLinear, model->modelType);
    EXPECT_FALSE(box->mShowUncertainty);
    EXPECT_TRUE(graph->IsYPlotted(model->GetID()));
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(2.0, model->coefficients[0], 1e-12);
    EXPECT_NEAR(1.0, model->coefficients[1], 1e-12);
    EXPECT_EQ(World()->GetDataSet(GetCurveFitDataSetName()), model->GetParent());

    GUIHelperDataCurveFit* other = Box(nullptr);
    // Only Y is replaced. X keeps 0 to 3, so the new values pair with the same rows and follow 2 *
    // 10^(0.3x).
    y->ClearData();
    for (double v : {0, 1, 2, 3})
        y->AppendValue(2.0 * std::pow(10.0, 0.3 * v));
    other->InitializeExponentialFit();
    GFunctionModel* exponential = GUIHelperDataCurveFit::GetFunctionModelPtrFromID(other->mFunctionModelID);
    ASSERT_NE(exponential, nullptr);
    EXPECT_EQ(kModelTypeBase10Exponent, exponential->modelType);
    ASSERT_TRUE(other->mFitValid);
    EXPECT_NEAR(2.0, exponential->coefficients[0], 1e-6);
    EXPECT_NEAR(0.3, exponential->coefficients[1], 1e-6);
}

namespace
{
// Counts the announcements it hears.
class Listener : public GStdObject
{
public:
    // It needs no parent, only the ID under which a broadcaster reaches it.
    Listener() : GStdObject(kStdTypePageDummy, nullptr) {}
    int Message(int message, void* data) override
    {
        if (message == kMsgObjectAnnounced)
            announced.push_back(data);
        // The base class still gets each message, including the one recorded.
        return GStdObject::Message(message, data);
    }
    // Kept to compare addresses and count; the pointers are not followed.
    std::vector<void*> announced;
};
}

TEST_F(FitResults, ACalculationAnnouncesTheBoxToItsListeners)
{
    Plot({0, 1, 2}, {0, 1, 2});
    GFunctionModel* model = BuiltIn(kModelTypeLinear);
    GUIHelperDataCurveFit* box = Box(model);
    Listener listener;
    // Box has calculated once by now, before anyone listened, so the count of 1 below belongs to
    // the next call alone.
    box->AddBroadcastTo(listener.GetID());
    box->UpdateCalculation();
    // Checked without delivering pending messages: the announcement arrives during the calculation
    // itself.
    ASSERT_EQ(1u, listener.announced.size());
    EXPECT_EQ(static_cast<void*>(box), listener.announced[0]);
    // A failed fit announces itself as well.
    y->ClearData();
    // Taken after the column is cleared, so anything announced by the clearing is not counted as
    // the failed fit's own announcement.
    const size_t before = listener.announced.size();
    box->UpdateCalculation();
    EXPECT_FALSE(box->mFitValid);
    EXPECT_EQ(before + 1, listener.announced.size());
}
