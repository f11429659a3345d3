// The analysis boxes' option views under Xvfb: each laid out as its table
// says, hidden radios never shown, the mixed look of the checks, the
// action buttons in their order, and a person's clicks reaching the record.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelper.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperExamineOptionsDlg.h"
#include "core/dialogs/GHelperLegendOptionsDlg.h"
#include "gui/dialogs/LXHelperCurveFitOptionsDlg.h"
#include "gui/dialogs/LXHelperExamineOptionsDlg.h"
#include "gui/dialogs/LXHelperIntegralOptionsDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// The brain is a fixture member, so it is made before each test body and destroyed after it. The
// views are locals of the bodies or of blocks inside them, so they are gone before the brain is.
class HelperBoxViews : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

// Reads the size the container requests, not the size it was allocated, so the answer doesn't
// depend on what the window was granted. A dimension nobody requested would come back as -1 and
// fail.
void ExpectSize(Gtk::Fixed& fixed, int width, int height)
{
    int w = 0, h = 0;
    fixed.get_size_request(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

// The action buttons left to right.
void ExpectButtons(LXDialog& view, bool help)
{
    // The row is found from the view itself, while the wanted list is built from control ids, so
    // the two reach the buttons by separate ways.
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    std::vector<Gtk::Widget*> wanted;
    if (help)
        wanted.push_back(FindControl(view, kDialogHelpControl));
    wanted.push_back(FindControl(view, kDialogCancelControl));
    wanted.push_back(FindControl(view, kDialogOKControl));
    // Comparing whole vectors checks order, count and identity at once: an extra button changes
    // the length, and one that can't be found puts a null in the wanted list.
    EXPECT_EQ(row, wanted);
    // OK is the window's default (a focused button may hold the default look).
    EXPECT_EQ(GTK_WIDGET(gtk_window_get_default_widget(GTK_WINDOW(view.gobj()))),
              FindControl(view, kDialogOKControl)->gobj());
}

// Only the two visible radios of the view's group are shown.
void ExpectRadios(LXDialog& view, int decimal, int significant)
{
    // The cast gives null both for a missing control and for one that is not a radio. A failed
    // ASSERT leaves just this helper; the calling test goes on with its next check.
    auto* a = dynamic_cast<Gtk::RadioButton*>(FindControl(view, decimal));
    auto* b = dynamic_cast<Gtk::RadioButton*>(FindControl(view, significant));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->get_label(), "Decimal Places");
    EXPECT_EQ(b->get_label(), "Significant Figures");
    int members = 0;
    // GTK's group list holds the group's members, the starting radio included, so the walk also
    // reaches the radio that neither id names. The list belongs to GTK and must not be freed here.
    for (GSList* item = gtk_radio_button_get_group(a->gobj()); item != nullptr; item = item->next, ++members)
    {
        GtkWidget* member = GTK_WIDGET(item->data);
        if (member != GTK_WIDGET(a->gobj()) && member != GTK_WIDGET(b->gobj()))
        {
            EXPECT_FALSE(gtk_widget_get_visible(member)) << "the hidden radio";
        }
    }
    // Two shown radios and one hidden make three. Without the count, a group that lacked its
    // hidden radio would pass the loop with nothing tested.
    EXPECT_EQ(members, 3);
}

TEST_F(HelperBoxViews, TheCurveAndLinearFitViewsFollowTheirTables)
{
    // One row per box. The placed entries are control id, left, top, width and height; the width
    // of the whole box is 350 for both, so just the height is in the row.
    struct Row
    {
        bool linear;
        const char* title;
        int height;
        std::vector<PlacedControl> placed;
    };
    const Row rows[] = {
        {false, "Curve Fit Options", 176,
         {{1756, 66, 38, 62, 28}, {1749, 32, 100, 106, 28}, {1759, 172, 92, 158, 20}, {1757, 172, 118, 154, 20},
          {1760, 172, 144, 154, 20}}},
        {true, "Linear Fit Options", 162,
         {{2215, 66, 34, 62, 28}, {2213, 18, 104, 110, 28}, {2217, 162, 86, 172, 20}, {2216, 162, 110, 172, 20},
          {2219, 162, 134, 154, 20}}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.title);
        // Declared before the view, which is given its address: the clicks below write into this
        // record, so it has to outlive the view.
        SGUIHelperDataCurveFitDlgOptions options;
        options.applyVisible = false;   // two boxes differ in visibility
        options.spareFlag = true;       // a manual record
        // The linear fit view is held as a curve fit view, so one body checks both; the ids that
        // differ come from the layout of its logic.
        std::unique_ptr<LXHelperCurveFitOptionsDlg> view;
        if (r.linear)
            view = std::make_unique<LXHelperLinearFitOptionsDlg>(&options);
        else
            view = std::make_unique<LXHelperCurveFitOptionsDlg>(&options);
        view->show();
        DrainEvents();
        EXPECT_EQ(view->get_title(), r.title);
        ExpectSize(view->GetFixed(), 350, r.height);
        for (const PlacedControl& p : r.placed)
            ExpectPlaced(*view, p);
        const auto& ids = view->GetLogic().GetLayout();
        ExpectRadios(*view, ids.decimal, ids.significant);
        ExpectButtons(*view, true);
        auto* shown = dynamic_cast<LXWidgetTriStateCheck*>(FindControl(*view, ids.showOnGraph));
        ASSERT_NE(shown, nullptr);
        // With applyVisible false the check opens in its mixed state, neither on nor off.
        EXPECT_FALSE(shown->IsDeterminate());
        // GDK colour channels have 16 bits, so 0x7777 is the 8-bit level 0x77 (0x77 * 257).
        EXPECT_EQ(shown->get_modifier_style()->get_bg(Gtk::STATE_NORMAL).get_red(), 0x7777) << "the mixed grey";
        // The uncertainty check can be used in the linear box and is greyed in the curve fit box.
        EXPECT_EQ(FindControl(*view, ids.uncertainty)->is_sensitive(), r.linear);
        // The person's click decides the check; OK reads it.
        Click(*view, ids.showOnGraph);
        // The flag is already set here with no OK in between: the click itself writes to the
        // record and ends the mixed state.
        EXPECT_TRUE(options.applyVisible);
        EXPECT_TRUE(shown->IsDeterminate());
        Click(*view, ids.significant);
        // The two visible radios are kept as one flag, so choosing significant figures shows as
        // precisionDecimal being false.
        EXPECT_FALSE(options.precisionDecimal);
        view->hide();
    }
}

TEST_F(HelperBoxViews, TheIntegralAndStatisticsViewsFollowTheirTables)
{
    struct Row
    {
        bool statistics;
        const char* title;
        int height;
        // The raw label, as get_label returns it: the underscore GTK can use as a mnemonic mark is
        // part of the expected text.
        const char* appearance;
        std::vector<PlacedControl> placed;
    };
    const Row rows[] = {
        {false, "Integral Options", 144, "Appearance..",
         {{2185, 56, 30, 62, 28}, {2183, 26, 88, 114, 28}, {2186, 192, 80, 138, 20}, {2188, 192, 106, 154, 20}}},
        {true, "Statistics Options", 122, "_Appearance..",
         {{2680, 52, 32, 62, 28}, {2678, 34, 86, 114, 28}, {2681, 194, 78, 132, 20}, {2683, 194, 100, 154, 20}}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.title);
        SGUIHelperDataDlgOptions options;
        // Puts the entire-range check in its mixed look, as applyVisible does for the fit boxes.
        options.applyRangeChoice = false;
        std::unique_ptr<LXHelperIntegralOptionsDlg> view;
        if (r.statistics)
            view = std::make_unique<LXHelperStatisticsOptionsDlg>(&options);
        else
            view = std::make_unique<LXHelperIntegralOptionsDlg>(&options);
        view->show();
        DrainEvents();
        EXPECT_EQ(view->get_title(), r.title);
        ExpectSize(view->GetFixed(), 350, r.height);
        for (const PlacedControl& p : r.placed)
            ExpectPlaced(*view, p);
        const auto& ids = view->GetLogic().GetLayout();
        EXPECT_EQ(dynamic_cast<Gtk::Button*>(FindControl(*view, ids.appearance))->get_label(), r.appearance);
        ExpectRadios(*view, ids.decimal, ids.significant);
        ExpectButtons(*view, true);
        auto* range = dynamic_cast<LXWidgetTriStateCheck*>(FindControl(*view, ids.entireRange));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->get_modifier_style()->get_bg(Gtk::STATE_NORMAL).get_red(), 0x7777);
        Click(*view, ids.entireRange);
        EXPECT_TRUE(options.applyRangeChoice);
        // The combo lists IDSX_1 .. IDSX_MAX_PRECISION for significant figures.
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(FindControl(*view, ids.combo));
        ASSERT_NE(combo, nullptr);
        // No precision is set on the record here, so 4 is what a fresh record leads to.
        EXPECT_EQ(combo->get_active_text(), "4");
        view->hide();
    }
}

TEST_F(HelperBoxViews, TheExamineAndLegendViewsHaveCancelAndOKOnly)
{
    SGUIHelperFontDlgOptions options;
    options.fontSize = 14;
    {
        LXHelperExamineOptionsDlg view(&options);
        view.show();
        DrainEvents();
        EXPECT_EQ(view.get_title(), "Examine Options");
        ExpectSize(view.GetFixed(), 350, 68);
        ExpectPlaced(view, {GHelperExamineOptionsDlg::kFaceID, 26, 32, 230, 28});
        ExpectPlaced(view, {GHelperExamineOptionsDlg::kSizeID, 268, 32, 56, 28});
        ExpectButtons(view, false);
        // Help is absent from this box, not just hidden: the lookup finds no control.
        EXPECT_EQ(FindControl(view, kDialogHelpControl), nullptr);
        EXPECT_EQ(ReadText(view, GHelperExamineOptionsDlg::kSizeID), "14");
        auto* size = dynamic_cast<Gtk::ComboBoxEntryText*>(FindControl(view, GHelperExamineOptionsDlg::kSizeID));
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->get_active_row_number(), 5) << "14 is the sixth size";
        size->get_entry()->set_text("100");
        // OK is run on the logic directly, with no button and no modal run. The typed 100 is past
        // the upper limit, so 72 is what reaches the record.
        view.GetLogic().OnOK();
        EXPECT_EQ(options.fontSize, 72);
        view.hide();
    }
    {
        // A new record, because the examine box has left 72 in the other one.
        SGUIHelperFontDlgOptions legendOptions;
        legendOptions.applySize = false;
        LXHelperLegendOptionsDlg view(&legendOptions);
        view.show();
        DrainEvents();
        EXPECT_EQ(view.get_title(), "Legend Options");
        ExpectSize(view.GetFixed(), 350, 76);
        ExpectPlaced(view, {GHelperLegendOptionsDlg::kFaceID, 26, 32, 238, 28});
        ExpectPlaced(view, {GHelperLegendOptionsDlg::kSizeID, 272, 32, 56, 28});
        ExpectButtons(view, false);
        // Filling the size combo while the view is built must not count as the person's choice.
        EXPECT_FALSE(legendOptions.applySize) << "building decides nothing";
        auto* size = dynamic_cast<Gtk::ComboBoxEntryText*>(FindControl(view, GHelperLegendOptionsDlg::kSizeID));
        ASSERT_NE(size, nullptr);
        // With applySize false no row is active, though the entry still reads 12. Text and active
        // row are therefore checked apart.
        EXPECT_EQ(size->get_active_row_number(), -1);
        EXPECT_EQ(size->get_entry()->get_text(), "12");
        // set_active emits the combo's changed signal, as a pick would. That raises applySize at
        // once; the size itself is read after OnOK.
        size->set_active(8);   // the person picks 20
        EXPECT_TRUE(legendOptions.applySize);
        view.GetLogic().OnOK();
        EXPECT_EQ(legendOptions.fontSize, 20);
        view.hide();
    }
}
}   // namespace
