// Calculated columns of 1,000,000 rows: the expression parsed once and
// evaluated over whole columns, beside the same formula as a hand-written
// loop (the limit) and, when it is there, in muparser (row by row and in its
// bulk mode).  BM_ExpressionRatios prints how the three compare.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "core/math/GExpressionParser.h"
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

const std::vector<GColumnInput>& Inputs()
{
    static const std::vector<GColumnInput> inputs = [] {
        std::vector<GColumnInput> v(3);
        v[0].columnID = kColumnA;
        v[0].values = Data().a;
        v[1].columnID = kColumnB;
        v[1].values = Data().b;
        v[2].columnID = kColumnC;
        v[2].values = Data().c;
        return v;
    }();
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
         for (size_t i = 0; i < kRows; ++i)
             out[i] = d.a[i] * std::sin(d.b[i]) + d.c[i] * d.c[i] / 2;
     }},
    // Energy of a mass A at speed B and height C: arithmetic only, where
    // every pass over the rows shows.
    {"0.5*A*B^2+9.81*A*C", L"0.5*!11.*!12.^2+9.81*!11.*!13.", "0.5*A*B^2+9.81*A*C",
     [](const Columns& d, std::vector<double>& out) {
         for (size_t i = 0; i < kRows; ++i)
             out[i] = 0.5 * d.a[i] * d.b[i] * d.b[i] + 9.81 * d.a[i] * d.c[i];
     }},
};

GTreeNode* ParseOnce(const Formula& formula)
{
    EnsureBenchAppBrain();
    Inputs();
    return ParseExpression(formula.kelmora);
}

double Checksum(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : v.front() + v[v.size() / 2] + v.back();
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
    state.SetLabel(formula.name);
    GTreeNode* tree = ParseOnce(formula);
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

// The three side by side; the results must agree.
void BM_ExpressionRatios(benchmark::State& state)
{
    const Formula& formula = kFormulas[state.range(0)];
    state.SetLabel(formula.name);
    GTreeNode* tree = ParseOnce(formula);
    if (tree == nullptr)
    {
        state.SkipWithError("the expression does not parse");
        return;
    }
    std::vector<double> kelmora, loop;
    double tKelmora = 0, tLoop = 0;
    for (auto _ : state)
    {
        tKelmora = BestMilliseconds([&] { RunKelmora(tree, kelmora); });
        tLoop = BestMilliseconds([&] { RunLoop(formula, loop); });
    }
    state.counters["kelmora_ms"] = tKelmora;
    state.counters["loop_ms"] = tLoop;
    state.counters["kelmora_per_loop"] = tKelmora / tLoop;
    std::printf("%-22s kelmora %8.2f ms  loop %8.2f ms  ratio %.2f", formula.name, tKelmora, tLoop,
                tKelmora / tLoop);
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
    if (std::fabs(Checksum(muRows) - Checksum(kelmora)) > 1e-9 * std::fabs(Checksum(kelmora)))
        state.SkipWithError("muparser and the evaluation disagree");
#endif
    std::printf("\n");
    if (kelmora.size() != kRows || std::fabs(Checksum(loop) - Checksum(kelmora)) > 1e-9 * std::fabs(Checksum(loop)))
        state.SkipWithError("the evaluation and the loop disagree");
    DeleteTree(tree);
}
BENCHMARK(BM_ExpressionRatios)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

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
}
BENCHMARK(BM_ExpressionDerivative)->Unit(benchmark::kMillisecond);
}
