// The dialog widgets on screen: the data-set tree's clicks and expanders,
// the tri-state check's mixed look, the colour button's colour and a tabbed
// view's pages.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Each test starts with the same two data sets, each holding one single-value column. The id lists
// run in step, so fColumns[1] is the column inside fDataSets[1], and rows are addressed by these
// ids throughout.
class DialogWidgets : public testing::Test
{
protected:
    DialogWidgets()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        for (int i = 0; i < 2; ++i)
        {
            // The two names count from different bases: i = 0 gives "Run 1" with column "X0", i =
            // 1 gives "Run 2" with "X1".
            GDataSet* set = world->NewDataSet(L"Run " + ConvertLongToString(i + 1));
            fDataSets.push_back(set->GetID());
            fColumns.push_back(AddNamedColumn(set, L"X" + ConvertLongToString(i), {1.0})->GetID());
        }
    }

    // A press of button 1 at the middle of the row's cell in that column.
    static void PressOn(LXWidgetTree& tree, uint32_t id, int viewColumn)
    {
        Gtk::TreeModel::iterator row;
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(tree.FindRow(id, &row));
        Gdk::Rectangle cell;
        // GTK gives a row that is not displayed a cell area of no height at y 0. A column's row
        // must therefore be expanded and the events drained before it is pressed.
        tree.GetTreeView().get_cell_area(tree.GetStore()->get_path(row), *tree.GetTreeView().get_column(viewColumn),
                                         cell);
        GdkEventButton press{};
        press.type = GDK_BUTTON_PRESS;
        press.button = 1;
        press.x = cell.get_x() + cell.get_width() / 2;
        press.y = cell.get_y() + cell.get_height() / 2;
        // The event goes straight to the tree's handler, not through a window. Only the fields set
        // above carry anything, the rest are zero.
        tree.OnTreeEvent(reinterpret_cast<GdkEvent*>(&press));
    }

    ScopedAppBrain fBrain;
    std::vector<uint32_t> fDataSets;
    std::vector<uint32_t> fColumns;
};

TEST_F(DialogWidgets, TheTreeTogglesRowsAndItsExpanderLeavesTheCheck)
{
    KindsView view;
    // The tree needs a real size, must be shown and must have its events handled before its cells
    // have the areas that PressOn aims at.
    view.tree.set_size_request(300, 200);
    view.show();
    DrainEvents();
    LXWidgetTree& tree = view.tree;
    OSTreeFill(view.GetPlatformWindow(), kTreeID, fDataSets, {}, {});
    tree.ExpandIDs({fDataSets[1]});
    DrainEvents();
    // Expanding checked the data set.
    EXPECT_TRUE(tree.IsChecked(fDataSets[1]));

    // View columns 1 and 0 both toggle the row: checked, unchecked, then checked by the third
    // press. The list read below counts on that last state.
    PressOn(tree, fColumns[1], 1);
    EXPECT_TRUE(tree.IsChecked(fColumns[1]));
    PressOn(tree, fColumns[1], 0);
    EXPECT_FALSE(tree.IsChecked(fColumns[1]));
    PressOn(tree, fColumns[1], 1);

    // A press on the expander: the press toggles, the expansion toggles back.
    const bool before = tree.IsChecked(fDataSets[0]);
    PressOn(tree, fDataSets[0], 1);
    tree.ExpandIDs({fDataSets[0]});
    EXPECT_EQ(before, tree.IsChecked(fDataSets[0]));

    std::vector<uint32_t> ids;
    EXPECT_TRUE(OSTreeGetCheckedIDs(view.GetPlatformWindow(), kTreeID, &ids));
    // The parent comes before its child, in tree order. The second data set was checked by
    // expanding, its column by the presses.
    EXPECT_EQ((std::vector<uint32_t>{fDataSets[1], fColumns[1]}), ids);
    // Setting a list without the data set leaves it checked.
    OSTreeSetCheckedIDs(view.GetPlatformWindow(), kTreeID, {fColumns[0]});
    OSTreeGetCheckedIDs(view.GetPlatformWindow(), kTreeID, &ids);
    // The list given is added to the checks already there, so the second run's two rows stay. The
    // result replaces the old contents of ids.
    EXPECT_EQ((std::vector<uint32_t>{fColumns[0], fDataSets[1], fColumns[1]}), ids);
    view.hide();
}

TEST_F(DialogWidgets, TheTriStateCheckLooksGreyWhileMixed)
{
    KindsView view;
    void* w = view.GetPlatformWindow();
    const Gdk::Color themed = view.triState.get_style()->get_bg(Gtk::STATE_NORMAL);
    OSTriStateSetState(w, kTriStateID, false, false);
    // The modifier style holds only what was set on this widget, so the grey is read from the
    // override and not from the theme.
    const Gdk::Color mixed = view.triState.get_modifier_style()->get_bg(Gtk::STATE_NORMAL);
    EXPECT_EQ(0x7777, mixed.get_red());
    EXPECT_EQ(0x7777, mixed.get_blue());
    view.triState.clicked();
    bool determinate = false;
    OSTriStateOnClick(w, kTriStateID, &determinate);
    bool active = false;
    // This call writes determinate again, so the checks below speak of the stored state and not of
    // what the click call handed back.
    OSTriStateGetState(w, kTriStateID, &determinate, &active);
    EXPECT_TRUE(determinate);
    EXPECT_TRUE(active);
    // A cleared RC_BG flag means the widget no longer overrides its background, and the theme's
    // colour shows again.
    EXPECT_EQ(0, int(view.triState.get_modifier_style()->get_color_flags(Gtk::STATE_NORMAL) & Gtk::RC_BG));
    (void)themed;
}

TEST_F(DialogWidgets, TheColourButtonPaintsItsColourAndPalerWhileInsensitive)
{
    KindsView view;
    OSSetColorButtonColor(view.GetPlatformWindow(), kColorButtonID, GColor(0xFFFF, 0, 0, 0xFFFF, 3));
    Glib::RefPtr<Gtk::RcStyle> style = view.colorButton.get_modifier_style();
    EXPECT_EQ(0xFFFF, style->get_bg(Gtk::STATE_NORMAL).get_red());
    EXPECT_EQ(0, style->get_bg(Gtk::STATE_NORMAL).get_green());
    EXPECT_EQ(0xFFFF, style->get_bg(Gtk::STATE_PRELIGHT).get_red());
    // Without this flag the insensitive background would not be an override, and the comparisons
    // below would mean nothing.
    ASSERT_NE(0, int(style->get_color_flags(Gtk::STATE_INSENSITIVE) & Gtk::RC_BG));
    // Still red, but paler: halfway to the theme's greyed background.
    const Gdk::Color greyed = style->get_bg(Gtk::STATE_INSENSITIVE);
    // Halfway from pure red to a grey g, red is (0xFFFF + g) / 2 and green g / 2. Their gap is
    // about 0x7FFF for whichever grey the theme has, well over 0x4000.
    EXPECT_GT(greyed.get_red(), greyed.get_green() + 0x4000);
    EXPECT_GT(greyed.get_green(), 0x2000);
}

TEST_F(DialogWidgets, AFontPickedByThePersonMakesEveryPartKnown)
{
    KindsView view;
    void* w = view.GetPlatformWindow();
    // One part, the third, is passed as not known. That alone is enough for the indeterminate text
    // and for hiding size and style.
    OSSetFontButton(w, kFontButtonID, true, L"Sans", true, 12, false, false, true, false, true, false);
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_LINUX_FONT_INDETERMINATE")), std::string(view.fontButton.get_font_name()));
    EXPECT_FALSE(view.fontButton.get_show_size());
    EXPECT_FALSE(view.fontButton.get_show_style());
    // The person picks a font in the chooser.
    view.fontButton.set_font_name("Serif Italic 14");
    // GTK emits font-set only when a person chooses a font, not when the name is set by code, so
    // the test emits it itself.
    g_signal_emit_by_name(view.fontButton.gobj(), "font-set");
    EXPECT_TRUE(view.fontButton.get_show_size());
    EXPECT_TRUE(view.fontButton.get_show_style());
    bool known[5] = {};
    cppstring family;
    int size = 0;
    bool italic = false;
    OSGetFontButton(w, kFontButtonID, &known[0], &family, &known[1], &size, &known[2], nullptr, &known[3], &italic,
                    &known[4], nullptr);
    for (bool k : known)
        EXPECT_TRUE(k);
    EXPECT_EQ(L"Serif", family);
    EXPECT_EQ(14, size);
    EXPECT_TRUE(italic);
}

TEST_F(DialogWidgets, TabbedViewsOpenTheirPagesByIndex)
{
    LXTabbedDialog view;
    Gtk::Label first("one"), second("two");
    view.GetNotebook().append_page(first, "One");
    view.GetNotebook().append_page(second, "Two");
    view.get_vbox()->pack_start(view.GetNotebook());
    // GtkNotebook refuses to switch to a page whose child is hidden, so the labels must be shown
    // before page 1 is asked for.
    view.show_all_children();
    OSSetActivePageIndex(view.GetPlatformWindow(), 1);
    EXPECT_EQ(1, OSGetActivePageIndex(view.GetPlatformWindow()));
    EXPECT_EQ(1, view.GetCurrentPage());
}
}   // namespace
