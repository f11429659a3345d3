// The select-names dialog over N = 10^3, 10^4 and 10^5 names: opening its
// logic on a live view, beside a plain dialog of the same controls opened
// with toolkit calls alone (the rows' texts and checks, the scroll range,
// the instructions and the title, a flag a name kept), by turns; and one
// scroll step of one row (goal: flat in N, near the cost of refreshing 8
// plain check-button labels).  Needs a display.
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

// The select-names view's controls made with toolkit calls alone, not shown
// (as the benchmark's view); Open does what opening the logic asks of them.
class PlainSelectNames
{
public:
    PlainSelectNames() : fHidden("Hidden Button"), fInstructions("Runtime instructions"), fHBox(false, 0), fVBox(false, 0)
    {
        Gtk::VBox* content = fDialog.get_vbox();
        fInstructions.set_line_wrap(true);
        fInstructions.set_size_request(480, -1);
        fInstructions.set_alignment(0.0, 0.5);
        content->add(fInstructions);
        content->add(fHBox);
        content->add(fHidden);
        fHBox.add(fVBox);
        fHBox.add(fScrollBar);
        for (Gtk::CheckButton& check : fChecks)
            fVBox.add(check);
        fHelp = fDialog.add_button(Gtk::Stock::HELP, Gtk::RESPONSE_HELP);
        fDialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
        fDialog.add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
        fDialog.show_all_children();
    }
    void Open(const std::vector<cppstring>& names, const cppstring& title, const cppstring& instructions,
              const std::vector<int32_t>& chosen)
    {
        constexpr int kRows = GSelectNamesDlg::kRowCount;
        fHelp->show();
        fDialog.set_title(ConvertWideToUTF8(title));
        fInstructions.set_text(ConvertWideToUTF8(instructions));
        const int32_t count = int32_t(names.size());
        fChosen.assign(names.size(), false);
        for (int32_t index : chosen)
            if (index >= 0 && index < count)
                fChosen[size_t(index)] = true;
        int32_t top = 0;
        if (!chosen.empty() && chosen.front() > kRows - 1)
            top = std::min(chosen.front() - (kRows - 1), std::max(0, count - kRows));
        Gtk::Adjustment* adjustment = fScrollBar.get_adjustment();
        adjustment->set_lower(0);
        adjustment->set_upper(double(count));
        adjustment->set_page_increment(1.0);
        adjustment->set_page_size(kRows);
        if (top != 0)
            adjustment->set_value(top);
        if (count > kRows)
            fScrollBar.show();
        else
            fScrollBar.hide();
        fHidden.hide();
        for (int32_t row = 0; row < kRows; ++row)
        {
            Gtk::CheckButton& check = fChecks[row];
            const int32_t index = top + row;
            if (index < count)
            {
                check.set_label(ConvertWideToUTF8(names[size_t(index)]));
                check.set_active(fChosen[size_t(index)]);
                check.show();
            }
            else
                check.hide();
            if (Glib::RefPtr<Gdk::Window> drawing = check.get_window())
                drawing->invalidate(false);
        }
    }
    // The label of a row.
    Glib::ustring Label(int row) const { return fChecks[row].get_label(); }
    bool Active(int row) const { return fChecks[row].get_active(); }

private:
    Gtk::Dialog fDialog;
    Gtk::Button fHidden;
    Gtk::Label fInstructions;
    Gtk::HBox fHBox;
    Gtk::VBox fVBox;
    Gtk::VScrollbar fScrollBar;
    Gtk::CheckButton fChecks[GSelectNamesDlg::kRowCount];
    Gtk::Button* fHelp = nullptr;
    std::vector<bool> fChosen;
};

// A view opened twice as slowly as this misses it (see bench/README.md).
constexpr double kSelectNamesOpenGoal = 1.6;

void BM_SelectNamesOpen(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    const int64_t count = state.range(0);
    std::vector<cppstring> names = BenchNames(count);
    // Chosen past the first rows, so that both open scrolled to it.
    std::vector<int32_t> chosen{int32_t(count / 2)};
    const cppstring title = L"Statistics", instructions = L"Choose the columns:";
    LXSelectNamesDialog view(names, 32, false, title, instructions, &chosen, nullptr);
    PlainSelectNames plain;
    Drain();
    // Untimed, so that no N (the smallest least of all) pays the first
    // opening's one-time costs; the same for the plain dialog.
    view.GetLogic().Initialize(view.GetPlatformWindow(), &names, 32, false, title, instructions, &chosen, nullptr);
    plain.Open(names, title, instructions, chosen);
    double openSeconds = 0.0, plainSeconds = 0.0;
    std::vector<double> ratios;
    ratios.reserve(size_t(state.max_iterations));
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        view.GetLogic().Initialize(view.GetPlatformWindow(), &names, 32, false, title, instructions, &chosen,
                                   nullptr);
        const double open = BenchSecondsSince(start);
        start = std::chrono::steady_clock::now();
        plain.Open(names, title, instructions, chosen);
        const double plainOpen = BenchSecondsSince(start);
        openSeconds += open;
        plainSeconds += plainOpen;
        if (plainOpen > 0.0)
            ratios.push_back(open / plainOpen);
    }
    // Both show the same rows, the chosen name checked.
    for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
    {
        auto* check = dynamic_cast<Gtk::CheckButton*>(view.GetControl(GSelectNamesDlg::kFirstCheckRowID + row));
        if (check == nullptr || check->get_label() != plain.Label(row) || check->get_active() != plain.Active(row))
        {
            state.SkipWithError("the view and the plain dialog show different rows");
            return;
        }
    }
    if (!plain.Active(GSelectNamesDlg::kRowCount - 1))
    {
        state.SkipWithError("the chosen name is not shown checked");
        return;
    }
    const double ratio = BenchMedian(ratios);
    const double iterations = double(state.iterations());
    state.counters["open_us"] = 1e6 * openSeconds / iterations;
    state.counters["plain_us"] = 1e6 * plainSeconds / iterations;
    state.counters["open_over_plain"] = ratio;
    CheckBenchGoal(state, "BM_SelectNamesOpen/" + std::to_string(count), ratio, kSelectNamesOpenGoal);
    Drain();
}
// A fixed count: the goal is checked on the measured run.
BENCHMARK(BM_SelectNamesOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// One row down and back up through the scroll bar's change-value signal, as
// its arrows move it: two steps an iteration, on a view of N names and on
// one of 10^3 by turns, so that a busy machine or display slows both alike.
// A scroll step pair over the plain check buttons' labels, the median of the iterations.
constexpr double kSelectNamesStepGoal = 1.0;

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
    // The plain floor of a step pair: as many plain check buttons as the
    // view shows rows take the next rows' labels and states, twice.
    Gtk::Window window;
    Gtk::VBox box;
    window.add(box);
    std::vector<Gtk::CheckButton*> checks;
    for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
    {
        checks.push_back(Gtk::manage(new Gtk::CheckButton(ConvertWideToUTF8(names[size_t(row)]))));
        box.add(*checks.back());
    }
    window.show_all();
    Drain();
    int top = 0;
    auto plainPair = [&] {
        for (int step = 0; step < 2; ++step)
        {
            top = 1 - top;
            for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
            {
                checks[size_t(row)]->set_label(ConvertWideToUTF8(names[size_t(top + row)]));
                checks[size_t(row)]->set_active(row + top == 0 || row + top == int(count / 2));
                checks[size_t(row)]->queue_draw();
            }
        }
    };
    // Untimed, so that neither view pays the first step's one-time costs.
    stepPair(bar);
    stepPair(baseBar);
    plainPair();
    double seconds = 0.0, baseSeconds = 0.0;
    // Each iteration's step pair over the plain one, timed just after it.
    std::vector<double> overPlain;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        stepPair(bar);
        const double step = BenchSecondsSince(start);
        seconds += step;
        start = std::chrono::steady_clock::now();
        stepPair(baseBar);
        baseSeconds += BenchSecondsSince(start);
        start = std::chrono::steady_clock::now();
        plainPair();
        const double plain = BenchSecondsSince(start);
        if (plain > 0.0)
            overPlain.push_back(step / plain);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    // Both end on the first rows: the view's first row shows what the plain
    // check button shows.
    const int firstRow = view.GetLogic().GetRowControlID(0);
    auto* shown = firstRow != 0 ? dynamic_cast<Gtk::CheckButton*>(view.GetControl(firstRow)) : nullptr;
    if (shown == nullptr || shown->get_label() != checks[0]->get_label())
        state.SkipWithError("the view's rows and the plain check buttons differ");
    window.hide();
    const double ratio = baseSeconds > 0.0 ? seconds / baseSeconds : 0.0;
    const double plainRatio = BenchMedian(overPlain);
    state.counters["against_10^3"] = ratio;
    state.counters["over_plain"] = plainRatio;
    std::printf("Select names, %lld names: a step pair %.1f us, the plain check buttons' %.2f x (median; goal <= "
                "%.1f); %.2f x the view of 10^3 names\n",
                static_cast<long long>(count), 1e6 * seconds / double(state.iterations()), plainRatio,
                kSelectNamesStepGoal, ratio);
    CheckBenchGoal(state, "BM_SelectNamesScrollStep/" + std::to_string(count) + " against plain check buttons",
                   plainRatio, kSelectNamesStepGoal);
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
