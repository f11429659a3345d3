// The expression tree: construction, queries, renumbering and row windows.
#include "tests/expression/ExpressionTestSupport.h"

#include <algorithm>

namespace
{
// Window returns the row window of an equation text, using the widths that SetWindowPoints put
// into the document link.
class TreeTest : public ExpressionTest
{
protected:
    // Derivative and smoothing widths of the document.
    static void SetWindowPoints(uint32_t derivative, uint32_t smoothing)
    {
        // The lambdas hold copies of the widths, so the link stays usable after this function has
        // returned.
        GTreeDocumentLink link;
        link.derivativePoints = [derivative] { return derivative; };
        link.smoothingPoints = [smoothing] { return smoothing; };
        SetTreeDocumentLink(link);
    }
    // The start value -1 is none of the expected results, which include 0, so a call that wrote
    // nothing would show up.
    static int32_t Window(const cppstring& text)
    {
        TreePtr tree = Parse(text);
        EXPECT_NE(tree, nullptr) << ConvertWideToUTF8(text);
        int32_t window = -1;
        GetTreeWindowSize(tree.get(), &window);
        return window;
    }
};
}

TEST_F(TreeTest, NodesAndTheirConstructors)
{
    GTreeNode unset;
    EXPECT_EQ(unset.type, kNodeUnset);
    EXPECT_EQ(unset.value, 0.0);
    EXPECT_TRUE(unset.name.empty() && unset.children.empty() && unset.parent == nullptr);
    EXPECT_FALSE(IsOperator(&unset));

    TreePtr tree = Parse(L"1-x");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetChild(0)->parent, tree.get());
    // In a node with two children, GetOtherChild maps each child to its sibling. GetChild gives
    // null for an index past the last child instead of failing.
    EXPECT_EQ(tree->GetOtherChild(tree->GetChild(0)), tree->GetChild(1));
    EXPECT_EQ(tree->GetOtherChild(tree->GetChild(1)), tree->GetChild(0));
    EXPECT_EQ(tree->GetChild(2), nullptr);

    // The copy constructor is shallow; CopyTree is deep.
    GTreeNode shallow(*tree);
    // Both nodes now list the same child pointers. That is why the copy's list is emptied further
    // down, before the copy goes out of scope.
    EXPECT_EQ(shallow.children, tree->children);
    TreePtr copy(CopyTree(nullptr, tree.get()));
    EXPECT_EQ(Shape(copy.get()), Shape(tree.get()));
    EXPECT_NE(copy->GetChild(0), tree->GetChild(0));
    EXPECT_EQ(copy->GetChild(1)->parent, copy.get());
    EXPECT_EQ(CopyTree(nullptr, nullptr), nullptr);
    shallow.children.clear();   // owned by the tree

    // The New...Node functions put the given node into the new tree, which then owns it. Passing
    // copies keeps the original from being owned twice.
    TreePtr square(NewSquareNode(CopyTree(nullptr, tree.get())));
    EXPECT_EQ(Shape(square.get()), "^(-(1,var:x),2)");
    TreePtr negated(NewNegatedNode(NewReciprocalNode(NewFirstPowerNode(CopyTree(nullptr, tree->GetChild(1))))));
    EXPECT_EQ(Shape(negated.get()), "*(-1,/(1,^(var:x,1)))");
}

TEST_F(TreeTest, ColumnReferenceIDs)
{
    // The first character is skipped as a mark, then blanks, and digits are read up to the first
    // other character. With no digits the ID is 0, so "!x" gives 0 and "@0012x" gives 12.
    const std::pair<const char*, unsigned long> cases[] = {
        {"!12.", 12}, {"@7", 7}, {"!", 0}, {"", 0}, {"!x", 0}, {"! 34.", 34}, {"@0012x", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColumnReferenceID(c.first), c.second) << c.first;
}

TEST_F(TreeTest, FunctionClasses)
{
    // Walks through the whole range of codes, so a changed or inserted code breaks an expected
    // range. Code 14 belongs to none of the three classes.
    for (int32_t code = kNodeUnset; code <= kNodeUnaryMinus; ++code)
    {
        GTreeNode node(code, 0.0, std::string());
        EXPECT_EQ(IsOperator(&node), code >= 0 && code <= 4) << code;
        EXPECT_EQ(IsDifferentiableFunction(&node), (code >= 5 && code <= 13) || (code >= 15 && code <= 18)) << code;
        EXPECT_EQ(IsNonDifferentiableFunction(&node), code >= 19 && code <= 82) << code;
    }
}

TEST_F(TreeTest, SearchesAndCollections)
{
    TreePtr tree = Parse(L"a*sin(b*x)+mean(sum(!4.))+a+dataSets(!5.)");
    ASSERT_NE(tree, nullptr);
    bool flag = false;
    // The searches report through a flag that the caller sets first: false for the Contains
    // functions and true for IsTreeValid.
    ContainsVariable(tree.get(), &flag);
    EXPECT_TRUE(flag);
    flag = false;
    ContainsDataSetFunction(tree.get(), &flag);
    EXPECT_TRUE(flag);
    bool valid = true;
    IsTreeValid(tree.get(), &valid);
    EXPECT_TRUE(valid);

    std::vector<GTreeNode*> nodes;
    CollectNodesOfType(kNodeCoefficient1, tree.get(), &nodes);
    EXPECT_EQ(nodes.size(), 2u);
    // The vector still holds the two nodes for a. It comes back with one node for a and one for b,
    // so this call does not append to old contents, and it lists a repeated coefficient once.
    CollectCoefficientNodes(tree.get(), &nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->name, "a");
    EXPECT_EQ(nodes[1]->name, "b");
    nodes.clear();
    CollectDataSetFunctionNodes(tree.get(), &nodes);
    EXPECT_EQ(nodes.size(), 1u);

    std::vector<cppstring> names;
    GetCoefficientNames(tree.get(), &names);
    EXPECT_EQ(names, (std::vector<cppstring>{L"a", L"b"}));

    // The last match in pre-order; nothing below a match is searched.
    TreePtr nested = Parse(L"sum(sum(1))+sum(2)");
    GTreeNode* found = nullptr;
    FindNodeOfType(kNodeSum, nested.get(), &found);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Shape(found), "f31(2)");
    nodes.clear();
    // Unlike FindNodeOfType, collecting goes on below a match: the outer sum, the one nested in it
    // and sum(2) make three.
    CollectNodesOfType(kNodeSum, nested.get(), &nodes);
    EXPECT_EQ(nodes.size(), 3u);
    GTreeNode* untouched = tree.get();
    FindNodeOfType(kNodeAtan2, nested.get(), &untouched);
    EXPECT_EQ(untouched, tree.get());

    TreePtr gaps = Parse(L"a+c*x");
    // Only codes above the given one drop by one. a stays at 83 and c goes from 84 to 83, while
    // both keep their names.
    DecrementCoefficientsAbove(gaps.get(), kNodeCoefficient1);
    EXPECT_EQ(Shape(gaps.get()), "+(c83:a,*(c83:c,var:x))");
}

TEST_F(TreeTest, ColumnIDsOfATree)
{
    GDataSet* run1 = NewTestDataSet(L"Run 1");
    GDataSet* run2 = NewTestDataSet(L"Run 2");
    GColumn* t1 = NewTestColumn(run1, L"T");
    GColumn* t2 = NewTestColumn(run2, L"T");
    GColumn* v1 = NewTestColumn(run1, L"V");
    TreePtr tree = Parse(L"2*" + ColumnReference(v1) + L"+dataSets(" + ColumnReference(t2) + L")+dataSets(!999999.)");
    ASSERT_NE(tree, nullptr);
    std::vector<uint32_t> ids;
    GetColumnIDs(tree.get(), &ids);
    // A plain reference gives its own ID. dataSets(T) gives the T of each run, t1 and t2, and then
    // the referenced t2 again. An unknown column gives 0 followed by the ID as written.
    EXPECT_EQ(ids, (std::vector<uint32_t>{v1->GetID(), t1->GetID(), t2->GetID(), t2->GetID(), 0, 999999}));

    ReplaceColumnID(tree.get(), v1->GetID(), 77);
    // Emptied so that front() can only come from the next call. The first child holds the product
    // with v1, whose ID is now 77.
    ids.clear();
    GetColumnIDs(tree->GetChild(0), &ids);
    EXPECT_EQ(ids.front(), 77u);
}

TEST_F(TreeTest, UserParameterNamesAndRenumbering)
{
    ScopedUserParameters parameters({{L"g", 9.8}, {L"m", 1.0}, {L"k", 3.0}});
    TreePtr tree = Parse(L"z2*z0+z2+1");
    ASSERT_NE(tree, nullptr);
    std::vector<cppstring> names;
    // Names come in the order met and once each: z2 is k, z0 is g, and the second z2 adds nothing.
    GetMathConstantNames(tree.get(), {L"g", L"m", L"k"}, &names);
    EXPECT_EQ(names, (std::vector<cppstring>{L"k", L"g"}));
    names.clear();
    // With a one-entry list, z2 is out of range. Each such use adds an empty name, and these are
    // not merged.
    GetMathConstantNames(tree.get(), {L"g"}, &names);
    EXPECT_EQ(names, (std::vector<cppstring>{L"", L"g", L""}));

    // {2 -> 1}: z2 becomes z1; z0 has no entry and is traced; literals stay.
    const std::map<int32_t, int32_t> renumber = {{2, 1}};
    TraceCapture traces;
    ChangeConstantIndex(tree.get(), &renumber);
    // Renumbering changes the name only. The node that is now z1 keeps the value 3 from k and does
    // not take the 1.0 of m.
    EXPECT_EQ(Shape(tree.get()), "+(+(*(3:z1,9.8:z0),3:z1),1)");
    EXPECT_NE(traces.Text().find(L"Bad Constant!"), cppstring::npos);
}

TEST_F(TreeTest, RowWindows)
{
    SetWindowPoints(5, 3);
    // Nested windows add up less the shared row: 5 within 5 gives 5+5-1 = 9, and 5 with 3 gives 7.
    // derivativeTimeShift and the smoothing functions count with the smoothing width. A result of
    // 0 means no fixed window, and one such function anywhere in the tree makes the whole result
    // 0.
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"!1.", 1},
        {L"3", 1},
        {L"sin(!1.)+2*!2.", 1},
        {L"derivative(!1.,!2.)", 5},
        {L"derivative(derivative(!1.,!2.),!2.)", 9},
        {L"derivativeTimeShift(derivative(!1.,!2.),!2.)", 7},
        {L"derivativeTimeShift(!1.,!2.)", 3},
        {L"smoothAve(derivative(!1.,!2.))", 7},
        {L"secondDerivativeSG(smoothSG(!1.,!2.),!2.)", 7},
        {L"derivative(!1.,!2.)+mean(!1.)", 0},
        {L"derivative(sum(!1.),!2.)", 0},
        {L"1+integral(!1.,!2.)", 0},
        {L"subset(!1.,1,2)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Window(c.first), c.second) << ConvertWideToUTF8(c.first);
    int32_t window = -1;
    GetTreeWindowSize(nullptr, &window);
    EXPECT_EQ(window, 1);

    // Without a document link the widths are 7.
    SetTreeDocumentLink(GTreeDocumentLink());
    // Two nested widths of 7 give 7+7-1 = 13.
    EXPECT_EQ(Window(L"derivative(derivative(!1.,!2.),!2.)"), 13);
}
