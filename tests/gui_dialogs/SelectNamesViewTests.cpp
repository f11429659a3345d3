// The select-names view under the display: its controls, packing and
// buttons, and runs through the factory worked by the view's own controls.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "gui/dialogs/LXSelectNamesDialog.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Supplies the application brain that the main window and dialogs run under. The first test builds
// the view directly to inspect it; the others go through OSSelectNamesDialog, with a script
// registered beforehand that works the view while the call is waiting.
class SelectNamesView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

// Radio rows and check rows have separate ID ranges, and a view registers only the range of its
// mode. Passing the opposite mode gives IDs that must not be found.
int RowID(bool single, int row)
{
    return (single ? GSelectNamesDlg::kFirstRadioRowID : GSelectNamesDlg::kFirstCheckRowID) + row;
}

// A missing control also reads as off, so a false result alone does not prove that the row exists.
bool Active(LXDialog& view, int id)
{
    auto* button = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id));
    return button != nullptr && button->get_active();
}

// Looks at the widget's own visible flag, which can be read before the view is shown. A missing
// control counts as hidden.
bool Visible(LXDialog& view, int id)
{
    Gtk::Widget* widget = FindControl(view, id);
    return widget != nullptr && widget->get_visible();
}

// Every widget of that kind inside the container, depth first.
template <class Kind> void Collect(Gtk::Widget* widget, std::vector<Kind*>* found)
{
    // The starting widget is tested as well, and a match is still searched for more, since buttons
    // are containers too.
    if (auto* kind = dynamic_cast<Kind*>(widget))
        found->push_back(kind);
    if (auto* container = dynamic_cast<Gtk::Container*>(widget))
        for (Gtk::Widget* child : container->get_children())
            Collect(child, found);
}

// The children of a box in the order they were packed.
std::vector<Gtk::Widget*> PackingOrder(Gtk::Box* box)
{
    std::vector<Gtk::Widget*> widgets;
    // Walks the box's own child list, because GTK's usual enumeration returns children packed at
    // the end in reverse. Wrapping gives back the existing C++ object, so the pointers can be
    // compared with those from FindControl.
    for (GList* item = GTK_BOX(box->gobj())->children; item != nullptr; item = item->next)
        widgets.push_back(Glib::wrap(static_cast<GtkBoxChild*>(item->data)->widget));
    return widgets;
}

// The scroll bar moved one row down as its arrow moves it.
void ScrollOneRowDown(LXDialog& view)
{
    Gtk::Widget* bar = FindControl(view, GSelectNamesDlg::kScrollBarID);
    ASSERT_NE(bar, nullptr);
    gboolean handled = FALSE;
    // The value passed is 0, yet the scrolling test goes from row 5 to row 6: the step type
    // decides the move, not the value.
    g_signal_emit_by_name(bar->gobj(), "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
}

TEST_F(SelectNamesView, TheViewPacksItsControlsAndButtons)
{
    for (bool single : {false, true})
    {
        SCOPED_TRACE(single ? "single choice" : "multiple choice");
        std::vector<cppstring> names{L"Run_1: Time", L"B", L"C"};
        // Row 1 is preselected in both modes, row 2 only where several names may be chosen.
        std::vector<int32_t> chosen = single ? std::vector<int32_t>{1} : std::vector<int32_t>{1, 2};
        LXSelectNamesDialog view(names, 32, single, L"Statistics", L"Choose the _columns:", &chosen, nullptr);
        EXPECT_EQ(view.get_title(), "Statistics");
        // The underscore must come through as text and not vanish as a mnemonic mark.
        EXPECT_EQ(ReadText(view, GSelectNamesDlg::kInstructionsLabelID), "Choose the _columns:");
        EXPECT_EQ(view.GetSuppressionCount(), 0);
        // Only the rows of the mode are registered; a row shows its name as it is.
        for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
        {
            // Every row of the mode is registered even without a name to show; rows 3 and up are
            // merely hidden.
            EXPECT_NE(FindControl(view, RowID(single, row)), nullptr) << row;
            EXPECT_EQ(FindControl(view, RowID(!single, row)), nullptr) << row;
            EXPECT_EQ(Visible(view, RowID(single, row)), row < 3) << row;
        }
        auto* first = dynamic_cast<Gtk::Button*>(FindControl(view, RowID(single, 0)));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->get_label(), "Run_1: Time");
        // With underlining on, the underscore in "Run_1" would be swallowed and the next character
        // turned into a mnemonic.
        EXPECT_FALSE(first->get_use_underline());
        EXPECT_EQ(dynamic_cast<Gtk::RadioButton*>(first) != nullptr, single);
        // Filling the rows reached no handler: the preselection stands.
        for (int row = 0; row < 3; ++row)
        {
            const bool preselected = row == 1 || (row == 2 && !single);
            // The logic's choice and the button's state are checked separately, so neither can
            // drift from the other unnoticed.
            EXPECT_EQ(view.GetLogic().IsChosen(size_t(row)), preselected) << row;
            EXPECT_EQ(Active(view, RowID(single, row)), preselected) << row;
        }
        // Three names need no scrolling, and the null last argument means there is no extra button
        // to show.
        EXPECT_FALSE(Visible(view, GSelectNamesDlg::kScrollBarID));
        EXPECT_FALSE(Visible(view, GSelectNamesDlg::kHiddenButtonID));
        EXPECT_FALSE(Visible(view, kDialogHelpControl));

        // Help, Cancel and OK each packed at the end, in that order; OK the default.
        const std::vector<Gtk::Widget*> actions = PackingOrder(view.get_action_area());
        EXPECT_EQ(actions, (std::vector<Gtk::Widget*>{FindControl(view, kDialogHelpControl),
                                                      FindControl(view, kDialogCancelControl),
                                                      FindControl(view, kDialogOKControl)}));
        for (Gtk::Widget* button : actions)
        {
            // The flags and the pack type start as the opposite of what is expected, so values
            // left unwritten would fail.
            gboolean expand = FALSE, fill = FALSE;
            guint padding = 1;
            GtkPackType pack = GTK_PACK_START;
            gtk_box_query_child_packing(GTK_BOX(view.get_action_area()->gobj()), button->gobj(), &expand, &fill,
                                        &padding, &pack);
            EXPECT_EQ(pack, GTK_PACK_END);
            EXPECT_TRUE(expand && fill);
        }
        EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
        // The content: instructions, the rows beside the scroll bar, the hidden button.
        std::vector<Gtk::Widget*> content = view.get_vbox()->get_children();
        // At least three, not exactly three, because a GTK dialog keeps its action area in the
        // same box.
        ASSERT_GE(content.size(), 3u);
        EXPECT_EQ(content[0], FindControl(view, GSelectNamesDlg::kInstructionsLabelID));
        EXPECT_EQ(content[2], FindControl(view, GSelectNamesDlg::kHiddenButtonID));
        EXPECT_EQ(FindControl(view, GSelectNamesDlg::kScrollBarID)->get_parent(), content[1]);

        // The ninth radio button is in no container: releasing the rows
        // leaves every shown row off.
        std::vector<Gtk::RadioButton*> radios;
        Collect(&view, &radios);
        // Eight is the number of rows. The search covers the whole view, so a ninth button packed
        // anywhere in it would be counted.
        EXPECT_EQ(radios.size(), single ? 8u : 0u);
        if (single)
        {
            // A radio group keeps one button on, so the rows can all be off only if a button
            // outside them takes over the state. Row 1 was on until this call.
            view.SetDummyRadioButton(RowID(true, 1));
            for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
                EXPECT_FALSE(Active(view, RowID(true, row))) << row;
        }
        // Building the view leaves the caller's list whole; only a run ended by OK cuts it down.
        EXPECT_EQ(names.size(), 3u);
    }
}

TEST_F(SelectNamesView, TickingTwoNamesAndOKReturnsThem)
{
    std::vector<cppstring> names{L"A", L"B", L"C", L"D"};
    std::vector<int32_t> chosen;
    // Both start as the reverse of the expected answers, so a script that never ran cannot pass.
    bool okAtStart = true, okAfterTick = false;
    int openDialogs = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        openDialogs = GetMainWindow()->GetOpenDialogCount();
        okAtStart = FindControl(view, kDialogOKControl)->is_sensitive();
        // The first tick alone must enable OK.
        Click(view, RowID(false, 1));
        okAfterTick = FindControl(view, kDialogOKControl)->is_sensitive();
        Click(view, RowID(false, 3));
        EndWithOK(view);
    });
    EXPECT_TRUE(OSSelectNamesDialog(names, 32, false, L"Integral", L"Pick", &chosen, nullptr));
    EXPECT_EQ(openDialogs, 1);
    EXPECT_FALSE(okAtStart);
    EXPECT_TRUE(okAfterTick);
    // On OK the list of names is replaced by the chosen ones, while the other list gives their
    // positions in the original list: B and D were at 1 and 3.
    EXPECT_EQ(names, (std::vector<cppstring>{L"B", L"D"}));
    EXPECT_EQ(chosen, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST_F(SelectNamesView, ASingleChoiceKeepsTheLastClickedRadio)
{
    std::vector<cppstring> names{L"A", L"B", L"C", L"D"};
    std::vector<int32_t> chosen;
    std::vector<bool> shown;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, RowID(true, 1));
        Click(view, RowID(true, 2));
        // Clicking the radio that is already on must leave it on, not clear the choice.
        Click(view, RowID(true, 2));
        for (int row = 0; row < 4; ++row)
            shown.push_back(Active(view, RowID(true, row)));
        EndWithOK(view);
    });
    EXPECT_TRUE(OSSelectNamesDialog(names, 32, true, L"Curve Fit", L"Pick", &chosen, nullptr));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(names, std::vector<cppstring>{L"C"});
    EXPECT_EQ(chosen, std::vector<int32_t>{2});
}

TEST_F(SelectNamesView, ScrollingMovesTheRowsAndKeepsTheChoices)
{
    std::vector<cppstring> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(L"Name " + std::to_wstring(i));
    // Name 12 lies beyond the first eight rows, so the view must open scrolled down to it.
    std::vector<int32_t> chosen{12};
    std::string lastRowAtStart, firstRowAfter;
    int topAtStart = -1, topAfter = -1;
    bool scrollShown = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        // The logic object is reached through the concrete view; the cast throws if the factory
        // made a different kind.
        auto& logic = dynamic_cast<LXSelectNamesDialog&>(view).GetLogic();
        scrollShown = Visible(view, GSelectNamesDlg::kScrollBarID);
        topAtStart = logic.GetTopRow();
        lastRowAtStart = dynamic_cast<Gtk::Button*>(FindControl(view, RowID(false, 7)))->get_label();
        ScrollOneRowDown(view);
        topAfter = logic.GetTopRow();
        firstRowAfter = dynamic_cast<Gtk::Button*>(FindControl(view, RowID(false, 0)))->get_label();
        // The top row now stands for index 6, so the click must add 6 and not 0.
        Click(view, RowID(false, 0));   // name 6
        EndWithOK(view);
    });
    EXPECT_TRUE(OSSelectNamesDialog(names, 32, false, L"Statistics", L"Pick", &chosen, nullptr));
    EXPECT_TRUE(scrollShown);
    // The preselected name lands on the last of the eight rows: 12 - 7 = 5 at the top. One step
    // down then makes it 6.
    EXPECT_EQ(topAtStart, 5);
    EXPECT_EQ(lastRowAtStart, "Name 12");
    EXPECT_EQ(topAfter, 6);
    EXPECT_EQ(firstRowAfter, "Name 6");
    // Index 12 was chosen before the run and 6 during it, yet they come back in list order.
    EXPECT_EQ(chosen, (std::vector<int32_t>{6, 12}));
}

TEST_F(SelectNamesView, CancelClosingAndTheHiddenButtonLeaveTheListsAsTheyCame)
{
    // Each way of ending the dialog, with the result and pressed flag it must give. The hidden
    // button also returns true, so a caller has to look at pressed before treating the lists as a
    // choice.
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> end;
        bool result, pressed;
    };
    const Case cases[] = {
        {"Cancel", [](LXDialog& v) { EndWithCancel(v); }, false, false},
        {"closed", [](LXDialog& v) { CloseByWindowManager(v); }, false, false},
        {"hidden button", [](LXDialog& v) { Click(v, GSelectNamesDlg::kHiddenButtonID); }, true, true},
    };
    for (const Case& c : cases)
    {
        std::vector<cppstring> names{L"A", L"B", L"C"};
        std::vector<int32_t> chosen{0};
        GSelectNamesHiddenButton hidden{L"Scan Again", false};
        std::string label;
        SetNextDialogViewScript([&](LXDialog& view) {
            label = dynamic_cast<Gtk::Button*>(FindControl(view, GSelectNamesDlg::kHiddenButtonID))->get_label();
            EXPECT_TRUE(Visible(view, GSelectNamesDlg::kHiddenButtonID));
            // Ticks a second name first, so there is a pending change that must not reach the
            // caller's lists.
            Click(view, RowID(false, 2));
            c.end(view);
        });
        EXPECT_EQ(OSSelectNamesDialog(names, 130, false, L"Zero", L"Pick", &chosen, &hidden), c.result) << c.what;
        EXPECT_EQ(hidden.pressed, c.pressed) << c.what;
        EXPECT_EQ(label, "Scan Again");
        EXPECT_EQ(names, (std::vector<cppstring>{L"A", L"B", L"C"})) << c.what;
        EXPECT_EQ(chosen, std::vector<int32_t>{0}) << c.what;
    }
}

TEST_F(SelectNamesView, AnEmptyListOpensWithOKDisabledAndHelpShownForItsPage)
{
    std::vector<cppstring> names;
    // No index is valid for an empty list: 0 and 3 are past its end and -1 is negative. The view
    // must open in spite of them.
    std::vector<int32_t> chosen{0, -1, 3};
    bool ok = true, help = false;
    // Starts at -1, so a script that never ran is not mistaken for one that counted no visible
    // rows.
    int rows = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        ok = FindControl(view, kDialogOKControl)->is_sensitive();
        help = Visible(view, kDialogHelpControl);
        rows = 0;
        for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
            rows += Visible(view, RowID(true, row)) ? 1 : 0;
        // The dialog must still be visible after this, and only the Cancel below ends it, which is
        // why the factory returns false.
        EndWithOK(view);   // refused while disabled
        EXPECT_TRUE(view.get_visible());
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSSelectNamesDialog(names, 141, true, L"", L"Pick", &chosen, nullptr));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(help);
    EXPECT_EQ(rows, 0);
}
}  // namespace
