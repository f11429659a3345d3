// Saves that fail keep the old file and say so; files that cannot be made
// lead to the save chooser; Save and Save As choose the file as they should.
#include "../docformat/DocFormatTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class SaveFailure : public DocFormatTest
{
protected:
    SaveFailure()
    {
        fOld = fFiles.WriteFile("doc.cmbl", "the good file of yesterday");
        fDocument->FileRef = GFileRef(ConvertUTF8ToWide(fOld), 0);
        fDocument->FileName = L"doc.cmbl";
        fDocument->SetModified(true);
    }
    ~SaveFailure() override { SetChosenPathHook(nullptr); }

    void Choose(const std::string& path)
    {
        const cppstring wide = ConvertUTF8ToWide(path);
        SetChosenPathHook([wide](const GShownDialog&) { return wide; });
    }
    cppstring CouldNotBeWritten(const cppstring& leaf) const
    {
        return ReplaceAll(S(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN"), S(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN_SUB"),
                          leaf);
    }
    size_t FilesInFolder() const { return GFileRef(fFiles.WidePath(), 0).OSGetFolderEntries().size(); }
    bool SaveOwnFile()
    {
        cppstring name;
        return fDocument->DoSaveCurrentFile(0, false, nullptr, name, true, true);
    }

    std::string fOld;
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
    const Case cases[] = {{"full disk", "0", 0},
                          {"error in the middle", "0", 60000},
                          {"error at the close", "0", -1},
                          {"compressed, error in the middle", "1", 20000},
                          {"compressed, error at the trailer", "1", -1}};
    AddCells(20000);
    for (const Case& c : cases)
    {
        ScopedStrings strings(std::string("IDSX_FILE_USE_COMPRESSION \"") + c.compression + "\"\n");
        auto taken = std::make_shared<int64_t>(0);
        const int64_t accepted = c.accepted;
        ScriptedDialogs dialogs;
        {
            ScopedFileWriteHook hook([taken, accepted](size_t bytes) {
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
        EXPECT_EQ(FilesInFolder(), 1u) << c.what;
        EXPECT_TRUE(fDocument->Modified) << c.what;
        EXPECT_EQ(fDocument->SaveMonitor, nullptr);
        EXPECT_EQ(fDocument->SaveMode, 0);
    }
    // The same save goes through once the disk takes the bytes.
    ScriptedDialogs dialogs;
    EXPECT_TRUE(SaveOwnFile());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_NE(ReadDocumentFile(fOld).find(L"</Document>"), cppstring::npos);
}

TEST_F(SaveFailure, TheUsersLocaleComesBackAfterAFailedSave)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    ScriptedDialogs dialogs;
    {
        ScopedFileWriteHook hook([](size_t) { return false; });
        EXPECT_FALSE(SaveOwnFile());
    }
    EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',');
}

TEST_F(SaveFailure, AFileThatCannotBeMadeLeadsToTheSaveChooser)
{
    std::vector<std::string> places = {fFiles.Path() + "no such folder/doc.cmbl",
                                       fFiles.WriteFile("plain file", "x") + "/doc.cmbl"};
    if (access("/proc/self", F_OK) == 0)
        places.push_back("/proc/doc.cmbl");
    if (geteuid() != 0)
    {
        const std::string locked = fFiles.Path() + "locked/";
        fFiles.WriteFile("locked/doc.cmbl", "old");
        chmod(locked.c_str(), 0555);
        places.push_back(locked + "doc.cmbl");
    }
    for (int32_t mode : {0, 1})
        for (const std::string& place : places)
        {
            fDocument->FileRef = GFileRef(ConvertUTF8ToWide(place), 0);
            fDocument->SetModified(true);
            ScriptedDialogs dialogs({kOK, kCancel});
            cppstring name;
            EXPECT_FALSE(fDocument->DoSaveCurrentFile(mode, false, nullptr, name, true, true)) << place;
            ASSERT_EQ(dialogs.Shown().size(), 2u) << place;
            EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
            EXPECT_EQ(dialogs.Shown()[0].text, CouldNotBeWritten(L"doc.cmbl")) << place;
            EXPECT_EQ(dialogs.Shown()[1].kind, L"FileChooser");
            EXPECT_TRUE(fDocument->Modified);
            EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(place));
        }
    if (geteuid() != 0)
    {
        chmod((fFiles.Path() + "locked/").c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(fFiles.Path() + "locked/doc.cmbl"), "old");
    }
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
    const Case cases[] = {{"a file that cannot be made", nowhere}, {"no file at all", std::string()}};
    for (const Case& c : cases)
    {
        Choose(c.chosen);
        // Every chooser is answered OK.
        ScriptedDialogs dialogs;
        cppstring name;
        EXPECT_FALSE(fDocument->DoSaveCurrentFile(0, false, nullptr, name, true, true)) << c.what;
        ASSERT_GE(dialogs.Shown().size(), 2u) << c.what;
        EXPECT_LT(dialogs.Shown().size(), 100u) << c.what;
        EXPECT_EQ(dialogs.Shown().back().kind, c.chosen.empty() ? L"FileChooser" : L"MessageBox") << c.what;
        EXPECT_TRUE(fDocument->Modified) << c.what;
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
    EXPECT_EQ(dialogs.Shown()[0].text, CouldNotBeWritten(cppstring()));
    EXPECT_EQ(dialogs.Shown()[1].kind, L"FileChooser");
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(chosen));
    EXPECT_EQ(fDocument->FileName, L"chosen.cmbl");
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_EQ(ReadFileBytes(chosen).substr(0, 10), "<Document>");
}

TEST_F(SaveFailure, SaveAsThatFailsKeepsTheDocumentsFileAndName)
{
    fDocument->SetModified(false);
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
    EXPECT_EQ(dialogs.Shown()[1].text, S(L"IDSX_FILE_WRITE_FAILURE"));
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(fOld));
    EXPECT_EQ(fDocument->FileName, L"doc.cmbl");
    EXPECT_TRUE(fDocument->Stationery);
    EXPECT_TRUE(fDocument->IsNew);
    EXPECT_EQ(access((fFiles.Path() + "other.cmbl").c_str(), F_OK), -1);
}

TEST_F(SaveFailure, SaveAsTakesTheChosenFile)
{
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
    EXPECT_EQ(dialogs.Shown()[0].detail, cppstring());
    EXPECT_EQ(dialogs.Shown()[0].text, GetDefaultFileNameForType(0));
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(chosen));
    EXPECT_FALSE(fDocument->FileRef.IsStationery());
    EXPECT_EQ(fDocument->FileName, L"Lab 4.cmbl");
    EXPECT_FALSE(fDocument->Stationery);
    EXPECT_FALSE(fDocument->IsNew);
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_FALSE(fDocument->ZeroButtonTurnedOn);
    EXPECT_EQ(TopLevelLine(ReadDocumentFile(chosen), L"Stationery"), L"  <Stationery>0</Stationery>");
    const std::vector<cppstring> recent = GetRecentFileList(GetAppPrefs());
    ASSERT_FALSE(recent.empty());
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
    const Case cases[] = {{"own file", false, false, L"doc.cmbl", false},
                          {"stationery", true, false, L"doc.cmbl", true},
                          {"new", false, true, L"Untitled.cmbl", true},
                          {"no name", false, false, L"", true}};
    for (const Case& c : cases)
    {
        fDocument->FileRef = GFileRef(ConvertUTF8ToWide(fOld), 0);
        fDocument->Stationery = c.stationery;
        fDocument->IsNew = c.isNew;
        fDocument->FileName = c.fileName;
        fDocument->SetModified(true);
        ScriptedDialogs dialogs({kCancel});
        fDocument->Message(kMsgSaveFile, nullptr);
        EXPECT_EQ(dialogs.Shown().size(), c.chooser ? 1u : 0u) << c.what;
        EXPECT_EQ(fDocument->Modified, c.chooser) << c.what;
        EXPECT_EQ(ReadFileBytes(fOld) == "the good file of yesterday", c.chooser) << c.what;
        fFiles.WriteFile("doc.cmbl", "the good file of yesterday");
    }
}

TEST_F(SaveFailure, AfterAFileThatCannotBeMadeTheDocumentTakesTheOneChosenNext)
{
    const std::string unmakeable = fFiles.Path() + "missing/first.cmbl";
    const std::string good = fFiles.Path() + "second.cmbl";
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
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Shown()[1].text, CouldNotBeWritten(L"first.cmbl"));
    EXPECT_EQ(fDocument->FileRef.GetPath(), ConvertUTF8ToWide(good));
    EXPECT_EQ(fDocument->FileName, L"second.cmbl");
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_EQ(ReadFileBytes(good).substr(0, 10), "<Document>");
}
