// The calculated-column dialog's view under the display: both pages against
// their layout, the symbol buttons, and runs worked as a person would (the
// checks' messages need the main window).
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GCalcColumnOptsDlg.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXCalcColumnOptsLiteDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using CalcDef = GCalcColumnDefPanel;
using CalcOpt = GColumnOptionsPanel;
using CalcView = LXCalcColumnOptsLiteDlg;

// Each test gets its own application brain and two data sets, Run 1 and Run 2, that both hold a
// "Time" column, so an equation such as 2*"Time" has something to refer to in either run. Tests
// build an options record with NewColumn or Editing, open the dialog on it, and then check what
// the dialog wrote back.
class CalcColumnView : public testing::Test
{
protected:
    CalcColumnView() : fWorld(fBrain.Get()->GetDataWorld())
    {
        fRun1 = fWorld->NewDataSet(L"Run 1");
        fRun1->NewColumn(L"Time");
        fRun2 = fWorld->NewDataSet(L"Run 2");
        fRun2->NewColumn(L"Time");
        GCalcColumnOptsDlg::SetRememberedPage(0);
    }
    // The remembered page is static state of the dialog class and outlives the fixture. Without
    // this reset, a test that ends with page 1 remembered would pass it on to whatever runs next
    // in the same process.
    ~CalcColumnView() override { GCalcColumnOptsDlg::SetRememberedPage(0); }

    // Starts from the program's own defaults and overwrites just what the tests depend on. The
    // record covers both runs, with Run 1 as the target. It is returned by value, so the caller
    // must keep it alive while a dialog holds its address.
    GCalcColumnOptions NewColumn(const cppstring& name, const cppstring& equation)
    {
        GCalcColumnOptions options = GColumn::GetNewDefaultCalcColumnOptions();
        options.name = name;
        options.shortName = L"C";
        options.equation = equation;
        options.dataSetIDs = {fRun1->GetID(), fRun2->GetID()};
        options.targetDataSetID = fRun1->GetID();
        return options;
    }
    // The flag and the column's ID are what turn the column's current settings into an edit of
    // that column. The record is a snapshot, so take a new one for each run.
    GCalcColumnOptions Editing(GColumn* column)
    {
        GCalcColumnOptions options = column->GetCalcColumnMultiDlgOptions();
        options.editExisting = true;
        options.columnIDs = {column->GetID()};
        return options;
    }
    // The cast is unchecked: the view must really be an LXTabbedDialog, as the calculated-column
    // view is. Any other dialog here would be undefined behaviour.
    static Gtk::Notebook& Notebook(LXDialog& view) { return static_cast<LXTabbedDialog&>(view).GetNotebook(); }
    // Selects nothing itself, whatever the name suggests: it reads the entry's present selection
    // into start and end, so that a test can check what the dialog selected.
    static void SelectWhole(LXDialog& view, int id, int* start, int* end)
    {
        OSGetEditSelection(view.GetPlatformWindow(), id, start, end);
    }

    // Must stay ahead of fWorld: members are initialized in the order they are declared, and
    // fWorld's initializer already asks the brain for its data world.
    ScopedAppBrain fBrain;
    GDataWorld* fWorld;
    GDataSet* fRun1 = nullptr;
    GDataSet* fRun2 = nullptr;
};

TEST_F(CalcColumnView, BothPagesPlaceTheirControlsAsTheLayoutSays)
{
    GCalcColumnOptions options = NewColumn(L"Calc", L"2*\"Time\"");
    CalcView view(S(L"IDSX_NEW_CALCULATED_COLUMN"), &options);
    view.show();
    DrainEvents();
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_NEW_CALCULATED_COLUMN")), view.get_title());
    Gtk::Notebook& notebook = Notebook(view);
    ASSERT_EQ(2, notebook.get_n_pages());
    EXPECT_EQ("Column Definition", notebook.get_tab_label_text(*notebook.get_nth_page(0)));
    EXPECT_EQ("Options", notebook.get_tab_label_text(*notebook.get_nth_page(1)));
    EXPECT_EQ(0, notebook.get_current_page());
    int width = 0, height = 0;
    // get_size_request gives the size set on the page by the code, not the size GTK allocated, so
    // the numbers do not depend on the theme or on the window's final size.
    notebook.get_nth_page(0)->get_size_request(width, height);
    EXPECT_EQ(482, width);
    EXPECT_EQ(258, height);
    notebook.get_nth_page(1)->get_size_request(width, height);
    EXPECT_EQ(486, width);
    EXPECT_EQ(256, height);

    // Each row is a control's ID, then left, top, width and height. The name entry, for example,
    // starts at 124 and is 304 wide, so it ends at 428, four pixels before its symbol button at
    // 432.
    const PlacedControl placed[] = {
        {CalcDef::kNameID, 124, 50, 304, 28},          {CalcView::kNameSymbolsID, 432, 52, 24, 28},
        {CalcDef::kShortNameID, 124, 96, 96, 28},      {CalcView::kShortNameSymbolsID, 222, 96, 24, 28},
        {CalcDef::kUnitsID, 322, 94, 106, 30},         {CalcView::kUnitsSymbolsID, 432, 94, 24, 28},
        {CalcDef::kEquationID, 30, 190, 432, 28},      {CalcOpt::kStyleID, 170, 40, 220, 28},
        {CalcOpt::kIntervalID, 174, 80, 110, 28},      {CalcOpt::kIntervalLabelID, 296, 86, 78, 16},
        {CalcOpt::kPrecisionID, 36, 182, 112, 28},     {CalcOpt::kColorButtonID, 224, 182, 26, 24},
        {CalcOpt::kColorComboID, 260, 182, 184, 28},
    };
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // These IDs exist in the shared panel classes, but this view must not create controls for
    // them. The int() conversions give the braced list one element type, which the loop's type
    // deduction needs.
    for (int id : {int(CalcDef::kDestinationID), int(CalcDef::kSimilarDataSetsID), int(CalcDef::kShowLiveReadoutID),
                   int(CalcDef::kFunctionMenuID), int(CalcOpt::kSizeID), int(CalcOpt::kErrorBarsID)})
        EXPECT_EQ(nullptr, FindControl(view, id)) << id << " is not built";
    // An entry that activates the default passes Return on to the window's default widget.
    // Together with the has_default check on OK below, this is what makes Return in any of the
    // four entries press OK.
    for (int id : {int(CalcDef::kNameID), int(CalcDef::kShortNameID), int(CalcDef::kUnitsID), int(CalcDef::kEquationID)})
        EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, id))->get_activates_default()) << id;

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // Has to be an ASSERT: the next lines index three elements, and a shorter row would be read
    // past its end.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());

    // Filled: the texts, the options' lists, and nothing counted as typed.
    EXPECT_EQ("Calc", ReadText(view, CalcDef::kNameID));
    EXPECT_EQ("2*\"Time\"", ReadText(view, CalcDef::kEquationID));
    auto* style = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, CalcOpt::kStyleID));
    ASSERT_NE(nullptr, style);
    // The style value is used directly as the row number, so reordering the combo's rows would
    // change the meaning of the stored styles.
    EXPECT_EQ(options.display.ppStyle, style->get_active_row_number());
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

// Each symbol button shows a symbol and says in its tooltip where it inserts.
TEST_F(CalcColumnView, TheSymbolButtonsShowASymbolAndTellWhatTheyDo)
{
    GCalcColumnOptions options = NewColumn(L"Calc", L"2");
    CalcView view(L"t", &options);
    view.show();
    DrainEvents();
    ExpectSymbolButtonFace(view, CalcView::kNameSymbolsID, L"IDSX_SYMBOL_BUTTON_NAME_TIP");
    ExpectSymbolButtonFace(view, CalcView::kShortNameSymbolsID, L"IDSX_SYMBOL_BUTTON_SHORT_NAME_TIP");
    ExpectSymbolButtonFace(view, CalcView::kUnitsSymbolsID, L"IDSX_SYMBOL_BUTTON_UNITS_TIP");
}

// Each case opens a fresh view with one field emptied, clicks that field's button and sets off the
// menu's action directly. It then presses OK to see that the symbol also reaches the record.
TEST_F(CalcColumnView, TheSymbolButtonsInsertIntoTheirOwnEntry)
{
    // A manager is created just when none exists yet, and the second lookup must then find it.
    // Because it is declared before the views, it is destroyed after them.
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    LXMenuManager* menus = GetMenuManager();
    ASSERT_NE(nullptr, menus);
    // The symbols' strings follow one another in the table from the first key on, and the menu's
    // actions are counted from zero. If the first key had index 100, "float_2" would insert string
    // 102, the third symbol.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    struct Case
    {
        int button, entry;
        // Pointers to members let one loop body clear and check a different flag and text for each
        // button.
        bool GCalcColumnOptions::*apply;
        cppstring GCalcColumnOptions::*field;
    };
    const Case cases[] = {
        {CalcView::kNameSymbolsID, CalcDef::kNameID, &GCalcColumnOptions::applyName, &GCalcColumnOptions::name},
        {CalcView::kShortNameSymbolsID, CalcDef::kShortNameID, &GCalcColumnOptions::applyShortName,
         &GCalcColumnOptions::shortName},
        {CalcView::kUnitsSymbolsID, CalcDef::kUnitsID, &GCalcColumnOptions::applyUnits, &GCalcColumnOptions::units},
    };
    for (const Case& c : cases)
    {
        GCalcColumnOptions options = NewColumn(L"Calc", L"2");
        // With the flag off and the text empty, the checks after OK can succeed only if the dialog
        // set both. The empty entry also means its text must end up as the symbol alone.
        options.*c.apply = false;
        options.*c.field = L"";
        CalcView view(L"t", &options);
        view.show();
        DrainEvents();
        // The focus stands in the equation: the symbol still goes to the
        // button's entry.
        FindControl(view, CalcDef::kEquationID)->grab_focus();
        Click(view, c.button);
        ASSERT_TRUE(menus->GetFloatingActions()) << c.button;
        Glib::RefPtr<Gtk::Action> action = menus->GetFloatingActions()->get_action("float_2");
        ASSERT_TRUE(action) << c.button;
        // Clicking the button may have put up a real popup menu. It is taken down first, and the
        // action is then activated without the pointer having to hit a menu item.
        if (menus->GetFloatingMenu() != nullptr)
            menus->GetFloatingMenu()->popdown();
        action->activate();
        EXPECT_EQ(ConvertWideToUTF8(symbol), ReadText(view, c.entry)) << c.button;
        EXPECT_EQ("2", ReadText(view, CalcDef::kEquationID));
        // The view was shown without a modal run, so OK is called on its shell directly. This is
        // the step that moves the entries' texts into the options record.
        view.GetShell().OnOKPressed();
        EXPECT_TRUE(options.*c.apply) << c.button;
        EXPECT_EQ(symbol, options.*c.field) << c.button;
        view.hide();
    }
}

// OK reads both pages, then checks the definition: a fault shows page 0
// with the focus in the entry at fault, its whole text selected.
TEST_F(CalcColumnView, ARefusedDefinitionKeepsTheDialogOpenOnTheEntryAtFault)
{
    struct Case
    {
        const char* what;
        std::string name, shortName, equation;
        // Responses for the message boxes, in the order they appear: -5 is GTK's OK and -9 its No.
        // The length of the list is also the number of boxes the case must show.
        std::vector<int> answers;
        int control;
        // Null where the case checks that a message appears but not its wording.
        const wchar_t* message;
    };
    // In the second case the short name has six characters and the name two, which raises a
    // question; answering No refuses the definition. The blank equation is the one case that shows
    // two boxes.
    const Case cases[] = {
        {"empty name", "", "C", "2*\"Time\"", {-5}, CalcDef::kNameID, L"IDSX_EMPTY_NAME_ERROR"},
        {"short name longer, No", "Ab", "Abcdef", "2*\"Time\"", {-9}, CalcDef::kShortNameID,
         L"IDSX_SHORT_NAME_TOO_LONG"},
        {"unknown column", "Calc", "C", "2*\"Nothing\"", {-5}, CalcDef::kEquationID, nullptr},
        {"unclosed parenthesis", "Calc", "C", "2*(", {-5}, CalcDef::kEquationID, nullptr},
        {"nothing to compute", "Calc", "C", "   ", {-5, -5}, CalcDef::kEquationID, L"IDSX_NOTHING_TO_PARSE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GCalcColumnOptions options = NewColumn(L"Calc", L"1");
        ScriptedDialogs dialogs(c.answers, -5);
        // The script runs while OSCalcColumnOptionsDialog below is still active, so capturing the
        // loop's locals by reference is fine. It must be installed before that call, and it has to
        // end the dialog itself, since the refused OK leaves it open.
        SetNextDialogViewScript([&](LXDialog& view) {
            Type(view, CalcDef::kNameID, c.name);
            Type(view, CalcDef::kShortNameID, c.shortName);
            Type(view, CalcDef::kEquationID, c.equation);
            auto* style = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, CalcOpt::kStyleID));
            style->set_active(4);
            // Moving to Options before OK makes the later page check meaningful: the dialog must
            // come back to page 0 by itself.
            Notebook(view).set_current_page(1);
            EndWithOK(view);
            DrainEvents();
            int start = -1, end = -1;
            SelectWhole(view, c.control, &start, &end);
            // The selection's ends may come in either order, hence min and max. The length is
            // taken after conversion to wide characters, because UTF-8 bytes would overcount
            // non-ASCII text. For 2*"Nothing" the expected range is 0 to 11, and for the empty
            // name 0 to 0.
            EXPECT_EQ(0, std::min(start, end));
            EXPECT_EQ(int(ConvertUTF8ToWide(ReadText(view, c.control)).size()), std::max(start, end));
            EXPECT_TRUE(view.get_visible());
            EXPECT_EQ(0, Notebook(view).get_current_page());
            EXPECT_TRUE(FindControl(view, c.control)->is_focus());
            EndWithCancel(view);
        });
        EXPECT_FALSE(OSCalcColumnOptionsDialog(&options));
        ASSERT_EQ(c.answers.size(), dialogs.Shown().size());
        if (c.message != nullptr)
        {
            EXPECT_EQ(S(c.message), dialogs.Shown()[0].text);
        }
        // Both pages were read before the check.
        EXPECT_EQ(ConvertUTF8ToWide(c.equation), options.equation);
        EXPECT_EQ(4, options.display.ppStyle);
        EXPECT_EQ(0, GCalcColumnOptsDlg::GetRememberedPage());
    }
}

// Four runs in a fixed order, because the remembered page carries over from one to the next: a new
// column, an edit ended with OK on Options, a cancelled edit and another new column.
TEST_F(CalcColumnView, EnterInTheEquationRunsOKAndAnEditRemembersItsPage)
{
    GCalcColumnOptions options = NewColumn(L"Twice", L"1");
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, CalcDef::kEquationID, "2*\"Time\"");
        // Nothing else in this script ends the dialog, so a true result shows that Return took the
        // same way as the OK button.
        PressReturnIn(*FindControl(view, CalcDef::kEquationID));
    });
    EXPECT_TRUE(OSCalcColumnOptionsDialog(&options));
    EXPECT_EQ(L"2*\"Time\"", options.equation);
    EXPECT_EQ(L"Twice", options.name);

    GColumn* calc = fRun1->AddNewCalculatedColumn(L"Calc", L"C", cppstring(), L"3*\"Time\"");
    GCalcColumnOptions edit = Editing(calc);
    SetNextDialogViewScript([&](LXDialog& view) {
        EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_EDIT_CALCULATED_COLUMN")), view.get_title());
        EXPECT_EQ(0, Notebook(view).get_current_page());
        Notebook(view).set_current_page(1);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSCalcColumnOptionsDialog(&edit));
    EXPECT_EQ(1, GCalcColumnOptsDlg::GetRememberedPage());

    // The next edit opens on Options; Cancel there changes nothing; a new
    // column still opens on the definition page.
    edit = Editing(calc);
    SetNextDialogViewScript([&](LXDialog& view) {
        EXPECT_EQ(1, Notebook(view).get_current_page());
        Notebook(view).set_current_page(0);
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSCalcColumnOptionsDialog(&edit));
    // The cancelled run was on page 0 when it ended, yet page 1 is still remembered: Cancel does
    // not store the page.
    EXPECT_EQ(1, GCalcColumnOptsDlg::GetRememberedPage());
    options = NewColumn(L"Third", L"3");
    SetNextDialogViewScript([&](LXDialog& view) {
        EXPECT_EQ(0, Notebook(view).get_current_page());
        // Closing the window from outside must count as Cancel, which the false result below
        // confirms.
        CloseByWindowManager(view);
    });
    EXPECT_FALSE(OSCalcColumnOptionsDialog(&options));
    // Each of the four runs must have taken itself off the main window's count, whether it ended
    // by Return, OK, Cancel or closing.
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST_F(CalcColumnView, TheColourChosenOnTheOptionsPageReachesTheRecord)
{
    GCalcColumnOptions options = NewColumn(L"Calc", L"2*\"Time\"");
    // With the flag off, the combo opens with no row chosen (-1). Choosing a colour must therefore
    // turn the flag on as well as store the colour.
    options.display.applyColor = false;
    const cppstring red = S(L"IDSX_RED");
    SetNextDialogViewScript([&](LXDialog& view) {
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, CalcOpt::kColorComboID));
        ASSERT_NE(nullptr, combo);
        EXPECT_EQ(-1, combo->get_active_row_number());
        combo->set_active_text(ConvertWideToUTF8(red));
        EndWithOK(view);
    });
    EXPECT_TRUE(OSCalcColumnOptionsDialog(&options));
    EXPECT_TRUE(options.display.applyColor);
    int32_t index = -1;
    // Finds the colour's index from its displayed name, so the test does not depend on where red
    // stands among the standard colours.
    for (int32_t i = 0; i < 47; ++i)
        if (GetStringByIndex(uint32_t(GetStandardColorStringID(i))) == red)
            index = i;
    EXPECT_TRUE(ColorsEqual(GetStandardColor(index), options.display.color));
}

TEST_F(CalcColumnView, EveryCaptionShowsItsWholeText)
{
    GCalcColumnOptions options = NewColumn(L"Calc", L"2*\"Time\"");
    CalcView view(S(L"IDSX_NEW_CALCULATED_COLUMN"), &options);
    view.show();
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // captions that were cut.
    EXPECT_EQ(std::vector<std::string>(), CutCaptionsOnEveryPage(view));
    view.hide();
}
}   // namespace
