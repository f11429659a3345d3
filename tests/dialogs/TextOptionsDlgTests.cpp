// The text options dialog's logic on a headless host laid out as its view.
#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GTextOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/pageobjects/GUIText.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace text_dlg_tests
{
using Kind = HeadlessDialog::Kind;
using T = GTextOptionsDlg;

// One record passes through the whole round: a test sets fOptions, Open fills the controls from
// it, simulated input changes them through the handlers below, and OnOK writes back to the same
// record.
class TextOptionsHost : public testing::Test
{
protected:
    TextOptionsHost()
    {
        fHost.Add(T::kFontButtonID, Kind::kFontButton);
        fHost.Add(T::kBackgroundLabelID, Kind::kLabel, L"Background Color:");
        fHost.Add(T::kBackgroundColorButtonID, Kind::kColorButton);
        fHost.Add(T::kBackgroundColorComboID, Kind::kColorCombo);
        // Belongs to the same group as the three visible radios, all of which must be able to stay
        // unchecked for a mixed or unknown justification.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(T::kLeftRadioID, 1, L"Left");
        fHost.AddRadio(T::kCenterRadioID, 1, L"Center");
        fHost.AddRadio(T::kRightRadioID, 1, L"Right");
        fHost.Add(T::kMakeAllTextVisibleCheckID, Kind::kTriState, L"_Make All Text Visible ");
        fHost.OnChange(T::kLeftRadioID, [this] { fLogic.OnAlignLeft(); });
        fHost.OnChange(T::kCenterRadioID, [this] { fLogic.OnAlignCenter(); });
        fHost.OnChange(T::kRightRadioID, [this] { fLogic.OnAlignRight(); });
        fHost.OnChange(T::kBackgroundColorButtonID, [this] { fLogic.OnBackgroundColorButton(); });
        fHost.OnChange(T::kBackgroundColorComboID, [this] { fLogic.OnBackgroundColorComboChanged(); });
        fHost.OnChange(T::kMakeAllTextVisibleCheckID, [this] { fLogic.OnMakeAllTextVisibleCheck(); });
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        fOptions.fontName = L"Sans";
    }
    // Clears the shared colour hook after every test in this fixture, including those that never
    // set it or that stop early.
    ~TextOptionsHost() override { SetChosenColorHook(nullptr); }
    // May be called again in the same test. Each call must bring the controls in line with the
    // current record, with no check left from the round before.
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    bool Checked(int id) { return fHost.Get(id).active; }

    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    T fLogic;
    SGUITextDlgOptions fOptions;
};

TEST_F(TextOptionsHost, JustificationRadiosShowOnlyADecidedValueInRange)
{
    struct Case
    {
        bool set;
        int32_t justification;
        int checkedID;   // 0: none
    };
    // Each radio is tried with its own value. Then come a value in range but undecided, and the
    // nearest values on either side of the range, 3 and -1.
    const Case cases[] = {{true, 0, T::kLeftRadioID}, {true, 1, T::kCenterRadioID}, {true, 2, T::kRightRadioID},
                          {false, 1, 0},              {true, 3, 0},                 {true, -1, 0}};
    for (const Case& c : cases)
    {
        fOptions.setJustification = c.set;
        fOptions.justification = c.justification;
        Open();
        for (int id : fLogic.GetJustificationIDs())
            EXPECT_EQ(id == c.checkedID, Checked(id)) << c.justification << " set " << c.set;
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(c.justification, fOptions.justification) << "untouched OK keeps it";
        // The flag comes back as it went in, even for 3 and -1, so an unknown value is kept as
        // applied although no radio shows it.
        EXPECT_EQ(c.set, fOptions.setJustification);
    }
    // A click decides the mixed justification.
    fOptions.setJustification = false;
    Open();
    fHost.UserClick(T::kCenterRadioID);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.setJustification);
    EXPECT_EQ(1, fOptions.justification);
}

TEST_F(TextOptionsHost, TheTransparentRowStoresColour44WithTransparency)
{
    fOptions.backgroundTransparent = false;
    fOptions.backgroundColor = GetStandardColor(0);
    Open();
    // Two special rows come before the standard colours: row 0 is transparent and row 1 opens the
    // chooser. Standard colour 0 is therefore row 0 + 2 = 2.
    EXPECT_EQ(1 + 1, fHost.Get(T::kBackgroundColorComboID).activeRow);
    fHost.UserSelectRow(T::kBackgroundColorComboID, 0);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.backgroundTransparent);
    // Colour 0 from the start is replaced by 44, so transparency is stored as a flag and a colour
    // together, and both must be kept in step.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), fOptions.backgroundColor));
    EXPECT_TRUE(fOptions.setBackground);
}

TEST_F(TextOptionsHost, APickedFontChangesOnlyTheFamilyAndAMixedOneComesBack)
{
    // Only the family is marked as mixed, and that alone makes the button show the indeterminate
    // text.
    fOptions.setFontName = false;
    Open();
    EXPECT_EQ(S(L"IDSX_LINUX_FONT_INDETERMINATE"), fHost.Get(T::kFontButtonID).text);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.setFontName);
    // The family in the record is left as it was, though its flag says it is not to be applied.
    EXPECT_EQ(L"Sans", fOptions.fontName);
    // The picked name also carries a style and a size, but only the family and its flag are
    // checked after OK.
    fHost.UserPickFont(T::kFontButtonID, L"Serif Bold Italic 24");
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.setFontName);
    EXPECT_EQ(L"Serif", fOptions.fontName);
}

TEST_F(TextOptionsHost, TheMixedCheckBecomesDeterminateOnOneClick)
{
    fOptions.setMakeAllTextVisible = false;
    fOptions.makeAllTextVisible = false;
    Open();
    EXPECT_FALSE(fHost.Get(T::kMakeAllTextVisibleCheckID).determinate);
    // OK without a click must not settle the mixed state: the check still shows neither on nor
    // off, and the flag stays false.
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.setMakeAllTextVisible);
    fHost.UserClick(T::kMakeAllTextVisibleCheckID);
    EXPECT_TRUE(fHost.Get(T::kMakeAllTextVisibleCheckID).determinate);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.setMakeAllTextVisible);
    // Compared with the control and not with a fixed value, so the test does not lay down whether
    // a click on a mixed check turns it on or off.
    EXPECT_EQ(fHost.Get(T::kMakeAllTextVisibleCheckID).active, fOptions.makeAllTextVisible);
}

TEST_F(TextOptionsHost, AMixedBackgroundStaysUnappliedWhenTheChooserIsCancelled)
{
    // Every request for a colour in this test is answered as cancelled.
    SetChosenColorHook([](GColor*) { return false; });
    fOptions.setBackground = false;
    Open();
    fHost.UserClick(T::kBackgroundColorButtonID);
    // The button and row 1 are two ways to the same chooser, and both are cancelled. The list must
    // go back to -1 instead of staying on row 1, or OK could take that row for a chosen colour.
    fHost.UserSelectRow(T::kBackgroundColorComboID, 1);
    EXPECT_EQ(-1, fHost.Get(T::kBackgroundColorComboID).activeRow);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.setBackground);
}
}   // namespace text_dlg_tests
