// The select-names dialog over N = 10^3, 10^4 and 10^5 names: opening its
// logic on a live view (beside copying the names once, its yardstick: goal
// at most 2x), and one scroll step of one row (goal: flat in N, near the
// cost of refreshing 8 plain check-button labels).  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/dialogs/GSelectNamesDlg.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXSelectNamesDialog.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
std::vector<cppstring> BenchNames(int64_t count)
{
    std::vector<cppstring> names;
    names.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
        names.push_back(L"Run " + std::to_wstring(i / 3 + 1) + L": Column " + std::to_wstring(i));
    return names;
}

void Drain()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

void BM_SelectNamesOpen(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    const int64_t count = state.range(0);
    const std::vector<cppstring> source = BenchNames(count);
    std::vector<cppstring> names = source;
    std::vector<int32_t> chosen{int32_t(count / 2)};
    LXSelectNamesDialog view(names, 32, false, L"Statistics", L"Choose the columns:", &chosen, nullptr);
    Drain();
    double openSeconds = 0.0;
    // Untimed, so that no N (the smallest least of all) pays the first
    // opening's one-time costs; the same for the copy.
    view.GetLogic().Initialize(view.GetPlatformWindow(), &names, 32, false, L"Statistics", L"Choose the columns:",
                               &chosen, nullptr);
    {
        std::vector<cppstring> copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        view.GetLogic().Initialize(view.GetPlatformWindow(), &names, 32, false, L"Statistics",
                                   L"Choose the columns:", &chosen, nullptr);
        openSeconds += BenchSecondsSince(start);
    }
    // The yardstick: the names copied once, as many times.
    const auto start = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < int64_t(state.iterations()); ++k)
    {
        std::vector<cppstring> copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
    const double copySeconds = BenchSecondsSince(start);
    const double ratio = openSeconds / copySeconds;
    state.counters["open_over_copy"] = ratio;
    CheckBenchGoal(state, "BM_SelectNamesOpen", ratio, 2.0);
    Drain();
}
BENCHMARK(BM_SelectNamesOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One row down and back up through the scroll bar's change-value signal, as
// its arrows move it: two steps an iteration, on a view of N names and on
// one of 10^3 by turns, so that a busy machine or display slows both alike.
void BM_SelectNamesScrollStep(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    constexpr int64_t kBaseCount = 1000;
    const int64_t count = state.range(0);
    std::vector<cppstring> names = BenchNames(count);
    std::vector<cppstring> baseNames = BenchNames(kBaseCount);
    std::vector<int32_t> chosen{0, int32_t(count / 2)};
    std::vector<int32_t> baseChosen{0, int32_t(kBaseCount / 2)};
    LXSelectNamesDialog view(names, 32, false, L"Statistics", L"Choose the columns:", &chosen, nullptr);
    LXSelectNamesDialog baseView(baseNames, 32, false, L"Statistics", L"Choose the columns:", &baseChosen, nullptr);
    Drain();
    GtkWidget* bar = GTK_WIDGET(view.GetControl(GSelectNamesDlg::kScrollBarID)->gobj());
    GtkWidget* baseBar = GTK_WIDGET(baseView.GetControl(GSelectNamesDlg::kScrollBarID)->gobj());
    gboolean handled = FALSE;
    auto stepPair = [&handled](GtkWidget* scrollBar) {
        g_signal_emit_by_name(scrollBar, "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
        g_signal_emit_by_name(scrollBar, "change-value", GTK_SCROLL_STEP_BACKWARD, 0.0, &handled);
    };
    // Untimed, so that neither view pays the first step's one-time costs.
    stepPair(bar);
    stepPair(baseBar);
    double seconds = 0.0, baseSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        stepPair(bar);
        seconds += BenchSecondsSince(start);
        start = std::chrono::steady_clock::now();
        stepPair(baseBar);
        baseSeconds += BenchSecondsSince(start);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    const double ratio = baseSeconds > 0.0 ? seconds / baseSeconds : 0.0;
    state.counters["against_10^3"] = ratio;
    if (count != kBaseCount)
        CheckBenchGoal(state, "BM_SelectNamesScrollStep/" + std::to_string(count) + " against 10^3", ratio,
                       kBenchFlatGoal);
    Drain();
}
BENCHMARK(BM_SelectNamesScrollStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor of a scroll step: 8 plain check buttons take new labels and
// states, twice an iteration.
void BM_EightCheckButtonLabels(benchmark::State& state)
{
    if (!StartBenchToolkit())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    Gtk::Window window;
    Gtk::VBox box;
    window.add(box);
    std::vector<Gtk::CheckButton*> checks;
    for (int row = 0; row < 8; ++row)
    {
        checks.push_back(Gtk::manage(new Gtk::CheckButton("Run 1: Column 0")));
        box.add(*checks.back());
    }
    window.show_all();
    Drain();
    const std::vector<cppstring> names = BenchNames(9);
    int top = 0;
    for (auto _ : state)
        for (int step = 0; step < 2; ++step)
        {
            top = 1 - top;
            for (int row = 0; row < 8; ++row)
            {
                checks[size_t(row)]->set_label(ConvertWideToUTF8(names[size_t(top + row)]));
                checks[size_t(row)]->set_active(row == top);
                checks[size_t(row)]->queue_draw();
            }
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    window.hide();
    Drain();
}
BENCHMARK(BM_EightCheckButtonLabels)->Unit(benchmark::kMicrosecond);
}  // namespace
