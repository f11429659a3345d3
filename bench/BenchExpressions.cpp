// Calculated columns of 1,000,000 rows: the expression parsed once and
// evaluated over whole columns, beside the same formula as a hand-written
// loop (the limit) and, when it is there, in muparser (row by row and in its
// bulk mode).  BM_ExpressionRatios prints how the three compare.
//
// User-defined models at one point, as fits and fitted curves evaluate them:
// BM_ModelRatios puts the function model's value (and, as the fit asks for
// it, its value with the partial derivatives) beside the same model written
// as a C function and beside the tree walk, for Kirby2's rational function,
// Lanczos1's sum of exponentials and an exponential.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "core/math/GExpressionParser.h"
#include "core/sources/GFunctionModel.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"

#ifdef KELMORA_HAVE_MUPARSER
#include <dlfcn.h>
#include <muParser.h>
#endif

namespace
{
constexpr size_t kRows = 1000000;
constexpr uint32_t kColumnA = 11, kColumnB = 12, kColumnC = 13;
// A calculated column at most this many times the hand-written loop, for
// each formula of kFormulas: the first set so that an evaluation twice as
// slow misses it; the second's figure moves with the machine's load
// (1.3-1.7 on a quiet machine, 2.4-2.7 on a busy one), so it keeps 3.
constexpr double kColumnGoals[] = {1.6, 3.0};

struct Columns
{
    std::vector<double> a, b, c;
};

const Columns& Data()
{
    static const Columns columns = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> value(-10.0, 10.0);
        Columns c;
        for (size_t i = 0; i < kRows; ++i)
        {
            c.a.push_back(value(random));
            c.b.push_back(value(random));
            c.c.push_back(value(random));
        }
        return c;
    }();
    return columns;
}

// The columns as the evaluation's inputs A, B and C.
std::vector<GColumnInput> InputsOf(const Columns& data)
{
    std::vector<GColumnInput> v(3);
    v[0].columnID = kColumnA;
    v[0].values = data.a;
    v[1].columnID = kColumnB;
    v[1].values = data.b;
    v[2].columnID = kColumnC;
    v[2].values = data.c;
    return v;
}

const std::vector<GColumnInput>& Inputs()
{
    static const std::vector<GColumnInput> inputs = InputsOf(Data());
    return inputs;
}

struct Formula
{
    const char* name;
    const wchar_t* kelmora;   // the parser's form: columns by ID
    const char* muparser;
    void (*loop)(const Columns&, std::vector<double>&);
};

const Formula kFormulas[] = {
    {"A*sin(B)+C^2/2", L"!11.*sin(!12.)+!13.^2/2", "A*sin(B)+C^2/2",
     [](const Columns& d, std::vector<double>& out) {
         for (size_t i = 0; i < out.size(); ++i)
             out[i] = d.a[i] * std::sin(d.b[i]) + d.c[i] * d.c[i] / 2;
     }},
    // Energy of a mass A at speed B and height C: arithmetic only, where
    // every pass over the rows shows.
    {"0.5*A*B^2+9.81*A*C", L"0.5*!11.*!12.^2+9.81*!11.*!13.", "0.5*A*B^2+9.81*A*C",
     [](const Columns& d, std::vector<double>& out) {
         for (size_t i = 0; i < out.size(); ++i)
             out[i] = 0.5 * d.a[i] * d.b[i] * d.b[i] + 9.81 * d.a[i] * d.c[i];
     }},
};

GTreeNode* ParseOnce(const Formula& formula)
{
    EnsureBenchAppBrain();
    Inputs();
    return ParseExpression(formula.kelmora);
}

// The benchmark's formula parsed, labelled; null, the benchmark ended with
// an error, when it does not parse.
GTreeNode* ParseForBenchmark(benchmark::State& state, const Formula& formula)
{
    state.SetLabel(formula.name);
    GTreeNode* tree = ParseOnce(formula);
    if (tree == nullptr)
        state.SkipWithError("the expression does not parse");
    return tree;
}

// Every row of the result equals the formula's hand-written loop, to rounding.
bool AgreesWithLoop(const Formula& formula, const std::vector<double>& out)
{
    static std::vector<double> expected[sizeof kFormulas / sizeof kFormulas[0]];
    std::vector<double>& loop = expected[&formula - kFormulas];
    if (loop.empty())
    {
        loop.resize(kRows);
        formula.loop(Data(), loop);
    }
    if (out.size() != kRows)
        return false;
    for (size_t i = 0; i < kRows; ++i)
        if (!(std::fabs(out[i] - loop[i]) <= 1e-12 * std::fabs(loop[i]) + 1e-12))
            return false;
    return true;
}

// Every row of the other way's result equals the program's evaluation of the
// parsed formula: the loop's check, as the loop is what the program meets.
bool AgreesWithEvaluation(const Formula& formula, const std::vector<double>& out)
{
    GTreeNode* tree = ParseOnce(formula);
    if (tree == nullptr)
        return false;
    GTreeValue value;
    EvaluateTree(tree, Inputs(), &value);
    DeleteTree(tree);
    if (value.values.size() != kRows || out.size() != kRows)
        return false;
    for (size_t i = 0; i < kRows; ++i)
        if (!(std::fabs(out[i] - value.values[i]) <= 1e-12 * std::fabs(value.values[i]) + 1e-12))
            return false;
    return true;
}

// --- The three ways --------------------------------------------------------------------

void RunKelmora(const GTreeNode* tree, std::vector<double>& out)
{
    GTreeValue value;
    EvaluateTree(tree, Inputs(), &value);
    out = std::move(value.values);
}

void RunLoop(const Formula& formula, std::vector<double>& out)
{
    std::vector<double> result(kRows);
    formula.loop(Data(), result);
    out = std::move(result);
}

#ifdef KELMORA_HAVE_MUPARSER
// Row by row, as a program evaluates a parsed expression for each record.
class MuRows
{
public:
    explicit MuRows(const Formula& formula)
    {
        fParser.DefineVar("A", &fA);
        fParser.DefineVar("B", &fB);
        fParser.DefineVar("C", &fC);
        fParser.SetExpr(formula.muparser);
    }
    void Run(std::vector<double>& out)
    {
        std::vector<double> result(kRows);
        const Columns& d = Data();
        for (size_t i = 0; i < kRows; ++i)
        {
            fA = d.a[i];
            fB = d.b[i];
            fC = d.c[i];
            result[i] = fParser.Eval();
        }
        out = std::move(result);
    }

private:
    mu::Parser fParser;
    double fA = 0, fB = 0, fC = 0;
};

// One thread for muparser's bulk mode, which spreads its rows over OpenMP's
// threads when the library was built with it: the comparison is of the work
// of one thread, as the evaluation does it.
void UseOneMuparserThread()
{
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        set(1);
}

// Its bulk mode over the whole columns, on one thread.
class MuBulk
{
public:
    explicit MuBulk(const Formula& formula)
        : fA(Data().a), fB(Data().b), fC(Data().c)
    {
        UseOneMuparserThread();
        fParser.DefineVar("A", fA.data());
        fParser.DefineVar("B", fB.data());
        fParser.DefineVar("C", fC.data());
        fParser.SetExpr(formula.muparser);
    }
    void Run(std::vector<double>& out)
    {
        std::vector<double> result(kRows);
        fParser.Eval(result.data(), int(kRows));
        out = std::move(result);
    }

private:
    mu::Parser fParser;
    std::vector<double> fA, fB, fC;
};
#endif

void SetRowCounters(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRows));
}

void BM_ExpressionKelmora(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    GTreeNode* tree = ParseForBenchmark(state, formula);
    if (tree == nullptr)
        return;
    std::vector<double> out;
    for (auto _ : state)
    {
        RunKelmora(tree, out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRowCounters(state);
    DeleteTree(tree);
    if (!AgreesWithLoop(formula, out))
        state.SkipWithError("the evaluation and the loop disagree");
}
BENCHMARK(BM_ExpressionKelmora)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ExpressionLoop(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.name);
    Data();
    std::vector<double> out;
    for (auto _ : state)
    {
        RunLoop(formula, out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRowCounters(state);
    if (!AgreesWithEvaluation(formula, out))
        state.SkipWithError("the loop and the evaluation disagree");
}
BENCHMARK(BM_ExpressionLoop)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

#ifdef KELMORA_HAVE_MUPARSER
void BM_ExpressionMuparserRows(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.name);
    Data();
    MuRows parser(formula);
    std::vector<double> out;
    for (auto _ : state)
    {
        parser.Run(out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRowCounters(state);
    if (!AgreesWithLoop(formula, out))
        state.SkipWithError("muparser and the loop disagree");
}
BENCHMARK(BM_ExpressionMuparserRows)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ExpressionMuparserBulk(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.name);
    MuBulk parser(formula);
    std::vector<double> out;
    for (auto _ : state)
    {
        parser.Run(out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRowCounters(state);
    if (!AgreesWithLoop(formula, out))
        state.SkipWithError("muparser and the loop disagree");
}
BENCHMARK(BM_ExpressionMuparserBulk)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
#endif

double ProcessMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The least processor time of several runs, in milliseconds: the work done,
// whatever else the machine runs meanwhile (every way runs on one thread).
double BestMilliseconds(const std::function<void()>& run)
{
    double best = 1e300;
    for (int i = 0; i < 9; ++i)
    {
        const double start = ProcessMilliseconds();
        run();
        best = std::min(best, ProcessMilliseconds() - start);
    }
    return best;
}

// The least processor time of each of two ways, in milliseconds, run by
// turns so that both meet the same moments of the machine.
void BestByTurns(const std::function<void()>& first, const std::function<void()>& second, double* firstBest,
                 double* secondBest)
{
    *firstBest = *secondBest = 1e300;
    for (int i = 0; i < 15; ++i)
    {
        double start = ProcessMilliseconds();
        first();
        *firstBest = std::min(*firstBest, ProcessMilliseconds() - start);
        start = ProcessMilliseconds();
        second();
        *secondBest = std::min(*secondBest, ProcessMilliseconds() - start);
    }
}

// The three side by side; the results must agree.
void BM_ExpressionRatios(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    GTreeNode* tree = ParseForBenchmark(state, formula);
    if (tree == nullptr)
        return;
    std::vector<double> kelmora, loop;
    double tKelmora = 0, tLoop = 0;
    for (auto _ : state)
    {
        BestByTurns([&] { RunKelmora(tree, kelmora); }, [&] { RunLoop(formula, loop); }, &tKelmora, &tLoop);
    }
    state.counters["kelmora_ms"] = tKelmora;
    state.counters["loop_ms"] = tLoop;
    state.counters["kelmora_per_loop"] = tKelmora / tLoop;
    const double goal = kColumnGoals[state.range(0)];
    std::printf("%-22s kelmora %8.2f ms  loop %8.2f ms  ratio %.2f (goal <= %.2f)", formula.name, tKelmora, tLoop,
                tKelmora / tLoop, goal);
#ifdef KELMORA_HAVE_MUPARSER
    MuRows rows(formula);
    MuBulk bulk(formula);
    std::vector<double> muRows, muBulk;
    const double tRows = BestMilliseconds([&] { rows.Run(muRows); });
    const double tBulk = BestMilliseconds([&] { bulk.Run(muBulk); });
    state.counters["muparser_rows_ms"] = tRows;
    state.counters["muparser_bulk_ms"] = tBulk;
    state.counters["kelmora_per_muparser_rows"] = tKelmora / tRows;
    state.counters["kelmora_per_muparser_bulk"] = tKelmora / tBulk;
    std::printf("  muparser rows %8.2f ms (%.2f)  bulk %8.2f ms (%.2f)", tRows, tKelmora / tRows, tBulk,
                tKelmora / tBulk);
    if (!AgreesWithLoop(formula, muRows) || !AgreesWithLoop(formula, muBulk))
        state.SkipWithError("muparser and the loop disagree");
#endif
    std::printf("\n");
    if (!AgreesWithLoop(formula, kelmora) || !AgreesWithLoop(formula, loop))
        state.SkipWithError("the evaluation and the loop disagree");
    else
        CheckBenchGoal(state, std::string("BM_ExpressionRatios ") + formula.name, tKelmora / tLoop, goal);
    DeleteTree(tree);
}
BENCHMARK(BM_ExpressionRatios)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same two ways over columns short enough that both stay in the
// processor's cache (4 x 128 KiB), each run kInCacheRepeats times a turn:
// the evaluation's own work beside the loop's, which the memory's speed
// and other processes' use of it leave out.  The figure: the median of the
// kInCacheTurns turns' ratios; goal: an evaluation twice as slow misses it.
constexpr size_t kInCacheRows = 16384;
constexpr int kInCacheRepeats = 40;
constexpr int kInCacheTurns = 31;
constexpr double kInCacheGoals[] = {1.6, 3.8};

void BM_ExpressionRatiosInCache(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    GTreeNode* tree = ParseForBenchmark(state, formula);
    if (tree == nullptr)
        return;
    Columns data;
    data.a.assign(Data().a.begin(), Data().a.begin() + kInCacheRows);
    data.b.assign(Data().b.begin(), Data().b.begin() + kInCacheRows);
    data.c.assign(Data().c.begin(), Data().c.begin() + kInCacheRows);
    const std::vector<GColumnInput> inputs = InputsOf(data);
    std::vector<double> ours, loop(kInCacheRows);
    std::vector<double> ratios;
    double oursMs = 0.0, loopMs = 0.0;
    for (auto _ : state)
    {
        for (int turn = 0; turn < kInCacheTurns; ++turn)
        {
            double start = ProcessMilliseconds();
            for (int r = 0; r < kInCacheRepeats; ++r)
            {
                GTreeValue value;
                EvaluateTree(tree, inputs, &value);
                ours = std::move(value.values);
                benchmark::DoNotOptimize(ours.data());
            }
            const double oursTurn = ProcessMilliseconds() - start;
            start = ProcessMilliseconds();
            for (int r = 0; r < kInCacheRepeats; ++r)
            {
                std::vector<double> result(kInCacheRows);
                formula.loop(data, result);
                benchmark::DoNotOptimize(result.data());
                loop = std::move(result);
            }
            const double loopTurn = ProcessMilliseconds() - start;
            oursMs += oursTurn;
            loopMs += loopTurn;
            if (loopTurn > 0.0)
                ratios.push_back(oursTurn / loopTurn);
        }
    }
    DeleteTree(tree);
    const double ratio = BenchMedian(ratios);
    const double goal = kInCacheGoals[state.range(0)];
    state.counters["kelmora_ms"] = oursMs / double(ratios.size());
    state.counters["loop_ms"] = loopMs / double(ratios.size());
    state.counters["kelmora_per_loop"] = ratio;
    std::printf("%-22s in cache, %zu rows x %d: kelmora %.3f ms  loop %.3f ms a turn, median ratio %.2f (goal <= %.2f)\n",
                formula.name, kInCacheRows, kInCacheRepeats, oursMs / double(ratios.size()),
                loopMs / double(ratios.size()), ratio, goal);
    bool same = ours.size() == kInCacheRows;
    for (size_t i = 0; same && i < kInCacheRows; ++i)
        same = std::fabs(ours[i] - loop[i]) <= 1e-12 * std::fabs(loop[i]) + 1e-12;
    if (!same)
        state.SkipWithError("the evaluation and the loop disagree");
    else
        CheckBenchGoal(state, std::string("BM_ExpressionRatiosInCache ") + formula.name, ratio, goal);
}
BENCHMARK(BM_ExpressionRatiosInCache)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The derivative of y by x at every row as its definition gives it: the
// weighted mean of the difference quotients over 1 ... h rows each side
// (weights h ... 1), the rows clipped to the data.  Compared to rounding of
// the quotients' sizes, since the program may combine their divisions.
bool AgreesWithWeightedSlopes(const std::vector<double>& x, const std::vector<double>& y, uint32_t points,
                              const std::vector<double>& out)
{
    const size_t n = x.size();
    const uint32_t h = (points - 1) / 2;
    if (out.size() != n || h == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        double weighted = 0.0, size = 0.0, weights = 0.0;
        for (uint32_t d = 1; d <= h; ++d)
        {
            const size_t lo = i >= d ? i - d : 0;
            const size_t hi = std::min(i + d, n - 1);
            const double w = double(h + 1 - d);
            const double q = (y[hi] - y[lo]) / (x[hi] - x[lo]);
            weighted += w * q;
            size += w * std::fabs(q);
            weights += w;
        }
        const double expected = weighted / weights;
        if (!(std::fabs(out[i] - expected) <= 1e-9 * size / weights + 1e-300))
            return false;
    }
    return true;
}

// Waits for the derivative built-in: until it is registered it skips itself.
void BM_ExpressionDerivative(benchmark::State& state)
{
    EnsureBenchAppBrain();
    if (GetBuiltinFunction(kNodeDerivative) == nullptr)
    {
        state.SkipWithError("derivative is not registered yet");
        return;
    }
    GTreeNode* tree = ParseExpression(L"derivative(!12.,!11.)");
    if (tree == nullptr)
    {
        state.SkipWithError("the expression does not parse");
        return;
    }
    std::vector<double> out;
    for (auto _ : state)
    {
        RunKelmora(tree, out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRowCounters(state);
    DeleteTree(tree);
    if (!AgreesWithWeightedSlopes(Data().a, Data().b, GetDocumentDerivativePoints(), out))
        state.SkipWithError("the derivative differs from the weighted slopes");
}
BENCHMARK(BM_ExpressionDerivative)->Unit(benchmark::kMillisecond);

// --- Models at one point -------------------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PointModel
{
    const char* name;
    const wchar_t* equation;
    std::vector<double> b;
    // y and, when d is given, the partial derivatives at x.
    double (*value)(double x, const double* b, double* d);
    // The goals, the model at one point and with its derivatives at every
    // point over the C function: set so that twice as slow misses them
    // (see bench/README.md).
    double valueGoal;
    double derivativesGoal;
};

const PointModel kPointModels[] = {
    {"Kirby2 rational", L"(A+B*x+C*x^2)/(1+D*x+E*x^2)",
     {1.6745063063E+00, -1.3927397867E-01, 2.5961181191E-03, -1.7241811870E-03, 2.1664802578E-05}, BenchKirby2Model,
     4.3, 2.4},
    {"Lanczos1 exponentials", L"A*exp(-B*x)+C*exp(-D*x)+E*exp(-F*x)",
     {9.51E-02, 1.0, 8.607E-01, 3.0, 1.5576, 5.0}, BenchLanczos1Model, 2.5, 2.1},
    {"exponential", L"A*exp(-B*x)+C", {5.0, 0.7, 1.0}, BenchExponentialModel, 3.2, 1.8},
};

// 151 points over Kirby2's x range (9.65 ... 78.1), scaled into [0, 1.15]
// for the exponentials as Lanczos1's 24 points span it.
std::vector<double> PointsFor(size_t model)
{
    std::vector<double> x;
    for (size_t i = 0; i < 151; ++i)
        x.push_back(model == 0 ? 9.65 + (78.1 - 9.65) * double(i) / 150.0 : 1.15 * double(i) / 150.0);
    return x;
}

// Processor nanoseconds per point of the best of several passes over the points.
double NanosecondsPerPoint(const std::vector<double>& x, const std::function<double(double)>& evaluate)
{
    double sink = 0.0;
    const double ms = BestMilliseconds([&] {
        for (int pass = 0; pass < 200; ++pass)
            for (double v : x)
                sink += evaluate(v);
    });
    benchmark::DoNotOptimize(sink);
    return ms * 1e6 / (200.0 * double(x.size()));
}

// Two ways over the same points by turns, one pass of each a turn (200 over
// the points): each way's median processor nanoseconds a point, and the
// median of the turns' ratios of the first to the second.
struct TurnRatio
{
    double firstNs = 0.0, secondNs = 0.0, ratio = 0.0;
};
constexpr int kModelTurns = 21;
TurnRatio ByTurns(size_t points, const std::function<double()>& first, const std::function<double()>& second)
{
    std::vector<double> firsts, seconds, ratios;
    double sink = 0.0;
    const auto pass = [&sink](const std::function<double()>& way) {
        const double start = ProcessMilliseconds();
        for (int k = 0; k < 200; ++k)
            sink += way();
        return ProcessMilliseconds() - start;
    };
    // One untimed pass of each first.
    pass(first);
    pass(second);
    for (int turn = 0; turn < kModelTurns; ++turn)
    {
        const double a = pass(first);
        const double b = pass(second);
        firsts.push_back(a);
        seconds.push_back(b);
        if (b > 0.0)
            ratios.push_back(a / b);
    }
    benchmark::DoNotOptimize(sink);
    const double perPoint = 1e6 / (200.0 * double(points));
    return TurnRatio{BenchMedian(firsts) * perPoint, BenchMedian(seconds) * perPoint, BenchMedian(ratios)};
}

void BM_ModelRatios(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const size_t which = size_t(state.range(0));
    const PointModel& p = kPointModels[which];
    state.SetLabel(p.name);
    GFunctionModel model(nullptr);
    model.SetCustomEquation(p.equation, L"x");
    if (model.GetTree() == nullptr || model.coefficients.size() != p.b.size())
    {
        state.SkipWithError("the model does not parse");
        return;
    }
    model.coefficients = p.b;
    const std::vector<double> x = PointsFor(which);
    const size_t n = p.b.size();

    // Both sides compute the same: the model the tree's values to the last bit,
    // the C function to rounding.
    std::vector<double> d(n), dc(n);
    for (double v : x)
    {
        double tree = kNaN;
        EvaluateTreeAtX(model.GetTree(), v, p.b, &tree);
        const double ours = model.CalculateValue(v);
        double value = 0.0;
        model.EvaluateWithDerivatives(v, p.b.data(), &value, d.data());
        const double theirs = p.value(v, p.b.data(), dc.data());
        bool same = tree == ours && value == ours && std::fabs(ours - theirs) <= 1e-12 * std::fabs(theirs);
        for (size_t k = 0; k < n; ++k)
            same = same && std::fabs(d[k] - dc[k]) <= 1e-10 * std::fabs(dc[k]) + 1e-300;
        if (!same)
        {
            state.SkipWithError("the model and the C function disagree");
            return;
        }
    }

    // The fit's way: every point at once.
    std::vector<double> values, derivatives;
    if (!model.EvaluateWithDerivativesAtEach(x.data(), x.size(), p.b.data(), &values, &derivatives))
    {
        state.SkipWithError("no evaluation at every point");
        return;
    }
    for (size_t j = 0; j < x.size(); ++j)
    {
        double value = 0.0;
        model.EvaluateWithDerivatives(x[j], p.b.data(), &value, d.data());
        bool same = value == values[j];
        for (size_t k = 0; k < n; ++k)
            same = same && d[k] == derivatives[k * x.size() + j];
        if (!same)
        {
            state.SkipWithError("the model at every point and at one point disagree");
            return;
        }
    }

    double tModel = 0, tC = 0, tTree = 0, tFit = 0, tCFit = 0, tEach = 0, tTrees = 0;
    double valueRatio = 0.0, eachRatio = 0.0;
    for (auto _ : state)
    {
        // The checked ratios: the model and the C function by turns.
        const TurnRatio value = ByTurns(
            x.size(),
            [&] {
                double sum = 0.0;
                for (double v : x)
                    sum += model.CalculateValue(v);
                return sum;
            },
            [&] {
                double sum = 0.0;
                for (double v : x)
                    sum += p.value(v, p.b.data(), nullptr);
                return sum;
            });
        tModel = value.firstNs;
        tC = value.secondNs;
        valueRatio = value.ratio;
        const TurnRatio each = ByTurns(
            x.size(),
            [&] {
                model.EvaluateWithDerivativesAtEach(x.data(), x.size(), p.b.data(), &values, &derivatives);
                return values.back() + derivatives.back();
            },
            [&] {
                double sum = 0.0;
                for (double v : x)
                    sum += p.value(v, p.b.data(), dc.data()) + dc[n - 1];
                return sum;
            });
        tEach = each.firstNs;
        tCFit = each.secondNs;
        eachRatio = each.ratio;
        tTree = NanosecondsPerPoint(x, [&](double v) {
            double r = kNaN;
            EvaluateTreeAtX(model.GetTree(), v, model.coefficients, &r);
            return r;
        });
        tFit = NanosecondsPerPoint(x, [&](double v) {
            double value = 0.0;
            model.EvaluateWithDerivatives(v, p.b.data(), &value, d.data());
            return value + d[n - 1];
        });
        // The trees, as the fit evaluated them before: the model's and each derivative's.
        tTrees = NanosecondsPerPoint(x, [&](double v) {
            double sum = 0.0;
            double r = kNaN;
            EvaluateTreeAtX(model.GetTree(), v, model.coefficients, &r);
            sum += r;
            for (const GTreeNode* tree : model.GetDerivativeTrees())
            {
                r = kNaN;
                EvaluateTreeAtX(tree, v, model.coefficients, &r);
                sum += r;
            }
            return sum;
        });
    }
    state.counters["model_ns"] = tModel;
    state.counters["c_ns"] = tC;
    state.counters["tree_ns"] = tTree;
    state.counters["model_per_c"] = valueRatio;
    state.counters["fit_ns"] = tFit;
    state.counters["c_fit_ns"] = tCFit;
    state.counters["fit_per_c"] = tFit / tCFit;
    state.counters["each_ns"] = tEach;
    state.counters["each_per_c"] = eachRatio;
    std::printf("%-22s value: model %6.1f ns  C %6.1f ns  ratio %.2f (goal <= %.1f)  tree %7.1f ns (%.0f)\n", p.name,
                tModel, tC, valueRatio, p.valueGoal, tTree, tTree / tC);
    state.counters["trees_fit_ns"] = tTrees;
    std::printf("%-22s with derivatives: at every point %6.1f ns  one point %6.1f ns  C %6.1f ns  "
                "ratio %.2f (goal <= %.1f), one point %.1f, trees %.1f ns (%.0f)\n",
                p.name, tEach, tFit, tCFit, eachRatio, p.derivativesGoal, tFit / tCFit, tTrees, tTrees / tCFit);
    CheckBenchGoal(state, std::string("BM_ModelRatios ") + p.name + " value", valueRatio, p.valueGoal);
    CheckBenchGoal(state, std::string("BM_ModelRatios ") + p.name + " with derivatives", eachRatio, p.derivativesGoal);
}
BENCHMARK(BM_ModelRatios)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
}
