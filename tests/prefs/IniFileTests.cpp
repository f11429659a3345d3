/*
 * Exercises the INI store on two levels: text parsed into and formatted from IniData, and whole
 * files read and written on disk. Most store tests render the result with Dump, which makes
 * sections, spelling and order visible in one string, and several feed the formatted text back to
 * the parser to show that nothing changes on the way. The file tests add the rules around the
 * disk: a failed write leaves the old file and no temporary one, and input that cannot be read
 * gives an empty store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/resources/GIniFile.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Every section with its entries, in store order, as "[section]key=value;".
std::string Dump(const IniData& data)
{
    std::string text;
    // Entries are printed in the store's own iteration order and not sorted here, so comparing two
    // dumps also compares the order.
    for (const auto& section : data)
    {
        text += "[" + section.first + "]";
        for (const auto& entry : section.second)
            text += entry.first + "=" + entry.second + ";";
    }
    return text;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    // The iterator gives entries in no defined order and includes names that start with a dot. A
    // test that expects more than one name must sort the result first.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}
}

struct ReadCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    const char* text;
    const char* expected;
};

class IniReadRules : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(IniReadRules, StoreHoldsTheLines)
{
    EXPECT_EQ(GetParam().expected, Dump(ParseIniText(GetParam().text)));
}

// A section name runs to the last bracket, so "[A]B]junk" opens "A]B". Blanks around '=' belong to
// the key and the value, and a line ends at its first carriage return. Expected texts are in store
// order, not file order: '#' sorts before ';', and the nameless section comes last.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniReadRules,
    ::testing::Values(
        ReadCase{"SectionAndKey", "[Application]\nUndoLevels=3\n", "[Application]UndoLevels=3;"},
        ReadCase{"BlanksAreKept", "[S]\nkey = value\n", "[S]key = value;"},
        ReadCase{"ValueKeepsFurtherEquals", "[S]\na=b=c\n", "[S]a=b=c;"},
        ReadCase{"LineWithoutEqualsIsAnEmptyValue", "[S]\nflag\n", "[S]flag=;"},
        ReadCase{"LaterLineWinsAndKeepsItsCase", "[S]\nKey=1\nkey=2\n", "[S]key=2;"},
        ReadCase{"CarriageReturnsEndTheLine", "[S]\r\na=1\r\nb=2\rignored\n", "[S]a=1;b=2;"},
        ReadCase{"KeysBeforeTheFirstSectionHaveNoSection", "a=1\n[S]\nb=2\n", "[S]b=2;[]a=1;"},
        ReadCase{"SectionNamedAgainInOtherCaseContinues", "[App]\na=1\n[other]\nb=2\n[APP]\nc=3\n",
                 "[App]a=1;c=3;[other]b=2;"},
        ReadCase{"TextAfterTheLastBracketIsIgnored", "[A]B]junk\nk=v\n", "[A]B]k=v;"},
        ReadCase{"BracketWithoutCloseIsAKeyLine", "[S]\n[open=1\n", "[S][open=1;"},
        ReadCase{"NoCommentSyntax", "[S]\n;note=1\n#x\n", "[S]#x=;;note=1;"},
        ReadCase{"EmptyLinesAreIgnored", "\n\n[S]\n\na=1\n\n", "[S]a=1;"},
        ReadCase{"LastLineWithoutLineFeed", "[S]\na=1", "[S]a=1;"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniStore, SectionsAndKeysMatchInAnyCase)
{
    IniData data = ParseIniText("[application]\nundolevels=3\n");
    EXPECT_EQ("3", GetIniValue(data, "Application", "UndoLevels", "none"));
    EXPECT_EQ("none", GetIniValue(data, "Application", "Undo", "none"));
    EXPECT_EQ("none", GetIniValue(data, "Other", "UndoLevels", "none"));
}

TEST(IniStore, NameOrder)
{
    IniNameLess less;
    // A name that starts another sorts after it; the empty name sorts last.
    EXPECT_TRUE(less("ShowFooterDate", "ShowFooter"));
    // This order places "StartupFileRef" above "StartupFile" in a written file, the reverse of
    // plain string order. The empty name starts every other name, so by the same rule it comes
    // last.
    EXPECT_TRUE(less("StartupFileRef", "StartupFile"));
    EXPECT_TRUE(less("x", ""));
    EXPECT_FALSE(less("", "x"));
    EXPECT_TRUE(less("AllowAutomaticCurveFit", "AlwaysShowDialog"));
    EXPECT_TRUE(less("StartupFileForFileNew", "StartupFileReadOnly"));
    EXPECT_TRUE(less("StartupFileReadOnly", "StartupFileRef"));
    // Letter case does not count; bytes from 0x80 up come before ASCII.
    EXPECT_FALSE(less("abc", "ABC"));
    // With neither name less than the other, the two count as the same key. Case-blind lookup and
    // replacement rest on this.
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_TRUE(less("\xC3\xA9", "A"));
    // Letters compare upper-cased: "a" is "A" (0x41), below "_" (0x5F).
    EXPECT_TRUE(less("a", "_"));
}

// Keys without a section come first and get no header, and a blank line precedes each named
// section. An empty value is written as the bare key. The empty key with an empty value needs its
// '=', since an empty line would be ignored on reading.
TEST(IniStore, WriterOrderAndForm)
{
    IniData data;
    SetIniValue(data, "", "Loose", "1");
    SetIniValue(data, "Application", "ShowFooter", "0");
    SetIniValue(data, "Application", "ShowFooterDate", "1");
    SetIniValue(data, "Application", "Empty", "");
    SetIniValue(data, "Application", "Spaced ", " value ");
    SetIniValue(data, "Other", "", "");
    EXPECT_EQ("Loose=1\n\n[Application]\nEmpty\nShowFooterDate=1\nShowFooter=0\nSpaced = value \n\n[Other]\n=\n",
              FormatIniText(data));
}

TEST(IniStore, KeysAboveTheFirstSectionStayThere)
{
    // Version stands both above the first section and inside one. The two must stay separate
    // entries: if the loose one were written under a header, one value would replace the other at
    // the next read.
    const std::string text = "Version=old\nOnly=1\n[Application]\nVersion=new\nKeep=2\n[Zed]\nz=1\n";
    IniData data = ParseIniText(text);
    std::string written = FormatIniText(data);
    EXPECT_EQ("Only=1\nVersion=old\n\n[Application]\nKeep=2\nVersion=new\n\n[Zed]\nz=1\n", written);
    IniData again = ParseIniText(written);
    EXPECT_EQ("[Application]Keep=2;Version=new;[Zed]z=1;[]Only=1;Version=old;", Dump(again));
    // Writing the reread store gives the same bytes, so repeated load and save cycles do not move
    // or reorder anything further.
    EXPECT_EQ(written, FormatIniText(again));
    // A header without a name holds keys of the same place.
    EXPECT_EQ("[Application]a=1;[]b=2;", Dump(ParseIniText(FormatIniText(ParseIniText("[Application]\na=1\n[]\nb=2\n")))));
}

TEST(IniStore, EmptyKeyWithEmptyValueSurvives)
{
    IniData data = ParseIniText("[S]\n=\n");
    ASSERT_EQ("[S]=;", Dump(data));
    EXPECT_EQ(Dump(data), Dump(ParseIniText(FormatIniText(data))));
}

TEST(IniStore, KeysWithAPrefix)
{
    IniData data = ParseIniText("[S]\nabc\nABD=1\nab=2\nabcd=3\naB\xC3\xA9=4\nb=5\na=6\nzab=7\n[T]\nabx=8\n");
    std::vector<std::string> keys = GetIniKeysWithPrefix(data, "s", "Ab");
    std::sort(keys.begin(), keys.end());
    // Longer than the prefix, in any letter case; not the prefix itself.
    EXPECT_EQ((std::vector<std::string>{"ABD", "aB\xC3\xA9", "abc", "abcd"}), keys);
    EXPECT_TRUE(GetIniKeysWithPrefix(data, "Missing", "ab").empty());
    EXPECT_TRUE(GetIniKeysWithPrefix(data, "S", "q").empty());
    // The empty prefix matches every key that is not itself empty: all eight of section S, and not
    // abx, which belongs to T.
    EXPECT_EQ(8u, GetIniKeysWithPrefix(data, "S", "").size());
}

TEST(IniStore, SetReplacesInAnyCaseAndRemoveDeletes)
{
    IniData data;
    // A null key creates the section and stores no entry; the value is dropped.
    SetIniValue(data, "S", nullptr, "ignored");
    EXPECT_EQ("[S]", Dump(data));
    SetIniValue(data, "S", "Key", "1");
    // The later call replaces the spelling as well as the value: Key=1 becomes KEY=2, still a
    // single entry.
    SetIniValue(data, "s", "KEY", "2");
    EXPECT_EQ("[S]KEY=2;", Dump(data));
    RemoveIniValue(data, "S", "key");
    // Removing from an unknown section does nothing and, as the dump shows, does not create that
    // section.
    RemoveIniValue(data, "Missing", "key");
    EXPECT_EQ("[S]", Dump(data));
}

TEST(IniStore, LineBreaksInValuesCannotBreakTheFile)
{
    IniData data;
    SetIniValue(data, "S", "Comment", "one\ntwo\r\n[Evil]\nx=1");
    SetIniValue(data, "S", "Path", "C:\\dir\\new\\");
    SetIniValue(data, "S", "Slashes", "\\\\n\\\n\\");
    SetIniValue(data, "S", "Line\nKey", "v");
    std::string text = FormatIniText(data);
    // One line feed each for the leading blank line, the header and the four entries makes six. A
    // line break inside a key or value that got out unescaped would raise the count.
    EXPECT_EQ(6, std::count(text.begin(), text.end(), '\n')) << text;
    EXPECT_EQ(std::string::npos, text.find('\r'));
    // Backslashes that stand before nothing ambiguous are written as they are.
    EXPECT_NE(std::string::npos, text.find("C:\\dir\\\\new\\")) << text;
    IniData again = ParseIniText(text);
    EXPECT_EQ(Dump(data), Dump(again));
}

TEST(IniFile, WriteAndReadBack)
{
    TempFolder folder;
    IniData data;
    SetIniValue(data, "Application", "A", "caf\xC3\xA9");
    SetIniValue(data, "Application", "B", "");
    std::string path = folder.Path() + "prefs.ini";
    ASSERT_TRUE(WriteIniFile(data, path));
    EXPECT_EQ("\n[Application]\nA=caf\xC3\xA9\nB\n", ReadFileBytes(path));
    EXPECT_EQ(Dump(data), Dump(ReadIniFile(path)));
    // The temporary file was renamed: nothing else is left in the folder.
    EXPECT_EQ(std::vector<std::string>{"prefs.ini"}, FolderNames(folder.Path()));
}

// The file system refuses the new file's bytes, or its last ones at the
// close (through its seam, which binds the superuser too): the old file
// stays as it was and no partial file is left beside it.
TEST(IniFile, FailedWriteKeepsTheOldFile)
{
    for (const bool atClose : {false, true})
    {
        SCOPED_TRACE(atClose ? "refused at the close" : "refused bytes");
        TempFolder folder;
        const std::string path = folder.WriteFile("prefs.ini", "\n[Application]\nA=old\n");
        IniData data;
        SetIniValue(data, "Application", "A", "new");
        std::vector<size_t> writes;
        // The hook sees the byte count of each write, and a count of 0 stands for the close. It
        // returns true to let the step pass, so one round refuses the data and the other lets the
        // data through and refuses the close.
        SetFileWriteHook([&writes, atClose](size_t bytes) {
            writes.push_back(bytes);
            return atClose ? bytes != 0 : bytes == 0;
        });
        EXPECT_FALSE(WriteIniFile(data, path));
        // The hook holds a reference to the local vector, so it must be taken out before this
        // round ends.
        SetFileWriteHook(nullptr);
        ASSERT_FALSE(writes.empty()) << "the bytes went to the seam";
        EXPECT_GT(writes.front(), 0u);
        // After refused bytes the hook is not asked again about the close: the last recorded count
        // is 0 only in the close round.
        EXPECT_EQ(writes.back() == 0, atClose);
        EXPECT_EQ("\n[Application]\nA=old\n", ReadFileBytes(path));
        EXPECT_EQ(std::vector<std::string>{"prefs.ini"}, FolderNames(folder.Path()));
    }
}

TEST(IniFile, RenameOntoAFolderFailsAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    // A folder that holds a file takes the target's name, so the bytes can be written but the
    // final rename cannot succeed. The temporary file must then be removed.
    folder.WriteFile("prefs.ini/inside", "x");
    IniData data;
    SetIniValue(data, "Application", "A", "new");
    EXPECT_FALSE(WriteIniFile(data, folder.Path() + "prefs.ini"));
    EXPECT_EQ(std::vector<std::string>{"prefs.ini"}, FolderNames(folder.Path()));
    EXPECT_FALSE(WriteIniFile(data, folder.Path() + "missing/prefs.ini"));
    EXPECT_FALSE(WriteIniFile(data, ""));
}

// A leftover is recognised by its exact shape: a dot, the target's file name, a dot and six
// letters or digits. The kept names each miss by one detail: no leading dot, five characters
// instead of six, another file name, or an underscore among the six.
TEST(IniFile, AWriteRemovesWhatKilledWritesLeftAndNothingElse)
{
    TempFolder folder;
    folder.WriteFile(".prefs.ini.Ab12Cd", "\n[Applic");
    folder.WriteFile(".prefs.ini.zzzzzz", "");
    for (const char* kept : {"prefs.ini.backup", ".prefs.ini.Ab12C", ".other.ini.Ab12Cd", ".prefs.ini.Ab_2Cd"})
        folder.WriteFile(kept, "mine");
    IniData data;
    SetIniValue(data, "Application", "A", "new");
    ASSERT_TRUE(WriteIniFile(data, folder.Path() + "prefs.ini"));
    std::vector<std::string> names = FolderNames(folder.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{".other.ini.Ab12Cd", ".prefs.ini.Ab12C", ".prefs.ini.Ab_2Cd", "prefs.ini",
                                        "prefs.ini.backup"}),
              names);
}

TEST(IniFile, UnreadableInputGivesAnEmptyStore)
{
    TempFolder folder;
    EXPECT_TRUE(ReadIniFile(folder.Path() + "missing.ini").empty());
    EXPECT_TRUE(ReadIniFile(folder.Path()).empty());
    EXPECT_TRUE(ReadIniFile("").empty());
    // A pipe with no writer would block an ordinary open.
    std::string fifo = folder.Path() + "fifo.ini";
    // The read must notice that this is no regular file. Otherwise the test would hang here rather
    // than fail.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    EXPECT_TRUE(ReadIniFile(fifo).empty());
}

TEST(IniFile, HugeFileGivesAnEmptyStore)
{
    TempFolder folder;
    std::string text = "[Application]\nA=1\n";
    // The filler alone has the size of the limit, so the 18 bytes before it push the file over.
    // The result is an empty store, not the readable first lines.
    text += std::string(kIniMaxFileSize, 'x');
    std::string path = folder.WriteFile("huge.ini", text);
    EXPECT_TRUE(ReadIniFile(path).empty());
    // At the limit the file is still read.
    std::string fits = "[Application]\nA=1\n";
    // Fills up to exactly the limit, which shows that the limit itself is allowed. The run of y is
    // a line without '=', so it is one long key and does not disturb A.
    fits += std::string(kIniMaxFileSize - fits.size(), 'y');
    EXPECT_EQ("1", GetIniValue(ReadIniFile(folder.WriteFile("fits.ini", fits)), "Application", "A", ""));
}

TEST(IniFile, LongLinesAreReadWhole)
{
    // Whatever the writer puts on one line comes back.
    IniData data;
    SetIniValue(data, "S", "long", std::string(200000, 'z'));
    SetIniValue(data, "S", "after", "2");
    IniData again = ParseIniText(FormatIniText(data));
    EXPECT_EQ(200000u, GetIniValue(again, "S", "long", "").size());
    EXPECT_EQ("2", GetIniValue(again, "S", "after", ""));
}

TEST(IniFile, TextTooLargeToReadIsNotWritten)
{
    TempFolder folder;
    std::string path = folder.WriteFile("prefs.ini", "\n[Application]\nA=old\n");
    // "\n[S]\nA=" and the line feed come with the value.
    const size_t frame = 8;
    IniData data;
    // The value is one byte too long: with the 8 bytes around it the text has kIniMaxFileSize + 1
    // bytes. The writer must refuse it, since the reader would later give an empty store and lose
    // all settings.
    SetIniValue(data, "S", "A", std::string(kIniMaxFileSize - frame + 1, 'v'));
    EXPECT_FALSE(WriteIniFile(data, path));
    EXPECT_EQ("\n[Application]\nA=old\n", ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"prefs.ini"}, FolderNames(folder.Path()));

    SetIniValue(data, "S", "A", std::string(kIniMaxFileSize - frame, 'v'));
    ASSERT_TRUE(WriteIniFile(data, path));
    EXPECT_EQ(kIniMaxFileSize, ReadFileBytes(path).size());
    EXPECT_EQ(kIniMaxFileSize - frame, GetIniValue(ReadIniFile(path), "S", "A", "").size());
}

TEST(IniFile, BinaryGarbageReadsWithoutHarm)
{
    std::string garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 7919 + 13) % 256);
    // The length is given because the literal contains zero bytes, at which an ordinary
    // construction would stop. Nine takes in the eight written characters and the literal's
    // closing zero.
    garbage += std::string("\0=\0\n[\0]\n", 9);
    IniData data = ParseIniText(garbage);
    EXPECT_FALSE(data.empty());
    // The result is not looked at. Formatting and parsing such a store only has to finish.
    ParseIniText(FormatIniText(data));
}
