// The manual column dialog's live view: its pages placed as their tables
// say, the data-sets page for a new column only, the OK sequence checking
// the pages in order, the remembered page of edits, Help by page and the
// symbol menus, worked as a person would while the modal run lasts.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/dialogs/GManualColumnOptsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXManualColumnOptsLiteDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace manual_column_view_tests
{
using Def = GManualColumnDefPanel;
using Sets = GDataSetsPanel;

// Two data sets stand ready for each test, and the remembered page starts at 0. The page is set
// through a static call, so it outlives any one dialog and is reset both before and after a test.
class ManualColumnView : public testing::Test
{
protected:
    ManualColumnView()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        for (const wchar_t* name : {L"Run 1", L"Run 2"})
        {
            GDataSet* dataSet = world->NewDataSet(name);
            // Both runs get a column of the same name, which the name check test relies on. The
            // ids are stored in step: fColumns[0] lies in fDataSets[0], which is Run 1.
            fColumns.push_back(AddNamedColumn(dataSet, L"Time", {0, 1})->GetID());
            fDataSets.push_back(dataSet->GetID());
        }
        GManualColumnOptsDlg::SetRememberedPage(0);
    }
    ~ManualColumnView() override { GManualColumnOptsDlg::SetRememberedPage(0); }
    // A record for a new column that lists both data sets; the tests change a copy of it as they
    // need.
    GColumnOptions NewColumn()
    {
        GColumnOptions options;
        options.name = L"Column";
        options.shortName = L"C";
        options.unitsEditable = true;
        options.timeOfDayAllowed = true;
        options.dataSetIDs = fDataSets;
        return options;
    }
    // Turns the new-column record into an edit of Run 1's Time column. An edit lists no data sets,
    // and its dialog has two pages, not three.
    GColumnOptions Edit()
    {
        GColumnOptions options = NewColumn();
        options.editExisting = true;
        options.name = L"Time";
        options.columnIDs = {fColumns[0]};
        options.dataSetIDs.clear();
        return options;
    }
    // The cast to a reference throws if the view is not a tabbed dialog. The notebook still
    // belongs to the view, so the pointer is good just as long as the view.
    static Gtk::Notebook* Notebook(LXDialog& view) { return &dynamic_cast<LXTabbedDialog&>(view).GetNotebook(); }
    static std::vector<std::string> Tabs(LXDialog& view)
    {
        std::vector<std::string> tabs;
        Gtk::Notebook* notebook = Notebook(view);
        for (int i = 0; i < notebook->get_n_pages(); ++i)
            tabs.push_back(notebook->get_tab_label_text(*notebook->get_nth_page(i)));
        return tabs;
    }
    // Writes to the tree's model, not through clicks, and reaches the top-level rows. A Row is a
    // handle on the store, so assigning through the loop's copy changes the store itself.
    static void UntickAll(LXDialog& view)
    {
        auto* tree = dynamic_cast<LXWidgetTree*>(FindControl(view, Sets::kTreeID));
        ASSERT_NE(nullptr, tree);
        for (Gtk::TreeModel::Row row : tree->GetStore()->children())
            row[tree->GetColumns().checked] = false;
    }

    ScopedAppBrain fBrain;
    std::vector<uint32_t> fDataSets, fColumns;
};

TEST_F(ManualColumnView, ANewColumnHasThreePagesPlacedAsTheirTablesSay)
{
    GColumnOptions options = NewColumn();
    LXManualColumnOptsLiteDlg view(GetStringByKey(L"IDSX_NEW_MANUAL_COLUMN"), &options);
    view.show();
    DrainEvents();
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_NEW_MANUAL_COLUMN")), view.get_title());
    EXPECT_EQ((std::vector<std::string>{"Column Definition", "Options", "Data Sets"}), Tabs(view));
    EXPECT_EQ(0, view.GetCurrentPage());
    // Controls of all three pages are checked while page 0 shows, so their places can't depend on
    // a page having been opened. The units entry and the unit choice share the corner 314, 84, and
    // just one of them is visible below.
    const PlacedControl placed[] = {
        {Def::kLabelsFrameID, 10, 22, 470, 112}, {Def::kNameID, 86, 42, 344, 26},
        {Def::kNameSymbolID, 438, 40, 24, 30},   {Def::kShortNameID, 118, 82, 100, 28},
        {Def::kShortNameSymbolID, 222, 82, 22, 28}, {Def::kUnitsLabelID, 258, 90, 46, 16},
        {Def::kUnitsID, 314, 84, 116, 26},       {Def::kUnitChoiceID, 314, 84, 110, 28},
        {Def::kUnitsSymbolID, 438, 82, 24, 28},  {Def::kDataTypeID, 114, 136, 188, 28},
        {Def::kFormatLabelID, 50, 174, 52, 16},  {Def::kFormatID, 114, 168, 188, 28},
        {Def::kIdentifyID, 18, 204, 94, 28},     {Def::kSensorNameID, 146, 208, 288, 16},
        {GColumnOptionsPanel::kStyleID, 170, 40, 220, 28}, {GColumnOptionsPanel::kIntervalID, 174, 80, 110, 28},
        {GColumnOptionsPanel::kPrecisionID, 36, 182, 112, 28}, {GColumnOptionsPanel::kColorButtonID, 224, 182, 26, 24},
        {GColumnOptionsPanel::kColorComboID, 260, 182, 184, 28}, {Sets::kTreeID, 14, 38, 322, 218},
        {Sets::kInstructionsID, 352, 14, 340, 154}, {Sets::kFrameID, 348, 186, 354, 74},
        {Sets::kNewDataSetID, 356, 182, 190, 20}, {Sets::kNewNameLabelID, 358, 218, 80, 22},
        {Sets::kNewNameID, 446, 214, 240, 28}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // The label's place starts at 258 and is 46 wide, so its right edge is 304, where the caption
    // has to end.
    ExpectWholeCaptionEndingAt(view, Def::kUnitsLabelID, 304, 90);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // Not a sensor's column: neither Identify nor the sensor text shows.
    EXPECT_FALSE(FindControl(view, Def::kIdentifyID)->get_visible());
    EXPECT_FALSE(FindControl(view, Def::kSensorNameID)->get_visible());
    EXPECT_FALSE(FindControl(view, Def::kUnitChoiceID)->get_visible());
    EXPECT_TRUE(FindControl(view, Def::kUnitsID)->get_visible());
    EXPECT_FALSE(FindControl(view, Def::kFormatID)->get_visible()) << "a numeric column";
    EXPECT_EQ("Column", ReadText(view, Def::kNameID));
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_DATASET_INSTRUCTIONS")), ReadText(view, Sets::kInstructionsID));
    // The new name and its label follow the check: greyed until it is clicked, usable straight
    // after.
    EXPECT_FALSE(FindControl(view, Sets::kNewNameID)->is_sensitive());
    Click(view, Sets::kNewDataSetID);
    EXPECT_TRUE(FindControl(view, Sets::kNewNameID)->is_sensitive());
    EXPECT_TRUE(FindControl(view, Sets::kNewNameLabelID)->is_sensitive());
    auto* tree = dynamic_cast<LXWidgetTree*>(FindControl(view, Sets::kTreeID));
    ASSERT_NE(nullptr, tree);
    // The record listed both data sets, so both rows open ticked.
    for (uint32_t id : fDataSets)
        EXPECT_TRUE(tree->IsChecked(id));
    // Read after the building and the click, so a suppression left standing by either would show
    // here.
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

// Each symbol button shows a symbol and says in its tooltip where it inserts.
TEST_F(ManualColumnView, TheSymbolButtonsShowASymbolAndTellWhatTheyDo)
{
    GColumnOptions options = NewColumn();
    LXManualColumnOptsLiteDlg view(GetStringByKey(L"IDSX_NEW_MANUAL_COLUMN"), &options);
    view.show();
    DrainEvents();
    ExpectSymbolButtonFace(view, Def::kNameSymbolID, L"IDSX_SYMBOL_BUTTON_NAME_TIP");
    ExpectSymbolButtonFace(view, Def::kShortNameSymbolID, L"IDSX_SYMBOL_BUTTON_SHORT_NAME_TIP");
    ExpectSymbolButtonFace(view, Def::kUnitsSymbolID, L"IDSX_SYMBOL_BUTTON_UNITS_TIP");
}

TEST_F(ManualColumnView, AnEditHasTwoPagesAndReturnsToThePageItLastEndedOn)
{
    // The tabs are replaced by each run, while the titles and opening pages pile up, one entry per
    // run.
    std::vector<std::string> tabs, titles;
    std::vector<int> opened;
    // The record is taken by value, so nothing a run writes into it reaches the next; the
    // remembered page alone links the runs.
    auto run = [&](GColumnOptions options, int page, bool ok) {
        // The script is set first because the dialog call returns just when the modal run is over.
        // The page and ok are copied into it, the rest is reached by reference and outlives the
        // run.
        SetNextDialogViewScript([&, page, ok](LXDialog& view) {
            tabs = Tabs(view);
            titles.push_back(view.get_title());
            // Has to be read before the script moves to its own page, or it would record that page
            // instead.
            opened.push_back(dynamic_cast<LXTabbedDialog&>(view).GetCurrentPage());
            dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(page);
            if (ok)
                EndWithOK(view);
            else
                EndWithCancel(view);
        });
        return OSManualColumnOptionsDialog(&options);
    };
    EXPECT_TRUE(run(Edit(), 1, true));
    EXPECT_EQ((std::vector<std::string>{"Column Definition", "Options"}), tabs);
    EXPECT_TRUE(run(NewColumn(), 1, true)) << "a new column opens on page 0 and leaves the memory";
    EXPECT_EQ(3u, tabs.size());
    EXPECT_FALSE(run(Edit(), 0, false)) << "Cancel leaves the memory";
    EXPECT_TRUE(run(Edit(), 0, true));
    EXPECT_TRUE(run(Edit(), 0, true));
    // Traced: the first edit opens on 0 and ends with OK on 1; the new column opens on 0; the next
    // edit opens on 1 and is cancelled on 0, so the one after opens on 1 again. That one ends with
    // OK on 0, and the last edit opens on 0.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 0}), opened);
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_EDIT_MANUAL_COLUMN")), titles[0]);
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_NEW_MANUAL_COLUMN")), titles[1]);
}

TEST_F(ManualColumnView, OKChecksThePagesInOrderAndShowsThePageAtFault)
{
    GColumnOptions options = NewColumn();
    std::vector<std::pair<int, int>> faults;   // page, focused control after each refused OK
    auto fault = [&](LXDialog& view) {
        // Lets pending events run first, so that the page and the focus have settled before they
        // are read.
        DrainEvents();
        int focused = 0;
        // The ids come from two classes, and the casts give the list a single element type.
        for (int id : {int(Def::kNameID), int(Sets::kTreeID), int(Sets::kNewNameID)})
        {
            Gtk::Widget* widget = FindControl(view, id);
            // The keyboard focus goes to the tree view inside the widget, so that is the one to
            // ask.
            if (auto* tree = dynamic_cast<LXWidgetTree*>(widget))
                widget = &tree->GetTreeView();
            // is_focus asks for the focus widget of the window and holds even while the window
            // itself lacks the keyboard, as can happen under Xvfb.
            if (widget->is_focus())
                focused = id;
        }
        faults.push_back({dynamic_cast<LXTabbedDialog&>(view).GetCurrentPage(), focused});
    };
    ScriptedDialogs answers;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Two faults at once, an empty name and no ticks, with page 1 showing. The first OK must
        // report the name and go back to page 0; the tree's fault has to wait for the second.
        Type(view, Def::kNameID, "");
        UntickAll(view);
        dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
        // A refused OK leaves the dialog open, so the script goes on with the same view.
        EndWithOK(view);
        fault(view);
        Type(view, Def::kNameID, "Height");
        EndWithOK(view);
        fault(view);
        // Asking for a new data set lifts the need for a tick, and the fault moves on to its empty
        // name.
        Click(view, Sets::kNewDataSetID);
        EndWithOK(view);
        fault(view);
        Type(view, Sets::kNewNameID, "Trial");
        // Enter in an entry runs the same sequence.
        PressReturnIn(*FindControl(view, Sets::kNewNameID));
    });
    EXPECT_TRUE(OSManualColumnOptionsDialog(&options));
    const std::vector<std::pair<int, int>> expected = {
        {0, Def::kNameID}, {2, Sets::kTreeID}, {2, Sets::kNewNameID}};
    EXPECT_EQ(expected, faults);
    ASSERT_EQ(3u, answers.Shown().size()) << "one message per refused OK";
    EXPECT_EQ(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"), answers.Shown()[0].text);
    EXPECT_EQ(GetStringByKey(L"IDSX_MUST_CHECK_A_DATASET"), answers.Shown()[1].text);
    EXPECT_EQ(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"), answers.Shown()[2].text);
    EXPECT_EQ(L"Height", options.name);
    // No run was ticked at the end, so the column goes to the new data set alone.
    EXPECT_TRUE(options.dataSetIDs.empty());
    EXPECT_TRUE(options.newDataSet);
    EXPECT_EQ(L"Trial", options.newDataSetName);
    // The run ended with OK on page 2, yet the memory is still 0: a new column doesn't write to
    // it.
    EXPECT_EQ(0, GManualColumnOptsDlg::GetRememberedPage());
}

TEST_F(ManualColumnView, TheNameIsCheckedAgainstTheDataSetsTickedOnTheLastPage)
{
    // "Time" is taken in both runs: refused while they are ticked, taken
    // once only a new data set gets the column.
    GColumnOptions options = NewColumn();
    ScriptedDialogs answers;
    // No page has the number -1, so a script that never ran would fail the check below.
    int refusedOn = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, Def::kNameID, "Time");
        // Starts the OK from the last page, so ending on page 0 shows that the refusal moved the
        // view.
        dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(2);
        EndWithOK(view);
        refusedOn = dynamic_cast<LXTabbedDialog&>(view).GetCurrentPage();
        UntickAll(view);
        Click(view, Sets::kNewDataSetID);
        Type(view, Sets::kNewNameID, "Fresh");
        EndWithOK(view);
    });
    EXPECT_TRUE(OSManualColumnOptionsDialog(&options));
    EXPECT_EQ(0, refusedOn);
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_NE(cppstring::npos, answers.Shown()[0].text.find(L"Time"));
}

TEST_F(ManualColumnView, HelpOpensThePageOfTheTabThatShows)
{
    std::vector<cppstring> opened;
    // Collects the addresses in place of opening them; 1 is handed back to the caller as the
    // hook's result.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    for (bool editing : {false, true})
    {
        GColumnOptions options = editing ? Edit() : NewColumn();
        SetNextDialogViewScript([editing](LXDialog& view) {
            for (int page = 0; page < (editing ? 2 : 3); ++page)
            {
                dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(page);
                Click(view, kDialogHelpControl);
            }
            // Help must leave the dialog open, since the same view goes on to the next page and is
            // cancelled just at the end.
            EXPECT_TRUE(view.get_visible());
            EndWithCancel(view);
        });
        EXPECT_FALSE(OSManualColumnOptionsDialog(&options));
    }
    // The hook refers to the local list of addresses, so it has to be removed before the test
    // returns.
    SetOpenURLHook(nullptr);
    // Indices into gHelpPages in the order of the clicks: 8, 9 and 10 for the three pages of a new
    // column, then 47 and 49 for the two of an edit.
    const std::vector<uint32_t> pages = {8, 9, 10, 47, 49};
    // An ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(pages.size(), opened.size());
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_NE(cppstring::npos, opened[i].find(gHelpPages[pages[i]])) << ConvertWideToUTF8(opened[i]);
}

TEST_F(ManualColumnView, TheSymbolButtonsInsertIntoTheirOwnEntries)
{
    // Holds the floating menu that a symbol button opens. It is declared before the view, so it is
    // there for each click and outlives the view.
    LXMenuManager menus;
    GColumnOptions options = NewColumn();
    // The names start empty because the loop expects the entries that were not aimed at to read as
    // empty.
    options.name.clear();
    options.shortName.clear();
    LXManualColumnOptsLiteDlg view(GetStringByKey(L"IDSX_NEW_MANUAL_COLUMN"), &options);
    // Two past the first symbol is the third one, and float_2, counted from 0, is the third item
    // of the menu, so both name the same symbol.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    for (const std::pair<int, int>& button : std::vector<std::pair<int, int>>{
             {Def::kNameSymbolID, Def::kNameID}, {Def::kShortNameSymbolID, Def::kShortNameID},
             {Def::kUnitsSymbolID, Def::kUnitsID}})
    {
        Type(view, button.second, "");
        Click(view, button.first);
        ASSERT_NE(nullptr, menus.GetFloatingMenu()) << button.first;
        // The action is taken, and kept by its reference, before the menu is closed. Activating it
        // then does what choosing the item would.
        Glib::RefPtr<Gtk::Action> action = menus.GetFloatingActions()->get_action("float_2");
        ASSERT_TRUE(action);
        menus.GetFloatingMenu()->popdown();
        action->activate();
        EXPECT_EQ(ConvertWideToUTF8(symbol), ReadText(view, button.second)) << button.first;
        for (int entry : {int(Def::kNameID), int(Def::kShortNameID), int(Def::kUnitsID)})
        {
            if (entry != button.second)
            {
                EXPECT_EQ("", ReadText(view, entry)) << button.first << " reached " << entry;
            }
        }
        // Empties the entry again, or the next button's check of the other entries would find this
        // symbol there.
        Type(view, button.second, "");
    }
}
}

namespace manual_column_view_tests
{
TEST_F(ManualColumnView, RightJustifiedCaptionsEndAtTheRightOfTheirPlace)
{
    GColumnOptions options = NewColumn();
    LXManualColumnOptsLiteDlg view(GetStringByKey(L"IDSX_NEW_MANUAL_COLUMN"), &options);
    // The caption is on the data sets page, which must be the one showing for its pixels to be
    // drawn.
    view.SetCurrentPage(2);
    view.show();
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
    const std::vector<size_t> dark = DarkPixelColumns(view, *FindControl(view, Sets::kNewNameLabelID));
    // One count per pixel column of the caption's place, which the page's table makes 80 wide.
    ASSERT_EQ(80u, dark.size());
    const auto first = std::find_if(dark.begin(), dark.end(), [](size_t n) { return n > 0; });
    // Searches from the right, so the distance from rbegin is the number of blank columns after
    // the text.
    const auto last = std::find_if(dark.rbegin(), dark.rend(), [](size_t n) { return n > 0; });
    ASSERT_NE(dark.end(), first) << "the caption is drawn";
    // The text must begin past column 20. At the other end fewer than 3 blank columns may follow,
    // so the last dark one is column 77, 78 or 79.
    EXPECT_LT(20, int(first - dark.begin())) << "right-justified, the text does not start at the left";
    EXPECT_GT(3, int(last - dark.rbegin())) << "it ends at the right";
    view.hide();
}
}

namespace manual_column_view_tests
{
// "Short Name:" and "Add to New Data Set" once ran under their neighbours.
TEST_F(ManualColumnView, EveryCaptionShowsItsWholeText)
{
    // Both forms are checked, since they differ in title and in number of pages.
    for (bool editing : {false, true})
    {
        GColumnOptions options = editing ? Edit() : NewColumn();
        LXManualColumnOptsLiteDlg view(GetStringByKey(editing ? L"IDSX_EDIT_MANUAL_COLUMN" : L"IDSX_NEW_MANUAL_COLUMN"),
                                       &options);
        view.show();
        // Compared with an empty list and not just counted, so a failure prints the captions that
        // were cut.
        EXPECT_EQ(std::vector<std::string>(), CutCaptionsOnEveryPage(view)) << (editing ? "edit" : "new column");
        view.hide();
    }
}
}
