// The handheld source's file system over the simulated handheld's
// file-transfer device: listings, the browser's paths, copies both ways,
// deletion, new folders and the built-in sensors' marker folders.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GFileRef.h"
#include "tests/handheld/BrevantaSourceSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"

// Failure messages show an entry as {name, flags}.
void PrintTo(const ZQFolderEntry& entry, std::ostream* out)
{
    *out << "{" << ConvertWideToUTF8(entry.name) << ", " << int(entry.flags) << "}";
}

namespace
{
// The shipped folder texts as the simulation lays them out.
const std::string kData = "/storage/data";

// The simulated handheld named kName logs each file-transfer command, and these tests compare that
// log with the exact commands expected, so an extra look-up or a missing close fails a test as
// much as a wrong result does. Paths given to the source are browser paths unless they begin with
// a device folder; paths given to the helpers below are device paths.
class HandheldFilesTest : public BrevantaSourceTest
{
protected:
    // The base class is constructed first, so file commands logged up to that point are dropped
    // and do not show in a test's FileLog().
    HandheldFilesTest() { MERNIOSim_ClearFileLog(kName); }

    // The file-transfer commands the handheld received since the fixture
    // was made; those of the command number.
    static std::vector<std::string> FileLog() { return handheld_files::HandheldFileLog(kName); }
    static std::vector<std::string> FileLog(int command) { return handheld_files::HandheldFileLog(kName, command); }
    static void AddFile(const std::string& path, const std::string& bytes)
    {
        // The ASSERT inside this call leaves only the helper when it fails. The test is marked
        // failed but carries on, so a later mismatch may merely follow from a file that was never
        // added.
        handheld_files::AddHandheldFile(kName, path, bytes);
    }
    static void AddFolder(const std::string& path) { ASSERT_EQ(MERNIOSim_AddHandheldFolder(kName, path.c_str()), 0); }
    // Asks the simulation directly, without a command in the log. An absent entry gives -1 here,
    // while the source's own ZQGetEntryFlags gives 0.
    static int32_t Flags(const std::string& path) { return MERNIOSim_GetHandheldEntryFlags(kName, path.c_str()); }
    static std::string HandheldFile(const std::string& path) { return handheld_files::HandheldFileBytes(kName, path); }
    static std::string Pattern(size_t size)
    {
        // 4096 * 7 is a multiple of 256, so i * 7 alone would repeat in each 4096-byte block.
        // Adding i / 4096 shifts every block by one: byte 0 is 0 and byte 4096 is 1. A copy that
        // repeats or swaps blocks therefore differs from the source.
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 4096) & 0xFF);
        return bytes;
    }
    static std::vector<std::string> LastRun() { return handheld_files::LastShellRun(kName); }
    // Lists through ZQListFolderContents and checks its result against expected. The entries are
    // returned even when the call fails, since a failed listing of the top still holds the
    // storage.
    std::vector<ZQFolderEntry> List(const std::string& browserPath, bool expected = true)
    {
        // A leftover entry goes in, so a comparison with the exact list also shows that the call
        // replaces what the vector held. ListSingleZQFolderContents appends instead.
        std::vector<ZQFolderEntry> entries{{L"stale", 0x04}};
        EXPECT_EQ(fSource->ZQListFolderContents(Wide(browserPath), &entries), expected) << browserPath;
        return entries;
    }

    TempFolder fLocal;
};

TEST_F(HandheldFilesTest, TheTopShowsTheStorageAloneWithoutDrives)
{
    // The storage entry comes from no request: the one listing sent is that of /media/, which
    // looks for drives. In these tests a folder made by the simulation reads 0x74 and a file 0x72.
    EXPECT_EQ(List("/"), (std::vector<ZQFolderEntry>{{L"Handheld", 0x74}}));
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"164 /media/ offset 0"}));
}

TEST_F(HandheldFilesTest, TheTopShowsEachDriveFolderUnderItsDisplayName)
{
    AddFolder("/media/usb1");
    AddFolder("/media/usb2");
    // Two near misses: a plain file whose name begins like a drive's, and a folder whose name does
    // not. Neither may appear at the top.
    AddFile("/media/usbx", "not a drive");
    AddFolder("/media/cdrom");
    EXPECT_EQ(List("/"),
              (std::vector<ZQFolderEntry>{{L"Handheld", 0x74}, {L"USB Drive 1", 0x74}, {L"USB Drive 2", 0x74}}));
    // A drive's browser path reaches its folder.
    AddFile("/media/usb2/run.gmbl", "x");
    // The display name is turned back into the folder, so "/USB Drive 2" lists /media/usb2, where
    // the file was just added.
    EXPECT_EQ(List("/USB Drive 2"), (std::vector<ZQFolderEntry>{{L"run.gmbl", 0x72}}));
}

TEST_F(HandheldFilesTest, TheTopKeepsTheStorageWhenTheDrivesCannotBeListed)
{
    // Without /media the drive listing is refused. The call then returns false and reports
    // trouble, which removes the source once messages are handled, yet the storage entry is still
    // delivered.
    ASSERT_EQ(MERNIOSim_RemoveHandheldEntry(kName, "/media"), 0);
    TraceCapture trace;
    EXPECT_EQ(List("/", false), (std::vector<ZQFolderEntry>{{L"Handheld", 0x74}}));
    EXPECT_NE(trace.Text().find(L"Problem in ZQListFolderContents"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, AListingOverTwoRepliesIsParsedAsOneBufferWithTheSplitRecordWhole)
{
    // "." and ".." take 7 bytes, each file 42: byte 4096 falls inside the
    // 98th file's record.
    std::vector<ZQFolderEntry> expected;
    // The name is 9 characters of "file-000-" and 31 of 'n', 40 in all, and a record adds 2 bytes.
    // The listing is 7 + 120 * 42 = 5047 bytes, so it needs a second reply from offset 4096.
    for (int i = 0; i < 120; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof name, "file-%03d-%s", i, std::string(31, 'n').c_str());
        AddFile(kData + "/many/" + name, "");
        expected.push_back({Wide(name), 0x72});
    }
    // Guards the set-up: 4089 is 97 * 42 + 15, so the first reply ends 15 bytes into a record.
    // Were a changed name length to make this divide evenly, no record would be split and the test
    // would prove nothing.
    ASSERT_NE((4096 - 7) % 42, 0);
    EXPECT_EQ(List("/Handheld/many"), expected);
    EXPECT_EQ(FileLog(164), (std::vector<std::string>{"164 /storage/data/many offset 0",
                                                      "164 /storage/data/many offset 4096"}));
}

TEST_F(HandheldFilesTest, OnlyFilesAndFoldersAreListedWithoutTheDotEntries)
{
    AddFile(kData + "/a.gmbl", "1");
    AddFolder(kData + "/b");
    AddFile(kData + "/c", "");
    // Both changed entries were made as files. The one with flags 0x10 is left out of the listing,
    // and the one with 0x12 stays and counts as a file below.
    ASSERT_EQ(MERNIOSim_SetHandheldEntryFlags(kName, (kData + "/c").c_str(), 0x10), 0);
    AddFile(kData + "/d", "");
    ASSERT_EQ(MERNIOSim_SetHandheldEntryFlags(kName, (kData + "/d").c_str(), 0x12), 0);
    std::vector<ZQFolderEntry> entries;
    // This call is given the device path, not the browser path that List() takes.
    ASSERT_TRUE(fSource->ListSingleZQFolderContents(Wide(kData), &entries));
    EXPECT_EQ(entries, (std::vector<ZQFolderEntry>{{L"a.gmbl", 0x72}, {L"b", 0x74}, {L"d", 0x12}}));
    // Appended, not replaced.
    ASSERT_TRUE(fSource->ListSingleZQFolderContents(Wide(kData + "/b"), &entries));
    // Folder b is empty, so the second listing adds nothing, and the three entries of the first
    // are still there.
    EXPECT_EQ(entries.size(), 3u);
    // The first switch picks files and the second folders. The names keep the order of the
    // entries.
    EXPECT_EQ(GMBLBrevantaSource::GetZQEntryNames(entries, true, false), (std::vector<cppstring>{L"a.gmbl", L"d"}));
    EXPECT_EQ(GMBLBrevantaSource::GetZQEntryNames(entries, false, true), (std::vector<cppstring>{L"b"}));
    EXPECT_EQ(GMBLBrevantaSource::GetZQEntryNames(entries, true, true).size(), 3u);
}

TEST_F(HandheldFilesTest, NamesTravelAsUTF8)
{
    // The bytes C3 A9 are U+00E9 and E2 82 AC are U+20AC. The handheld holds the name in UTF-8 and
    // the listing must give it back as wide characters.
    AddFile(kData + "/r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.gmbl", "x");
    EXPECT_EQ(List("/Handheld/"), (std::vector<ZQFolderEntry>{{L"r\u00e9sum\u00e9 \u20ac.gmbl", 0x72}}));
}

TEST_F(HandheldFilesTest, BrowserPathsMapOntoDevicePaths)
{
    // Only the leading top name is replaced; the rest, a closing slash included, is kept. A path
    // that starts with no known top name passes through unchanged, which lets callers give device
    // paths directly.
    const struct
    {
        const wchar_t* browser;
        const wchar_t* device;
    } cases[] = {
        {L"/Handheld/a/b", L"/storage/data/a/b"},
        {L"/Handheld", L"/storage/data"},
        {L"/Handheld/", L"/storage/data/"},
        {L"/USB Drive 1/x/y", L"/media/usb1/x/y"},
        {L"/USB Drive 2", L"/media/usb2"},
        {L"/storage/system/builtin/", L"/storage/system/builtin/"},
        {L"/handheld/a", L"/handheld/a"},   // the comparison is exact
        {L"Handheld/a", L"Handheld/a"},
        {L"/", L"/"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fSource->ConvertBrowserPathToDevicePath(c.browser), c.device) << c.browser;
}

TEST_F(HandheldFilesTest, EntryFlagsListTheParentFolder)
{
    AddFolder(kData + "/Runs");
    AddFile(kData + "/Runs/one.gmbl", "1");
    // A closing slash does not count as an empty last name: Runs is looked up in /storage/data/
    // with or without it.
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/Runs/"), 0x74);
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/Runs"), 0x74);
    // Names are compared with their case, so "runs" does not find "Runs" and reads as absent.
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/runs"), 0);
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/Runs/one.gmbl"), 0x72);
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/storage/data/Runs/one.gmbl"), 0x72);
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/Runs/two.gmbl"), 0);
    // A folder that is absent: its listing is refused, which reads as absent.
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/None/one.gmbl"), 0);
    // The parent is sent with its closing slash, as cut from the path, and it is the parent that
    // is listed, not the entry itself.
    EXPECT_EQ(FileLog(164).front(), "164 /storage/data/ offset 0");
    // A refused listing inside a look-up is an ordinary answer, not device trouble, so the source
    // stays.
    EXPECT_FALSE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, CopiesToTheHandheldGoInBlocksEndingWithAShortOne)
{
    // A block of fewer than 4096 bytes ends the file. 5000 bytes give 4096 and 904; 8192 fill two
    // blocks exactly and need an empty third; an empty file is one empty block.
    const struct
    {
        size_t size;
        std::vector<std::string> writes;
    } cases[] = {
        {0, {"167 count 0"}},
        {5000, {"167 count 4096", "167 count 904"}},
        {8192, {"167 count 4096", "167 count 4096", "167 count 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        // Each size is compared with the whole log, so the commands of the size before must go
        // first.
        MERNIOSim_ClearFileLog(kName);
        const std::string bytes = Pattern(c.size);
        const std::string name = "copy" + std::to_string(c.size) + ".gmbl";
        const GFileRef local(Wide(fLocal.WriteFile(name, bytes)), 0);
        ASSERT_TRUE(fSource->ZQCopyFileToBrevanta(local, Wide("/Handheld/" + name)));
        // One copy is an open with mode 2, the blocks, then the close. The chmod that follows is
        // not part of this log and is checked through LastRun().
        std::vector<std::string> expected = {"165 /storage/data/" + name + " mode 2 attribute 0x70"};
        expected.insert(expected.end(), c.writes.begin(), c.writes.end());
        expected.push_back("168");
        EXPECT_EQ(FileLog(), expected);
        EXPECT_EQ(HandheldFile(kData + "/" + name), bytes);
        // Then its permissions opened.
        EXPECT_EQ(LastRun(), (std::vector<std::string>{"/bin/chmod", "777", kData + "/" + name}));
    }
    // Each open was matched by a close, so no file is left open on the handheld for the next copy.
    EXPECT_EQ(MERNIOSim_IsHandheldFileOpen(kName), 0);
}

TEST_F(HandheldFilesTest, TheCopysPathReachesChmodAsOneArgument)
{
    // The quote, the spaces and the semicolon would split or end a command if the path were pasted
    // into a command line as it stands. The path must arrive as a single word with the name
    // unchanged.
    const std::string name = "it's a run; rm -rf x.gmbl";
    const GFileRef local(Wide(fLocal.WriteFile("a.gmbl", "abc")), 0);
    ASSERT_TRUE(fSource->ZQCopyFileToBrevanta(local, Wide("/Handheld/" + name)));
    EXPECT_EQ(LastRun(), (std::vector<std::string>{"/bin/chmod", "777", kData + "/" + name}));
    EXPECT_EQ(HandheldFile(kData + "/" + name), "abc");
}

TEST_F(HandheldFilesTest, ChmodOpensTheFilesPermissions)
{
    AddFile(kData + "/locked.gmbl", "old");
    // The file starts with flags 0x32. Copying over it succeeds, and the chmod that follows turns
    // them into 0x72.
    ASSERT_EQ(MERNIOSim_SetHandheldEntryFlags(kName, (kData + "/locked.gmbl").c_str(), 0x32), 0);
    const GFileRef local(Wide(fLocal.WriteFile("a.gmbl", "new")), 0);
    ASSERT_TRUE(fSource->ZQCopyFileToBrevanta(local, L"/Handheld/locked.gmbl"));
    EXPECT_EQ(Flags(kData + "/locked.gmbl"), 0x72);
}

TEST_F(HandheldFilesTest, AChmodThatFailsLeavesTheCopysResult)
{
    // The chmod travels as command 177, so this fault leaves the file-transfer commands alone. The
    // copy still returns true because the bytes are already in place; only ZQExecute reports a
    // problem.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 177, MERNIO_ERROR_REFUSED), 0);
    const GFileRef local(Wide(fLocal.WriteFile("a.gmbl", "abc")), 0);
    TraceCapture trace;
    EXPECT_TRUE(fSource->ZQCopyFileToBrevanta(local, L"/Handheld/a.gmbl"));
    EXPECT_NE(trace.Text().find(L"Problem in ZQExecute"), cppstring::npos);
    EXPECT_EQ(trace.Text().find(L"Problem in ZQCopyFileToBrevanta"), cppstring::npos);
    EXPECT_EQ(HandheldFile(kData + "/a.gmbl"), "abc");
}

TEST_F(HandheldFilesTest, ACopyBackGivesTheSameBytes)
{
    // 9000 bytes come as 4096, 4096 and 808. Unlike a copy to the handheld, reading does not stop
    // at the short block: it goes on until a read gives 0 bytes.
    const std::string bytes = Pattern(9000);
    AddFile(kData + "/run.gmbl", bytes);
    const std::string local = fLocal.Path() + "back.gmbl";
    ASSERT_TRUE(fSource->ZQCopyFileFromBrevanta(L"/Handheld/run.gmbl", GFileRef(Wide(local), 0)));
    EXPECT_EQ(ReadFileBytes(local), bytes);
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"165 /storage/data/run.gmbl mode 1 attribute 0x70",
                                                   "166 count 4096", "166 count 4096", "166 count 808",
                                                   "166 count 0", "168"}));
}

TEST_F(HandheldFilesTest, ACopyFromWhoseFirstReadGivesNothingMakesAnEmptyFile)
{
    AddFile(kData + "/empty.gmbl", "");
    // The local file exists with other content, so an empty result shows that the copy cleared it
    // even though there was no block to write.
    const std::string local = fLocal.WriteFile("old.gmbl", "old content");
    ASSERT_TRUE(fSource->ZQCopyFileFromBrevanta(L"/Handheld/empty.gmbl", GFileRef(Wide(local), 0)));
    EXPECT_EQ(ReadFileBytes(local), "");
    EXPECT_EQ(FileLog(166), (std::vector<std::string>{"166 count 0"}));
}

TEST_F(HandheldFilesTest, ACopyFromAnAbsentFileFailsWithTrouble)
{
    TraceCapture trace;
    EXPECT_FALSE(fSource->ZQCopyFileFromBrevanta(L"/Handheld/none.gmbl", GFileRef(Wide(fLocal.Path() + "x"), 0)));
    // The open was refused, so there is no handheld file to close and no 168 may follow.
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"165 /storage/data/none.gmbl mode 1 attribute 0x70 refused"}));
    EXPECT_NE(trace.Text().find(L"Problem in ZQCopyFileFromBrevanta"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, ACopyFromIntoALocalFileThatCannotBeMadeClosesTheHandheldFile)
{
    AddFile(kData + "/run.gmbl", "abc");
    // The handheld's file is opened before the local one is made. When the local file cannot be
    // made, the copy still has to send the close, or the handheld would keep the file open. This
    // local failure counts as trouble too.
    EXPECT_FALSE(fSource->ZQCopyFileFromBrevanta(L"/Handheld/run.gmbl",
                                                 GFileRef(Wide(fLocal.Path() + "no/such/folder/x"), 0)));
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"165 /storage/data/run.gmbl mode 1 attribute 0x70", "168"}));
    EXPECT_EQ(MERNIOSim_IsHandheldFileOpen(kName), 0);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, ReadCountsBeyondTheBlockOrTheReplyEndTheCopyAsAFailure)
{
    const std::string bytes = Pattern(100);
    AddFile(kData + "/run.gmbl", bytes);
    // The first fault claims more bytes than a block can hold, the second more than the reply
    // carries. Both counts must be checked before any byte is taken from the reply.
    for (int32_t fault : {MERNIOSIM_FILE_FAULT_READ_COUNT_OVER_4096, MERNIOSIM_FILE_FAULT_READ_COUNT_OVER_REPLY})
    {
        SCOPED_TRACE(fault);
        ASSERT_EQ(MERNIOSim_SetFileFault(kName, fault), 0);
        MERNIOSim_ClearFileLog(kName);
        // Each fault gets a local file of its own, so the second check cannot be met by what the
        // first copy left.
        const std::string local = fLocal.Path() + "fault" + std::to_string(fault);
        TraceCapture trace;
        EXPECT_FALSE(fSource->ZQCopyFileFromBrevanta(L"/Handheld/run.gmbl", GFileRef(Wide(local), 0)));
        EXPECT_NE(trace.Text().find(L"Problem in ZQCopyFileFromBrevanta"), cppstring::npos);
        // Nothing of the unsound reply was written; the handheld's file is closed.
        EXPECT_EQ(ReadFileBytes(local), "");
        EXPECT_EQ(FileLog().back(), "168");
        EXPECT_EQ(MERNIOSim_IsHandheldFileOpen(kName), 0);
    }
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, ACopyToFromALocalFileThatIsAbsentOrAFolderSendsNothing)
{
    // The local side is checked before the handheld's file is opened, so a bad source path leaves
    // the handheld untouched. A folder is refused just like an absent file.
    for (const std::string& local : {fLocal.Path() + "absent.gmbl", fLocal.Path()})
    {
        TraceCapture trace;
        EXPECT_FALSE(fSource->ZQCopyFileToBrevanta(GFileRef(Wide(local), 0), L"/Handheld/x.gmbl"));
        EXPECT_NE(trace.Text().find(L"Problem in ZQCopyFileToBrevanta"), cppstring::npos);
    }
    EXPECT_TRUE(FileLog().empty());
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, ARefusedBlockStillClosesTheHandheldFile)
{
    const GFileRef local(Wide(fLocal.WriteFile("a.gmbl", Pattern(5000))), 0);
    // The faulted write does not appear in the log, so only the open and the close remain. The
    // copy gives up at the first of its two blocks but still closes the file.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 167, MERNIO_ERROR_TIMEOUT), 0);
    EXPECT_FALSE(fSource->ZQCopyFileToBrevanta(local, L"/Handheld/a.gmbl"));
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"165 /storage/data/a.gmbl mode 2 attribute 0x70", "168"}));
    EXPECT_EQ(MERNIOSim_IsHandheldFileOpen(kName), 0);
}

TEST_F(HandheldFilesTest, DeletingRemovesTheEntryAfterLookingItUp)
{
    AddFile(kData + "/old.gmbl", "x");
    AddFolder("/storage/system/deviceid/17");
    // The first argument is sent as the command's kind: 0 for the file here and 1 for the folder.
    EXPECT_TRUE(fSource->ZQDeleteFolderOrFile(0, L"/Handheld/old.gmbl"));
    EXPECT_TRUE(fSource->ZQDeleteFolderOrFile(1, L"/storage/system/deviceid/17"));
    EXPECT_EQ(Flags(kData + "/old.gmbl"), -1);
    EXPECT_EQ(Flags("/storage/system/deviceid/17"), -1);
    EXPECT_EQ(FileLog(169), (std::vector<std::string>{"169 kind 0 /storage/data/old.gmbl",
                                                      "169 kind 1 /storage/system/deviceid/17"}));
}

TEST_F(HandheldFilesTest, DeletingWhatIsAbsentOrCannotBeLookedUpSendsNothing)
{
    // The wanted state is already there, so the result is true and no 169 goes out. In the second
    // call even the parent is missing; its refused look-up also reads as absent and is no trouble.
    EXPECT_TRUE(fSource->ZQDeleteFolderOrFile(0, L"/Handheld/none.gmbl"));
    EXPECT_TRUE(fSource->ZQDeleteFolderOrFile(0, L"/Handheld/no/folder/none.gmbl"));
    EXPECT_TRUE(FileLog(169).empty());
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"164 /storage/data/ offset 0",
                                                   "164 /storage/data/no/folder/ offset 0 refused"}));
    EXPECT_FALSE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, ARefusedDeleteFailsWithTrouble)
{
    // The file has to exist, since the look-up would otherwise end the call with true before the
    // faulted command was reached.
    AddFile(kData + "/a.gmbl", "x");
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 169, MERNIO_ERROR_REFUSED), 0);
    TraceCapture trace;
    EXPECT_FALSE(fSource->ZQDeleteFolderOrFile(0, L"/Handheld/a.gmbl"));
    EXPECT_NE(trace.Text().find(L"Problem in ZQDeleteFolderOrFile"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, CreatingAFolderSendsTheMappedParentAndTheNameAsGiven)
{
    EXPECT_TRUE(fSource->ZQCreateFolder(L"/Handheld/", L"Runs"));
    // Only the parent is mapped. The name goes out with its slashes, and the handheld makes
    // /storage/extra from it.
    EXPECT_TRUE(fSource->ZQCreateFolder(L"/storage", L"/extra/"));
    EXPECT_EQ(FileLog(170), (std::vector<std::string>{"170 attribute 0x70 /storage/data/ Runs",
                                                      "170 attribute 0x70 /storage /extra/"}));
    EXPECT_EQ(Flags(kData + "/Runs"), 0x74);
    EXPECT_EQ(Flags("/storage/extra"), 0x74);
}

TEST_F(HandheldFilesTest, CreatingWhatExistsSendsNothingWhileAFailedLookUpLetsTheCommandGo)
{
    AddFolder(kData + "/Runs");
    AddFile(kData + "/taken", "x");
    // Any entry of that name is enough, a file as well as a folder: the call returns true and
    // "taken" stays a file.
    EXPECT_TRUE(fSource->ZQCreateFolder(L"/Handheld/", L"Runs"));
    EXPECT_TRUE(fSource->ZQCreateFolder(L"/Handheld/", L"taken"));
    EXPECT_TRUE(FileLog(170).empty());

    // With listings refused, the look-up cannot tell whether the folder exists. That reads as
    // absent, so the create command is sent and its own answer decides.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 164, MERNIO_ERROR_REFUSED), 0);
    EXPECT_TRUE(fSource->ZQCreateFolder(L"/Handheld/", L"New"));
    EXPECT_EQ(FileLog(170), (std::vector<std::string>{"170 attribute 0x70 /storage/data/ New"}));
    EXPECT_FALSE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, ARefusedCreateFailsWithTrouble)
{
    TraceCapture trace;
    // No fault is set here: the simulated handheld itself refuses a name with a slash inside it.
    EXPECT_FALSE(fSource->ZQCreateFolder(L"/Handheld/", L"bad/name"));
    EXPECT_NE(trace.Text().find(L"Problem in ZQCreateFolder"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, APathOf256BytesOrMoreSendsNothingAndBlamesNoDevice)
{
    // 300 UTF-8 bytes: 150 two-byte letters.
    const cppstring longName(150, L'\u00e9');
    // The limit counts UTF-8 bytes, not characters: the name has only 150 characters and would
    // pass a check on the wide length.
    ASSERT_EQ(ConvertWideToUTF8(longName).size(), 300u);
    const cppstring longPath = L"/Handheld/" + longName;
    const GFileRef local(Wide(fLocal.WriteFile("a.gmbl", "abc")), 0);
    std::vector<ZQFolderEntry> entries;
    TraceCapture trace;
    EXPECT_FALSE(fSource->ZQCopyFileToBrevanta(local, longPath));
    EXPECT_FALSE(fSource->ZQCopyFileFromBrevanta(longPath, GFileRef(Wide(fLocal.Path() + "b"), 0)));
    EXPECT_FALSE(fSource->ZQDeleteFolderOrFile(0, longPath));
    // The parent is short here and the name too long; in the next call it is the other way round.
    // Both must be caught.
    EXPECT_FALSE(fSource->ZQCreateFolder(L"/Handheld/", longName));
    EXPECT_FALSE(fSource->ZQCreateFolder(longPath, L"x"));
    EXPECT_FALSE(fSource->ZQListFolderContents(longPath, &entries));
    EXPECT_FALSE(fSource->ListSingleZQFolderContents(longPath, &entries));
    EXPECT_EQ(fSource->ZQGetEntryFlags(longPath + L"/x"), 0);
    EXPECT_TRUE(FileLog().empty());
    EXPECT_NE(trace.Text().find(L"Path too long for the handheld in ZQDeleteFolderOrFile"), cppstring::npos);
    // A path that is too long is the caller's mistake, so it gets its own message and the source
    // is kept. The "Problem in" wording belongs to device trouble, which removes the source.
    EXPECT_EQ(trace.Text().find(L"Problem in"), cppstring::npos);
    EXPECT_FALSE(SourceRemovedAfterMessages());

    // 255 bytes still fit, with their terminating NUL.
    const cppstring fits = L"/storage/data/" + cppstring(255 - 14, L'n');
    ASSERT_EQ(ConvertWideToUTF8(fits).size(), 255u);
    // "/storage/data/" is 14 bytes, so 241 letters make 255. Nothing has that name, so the delete
    // returns true after one look-up, and that look-up shows the path passed the length check.
    EXPECT_TRUE(fSource->ZQDeleteFolderOrFile(0, fits));
    EXPECT_EQ(FileLog(164).size(), 1u);
}

TEST_F(HandheldFilesTest, AListingReplyShorterThanItsHeaderFailsWithTrouble)
{
    ASSERT_EQ(MERNIOSim_SetReplyLength(kName, 164, 2), 0);
    TraceCapture trace;
    List("/Handheld", false);
    EXPECT_NE(trace.Text().find(L"Problem in ZQListFolderContents"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, AListingWithoutEndFailsAfter4096Pieces)
{
    // The handheld never ends the listing, so only the source's own limit of 4096 requests stops
    // the loop. The last request starts at 4095 * 4096 = 16773120.
    ASSERT_EQ(MERNIOSim_SetFileFault(kName, MERNIOSIM_FILE_FAULT_ENDLESS_LISTING), 0);
    MERNIOSim_SetCallLog(0);
    TraceCapture trace;
    List("/Handheld", false);
    const std::vector<std::string> requests = FileLog(164);
    ASSERT_EQ(requests.size(), 4096u);
    EXPECT_EQ(requests.back(), "164 /storage/data offset " + std::to_string(4095 * 4096));
    EXPECT_NE(trace.Text().find(L"Problem in ZQListFolderContents"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, AMalformedListingInsideALookUpIsReportedByTheListing)
{
    // Compare a refused listing, which a look-up takes as absent without trouble. A reply that
    // arrives but is too short to parse is reported by the listing, although the look-up itself
    // still just returns 0.
    ASSERT_EQ(MERNIOSim_SetReplyLength(kName, 164, 3), 0);
    TraceCapture trace;
    EXPECT_EQ(fSource->ZQGetEntryFlags(L"/Handheld/a"), 0);
    EXPECT_NE(trace.Text().find(L"Problem in ListSingleZQFolderContents"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldFilesTest, TheLockIsTakenAgainByItsOwnThreadAndMakesAnotherThreadWait)
{
    auto* device = dynamic_cast<GBrevantaDevice*>(fSource->GetDevice());
    ASSERT_NE(device, nullptr);
    // Held here, the nested look-up of the create takes it again.
    ASSERT_TRUE(device->LockFTLDevice(1));
    EXPECT_TRUE(fSource->ZQCreateFolder(L"/Handheld/", L"Nested"));
    EXPECT_EQ(FileLog(), (std::vector<std::string>{"164 /storage/data/ offset 0",
                                                   "170 attribute 0x70 /storage/data/ Nested"}));

    // Another thread waits its time-out and sends nothing.
    bool created = true;
    std::thread other([&] { created = fSource->ZQCreateFolder(L"/Handheld/", L"Other"); });
    other.join();
    EXPECT_FALSE(created);
    EXPECT_EQ(FileLog().size(), 2u);
    // Gives back the one hold taken by the test itself.
    ASSERT_TRUE(device->UnlockFTLDevice());
    // Every hold of the operations was given back.
    EXPECT_NE(MERNIO_Device_Unlock(device->GetFTLDeviceHandle()), MERNIO_SUCCESS);
}

TEST_F(HandheldFilesTest, WithoutAPortNothingIsSent)
{
    // A source made with a null port has no device to send to. Each operation returns false, or 0
    // for flags, without a trace message, since there is no device to blame.
    GMBLBrevantaSource loose(nullptr);
    ASSERT_EQ(loose.GetPortType(), -1);
    std::vector<ZQFolderEntry> entries;
    TraceCapture trace;
    EXPECT_FALSE(loose.ZQListFolderContents(L"/", &entries));
    // Even the storage entry is missing here, unlike at the top of a connected handheld whose
    // drives cannot be listed.
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(loose.ListSingleZQFolderContents(L"/storage", &entries));
    EXPECT_EQ(loose.ZQGetEntryFlags(L"/storage/data"), 0);
    EXPECT_FALSE(loose.ZQCopyFileFromBrevanta(L"/Handheld/a", GFileRef(Wide(fLocal.Path() + "a"), 0)));
    EXPECT_FALSE(loose.ZQCopyFileToBrevanta(GFileRef(Wide(fLocal.WriteFile("b", "b")), 0), L"/Handheld/b"));
    EXPECT_FALSE(loose.ZQDeleteFolderOrFile(0, L"/Handheld/a"));
    EXPECT_FALSE(loose.ZQCreateFolder(L"/Handheld/", L"a"));
    EXPECT_TRUE(FileLog().empty());
    EXPECT_TRUE(trace.Text().empty());
}

// --- Built-in sensor folders ------------------------------------------------------

class HandheldSensorFoldersTest : public HandheldFilesTest
{
protected:
    // The marker is a folder named after the sensor of channel 7. The name comes from the source,
    // so the tests do not depend on its wording.
    std::string Marker() { return "/storage/system/builtin/" + ConvertWideToUTF8(fSource->GetChannelSensorName(7)); }
};

TEST_F(HandheldSensorFoldersTest, TheMarkerFolderSetsTheChannelsFlag)
{
    // With an empty name Marker() would be the builtin folder itself, and removing the marker
    // would remove all of it.
    ASSERT_FALSE(fSource->GetChannelSensorName(7).empty());
    AddFolder("/storage/system/builtin/Other");
    fSource->SetInternalSensorEnabled(7, true);
    // The removal succeeds only because enabling the sensor made the folder. Removing it behind
    // the source's back leaves the flag set until the folders are read again.
    ASSERT_EQ(MERNIOSim_RemoveHandheldEntry(kName, Marker().c_str()), 0);
    fSource->ReadBuiltinSensorFolders();
    EXPECT_FALSE(fSource->IsInternalSensorEnabled(7));
    AddFolder(Marker());
    fSource->ReadBuiltinSensorFolders();
    EXPECT_TRUE(fSource->IsInternalSensorEnabled(7));
    // A folder that cannot be listed counts as empty.
    ASSERT_EQ(MERNIOSim_RemoveHandheldEntry(kName, "/storage/system"), 0);
    fSource->ReadBuiltinSensorFolders();
    EXPECT_FALSE(fSource->IsInternalSensorEnabled(7));
    EXPECT_FALSE(SourceRemovedAfterMessages());
}

TEST_F(HandheldSensorFoldersTest, SettingAnotherChannelChangesAndSendsNothing)
{
    fSource->SetInternalSensorEnabled(7, false);
    // Setting channel 7 sends commands of its own, which must not count against the call for
    // channel 3.
    MERNIOSim_ClearFileLog(kName);
    fSource->SetInternalSensorEnabled(3, true);
    EXPECT_FALSE(fSource->IsInternalSensorEnabled(7));
    EXPECT_TRUE(FileLog().empty());
}

TEST_F(HandheldSensorFoldersTest, SettingTheInternalChannelRecordsTheFlagAndRemakesOnlyTheMarkerOfASensorInUse)
{
    AddFolder(Marker());
    AddFolder("/storage/system/builtin/Other");
    MERNIOSim_ClearFileLog(kName);
    fSource->SetInternalSensorEnabled(7, true);
    EXPECT_TRUE(fSource->IsInternalSensorEnabled(7));
    // The marker already there is deleted and then made again. The folder Other shares the parent
    // and must be neither deleted nor made.
    EXPECT_EQ(FileLog(169), (std::vector<std::string>{"169 kind 1 " + Marker()}));
    EXPECT_EQ(FileLog(170).size(), 1u) << "the marker is made again";
    EXPECT_EQ(Flags(Marker()), 0x74);
    EXPECT_EQ(Flags("/storage/system/builtin/Other"), 0x74);
    // The next connection reads the same map.
    fSource->ReadBuiltinSensorFolders();
    EXPECT_TRUE(fSource->IsInternalSensorEnabled(7));
    // Disabling deletes the marker without making a new one, so a later reading finds the sensor
    // off.
    fSource->SetInternalSensorEnabled(7, false);
    EXPECT_FALSE(fSource->IsInternalSensorEnabled(7));
    EXPECT_EQ(Flags(Marker()), -1);
    fSource->ReadBuiltinSensorFolders();
    EXPECT_FALSE(fSource->IsInternalSensorEnabled(7));
}

TEST_F(HandheldSensorFoldersTest, SyncingTakesTheFlagFromTheCoordinatorsSensors)
{
    fSource->SetInternalSensorEnabled(7, true);
    Coordinator()->DeleteAllSensors();
    // Flag and marker both say the sensor is in use while the coordinator has none. The
    // coordinator wins: syncing clears the flag and deletes the folder.
    AddFolder(Marker());
    fSource->SyncInternalSensorFolders();
    EXPECT_FALSE(fSource->IsInternalSensorEnabled(7));
    EXPECT_EQ(Flags(Marker()), -1);

    // Now the coordinator has the channel's own sensor attached, and syncing sets the flag and
    // makes the marker again.
    Attach(7, fSource->GetChannelSensorName(7));
    fSource->SyncInternalSensorFolders();
    EXPECT_TRUE(fSource->IsInternalSensorEnabled(7));
    EXPECT_EQ(Flags(Marker()), 0x74);
}
}
