// No test waits for a person: a dialog that reaches its real run with no
// answer scripted fails the test at once with its title and text, and the
// log names every dialog a test met.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <gtest/gtest-spi.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Members are built in order and destroyed in reverse, so the application object in fBrain exists
// before the menu manager and outlives it.
class DialogSeam : public testing::Test
{
protected:
    // The view script is global to the process. Clearing it here keeps a script that an aborted
    // test left waiting, with its references to that test's locals, from running in a later test.
    ~DialogSeam() override { SetNextDialogViewScript(nullptr); }
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
};

TEST_F(DialogSeam, AnAboutBoxNoScriptAnswersFailsTheTestWithItsTitleAndIsClosed)
{
    const std::string title = ConvertWideToUTF8(RemoveCharacters(S(L"IDSX_ABOUTTHISAPP"), L"_")) + "Kelmora";
    // The macro passes when the statement gives exactly one non-fatal failure containing this
    // text, so a second failure from the same dialog would also be caught.
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(fMenus, "HELP", "HAVX"), "GAboutDlg \"" + title + "\"");
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0) << "the box was closed in the person's place";
    ASSERT_EQ(GetShownDialogLog().size(), 1u);
    EXPECT_EQ(GetShownDialogLog()[0].kind, L"GAboutDlg");
}

TEST_F(DialogSeam, AQuestionNoHookAnswersFailsWithItsTextAndCountsAsClosed)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = CustomMessageBox(L"Sensors", L"Which sensor is it?", {L"This", L"That"}),
                            "Custom \"Sensors\": Which sensor is it? [This, That]");
    // The failure does not unwind the call: it still returns, and -4 is what the caller gets.
    // Starting from 0 shows that the value was really assigned.
    EXPECT_EQ(answer, -4);
    EXPECT_NONFATAL_FAILURE(MessageBox(L"The file is damaged."), "The file is damaged.");
    EXPECT_EQ(GetShownDialogLog().size(), 2u);
}

TEST_F(DialogSeam, AFileChooserNoHookAnswersFailsAndChoosesNothing)
{
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FOpN"), "FileChooser");
    EXPECT_FALSE(fBrain.Get()->GetDocument()->LoadedFromFile);
}

TEST_F(DialogSeam, AViewItsScriptLeavesOpenFailsAndIsClosed)
{
    bool worked = false;
    SetNextDialogViewScript([&](LXDialog&) { worked = true; });
    // The script runs, as worked proves, but ends nothing, so the view is still open when the
    // script returns.
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(fMenus, "HELP", "HAVX"), "(left open by its test's script)");
    EXPECT_TRUE(worked);
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST_F(DialogSeam, TheLogNamesTheDialogsOfThisTestOnly)
{
    EXPECT_TRUE(GetShownDialogLog().empty()) << DescribeDialogsMet();
    {
        // The scripted -8 is the answer that YesNo turns into true.
        ScriptedDialogs answers({-8});
        EXPECT_TRUE(YesNo(L"Keep the run?"));
    }
    SetNextDialogViewScript([](LXDialog& view) { EndWithOK(view); });
    ChooseMenuItem(fMenus, "HELP", "HAVX");
    const std::vector<GShownDialog> met = GetShownDialogLog();
    ASSERT_EQ(met.size(), 2u) << DescribeDialogsMet();
    EXPECT_EQ(met[0].kind, L"YesNo");
    EXPECT_EQ(met[0].text, L"Keep the run?");
    EXPECT_EQ(met[1].kind, L"GAboutDlg");
}
}   // namespace
