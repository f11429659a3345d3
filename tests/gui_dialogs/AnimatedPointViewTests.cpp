// The "Animate the Point" live view: its layout and buttons, and the point
// chosen in it reaching the display's record only through OK.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAnimatedMeterOptionsDlg.h"
#include "core/dialogs/GAnimatedPointDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "gui/dialogs/LXAnimatedMeterOptionsDlg.h"
#include "gui/dialogs/LXAnimatedPointDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using PtIds = GAnimatedPointDlg;

// The tests open LXAnimatedPointDlg alone, and also from the button of the animated display
// options dialog, over a run with a Time and a Position column. The fixture builds that run first,
// so the popups have columns to offer and Pick can choose one by its text. In the nested case the
// point dialog edits on behalf of the outer dialog, and the options record is checked after both
// have ended.
class AnimatedPointView : public testing::Test
{
protected:
    AnimatedPointView()
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        fTime = AddNamedColumn(run, L"Time", {0, 1, 2});
        fPosition = AddNamedColumn(run, L"Position", {4, 5, 6});
    }
    // The person picks the popup's entry of that text.
    static void Pick(LXDialog& view, int id, const std::string& text)
    {
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, id));
        // A fatal check returns from this helper alone, which is why the helper returns void; the
        // calling script carries on.
        ASSERT_NE(nullptr, combo);
        combo->set_active_text(text);
        // set_active_text selects nothing when no entry has the text, so reading it back catches a
        // column missing from the popup.
        ASSERT_EQ(text, std::string(combo->get_active_text()));
    }

    ScopedAppBrain fBrain;
    // Borrowed pointers: the columns belong to the data world reached through fBrain.
    GColumn* fTime = nullptr;
    GColumn* fPosition = nullptr;
};

TEST_F(AnimatedPointView, TheViewPlacesItsControlsAsItsTableSays)
{
    SGUIAnimatedMeterDlgOptions options;
    LXAnimatedPointDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("Animate the Point", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(614, width);
    EXPECT_EQ(214, height);
    const PlacedControl placed[] = {{PtIds::kXComponentID, 40, 52, 226, 28},  {PtIds::kFixedXLabelID, 54, 102, 104, 16},
                                    {PtIds::kFixedXID, 164, 96, 80, 28},      {PtIds::kYComponentID, 344, 52, 226, 28},
                                    {PtIds::kFixedYLabelID, 352, 100, 102, 16}, {PtIds::kFixedYID, 464, 94, 80, 28},
                                    {PtIds::kDrawInVideoAnalysisID, 170, 172, 374, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // The default record has a fixed component of 0, so the popup shows the fixed choice rather
    // than a column.
    EXPECT_EQ("0", ReadText(view, PtIds::kFixedXID));
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_FIXED_COMPONENT")),
              std::string(dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, PtIds::kXComponentID))->get_active_text()));
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(2u, row.size()) << "no Help button";
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[1]);
    // The view was shown without a modal loop; it is hidden before the same object is run modally
    // below.
    view.hide();
    // Enter in an entry confirms the dialog.
    SetNextDialogViewScript([](LXDialog& v) { PressReturnIn(*FindControl(v, PtIds::kFixedYID)); });
    GShownDialog shown;
    EXPECT_TRUE(view.RunModal(shown));
}

// Opened from the display's dialog: a column chosen and then cancelled
// leaves the record as it was, also when the display's dialog ends with OK.
TEST_F(AnimatedPointView, AChoiceCancelledNeverReachesTheDisplaysRecord)
{
    for (bool confirm : {false, true})
    {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        SGUIAnimatedMeterDlgOptions options;
        LXAnimatedMeterOptionsDlg view(&options);
        bool disabled = false;
        SetNextDialogViewScript([&](LXDialog& v) {
            SetNextDialogViewScript([&](LXDialog& point) {
                Pick(point, PtIds::kYComponentID, "Position");
                // Choosing a column for Y makes the fixed Y value meaningless, so both its entry
                // and its label have to be disabled.
                disabled = !FindControl(point, PtIds::kFixedYID)->is_sensitive() &&
                           !FindControl(point, PtIds::kFixedYLabelID)->is_sensitive();
                // X stays fixed, so its entry still takes a value. This gives the record a second
                // field to compare.
                Type(point, PtIds::kFixedXID, "2.5");
                confirm ? EndWithOK(point) : EndWithCancel(point);
            });
            Click(v, GAnimatedMeterOptionsDlg::kAnimatePointID);
            // The outer dialog ends with OK in both rounds, so a difference in the record can only
            // come from how the point dialog ended.
            EndWithOK(v);
        });
        GShownDialog shown;
        EXPECT_TRUE(view.RunModal(shown));
        EXPECT_TRUE(disabled);
        // After OK the record holds the ID of Position, fixedY false and x 2.5. After Cancel it
        // still has the defaults: ID 0, fixedY true and x 0.
        EXPECT_EQ(confirm ? fPosition->GetID() : 0u, options.point.yColumnID);
        EXPECT_EQ(!confirm, options.point.fixedY);
        EXPECT_EQ(confirm ? 2.5 : 0.0, options.point.x);
    }
}
}   // namespace
