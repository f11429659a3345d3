// The oval and rectangle options dialog's logic on a headless host laid out
// as its view.
#include <gtest/gtest.h>

#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GOvalAndRectOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/pageobjects/GUIOval.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace oval_dlg_tests
{
using Kind = HeadlessDialog::Kind;
using O = GOvalAndRectOptionsDlg;

// Drives the dialog's logic without a window. The host calls the same logic methods a control's
// change would, and the logic works directly on fOptions, so tests set the record, call Open, act
// on the controls and read the record back.
class OvalAndRectHost : public testing::Test
{
protected:
    OvalAndRectHost()
    {
        fHost.Add(O::kEdgeColorButtonID, Kind::kColorButton);
        fHost.Add(O::kEdgeColorComboID, Kind::kColorCombo);
        fHost.Add(O::kThicknessListID, Kind::kCombo);
        fHost.Add(O::kContentColorButtonID, Kind::kColorButton);
        fHost.Add(O::kContentColorComboID, Kind::kColorCombo);
        fHost.OnChange(O::kEdgeColorButtonID, [this] { fLogic.OnEdgeColorButton(); });
        fHost.OnChange(O::kEdgeColorComboID, [this] { fLogic.OnEdgeColorComboChanged(); });
        fHost.OnChange(O::kThicknessListID, [this] { fLogic.OnEdgeThicknessChanged(); });
        fHost.OnChange(O::kContentColorButtonID, [this] { fLogic.OnContentColorButton(); });
        fHost.OnChange(O::kContentColorComboID, [this] { fLogic.OnContentColorComboChanged(); });
        // These three get no handler. Tests call OnOK and OnHelp on the logic themselves.
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
    }
    // Tests may leave early through a failed ASSERT with a hook still set. Clearing both here
    // keeps lambdas that refer to a test's locals from reaching the next test.
    ~OvalAndRectHost() override
    {
        SetChosenColorHook(nullptr);
        SetOpenURLHook(nullptr);
    }
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    int Row(int id) { return fHost.Get(id).activeRow; }

    // Declared first, so it exists before the host and the logic are built and is destroyed after
    // them.
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    O fLogic;
    SGUIOvalAndRectDlgOptions fOptions = GetDefaultSGUIOvalAndRectDlgOptions(false);
};

TEST_F(OvalAndRectHost, TitleAndHelpPageFollowTheKind)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // The same dialog is opened as an oval and then as a rectangle, so Open must set the title
    // again and OnHelp must choose its page from the current kind.
    for (bool rectangle : {false, true})
    {
        fOptions.isRectangle = rectangle;
        Open();
        EXPECT_EQ(S(rectangle ? L"IDSX_RECTANGLE_OPTIONS" : L"IDSX_OVAL_OPTIONS"), fHost.GetTitle());
        fLogic.OnHelp();
        ASSERT_FALSE(opened.empty());
        EXPECT_NE(cppstring::npos, opened.back().find(rectangle ? L"RectangleOptions.html" : L"OvalOptions.html"))
            << opened.back();
    }
    // The titles above are compared through the same lookup on both sides. This ties one key to
    // its real text.
    EXPECT_EQ(L"Rectangle Options", S(L"IDSX_RECTANGLE_OPTIONS"));
}

TEST_F(OvalAndRectHost, ThicknessRowsAndWhatAnUntouchedOKKeeps)
{
    struct Case
    {
        const char* what;
        bool apply;
        uint32_t thickness;
        int row;
        bool applyAfter;
    };
    // Rows 0 to 6 match thicknesses 0 to 6, with 0 the hairline. A mixed selection shows no row
    // even though its stored 2 would fit one. Nine has no row, so OK keeps the 9 but clears the
    // apply flag.
    const Case cases[] = {
        {"hairline", true, 0, 0, true},
        {"six points", true, 6, 6, true},
        {"mixed", false, 2, -1, false},
        {"nine points with its flag: kept, not applied", true, 9, -1, false},
    };
    for (const Case& c : cases)
    {
        // Both fields are set for every case, because OnOK may have cleared the flag in the one
        // before.
        fOptions.applyThickness = c.apply;
        fOptions.thickness = c.thickness;
        Open();
        EXPECT_EQ(7u, fHost.Get(O::kThicknessListID).items.size());
        EXPECT_EQ(S(L"IDSX_HAIRLINE_THICKNESS"), fHost.Get(O::kThicknessListID).items[0]);
        EXPECT_EQ(S(L"IDSX_6PT_THICKNESS"), fHost.Get(O::kThicknessListID).items[6]);
        EXPECT_EQ(c.row, Row(O::kThicknessListID)) << c.what;
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(c.thickness, fOptions.thickness) << c.what;
        EXPECT_EQ(c.applyAfter, fOptions.applyThickness) << c.what;
    }
    // Choosing a row applies it.
    fOptions.applyThickness = false;
    Open();
    // The record still holds 9 from the last case, so the 4 and the apply flag can come only from
    // this choice.
    fHost.UserSelectRow(O::kThicknessListID, 4);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyThickness);
    EXPECT_EQ(4u, fOptions.thickness);
}

TEST_F(OvalAndRectHost, TheTransparentRowAndARedFill)
{
    fOptions.contentTransparent = false;
    fOptions.contentColour = GetStandardColor(0);
    Open();
    // The content list has one row more than the edge list, the transparent one at its top.
    EXPECT_EQ(49u, fHost.Get(O::kContentColorComboID).items.size());
    EXPECT_EQ(48u, fHost.Get(O::kEdgeColorComboID).items.size()) << "the edge cannot be transparent";
    fHost.UserSelectRow(O::kContentColorComboID, 0);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.contentTransparent);
    // Choosing transparent also changes the stored colour: it was standard colour 0 and is now
    // standard colour 44.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), fOptions.contentColour));

    // Two rows come before the standard colours in the content list, transparent at 0 and the
    // colour chooser at 1, so colour 5 is at row 7. Choosing it has to clear the transparent flag
    // as well.
    fHost.UserSelectRow(O::kContentColorComboID, 2 + 5);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.contentTransparent);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(5), fOptions.contentColour));
}

TEST_F(OvalAndRectHost, MixedColoursStayUnappliedWhenTheChooserIsCancelled)
{
    // Returning false stands for a person who cancels the chooser.
    SetChosenColorHook([](GColor*) { return false; });
    fOptions.applyContent = false;
    fOptions.applyEdgeColour = false;
    Open();
    EXPECT_EQ(-1, Row(O::kContentColorComboID));
    EXPECT_EQ(-1, Row(O::kEdgeColorComboID));
    fHost.UserClick(O::kContentColorButtonID);
    // The chooser row is 1 in the content list but 0 in the edge list, which has no transparent
    // row. After a cancel, through the button or the row, the list must return to no selection;
    // otherwise OK would apply a colour nobody chose.
    fHost.UserSelectRow(O::kContentColorComboID, 1);
    fHost.UserClick(O::kEdgeColorButtonID);
    fHost.UserSelectRow(O::kEdgeColorComboID, 0);
    EXPECT_EQ(-1, Row(O::kContentColorComboID));
    EXPECT_EQ(-1, Row(O::kEdgeColorComboID));
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyContent);
    EXPECT_FALSE(fOptions.applyEdgeColour);
}
}   // namespace oval_dlg_tests
