// The document's save commands as its message handler runs them: Save,
// Save As and Save as Stationery; File > Save clears what killed saves left.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/app/GProgressMonitor.h"
#include "core/data/GColumn.h"
#include "core/foundation/GUtils.h"
#include "core/menus/GMenuCommandIDs.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
// Shared by the suites below, two of which derive from it. A document gets its file either through
// Name(), which touches no dialog, or through the scripted chooser. Results are read back from
// disk, so a save that only reports success does not pass.
class SaveCommands : public DocumentFilesTest
{
protected:
    // An empty file counts as not written, so a save that creates its file but puts nothing in it
    // fails the check.
    bool Written(const std::string& path) const { return !ReadFileBytes(path).empty(); }
    std::string Stored(const std::string& path) const
    {
        // The saved file may be compressed; the document stream reads both.
        cppstring text;
        // Tag searches have to go through this text; ReadFileBytes gives the raw bytes, in which a
        // compressed document's tags would not be found.
        ReadFileIntoString(ConvertUTF8ToWide(path), text);
        return ConvertWideToUTF8(text);
    }
    void Name(const std::string& path)
    {
        // Sets the reference and the name without saving or opening anything, so the next Save has
        // a file to write to. The name is derived from the reference to keep the two in step; a
        // test that wants an untitled document blanks FileName afterwards.
        fDocument->FileRef = GFileRef(ConvertUTF8ToWide(path), 0);
        fDocument->FileName = fDocument->FileRef.GetFileName();
    }
    // A path given to Choose() stays in force for later choosers: one call may serve several
    // dialogs, and a test that changes files has to call it again first.
    ScriptedChooser fChooser;
};

// Checks both ways out of the Save message: a named document is written without any dialog, and
// one with the blank name goes through a chooser, just as Save As does.
TEST_F(SaveCommands, SaveWritesTheOwnFileOrAsksForOne)
{
    const std::string own = fFiles.Path() + "own.cmbl";
    Name(own);
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, fDocument->Message(kMsgSaveFile, nullptr));
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_TRUE(Written(own));
    }
    // Only the name is blanked. FileRef still points to own.cmbl, yet a chooser is expected, so it
    // is the name that makes the document untitled.
    fDocument->FileName = S(L"IDSX_BLANK");
    const std::string chosen = fFiles.Path() + "chosen.cmbl";
    fChooser.Choose(chosen);
    for (int message : {kMsgSaveFile, kMsgSaveFileAs})
    {
        // Without this, the second round would pass on the file that the first round wrote.
        std::remove(chosen.c_str());
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, fDocument->Message(message, nullptr));
        EXPECT_EQ(1u, OfKind(dialogs.Shown(), L"FileChooser").size()) << message;
        EXPECT_TRUE(Written(chosen)) << message;
    }
}

TEST_F(SaveCommands, StationeryOfAnUntitledDocumentNeedsAName)
{
    fDocument->FileName = S(L"IDSX_BLANK");
    fChooser.Choose("");
    {
        // Answers are taken in the order the dialogs appear: kOK closes the box that asks for a
        // name, then kCancel dismisses the chooser that follows it.
        ScriptedDialogs dialogs({kOK, kCancel});
        EXPECT_EQ(0, fDocument->Message(kMsgSaveAsStationery, nullptr));
        const std::vector<GShownDialog> boxes = OfKind(dialogs.Shown(), L"MessageBox");
        ASSERT_EQ(1u, boxes.size()) << "save-as was cancelled: nothing more";
        EXPECT_EQ(S(L"IDSX_STATIONERY_NEEDS_FILE_NAME"), boxes[0].text);
    }

    // The cancelled attempt left the document untitled, so the box about the name is expected
    // again, this time followed by a chooser that yields a path.
    const std::string chosen = fFiles.Path() + "template.cmbl";
    fChooser.Choose(chosen);
    ScriptedDialogs dialogs;
    fDocument->Message(kMsgSaveAsStationery, nullptr);
    std::vector<cppstring> texts;
    for (const GShownDialog& shown : OfKind(dialogs.Shown(), L"MessageBox"))
        texts.push_back(shown.text);
    // The order matters: the request for a name comes before the chooser, and the notice about
    // stationery not being writable comes after it.
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_STATIONERY_NEEDS_FILE_NAME"), S(L"IDSX_STATIONERY_NOT_WRITABLE")}),
              texts);
    EXPECT_NE(std::string::npos, Stored(chosen).find("<Stationery>1</Stationery>"));
}

TEST_F(SaveCommands, StationeryOfANamedDocumentIsWrittenInPlace)
{
    const std::string own = fFiles.Path() + "own.cmbl";
    Name(own);
    ScriptedDialogs dialogs;
    fDocument->Message(kMsgSaveAsStationery, nullptr);
    const std::vector<GShownDialog> boxes = OfKind(dialogs.Shown(), L"MessageBox");
    // With a name already there, the request for one is skipped and only the notice remains. The
    // text is written to the document's own file, with no chooser shown.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(S(L"IDSX_STATIONERY_NOT_WRITABLE"), boxes[0].text);
    EXPECT_TRUE(OfKind(dialogs.Shown(), L"FileChooser").empty());
    EXPECT_NE(std::string::npos, Stored(own).find("<Stationery>1</Stationery>"));
}

// Commands that reach the menu manager while a large save writes its
// columns, as the progress window's pending events bring them: none runs.
class CommandsDuringASave : public SaveCommands
{
protected:
    // Has to be large enough for the save to show its progress and run events between columns.
    // With too few rows the hook would not find a moment to send the command, and the test would
    // stop at its check of fSent.
    static constexpr int kRows = 4000;
    // The hook holds plain pointers to the document and to fMenus. This body runs before the
    // members are destroyed, and also when a failed ASSERT left the test early, so no later write
    // can reach them through the hook.
    ~CommandsDuringASave() override { SetFileWriteHook(nullptr); }

    // Three columns of a data set, a file of its own, saved once; then an
    // empty data set made by the menu, a step to undo.
    void PrepareDocument()
    {
        // Has to be the first data set of the world, since RowsAsWritten looks only at the first
        // child.
        GDataSet* run = World()->NewDataSet(L"Run 1");
        for (const wchar_t* name : {L"Time", L"Position", L"Velocity"})
        {
            GColumn* column = run->NewColumn(name);
            for (int i = 0; i < kRows; ++i)
                column->AppendValue(Value(name, i));
        }
        // Named before the first save, so that FSav writes to this path without a chooser. The
        // DSet command comes after that save, which leaves the document modified and gives the
        // undo count something to lose.
        Name(fFiles.Path() + "large.cmbl");
        ScriptedDialogs dialogs;
        fMenus.ActivateHandler("FSav");
        DeliverAllPendingMessages();
        fMenus.ActivateHandler("DSet");
        DeliverAllPendingMessages();
    }
    // Row 3 of Time gives 3 * 0.5 + 4 = 5.5, and row 3 of Position gives 1.5 + 8 = 9.5. Halves and
    // small whole numbers are exact in a double, so the cells can be compared with == after a save
    // and a reload.
    static double Value(const cppstring& column, int row) { return row * 0.5 + double(column.size()); }
    // Rows as written in each column of the first data set.
    static size_t RowsAsWritten(GDataWorld* world)
    {
        // An empty world, or a first child that is no data set, counts as no rows instead of
        // failing on a null pointer.
        auto* run = world->GetChildCount() > 0 ? dynamic_cast<GDataSet*>(world->GetChildren()[0]) : nullptr;
        if (run == nullptr)
            return 0;
        // Starts one above the possible maximum, 4001, so the result comes from a column. The
        // method returns kRows only if all three columns match in full.
        size_t fewest = size_t(kRows) + 1;
        for (const wchar_t* name : {L"Time", L"Position", L"Velocity"})
        {
            GColumn* column = run->FindColumnByName(name);
            // Stays 0 for a column that is missing or has another number of cells, which pulls the
            // whole result down to 0. A column with one wrong cell gives 3999.
            size_t same = 0;
            if (column != nullptr && column->GetCells().size() == size_t(kRows))
                for (int i = 0; i < kRows; ++i)
                    same += column->GetCells()[size_t(i)].value == Value(name, i);
            fewest = std::min(fewest, same);
        }
        return fewest;
    }
    // Once the save has written its first column, the command comes in with
    // the next events the progress window runs.
    void SendDuringTheSave(const std::string& command)
    {
        // Local copies are captured in place of the fixture itself. The flag is shared, so the
        // test sees when the hook has sent the command and can clear it for the next round.
        auto sent = fSent;
        GDocument* document = fDocument;
        LXMenuManager* menus = &fMenus;
        SetFileWriteHook([sent, document, menus, command](size_t) {
            // The hook runs again for later writes; the flag limits it to one command. A progress
            // value above zero shows that the save is under way, not just begun.
            if (!*sent && document->SaveMonitor != nullptr && document->SaveMonitor->Value > 0)
            {
                *sent = true;
                // Queued as an idle callback, not called here: it then arrives through the main
                // loop, as a real click or key would, and not from inside the file write.
                // connect_once drops the callback after it has run.
                Glib::signal_idle().connect_once([menus, command] { menus->ActivateHandler(command); });
            }
            return true;
        });
    }

    LXMenuManager fMenus;
    // Held by a shared pointer so that the hook's copy keeps the flag valid for as long as the
    // hook exists.
    std::shared_ptr<bool> fSent = std::make_shared<bool>(false);
};

TEST_F(CommandsDuringASave, NoneRunsAndTheFileAndTheDocumentAreComplete)
{
    // The commands would each leave a different trace: DSet adds a data set and an undo step, Undo
    // takes the last step back, and FNew and Quit would end the document being written.
    for (const char* command : {"Quit", "DSet", "FNew", "Undo"})
    {
        SCOPED_TRACE(command);
        PrepareDocument();
        // Both counts are taken after the preparation and before the save, so a difference later
        // can only come from the command sent in between.
        const size_t dataSets = World()->GetChildCount();
        const uint32_t undoSteps = GetAppBrain()->GetUndoCount();
        ASSERT_TRUE(fDocument->Modified);
        *fSent = false;
        SendDuringTheSave(command);
        {
            ScriptedDialogs dialogs({}, -6);
            fMenus.ActivateHandler("FSav");
            DeliverAllPendingMessages();
            // Cleared before the remaining events run. Draining them here, ahead of the checks,
            // means that a command merely postponed until after the save is caught as well as one
            // that ran during it.
            SetFileWriteHook(nullptr);
            DrainEvents();
            EXPECT_TRUE(RunToolkitUntil([this] { return *fSent; })) << "the command was not sent";
            ASSERT_TRUE(*fSent) << "the save showed its progress and wrote its columns";
            EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown().front().kind);
        }
        EXPECT_EQ(World()->GetChildCount(), dataSets);
        EXPECT_EQ(RowsAsWritten(World()), size_t(kRows)) << "the document's data is intact";
        EXPECT_EQ(GetAppBrain()->GetUndoCount(), undoSteps);
        EXPECT_FALSE(fDocument->Modified);

        ScriptedDialogs dialogs;
        // The checks above looked at the document in memory; from here on the same counts are
        // taken from the file.
        ASSERT_TRUE(Open(fFiles.Path() + "large.cmbl"));
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(World()->GetChildCount(), dataSets) << "the saved file has the data set the menu made";
        EXPECT_EQ(RowsAsWritten(World()), size_t(kRows)) << "every cell saved";
        // Leaves an empty world, so that the next round's Run 1 is the first child again.
        World()->DeleteAllChildren();
    }
}

// A save killed after it had written some of the document: its hidden file
// beside the document, named as the save names it.
void LeaveKilledSave(const std::string& path, const std::string& text)
{
    // Opening the stream this way creates the file or empties an existing one; binary mode keeps
    // the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
}

// File > Save of the changed document, as a click on the item runs it.
void ChooseFileSave(GDocument* document)
{
    // Marks the document as changed so that there is something to save. The item's state is
    // asserted below because activating an insensitive GTK action does nothing, which would look
    // like a save that failed. An ASSERT here leaves only this helper, so callers that must stop
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    document->SetModified(true);
    LXMenuManager menus;
    menus.OnMenuActivate("FILE");
    Glib::RefPtr<Gtk::Action> save = menus.GetAction("FSav");
    ASSERT_TRUE(save);
    ASSERT_TRUE(save->is_sensitive());
    // Pending messages are delivered right after this, while the local menu manager still exists.
    save->activate();
    DeliverAllPendingMessages();
}

TEST_F(SaveCommands, FileSaveRemovesThePartialFilesOfKilledSavesOfThatDocumentOnly)
{
    namespace fs = std::filesystem;
    GColumn* column = World()->NewDataSet(L"Run 1")->NewColumn(L"X");
    for (int i = 0; i < 5; ++i)
        column->AppendValue(1.5 * i);
    const std::string folder = fFiles.Path();
    const std::string own = folder + "lab.cmbl";
    std::ofstream(own) << "old";
    Name(own);
    // The first 200 characters of a real save, so the leftovers look like a document cut off in
    // the middle.
    const std::string half = ConvertWideToUTF8(SavedText()).substr(0, 200);
    // The pattern is a dot, the document's file name, a dot and six letters or digits. The names
    // in the next list each miss it in one respect: another document, five or seven characters, a
    // hyphen, no leading dot, a further ending. The last two fit the pattern but are not regular
    // files.
    const std::vector<std::string> stale = {".lab.cmbl.a1B2c3", ".lab.cmbl.ZZZZZZ", ".lab.cmbl.000000"};
    for (const std::string& name : stale)
        LeaveKilledSave(folder + name, half);
    // Look-alikes that are not this document's partial files.
    const std::vector<std::string> kept = {".other.cmbl.a1B2c3", ".lab.cmbl.a1B2c", ".lab.cmbl.a1B2c3d", ".lab.cmbl.a1-2c3",
                                           "lab.cmbl.a1B2c3",    ".lab.cmbl.XXXXXX.bak", ".lab.cmbl.dirDIR",
                                           ".lab.cmbl.linkLN"};
    // These two are made below as a directory and a symbolic link, so no regular file may take
    // their names first.
    for (const std::string& name : kept)
        if (name != ".lab.cmbl.dirDIR" && name != ".lab.cmbl.linkLN")
            LeaveKilledSave(folder + name, half);
    fs::create_directory(folder + ".lab.cmbl.dirDIR");
    LeaveKilledSave(folder + "target.txt", "linked");
    fs::create_symlink(folder + "target.txt", folder + ".lab.cmbl.linkLN");

    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseFileSave(fDocument));
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    ASSERT_NE("old", ReadFileBytes(own)) << "the document was saved";
    // symlink_status looks at the entry itself and does not follow links, so a link whose target
    // had vanished would still count as present.
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder + name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder + name))) << name;
    EXPECT_TRUE(fs::is_symlink(folder + ".lab.cmbl.linkLN"));
    // The link could survive while its target was emptied or removed, so the target's content is
    // checked separately.
    EXPECT_EQ("linked", ReadFileBytes(folder + "target.txt"));
    EXPECT_TRUE(fs::is_directory(folder + ".lab.cmbl.dirDIR"));
    // Nothing else of the document's own pattern is left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // 16 is the ten characters of ".lab.cmbl." plus the six of the suffix. Three of the kept
        // names have that length and prefix as well, hence the search in the list.
        if (name.rfind(".lab.cmbl.", 0) == 0 && name.size() == 16)
        {
            EXPECT_TRUE(std::find(kept.begin(), kept.end(), name) != kept.end()) << name << " is left";
        }
    }

    // The document reopens whole.
    ASSERT_TRUE(Open(own));
    GColumn* x = nullptr;
    for (GStdObject* child : World()->GetChildren())
        if (auto* dataSet = dynamic_cast<GDataSet*>(child))
            if (dataSet->GetName() == L"Run 1")
                x = dataSet->FindColumnByName(L"X");
    ASSERT_NE(nullptr, x);
    ASSERT_EQ(5u, x->GetCellCount());
    // The cells were written as 1.5 * i, so the last of the five, at index 4, has to read 6.0.
    double value = 0.0;
    EXPECT_TRUE(x->GetValue(4, &value, true));
    EXPECT_EQ(6.0, value);
}

TEST_F(SaveCommands, APartialFileOfAnotherUsersIsNotRemoved)
{
    const std::string own = fFiles.Path() + "lab.cmbl";
    Name(own);
    const std::string partial = fFiles.Path() + ".lab.cmbl.Q1w2E3";
    LeaveKilledSave(partial, "<Document>");
    // The test's files stand for another user's.
    OSSetOwnUserIDForTesting(int64_t(geteuid()) + 1);
    {
        ScriptedDialogs dialogs;
        // Deliberately a plain call: a fatal failure in the helper returns here, and the user ID
        // set above is still put back. ASSERT_NO_FATAL_FAILURE would leave the test before that.
        ChooseFileSave(fDocument);
    }
    // Reset ahead of the checks, so that a failing one cannot leave the altered ID to the tests
    // that follow.
    OSSetOwnUserIDForTesting(-1);
    EXPECT_FALSE(ReadFileBytes(own).empty()) << "the document was saved";
    EXPECT_EQ("<Document>", ReadFileBytes(partial));
}
}

// Every tag a save writes is one the reader knows: File > Save, File > New
// and File > Open leave no "Ignoring tag" line in the trace, and the
// document comes back under its file's name with its data.
TEST_F(SaveCommands, ASavedDocumentOpensWithoutATagTheReaderPassesOver)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* level = run->NewColumn(L"Level");
    for (double v : {0.0, 1.5, 3.0})
        level->AppendValue(v);
    const std::string path = fFiles.Path() + "kept.cmbl";
    Name(path);
    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseFileSave(fDocument));
    }
    LXMenuManager menus;
    const std::string stored = Stored(path);
    // Makes sure that the tags really are in the file. If the save left them out, the reader would
    // have nothing to ignore and the trace check below would prove nothing.
    for (const char* tag : {"ZQCalcEquationDependentStores", "Copyright", "FileName", "ModifiedDateTime",
                            "CurrentPageIndex", "MBLCollectionDropCounterMode"})
        EXPECT_NE(std::string::npos, stored.find(std::string("<") + tag + ">")) << tag;

    fChooser.Choose(path);
    // Has to exist before the file is opened, since the lines looked for are those the reader
    // traces while loading.
    TraceCapture trace;
    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FNew"));
        DeliverAllPendingMessages();
        // Shows that New removed the data, so a Run 1 found after the open can only have come from
        // the file.
        ASSERT_EQ(nullptr, World()->GetDataSet(L"Run 1"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FOpN"));
        DeliverAllPendingMessages();
        EXPECT_TRUE(OfKind(dialogs.Shown(), L"MessageBox").empty());
    }
    EXPECT_EQ(cppstring::npos, trace.Text().find(L"Ignoring tag")) << ConvertWideToUTF8(trace.Text());
    EXPECT_EQ(L"kept.cmbl", fDocument->FileName);
    EXPECT_EQ(0, fDocument->GetCurrentPageIndex());
    GDataSet* back = World()->GetDataSet(L"Run 1");
    ASSERT_NE(nullptr, back);
    GColumn* column = back->FindColumnByName(L"Level");
    ASSERT_NE(nullptr, column);
    ASSERT_EQ(3u, column->GetCells().size());
    EXPECT_EQ(std::vector<double>({0.0, 1.5, 3.0}), column->GetValuesWithGaps());
}

// A name typed without an extension is saved with the document's; File >
// Open finds it, and a later Save As to that name asks about the file it
// would replace: No brings the chooser back, Yes replaces the file.
TEST_F(SaveCommands, SaveAsAddsTheDocumentsExtensionToANameTypedWithout)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    run->NewColumn(L"Level")->AppendValue(2.5);
    LXMenuManager menus;
    const std::string typed = fFiles.Path() + "lab_1";
    const std::string saved = typed + ".cmbl";
    fChooser.Choose(typed);
    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FSas"));
        EXPECT_EQ(1u, OfKind(dialogs.Shown(), L"FileChooser").size());
        // No lab_1.cmbl exists yet, so there is nothing to replace and no question is expected.
        EXPECT_TRUE(OfKind(dialogs.Shown(), L"YesNo").empty());
    }
    EXPECT_TRUE(Written(saved));
    EXPECT_FALSE(std::filesystem::exists(typed));
    EXPECT_EQ(L"lab_1.cmbl", fDocument->FileName);

    fChooser.Choose(saved);
    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FNew"));
        ASSERT_EQ(nullptr, World()->GetDataSet(L"Run 1"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FOpN"));
        EXPECT_TRUE(OfKind(dialogs.Shown(), L"MessageBox").empty());
    }
    EXPECT_EQ(L"lab_1.cmbl", fDocument->FileName);
    ASSERT_NE(nullptr, World()->GetDataSet(L"Run 1"));

    // Kept to tell later whether the file was touched. The value appended next makes the document
    // differ from it, so a save that does go through has to change the bytes.
    const std::string before = ReadFileBytes(saved);
    World()->GetDataSet(L"Run 1")->FindColumnByName(L"Level")->AppendValue(4.0);
    // Again the name without its extension. The question has to be about lab_1.cmbl, the file that
    // would really be replaced, although no file called lab_1 exists.
    fChooser.Choose(typed);
    {
        // One answer for each dialog in turn: the chooser accepts the name, the question gets No,
        // and the chooser that comes back is left without a save. That second chooser has to offer
        // the name with the extension already added.
        ScriptedDialogs dialogs({-5, kNo, -6});
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FSas"));
        const std::vector<GShownDialog> questions = OfKind(dialogs.Shown(), L"YesNo");
        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(cppstring::npos, questions[0].text.find(L"\"lab_1.cmbl\"")) << ConvertWideToUTF8(questions[0].text);
        const std::vector<GShownDialog> choosers = OfKind(dialogs.Shown(), L"FileChooser");
        ASSERT_EQ(2u, choosers.size());
        EXPECT_EQ(L"lab_1.cmbl", choosers[1].text);
    }
    EXPECT_EQ(before, ReadFileBytes(saved));
    {
        ScriptedDialogs dialogs({-5, kYes});
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FSas"));
        EXPECT_EQ(1u, OfKind(dialogs.Shown(), L"YesNo").size());
    }
    EXPECT_NE(before, ReadFileBytes(saved));
    EXPECT_FALSE(std::filesystem::exists(typed));
}

// File > Open Recent shows a file's name as it is: an underscore is part of
// the name, not the mark of an access key; choosing the item opens it.
TEST_F(SaveCommands, TheRecentFilesMenuShowsAFileNameWithItsUnderscores)
{
    // The test relies on the recent files being listed, so the preference is set explicitly.
    GetAppPrefs()->ShowMostRecentFiles = true;
    World()->NewDataSet(L"Run 1")->NewColumn(L"Level")->AppendValue(1.0);
    LXMenuManager menus;
    const std::string path = fFiles.Path() + "class_3_notes.cmbl";
    fChooser.Choose(path);
    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FSas"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FNew"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FOpN"));
        // The second New takes the document away from the file again; without it, the check after
        // choosing the recent item would pass even if the item did nothing.
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", "FNew"));
    }
    ASSERT_EQ(nullptr, World()->GetDataSet(L"Run 1"));
    menus.OnMenuActivate("FILE");
    // Index 0 is the first entry of the list, where the file just saved and opened is expected.
    const std::string item = MakeDynamicMenuItemNameUTF8(L"Rcn", 0);
    Glib::RefPtr<Gtk::Action> action = menus.GetAction(item);
    ASSERT_TRUE(action);
    std::vector<std::string> shown;
    for (Gtk::Widget* proxy : action->get_proxies())
        if (auto* menuItem = dynamic_cast<Gtk::MenuItem*>(proxy))
            if (auto* label = dynamic_cast<Gtk::Label*>(menuItem->get_child()))
            {
                shown.push_back(label->get_text());
                // GTK returns GDK_VoidSymbol for a label without an access key. Read as a marked
                // label, "class_3_notes" would lose an underscore in its text and take 3 as its
                // key.
                EXPECT_EQ(GDK_VoidSymbol, label->get_mnemonic_keyval());
            }
    // Comparing the whole list also fails if no menu item was found, in which case the loop above
    // would have checked nothing.
    EXPECT_EQ(std::vector<std::string>{"class_3_notes.cmbl"}, shown);
    {
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "FILE", item));
        DeliverAllPendingMessages();
        EXPECT_TRUE(OfKind(dialogs.Shown(), L"MessageBox").empty());
    }
    EXPECT_EQ(L"class_3_notes.cmbl", fDocument->FileName);
    EXPECT_NE(nullptr, World()->GetDataSet(L"Run 1"));
}

namespace
{
constexpr int kClosedByTheWindowManager = -4;

// File › Open and File › Save through the menu manager, with what another
// copy of the program (or another program) does to the file in between.
class ChangedOnDisk : public SaveCommands
{
protected:
    // The path and the menu manager are both constructed before this body runs, so it can already
    // save. Each test thus starts with lab.cmbl on disk, written by this copy.
    ChangedOnDisk() : fPath(fFiles.Path() + "lab.cmbl") { SaveAsWithMenu(); }
    void SaveAsWithMenu()
    {
        fChooser.Choose(fPath);
        ScriptedDialogs dialogs;
        fMenus.ActivateHandler("FSas");
        DeliverAllPendingMessages();
    }
    void OpenWithMenu()
    {
        fChooser.Choose(fPath);
        ScriptedDialogs dialogs;
        fMenus.ActivateHandler("FOpN");
        DeliverAllPendingMessages();
    }
    // A save of another copy: a new file put in the document's place, with
    // the bytes given, else those of the document as it is on disk.
    void OtherCopySaves(const char* bytes = kOtherCopys)
    {
        // Written under another name and then renamed over the document, so the path leads to a
        // different file and not to the old one with new content. Passing null keeps the bytes the
        // same, which changes the file but not what it says.
        const std::string beside = fPath + ".other";
        const std::string written = bytes != nullptr ? std::string(bytes) : ReadFileBytes(fPath);
        std::ofstream(beside, std::ios::binary) << written;
        std::filesystem::rename(beside, fPath);
    }
    // The person changes the document and chooses File › Save; the dialogs
    // it showed.
    std::vector<GShownDialog> ChangeAndSave(std::vector<int> answers)
    {
        // This name is the mark that HoldsMine looks for. Each call adds one more data set, so the
        // bytes to be saved differ even if the file on disk already holds an earlier one.
        World()->NewDataSet(L"Mine");
        fDocument->SetModified(true);
        ScriptedDialogs dialogs(std::move(answers), kCancel);
        fMenus.ActivateHandler("FSav");
        DeliverAllPendingMessages();
        return dialogs.Shown();
    }
    bool HoldsMine(const std::string& path) const { return Stored(path).find("Mine") != std::string::npos; }

    static constexpr const char* kOtherCopys = "<Document>\n  <FileCoherence>1</FileCoherence>\n</Document>\n";
    const std::string fPath;
    LXMenuManager fMenus;
};
}   // namespace

// The other copy saved the same file after this one opened it: File › Save
// asks, and the file is replaced only when the person says so.
TEST_F(ChangedOnDisk, AFileAnotherCopySavedIsReplacedOnlyWhenThePersonSaysSo)
{
    const std::string elsewhere = fFiles.Path() + "mine.cmbl";
    struct Case
    {
        const char* what;
        std::vector<int> answers;
        bool replaced;
        bool savedElsewhere;
    };
    // The answers are positions in the button list checked below: 0 replaces, 1 saves elsewhere, 2
    // cancels. Saving elsewhere needs a second answer, kOK, for its chooser.
    const Case cases[] = {{"Replace", {0}, true, false},
                          {"Save As", {1, kOK}, false, true},
                          {"Cancel", {2}, false, false},
                          {"closed", {kClosedByTheWindowManager}, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::remove(elsewhere.c_str());
        // Brings the document back to lab.cmbl, because the Save As round leaves it attached to
        // mine.cmbl.
        SaveAsWithMenu();
        OpenWithMenu();
        OtherCopySaves();
        // Set only now, since opening the document pointed the chooser at lab.cmbl.
        fChooser.Choose(elsewhere);
        const std::vector<GShownDialog> shown = ChangeAndSave(c.answers);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].kind, L"Custom");
        EXPECT_EQ(shown[0].title, S(L"IDSX_FILE_CHANGED_ON_DISK_TITLE"));
        EXPECT_EQ(shown[0].text,
                  ReplaceAll(S(L"IDSX_FILE_CHANGED_ON_DISK"), S(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN_SUB"), L"lab.cmbl"));
        EXPECT_EQ(shown[0].buttons, (std::vector<cppstring>{S(L"IDSX_FILE_CHANGED_REPLACE"),
                                                            S(L"IDSX_FILE_CHANGED_SAVE_AS"), S(L"IDSX_CANCEL")}));
        // The question alone, or the question followed by the chooser of Save As.
        EXPECT_EQ(shown.size(), c.savedElsewhere ? 2u : 1u);
        EXPECT_EQ(HoldsMine(fPath), c.replaced);
        if (!c.replaced)
        {
            EXPECT_EQ(ReadFileBytes(fPath), kOtherCopys) << "the other copy's save is kept";
        }
        EXPECT_EQ(std::filesystem::exists(elsewhere) && HoldsMine(elsewhere), c.savedElsewhere);
        // Replacing and saving elsewhere both leave the document unmodified; after a cancel or a
        // closed window the change is still unsaved. The file reference moves only when the
        // document was saved elsewhere.
        EXPECT_EQ(fDocument->Modified, !c.replaced && !c.savedElsewhere);
        EXPECT_EQ(ConvertWideToUTF8(fDocument->FileRef.GetPath()), c.savedElsewhere ? elsewhere : fPath);
    }
}

// Only a file put there by someone else asks: not this copy's own saves, nor
// a file that is gone; a change written into the same file asks as well.
TEST_F(ChangedOnDisk, OnlyAFileChangedBySomeoneElseAsks)
{
    const std::function<void(const std::string&)> nothing = [](const std::string&) {};
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> beforeTheOpen;
        std::function<void(const std::string&)> meanwhile;
        bool asked;
    };
    // The third case puts a new file in place before the open, so the open already takes it as the
    // known state. The last two differ in how the change is made: one appends to the existing
    // file, the other swaps the file.
    const Case cases[] = {
        {"saved by this copy before", nothing, [this](const std::string&) { ChangeAndSave({}); }, false},
        {"nothing done", nothing, nothing, false},
        {"saved by another copy before the open", [this](const std::string&) { OtherCopySaves(nullptr); }, nothing,
         false},
        {"deleted", nothing, [](const std::string& path) { std::remove(path.c_str()); }, false},
        {"written into", nothing, [](const std::string& path) { std::ofstream(path, std::ios::app) << "\n"; }, true},
        {"put in its place", nothing, [this](const std::string&) { OtherCopySaves(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.beforeTheOpen(fPath);
        OpenWithMenu();
        c.meanwhile(fPath);
        // A deleted file is represented by an empty string, so the save that creates it anew
        // counts as a change.
        const std::string before = std::filesystem::exists(fPath) ? ReadFileBytes(fPath) : std::string();
        const std::vector<GShownDialog> shown = ChangeAndSave({2});
        EXPECT_EQ(shown.size(), c.asked ? 1u : 0u);
        // One comparison covers both outcomes: a question is answered with 2, Cancel, and must
        // leave the bytes alone, while a save without a question must have changed them.
        EXPECT_EQ(ReadFileBytes(fPath) == before, c.asked) << "written only unasked";
        // The file as it is now is the one the next round opens.
        if (c.asked)
        {
            // The cancelled save left the document modified. Saving once more with 0, Replace,
            // puts this copy's document on disk, so every round ends with a file that holds Mine.
            ScriptedDialogs dialogs({0});
            fMenus.ActivateHandler("FSav");
            DeliverAllPendingMessages();
        }
        ASSERT_TRUE(HoldsMine(fPath));
    }
}
