// The text annotation options dialog's logic on a headless host laid out as
// its view (no arrowhead controls).
#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GTextAnnotationOptionsDlg.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace annotation_dlg_tests
{
using Kind = HeadlessDialog::Kind;
using N = GTextAnnotationOptionsDlg;

// The handlers capture this and call fLogic, so a simulated click or row choice runs the logic
// just as a direct call would. Results are read from fOptions after OnOK.
class AnnotationOptionsHost : public testing::Test
{
protected:
    AnnotationOptionsHost()
    {
        fHost.Add(N::kFontButtonID, Kind::kFontButton);
        fHost.Add(N::kBackgroundLabelID, Kind::kLabel, L"Background Color:");
        fHost.Add(N::kBackgroundColorButtonID, Kind::kColorButton);
        fHost.Add(N::kBackgroundColorComboID, Kind::kColorCombo);
        // This radio shares group 1 with the three visible ones, which the tests expect to be all
        // unchecked when the justification is undecided.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(N::kLeftRadioID, 1, L"Left");
        fHost.AddRadio(N::kCenterRadioID, 1, L"Center");
        fHost.AddRadio(N::kRightRadioID, 1, L"Right");
        // A three-state check, because the selected annotations may disagree about the border and
        // the view must be able to show that.
        fHost.Add(N::kShowEdgeCheckID, Kind::kTriState, L"_Border:");
        fHost.Add(N::kEdgeColorButtonID, Kind::kColorButton);
        fHost.Add(N::kEdgeColorComboID, Kind::kColorCombo);
        fHost.Add(N::kThicknessListID, Kind::kCombo);
        fHost.OnChange(N::kLeftRadioID, [this] { fLogic.OnAlignLeft(); });
        fHost.OnChange(N::kCenterRadioID, [this] { fLogic.OnAlignCenter(); });
        fHost.OnChange(N::kRightRadioID, [this] { fLogic.OnAlignRight(); });
        fHost.OnChange(N::kBackgroundColorButtonID, [this] { fLogic.OnBackgroundColorButton(); });
        fHost.OnChange(N::kBackgroundColorComboID, [this] { fLogic.OnBackgroundColorComboChanged(); });
        fHost.OnChange(N::kEdgeColorButtonID, [this] { fLogic.OnEdgeColorButton(); });
        fHost.OnChange(N::kEdgeColorComboID, [this] { fLogic.OnEdgeColorComboChanged(); });
        fHost.OnChange(N::kShowEdgeCheckID, [this] { fLogic.OnShowEdgeCheck(); });
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        fOptions.textOptions.fontName = L"Sans";
        // The view has no controls for these arrowhead values; they are filled in so that a test
        // can see whether they survive OK.
        fOptions.arrowheadCount = 2;
        fOptions.arrowhead.rightYAxis = true;
        fOptions.arrowhead.pointerType = 1;
    }
    // The colour hook is shared beyond this object, so it is cleared here even when a test stops
    // early, and the next test starts without it.
    ~AnnotationOptionsHost() override { SetChosenColorHook(nullptr); }
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    bool Checked(int id) { return fHost.Get(id).active; }

    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    N fLogic;
    SGUITextAnnotationDlgOptions fOptions;
};

TEST_F(AnnotationOptionsHost, JustificationShownOnlyWhenDecidedAndInRange)
{
    const struct
    {
        bool set;
        int32_t justification;
        // 0 means that no radio is expected to be checked.
        int checkedID;
    } cases[] = {{true, 2, N::kRightRadioID}, {false, 0, 0}, {true, 5, 0}};
    // Value 2 checks Right. Value 0 is in range but undecided, so nothing is checked, and 5 is
    // decided but has no radio.
    for (const auto& c : cases)
    {
        fOptions.textOptions.setJustification = c.set;
        fOptions.textOptions.justification = c.justification;
        Open();
        for (int id : fLogic.GetJustificationIDs())
            EXPECT_EQ(id == c.checkedID, Checked(id)) << c.justification;
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(c.justification, fOptions.textOptions.justification);
        // For {true, 5} the value 5 stays in the record while its flag drops to false. The text
        // options dialog differs: its test expects the flag to stay set for a value out of range.
        EXPECT_EQ(c.checkedID != 0, fOptions.textOptions.setJustification) << "an unshown one is not applied";
    }
    // The dialog still stands as the last case left it, with no radio checked, so the 1 and the
    // flag below can only come from this click.
    fHost.UserClick(N::kCenterRadioID);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.textOptions.setJustification);
    EXPECT_EQ(1, fOptions.textOptions.justification);
}

TEST_F(AnnotationOptionsHost, TransparentRowFontFamilyAndTheBorder)
{
    // Starts opaque, so the transparency found after OK is the result of choosing row 0.
    fOptions.textOptions.backgroundTransparent = false;
    fOptions.setShowEdge = false;
    fOptions.setEdgeThickness = false;
    Open();
    EXPECT_FALSE(fHost.Get(N::kShowEdgeCheckID).determinate);
    // A mixed thickness is shown as no row at all, which OnOK later takes as nothing to apply.
    EXPECT_EQ(-1, fHost.Get(N::kThicknessListID).activeRow);
    EXPECT_EQ(L"Sans 10", fHost.Get(N::kFontButtonID).text);
    fHost.UserSelectRow(N::kBackgroundColorComboID, 0);
    fHost.UserPickFont(N::kFontButtonID, L"Serif Bold 30");
    fHost.UserClick(N::kShowEdgeCheckID);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.textOptions.backgroundTransparent);
    // The transparent row stores a colour as well as the flag: standard colour 44 is written along
    // with it.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), fOptions.textOptions.backgroundColor));
    EXPECT_EQ(L"Serif", fOptions.textOptions.fontName);
    EXPECT_TRUE(fOptions.setShowEdge) << "one click decides the mixed border";
    EXPECT_FALSE(fOptions.setEdgeThickness) << "no thickness row chosen";
}

TEST_F(AnnotationOptionsHost, ArrowheadsRightAxisAndPointerTypePassThrough)
{
    fOptions.setArrowheadCount = true;
    Open();
    // In this list row 3 stands for thickness 3, as the check after OK shows.
    fHost.UserSelectRow(N::kThicknessListID, 3);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(3, fOptions.edgeThickness);
    EXPECT_EQ(2u, fOptions.arrowheadCount);
    EXPECT_TRUE(fOptions.arrowhead.rightYAxis);
    // The two arrowhead values without controls are treated differently: the right axis comes back
    // marked as applied, while the pointer type keeps its value but is not applied.
    EXPECT_TRUE(fOptions.arrowhead.setRightYAxis);
    EXPECT_EQ(1, fOptions.arrowhead.pointerType);
    EXPECT_FALSE(fOptions.arrowhead.setPointerType) << "not applied: the view has no pointer list";
}

TEST_F(AnnotationOptionsHost, ACancelledChooserLeavesMixedColoursUnapplied)
{
    // Returning false plays the part of a cancelled chooser, and no colour is written through the
    // pointer.
    SetChosenColorHook([](GColor*) { return false; });
    fOptions.textOptions.setBackground = false;
    fOptions.setEdgeColor = false;
    Open();
    fHost.UserClick(N::kBackgroundColorButtonID);
    // Row 0 of the edge list leads to the chooser, unlike row 0 of the background list, which is
    // the transparent one. After the cancel the list must return to no row, since the colour is
    // still mixed.
    fHost.UserSelectRow(N::kEdgeColorComboID, 0);
    EXPECT_EQ(-1, fHost.Get(N::kEdgeColorComboID).activeRow);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.textOptions.setBackground);
    EXPECT_FALSE(fOptions.setEdgeColor);
}
}   // namespace annotation_dlg_tests
