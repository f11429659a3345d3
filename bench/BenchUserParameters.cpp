// The user parameters dialog over N = 10, 1,000 and 10,000 parameters: one
// scroll step of one row down and back up through the scroll bar's
// change-value signal, beside its floor, the same texts set into 5 rows of
// plain entries.  Goal: the step flat in N.  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXEditMathConstantsDlg.h"

namespace
{
std::vector<GUserParameter> BenchParameters(int64_t count)
{
    std::vector<GUserParameter> list(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
    {
        GUserParameter& p = list[size_t(i)];
        p.Name = L"p" + std::to_wstring(i);
        p.Value = double(i) / 7.0;
        p.Units = L"m";
    }
    return list;
}

void Drain()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// The dialog's step pair over the plain entries', the median of the iterations.
constexpr double kUserParametersStepGoal = 1.6;

void BM_UserParametersScrollStepBesidePlainEntries(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    EnsureBenchAppBrain();
    const int64_t count = state.range(0);
    std::vector<GUserParameter> list = BenchParameters(count);
    LXEditMathConstantsDlg view(list);
    Drain();
    GtkWidget* bar = GTK_WIDGET(view.GetControl(GEditMathConstantsDlg::kScrollBarID)->gobj());
    gboolean handled = FALSE;
    double dialogSeconds = 0.0;
    // The floor: the five rows' four texts set into plain entries, timed
    // just after each of the dialog's step pairs.
    Gtk::Window window;
    Gtk::VBox box;
    window.add(box);
    std::vector<Gtk::Entry*> entries;
    for (int i = 0; i < 5 * 4; ++i)
    {
        entries.push_back(Gtk::manage(new Gtk::Entry));
        box.add(*entries.back());
    }
    window.show_all();
    Drain();
    int top = 0;
    auto floorSteps = [&] {
        for (int step = 0; step < 2; ++step)
        {
            top = 1 - top;
            for (int row = 0; row < 5; ++row)
            {
                const GUserParameter& p = list[size_t(top + row)];
                entries[size_t(4 * row)]->set_text(ConvertWideToUTF8(p.Name));
                entries[size_t(4 * row + 1)]->set_text(ConvertWideToUTF8(ConvertRealToDisplayString(p.Value, 3, true)));
                entries[size_t(4 * row + 2)]->set_text(ConvertWideToUTF8(p.Units));
                entries[size_t(4 * row + 3)]->set_text(ConvertWideToUTF8(ConvertRealToDisplayString(p.Increment, -1, false)));
            }
        }
    };
    // Untimed, so that no N (the smallest least of all) pays the first
    // step's one-time costs.
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_BACKWARD, 0.0, &handled);
    floorSteps();
    double floorSeconds = 0.0;
    std::vector<double> overFloor;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
        g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_BACKWARD, 0.0, &handled);
        const double steps = BenchSecondsSince(start);
        dialogSeconds += steps;
        start = std::chrono::steady_clock::now();
        floorSteps();
        const double floor = BenchSecondsSince(start);
        floorSeconds += floor;
        if (floor > 0.0)
            overFloor.push_back(steps / floor);
    }
    // Both end on the top rows: the dialog's rows show what the entries show.
    for (int row = 0; row < 5; ++row)
    {
        auto* name = dynamic_cast<Gtk::Entry*>(view.GetControl(GEditMathConstantsDlg::RowIDs(row).name));
        if (name == nullptr || name->get_text() != entries[size_t(4 * row)]->get_text())
        {
            state.SkipWithError("the dialog's rows and the plain entries differ");
            break;
        }
    }
    const double overPlain = BenchMedian(overFloor);
    state.counters["step_over_plain_entries"] = overPlain;
    std::printf("User parameters, %lld: a step pair %.1f us, plain entries %.1f us, ratio %.2f (median; goal <= %.1f)\n",
                static_cast<long long>(count), 1e6 * dialogSeconds / double(state.iterations()),
                1e6 * floorSeconds / double(state.iterations()), overPlain, kUserParametersStepGoal);
    CheckBenchGoal(state, "BM_UserParametersScrollStepBesidePlainEntries/" + std::to_string(count) + " against plain entries",
                   overPlain, kUserParametersStepGoal);
    static double stepAtSmallest = 0.0;
    CheckBenchFlat(state, "BM_UserParametersScrollStepBesidePlainEntries/" + std::to_string(count) + " against 10",
                   dialogSeconds / double(state.iterations()), count == 10, &stepAtSmallest);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    window.hide();
    Drain();
}
BENCHMARK(BM_UserParametersScrollStepBesidePlainEntries)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
