// File › Handheld Logger as a person uses it, over the simulated handheld
// of a device file: the browser's live view worked by the test's scripts,
// documents opened, imported and saved through temporary files that never
// stay, files deleted, and the folder the next command starts in.
#include <iterator>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GBrevantaFileTransportDlg.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GTLXStream.h"
#include "core/menus/GCommandDispatch.h"
#include "gui/dialogs/LXBrevantaFileTransportDlg.h"
#include "gui/dialogs/LXZQTerminalDlg.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"
#include "tests/support/DialogViewActions.h"

namespace handheld_file_commands
{
using handheld_connection::HandheldConnection;
using handheld_connection::kHandheldLines;
using handheld_connection::kName;
using B = GBrevantaFileTransportDlg;

// What a script saw of the browser it worked.
struct SeenBrowser
{
    // Counts browsers worked through ScriptBrowser; tests that set a script of their own leave it
    // alone.
    int runs = 0;
    std::string title;
    // The name field as it stood when the browser opened, or, where a test's own script fills it,
    // just before that script's last OK.
    std::string name;
    // The active row of the path popup, which holds the last level alone: "old/" rather than
    // "/Handheld/old/".
    std::string folder;
};

// Drives the real menu commands against a device file. Since a browser opened from a menu command
// has to be worked while that command runs, tests set a script first, choose the command next and
// check the handheld, the document and the temporary folder afterwards.
class HandheldFileCommands : public HandheldConnection
{
protected:
    // The extra lines go after the standard handheld's, so they can add files and flags to it.
    // They must not describe a second handheld, because the result is the single one connected.
    GMBLBrevantaSource* PlugIn(const std::string& extra = std::string())
    {
        Rewrite(std::string(kHandheldLines) + extra);
        Poll();
        return OnlyHandheld();
    }
    // Gives "<absent>" when there is no such file and an empty string for a file without contents,
    // so a deleted file and an empty one can be told apart.
    static std::string HandheldFile(const std::string& path) { return handheld_files::HandheldFileBytes(kName, path); }
    // Tests take this listing before and after a command to see which local copies it left behind.
    static std::vector<cppstring> TemporaryFiles()
    {
        return GFileRef::GFileRefFromPath(OSGetTempFolder()).OSGetFolderEntries();
    }
    // The next browser: each name typed and OK pressed in turn (a folder
    // name enters the folder); "" cancels; the rows named are selected
    // before OK.
    void ScriptBrowser(std::vector<std::string> names, std::vector<std::string> rows = {})
    {
        // The script runs later, when a command opens the browser, so names and rows are captured
        // by value. The cast to a reference throws if some other dialog turns up instead.
        SetNextDialogViewScript([this, names, rows](LXDialog& view) {
            auto& browser = dynamic_cast<LXBrevantaFileTransportDlg&>(view);
            // What was seen is recorded before any typing, so it shows the state the command
            // itself set up.
            ++fSeen.runs;
            fSeen.title = view.get_title();
            fSeen.name = ReadText(view, B::kNameID);
            fSeen.folder = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, B::kPathPopupID))->get_active_text();
            for (const std::string& row : rows)
                for (guint i = 0; i < browser.GetList().size(); ++i)
                    if (browser.GetList().get_text(i) == row)
                        browser.GetList().get_selection()->select(Gtk::TreePath(std::to_string(i)));
            for (const std::string& name : names)
            {
                // Cancelling ends the dialog, so the script returns at once and ignores whatever
                // follows the empty name.
                if (name.empty())
                {
                    EndWithCancel(view);
                    return;
                }
                // One OK may only enter a folder, leaving the browser open for the next name:
                // {"runs", "movies.gmbl"} enters runs and then picks the file in it.
                Type(view, B::kNameID, name);
                Click(view, kDialogOKControl);
            }
            if (rows.size() > 0)
                Click(view, kDialogOKControl);
        });
    }
    // A document of the handheld saved here, with the movie paths after it.
    std::string DocumentNaming(const std::vector<std::string>& movies)
    {
        const std::string saved = fFiles.Path() + "saved.gmbl";
        // Checks in this helper are EXPECT because ASSERT needs a function that returns void.
        EXPECT_FALSE(SavedDocumentBytes(saved).empty());
        GFileRef in(Wide(saved), 0);
        // The encoding is set before the stream is opened, for reading here and for writing below,
        // so the text passes through wide characters and back as UTF-8.
        in.SetEncoding(kFileEncodingUTF8);
        EXPECT_TRUE(in.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false));
        cppstring text((std::istreambuf_iterator<wchar_t>(*in.GetStream())), std::istreambuf_iterator<wchar_t>());
        in.OSCloseFStream();
        for (const std::string& movie : movies)
            text += L"\n<QTAbsolutePath>" + Wide(movie) + L"</QTAbsolutePath>";
        text += L"\n";
        const std::string path = fFiles.Path() + "movies.gmbl";
        GFileRef out(Wide(path), 0);
        out.SetEncoding(kFileEncodingUTF8);
        EXPECT_TRUE(out.OSOpenFStream(std::ios_base::out, false));
        *out.GetStream() << text;
        // Closing flushes the stream. Reading the file back before this could miss the end of the
        // text, where the movie paths are.
        out.OSCloseFStream();
        return ReadFileBytes(path);
    }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }

    SeenBrowser fSeen;
};

TEST_F(HandheldFileCommands, WithoutAHandheldTheCommandsAreOffAndDoNothing)
{
    fMenus.OnMenuActivate("FILE");
    EXPECT_FALSE(fMenus.GetAction("ZQBO")->is_sensitive());
    ScriptedDialogs dialogs;
    // Called directly, past the disabled menu item, so the commands themselves must cope with
    // having no handheld.
    GMBLBrevantaSource::OpenFileFromDevice();
    GMBLBrevantaSource::DeleteFileOnDevice();
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(HandheldFileCommands, WithTwoHandheldsThePersonChoosesOneByItsDescription)
{
    // Written out here instead of through PlugIn, which returns the only handheld and so does not
    // suit two.
    Rewrite(std::string(kHandheldLines) + "handheld Handheld-2\nfirmware 53 1\n");
    // The main window polls again and again: a handheld still busy at one
    // poll connects at a later one.
    for (int poll = 0; poll < 5 && Handhelds().size() < 2; ++poll)
        Poll();
    ASSERT_EQ(Handhelds().size(), 2u);
    const cppstring second = Handhelds()[1]->GetSourceDescription(false);
    std::string chooserText;
    SetNextDialogViewScript([&](LXDialog& chooser) {
        chooserText = ReadText(chooser, GSelectNamesDlg::kInstructionsLabelID);
        // The browser's script is set from inside the chooser's, before OK closes the chooser,
        // because the browser is the next dialog to open. It cancels at once; its title is what
        // matters here.
        ScriptBrowser({""});
        // Radio rows count from zero, so adding 1 picks the second handheld, the one whose
        // description was kept above.
        Click(chooser, GSelectNamesDlg::kFirstRadioRowID + 1);
        EndWithOK(chooser);
    });
    Choose("FILE", "ZQBO");
    // The chooser's script refers to this test's locals, so none may stay set once the test ends.
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(chooserText, ConvertWideToUTF8(GetStringByKey(L"IDSX_ZQ_BROWSER_INSTRUCTIONS")));
    EXPECT_EQ(fSeen.runs, 1);
    EXPECT_NE(fSeen.title.find(ConvertWideToUTF8(second)), std::string::npos) << fSeen.title;
}

TEST_F(HandheldFileCommands, OpeningADocumentBringsItsMoviesAndLeavesItUntitledAndModified)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
    ASSERT_NE(latest, nullptr);
    // The name is a marker: finding this data set later shows that the document came back from the
    // handheld.
    latest->SetName(L"Kept on the handheld");
    // One path with slashes, one with a drive and backslashes, and one whose last part is "..".
    // The movies are placed beside the document in runs, so just the last part of each path can
    // lead to them: C:\clips\two.mov becomes two.mov.
    const std::string document = DocumentNaming({"/videos/one.mov", "C:\\clips\\two.mov", "/videos/.."});
    // A new document replaces the one holding the marker, which would otherwise be found even if
    // opening did nothing.
    Choose("FILE", "FNew");
    handheld_files::AddHandheldFile(kName, "/storage/data/runs/movies.gmbl", document);
    handheld_files::AddHandheldFile(kName, "/storage/data/runs/one.mov", "first movie");
    handheld_files::AddHandheldFile(kName, "/storage/data/runs/two.mov", "second movie");
    // Clears what setting up has logged, so the check for ".." below sees the commands of this
    // opening.
    MERNIOSim_ClearFileLog(kName);

    const std::vector<cppstring> before = TemporaryFiles();
    ScriptedDialogs dialogs;
    ScriptBrowser({"runs", "movies.gmbl"});
    Choose("FILE", "ZQBO");
    EXPECT_EQ(fSeen.folder, "Handheld/") << "the browser starts in the storage";
    // The message after << is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown().front().text);
    EXPECT_NE(fBrain.Get()->GetDataWorld()->GetDataSet(L"Kept on the handheld"), nullptr);
    EXPECT_TRUE(Document()->FileRef.GetPath().empty());
    EXPECT_TRUE(Document()->IsModified());
    const std::string temporary = ConvertWideToUTF8(OSGetTempFolder());
    EXPECT_EQ(ReadFileBytes(temporary + "one.mov"), "first movie");
    EXPECT_EQ(ReadFileBytes(temporary + "two.mov"), "second movie");
    EXPECT_EQ(TemporaryFiles().size(), before.size() + 2) << "the downloaded document is gone, the movies stay";
    // The ".." of the document reached nothing.
    for (const std::string& line : handheld_files::HandheldFileLog(kName, 165))
        EXPECT_EQ(line.find(".."), std::string::npos) << line;
    // The movies outlive the command, so the test removes them. Left behind, they would be counted
    // in the listing taken before the next run, and the expected growth by two would fail.
    GFileRef::GFileRefFromPath(OSGetTempFolder() + L"one.mov").OSDelete();
    GFileRef::GFileRefFromPath(OSGetTempFolder() + L"two.mov").OSDelete();
}

TEST_F(HandheldFileCommands, SavingProposesTheDocumentNameAndLeavesTheDocumentItsOwnFile)
{
    ASSERT_NE(PlugIn(), nullptr);
    GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
    ASSERT_NE(latest, nullptr);
    latest->SetName(L"Saved to the handheld");
    // Taken before saving, both to work out the proposed name and to show afterwards that saving a
    // copy did not rename the document.
    const cppstring title = Document()->GetFileNameForDisplay();
    const cppstring extension = GetStringByKey(L"IDSX_BREVANTA_FILE_EXTENSION");
    const std::vector<cppstring> before = TemporaryFiles();
    // Accepts the proposal untouched, so the file on the handheld must bear the name the command
    // chose.
    SetNextDialogViewScript([&](LXDialog& view) {
        fSeen.name = ReadText(view, B::kNameID);
        Click(view, kDialogOKControl);
    });
    Choose("FILE", "ZQBA");
    // The document's own extension is replaced, not added to: a title of run.cmbl with the
    // extension gmbl would be proposed as run.gmbl.
    const std::string proposed = ConvertWideToUTF8(GetFileNameWithoutExtension(title) + L"." + extension);
    EXPECT_EQ(fSeen.name, proposed);
    const std::string saved = HandheldFile("/storage/data/" + proposed);
    EXPECT_NE(saved, "<absent>");
    EXPECT_TRUE(Document()->FileRef.GetPath().empty()) << "the document's own path";
    EXPECT_EQ(Document()->GetFileNameForDisplay(), title);
    EXPECT_EQ(TemporaryFiles(), before) << "the local copy is gone";

    // Opened again from the handheld, it is the saved document.
    Choose("FILE", "FNew");
    // Makes sure the marker is gone first, so that finding it after the opening means it was read
    // from the handheld.
    ASSERT_EQ(fBrain.Get()->GetDataWorld()->GetDataSet(L"Saved to the handheld"), nullptr);
    ScriptBrowser({proposed});
    Choose("FILE", "ZQBO");
    EXPECT_NE(fBrain.Get()->GetDataWorld()->GetDataSet(L"Saved to the handheld"), nullptr);
}

TEST_F(HandheldFileCommands, DeletingReportsTheProtectedFileAndKeepsTheStartingFolder)
{
    // Three empty files in one folder, kept.gmbl carrying the flags that protect it. By name it
    // falls between gone and other.
    GMBLBrevantaSource* handheld =
        PlugIn("file - /storage/data/old/kept.gmbl\nflags 0x52 /storage/data/old/kept.gmbl\n"
               "file - /storage/data/old/gone.gmbl\nfile - /storage/data/old/other.gmbl\n");
    ASSERT_NE(handheld, nullptr);
    ScriptedDialogs dialogs;
    // The folder entered, then every row selected.
    SetNextDialogViewScript([this](LXDialog& view) {
        // ScriptBrowser selects rows before it types names, but these rows exist only once the
        // folder has been entered, so the test has its own script.
        auto& browser = dynamic_cast<LXBrevantaFileTransportDlg&>(view);
        Type(view, B::kNameID, "old");
        Click(view, kDialogOKControl);
        for (guint i = 0; i < browser.GetList().size(); ++i)
            browser.GetList().get_selection()->select(Gtk::TreePath(std::to_string(i)));
        fSeen.name = ReadText(view, B::kNameID);
        Click(view, kDialogOKControl);
    });
    Choose("FILE", "ZQBD");
    EXPECT_EQ(fSeen.name, "gone.gmbl") << "the first selected row in list order";
    // This file comes after the protected one in the list, so its absence shows that one refusal
    // does not stop the rest of the deletion.
    EXPECT_EQ(HandheldFile("/storage/data/old/other.gmbl"), "<absent>");
    EXPECT_EQ(HandheldFile("/storage/data/old/gone.gmbl"), "<absent>");
    // An empty string, not "<absent>": the protected file is still there, with no contents as
    // before.
    EXPECT_EQ(HandheldFile("/storage/data/old/kept.gmbl"), "");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text,
              ReplaceAll(GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_DELETABLE"),
                         GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_NAME_SUB"), L"/Handheld/old/kept.gmbl"));
    EXPECT_EQ(handheld->GetBrowserFolder(), L"/Handheld/") << "a delete with a report stores no folder";

    // A cancelled browser changes nothing either.
    ScriptBrowser({"old", ""});
    Choose("FILE", "ZQBO");
    EXPECT_EQ(handheld->GetBrowserFolder(), L"/Handheld/");

    // A delete without a report stores its folder: the next command starts
    // there.
    handheld_files::AddHandheldFile(kName, "/storage/data/old/more.gmbl", "");
    ScriptBrowser({"old", "more.gmbl"});
    Choose("FILE", "ZQBD");
    // The same dialogs are still in use, so a count of one means this deletion added no message to
    // the earlier one.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(HandheldFile("/storage/data/old/more.gmbl"), "<absent>");
    ScriptBrowser({""});
    // Deleting stored the folder and importing starts in it, so the commands share one remembered
    // folder.
    Choose("FILE", "ZQBI");
    EXPECT_EQ(fSeen.folder, "old/");
    SetNextDialogViewScript(nullptr);
}
TEST_F(HandheldFileCommands, LoggerTestOpensTheTerminalOfTheConnectedHandheld)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    int terminals = 0;
    GMBLBrevantaSource* shown = nullptr;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Another kind of dialog would be closed as well but not counted, so the script does not
        // get stuck on it and the count below still tells.
        if (auto* terminal = dynamic_cast<LXZQTerminalDlg*>(&view))
        {
            ++terminals;
            shown = terminal->GetLogic().GetSource();
        }
        CloseByWindowManager(view);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"ZQTe", false));
    // Messages and events still waiting after the dispatch are worked off while the script is set,
    // so a terminal opened by one of them is also caught.
    DeliverAllPendingMessages();
    DrainEvents();
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(terminals, 1);
    // Compares pointers: the terminal must work on the very source that was plugged in, not on
    // another one with the same description.
    EXPECT_EQ(shown, handheld);
}
}   // namespace handheld_file_commands
