// The new manual column's "Data Sets" page filled over 200 data sets of 50
// columns each (the panel's SetControls on the live view: the tree of data
// sets with their columns, the offered ones ticked), beside filling a plain
// Gtk::TreeStore with the same rows, its yardstick: goal at most 2x.  Needs
// a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXManualColumnOptsLiteDlg.h"
#include "gui/widgets/LXWidgetTree.h"

namespace
{
// One fill makes 200 data-set rows and 200 x 50 column rows, 10,200 in all, on either side.
constexpr int kDataSets = 200;
constexpr int kColumnsEach = 50;

void Drain()
{
    // gtk_main_iteration waits when no event is queued, so each turn asks first and the loop ends
    // once the queue is empty.
    while (gtk_events_pending())
        gtk_main_iteration();
}

// Title and tick of every row, data sets first-level, columns below.
struct Rows
{
    std::vector<std::string> titles;
    std::vector<bool> ticked;
    bool operator==(const Rows& other) const { return titles == other.titles && ticked == other.ticked; }
};

// Walks the store depth first over two levels into flat lists: entry 0 is the first data set, 1 to
// 50 its columns, 51 the second data set. A row out of order therefore makes two readings unequal.
template <class Columns> Rows ReadRows(const Glib::RefPtr<Gtk::TreeStore>& store, const Columns& columns)
{
    Rows rows;
    for (const Gtk::TreeModel::Row& row : store->children())
    {
        // Indexing a row yields a proxy for the cell; the conversion to ustring is what reads the
        // value.
        rows.titles.push_back(Glib::ustring(row[columns.title]));
        rows.ticked.push_back(row[columns.checked]);
        for (const Gtk::TreeModel::Row& child : row.children())
        {
            rows.titles.push_back(Glib::ustring(child[columns.title]));
            rows.ticked.push_back(child[columns.checked]);
        }
    }
    return rows;
}

void BM_DataSetsPageBesideTreeStore(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    GColumnOptions options;
    options.name = L"Column";
    for (int d = 0; d < kDataSets; ++d)
    {
        GDataSet* dataSet = world->NewDataSet(L"Run " + std::to_wstring(d + 1));
        for (int c = 0; c < kColumnsEach; ++c)
            dataSet->NewColumn(L"Column " + std::to_wstring(c + 1));
        // Every data set is offered, which is why the yardstick ticks all its first-level rows.
        // The order here is also the index that ties names to IDs below.
        options.dataSetIDs.push_back(dataSet->GetID());
    }
    // The names the yardstick puts in its rows.
    std::vector<std::string> dataSetNames;
    std::vector<std::vector<std::string>> columnNames;
    // Names are read back from the world and converted to UTF-8 here, outside the store's timed
    // part, which then measures the filling alone.
    for (uint32_t id : options.dataSetIDs)
    {
        GDataSet* dataSet = world->GetDataSetByID(id);
        dataSetNames.push_back(ConvertWideToUTF8(dataSet->GetName()));
        columnNames.emplace_back();
        for (uint32_t columnID : dataSet->GetColumnIDs(true))
            columnNames.back().push_back(ConvertWideToUTF8(dataSet->GetColumn(columnID)->GetName()));
    }

    {
        // The inner block destroys the view before the world's data sets are deleted below.
        // Draining first keeps events queued by its construction out of the timed passes.
        LXManualColumnOptsLiteDlg view(L"New Manual Column", &options);
        Drain();
        GNewColumnDataSets targets;
        targets.dataSetIDs = options.dataSetIDs;
        double pageSeconds = 0.0, storeSeconds = 0.0;
        // Each pass's page over its store, the two timed a moment apart.
        std::vector<double> ratios;
        // The same column record as the widget's gives both stores the same cells to fill, and the
        // plain store is attached to no view.
        LXWidgetTree::TreeModelColumns plainColumns;
        Glib::RefPtr<Gtk::TreeStore> plain = Gtk::TreeStore::create(plainColumns);
        const auto page = [&]() {
            const auto start = std::chrono::steady_clock::now();
            view.GetDataSetsPanel().Initialize(view.GetPlatformWindow(), &targets, &options.display);
            view.GetDataSetsPanel().SetControls();
            return BenchSecondsSince(start);
        };
        const auto store = [&]() {
            const auto start = std::chrono::steady_clock::now();
            // Clearing belongs to the timed work; without it a second pass would leave 20,400 rows
            // and the final comparison would fail.
            plain->clear();
            for (size_t d = 0; d < dataSetNames.size(); ++d)
            {
                Gtk::TreeModel::Row row = *plain->append();
                row[plainColumns.checked] = true;
                row[plainColumns.title] = dataSetNames[d];
                row[plainColumns.objectID] = options.dataSetIDs[d];
                for (const std::string& name : columnNames[d])
                {
                    Gtk::TreeModel::Row child = *plain->append(row.children());
                    child[plainColumns.checked] = false;
                    child[plainColumns.title] = name;
                    child[plainColumns.objectID] = 0;
                }
            }
            return BenchSecondsSince(start);
        };
        // Both once untimed: the first pass of each pays one-time costs.
        page();
        store();
        for (auto _ : state)
        {
            const double pageTime = page();
            const double storeTime = store();
            pageSeconds += pageTime;
            storeSeconds += storeTime;
            // A pass too short for the clock is left out of the ratios, avoiding a division by
            // zero, though its times still count in the sums.
            if (storeTime > 0.0)
                ratios.push_back(pageTime / storeTime);
        }
        // Checked once, untimed, on what the last pass left. A control that is missing or of
        // another type gives null and is reported as a mismatch before anything is read through
        // it.
        auto* tree = dynamic_cast<LXWidgetTree*>(view.GetControl(GDataSetsPanel::kTreeID));
        if (tree == nullptr || !(ReadRows(tree->GetStore(), tree->GetColumns()) == ReadRows(plain, plainColumns)))
            state.SkipWithError("the page and the plain store hold different rows");
        const double runs = double(state.iterations());
        // The median need not equal page_ms over store_ms: passes of 3/2, 4/2 and 20/4 ms have a
        // median ratio of 2, while their sums give 27/8, about 3.4.
        const double ratio = BenchMedian(ratios);
        state.counters["page_ms"] = 1000.0 * pageSeconds / runs;
        state.counters["store_ms"] = 1000.0 * storeSeconds / runs;
        state.counters["ratio"] = ratio;
        std::printf("data-sets page over %d data sets of %d columns %.2f ms, plain tree store %.2f ms, ratio %.2f "
                    "(goal <= 2)\n",
                    kDataSets, kColumnsEach, 1000.0 * pageSeconds / runs, 1000.0 * storeSeconds / runs, ratio);
        CheckBenchGoal(state, "BM_DataSetsPageBesideTreeStore", ratio, 2.0);
        Drain();
    }
    world->DeleteAllChildren();
}
// The library's own time for an iteration covers page and store together, so the separate figures
// come from the counters. With nine passes, up to four disturbed ones cannot push the median
// beyond the range of the others.
BENCHMARK(BM_DataSetsPageBesideTreeStore)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
}
