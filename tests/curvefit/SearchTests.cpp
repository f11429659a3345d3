// The search for starting coefficients: its candidates and their log lines,
// thinned and few points, the random trial vectors, the starting values
// scaled to large X, the sine's frequency estimate with its pre-fit, and the
// retries of sine fits that land above the sampling limit.
#include "tests/curvefit/CurveFitTestSupport.h"

#include <map>
#include <set>
#include <string>

#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Works out each value from its index instead of adding up steps, so rounding errors do not
// accumulate: Stepped(0.0, 0.1, 60) runs from 0 to 5.9. With n = 0 the result is empty.
std::vector<double> Stepped(double first, double step, size_t n)
{
    std::vector<double> values;
    for (size_t i = 0; i < n; ++i)
        values.push_back(first + step * double(i));
    return values;
}

// The five draws with which a trial vector's component comes out as the
// value (for scales a = b = 1): its sign, its digits and its power of ten.
void AppendDrawsFor(double value, std::vector<int32_t>* draws)
{
    // Scales the size of the value into 0.1 up to 1 and keeps the power of ten in k: 2.0 becomes
    // 0.2 with k = 1, and 0.05 becomes 0.5 with k = -1. Sizes must stay below 1e7: after seven
    // divisions a larger one still has v at 1 or more, which the digits draw cannot express.
    double v = std::fabs(value);
    int k = 0;
    while (v >= 1.0 && k < 7)
    {
        v /= 10.0;
        ++k;
    }
    // The test for v > 0 leaves zero at k = 0, so a value of 0 is given by its zero digits alone.
    // Below 1e-8 the loop stops at k = -7 and v stays under 0.1, with fewer significant digits.
    while (v > 0.0 && v < 0.1 && k > -7)
    {
        v *= 10.0;
        --k;
    }
    draws->push_back(value >= 0.0 ? 2000000000 : 0);
    // The digits are a fraction of 2147483647, so 0.2 gives 429496729. Rounding to whole draws
    // costs about 2e-9 of the value at worst while v is at least 0.1.
    draws->push_back(int32_t(std::llround(v * 2147483647.0)));
    draws->push_back(0);
    // The power's size is coded as a run of low one bits, seven less the size: 127 for 10^0, 63
    // for 10^1, 31 for 10^2 and 0 for 10^7. The next draw gives the power's sign.
    draws->push_back((1 << (7 - std::abs(k))) - 1);
    draws->push_back(k < 0 ? 2000000000 : 0);
}

// Builds boxes whose fit has not run, so that a test can still change the starting coefficients or
// the number of steps before UpdateCalculation, or call the box's search functions one at a time.
class Search : public CurveFitTest
{
protected:
    // A box with a model of the type on y over x, not yet calculated.
    GUIHelperDataCurveFit* Unfitted(const std::vector<double>& xs, const std::vector<double>& ys, int32_t type)
    {
        Plot(xs, ys);
        // The box starts without a model and gets only the model's ID afterwards, so there is
        // nothing to fit at creation. Plot has to come first, since the box belongs to the plotted
        // columns.
        GUIHelperDataCurveFit* box = Box(nullptr);
        box->mFunctionModelID = BuiltIn(type)->GetID();
        return box;
    }
    // Looks the model up by the ID the box holds, so coefficients set through the result are the
    // ones the box's fit starts from.
    GFunctionModel* ModelOf(GUIHelperDataCurveFit* box)
    {
        return GUIHelperDataCurveFit::GetFunctionModelPtrFromID(box->mFunctionModelID);
    }
    // Takes the data from the box as a fit would and builds the candidate list, without refining
    // any candidate.
    size_t CandidateCount(GUIHelperDataCurveFit* box)
    {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        std::vector<double> fx, fy;
        box->GetCurveFitData(graph, &minX, &maxX, &fx, &minY, &maxY, &fy);
        // A copy, so the candidate search has no way to write to the model's coefficients through
        // this argument.
        std::vector<double> c = ModelOf(box)->coefficients;
        return box->GetTrialCandidates(minX, maxX, fx, minY, maxY, fy, c).size();
    }
};

// y = 0.5 x^2 - x + 2 with a little deterministic scatter.
std::vector<double> Quadratic(const std::vector<double>& xs)
{
    // The scatter alternates between +0.01 and -0.01 from row to row, starting with plus (2.01 at
    // x = 0). It needs no random draws, so it leaves the scripted or seeded sequence alone.
    std::vector<double> ys;
    double sign = 1.0;
    for (double v : xs)
    {
        ys.push_back(0.5 * v * v - v + 2.0 + 0.01 * sign);
        sign = -sign;
    }
    return ys;
}

// The expected count is the random vectors plus two. For 299 points the two groups of 65 double:
// 130 + 130 + 15 + 2 = 277. For 45 points they grow fivefold (650 + 17 = 667), for 29 tenfold
// (1300 + 17 = 1317). The rows for 299 and 300 pin the boundary between double and single.
struct CountCase
{
    size_t points;
    int32_t type;
    size_t candidates;
};

class CandidateCounts : public Search, public ::testing::WithParamInterface<CountCase>
{
protected:
    ScopedRandom fRandom{5};
};
}

TEST_P(CandidateCounts, FollowThePointCount)
{
    const CountCase& c = GetParam();
    const std::vector<double> xs = Stepped(0.0, 0.01, c.points);
    std::vector<double> ys = Quadratic(xs);
    // A sine model gets sine data in place of the quadratic, at 3 radians per unit of x.
    if (c.type == kModelTypeSine)
        for (size_t i = 0; i < xs.size(); ++i)
            ys[i] = std::sin(3.0 * xs[i]);
    GUIHelperDataCurveFit* box = Unfitted(xs, ys, c.type);
    EXPECT_EQ(c.candidates, CandidateCount(box));
}

// 65 + 65 + 15 random ones, the given and the adjusted coefficients (and the
// sine's prepared vector); few points multiply the random ones.
INSTANTIATE_TEST_SUITE_P(Points, CandidateCounts,
                         ::testing::Values(CountCase{300, kModelTypeQuadratic, 147},
                                           CountCase{599, kModelTypeQuadratic, 147},
                                           CountCase{600, kModelTypeQuadratic, 147},
                                           CountCase{299, kModelTypeQuadratic, 277},
                                           CountCase{45, kModelTypeQuadratic, 667},
                                           CountCase{29, kModelTypeQuadratic, 1317},
                                           CountCase{300, kModelTypeSine, 148}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                             // 300 points occur with two model types, and GoogleTest needs
                             // distinct names within a suite, so the type has to be part of the
                             // name.
                             return std::to_string(info.param.points) + "_points_type_" +
                                    std::to_string(info.param.type);
                         });

// The log lines of one fit: their count by candidate index.
class SearchLog : public Search
{
protected:
    // Runs one quadratic fit with the log going to a temporary file, then reads the file back and
    // counts the lines by candidate index. It returns a value, which rules out the ASSERT macros
    // here, so failures are recorded with EXPECT and the code goes on.
    std::map<long, size_t> LoggedFit(size_t points, std::string* text)
    {
        TempFolder folder;
        const std::string path = folder.Path() + "fit.log";
        auto* stream = new GTLXStream;
        EXPECT_TRUE(stream->fBuffer.Open(ConvertUTF8ToWide(path).c_str(), std::ios_base::out));
        SetLogStream(stream);
        const std::vector<double> xs = Stepped(0.0, 0.1, points);
        GUIHelperDataCurveFit* box = Unfitted(xs, Quadratic(xs), kModelTypeQuadratic);
        box->UpdateCalculation();
        EXPECT_TRUE(box->mFitValid);
        // The log has to be closed before the file is read, or lines still buffered would be
        // absent from the counts. It also leaves no log open for the tests that follow.
        CloseLogFile();
        *text = ReadFileBytes(path);
        std::map<long, size_t> lines;
        const std::string marker = " Iteration ";
        for (size_t at = text->find(marker); at != std::string::npos; at = text->find(marker, at + 1))
        {
            const size_t digits = at + marker.size();
            // The index runs straight into the next word, as in " Iteration 146ChiSqr ", so its
            // digits end where "ChiSqr " begins.
            const size_t end = text->find("ChiSqr ", digits);
            EXPECT_NE(std::string::npos, end);
            if (end == std::string::npos)
                break;
            ++lines[std::stol(text->substr(digits, end - digits))];
        }
        return lines;
    }
    ScopedRandom fRandom{11};
};

// The map has 147 different keys, the lowest 0 and the highest 146, so no index between them is
// absent. The limit of 40 applies to the lines of a single candidate.
TEST_F(SearchLog, ThreeHundredPointsLogEveryStepOf147Candidates)
{
    std::string text;
    const std::map<long, size_t> lines = LoggedFit(300, &text);
    ASSERT_EQ(147u, lines.size());
    EXPECT_EQ(0, lines.begin()->first);
    EXPECT_EQ(146, lines.rbegin()->first);
    for (const auto& candidate : lines)
        EXPECT_LE(candidate.second, 40u) << "candidate " << candidate.first;
    // A line carries the candidate's index, then the chi-square.
    EXPECT_NE(std::string::npos, text.find(" Iteration 146ChiSqr ")) << text.substr(0, 400);
}

// Few points raise the random vectors to 650 + 650 + 15; with the two others the indices run from
// 0 to 1316.
TEST_F(SearchLog, TwentyNinePointsLog1317Candidates)
{
    std::string text;
    const std::map<long, size_t> lines = LoggedFit(29, &text);
    ASSERT_EQ(1317u, lines.size());
    EXPECT_EQ(1316, lines.rbegin()->first);
}

namespace
{
// The chi-square logged first for the candidate with the index.
std::string FirstChiSquareOf(const std::string& log, long index)
{
    // The text after the number belongs to the marker, so looking for index 14 does not stop at
    // 145. An index that was not logged gives an empty string.
    const std::string marker = " Iteration " + std::to_string(index) + "ChiSqr ";
    const size_t at = log.find(marker);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + marker.size();
    return log.substr(start, log.find('\n', start) - start);
}
}

// The random vectors take indices 0 to 144, which puts the given coefficients at 145. With 600
// points only even rows remain, and 0x^2 + 2x + 1 meets them with a chi-square of exactly 0. With
// 599 the first 300 rows remain, including odd rows at 1000, so it cannot be 0.
TEST_F(SearchLog, ManyPointsAreThinnedForTheSearch)
{
    // Even rows on the line 2x + 1, odd rows far off.  The given coefficients
    // (candidate 145) are exact on the even rows only.
    for (size_t points : {size_t(600), size_t(599)})
    {
        TempFolder folder;
        const std::string path = folder.Path() + "fit.log";
        auto* stream = new GTLXStream;
        ASSERT_TRUE(stream->fBuffer.Open(ConvertUTF8ToWide(path).c_str(), std::ios_base::out));
        SetLogStream(stream);
        std::vector<double> xs = Stepped(0.0, 0.01, points), ys;
        for (size_t i = 0; i < points; ++i)
            ys.push_back(i % 2 == 0 ? 2.0 * xs[i] + 1.0 : 1000.0);
        GUIHelperDataCurveFit* box = Unfitted(xs, ys, kModelTypeQuadratic);
        ModelOf(box)->coefficients = {0.0, 2.0, 1.0};
        box->mNumTrialIterations = 1;
        box->UpdateCalculation();
        CloseLogFile();
        const std::string chi2 = FirstChiSquareOf(ReadFileBytes(path), 145);
        if (points == 600)
            EXPECT_EQ("0", chi2) << "600 points: every second one";
        else
            EXPECT_NE("0", chi2) << "599 points: the first 300";
        // Needed for the 599 case: an empty string also differs from "0", so without this check an
        // absent log line would pass.
        EXPECT_FALSE(chi2.empty());
        // Clears the first plot, its model and its box before the next size is built.
        World()->DeleteAllChildren();
    }
}

TEST_F(SearchLog, NothingIsLoggedWhileTheLogIsClosed)
{
    // A log left open by an earlier test would make the check below meaningless, so the test stops
    // here in that case.
    ASSERT_FALSE(IsLogFileOpen());
    TraceCapture trace;
    const std::vector<double> xs = Stepped(0.0, 0.1, 30);
    GUIHelperDataCurveFit* box = Unfitted(xs, Quadratic(xs), kModelTypeQuadratic);
    box->UpdateCalculation();
    EXPECT_TRUE(box->mFitValid);
    EXPECT_EQ(std::wstring::npos, trace.Text().find(L"Iteration"));
}

TEST_F(Search, RandomTrialVectorsTakeSignSizeAndMagnitudeFromFiveDraws)
{
    // Each row gives one component: sign, digits, choice of scale, size of the power, sign of the
    // power. With a = 4 and b = 10 the first is 1/2 * 4 = 2, the second about -10 * 1e-7 = -1e-6
    // and the fourth -(1/10) * 10 * 100 = -100. In the third, a digits draw of 2147483647 counts
    // as 0.
    const std::vector<int32_t> draws = {
        2000000000, 1073741823, 0, 127, 0,                      // +, 1/2 of a, 10^0
        0, 2147483646, 2000000000, 0, 2000000000,               // -, all of b, 10^-7
        1073741824, 2147483647, 0, 63, 1073741823,              // +, 0 of a
        1073741823, 214748365, 1073741823, 31, 0,               // -, 1/10 of b, 10^2
    };
    size_t next = 0;
    ScopedRandom scripted([&] { return draws[next++ % draws.size()]; });
    std::vector<std::vector<double>> vectors;
    GUIHelperDataCurveFit::GenerateRandomTrialVectors(2, 2, 4.0, 10.0, &vectors);
    ASSERT_EQ(2u, vectors.size());
    ASSERT_EQ(2u, vectors[0].size());
    EXPECT_NEAR(2.0, vectors[0][0], 1e-8);
    EXPECT_NEAR(-1e-6, vectors[0][1], 1e-14);
    EXPECT_EQ(0.0, vectors[1][0]);
    EXPECT_NEAR(-100.0, vectors[1][1], 1e-6);
    // Two vectors of two components at five draws each. The script wraps round at its end, so
    // surplus draws would show up only in this count.
    EXPECT_EQ(20u, next);
}

TEST_F(Search, StartingValuesFollowLargeX)
{
    const std::vector<double> xs = Stepped(0.0, 1.0, 41);   // the last X is 40
    GUIHelperDataCurveFit* box = Unfitted(xs, xs, kModelTypeBase10Exponent);
    std::vector<double> c = {2.0, 4.0};
    box->AdjustCurveFitCoefficientsByFunctionType(xs, c);
    // Only the exponent's coefficient shrinks, by the last X: 4 / 40 = 0.1. The amplitude stays at
    // 2.
    EXPECT_EQ((std::vector<double>{2.0, 0.1}), c);
    GFunctionModel* model = ModelOf(box);
    // Changes the type of the same model, so the box, which refers to it by ID, now adjusts for
    // the new equation.
    model->SetModelByType(kModelTypeNaturalExponent, 1.0, L"x");
    c = {1.0, 1.0, 8.0};
    box->AdjustCurveFitCoefficientsByFunctionType(xs, c);
    EXPECT_EQ((std::vector<double>{1.0, 1.0, 0.2}), c);
    model->SetModelByType(kModelTypeNormalGaussian, 1.0, L"x");
    c = {1.0, 1.0};
    box->AdjustCurveFitCoefficientsByFunctionType({-50.0, 0.0, 20.0}, c);
    // 25 is half of 50, the largest X by size; the last X, 20, does not decide here.
    EXPECT_EQ((std::vector<double>{1.0, 25.0}), c);
    // X within 10: nothing changes.
    c = {1.0, 1.0};
    box->AdjustCurveFitCoefficientsByFunctionType({0.0, 10.0}, c);
    EXPECT_EQ((std::vector<double>{1.0, 1.0}), c);
}

// --- Sine fits --------------------------------------------------------------------------

namespace
{
// 2 sin(3x + 0.5) + 1 every 0.1 from 0, with scatter of 0.01.
std::vector<double> SineData(const std::vector<double>& xs)
{
    // A local generator with a fixed seed: repeated calls give the same data, and no draws are
    // taken from the box's random source, whose count SineScript relies on.
    std::mt19937 random(3);
    std::normal_distribution<double> normal(0.0, 0.01);
    std::vector<double> ys;
    for (double v : xs)
        ys.push_back(2.0 * std::sin(3.0 * v + 0.5) + 1.0 + normal(random));
    return ys;
}

class SineFits : public Search
{
protected:
    SineFits() { xs = Stepped(0.0, 0.1, 60); }
    // Some tests switch the angle unit to degrees, a setting that outlives the fixture. Restoring
    // it in the destructor also covers a test that stops at a failed ASSERT.
    ~SineFits() override { SetUseRadians(true); }
    std::vector<double> xs;
};
}

TEST_F(SineFits, ThePreFitTakesTheStrongestLineAndFitsPhaseAndOffset)
{
    const std::vector<double> ys = SineData(xs);
    GUIHelperDataCurveFit* box = Unfitted(xs, ys, kModelTypeSine);
    const double f = GUIHelperDataCurveFit::EstimateDominantFrequency(xs, ys);
    // The spectrum's bins are 1/12.8 apart: the line nearest 3/(2 pi).
    EXPECT_NEAR(3.0 / kTwoPi, f, 0.5 / 12.8);
    std::vector<double> c = {2.0, 1.0, 1.0, 1.0};
    ASSERT_TRUE(box->PrepareSineTrialVector(xs, ys, c));
    EXPECT_EQ(kTwoPi * f, c[1]);
    EXPECT_EQ(2.0, c[0]);   // held
    EXPECT_NEAR(1.0, c[3], 0.5);
    EXPECT_EQ(kFitStatusUsable, ModelOf(box)->fitStatus);

    // In degrees the same frequency needs B = 360 f in place of 2 pi f.
    SetUseRadians(false);
    c = {2.0, 1.0, 1.0, 1.0};
    ASSERT_TRUE(box->PrepareSineTrialVector(xs, ys, c));
    EXPECT_EQ(360.0 * f, c[1]);
}

// Without variation there is no strongest line and the estimate is NaN. The pre-fit must not pass
// that on to B: it falls back to a frequency of 0.0001 and still succeeds.
TEST_F(SineFits, FlatDataGiveTheLowestFrequency)
{
    const std::vector<double> flat(xs.size(), 3.0);
    EXPECT_TRUE(std::isnan(GUIHelperDataCurveFit::EstimateDominantFrequency(xs, flat)));
    GUIHelperDataCurveFit* box = Unfitted(xs, flat, kModelTypeSine);
    std::vector<double> c = {1.0, 1.0, 1.0, 1.0};
    ASSERT_TRUE(box->PrepareSineTrialVector(xs, flat, c));
    EXPECT_EQ(kTwoPi * 0.0001, c[1]);
}

TEST_F(SineFits, ThePreFitFindsTheSineWhenNoRandomVectorDoes)
{
    // Every random component is a twentieth of its scale: no start near the sine.
    ScopedRandom flat([] { return int32_t(1073741824); });
    const std::vector<double> ys = SineData(xs);
    Plot(xs, ys);
    GFunctionModel* model = BuiltIn(kModelTypeSine);
    GUIHelperDataCurveFit* box = Box(model);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(2.0, model->coefficients[0], 0.01);
    EXPECT_NEAR(3.0, model->coefficients[1], 0.01);
    EXPECT_NEAR(0.5, model->coefficients[2], 0.01);
    EXPECT_NEAR(1.0, model->coefficients[3], 0.01);
}

namespace
{
// Draws for sine attempts of 60 points: 130 + 130 + 15 vectors of four
// components each.  Every vector is a small one except the first of the
// last 15 (scales 1), which the caller chooses per attempt.
class SineScript
{
public:
    explicit SineScript(std::function<std::vector<double>(size_t attempt)> chosen) : fChosen(std::move(chosen)) {}
    // 275 vectors of four components at five draws make 5500 draws. The attempt number is derived
    // from this, so a change in the number of random vectors or draws per component has to be
    // carried over here.
    static constexpr size_t kDrawsPerAttempt = 275 * 4 * 5;
    int32_t operator()()
    {
        const size_t attempt = fCount / kDrawsPerAttempt;
        const size_t at = fCount % kDrawsPerAttempt;
        ++fCount;
        // One vector takes 4 * 5 = 20 draws. Index 260 is the first after the two groups of 130,
        // so its draws are 5200 to 5219 of the attempt.
        const size_t vector = at / 20;
        if (vector != 260)
            return 1073741824;
        // The chosen vector is fetched once, at its first draw, and coded into 20 draws. The
        // callback must return exactly four values, or the index below would not match the list.
        if (at % 20 == 0)
        {
            fDraws.clear();
            for (double v : fChosen(attempt))
                AppendDrawsFor(v, &fDraws);
        }
        return fDraws[at % 20];
    }
    // Rounds up, so an attempt that has begun counts: 5500 draws are one attempt, 5501 are two.
    size_t Attempts() const { return (fCount + kDrawsPerAttempt - 1) / kDrawsPerAttempt; }

private:
    std::function<std::vector<double>(size_t)> fChosen;
    std::vector<int32_t> fDraws;
    size_t fCount = 0;
};

const std::vector<double> kSine = {2.0, 3.0, 0.5, 1.0};
// The same values at every sample: B one sampling rate higher.
const std::vector<double> kAlias = {2.0, 3.0 + kTwoPi / 0.1, 0.5, 1.0};
}

TEST_F(SineFits, AFitAboveTheSamplingLimitIsTriedAgain)
{
    // The script is shared through a pointer because the random source and the test must see the
    // same draw counter; a copy inside the lambda would leave Attempts() at 0 here.
    auto script = std::make_shared<SineScript>([](size_t attempt) { return attempt == 0 ? kAlias : kSine; });
    ScopedRandom scripted([script] { return (*script)(); });
    Plot(xs, SineData(xs));
    GFunctionModel* model = BuiltIn(kModelTypeSine);
    // Set up by hand, since Box(model) would run the fit at once. SetTraceAndRange starts it here,
    // so the step count, the script and the trace capture must be in place before that call.
    auto* box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
    graph->AddSubordinateObject(box);
    box->mFunctionModelID = model->GetID();
    box->useEntireRange = true;
    // One step per candidate: the chosen vector wins the search.
    box->mNumTrialIterations = 1;
    TraceCapture trace;
    box->SetTraceAndRange(0.0, 0.0, y->GetID());
    // The first attempt ends at B = 3 + 62.83 = 65.83, above the limit of 31.4, and is rejected;
    // the second starts from the true values and is kept.
    EXPECT_EQ(2u, script->Attempts());
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(3.0, model->coefficients[1], 0.01);
    EXPECT_NEAR(2.0, model->coefficients[0], 0.01);
    EXPECT_NE(std::wstring::npos, trace.Text().find(L"Got bad sin fit coefficient B: 65.8")) << trace.Text();
}

TEST_F(SineFits, AfterOneHundredAndOneAttemptsAboveTheLimitTheFitFails)
{
    auto script = std::make_shared<SineScript>([](size_t) { return kAlias; });
    ScopedRandom scripted([script] { return (*script)(); });
    Plot(xs, SineData(xs));
    GFunctionModel* model = BuiltIn(kModelTypeSine);
    auto* box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
    graph->AddSubordinateObject(box);
    box->mFunctionModelID = model->GetID();
    box->useEntireRange = true;
    box->mNumTrialIterations = 1;
    box->SetTraceAndRange(0.0, 0.0, y->GetID());
    // The first attempt and 100 retries, all led to the alias by the script.
    EXPECT_EQ(101u, script->Attempts());
    EXPECT_FALSE(box->mFitValid);
    // Giving up shows only in mFitValid: the box's status stays 0 and the model's stays usable.
    EXPECT_EQ(0, box->mFitStatus);
    EXPECT_EQ(kFitStatusUsable, model->fitStatus);
}

TEST_F(SineFits, TheSamplingLimitUsesTheFirstSpacing)
{
    GUIHelperDataCurveFit* box = Unfitted(xs, SineData(xs), kModelTypeSine);
    GFunctionModel* model = ModelOf(box);
    // 0.1 apart: 5 per second at most, B = 2 pi 5 = 31.4.
    model->coefficients = {1.0, 31.0, 0.0, 0.0};
    EXPECT_TRUE(box->IsNonSinFitOrSinFitOK({0.0, 0.1}));
    EXPECT_TRUE(box->IsNonSinFitOrSinFitOK({0.1, 0.0}));   // falling X: the size of the spacing
    model->coefficients[1] = 32.0;
    EXPECT_FALSE(box->IsNonSinFitOrSinFitOK({0.0, 0.1, 5.0}));
    // Two equal X values have no spacing to derive a limit from, and the sine is refused.
    EXPECT_FALSE(box->IsNonSinFitOrSinFitOK({1.0, 1.0}));
    SetUseRadians(false);
    // The limit in degrees is 360 * 5 = 1800, so 1790 passes, though read as radians it would be
    // far above 31.4.
    model->coefficients[1] = 1790.0;   // degrees: 4.97 per second
    EXPECT_TRUE(box->IsNonSinFitOrSinFitOK({0.0, 0.1}));
    // Other equations pass whatever their coefficients.
    model->SetModelByType(kModelTypeQuadratic, 1.0, L"x");
    model->coefficients = {1e9, 1e9, 1e9};
    EXPECT_TRUE(box->IsNonSinFitOrSinFitOK({0.0, 0.1}));
}
