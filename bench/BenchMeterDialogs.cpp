// The digital meter options dialog opened on a document of 10,000 columns
// (its column popup holds every column's name), beside filling a plain
// Gtk::ComboBoxText with the same names through its list store.  Goal: at
// most 1.5x.  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDigitalMeterOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "gui/dialogs/LXDigitalMeterOptionsLiteDlg.h"

namespace
{
constexpr uint32_t kMeterColumns = 10000;
constexpr double kMeterGoal = 1.5;

// Handles events until none are pending, so work left queued by one iteration's widgets is not
// timed in the next.
void DrainMeterEvents()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

int RowCount(Gtk::ComboBox& combo) { return int(combo.get_model()->children().size()); }

// Reads model column 0 as text. The row is not range-checked here, so callers compare RowCount
// first.
Glib::ustring RowText(Gtk::ComboBox& combo, int row)
{
    Glib::ustring text;
    combo.get_model()->children()[size_t(row)]->get_value(0, text);
    return text;
}

void BM_DigitalMeterDialogBesidePlainCombo(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    GDataSet* dataSet = world->NewDataSet(L"Run 1");
    for (uint32_t i = 0; i < kMeterColumns; ++i)
        dataSet->NewColumn(L"Sensor " + std::to_wstring(i));
    // The record as the options command fills it for a meter of the last column.
    SGUIDigitalMeterDlgOptions record;
    record.columnNames = world->GetColumnNameList();
    // The last name makes row 9999 the expected choice, so a popup left on its first row fails the
    // check.
    record.columnName = record.columnNames.back();
    record.fontName = L"Sans";

    double dialogSeconds = 0.0, plainSeconds = 0.0;
    const char* error = nullptr;
    for (auto _ : state)
    {
        // Each dialog gets its own copy, made before the clock starts, so nothing it writes there
        // reaches the next iteration.
        SGUIDigitalMeterDlgOptions options = record;
        auto start = std::chrono::steady_clock::now();
        {
            LXDigitalMeterOptionsLiteDlg view(&options);
            // Only construction is timed: the checks below and the dialog's destruction come after
            // this reading.
            dialogSeconds += BenchSecondsSince(start);
            auto* popup = dynamic_cast<Gtk::ComboBox*>(view.GetControl(GDigitalMeterOptionsDlg::kColumnID));
            // The order matters: a null popup or a wrong row count ends the test before RowText
            // asks for row 9999.
            if (popup == nullptr || RowCount(*popup) != int(kMeterColumns) ||
                popup->get_active_row_number() != int(kMeterColumns) - 1 ||
                RowText(*popup, int(kMeterColumns) - 1) != ConvertWideToUTF8(record.columnName))
                error = "the dialog's column popup does not hold the names with the meter's column chosen";
        }
        start = std::chrono::steady_clock::now();
        {
            // Filled the quick way: appended one by one to a combo that
            // watches its rows, GTK 2 takes time for every row it has.
            Gtk::ComboBoxText plain;
            // This reference keeps the store alive while the combo has no model.
            Glib::RefPtr<Gtk::TreeModel> model = plain.get_model();
            Glib::RefPtr<Gtk::ListStore> store = Glib::RefPtr<Gtk::ListStore>::cast_dynamic(model);
            // With the model detached, the combo is not told of each appended row.
            gtk_combo_box_set_model(plain.gobj(), nullptr);
            for (const cppstring& name : record.columnNames)
                store->append()->set_value(0, Glib::ustring(ConvertWideToUTF8(name)));
            // The model goes back before set_active, which needs the rows to be there to choose
            // row 9999.
            plain.set_model(model);
            plain.set_active(int(kMeterColumns) - 1);
            plainSeconds += BenchSecondsSince(start);
            if (RowCount(plain) != int(kMeterColumns) || RowText(plain, 0) != ConvertWideToUTF8(record.columnNames[0]))
                error = "the plain combo does not hold the names";
        }
        DrainMeterEvents();
        // Reported only now, when both widgets are gone. SkipWithError does not leave the loop by
        // itself, hence the break.
        if (error != nullptr)
        {
            state.SkipWithError(error);
            break;
        }
    }
    // At least one run is assumed, so the divisions below hold even if no iteration was counted.
    const double runs = std::max(1.0, double(state.iterations()));
    // The ratio is taken from the totals, not averaged per iteration: 300 ms of dialogs over 240
    // ms of plain combos gives 1.25, within the goal, and ten runs show as 30 and 24 ms. A plain
    // total of zero gives 0.
    const double ratio = plainSeconds > 0.0 ? dialogSeconds / plainSeconds : 0.0;
    state.counters["dialog_ms"] = 1000.0 * dialogSeconds / runs;
    state.counters["plain_ms"] = 1000.0 * plainSeconds / runs;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = kMeterGoal;
    std::printf("Digital meter dialog on %u columns: %.2f ms; a plain combo of the names %.2f ms; "
                "ratio %.2f (goal <= %.1f)\n",
                kMeterColumns, 1000.0 * dialogSeconds / runs, 1000.0 * plainSeconds / runs, ratio, kMeterGoal);
    CheckBenchGoal(state, "BM_DigitalMeterDialogBesidePlainCombo", ratio, kMeterGoal);
    world->DeleteAllChildren();
}
}   // namespace

// With a fixed count the library does not call the function again to find one, so the 10,000
// columns are not rebuilt for trial runs.
BENCHMARK(BM_DigitalMeterDialogBesidePlainCombo)->Unit(benchmark::kMillisecond)->Iterations(10);
