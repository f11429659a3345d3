// The user parameters view and the parameter control options view under
// the display: their places, their symbol menus and scroll bar, and runs
// through their factories worked by the views' own controls.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GConstantOptsDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXConstantOptsDlg.h"
#include "gui/dialogs/LXEditMathConstantsDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using ParamView = GEditMathConstantsDlg;
using ControlView = GConstantOptsDlg;

// Makes p0, p1 and so on, each with its index as value, so the name read in a row tells which
// parameter the row shows. A count of 0 gives an empty list.
std::vector<GUserParameter> NumberedParameters(int count)
{
    std::vector<GUserParameter> list;
    for (int i = 0; i < count; ++i)
    {
        GUserParameter p;
        p.Name = L"p" + ConvertLongToString(i);
        p.Value = i;
        list.push_back(p);
    }
    return list;
}

// False for a missing control as well as a hidden one. get_visible reports the widget's own flag,
// whether or not its window is shown, so this also works before view.show().
bool Shown(LXDialog& view, int id)
{
    Gtk::Widget* widget = FindControl(view, id);
    return widget != nullptr && widget->get_visible();
}

// The person types into the entry: it holds the focus first.
void TypeAsPerson(LXDialog& view, int id, const char* text)
{
    // The result is used unchecked, so the ID must belong to a control of this view.
    FindControl(view, id)->grab_focus();
    Type(view, id, text);
}

class UserParameterViews : public testing::Test
{
protected:
    // The scripts hold references to locals of their test. One that was never run must not be left
    // for the next dialog, when those locals are gone.
    ~UserParameterViews() override { SetNextDialogViewScript(nullptr); }
    ScopedAppBrain fBrain;
};

TEST_F(UserParameterViews, TheParametersViewPlacesItsControls)
{
    // Seven parameters are two more than the five rows, so the scroll bar has to be visible, as
    // checked below.
    std::vector<GUserParameter> list = NumberedParameters(7);
    LXEditMathConstantsDlg view(list);
    EXPECT_EQ("User Parameters", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(792, width);
    EXPECT_EQ(282, height);
    ExpectPlaced(view, {ParamView::kAddButtonID, 18, 236, 60, 28});
    ExpectPlaced(view, {ParamView::kScrollBarID, 752, 60, 20, 156});
    for (int r = 0; r < ParamView::kRowCount; ++r)
    {
        const ParamView::RowControlIDs ids = ParamView::RowIDs(r);
        // The rows are 32 apart: 62 for the first and 190 for the fifth, which leaves 4 between
        // entries 28 high. The places combo sits 2 lower and the check box 8 lower than the rest
        // of its row.
        const int y = 62 + 32 * r;
        ExpectPlaced(view, {ids.name, 16, y, 260, 28});
        ExpectPlaced(view, {ids.value, 278, y, 112, 28});
        ExpectPlaced(view, {ids.units, 392, y, 56, 30});
        ExpectPlaced(view, {ids.symbol, 452, y, 24, 28});
        ExpectPlaced(view, {ids.places, 486, y + 2, 50, 28});
        ExpectPlaced(view, {ids.increment, 544, y, 100, 28});
        ExpectPlaced(view, {ids.editable, 654, y + 8, 32, 16});
        ExpectPlaced(view, {ids.remove, 686, y, 60, 28});
        // Return in a name entry therefore sets off the default button, OK; the test with the bad
        // name depends on it.
        EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, ids.name))->get_activates_default());
    }
    // The symbol buttons' IDs go up by 4 from row to row, not by 1.
    EXPECT_EQ(2082, ParamView::RowIDs(0).symbol);
    EXPECT_EQ(2086, ParamView::RowIDs(1).symbol);
    EXPECT_TRUE(Shown(view, ParamView::kScrollBarID));
    view.show();
    DrainEvents();
    const std::vector<Gtk::Widget*> buttons = ButtonRow(view);
    ASSERT_EQ(3u, buttons.size());
    // As every dialog of the program shows them.
    EXPECT_EQ(FindControl(view, kDialogHelpControl), buttons[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), buttons[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), buttons[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
}

// The symbol button of every row shows a symbol and says it fills the units.
TEST_F(UserParameterViews, TheSymbolButtonOfEachRowShowsASymbolAndTellsWhatItDoes)
{
    // As many parameters as rows, so no row is left empty.
    std::vector<GUserParameter> list = NumberedParameters(5);
    LXEditMathConstantsDlg view(list);
    view.show();
    DrainEvents();
    for (int r = 0; r < ParamView::kRowCount; ++r)
        ExpectSymbolButtonFace(view, ParamView::RowIDs(r).symbol, L"IDSX_SYMBOL_BUTTON_UNITS_TIP");
}

TEST_F(UserParameterViews, TheSymbolButtonOfEachRowFillsThatRowsUnits)
{
    // A manager that already exists is used as it is. Otherwise one is made for this test and
    // deleted at its end; menus is asked for only after that, so that it finds the new one.
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    LXMenuManager* menus = GetMenuManager();
    std::vector<GUserParameter> list = NumberedParameters(5);
    // The symbols lie one after another in the string table, so the offset of 2 from the first
    // belongs to the action "float_2" activated below.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    SetNextDialogViewScript([&](LXDialog& view) {
        for (int r = 0; r < ParamView::kRowCount; ++r)
        {
            Click(view, ParamView::RowIDs(r).symbol);
            ASSERT_TRUE(menus->GetFloatingActions()) << r;
            Glib::RefPtr<Gtk::Action> action = menus->GetFloatingActions()->get_action("float_2");
            ASSERT_TRUE(action) << r;
            // The action is activated directly and not picked from the menu, so the open menu is
            // taken down first.
            if (menus->GetFloatingMenu() != nullptr)
                menus->GetFloatingMenu()->popdown();
            action->activate();
            // The entry read is 1981 for the first row and 1985 for the fifth. Reading it inside
            // the loop shows that the symbol went to the row whose button was clicked.
            EXPECT_EQ(ConvertWideToUTF8(symbol), ReadText(view, 1981 + r)) << r;
        }
        EndWithOK(view);
    });
    ASSERT_TRUE(OSEditMathConstantsDialog(&list));
    for (const GUserParameter& p : list)
        EXPECT_EQ(symbol, p.Units) << p.Name;
}

TEST_F(UserParameterViews, TheScrollBarMovesTheRowsAndKeepsWhatWasTyped)
{
    std::vector<GUserParameter> list = NumberedParameters(7);
    SetNextDialogViewScript([&](LXDialog& view) {
        // Typed into p0, which the next steps scroll out of sight and back.
        TypeAsPerson(view, ParamView::RowIDs(0).value, "42");
        Gtk::Widget* bar = FindControl(view, ParamView::kScrollBarID);
        gboolean handled = FALSE;
        // This is the signal GTK sends when a person moves the bar. A handler that answers TRUE
        // has dealt with the move itself, and GTK then does not apply its own.
        g_signal_emit_by_name(bar->gobj(), "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
        EXPECT_TRUE(handled);
        // The controls stay where they are and the parameters move through them: after one step
        // the first row shows p1.
        EXPECT_EQ("p1", ReadText(view, ParamView::RowIDs(0).name));
        // A jump far past the end is limited to 7 - 5 = 2, so p2 is the last parameter that can be
        // in the first row.
        g_signal_emit_by_name(bar->gobj(), "change-value", GTK_SCROLL_JUMP, 99.0, &handled);
        EXPECT_EQ("p2", ReadText(view, ParamView::RowIDs(0).name)) << "the bar stops at n - 5";
        g_signal_emit_by_name(bar->gobj(), "change-value", GTK_SCROLL_JUMP, 0.0, &handled);
        // The number survived the scrolling but not the typed text: it is written anew with three
        // decimals.
        EXPECT_EQ("42.000", ReadText(view, ParamView::RowIDs(0).value));
        EndWithOK(view);
    });
    ASSERT_TRUE(OSEditMathConstantsDialog(&list));
    EXPECT_EQ(42.0, list[0].Value);
}

TEST_F(UserParameterViews, CancelTheCloseAndAnUnchangedOKLeaveTheListAsItWas)
{
    const std::vector<GUserParameter> before = NumberedParameters(3);
    // 0 is Cancel, 1 the window manager's close and 2 an OK with nothing changed.
    for (int ending = 0; ending < 3; ++ending)
    {
        std::vector<GUserParameter> list = before;
        SetNextDialogViewScript([&](LXDialog& view) {
            if (ending == 2)
            {
                // Even OK makes the factory answer false when nothing was changed, so true tells
                // the caller that the list has new contents.
                EndWithOK(view);
                return;
            }
            // Adding, removing and typing together show that the dialog does not work on the
            // caller's list before OK.
            Click(view, ParamView::kAddButtonID);
            Click(view, ParamView::RowIDs(0).remove);
            TypeAsPerson(view, ParamView::RowIDs(0).value, "9");
            if (ending == 0)
                EndWithCancel(view);
            else
                CloseByWindowManager(view);
        });
        EXPECT_FALSE(OSEditMathConstantsDialog(&list)) << ending;
        // The sizes must agree before the loop uses the same index in both lists.
        ASSERT_EQ(before.size(), list.size()) << ending;
        for (size_t i = 0; i < list.size(); ++i)
        {
            EXPECT_EQ(before[i].Name, list[i].Name);
            EXPECT_EQ(before[i].Value, list[i].Value);
        }
    }
}

TEST_F(UserParameterViews, EnterInABadNameRunsOKWhichKeepsTheDialogOpen)
{
    std::vector<GUserParameter> list = NumberedParameters(2);
    ScriptedDialogs messages;
    bool stillOpen = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        TypeAsPerson(view, ParamView::RowIDs(1).name, "1x");
        // Return goes by way of the default button and so through the same check as a click on OK.
        // "1x" is refused.
        PressReturnIn(*FindControl(view, ParamView::RowIDs(1).name));
        DrainEvents();
        // Kept in a local because the view can no longer be asked once the factory has returned.
        stillOpen = view.get_visible();
        TypeAsPerson(view, ParamView::RowIDs(1).name, "x1");
        EndWithOK(view);
    });
    ASSERT_TRUE(OSEditMathConstantsDialog(&list));
    EXPECT_TRUE(stillOpen);
    // Exactly one message: the first OK was refused, and the second, with "x1", went through.
    ASSERT_EQ(1u, messages.Shown().size());
    // The message has a placeholder in its text, which is replaced by the name as typed.
    EXPECT_EQ(ReplaceAll(S(L"IDSX_CONSTANT_NAME_BAD"), S(L"IDSX_CONSTANT_NAME_BAD_SUB"), L"1x"),
              messages.Shown()[0].text);
    EXPECT_EQ(L"x1", list[1].Name);
}

TEST_F(UserParameterViews, TheControlOptionsViewPlacesItsControls)
{
    GDocument* document = fBrain.Get()->GetDocument();
    GUserParameter k;
    k.Name = L"k";
    k.Value = 3;
    // The options carry just the name, so the document needs a parameter called k from which the
    // view can take the value.
    document->UserParameters = {k};
    SGUIConstantDlgOptions options;
    options.name = L"k";
    LXConstantOptsDlg view(&options);
    EXPECT_EQ("Parameter Control Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(438, width);
    EXPECT_EQ(332, height);
    const PlacedControl placed[] = {
        {ControlView::kParameterComboID, 18, 36, 228, 28},      {ControlView::kEditParametersButtonID, 270, 36, 146, 28},
        {ControlView::kValueEntryID, 18, 96, 228, 28},          {ControlView::kPlacesComboID, 250, 96, 50, 28},
        {ControlView::kIncrementEntryID, 302, 96, 116, 28},     {ControlView::kFontButtonID, 24, 162, 390, 28},
        {ControlView::kTextLabelID, 20, 258, 88, 16},           {ControlView::kTextColorButtonID, 112, 252, 26, 24},
        {ControlView::kTextColorComboID, 142, 252, 272, 28},    {ControlView::kBackgroundLabelID, 20, 292, 88, 16},
        {ControlView::kBackgroundButtonID, 112, 286, 26, 24},   {ControlView::kBackgroundComboID, 142, 286, 272, 28},
    };
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // The value shows as "3" here, without the decimals that the parameters view writes after 42.
    EXPECT_EQ("3", ReadText(view, ControlView::kValueEntryID));
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
}

TEST_F(UserParameterViews, TheControlOptionsFactoryAppliesOnlyOnOK)
{
    GDocument* document = fBrain.Get()->GetDocument();
    GUserParameter k;
    k.Name = L"k";
    k.Value = 3;
    k.NumPlaces = 1;
    k.Increment = 0.5;
    document->UserParameters = {k};
    // Starts the count at zero, so the check at the end covers the two dialog runs alone.
    fBrain.Get()->ClearUndoHistory();
    // Both rounds do the same to the controls and differ only in how they end; the options are
    // made anew in each, so nothing carries over.
    for (bool ok : {false, true})
    {
        SGUIConstantDlgOptions options;
        options.name = L"k";
        options.applyBackground = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, ControlView::kBackgroundComboID));
            // Row 0 is the transparent background. Choosing it decides a setting that was mixed,
            // so after OK both applyBackground and transparent are true, while after Cancel both
            // are false.
            combo->set_active(0);
            if (ok)
                EndWithOK(view);
            else
                EndWithCancel(view);
        });
        EXPECT_EQ(ok, OSConstantOptionsDialog(&options));
        EXPECT_EQ(ok, options.applyBackground);
        EXPECT_EQ(ok, options.transparent);
    }
    // This also holds for the round ended with OK: the options of the control changed, but not the
    // parameter in the document.
    EXPECT_EQ(0u, fBrain.Get()->GetUndoCount()) << "no parameter changed";
}
}   // namespace
