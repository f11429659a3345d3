// The shipped strings files against the code: they load cleanly, every key
// the code names is defined, and option lists hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "tests/strings/StringsTestSupport.h"

namespace
{
// Lists closed by a key ending in "_LAST" whose entries are not named
// prefix_0, prefix_1, ...: closing key -> its first key.
const std::map<std::string, std::string> kIrregularOptionLists = {};

// Leaves the shipped table loaded for the caller, who resets it when done, and returns what the
// load complained of. Passing a reporter makes a bad line or an undefined reference an entry in
// the list, where a load without one would end the program.
std::vector<cppstring> LoadShipped()
{
    // The table is shared by the whole process, so texts left by an earlier test have to go first.
    ResetStringTableForTesting();
    std::vector<cppstring> problems;
    cppstring support = TestTopLevelFolder() + L"Support/";
    // The order of the files matters: a key defined again in a later file takes the later text and
    // a new, higher index.
    LoadStringTable({support + L"LocalizableStrings.txt", support + L"UserSettings.txt", support + L"EnglishStrings.txt"},
                    [&](const cppstring& problem) { problems.push_back(problem); });
    return problems;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += "  " + line + "\n";
    return joined;
}

// An empty text is not a number here, so a key that is just the prefix stays out of a run and
// std::stol is not handed an empty string.
bool IsDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every run prefix_0, prefix_1, ... closed by prefix_LAST must sit on
// consecutive indices, in numeric order, right before the closing key.
std::vector<std::string> OptionListProblems()
{
    std::vector<std::string> keys;
    for (const cppstring& key : GetStringTableKeys())
        keys.push_back(Narrow(key));
    std::vector<std::string> problems;
    const std::string last = "_LAST";
    for (const std::string& closing : keys)
    {
        // The size test comes first because the subtraction in the compare would wrap around for a
        // key shorter than "_LAST". A key that is exactly "_LAST" has no prefix and is passed over
        // as well.
        if (closing.size() <= last.size() || closing.compare(closing.size() - last.size(), last.size(), last) != 0)
            continue;
        if (kIrregularOptionLists.count(closing))
            continue;
        // The underscore is put back so that the prefix ends at a name boundary: IDSX_GOOD_LAST
        // gives "IDSX_GOOD_", which IDSX_GOODS_0 does not begin with.
        std::string prefix = closing.substr(0, closing.size() - last.size()) + "_";
        std::vector<std::pair<long, std::string>> run;
        for (const std::string& key : keys)
        {
            // The prefix compare fails for a key shorter than the prefix, so substr is reached
            // only where its start lies within the key. The digits test keeps out longer names
            // such as prefix_0_HELP.
            if (key.compare(0, prefix.size(), prefix) == 0 && IsDigits(key.substr(prefix.size())))
                run.push_back({std::stol(key.substr(prefix.size())), key});
        }
        // The pairs sort by number first. The keys arrive in text order, in which prefix_10 comes
        // before prefix_9.
        std::sort(run.begin(), run.end());
        int32_t end = GetStringIndexByKey(ConvertUTF8ToWide(closing));
        // The expected start is counted back from the closing key. With the closing key at index 9
        // and two entries, they must stand at 7 and 8. A closing key without numbered entries
        // gives an empty run and no problem.
        int32_t first = end - int32_t(run.size());
        for (size_t i = 0; i < run.size(); ++i)
        {
            int32_t index = GetStringIndexByKey(ConvertUTF8ToWide(run[i].second));
            // Each entry is compared with its own place, so one entry that moved away is reported
            // alone and its neighbours are not.
            if (index != first + int32_t(i))
                problems.push_back(run[i].second + " has index " + std::to_string(index) + ", its place in the list " +
                                   closing + " is " + std::to_string(first + int32_t(i)));
        }
    }
    for (const auto& irregular : kIrregularOptionLists)
    {
        // Both keys are looked up before their indices are asked for, because GetStringIndexByKey
        // ends the program on a missing key.
        if (!FindStringByKey(ConvertUTF8ToWide(irregular.first)) || !FindStringByKey(ConvertUTF8ToWide(irregular.second)))
            problems.push_back("irregular list " + irregular.first + " is not defined");
        else if (GetStringIndexByKey(ConvertUTF8ToWide(irregular.second)) >= GetStringIndexByKey(ConvertUTF8ToWide(irregular.first)))
            problems.push_back("irregular list " + irregular.first + " closes before its first key");
    }
    return problems;
}

// Runs walked by index from a first key up to a closing key that are not
// named prefix_0 ... prefix_LAST.  Every index of the run must belong to its
// key still (a key defined again later moves away and leaves a hole).  A
// parallel run holds at each offset the key of the main run with the suffix;
// outsiders must stand in neither run; a marker key's text begins the run.
struct ExplicitRun
{
    const char* first;
    // The closing key bounds the run and is not part of it; the walk stops one index before it.
    const char* closing;
    // Null when the run has no parallel; parallelSuffix is then not read.
    const char* parallelFirst;
    const char* parallelSuffix;
    std::vector<const char*> outsiders;
    // Null when the first text needs no particular beginning.
    const char* marker;
};

const ExplicitRun kExplicitRuns[] = {
    {"IDSX_sin", "IDSX_last_function", "IDSX_sin_ENGLISH", "_ENGLISH", {"IDSX_TTest_ENGLISH"}, nullptr},
    {"IDSX_sin_description", "IDSX_last_function_description", nullptr, nullptr, {},
     "IDSX_FUNCTION_DESCRIPTIONS_SPECIAL_CHAR"},
    {"IDSX_PI", "IDSX_USER_PARAMETER_LAST", "IDSX_PI_ENGLISH", "_ENGLISH", {}, nullptr},
    {"IDSX_EQ1", "IDSX_LAST_EQU", nullptr, nullptr, {}, nullptr},
    {"IDSX_SHORT_EQ1", "IDSX_LAST_SHORT_EQU", nullptr, nullptr, {}, nullptr},
    {"IDSX_GRAPH_MATCH_SECTIONS_AUTOMATIC", "IDSX_GRAPH_MATCH_SECTIONS_LAST", nullptr, nullptr, {}, nullptr},
    {"IDSX_GRAPH_TICK_NONE", "IDSX_GRAPH_TICK_LAST", nullptr, nullptr, {}, nullptr},
    {"IDSX_XTICK_START_ROTATION", "IDSX_XTICK_LAST_ROTATION", nullptr, nullptr, {}, nullptr},
    {"IDSX_FIRST_CALC_COLUMN_FUNCTION", "IDSX_CALC_COLUMN_FUNCTION_LAST", nullptr, nullptr, {}, nullptr},
    {"IDSX_GENERATE_TYPE", "IDSX_GENERATE_TYPE_LAST", nullptr, nullptr, {}, nullptr},
    {"IDSX_GRAPH_PAPER_WIDTH_SMALL", "IDSX_GRAPH_PAPER_WIDTH_LAST", nullptr, nullptr, {}, nullptr},
    {"IDSX_HAIRLINE_THICKNESS", "IDSX_6PT_THICKNESS", nullptr, nullptr, {}, nullptr},
    // The sensor menu of a channel and the photogate's presets.
    {"IDSX_SENSOR_MENU_START", "IDSX_LAST_SENSOR_MENU", nullptr, nullptr, {}, nullptr},
    {"IDSX_KRT_MENU_TALBRIX_PICKET_FENCE", "IDSX_KRT_MENU_USER_DEFINED", nullptr, nullptr, {}, nullptr},
};

// Runs read by a fixed count from their first key: each index up to the
// last entry belongs to the key named for it.
struct CountedRun
{
    const char* first;
    std::vector<const char*> keys;   // in index order, the first included
};

const CountedRun kCountedRuns[] = {
    {"IDSX_PP_STYLE_NONE",
     {"IDSX_PP_STYLE_NONE", "IDSX_PP_STYLE_FILLED_CIRCLE", "IDSX_PP_STYLE_FILLED_SQUARE",
      "IDSX_PP_STYLE_FILLED_UP_TRIANGLE", "IDSX_PP_STYLE_FILLED_DIAMOND", "IDSX_PP_STYLE_FILLED_VERTICAL_BAR",
      "IDSX_PP_STYLE_FILLED_HORIZONTAL_BAR", "IDSX_PP_STYLE_FILLED_DOWN_TRIANGLE", "IDSX_PP_STYLE_CIRCLE",
      "IDSX_PP_STYLE_SQUARE", "IDSX_PP_STYLE_UP_TRIANGLE", "IDSX_PP_STYLE_DIAMOND", "IDSX_PP_STYLE_VERTICAL_BAR",
      "IDSX_PP_STYLE_HORIZONTAL_BAR", "IDSX_PP_STYLE_DOWN_TRIANGLE", "IDSX_PP_STYLE_PLUS",
      "IDSX_PP_STYLE_FILLED_PLUS"}},
    {"IDSX_PP_SIZE_TEXT0",
     {"IDSX_PP_SIZE_TEXT0", "IDSX_PP_SIZE_TEXT1", "IDSX_PP_SIZE_TEXT2", "IDSX_PP_SIZE_TEXT3", "IDSX_PP_SIZE_TEXT4"}},
    // The curve-fit dialog: the equations' names by type, the errors by code.
    {"IDSX_NAME_EQ1",
     {"IDSX_NAME_EQ1", "IDSX_NAME_EQ2", "IDSX_NAME_EQ3", "IDSX_NAME_EQ4", "IDSX_NAME_EQ5",
      "IDSX_NAME_EQ6", "IDSX_NAME_EQ7", "IDSX_NAME_EQ8", "IDSX_NAME_EQ9", "IDSX_NAME_EQ10",
      "IDSX_NAME_EQ11", "IDSX_NAME_EQ12", "IDSX_NAME_EQ13", "IDSX_NAME_EQ14", "IDSX_NAME_EQ15",
      "IDSX_NAME_EQ16", "IDSX_NAME_EQ17", "IDSX_NAME_EQ18", "IDSX_NAME_EQ19"}},
    {"IDSX_CURVEFIT_ERROR0",
     {"IDSX_CURVEFIT_ERROR0", "IDSX_CURVEFIT_ERROR1", "IDSX_CURVEFIT_ERROR2", "IDSX_CURVEFIT_ERROR3",
      "IDSX_CURVEFIT_ERROR4", "IDSX_CURVEFIT_ERROR5", "IDSX_CURVEFIT_ERROR6", "IDSX_CURVEFIT_ERROR7"}},
    // The photogate's distance parameter: one name per channel of a source.
    {"IDSX_D_USER_PARAMETER_NAME1",
     {"IDSX_D_USER_PARAMETER_NAME1", "IDSX_D_USER_PARAMETER_NAME2", "IDSX_D_USER_PARAMETER_NAME3",
      "IDSX_D_USER_PARAMETER_NAME4", "IDSX_D_USER_PARAMETER_NAME5", "IDSX_D_USER_PARAMETER_NAME6"}},
};

// Returns one line for each broken rule, in the order of the runs. Within a run, holes and
// misplaced twins come first by offset, then outsiders, then the marker. The test of this check
// relies on that order.
std::vector<std::string> ExplicitRunProblems(const ExplicitRun* runs, size_t count)
{
    // Maps an index back to the key that owns it now. A key defined again is listed once, under
    // its new index, so its old index is absent here although the table still holds the old text
    // there.
    std::map<int32_t, std::string> keyOfIndex;
    for (const cppstring& key : GetStringTableKeys())
        keyOfIndex[GetStringIndexByKey(key)] = Narrow(key);
    // Gives -1 for an undefined key. The lookup goes first because asking for the index of a
    // missing key ends the program, which would hide the remaining problems.
    auto indexOf = [](const std::string& key) -> int32_t {
        return FindStringByKey(ConvertUTF8ToWide(key)) ? GetStringIndexByKey(ConvertUTF8ToWide(key)) : -1;
    };
    std::vector<std::string> problems;
    for (const ExplicitRun* run = runs; run != runs + count; ++run)
    {
        const int32_t first = indexOf(run->first);
        const int32_t closing = indexOf(run->closing);
        // A closing key at the same index as the first is let through and gives an empty run. A
        // run that fails here is not walked, as its bounds mean nothing.
        if (first < 0 || closing < 0 || closing < first)
        {
            problems.push_back(std::string("run ") + run->first + " ... " + run->closing + " is not defined in order");
            continue;
        }
        // Stays -1 both when no parallel run is named and when its first key is undefined. In the
        // second case each offset of the run that has an owner is reported below.
        const int32_t parallel = run->parallelFirst ? indexOf(run->parallelFirst) : -1;
        // The closing index needs no ownership check, since it was found through its key.
        for (int32_t index = first; index < closing; ++index)
        {
            auto owner = keyOfIndex.find(index);
            if (owner == keyOfIndex.end())
            {
                problems.push_back(std::string("run ") + run->first + " has a hole at offset " +
                                   std::to_string(index - first) + " (a key defined again later)");
                // A hole has no owner, so there is no name from which to build a twin.
                continue;
            }
            if (run->parallelFirst == nullptr)
                continue;
            // The twin's name comes from the key that holds the offset: IDSX_PI with "_ENGLISH"
            // gives IDSX_PI_ENGLISH, which has to stand as far from parallelFirst as IDSX_PI does
            // from first.
            const std::string twin = owner->second + run->parallelSuffix;
            if (parallel < 0 || indexOf(twin) != parallel + (index - first))
                problems.push_back(twin + " is not at offset " + std::to_string(index - first) + " of the run from " +
                                   run->parallelFirst);
        }
        for (const char* outsider : run->outsiders)
        {
            const int32_t at = indexOf(outsider);
            // The parallel run has no closing key of its own and is taken to be as long as the
            // main one. An undefined outsider has index -1 and so stands in neither range.
            const int32_t length = closing - first;
            if ((at >= first && at < closing) || (parallel >= 0 && at >= parallel && at < parallel + length))
                problems.push_back(std::string(outsider) + " stands inside the run from " + run->first);
        }
        if (run->marker != nullptr)
        {
            cppstring marker, text;
            FindStringByKey(ConvertUTF8ToWide(run->marker), &marker);
            FindStringByKey(ConvertUTF8ToWide(run->first), &text);
            // Each text begins with the empty string, so an empty marker has to be reported
            // separately or it would pass unnoticed.
            if (marker.empty() || text.compare(0, marker.size(), marker) != 0)
                problems.push_back(std::string(run->first) + " does not begin with the text of " + run->marker);
        }
    }
    return problems;
}

bool IsKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Every IDSX_[A-Za-z0-9_]+ of the program's sources.
std::set<std::string> KeysNamedInSources()
{
    std::set<std::string> keys;
    for (const char* folder : {"core", "gui", "platform"})
    {
        std::filesystem::path root = TestSourceFolder() + folder;
        if (!std::filesystem::is_directory(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::string text = ReadFileBytes(entry.path().string());
            for (size_t at = text.find("IDSX_"); at != std::string::npos; at = text.find("IDSX_", at + 1))
            {
                // Part of a longer name, such as MYIDSX_A, is not a key.
                if (at > 0 && IsKeyCharacter(text[at - 1]))
                    continue;
                // Five is the length of "IDSX_"; the scan goes on from the character after it.
                size_t end = at + 5;
                while (end < text.size() && IsKeyCharacter(text[end]))
                    ++end;
                std::string key = text.substr(at, end - at);
                // The key holds at least "IDSX_", so back() has a character to read. The bare
                // prefix itself ends in an underscore and is dropped here too.
                if (key.back() != '_')   // a prefix that code completes
                    keys.insert(key);
            }
        }
    }
    return keys;
}
}

TEST(ShippedStrings, LoadWithoutProblems)
{
    std::vector<cppstring> problems = LoadShipped();
    std::vector<std::string> lines;
    for (const cppstring& problem : problems)
        lines.push_back(Narrow(problem));
    EXPECT_TRUE(lines.empty()) << JoinLines(lines);
    // Later tests in the same process must not find the shipped texts in the table.
    ResetStringTableForTesting();
}

TEST(ShippedStrings, EveryKeyNamedInTheCodeIsDefined)
{
    LoadShipped();
    std::set<std::string> keys = KeysNamedInSources();
    // Without this, a scan that found no sources would leave nothing to look up and the test would
    // pass.
    EXPECT_FALSE(keys.empty());
    std::vector<std::string> missing;
    for (const std::string& key : keys)
    {
        if (!FindStringByKey(ConvertUTF8ToWide(key)))
            missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys named in the code are not defined:\n" << JoinLines(missing);
    ResetStringTableForTesting();
}

TEST(ShippedStrings, OptionListsAreContiguous)
{
    LoadShipped();
    std::vector<std::string> problems = OptionListProblems();
    EXPECT_TRUE(problems.empty()) << JoinLines(problems);
    ResetStringTableForTesting();
}

TEST(ShippedStrings, OptionListCheckFindsARedefinedEntry)
{
    // The markers take indices 0 to 3, so IDSX_BAD_0 and IDSX_BAD_1 start at 7 and 8 with their
    // closing key at 9. The last file moves IDSX_BAD_0 to 10 while its place in the list stays 7.
    // That is the single problem; IDSX_BAD_1 at 8 and the whole IDSX_GOOD list still fit.
    StringsFolder folder(
        (std::string(kStringsMarkers) + "IDSX_GOOD_0 \"a\"\nIDSX_GOOD_1 \"b\"\nIDSX_GOOD_LAST \"\"\n"
                                        "IDSX_BAD_0 \"a\"\nIDSX_BAD_1 \"b\"\nIDSX_BAD_LAST \"\"\n")
            .c_str(),
        "", "IDSX_BAD_0 \"redefined\"\n");
    std::vector<std::string> problems = OptionListProblems();
    ASSERT_EQ(problems.size(), 1u) << JoinLines(problems);
    EXPECT_EQ(problems[0].compare(0, 11, "IDSX_BAD_0 "), 0) << problems[0];
}

TEST(ShippedStrings, ExplicitRunsHoldTogether)
{
    LoadShipped();
    std::vector<std::string> problems = ExplicitRunProblems(kExplicitRuns, std::size(kExplicitRuns));
    EXPECT_TRUE(problems.empty()) << JoinLines(problems);
    ResetStringTableForTesting();
}

TEST(ShippedStrings, RunsReadByCountHoldTheirKeysToTheLastEntry)
{
    LoadShipped();
    // The sizes are written out because the loop below goes by the tables themselves: an entry
    // dropped from the end of one would otherwise just shorten the check.
    ASSERT_EQ(kCountedRuns[0].keys.size(), 17u);
    ASSERT_EQ(kCountedRuns[1].keys.size(), 5u);
    for (const CountedRun& run : kCountedRuns)
    {
        ASSERT_TRUE(FindStringByKey(ConvertUTF8ToWide(run.first))) << run.first;
        const int32_t first = GetStringIndexByKey(ConvertUTF8ToWide(run.first));
        for (size_t i = 0; i < run.keys.size(); ++i)
        {
            // Asserted, not just expected, since the next line would end the program on an
            // undefined key.
            ASSERT_TRUE(FindStringByKey(ConvertUTF8ToWide(run.keys[i]))) << run.keys[i];
            EXPECT_EQ(GetStringIndexByKey(ConvertUTF8ToWide(run.keys[i])), first + int32_t(i)) << run.keys[i];
        }
    }
    ResetStringTableForTesting();
}

TEST(ShippedStrings, ExplicitRunCheckFindsHolesTwinsAndOutsiders)
{
    // After the four markers the indices are IDSX_MARK 4, IDSX_a 5, IDSX_b 6, IDSX_c 7, IDSX_end
    // 8, IDSX_a_EN 9, IDSX_c_EN 10, IDSX_b_EN 11 and IDSX_odd_EN 12. The last file moves IDSX_b to
    // 13, leaving index 6 without an owner.
    StringsFolder folder((std::string(kStringsMarkers) +
                          "IDSX_MARK \"*\"\nIDSX_a \"*a\"\nIDSX_b \"b\"\nIDSX_c \"c\"\nIDSX_end \"\"\n"
                          "IDSX_a_EN \"a\"\nIDSX_c_EN \"c\"\nIDSX_b_EN \"b\"\nIDSX_odd_EN \"o\"\n")
                             .c_str(),
                         "", "IDSX_b \"defined again\"\n");
    // The main run covers 5 to 7, so the parallel one covers 9 to 11. IDSX_c sits at offset 2 and
    // wants its twin at 11, but IDSX_c_EN is at 10. The marker rule holds, as "*a" begins with
    // "*".
    const ExplicitRun runs[] = {{"IDSX_a", "IDSX_end", "IDSX_a_EN", "_EN", {"IDSX_odd_EN", "IDSX_c_EN"}, "IDSX_MARK"}};
    std::vector<std::string> problems = ExplicitRunProblems(runs, 1);
    // The hole left by IDSX_b, IDSX_c_EN at the offset of IDSX_b, and the
    // outsider IDSX_c_EN inside the parallel run; IDSX_odd_EN stands outside.
    ASSERT_EQ(problems.size(), 3u) << JoinLines(problems);
    EXPECT_NE(problems[0].find("hole at offset 1"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[1].compare(0, 10, "IDSX_c_EN "), 0) << problems[1];
    EXPECT_NE(problems[2].find("IDSX_c_EN stands inside"), std::string::npos) << problems[2];
}

// A key written twice in one shipped file: the later text silently wins over
// the one its other users were written for.
TEST(ShippedStrings, EachFileDefinesAKeyOnce)
{
    for (const char* name : {"LocalizableStrings.txt", "EnglishStrings.txt", "UserSettings.txt"})
    {
        // The file is read as plain lines because the loaded table lists a key once and cannot
        // tell that it was written twice.
        std::istringstream text(ReadFileBytes(TestSourceFolder() + "Support/" + name));
        std::map<std::string, int> seen;
        std::vector<std::string> twice;
        std::string line;
        // Counts every line from 1, those passed over too, so the reported numbers match an
        // editor's.
        for (int number = 1; std::getline(text, line); ++number)
        {
            if (line.compare(0, 5, "IDSX_") != 0)
                continue;
            // The key ends at the first blank or tab; without either, the whole line is taken.
            const std::string key = line.substr(0, line.find_first_of(" \t"));
            // When the key is there already, emplace changes nothing, so seen[key] still gives the
            // line of the first definition.
            if (!seen.emplace(key, number).second)
                twice.push_back(key + " on lines " + std::to_string(seen[key]) + " and " + std::to_string(number));
        }
        EXPECT_TRUE(twice.empty()) << name << ":\n" << JoinLines(twice);
    }
}
