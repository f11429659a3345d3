// The examine and legend dialogs' logic on headless hosts laid out as their
// views: the size typed or chosen, the face, and what OK stores.
#include <gtest/gtest.h>

#include "core/analysis/GUIHelper.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperExamineOptionsDlg.h"
#include "core/dialogs/GHelperLegendOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;

// Shared ground for both font dialogs. Each test adds the controls to a host with Describe, binds
// the logic to its own options struct through Initialize, and reads that struct back once OnOK has
// run.
class FontDlgTest : public testing::Test
{
protected:
    FontDlgTest() : fTop(TestTopLevelFolder()) {}
    // A template because each logic brings its own kFaceID and kSizeID. The tests call it before
    // Initialize, so the controls exist when the logic fills them.
    template <class Logic> void Describe(HeadlessDialog& host, Logic& logic, bool legend)
    {
        host.Add(Logic::kFaceID, Kind::kCombo);
        host.Add(Logic::kSizeID, Kind::kComboEntry);
        host.Add(kDialogOKControl, Kind::kButton);
        host.Add(kDialogCancelControl, Kind::kButton);
        // Pass true only when Logic is GHelperLegendOptionsDlg: the branch is compiled for both
        // logics and treats the object as that type. The examine logic gets no change handlers, so
        // its entry is read only when OnOK runs.
        if (legend)
        {
            auto* l = reinterpret_cast<GHelperLegendOptionsDlg*>(&logic);
            host.OnChange(Logic::kFaceID, [l] { l->OnFaceChanged(); });
            host.OnChange(Logic::kSizeID, [l] { l->OnSizeChanged(); });
        }
    }
    ScopedTopLevelFolder fTop;
};

TEST_F(FontDlgTest, TheExamineSizeIsKeptWithin8And72)
{
    // The number at the start of the text counts, so "12pt" gives 12, and the result is then held
    // to the range: 5 becomes 8 and 100 becomes 72. "abc" also ends at 8. Only an empty entry
    // leaves the size undecided.
    const struct
    {
        const wchar_t* typed;
        bool applied;
        int32_t size;
    } cases[] = {{L"5", true, 8},    {L"100", true, 72}, {L"72", true, 72}, {L"8", true, 8},
                 {L"12pt", true, 12}, {L"abc", true, 8}, {L"", false, 30}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.typed));
        HeadlessDialog host;
        GHelperExamineOptionsDlg logic;
        Describe(host, logic, false);
        SGUIHelperFontDlgOptions options;
        // No typed case ends at 30, so finding 30 after the empty entry shows that OK left the
        // stored size alone.
        options.fontSize = 30;
        logic.Initialize(host.GetPlatformWindow(), &options);
        EXPECT_EQ(host.Get(GHelperExamineOptionsDlg::kSizeID).items.size(), 16u);
        host.UserType(GHelperExamineOptionsDlg::kSizeID, c.typed);
        ASSERT_TRUE(logic.OnOK());
        EXPECT_EQ(options.applySize, c.applied);
        EXPECT_EQ(options.fontSize, c.size);
        EXPECT_FALSE(options.applyName) << "this platform lists no face";
        EXPECT_TRUE(options.fontName.empty());
    }
}

TEST_F(FontDlgTest, AnExamineSizeOffTheListShowsNoRowAndIsKept)
{
    HeadlessDialog host;
    GHelperExamineOptionsDlg logic;
    Describe(host, logic, false);
    SGUIHelperFontDlgOptions options;
    // The list has no 13, so no row is active while the entry still shows the text. OK has to read
    // the entry, not the row, or the 13 would be lost.
    options.fontSize = 13;
    logic.Initialize(host.GetPlatformWindow(), &options);
    EXPECT_EQ(host.Get(GHelperExamineOptionsDlg::kSizeID).activeRow, -1);
    EXPECT_EQ(host.Get(GHelperExamineOptionsDlg::kSizeID).text, L"13");
    logic.OnOK();
    EXPECT_TRUE(options.applySize);
    EXPECT_EQ(options.fontSize, 13);

    // An undecided size opens empty and stays undecided.
    HeadlessDialog mixedHost;
    GHelperExamineOptionsDlg mixed;
    Describe(mixedHost, mixed, false);
    SGUIHelperFontDlgOptions undecided;
    undecided.applySize = false;
    mixed.Initialize(mixedHost.GetPlatformWindow(), &undecided);
    EXPECT_EQ(mixedHost.Get(GHelperExamineOptionsDlg::kSizeID).text, L"");
    mixed.OnOK();
    EXPECT_FALSE(undecided.applySize);
}

TEST_F(FontDlgTest, TheLegendStoresTheSizeAsReadAndOnlyTheUsersChangeDecidesIt)
{
    // Unlike the examine dialog, the legend dialog applies no range and stores 100 and -3 as
    // typed, with 0 for an empty entry. The lower limit is kept by the box itself in
    // SetFontDlgOptions.
    const struct
    {
        const wchar_t* typed;
        int32_t size;
    } cases[] = {{L"", 0}, {L"100", 100}, {L"-3", -3}};
    for (bool decided : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(ConvertWideToUTF8(c.typed));
            HeadlessDialog host;
            GHelperLegendOptionsDlg logic;
            Describe(host, logic, true);
            SGUIHelperFontDlgOptions options;
            options.applySize = decided;
            options.applyName = false;
            logic.Initialize(host.GetPlatformWindow(), &options);
            // Filling the combo must not count as a change by the user; otherwise just opening the
            // dialog would turn an undecided size into a decided one.
            EXPECT_EQ(options.applySize, decided) << "building changes no flag";
            EXPECT_EQ(host.Get(GHelperLegendOptionsDlg::kSizeID).text, L"12");
            // The text is 12 in both passes, but its row, 4, is active only when the size is
            // decided.
            EXPECT_EQ(host.Get(GHelperLegendOptionsDlg::kSizeID).activeRow, decided ? 4 : -1);
            host.UserType(GHelperLegendOptionsDlg::kSizeID, c.typed);
            // Checked before OnOK, because the change handler sets the flag in the caller's struct
            // at once.
            EXPECT_TRUE(options.applySize) << "typing decides it";
            logic.OnOK();
            EXPECT_EQ(options.fontSize, c.size);
            EXPECT_FALSE(options.applyName);
        }
}

TEST_F(FontDlgTest, AnUntouchedLegendLeavesAnUndecidedSizeUndecided)
{
    HeadlessDialog host;
    GHelperLegendOptionsDlg logic;
    Describe(host, logic, true);
    SGUIHelperFontDlgOptions options;
    options.applySize = false;
    logic.Initialize(host.GetPlatformWindow(), &options);
    logic.OnOK();
    EXPECT_FALSE(options.applySize);
    EXPECT_EQ(options.fontSize, 12);
    cppstring opened;
    // The hook writes into a local by reference, so it is taken out again before that local goes
    // away.
    SetOpenURLHook([&](const cppstring& url) {
        opened = url;
        return 1;
    });
    logic.OnHelp();
    SetOpenURLHook(nullptr);
    EXPECT_NE(opened.find(L"LegendOptions.html"), cppstring::npos);
}

// A box given a size below 1 keeps its own; the empty face is never taken.
TEST_F(FontDlgTest, ABoxNeverTakesASizeBelow1OrAnEmptyFace)
{
    // The unique_ptr owns the box; the GUIHelper pointer below only borrows it.
    std::unique_ptr<GStdObject> made(CreateUIObjectByType(kStdTypePageHelperLegend, nullptr));
    auto* legend = dynamic_cast<GUIHelper*>(made.get());
    ASSERT_NE(legend, nullptr);
    SGUIHelperFontDlgOptions before = legend->GetFontDlgOptions();
    SGUIHelperFontDlgOptions options = before;
    options.fontSize = -3;
    options.fontName.clear();
    legend->SetFontDlgOptions(options);
    EXPECT_EQ(legend->GetFontDlgOptions().fontSize, before.fontSize);
    EXPECT_EQ(legend->GetFontDlgOptions().fontName, before.fontName);
    // The face in options is still empty here, so this also shows that a refused face does not
    // hold back a valid size.
    options.fontSize = 20;
    legend->SetFontDlgOptions(options);
    EXPECT_EQ(legend->GetFontDlgOptions().fontSize, 20);
}
}   // namespace
