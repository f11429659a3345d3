// The menu definition file's failures shown to the user: they need the main
// window that message boxes stand over.
#include <gtest/gtest.h>

#include <string>

#include "core/menus/GDynamicMenus.h"
#include "core/foundation/GStringTable.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Loads menu definitions through GDynamicMenus from a missing file, from unparsable files and from
// the shipped one, and reads back through ScriptedDialogs the messages each load shows. A file
// that cannot be opened and one that cannot be parsed each give a single message, but the load
// answers true for the first and false for the second. Only the shipped file is expected to fill
// the menu bar.
testing::Environment* const gMenusFileEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());

class MenusFileMessages : public ::testing::Test
{
protected:
    // The shipped texts are read before a test points the top-level folder
    // at a folder without them.
    MenusFileMessages() { GetStringByKey(L"IDSX_SPACE"); }

    TempFolder fFolder;
    ScriptedDialogs fDialogs;
    GDynamicMenus fMenus;
};

TEST_F(MenusFileMessages, MissingFileIsReportedAndLoadsNothing)
{
    // The answer is true although nothing was loaded, so callers cannot take it as proof that a
    // menu bar exists.
    EXPECT_TRUE(fMenus.LoadMenusFileAt(Wide(fFolder.Path() + "NoSuchMenus.xml")));
    ASSERT_EQ(fDialogs.Shown().size(), 1u);
    EXPECT_EQ(fDialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(fDialogs.Shown()[0].text, S(L"IDSX_CANT_OPEN_MENUS_FILE"));
    EXPECT_TRUE(fMenus.GetMenuBar().empty());
    EXPECT_TRUE(fMenus.GetToolbars().empty());
}

TEST_F(MenusFileMessages, SupportFolderWithoutMenusFile)
{
    // For this test's scope the top-level folder is the still empty fFolder, so LoadMenusFile
    // finds no menus file there.
    ScopedTopLevelFolder top(fFolder.WidePath());
    EXPECT_TRUE(fMenus.LoadMenusFile());
    ASSERT_EQ(fDialogs.Shown().size(), 1u);
    EXPECT_EQ(fDialogs.Shown()[0].text, S(L"IDSX_CANT_OPEN_MENUS_FILE"));
}

TEST_F(MenusFileMessages, UnreadableDocumentsAreReportedAndAnswerFalse)
{
    for (const char* bytes : {"", "   \n", "just text"})
    {
        // Fresh menus and dialogs for each input keep the message count at one per pass.
        GDynamicMenus menus;
        ScriptedDialogs dialogs;
        std::string path = fFolder.WriteFile("Bad.xml", bytes);
        EXPECT_FALSE(menus.LoadMenusFileAt(Wide(path))) << bytes;
        ASSERT_EQ(dialogs.Shown().size(), 1u) << bytes;
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_ERROR_PARSING_MENUS_FILE"));
        EXPECT_TRUE(menus.GetMenuBar().empty());
    }
}

TEST_F(MenusFileMessages, ShippedFileLoadsFromTheSupportFolderWithoutAMessage)
{
    EXPECT_TRUE(fMenus.LoadMenusFile());
    EXPECT_TRUE(fDialogs.Shown().empty());
    EXPECT_FALSE(fMenus.GetMenuBar().empty());
    EXPECT_NE(fMenus.GetKelmoraToolbar(), nullptr);
}
}  // namespace
