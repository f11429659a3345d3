// The handheld's file browser logic over a test view and the simulated
// handheld's files (the suite's main window takes its messages): what it
// lists and in which order, how the name field becomes a path, navigation,
// and what OK does in each mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/GBrevantaFileTransportDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "tests/handheld/BrevantaSourceSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace handheld_file_browser
{
using B = GBrevantaFileTransportDlg;
using Options = SBrevantaFileTransportDlgOptions;
using Kind = HeadlessDialog::Kind;
// Answers for ScriptedDialogs: the save-as cases pass one of these as the reply to the overwrite
// question.
constexpr int kYes = -8;
constexpr int kNo = -9;

// Runs the browser logic with no real window. A simulated user action on fHost triggers the
// logic's handler, the logic changes the controls and fOptions, and the tests read both back.
// Files are created under the handheld's own paths but browsed under different ones:
// /storage/data/runs appears as /Handheld/runs.
class HandheldFileBrowser : public BrevantaSourceTest
{
protected:
    HandheldFileBrowser()
    {
        fHost.Add(B::kListID, Kind::kList);
        fHost.Add(B::kNameID, Kind::kEntry);
        fHost.Add(B::kPathPopupID, Kind::kCombo);
        fHost.Add(B::kNewFolderID, Kind::kButton, L"New Folder");
        fHost.Add(B::kUpID, Kind::kButton, L"Up");
        fHost.Add(kDialogOKControl, Kind::kButton, L"OK");
        // These handlers stand in for the real view's signals. UserType, UserSelectRow and
        // UserClick reach the logic through them. OK has no handler because tests call OnOK
        // directly to see its return value.
        fHost.OnChange(B::kNameID, [this] { fLogic.OnNameChanged(); });
        fHost.OnChange(B::kListID, [this] { fLogic.OnListSelection(); });
        fHost.OnChange(B::kPathPopupID, [this] { fLogic.OnPathPopup(); });
        fHost.OnChange(B::kUpID, [this] { fLogic.OnUp(); });
    }
    // Takes the handheld's own path, not the browser's. The flags decide what the browser may do:
    // clearing bit 0x20 of the default (0x52) makes save-as refuse the file, and clearing 0x10
    // (0x62) makes open and import refuse it.
    static void File(const std::string& path, uint8_t flags = 0x72)
    {
        handheld_files::AddHandheldFile(kName, path, "x");
        ASSERT_EQ(MERNIOSim_SetHandheldEntryFlags(kName, path.c_str(), flags), 0);
    }
    // As with files, the flags set the permissions: 0x34, the default without bit 0x40, gives a
    // folder the browser declines to enter.
    static void Folder(const std::string& path, uint8_t flags = 0x74)
    {
        ASSERT_EQ(MERNIOSim_AddHandheldFolder(kName, path.c_str()), 0);
        ASSERT_EQ(MERNIOSim_SetHandheldEntryFlags(kName, path.c_str(), flags), 0);
    }
    // Fills the options and then lists the folder, so files and folders must exist beforehand. It
    // can be called again within a test, but it does not itself reset the result fields
    // deletePaths, browseResult and localFile.
    void Open(int mode, const cppstring& folder, const cppstring& name = cppstring())
    {
        fOptions.mode = mode;
        fOptions.source = fSource;
        fOptions.folder = folder;
        fOptions.selectedPath = name;
        // Multiple selection is set before Initialize and again on each call, so a list used for
        // deleting does not stay multiple in another mode.
        fHost.Get(B::kListID).multiple = mode == Options::kDelete;
        fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions);
    }
    std::vector<cppstring> Rows() { return fHost.Get(B::kListID).items; }
    std::vector<cppstring> Levels() { return fHost.Get(B::kPathPopupID).items; }
    bool Enabled(int id) { return fHost.Get(id).enabled; }
    // The name typed, then OK as the view presses it.
    bool OK(const cppstring& name)
    {
        // Typing goes through the host, so OnNameChanged runs before OnOK, as it would for a
        // person. False means the dialog stays open, either because a folder was entered or
        // because the name was refused.
        fHost.UserType(B::kNameID, name);
        return fLogic.OnOK();
    }
    cppstring Description() const { return fSource->GetSourceDescription(false); }
    // The expected message for a path. The placeholder to replace is itself an entry in the string
    // table, so the tests hold no wording of their own.
    static cppstring Text(const wchar_t* key, const cppstring& name)
    {
        return ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_NAME_SUB"), name);
    }
    static std::vector<cppstring> Texts(const ScriptedDialogs& dialogs)
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : dialogs.Shown())
            texts.push_back(shown.text);
        return texts;
    }

    // The logic holds pointers to the host's window and to the options. Both are declared before
    // it and so are destroyed after it.
    HeadlessDialog fHost;
    Options fOptions;
    B fLogic;
};

TEST_F(HandheldFileBrowser, TheTopListsTheStorageAndTheDrivesAndOKEntersTheStorage)
{
    // The two places use different roots on the handheld, /media and /storage, yet the browser
    // shows them side by side at its top level.
    Folder("/media/usb1");
    Folder("/storage/data/runs");
    Open(Options::kOpen, L"/");
    EXPECT_EQ(Rows(), (std::vector<cppstring>{L"Handheld", L"USB Drive 1"}));
    EXPECT_EQ(Levels(), std::vector<cppstring>{L"/"});
    EXPECT_EQ(fHost.Get(B::kPathPopupID).activeRow, 0);
    EXPECT_FALSE(Enabled(B::kUpID));
    EXPECT_FALSE(fHost.Get(B::kNewFolderID).visible);
    EXPECT_FALSE(Enabled(kDialogOKControl)) << "no name yet";

    ScriptedDialogs dialogs;
    EXPECT_FALSE(OK(L"Handheld")) << "a folder is entered, not returned";
    EXPECT_EQ(fOptions.folder, L"/Handheld/");
    EXPECT_EQ(Rows(), std::vector<cppstring>{L"runs"});
    EXPECT_TRUE(Enabled(B::kUpID));
    EXPECT_FALSE(Enabled(kDialogOKControl)) << "OK waits for a new name";
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(HandheldFileBrowser, AStorageWhoseDataFolderMayNotBeEnteredStaysShut)
{
    // The flags go on the folder behind "Handheld", not on an entry inside it, so the refusal has
    // to happen on the step down from the top.
    Folder("/storage/data", 0x34);
    Open(Options::kOpen, L"/");
    ScriptedDialogs dialogs;
    EXPECT_FALSE(OK(L"Handheld"));
    EXPECT_EQ(fOptions.folder, L"/");
    EXPECT_EQ(Texts(dialogs),
              std::vector<cppstring>{Text(L"IDSX_BREVANTA_FILE_BROWSER_FOLDER_NOT_BROWSABLE", L"/Handheld")});
}

TEST_F(HandheldFileBrowser, FoldersComeBeforeFilesEachByCharacterCode)
{
    // Files are added before folders and out of order, so the expected rows can't come from
    // creation order. By character code B (66) precedes a (97), and ab follows a because it is
    // longer.
    for (const char* file : {"b", "a", "ab", "B"})
        File(std::string("/storage/data/s/") + file);
    for (const char* folder : {"z", "c"})
        Folder(std::string("/storage/data/s/") + folder);
    Open(Options::kOpen, L"/Handheld/s/");
    EXPECT_EQ(Rows(), (std::vector<cppstring>{L"c", L"z", L"B", L"a", L"ab", L"b"}));
    EXPECT_TRUE(fHost.Get(B::kListID).selected.empty());
    EXPECT_EQ(Levels(), (std::vector<cppstring>{L"/", L"Handheld/", L"s/"}));
    // The popup marks the folder shown, which is its last level: three levels, so row 2.
    EXPECT_EQ(fHost.Get(B::kPathPopupID).activeRow, 2);
}

TEST_F(HandheldFileBrowser, ANameWithASlashIsTheWholePathAndAPlainNameLiesInTheFolderShown)
{
    File("/storage/data/run.gmbl");
    struct Case
    {
        cppstring typed;
        cppstring path;
    };
    // The first name has no slash and is joined to the folder shown, giving
    // /Handheld/sub/run.gmbl. No such file exists, so browse mode also accepts a path to nothing.
    const Case cases[] = {
        {L"run.gmbl", L"/Handheld/sub/run.gmbl"},
        {L"/Handheld/run.gmbl", L"/Handheld/run.gmbl"},
    };
    Folder("/storage/data/sub");
    for (const Case& c : cases)
    {
        // Opened afresh for each case because OK writes its results into the same options.
        Open(Options::kBrowse, L"/Handheld/sub/");
        EXPECT_TRUE(OK(c.typed)) << ConvertWideToUTF8(c.typed);
        EXPECT_EQ(fOptions.selectedPath, c.path);
        EXPECT_EQ(fOptions.browseResult, c.path);
    }
}

TEST_F(HandheldFileBrowser, SaveAsCompletesTheExtensionAndOverwritesOnlyAfterYes)
{
    // The old file holds "x", which is checked after each case to show that confirming an
    // overwrite leaves the contents alone.
    File("/storage/data/old.gmbl");
    File("/storage/data/kept.gmbl", 0x52);
    Folder("/storage/data/v1.2");
    const cppstring extension = GetStringByKey(L"IDSX_BREVANTA_FILE_EXTENSION");
    // With an empty extension the expected paths would end in a bare dot and the completion cases
    // would prove nothing.
    ASSERT_FALSE(extension.empty());
    // Each case gives the folder and typed name, the replies for the dialogs, the result expected
    // from OK, the path expected in the options and the messages expected on screen.
    struct Case
    {
        cppstring folder;
        cppstring typed;
        std::vector<int> answers;
        bool confirmed;
        cppstring path;
        std::vector<cppstring> shown;
    };
    // Typing "old" asks about old.gmbl, so the extension is completed before the check for an
    // existing file. In v1.2 a search for a dot in the whole path would find the folder's and
    // leave "data" without an extension. The write-protected file is refused outright, with no
    // question asked.
    const Case cases[] = {
        {L"/Handheld/", L"data", {}, true, L"/Handheld/data." + extension, {}},
        {L"/Handheld/", L"data.txt", {}, true, L"/Handheld/data.txt", {}},
        // Only the name's own dot counts.
        {L"/Handheld/v1.2/", L"data", {}, true, L"/Handheld/v1.2/data." + extension, {}},
        {L"/Handheld/", L"old", {kNo}, false, L"/Handheld/old.gmbl",
         {Text(L"IDSX_BREVANTA_FILE_BROWSER_FILE_EXISTS", L"/Handheld/old.gmbl")}},
        {L"/Handheld/", L"old.gmbl", {kYes}, true, L"/Handheld/old.gmbl",
         {Text(L"IDSX_BREVANTA_FILE_BROWSER_FILE_EXISTS", L"/Handheld/old.gmbl")}},
        {L"/Handheld/", L"kept.gmbl", {}, false, L"/Handheld/kept.gmbl",
         {Text(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_WRITABLE", L"/Handheld/kept.gmbl")}},
    };
    for (const Case& c : cases)
    {
        Open(Options::kSaveAs, c.folder);
        // A new set of dialogs for each case keeps its messages apart from those of the case
        // before.
        ScriptedDialogs dialogs(c.answers);
        EXPECT_EQ(OK(c.typed), c.confirmed) << ConvertWideToUTF8(c.typed);
        // The completed path is stored even when the save is refused, so a caller must go by OK's
        // result and not by a filled selectedPath.
        EXPECT_EQ(fOptions.selectedPath, c.path);
        EXPECT_EQ(Texts(dialogs), c.shown) << ConvertWideToUTF8(c.typed);
        EXPECT_EQ(handheld_files::HandheldFileBytes(kName, "/storage/data/old.gmbl"), "x") << "the dialog writes nothing";
    }
}

TEST_F(HandheldFileBrowser, DeleteCollectsTheSelectedFilesAndNeverAFolder)
{
    File("/storage/data/a");
    File("/storage/data/b");
    Folder("/storage/data/c");
    Open(Options::kDelete, L"/Handheld/");
    ASSERT_EQ(Rows(), (std::vector<cppstring>{L"c", L"a", L"b"}));
    EXPECT_FALSE(Enabled(B::kNameID)) << "the names come from the rows";
    // a and b selected, the name field showing a; then the folder row
    // joins the selection without the field changing.
    fHost.UserSelectRow(B::kListID, 1);
    fHost.UserSelectRow(B::kListID, 2);
    EXPECT_EQ(fHost.Get(B::kNameID).text, L"a");
    // Inserting into the selection directly skips OnListSelection, so the field still shows a.
    // Selecting row 0 through the host would put c in the field, and OK would then enter the
    // folder, as the next test shows.
    fHost.Get(B::kListID).selected.insert(0);
    EXPECT_TRUE(fLogic.OnOK());
    // Row 0, the folder c, is selected but skipped. The two files come back as full browser paths
    // in list order.
    EXPECT_EQ(fOptions.deletePaths, (std::vector<cppstring>{L"/Handheld/a", L"/Handheld/b"}));
}

TEST_F(HandheldFileBrowser, DeleteWithTheFolderFirstEntersItAndDeletesNothing)
{
    File("/storage/data/a");
    Folder("/storage/data/c");
    File("/storage/data/c/inside");
    Open(Options::kDelete, L"/Handheld/");
    // The file is selected first and the folder second, so the field's "c" can only come from list
    // order, not from the order of clicking.
    fHost.UserSelectRow(B::kListID, 1);
    fHost.UserSelectRow(B::kListID, 0);
    EXPECT_EQ(fHost.Get(B::kNameID).text, L"c") << "the first selected row in list order";
    EXPECT_FALSE(fLogic.OnOK());
    EXPECT_EQ(fOptions.folder, L"/Handheld/c/");
    EXPECT_EQ(Rows(), std::vector<cppstring>{L"inside"});
    EXPECT_TRUE(fOptions.deletePaths.empty());
}

TEST_F(HandheldFileBrowser, OKOnAFolderEntersItInBrowseModeUnlessItMayNotBeEntered)
{
    Folder("/storage/data/open");
    Folder("/storage/data/shut", 0x34);
    Open(Options::kBrowse, L"/Handheld/");
    ScriptedDialogs dialogs;
    EXPECT_FALSE(OK(L"open"));
    EXPECT_EQ(fOptions.folder, L"/Handheld/open/");
    EXPECT_TRUE(fOptions.browseResult.empty());
    // Puts the folder back by hand instead of navigating. The logic reads it through its pointer
    // to the options, so "shut" resolves to /Handheld/shut and not to a path below open.
    fOptions.folder = L"/Handheld/";
    EXPECT_FALSE(OK(L"shut"));
    EXPECT_EQ(fOptions.folder, L"/Handheld/");
    EXPECT_EQ(Texts(dialogs),
              std::vector<cppstring>{Text(L"IDSX_BREVANTA_FILE_BROWSER_FOLDER_NOT_BROWSABLE", L"/Handheld/shut")});
}

TEST_F(HandheldFileBrowser, ThePopupAndUpGoToAncestorFolders)
{
    Folder("/AX/X");
    File("/AX/here");
    Open(Options::kBrowse, L"/AX/X/");
    EXPECT_EQ(Levels(), (std::vector<cppstring>{L"/", L"AX/", L"X/"}));
    // Row 2 is the folder already shown, so choosing it changes nothing. Row 1 is its parent,
    // /AX/.
    fHost.UserSelectRow(B::kPathPopupID, 2);
    EXPECT_EQ(fOptions.folder, L"/AX/X/");
    fHost.UserSelectRow(B::kPathPopupID, 1);
    EXPECT_EQ(fOptions.folder, L"/AX/");
    EXPECT_EQ(Rows(), (std::vector<cppstring>{L"X", L"here"}));
    fHost.UserClick(B::kUpID);
    EXPECT_EQ(fOptions.folder, L"/");
    EXPECT_FALSE(Enabled(B::kUpID));
    fHost.UserClick(B::kUpID);
    EXPECT_EQ(fOptions.folder, L"/") << "nothing above the top";
}

TEST_F(HandheldFileBrowser, OpenAndImportRefuseAFileThatCannotBeReadAndMakeAPrivateLocalFileOtherwise)
{
    File("/storage/data/secret.gmbl", 0x62);
    File("/storage/data/run.gmbl");
    for (int mode : {Options::kOpen, Options::kImport})
    {
        Open(mode, L"/Handheld/");
        ScriptedDialogs dialogs;
        EXPECT_FALSE(OK(L"secret.gmbl"));
        // A missing file gets the same message as an unreadable one, and neither refusal closes
        // the dialog: the next OK on a readable file succeeds.
        EXPECT_FALSE(OK(L"absent.gmbl"));
        EXPECT_EQ(Texts(dialogs), (std::vector<cppstring>{
                                      Text(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_READABLE", L"/Handheld/secret.gmbl"),
                                      Text(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_READABLE", L"/Handheld/absent.gmbl")}));
        EXPECT_TRUE(fOptions.localFile.GetPath().empty()) << "no local file for a refused name";
        EXPECT_TRUE(OK(L"run.gmbl"));
        const cppstring local = fOptions.localFile.GetPath();
        EXPECT_EQ(GetFolderFromPath(local), OSGetTempFolder());
        const cppstring ending = mode == Options::kOpen ? L"Open" : L"Import";
        // The local file's name ends in the command's word, so the two modes are told apart by the
        // end of the path.
        EXPECT_EQ(local.substr(local.size() - ending.size()), ending);
        EXPECT_TRUE(fOptions.localFile.OSExists());
        // The local file is left for the caller, here the test, to delete. Clearing the reference
        // matters too, since the second pass expects an empty path until a name is accepted.
        fOptions.localFile.OSDelete();
        fOptions.localFile.Clear();
    }
}

TEST_F(HandheldFileBrowser, AFirstListingThatFailsIsReportedWithTheSourceAndEndsTheDialog)
{
    // The fault is set before Open so that it hits the listing made during Initialize. The dialogs
    // must be in place by then as well, because the error is shown inside that call.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 164, -1), 0);
    ScriptedDialogs dialogs;
    Open(Options::kOpen, L"/Handheld/");
    EXPECT_EQ(Texts(dialogs), std::vector<cppstring>{ReplaceAll(
                                  GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ERROR"),
                                  GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ERROR_SUB"), Description())});
    // The exact comparison builds its text by the same replacement, so it would also pass if the
    // placeholder were absent from the message. This check makes sure the description really
    // appears.
    EXPECT_NE(Texts(dialogs).front().find(Description()), cppstring::npos);
    EXPECT_EQ(fHost.GetEndResponse(), -6);
}
}   // namespace handheld_file_browser
