// The appearance dialog's logic on headless hosts laid out as its three
// views: the full view and the simple view with the background, and the
// simple view without it.
#include <gtest/gtest.h>

#include <vector>

#include "core/analysis/GUIHelperData.h"
#include "core/dialogs/GAppearanceDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GColor.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "core/pages/GOptionDialogs.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace appearance_dlg_tests
{
using Kind = HeadlessDialog::Kind;
using A = GAppearanceDlg;

// A host with the controls of the view of the factory kind, each handler
// wired as the view wires it.
class AppearanceHost
{
public:
    // Adds the controls a view of this kind has, wires them to the logic and then fills them from
    // the record. The logic works on the caller's record directly, and some flags change before
    // OK, so the record must outlive this host.
    AppearanceHost(int viewKind, SGUIHelperDataAppearance* options)
    {
        fHost.Add(A::kFontButtonID, Kind::kFontButton);
        fHost.Add(A::kTextLabelID, Kind::kLabel, L"Text:");
        fHost.Add(A::kTextColorButtonID, Kind::kColorButton);
        fHost.Add(A::kTextColorComboID, Kind::kColorCombo);
        fHost.OnChange(A::kTextColorButtonID, [this] { fLogic.OnTextColorButton(); });
        fHost.OnChange(A::kTextColorComboID, [this] { fLogic.OnTextColorCombo(); });
        // The view without a background gets none of its three controls, so the logic has to cope
        // with their absence both when filling and on OK.
        if (viewKind != A::kSimpleText1ColorView)
        {
            fHost.Add(A::kBackgroundLabelID, Kind::kLabel, L"Background:");
            fHost.Add(A::kBackgroundColorButtonID, Kind::kColorButton);
            fHost.Add(A::kBackgroundColorComboID, Kind::kColorCombo);
            fHost.OnChange(A::kBackgroundColorButtonID, [this] { fLogic.OnBackgroundColorButton(); });
            fHost.OnChange(A::kBackgroundColorComboID, [this] { fLogic.OnBackgroundColorCombo(); });
        }
        for (int id : {kDialogOKControl, kDialogCancelControl})
            fHost.Add(id, Kind::kButton);
        // Initialize() comes last because it fills controls that must already exist.
        fLogic.Initialize(fHost.GetPlatformWindow(), options);
    }
    HeadlessDialog& Host() { return fHost; }
    A& Logic() { return fLogic; }
    bool Has(int id) { return fHost.HasControl(id); }

private:
    // The host is declared before the logic, so the logic is destroyed first. The handlers hold
    // this object's address, so an AppearanceHost must stay where it was built.
    HeadlessDialog fHost;
    A fLogic;
};

// Builds a record with the given colours and a fixed font, Sans 12, which later checks rely on.
// Fields not set here keep their defaults, and the tests clear single "given" or "apply" flags
// afterwards to make a part undecided.
SGUIHelperDataAppearance Record(int32_t kind, const GColor& text, const GColor& background, bool transparent)
{
    SGUIHelperDataAppearance a;
    a.kind = kind;
    a.fontName = L"Sans";
    a.fontSize = 12;
    a.color = text;
    a.secondColor = background;
    a.appearanceFlag = transparent;
    return a;
}

class AppearanceDialog : public testing::Test
{
protected:
    // Both hooks outlive a test body, and the chooser hook refers to locals of its test, so they
    // are removed even when a test ends early.
    ~AppearanceDialog() override
    {
        SetChosenColorHook(nullptr);
        SetDialogAnswerHook(nullptr);
    }
    ScopedAppBrain fBrain;
    const GColor kRed = GetStandardColor(5);
};


TEST_F(AppearanceDialog, EdgeCasesOverTheThreeViews)
{
    const GColor white = GetStandardColor(0);
    const GColor black = GetStandardColor(46);
    struct Case
    {
        const char* what;
        int view;
        int32_t recordKind;
        GColor text, background;
        bool transparent;
        bool accepted;   // refusals need a message box: see the view tests
        bool transparentAfter;
    };
    const Case cases[] = {
        // Every caller: kind 2 view with a record of kind 1; no background to clash.
        {"kind 2 view, record kind 1, equal colours, transparent kept", 2, 1, black, black, true, true, true},
        {"full view, record kind 2: background untouched", 3, 2, black, black, false, true, false},
        {"full view, transparent, black text", 0, 1, black, white, true, true, true},
        {"kind 7 is the full view, distinct colours", 7, 1, black, white, false, true, false},
    };
    for (const Case& c : cases)
    {
        SGUIHelperDataAppearance a = Record(c.recordKind, c.text, c.background, c.transparent);
        // Only kinds 1 and 2 have views of their own; others, such as 3 and 7 in the table, become
        // the full view 0.
        const int view = c.view == 1 || c.view == 2 ? c.view : 0;
        AppearanceHost host(view, &a);
        // Only view 2 lacks the background. This is why its case with black on black is accepted:
        // there is no second colour to compare.
        EXPECT_EQ(view != 2, host.Has(A::kBackgroundColorComboID)) << c.what;
        EXPECT_EQ(c.accepted, host.Logic().OnOK()) << c.what;
        EXPECT_EQ(c.transparentAfter, a.appearanceFlag) << c.what;
        // For a record of kind 2 the full view still has the background list, but it stays without
        // rows or selection. OK must then leave the stored background as it was and not compare
        // it, although both colours are black.
        if (c.recordKind == 2)
        {
            EXPECT_EQ(-1, host.Host().Get(A::kBackgroundColorComboID).activeRow) << c.what;
            EXPECT_TRUE(host.Host().Get(A::kBackgroundColorComboID).items.empty()) << c.what;
            EXPECT_TRUE(ColorsEqual(c.background, a.secondColor)) << c.what;
        }
    }
}

TEST_F(AppearanceDialog, TheFillShowsTheRecordAndAnUntouchedOKKeepsIt)
{
    SGUIHelperDataAppearance a = Record(1, kRed, GetStandardColor(0), true);
    a.styleValue[0] = true;
    a.styleValue[2] = true;   // a pair the dialog never touches
    a.styleGiven[3] = false;
    AppearanceHost host(1, &a);
    HeadlessDialog& h = host.Host();
    EXPECT_EQ(L"Sans Bold 12", h.Get(A::kFontButtonID).text);
    // One custom row and 47 standard colours, numbered 0 to 46, make 48 rows. The background list
    // has a transparent row in front of these, which makes 49, and its custom row is row 1.
    EXPECT_EQ(48u, h.Get(A::kTextColorComboID).items.size()) << "no transparent entry";
    EXPECT_EQ(5 + 1, h.Get(A::kTextColorComboID).activeRow);
    EXPECT_EQ(49u, h.Get(A::kBackgroundColorComboID).items.size());
    EXPECT_EQ(0, h.Get(A::kBackgroundColorComboID).activeRow) << "the transparent row";
    // While the background is transparent the button shows standard colour 44, not the record's
    // own second colour, which is standard colour 0 here.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), h.Get(A::kBackgroundColorButtonID).color));

    EXPECT_TRUE(host.Logic().OnOK());
    EXPECT_EQ(L"Sans", a.fontName);
    EXPECT_EQ(12, a.fontSize);
    EXPECT_TRUE(a.styleValue[0]);
    EXPECT_TRUE(a.styleValue[2]);
    EXPECT_FALSE(a.styleGiven[3]);
    EXPECT_TRUE(ColorsEqual(kRed, a.color));
    EXPECT_TRUE(a.appearanceFlag);
}

TEST_F(AppearanceDialog, SizeZeroShowsAsTenAndAMixedFontComesBackAsItCameUntilAFontIsPicked)
{
    SGUIHelperDataAppearance a = Record(1, kRed, GetStandardColor(0), false);
    a.fontSize = 0;
    {
        AppearanceHost host(2, &a);
        EXPECT_EQ(L"Sans 10", host.Host().Get(A::kFontButtonID).text);
    }
    a.fontSize = 14;
    // With the name and one style undecided the button cannot show one font, so it shows the
    // indeterminate text instead.
    a.applyFontName = false;
    a.styleGiven[1] = false;
    AppearanceHost host(2, &a);
    EXPECT_EQ(S(L"IDSX_LINUX_FONT_INDETERMINATE"), host.Host().Get(A::kFontButtonID).text);
    SGUIHelperDataAppearance before = a;
    EXPECT_TRUE(host.Logic().OnOK());
    EXPECT_FALSE(a.applyFontName);
    EXPECT_FALSE(a.styleGiven[1]);
    // The size was decided and stays so: the flags are kept one by one, not cleared together
    // because the font is mixed.
    EXPECT_TRUE(a.applyFontSize);
    EXPECT_EQ(before.fontName, a.fontName);
    EXPECT_EQ(14, a.fontSize);

    host.Host().UserPickFont(A::kFontButtonID, L"Serif Bold Italic 20");
    EXPECT_TRUE(host.Logic().OnOK());
    EXPECT_EQ(L"Serif", a.fontName);
    EXPECT_EQ(20, a.fontSize);
    // Picking a font decides its name, its size and these three styles at once. "Serif Bold Italic
    // 20" gives styles 0 and 1 as true; style 4 becomes decided too, but as false, since the text
    // does not name it.
    for (int i : {0, 1, 4})
        EXPECT_TRUE(a.styleGiven[i]) << i;
    EXPECT_TRUE(a.applyFontName && a.applyFontSize);
    EXPECT_TRUE(a.styleValue[0] && a.styleValue[1] && !a.styleValue[4]);
}

TEST_F(AppearanceDialog, UndecidedColoursAreNotComparedAndStayUndecidedUntilSet)
{
    // Both colours are equal on purpose, so only the cleared flags below keep OK from finding a
    // clash.
    SGUIHelperDataAppearance a = Record(1, kRed, kRed, false);
    a.applyColor = false;
    a.secondColorGiven = false;
    AppearanceHost host(0, &a);
    HeadlessDialog& h = host.Host();
    EXPECT_EQ(-1, h.Get(A::kTextColorComboID).activeRow);
    EXPECT_EQ(-1, h.Get(A::kBackgroundColorComboID).activeRow);
    EXPECT_TRUE(host.Logic().OnOK()) << "both buttons black, both undecided";
    EXPECT_FALSE(a.applyColor);
    EXPECT_FALSE(a.secondColorGiven);
    EXPECT_TRUE(ColorsEqual(GColor(0, 0, 0), a.color)) << "the button's black, the flag clear";

    // Deciding the background as black makes the two clash.
    h.UserSelectRow(A::kBackgroundColorComboID, 2 + 46);
    // The selection itself sets the flag in the record; OK is not needed for that.
    EXPECT_TRUE(a.secondColorGiven);
    EXPECT_TRUE(host.Logic().OnOK()) << "the text colour is still undecided";
    // The text list has only the custom row in front, so row 1 is standard colour 0. Both colours
    // are now decided and compared, and they differ, so OK is accepted.
    h.UserSelectRow(A::kTextColorComboID, 1 + 0);
    EXPECT_TRUE(a.applyColor);
    EXPECT_TRUE(host.Logic().OnOK());
    EXPECT_TRUE(ColorsEqual(GetStandardColor(0), a.color));
}

TEST_F(AppearanceDialog, ACancelledChooserChangesNothingAndSetsNoFlag)
{
    bool accept = false;
    GColor offer = GetStandardColor(9);
    // The colour is written even when the answer is false, so the checks after the cancelled
    // choosers show that it is dropped. Both variables are captured by reference and steer the
    // hook later on.
    SetChosenColorHook([&](GColor* color) {
        *color = offer;
        return accept;
    });
    SGUIHelperDataAppearance a = Record(1, kRed, GetStandardColor(0), true);
    a.applyColor = false;
    AppearanceHost host(1, &a);
    HeadlessDialog& h = host.Host();
    // The button, then the custom row of each combo: all cancelled.
    h.UserClick(A::kTextColorButtonID);
    h.UserSelectRow(A::kTextColorComboID, 0);
    h.UserClick(A::kBackgroundColorButtonID);
    // Row 1 is the custom row here, as row 0 means transparent.
    h.UserSelectRow(A::kBackgroundColorComboID, 1);
    EXPECT_FALSE(a.applyColor);
    EXPECT_EQ(-1, h.Get(A::kTextColorComboID).activeRow) << "back to no row";
    EXPECT_EQ(0, h.Get(A::kBackgroundColorComboID).activeRow) << "back to the transparent row";
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), h.Get(A::kBackgroundColorButtonID).color));
    EXPECT_TRUE(host.Logic().OnOK());
    EXPECT_TRUE(a.appearanceFlag) << "transparency kept";
    EXPECT_FALSE(a.applyColor);

    // A confirmed custom colour that is a standard one moves the combo there.
    accept = true;
    h.UserSelectRow(A::kTextColorComboID, 0);
    EXPECT_TRUE(a.applyColor);
    // Standard colour 9 is recognised in the chooser's result and selected at row 10 instead of
    // the custom row.
    EXPECT_EQ(1 + 9, h.Get(A::kTextColorComboID).activeRow);
    offer = GColor(1, 2, 3);
    // A confirmed background colour also ends transparency: the list leaves row 0, and OK clears
    // the record's flag.
    h.UserClick(A::kBackgroundColorButtonID);
    EXPECT_EQ(1, h.Get(A::kBackgroundColorComboID).activeRow) << "the custom row";
    EXPECT_TRUE(host.Logic().OnOK());
    EXPECT_FALSE(a.appearanceFlag);
    EXPECT_TRUE(ColorsEqual(GColor(1, 2, 3), a.secondColor));
    EXPECT_TRUE(ColorsEqual(GetStandardColor(9), a.color));
}

TEST_F(AppearanceDialog, WithoutAHookOrAToolkitTheFactoryAnswersFalseAndLeavesTheRecord)
{
    SGUIHelperDataAppearance a = Record(1, kRed, GetStandardColor(0), false);
    // The editor plays the user by changing the record during the dialog. Without an answer hook
    // the factory returns false and the size stays 12; once the hook answers -5, it returns true
    // and the 30 is kept.
    SetOptionsDialogEditor<SGUIHelperDataAppearance>([](SGUIHelperDataAppearance* r) { r->fontSize = 30; });
    EXPECT_FALSE(OSAppearanceDialog(2, &a));
    EXPECT_EQ(12, a.fontSize);
    SetDialogAnswerHook([](const GShownDialog&) { return -5; });
    EXPECT_TRUE(OSAppearanceDialog(2, &a));
    EXPECT_EQ(30, a.fontSize);
    // The fixture's destructor clears the two hooks but not this editor, so the test removes it
    // itself.
    SetOptionsDialogEditor<SGUIHelperDataAppearance>(nullptr);
}
}   // namespace appearance_dlg_tests
