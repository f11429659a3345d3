// Saves that fail, by a failed write or anything thrown, keep the old file
// and say why; files that cannot be made (a folder, a read-only file, a
// missing or locked folder) lead to the save chooser; Save and Save As choose
// the file as they should.
#include "tests/docformat/DocFormatTestSupport.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/GException.h"
#include "core/objects/GFileChooser.h"

namespace
{

// The document's own file already exists with known contents. Each test makes a save fail or go
// elsewhere, then compares the disk, the dialogs shown and the document's fields with what they
// were before.
class SaveFailure : public DocFormatTest
{
protected:
    SaveFailure()
    {
        fOld = fFiles.WriteFile("doc.cmbl", "the good file of yesterday");
        fDocument->FileRef = GFileRef(ConvertUTF8ToWide(fOld), 0);
        fDocument->FileName = L"doc.cmbl";
        // Marked as changed, so that a save which wrongly counts as done is seen by the flag being
        // cleared.
        fDocument->SetModified(true);
    }
    // The hook is shared by the whole process, so a path left in it would answer the choosers of
    // later tests.
    ~SaveFailure() override { SetChosenPathHook(nullptr); }

    void Choose(const std::string& path)
    {
        const cppstring wide = ConvertUTF8ToWide(path);
        // The path is captured by value because the hook is called long after this function has
        // returned.
        SetChosenPathHook([wide](const GShownDialog&) { return wide; });
    }
    cppstring CannotBeMade(const wchar_t* key, const cppstring& leaf) const
    {
        // The message holds a placeholder, itself a string resource, where the file's name goes.
        // Only the last part of the path is expected there.
        return ReplaceAll(S(key), S(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN_SUB"), leaf);
    }
    cppstring CouldNotBeWritten(const cppstring& leaf) const
    {
        return CannotBeMade(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN", leaf);
    }
    static size_t FilesIn(const std::string& folder)
    {
        // Counts the entries directly inside, folders included, without going deeper. The empty
        // braces are the end iterator.
        return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
    size_t FilesInFolder() const { return FilesIn(fFiles.Path()); }
    bool SaveOwnFile()
    {
        cppstring name;
        return fDocument->DoSaveCurrentFile(0, false, nullptr, name, true, true);
    }

    std::string fOld;
};

// An object of the page whose writing throws.
class ThrowingWriter : public GStdObject
{
public:
    ThrowingWriter(GStdObject* page, std::function<void()> raise) : GStdObject(kStdTypeData, page), fRaise(raise) {}
    int Message(int message, void* data) override
    {
        // Throws when the page's objects are asked to write themselves, so the document is already
        // partly written. Other messages pass to the base class as usual.
        if (message == kMsgWriteYourself)
            fRaise();
        return GStdObject::Message(message, data);
    }

private:
    std::function<void()> fRaise;
};
}   // namespace

TEST_F(SaveFailure, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    struct Case
    {
        const char* what;
        const char* compression;
        // Bytes the disk takes before it refuses; -1: refuses only the close.
        int64_t accepted;
    };
    // With 0 the first bytes are refused, with 60000 a later write, and with -1 every byte is
    // taken and only the close fails.
    const Case cases[] = {{"full disk", "0", 0},
                          {"error in the middle", "0", 60000},
                          {"error at the close", "0", -1},
                          {"compressed, error in the middle", "1", 20000},
                          {"compressed, error at the trailer", "1", -1}};
    // The document must outgrow 60000 bytes plain and 20000 compressed, or the errors in the
    // middle would never be reached.
    AddCells(20000);
    for (const Case& c : cases)
    {
        ScopedStrings strings(std::string("IDSX_FILE_USE_COMPRESSION \"") + c.compression + "\"\n");
        // The hook is stored as a copy, so the count lives behind a shared pointer that all copies
        // use.
        auto taken = std::make_shared<int64_t>(0);
        const int64_t accepted = c.accepted;
        ScriptedDialogs dialogs;
        {
            ScopedFileWriteHook hook([taken, accepted](size_t bytes) {
                // A call with 0 bytes stands for the close. Traced for 60000: writes of 40000 and
                // 40000 bring the total to 80000, so the second is refused, whereas -1 passes both
                // and fails here.
                if (bytes == 0)
                    return accepted >= 0;
                *taken += int64_t(bytes);
                return accepted < 0 || *taken <= accepted;
            });
            EXPECT_FALSE(SaveOwnFile()) << c.what;
        }
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_FILE_WRITE_FAILURE"));
        EXPECT_EQ(ReadFileBytes(fOld), "the good file of yesterday") << c.what;
        // One entry means that the new contents, written beside the old file, were removed after
        // the failure.
        EXPECT_EQ(FilesInFolder(), 1u) << c.what;
        EXPECT_TRUE(fDocument->Modified) << c.what;
        // The monitor and the mode belong to a save in progress. Left set, they would carry over
        // into the next one.
        EXPECT_EQ(fDocument->SaveMonitor, nullptr);
        EXPECT_EQ(fDocument->SaveMode, 0);
    }
    // The same save goes through once the disk takes the bytes.
    ScriptedDialogs dialogs;
    EXPECT_TRUE(SaveOwnFile());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(fDocument->Modified);
    // The closing tag is the end of the document, so finding it shows that the file was written
    // through.
    EXPECT_NE(ReadDocumentFile(fOld).find(L"</Document>"), cppstring::npos);
}

TEST_F(SaveFailure, AnExceptionInTheMiddleOfTheWriteKeepsTheOldFileAndSaysSo)
{
    // Enough cells for the progress window.
    AddCells(2000);
    // A comma as decimal separator makes it visible below whether the user's locale was put back
    // after the exception.
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    struct Case
    {
        const char* what;
        std::function<void()> raise;
        cppstring text;
    };
    // The standard exception and the core's own code for the same trouble must lead to one text.
    // Other exceptions are told in their own words.
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, S(L"IDSX_FILE_SAVE_OUT_OF_MEMORY")},
        {"out of memory, as the core reports it", [] { throw GException(kExceptionCodeBadAlloc); },
         S(L"IDSX_FILE_SAVE_OUT_OF_MEMORY")},
        {"another exception", [] { throw std::runtime_error("broken"); },
         OSGetFileExceptionText(std::runtime_error("broken"))},
    };
    GPage* page = fDocument->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases)
    {
        auto* writer = new ThrowingWriter(page, c.raise);
        page->AppendChild(writer);
        ScriptedDialogs dialogs;
        // Starts as true, so an exception that escapes the save also fails the check of the
        // result.
        bool saved = true;
        EXPECT_NO_THROW(saved = SaveOwnFile()) << c.what;
        // Removed straight after the save and before any assertion can end the test, so the next
        // case, and the good save at the end, do not meet this writer again.
        page->DeleteChildByID(writer->GetID());
        EXPECT_FALSE(saved) << c.what;
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
        EXPECT_EQ(dialogs.Shown()[0].text, c.text) << c.what;
        EXPECT_EQ(ReadFileBytes(fOld), "the good file of yesterday") << c.what;
        EXPECT_EQ(FilesInFolder(), 1u) << c.what << ": the file beside it is gone";
        EXPECT_TRUE(fDocument->Modified) << c.what;
        EXPECT_EQ(fDocument->SaveMonitor, nullptr);
        EXPECT_EQ(fDocument->SaveMode, 0);
        EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',') << c.what;
    }
    // The next save is written as any other, its elements where they belong.
    ScriptedDialogs dialogs;
    EXPECT_TRUE(SaveOwnFile());
    EXPECT_TRUE(dialogs.Shown().empty());
    const cppstring text = ReadDocumentFile(fOld);
    // The text must begin without indentation and its child with two spaces. A nesting depth left
    // over from the interrupted saves would shift both.
    EXPECT_EQ(text.substr(0, 11), L"<Document>\n");
    EXPECT_EQ(TopLevelLine(text, L"FileCoherence"), L"  <FileCoherence>1</FileCoherence>");
}

TEST_F(SaveFailure, TheUsersLocaleComesBackAfterAFailedSave)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    ScriptedDialogs dialogs;
    {
        // Refuses everything, the close included, so the save fails by a plain return value and
        // not by an exception. The locale must come back on this way too.
        ScopedFileWriteHook hook([](size_t) { return false; });
        EXPECT_FALSE(SaveOwnFile());
    }
    EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',');
}

TEST_F(SaveFailure, AFileThatCannotBeMadeNamesWhyAndLeadsToTheSaveChooser)
{
    // Makes a folder that bears the document's file name, so the target exists but is no file.
    std::filesystem::create_directories(fFiles.Path() + "shelf/doc.cmbl");
    const std::string readOnly = fFiles.WriteFile("kept/doc.cmbl", "protected");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    struct Case
    {
        const char* what;
        std::string place;
        const wchar_t* key;
    };
    // A path through a plain file is told as a missing folder, since there is no folder of that
    // name either way.
    std::vector<Case> cases = {
        {"missing folder", fFiles.Path() + "no such folder/doc.cmbl", L"IDSX_SAVE_FOLDER_MISSING"},
        {"a file in the folder's place", fFiles.WriteFile("plain file", "x") + "/doc.cmbl",
         L"IDSX_SAVE_FOLDER_MISSING"},
        {"a folder", fFiles.Path() + "shelf/doc.cmbl", L"IDSX_SAVE_TARGET_IS_FOLDER"},
        // Also for a user whom the permissions do not bind.
        {"a read-only file", readOnly, L"IDSX_SAVE_TARGET_READ_ONLY"},
    };
    // No files can be created in /proc. An ordinary user already fails the permission check there,
    // while the superuser passes it and fails only on creating the file, hence the more general
    // text.
    if (access("/proc/self", F_OK) == 0)
        cases.push_back({"a folder that takes no files", "/proc/doc.cmbl",
                         geteuid() == 0 ? L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN" : L"IDSX_SAVE_FOLDER_NOT_WRITABLE"});
    for (int32_t mode : {0, 1})
        for (const Case& c : cases)
        {
            // Every case, in both save modes, starts from its own path and a changed document,
            // because all of them share the one fixture.
            fDocument->FileRef = GFileRef(ConvertUTF8ToWide(c.place), 0);
            fDocument->SetModified(true);
            // OK closes the message box and Cancel the chooser, so the save ends there and the
            // document must keep the path it had.
            ScriptedDialogs dialogs({kOK, kCancel});
            cppstring name;
            EXPECT_FALSE(fDocument->DoSaveCurrentFile(mode, false, nullptr, name, true, true)) << c.what;
            ASSERT_EQ(dialogs.Shown().size(), 2u) << c.what;
            EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
            EXPECT_EQ(dialogs.Shown()[0].text, CannotBeMade(c.key, L"doc.cmbl")) << c.what;
            EXPECT_EQ(dialogs.Shown()[1].kind, L"FileChooser");
            EXPECT_TRUE(fDocument->Modified);
            EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(c.place));
        }
    EXPECT_EQ(ReadFileBytes(readOnly), "protected");
    struct stat info;
    ASSERT_EQ(stat(readOnly.c_str(), &info), 0);
    // The mask leaves only the permission bits: the file must still be 0444, not made writable and
    // not replaced by a new one.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_EQ(FilesIn(fFiles.Path() + "kept"), 1u) << "nothing left beside the read-only file";
    EXPECT_TRUE(std::filesystem::is_directory(fFiles.Path() + "shelf/doc.cmbl"));
    // The folder named doc.cmbl is the single entry of shelf, so nothing was left beside it, and
    // the next line shows nothing was put inside.
    EXPECT_EQ(FilesIn(fFiles.Path() + "shelf"), 1u);
    EXPECT_EQ(FilesIn(fFiles.Path() + "shelf/doc.cmbl"), 0u);
}

namespace
{
// The permission bits of the owner bind the user, the superuser too.
class OwnerPermissionsBind
{
public:
    OwnerPermissionsBind()
    {
        SetWriteAccessHook([](const std::string& path) {
            struct stat info;
            // -1 is returned for a path that cannot be looked up or belongs to another user, where
            // the owner's bits say nothing about this user.
            if (stat(path.c_str(), &info) != 0 || info.st_uid != geteuid())
                return -1;
            // For a folder of mode 0555 the owner's write bit is off, so the result is EACCES.
            // With 0755 it would be 0.
            return (info.st_mode & S_IWUSR) != 0 ? 0 : int(EACCES);
        });
    }
    ~OwnerPermissionsBind() { SetWriteAccessHook(nullptr); }
    OwnerPermissionsBind(const OwnerPermissionsBind&) = delete;
    OwnerPermissionsBind& operator=(const OwnerPermissionsBind&) = delete;
};
}   // namespace

TEST_F(SaveFailure, AFolderWithoutWritePermissionIsNamedAsTheCause)
{
    const std::string locked = fFiles.Path() + "locked/";
    fFiles.WriteFile("locked/doc.cmbl", "old");
    // Only the folder is locked, the file in it stays writable. The save needs the folder, since
    // it writes a new file beside the old one.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    fDocument->FileRef = GFileRef(ConvertUTF8ToWide(locked + "doc.cmbl"), 0);
    ScriptedDialogs dialogs({kOK, kCancel});
    {
        // The superuser passes real permission checks, so without this hook the test would depend
        // on who runs it. The block limits it to the save.
        OwnerPermissionsBind bind;
        EXPECT_FALSE(SaveOwnFile());
    }
    // Unlocked before the assertions, so that the temporary folder can be emptied even when one of
    // them ends the test.
    chmod(locked.c_str(), 0755);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].text, CannotBeMade(L"IDSX_SAVE_FOLDER_NOT_WRITABLE", L"doc.cmbl"));
    EXPECT_EQ(dialogs.Shown()[1].kind, L"FileChooser");
    EXPECT_TRUE(fDocument->Modified);
    EXPECT_EQ(ReadFileBytes(locked + "doc.cmbl"), "old");
}

TEST_F(SaveFailure, AReadOnlyFileIsNotReplacedAndTheDocumentGoesWhereTheUserChooses)
{
    ASSERT_EQ(chmod(fOld.c_str(), 0444), 0);
    const std::string chosen = fFiles.Path() + "copy.cmbl";
    Choose(chosen);
    // The first OK closes the message box, the second accepts the chooser, which then answers with
    // the path given to Choose.
    ScriptedDialogs dialogs({kOK, kOK});
    fDocument->Message(kMsgSaveFile, nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].text, CannotBeMade(L"IDSX_SAVE_TARGET_READ_ONLY", L"doc.cmbl"));
    EXPECT_EQ(dialogs.Shown()[1].kind, L"FileChooser");
    EXPECT_EQ(ReadFileBytes(fOld), "the good file of yesterday");
    EXPECT_EQ(ReadFileBytes(chosen).substr(0, 10), "<Document>");
    // The document moves to the chosen file only because that save went through. Its read-only
    // predecessor keeps its contents.
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(chosen));
    EXPECT_FALSE(fDocument->Modified);
    chmod(fOld.c_str(), 0644);
}

TEST_F(SaveFailure, AChooserThatKeepsNamingFilesThatCannotBeMadeEndsTheSave)
{
    const std::string nowhere = fFiles.Path() + "no such folder/doc.cmbl";
    fDocument->FileRef = GFileRef(ConvertUTF8ToWide(nowhere), 0);
    struct Case
    {
        const char* what;
        std::string chosen;
    };
    // The two choices end differently: a path that cannot be made is told each time in a box,
    // while an empty path has nothing to tell.
    const Case cases[] = {{"a file that cannot be made", nowhere}, {"no file at all", std::string()}};
    for (const Case& c : cases)
    {
        Choose(c.chosen);
        // Every chooser is answered OK.
        ScriptedDialogs dialogs;
        cppstring name;
        EXPECT_FALSE(fDocument->DoSaveCurrentFile(0, false, nullptr, name, true, true)) << c.what;
        ASSERT_GE(dialogs.Shown().size(), 2u) << c.what;
        // The exact number of rounds is left open. The bound only shows that the save gives up
        // when the answers never get better.
        EXPECT_LT(dialogs.Shown().size(), 100u) << c.what;
        // The last dialog is the message box about the bad path, or the chooser itself when it
        // named no file.
        EXPECT_EQ(dialogs.Shown().back().kind, c.chosen.empty() ? L"FileChooser" : L"MessageBox") << c.what;
        EXPECT_TRUE(fDocument->Modified) << c.what;
        // No choice was saved, so the document must still point at its first path and not at
        // anything tried on the way.
        EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(nowhere)) << c.what;
        EXPECT_EQ(fDocument->FileName, L"doc.cmbl") << c.what;
    }
    EXPECT_EQ(ReadFileBytes(fOld), "the good file of yesterday");
}

TEST_F(SaveFailure, ADocumentWithANameButNoFileGoesToTheChooserAndIsSavedThere)
{
    fDocument->FileRef = GFileRef();
    fDocument->FileName = L"imported.txt";
    const std::string chosen = fFiles.Path() + "chosen.cmbl";
    Choose(chosen);
    ScriptedDialogs dialogs({kOK, kOK});
    cppstring name;
    EXPECT_TRUE(fDocument->DoSaveCurrentFile(0, false, nullptr, name, true, true));
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    // The name in the message comes from the file reference, which is empty here, and not from
    // FileName. That is why no "imported.txt" is expected.
    EXPECT_EQ(dialogs.Shown()[0].text, CouldNotBeWritten(cppstring()));
    EXPECT_EQ(dialogs.Shown()[1].kind, L"FileChooser");
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(chosen));
    // The name now follows the chosen path and replaces the imported one.
    EXPECT_EQ(fDocument->FileName, L"chosen.cmbl");
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_EQ(ReadFileBytes(chosen).substr(0, 10), "<Document>");
}

TEST_F(SaveFailure, SaveAsThatFailsKeepsTheDocumentsFileAndName)
{
    fDocument->SetModified(false);
    // Both flags are set because a successful Save As clears them. Finding them still set shows
    // that the document was put back as it was.
    fDocument->Stationery = true;
    fDocument->IsNew = true;
    Choose(fFiles.Path() + "other.cmbl");
    ScriptedDialogs dialogs({kOK, kOK});
    cppstring name;
    {
        ScopedFileWriteHook hook([](size_t) { return false; });
        EXPECT_TRUE(fDocument->DoSaveFileAs(0, 0, nullptr, name, true));
    }
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    // The chooser comes first and the box about the write second. The outcome is read from that
    // box and from the document's fields, not from the call's result.
    EXPECT_EQ(dialogs.Shown()[1].text, S(L"IDSX_FILE_WRITE_FAILURE"));
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(fOld));
    EXPECT_EQ(fDocument->FileName, L"doc.cmbl");
    EXPECT_TRUE(fDocument->Stationery);
    EXPECT_TRUE(fDocument->IsNew);
    // access gives -1 when there is no such file, so neither a partial nor an empty file was left
    // under the new name.
    EXPECT_EQ(access((fFiles.Path() + "other.cmbl").c_str(), F_OK), -1);
}

TEST_F(SaveFailure, SaveAsTakesTheChosenFile)
{
    // The three flags start as true so that the checks further down can see the save clear each of
    // them.
    fDocument->Stationery = true;
    fDocument->IsNew = true;
    fDocument->ZeroButtonTurnedOn = true;
    const std::string chosen = fFiles.Path() + "Lab 4.cmbl";
    Choose(chosen);
    ScriptedDialogs dialogs({kOK});
    cppstring name;
    EXPECT_TRUE(fDocument->DoSaveFileAs(0, 0, nullptr, name, true));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // A stationery file proposes neither its folder nor its name.
    EXPECT_EQ(dialogs.Shown()[0].detail, GetUserDocumentsFolder());
    // For a chooser the recorded text is the proposed file name and the detail its folder.
    EXPECT_EQ(dialogs.Shown()[0].text, GetDefaultFileNameForType(0));
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(chosen));
    EXPECT_FALSE(fDocument->FileRef.IsStationery());
    EXPECT_EQ(fDocument->FileName, L"Lab 4.cmbl");
    EXPECT_FALSE(fDocument->Stationery);
    EXPECT_FALSE(fDocument->IsNew);
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_FALSE(fDocument->ZeroButtonTurnedOn);
    // The file itself must hold 0, so the stationery flag has to be cleared before the document is
    // written and not after.
    EXPECT_EQ(TopLevelLine(ReadDocumentFile(chosen), L"Stationery"), L"  <Stationery>0</Stationery>");
    const std::vector<cppstring> recent = GetRecentFileList(GetAppPrefs());
    ASSERT_FALSE(recent.empty());
    // The file just saved heads the list of recent files.
    EXPECT_EQ(recent.front(), ConvertUTF8ToWide(chosen));
    EXPECT_EQ(ReadFileBytes(fOld), "the good file of yesterday");
}

TEST_F(SaveFailure, SaveChoosesAFileForANewOrStationeryDocument)
{
    struct Case
    {
        const char* what;
        bool stationery;
        bool isNew;
        const wchar_t* fileName;
        bool chooser;
    };
    // Any one of the three conditions is enough for the chooser: stationery, new, or without a
    // name. Only a document with none of them is written straight to its file.
    const Case cases[] = {{"own file", false, false, L"doc.cmbl", false},
                          {"stationery", true, false, L"doc.cmbl", true},
                          {"new", false, true, L"Untitled.cmbl", true},
                          {"no name", false, false, L"", true}};
    for (const Case& c : cases)
    {
        // All fields are set again for each case, since the first one really saves and changes
        // them.
        fDocument->FileRef = GFileRef(ConvertUTF8ToWide(fOld), 0);
        fDocument->Stationery = c.stationery;
        fDocument->IsNew = c.isNew;
        fDocument->FileName = c.fileName;
        fDocument->SetModified(true);
        ScriptedDialogs dialogs({kCancel});
        fDocument->Message(kMsgSaveFile, nullptr);
        EXPECT_EQ(dialogs.Shown().size(), c.chooser ? 1u : 0u) << c.what;
        // The chooser is cancelled, so those documents stay changed. The one saved to its own file
        // does not.
        EXPECT_EQ(fDocument->Modified, c.chooser) << c.what;
        // The old contents survive exactly where the chooser came up. In the first case they are
        // overwritten, which is why the file is written anew below.
        EXPECT_EQ(ReadFileBytes(fOld) == "the good file of yesterday", c.chooser) << c.what;
        fFiles.WriteFile("doc.cmbl", "the good file of yesterday");
    }
}

TEST_F(SaveFailure, AfterAFileThatCannotBeMadeTheDocumentTakesTheOneChosenNext)
{
    const std::string unmakeable = fFiles.Path() + "missing/first.cmbl";
    const std::string good = fFiles.Path() + "second.cmbl";
    // The list is shared by all copies of the hook, so each chooser takes the next name: first the
    // one in a missing folder, then the good one.
    auto choices = std::make_shared<std::vector<cppstring>>(
        std::vector<cppstring>{ConvertUTF8ToWide(unmakeable), ConvertUTF8ToWide(good)});
    SetChosenPathHook([choices](const GShownDialog&) {
        const cppstring next = choices->front();
        choices->erase(choices->begin());
        return next;
    });
    ScriptedDialogs dialogs({kOK, kOK, kOK});
    cppstring name;
    EXPECT_TRUE(fDocument->DoSaveFileAs(0, 0, nullptr, name, true));
    // Three dialogs: the chooser, the box about first.cmbl and the chooser again. With just two
    // names in the list, a further chooser would find none left.
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Shown()[1].text, CannotBeMade(L"IDSX_SAVE_FOLDER_MISSING", L"first.cmbl"));
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(good));
    // Name and path come from the second choice alone. The first left no trace in the document.
    EXPECT_EQ(fDocument->FileName, L"second.cmbl");
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_EQ(ReadFileBytes(good).substr(0, 10), "<Document>");
}
