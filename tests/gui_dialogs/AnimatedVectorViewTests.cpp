// The "Define a Vector" live view: its layout and buttons, and a vector
// defined through its controls.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAnimatedVectorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXAnimatedVectorDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using VcIds = GAnimatedVectorDlg;

// The tests open LXAnimatedVectorDlg over one numbered vector slot of an animated display options
// record. The layout test shows the view on slot 3 and then runs the same object modally to try
// Enter. The other test scripts a full definition of slot 2, ends it once with Cancel and once
// with OK, and compares the slot with the typed values or with its defaults.
class AnimatedVectorView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(AnimatedVectorView, TheViewPlacesItsControlsAsItsTableSays)
{
    SGUIAnimatedMeterDlgOptions options;
    // The number picks the slot of the record that the dialog edits; slot 3 is recognised below by
    // its default name C.
    LXAnimatedVectorDlg view(&options, 3);
    view.show();
    DrainEvents();
    EXPECT_EQ("Define a Vector", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(664, width);
    EXPECT_EQ(224, height);
    const PlacedControl placed[] = {
        {VcIds::kXComponentID, 112, 40, 194, 28}, {VcIds::kFixedXLabelID, 70, 84, 124, 16},
        {VcIds::kFixedXID, 202, 78, 80, 28},      {VcIds::kYComponentID, 436, 40, 194, 28},
        {VcIds::kFixedYLabelID, 432, 84, 94, 16}, {VcIds::kFixedYID, 526, 78, 80, 28},
        {VcIds::kNameID, 146, 132, 98, 28},       {VcIds::kScaleFactorID, 462, 132, 98, 28},
        {VcIds::kColorLabelID, 80, 186, 48, 16},  {VcIds::kColorButtonID, 138, 182, 26, 24},
        {VcIds::kColorComboID, 172, 182, 176, 28}, {VcIds::kHideID, 390, 184, 114, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    EXPECT_EQ("C", ReadText(view, VcIds::kNameID));
    EXPECT_EQ("1", ReadText(view, VcIds::kScaleFactorID));
    auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, VcIds::kColorComboID));
    EXPECT_EQ(48, int(combo->get_model()->children().size())) << "custom, then 47 colours";
    // One custom row comes before the colours and there is no transparent row, so colour n sits in
    // row n + 1. The default of slot 3, colour 17, is row 18.
    EXPECT_EQ(1 + 17, combo->get_active_row_number());
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(2u, row.size()) << "no Help button";
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[1]);
    view.hide();
    // Enter in an entry confirms the dialog.
    SetNextDialogViewScript([](LXDialog& v) { PressReturnIn(*FindControl(v, VcIds::kScaleFactorID)); });
    GShownDialog shown;
    // The script sends nothing but Return, so a true answer means the key reached the OK button.
    EXPECT_TRUE(view.RunModal(shown));
}

TEST_F(AnimatedVectorView, AVectorDefinedThroughTheControlsFillsItsSlotOnOKOnly)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    // Created before the view, so that the component popup can offer the column by name.
    GColumn* velocity = AddNamedColumn(run, L"Velocity", {1, 2});
    for (bool confirm : {false, true})
    {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        // A fresh record for each round keeps the values of one ending from being seen in the
        // other.
        SGUIAnimatedMeterDlgOptions options;
        LXAnimatedVectorDlg view(&options, 2);
        bool focusOnName = false;
        SetNextDialogViewScript([&](LXDialog& v) {
            dynamic_cast<Gtk::ComboBoxText*>(FindControl(v, VcIds::kXComponentID))->set_active_text("Velocity");
            // Choosing a column is expected to move the focus on to the name entry. It is read
            // before Type is used, which could move the focus itself.
            focusOnName = v.get_focus() == FindControl(v, VcIds::kNameID);
            // An empty name is valid: OK stores it as empty and does not fall back to the default
            // B.
            Type(v, VcIds::kNameID, "");
            Type(v, VcIds::kScaleFactorID, "0.5");
            // Row 10 is standard colour 9, after the custom row.
            dynamic_cast<Gtk::ComboBox*>(FindControl(v, VcIds::kColorComboID))->set_active(1 + 9);
            Click(v, VcIds::kHideID);
            confirm ? EndWithOK(v) : EndWithCancel(v);
        });
        GShownDialog shown;
        EXPECT_EQ(confirm, view.RunModal(shown));
        EXPECT_TRUE(focusOnName);
        const GArrow& vector = options.vector2;
        // With OK the slot is defined, takes X from the column, scales by 0.5, is hidden and has
        // colour 9. With Cancel it keeps its defaults: undefined, fixed X, name B, scale 1, shown
        // and colour 2.
        EXPECT_EQ(confirm, vector.vectorDefined);
        EXPECT_EQ(confirm ? velocity->GetID() : 0u, vector.xColumnID);
        EXPECT_EQ(!confirm, vector.fixedX);
        EXPECT_EQ(confirm ? L"" : L"B", vector.name);
        EXPECT_EQ(confirm ? 0.5 : 1.0, vector.scaleFactor);
        EXPECT_EQ(confirm, vector.hidden);
        EXPECT_TRUE(ColorsEqual(GetStandardColor(confirm ? 9 : 2), vector.color));
    }
}
}   // namespace
