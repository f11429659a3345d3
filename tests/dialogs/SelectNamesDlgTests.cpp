// The select-names logic on a headless host holding the view's controls:
// ticking, single choice, preselection and scrolling over long lists, OK,
// the hidden button and Help.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GHelpPages.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;

// The help pages read the shipped strings.
class SelectNamesEnvironment : public testing::Environment
{
public:
    // Google Test runs this before the first test and TearDown after the last, so the folder stays
    // in force for the whole run.
    void SetUp() override { fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder())); }
    void TearDown() override { fTop.reset(); }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};
// Registered during static initialisation, before the tests are run. Google Test takes ownership
// of the environment, so nothing here may delete it.
testing::Environment* const gSelectNamesEnvironment =
    testing::AddGlobalTestEnvironment(new SelectNamesEnvironment);

// The view's controls: both row sets are described, as only the rows of the
// mode are wired; a radio row forwards only when it turns on, as the view's.
class SelectNamesHost : public HeadlessDialog
{
public:
    SelectNamesHost()
    {
        Add(GSelectNamesDlg::kInstructionsLabelID, Kind::kLabel, L"Runtime instructions");
        Add(GSelectNamesDlg::kScrollBarID, Kind::kScrollbar);
        Add(GSelectNamesDlg::kHiddenButtonID, Kind::kButton, L"Hidden Button");
        Add(kDialogHelpControl, Kind::kButton);
        Add(kDialogCancelControl, Kind::kButton);
        Add(kDialogOKControl, Kind::kButton);
        for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
        {
            Add(GSelectNamesDlg::kFirstCheckRowID + row, Kind::kCheck);
            AddRadio(GSelectNamesDlg::kFirstRadioRowID + row, 1);
        }
        // A hidden member of the same group as the radio rows can hold the active state, so that
        // none of the visible rows has to be on when nothing is chosen.
        AddHiddenRadio(1);
    }
    // Opens the logic on the lists and wires the rows of the mode.
    void Open(std::vector<cppstring>* names, bool single, std::vector<int32_t>* chosen,
              GSelectNamesHiddenButton* hidden = nullptr, int32_t helpPage = 32, const cppstring& title = L"Pick")
    {
        for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
        {
            const int check = GSelectNamesDlg::kFirstCheckRowID + row;
            const int radio = GSelectNamesDlg::kFirstRadioRowID + row;
            // The lambdas take row and single by value, as they run long after this loop and this
            // call have ended. They also hold this, so a host must not be copied or moved once it
            // is open.
            OnChange(check, [this, row, single] {
                if (!single)
                    logic.OnNameButton(row);
            });
            // A click changes two radios, the one turning on and the one turning off. The test of
            // the active state drops the second, which would otherwise report the row just left as
            // the one chosen.
            OnChange(radio, [this, row, radio, single] {
                if (single && Get(radio).active)
                    logic.OnNameButton(row);
            });
        }
        OnChange(GSelectNamesDlg::kScrollBarID, [this] { logic.OnNameScroll(); });
        OnChange(GSelectNamesDlg::kHiddenButtonID, [this] { logic.OnHiddenButton(); });
        // The logic receives pointers to the caller's lists and OnOK writes through them, so both
        // lists have to outlive the host's use of the logic. The handlers above are wired first,
        // so they are in place while Initialize fills the controls.
        logic.Initialize(GetPlatformWindow(), names, helpPage, single, title, L"Choose the _columns:", chosen,
                         hidden);
    }
    // Takes a row on the screen, 0 for the top one, and not the index of a name. Once the list is
    // scrolled, the name in a row has the index GetTopRow() + row.
    int Row(int row) const { return logic.GetRowControlID(row); }
    // The texts of the shown rows, top to bottom.
    std::vector<cppstring> ShownRows()
    {
        std::vector<cppstring> shown;
        // Hidden rows are skipped, so the size of the result is the number of rows on show and not
        // kRowCount.
        for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
            if (Get(Row(row)).visible)
                shown.push_back(Get(Row(row)).text);
        return shown;
    }
    bool OKEnabled() { return Get(kDialogOKControl).enabled; }

    GSelectNamesDlg logic;
};

// Name i stands at index i, so the text in a row tells directly which entry of the list it shows.
std::vector<cppstring> Numbered(int count)
{
    std::vector<cppstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(L"Name " + std::to_wstring(i));
    return names;
}

// Four names fit without scrolling, so the row number equals the index: ticking rows 1 and 3 picks
// B and D.
TEST(SelectNamesLogic, TickedNamesAndTheirIndicesComeBackOnOK)
{
    SelectNamesHost host;
    std::vector<cppstring> names{L"A", L"B", L"C", L"D"};
    std::vector<int32_t> chosen;
    host.Open(&names, false, &chosen);
    EXPECT_EQ(host.GetTitle(), L"Pick");
    EXPECT_EQ(host.Get(GSelectNamesDlg::kInstructionsLabelID).text, L"Choose the _columns:");
    EXPECT_EQ(host.ShownRows(), (std::vector<cppstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_FALSE(host.OKEnabled()) << "nothing preselected";
    host.UserClick(host.Row(1));
    EXPECT_TRUE(host.OKEnabled());
    host.UserClick(host.Row(3));
    // The lists are the caller's until OK.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(host.logic.OnOK());
    // The list of names is cut down to the picked ones, while chosen keeps their positions in the
    // list as it was passed in. After OK, chosen[1] is 3 although names has two entries left, so
    // the indices must not be used on the shortened list.
    EXPECT_EQ(names, (std::vector<cppstring>{L"B", L"D"}));
    EXPECT_EQ(chosen, (std::vector<int32_t>{1, 3}));
}

// The preselected index 1 ticks B and enables OK from the start. Unticking it leaves no choice at
// all, and ticking A brings OK back, so the button follows the number of ticks in both directions.
TEST(SelectNamesLogic, UntickingTheLastNameDisablesOK)
{
    SelectNamesHost host;
    std::vector<cppstring> names{L"A", L"B"};
    std::vector<int32_t> chosen{1};
    host.Open(&names, false, &chosen);
    EXPECT_TRUE(host.OKEnabled());
    EXPECT_TRUE(host.Get(host.Row(1)).active);
    host.UserClick(host.Row(1));
    EXPECT_FALSE(host.OKEnabled());
    EXPECT_FALSE(host.logic.IsChosen(1));
    host.UserClick(host.Row(0));
    EXPECT_TRUE(host.OKEnabled());
}

TEST(SelectNamesLogic, SingleChoiceKeepsOnlyTheLastClickedName)
{
    SelectNamesHost host;
    std::vector<cppstring> names{L"A", L"B", L"C", L"D"};
    std::vector<int32_t> chosen;
    host.Open(&names, true, &chosen);
    // In single-choice mode the rows on show are the radio set, so Row() has to give IDs from that
    // range for the clicks to reach the right controls.
    EXPECT_EQ(host.Row(0), GSelectNamesDlg::kFirstRadioRowID);
    host.UserClick(host.Row(1));
    host.UserClick(host.Row(2));
    for (int row = 0; row < 4; ++row)
    {
        // The control and the logic's own flag are checked side by side, since clicking row 2 has
        // to clear row 1 in both.
        EXPECT_EQ(host.Get(host.Row(row)).active, row == 2) << row;
        EXPECT_EQ(host.logic.IsChosen(size_t(row)), row == 2) << row;
    }
    // The active row clicked again changes nothing.
    host.UserClick(host.Row(2));
    EXPECT_TRUE(host.logic.IsChosen(2));
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(names, std::vector<cppstring>{L"C"});
    EXPECT_EQ(chosen, std::vector<int32_t>{2});
}

// Eight rows are shown, so name 12 sits in the last one, row 7, when the list starts at 12 - 7 =
// 5.
TEST(SelectNamesLogic, APreselectedNameFarDownShowsInTheLastRow)
{
    SelectNamesHost host;
    std::vector<cppstring> names = Numbered(20);
    std::vector<int32_t> chosen{12};
    host.Open(&names, false, &chosen);
    EXPECT_EQ(host.logic.GetTopRow(), 5);
    // -1 is none of the expected results, so the checks below also prove that both calls filled in
    // their outputs.
    int min = -1, max = -1, page = -1, position = -1;
    OSGetScrollRange(host.GetPlatformWindow(), GSelectNamesDlg::kScrollBarID, &min, &max, &page);
    OSGetScrollPosition(host.GetPlatformWindow(), GSelectNamesDlg::kScrollBarID, &position);
    EXPECT_EQ(min, 0);
    // The maximum is the index of the last name and not the highest top row. With a page of 8 the
    // highest top row is 19 - 8 + 1 = 12.
    EXPECT_EQ(max, 19);
    EXPECT_EQ(page, 8);
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(host.Get(GSelectNamesDlg::kScrollBarID).visible);
    EXPECT_EQ(host.Get(host.Row(7)).text, L"Name 12");
    EXPECT_TRUE(host.Get(host.Row(7)).active);
    EXPECT_TRUE(host.OKEnabled());
}

// Nine names over eight rows leave one step of scrolling, from top row 0 to 9 - 8 = 1.
TEST(SelectNamesLogic, ChoicesSurviveScrollingAndTheTopRowStopsAtTheEnd)
{
    SelectNamesHost host;
    std::vector<cppstring> names = Numbered(9);
    std::vector<int32_t> chosen;
    host.Open(&names, false, &chosen);
    EXPECT_TRUE(host.Get(GSelectNamesDlg::kScrollBarID).visible);
    host.UserClick(host.Row(0));
    host.UserScroll(GSelectNamesDlg::kScrollBarID, 1);
    EXPECT_EQ(host.logic.GetTopRow(), 1);
    EXPECT_EQ(host.Get(host.Row(0)).text, L"Name 1");
    // The same control was ticked a moment ago while it showed Name 0. Scrolling reuses the
    // controls, so their state has to be refilled from the logic's flags or the tick would pass to
    // Name 1.
    EXPECT_FALSE(host.Get(host.Row(0)).active);
    EXPECT_EQ(host.Get(host.Row(7)).text, L"Name 8");
    host.UserScroll(GSelectNamesDlg::kScrollBarID, 5);
    EXPECT_EQ(host.logic.GetTopRow(), 1) << "nine names: the top row is 0 or 1";
    host.UserScroll(GSelectNamesDlg::kScrollBarID, 0);
    EXPECT_TRUE(host.Get(host.Row(0)).active);
    EXPECT_TRUE(host.logic.OnOK());
    // The tick was made on Name 0 before the scrolling, and it comes back as index 0 whatever the
    // rows showed in between.
    EXPECT_EQ(chosen, std::vector<int32_t>{0});
}

TEST(SelectNamesLogic, ShortAndEmptyListsHideTheRowsAndTheScrollBar)
{
    struct Case
    {
        int count;
        size_t rows;
        bool scrollBar;
    };
    // 8 and 9 are the two sides of the limit: eight names fill the rows without a scroll bar, and
    // the ninth brings the bar while the rows stay at eight.
    for (const Case& c : {Case{0, 0, false}, Case{3, 3, false}, Case{8, 8, false}, Case{9, 8, true}})
    {
        SelectNamesHost host;
        std::vector<cppstring> names = Numbered(c.count);
        // The parity of the count picks the mode: 0 and 8 open with single choice, 3 and 9 with
        // ticks. The null list of choices means that nothing is preselected, which is why OK is
        // off in each case.
        host.Open(&names, c.count % 2 == 0, nullptr);
        EXPECT_EQ(host.ShownRows().size(), c.rows) << c.count;
        EXPECT_EQ(host.Get(GSelectNamesDlg::kScrollBarID).visible, c.scrollBar) << c.count;
        EXPECT_FALSE(host.OKEnabled()) << c.count;
    }
}

TEST(SelectNamesLogic, PreselectionsOfNoNameLeaveOKDisabled)
{
    struct Case
    {
        std::vector<int32_t> chosen;
        bool okEnabled;
        std::vector<bool> flags;
    };
    // A leading -1 keeps OK off although name 1 is ticked, as the {-1, 1} row shows. A leading -5
    // has no such effect: it is dropped and name 2 enables OK.
    const Case cases[] = {
        {{}, false, {false, false, false}},
        {{-1}, false, {false, false, false}},
        {{7, 42}, false, {false, false, false}},   // outside the list: dropped
        {{-5, 2}, true, {false, false, true}},
        {{-1, 1}, false, {false, true, false}},    // the first entry decides
    };
    for (const Case& c : cases)
    {
        SelectNamesHost host;
        std::vector<cppstring> names{L"A", L"B", L"C"};
        // The table is const and Open takes a pointer the logic may write through, so each case
        // works on a copy.
        std::vector<int32_t> chosen = c.chosen;
        host.Open(&names, false, &chosen);
        EXPECT_EQ(host.OKEnabled(), c.okEnabled) << testing::PrintToString(c.chosen);
        for (size_t i = 0; i < c.flags.size(); ++i)
            EXPECT_EQ(host.logic.IsChosen(i), c.flags[i]) << testing::PrintToString(c.chosen) << " " << i;
        // Entries that match no name must not move the list either: 42 would otherwise ask for a
        // top row far past the end.
        EXPECT_EQ(host.logic.GetTopRow(), 0);
    }
}

TEST(SelectNamesLogic, TheHiddenButtonEndsWithOKAndLeavesTheListsAsTheyCame)
{
    SelectNamesHost host;
    std::vector<cppstring> names{L"A", L"B", L"C"};
    std::vector<int32_t> chosen{2};
    GSelectNamesHiddenButton hidden{L"Scan Again", false};
    host.Open(&names, false, &chosen, &hidden);
    EXPECT_TRUE(host.Get(GSelectNamesDlg::kHiddenButtonID).visible);
    EXPECT_EQ(host.Get(GSelectNamesDlg::kHiddenButtonID).text, L"Scan Again");
    // This extra tick would add A to the results if the hidden button took the path of OnOK. That
    // the lists still match their first contents below shows that it does not.
    host.UserClick(host.Row(0));
    host.UserClick(GSelectNamesDlg::kHiddenButtonID);
    // The response is the same -5 as for OK, so the pressed flag is what tells a caller that this
    // button ended the dialog and that the lists hold no new choice.
    EXPECT_TRUE(hidden.pressed);
    EXPECT_EQ(host.GetEndResponse(), -5);
    EXPECT_EQ(names, (std::vector<cppstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(chosen, std::vector<int32_t>{2});

    SelectNamesHost plain;
    std::vector<cppstring> others{L"A"};
    // With no hidden-button record passed, the button stays out of sight.
    plain.Open(&others, false, nullptr);
    EXPECT_FALSE(plain.Get(GSelectNamesDlg::kHiddenButtonID).visible);
}

TEST(SelectNamesLogic, HelpPage32HidesHelpAndAnyOtherOpensItsPage)
{
    std::vector<cppstring> opened;
    // The hook stands in for opening a page, recording the address instead. It refers to the local
    // list, so it has to be removed before this test returns.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    for (int32_t page : {32, 141})
    {
        SelectNamesHost host;
        std::vector<cppstring> names{L"A"};
        host.Open(&names, true, nullptr, nullptr, page);
        EXPECT_EQ(host.Get(kDialogHelpControl).visible, page != 32) << page;
        if (page != 32)
            host.logic.OnHelp();
    }
    SetOpenURLHook(nullptr);
    // An assertion that stops the test, as the next line reads opened[0]. One entry also shows
    // that the case with page 32 opened nothing.
    ASSERT_EQ(opened.size(), 1u);
    // Only the part of the path after its last slash is looked for, so the check does not depend
    // on how the folder is written in the address.
    EXPECT_NE(opened[0].find(GetHelpPagePath(141).substr(GetHelpPagePath(141).rfind(L'/') + 1)), cppstring::npos);
}

TEST(SelectNamesLogic, AnEmptyTitleIsNotSetAndUnderscoresStayInRows)
{
    SelectNamesHost host;
    // An earlier title is set so that an empty one being applied would show as a change.
    host.SetDialogTitle(L"before");
    std::vector<cppstring> names{L"run_1"};
    host.Open(&names, false, nullptr, nullptr, 32, cppstring());
    EXPECT_EQ(host.GetTitle(), L"before");
    // The underscore has to survive as text. GTK can read it in a label as the mark of a shortcut
    // key, which would turn run_1 into run1 with the 1 underlined.
    EXPECT_EQ(host.Get(host.Row(0)).text, L"run_1");
}

// Without a main window the dialog goes through the hook: the editor stands
// for the person, and only listed names come back.
TEST(SelectNamesFactory, WithoutAViewTheEditorChoosesAndTheListsAreRewritten)
{
    // The editor hands back {2, 9, 0, -1}. 9 and -1 name nothing in a list of three and are
    // dropped, and the rest come back in list order, so chosen is {0, 2} and names is A and C.
    std::vector<cppstring> names{L"A", L"B", L"C"};
    std::vector<int32_t> chosen{0};
    std::vector<int32_t> offered;
    SetSelectNamesDialogEditor([&](std::vector<int32_t>* edited) {
        // Copied before the list is overwritten, to show that the caller's first choice, index 0,
        // reaches the editor.
        offered = *edited;
        *edited = {2, 9, 0, -1};
    });
    {
        // The script lives in a block of its own, so its one answer covers one dialog and the
        // cancelled case below starts with a new one.
        ScriptedDialogs dialogs({kOK});
        EXPECT_TRUE(OSSelectNamesDialog(names, 32, false, L"Title", L"Pick", &chosen, nullptr));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GSelectNamesDlg");
        // The recorded text is the prompt followed by the names, one to a line.
        EXPECT_EQ(dialogs.Shown()[0].text, L"Pick\nA\nB\nC\n");
    }
    EXPECT_EQ(offered, std::vector<int32_t>{0});
    EXPECT_EQ(names, (std::vector<cppstring>{L"A", L"C"}));
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 2}));
    {
        ScriptedDialogs dialogs({kCancel});
        // The editor is still set here, yet a cancelled dialog returns false and leaves both names
        // in place.
        std::vector<cppstring> kept{L"A", L"B"};
        std::vector<int32_t> none;
        EXPECT_FALSE(OSSelectNamesDialog(kept, 32, true, L"Title", L"Pick", &none, nullptr));
        EXPECT_EQ(kept.size(), 2u);
    }
    // Replaces the editor with an empty one. The lambda refers to the local offered, so leaving it
    // in force would let a later test write to a variable that is gone.
    SetSelectNamesDialogEditor(GSelectNamesDialogEditor());
}
}  // namespace
