// The views of the graph options and of the three axis dialogs under the
// display: their places and sizes, the frame's buttons, Enter in every
// entry, and the title's symbol button.
#include "tests/gui_dialogs/AxisDialogSupport.h"

#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXDoubleYOptionsDlg.h"
#include "gui/dialogs/LXGraphCartesianOptsLiteDlg.h"
#include "gui/dialogs/LXXOptionsDlg.h"
#include "gui/dialogs/LXYOptionsDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
class GraphOptionsViews : public AxisDialogTest
{
protected:
    // The last page is static state of the dialog class. Without this reset a test could open on
    // the Axes tab because an earlier one ended there with OK.
    GraphOptionsViews() { GGraphCartesianOptsDlg::SetLastPage(0); }
    ~GraphOptionsViews() override
    {
        // The scripts capture locals of the test by reference, so one that was never used must not
        // stay behind for the next dialog.
        SetNextDialogViewScript(nullptr);
        GGraphCartesianOptsDlg::SetLastPage(0);
    }
    static void ExpectSize(Gtk::Widget& widget, int width, int height)
    {
        // This reads the size the widget asks for, not the one it was allocated, so the result
        // doesn't depend on how the window manager sizes the window.
        int w = 0, h = 0;
        widget.get_size_request(w, h);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
    }
    // The order is part of the check: Help, Cancel, OK from the start of the row. A failed count
    // leaves only this helper, and the calling test goes on.
    static void ExpectButtons(LXDialog& view)
    {
        SCOPED_TRACE(std::string(view.get_title()));
        const std::vector<Gtk::Widget*> row = ButtonRow(view);
        // The count is asserted, not just expected, because the next lines index the first three
        // entries.
        ASSERT_EQ(3u, row.size());
        EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
        EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
        EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
        // The window's default (a focused list's button takes the look of it).
        EXPECT_EQ(FindControl(view, kDialogOKControl)->gobj(), gtk_window_get_default_widget(GTK_WINDOW(view.gobj())));
    }
};

TEST_F(GraphOptionsViews, TheTabsAreLaidOutAsTheirTablesSay)
{
    // The view gets a pointer to the record, so the record is declared first and outlives it.
    SGUIGraphCartesianMultiDlgOptions record = Record();
    LXGraphCartesianOptsLiteDlg view(&record);
    view.show();
    DrainEvents();
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_SYMBOL_BUTTON_LABEL")), ReadText(view, 2082)) << "the title's symbol button shows its face";
    EXPECT_EQ("Graph Options", view.get_title());
    ExpectSize(view.GetAppearanceFixed(), 626, 326);
    ExpectSize(view.GetAxesFixed(), 626, 324);
    EXPECT_EQ("Graph Options", view.GetNotebook().get_tab_label_text(view.GetAppearanceFixed()));
    EXPECT_EQ("Axes Options", view.GetNotebook().get_tab_label_text(view.GetAxesFixed()));
    using L = GGraphCartesianOptsPanel;
    // Each entry is the id, then x, y, width and height. The title's row reads from left to right:
    // the entry covers 26 to 358, the symbol button 366 to 388, the color button 400 to 426 and
    // the color list 428 to 604, inside the tab's width of 626.
    const PlacedControl look[] = {{L::kTitleID, 26, 46, 332, 26},          {L::kInsertSymbolButtonID, 366, 46, 22, 28},
                                  {L::kTitleColorButtonID, 400, 46, 26, 24}, {L::kTitleColorComboID, 428, 46, 176, 28},
                                  {L::kShowLegendID, 44, 176, 116, 20},      {L::kShowPointProtectorsID, 302, 142, 152, 20},
                                  {L::kConnectLinesID, 302, 174, 154, 20},   {L::kBarGraphID, 302, 206, 136, 20}};
    for (const PlacedControl& p : look)
        ExpectPlaced(view, p);
    // The places on the second tab are read only after it is the showing page and the pending
    // events have run.
    view.SetCurrentPage(1);
    DrainEvents();
    using X = GGraphCartesianAxesPanel;
    // The Y controls fill the left half, up to x = 304, and the X controls start at 348. Downwards
    // on the left, the tree ends at 76 + 136 = 212, the scaling list starts at 222, and the top
    // limit ends at 282, just above the bottom limit at 288.
    const PlacedControl axes[] = {{X::kYLabelID, 70, 22, 234, 28},    {X::kYTreeID, 18, 76, 286, 136},
                                  {X::kYScalingID, 92, 222, 184, 28}, {X::kYTopID, 144, 254, 130, 28},
                                  {X::kYBottomID, 144, 288, 130, 28}, {X::kXColumnID, 392, 22, 220, 28},
                                  {X::kXRotationID, 472, 68, 56, 28}, {X::kXAllMajorTicksID, 348, 120, 256, 20},
                                  {X::kXScalingID, 426, 170, 186, 28}, {X::kXLeftID, 470, 220, 118, 28},
                                  {X::kXRightID, 470, 262, 118, 28}};
    for (const PlacedControl& p : axes)
        ExpectPlaced(view, p);
    // FindControl has to answer null for these ids. The id is streamed into the message because
    // the loop would otherwise not tell which one was found.
    for (int id : {1449, 1450, 1452, 1454, 1456, 1458, 1460, 1463, 1471, 2148, 2151, 2153, 2156, 2164})
        EXPECT_EQ(nullptr, FindControl(view, id)) << id << " is not built by this view";
    ExpectButtons(view);
    // Showing the view and changing its tab must leave no suppression open, so the count is read
    // after both.
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

TEST_F(GraphOptionsViews, TheAxisDialogsAreLaidOutAsTheirTablesSay)
{
    // One record serves all three dialogs, and each view is handed only its own axis. The blocks
    // destroy one view before the next is built.
    SGUIGraphCartesianMultiDlgOptions record = Record();
    {
        LXXOptionsDlg view(&record.xAxis);
        view.show();
        DrainEvents();
        EXPECT_EQ("X Axis Options", view.get_title());
        ExpectSize(view.GetFixed(), 340, 240);
        using I = GXOptionsDlg;
        // The two captions end at 104 + 16 = 120, four above the limit entries they belong to at
        // 124. The left entry covers 30 to 150 and the right one 180 to 300.
        const PlacedControl placed[] = {{I::kColumnID, 26, 30, 286, 28}, {I::kScalingID, 82, 72, 160, 28},
                                        {I::kLeftCaptionID, 32, 104, 116, 16}, {I::kRightCaptionID, 182, 104, 120, 16},
                                        {I::kLeftID, 30, 124, 120, 28}, {I::kRightID, 180, 124, 120, 28},
                                        {I::kRotationID, 154, 166, 56, 28}, {I::kLogID, 20, 200, 82, 20},
                                        {I::kAllMajorTicksID, 106, 200, 216, 20}};
        for (const PlacedControl& p : placed)
            ExpectPlaced(view, p);
        EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_LEFT_LABEL")), ReadText(view, I::kLeftCaptionID));
        ExpectButtons(view);
        view.hide();
    }
    {
        LXYOptionsDlg view(&record.yAxis);
        view.show();
        DrainEvents();
        EXPECT_EQ("Y-Axis Options", view.get_title());
        ExpectSize(view.GetFixed(), 438, 340);
        using I = GYOptionsDlg;
        const PlacedControl placed[] = {{I::kLabelID, 98, 28, 316, 28}, {I::kTreeID, 20, 88, 206, 236},
                                        {I::kLogID, 254, 88, 86, 20},   {I::kScalingID, 254, 138, 160, 28},
                                        {I::kTopID, 254, 196, 118, 28}, {I::kBottomID, 254, 258, 118, 28}};
        for (const PlacedControl& p : placed)
            ExpectPlaced(view, p);
        ExpectButtons(view);
        view.hide();
    }
    {
        // The right axis dialog takes the left Y axis as a second argument.
        LXDoubleYOptionsDlg view(&record.rightYAxis, &record.yAxis);
        view.show();
        DrainEvents();
        EXPECT_EQ("Right Y-Axis Options", view.get_title());
        ExpectSize(view.GetFixed(), 438, 340);
        using I = GDoubleYOptionsDlg;
        // The window is as large as that of the Y axis, but the check that turns the axis on takes
        // the top, from 8 to 28. The label therefore sits at 34 instead of 28, and the limits at
        // 204 and 266 instead of 196 and 258.
        const PlacedControl placed[] = {{I::kAxisShownID, 24, 8, 108, 20}, {I::kLabelID, 98, 34, 316, 28},
                                        {I::kTreeID, 20, 86, 206, 236},    {I::kLogID, 254, 86, 86, 20},
                                        {I::kScalingID, 254, 144, 160, 28}, {I::kTopID, 254, 204, 118, 28},
                                        {I::kBottomID, 254, 266, 118, 28}};
        for (const PlacedControl& p : placed)
            ExpectPlaced(view, p);
        // This relies on Record() leaving the right axis off: the controls are built and placed
        // all the same, but can't be used.
        EXPECT_FALSE(FindControl(view, I::kLogID)->is_sensitive()) << "the right axis is off";
        ExpectButtons(view);
        view.hide();
    }
}

// Every caption is drawn whole at the program's font: the person reads
// "Make All Values Major Ticks", not a cut end.
TEST_F(GraphOptionsViews, NoCaptionIsCut)
{
    using Strings = std::vector<std::string>;
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // With the axis off its controls are insensitive, as the layout test shows. It is turned on
    // and given a column so that the captions are measured in their working state.
    record.rightYAxis.axisOn = true;
    record.rightYAxis.columnIDs = {fPosition2->GetID()};
    // The longest name of the scaling lists.
    record.xAxis.autoscale = record.yAxis.autoscale = record.rightYAxis.autoscale = 1;
    {
        LXGraphCartesianOptsLiteDlg view(&record);
        view.show();
        DrainEvents();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the captions that were cut.
        EXPECT_EQ(Strings(), CutCaptions(view)) << "the Graph Options tab";
        view.SetCurrentPage(1);
        DrainEvents();
        EXPECT_EQ(Strings(), CutCaptions(view)) << "the Axes Options tab";
        // Another scaling row can change what the tab shows, so the captions are measured again
        // after the events have drained.
        dynamic_cast<Gtk::ComboBox*>(FindControl(view, GGraphCartesianAxesPanel::kXScalingID))->set_active(4);
        DrainEvents();
        EXPECT_EQ(Strings(), CutCaptions(view)) << "the strip chart's width";
        view.hide();
    }
    // Each row gets a new view, so no widget state is carried from one row to the next; the record
    // is shared by the three.
    for (int row : {1, 2, 4})
    {
        LXXOptionsDlg view(&record.xAxis);
        view.show();
        dynamic_cast<Gtk::ComboBox*>(FindControl(view, GXOptionsDlg::kScalingID))->set_active(row);
        DrainEvents();
        EXPECT_EQ(Strings(), CutCaptions(view)) << "X Axis Options, scaling row " << row;
        view.hide();
    }
    {
        LXYOptionsDlg view(&record.yAxis);
        view.show();
        DrainEvents();
        EXPECT_EQ(Strings(), CutCaptions(view)) << "Y-Axis Options";
        view.hide();
    }
    {
        LXDoubleYOptionsDlg view(&record.rightYAxis, &record.yAxis);
        view.show();
        DrainEvents();
        EXPECT_EQ(Strings(), CutCaptions(view)) << "Right Y-Axis Options";
        view.hide();
    }
}

// Through the real buttons: Help opens the page of the dialog (of the
// showing tab) and leaves it open; OK refused by its check keeps it open.
TEST_F(GraphOptionsViews, HelpAndARefusedOKLeaveEachDialogOpen)
{
    using X = GGraphCartesianAxesPanel;
    struct Case
    {
        const char* what;
        // All the dialog functions take the whole record, including those that edit one axis,
        // which lets one loop drive them.
        bool (*factory)(SGUIGraphCartesianMultiDlgOptions*);
        // The page to show before anything is clicked; -1 leaves the dialog as it opened.
        int tab;
        const wchar_t* page;
        int low, high;   // the entries given equal limits
    };
    // The first case shows the Graph Options tab but names the Y limits, which are on the Axes
    // tab. It therefore covers Help following the showing tab and also an OK refused for entries
    // on the tab that isn't showing.
    const Case cases[] = {
        {"Graph Options tab", OSGraphCartesianOptionsDialog, 0, L"CartGraphOptionsTab.html", X::kYBottomID, X::kYTopID},
        {"Axes Options tab", OSGraphCartesianOptionsDialog, 1, L"XY-OptionsTab.html", X::kXLeftID, X::kXRightID},
        {"X axis", OSXOptionsDialog, -1, L"XY-OptionsTab.html", GXOptionsDlg::kLeftID, GXOptionsDlg::kRightID},
        {"Y axis", OSYOptionsDialog, -1, L"XY-OptionsTab.html", GYOptionsDlg::kBottomID, GYOptionsDlg::kTopID},
        {"right Y axis", OSDoubleYOptionsDialog, -1, L"XY-OptionsTab.html", GDoubleYOptionsDlg::kBottomID,
         GDoubleYOptionsDlg::kTopID},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        record.rightYAxis.axisOn = true;
        record.rightYAxis.columnIDs = {fPosition2->GetID()};
        record.rightYAxis.autoscale = 2;
        std::vector<cppstring> opened;
        // The hook keeps the address in place of the real opening, and answers 1. It refers to the
        // list of this round, so it is taken away again before the round ends.
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 1;
        });
        // The states are noted inside the script and judged after the call, once the dialog has
        // ended.
        bool openAfterHelp = false, openAfterRefusal = false;
        std::vector<cppstring> told;
        SetNextDialogViewScript([&](LXDialog& view) {
            if (c.tab >= 0)
            {
                dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(c.tab);
                DrainEvents();
            }
            Click(view, kDialogHelpControl);
            DrainEvents();
            openAfterHelp = view.get_visible();
            // Both limits become 4, so the range is empty and the check on OK must refuse it.
            Type(view, c.low, "4");
            Type(view, c.high, "4");
            {
                // This catches the message that the refused OK puts up. It lives only in this
                // block, so the texts are copied out before it is gone.
                ScriptedDialogs dialogs;
                EndWithOK(view);
                told = Texts(dialogs);
            }
            DrainEvents();
            openAfterRefusal = view.get_visible();
            // The refused OK left the dialog open, so it still has to be ended here or the call
            // below would not return. Cancel is also why that call answers false.
            EndWithCancel(view);
        });
        EXPECT_FALSE(c.factory(&record));
        SetOpenURLHook(nullptr);
        EXPECT_TRUE(openAfterHelp);
        // Exactly one page may have been opened, and the assert guards the use of opened[0] on the
        // next line.
        ASSERT_EQ(1u, opened.size());
        EXPECT_NE(cppstring::npos, opened[0].find(c.page)) << ConvertWideToUTF8(opened[0]);
        // Comparing whole lists demands one message and no second one, besides the right text.
        EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_BAD_AXISMINMAX")}, told);
        EXPECT_TRUE(openAfterRefusal);
    }
}

TEST_F(GraphOptionsViews, EnterInEveryEntryPressesOK)
{
    using L = GGraphCartesianOptsPanel;
    using X = GGraphCartesianAxesPanel;
    struct Case
    {
        bool (*factory)(SGUIGraphCartesianMultiDlgOptions*);
        int entry;
        int tab;
    };
    // Entries on the second tab carry tab 1, because a key press needs the entry showing. The axis
    // dialogs take -1.
    const Case cases[] = {
        {OSGraphCartesianOptionsDialog, L::kTitleID, 0},  {OSGraphCartesianOptionsDialog, X::kYLabelID, 1},
        {OSGraphCartesianOptionsDialog, X::kYTopID, 1},   {OSGraphCartesianOptionsDialog, X::kYBottomID, 1},
        {OSGraphCartesianOptionsDialog, X::kXLeftID, 1},  {OSGraphCartesianOptionsDialog, X::kXRightID, 1},
        {OSXOptionsDialog, GXOptionsDlg::kLeftID, -1},    {OSXOptionsDialog, GXOptionsDlg::kRightID, -1},
        {OSYOptionsDialog, GYOptionsDlg::kLabelID, -1},   {OSYOptionsDialog, GYOptionsDlg::kTopID, -1},
        {OSYOptionsDialog, GYOptionsDlg::kBottomID, -1},  {OSDoubleYOptionsDialog, GDoubleYOptionsDlg::kLabelID, -1},
        {OSDoubleYOptionsDialog, GDoubleYOptionsDlg::kTopID, -1},
        {OSDoubleYOptionsDialog, GDoubleYOptionsDlg::kBottomID, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        // The right axis is on and has a column, since its entries are insensitive otherwise and
        // could not take the key.
        record.rightYAxis.axisOn = true;
        record.rightYAxis.columnIDs = {fPosition2->GetID()};
        SetNextDialogViewScript([&](LXDialog& view) {
            // The main window counts the dialog while the script runs; the count has to be back at
            // 0 after the call.
            EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
            if (c.tab >= 0)
            {
                dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(c.tab);
                DrainEvents();
            }
            // The response signal tells whether Enter ended the dialog, whatever button it went
            // to.
            bool responded = false;
            view.signal_response().connect([&](int) { responded = true; });
            PressReturnIn(*FindControl(view, c.entry));
            DrainEvents();
            // If Enter did nothing, Cancel ends the dialog so that the test fails on the false
            // answer instead of waiting forever.
            if (!responded)
                EndWithCancel(view);
        });
        ScriptedDialogs dialogs;
        EXPECT_TRUE(c.factory(&record));
        // The record was left as it came, so OK must pass its checks without a message.
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(GraphOptionsViews, TheSymbolButtonInsertsIntoTheTitleAtItsCursorAndTheTitleApplies)
{
    // The symbol button's popup and its actions belong to the menu manager, so one has to exist
    // before the button is clicked.
    LXMenuManager menus;
    SGUIGraphCartesianMultiDlgOptions record = Record();
    record.title = L"vt";
    // The title starts as not set, so a true value at the end can only have come from OK.
    record.titleSet = false;
    bool result = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        void* w = view.GetPlatformWindow();
        OSSetControlText(w, GGraphCartesianOptsPanel::kTitleID, L"vt");
        // A selection from 1 to 1 is a bare cursor between the v and the t, so the symbol has to
        // land between them and replace nothing.
        OSSetEditSelection(w, GGraphCartesianOptsPanel::kTitleID, 1, 1);
        Click(view, GGraphCartesianOptsPanel::kInsertSymbolButtonID);
        ASSERT_TRUE(menus.GetFloatingActions());
        Glib::RefPtr<Gtk::Action> action = menus.GetFloatingActions()->get_action("float_2");
        ASSERT_TRUE(action);
        // The menu is taken down first because an open popup holds the input grab. The action is
        // then run directly, as choosing the item would.
        menus.GetFloatingMenu()->popdown();
        action->activate();
        DrainEvents();
        EndWithOK(view);
    });
    ScriptedDialogs dialogs;
    result = OSGraphCartesianOptionsDialog(&record);
    EXPECT_TRUE(result);
    // The offset matches the action: float_2 stands for the string two after IDSX_INSERT_SYMBOL01,
    // the third in a row counted from 0. The title must become v, that symbol, t.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    EXPECT_EQ(L"v" + symbol + L"t", record.title);
    EXPECT_TRUE(record.titleSet);
}

TEST_F(GraphOptionsViews, CancelAndTheWindowManagersCloseAnswerFalseAndOKOnTheAxesTabIsRemembered)
{
    // The rounds are 0 for Cancel, 1 for the window manager's close and 2 for OK. OK comes last
    // because the check after the loop needs the page it leaves behind.
    for (int how = 0; how < 3; ++how)
    {
        SCOPED_TRACE(how);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        SetNextDialogViewScript([&](LXDialog& view) {
            dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
            if (how == 0)
                EndWithCancel(view);
            else if (how == 1)
                CloseByWindowManager(view);
            else
                EndWithOK(view);
        });
        ScriptedDialogs dialogs;
        EXPECT_EQ(how == 2, OSGraphCartesianOptionsDialog(&record));
        // Every round ends with the Axes tab showing, yet only OK may store it: the first two
        // rounds must still read 0.
        EXPECT_EQ(how == 2 ? 1 : 0, GGraphCartesianOptsDlg::GetLastPage());
    }
    // Starting at -1 tells a script that never ran from a dialog that opened on page 0.
    int shown = -1;
    SGUIGraphCartesianMultiDlgOptions record = Record();
    SetNextDialogViewScript([&](LXDialog& view) {
        // No page is chosen here, so the 1 comes from the OK of the last round.
        shown = dynamic_cast<LXTabbedDialog&>(view).GetCurrentPage();
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSGraphCartesianOptionsDialog(&record));
    EXPECT_EQ(1, shown);
}
}   // namespace
