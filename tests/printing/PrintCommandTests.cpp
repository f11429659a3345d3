/*
 * Sends the print and print-options commands and checks what reaches the print jobs, the
 * preferences and the preferences file. Commands go through Brain()->Message or straight to the
 * document; the jobs they start collect in fJobs with the large-text state they ran under, so
 * tests that send several commands clear it in between. The options dialog is replaced by two
 * hooks: an editor function that changes the options, and ScriptedDialogs, which supplies the
 * answer. Prefs() is shared state that the commands read and write, so tests first set the values
 * they compare.
 */
#include "tests/support/PrintingTestSupport.h"

#include <filesystem>

#include "core/dialogs/GDialogs.h"
#include "core/objects/GMessages.h"
#include "core/dialogs/GPrintOptionsDlg.h"

namespace
{
class PrintCommands : public PrintingTest
{
protected:
    // The editor may capture a test's locals by reference, as the ten-options test does; clearing
    // it here keeps a later dialog from calling into a finished test.
    ~PrintCommands() override { SetPrintOptionsDialogEditor(nullptr); }

    // Keeps the order given, so a comparison with a job's objectIDs checks the print order as well
    // as the membership.
    std::vector<uint32_t> IDs(std::initializer_list<const GStdObject*> objects)
    {
        std::vector<uint32_t> ids;
        for (const GStdObject* object : objects)
            ids.push_back(object->GetID());
        return ids;
    }
};

TEST_F(PrintCommands, PrintingTheDocumentPrintsEveryPageWithoutLargeTextAndPutsItBack)
{
    AddPage(L"Two");
    AddPage(L"Three");
    for (int message : {kMsgPrintDocument, kMsgPrintDocumentAgain})
        for (bool largeText : {true, false})
        {
            fJobs.clear();
            // Both starting values matter: with true the job must still see false, and with false
            // the restore must not simply switch the preference on.
            Prefs()->LargeText = largeText;
            EXPECT_EQ(Brain()->Message(message, nullptr), 0);
            ASSERT_EQ(fJobs.size(), 1u) << message;
            EXPECT_EQ(fJobs[0].job.kind, L"Pages");
            EXPECT_EQ(fJobs[0].job.objectIDs, PageIDs());
            EXPECT_FALSE(fJobs[0].largeText) << message;
            EXPECT_EQ(Prefs()->LargeText, largeText) << message;
        }
}

TEST_F(PrintCommands, LargeTextComesBackWhenThePrintRunEndsTheProgram)
{
    // Throwing from inside the job leaves OnFilePrint by unwinding, so the preference comes back
    // only if its restore also runs on that path.
    SetPrintJobHook([](const GPrintJob&) { throw ProcessExit{70}; });
    Prefs()->LargeText = true;
    EXPECT_THROW(Document()->OnFilePrint(1), ProcessExit);
    EXPECT_TRUE(Prefs()->LargeText);
}

TEST_F(PrintCommands, PrintGraphsTakesTheSelectedGraphsOrElseAllOfThePage)
{
    GPage* page = FirstPage();
    GUIGraph2D* first = AddGraph(page, false);
    // A selected object that is not a graph must not count as a selection: the first case still
    // expects all three graphs.
    Add<PlainPageObject>(page, true);
    GUIGraph2D* fft = AddGraph(page, false, kStdTypePageGraphFFT);
    GUIGraph2D* last = AddGraph(page, false);
    // Graphs on another page stay out.
    AddGraph(AddPage(L"Other"), true);

    struct
    {
        std::vector<GUIGraph2D*> selected;
        std::vector<uint32_t> printed;
    } cases[] = {
        {{}, IDs({first, fft, last})},
        {{fft}, IDs({fft})},
        {{last, first}, IDs({first, last})},
    };
    for (auto& c : cases)
    {
        // Selecting {last, first} still prints {first, last}: the job follows page order. Setting
        // the flag on or off for all three graphs also clears the previous case's selection.
        for (GUIGraph2D* graph : {first, fft, last})
            graph->SetSelected(std::find(c.selected.begin(), c.selected.end(), graph) != c.selected.end());
        fJobs.clear();
        EXPECT_EQ(Brain()->Message(kMsgPrintGraphs, nullptr), 0);
        ASSERT_EQ(fJobs.size(), 1u);
        EXPECT_EQ(fJobs[0].job.kind, L"Graphs");
        EXPECT_EQ(fJobs[0].job.objectIDs, c.printed);
    }
}

TEST_F(PrintCommands, APageWithoutGraphsStartsNoJob)
{
    Add<PlainPageObject>(FirstPage(), true);
    EXPECT_EQ(Brain()->Message(kMsgPrintGraphs, nullptr), 0);
    EXPECT_TRUE(fJobs.empty());
}

TEST_F(PrintCommands, PrintTableDataRunsOneJobPerTableSelectedOrElseAllInPageOrder)
{
    ScriptedDialogs dialogs;
    GPage* page = FirstPage();
    GUITable* first = Add<GUITable>(page, false);
    Add<PlainPageObject>(page, true);
    GUITable* second = Add<GUITable>(page, false);
    ShowSomeTableData(first);
    ShowSomeTableData(second);

    EXPECT_EQ(Brain()->Message(kMsgPrintTableData, nullptr), 0);
    ASSERT_EQ(fJobs.size(), 2u);
    EXPECT_EQ(fJobs[0].job.kind, L"Table");
    EXPECT_EQ(fJobs[0].job.objectIDs, IDs({first}));
    EXPECT_EQ(fJobs[1].job.objectIDs, IDs({second}));

    fJobs.clear();
    second->SetSelected(true);
    EXPECT_EQ(Brain()->Message(kMsgPrintTableData, nullptr), 0);
    ASSERT_EQ(fJobs.size(), 1u);
    EXPECT_EQ(fJobs[0].job.objectIDs, IDs({second}));
    // The default printer measurements have a printable area.
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(PrintCommands, PrintOptionsShowThePreferencesAndStoreAndSaveAllTenOnOK)
{
    GPreferences* prefs = Prefs();
    // Neighbouring flags start with opposite values, so a value copied into the field next to it
    // would show.
    prefs->AlwaysShowDialog = false;
    prefs->ShowFooter = true;
    prefs->FooterName = L"Ann";
    prefs->FooterComment = L"Lab 3";
    prefs->ShowFooterDate = false;
    prefs->ShowFooterPageTitle = true;
    prefs->ShowFooterPageNumber = false;
    prefs->ShowFooterFileName = true;
    prefs->PrintGridLinesBlack = false;
    prefs->PrintRainbow = true;
    SPrintDlgOptions shown;
    // The copy is taken before the edits and shows what the dialog was given. Then all ten fields
    // change, so one that is not stored back keeps its old value and fails below.
    SetPrintOptionsDialogEditor([&](SPrintDlgOptions* options) {
        shown = *options;
        options->AlwaysShowDialog = !options->AlwaysShowDialog;
        options->ShowFooter = !options->ShowFooter;
        options->FooterName = L"Bo";
        options->FooterComment = L"Period 2";
        options->ShowFooterDate = !options->ShowFooterDate;
        options->ShowFooterPageTitle = !options->ShowFooterPageTitle;
        options->ShowFooterPageNumber = !options->ShowFooterPageNumber;
        options->ShowFooterFileName = !options->ShowFooterFileName;
        options->PrintGridLinesBlack = !options->PrintGridLinesBlack;
        options->PrintRainbow = !options->PrintRainbow;
    });
    ScriptedDialogs dialogs({-5});
    EXPECT_EQ(Brain()->Message(kMsgPrintOptions, nullptr), 0);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GPrintOptionsDlg");
    EXPECT_FALSE(shown.AlwaysShowDialog);
    EXPECT_TRUE(shown.ShowFooter);
    EXPECT_EQ(shown.FooterName, L"Ann");
    EXPECT_EQ(shown.FooterComment, L"Lab 3");
    EXPECT_FALSE(shown.ShowFooterDate);
    EXPECT_TRUE(shown.ShowFooterPageTitle);
    EXPECT_FALSE(shown.ShowFooterPageNumber);
    EXPECT_TRUE(shown.ShowFooterFileName);
    EXPECT_FALSE(shown.PrintGridLinesBlack);
    EXPECT_TRUE(shown.PrintRainbow);

    EXPECT_TRUE(prefs->AlwaysShowDialog);
    EXPECT_FALSE(prefs->ShowFooter);
    EXPECT_EQ(prefs->FooterName, L"Bo");
    EXPECT_EQ(prefs->FooterComment, L"Period 2");
    EXPECT_TRUE(prefs->ShowFooterDate);
    EXPECT_FALSE(prefs->ShowFooterPageTitle);
    EXPECT_TRUE(prefs->ShowFooterPageNumber);
    EXPECT_FALSE(prefs->ShowFooterFileName);
    EXPECT_TRUE(prefs->PrintGridLinesBlack);
    EXPECT_FALSE(prefs->PrintRainbow);

    // What was saved reads back.
    GPreferences reread;
    // A separate object loads from storage, so these values can't come from the instance that
    // Prefs() already holds.
    reread.LoadPreferences();
    EXPECT_EQ(reread.FooterName, L"Bo");
    EXPECT_EQ(reread.FooterComment, L"Period 2");
    EXPECT_TRUE(reread.AlwaysShowDialog);
    EXPECT_FALSE(reread.PrintRainbow);
}

TEST_F(PrintCommands, ConfirmingPrintOptionsWritesThePreferencesFileEvenWithoutAChange)
{
    const std::filesystem::path file = OSGetPreferencesFilePath();
    // With the file gone beforehand, its presence afterwards proves a write. No editor is set, so
    // the options go back unchanged.
    std::filesystem::remove(file);
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(GDocument::EditPrintOptions());
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PrintCommands, CancellingPrintOptionsChangesAndWritesNothing)
{
    const std::filesystem::path file = OSGetPreferencesFilePath();
    std::filesystem::remove(file);
    Prefs()->FooterName = L"Ann";
    // The editor does change the options here, so the old name survives only if the answer -6
    // drops the edited copy.
    SetPrintOptionsDialogEditor([](SPrintDlgOptions* options) { options->FooterName = L"Bo"; });
    ScriptedDialogs dialogs({-6});
    EXPECT_FALSE(GDocument::EditPrintOptions());
    EXPECT_EQ(Prefs()->FooterName, L"Ann");
    EXPECT_FALSE(std::filesystem::exists(file));
}
}   // namespace
