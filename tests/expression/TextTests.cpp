// Trees written back as text: stored English text and localized display text.
#include "tests/expression/ExpressionTestSupport.h"

#include <limits>

namespace
{
// The fixture's NodeText helper prints one node on its own, while EnglishText and LocalizedText
// print whole trees.
class TextTest : public ExpressionTest
{
protected:
    // The fixed arguments leave the time offset out, so the offset value 0.0 has no effect on
    // these texts.
    static cppstring NodeText(const GTreeNode& node, bool english)
    {
        return GetNodeTypeAsString(&node, english, false, true, 0.0);
    }
};
}

TEST_F(TextTest, TreesPrintAsTheyWereWritten)
{
    // Each text must come back character for character, so the list uses the printer's own
    // spacing: ", " between arguments and no other blanks.
    const wchar_t* const texts[] = {
        L"2*(x+1)", L"-x^2", L"atan2(y, x)", L"max2(sin(x), 3)-a/b", L"--a", L"((1))", L"step(1, 2, 3, 4, 5)",
        L"TTest(1, 2, 3, 4)",
    };
    for (const wchar_t* text : texts)
    {
        TreePtr tree = Parse(text);
        ASSERT_NE(tree, nullptr) << ConvertWideToUTF8(text);
        EXPECT_EQ(EnglishText(tree.get()), text);
    }
    // Blanks and ";" are not kept: arguments are joined by ", ".
    TreePtr tree = Parse(L"max2( 1 ;2 )");
    EXPECT_EQ(EnglishText(tree.get()), L"max2(1, 2)");
}

TEST_F(TextTest, ATreeWithoutParenthesesNodesPrintsWithoutThem)
{
    // Takes the parentheses node out of the tree by hand: its sum becomes the product's first
    // child. The node's child list is emptied before DeleteTree, since the product now owns that
    // sum. The result "1+2*3" shows that the printer adds no parentheses for precedence; they
    // appear only where the tree has a node for them.
    TreePtr sum = Parse(L"(1+2)*3");
    GTreeNode* product = sum.get();
    GTreeNode* parentheses = product->children[0];
    product->children[0] = parentheses->children[0];
    parentheses->children.clear();
    DeleteTree(parentheses);
    EXPECT_EQ(EnglishText(product), L"1+2*3");

    // A function node without children.
    GTreeNode bare(kNodeMax2, 0.0, std::string());
    cppstring text;
    GetTreeAsString(&bare, text, true, false, true, 0.0);
    EXPECT_EQ(text, L"max2()");
    // A null tree leaves the string alone, so the text of the call before is still there.
    GetTreeAsString(nullptr, text, true, false, true, 0.0);
    EXPECT_EQ(text, L"max2()");
}

TEST_F(TextTest, NumbersInTheirFormat)
{
    // Numbers print with up to 12 significant digits and no trailing zeros. 123456789012 has
    // exactly 12 digits and stays plain, whereas 1e12 would need 13 and switches to an exponent of
    // at least two digits.
    const std::pair<double, const wchar_t*> cases[] = {
        {1e-7, L"1E-07"},
        {2.0 / 3.0, L"0.666666666667"},
        {0.5, L"0.5"},
        {1e12, L"1E+12"},
        {123456789012.0, L"123456789012"},
        {-2.5, L"-2.5"},
        {std::numeric_limits<double>::quiet_NaN(), L"NaN"},
    };
    for (const auto& c : cases)
    {
        GTreeNode number(kNodeNumber, c.first, std::string());
        EXPECT_EQ(NodeText(number, true), c.second);
        EXPECT_EQ(NodeText(number, false), c.second);
    }
    // Only the localized text follows the decimal comma; the stored English text keeps the point,
    // so it does not depend on the user's setting.
    DecimalComma comma;
    GTreeNode half(kNodeNumber, 0.5, std::string());
    EXPECT_EQ(NodeText(half, true), L"0.5");
    EXPECT_EQ(NodeText(half, false), L"0,5");
    // With a decimal comma, ";" separates the arguments: "2,5;x" is read as 2.5 and x. The
    // localized output still joins arguments with ", ".
    TreePtr tree = Parse(L"max2(2,5;x)");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(EnglishText(tree.get()), L"max2(2.5, x)");
    EXPECT_EQ(LocalizedText(tree.get()), L"max2(2,5, x)");
}

TEST_F(TextTest, TheVariableWithATimeOffset)
{
    // The third argument switches the offset on and the fourth chooses the symbol t0 over the
    // number. The number has six significant digits, keeps its own sign (-2.5 gives "t--2.5") and
    // uses a point even under a decimal comma.
    GTreeNode t(kNodeVariable, 0.0, "t");
    EXPECT_EQ(GetNodeTypeAsString(&t, true, false, true, 2.5), L"t");
    EXPECT_EQ(GetNodeTypeAsString(&t, true, true, true, 2.5), L"(t-t0)");
    EXPECT_EQ(GetNodeTypeAsString(&t, false, true, false, 2.5), L"(t-2.5)");
    EXPECT_EQ(GetNodeTypeAsString(&t, true, true, false, -2.5), L"(t--2.5)");
    EXPECT_EQ(GetNodeTypeAsString(&t, true, true, false, 1.0 / 3.0), L"(t-0.333333)");
    DecimalComma comma;
    EXPECT_EQ(GetNodeTypeAsString(&t, false, true, false, 2.5), L"(t-2.5)");
}

TEST_F(TextTest, UserParameters)
{
    // The digits after "z" are a zero-based index into this list, so z0 prints as g and z2 as k.
    ScopedUserParameters parameters({{L"g", 9.8}, {L"m", 1.0}, {L"k", 3.0}});
    TreePtr tree = Parse(L"z0*z2+2");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(EnglishText(tree.get()), L"g*k+2");

    // Three parameters exist, so z3 is one past the end and prints nothing, without a trace. A
    // name with no index or with another first letter is traced as well. The check for an empty
    // trace therefore has to come before the other two nodes are printed.
    GTreeNode outside(kNodeNumber, 1.0, "z3");
    GTreeNode alone(kNodeNumber, 1.0, "z");
    GTreeNode other(kNodeNumber, 1.0, "q1");
    TraceCapture traces;
    EXPECT_EQ(NodeText(outside, true), L"");
    EXPECT_TRUE(traces.Text().empty()) << traces.Text();
    EXPECT_EQ(NodeText(alone, true), L"");
    EXPECT_EQ(NodeText(other, false), L"");
    EXPECT_NE(traces.Text().find(L"Bad constant in GetNodeTypeAsString: z\n"), cppstring::npos) << traces.Text();
    EXPECT_NE(traces.Text().find(L"Bad constant in GetNodeTypeAsString: q1"), cppstring::npos) << traces.Text();
}

TEST_F(TextTest, ColumnReferences)
{
    GDataSet* run = NewTestDataSet(L"Run 1");
    GColumn* time = NewTestColumn(run, L"Time");
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    // A reference marked with '@' prints the data set's name in front of the column's; the default
    // mark prints the column's name alone.
    TreePtr tree = Parse(ColumnReference(time, L'@') + L"-" + ColumnReference(time));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(EnglishText(tree.get()), L"\"Run 1" + separator + L"Time\"-\"Time\"");

    // A reference whose column is gone prints nothing.
    const uint32_t id = time->GetID();
    // The tree holds the column's ID and not a pointer, so it can still be printed after the
    // column is deleted. Both operands become empty and only the minus sign is left.
    run->DeleteChildByID(id);
    EXPECT_EQ(EnglishText(tree.get()), L"-");
    GTreeNode shortName(kNodeColumn, 0.0, "!");
    EXPECT_EQ(NodeText(shortName, true), L"");
}

TEST_F(TextTest, NodesWithoutText)
{
    TraceCapture traces;
    // These codes have no text of their own. The trace is checked once after the loop, so it shows
    // that at least one of them was reported, not which.
    for (int32_t code : {int32_t(kNodeParentheses), int32_t(kNodeUnaryMinus), int32_t(94), int32_t(kNodeUnset)})
    {
        GTreeNode node(code, 0.0, std::string());
        EXPECT_EQ(NodeText(node, true), L"") << code;
    }
    EXPECT_NE(traces.Text().find(L"Bad Node in GetNodeTypeAsString"), cppstring::npos);
    // The t-test prints under its English name, in both forms.
    GTreeNode ttest(kNodeTTest, 0.0, std::string());
    EXPECT_EQ(NodeText(ttest, false), L"TTest");
    // A coefficient prints its stored name, converted from UTF-8: the bytes CE B1 become U+03B1.
    GTreeNode coefficient(kNodeCoefficient1 + 2, 0.0, "\xce\xb1");
    EXPECT_EQ(NodeText(coefficient, true), L"\u03b1");
}

TEST_F(TextTest, FunctionsAModelCannotHold)
{
    // The preset value shows that the string is written only when a function is found, so callers
    // must initialize it.
    cppstring name = L"unchanged";
    TreePtr smooth = Parse(L"sin(x)*sqrt(x)");
    GetNonDifferentiableFunctionName(smooth.get(), &name);
    EXPECT_EQ(name, L"unchanged");
    // The last one met; nothing below a found one is searched.
    TreePtr rough = Parse(L"abs(floor(x))+round(x)");
    GetNonDifferentiableFunctionName(rough.get(), &name);
    EXPECT_EQ(name, L"round");
    TreePtr nested = Parse(L"abs(floor(x))");
    GetNonDifferentiableFunctionName(nested.get(), &name);
    EXPECT_EQ(name, L"abs");
    TreePtr angle = Parse(L"atan2(x, 1)");
    GetNonDifferentiableFunctionName(angle.get(), &name);
    EXPECT_EQ(name, L"atan2");
}

TEST_F(TextTest, LocalizedNames)
{
    LocalizedSupport localized({{"IDSX_LOCALIZED_LANGUAGE", "\"_SPANISH\""},
                                {"IDSX_sin", "\"seno\""},
                                {"IDSX_asin", "\"aseno\""},
                                {"IDSX_max2", "\"maximo2\""},
                                {"IDSX_max2_description", "\"&#8226;maximo2(x; y)\""},
                                {"IDSX_max2_description_1", "\"El mayor.\""}});
    // English names stay valid beside the localized ones: sin(2) and seno(x) both become function
    // 5.
    TreePtr tree = Parse(L"maximo2(seno(x);aseno(1))+sin(2)");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Shape(tree.get()), "+(f37(f5(var:x),f11(1)),f5(2))");
    EXPECT_EQ(EnglishText(tree.get()), L"max2(sin(x), asin(1))+sin(2)");
    EXPECT_EQ(LocalizedText(tree.get()), L"maximo2(seno(x), aseno(1))+seno(2)");
    // And the stored text parses again to the same tree.
    TreePtr again = Parse(EnglishText(tree.get()));
    EXPECT_EQ(Shape(again.get()), Shape(tree.get()));

    // The report names the call in its localized form, with its description.
    EXPECT_EQ(ParseExpression(L"maximo2(1)"), nullptr);
    // A failed parse returns null and leaves its message in gParseErrorText, which is read here
    // before another parse can change it.
    EXPECT_NE(gParseErrorText.find(L"maximo2.\n"), cppstring::npos) << gParseErrorText;
    EXPECT_NE(gParseErrorText.find(L"maximo2(x; y)\nEl mayor.\n"), cppstring::npos) << gParseErrorText;
}
