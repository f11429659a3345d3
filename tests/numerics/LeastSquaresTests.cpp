// Savitzky-Golay coefficients, the LU solve, Gauss-Jordan elimination, the
// covariance spread and the Levenberg-Marquardt step.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/math/GNumericalMethods.h"
#include "core/foundation/GUtils.h"
#include "tests/numerics/NumericsTestSupport.h"
#include "tests/values/NistData.h"
#include "tests/support/MatrixTestSupport.h"

namespace
{
// Tests the least-squares routines from the bottom up: smoothing weights, the two linear solvers,
// the covariance spread and finally whole Levenberg-Marquardt fits. Expected values come from
// closed forms, from systems built out of a known solution, or from certified reference results.
// RunFit drives the fitting step through its start, iteration and closing call, and hands back
// parameters, covariance and curvature for the fit tests to compare. The last two tests call the
// step directly to pin down what happens when a trial is rejected or the model gives no value.
struct SGCase
{
    int nl, nr, ld, m;
};

}

TEST(SavitzkyGolay, FivePointQuadraticWeights)
{
    double c[5];
    ASSERT_TRUE(SavitskyGolay(c, 5, 2, 2, 0, 2));
    // Index i stands for offset i - 2, so the largest weight, 17/35, sits on the centre point.
    const double smooth[] = {-3.0 / 35, 12.0 / 35, 17.0 / 35, 12.0 / 35, -3.0 / 35};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(smooth[i], c[i], 1e-15) << i;
    ASSERT_TRUE(SavitskyGolay(c, 5, 2, 2, 1, 2));
    // The slope weights are k divided by the sum of k squared: over offsets -2..2 that sum is 10,
    // giving -2/10 up to 2/10.
    const double slope[] = {-0.2, -0.1, 0.0, 0.1, 0.2};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(slope[i], c[i], 1e-15) << i;
}

class SavitzkyGolayWindows : public ::testing::TestWithParam<SGCase>
{
};

// The weights applied to a polynomial of the fit's degree give the
// coefficient of its ld-th power exactly: that fixes every weight and its
// place in the window, asymmetric windows included.
TEST_P(SavitzkyGolayWindows, ReproduceThePolynomialCoefficient)
{
    const SGCase& c = GetParam();
    const int n = c.nl + c.nr + 1;
    std::vector<double> weights(size_t(n), 0.0);
    ASSERT_TRUE(SavitskyGolay(weights.data(), n, c.nl, c.nr, c.ld, c.m));
    // The seed depends on the case alone, so a failing window fails again with the same
    // polynomial.
    std::mt19937 random(unsigned(n * 31 + c.ld));
    std::uniform_real_distribution<double> uniform(-2.0, 2.0);
    std::vector<double> p(size_t(c.m) + 1);
    for (double& v : p)
        v = uniform(random);
    double sum = 0.0, scale = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // Weight 0 belongs to the leftmost point, at offset -nl, and weight nl to offset 0.
        const double k = double(i - c.nl);
        double y = 0.0;
        // Horner's scheme, from the highest power down.
        for (int j = c.m; j >= 0; --j)
            y = y * k + p[size_t(j)];
        sum += weights[size_t(i)] * y;
        // At offset 96 a fourth power reaches about 8.5e7, so large terms cancel in the sum. The
        // tolerance grows with their absolute sizes instead of with the small result.
        scale += std::fabs(weights[size_t(i)] * y);
    }
    // The result is the plain coefficient: for ld 2 it is p[2], not the second derivative 2 *
    // p[2].
    EXPECT_NEAR(p[size_t(c.ld)], sum, 1e-10 * std::max(1.0, scale));
}

// The extremes matter here: one-sided windows, windows with just enough points for the degree (3
// points for degree 2, 7 for degree 6), the plain mean of degree 0, and 97 points, the largest
// window accepted.
INSTANTIATE_TEST_SUITE_P(Windows, SavitzkyGolayWindows,
                         ::testing::Values(SGCase{2, 2, 0, 2}, SGCase{0, 4, 0, 2}, SGCase{4, 0, 1, 2},
                                           SGCase{1, 5, 2, 4}, SGCase{3, 3, 1, 4}, SGCase{3, 3, 2, 4},
                                           SGCase{10, 10, 2, 2}, SGCase{48, 48, 0, 2}, SGCase{48, 48, 1, 4},
                                           SGCase{0, 96, 2, 4}, SGCase{2, 0, 0, 2}, SGCase{3, 3, 6, 6},
                                           SGCase{5, 5, 0, 0}),
                         [](const ::testing::TestParamInfo<SGCase>& info) {
                             const SGCase& c = info.param;
                             // Test names may hold only letters, digits and underscores, so a case
                             // with a negative number could not be named this way.
                             return "nl" + std::to_string(c.nl) + "nr" + std::to_string(c.nr) + "ld" +
                                    std::to_string(c.ld) + "m" + std::to_string(c.m);
                         });

TEST(SavitzkyGolay, AsymmetricWindowRunsFromOffsetZero)
{
    // Fit through offsets 0..4 evaluated at 0: a line y = k weighs to 0 and
    // y = 1 to 1, so the first weight belongs to offset 0.
    double c[5];
    ASSERT_TRUE(SavitskyGolay(c, 5, 0, 4, 0, 2));
    double line = 0.0, constant = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        line += c[i] * i;
        constant += c[i];
    }
    EXPECT_NEAR(0.0, line, 1e-14);
    EXPECT_NEAR(1.0, constant, 1e-14);
    // The exact weights are 31/35, 9/35, -3/35, -5/35 and 3/35; the comparison fails if they come
    // out in reverse order.
    EXPECT_GT(c[0], c[4]);
}

TEST(SavitzkyGolay, BadArgumentsWriteNothing)
{
    // In turn: two points for three coefficients, degree 7, a power above the degree, then a
    // negative left side, right side and power. The windows with a side of -1 still count three
    // points, enough for degree 2, so the sign itself has to be checked.
    const SGCase bad[] = {{1, 0, 0, 2}, {2, 2, 0, 7}, {2, 2, 3, 2}, {-1, 3, 0, 2}, {3, -1, 0, 2}, {2, 2, -1, 2}};
    for (const SGCase& c : bad)
    {
        // The fill value reveals a write anywhere in the buffer, even when the call reports
        // failure.
        std::vector<double> out(100, 42.0);
        EXPECT_FALSE(SavitskyGolay(out.data(), 99, c.nl, c.nr, c.ld, c.m)) << c.nl << " " << c.nr << " " << c.m;
        for (double v : out)
            ASSERT_EQ(42.0, v);
    }
    std::vector<double> out(100, 42.0);
    EXPECT_FALSE(SavitskyGolay(out.data(), 4, 2, 2, 0, 2));      // np below the window
    EXPECT_FALSE(SavitskyGolay(out.data(), 98, 48, 49, 0, 2));   // more than 97 points
    for (double v : out)
        ASSERT_EQ(42.0, v);
    EXPECT_TRUE(SavitskyGolay(out.data(), 97, 48, 48, 0, 2));
}

TEST(LU, SolvesWithPivoting)
{
    // A zero in the first pivot place forces a row swap.
    GLUMatrix a = {};
    const double values[3][3] = {{0.0, 2.0, 1.0}, {1.0, -1.0, 4.0}, {3.0, 1.0, -2.0}};
    // The LU routines count rows and columns from 1, so index 0 of the matrix, the right side and
    // the pivots is left unused.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r + 1][c + 1] = values[r][c];
    const double x[3] = {1.5, -2.0, 0.25};
    double b[4] = {0.0};
    // Builds the right side from the known solution: -3.75, 4.5 and 2.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            b[r + 1] += values[r][c] * x[c];
    int pivots[kLUMaxOrder + 1] = {};
    double parity = 0.0;
    // The factors replace the matrix, and the back substitution needs them together with the
    // pivots of this same call.
    luDecomposition(a, 3, pivots, &parity);
    // The sign tells whether the number of row swaps was even or odd.
    EXPECT_TRUE(parity == 1.0 || parity == -1.0);
    EXPECT_NE(1, pivots[1]);
    // The solution overwrites the right side.
    luBackSubstitution(a, 3, pivots, b);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(x[i], b[i + 1], 1e-14) << i;
}

TEST(LU, ARowOfZerosIsAnInternalError)
{
    // With these two in place the internal error surfaces as a ProcessExit exception that the test
    // can catch.
    ScriptedDialogs dialogs;
    ThrowingProcessExit exitHook;
    GLUMatrix a = {};
    // Row 2 keeps its zeros from the initialisation.
    a[1][1] = 1.0;
    a[1][2] = 2.0;
    int pivots[kLUMaxOrder + 1] = {};
    double parity = 0.0;
    EXPECT_THROW(luDecomposition(a, 2, pivots, &parity), ProcessExit);
    ResetAssertStateForTesting();
}

TEST(GaussJordan, InvertsAndSolves)
{
    const double values[3][3] = {{4.0, -2.0, 1.0}, {-2.0, 4.0, -2.0}, {1.0, -2.0, 4.0}};
    Matrix a(3), b(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = values[r][c];
    // Two known solutions, one for each column of the right side.
    const double x0[3] = {1.0, 2.0, 3.0}, x1[3] = {-1.0, 0.5, 0.0};
    for (int r = 0; r < 3; ++r)
    {
        b[r][0] = b[r][1] = 0.0;
        for (int c = 0; c < 3; ++c)
        {
            b[r][0] += values[r][c] * x0[c];
            b[r][1] += values[r][c] * x1[c];
        }
    }
    // The last argument is the index of the last right-hand column, so 1 means two columns. The
    // matrix is replaced by its inverse and the right side by the solutions.
    GaussJordanSolve(a.Rows(), 3, b.Rows(), 1);
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_NEAR(x0[r], b[r][0], 1e-14);
        EXPECT_NEAR(x1[r], b[r][1], 1e-14);
        for (int c = 0; c < 3; ++c)
        {
            // The product uses the original values, since the matrix now holds the inverse; the
            // result must be the identity.
            double product = 0.0;
            for (int k = 0; k < 3; ++k)
                product += values[r][k] * a[k][c];
            EXPECT_NEAR(r == c ? 1.0 : 0.0, product, 1e-14) << r << "," << c;
        }
    }
}

TEST(GaussJordan, SingularMatrixGivesNonFiniteEntriesWithoutAReport)
{
    Matrix a(2), b(2, 1);
    // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is exactly 0.
    a[0][0] = 1.0, a[0][1] = 2.0, a[1][0] = 2.0, a[1][1] = 4.0;
    b[0][0] = 1.0, b[1][0] = 1.0;
    // A null right side with last column -1 asks for the inverse alone.
    GaussJordanSolve(a.Rows(), 2, nullptr, -1);
    bool nonFinite = false;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            nonFinite = nonFinite || !std::isfinite(a[r][c]);
    EXPECT_TRUE(nonFinite);
}

TEST(Covariance, SpreadsTheFreeBlockOverAllParameters)
{
    Matrix c(4);
    // Stale entries must be overwritten too: a 99 that survives shows a cell the spread did not
    // reach.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            c[r][k] = 99.0;
    // The covariances of the free parameters arrive packed in the top left corner, here for
    // parameters 1 and 3.
    c[0][0] = 1.0, c[0][1] = 2.0, c[1][0] = 2.0, c[1][1] = 3.0;
    const int free[4] = {0, 1, 0, 1};
    ExpandCovariance(c.Rows(), 4, free, 2);
    // Packed entry (0,1) = 2 moves to (1,3) and (3,1), packed (1,1) = 3 moves to (3,3), and rows
    // and columns of held parameters become 0.
    const double expected[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 2}, {0, 0, 0, 0}, {0, 2, 0, 3}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(expected[r][k], c[r][k]) << r << "," << k;
}

namespace
{
// A whole fit the way the curve fit drives the step: start, repeat while the
// chi-square still falls noticeably, finish with lambda 0.
struct FitResult
{
    std::vector<double> a;
    Matrix covar;
    Matrix alpha;
    double chisq = 0.0;
    int steps = 0;
    explicit FitResult(int ma) : covar(ma), alpha(ma) {}
};

FitResult RunFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& sig,
                 std::vector<double> start, const std::vector<int>& free, const GFitModel& model)
{
    const int ma = int(start.size());
    FitResult r(ma);
    // The same work arrays go into every call of one fit.
    std::vector<double> atry(static_cast<size_t>(ma)), beta(static_cast<size_t>(ma)), da(static_cast<size_t>(ma));
    Matrix oneda(ma, 1);
    // A negative lambda marks the first call of a fit.
    double lambda = -1.0;
    double chisq = 0.0;
    // EXPECT is needed here because ASSERT returns without a value, which a function returning a
    // result cannot do.
    EXPECT_EQ(1, LevenbergMarquardtStep(x.data(), y.data(), sig.data(), int(x.size()), start.data(), free.data(), ma,
                                        r.covar.Rows(), r.alpha.Rows(), &chisq, model, &lambda, atry.data(),
                                        beta.data(), da.data(), oneda.Rows()));
    double previous = chisq * 2 + 1;
    int quiet = 0;
    // A rejected step leaves the chi-square as it was and looks quiet too, so a single quiet step
    // does not prove convergence; four in a row are required. The cap of 500 ends a fit that never
    // settles.
    while (r.steps < 500 && quiet < 4)
    {
        previous = chisq;
        EXPECT_EQ(1, LevenbergMarquardtStep(x.data(), y.data(), sig.data(), int(x.size()), start.data(), free.data(),
                                            ma, r.covar.Rows(), r.alpha.Rows(), &chisq, model, &lambda, atry.data(),
                                            beta.data(), da.data(), oneda.Rows()));
        ++r.steps;
        // The 1 keeps the threshold above zero for a perfect fit, where a drop of 0 must still
        // count as quiet. Near a chi-square of 3.9 the threshold is about 4.9e-13.
        quiet = previous - chisq < 1e-13 * (1.0 + chisq) ? quiet + 1 : 0;
    }
    // The closing call with lambda 0 leaves the covariance and curvature in full parameter order,
    // ready for the comparisons.
    lambda = 0.0;
    LevenbergMarquardtStep(x.data(), y.data(), sig.data(), int(x.size()), start.data(), free.data(), ma, r.covar.Rows(),
                           r.alpha.Rows(), &chisq, model, &lambda, atry.data(), beta.data(), da.data(), oneda.Rows());
    // The step updates the parameters in place; start is this function's own copy, so the caller's
    // values stay untouched.
    r.a = start;
    r.chisq = chisq;
    return r;
}

bool Kirby2(double x, const double* b, int, double* y, double* d)
{
    const double num = b[0] + b[1] * x + b[2] * x * x;
    const double den = 1.0 + b[3] * x + b[4] * x * x;
    *y = num / den;
    d[0] = 1.0 / den;
    d[1] = x / den;
    d[2] = x * x / den;
    // By the quotient rule, the parameters of the denominator bring in -num / den^2 times the
    // derivative of den.
    d[3] = -x * num / (den * den);
    d[4] = -x * x * num / (den * den);
    return true;
}

bool Line(double x, const double* a, int, double* y, double* d)
{
    *y = a[0] + a[1] * x;
    // The derivatives do not depend on the parameters, so this model has an exact linear solution
    // to compare with.
    d[0] = 1.0;
    d[1] = x;
    return true;
}
}

struct Kirby2Start
{
    double b[5];
};

class Kirby2Fit : public ::testing::TestWithParam<Kirby2Start>
{
};

// The reference problem of average difficulty: certified parameters, their
// standard deviations and the residual sum of squares.
TEST_P(Kirby2Fit, ReachesTheCertifiedValues)
{
    std::vector<std::vector<double>> rows;
    ASSERT_TRUE(ReadNistRows("../../numerics/data/Kirby2.dat", &rows));
    ASSERT_EQ(151u, rows.size());
    // With unit deviations the chi-square equals the plain residual sum of squares.
    std::vector<double> x, y, sig(rows.size(), 1.0);
    for (const std::vector<double>& row : rows)
    {
        // The data rows hold y first, then x.
        y.push_back(row[0]);
        x.push_back(row[1]);
    }
    const Kirby2Start& s = GetParam();
    FitResult r = RunFit(x, y, sig, std::vector<double>(s.b, s.b + 5), {1, 1, 1, 1, 1}, Kirby2);

    const double certified[5] = {1.6745063063E+00, -1.3927397867E-01, 2.5961181191E-03, -1.7241811870E-03,
                                 2.1664802578E-05};
    const double deviation[5] = {8.7989634338E-02, 4.1182041386E-03, 4.1856520458E-05, 5.8931897355E-05,
                                 2.0129761919E-07};
    const double rss = 3.9050739624E+00;
    EXPECT_NEAR(rss, r.chisq, 1e-9 * rss);
    // Standard deviations: sqrt(covariance diagonal * rss / degrees of freedom).
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(certified[i], r.a[size_t(i)], 1e-7 * std::fabs(certified[i])) << "b" << i + 1;
        // 146 degrees of freedom: 151 points less 5 parameters.
        const double sd = std::sqrt(r.covar[i][i] * rss / 146.0);
        EXPECT_NEAR(deviation[i], sd, 1e-5 * deviation[i]) << "sd b" << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, Kirby2Fit,
                         ::testing::Values(Kirby2Start{{2, -0.1, 0.003, -0.001, 0.00001}},
                                           Kirby2Start{{1.5, -0.15, 0.0025, -0.0015, 0.00002}}));

TEST(LevenbergMarquardt, LineFitMatchesTheLinearLeastSquares)
{
    std::vector<double> x, y, sig;
    for (int i = 0; i < 20; ++i)
    {
        x.push_back(0.5 * i);
        // The scatter is fixed, not random: -0.2, 0, 0.2, -0.1, 0.1, repeating every five points.
        y.push_back(3.0 - 1.25 * x.back() + ((i * 7) % 5 - 2) * 0.1);
        sig.push_back(1.0);
    }
    FitResult r = RunFit(x, y, sig, {0.0, 0.0}, {1, 1}, Line);
    double slope = 0.0, intercept = 0.0;
    CalculateLinearFitOfVectors(x, y, &slope, &intercept);
    EXPECT_NEAR(intercept, r.a[0], 1e-10);
    EXPECT_NEAR(slope, r.a[1], 1e-10);
    // The curvature matrix is the sum of the derivative products.
    double sx = 0.0, sxx = 0.0;
    for (double v : x)
    {
        sx += v;
        sxx += v * v;
    }
    EXPECT_NEAR(20.0, r.alpha[0][0], 1e-12);
    EXPECT_NEAR(sx, r.alpha[0][1], 1e-12);
    EXPECT_NEAR(sxx, r.alpha[1][1], 1e-9);
    // Here sx = 95 and sxx = 617.5, so the determinant is 12350 - 9025 = 3325 and the intercept's
    // variance about 0.186.
    const double det = 20.0 * sxx - sx * sx;
    EXPECT_NEAR(sxx / det, r.covar[0][0], 1e-12);
    EXPECT_NEAR(-sx / det, r.covar[0][1], 1e-12);
}

TEST(LevenbergMarquardt, HeldParameterKeepsItsValueAndZeroCovariance)
{
    std::vector<double> x = {0, 1, 2, 3, 4}, y = {1.1, 2.9, 5.2, 7.1, 8.8}, sig(5, 0.5);
    FitResult r = RunFit(x, y, sig, {1.0, 0.0}, {0, 1}, Line);
    EXPECT_EQ(1.0, r.a[0]);
    // Slope with the intercept held at 1: sum x (y - 1) / sum x^2.
    double num = 0.0, den = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        num += x[i] * (y[i] - 1.0);
        den += x[i] * x[i];
    }
    // With these points the slope is 59.8 / 30, about 1.993.
    EXPECT_NEAR(num / den, r.a[1], 1e-12);
    EXPECT_EQ(0.0, r.covar[0][0]);
    EXPECT_EQ(0.0, r.covar[0][1]);
    EXPECT_EQ(0.0, r.covar[1][0]);
    // The variance of a single free slope is sig^2 / sum x^2, here 0.25 / 30.
    EXPECT_NEAR(0.25 / den, r.covar[1][1], 1e-15);
    EXPECT_EQ(0.0, r.alpha[0][0]);
}

TEST(LevenbergMarquardt, StepThatDoesNotLowerTheChiSquareIsRejected)
{
    // A perfect start: the trial equals it, its chi-square is not smaller.
    std::vector<double> x = {0, 1, 2}, y = {1, 3, 5}, sig(3, 1.0), a = {1.0, 2.0}, atry(2), beta(2), da(2);
    const std::vector<int> free = {1, 1};
    Matrix covar(2), alpha(2), oneda(2, 1);
    // The chi-square starts at -1 so that the 0 checked below must have been written by the step.
    double lambda = -1.0, chisq = -1.0;
    ASSERT_EQ(1, LevenbergMarquardtStep(x.data(), y.data(), sig.data(), 3, a.data(), free.data(), 2, covar.Rows(),
                                        alpha.Rows(), &chisq, Line, &lambda, atry.data(), beta.data(), da.data(),
                                        oneda.Rows()));
    EXPECT_EQ(0.0, chisq);
    // A rejected trial is no failure: the step still returns 1, keeps the parameters and leaves
    // lambda at 0.01.
    EXPECT_DOUBLE_EQ(0.01, lambda);
    EXPECT_EQ((std::vector<double>{1.0, 2.0}), a);
}

TEST(LevenbergMarquardt, ModelWithoutValueEndsTheStep)
{
    std::vector<double> x = {0, 1, 2}, y = {1, 3, 5}, sig(3, 1.0), a = {0.0, 0.0}, atry(2), beta(2), da(2);
    const std::vector<int> free = {1, 1};
    Matrix covar(2), alpha(2), oneda(2, 1);
    double lambda = -1.0, chisq = 0.0;
    int calls = 0;
    // Good for the whole first step (three points at the start, three for
    // the trial), then no value.
    GFitModel failing = [&calls](double at, const double* p, int ma, double* v, double* d) {
        Line(at, p, ma, v, d);
        // Calls 1 to 6 serve the first step. The second step gets one good point from call 7 and
        // is refused at call 8, partway through its points.
        return ++calls <= 7;
    };
    ASSERT_EQ(1, LevenbergMarquardtStep(x.data(), y.data(), sig.data(), 3, a.data(), free.data(), 2, covar.Rows(),
                                        alpha.Rows(), &chisq, failing, &lambda, atry.data(), beta.data(), da.data(),
                                        oneda.Rows()));
    // The first step may already have moved the parameters, so the failed step is compared with
    // this copy and not with the start.
    const std::vector<double> accepted = a;
    EXPECT_EQ(0, LevenbergMarquardtStep(x.data(), y.data(), sig.data(), 3, a.data(), free.data(), 2, covar.Rows(),
                                        alpha.Rows(), &chisq, failing, &lambda, atry.data(), beta.data(), da.data(),
                                        oneda.Rows()));
    EXPECT_EQ(accepted, a);
}
