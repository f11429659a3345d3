// The message box of the wireless unit's logged-run store: a control-header
// block that cannot be read is told, naming the unit, and the standard
// columns stand in.
#include <gtest/gtest.h>

#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/quistrel/QuistrelTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace quistrel_test
{
using QuistrelStoreBox = QuistrelSourceTest;

TEST_F(QuistrelStoreBox, AnUnreadableBlockIsToldAndTheDefaultHeaderStandsIn)
{
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    fUnit.RefuseNext(39, 1);
    fUnit.ClearCommands();
    ScriptedDialogs dialogs;
    std::vector<RemoteControlHeader> headers;
    source->GetRemoteControlHeaders(&headers);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].headerID, 0);
    EXPECT_EQ(headers[0].columns.size(), 6u);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text,
              ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_ERROR_READING_NVM"),
                         GetStringByKey(L"IDSX_QUISTREL_ERROR_NVM_SUB"), source->GetSourceDescription(false)));
    EXPECT_TRUE(CommandsOf(33).empty()) << "nothing is written";
}
}   // namespace quistrel_test
