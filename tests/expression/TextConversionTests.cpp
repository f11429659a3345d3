// Equation texts between the displayed and the stored form, and the clean-up
// of model equations.
#include "tests/expression/ExpressionTestSupport.h"

#include "core/math/GMathEngine.h"

namespace
{
class TextConversionTest : public ExpressionTest
{
protected:
    static cppstring Fixup(const cppstring& text, int flag, const cppstring& variable = L"x")
    {
        cppstring result = text;
        FixupEquationString(&result, flag, variable);
        return result;
    }
};
}

TEST_F(TextConversionTest, FunctionNamesAreProtectedLongestFirst)
{
    EXPECT_EQ(FunctionToken(12), L"\"?12\"");
    EXPECT_EQ(ColumnToken(3), L"\";3\"");
    const std::vector<cppstring> list = GetFunctionNameList();
    ASSERT_EQ(list.size(), 77u);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_GE(list[i - 1].size(), list[i].size());
    EXPECT_EQ(list.front(), L"BlockedToUnblockedMidTimes(");

    const cppstring text = L"asin(1)+sin(2)+sinh(x)*max2(a,b)";
    const cppstring tokens = TokenizeFunctionNames(text);
    EXPECT_EQ(tokens.find(L"sin"), cppstring::npos) << tokens;
    EXPECT_EQ(tokens.find(L"max2"), cppstring::npos) << tokens;
    EXPECT_NE(tokens.find(L"+\"?"), cppstring::npos) << tokens;
    EXPECT_EQ(RestoreFunctionNames(tokens), text);
    // A name without its "(" is no call and stays.
    EXPECT_EQ(TokenizeFunctionNames(L"sin+cos"), L"sin+cos");
}

TEST_F(TextConversionTest, QuotedColumnNames)
{
    GDataSet* run = NewTestDataSet(L"Run 1");
    NewTestColumn(run, L"Time");
    NewTestColumn(run, L"Temp");
    GDataSet* run2 = NewTestDataSet(L"Run 2");
    NewTestColumn(run2, L"Time");
    NewTestColumn(run2, L"Angle");
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");

    std::vector<cppstring> names;
    const cppstring text = L"\"Time\"*2+\"Speed\"+\"Run 2" + separator + L"Angle\"";
    const cppstring tokens = ReplaceColumnNames(text, &names, true);
    // Distinct plain names first, in the order met, then every full name.
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], L"\"Time\"");
    EXPECT_EQ(names[1], L"\"Temp\"");
    EXPECT_EQ(names[2], L"\"Angle\"");
    EXPECT_EQ(names[6], L"\"Run 2" + separator + L"Angle\"");
    EXPECT_EQ(tokens, ColumnToken(0) + L"*2+\"Speed\"+" + ColumnToken(6));
    EXPECT_EQ(RestoreColumnNames(tokens, names), text);
    // Removing instead of tokenizing; no list.
    EXPECT_EQ(ReplaceColumnNames(text, nullptr, false), L"*2+\"Speed\"+");
}

TEST_F(TextConversionTest, DecimalSeparator)
{
    EXPECT_EQ(NormalizeExpressionText(L"2.5*x"), L"2.5*x");
    EXPECT_EQ(PrepareEquationText(L"2.5*x"), L"2.5*x");
    DecimalComma comma;
    EXPECT_EQ(NormalizeExpressionText(L"2,5*x+max2(a, b)+f(a,b)"), L"2.5*x+max2(a, b)+f(a,b)");
    EXPECT_EQ(PrepareEquationText(L"2.5*x+a.b"), L"2,5*x+a,b");
    // Quoted column names keep their characters.
    GDataSet* run = NewTestDataSet(L"Run 1");
    NewTestColumn(run, L"v.1,2");
    EXPECT_EQ(PrepareEquationText(L"\"v.1,2\"*1.5"), L"\"v.1,2\"*1,5");
    EXPECT_EQ(NormalizeExpressionText(L"\"v.1,2\"*1,5"), L"\"v.1,2\"*1.5");
}

TEST_F(TextConversionTest, LocalizedNames)
{
    LocalizedSupport localized({{"IDSX_LOCALIZED_LANGUAGE", "\"_SPANISH\""},
                                {"IDSX_sin", "\"seno\""},
                                {"IDSX_asin", "\"aseno\""},
                                {"IDSX_PI", "\"&#960;\""}});
    EXPECT_EQ(PrepareEquationText(L"asin(x)+sin(pi)"), L"aseno(x)+seno(\u03c0)");
    EXPECT_EQ(NormalizeExpressionText(L"aseno(x)+seno(\u03c0)"), L"asin(x)+sin(pi)");
    TreePtr tree = Parse(L"aseno(x)+seno(1)");
    EXPECT_EQ(Shape(tree.get()), "+(f11(var:x),f5(1))");
}

// The names that conversions protect are those of the strings as they stand:
// a localized function name holding a constant's name stays whole after the
// shipped names were in use.
TEST_F(TextConversionTest, ProtectedNamesFollowTheStringsAsTheyStandNow)
{
    EXPECT_EQ(PrepareEquationText(L"floor(pi)"), L"floor(pi)");
    LocalizedSupport localized({{"IDSX_LOCALIZED_LANGUAGE", "\"_SPANISH\""},
                                {"IDSX_floor", "\"piso\""},
                                {"IDSX_PI", "\"&#960;\""}});
    EXPECT_EQ(PrepareEquationText(L"floor(pi)+pi"), L"piso(\u03c0)+\u03c0");
    EXPECT_EQ(NormalizeExpressionText(L"piso(\u03c0)+\u03c0"), L"floor(pi)+pi");
}

TEST_F(TextConversionTest, ImpliedProductsInModelEquations)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"2x", L"2*x"},
        {L"2(x+1)", L"2*(x+1)"},
        {L"x(1+x)", L"x*(1+x)"},
        {L"a+2x", L"a+2*x"},
        {L"sin(x)", L"sin(x)"},
        {L"123x", L"123x"},
        {L"A*x^2+...", L"A*x^2+"},
        {L"ax+b", L"a*x+b"},
        {L"(a)(b)", L"(a)*(b)"},
        {L"A*exp(Bx)", L"A*exp(Bx)"},
        {L"A + x", L"A + x"},
        {L"atan2(A, x)", L"atan2(A, x)"},
        {L"A (x+1)", L"A *(x+1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fixup(c.first, 1), c.second) << ConvertWideToUTF8(c.first);
    // Either case of the variable's first character.
    EXPECT_EQ(Fixup(L"2X+3x", 1, L"X"), L"2*X+3*x");
    EXPECT_EQ(Fixup(L"2X+3x", 1, L"x"), L"2X+3*x");
    // Argument commas get one blank after them.
    EXPECT_EQ(Fixup(L"f(a,b)", 0), L"f(a, b)");
    EXPECT_EQ(Fixup(L"f(a, b)", 0), L"f(a, b)");
    EXPECT_EQ(Fixup(L"max2(x,2)", 1), L"max2(x, 2)");
    // Without the model flag, adjacent quoted names get a comma between them.
    EXPECT_EQ(Fixup(L"\"a\"\"b\"", 0), L"\"a\", \"b\"");
    DecimalComma comma;
    EXPECT_EQ(Fixup(L"f(a,b)", 0), L"f(a,b)");
}
