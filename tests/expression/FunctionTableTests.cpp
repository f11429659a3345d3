// The function table, the string runs it stands on, and a round trip of every
// function through the parser and the text.
#include "tests/expression/ExpressionTestSupport.h"

#include <map>
#include <set>

#include "core/math/GExpressionFunctions.h"
#include "core/foundation/GStringTable.h"

namespace
{
// Each test starts from the base fixture's freshly reset string table, so the names and indices
// read below are those of the shipped strings.
class FunctionTableTest : public ExpressionTest
{
};

// A call of the function with the arguments 1, 2, ..., English names.
cppstring CallText(const GFunctionTableRow& row)
{
    cppstring text = GetStringByKey(row.englishKey) + L"(";
    // The blank after each comma matters: the round trip below compares the printed tree with this
    // text character by character. A row named max2 with two arguments gives "max2(1, 2)".
    for (int32_t i = 0; i < row.argumentCount; ++i)
        text += (i ? L", " : L"") + ConvertLongToString(i + 1);
    return text + L")";
}
}

TEST_F(FunctionTableTest, EveryRowResolvesByItsEnglishName)
{
    const std::vector<GFunctionTableRow>& table = GetFunctionTable();
    ASSERT_EQ(table.size(), 78u);
    std::set<int32_t> codes;
    std::map<int32_t, int> byCount;
    for (const GFunctionTableRow& row : table)
    {
        // Both outputs start with values no hit would leave by chance: a hit must overwrite the
        // code and leave the text alone. A miss does the reverse.
        int32_t code = -1;
        std::string text = "unchanged";
        EXPECT_EQ(LookUpFunctionName(code, text, GetNarrowStringByKey(row.englishKey)), row.argumentCount);
        EXPECT_EQ(code, row.nodeCode);
        EXPECT_EQ(text, "unchanged");
        EXPECT_EQ(GetFunctionArgumentCount(row.nodeCode), row.argumentCount);
        codes.insert(row.nodeCode);
        ++byCount[row.argumentCount];
    }
    // Each successful look-up pushes its name on the function name stack, so the names are dropped
    // here.
    ClearFunctionNameStack();
    // A code used by two rows would keep the table at 78 rows but make this set smaller.
    EXPECT_EQ(codes.size(), 78u);
    EXPECT_EQ(*codes.begin(), kFirstFunctionNode);
    EXPECT_EQ(*codes.rbegin(), kLastFunctionNode);
    // The groups add up to the table: 31 + 26 + 16 + 1 + 2 + 2 = 78. No function takes six
    // arguments.
    EXPECT_EQ(byCount, (std::map<int32_t, int>{{1, 31}, {2, 26}, {3, 16}, {4, 1}, {5, 2}, {7, 2}}));
}

TEST_F(FunctionTableTest, LookUpCases)
{
    struct Case
    {
        const char* name;
        int arguments;
        int32_t code;
    };
    const Case cases[] = {{"atan2", 2, kNodeAtan2}, {"sqrt", 1, kNodeSqrt}, {"TTest", 4, kNodeTTest},
                          {"rate", 7, kNodeRate},   {"max2", 2, kNodeMax2}, {"NOT", 1, kNodeNot}};
    for (const Case& c : cases)
    {
        int32_t code = -1;
        std::string text;
        EXPECT_EQ(LookUpFunctionName(code, text, c.name), c.arguments) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    // Emptied before the misses, so that the check after them proves a failed look-up pushes
    // nothing.
    ClearFunctionNameStack();

    // Case-sensitive and whole text: no function, the name comes back, cut.
    for (const char* name : {"Sin", "sinx", "si", "not"})
    {
        int32_t code = -1;
        std::string text;
        EXPECT_EQ(LookUpFunctionName(code, text, name), 0) << name;
        EXPECT_EQ(text, name);
        EXPECT_EQ(code, -1);
    }
    EXPECT_TRUE(GetFunctionNameStack().empty());
    int32_t code = 0;
    std::string text;
    EXPECT_EQ(LookUpFunctionName(code, text, std::string(300, 'n')), 0);
    EXPECT_EQ(text, std::string(255, 'n'));
}

// A parse reads the English names as the strings define them at that moment.
TEST_F(FunctionTableTest, ParsesFollowARedefinedEnglishName)
{
    const std::string floorShape = ShapeOf(L"floor(2.5)");
    ASSERT_EQ(floorShape, "f" + std::to_string(kNodeFloor) + "(2.5)");
    {
        // The new name holds only inside this block; the checks after it expect the shipped name
        // back.
        ScopedStrings renamed("IDSX_floor_ENGLISH \"rounddown\"\n");
        ASSERT_TRUE(renamed.IsRead());
        EXPECT_EQ(ShapeOf(L"rounddown(2.5)"), floorShape);
        int32_t code = -1;
        std::string text;
        // The old name must miss at once, which a name list kept from the first parse would not
        // do.
        EXPECT_EQ(LookUpFunctionName(code, text, "floor"), 0);
        EXPECT_EQ(text, "floor");
    }
    EXPECT_EQ(ShapeOf(L"floor(2.5)"), floorShape);
    int32_t code = -1;
    std::string text;
    EXPECT_EQ(LookUpFunctionName(code, text, "rounddown"), 0);
    ClearFunctionNameStack();
}

TEST_F(FunctionTableTest, NameRunsAreInNodeCodeOrder)
{
    const int32_t first = GetStringIndexByKey(L"IDSX_sin");
    const int32_t firstEnglish = GetStringIndexByKey(L"IDSX_sin_ENGLISH");
    // Counts names, not codes. With sin at code 5, max2 at 37 has offset 32; past the t-test at 81
    // the offset lags one more, so code 82 has 76.
    int32_t offset = 0;
    for (int32_t code = kFirstFunctionNode; code <= kLastFunctionNode; ++code)
    {
        const wchar_t* key = GetFunctionNameKey(code);
        // Skipped before the offset grows, as the t-test has no entry in either run.
        if (code == kNodeTTest)
        {
            EXPECT_EQ(key, nullptr);
            continue;
        }
        ASSERT_NE(key, nullptr) << code;
        EXPECT_EQ(GetStringIndexByKey(key), first + offset) << ConvertWideToUTF8(key);
        EXPECT_EQ(GetStringIndexByKey(cppstring(key) + L"_ENGLISH"), firstEnglish + offset) << ConvertWideToUTF8(key);
        EXPECT_EQ(GetFunctionEnglishNameKey(code), cppstring(key) + L"_ENGLISH");
        ++offset;
    }
    EXPECT_EQ(offset, 77);
    // This key closes the run: it must directly follow the last name.
    EXPECT_EQ(GetStringIndexByKey(L"IDSX_last_function"), first + offset);
    // The t-test's English name stands outside the English run.
    const int32_t ttest = GetStringIndexByKey(L"IDSX_TTest_ENGLISH");
    EXPECT_TRUE(ttest < firstEnglish || ttest >= firstEnglish + offset) << ttest;
    EXPECT_EQ(GetFunctionEnglishNameKey(kNodeTTest), L"IDSX_TTest_ENGLISH");
}

TEST_F(FunctionTableTest, EveryFunctionHasADescriptionEntry)
{
    const cppstring marker = GetStringByKey(L"IDSX_FUNCTION_DESCRIPTIONS_SPECIAL_CHAR");
    // An empty marker would be found at position 0 of every line, and each line would then count
    // as a heading.
    ASSERT_FALSE(marker.empty());
    const int32_t begin = GetStringIndexByKey(L"IDSX_sin_description");
    const int32_t end = GetStringIndexByKey(L"IDSX_last_function_description");
    std::set<cppstring> described;
    for (int32_t index = begin; index < end; ++index)
    {
        cppstring line = GetStringByIndex(uint32_t(index));
        // Only lines that start with the marker name a function. The name runs from the second
        // character up to the parenthesis: for sin(x) after a one-character marker, find gives 4
        // and substr(1, 3) yields "sin".
        if (line.find(marker) == 0)
            described.insert(line.substr(1, line.find(L'(') - 1));
    }
    for (int32_t code = kFirstFunctionNode; code <= kLastFunctionNode; ++code)
    {
        // The key is null for the t-test, so it is not looked up here.
        if (const wchar_t* key = GetFunctionNameKey(code))
        {
            EXPECT_EQ(described.count(GetStringByKey(key)), 1u) << ConvertWideToUTF8(key);
        }
    }
}

TEST_F(FunctionTableTest, EveryFunctionRoundTrips)
{
    for (const GFunctionTableRow& row : GetFunctionTable())
    {
        const cppstring text = CallText(row);
        TreePtr tree = Parse(text);
        ASSERT_NE(tree, nullptr) << ConvertWideToUTF8(text);
        EXPECT_EQ(tree->type, row.nodeCode) << ConvertWideToUTF8(text);
        ASSERT_EQ(tree->children.size(), size_t(row.argumentCount));
        const cppstring printed = EnglishText(tree.get());
        EXPECT_EQ(printed, text);
        TreePtr again = Parse(printed);
        // Comparing shapes also covers the codes and the order of the arguments, which equal text
        // alone would not show.
        EXPECT_EQ(Shape(again.get()), Shape(tree.get())) << ConvertWideToUTF8(text);
        // The shipped localized names equal the English ones, so both printed forms must match the
        // same text.
        EXPECT_EQ(LocalizedText(tree.get()), text);
    }
}
