/*
 * Checks the least-squares line fit and its uncertainties against certified NIST results, small
 * examples worked by hand and degenerate input. Most tests pass points through a helper that asks
 * for all six outputs and returns them in one struct, whose starting values show whether an output
 * was written. The Norris data are read from a file and used as they are, shifted far from the
 * origin, and split into separate x and y vectors. Failing fits are recognised by zeros in the
 * outputs together with a message in the captured trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/values/NistData.h"
#include "core/foundation/GNumberConstants.h"

namespace
{

// The fields start at -1 so that a zero in a failing fit proves the function wrote it.
struct FitResult
{
    double slope = -1;
    double intercept = -1;
    double correlation = -1;
    double standardError = -1;
    double slopeUncertainty = -1;
    double interceptUncertainty = -1;
};

FitResult FitAll(const std::vector<GRealPoint>& points)
{
    FitResult r;
    CalculateLinearFit(points, &r.slope, &r.intercept, &r.correlation, &r.standardError, &r.slopeUncertainty,
                       &r.interceptUncertainty);
    return r;
}

void ExpectAllZero(const FitResult& r)
{
    EXPECT_EQ(0, r.slope);
    EXPECT_EQ(0, r.intercept);
    EXPECT_EQ(0, r.correlation);
    EXPECT_EQ(0, r.standardError);
    EXPECT_EQ(0, r.slopeUncertainty);
    EXPECT_EQ(0, r.interceptUncertainty);
}

// Relative agreement to the given number of significant digits.
::testing::AssertionResult AgreesTo(double digits, double computed, double certified)
{
    // Divides by the certified value, which therefore must not be zero; checks against zero use an
    // absolute tolerance instead. A NaN result fails, because its comparison is false.
    double relative = std::fabs(computed - certified) / std::fabs(certified);
    if (relative <= std::pow(10.0, -digits))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << computed << " differs from " << certified << " by " << relative;
}

std::vector<GRealPoint> NorrisPoints()
{
    std::vector<std::vector<double>> rows;
    std::vector<GRealPoint> points;
    // A file that cannot be read gives an empty list, and rows without exactly two numbers are
    // skipped. The certified-value tests therefore check for 36 points first.
    if (ReadNistRows("Norris.dat", &rows))
        for (const std::vector<double>& row : rows)
            if (row.size() == 2)
                points.emplace_back(row[1], row[0]);   // the file holds y, then x
    return points;
}
}

TEST(LinearFit, NorrisCertifiedValues)
{
    std::vector<GRealPoint> points = NorrisPoints();
    ASSERT_EQ(36u, points.size());
    FitResult r = FitAll(points);
    EXPECT_TRUE(AgreesTo(10, r.slope, 1.00211681802045));
    EXPECT_TRUE(AgreesTo(10, r.intercept, -0.262323073774029));
    EXPECT_TRUE(AgreesTo(10, r.slopeUncertainty, 0.429796848199937E-03));
    EXPECT_TRUE(AgreesTo(10, r.interceptUncertainty, 0.232818234301152));
    EXPECT_TRUE(AgreesTo(10, r.standardError, 0.884796396144373));
    // The certified figure is the squared correlation, so its root is taken; the positive root
    // fits because the slope is positive.
    EXPECT_TRUE(AgreesTo(10, r.correlation, std::sqrt(0.999993745883712)));
}

TEST(LinearFit, NorrisFarFromTheOrigin)
{
    // Shifting x by a large offset moves only the intercept; raw sums of
    // squares lose every digit of the slope here.
    const double shift = 1e8;
    std::vector<GRealPoint> points = NorrisPoints();
    ASSERT_EQ(36u, points.size());
    for (GRealPoint& p : points)
        p.x += shift;
    FitResult r = FitAll(points);
    EXPECT_TRUE(AgreesTo(8, r.slope, 1.00211681802045));
    EXPECT_TRUE(AgreesTo(8, r.slopeUncertainty, 0.429796848199937E-03));
    EXPECT_TRUE(AgreesTo(8, r.standardError, 0.884796396144373));
    EXPECT_TRUE(AgreesTo(8, r.correlation, std::sqrt(0.999993745883712)));
    EXPECT_TRUE(AgreesTo(7, r.intercept, -0.262323073774029 - 1.00211681802045 * shift));
}

TEST(LinearFit, ThreePointsWithEveryOutput)
{
    // The sums are x 3, y 2, xy 3 and x squared 5, so the determinant is 3 * 5 - 9 = 6 and the
    // slope (9 - 6) / 6. The residuals -1/6, 1/3 and -1/6 have squares adding up to 1/6; with 3 -
    // 2 = 1 degree of freedom the standard error is the root of 1/6.
    FitResult r = FitAll({GRealPoint(0, 0), GRealPoint(1, 1), GRealPoint(2, 1)});
    EXPECT_DOUBLE_EQ(0.5, r.slope);
    EXPECT_DOUBLE_EQ(1.0 / 6.0, r.intercept);
    EXPECT_NEAR(0.8660254037844386, r.correlation, 1e-15);
    EXPECT_NEAR(0.4082482904638630, r.standardError, 1e-15);
    EXPECT_NEAR(0.2886751345948129, r.slopeUncertainty, 1e-15);
    EXPECT_NEAR(0.3726779962499649, r.interceptUncertainty, 1e-15);
}

TEST(LinearFit, TooFewPoints)
{
    for (const std::vector<GRealPoint>& points : {std::vector<GRealPoint>{}, {GRealPoint(1, 2)}})
    {
        // Created inside the loop so that the message found belongs to this fit and not to the one
        // before.
        TraceCapture trace;
        ExpectAllZero(FitAll(points));
        EXPECT_NE(cppstring::npos, trace.Text().find(L"Not enough points in GUtils::CalculateLinearFit!"));
        EXPECT_NE(cppstring::npos, trace.Text().find(L"GUtils CalculateLinearFit("));
    }
}

TEST(LinearFit, TwoPoints)
{
    // Two points fix the line exactly and leave n - 2 = 0 degrees of freedom, so the uncertainties
    // are given as 0 rather than as 0 / 0.
    FitResult r = FitAll({GRealPoint(0, 1), GRealPoint(2, 5)});
    EXPECT_EQ(2, r.slope);
    EXPECT_EQ(1, r.intercept);
    EXPECT_EQ(1, r.correlation);
    EXPECT_EQ(0, r.standardError);
    EXPECT_EQ(0, r.slopeUncertainty);
    EXPECT_EQ(0, r.interceptUncertainty);
    // Falling: the correlation is still 1.
    r = FitAll({GRealPoint(0, 1), GRealPoint(1, -1)});
    EXPECT_EQ(-2, r.slope);
    // This differs from longer input: four points on a falling line give -1 in the exact-line
    // test.
    EXPECT_EQ(1, r.correlation);
}

TEST(LinearFit, VerticalLines)
{
    {
        TraceCapture trace;
        // Two points on one x are reported with a message of their own; from three points on, the
        // zero determinant is reported instead.
        ExpectAllZero(FitAll({GRealPoint(3, 1), GRealPoint(3, 7)}));
        EXPECT_NE(cppstring::npos, trace.Text().find(L"Vertical line in GUtils::CalculateLinearFit!"));
    }
    // Three or more on one x, also at an x whose sums do not cancel exactly.
    for (double x : {3.0, 0.1, 1e8 + 0.3})
    {
        TraceCapture trace;
        ExpectAllZero(FitAll({GRealPoint(x, 1), GRealPoint(x, 2), GRealPoint(x, 4), GRealPoint(x, -1)}));
        EXPECT_NE(cppstring::npos, trace.Text().find(L"Delta is 0 in in GUtils::CalculateLinearFit!")) << x;
    }
}

TEST(LinearFit, ExactLinesAndFlatLines)
{
    // The points lie on y = 2 - 3x. The errors are compared with a small absolute bound, since
    // rounding may leave residuals that are not quite zero.
    FitResult r = FitAll({GRealPoint(1, -1), GRealPoint(2, -4), GRealPoint(3, -7), GRealPoint(4, -10)});
    EXPECT_DOUBLE_EQ(-3, r.slope);
    EXPECT_DOUBLE_EQ(2, r.intercept);
    EXPECT_DOUBLE_EQ(-1, r.correlation);
    EXPECT_NEAR(0, r.standardError, 1e-14);
    EXPECT_NEAR(0, r.slopeUncertainty, 1e-14);
    EXPECT_NEAR(0, r.interceptUncertainty, 1e-14);

    r = FitAll({GRealPoint(1, 5), GRealPoint(2, 5), GRealPoint(4, 5)});
    EXPECT_EQ(0, r.slope);
    EXPECT_EQ(5, r.intercept);
    // Without spread in y the usual formula would be 0 / 0; 0 is returned instead of NaN.
    EXPECT_EQ(0, r.correlation);   // no spread in y
    EXPECT_EQ(0, r.standardError);
}

TEST(LinearFit, OnlyTheWantedOutputsAreWritten)
{
    const std::vector<GRealPoint> points = {GRealPoint(0, 0), GRealPoint(1, 1), GRealPoint(2, 1)};
    double slope = -1;
    double intercept = -1;
    double interceptUncertainty = -1;
    // Null marks an output that is not wanted. The intercept uncertainty must be right even though
    // the standard error and the slope uncertainty are not asked for.
    CalculateLinearFit(points, &slope, &intercept, nullptr, nullptr, nullptr, &interceptUncertainty);
    EXPECT_DOUBLE_EQ(0.5, slope);
    EXPECT_NEAR(0.3726779962499649, interceptUncertainty, 1e-15);

    double slopeUncertainty = -1;
    CalculateLinearFit(points, &slope, &intercept, nullptr, nullptr, &slopeUncertainty, nullptr);
    EXPECT_NEAR(0.2886751345948129, slopeUncertainty, 1e-15);

    // Failing fits write only the given outputs, with zeros.
    slopeUncertainty = -1;
    TraceCapture trace;
    CalculateLinearFit({GRealPoint(2, 1), GRealPoint(2, 3), GRealPoint(2, 5)}, &slope, &intercept, nullptr,
                       nullptr, &slopeUncertainty, nullptr);
    // The variable was put back to -1, so this 0 was written by the failing fit and is not left
    // over from the good one.
    EXPECT_EQ(0, slopeUncertainty);
    EXPECT_EQ(0, slope);
}

TEST(LinearFit, NonFiniteValuesSpoilTheLineButNotTheUncertainties)
{
    // The uncertainties come from the finite terms only, divided by the full count.
    std::vector<GRealPoint> points = {GRealPoint(0, 0), GRealPoint(1, 1), GRealPoint(2, 1), GRealPoint(kNaN, 3)};
    FitResult r = FitAll(points);
    // The NaN enters the plain sums and so reaches the slope, the intercept and what is derived
    // from them.
    EXPECT_TRUE(std::isnan(r.slope));
    EXPECT_TRUE(std::isnan(r.intercept));
    EXPECT_TRUE(std::isnan(r.standardError));
    EXPECT_TRUE(std::isnan(r.correlation));
    // n 4, S2 5, S1 3, T 5 (the y of the NaN point counts), P 3: D2 11,
    // a 16/11, b -3/11; residuals over the three finite points.
    const double a = 16.0 / 11.0;
    const double b = -3.0 / 11.0;
    double residuals = std::pow(0 - a, 2) + std::pow(1 - a - b, 2) + std::pow(1 - a - 2 * b, 2);
    // Divided by 4 - 2, with the NaN point counted, although only three residuals are summed:
    // 256/121, 4/121 and 1/121 give 261/121. The slope uncertainty is then about 0.626 and the
    // intercept uncertainty about 0.700.
    double sigma2 = residuals / 2.0;
    EXPECT_NEAR(std::sqrt(4 * sigma2 / 11.0), r.slopeUncertainty, 1e-14);
    EXPECT_NEAR(std::sqrt(sigma2 * 5 / 11.0), r.interceptUncertainty, 1e-14);
}

TEST(LinearFit, OfVectorsPairsTheShorterLength)
{
    double slope = -1;
    double intercept = -1;
    double correlation = -1;
    // The third x has no partner and is dropped, which leaves (0, 1) and (2, 5). If 100 were used,
    // the slope would not be exactly 2.
    CalculateLinearFitOfVectors({0, 2, 100}, {1, 5}, &slope, &intercept, &correlation);
    EXPECT_EQ(2, slope);
    EXPECT_EQ(1, intercept);
    EXPECT_EQ(1, correlation);

    std::vector<GRealPoint> norris = NorrisPoints();
    std::vector<double> xs;
    std::vector<double> ys;
    for (const GRealPoint& p : norris)
    {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    FitResult direct = FitAll(norris);
    FitResult viaVectors;
    CalculateLinearFitOfVectors(xs, ys, &viaVectors.slope, &viaVectors.intercept, &viaVectors.correlation,
                                &viaVectors.standardError, &viaVectors.slopeUncertainty,
                                &viaVectors.interceptUncertainty);
    // Compared exactly, without a tolerance: the vector form must give the same bits as the fit on
    // points in the same order.
    EXPECT_EQ(direct.slope, viaVectors.slope);
    EXPECT_EQ(direct.interceptUncertainty, viaVectors.interceptUncertainty);
}
