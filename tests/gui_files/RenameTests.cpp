/*
 * Renames and moves real files in a temporary folder through GFileRef, then compares three things:
 * the files on disk, the path that the reference holds, and the dialogs shown. A success must
 * change the path and show nothing; a failure must keep the old path and show one access error.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <sys/stat.h>

#include "core/objects/GFileRef.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// lstat does not follow links, so a dangling link counts as existing. Any failure of the call
// reads as missing.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A toolkit, a main window over which the boxes are shown, and strings from
// the build's Support folder.
class RenameTest : public ::testing::Test
{
protected:
    // Runs before the first fixture is built, because the window member needs a started toolkit.
    static void SetUpTestSuite() { StartToolkitForTests(); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    LXMainWindow fWindow;
    TempFolder fFolder;
};

// The access error as the strings files make it.
cppstring AccessError(const cppstring& path)
{
    // The path goes in last, so a path that happened to contain the error placeholder would not be
    // altered.
    cppstring text = GetStringByKey(L"IDSX_CANT_ACCESS_FILE");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CANT_ACCESS_FILE_ERROR_SUB"), L"-1");
    return ReplaceAll(text, GetStringByKey(L"IDSX_CANT_ACCESS_FILE_NAME_SUB"), path);
}
}

TEST_F(RenameTest, RenameInsideTheFolder)
{
    ScriptedDialogs dialogs;
    GFileRef ref(ConvertUTF8ToWide(fFolder.WriteFile("old.txt", "x")), 0);
    EXPECT_TRUE(ref.OSRename(L"new.txt"));
    EXPECT_EQ(fFolder.WidePath() + L"new.txt", ref.GetPath());
    EXPECT_TRUE(Exists(fFolder.Path() + "new.txt"));
    EXPECT_FALSE(Exists(fFolder.Path() + "old.txt"));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(RenameTest, RenameOntoAFolderShowsTheAccessError)
{
    ScriptedDialogs dialogs;
    // Writing a file inside it is what makes "taken" a folder.
    fFolder.WriteFile("taken/inside.txt", "x");
    cppstring old = ConvertUTF8ToWide(fFolder.WriteFile("old.txt", "x"));
    GFileRef ref(old, 0);
    EXPECT_FALSE(ref.OSRename(L"taken"));
    EXPECT_EQ(old, ref.GetPath());
    EXPECT_TRUE(Exists(fFolder.Path() + "old.txt"));

    ASSERT_EQ(1u, dialogs.Shown().size());
    const GShownDialog& shown = dialogs.Shown()[0];
    EXPECT_EQ(L"MessageBox", shown.kind);
    cppstring newPath = fFolder.WidePath() + L"taken";
    EXPECT_EQ(AccessError(newPath), shown.text);
    // Looked for separately, because AccessError uses the same strings and would agree even if
    // neither value had been filled in.
    EXPECT_NE(cppstring::npos, shown.text.find(L"-1"));
    EXPECT_NE(cppstring::npos, shown.text.find(newPath));
}

TEST_F(RenameTest, MoveToTheFolderOfAnotherReference)
{
    ScriptedDialogs dialogs;
    // The file's only purpose is to make the folder exist.
    fFolder.WriteFile("dest/placeholder", "");
    GFileRef destination(fFolder.WidePath() + L"dest/", 0);
    GFileRef ref(ConvertUTF8ToWide(fFolder.WriteFile("move.txt", "m")), 0);
    EXPECT_TRUE(ref.OSMoveToFolder(destination));
    EXPECT_EQ(fFolder.WidePath() + L"dest/move.txt", ref.GetPath());
    EXPECT_EQ("m", ReadFileBytes(fFolder.Path() + "dest/move.txt"));

    // Into a folder that does not exist: the error names the path tried.
    GFileRef nowhere(fFolder.WidePath() + L"none/", 0);
    EXPECT_FALSE(ref.OSMoveToFolder(nowhere));
    EXPECT_EQ(fFolder.WidePath() + L"dest/move.txt", ref.GetPath());
    // Exactly one dialog for both moves, so the first, successful one showed none.
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(AccessError(fFolder.WidePath() + L"none/move.txt"), dialogs.Shown()[0].text);
}

TEST_F(RenameTest, EmptyPathDoesNothing)
{
    ScriptedDialogs dialogs;
    GFileRef empty;
    // With no path there is nothing to do, which counts as success and not as an error.
    EXPECT_TRUE(empty.OSRename(L"x"));
    EXPECT_TRUE(empty.OSMoveToFolder(GFileRef(fFolder.WidePath(), 0)));
    EXPECT_TRUE(empty.GetPath().empty());
    EXPECT_TRUE(dialogs.Shown().empty());
}
