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
// its arrows move it: two steps an iteration.
void BM_SelectNamesScrollStep(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    const int64_t count = state.range(0);
    std::vector<cppstring> names = BenchNames(count);
    std::vector<int32_t> chosen{0, int32_t(count / 2)};
    LXSelectNamesDialog view(names, 32, false, L"Statistics", L"Choose the columns:", &chosen, nullptr);
    Drain();
    GtkWidget* bar = GTK_WIDGET(view.GetControl(GSelectNamesDlg::kScrollBarID)->gobj());
    gboolean handled = FALSE;
    // Untimed, so that no N (the smallest least of all) pays the first
    // step's one-time costs.
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_BACKWARD, 0.0, &handled);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
        g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_BACKWARD, 0.0, &handled);
    }
    const double step = BenchSecondsSince(start) / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    static double stepAt1000 = 0.0;
    CheckBenchFlat(state, "BM_SelectNamesScrollStep/" + std::to_string(count) + " against 10^3", step, count == 1000,
                   &stepAt1000);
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
