// The simple edit logic on a headless host: the title and the starting text
// shown, any text accepted on OK.
#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSimpleEditDlg.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// OK must hand back the entry's text exactly: ordinary text, the empty string and text with outer
// spaces all return unchanged, so nothing is trimmed or refused.
TEST(SimpleEditLogic, OKReturnsTheTypedTextTheEmptyTextIncluded)
{
    for (const wchar_t* typed : {L"New Folder", L"", L"  spaced_out  "})
    {
        // A new host, record and logic for each text, so the value from the previous OK cannot
        // satisfy the checks that expect "Untitled".
        HeadlessDialog host;
        host.Add(GSimpleEditDlg::kTextEditID, HeadlessDialog::Kind::kEntry);
        GSimpleEditRecord record{L"New Folder Name", L"Untitled"};
        GSimpleEditDlg logic;
        logic.Initialize(host.GetPlatformWindow(), &record);
        EXPECT_EQ(host.GetTitle(), L"New Folder Name");
        EXPECT_EQ(host.Get(GSimpleEditDlg::kTextEditID).text, L"Untitled");
        EXPECT_EQ(record.value, L"Untitled");
        host.UserType(GSimpleEditDlg::kTextEditID, typed);
        EXPECT_EQ(record.value, L"Untitled") << "the record changes only on OK";
        EXPECT_TRUE(logic.OnOK());
        EXPECT_EQ(record.value, typed);
    }
}

TEST(SimpleEditLogic, AnEmptyTitleReplacesThePlaceholder)
{
    HeadlessDialog host;
    host.Add(GSimpleEditDlg::kTextEditID, HeadlessDialog::Kind::kEntry);
    // A title set beforehand makes the check meaningful: if Initialize skipped an empty title,
    // "runtime" would still be there.
    host.SetDialogTitle(L"runtime");
    GSimpleEditRecord record{L"", L"x"};
    GSimpleEditDlg logic;
    logic.Initialize(host.GetPlatformWindow(), &record);
    EXPECT_EQ(host.GetTitle(), L"");
}

TEST(SimpleEditFactory, WithoutAViewTheHookAnswersAndTheTextStays)
{
    GSimpleEditRecord record{L"Title", L"kept"};
    // The answers are used in order: the first call gets kCancel and returns false, the second
    // gets kOK and returns true.
    ScriptedDialogs dialogs({kCancel, kOK});
    EXPECT_FALSE(OSSimpleEditDialog(record));
    EXPECT_TRUE(OSSimpleEditDialog(record));
    EXPECT_EQ(record.value, L"kept");
    // ASSERT stops the test here, since indexing Shown() below needs at least one entry.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GSimpleEditDlg");
    EXPECT_EQ(dialogs.Shown()[0].title, L"Title");
}
}  // namespace
