// The Y-axis dialog opened on a document of 200 data sets of 50 columns:
// its logic filling the column tree (the data sets holding the X column,
// the plotted columns checked, their data sets expanded) and the initial
// controls on a live view, beside filling a plain Gtk::TreeStore with the
// same rows, the two by turns, each by the thread's processor time.  Goal:
// at most kGoal, the median of the turns' ratios.  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GYOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "gui/dialogs/LXYOptionsDlg.h"
#include "gui/widgets/LXWidgetTree.h"

namespace
{
constexpr int kDataSets = 200;
constexpr int kColumns = 50;
constexpr double kGoal = 2.5;


void Drain()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

size_t RowCount(const Glib::RefPtr<Gtk::TreeStore>& store)
{
    size_t rows = 0;
    for (const Gtk::TreeModel::Row& top : store->children())
        rows += 1 + top.children().size();
    return rows;
}

void BM_YAxisDialogOpen(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    std::vector<std::vector<cppstring>> names;
    SGUIGraphCartesianMultiDlgOptions record = GetDefaultSGUIGraphCartesianMultiDlgOptions();
    record.yAxis.xColumnName = L"Time";
    for (int d = 0; d < kDataSets; ++d)
    {
        GDataSet* run = world->NewDataSet(L"Run " + std::to_wstring(d + 1));
        names.push_back({run->GetName()});
        for (int c = 0; c < kColumns; ++c)
        {
            GColumn* column = run->NewColumn(c == 0 ? cppstring(L"Time") : L"Sensor " + std::to_wstring(c));
            names.back().push_back(column->GetName());
            if (c == 1 && d % 20 == 0)
                record.yAxis.columnIDs.push_back(column->GetID());
        }
    }
    LXYOptionsDlg view(&record.yAxis);
    Drain();
    // The yardstick: the same rows into a plain tree store, made anew
    // (untimed) each turn.
    LXWidgetTree::TreeModelColumns columns;
    Glib::RefPtr<Gtk::TreeStore> store;
    const auto open = [&] {
        view.GetLogic().Initialize(view.GetPlatformWindow(), &record.yAxis);
        return true;
    };
    const auto fill = [&] {
        for (const std::vector<cppstring>& set : names)
        {
            Gtk::TreeModel::Row top = *store->append();
            top[columns.checked] = false;
            top[columns.title] = ConvertWideToUTF8(set[0]);
            top[columns.objectID] = 1;
            for (size_t c = 1; c < set.size(); ++c)
            {
                Gtk::TreeModel::Row child = *store->append(top.children());
                child[columns.checked] = c == 1;
                child[columns.title] = ConvertWideToUTF8(set[c]);
                child[columns.objectID] = c;
            }
        }
        return true;
    };
    const auto newStore = [&] { store = Gtk::TreeStore::create(columns); };
    BenchSidesByTurns turns;
    newStore();
    turns.Warm(open, fill);
    for (auto _ : state)
        turns.Turn(state, nullptr, open, newStore, fill);
    auto* tree = dynamic_cast<LXWidgetTree*>(view.GetControl(GYOptionsDlg::kTreeID));
    const size_t treeRows = tree != nullptr ? RowCount(tree->GetStore()) : 0;
    const size_t storeRows = RowCount(store);
    if (treeRows != storeRows || treeRows != size_t(kDataSets * (kColumns + 1)))
    {
        state.SkipWithError("the dialog's tree and the plain store hold different rows");
        return;
    }
    const double ratio = turns.MedianRatio();
    state.counters["open_ms"] = 1e3 * turns.ProgramMedian();
    state.counters["store_ms"] = 1e3 * turns.ReferenceMedian();
    state.counters["open_over_store"] = ratio;
    std::printf("Y-axis dialog over %d data sets of %d columns: opened %.2f ms, plain tree store %.2f ms (processor "
                "time, medians of %zu turns), ratio %.2f (goal <= %.1f)\n",
                kDataSets, kColumns, 1e3 * turns.ProgramMedian(), 1e3 * turns.ReferenceMedian(), turns.Turns(), ratio,
                kGoal);
    CheckBenchGoal(state, "BM_YAxisDialogOpen", ratio, kGoal);
    Drain();
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_YAxisDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(31)->UseManualTime();
}  // namespace
