// The grammar: precedence, associativity, calls and the texts that are no
// expression.
#include "tests/expression/ExpressionTestSupport.h"

#include <limits>

#include "core/math/GExpressionGrammar.h"

namespace
{
class GrammarTest : public ExpressionTest
{
};

struct ShapeCase
{
    const wchar_t* text;
    const char* shape;
};
}

TEST_F(GrammarTest, PrecedenceAndAssociativity)
{
    const ShapeCase cases[] = {
        {L"1+2*3", "+(1,*(2,3))"},
        {L"(1+2)*3", "*(P(+(1,2)),3)"},
        {L"2^3^2", "^(^(2,3),2)"},
        {L"-2^2", "neg(^(2,2))"},
        {L"2^-1", "^(2,neg(1))"},
        {L"2*3^4", "*(2,^(3,4))"},
        {L"a--b", "-(c83:a,neg(c84:b))"},
        {L"--a", "neg(neg(c83:a))"},
        {L"a-b-c", "-(-(c83:a,c84:b),c85:c)"},
        {L"a/b/c", "/(/(c83:a,c84:b),c85:c)"},
        {L"-a*b", "*(neg(c83:a),c84:b)"},
        {L"-a+b", "+(neg(c83:a),c84:b)"},
        {L"a*-b", "*(c83:a,neg(c84:b))"},
        {L"a^-b^c", "^(c83:a,neg(^(c84:b,c85:c)))"},
        {L"1-2+3", "+(-(1,2),3)"},
        {L"8/4*2", "*(/(8,4),2)"},
        {L" 1 +\t2 ", "+(1,2)"},
        {L"((x))", "P(P(var:x))"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(ShapeOf(c.text), c.shape) << ConvertWideToUTF8(c.text);
}

TEST_F(GrammarTest, ConstantTreesEvaluateByTheRules)
{
    const std::pair<const wchar_t*, double> cases[] = {
        {L"2^3^2", 64}, {L"-2^2", -4}, {L"2*3^4", 162}, {L"5--3", 8}, {L"2^-1", 0.5},
        {L"10-4-3", 3}, {L"64/4/2", 8}, {L"-3*-2", 6}, {L"(1+2)*3", 9}, {L"-(2+3)^2", -25},
    };
    for (const auto& c : cases)
    {
        TreePtr tree = Parse(c.first);
        ASSERT_NE(tree, nullptr) << ConvertWideToUTF8(c.first);
        EXPECT_DOUBLE_EQ(EvaluateConstant(tree.get()), c.second) << ConvertWideToUTF8(c.first);
    }
}

TEST_F(GrammarTest, FunctionCalls)
{
    const ShapeCase cases[] = {
        {L"max2(1;2)", "f37(1,2)"},
        {L"max2(1,2)", "f37(1,2)"},
        {L"sin(x)+cos(x)", "+(f5(var:x),f6(var:x))"},
        {L"max2(sin(x);y)", "f37(f5(var:x),c83:y)"},
        {L"rate(1,2,3,4,5,6,7)", "f52(1,2,3,4,5,6,7)"},
        {L"TTest(1,2,3,4)", "f81(1,2,3,4)"},
        {L"step(1,2,3,4,5)", "f55(1,2,3,4,5)"},
        {L"-sqrt(4)^2", "neg(^(f15(4),2))"},
        {L"2*(max2(1+2,3)-1)", "*(2,P(-(f37(+(1,2),3),1)))"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(ShapeOf(c.text), c.shape) << ConvertWideToUTF8(c.text);
}

TEST_F(GrammarTest, TextsThatAreNoExpression)
{
    const wchar_t* const texts[] = {
        L"", L"+1", L"1+", L"(", L")", L"1 2", L"x y", L"1)", L"(1", L"sin(1;2)", L"max2(1)", L"sin 1",
        L"x(1)", L"Sin(1)", L"1+2\n", L"a.b", L"5.", L"1=2", L"\"Time\"", L"!", L"@", L"#", L"1,5", L"max2(1;2;3)",
        L"max2((1;2))", L"sin()", L"()", L"2 sin(x)", L"sin(x)cos(x)", L"1;2",
    };
    for (const wchar_t* text : texts)
        EXPECT_EQ(ParseExpression(text), nullptr) << ConvertWideToUTF8(text);
}

TEST_F(GrammarTest, NumbersAndLongestMatch)
{
    const ShapeCase cases[] = {
        {L".5", "0.5"},
        {L"1e5", "100000"},
        {L"1.5E-3", "0.0015"},
        {L"x2", "c83:x2"},
        {L"[a]_1", "c83:[a]_1"},
        {L"#NAN", "0"},
        {L"#NAN+1", "+(0,1)"},
        {L"1+2$3", "+(1,2)"},
        {L"1+2$)(", "+(1,2)"},
        {L"#COMMA1,5+2", "+(1.5,2)"},
        {L"#COMMAmax2(x;,5)", "f37(var:x,0.5)"},
        {L"#COMMA1.5", "1.5"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(ShapeOf(c.text), c.shape) << ConvertWideToUTF8(c.text);
    // "2x" and "1e" are a number followed by a name: no expression.
    EXPECT_EQ(ParseExpression(L"2x"), nullptr);
    EXPECT_EQ(ParseExpression(L"1e"), nullptr);
    EXPECT_EQ(ParseExpression(L"1e+"), nullptr);

    TreePtr huge = Parse(L"1e400");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->value, std::numeric_limits<double>::max());
}

TEST_F(GrammarTest, CommaMode)
{
    // Arguments are separated by ";" there: "x,5" reads as x followed by 0.5.
    EXPECT_EQ(ParseExpression(L"#COMMAmax2(x,5)"), nullptr);
    EXPECT_EQ(ShapeOf(L"#COMMAmax2(x;5)"), "f37(var:x,5)");
    EXPECT_EQ(ShapeOf(L"#COMMAmax2(x, 5)"), "f37(var:x,5)");   // a comma before a blank separates
    // The mark holds for one parse only.
    EXPECT_EQ(ParseExpression(L"1,5"), nullptr);
    // With the decimal comma, the front end sets the mode itself.
    DecimalComma comma;
    EXPECT_EQ(ShapeOf(L"2,5*x"), "*(2.5,var:x)");
    EXPECT_EQ(ShapeOf(L"max2(1,5;2)"), "f37(1.5,2)");
}

TEST_F(GrammarTest, ColumnReferences)
{
    const ShapeCase cases[] = {
        {L"!12.", "col12:!12."},
        {L"@7.*2", "*(col7:@7.,2)"},
        {L"!12", "col12:!12"},          // at the end of the text the last digit closes the reference
        {L"!3x+1", "+(col3:!3x,1)"},    // any byte closes it
        {L"!3.+!4.", "+(col3:!3.,col4:!4.)"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(ShapeOf(c.text), c.shape) << ConvertWideToUTF8(c.text);
    EXPECT_EQ(ParseExpression(L"!1"), nullptr);     // one digit and nothing after it
    EXPECT_EQ(ParseExpression(L"!12\n"), nullptr);  // the LF is no part of it
    EXPECT_EQ(ParseExpression(L"!.5"), nullptr);
}

TEST_F(GrammarTest, NamesHoldAnyByteFrom127)
{
    // Every byte of a multi-byte character is a name byte.
    EXPECT_EQ(ShapeOf(L"\u00e9t\u00e9+1"), "+(c83:\xc3\xa9t\xc3\xa9,1)");
    EXPECT_EQ(ShapeOf(L"a\u03c9b"), "c83:a\xcf\x89" "b");
    EXPECT_EQ(ShapeOf(L"\u2202y*2"), "*(c83:\xe2\x88\x82y,2)");
    EXPECT_EQ(ShapeOf(cppstring(L"a\x7f" L"b")), "c83:a\x7f" "b");
    // Control bytes but tab, LF and CR are name bytes too.
    EXPECT_EQ(ShapeOf(cppstring(L"a\x01" L"b")), "c83:a\x01" "b");
    EXPECT_EQ(ParseExpression(L"a\rb"), nullptr);
}

TEST_F(GrammarTest, LongNamesReachTheGrammarCut)
{
    const std::string name(300, 'q');
    TreePtr tree = Parse(ConvertUTF8ToWide(name));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name, name.substr(0, 255));
}

TEST_F(GrammarTest, StackLimit)
{
    // The deepest trees the parser gives parse, print and are walked; one
    // level more is refused, never a crash.  Deep nesting and long runs of
    // unary minus fill the parse stack; they fail as well.
    const size_t deepest = kMaxParseTreeDepth - 1;   // levels above the leaf
    const cppstring nested = cppstring(deepest, L'(') + L"1" + cppstring(deepest, L')');
    cppstring calls;
    for (size_t i = 0; i < deepest; ++i)
        calls += L"abs(";
    calls += L"x" + cppstring(deepest, L')');
    cppstring chain = L"1";
    for (size_t i = 0; i < deepest; ++i)
        chain += L"+1";
    const cppstring minuses = cppstring(deepest, L'-') + L"1";
    for (const cppstring& text : std::vector<cppstring>{nested, calls, chain, minuses})
    {
        TreePtr tree = Parse(text);
        ASSERT_NE(tree, nullptr) << text.size();
        EXPECT_EQ(EnglishText(tree.get()), text);
        TreePtr copy(CopyTree(nullptr, tree.get()));
        EXPECT_EQ(EnglishText(copy.get()), text);
        int32_t window = -1;
        GetTreeWindowSize(tree.get(), &window);
        EXPECT_EQ(window, 1);
        std::vector<uint32_t> ids;
        GetColumnIDs(tree.get(), &ids);
        std::vector<cppstring> names;
        GetCoefficientNames(tree.get(), &names);
        bool valid = true;
        IsTreeValid(tree.get(), &valid);
        EXPECT_TRUE(valid);
        EXPECT_EQ(ParseExpression(L"(" + text + L")"), nullptr) << text.size();
        EXPECT_TRUE(gParseNodeRegistry.empty());
    }
    TreePtr sum = Parse(chain);
    EXPECT_EQ(EvaluateConstant(sum.get()), double(deepest + 1));
    EXPECT_EQ(ParseExpression(chain + L"+1"), nullptr);
    EXPECT_EQ(ParseExpression(cppstring(20000, L'(') + L"1" + cppstring(20000, L')')), nullptr);
    EXPECT_EQ(ParseExpression(cppstring(20000, L'-') + L"1"), nullptr);
    cppstring tooLong = L"1";
    for (int i = 0; i < 12000; ++i)
        tooLong += L"*1";
    EXPECT_EQ(ParseExpression(tooLong), nullptr);
}
