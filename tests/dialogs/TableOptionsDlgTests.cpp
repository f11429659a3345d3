// The table options dialog's logic on a headless host laid out as its one
// view: the font button alone.
#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GTableOptionsDlg.h"
#include "core/table/GUITable.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace table_dlg_tests
{
using Kind = HeadlessDialog::Kind;
using T = GTableOptionsDlg;

// fBrain comes first among the members, so it exists before the host and the logic are built and
// outlives both. The logic gets the address of fOptions and OnOK writes its results there.
class TableOptionsHost : public testing::Test
{
protected:
    TableOptionsHost()
    {
        fHost.Add(T::kFontButtonID, Kind::kFontButton);
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        // The starting record describes a decided font and two columns. Italic is not set here,
        // and the first test expects it to be false after OK.
        fOptions.fontName = L"Sans";
        fOptions.fontSize = 14;
        fOptions.bold = true;
        fOptions.columnIDs = {7, 9};
    }
    // Tests change fOptions before this call, because the dialog's controls are filled from the
    // record during Initialize.
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }

    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    T fLogic;
    SGUITableDlgOptions fOptions;
};

// A question would end this program: none may be asked here.
TEST_F(TableOptionsHost, OneTableUntouchedComesBackTheSameWithNoQuestion)
{
    Open();
    // The button's text joins family, style and size in that order; bold appears as a word and the
    // false italic adds nothing.
    EXPECT_EQ(L"Sans Bold 14", fHost.Get(T::kFontButtonID).text);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"Sans", fOptions.fontName);
    EXPECT_EQ(14, fOptions.fontSize);
    EXPECT_TRUE(fOptions.bold);
    EXPECT_FALSE(fOptions.italic);
    EXPECT_TRUE(fOptions.applyFontName && fOptions.applyFontSize && fOptions.applyBold && fOptions.applyItalic);
    EXPECT_EQ((std::vector<uint32_t>{7, 9}), fOptions.columnIDs);
    EXPECT_TRUE(fOptions.applyColumns);
}

TEST_F(TableOptionsHost, MixedFontsComeBackAsTheyCameUntilAFontIsPicked)
{
    // Two undecided parts out of four are enough for the button to show the indeterminate text in
    // place of a font name.
    fOptions.applyFontName = false;
    fOptions.applyBold = false;
    Open();
    EXPECT_EQ(S(L"IDSX_LINUX_FONT_INDETERMINATE"), fHost.Get(T::kFontButtonID).text);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyFontName);
    EXPECT_FALSE(fOptions.applyBold);
    // The flags come back one by one: the size was decided and stays applied, although the button
    // could not show it.
    EXPECT_TRUE(fOptions.applyFontSize);
    EXPECT_EQ(14, fOptions.fontSize);
    EXPECT_EQ(L"Sans", fOptions.fontName);

    // A picked font settles all four parts at once. "Serif Italic 20" has no bold word, so the
    // bold from the starting record is turned off and its flag is turned on.
    fHost.UserPickFont(T::kFontButtonID, L"Serif Italic 20");
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyFontName && fOptions.applyFontSize && fOptions.applyBold && fOptions.applyItalic);
    EXPECT_EQ(L"Serif", fOptions.fontName);
    EXPECT_EQ(20, fOptions.fontSize);
    EXPECT_FALSE(fOptions.bold);
    EXPECT_TRUE(fOptions.italic);
}

TEST_F(TableOptionsHost, AFractionalSizeBecomesTheNearestWholeSizeOfAtLeastOne)
{
    // 10.6 rounds up to 11 and 10.4 down to 10. 0.3 would round to 0 and is raised to 1, while 12
    // is already whole.
    const struct
    {
        const wchar_t* name;
        int32_t size;
    } cases[] = {{L"Sans 10.6", 11}, {L"Sans 10.4", 10}, {L"Sans 0.3", 1}, {L"Sans 12", 12}};
    for (const auto& c : cases)
    {
        Open();
        fHost.UserPickFont(T::kFontButtonID, c.name);
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(c.size, fOptions.fontSize) << ConvertWideToUTF8(c.name);
        EXPECT_EQ(L"Sans", fOptions.fontName);
    }
}

TEST_F(TableOptionsHost, DifferentColumnListsAreKeptWithNoQuestion)
{
    // Several tables with differing columns are expressed by the flag being off together with an
    // empty list. OK must not read the empty list as a choice of no columns and turn the flag on.
    fOptions.applyColumns = false;
    fOptions.columnIDs.clear();
    Open();
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyColumns);
    EXPECT_TRUE(fOptions.columnIDs.empty());
}
}   // namespace table_dlg_tests
