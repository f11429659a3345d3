// The calculated-column dialog's logic on a headless host laid out as its
// view (name, short name, units, equation; the options page), and with the
// destination and menu controls that the view does not build.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GCalcColumnOptsDlg.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using CDef = GCalcColumnDefPanel;
using COpt = GColumnOptionsPanel;
constexpr int kAnswerNo = -9;   // the toolkit's No

// Tests follow one order: Build creates the controls, NewColumn or Editing fills fOptions, Open
// shows the record in the controls, and GetControls writes them back. Controls must exist and
// options must be set before Open, because that is when the panels read both. The world holds two
// data sets, so tests can tell a fallback to the first from a kept choice of the second.
class CalcColumnDialog : public testing::Test
{
protected:
    // fWorld comes out of fBrain, so fBrain has to be constructed first. Members are built in
    // declaration order, whatever the order written here, so fBrain must stay declared above
    // fWorld.
    CalcColumnDialog() : fTop(TestTopLevelFolder()), fWorld(fBrain.Get()->GetDataWorld())
    {
        fRun1 = fWorld->NewDataSet(L"Run 1");
        fRun1->NewColumn(L"Time");
        fRun1->NewColumn(L"Position");
        fRun2 = fWorld->NewDataSet(L"Run 2");
        fRun2->NewColumn(L"Time");
        // The remembered page belongs to the class, not to a dialog object, so a value left by one
        // test would reach the next. It is reset here and again in the destructor.
        GCalcColumnOptsDlg::SetRememberedPage(0);
    }
    ~CalcColumnDialog() override
    {
        // The hooks are set through free functions and outlive the test body, while the lambdas
        // given to them capture the fixture or locals of a test. Clearing them here keeps later
        // tests from calling into objects that are gone.
        SetDialogAnswerHook(nullptr);
        SetOpenURLHook(nullptr);
        SetSelectNamesDialogEditor(nullptr);
        GCalcColumnOptsDlg::SetRememberedPage(0);
    }

    // The view's controls and handlers; full adds those it does not build.
    void Build(bool full = false)
    {
        for (int id : {int(CDef::kNameID), int(CDef::kShortNameID), int(CDef::kUnitsID), int(CDef::kEquationID)})
            fHost.Add(id, Kind::kEntry);
        // A handler runs when the host simulates the person's change, as UserType does. Writing a
        // control's text field directly skips it, and the editing test uses that difference to
        // separate typed entries from untouched ones.
        fHost.OnChange(CDef::kNameID, [this] { fDefinition.OnNameChanged(); });
        fHost.OnChange(CDef::kShortNameID, [this] { fDefinition.OnShortNameChanged(); });
        fHost.OnChange(CDef::kUnitsID, [this] { fDefinition.OnUnitsChanged(); });
        fHost.OnChange(CDef::kEquationID, [this] { fDefinition.OnEquationChanged(); });
        fHost.Add(COpt::kStyleID, Kind::kCombo);
        fHost.Add(COpt::kIntervalID, Kind::kCombo);
        fHost.Add(COpt::kPrecisionID, Kind::kCombo);
        fHost.OnChange(COpt::kPrecisionID, [this] { fOptionsPanel.OnPrecisionCombo(); });
        fHost.Add(COpt::kColorButtonID, Kind::kColorButton);
        fHost.Add(COpt::kColorComboID, Kind::kColorCombo);
        fHost.OnChange(COpt::kColorComboID, [this] { fOptionsPanel.OnColorCombo(); });
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        if (!full)
            return;
        fHost.Add(CDef::kSimilarDataSetsID, Kind::kTriState);
        fHost.Add(CDef::kDestinationCaptionID, Kind::kLabel);
        fHost.Add(CDef::kDestinationID, Kind::kCombo);
        fHost.Add(CDef::kShowLiveReadoutID, Kind::kTriState);
    }

    // As the view opens: shell, definition page, options page.
    void Open()
    {
        // The shell and both panels work on the same fOptions; the options panel gets the address
        // of its display part. A change made through one panel is therefore visible in the record
        // that the shell holds.
        fShell.Initialize(fHost.GetPlatformWindow(), &fOptions, &fDefinition, &fOptionsPanel);
        fDefinition.SetControls();
        fOptionsPanel.Initialize(fHost.GetPlatformWindow(), &fOptions.display, fOptions.editExisting, true);
        fOptionsPanel.SetControls();
        // A new column leaves the host's page alone. Tests that check the page set it themselves
        // before they call Open again.
        if (fOptions.editExisting)
            fHost.SetActivePageIndex(GCalcColumnOptsDlg::GetRememberedPage());
    }
    // Both runs are offered as destinations, in this order, with Run 1 as the target. A test that
    // needs another target overwrites the field before Open.
    void NewColumn(const cppstring& name = L"Calc", const cppstring& equation = cppstring())
    {
        fOptions = GColumn::GetNewDefaultCalcColumnOptions();
        fOptions.name = name;
        fOptions.equation = equation;
        fOptions.dataSetIDs = {fRun1->GetID(), fRun2->GetID()};
        fOptions.targetDataSetID = fRun1->GetID();
    }
    // Starts from a fresh record, so nothing set for an earlier dialog carries over. The IDs are
    // stored as given and not looked up here, so a test that never presses OK can pass plain
    // numbers such as 1 and 2.
    void Editing(std::vector<uint32_t> columns)
    {
        fOptions = GCalcColumnOptions();
        fOptions.editExisting = true;
        fOptions.name = L"Calc";
        fOptions.equation = L"2*\"Time\"";
        fOptions.columnIDs = columns;
        fOptions.targetDataSetID = 0;
    }
    // Answers every message box with the response, keeping their texts.
    void AnswerBoxes(int response)
    {
        // The response is captured by value because the hook runs after this method has returned.
        // It stays in force until a test or the destructor sets another.
        SetDialogAnswerHook([this, response](const GShownDialog& shown) {
            fShown.push_back(shown);
            return response;
        });
    }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }
    // The item the person picks from the last floating menu reaches the
    // panel as the view passes it on.
    void Choose(int k)
    {
        // Works on the menu that was popped up last, so a Popup call must come first. k counts the
        // choosable items from 0. The host records the menu's control ID and the item number, and
        // the ID selects the handler below.
        fHost.ChooseFloatingMenuItem(k);
        ASSERT_FALSE(fHost.calcMenuChoices.empty());
        const auto choice = fHost.calcMenuChoices.back();
        if (choice.first == CDef::kFunctionMenuID)
            fDefinition.HandleFunctionMenuChoice(choice.second);
        else if (choice.first == CDef::kConstantsMenuID)
            fDefinition.HandleConstantsMenuChoice(choice.second);
        else
            fDefinition.HandleColumnNameChoice(choice.second);
        // Runs after each choice, even one that inserted nothing, such as a cancelled chooser.
        // That is why such a choice still marks the equation as edited.
        fDefinition.OnEquationChanged();
    }

    ScopedTopLevelFolder fTop;
    ScopedAppBrain fBrain;
    GDataWorld* fWorld;
    GDataSet* fRun1 = nullptr;
    GDataSet* fRun2 = nullptr;
    HeadlessDialog fHost;
    GCalcColumnOptions fOptions;
    GCalcColumnOptsDlg fShell;
    // Takes the host's window and the address of fOptions at construction, so both must be
    // declared above it. Tests may assign new contents to fOptions, since its address stays the
    // same.
    GCalcColumnDefPanel fDefinition{fHost.GetPlatformWindow(), &fOptions};
    GColumnOptionsPanel fOptionsPanel;
    std::vector<GShownDialog> fShown;
};

TEST_F(CalcColumnDialog, ANewColumnFallsBackToTheFirstOfferedDataSetAndStartsTheSimilarCheckOn)
{
    Build(true);
    NewColumn();
    // An ID outside dataSetIDs, which forces the fallback: Open has to replace it with Run 1, the
    // first ID offered, and show row 0.
    fOptions.targetDataSetID = 999999;
    // Starts off so that the checks below prove that Open turned the control on. GetControls later
    // carries that state back into the record.
    fOptions.addToSimilarDataSets = false;
    Open();
    EXPECT_EQ(fRun1->GetID(), fOptions.targetDataSetID);
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 2"}), C(CDef::kDestinationID).items);
    EXPECT_EQ(0, C(CDef::kDestinationID).activeRow);
    EXPECT_TRUE(C(CDef::kSimilarDataSetsID).determinate);
    EXPECT_TRUE(C(CDef::kSimilarDataSetsID).active);
    EXPECT_EQ(L"Calc", C(CDef::kNameID).text);

    // The person picks Run 2: it becomes the destination on OK.
    fHost.UserSelectRow(CDef::kDestinationID, 1);
    fDefinition.GetControls();
    EXPECT_EQ(fRun2->GetID(), fOptions.targetDataSetID);
    EXPECT_TRUE(fOptions.addToSimilarDataSets);
}

TEST_F(CalcColumnDialog, WithoutTheDestinationControlsANewColumnKeepsItsTarget)
{
    Build();
    NewColumn();
    // Run 2 is deliberately not the first offered data set. Had the fallback to the first run been
    // applied, the target would come back as Run 1 and the test would fail.
    fOptions.targetDataSetID = fRun2->GetID();
    fOptions.addToSimilarDataSets = true;
    Open();
    fDefinition.GetControls();
    EXPECT_EQ(fRun2->GetID(), fOptions.targetDataSetID);
    EXPECT_TRUE(fOptions.addToSimilarDataSets);
}

TEST_F(CalcColumnDialog, EditingLocksTheNameOfColumnsInOneDataSetAndReadsOnlyTypedEntries)
{
    Build(true);
    Editing({1, 2});
    fOptions.applyName = false;   // the two names differ
    fOptions.applyUnits = false;
    fOptions.units = L"m";
    fOptions.nameLocked = true;
    Open();
    EXPECT_FALSE(C(CDef::kNameID).enabled);
    // The record still holds "Calc" and "m", but with applyName and applyUnits false the entries
    // stay empty, since no single value stands for all the edited columns.
    EXPECT_EQ(L"", C(CDef::kNameID).text);
    EXPECT_EQ(L"", C(CDef::kUnitsID).text);
    EXPECT_FALSE(C(CDef::kDestinationID).enabled);
    EXPECT_FALSE(C(CDef::kDestinationCaptionID).enabled);
    EXPECT_FALSE(C(CDef::kSimilarDataSetsID).enabled);
    // Filling the controls counted as no edit.
    EXPECT_FALSE(fOptions.applyName);
    EXPECT_FALSE(fOptions.applyUnits);

    // The field is set directly, so no change handler runs, and the entry is disabled as well.
    // GetControls must leave both the name and its apply flag as they were.
    C(CDef::kNameID).text = L"typed while disabled";
    fDefinition.GetControls();
    EXPECT_FALSE(fOptions.applyName);
    EXPECT_EQ(L"Calc", fOptions.name);
    EXPECT_EQ(L"m", fOptions.units);
    // UserType goes through OnUnitsChanged, which marks the units as edited. GetControls then
    // takes "cm" and sets applyUnits, so the new unit goes to the edited columns.
    fHost.UserType(CDef::kUnitsID, L"cm");
    fDefinition.GetControls();
    EXPECT_TRUE(fOptions.applyUnits);
    EXPECT_EQ(L"cm", fOptions.units);
}

TEST_F(CalcColumnDialog, AnEditRemembersThePageItClosedOnAndANewColumnOpensOnTheFirst)
{
    // This test presses OK, so the edit names a column that exists, with a valid equation over
    // Time, instead of an arbitrary ID.
    GColumn* calc = fRun1->AddNewCalculatedColumn(L"Calc", L"C", cppstring(), L"2*\"Time\"");
    Build();
    Editing({calc->GetID()});
    Open();
    EXPECT_EQ(0, fHost.GetActivePageIndex());
    fHost.SetActivePageIndex(1);
    EXPECT_TRUE(fShell.OnOKPressed());
    EXPECT_EQ(1, GCalcColumnOptsDlg::GetRememberedPage());

    // The page goes back to 0 first, so finding 1 after Open proves that the remembered page was
    // restored and not just left showing.
    fHost.SetActivePageIndex(0);
    Open();
    EXPECT_EQ(1, fHost.GetActivePageIndex());

    HeadlessDialog fresh;
    // The remembered page is still 1 at this point. Staying on 0 shows that a new column does not
    // take it over.
    fHost.SetActivePageIndex(0);
    NewColumn(L"Other", L"3");
    Open();
    EXPECT_EQ(0, fHost.GetActivePageIndex());
}

TEST_F(CalcColumnDialog, HelpFollowsThePageThatShows)
{
    Build();
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        // Keeps the part after the last slash, so the folder of the help pages does not matter. A
        // URL without a slash would be kept whole, because npos + 1 wraps to 0.
        opened.push_back(url.substr(url.find_last_of(L"/") + 1));
        return 1;
    });
    struct Case
    {
        bool editing;
        int page;
        const wchar_t* file;
    };
    // The first page has the same help in both modes; the second page's help depends on whether a
    // column is being edited.
    const Case cases[] = {{false, 0, L"CalculatedColumn.html"},
                          {false, 1, L"OptsTab.html"},
                          {true, 0, L"CalculatedColumn.html"},
                          {true, 1, L"OptsTabColumnOpts.html"}};
    for (const Case& c : cases)
    {
        if (c.editing)
            Editing({1});
        else
            NewColumn();
        Open();
        // Must follow Open, which moves an edit to the remembered page and would undo a page
        // chosen earlier.
        fHost.SetActivePageIndex(c.page);
        opened.clear();
        fShell.OnHelp();
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(c.file, opened[0]);
    }
}

TEST_F(CalcColumnDialog, TheFunctionMenuListsTheEntriesBetweenItsKeysAndInsertsBetweenParentheses)
{
    Build();
    NewColumn(L"Calc", L"");
    // Five significant figures differ from the three that inserting sin sets, so the change can be
    // seen, while the kind of precision has to survive it.
    fOptions.display.precision = 5;
    fOptions.display.precisionDecimal = false;
    Open();
    fDefinition.PopupFunctionMenu(0, 0);
    const HeadlessDialog::FloatingMenu& menu = fHost.GetFloatingMenu();
    EXPECT_EQ(CDef::kFunctionMenuID, menu.controlID);
    EXPECT_EQ(int(CDef::kFirstFunctionItem), menu.first);
    const int first = GetStringIndexByKey(L"IDSX_FIRST_CALC_COLUMN_FUNCTION");
    const int last = GetStringIndexByKey(L"IDSX_CALC_COLUMN_FUNCTION_LAST");
    // Both keys are markers outside the list. If they stood at 100 and 110, the menu would hold
    // the nine strings 101 to 109, which is 110 - 100 - 1.
    ASSERT_EQ(size_t(last - first - 1), menu.texts.size());
    EXPECT_EQ(GetStringByIndex(uint32_t(first + 1)), menu.texts.front());
    EXPECT_EQ(GetStringByIndex(uint32_t(last - 1)), menu.texts.back());

    // Numbered items skip the submenu headers: the first item is sin.
    const cppstring marker = S(L"IDSX_FLOATING_MENU_SPECIAL_CHAR");
    // A position in this list is the number that Choose expects, because header texts carry the
    // marker and take no number.
    std::vector<cppstring> numbered;
    for (const cppstring& text : menu.texts)
        if (text.find(marker) == cppstring::npos)
            numbered.push_back(text);
    EXPECT_LT(numbered.size(), menu.texts.size());
    EXPECT_EQ(L"sin", numbered.front());

    // "2*" with the cursor at its end: sin() goes in, the cursor between
    // the parentheses, three places of the same kind.
    fHost.UserType(CDef::kEquationID, L"2*");
    OSSetEditSelection(fHost.GetPlatformWindow(), CDef::kEquationID, 2, 2);
    Choose(0);
    EXPECT_EQ(L"2*sin()", C(CDef::kEquationID).text);
    // "2*sin()" has seven characters, so position 6 lies just before the closing parenthesis,
    // ready for the argument.
    EXPECT_EQ(6, C(CDef::kEquationID).cursor);
    EXPECT_EQ(CDef::kEquationID, fHost.focused);
    EXPECT_EQ(3, fOptions.display.precision);
    EXPECT_FALSE(fOptions.display.precisionDecimal);

    // A selection is replaced; integer sets 0 decimal places, flags untouched.
    fOptions.display.applyPrecision = false;
    // Positions 2 to 7 cover "sin()", so the next function replaces it and leaves "2*" in front.
    OSSetEditSelection(fHost.GetPlatformWindow(), CDef::kEquationID, 2, 7);
    const auto at = std::find(numbered.begin(), numbered.end(), S(L"IDSX_CALC_COLUMN_FUNCTION_integer"));
    ASSERT_NE(at, numbered.end());
    fDefinition.PopupFunctionMenu(0, 0);
    Choose(int(at - numbered.begin()));
    EXPECT_EQ(L"2*integer()", C(CDef::kEquationID).text);
    EXPECT_EQ(10, C(CDef::kEquationID).cursor);
    EXPECT_EQ(0, fOptions.display.precision);
    EXPECT_TRUE(fOptions.display.precisionDecimal);
    EXPECT_FALSE(fOptions.display.applyPrecision);

    // A number past the last item inserts nothing.
    fDefinition.HandleFunctionMenuChoice(CDef::kFirstFunctionItem + int(numbered.size()));
    EXPECT_EQ(L"2*integer()", C(CDef::kEquationID).text);
    fDefinition.GetControls();
    EXPECT_EQ(L"2*integer()", fOptions.equation);
}

TEST_F(CalcColumnDialog, TheParameterMenuEditsOrInsertsAParameter)
{
    Build();
    // One parameter gives a menu of two items: the edit command at 0 and the name "k" at 1.
    fBrain.Get()->GetDocument()->UserParameters = {{L"k", 2.5, 2, 1.0, true, L"N/m", 1}};
    NewColumn(L"Calc", L"");
    Open();
    fDefinition.PopupConstantsMenu(0, 0);
    ASSERT_EQ(2u, fHost.GetFloatingMenu().texts.size());
    EXPECT_EQ(S(L"IDSX_EDIT_CONSTANTS"), fHost.GetFloatingMenu().texts[0]);
    EXPECT_EQ(int(CDef::kFirstConstantItem), fHost.GetFloatingMenu().first);

    // Item 3154 asks the application to edit the parameters (message 612).
    AnswerBoxes(kCancel);
    Choose(0);
    SetDialogAnswerHook(nullptr);
    ASSERT_FALSE(fShown.empty());
    EXPECT_EQ(L"GEditMathConstantsDlg", fShown.back().kind);
    EXPECT_EQ(L"", C(CDef::kEquationID).text);

    // The menu is not popped up again; Choose still uses the one opened above. Item 1 inserts the
    // bare name, without the quotes that column names get.
    Choose(1);
    EXPECT_EQ(L"k", C(CDef::kEquationID).text);
    EXPECT_TRUE(fOptions.applyEquation);
}

TEST_F(CalcColumnDialog, TheColumnNameMenuInsertsQuotedNamesAndExactNamesFromTheChooser)
{
    Build();
    NewColumn(L"Calc", L"");
    Open();
    fDefinition.PopupColumnNamesMenu(0, 0);
    // Time exists in both runs but is expected once. The command for exact names comes after the
    // plain names, which makes it item 2 here.
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Position", S(L"IDSX_EXACT_COLUMN_NAMES")}),
              fHost.GetFloatingMenu().texts);
    fHost.UserType(CDef::kEquationID, L"2*");
    OSSetEditSelection(fHost.GetPlatformWindow(), CDef::kEquationID, 2, 2);
    Choose(1);
    EXPECT_EQ(L"2*\"Position\"", C(CDef::kEquationID).text);

    // The exact name: the chooser offers full names; the chosen one replaces
    // the selection that stood before the chooser opened.
    OSSetEditSelection(fHost.GetPlatformWindow(), CDef::kEquationID, 2, 12);
    std::vector<GShownDialog> shown;
    SetDialogAnswerHook([&](const GShownDialog& s) {
        shown.push_back(s);
        return kOK;
    });
    cppstring offered;
    // Stands in for the person's pick in the chooser: index 0 is the first full name offered. It
    // stays set for the cancelled case below, where the dialog's answer alone must stop the
    // insertion.
    SetSelectNamesDialogEditor([&](std::vector<int32_t>* chosen) { *chosen = {0}; });
    fDefinition.PopupColumnNamesMenu(0, 0);
    Choose(2);
    SetDialogAnswerHook(nullptr);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"GSelectNamesDlg", shown[0].kind);
    EXPECT_EQ(S(L"IDSX_CHOOSE_DIALOG_TITLE"), shown[0].title);
    EXPECT_NE(cppstring::npos, shown[0].text.find(S(L"IDSX_CALC_COLUMN_EXACT_COLUMN_INSTRUCTIONS")));
    const cppstring text = C(CDef::kEquationID).text;
    ASSERT_EQ(L"2*\"", text.substr(0, 3));
    EXPECT_NE(cppstring::npos, text.find(L"Run 1"));
    EXPECT_EQ(L'"', text.back());
    // The cursor lands after the closing quote, unlike a function, where it goes inside the
    // parentheses.
    EXPECT_EQ(int(text.size()), C(CDef::kEquationID).cursor);

    // Cancelled: nothing is inserted, the equation still counts as edited.
    SetDialogAnswerHook([](const GShownDialog&) { return kCancel; });
    fDefinition.PopupColumnNamesMenu(0, 0);
    Choose(2);
    SetDialogAnswerHook(nullptr);
    EXPECT_EQ(text, C(CDef::kEquationID).text);
}

TEST_F(CalcColumnDialog, TheLiveReadoutCheckShowsOnlyForEquationsOfSensorColumns)
{
    Build(true);
    NewColumn(L"Calc", L"");
    fOptions.independentOfSensors = true;
    Open();
    EXPECT_FALSE(C(CDef::kShowLiveReadoutID).visible);
    // The hidden check is switched on by hand while the record says false. GetControls must not
    // take over the state of a check that the person cannot see.
    C(CDef::kShowLiveReadoutID).active = true;
    fOptions.showLiveReadout = false;
    // Time was added by hand in the fixture and no sensor feeds it, so an equation that uses it
    // still leaves the check hidden.
    fHost.UserType(CDef::kEquationID, L"2*\"Time\"");
    EXPECT_FALSE(C(CDef::kShowLiveReadoutID).visible);
    fDefinition.GetControls();
    EXPECT_FALSE(fOptions.showLiveReadout);
}
}   // namespace
