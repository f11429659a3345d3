// The checks of typed expressions and fit equations.
#include "tests/expression/ExpressionTestSupport.h"

#include "core/math/GMathEngine.h"

namespace
{
// Each check returns an empty text for acceptable input and otherwise the message for the first
// problem it meets. Expected messages are assembled from the same string table, so the tests
// follow its wording. Column expressions are checked against an existing data set, and model
// equations against the name of their variable.
class CheckTest : public ExpressionTest
{
protected:
    static cppstring Key(const wchar_t* key) { return GetStringByKey(key); }
    static cppstring WithName(const wchar_t* key, const wchar_t* placeholder, const cppstring& name)
    {
        // The placeholder is itself a string table entry, looked up and then replaced by the name.
        return ReplaceAll(Key(key), Key(placeholder), name);
    }
};
}

TEST_F(CheckTest, ExpressionChecksInOrder)
{
    // The set and its column must exist before the checks, since quoted names are looked up among
    // them.
    GDataSet* run = NewTestDataSet(L"Run 1");
    NewTestColumn(run, L"Time");
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    // Quote and parenthesis messages end with the text up to and including the unmatched
    // character: "a+b)" is repeated whole, "((a)" as its outer "(". Of two unknown names the first
    // is reported.
    const std::pair<cppstring, cppstring> cases[] = {
        {L"", Key(L"IDSX_EXPRESSION_IS_EMPTY")},
        {L"a\"b", Key(L"IDSX_UNMATCHED_QUOTE") + L"a\""},
        {L"\"Time\"*2", L""},
        {L"\"Run 1" + separator + L"Time\"+1", L""},
        {L"\"Speed\"+\"Mass\"", WithName(L"IDSX_ERROR_IN_EXPRESSION_STRING", L"IDSX_ERROR_IN_EXPRESSION_STRING_SUB1", L"Speed")},
        {L"(a+b", Key(L"IDSX_MISMATCHED_PAREN") + L"("},
        {L"a+b)", Key(L"IDSX_MISMATCHED_PAREN") + L"a+b)"},
        {L"((a)", Key(L"IDSX_MISMATCHED_PAREN") + L"("},
        {L"\"Time\"+sin(2)", L""},
        // A parenthesis inside quotes is not counted; an unknown quoted name is reported first.
        {L"\"T(\"+1", WithName(L"IDSX_ERROR_IN_EXPRESSION_STRING", L"IDSX_ERROR_IN_EXPRESSION_STRING_SUB1", L"T(")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckExpressionText(c.first), c.second) << ConvertWideToUTF8(c.first);
    // Called alone, this shows that quoted parentheses are skipped, without the name check getting
    // in first.
    EXPECT_EQ(CheckParentheses(L"\"(\"+(1)"), L"");
    EXPECT_EQ(CheckExpressionNotEmpty(L"1"), L"");
}

TEST_F(CheckTest, ModelEquationChecksInOrder)
{
    // Seven coefficients are one too many, "2x" passes as a product, and "A*x+" has balanced
    // parentheses but fails in the parser.
    const std::pair<const wchar_t*, cppstring> cases[] = {
        {L"A*x+B", L""},
        {L"A*sin(B*x+C)+D", L""},
        {L"", Key(L"IDSX_EXPRESSION_IS_EMPTY")},
        {L"A*\"Time\"+x", Key(L"IDSX_FUNCTION_SHOULD_NOT_HAVE_QUOTES")},
        {L"A*(x+B", Key(L"IDSX_MISMATCHED_PAREN") + L"A*("},
        {L"A*x+", Key(L"IDSX_GENERAL_PARSER_ERROR")},
        {L"A+B+C+D+E+F+G*x", Key(L"IDSX_TOO_MANY_COEFFICIENTS")},
        {L"A*abs(x)", WithName(L"IDSX_NON_DIFF_FUNCTION", L"IDSX_NON_DIFF_FUNCTION_SUB", L"abs")},
        {L"atan2(A, x)", WithName(L"IDSX_NON_DIFF_FUNCTION", L"IDSX_NON_DIFF_FUNCTION_SUB", L"atan2")},
        {L"A*t", WithName(L"IDSX_NO_VARIABLE", L"IDSX_NO_VARIABLE_SUB", L"x")},
        {L"A*2x", L""},
        {L"x^2+1", Key(L"IDSX_NO_COEFFICIENTS")},
        {L"sin(2*x)", Key(L"IDSX_NO_COEFFICIENTS")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateModelEquation(c.first, L"x"), c.second) << ConvertWideToUTF8(c.first);
    // The same text is refused above for lacking x; the variable's name decides.
    EXPECT_EQ(ValidateModelEquation(L"A*t", L"t"), L"");
}
