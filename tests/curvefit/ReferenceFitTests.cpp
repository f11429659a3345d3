// User-defined equations through the box on the reference data sets with
// certified results, and the math engine's ElectrophoresisInterpolate
// reading a fitted curve-fit box.
#include "tests/curvefit/CurveFitTestSupport.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"
#include "tests/values/NistData.h"

namespace
{
// Correct digits of a value (the log relative error), at most 15.
double DigitsOf(double value, double certified)
{
    const double error = std::fabs(value - certified);
    if (error == 0.0)
        return 15.0;
    return std::min(15.0, -std::log10(error / std::fabs(certified)));
}

struct ReferenceCase
{
    const char* name;
    const char* file;
    const wchar_t* equation;
    std::vector<double> start;
    std::vector<double> certified;
    std::vector<double> deviations;   // certified standard deviations
    double residualSumOfSquares;
    // The terms (amplitude, rate) may come out in any order: compared by rate.
    bool termsByRate;
    // Digits the fit must reach on every parameter and on each standard
    // deviation (and the RMSE).  Reached: Kirby2 9.0 and 9.4; Lanczos1 10.6
    // and 3.0 (its residuals are rounding: the RMSE has three digits).
    double digits;
    double deviationDigits;
};

const ReferenceCase kReferences[] = {
    {"Kirby2", "../../numerics/data/Kirby2.dat", L"(A+B*x+C*x^2)/(1+D*x+E*x^2)",
     {2, -0.1, 0.003, -0.001, 0.00001},
     {1.6745063063E+00, -1.3927397867E-01, 2.5961181191E-03, -1.7241811870E-03, 2.1664802578E-05},
     {8.7989634338E-02, 4.1182041386E-03, 4.1856520458E-05, 5.8931897355E-05, 2.0129761919E-07},
     3.9050739624E+00, false, 8, 8},
    {"Lanczos1", "../../curvefit/data/Lanczos1.dat", L"A*exp(-B*x)+C*exp(-D*x)+E*exp(-F*x)",
     {1.2, 0.3, 5.6, 5.5, 6.5, 7.6},
     {9.5100000027E-02, 1.0000000001E+00, 8.6070000013E-01, 3.0000000002E+00, 1.5575999998E+00, 5.0000000001E+00},
     {5.3347304234E-11, 2.7473038179E-10, 1.3576062225E-10, 3.3308253069E-10, 1.8815731448E-10, 1.1057500538E-10},
     1.4307867721E-25, true, 10, 2.5},
};

class ReferenceFits : public CurveFitTest, public ::testing::WithParamInterface<ReferenceCase>
{
protected:
    ScopedRandom fRandom{1};
};
}

TEST_P(ReferenceFits, ReachTheCertifiedParameters)
{
    const ReferenceCase& c = GetParam();
    std::vector<std::vector<double>> rows;
    ASSERT_TRUE(ReadNistRows(c.file, &rows));
    std::vector<double> xs, ys;
    for (const std::vector<double>& row : rows)
    {
        ys.push_back(row[0]);
        xs.push_back(row[1]);
    }
    Plot(xs, ys);
    GFunctionModel* model = UserDefined(c.equation);
    ASSERT_EQ(c.start.size(), model->coefficients.size());
    model->coefficients = c.start;
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_EQ(0, box->mFitStatus);
    std::vector<double> fitted = model->coefficients;
    std::vector<double> errors = model->uncertainties;
    if (c.termsByRate)
    {
        std::vector<size_t> terms;
        for (size_t k = 0; k < fitted.size() / 2; ++k)
            terms.push_back(k);
        std::sort(terms.begin(), terms.end(),
                  [&](size_t a, size_t b) { return model->coefficients[2 * a + 1] < model->coefficients[2 * b + 1]; });
        for (size_t k = 0; k < terms.size(); ++k)
            for (size_t i = 0; i < 2; ++i)
            {
                fitted[2 * k + i] = model->coefficients[2 * terms[k] + i];
                errors[2 * k + i] = model->uncertainties[2 * terms[k] + i];
            }
    }
    double worst = 15.0, worstDeviation = 15.0;
    for (size_t j = 0; j < c.certified.size(); ++j)
    {
        const double digits = DigitsOf(fitted[j], c.certified[j]);
        const double deviationDigits = DigitsOf(errors[j], c.deviations[j]);
        worst = std::min(worst, digits);
        worstDeviation = std::min(worstDeviation, deviationDigits);
        EXPECT_GE(digits, c.digits) << "parameter " << j << ": " << fitted[j];
        EXPECT_GE(deviationDigits, c.deviationDigits) << "deviation " << j << ": " << errors[j];
    }
    // The RMSE is the certified residual standard deviation.
    const double rmse = std::sqrt(c.residualSumOfSquares / double(xs.size() - c.start.size()));
    EXPECT_GE(DigitsOf(box->mFitError, rmse), c.deviationDigits) << box->mFitError;
    RecordProperty("parameter_digits", std::to_string(worst));
    RecordProperty("deviation_digits", std::to_string(worstDeviation));
    std::cout << c.name << ": " << worst << " digits on every parameter, " << worstDeviation
              << " on every standard deviation, RMSE " << box->mFitError << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Data, ReferenceFits, ::testing::ValuesIn(kReferences),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// --- ElectrophoresisInterpolate ---------------------------------------------------------

namespace
{
class FinderTest : public CurveFitTest
{
protected:
    GTreeValue Interpolate(uint32_t xID, uint32_t yID, const std::vector<double>& at)
    {
        InitBuiltinFunctions();
        GTreeValue values;
        values.scalar = false;
        values.values = at;
        std::vector<GTreeValue> arguments(2);
        arguments.push_back(values);
        GBuiltinArguments a;
        a.values = arguments.data();
        a.count = arguments.size();
        a.columnIDs[0] = xID;
        a.columnIDs[1] = yID;
        return GetBuiltinFunction(kNodeElectrophoresisInterpolate)(a);
    }
    ScopedRandom fRandom{2};
};
}

TEST_F(FinderTest, InterpolatesWithTheFittedCurveOfTheColumns)
{
    // Fragment size falls tenfold every four units of distance.
    std::vector<double> sizes;
    for (double d : {1, 2, 3, 4, 5, 6})
        sizes.push_back(1000.0 * std::pow(10.0, -0.25 * d));
    Plot({1, 2, 3, 4, 5, 6}, sizes);
    GFunctionModel* model = BuiltIn(kModelTypeBase10Exponent);
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    // A later box on the same columns is not the one used.
    GFunctionModel* line = BuiltIn(kModelTypeLinear);
    Box(line);

    const GTreeValue r = Interpolate(x->GetID(), y->GetID(), {2.5, 7.0});
    EXPECT_FALSE(r.scalar);
    ASSERT_EQ(2u, r.values.size());
    EXPECT_NEAR(1000.0 * std::pow(10.0, -0.625), r.values[0], 1e-6);
    EXPECT_NEAR(1000.0 * std::pow(10.0, -1.75), r.values[1], 1e-6);

    // Columns no box fits: an empty column.
    const GTreeValue none = Interpolate(y->GetID(), x->GetID(), {2.5});
    EXPECT_FALSE(none.scalar);
    EXPECT_TRUE(none.values.empty());
}

// --- The same fit as before, bit for bit -----------------------------------------------

namespace
{
class KirbyFit : public CurveFitTest
{
protected:
    // Kirby2 with its first certified start through the box: automatic (the
    // search, then the refinement) or the refinement alone.
    GFunctionModel* Fit(bool search)
    {
        std::vector<std::vector<double>> rows;
        EXPECT_TRUE(ReadNistRows("../../numerics/data/Kirby2.dat", &rows));
        std::vector<double> xs, ys;
        for (const std::vector<double>& row : rows)
        {
            ys.push_back(row[0]);
            xs.push_back(row[1]);
        }
        Plot(xs, ys);
        GFunctionModel* model = UserDefined(L"(A+B*x+C*x^2)/(1+D*x+E*x^2)");
        model->coefficients = {2, -0.1, 0.003, -0.001, 0.00001};
        auto* box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
        graph->AddSubordinateObject(box);
        box->mFunctionModelID = model->GetID();
        box->mFitType = 1;
        box->useEntireRange = true;
        if (!search)
            box->mNumTrialIterations = 0;
        box->SetTraceAndRange(0.0, 0.0, y->GetID());
        EXPECT_TRUE(box->mFitValid);
        fError = box->mFitError;
        return model;
    }
    ScopedRandom fRandom{1};
    double fError = 0.0;
};
}

// Recorded from the fits of the tree evaluation: the instruction lists must
// take the fit through the same steps to the same last bit.
TEST_F(KirbyFit, TheAutomaticFitReachesTheSameParametersAsTheTreesGave)
{
    GFunctionModel* model = Fit(true);
    EXPECT_EQ(model->coefficients, (std::vector<double>{0x1.acac71f778c14p+0, -0x1.1d3bacf9648d1p-3,
                                                        0x1.544744d3c4d32p-9, -0x1.c3fbd743ef4d4p-10,
                                                        0x1.6b799e57ab1d1p-16}));
    EXPECT_EQ(model->uncertainties, (std::vector<double>{0x1.6867d19cf6bc6p-4, 0x1.0de40016a8e93p-8,
                                                         0x1.5f1e317671b9bp-15, 0x1.ee5b492e12e86p-15,
                                                         0x1.b048895448598p-23}));
    EXPECT_EQ(fError, 0x1.4ef0dd7a37819p-3);
}

TEST_F(KirbyFit, TheRefinementAloneReachesTheSameParametersAsTheTreesGave)
{
    GFunctionModel* model = Fit(false);
    EXPECT_EQ(model->coefficients, (std::vector<double>{0x1.acac71fee5529p+0, -0x1.1d3bacfcde43ep-3,
                                                        0x1.544744d622a1fp-9, -0x1.c3fbd73db26cp-10,
                                                        0x1.6b799e590b63dp-16}));
    EXPECT_EQ(model->uncertainties, (std::vector<double>{0x1.6867d19df1b38p-4, 0x1.0de4001802b96p-8,
                                                         0x1.5f1e3178a80e7p-15, 0x1.ee5b4931f8332p-15,
                                                         0x1.b04889566b91cp-23}));
    EXPECT_EQ(fError, 0x1.4ef0dd7a3780dp-3);
}

// --- Lanczos1 refined alone -------------------------------------------------------------

namespace
{
struct RefinementCase
{
    const char* name;
    std::vector<double> start;
    std::vector<double> expected;
    double digits;
};

const std::vector<double> kLanczos1 = {9.5100000027E-02, 1.0000000001E+00, 8.6070000013E-01,
                                       3.0000000002E+00, 1.5575999998E+00, 5.0000000001E+00};

const RefinementCase kRefinements[] = {
    // A manual fit a little off: the refinement goes on to the certified values.
    {"Near", {0.0951, 1.0001, 0.8606, 3.0003, 1.5577, 4.9999}, kLanczos1, 10},
    {"OffByATenth", {0.1, 1.1, 0.8, 3.2, 1.5, 4.8}, kLanczos1, 10},
    // The first certified start lies about 350 damped steps away: the model's
    // 100 steps end on the way, where the same damped steps coded apart end.
    {"CertifiedStart",
     {1.2, 0.3, 5.6, 5.5, 6.5, 7.6},
     {0.1541845742, 1.238426187, 1.064645074, 3.381135455, 1.29459478, 5.157505431},
     8},
};

class LanczosRefinement : public CurveFitTest, public ::testing::WithParamInterface<RefinementCase>
{
protected:
    ScopedRandom fRandom{1};
};
}

// The Lanczos1 fit through the box with its search switched off.
TEST_P(LanczosRefinement, EndsAtTheExpectedParameters)
{
    const RefinementCase& c = GetParam();
    std::vector<std::vector<double>> rows;
    ASSERT_TRUE(ReadNistRows("../../curvefit/data/Lanczos1.dat", &rows));
    std::vector<double> xs, ys;
    for (const std::vector<double>& row : rows)
    {
        ys.push_back(row[0]);
        xs.push_back(row[1]);
    }
    Plot(xs, ys);
    GFunctionModel* model = UserDefined(L"A*exp(-B*x)+C*exp(-D*x)+E*exp(-F*x)");
    ASSERT_EQ(c.start.size(), model->coefficients.size());
    model->coefficients = c.start;
    auto* box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
    ASSERT_NE(box, nullptr);
    graph->AddSubordinateObject(box);
    box->mFunctionModelID = model->GetID();
    box->mFitType = 1;
    box->useEntireRange = true;
    box->mNumTrialIterations = 0;
    box->SetTraceAndRange(0.0, 0.0, y->GetID());
    ASSERT_TRUE(box->mFitValid);
    // The (amplitude, rate) terms in the order of their rates.
    std::vector<std::pair<double, double>> terms;
    for (size_t k = 0; k + 1 < model->coefficients.size(); k += 2)
        terms.emplace_back(model->coefficients[k + 1], model->coefficients[k]);
    std::sort(terms.begin(), terms.end());
    for (size_t k = 0; k < terms.size(); ++k)
    {
        EXPECT_GE(DigitsOf(terms[k].second, c.expected[2 * k]), c.digits)
            << "amplitude " << k << ": " << terms[k].second;
        EXPECT_GE(DigitsOf(terms[k].first, c.expected[2 * k + 1]), c.digits) << "rate " << k << ": " << terms[k].first;
    }
}

INSTANTIATE_TEST_SUITE_P(Lanczos1, LanczosRefinement, ::testing::ValuesIn(kRefinements),
                         [](const ::testing::TestParamInfo<RefinementCase>& info) {
                             return std::string(info.param.name);
                         });
