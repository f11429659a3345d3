/*
 * Checks the string table from the reading of its files to the errors of its lookups. Most tests
 * build a StringsFolder from up to three texts, standing for the localizable, user settings and
 * English files in load order, and let the first lookup load them. Others call LoadStringTable
 * with a reporter that collects problems. Where the program would end, a test either runs a gtest
 * death test in a child process or turns the exit into a ProcessExit exception and reads the
 * captured output and dialogs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "tests/strings/StringsTestSupport.h"
#include "tests/support/UTF8SequenceCases.h"

namespace
{
struct TextCase
{
    const wchar_t* key;
    const wchar_t* expected;   // null: the line defines nothing
};

// A row with a null text asserts that the key is undefined, which is different from a key defined
// with an empty text. The rows use EXPECT, so one failure does not hide the others.
void ExpectTexts(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases)
    {
        cppstring text;
        bool defined = FindStringByKey(c.key, &text);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(defined) << Narrow(c.key);
        }
        else
        {
            EXPECT_TRUE(defined) << Narrow(c.key);
            // Both sides are narrowed so that a failure prints readable text.
            EXPECT_EQ(Narrow(text), Narrow(c.expected)) << Narrow(c.key);
        }
    }
}

// Puts the marker entries in front, as a table without them is reported as faulty. They take the
// first four indices, so the first key of a test has index 4.
std::string Markers(const std::string& more) { return std::string(kStringsMarkers) + more; }
}

TEST(StringTable, LaterFileRedefinesKeyAndEarlierTextStaysByIndex)
{
    // IDSX_BEFORE gets index 4, the first IDSX_TWICE 5, IDSX_SETTING 6 and the second IDSX_TWICE
    // 7. The key now leads to 7, yet index 5 keeps its old text, which is what the lookup at
    // before + 1 reads.
    StringsFolder folder(Markers("IDSX_BEFORE \"before\"\nIDSX_TWICE \"from localizable\"\n").c_str(),
                         "IDSX_SETTING \"5\"\n", "IDSX_TWICE \"from english\"\n");
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_TWICE")), "from english");
    int32_t before = GetStringIndexByKey(L"IDSX_BEFORE");
    EXPECT_EQ(Narrow(GetStringByIndex(uint32_t(before + 1))), "from localizable");
    EXPECT_GT(GetStringIndexByKey(L"IDSX_TWICE"), GetStringIndexByKey(L"IDSX_SETTING"));
}

TEST(StringTable, LaterLineOfOneFileRedefinesKey)
{
    StringsFolder folder(Markers("IDSX_TWICE \"first\"\nIDSX_TWICE \"second\"\n").c_str(), "", "");
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_TWICE")), "second");
}

TEST(StringTable, AKeptTextIsLookedUpAgainOnlyInANewTable)
{
    // Both blocks look up through the same pointer, so a text kept from the first table without
    // regard to the reload would show up as "first" in the second.
    const wchar_t* key = L"IDSX_KEPT";
    {
        StringsFolder folder(Markers("IDSX_KEPT \"first\"\n").c_str(), "", "");
        EXPECT_EQ(Narrow(GetKeptStringByKey(key)), "first");
        // Compares addresses, not texts: the same object has to come back.
        EXPECT_EQ(&GetKeptStringByKey(key), &GetKeptStringByKey(key)) << "kept, not made again";
    }
    {
        StringsFolder folder(Markers("IDSX_KEPT \"second\"\n").c_str(), "", "");
        EXPECT_EQ(Narrow(GetKeptStringByKey(key)), "second");
    }
}

TEST(StringTable, AMissingKeptKeyIsReportedAtEveryLookup)
{
    StringsFolder folder(StringsFolder::Shipped{});
    // The second round shows that a failed lookup leaves nothing kept behind that would answer the
    // next one without a report.
    for (int lookup = 0; lookup < 2; ++lookup)
    {
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(GetKeptStringByKey(L"IDSX_NO_SUCH_KEY"), ProcessExit) << lookup;
        const std::string out = testing::internal::GetCapturedStdout();
        // Fetched just to end the capture; the text is not needed.
        testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("Bad Key: IDSX_NO_SUCH_KEY"), std::string::npos) << lookup << out;
    }
}

TEST(StringTable, KeysAreListedOnceEachInKeyOrder)
{
    // IDSX_ALPHA is defined in the first file and again in the last, so the table holds two
    // entries for it while the key list must name it once.
    StringsFolder folder(Markers("IDSX_ZULU \"z\"\nIDSX_ALPHA \"a\"\nIDSX_MIKE \"m\"\n").c_str(), "IDSX_BRAVO \"b\"\n",
                         "IDSX_ALPHA \"again\"\n");
    const std::vector<cppstring> keys = GetStringTableKeys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (const wchar_t* key : {L"IDSX_ALPHA", L"IDSX_BRAVO", L"IDSX_MIKE", L"IDSX_ZULU"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), cppstring(key)), 1) << Narrow(key);
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_ALPHA")), "again");
}

TEST(StringTable, LineGrammarCommentsAndQuotes)
{
    // A key has to start the line with no blank before it, and its text runs from the first double
    // quote to the last one ahead of any comment. So IDSX_TWO keeps the quotes in its middle,
    // while the "x" behind the slashes of IDSX_AFTER does not count. The last two entries stand
    // outside the raw string to get a real carriage return and a missing final line feed.
    StringsFolder folder(Markers(R"(IDSX_PLAIN "plain"
IDSX_URL "http://example.org//path"   // a web address keeps its slashes
IDSX_QUOTED "say \"hi\" // still text" // a comment
IDSX_AFTER "v"//c "x"
IDSX_TABKEY	"tab"
IDSX_TWO "a" and "b"
IDSX_EMPTY ""
 IDSX_LEADBLANK "no"
	IDSX_LEADTAB "no"
KEY_WITHOUT "no"
IDSX_NOQUOTE no quote here
// IDSX_COMMENTED "no"
IDSX_CR "crlf")" "\r\n"
                                 "IDSX_NOLF \"last line without line feed\"")
                             .c_str(),
                         "", "");
    ExpectTexts({
        {L"IDSX_PLAIN", L"plain"},
        {L"IDSX_URL", L"http://example.org//path"},
        {L"IDSX_QUOTED", L"say \"hi\" // still text"},
        {L"IDSX_AFTER", L"v"},
        {L"IDSX_TABKEY", L"tab"},
        {L"IDSX_TWO", L"a\" and \"b"},
        {L"IDSX_EMPTY", L""},
        {L"IDSX_LEADBLANK", nullptr},
        {L"IDSX_LEADTAB", nullptr},
        {L"KEY_WITHOUT", nullptr},
        {L"IDSX_NOQUOTE", nullptr},
        {L"IDSX_COMMENTED", nullptr},
        {L"IDSX_CR", L"crlf"},
        {L"IDSX_NOLF", L"last line without line feed"},
    });
}

TEST(StringTable, EscapesMarkersAndLineBreaks)
{
    // The raw string hands the backslashes to the table undecoded, so it is the table's own
    // decoding that is checked here.
    StringsFolder folder(Markers(R"(IDSX_ESC_QUOTE "a\"b"
IDSX_ESC_TAB "a\tb"
IDSX_ESC_BACKSLASH "a\\b"
IDSX_ESC_LF "a\nb"
IDSX_ESC_CODES "&#065;&#x42;&#067;"
IDSX_ESC_AMP "R&#038;D ~Save"
IDSX_ESC_MARKERS "~File %OKDONE% %APPNAME%"
IDSX_ESC_UNKNOWN "&#9; stays"
)")
                             .c_str(),
                         "", "");
    // A line feed escape becomes a carriage return and line feed pair. Codes are decoded in
    // decimal with three digits (&#065; is A) and in hexadecimal (&#x42; is B), while the
    // one-digit &#9; is left as written.
    ExpectTexts({
        {L"IDSX_ESC_QUOTE", L"a\"b"},
        {L"IDSX_ESC_TAB", L"a\tb"},
        {L"IDSX_ESC_BACKSLASH", L"a\\b"},
        {L"IDSX_ESC_LF", L"a\r\nb"},
        {L"IDSX_ESC_CODES", L"ABC"},
        // The access-key marker is replaced before escapes are decoded, and
        // cannot take an escape's ampersand.
        {L"IDSX_ESC_AMP", L"R&D _Save"},
        {L"IDSX_ESC_MARKERS", L"_File OK Kelmora"},
        {L"IDSX_ESC_UNKNOWN", L"&#9; stays"},
    });
}

TEST(StringTable, ReferencesExpandToDisplayTexts)
{
    // Entries are finished in index order: IDSX_REF_LOW 4, IDSX_REF_USER 5, IDSX_REF_HIGH 6,
    // IDSX_REF_CHAIN 7. When 5 is finished, 4 already reads "low_" but 6 is still "high~". The
    // chain at 7 then takes over the finished text of 5, raw tilde included. A reference without
    // its closing bracket stays as it is.
    StringsFolder folder(Markers(R"(IDSX_REF_LOW "low~"
IDSX_REF_USER "<IDSX_REF_LOW> and <IDSX_REF_LOW>, <IDSX_REF_HIGH>"
IDSX_REF_HIGH "high~"
IDSX_REF_CHAIN "[<IDSX_REF_USER>]"
IDSX_REF_OPEN "a <IDSX_REF_LOW"
)")
                             .c_str(),
                         "", "");
    ExpectTexts({
        // A lower entry is finished already; a higher one is still raw.
        {L"IDSX_REF_USER", L"low_ and low_, high~"},
        {L"IDSX_REF_CHAIN", L"[low_ and low_, high~]"},
        {L"IDSX_REF_OPEN", L"a <IDSX_REF_LOW"},
    });
    // By now the whole table is loaded and finished, so the same reference gives "high_".
    EXPECT_EQ(Narrow(ExpandStringReferences(L"<IDSX_REF_HIGH>/<IDSX_REF_HIGH>")), "high_/high_");
}

TEST(StringTable, SelfReferencesAndCyclesEndUnexpanded)
{
    // None of these references can be resolved fully, so loading has to stop expanding at some
    // point and leave a reference standing in the text.
    StringsFolder folder(Markers(R"(IDSX_REF_SELF "x<IDSX_REF_SELF>"
IDSX_REF_CYCLE_A "<IDSX_REF_CYCLE_B>"
IDSX_REF_CYCLE_B "<IDSX_REF_CYCLE_A>"
IDSX_REF_DOUBLING "<IDSX_REF_DOUBLING><IDSX_REF_DOUBLING>"
)")
                             .c_str(),
                         "", "");
    cppstring self = GetStringByKey(L"IDSX_REF_SELF");
    // Two leading x show that the reference was expanded at least once before it was left alone.
    EXPECT_EQ(self.compare(0, 2, L"xx"), 0);
    EXPECT_NE(self.find(L"<IDSX_REF_SELF>"), cppstring::npos);
    // Which of the two names is left depends on where expansion stops, so the search takes just
    // their common beginning.
    EXPECT_NE(GetStringByKey(L"IDSX_REF_CYCLE_A").find(L"<IDSX_REF_CYCLE_"), cppstring::npos);
    EXPECT_NE(GetStringByKey(L"IDSX_REF_CYCLE_B").find(L"<IDSX_REF_CYCLE_"), cppstring::npos);
    cppstring doubling = GetStringByKey(L"IDSX_REF_DOUBLING");
    EXPECT_NE(doubling.find(L"<IDSX_REF_DOUBLING>"), cppstring::npos);
    // Each expansion doubles the number of references, so the size needs a bound and not merely a
    // limit on nesting.
    EXPECT_LE(doubling.size(), 40000u);
}

TEST(StringTable, OptionListIsWalkedByIndex)
{
    StringsFolder folder(Markers(R"(IDSX_AUTOSCALE_0 "first"
IDSX_AUTOSCALE_1 "second"
IDSX_AUTOSCALE_2 "third"
IDSX_AUTOSCALE_LAST "closing"
)")
                             .c_str(),
                         "", "");
    std::vector<std::string> walked;
    // The closing key's index is the end of the walk and is left out, so "closing" must not appear
    // in the result.
    int32_t end = GetStringIndexByKey(L"IDSX_AUTOSCALE_LAST");
    for (int32_t i = GetStringIndexByKey(L"IDSX_AUTOSCALE_0"); i < end; ++i)
        walked.push_back(Narrow(GetStringByIndex(uint32_t(i))));
    EXPECT_EQ(walked, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(StringTable, ByteOrderMarkStaysInFirstKey)
{
    // The three bytes are the UTF-8 byte order mark. They are read as the character U+FEFF and
    // become part of the first key, so that key is found only with the mark in front; the second
    // line is unaffected.
    StringsFolder folder(kStringsMarkers, "\xEF\xBB\xBFIDSX_BOMKEY \"bom\"\nIDSX_AFTER_BOM \"after\"\n", "");
    EXPECT_FALSE(FindStringByKey(L"IDSX_BOMKEY"));
    EXPECT_EQ(Narrow(GetStringByKey(L"\xFEFFIDSX_BOMKEY")), "bom");
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_AFTER_BOM")), "after");
}

// A strings file is outside text: each sequence of the standard in a text
// reads as the strict decoding reads it, the lines after it whole.
TEST(StringTable, TextsAreReadWithOneReplacementPerIllFormedPart)
{
    const std::vector<UTF8SequenceCase> cases = UTF8SequenceCases();
    std::string lines;
    // Each sequence gets its own line and key, with the closing quote directly behind the bytes. A
    // decoder that took the quote or the line feed for part of a broken sequence would spoil the
    // text or the line after it.
    for (size_t i = 0; i < cases.size(); ++i)
        lines += "IDSX_SEQUENCE_" + std::to_string(i) + " \"" + cases[i].bytes + "\"\n";
    StringsFolder folder(Markers(lines + "IDSX_AFTER \"after\"\n").c_str(), "", "");
    for (size_t i = 0; i < cases.size(); ++i)
    {
        cppstring text;
        EXPECT_TRUE(FindStringByKey(L"IDSX_SEQUENCE_" + std::to_wstring(i), &text)) << cases[i].name;
        EXPECT_EQ(cppstring(cases[i].text), text) << cases[i].name;
    }
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_AFTER")), "after");
}

TEST(StringTable, FirstLookupOfAnyKindLoads)
{
    StringsFolder folder(Markers("IDSX_MICRO \"\xC2\xB5s\"\n").c_str(), "", "");
    // Asking for the size does not load the table; the lookup by index on the next line does.
    EXPECT_EQ(GetStringTableSize(), 0u);
    EXPECT_EQ(Narrow(GetStringByIndex(2)), "OK");
    // Four markers at 0 to 3 and IDSX_MICRO at 4 make five entries.
    EXPECT_EQ(GetStringTableSize(), 5u);
    EXPECT_EQ(GetStringIndexByKey(L"IDSX_MICRO"), 4);
    // The narrow lookup gives UTF-8, the same two bytes for the micro sign that the file holds.
    EXPECT_EQ(GetNarrowStringByKey(L"IDSX_MICRO"), "\xC2\xB5s");
}

TEST(StringTableDeathTest, MissingFileIsReportedAndEndsTheProgram)
{
    // The threadsafe style starts the test program afresh for the child, which runs this test
    // again up to the death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A null text leaves the file out, while an empty one creates an empty file. Two files are
    // missing here, and the message names the one that comes first in load order.
    StringsFolder folder(kStringsMarkers, nullptr, nullptr);
    // The comma expression registers the folder for removal before the lookup ends the child,
    // since the folder's destructor does not run there.
    EXPECT_EXIT((RemoveAtProcessExit(folder), GetStringByKey(L"IDSX_OK_REPLACEMENT")), testing::ExitedWithCode(kAssertExitStatus),
                "Error opening support file: .*/Support/UserSettings.txt\nYour installation may be corrupted. "
                "Please reinstall this software.");
}

TEST(StringTable, OnlyTheFirstMissingFileIsNamedAndLoadingIsNotRetried)
{
    StringsFolder folder(kStringsMarkers, nullptr, nullptr);
    std::string first;
    {
        // Turns the end of the program into an exception, so this process can go on and look at
        // the table after the failed load.
        ThrowingProcessExit exit;
        testing::internal::CaptureStderr();
        EXPECT_THROW(GetStringByKey(L"IDSX_OK_REPLACEMENT"), ProcessExit);
        first = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(first.find("Error opening support file: " + folder.SupportPath() + "UserSettings.txt"),
              std::string::npos);
    EXPECT_EQ(first.find("EnglishStrings.txt"), std::string::npos);

    // The failed load is remembered: the next lookup reads what was loaded.
    testing::internal::CaptureStderr();
    // The first file was read before the failure, so its marker entry is still found.
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_OK_REPLACEMENT")), "OK");
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Error opening"), std::string::npos);
}

TEST(StringTableDeathTest, FilesThatDefineNothingAreReportedLikeMissingOnes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The files can all be opened, yet they hold just a comment, nothing, and a line without the
    // key prefix. Since no key comes out of them, the first file is reported as if it could not be
    // opened.
    StringsFolder folder("// nothing here\n", "", "KEY_WITHOUT \"x\"\n");
    EXPECT_EXIT((RemoveAtProcessExit(folder), GetStringByKey(L"IDSX_OK_REPLACEMENT")), testing::ExitedWithCode(kAssertExitStatus),
                "Error opening support file: .*/Support/LocalizableStrings.txt\n");
}

TEST(StringTableDeathTest, MissingKeyShowsTheKeyAndTheSupportFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StringsFolder folder(kStringsMarkers, "", "");
    EXPECT_EXIT((RemoveAtProcessExit(folder), GetStringByKey(L"IDSX_NO_SUCH_KEY")), testing::ExitedWithCode(kAssertExitStatus),
                "Error finding text string for: IDSX_NO_SUCH_KEY\nSupport Folder: .*/Support/\n"
                "Your installation support files may need to be updated.");
}

TEST(StringTable, MissingKeyIsTracedBeforeTheProgramEnds)
{
    StringsFolder folder(StringsFolder::Shipped{});
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(GetStringByKey(L"IDSX_NO_SUCH_KEY"), ProcessExit);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // The trace goes to standard output and the message for the user to standard error, so each
    // stream is searched for its own part.
    EXPECT_NE(out.find("GStringTable GetStringByKey("), std::string::npos) << out;
    EXPECT_NE(out.find(") : Bad Key: IDSX_NO_SUCH_KEY\n"), std::string::npos) << out;
    EXPECT_NE(err.find("Error finding text string for: IDSX_NO_SUCH_KEY\nSupport Folder: " + folder.SupportPath() +
                       "\nYour installation support files may need to be updated.\n"),
              std::string::npos)
        << err;
}

// Unlike GetStringByKey, these two lookups show an assertion dialog that names the function, and
// they do not write the "Error finding text string" message.
TEST(StringTable, IndexAndNarrowLookupsOfMissingKeysAssertWithoutMessage)
{
    StringsFolder folder(StringsFolder::Shipped{});
    struct Case
    {
        const char* function;
        void (*lookup)();
    };
    const Case cases[] = {
        {"GetStringIndexByKey", [] { GetStringIndexByKey(L"IDSX_NO_SUCH_KEY"); }},
        {"GetNarrowStringByKey", [] { GetNarrowStringByKey(L"IDSX_NO_SUCH_KEY"); }},
    };
    for (const Case& c : cases)
    {
        // Made anew for each row, so the count of dialogs below covers this lookup alone.
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_THROW(c.lookup(), ProcessExit) << c.function;
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find(std::string("GStringTable ") + c.function + "("), std::string::npos) << out;
        EXPECT_NE(out.find("Bad Key: IDSX_NO_SUCH_KEY"), std::string::npos) << out;
        EXPECT_EQ(err.find("Error finding text string"), std::string::npos) << err;
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"AppError");
        EXPECT_NE(dialogs.Shown()[0].text.find(ConvertUTF8ToWide(c.function)), cppstring::npos);
    }
}

TEST(StringTable, IndexOutsideTheTableIsTracedAndAsserts)
{
    StringsFolder folder(StringsFolder::Shipped{});
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The exception comes from the assertion, whose single dialog is counted below; the trace line
    // has to carry the index that was asked for.
    EXPECT_THROW(GetStringByIndex(1000000), ProcessExit);
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Bad Index: 1000000\n"), std::string::npos) << out;
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST(StringTable, LineWithOneDoubleQuoteEndsTheProgramNamingTheLine)
{
    StringsFolder folder(StringsFolder::Shipped{"IDSX_ONE_QUOTE \"unterminated"});
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    // The key asked for plays no part: this lookup triggers the load, and the load ends at the bad
    // line. Hence the one dialog speaks of the file and the line and not of IDSX_NONE.
    EXPECT_THROW(GetStringByKey(L"IDSX_NONE"), ProcessExit);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown()[0].text;
    EXPECT_NE(text.find(L"EnglishStrings.txt"), cppstring::npos) << Narrow(text);
    EXPECT_NE(text.find(L"IDSX_ONE_QUOTE \"unterminated"), cppstring::npos) << Narrow(text);
}

TEST(StringTable, ReporterReceivesBadLinesAndUndefinedReferences)
{
    TempFolder folder;
    // The markers are included so that their absence does not add reports to the two expected
    // ones.
    std::string path = folder.WriteFile("Edited.txt", Markers(R"(IDSX_GOOD "good"
IDSX_ONE_QUOTE "unterminated
IDSX_USES_MISSING "see <IDSX_NOT_THERE> and <IDSX_GOOD>"
IDSX_AFTER "after"
)"));
    // The table is loaded by hand here, so it has to be emptied first, and again at the end, which
    // a StringsFolder is not there to do.
    ResetStringTableForTesting();
    std::vector<cppstring> problems;
    LoadStringTable({ConvertUTF8ToWide(path)}, [&](const cppstring& problem) { problems.push_back(problem); });
    // With a reporter the load carries on: the bad line defines nothing, the lines after it are
    // read, and an undefined reference stays in the text while its neighbour is expanded.
    ExpectTexts({
        {L"IDSX_GOOD", L"good"},
        {L"IDSX_ONE_QUOTE", nullptr},
        {L"IDSX_USES_MISSING", L"see <IDSX_NOT_THERE> and good"},
        {L"IDSX_AFTER", L"after"},
    });
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(L"IDSX_ONE_QUOTE \"unterminated"), cppstring::npos);
    EXPECT_NE(problems[1].find(L"<IDSX_NOT_THERE>"), cppstring::npos);
    ResetStringTableForTesting();
}

TEST(StringTable, ReporterReceivesUnopenableFilesAndMissingMarkers)
{
    TempFolder folder;
    std::string path = folder.WriteFile("Partial.txt", "IDSX_ONLY \"~only\"\n");
    ResetStringTableForTesting();
    std::vector<cppstring> problems;
    LoadStringTable({folder.WidePath() + L"Absent.txt", ConvertUTF8ToWide(path)},
                    [&](const cppstring& problem) { problems.push_back(problem); });
    // The replacement for the access-key marker is itself one of the missing entries, so the tilde
    // stays in the text.
    EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_ONLY")), "~only");
    // One report for the absent file, then four for the missing markers. The second file is still
    // read after the first could not be opened.
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_NE(problems[0].find(L"Error opening support file: " + folder.WidePath() + L"Absent.txt"), cppstring::npos);
    EXPECT_NE(problems[1].find(L"IDSX_AMPERSAND_SUB"), cppstring::npos);
    ResetStringTableForTesting();
}

TEST(StringTableDeathTest, UndefinedReferenceEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The key looked up below is defined. It is the load it triggers that ends the program,
    // because without a reporter an undefined reference in any text is fatal.
    StringsFolder folder(Markers("IDSX_USES_MISSING \"see <IDSX_NOT_THERE>\"\n").c_str(), "", "");
    EXPECT_EXIT((RemoveAtProcessExit(folder), GetStringByKey(L"IDSX_OK_REPLACEMENT")),
                testing::ExitedWithCode(kAssertExitStatus), "Error finding text string for: IDSX_NOT_THERE\n");
}
