// The Y-axis dialog opened on a document of 200 data sets of 50 columns:
// its logic filling the column tree (the data sets holding the X column,
// the plotted columns checked, their data sets expanded) and the initial
// controls on a live view, beside filling a plain Gtk::TreeStore with the
// same rows.  Goal: at most 2x.  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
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
constexpr double kGoal = 2.0;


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
    double openSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        view.GetLogic().Initialize(view.GetPlatformWindow(), &record.yAxis);
        openSeconds += BenchSecondsSince(start);
    }
    auto* tree = dynamic_cast<LXWidgetTree*>(view.GetControl(GYOptionsDlg::kTreeID));
    const size_t treeRows = tree != nullptr ? RowCount(tree->GetStore()) : 0;

    // The yardstick: the same rows into a plain tree store.
    LXWidgetTree::TreeModelColumns columns;
    double storeSeconds = 0.0;
    size_t storeRows = 0;
    for (int64_t k = 0; k < int64_t(state.iterations()); ++k)
    {
        Glib::RefPtr<Gtk::TreeStore> store = Gtk::TreeStore::create(columns);
        const auto start = std::chrono::steady_clock::now();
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
        storeSeconds += BenchSecondsSince(start);
        storeRows = RowCount(store);
    }
    if (treeRows != storeRows || treeRows != size_t(kDataSets * (kColumns + 1)))
    {
        state.SkipWithError("the dialog's tree and the plain store hold different rows");
        return;
    }
    const double ratio = openSeconds / storeSeconds;
    state.counters["open_over_store"] = ratio;
    CheckBenchGoal(state, "BM_YAxisDialogOpen", ratio, kGoal);
    Drain();
}
BENCHMARK(BM_YAxisDialogOpen)->Unit(benchmark::kMillisecond);
}  // namespace
