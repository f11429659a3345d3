// The curve-fit dialog's logic on a host of controls (as a person works it,
// without a display): a manual step of a coefficient on traces of 10^3 and
// 10^4 points, each step recomputing the trace and the RMSE, beside
// evaluating the model one point a call and the RMSE over the same points
// directly (each step's ratio by turns, the median checked against a goal
// for each count); and Try Fit of a quadratic on 10^4 points beside the curve-fit
// box's own automatic fit of the same data (goal: at most 1.2x).  Both sides
// are checked to have computed the same RMSE or coefficients.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/pages/GPreviewGraphs.h"
#include "core/foundation/GTextUtils.h"
#include "core/sources/GFunctionModel.h"
#include "tests/support/CurveFitDialogHost.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
typedef GCurveFitDlg L;

struct Trace
{
    GUIGraph2D* graph = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    std::vector<double> xs, ys;
};

// y = 0.5 x^2 - 3 x + 7 with a small ripple, on a graph on the page.
Trace MakeTrace(int64_t count)
{
    Trace t;
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);
    GDataSet* run = world->NewDataSet(L"Run 1");
    t.x = run->NewColumn(L"Time");
    t.y = run->NewColumn(L"Position");
    for (int64_t i = 0; i < count; ++i)
    {
        const double x = 10.0 * double(i) / double(count);
        const double y = 0.5 * x * x - 3.0 * x + 7.0 + 0.01 * std::sin(37.0 * x);
        t.x->AppendValue(x);
        t.y->AppendValue(y);
        t.xs.push_back(x);
        t.ys.push_back(y);
    }
    t.graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    page->AppendChild(t.graph);
    t.graph->SetXBounds(GRealRect(0.5, 0.5, 6.5, 4.5));
    t.graph->AddTrace(t.y->GetID(), t.x->GetID());
    t.graph->xAxis.min = 0.0;
    t.graph->xAxis.max = 10.0;
    t.graph->yAxis.min = 0.0;
    t.graph->yAxis.max = 30.0;
    return t;
}

SCurveFitDlgInfo Request(const Trace& t)
{
    SCurveFitDlgInfo info;
    info.graphID = t.graph->GetID();
    info.yColumnID = t.y->GetID();
    return info;
}

double DirectRMSE(const GFunctionModel& model, const Trace& t)
{
    double sum = 0.0;
    for (size_t i = 0; i < t.xs.size(); ++i)
    {
        const double d = t.ys[i] - model.CalculateValue(t.xs[i]);
        sum += d * d;
    }
    // The box's RMSE: over the points less the coefficients.
    return std::sqrt(sum / double(t.xs.size() - model.coefficients.size()));
}

// A step twice as slow misses them (see bench/README.md).
constexpr double kStepGoalAt1000 = 2.0;
constexpr double kStepGoalAt10000 = 0.9;

void BM_CurveFitDialogManualStepBesideDirectRMSE(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const Trace t = MakeTrace(state.range(0));
    GCurveFitDlg::selectedEquation = kModelTypeQuadratic;
    SCurveFitDlgInfo info = Request(t);
    double dialogSeconds = 0.0, directSeconds = 0.0, worst = 0.0;
    std::vector<double> ratios;
    ratios.reserve(size_t(state.max_iterations));
    {
        GCurveFitDlg logic;
        CurveFitDialogHost dialog(&info, false, logic);
        GFunctionModel* model = info.curveFit->GetFunctionModel();
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            dialog.Click(L::kCoefUp0ID);
            const double step = BenchSecondsSince(start);
            const double shown = info.curveFit->mFitError;
            start = std::chrono::steady_clock::now();
            const double direct = DirectRMSE(*model, t);
            const double plain = BenchSecondsSince(start);
            benchmark::DoNotOptimize(direct);
            dialogSeconds += step;
            directSeconds += plain;
            if (plain > 0.0)
                ratios.push_back(step / plain);
            worst = std::max(worst, std::fabs(shown - direct) / std::max(1e-300, std::fabs(direct)));
        }
        logic.OnCancel();
        DestroyPreviewGraph();
    }
    if (worst > 1e-9)
        state.SkipWithError("the dialog's RMSE differs from the direct one");
    const double ratio = BenchMedian(ratios);
    const double goal = state.range(0) >= 10000 ? kStepGoalAt10000 : kStepGoalAt1000;
    state.counters["step_over_direct"] = ratio;
    std::printf("manual step, %lld points: %.3g s beside %.3g s direct, median ratio %.2f (goal <= %.1f)\n",
                (long long)state.range(0), dialogSeconds, directSeconds, ratio, goal);
    CheckBenchGoal(state, "BM_CurveFitDialogManualStepBesideDirectRMSE/" + std::to_string(state.range(0)), ratio, goal);
}
// A fixed count: the goal is checked on the measured run.
BENCHMARK(BM_CurveFitDialogManualStepBesideDirectRMSE)->Arg(1000)->Arg(10000)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_CurveFitDialogTryFitBesideTheBoxsFit(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const Trace t = MakeTrace(10000);
    double dialogSeconds = 0.0, boxSeconds = 0.0, worst = 0.0;
    for (auto _ : state)
    {
        GCurveFitDlg::selectedEquation = kModelTypeQuadratic;
        SCurveFitDlgInfo info = Request(t);
        GCurveFitDlg logic;
        CurveFitDialogHost dialog(&info, true, logic);
        // Both fits start from the coefficients the dialog shows.
        std::vector<double> first;
        for (int row = 0; row < 3; ++row)
            first.push_back(std::stod(ConvertWideToUTF8(dialog.Text(L::kCoefValue0ID + row))));
        auto start = std::chrono::steady_clock::now();
        dialog.Click(L::kTryFitID);
        dialogSeconds += BenchSecondsSince(start);
        const std::vector<double> shown = info.curveFit->GetFunctionModel()->coefficients;
        logic.OnCancel();
        DestroyPreviewGraph();

        // The box's own fit: a quadratic box on the graph fitted automatically.
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = GetRequiredAccessToDataWorld()->GetDataSet(GetCurveFitDataSetName());
        GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeQuadratic, 2.0, L"x");
        model->coefficients = first;
        auto* box = new GUIHelperDataCurveFit(t.graph->GetParent());
        t.graph->AddSubordinateObject(box);
        box->mFunctionModelID = model->GetID();
        box->SetFitType(1);
        start = std::chrono::steady_clock::now();
        box->SetTraceAndRange(0.0, 10.0, t.y->GetID());
        boxSeconds += BenchSecondsSince(start);
        for (size_t i = 0; i < shown.size() && i < model->coefficients.size(); ++i)
            worst = std::max(worst, std::fabs(shown[i] - model->coefficients[i]) /
                                        std::max(1e-12, std::fabs(model->coefficients[i])));
        t.graph->GetParent()->DeleteChildByID(box->GetID());
        fits->DeleteChildByID(model->GetID());
    }
    if (worst > 1e-6)
        state.SkipWithError("the dialog's fit differs from the box's own");
    const double ratio = dialogSeconds / boxSeconds;
    state.counters["tryfit_over_box"] = ratio;
    std::printf("Try Fit, 10000 points: %.3g s beside %.3g s for the box, ratio %.2f (goal <= 1.2)\n",
                dialogSeconds, boxSeconds, ratio);
    CheckBenchGoal(state, "BM_CurveFitDialogTryFitBesideTheBoxsFit", ratio, 1.2);
}
BENCHMARK(BM_CurveFitDialogTryFitBesideTheBoxsFit)->Unit(benchmark::kMillisecond)->Iterations(5);
}   // namespace
