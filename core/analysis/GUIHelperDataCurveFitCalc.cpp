// The curve fit's computation: the points of the fit, the straight line
// solved directly, every other equation by a random multi-start search
// refined with damped least-squares steps, the sine's frequency estimate and
// its sampling limit, and the error of a manual fit.
//
// Main thread only: the step keeps its fit in process-wide state.
#include "core/analysis/GUIHelperDataCurveFit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/foundation/GException.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GHooks.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/math/GNumericalMethods.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
// A chi-square this small is an exact fit: no step can improve it.
constexpr double kChiSquareFloor = 1.1e-99;
// The chi-square of a fit not yet evaluated.
constexpr double kNoChiSquare = 1e30;
// Sine fits above the sampling limit are tried again at most this often.
constexpr uint32_t kMaxFitAttempts = 101;
// Random numbers run from 0 to kRandomMax; the draws compare with the half.
constexpr int32_t kRandomMax = 2147483647;
// Draws above this value are exactly half of the 2147483648 possible ones: 1073741824 to
// 2147483647.
constexpr int32_t kRandomHalf = 1073741823;

// A draw of the random seam, never negative.
int32_t Draw() { return int32_t(uint32_t(GetRandomNumber()) & uint32_t(kRandomMax)); }

// The integer part of log2(m) for m from 1 to 255.
int IntegerLog2(int32_t m)
{
    // Counts the halvings until 1 is left: 40 goes 20, 10, 5, 2, 1 and gives 5. From 1 comes 0,
    // from 128 to 255 comes 7.
    int e = 0;
    while (m > 1)
    {
        m >>= 1;
        ++e;
    }
    return e;
}

bool AllEqual(const std::vector<double>& values)
{
    // An empty vector counts as equal, since front() is then not reached. A NaN differs even from
    // itself, so a vector holding one gives false.
    for (double v : values)
        if (v != values.front())
            return false;
    return true;
}

const char* const kUIHelperDataCurveFitCalcFile = "GUIHelperDataCurveFit";
}   // namespace

// --- The calculation ------------------------------------------------------------------

void GUIHelperDataCurveFit::UpdateCalculation()
{
    // Cleared first, so that a box whose model, graph or equation is missing ends up without a
    // valid fit.
    mFitValid = false;
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (model == nullptr)
        return;
    GUIGraph2D* graph = GetOwnerGraph();
    if (graph != nullptr && model->defined)
    {
        // Copies to go back to if the calculation throws: the attempts write straight into the
        // model.
        const std::vector<double> coefficients = model->coefficients;
        const std::vector<double> uncertainties = model->uncertainties;
        bool result = false;
        bool failed = false;
        try
        {
            // Reset before the fit, because the paths below write a status only when the data
            // cannot be fitted; a status left from the last run would otherwise reach mFitStatus.
            model->fitStatus = kFitStatusUsable;
            double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
            std::vector<double> x, y;
            // A manual fit's error needs neither the extremes nor the order.
            if (mFitType == 0)
                GatherFitPoints(graph, &x, &y);
            else
            {
                // Sorting is skipped when X already runs one way, so falling data stay falling.
                // Later steps lean on that order: the type adjustment reads just the two ends of
                // X, and the sine check takes the first two points as neighbours.
                bool monotonic = true;
                GetCurveFitData(graph, &minX, &maxX, &x, &minY, &maxY, &y, &monotonic);
                if (!monotonic)
                    Sort(x, y);
            }
            // The fit works on X relative to the offset: with an offset of 100, a stored 130 is
            // fitted as 30. The extremes move along with the points, since the random candidates
            // are scaled by them.
            if (model->useTimeOffset)
            {
                minX -= model->timeOffset;
                maxX -= model->timeOffset;
                for (double& v : x)
                    v -= model->timeOffset;
            }
            switch (mFitType)
            {
            case 1:
                result = FitAutomatically(model, minX, maxX, x, minY, maxY, y);
                break;
            case 0:
                model->ReplaceNonFiniteCoefficients();
                // A manual fit counts as valid whatever its data are; with fewer than two points
                // its error is simply 0. Non-finite coefficients are replaced first so that they
                // do not enter the error.
                ComputeManualFitError(x, y);
                result = true;
                break;
            default:
                result = false;
                break;
            }
        }
        catch (const std::exception& failure)
        {
            Trace(L"Curve fit failed: " + ConvertUTF8ToWide(failure.what()), kUIHelperDataCurveFitCalcFile, "UpdateCalculation", __LINE__);
            failed = true;
        }
        catch (const GException&)
        {
            Trace(L"Curve fit failed.", kUIHelperDataCurveFitCalcFile, "UpdateCalculation", __LINE__);
            failed = true;
        }
        // An exception skips the freeing at the end of the search or attempt, so the work arrays
        // are freed here. A fit that merely returns false does not come this way and may leave new
        // coefficients in the model.
        if (failed)
        {
            // Nothing half done stays behind.
            FreeFitWorkArrays();
            model->coefficients = coefficients;
            model->uncertainties = uncertainties;
            result = false;
        }
        // Set before the display is refreshed, and the refresh runs for a failed fit as well, so
        // that text and mirror column follow the model's present state.
        mFitValid = result;
        RefreshDisplay();
        mFitStatus = model->fitStatus != kFitStatusUsable ? 1 : 0;
        FinishCalculation();
    }
    // Stands outside the graph check, so a manual box gets its increments even when nothing could
    // be calculated. Existing increments are kept.
    if (mFitType != 1 && mIncrements.empty())
        InitializeParameterIncrements();
}

// Sorts out data that cannot be fitted, solves the straight line directly and sends the other
// equations through RunFitAttempt. True means usable coefficients are in the model.
bool GUIHelperDataCurveFit::FitAutomatically(GFunctionModel* model, double minX, double maxX,
                                             const std::vector<double>& x, double minY, double maxY,
                                             const std::vector<double>& y)
{
    if (x.size() < 2 || y.size() < 2)
    {
        model->fitStatus = kFitStatusTooFewPoints;
        return false;
    }
    // An equation without coefficients has nothing to fit and is valid as it stands, provided
    // there are two points.
    if (model->coefficients.empty())
        return true;
    // Data that cannot determine the coefficients leave them as they are.
    if (std::min(x.size(), y.size()) < model->coefficients.size())
    {
        model->fitStatus = kFitStatusTooFewPoints;
        return false;
    }
    // Points on one vertical line give no information on how Y depends on X, and a least-squares
    // slope would divide by zero.
    if (AllEqual(x))
    {
        model->fitStatus = kFitStatusAllXEqual;
        return false;
    }
    // Comes before the copy in start, so that no attempt begins with a NaN or an infinity.
    model->ReplaceNonFiniteCoefficients();
    if (model->modelType == kModelTypeLinear)
        return FitLinearDirectly(x, y);
    // Every attempt starts from the same coefficients and differs only in
    // its random trial vectors.
    const std::vector<double> start = model->coefficients;
    // Equations other than the sine leave on the first round, because the check below accepts them
    // at once. A sine above the sampling limit is drawn again; after the 101st rejection the fit
    // fails and the model holds the coefficients of that last attempt.
    for (uint32_t attempts = 1;; ++attempts)
    {
        // RunFitAttempt stores its result in the model, so the start has to be put back before the
        // next round.
        model->coefficients = start;
        if (!RunFitAttempt(minX, maxX, x, minY, maxY, y))
            return false;
        if (IsNonSinFitOrSinFitOK(x))
            return true;
        if (attempts >= kMaxFitAttempts)
            return false;
    }
}

// Reads the trace's points through the data world, then drops the X values the model's flags
// exclude. Without a data world both vectors come back empty, which the callers treat as too few
// points.
void GUIHelperDataCurveFit::GatherFitPoints(GUIGraph2D* graph, std::vector<double>* x, std::vector<double>* y) const
{
    x->clear();
    y->clear();
    GDataWorld* world = GetAppBrain() != nullptr ? GetAppBrain()->GetDataWorld() : nullptr;
    if (world == nullptr)
        return;
    const uint32_t base = graph->GetBaseColumnForY(traceColumnID);
    // NaN as a bound stands for no limit on that side.
    const double start = useEntireRange ? kNaN : rangeStart;
    const double end = useEntireRange ? kNaN : rangeEnd;
    world->GetValidValuesInRange(x, y, base, traceColumnID, start, end, graph->GetBaseTimeOfDayOffset());
    const GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    const int32_t flags = model != nullptr ? model->invalidDataFlags : 0;
    const bool leaveZero = (flags & kInvalidDataZeroX) != 0;
    const bool leaveNegative = (flags & kInvalidDataNegativeX) != 0;
    if (!leaveZero && !leaveNegative)
        return;
    // The kept points are moved forward in place. n never passes i, so no point is overwritten
    // before it is read. With both flags set, X of -1, 0, 2, 5 becomes 2, 5, and Y keeps its
    // partners. Both vectors must have the same length, as Y is read at the indices of X.
    double* xs = x->data();
    double* ys = y->data();
    size_t n = 0;
    for (size_t i = 0; i < x->size(); ++i)
    {
        if ((leaveZero && xs[i] == 0.0) || (leaveNegative && xs[i] < 0.0))
            continue;
        xs[n] = xs[i];
        ys[n] = ys[i];
        ++n;
    }
    x->resize(n);
    y->resize(n);
}

void GUIHelperDataCurveFit::GetCurveFitData(GUIGraph2D* graph, double* minX, double* maxX, std::vector<double>* x,
                                            double* minY, double* maxY, std::vector<double>* y, bool* monotonic) const
{
    // Written before the arguments are checked, so the caller finds a defined value even after an
    // early return.
    if (monotonic != nullptr)
        *monotonic = true;
    OSAssert(graph != nullptr && minX != nullptr && maxX != nullptr && x != nullptr && minY != nullptr &&
                 maxY != nullptr && y != nullptr,
             kUIHelperDataCurveFitCalcFile, "GetCurveFitData", __LINE__);
    if (graph == nullptr || minX == nullptr || maxX == nullptr || x == nullptr || minY == nullptr ||
        maxY == nullptr || y == nullptr)
        return;
    *minX = *minY = 1e99;
    *maxX = *maxY = -1e99;
    // With no points the extremes keep their starting values, the minimum 1e99 and the maximum
    // -1e99. Callers must look at the number of points before using them.
    GatherFitPoints(graph, x, y);
    // One pass: the extremes and the order of X kept in locals, written out
    // as std::min and std::max choose so that they stay in registers.
    const double* xs = x->data();
    const double* ys = y->data();
    const size_t count = x->size();
    double lowX = *minX, highX = *maxX, lowY = *minY, highY = *maxY;
    bool rises = false, falls = false;
    // Starting from the first X itself keeps the first round from counting as a rise or a fall.
    double previous = count > 0 ? xs[0] : 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double px = xs[i], py = ys[i];
        // A comparison with NaN is false, so a NaN leaves the extreme found so far in place;
        // swapping the operands or the branches would lose that.
        lowX = px < lowX ? px : lowX;
        highX = highX < px ? px : highX;
        lowY = py < lowY ? py : lowY;
        highY = highY < py ? py : highY;
        // Equal neighbours set neither flag: 1, 2, 2, 3 is monotonic, 1, 3, 2 is not.
        rises |= px > previous;
        falls |= px < previous;
        previous = px;
    }
    *minX = lowX;
    *maxX = highX;
    *minY = lowY;
    *maxY = highY;
    if (monotonic != nullptr)
        *monotonic = !(rises && falls);
}

// X and Y are sorted as pairs so that each Y stays with its X.
void GUIHelperDataCurveFit::Sort(std::vector<double>& x, std::vector<double>& y)
{
    OSAssert(x.size() == y.size(), kUIHelperDataCurveFitCalcFile, "Sort", __LINE__);
    // Two points cannot both rise and fall, so fewer than three never need sorting here.
    if (x.size() != y.size() || x.size() < 3)
        return;
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        pairs.emplace_back(x[i], y[i]);
    // X alone is compared, and std::sort is not stable: points with equal X may change their order
    // among themselves. X must be free of NaN for the comparison to be a valid ordering.
    std::sort(pairs.begin(), pairs.end(),
              [](const std::pair<double, double>& a, const std::pair<double, double>& b) { return a.first < b.first; });
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        x[i] = pairs[i].first;
        y[i] = pairs[i].second;
    }
}

// Solves slope and intercept in one calculation, with no starting values and no iterations. The
// automatic fit calls it after making sure that there are two points and that X is not constant.
bool GUIHelperDataCurveFit::FitLinearDirectly(const std::vector<double>& x, const std::vector<double>& y)
{
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (model == nullptr)
        return false;
    if (x.empty())
    {
        model->fitStatus = kFitStatusTooFewPoints;
        return false;
    }
    double slope = 0.0, intercept = 0.0, sm = 0.0, sb = 0.0;
    // Correlation and fit error go straight into the box's members; the coefficients and their
    // uncertainties belong to the model.
    CalculateLinearFitOfVectors(x, y, &slope, &intercept, &mCorrelation, &mFitError, &sm, &sb);
    // Both lists keep the same order, slope first and intercept second, so that each uncertainty
    // stands at its coefficient's index.
    model->coefficients = {slope, intercept};
    model->uncertainties = {sm, sb};
    return true;
}

// Expects X with the time offset already taken off, as UpdateCalculation passes it, and puts the
// offset back before asking the model for values.
void GUIHelperDataCurveFit::ComputeManualFitError(const std::vector<double>& x, const std::vector<double>& y)
{
    const GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (model == nullptr || x.size() < 2)
    {
        mFitError = 0.0;
        return;
    }
    // The model shifts X by its offset itself: it sees the X as stored.
    const double offset = model->useTimeOffset ? model->timeOffset : 0.0;
    // m is the number of pairs evaluated, while n goes into the degrees of freedom; they are the
    // same when X and Y have equal lengths.
    const size_t n = x.size();
    const size_t m = std::min(n, y.size());
    // The model evaluated a block at a time, the squares summed in four lanes.
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    // The block fixes the size of the two stack buffers, so long traces need no allocation: 600
    // points are taken as 256, 256 and 88.
    constexpr size_t kBlock = 256;
    double at[kBlock], f[kBlock];
    for (size_t first = 0; first < m; first += kBlock)
    {
        const size_t count = std::min(kBlock, m - first);
        const double* xs = x.data() + first;
        const double* ys = y.data() + first;
        // Without an offset the model reads the caller's X directly and the copy is saved.
        if (offset != 0.0)
        {
            for (size_t i = 0; i < count; ++i)
                at[i] = xs[i] + offset;
            xs = at;
        }
        model->CalculateValues(xs, count, f);
        size_t i = 0;
        // The four sums do not depend on one another, which lets the compiler work on them side by
        // side. A block of 90 points makes 22 groups of four and leaves two for the loop below.
        for (; i + 4 <= count; i += 4)
            for (size_t k = 0; k < 4; ++k)
            {
                const double d = ys[i + k] - f[i + k];
                // Where the model has no finite value the point adds nothing, as a single NaN or
                // infinity would spoil the whole sum. The point still counts in n.
                sums[k] += std::isfinite(f[i + k]) ? d * d : 0.0;
            }
        for (; i < count; ++i)
        {
            const double d = ys[i] - f[i];
            sums[0] += std::isfinite(f[i]) ? d * d : 0.0;
        }
    }
    double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    // Divides by the degrees of freedom: a sum of 2 from 10 points and 2 coefficients gives 2 / 8
    // = 0.25 and an error of 0.5. With as many coefficients as points or more the sum stays
    // undivided, since the unsigned difference would be zero or wrap.
    if (model->coefficients.size() < n)
        sum /= double(n - model->coefficients.size());
    mFitError = std::sqrt(sum);
}

// --- Automatic fits --------------------------------------------------------------------

bool GUIHelperDataCurveFit::RunFitAttempt(double minX, double maxX, const std::vector<double>& x, double minY,
                                          double maxY, const std::vector<double>& y)
{
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (model == nullptr)
        return false;
    const uint32_t n = uint32_t(std::min(x.size(), y.size()));
    if (n < 2)
    {
        model->fitStatus = kFitStatusTooFewPoints;
        return false;
    }
    // The steps work on this copy; the model receives it when they are done.
    std::vector<double> c = model->coefficients;
    const uint32_t p = uint32_t(c.size());
    if (p == 0)
        return true;
    // A coefficient beyond the end of the model's list keeps the flag 1, so that list may be short
    // or empty.
    std::vector<int> flags(p, 1);
    for (uint32_t j = 0; j < p && j < model->fixedCoefficients.size(); ++j)
        flags[j] = model->fixedCoefficients[j];

    // Must come before the arrays for the refinement are allocated: the search allocates the same
    // members for its own number of points and frees them at its end. Its return value is not
    // needed, as c holds the best candidate even when some step failed.
    GetBestStartingCoefficientsForCurveFit(minX, maxX, x, minY, maxY, y, c);

    AllocateFitWorkArrays(n, p);
    // A negative lambda tells the step to begin a new fit. Afterwards the step keeps lambda
    // itself, so the same variable has to be passed on from call to call.
    double chi2 = kNoChiSquare;
    double lambda = -1.0;
    // A positive limit in the model wins over the box's default of 100.
    const uint32_t limit = model->fitIterationLimit > 0 ? uint32_t(model->fitIterationLimit) : mDefaultMaxIterations;
    bool result = true;
    bool stepped = false;
    if (limit > 0)
    {
        double best = kNoChiSquare;
        uint32_t stall = 0;
        for (uint32_t j = 0;; ++j)
        {
            if (LevenbergMarquardtStep(x.data(), y.data(), mSigma.data(), int(n), c.data(), flags.data(), int(p),
                                       mCovariance.data(), mAlpha.data(), &chi2, *model, &lambda, mTrial.data(),
                                       mBeta.data(), mDelta.data(), mDeltaColumn.data()) == 0)
            {
                result = false;
                break;
            }
            stepped = true;
            // An improvement sets the count to 1, and a step without one adds 1. With the limit of
            // 15, the fifteenth step in a row that brings no new best makes it 16 and counts as
            // stalled. A NaN is no improvement either, so it cannot keep the loop running.
            if (chi2 < best)
            {
                best = chi2;
                stall = 1;
            }
            else
                ++stall;
            // Stalling is looked at from the 32nd step on (j is 31), which gives a slow start time
            // to get going. An exact fit or the iteration limit ends the loop at any step.
            if ((j > 30 && stall > mMaxStalledIterations) || chi2 <= kChiSquareFloor || j + 1 >= limit)
                break;
        }
    }
    // Stored after a failed step too; the caller learns of the failure from the return value.
    model->coefficients = c;
    // All sigmas are 1, so chi-square is the plain sum of squared deviations. As many coefficients
    // as points would divide by zero, hence the second form.
    mFitError = p < n ? std::sqrt(chi2 / double(n - p)) : std::sqrt(chi2);
    // Done on the model's own coefficients, so the sampling-limit check that follows the attempt
    // sees the normalized B.
    if (model->modelType == kModelTypeSine)
        model->NormalizeSineCoefficients(GetUseRadians());
    if (result)
    {
        std::vector<double> errors(p, 0.0);
        // Without a step the step's state belongs to another fit: no covariance.
        if (stepped)
        {
            // Lambda zero asks the step for its closing call, which fills the covariance matrix
            // instead of searching on.
            lambda = 0.0;
            LevenbergMarquardtStep(x.data(), y.data(), mSigma.data(), int(n), c.data(), flags.data(), int(p),
                                   mCovariance.data(), mAlpha.data(), &chi2, *model, &lambda, mTrial.data(),
                                   mBeta.data(), mDelta.data(), mDeltaColumn.data());
            // With sigmas of 1 the covariance knows nothing of the real scatter, so the scatter is
            // multiplied in: chi-square 2 with 10 points and 2 coefficients gives 0.5, and a
            // diagonal element of 0.04 becomes an uncertainty of 0.2 * 0.5 = 0.1. The absolute
            // value keeps a diagonal slightly below zero from turning into NaN.
            const double scale = n > p ? std::sqrt(chi2 / double(n - p)) : 1.0;
            for (uint32_t j = 0; j < p; ++j)
                errors[j] = std::sqrt(std::fabs(mCovariance[j][j])) * scale;
        }
        model->uncertainties = errors;
    }
    FreeFitWorkArrays();
    return result;
}

std::vector<std::vector<double>> GUIHelperDataCurveFit::GetTrialCandidates(double minX, double maxX,
                                                                           const std::vector<double>& x, double minY,
                                                                           double maxY, const std::vector<double>& y,
                                                                           std::vector<double>& c)
{
    // The number of points, cut at the threshold, serves here to choose the number of candidates;
    // the points themselves are not thinned.
    const uint32_t threshold = mTrialVectorDataThreshold;
    uint32_t n = uint32_t(x.size());
    if (threshold > 0 && n > threshold)
        n = threshold;
    uint32_t w = mNumTrialVectors;
    // Few points: more candidates instead.
    if (n < threshold)
    {
        // With the defaults of 130 vectors and a threshold of 300: below 30 points 1300
        // candidates, below 60 points 650, below 300 points 260, and otherwise 130.
        if (n < threshold / 10)
            w *= 10;
        else if (n < threshold / 5)
            w *= 5;
        else
            w *= 2;
    }
    const uint32_t p = uint32_t(c.size());
    std::vector<std::vector<double>> candidates;
    // Room for the w random vectors, 15 more of unit scale, and up to three special ones: the
    // sine's, the given and the adjusted coefficients.
    candidates.reserve(w + 18);
    // The random vectors come in three scales: the spans of X and Y, their maxima, and 1. Data far
    // from zero with a small span thus get candidates of both sizes.
    GenerateRandomTrialVectors(w / 2, p, std::fabs(maxX - minX), std::fabs(maxY - minY), &candidates);
    GenerateRandomTrialVectors(w / 2, p, maxX, maxY, &candidates);
    GenerateRandomTrialVectors(15, p, 1.0, 1.0, &candidates);
    const GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (model != nullptr && model->modelType == kModelTypeSine && p >= 4)
    {
        std::vector<double> sine = c;
        // The amplitude starts at half the height of the data: Y from 2 to 10 gives 4. It is set
        // before the call because PrepareSineTrialVector holds it fixed while it fits phase and
        // offset.
        sine[0] = 0.5 * std::fabs(maxY - minY);
        PrepareSineTrialVector(x, y, sine);
        candidates.push_back(sine);
    }
    // The given coefficients go in before c is changed below. As the earlier candidate wins a tie,
    // they are preferred to the adjusted ones. The adjusted ones must stay last, because the
    // search takes the last candidate as its fallback.
    candidates.push_back(c);
    if (!x.empty())
        AdjustCurveFitCoefficientsByFunctionType(x, c);
    candidates.push_back(c);
    return candidates;
}

bool GUIHelperDataCurveFit::GetBestStartingCoefficientsForCurveFit(double minX, double maxX,
                                                                   const std::vector<double>& x, double minY,
                                                                   double maxY, const std::vector<double>& y,
                                                                   std::vector<double>& c)
{
    OSAssert(!c.empty(), kUIHelperDataCurveFitCalcFile, "GetBestStartingCoefficientsForCurveFit", __LINE__);
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (model == nullptr || c.empty())
        return true;
    const uint32_t p = uint32_t(c.size());

    // The search uses at most the threshold's number of points, evenly picked.
    const uint32_t threshold = mTrialVectorDataThreshold;
    // Limits the index to points that have both an X and a Y.
    const size_t all = std::min(x.size(), y.size());
    std::vector<double> sx, sy;
    if (threshold > 0 && all > threshold)
    {
        // Whole-number division keeps the last index inside the data: 1000 points and a threshold
        // of 300 give a step of 3 and the indices 0, 3, 6 up to 897.
        const double step = double(all / threshold);
        double at = 0.0;
        for (uint32_t k = 0; k < threshold; ++k, at += step)
        {
            sx.push_back(x[size_t(at)]);
            sy.push_back(y[size_t(at)]);
        }
    }
    else
    {
        sx.assign(x.begin(), x.begin() + std::ptrdiff_t(all));
        sy.assign(y.begin(), y.begin() + std::ptrdiff_t(all));
    }
    const int n = int(sx.size());

    // Must run before the work arrays are allocated: for a sine it calls PrepareSineTrialVector,
    // which allocates and frees the same members.
    const std::vector<std::vector<double>> candidates = GetTrialCandidates(minX, maxX, x, minY, maxY, y, c);
    // The fallback when no candidate brings chi-square below 1e30.
    std::vector<double> best = candidates.back();
    double bestChi2 = kNoChiSquare;

    AllocateFitWorkArrays(uint32_t(n), p);
    const std::vector<int> allFit(p, 1);
    bool result = true;
    for (size_t index = 0; index < candidates.size(); ++index)
    {
        // A copy, together with a fresh chi-square and a negative lambda, so that no candidate
        // inherits anything from the one before it.
        std::vector<double> trial = candidates[index];
        double chi2 = kNoChiSquare;
        double lambda = -1.0;
        if (chi2 > kChiSquareFloor && mNumTrialIterations > 0)
        {
            double previous = kNoChiSquare;
            uint32_t k = 0;
            uint32_t noChange = 0;
            for (;;)
            {
                if (LevenbergMarquardtStep(sx.data(), sy.data(), mSigma.data(), n, trial.data(), allFit.data(),
                                           int(p), mCovariance.data(), mAlpha.data(), &chi2, *model, &lambda,
                                           mTrial.data(), mBeta.data(), mDelta.data(), mDeltaColumn.data()) == 0)
                {
                    // Ends this candidate only: the remaining ones are still tried, and c still
                    // becomes the best of them.
                    result = false;
                    break;
                }
                if (IsLogFileOpen())
                    WriteToLogFile(L"Iteration " + ConvertLongToString(long(index)) + L"ChiSqr " +
                                       ConvertRealToString(chi2, 3, kRealFormatGeneral),
                                   kUIHelperDataCurveFitCalcFile, "GetBestStartingCoefficientsForCurveFit", __LINE__);
                // A hopeless candidate is dropped early, but not on its first step, which may
                // start far away and still come down.
                if (chi2 > mTrialMaxChiSqr && k > 0)
                    break;
                if (chi2 < previous)
                {
                    // A drop of more than 0.00001 restarts the count at 1; a smaller one counts as
                    // no change, although previous follows it down.
                    noChange = previous - chi2 > mMinChangeForImprovement ? 1 : noChange + 1;
                    previous = chi2;
                }
                else
                    ++noChange;
                // Looked at from the twelfth step on (k is 11). With the default of 4, a count of
                // 5 then ends the candidate; otherwise it runs for at most 40 steps.
                if (k > 10 && noChange > mTrialMaxNoChangeIterations)
                    break;
                ++k;
                if (chi2 <= kChiSquareFloor || k >= mNumTrialIterations)
                    break;
            }
        }
        // On equal values the earlier candidate stays best; NaN never wins.
        if (std::fabs(chi2) < std::fabs(bestChi2))
        {
            best = trial;
            bestChi2 = std::fabs(chi2);
        }
    }
    c = best;
    FreeFitWorkArrays();
    return result;
}

// Appends to the list without clearing it, which lets GetTrialCandidates collect several scales in
// one list. A component takes five draws, so changing their number or order gives other candidates
// from the same random sequence.
void GUIHelperDataCurveFit::GenerateRandomTrialVectors(uint32_t count, uint32_t coefficientCount, double a,
                                                       double b, std::vector<std::vector<double>>* vectors)
{
    OSAssert(vectors != nullptr, kUIHelperDataCurveFitCalcFile, "GenerateRandomTrialVectors", __LINE__);
    if (vectors == nullptr)
        return;
    for (uint32_t v = 0; v < count; ++v)
    {
        std::vector<double> vector(coefficientCount, 0.0);
        for (double& component : vector)
        {
            const double sign = Draw() > kRandomHalf ? 1.0 : -1.0;
            // The remainder runs from 0 to kRandomMax - 1, so u stays below 1.
            double u = double(Draw() % kRandomMax) / double(kRandomMax);
            // The scale is a or b with nearly equal chance for each component, since it is not
            // known here which coefficient goes with X and which with Y.
            u = Draw() < kRandomHalf ? a * u : b * u;
            // Favours moderate magnitudes: 128 of the 255 values give e = 7 and so the exponent 0,
            // while just one gives 7. A value of 40 has e = 5, so the exponent is 2 and the factor
            // 100 or, with the sign turned, 0.01.
            const int e = IntegerLog2(Draw() % 255 + 1);
            int exponent = 7 - e;
            if (Draw() > kRandomHalf)
                exponent = -exponent;
            component = sign * u * std::pow(10.0, exponent);
        }
        vectors->push_back(std::move(vector));
    }
}

// Rescales the starting value that depends most on the size of X, for the equation types listed;
// the others keep c unchanged.
void GUIHelperDataCurveFit::AdjustCurveFitCoefficientsByFunctionType(const std::vector<double>& x,
                                                                     std::vector<double>& c) const
{
    OSAssert(!x.empty(), kUIHelperDataCurveFitCalcFile, "AdjustCurveFitCoefficientsByFunctionType", __LINE__);
    const GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    if (x.empty() || model == nullptr)
        return;
    // In data running one way the largest magnitude of X lies at one of the two ends, so the
    // points between need not be read. An end that is NaN is passed over.
    double e = std::isnan(x.front()) ? 0.0 : std::fabs(x.front());
    if (!std::isnan(x.back()))
        e = std::max(e, std::fabs(x.back()));
    // X within 10 of zero is left alone; the starting values are changed for wider data only.
    if (!(e > 10.0))
        return;
    switch (model->modelType)
    {
    case kModelTypeNaturalExponent:
    case kModelTypeInverseExponent:
        // After the division, c[2] times the largest X equals the old c[2]: with X up to 200, 1
        // becomes 0.005. This keeps the exponential from overflowing or vanishing at the start.
        if (c.size() > 2)
            c[2] /= e;
        break;
    case kModelTypeBase10Exponent:
        if (c.size() > 1)
            c[1] /= e;
        break;
    case kModelTypeNormalGaussian:
        // Puts the starting value at half the largest X, which is the middle for data beginning at
        // zero: 100 for X up to 200.
        if (c.size() > 1)
            c[1] = e * 0.5;
        break;
    default:
        break;
    }
}

// --- Sine fits -------------------------------------------------------------------------

double GUIHelperDataCurveFit::EstimateDominantFrequency(const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<double> frequencies, magnitudes;
    FFTAmplitudeSpectrum(kFFTRemoveLinearTrend | kFFTApplyWindow, x, y, &frequencies, &magnitudes);
    const int32_t index = IndexOfLargestMagnitude(magnitudes, true);
    // Without a usable peak the answer is NaN, which PrepareSineTrialVector replaces with a small
    // frequency.
    if (index < 0 || size_t(index) >= frequencies.size())
        return kNaN;
    return frequencies[size_t(index)];
}

bool GUIHelperDataCurveFit::PrepareSineTrialVector(const std::vector<double>& x, const std::vector<double>& y,
                                                   std::vector<double>& c)
{
    double f = EstimateDominantFrequency(x, y);
    const uint32_t n = uint32_t(std::min(x.size(), y.size()));
    const uint32_t p = uint32_t(c.size());
    GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    // Coefficients that do not match the model are left as they came, and true is returned.
    if (model == nullptr || p < 4 || p != model->coefficients.size())
        return true;
    AllocateFitWorkArrays(n, p);
    // A and B are held: the phase and the offset follow the frequency.
    std::vector<int> flags(p, 0);
    flags[2] = flags[3] = 1;
    // A missing or vanishing frequency becomes 0.0001, because with B at zero the sine would be a
    // constant and its phase could not be told from the offset.
    if (!std::isfinite(f) || f < 1e-6)
        f = 0.0001;
    // B is the angle per unit of X in the unit in use: a frequency of 0.5 gives 180 in degrees, or
    // pi in radians.
    c[1] = GetUseRadians() ? 2.0 * kPi * f : 360.0 * f;
    double chi2 = 1e6;
    double lambda = -1.0;
    bool result = true;
    // At most 30 steps suffice for a candidate, as the search and the refinement work on it
    // further.
    for (int i = 0; i < 30; ++i)
    {
        if (LevenbergMarquardtStep(x.data(), y.data(), mSigma.data(), int(n), c.data(), flags.data(), int(p),
                                   mCovariance.data(), mAlpha.data(), &chi2, *model, &lambda, mTrial.data(),
                                   mBeta.data(), mDelta.data(), mDeltaColumn.data()) == 0)
        {
            result = false;
            break;
        }
        if (chi2 <= kChiSquareFloor)
            break;
    }
    FreeFitWorkArrays();
    return result;
}

bool GUIHelperDataCurveFit::IsNonSinFitOrSinFitOK(const std::vector<double>& x) const
{
    const GFunctionModel* model = GetFunctionModelPtrFromID(mFunctionModelID);
    OSAssert(model != nullptr && x.size() >= 2, kUIHelperDataCurveFitCalcFile, "IsNonSinFitOrSinFitOK", __LINE__);
    // What cannot be judged passes, which also ends the retry loop of FitAutomatically for the
    // other equations.
    if (model == nullptr || x.size() < 2 || model->modelType != kModelTypeSine)
        return true;
    OSAssert(model->coefficients.size() >= 2, kUIHelperDataCurveFitCalcFile, "IsNonSinFitOrSinFitOK", __LINE__);
    if (model->coefficients.size() < 2)
        return true;
    const double b = model->coefficients[1];
    // The distance between the first two points stands for the sampling interval of the whole
    // trace, so the points must be in order of X.
    const bool bad = IsSineFrequencyAboveNyquist(b, x[1] - x[0]);
    if (bad)
        Trace(L"Got bad sin fit coefficient B: " + ConvertRealToString(b, 3, kRealFormatGeneral), kUIHelperDataCurveFitCalcFile,
              "IsNonSinFitOrSinFitOK", __LINE__);
    return !bad;
}

// --- Work arrays -----------------------------------------------------------------------

void GUIHelperDataCurveFit::AllocateFitWorkArrays(uint32_t pointCount, uint32_t coefficientCount)
{
    // Freed first, so a second allocation without a free in between leaves no row pointing into
    // old storage.
    FreeFitWorkArrays();
    const size_t p = coefficientCount;
    // One block holds two p by p matrices and a column of p. For p = 3 that is 21 numbers: alpha
    // rows at 0, 3 and 6, covariance rows at 9, 12 and 15, the column at 18 to 20. The row
    // pointers lead into it, so it must not be resized while they are in use.
    mWorkStorage.assign(2 * p * p + p, 0.0);
    mAlpha.resize(p);
    mCovariance.resize(p);
    mDeltaColumn.resize(p);
    for (size_t j = 0; j < p; ++j)
    {
        mAlpha[j] = mWorkStorage.data() + j * p;
        mCovariance[j] = mWorkStorage.data() + p * p + j * p;
        mDeltaColumn[j] = mWorkStorage.data() + 2 * p * p + j;
    }
    // Equal weights for all points; the error formulas rely on this when they read chi-square as a
    // plain sum of squares.
    mSigma.assign(pointCount, 1.0);
    mTrial.assign(p, 0.0);
    mBeta.assign(p, 0.0);
    mDelta.assign(p, 0.0);
    mWorkPointCount = pointCount;
    mWorkCoefficientCount = coefficientCount;
}

// May be called when nothing is allocated, which happens when a fit throws before or after its own
// use of the arrays.
void GUIHelperDataCurveFit::FreeFitWorkArrays()
{
    // Swapped out, so that the memory goes too.
    std::vector<double*>().swap(mAlpha);
    std::vector<double*>().swap(mCovariance);
    std::vector<double*>().swap(mDeltaColumn);
    std::vector<double>().swap(mSigma);
    std::vector<double>().swap(mTrial);
    std::vector<double>().swap(mBeta);
    std::vector<double>().swap(mDelta);
    std::vector<double>().swap(mWorkStorage);
    mWorkPointCount = 0;
    mWorkCoefficientCount = 0;
}

// --- New fits --------------------------------------------------------------------------

void GUIHelperDataCurveFit::InitializeLinearFit() { InitializeFit(kModelTypeLinear, L"IDSX_EQ2"); }

void GUIHelperDataCurveFit::InitializeExponentialFit() { InitializeFit(kModelTypeBase10Exponent, L"IDSX_EQ14"); }

void GUIHelperDataCurveFit::InitializeFit(int32_t type, const wchar_t* nameKey)
{
    MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
    GDataWorld* world = GetAppBrain() != nullptr ? GetAppBrain()->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, kUIHelperDataCurveFitCalcFile, "InitializeFit", __LINE__);
    GDataSet* curveFits = world != nullptr ? world->GetDataSet(GetCurveFitDataSetName()) : nullptr;
    OSAssert(curveFits != nullptr, kUIHelperDataCurveFitCalcFile, "InitializeFit", __LINE__);
    if (curveFits == nullptr)
        return;
    GFunctionModel* model = curveFits->AddNewFunctionModel(GetStringByKey(nameKey));
    if (model == nullptr)
        return;
    // The model gets its equation before the box takes its ID, so the box never points at an empty
    // model.
    model->SetModelByType(type, 1.0, GetShortVariableName());
    mShowUncertainty = false;
    // From here on the box finds the model by its ID; the precision settings and the calculation
    // below follow this line for that reason.
    mFunctionModelID = model->GetID();
    if (GetAppPrefs() != nullptr)
    {
        SetPrecision(GetAppPrefs()->DefaultFitPrecision);
        SetPrecisionDecimal(GetAppPrefs()->DefaultFitPrecisionDecimal);
    }
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, kUIHelperDataCurveFitCalcFile, "InitializeFit", __LINE__);
    // The curve takes the box's colour.
    model->SetColor(GetHelperColor());
    if (graph != nullptr)
    {
        // The curve is plotted against the same base column as the data it fits, and the flag
        // records that this has been done.
        graph->AddTrace(model->GetID(), graph->GetBaseColumnForY(traceColumnID));
        mFitTraceAdded = true;
    }
    // Comes last, when model, colour and trace are in place, and stores the fit and refreshes the
    // text.
    UpdateCalculation();
    XInvalidate();
}

// --- The math engine's way to the fits --------------------------------------------------

void InstallCurveFitFinder()
{
    SetCurveFitFinder([](uint32_t xColumnID, uint32_t yColumnID, std::function<double(double)>* fit) {
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        if (document == nullptr || fit == nullptr)
            return false;
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageHelperDataCurveFit))
        {
            auto* box = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id));
            // Both columns have to match; the first such box ends the search, so later boxes on
            // the same pair of columns are not considered.
            if (box == nullptr || box->traceColumnID != yColumnID || box->GetBaseColumnID() != xColumnID)
                continue;
            // The ID is captured rather than a pointer, because the function may outlive the
            // model. Looking the model up at each call gives NaN once it is gone and uses its
            // current coefficients until then.
            const uint32_t modelID = box->mFunctionModelID;
            *fit = [modelID](double x) {
                const GFunctionModel* model = GUIHelperDataCurveFit::GetFunctionModelPtrFromID(modelID);
                return model != nullptr ? model->CalculateValue(x) : kNaN;
            };
            return true;
        }
        return false;
    });
}
