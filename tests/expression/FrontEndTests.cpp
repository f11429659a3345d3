// The parser front end: the error report, model equations, identifiers and
// the freeing of failed attempts.
#include "tests/expression/ExpressionTestSupport.h"

#include "core/math/GExpressionFunctions.h"
#include "core/foundation/GStringTable.h"

namespace
{
class FrontEndTest : public ExpressionTest
{
protected:
    static cppstring Key(const wchar_t* key) { return GetStringByKey(key); }
    static cppstring MissingArgument() { return Key(L"IDSX_PARSE_TOKEN_ERROR_MISSING_ARG"); }
    // The function part of the report for a call of the function.
    static cppstring FunctionPart(const cppstring& name, const std::vector<cppstring>& lines)
    {
        cppstring text = L"\n\n" + ReplaceAll(Key(L"IDSX_PARSE_FUNCTION_ERROR"), Key(L"IDSX_PARSE_FUNCTION_ERROR_SUB"), name) +
                         L"\n" + Key(L"IDSX_PARSE_FUNCTION_SYNTAX");
        for (const cppstring& line : lines)
            text += line + L"\n";
        return text;
    }
};
}

TEST_F(FrontEndTest, ReportOfATokenWithNoCallOpen)
{
    EXPECT_EQ(ParseExpression(L"2 3"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument());
    EXPECT_EQ(ParseExpression(L"max2(1,2) 3"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument());
}

TEST_F(FrontEndTest, NoReportAtTheEndOfTheText)
{
    for (const wchar_t* text : {L"1+", L"", L"max2(1,", L"(1", L"  "})
    {
        EXPECT_EQ(ParseExpression(text), nullptr) << ConvertWideToUTF8(text);
        EXPECT_TRUE(gParseErrorText.empty()) << ConvertWideToUTF8(text);
    }
    // "$" ends the text but is a token of its own.
    EXPECT_EQ(ParseExpression(L"1+$"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument());
}

TEST_F(FrontEndTest, ReportNamesTheInnermostOpenCall)
{
    EXPECT_EQ(ParseExpression(L"max2(1)"), nullptr);
    EXPECT_EQ(gParseErrorText,
              L"The expression is incomplete or holds something that cannot stand there.\n\n"
              L"Check the arguments of max2.\n"
              L"It is written: max2(x, y)\n"
              L"The larger of x and y, row by row.\n");

    const cppstring sinPart = FunctionPart(L"sin", {L"sin(x)", L"Sine of x; x in degrees or radians as the document's angle setting."});
    EXPECT_EQ(ParseExpression(L"max2(sin(x;1);2)"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument() + sinPart);

    // Once sin is closed, the call still open is max2.
    EXPECT_EQ(ParseExpression(L"max2(sin(x) 3)"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument() + FunctionPart(L"max2", {L"max2(x, y)", L"The larger of x and y, row by row."}));

    // A function name that cannot stand where it is named itself.
    EXPECT_EQ(ParseExpression(L"2 sin(x)"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument() + sinPart);
    EXPECT_EQ(ParseExpression(L"sin 1"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument() + sinPart);

    // The description of asin is not taken for the one of sin.
    EXPECT_EQ(ParseExpression(L"asin(1;2)"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument() + FunctionPart(L"asin", {L"asin(x)", L"Inverse sine of x."}));
}

TEST_F(FrontEndTest, ReportWithTheDecimalComma)
{
    DecimalComma comma;
    EXPECT_EQ(ParseExpression(L"max2(1)"), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument() +
                                   FunctionPart(L"max2", {L"max2(x, y)", L"The larger of x and y, row by row."}) + L"\n" +
                                   Key(L"IDSX_COMMA_PARAMETER_WARNING"));
}

TEST_F(FrontEndTest, ReportNamesAColumnThatCannotStandThere)
{
    GDataSet* run = NewTestDataSet(L"Run 1");
    GColumn* temp = NewTestColumn(run, L"Temp");
    EXPECT_EQ(ParseExpression(L"!3. " + ColumnReference(temp)), nullptr);
    EXPECT_EQ(gParseErrorText, L"The column \"Temp\" cannot stand there.");
    // A reference to an object that is no column.
    EXPECT_EQ(ParseExpression(L"!3. !" + ConvertUnsignedLongToString(run->GetID()) + L"."), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument());
    EXPECT_EQ(ParseExpression(L"!3. !999999."), nullptr);
    EXPECT_EQ(gParseErrorText, MissingArgument());
}

// Object IDs are 32 bits: a reference past the largest one is no reference
// (taken modulo 2^32 it would name another column) and is refused as a
// lone marker is.
TEST_F(FrontEndTest, AReferencePastTheLargestObjectIDIsRefused)
{
    GColumn* temp = NewTestColumn(NewTestDataSet(L"Run 1"), L"Temp");
    const cppstring wrapped = std::to_wstring(uint64_t(temp->GetID()) + (uint64_t(1) << 32));
    const std::vector<cppstring> texts = {L"@4294967296", L"!4294967296.", L"2*!" + wrapped + L".",
                                          L"!" + wrapped + L"+1", L"@99999999999999999999999."};
    for (const cppstring& text : texts)
    {
        EXPECT_EQ(ShapeOf(text), "null") << ConvertWideToUTF8(text);
        EXPECT_EQ(gParseErrorText, MissingArgument()) << ConvertWideToUTF8(text);
    }
    EXPECT_EQ(ShapeOf(L"@"), "null");
    EXPECT_EQ(gParseErrorText, MissingArgument()) << "a lone marker";
    // The largest ID itself is a reference.
    TreePtr largest = Parse(L"!4294967295.");
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->type, kNodeColumn);
    EXPECT_EQ(largest->value, 4294967295.0);
}

TEST_F(FrontEndTest, ReportIsClearedByTheNextParse)
{
    EXPECT_EQ(ParseExpression(L"2 3"), nullptr);
    EXPECT_FALSE(gParseErrorText.empty());
    TreePtr tree = Parse(L"2+3");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(gParseErrorText.empty());
}

TEST_F(FrontEndTest, FailedAttemptLeavesNothingBehind)
{
    TreePtr kept = Parse(L"1+2*x");
    ASSERT_NE(kept, nullptr);
    // Failures after a complete expression, inside calls, at the stack limit:
    // every node made is freed once (the leak and address checks watch).
    for (const wchar_t* text : {L"1+(", L"1+2 3", L"max2(sin(x);1+2", L"(1+(2*3)", L"1)", L"sin(1+2;3)", L"-(-(-(x", L"a b c"})
    {
        EXPECT_EQ(ParseExpression(text), nullptr) << ConvertWideToUTF8(text);
        EXPECT_TRUE(gParseNodeRegistry.empty()) << ConvertWideToUTF8(text);
    }
    EXPECT_EQ(ParseExpression(cppstring(12000, L'(') + L"1"), nullptr);
    EXPECT_TRUE(gParseNodeRegistry.empty());
    // The earlier tree is untouched.
    EXPECT_EQ(EnglishText(kept.get()), L"1+2*x");
}

TEST_F(FrontEndTest, AFinishedTreeIsNoLongerTheParsersToFree)
{
    // Its nodes belong to the caller: a clean-up of failed parse nodes, as a
    // later failing parse runs it, leaves the tree whole (the address check
    // watches the tree's deletion below).
    TreePtr tree = Parse(L"1+2*x");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(gParseNodeRegistry.empty());
    DeleteParseNodes();
    EXPECT_EQ(EnglishText(tree.get()), L"1+2*x");
}

TEST_F(FrontEndTest, DeletingTheParseNodesFreesThemAndClearsTheResult)
{
    // An empty list: only the result goes.
    GTreeNode* stray = new GTreeNode(kNodeNumber, 1.0, std::string());
    SetParseResult(stray);
    DeleteParseNodes();
    EXPECT_EQ(GetParseResult(), nullptr);
    EXPECT_TRUE(gParseNodeRegistry.empty());
    delete stray;

    // Recorded nodes are deleted (the leak check watches) and the list emptied.
    gParseNodeRegistry.push_back(new GTreeNode(kNodeNumber, 2.0, std::string()));
    gParseNodeRegistry.push_back(nullptr);
    gParseNodeRegistry.push_back(new GTreeNode(kNodeNumber, 3.0, std::string()));
    SetParseResult(gParseNodeRegistry.back());
    DeleteParseNodes();
    EXPECT_EQ(GetParseResult(), nullptr);
    EXPECT_TRUE(gParseNodeRegistry.empty());
}

TEST_F(FrontEndTest, TheScannerAndGrammarHooksAnswerAsTheGeneratedCodeExpects)
{
    EXPECT_EQ(ScannerWrap(), 1);
    EXPECT_EQ(ParserError("parse error"), 0);
    EXPECT_EQ(ParserError("parser stack overflow"), 0);
    // The end of the text ends the parse; a syntax error leaves no tree.
    TreePtr whole = Parse(L"1+2");
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(ParseExpression(L"1+("), nullptr);
    EXPECT_EQ(ParseExpression(L"1+)"), nullptr);
    EXPECT_TRUE(gParseNodeRegistry.empty());
}

TEST_F(FrontEndTest, ExpressionNamesWithoutAModel)
{
    // The default variable name is the variable; other names are coefficients
    // in the order they appear, the same name the same code.
    EXPECT_EQ(ShapeOf(L"a*x+b*X+a"), "+(+(*(c83:a,var:x),*(c84:b,var:X)),c83:a)");
    EXPECT_EQ(ShapeOf(L"p+q+r+s+u+v+w"), "+(+(+(+(+(+(c83:p,c84:q),c85:r),c86:s),c87:u),c88:v),?:w)");
}

TEST_F(FrontEndTest, ModelEquationClassifiesItsNames)
{
    cppstring text = L"A*x+B";
    TreePtr tree(ParseModelEquation(text, L"x"));
    EXPECT_EQ(Shape(tree.get()), "+(*(c83:A,var:x),c84:B)");

    text = L"A*X+a";
    tree.reset(ParseModelEquation(text, L"x"));
    EXPECT_EQ(Shape(tree.get()), "+(*(c83:A,var:X),c84:a)");

    // The variable matches in any case; the name given may be upper case.
    text = L"k*T";
    tree.reset(ParseModelEquation(text, L"t"));
    EXPECT_EQ(Shape(tree.get()), "*(c83:k,var:T)");

    // Six coefficients at most; the seventh distinct name is an unset node.
    text = L"A+B+C+D+E+F*x";
    tree.reset(ParseModelEquation(text, L"x"));
    bool valid = true;
    IsTreeValid(tree.get(), &valid);
    EXPECT_TRUE(valid);
    text = L"A+B+C+D+E+F+G*x+A";
    tree.reset(ParseModelEquation(text, L"x"));
    EXPECT_EQ(Shape(tree.get()), "+(+(+(+(+(+(+(c83:A,c84:B),c85:C),c86:D),c87:E),c88:F),*(?:G,var:x)),c83:A)");
    valid = true;
    IsTreeValid(tree.get(), &valid);
    EXPECT_FALSE(valid);
}

TEST_F(FrontEndTest, ModelEquationRewritesTheCallersText)
{
    cppstring text = L"A(Bx+C)+Dx";
    TreePtr tree(ParseModelEquation(text, L"x"));
    EXPECT_EQ(text, L"A*(B*x+C)+D*x");
    EXPECT_EQ(Shape(tree.get()), "+(*(c83:A,P(+(*(c84:B,var:x),c85:C))),*(c86:D,var:x))");
}

TEST_F(FrontEndTest, VariableNameAfterAModelEquation)
{
    EXPECT_TRUE(gEquationVariableName.empty());
    cppstring text = L"A*t";
    TreePtr tree(ParseModelEquation(text, L"t"));
    EXPECT_EQ(Shape(tree.get()), "*(c83:A,var:t)");
    EXPECT_EQ(gEquationVariableName, L"x");
    // t is a coefficient again, x the variable.
    EXPECT_EQ(ShapeOf(L"t*x"), "*(c83:t,var:x)");
}

TEST_F(FrontEndTest, UserParameterReferences)
{
    ScopedUserParameters parameters({{L"g", 9.81}, {L"m", 2.0}, {L"pi", 3.14159}});
    // z<index> of an existing parameter is a number holding its value, and
    // still takes a coefficient position.
    EXPECT_EQ(ShapeOf(L"z0*A"), "*(9.81:z0,c84:A)");
    EXPECT_EQ(ShapeOf(L"zeta"), "9.81:zeta");   // a rest that is no integer counts as 0
    EXPECT_EQ(ShapeOf(L"z5+Z0+z"), "+(+(c83:z5,c84:Z0),c85:z)");

    // In a model, a coefficient named like the parameter of the text of
    // IDSX_PI refers to it, and the coefficients above move down.
    cppstring text = L"A*pi+B*x";
    TreePtr tree(ParseModelEquation(text, L"x"));
    EXPECT_EQ(Shape(tree.get()), "+(*(c83:A,3.14159:z2),*(c84:B,var:x))");
}

TEST_F(FrontEndTest, ClassifyIdentifierCountsPositions)
{
    TreePtr tree = Parse(L"b+a+b");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(GetParseCoefficientNames(), (std::vector<cppstring>{L"b", L"a"}));
}

TEST_F(FrontEndTest, FunctionNameStackDuringAndAfterAParse)
{
    int32_t code = 0;
    std::string text;
    ClearFunctionNameStack();
    EXPECT_EQ(LookUpFunctionName(code, text, "max2"), 2);
    EXPECT_EQ(LookUpFunctionName(code, text, "sin"), 1);
    EXPECT_EQ(GetFunctionNameStack(), (std::vector<std::string>{"max2", "sin"}));
    EXPECT_EQ(PopFunctionName(), "sin");
    EXPECT_EQ(PopFunctionName(), "max2");
    EXPECT_EQ(PopFunctionName(), "");
    EXPECT_TRUE(GetFunctionNameStack().empty());

    TreePtr tree = Parse(L"max2(sin(x);y)");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(GetFunctionNameStack().empty());
    // A call with the wrong number of arguments stays on the stack: the report popped the max2.
    EXPECT_EQ(ParseExpression(L"max2(max2(1))"), nullptr);
    EXPECT_EQ(GetFunctionNameStack(), (std::vector<std::string>{"max2"}));
}
