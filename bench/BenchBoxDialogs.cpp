// The analysis boxes' option dialogs: OK over 200 selected integral boxes
// (merge, undo step, apply, recompute) beside the boxes' setters and
// recalculation called directly, the undo step timed apart; and the
// interpolation calculator's live result per keystroke on a fit of 100,000
// points beside the box's inverse evaluation called directly.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperIntegralOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GOptionDialogs.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/sources/GFunctionModel.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXHelperIntegralOptionsDlg.h"
#include "gui/dialogs/LXHelperInterpCalcOptionsDlg.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// Builds a page with one graph over a slightly rippled straight line, works the real GTK dialogs
// on it, and sets their time against direct calls of the same box functions. Both benchmarks start
// the toolkit first, make a scene, run both sides once untimed, then time them in the same loop.
// Each pass also checks that the dialog and the direct calls reach the expected result, and the
// goal is judged only if they did. The scene's pointers own nothing: EndScene clears the page and
// the data world, after which the graph and columns must not be used.
struct Scene
{
    GPage* page = nullptr;
    GUIGraph2D* graph = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
};

// The data follow y = 2x + 1 with a ripple of at most 0.01, x rising by 0.01 a row: row 100 has x
// = 1 and y of about 2.995. The last x is 0.01 * (points - 1), and callers choose their ranges to
// stay within it.
Scene MakeScene(uint32_t points)
{
    GDataWorld* world = nullptr;
    Scene scene;
    scene.page = EmptyBenchPage(&world);
    std::vector<double> xs(points), ys(points);
    for (uint32_t i = 0; i < points; ++i)
    {
        xs[i] = 0.01 * i;
        ys[i] = 2.0 * xs[i] + 1.0 + 0.01 * std::sin(double(i));
    }
    GDataSet* run = world->NewDataSet(L"Run 1");
    scene.x = run->NewColumn(L"Time");
    scene.y = run->NewColumn(L"Position");
    scene.x->SetValuesFrom(0, xs);
    scene.y->SetValuesFrom(0, ys);
    scene.graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, scene.page));
    scene.graph->SetXBounds(GRealRect(0.5, 0.5, 8.5, 6.5));
    scene.page->AppendChild(scene.graph);
    scene.graph->SetBaseColumnID(scene.x->GetID(), true);
    scene.graph->AddTrace(scene.y->GetID(), scene.x->GetID());
    return scene;
}

// Removes the graph and boxes before the columns they refer to, then drops the undo steps, so the
// next benchmark starts with none of them.
void EndScene()
{
    GApplicationBrain* brain = GetAppBrain();
    BenchActivePage()->DeleteGUIObjects(BenchActivePage()->GetObjectIDsOfType(0));
    brain->GetDataWorld()->DeleteAllChildren();
    brain->ClearUndoHistory();
}

// Asks for pending events before each step because gtk_main_iteration would block on an empty
// queue. Events queued by a handler meanwhile are handled too.
void Drain()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// Each pass times four things: the whole dialog edit, the undo step alone, the setters alone and
// the view alone. The goal's ratio is the dialog less the undo step, over the setters; the view's
// share stays in it and is taken out only in a second ratio.
void BM_IntegralOptionsOK(benchmark::State& state)
{
    // The real view is worked as a person would: the same with or without
    // benchmarks before that made the main window.
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    constexpr int kBoxes = 200;
    Scene scene = MakeScene(2000);
    std::vector<GUIObject*> boxes;
    for (int i = 0; i < kBoxes; ++i)
    {
        // Box i covers 0.01 * i to 0.01 * i + 10, so the last one ends at 11.99, inside the 2000
        // points that end at 19.99.
        auto* box = dynamic_cast<GUIHelperDataIntegral*>(CreateUIObjectByType(kStdTypePageHelperDataIntegral, scene.page));
        scene.graph->AddSubordinateObject(box);
        box->SetTraceAndRange(0.01 * i, 0.01 * i + 10.0, scene.y->GetID());
        box->SetPrecision(4);
        box->UpdateCalculation();
        boxes.push_back(box);
    }
    // The view's precision list and decimal-places radio, then its OK.
    const GHelperIntegralOptionsDlg::Layout& ids = GHelperIntegralOptionsDlg::kIntegralLayout;
    // The script below captures this by reference, so one script enters whichever precision is
    // current when the dialog runs.
    int32_t chosen = 2;
    bool worked = true;
    // Run by the modal dialog itself, so it must end it on either path: with a control missing it
    // cancels, as otherwise the modal loop would wait for a person. The flag it clears is never
    // set again, so one failure fails the whole benchmark.
    auto workView = [&](LXDialog& view) {
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(ids.combo));
        auto* decimal = dynamic_cast<Gtk::RadioButton*>(view.GetControl(ids.decimal));
        auto* ok = dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl));
        if (combo == nullptr || decimal == nullptr || ok == nullptr)
        {
            worked = false;
            view.CancelDialog();
            return;
        }
        combo->set_active_text(std::to_string(chosen));
        decimal->clicked();
        ok->clicked();
    };
    GApplicationBrain* brain = GetAppBrain();
    double dialogSeconds = 0.0, directSeconds = 0.0, undoSeconds = 0.0, viewSeconds = 0.0;
    int64_t runs = 0;
    bool agree = true;
    // Leftovers of earlier benchmarks handled before the first run.
    Drain();
    // Untimed, both sides once: the first view, undo step and setters pay
    // one-time costs that a benchmark before this one may already have paid.
    {
        chosen = 3;
        // Must be set before the dialog opens and again for each further one. The later test that
        // no script is left shows that a view really took it.
        SetNextDialogViewScript(workView);
        EditHelperDataIntegralOptions(scene.page, boxes);
        brain->ClearUndoHistory();
        brain->RecordComboUndo(GetStringByKey(L"IDSX_ONHELPERINTEGRALOPTIONS"), false, false);
        brain->ClearUndoHistory();
        SGUIHelperDataIntegralDlgOptions record =
            static_cast<GUIHelperDataIntegral*>(boxes[0])->GetSGUIHelperDataIntegralDlgOptions();
        // The dialog has just set 3, so 4 gives the setters a real change to apply.
        record.precision = 4;
        for (GUIObject* object : boxes)
        {
            auto* box = static_cast<GUIHelperDataIntegral*>(object);
            box->SetSGUIHelperDataIntegralDlgOptions(record);
            box->ApplyOptionChanges();
            box->UpdateCalculation();
        }
        SGUIHelperDataIntegralDlgOptions copy = record;
        SetNextDialogViewScript(workView);
        LXHelperIntegralOptionsDlg view(&copy);
        agree = view.RunModal(GShownDialog()) && worked && !HasNextDialogViewScript();
        Drain();
    }
    for (auto _ : state)
    {
        chosen = 2 + int32_t(runs % 2);
        // Starting from an empty history lets the check below demand a count of exactly 1: one
        // undo step for all 200 boxes.
        brain->ClearUndoHistory();
        SetNextDialogViewScript(workView);
        auto begin = std::chrono::steady_clock::now();
        EditHelperDataIntegralOptions(scene.page, boxes);
        dialogSeconds += BenchSecondsSince(begin);
        // These checks stand after the clock is read, so walking the boxes adds nothing to the
        // dialog's time.
        agree = agree && worked && !HasNextDialogViewScript() && brain->GetUndoCount() == 1;
        for (GUIObject* object : boxes)
            agree = agree && static_cast<GUIHelperDataIntegral*>(object)->GetPrecision() == chosen;

        // The undo step alone, as the dialog records it.
        brain->ClearUndoHistory();
        begin = std::chrono::steady_clock::now();
        brain->RecordComboUndo(GetStringByKey(L"IDSX_ONHELPERINTEGRALOPTIONS"), false, false);
        undoSeconds += BenchSecondsSince(begin);

        // The same record applied with the setters directly.
        SGUIHelperDataIntegralDlgOptions record = static_cast<GUIHelperDataIntegral*>(boxes[0])->GetSGUIHelperDataIntegralDlgOptions();
        // Gives the other of the two precisions, 3 after 2 and 2 after 3, so the setters change
        // every box and the check after them cannot pass on the dialog's value.
        record.precision = 5 - chosen;
        begin = std::chrono::steady_clock::now();
        for (GUIObject* object : boxes)
        {
            auto* box = static_cast<GUIHelperDataIntegral*>(object);
            box->SetSGUIHelperDataIntegralDlgOptions(record);
            box->ApplyOptionChanges();
            box->UpdateCalculation();
        }
        directSeconds += BenchSecondsSince(begin);
        for (GUIObject* object : boxes)
            agree = agree && static_cast<GUIHelperDataIntegral*>(object)->GetPrecision() == 5 - chosen;

        // The view alone over a copy of the record, worked the same way:
        // the toolkit's share, shown apart.
        SGUIHelperDataIntegralDlgOptions copy = record;
        SetNextDialogViewScript(workView);
        begin = std::chrono::steady_clock::now();
        {
            // The inner block destroys the view before the clock is read, so its construction and
            // its teardown both count.
            LXHelperIntegralOptionsDlg view(&copy);
            agree = agree && view.RunModal(GShownDialog());
        }
        viewSeconds += BenchSecondsSince(begin);
        ++runs;
    }
    // Drops a script that no dialog took, which would otherwise work the next dialog opened by
    // another benchmark and refer to locals that are gone.
    SetNextDialogViewScript(nullptr);
    EndScene();
    Drain();
    // Tested after the clean-up, so a failed run leaves no boxes or data behind either.
    if (!agree)
    {
        state.SkipWithError("the view's OK did not set the chosen precision as one step, or the setters disagree");
        return;
    }
    // With 30 ms for the dialog, 10 ms for the undo step and 16 ms for the setters, the ratio is
    // 20 / 16 = 1.25, within 1.5. A view of 4 ms would bring the second ratio to 16 / 16 = 1.
    const double withoutUndo = dialogSeconds - undoSeconds;
    const double ratio = directSeconds > 0.0 ? withoutUndo / directSeconds : 0.0;
    state.counters["dialog_ms"] = 1e3 * dialogSeconds / double(runs);
    state.counters["undo_ms"] = 1e3 * undoSeconds / double(runs);
    state.counters["direct_ms"] = 1e3 * directSeconds / double(runs);
    state.counters["ratio"] = ratio;
    const double ownRatio = directSeconds > 0.0 ? (withoutUndo - viewSeconds) / directSeconds : 0.0;
    state.counters["view_ms"] = 1e3 * viewSeconds / double(runs);
    state.counters["ratio_without_view"] = ownRatio;
    std::printf("Integral options OK over %d boxes, its view worked: %.2f ms (undo step %.2f ms, the view alone "
                "%.2f ms), setters directly %.2f ms, ratio without the undo step %.2f (goal at most 1.5), "
                "without the view too %.2f\n",
                kBoxes, 1e3 * dialogSeconds / double(runs), 1e3 * undoSeconds / double(runs),
                1e3 * viewSeconds / double(runs), 1e3 * directSeconds / double(runs), ratio, ownRatio);
    CheckBenchGoal(state, "BM_IntegralOptionsOK", ratio, 1.5);
}

// Setting the entry's text stands for a keystroke: the dialog's handler updates the result label
// before set_text returns, so the label can be read at once. It is compared with the direct
// evaluation's text on every pass.
void BM_InterpCalcKeystroke(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    constexpr uint32_t kPoints = 100000;
    Scene scene = MakeScene(kPoints);
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, scene.page));
    scene.graph->AddSubordinateObject(fit);
    fit->SetTraceAndRange(0.0, 0.01 * (kPoints - 1), scene.y->GetID());
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* fits = world->GetDataSet(GetCurveFitDataSetName());
    // An existing data set of that name is reused, so no second one is made.
    if (fits == nullptr)
        fits = world->NewDataSet(GetCurveFitDataSetName());
    GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
    model->SetModelByType(kModelTypeLinear, 1.0, L"x");
    // The coefficients are those of MakeScene's line, given by hand, so no fitting is run over the
    // 100,000 points.
    model->coefficients = {2.0, 1.0};
    fit->mFunctionModelID = model->GetID();

    SGUIHelperDataInterpCalcDlgOptions options;
    options.graphID = scene.graph->GetID();
    options.curveFitHelperID = fit->GetID();
    options.value = 5.0;
    options.rangeStart = 0.0;
    options.rangeEnd = 0.01 * (kPoints - 1);
    LXHelperInterpCalcOptionsDlg view(&options);
    auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GHelperInterpCalcOptionsDlg::kValueID));
    auto* result = dynamic_cast<Gtk::Label*>(view.GetControl(GHelperInterpCalcOptionsDlg::kResultID));
    // Each side's median keystroke: a few disturbed by the machine leave it alone.
    std::vector<double> typedTimes, editTimes, directTimes;
    int64_t runs = 0;
    // A missing control makes this false, which keeps both loops from touching the null pointers.
    bool agree = entry != nullptr && result != nullptr;
    // Both sides once untimed, every value of the loop: their first calls
    // pay one-time costs that an earlier benchmark may have paid.
    for (int k = 0; agree && k < 50; ++k)
    {
        const double value = 3.0 + double(k);
        const std::string text = ConvertWideToUTF8(ConvertRealToString(value, 12, kRealFormatGeneral));
        // The trailing space makes the text differ from the wanted one, so the second call is a
        // real change even if the entry already held that value.
        entry->set_text(text + " ");
        entry->set_text(text);
        // The evaluation writes its result into this string, so each call gets a fresh one from
        // the string table.
        cppstring direct = GetStringByKey(L"IDSX_INTERPCALC_COLUMN_VALUE_SUB");
        GUIHelperDataInterpCalc::CalculateFromFunctionModel(&direct, scene.y->GetID(), fit->GetID(), scene.graph,
                                                            value, options.rangeStart, options.rangeEnd);
    }
    for (auto _ : state)
    {
        if (!agree)
            break;
        // Runs through 3 to 52, four times in 200 passes. On y = 2x + 1 these lie at x = 1 to
        // 25.5, well inside the range that ends at 999.99.
        const double value = 3.0 + double(runs % 50);
        const std::string text = ConvertWideToUTF8(ConvertRealToString(value, 12, kRealFormatGeneral));
        // The toolkit's own edit of the entry, the dialog's handlers held
        // back: the same for any entry, timed apart.
        auto begin = std::chrono::steady_clock::now();
        {
            // The inner block ends the suppression before the keystroke below; held any longer, it
            // would leave the label at its old result.
            StSuppressHandlers quiet(&view);
            entry->set_text(text + " ");
        }
        editTimes.push_back(BenchSecondsSince(begin));

        begin = std::chrono::steady_clock::now();
        entry->set_text(text);   // the keystroke: the live result follows
        typedTimes.push_back(BenchSecondsSince(begin));

        cppstring direct = GetStringByKey(L"IDSX_INTERPCALC_COLUMN_VALUE_SUB");
        begin = std::chrono::steady_clock::now();
        GUIHelperDataInterpCalc::CalculateFromFunctionModel(&direct, scene.y->GetID(), fit->GetID(), scene.graph,
                                                            value, options.rangeStart, options.rangeEnd);
        directTimes.push_back(BenchSecondsSince(begin));
        // Compares the formatted text, so a difference in rounding or wording counts too. A
        // mismatch ends the loop at the start of the next pass.
        agree = agree && ConvertWideToUTF8(direct) == std::string(result->get_text());
        ++runs;
    }
    if (!agree)
        state.SkipWithError("the dialog's result and the direct evaluation disagree");
    const double typedSeconds = BenchMedian(typedTimes);
    const double editSeconds = BenchMedian(editTimes);
    const double directSeconds = BenchMedian(directTimes);
    // The keystroke must do the entry's own edit (the toolkit's, about four
    // times the evaluation) and the evaluation: the goal holds for the
    // keystroke beside those two, the plain ratios shown beside it.
    const double ratio = directSeconds > 0.0 ? typedSeconds / directSeconds : 0.0;
    // With a keystroke of 55 us, an edit of 40 us and an evaluation of 10 us, the plain ratio is
    // 5.5, the one without the edit 1.5, and the one judged against the goal 55 / 50 = 1.1.
    const double ownRatio = directSeconds > 0.0 ? (typedSeconds - editSeconds) / directSeconds : 0.0;
    const double floorSeconds = editSeconds + directSeconds;
    const double goalRatio = floorSeconds > 0.0 ? typedSeconds / floorSeconds : 0.0;
    state.counters["keystroke_us"] = 1e6 * typedSeconds;
    state.counters["entry_edit_us"] = 1e6 * editSeconds;
    state.counters["direct_us"] = 1e6 * directSeconds;
    state.counters["ratio"] = ratio;
    state.counters["ratio_without_edit"] = ownRatio;
    state.counters["over_edit_and_direct"] = goalRatio;
    std::printf("Calculator result per keystroke, fit of %u points: %.1f us (the entry's own edit %.1f us), "
                "direct evaluation %.1f us, ratio %.2f, without the entry's edit %.2f, beside the edit and the "
                "direct evaluation %.2f (goal at most 1.2)\n",
                kPoints, 1e6 * typedSeconds, 1e6 * editSeconds,
                1e6 * directSeconds, ratio, ownRatio, goalRatio);
    if (agree)
        CheckBenchGoal(state, "BM_InterpCalcKeystroke", goalRatio, 1.2);
    EndScene();
}

// The count is fixed, so the loop is not repeated with growing counts to find one. The library's
// own time spans both sides and the checks; the goals use the clocks read inside the loops.
BENCHMARK(BM_IntegralOptionsOK)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_InterpCalcKeystroke)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
}   // namespace
