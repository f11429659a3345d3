// The set-delta, user-defined function and manual curve-fit options views
// under the display: their layouts, and their logic worked through the
// views' own controls, the message boxes answered by script.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/dialogs/GAppearanceDlg.h"
#include "core/dialogs/GCustomCurveFitDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualCurveFitOptsDlg.h"
#include "core/dialogs/GSetDeltaDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pages/GOptionDialogs.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXCustomCurveFitDlg.h"
#include "gui/dialogs/LXManualCurveFitOptsDlg.h"
#include "gui/dialogs/LXSetDeltaDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Checks three dialogs in two ways: a view is built directly on a record and inspected in place,
// or the modal call is run while a script installed beforehand types, clicks and ends the dialog.
// Controls are reached by id through FindControl, and the tests compare their text, state and
// focus, then the record the dialog was given. A script must be set before the modal call and a
// ScriptedDialogs must exist before a message box can appear, because Messages reads the boxes
// from it. The tests share no data: the fixture is built anew for each one, and each fills its own
// record.
class FitSideDialogs : public testing::Test
{
protected:
    // As a fixture member it is built before the test body and destroyed after it, so the records
    // and views local to a body are gone before it is.
    ScopedAppBrain fBrain;
};

// Dialog texts are read as UTF-8 while the string table gives wide strings, so expected texts pass
// through here before they are compared or streamed into a failure message.
std::string U(const cppstring& text) { return ConvertWideToUTF8(text); }

// Reads the size request, not the allocated size, so the result does not depend on what the theme
// or the window manager gives the window.
void ExpectSize(Gtk::Fixed& fixed, int width, int height)
{
    int w = 0, h = 0;
    fixed.get_size_request(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

// Keeps the order of ids, because callers compare the result with ButtonRow as a whole: the same
// buttons in another order fail. An id the view lacks adds a null entry instead of shortening the
// list.
std::vector<Gtk::Widget*> Buttons(LXDialog& view, std::vector<int> ids)
{
    std::vector<Gtk::Widget*> widgets;
    for (int id : ids)
        widgets.push_back(FindControl(view, id));
    return widgets;
}

// is_sensitive gives the effective state, so a control inside a disabled parent counts as disabled
// too. The control must exist in the view.
bool Enabled(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }

// The texts of the message boxes shown.
std::vector<cppstring> Messages(const ScriptedDialogs& dialogs)
{
    // Order is kept and other kinds of dialog are dropped, so one comparison covers the sequence
    // and the number of boxes. An empty result means that no message box was recorded.
    std::vector<cppstring> texts;
    for (const GShownDialog& shown : dialogs.Shown())
        if (shown.kind == L"MessageBox")
            texts.push_back(shown.text);
    return texts;
}

// This is the focus widget within the window, which GTK reports even when the window is not the
// active one on the display. It is null when nothing has the focus.
Gtk::Widget* Focused(LXDialog& view) { return view.get_focus(); }

// --- Set delta ----------------------------------------------------------------------------

TEST_F(FitSideDialogs, SetDeltaFollowsItsTableAndNamesTheCoefficient)
{
    SetDeltaRecord record{L"A_1 (m/s)", 0.25};
    LXSetDeltaDlg view(&record);
    view.show();
    // Part of the work that show starts is done from the main loop, so pending events are handled
    // before positions are read.
    DrainEvents();
    EXPECT_EQ(view.get_title(), "Set Delta");
    ExpectSize(view.GetFixed(), 346, 100);
    // Each entry is id, left, top, width and height. The lowest control ends at 68 + 28 = 96,
    // inside the area 100 high.
    for (const PlacedControl& p : {PlacedControl{2555, 10, 10, 330, 50}, PlacedControl{2553, 20, 74, 224, 16},
                                   PlacedControl{2554, 252, 68, 84, 28}})
        ExpectPlaced(view, p);
    EXPECT_EQ(ButtonRow(view), Buttons(view, {kDialogCancelControl, kDialogOKControl}));
    // FindControl answers null for an id the view does not hold. The other two views do have a
    // Help button in their row.
    EXPECT_EQ(FindControl(view, kDialogHelpControl), nullptr);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_EQ(ReadText(view, GSetDeltaDlg::kInstructionsID), U(S(L"IDSX_SET_DELTA_INSTRUCTIONS")));
    // The placeholder takes the name.
    const cppstring named = ReplaceAll(S(L"IDSX_SET_DELTA_COEFFICIENT"), S(L"IDSX_SET_DELTA_COEFFICIENT_SUB"),
                                       L"A_1 (m/s)");
    EXPECT_EQ(ReadText(view, GSetDeltaDlg::kCoefficientID), U(named));
    // If the placeholder were missing from the text, the replacement would change nothing and the
    // comparison above would pass without the name ever being shown.
    EXPECT_NE(named, S(L"IDSX_SET_DELTA_COEFFICIENT")) << "the placeholder is in the text";
    EXPECT_EQ(ReadText(view, GSetDeltaDlg::kDeltaID), "0.25");
    view.hide();
}

TEST_F(FitSideDialogs, SetDeltaShowsTheStepInGeneralForm)
{
    // A null shown text marks the NaN row, whose expected text comes from the string table at run
    // time. The third row fixes the precision: 1/3 is cut to twelve digits.
    const struct
    {
        double delta;
        const char* shown;
    } cases[] = {{0.25, "0.25"}, {1e-20, "1E-20"}, {1.0 / 3.0, "0.333333333333"},
                 {std::numeric_limits<double>::quiet_NaN(), nullptr}};
    for (const auto& c : cases)
    {
        SetDeltaRecord record{L"B", c.delta};
        LXSetDeltaDlg view(&record);
        const std::string wanted = c.shown != nullptr ? c.shown : U(S(L"IDSX_NOT_A_NUMBER"));
        EXPECT_EQ(ReadText(view, GSetDeltaDlg::kDeltaID), wanted) << c.delta;
        // This holds for the NaN row too: the starting value does not decide the button's state.
        EXPECT_TRUE(Enabled(view, kDialogOKControl)) << "OK starts enabled";
    }
}

TEST_F(FitSideDialogs, SetDeltaAcceptsOnlyAFiniteStepOtherThanZero)
{
    // For refused rows, stored is the 0.1 the record starts with. "-0" is refused because it
    // compares equal to 0, and "1e999" because it lies beyond the largest double, about 1.8e308,
    // and so is not a finite number.
    const struct
    {
        const char* typed;
        bool accepted;
        double stored;
    } cases[] = {{"0", false, 0.1},  {"-0", false, 0.1},   {"", false, 0.1},      {"abc", false, 0.1},
                 {"1e999", false, 0.1}, {"-0.5", true, -0.5}, {"0.5", true, 0.5}, {"2e-3", true, 0.002}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        SetDeltaRecord record{L"A", 0.1};
        // Starts as the opposite of the expected result, so the check after the run fails if the
        // script never ran.
        bool okEnabled = !c.accepted;
        bool stillOpen = false;
        // The modal call further down does not return until the dialog ends, so everything done to
        // the open dialog has to happen inside this script.
        SetNextDialogViewScript([&](LXDialog& view) {
            bool ended = false;
            view.signal_response().connect([&ended](int) { ended = true; });
            Type(view, GSetDeltaDlg::kDeltaID, c.typed);
            okEnabled = Enabled(view, kDialogOKControl);
            // Enter presses OK only when it is enabled; a refused step keeps the dialog open.
            PressReturnIn(*FindControl(view, GSetDeltaDlg::kDeltaID));
            // The key press may be handled from the main loop, so events are drained before ended
            // is read.
            DrainEvents();
            stillOpen = !ended;
            if (stillOpen)
            {
                // OK refuses it silently, however it is pressed.
                EXPECT_FALSE(dynamic_cast<LXSetDeltaDlg&>(view).GetLogic().OnOK());
                // A refused row leaves the dialog open, and the modal call returns only when
                // something ends it.
                EndWithCancel(view);
            }
        });
        ScriptedDialogs answers;
        EXPECT_EQ(OSSetDeltaDialog(&record), c.accepted);
        // The script refers to locals of this pass, so it is removed while they still exist.
        SetNextDialogViewScript(nullptr);
        EXPECT_EQ(okEnabled, c.accepted);
        EXPECT_EQ(stillOpen, !c.accepted);
        EXPECT_DOUBLE_EQ(record.delta, c.stored);
        EXPECT_TRUE(Messages(answers).empty()) << "no message";
    }
}

TEST_F(FitSideDialogs, SetDeltaKeepsTheRecordOnCancelAndClose)
{
    // The first pass ends with Cancel, the second closes the window. Both must give false and
    // leave the record alone.
    for (int closed = 0; closed < 2; ++closed)
    {
        SetDeltaRecord record{L"A", 0.1};
        SetNextDialogViewScript([&](LXDialog& view) {
            // 4 is a step that OK would accept, so it is the way of closing alone that keeps it
            // out of the record.
            Type(view, GSetDeltaDlg::kDeltaID, "4");
            if (closed)
                CloseByWindowManager(view);
            else
                EndWithCancel(view);
        });
        EXPECT_FALSE(OSSetDeltaDialog(&record));
        EXPECT_EQ(record.delta, 0.1);
    }
    // A step of 0 keeps OK enabled until the first edit, and OK then refuses it.
    SetDeltaRecord zero{L"A", 0.0};
    LXSetDeltaDlg view(&zero);
    EXPECT_TRUE(Enabled(view, kDialogOKControl));
    EXPECT_FALSE(view.GetLogic().OnOK());
    EXPECT_EQ(zero.delta, 0.0);
}

// --- User-defined function ------------------------------------------------------------------

TEST_F(FitSideDialogs, TheUserFunctionViewFollowsItsTable)
{
    // The fields are, in order, the equation, the variable and the description.
    SCustomCurveFitDlgInfo info{L"y=A*x+B", L"x", L"line"};
    LXCustomCurveFitDlg view(&info);
    view.show();
    DrainEvents();
    EXPECT_EQ(view.get_title(), "User Defined Function");
    ExpectSize(view.GetFixed(), 462, 116);
    for (const PlacedControl& p : {PlacedControl{1752, 22, 32, 116, 16}, PlacedControl{1750, 148, 28, 288, 30},
                                   PlacedControl{1751, 148, 64, 288, 30}})
        ExpectPlaced(view, p);
    EXPECT_EQ(ButtonRow(view), Buttons(view, {kDialogHelpControl, kDialogCancelControl, kDialogOKControl}));
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // 1750 holds the right-hand side and 1751 the description. This property is what lets Enter in
    // either of them press OK, which the run test below relies on.
    for (int id : {1750, 1751})
        EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, id))->get_activates_default());
    // Help opens its page and leaves everything as it was.
    cppstring opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened = url;
        return 1;
    });
    Click(view, kDialogHelpControl);
    // The hook refers to the local opened, so it is cleared as soon as the click is done.
    SetOpenURLHook(nullptr);
    EXPECT_NE(opened.find(L"DefineFunction.html"), cppstring::npos) << U(opened);
    EXPECT_TRUE(view.get_visible());
    EXPECT_EQ(info.equation, L"y=A*x+B");
    view.hide();
}

TEST_F(FitSideDialogs, TheUserFunctionSplitsItsTextAtTheFirstEquals)
{
    // form is the text up to and including the first equals sign, entry is the rest. "y=A=x"
    // splits after "y=", which leaves the second sign in the entry; with no sign at all the form
    // is empty and the whole text goes to the entry.
    const struct
    {
        const wchar_t* text;
        const char* form;
        const char* entry;
    } cases[] = {{L"y=A*x+B", "y=", "A*x+B"},
                 {L"A*x+B", "", "A*x+B"},
                 {L"y=A=x", "y=", "A=x"},
                 {L"Pos_1=A*t", "Pos_1=", "A*t"}};
    for (const auto& c : cases)
    {
        SCustomCurveFitDlgInfo info{c.text, L"x", L"desc"};
        LXCustomCurveFitDlg view(&info);
        EXPECT_EQ(ReadText(view, 1752), c.form) << U(c.text);
        EXPECT_EQ(ReadText(view, 1750), c.entry) << U(c.text);
        EXPECT_EQ(ReadText(view, 1751), "desc");
    }
}

TEST_F(FitSideDialogs, TheUserFunctionChecksTheEquationOnOK)
{
    // The message ends with the text up to and including the parenthesis at fault. In "A*(x+B"
    // that is the opening one never closed, giving "A*("; in "A*x)" it is the extra closing one,
    // giving the whole text.
    const auto mismatched = [](const wchar_t* prefix) { return S(L"IDSX_MISMATCHED_PAREN") + prefix; };
    // A refused row expects exactly one message, so it also fixes which check wins when a text
    // breaks several rules: an empty text has neither variable nor coefficient, yet only the
    // empty-expression message appears. The row running from A to G has seven coefficients, which
    // is too many.
    const struct
    {
        const char* typed;
        const wchar_t* variable;
        cppstring message;   // empty: accepted
    } cases[] = {
        {"", L"x", S(L"IDSX_EXPRESSION_IS_EMPTY")},
        {"...", L"x", S(L"IDSX_EXPRESSION_IS_EMPTY")},
        {"......", L"x", S(L"IDSX_EXPRESSION_IS_EMPTY")},
        {"A*x+\"B\"", L"x", S(L"IDSX_FUNCTION_SHOULD_NOT_HAVE_QUOTES")},
        {"A*(x+B", L"x", mismatched(L"A*(")},
        {"A*x)", L"x", mismatched(L"A*x)")},
        {"A*x+B*x^2+C*x^3+D+E+F+G", L"x", S(L"IDSX_TOO_MANY_COEFFICIENTS")},
        {"A*abs(x)", L"x", ReplaceAll(S(L"IDSX_NON_DIFF_FUNCTION"), S(L"IDSX_NON_DIFF_FUNCTION_SUB"), L"abs")},
        {"A+B", L"x", ReplaceAll(S(L"IDSX_NO_VARIABLE"), S(L"IDSX_NO_VARIABLE_SUB"), L"x")},
        {"x^2+1", L"x", S(L"IDSX_NO_COEFFICIENTS")},   // nothing to fit
        {"A*x^3+B", L"x", L""},
        {"A*t+B", L"t", L""},
        // A column token: a model in t, but its stored form is none.
        {"!0n(Bt)", L"t", S(L"IDSX_GENERAL_PARSER_ERROR")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // With "y=" the entry starts empty, and the values "y=" and "old" make any write to the
        // record visible.
        SCustomCurveFitDlgInfo info{L"y=", c.variable, L"old"};
        LXCustomCurveFitDlg view(&info);
        view.show();
        Type(view, 1750, c.typed);
        Type(view, 1751, "typed");
        ScriptedDialogs answers;
        bool ended = false;
        // -5 is GTK's RESPONSE_OK, so a cancel or a window close would not count as acceptance.
        view.signal_response().connect([&ended](int response) { ended = response == -5; });
        EndWithOK(view);
        EXPECT_EQ(ended, c.message.empty());
        if (c.message.empty())
        {
            // The left side is not written back: the record began as "y=", and after typing
            // "A*t+B" it holds just "A*t+B".
            EXPECT_EQ(U(info.equation), c.typed);
            EXPECT_EQ(info.description, L"typed");
            EXPECT_TRUE(Messages(answers).empty());
        }
        else
        {
            // A refused OK leaves the caller's record as it was.
            EXPECT_EQ(info.equation, L"y=");
            EXPECT_EQ(info.description, L"old");
            EXPECT_EQ(Messages(answers), std::vector<cppstring>{c.message});
            // The focus goes to the equation, which the messages are about, although the
            // description was typed last.
            EXPECT_EQ(Focused(view), FindControl(view, 1750));
        }
        view.hide();
    }
}

TEST_F(FitSideDialogs, TheUserFunctionRunEndsAsThePersonEndsIt)
{
    // Enter in the description with no equation: refused, still open; then Cancel.
    SCustomCurveFitDlgInfo info{L"y=A*x+B", L"x", L""};
    bool stayed = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        bool ended = false;
        view.signal_response().connect([&ended](int) { ended = true; });
        Type(view, 1750, "");
        // This text would turn up in info if a refused OK copied the description before checking
        // the equation.
        Type(view, 1751, "Typed before the refusal");
        PressReturnIn(*FindControl(view, 1751));
        DrainEvents();
        // Read before the cancel below, which sets ended. Both parts must hold: no response came,
        // and the focus moved from the description to the equation.
        stayed = !ended && Focused(view) == FindControl(view, 1750);
        EndWithCancel(view);
    });
    {
        // The inner scope ties this recorder to the first run, so boxes from the later runs cannot
        // mix with its list.
        ScriptedDialogs answers;
        EXPECT_FALSE(OSCustomCurveFitDialog(info));
        EXPECT_EQ(Messages(answers), std::vector<cppstring>{S(L"IDSX_EXPRESSION_IS_EMPTY")});
    }
    EXPECT_TRUE(stayed);
    EXPECT_EQ(info.equation, L"y=A*x+B") << "a refused OK writes nothing";
    EXPECT_EQ(info.description, L"");

    // OK unchanged: the right-hand side alone, and an empty description is fine.
    info = {L"y=A*x+B", L"x", L""};
    SetNextDialogViewScript([&](LXDialog& view) { PressReturnIn(*FindControl(view, 1750)); });
    EXPECT_TRUE(OSCustomCurveFitDialog(info));
    // Even an OK with nothing edited changes the record: "y=A*x+B" comes back as "A*x+B". A caller
    // that needs the left side has to keep it.
    EXPECT_EQ(info.equation, L"A*x+B");
    EXPECT_EQ(info.description, L"");

    info = {L"y=A*x+B", L"x", L"d"};
    SetNextDialogViewScript([&](LXDialog& view) {
        // This has a coefficient and the variable, so OK would take it; the false result comes
        // from the close alone.
        Type(view, 1750, "A*x^3");
        CloseByWindowManager(view);
    });
    EXPECT_FALSE(OSCustomCurveFitDialog(info));
    SetNextDialogViewScript(nullptr);
}

// --- Manual curve-fit options ---------------------------------------------------------------

using M = GManualCurveFitOptsDlg;

// Builds a record on which the boxes agree about every number and label, with three significant
// figures. Tests that need a disagreement clear single flags afterwards. Pass both lists with the
// same length, since the labels and value flags follow the first and the increment flags the
// second.
SGUIHelperDataCurveFitDlgOptions ManualRecord(std::vector<double> values, std::vector<double> increments)
{
    SGUIHelperDataCurveFitDlgOptions r;
    r.coefficients = values;
    r.increments = increments;
    // A true flag marks a number as decided, and OK checks and stores those. A false one leaves
    // the record's number alone whatever the entry says.
    r.coefficientGiven.assign(values.size(), true);
    r.incrementGiven.assign(increments.size(), true);
    r.labelGiven.assign(values.size(), true);
    const wchar_t* names[] = {L"A", L"B", L"C", L"D", L"E", L"F", L"G"};
    // Labels start again after seven, so an eighth coefficient would be called A.
    for (size_t i = 0; i < values.size(); ++i)
        r.coefficientLabels.push_back(names[i % 7]);
    r.precision = 3;
    r.precisionDecimal = false;
    return r;
}

// A negative row number means that no row is chosen. The dash keeps that apart from a row with an
// empty text.
std::string ComboText(LXDialog& view)
{
    auto* combo = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, M::kPrecisionID));
    return combo->get_active_row_number() < 0 ? "-" : std::string(combo->get_active_text());
}

// Looks the row up by its text, because the list depends on the precision kind: 0 is shown for
// decimal places and gives way to 1 for significant figures, so a row number would not name a
// fixed entry.
void ChooseComboRow(LXDialog& view, const std::string& text)
{
    auto* combo = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, M::kPrecisionID));
    Glib::RefPtr<Gtk::TreeModel> model = combo->get_model();
    int row = 0;
    for (auto it = model->children().begin(); it != model->children().end(); ++it, ++row)
    {
        Glib::ustring value;
        it->get_value(0, value);
        if (value == text)
        {
            // Changing the active row emits the combo's changed signal, so the dialog's logic
            // reacts as it would to a person's choice.
            combo->set_active(row);
            return;
        }
    }
    // Reached when no row matches. The test is marked as failed and the selection stays as it was.
    ADD_FAILURE() << "no row " << text;
}

// Serves radio buttons and check boxes alike, as both are toggle buttons in GTK.
bool Checked(LXDialog& view, int id) { return dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id))->get_active(); }

TEST_F(FitSideDialogs, TheManualOptionsViewFollowsItsTable)
{
    SGUIHelperDataCurveFitDlgOptions record = ManualRecord({1.5, -2.0, 3.0}, {0.1, 0.2, 0.3});
    // Says that the boxes differ in visibility, which puts the check into its third state until
    // the click near the end of the test.
    record.applyVisible = false;
    LXManualCurveFitOptsDlg view(&record);
    view.show();
    DrainEvents();
    EXPECT_EQ(view.get_title(), "Manual Curve Fit Options");
    ExpectSize(view.GetFixed(), 372, 402);
    std::vector<PlacedControl> placed = {{2272, 66, 286, 62, 28}, {2270, 34, 350, 110, 28}, {2292, 182, 332, 164, 20},
                                         {2291, 182, 356, 164, 20}, {2294, 182, 380, 164, 20}};
    // Rows lie 32 apart. The third row, k = 2, has its name at 62 + 64 = 126 and its two fields at
    // 54 + 64 = 118.
    for (int k = 0; k < 6; ++k)
    {
        placed.push_back({M::kFirstNameID + k, 22, 62 + 32 * k, 96, 16});
        placed.push_back({M::kFirstValueID + k, 130, 54 + 32 * k, 104, 28});
        placed.push_back({M::kFirstIncrementID + k, 252, 54 + 32 * k, 104, 28});
    }
    // This covers rows 4 to 6 as well, which keep their places although three coefficients leave
    // them hidden.
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    EXPECT_EQ(ButtonRow(view), Buttons(view, {kDialogHelpControl, kDialogCancelControl, kDialogOKControl}));
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // Three coefficients: rows 4 to 6 hidden and empty.
    for (int k = 0; k < 6; ++k)
    {
        for (int id : {M::kFirstNameID + k, M::kFirstValueID + k, M::kFirstIncrementID + k})
        {
            EXPECT_EQ(FindControl(view, id)->get_visible(), k < 3) << id;
            if (k >= 3)
            {
                EXPECT_EQ(ReadText(view, id), "") << id;
            }
            else if (id >= M::kFirstIncrementID && id < M::kFirstNameID)
            {
                // The id range keeps the name controls out of this cast to an entry.
                EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, id))->get_activates_default());
            }
        }
    }
    EXPECT_EQ(ReadText(view, M::kFirstNameID + 1), "B");
    EXPECT_EQ(ReadText(view, M::kFirstValueID + 1), "-2");
    EXPECT_EQ(ReadText(view, M::kFirstIncrementID + 2), "0.3");
    EXPECT_FALSE(Checked(view, M::kDecimalPlacesID));
    EXPECT_TRUE(Checked(view, M::kSignificantFiguresID));
    EXPECT_EQ(ComboText(view), "3");
    auto* shown = dynamic_cast<LXWidgetTriStateCheck*>(FindControl(view, M::kShowOnGraphID));
    // Ends the test here if the cast failed, since the pointer is used on the next line and again
    // after the click.
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->IsDeterminate()) << "the boxes differ in visibility";
    // The hidden member of the radio group is never shown.
    auto* decimal = dynamic_cast<Gtk::RadioButton*>(FindControl(view, M::kDecimalPlacesID));
    int members = 0;
    // A GTK radio group keeps one member active, so the hidden third button is what allows both
    // visible ones to be off when the kind is undecided. The list belongs to the group and must
    // not be freed.
    for (GSList* item = gtk_radio_button_get_group(decimal->gobj()); item != nullptr; item = item->next, ++members)
    {
        if (GTK_WIDGET(item->data) != GTK_WIDGET(decimal->gobj()) &&
            GTK_WIDGET(item->data) != FindControl(view, M::kSignificantFiguresID)->gobj())
        {
            EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(item->data)));
        }
    }
    EXPECT_EQ(members, 3);
    // Help opens its page and leaves the dialog and the record as they were.
    cppstring opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened = url;
        return 1;
    });
    Type(view, M::kFirstValueID, "8");
    Click(view, kDialogHelpControl);
    SetOpenURLHook(nullptr);
    EXPECT_NE(opened.find(L"CurveFitting.html"), cppstring::npos) << U(opened);
    EXPECT_TRUE(view.get_visible());
    // The typed 8 is still only in the entry. Values reach the record on OK, whereas the click on
    // the check below changes applyVisible at once.
    EXPECT_EQ(record.coefficients[0], 1.5);
    // The person's click decides the check.
    Click(view, M::kShowOnGraphID);
    EXPECT_TRUE(record.applyVisible);
    EXPECT_TRUE(shown->IsDeterminate());
    view.hide();
}

TEST_F(FitSideDialogs, BadValuesAndIncrementsAreToldInRowOrder)
{
    // Checking goes on after a bad entry, so each one gets its message: by row, and within a row
    // the value before the increment. The focus ends on the last bad entry, as in the first case,
    // where it is the increment of row 4. An increment must be above zero, so "0" and "-1" are
    // refused, while a value may be zero or negative.
    const struct
    {
        const char* what;
        std::vector<std::pair<int, const char*>> typed;   // (control, text)
        std::vector<const wchar_t*> messages;
        int focus;
    } cases[] = {
        {"value in row 2, increment in row 4",
         {{M::kFirstValueID + 1, "abc"}, {M::kFirstIncrementID + 3, "0"}},
         {L"IDSX_BAD_USER_PARARMETER", L"IDSX_BAD_USER_INCREMENT"},
         M::kFirstIncrementID + 3},
        {"increment in row 1, value in row 3",
         {{M::kFirstIncrementID, "-1"}, {M::kFirstValueID + 2, "1e999"}},
         {L"IDSX_BAD_USER_INCREMENT", L"IDSX_BAD_USER_PARARMETER"},
         M::kFirstValueID + 2},
        {"value and increment of one row", {{M::kFirstValueID, ""}, {M::kFirstIncrementID, "x"}},
         {L"IDSX_BAD_USER_PARARMETER", L"IDSX_BAD_USER_INCREMENT"}, M::kFirstIncrementID},
        {"zero and negative values are fine", {{M::kFirstValueID, "0"}, {M::kFirstValueID + 1, "-7.5"}}, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIHelperDataCurveFitDlgOptions record = ManualRecord({1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4});
        LXManualCurveFitOptsDlg view(&record);
        view.show();
        for (const auto& t : c.typed)
            Type(view, t.first, t.second);
        ScriptedDialogs answers;
        EXPECT_EQ(view.GetLogic().OnOK(), c.messages.empty());
        EXPECT_EQ(Messages(answers), ShippedTexts(c.messages));
        // A focus of 0 marks the case in which nothing is refused, so there is no control to look
        // for.
        if (c.focus != 0)
        {
            EXPECT_EQ(Focused(view), FindControl(view, c.focus));
        }
        // A refused increment keeps the old one.
        EXPECT_EQ(record.increments, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
        view.hide();
    }
}

TEST_F(FitSideDialogs, UntouchedNumbersAreKeptExactlyAndOnlyDecidedOnesAreChecked)
{
    // Neither number survives its shown text: reading 0.333333333333 back does not give 1/3, and
    // 0.1 + 0.2 is slightly more than 0.3. Exact equality at the end therefore shows that
    // untouched entries are not parsed back into the record.
    const double third = 1.0 / 3.0;
    const double step = 0.1 + 0.2;
    SGUIHelperDataCurveFitDlgOptions record = ManualRecord({third, 2.0, 5.0}, {step, 0.5, 1.0});
    // The boxes disagree on the second value and the third increment: not checked.
    record.coefficientGiven[1] = false;
    record.incrementGiven[2] = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        EXPECT_EQ(ReadText(view, M::kFirstValueID), "0.333333333333");
        // With its flag true this text would be refused with a message. As the value is undecided
        // it is passed over, and so is the -3 typed below.
        Type(view, M::kFirstValueID + 1, "nonsense");
        Type(view, M::kFirstIncrementID + 2, "-3");
        // The third row mixes both cases: its value is decided and goes from 5 to 6.25, while its
        // increment is undecided and stays 1.
        Type(view, M::kFirstValueID + 2, "6.25");
        PressReturnIn(*FindControl(view, M::kFirstValueID + 2));
    });
    ScriptedDialogs answers;
    EXPECT_TRUE(OSManualCurveFitOptionsDialog(&record));
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(Messages(answers).empty());
    EXPECT_EQ(record.coefficients[0], third) << "bit for bit";
    EXPECT_EQ(record.increments[0], step) << "bit for bit";
    EXPECT_EQ(record.coefficients[2], 6.25);
    EXPECT_EQ(record.increments[2], 1.0);
}

TEST_F(FitSideDialogs, MoreThanSixCoefficientsPassTheRestThrough)
{
    // There are seven coefficients for six rows. The seventh has no controls, so its 1/7 and 0.7
    // must come back unchanged.
    SGUIHelperDataCurveFitDlgOptions record =
        ManualRecord({1, 2, 3, 4, 5, 6, 1.0 / 7.0}, {1, 1, 1, 1, 1, 1, 0.7});
    SetNextDialogViewScript([&](LXDialog& view) {
        // Index 5 is the last row on view, next to the first coefficient that has none.
        Type(view, M::kFirstValueID + 5, "60");
        EndWithOK(view);
    });
    EXPECT_TRUE(OSManualCurveFitOptionsDialog(&record));
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(record.coefficients, (std::vector<double>{1, 2, 3, 4, 5, 60, 1.0 / 7.0}));
    EXPECT_EQ(record.increments.back(), 0.7);
}

TEST_F(FitSideDialogs, ThePrecisionKindRefillsTheListAndUndecidedOnesAreKept)
{
    // Decimal places with 0 shown; significant figures takes 1 in its place.
    {
        SGUIHelperDataCurveFitDlgOptions record = ManualRecord({1}, {1});
        record.precisionDecimal = true;
        record.precision = 0;
        LXManualCurveFitOptsDlg view(&record);
        EXPECT_TRUE(Checked(view, M::kDecimalPlacesID));
        EXPECT_EQ(ComboText(view), U(S(L"IDSX_0")));
        Click(view, M::kSignificantFiguresID);
        EXPECT_EQ(ComboText(view), U(S(L"IDSX_1")));
        EXPECT_TRUE(record.applyPrecisionKind);
        // The kind is written on the click itself; no OK has been given in this block.
        EXPECT_FALSE(record.precisionDecimal);
        Click(view, M::kDecimalPlacesID);
        // 1 is offered for both kinds, so it carries over, and the 0 that the record started with
        // does not return.
        EXPECT_EQ(ComboText(view), U(S(L"IDSX_1"))) << "the shown entry is kept";
        EXPECT_TRUE(record.precisionDecimal);
    }
    // Boxes that differ in kind: no radio, no row; OK keeps each box's own.
    {
        SGUIHelperDataCurveFitDlgOptions record = ManualRecord({1}, {1});
        record.applyPrecisionKind = false;
        // The record does hold a count, yet the combo shows no row while the kind is undecided.
        record.precision = 2;
        LXManualCurveFitOptsDlg view(&record);
        EXPECT_FALSE(Checked(view, M::kDecimalPlacesID));
        EXPECT_FALSE(Checked(view, M::kSignificantFiguresID));
        EXPECT_EQ(ComboText(view), "-");
        EXPECT_TRUE(view.GetLogic().OnOK());
        EXPECT_FALSE(record.applyPrecisionKind);
        EXPECT_FALSE(record.applyPrecision) << "no row chosen: no count applied";
    }
    // A chosen row is applied, and marks the count as decided.
    {
        SGUIHelperDataCurveFitDlgOptions record = ManualRecord({1}, {1});
        // Marks the count as one the boxes differ on. Choosing a row turns the flag on before OK
        // is pressed.
        record.applyPrecision = false;
        LXManualCurveFitOptsDlg view(&record);
        ChooseComboRow(view, "5");
        EXPECT_TRUE(record.applyPrecision);
        EXPECT_TRUE(view.GetLogic().OnOK());
        EXPECT_EQ(record.precision, 5);
    }
}

TEST_F(FitSideDialogs, TheAppearanceCopyIsTakenBackOnlyOnOK)
{
    SGUIHelperDataCurveFitDlgOptions record = ManualRecord({1}, {1});
    record.appearance.color = GetStandardColor(46);
    LXManualCurveFitOptsDlg view(&record);
    view.show();
    // Cancel has to come first: once an OK has changed the record's colour, comparing it with the
    // starting one could no longer show that Cancel left it alone.
    for (bool confirm : {false, true})
    {
        std::string title;
        // Starts true so that the check below fails if the script never ran.
        bool background = true;
        SetNextDialogViewScript([&](LXDialog& appearance) {
            title = appearance.get_title();
            background = FindControl(appearance, GAppearanceDlg::kBackgroundColorComboID) != nullptr;
            // Row 5 must be a colour other than the starting one, or the last check could not tell
            // whether the copy was taken.
            dynamic_cast<Gtk::ComboBox*>(FindControl(appearance, GAppearanceDlg::kTextColorComboID))->set_active(5);
            if (confirm)
                EndWithOK(appearance);
            else
                EndWithCancel(appearance);
        });
        // The script applies to the dialog this click opens, not to the options view, which is
        // already open.
        Click(view, M::kAppearanceID);
        SetNextDialogViewScript(nullptr);
        EXPECT_EQ(title, "Appearance");
        EXPECT_FALSE(background) << "font and one colour";
        // On the cancelled pass the colour must still equal the starting one; on the confirmed
        // pass it must differ.
        EXPECT_EQ(record.appearance.color == GetStandardColor(46), !confirm) << confirm;
    }
    view.hide();
}
}  // namespace
