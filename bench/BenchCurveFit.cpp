// The curve-fit box's fits beside GSL's nonlinear least squares
// (gsl_multifit_nlinear, trust region with Levenberg-Marquardt steps), when
// the build found GSL, in the same run: the two reference problems Kirby2
// and Lanczos1 from their first certified starting values, and an
// exponential fit of 1,000 and 10,000 points.  The box runs its automatic fit
// (the random multi-start search, then the refinement over all points), and
// also, as "refine", with the search switched off.  Each prints the
// parameters it reached and their digits (the worst log relative error
// against the certified values) beside GSL's.  GSL's first call, which sets
// up what it keeps, runs before its timing.
//
// The refinement alone makes at most the model's 100 damped steps.  From
// Lanczos1's first start the damped steps need about 350 (the damping grows
// and shrinks by turns, so every other step is refused): there the
// refinement is checked to lower the sum of squares of its start, not to
// reach the certified parameters.
//
// Times are the process's processor time: the work done, whatever else the
// machine runs meanwhile (every side runs on one thread).
//
// BM_CurveFitKirby2Quartic puts the user-defined automatic fit of Kirby2
// beside the built-in quartic's automatic fit of the same data.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperDataCurveFit.h"

#ifdef KELMORA_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>
#endif

namespace
{
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Problem
{
    const char* name;
    std::vector<double> x, y;
    std::vector<double> start;
    std::vector<double> certified;   // empty: none
    bool termsByRate = false;        // (amplitude, rate) terms in any order: compared by rate
    bool refineReaches = true;       // the refinement alone reaches the certified parameters
    int32_t type;                    // built-in type, or user-defined with the equation
    const wchar_t* equation;
    // y and the partial derivatives at x for the parameters b.
    double (*value)(double x, const double* b, double* d);
};

// The (y, x) rows after the last line starting with "Data".
bool ReadRows(const std::string& name, std::vector<double>* x, std::vector<double>* y)
{
    std::ifstream in(std::string(KELMORA_BENCH_SOURCE_DIR) + name);
    if (!in)
        return false;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, 4, "Data") == 0)
            start = i + 1;
    for (size_t i = start; i < lines.size(); ++i)
    {
        std::istringstream fields(lines[i]);
        double a = 0.0, b = 0.0;
        if (fields >> a >> b)
        {
            y->push_back(a);
            x->push_back(b);
        }
    }
    return !x->empty();
}

Problem Reference(const char* name)
{
    Problem p;
    p.name = name;
    if (std::string(name) == "Kirby2")
    {
        ReadRows("tests/numerics/data/Kirby2.dat", &p.x, &p.y);
        p.start = {2, -0.1, 0.003, -0.001, 0.00001};
        p.certified = {1.6745063063E+00, -1.3927397867E-01, 2.5961181191E-03, -1.7241811870E-03, 2.1664802578E-05};
        p.type = kModelTypeUserDefined;
        p.equation = L"(A+B*x+C*x^2)/(1+D*x+E*x^2)";
        p.value = BenchKirby2Model;
    }
    else
    {
        ReadRows("tests/curvefit/data/Lanczos1.dat", &p.x, &p.y);
        p.start = {1.2, 0.3, 5.6, 5.5, 6.5, 7.6};
        p.certified = {9.5100000027E-02, 1.0000000001E+00, 8.6070000013E-01,
                       3.0000000002E+00, 1.5575999998E+00, 5.0000000001E+00};
        p.type = kModelTypeUserDefined;
        p.equation = L"A*exp(-B*x)+C*exp(-D*x)+E*exp(-F*x)";
        p.termsByRate = true;
        p.refineReaches = false;
        p.value = BenchLanczos1Model;
    }
    return p;
}

// 5 e^(-0.7 x) + 1 over [0, 10] with noise of 0.02; the fit starts from 1.0 each.
Problem ExponentialOf(size_t n)
{
    Problem p;
    p.name = n == 1000 ? "exponential 1000" : "exponential 10000";
    std::mt19937 random{uint32_t(n)};
    std::normal_distribution<double> noise(0.0, 0.02);
    const double b[3] = {5.0, 0.7, 1.0};
    for (size_t i = 0; i < n; ++i)
    {
        const double x = 10.0 * double(i) / double(n - 1);
        p.x.push_back(x);
        p.y.push_back(BenchExponentialModel(x, b, nullptr) + noise(random));
    }
    p.start = {1.0, 1.0, 1.0};
    p.certified = {5.0, 0.7, 1.0};
    p.type = kModelTypeNaturalExponent;
    p.equation = nullptr;
    p.value = BenchExponentialModel;
    return p;
}

// A graph on the emptied page plotting the problem, with a curve-fit box and
// its model, not yet calculated.
struct FitScene
{
    GUIHelperDataCurveFit* box = nullptr;
    GFunctionModel* model = nullptr;
};

FitScene MakeScene(const Problem& p)
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* x = run->NewColumn(L"X");
    GColumn* y = run->NewColumn(L"Y");
    x->SetValuesFrom(0, p.x);
    y->SetValuesFrom(0, p.y);
    auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    graph->SetXBounds(GRealRect(0.5, 0.5, 8.5, 6.5));
    page->AppendChild(graph);
    graph->SetBaseColumnID(x->GetID(), true);
    graph->AddTrace(y->GetID(), x->GetID());

    MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
    FitScene scene;
    scene.model = world->GetDataSet(GetCurveFitDataSetName())->AddNewFunctionModel(L"Fit");
    if (p.type == kModelTypeUserDefined)
        scene.model->SetCustomEquation(p.equation, L"x");
    else
        scene.model->SetModelByType(p.type, 1.0, L"x");
    scene.box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, page));
    graph->AddSubordinateObject(scene.box);
    scene.box->useEntireRange = true;
    scene.box->SetTraceAndRange(0.0, 0.0, y->GetID());
    scene.box->mFunctionModelID = scene.model->GetID();
    return scene;
}

// Correct digits of the worst parameter against the certified values.
double WorstDigits(std::vector<double> b, const std::vector<double>& certified, bool termsByRate)
{
    if (termsByRate)
    {
        std::vector<std::pair<double, double>> terms;
        for (size_t k = 0; k + 1 < b.size(); k += 2)
            terms.emplace_back(b[k + 1], b[k]);
        std::sort(terms.begin(), terms.end());
        for (size_t k = 0; k < terms.size(); ++k)
        {
            b[2 * k] = terms[k].second;
            b[2 * k + 1] = terms[k].first;
        }
    }
    double worst = 15.0;
    for (size_t j = 0; j < b.size() && j < certified.size(); ++j)
    {
        const double error = std::fabs(b[j] - certified[j]);
        if (error > 0.0)
            worst = std::min(worst, -std::log10(error / std::fabs(certified[j])));
    }
    return worst;
}

double SumOfSquares(const Problem& p, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < p.x.size(); ++i)
    {
        const double r = p.value(p.x[i], b.data(), nullptr) - p.y[i];
        sum += r * r;
    }
    return sum;
}

void PrintParameters(const char* who, const Problem& p, const std::vector<double>& b)
{
    std::printf("  %-22s %-18s", p.name, who);
    for (double v : b)
        std::printf(" %.10g", v);
    std::printf("   (%.1f digits)\n", WorstDigits(b, p.certified, p.termsByRate));
}

// The box's fit: its time per calculation, each started from the problem's
// start values and repeatable random numbers.
double FitWithBox(const Problem& p, FitScene& scene, bool search, std::vector<double>* reached)
{
    auto generator = std::make_shared<std::mt19937>(1u);
    SetRandomHook([generator] { return int32_t((*generator)() >> 1); });
    scene.box->mNumTrialIterations = search ? 40u : 0u;
    scene.model->coefficients = p.start;
    const double begin = ProcessSeconds();
    scene.box->UpdateCalculation();
    const double seconds = ProcessSeconds() - begin;
    SetRandomHook(GRandomHook());
    *reached = scene.model->coefficients;
    return seconds;
}

#ifdef KELMORA_HAVE_GSL
int Residuals(const gsl_vector* b, void* data, gsl_vector* f)
{
    const Problem& p = *static_cast<const Problem*>(data);
    for (size_t i = 0; i < p.x.size(); ++i)
        gsl_vector_set(f, i, p.value(p.x[i], b->data, nullptr) - p.y[i]);
    return GSL_SUCCESS;
}

int Jacobian(const gsl_vector* b, void* data, gsl_matrix* J)
{
    const Problem& p = *static_cast<const Problem*>(data);
    std::vector<double> d(p.start.size());
    for (size_t i = 0; i < p.x.size(); ++i)
    {
        p.value(p.x[i], b->data, d.data());
        for (size_t j = 0; j < d.size(); ++j)
            gsl_matrix_set(J, i, j, d[j]);
    }
    return GSL_SUCCESS;
}

double FitWithGSL(const Problem& p, std::vector<double>* reached)
{
    gsl_set_error_handler_off();
    const double begin = ProcessSeconds();
    gsl_multifit_nlinear_fdf fdf;
    fdf.f = Residuals;
    fdf.df = Jacobian;
    fdf.fvv = nullptr;
    fdf.n = p.x.size();
    fdf.p = p.start.size();
    fdf.params = const_cast<Problem*>(&p);
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    gsl_multifit_nlinear_workspace* w =
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, fdf.n, fdf.p);
    std::vector<double> start = p.start;
    gsl_vector_view b0 = gsl_vector_view_array(start.data(), start.size());
    gsl_multifit_nlinear_init(&b0.vector, &fdf, w);
    int info = 0;
    gsl_multifit_nlinear_driver(1000, 1e-14, 1e-14, 0.0, nullptr, nullptr, &info, w);
    const gsl_vector* b = gsl_multifit_nlinear_position(w);
    reached->assign(b->data, b->data + p.start.size());
    gsl_multifit_nlinear_free(w);
    return ProcessSeconds() - begin;
}
#endif

// The refinement's goal against GSL, for Kirby2: the median of the turns'
// ratios, a refinement twice as slow misses it (see bench/README.md).
constexpr double kRefineGoal = 2.5;
// Refinements and GSL fits timed by turns, one of each a turn.
constexpr int kRefineTurns = 15;
// The user-defined Kirby2 fit's goal against the built-in quartic.
constexpr double kUserFitGoal = 10.0;

void RunCase(benchmark::State& state, const Problem& p)
{
    FitScene scene = MakeScene(p);
    double automatic = 0.0, refine = 0.0, gsl = 0.0;
    std::vector<double> ours, oursRefined, theirs;
#ifdef KELMORA_HAVE_GSL
    FitWithGSL(p, &theirs);
#endif
    int64_t runs = 0;
    for (auto _ : state)
    {
        automatic += FitWithBox(p, scene, true, &ours);
        refine += FitWithBox(p, scene, false, &oursRefined);
#ifdef KELMORA_HAVE_GSL
        gsl += FitWithGSL(p, &theirs);
#endif
        ++runs;
    }
    const double n = double(runs > 0 ? runs : 1);
    state.counters["automatic_ms"] = 1000.0 * automatic / n;
    state.counters["refine_ms"] = 1000.0 * refine / n;
    state.counters["refine_digits"] = WorstDigits(oursRefined, p.certified, p.termsByRate);
#ifdef KELMORA_HAVE_GSL
    state.counters["gsl_ms"] = 1000.0 * gsl / n;
    state.counters["gsl_digits"] = WorstDigits(theirs, p.certified, p.termsByRate);
    state.counters["ratio_automatic"] = gsl > 0.0 ? automatic / gsl : 0.0;
    state.counters["ratio_refine"] = gsl > 0.0 ? refine / gsl : 0.0;
    // The refinement and GSL by turns, so that both meet the same moments of
    // the machine: the median of the turns' ratios.
    std::vector<double> refineRatios;
    for (int turn = 0; turn < kRefineTurns; ++turn)
    {
        const double ourTurn = FitWithBox(p, scene, false, &oursRefined);
        const double theirTurn = FitWithGSL(p, &theirs);
        if (theirTurn > 0.0)
            refineRatios.push_back(ourTurn / theirTurn);
    }
    const double ratio = BenchMedian(refineRatios);
    state.counters["ratio_refine_turns"] = ratio;
#endif
    std::printf("\n");
    PrintParameters("box automatic", p, ours);
    PrintParameters("box refine only", p, oursRefined);
#ifdef KELMORA_HAVE_GSL
    PrintParameters("GSL", p, theirs);
    if (std::string(p.name) == "Kirby2")
        std::printf("  %-22s refine %.3f ms  GSL %.3f ms  median ratio of %d turns %.2f (goal <= %.1f)  digits %.1f, "
                    "GSL %.1f\n",
                    p.name, 1000.0 * refine / n, 1000.0 * gsl / n, kRefineTurns, ratio, kRefineGoal,
                    WorstDigits(oursRefined, p.certified, p.termsByRate),
                    WorstDigits(theirs, p.certified, p.termsByRate));
    // The automatic fit and GSL reach the certified parameters; so does the
    // refinement alone where its steps suffice, elsewhere it gets closer.
    if (!p.certified.empty() && p.type == kModelTypeUserDefined)
    {
        const double start = SumOfSquares(p, p.start), reached = SumOfSquares(p, oursRefined);
        if (!p.refineReaches)
            std::printf("  %-22s refine only stops at its step limit: sum of squares %.4g at the start, %.4g reached\n",
                        p.name, start, reached);
        if (WorstDigits(ours, p.certified, p.termsByRate) < 6.0 ||
            WorstDigits(theirs, p.certified, p.termsByRate) < 6.0)
            state.SkipWithError("the automatic fit and GSL do not both reach the certified parameters");
        else if (p.refineReaches ? WorstDigits(oursRefined, p.certified, p.termsByRate) < 6.0 : !(reached < start))
            state.SkipWithError(p.refineReaches ? "the refinement does not reach the certified parameters"
                                                : "the refinement does not lower the sum of squares of its start");
    }
    if (std::string(p.name) == "Kirby2" && !state.error_occurred())
        CheckBenchGoal(state, "BM_CurveFitKirby2 refinement", ratio, kRefineGoal);
#endif
    std::fflush(stdout);
}

#ifdef KELMORA_HAVE_GSL
// The least-squares quartic of the data, as a linear problem.
std::vector<double> QuarticByGSL(const Problem& p)
{
    const size_t n = p.x.size();
    gsl_matrix* X = gsl_matrix_alloc(n, 5);
    gsl_vector* y = gsl_vector_alloc(n);
    gsl_vector* c = gsl_vector_alloc(5);
    gsl_matrix* cov = gsl_matrix_alloc(5, 5);
    for (size_t i = 0; i < n; ++i)
    {
        double power = 1.0;
        for (size_t k = 0; k < 5; ++k, power *= p.x[i])
            gsl_matrix_set(X, i, k, power);
        gsl_vector_set(y, i, p.y[i]);
    }
    double chisq = 0.0;
    gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, 5);
    gsl_multifit_linear(X, y, c, cov, &chisq, work);
    std::vector<double> result(c->data, c->data + 5);
    gsl_multifit_linear_free(work);
    gsl_matrix_free(cov);
    gsl_vector_free(c);
    gsl_vector_free(y);
    gsl_matrix_free(X);
    return result;
}
#endif

// Kirby2's user-defined automatic fit beside the built-in quartic's.
void BM_CurveFitKirby2Quartic(benchmark::State& state)
{
    const Problem user = Reference("Kirby2");
    Problem quartic = user;
    quartic.name = "Kirby2 quartic";
    quartic.type = kModelTypeQuartic;
    quartic.equation = nullptr;
    quartic.start = {1.0, 1.0, 1.0, 1.0, 1.0};
    double tUser = 1e300, tQuartic = 1e300;
    std::vector<double> ours, quarticParameters;
    // The least of several runs, the two taken by turns (a scene empties the
    // page and the data of the other): the work itself, whatever else the
    // machine does meanwhile.
    for (auto _ : state)
        for (int round = 0; round < 5; ++round)
        {
            FitScene userScene = MakeScene(user);
            for (int i = 0; i < 2; ++i)
                tUser = std::min(tUser, FitWithBox(user, userScene, true, &ours));
            FitScene quarticScene = MakeScene(quartic);
            for (int i = 0; i < 6; ++i)
                tQuartic = std::min(tQuartic, FitWithBox(quartic, quarticScene, true, &quarticParameters));
        }
    const double ratio = tUser / tQuartic;
    state.counters["user_ms"] = 1000.0 * tUser;
    state.counters["quartic_ms"] = 1000.0 * tQuartic;
    state.counters["ratio"] = ratio;
    std::printf("\n  Kirby2 automatic fit: user-defined %.2f ms  quartic %.3f ms  ratio %.1f (goal <= %.0f)\n",
                1000.0 * tUser, 1000.0 * tQuartic, ratio, kUserFitGoal);
    PrintParameters("box user-defined", user, ours);
    std::printf("  %-22s %-18s", "Kirby2 quartic", "box automatic");
    for (double v : quarticParameters)
        std::printf(" %.10g", v);
    std::printf("\n");
    if (WorstDigits(ours, user.certified, false) < 6.0)
        state.SkipWithError("the user-defined fit misses the certified parameters");
#ifdef KELMORA_HAVE_GSL
    // The quartic is the least-squares one.
    const std::vector<double> reference = QuarticByGSL(quartic);
    std::printf("  %-22s %-18s", "Kirby2 quartic", "GSL linear");
    for (double v : reference)
        std::printf(" %.10g", v);
    std::printf("\n");
    for (size_t k = 0; k < reference.size() && k < quarticParameters.size(); ++k)
        if (!(std::fabs(reference[k] - quarticParameters[k]) <= 1e-6 * std::fabs(reference[k])))
            state.SkipWithError("the quartic fit and the least-squares quartic disagree");
#endif
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_CurveFitKirby2Quartic user-defined fit", ratio, kUserFitGoal);
    std::fflush(stdout);
}

void BM_CurveFitKirby2(benchmark::State& state) { RunCase(state, Reference("Kirby2")); }
void BM_CurveFitLanczos1(benchmark::State& state) { RunCase(state, Reference("Lanczos1")); }
void BM_CurveFitExponential(benchmark::State& state) { RunCase(state, ExponentialOf(size_t(state.range(0)))); }
}   // namespace

BENCHMARK(BM_CurveFitKirby2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveFitKirby2Quartic)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveFitLanczos1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveFitExponential)->ArgName("n")->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
