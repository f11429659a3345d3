// Partial derivative trees of model equations: their shapes, and their
// values against central differences of the model in both angle modes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"
#include "tests/numerics/NumericsTestSupport.h"
#include "tests/expression/ExpressionTestSupport.h"

namespace
{
// Frees every tree of a list when it goes.
struct TreeList
{
    // Owned by the list. DifferentiateTree fills it with separate trees that the caller has to
    // delete.
    std::vector<GTreeNode*> trees;
    ~TreeList()
    {
        for (GTreeNode* t : trees)
            DeleteTree(t);
    }
};

class DerivativeTrees : public ::testing::Test
{
protected:
    // The angle mode is global, so it is put back to radians for whatever test runs next.
    ~DerivativeTrees() override { SetUseRadians(true); }

    TreePtr Model(const cppstring& equation)
    {
        // The parser works on a copy, so the caller's equation stays as it was for the failure
        // message.
        cppstring text = equation;
        TreePtr tree(ParseModelEquation(text, L"x"));
        EXPECT_NE(nullptr, tree.get()) << equation;
        return tree;
    }

    // The derivative trees of every coefficient, in code order.
    std::vector<std::string> Shapes(const cppstring& equation)
    {
        TreePtr model = Model(equation);
        std::vector<GTreeNode*> nodes;
        // Gives one node per coefficient, and the derivatives come out in the same order.
        CollectCoefficientNodes(model.get(), &nodes);
        TreeList derivatives;
        DifferentiateTree(model.get(), nodes, &derivatives.trees);
        std::vector<std::string> shapes;
        for (GTreeNode* t : derivatives.trees)
        {
            shapes.push_back(Shape(t));
            // A derivative tree has to be a root of its own, since it is deleted separately from
            // the model.
            EXPECT_EQ(nullptr, t->parent);
        }
        return shapes;
    }

    ScopedAppBrain fBrain;
};
}

TEST_F(DerivativeTrees, ShapesFollowTheChainRule)
{
    // Shapes are prefix text and pin the exact tree, including factors of 1 and the unfolded 2 - 1
    // in the derivative of A^2. Terms without the coefficient vanish instead of adding a zero:
    // A*x+B by A is just 1 times x. The function codes can be read from the cases: sin is f5 and
    // its derivative brings in f6, the cosine.
    struct Case
    {
        const wchar_t* equation;
        std::vector<std::string> shapes;
    };
    const Case cases[] = {
        {L"A*x+B", {"*(1,var:x)", "1"}},
        {L"A*sin(B*x)", {"*(1,f5(*(c84:B,var:x)))", "*(*(*(1,var:x),f6(*(c84:B,var:x))),c83:A)"}},
        {L"A/x", {"/(1,var:x)"}},
        {L"x/A", {"*(*(-1,1),/(var:x,^(c83:A,2)))"}},
        {L"x^A", {"*(1,*(f9(var:x),f8(*(c83:A,f9(var:x)))))"}},
        {L"A^2", {"*(1,*(2,^(c83:A,-(2,1))))"}},
        {L"x-A", {"*(-1,1)"}},
        {L"-A", {"neg(1)"}},
        {L"(A)", {"1"}},
        {L"A", {"1"}},
        {L"cos(A)", {"*(1,*(-1,f5(c83:A)))"}},
        {L"tan(A)", {"/(1,*(f6(c83:A),f6(c83:A)))"}},
        {L"log(A)", {"*(1,/(0.434294,c83:A))"}},
        {L"sqrt(A)", {"*(*(0.5,1),^(c83:A,-0.5))"}},
        {L"asin(A)", {"*(1,/(1,^(-(1,^(c83:A,2)),0.5)))"}},
        {L"acos(A)", {"*(1,*(-1,/(1,^(-(1,^(c83:A,2)),0.5))))"}},
        {L"atan(A)", {"*(1,/(1,+(1,^(c83:A,2))))"}},
        {L"tanh(A)", {"/(1,*(f17(c83:A),f17(c83:A)))"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shapes, Shapes(c.equation)) << c.equation;
}

TEST_F(DerivativeTrees, FunctionsWithoutARulePassTheDerivativeThrough)
{
    // A coefficient inside a function the language cannot differentiate is
    // carried as if the function were not there.
    TreePtr model = Model(L"A*x");
    GTreeNode* a = model->GetChild(0);
    // The rewiring below relies on the coefficient being the first child, so the test stops here
    // if the parser built something else.
    ASSERT_EQ(kNodeCoefficient1, a->type);
    // Wrap the coefficient in abs() by hand: abs(A)*x.
    GTreeNode* abs = new GTreeNode(kNodeAbs, 0.0, std::string());
    // The wrapper takes the coefficient's slot before the coefficient becomes its child. Both
    // directions must be right: each node may hang in the tree only once for deletion, and the
    // parent links lead from the coefficient to the root.
    model->children[0] = abs;
    abs->parent = model.get();
    AddChild(abs, a);
    TreeList derivatives;
    DifferentiateTree(model.get(), {a}, &derivatives.trees);
    ASSERT_EQ(1u, derivatives.trees.size());
    // The result is x, the derivative of A*x, with no trace of the sign that abs() would bring in.
    EXPECT_EQ("*(1,var:x)", Shape(derivatives.trees[0]));
}

TEST_F(DerivativeTrees, OnlyTheGivenOccurrenceIsFollowed)
{
    TreePtr model = Model(L"A*x+A");
    std::vector<GTreeNode*> nodes;
    CollectCoefficientNodes(model.get(), &nodes);
    // A occurs twice in the equation, yet only one node is collected for it.
    ASSERT_EQ(1u, nodes.size());
    TreeList derivatives;
    // No root is passed, so the walk has to go up from the node through its parent links. Giving
    // the node twice must produce two equal but separate trees, as the list deletes each of them.
    DifferentiateTree(nullptr, {nodes[0], nodes[0]}, &derivatives.trees);
    ASSERT_EQ(2u, derivatives.trees.size());
    EXPECT_EQ(Shape(derivatives.trees[0]), Shape(derivatives.trees[1]));
    EXPECT_NE(derivatives.trees[0], derivatives.trees[1]);
}

TEST_F(DerivativeTrees, LogarithmOfAProductGivesTheReciprocal)
{
    TreePtr model = Model(L"ln(A*x)");
    std::vector<GTreeNode*> nodes;
    CollectCoefficientNodes(model.get(), &nodes);
    TreeList derivatives;
    DifferentiateTree(model.get(), nodes, &derivatives.trees);
    for (double x : {0.5, 2.0, 7.0})
    {
        double value = NAN;
        EvaluateTreeAtX(derivatives.trees[0], x, {4.0}, &value);
        // The derivative of ln(A*x) by A is 1/A, so A = 4 gives 0.25 at every x.
        EXPECT_NEAR(0.25, value, 1e-15) << x;
    }
}

namespace
{
struct ModelCase
{
    const wchar_t* equation;
    // In code order, A first. The values keep each model defined at the x values tested: asin(B*x)
    // with B = 0.3 reaches only 0.51 at x = 1.7.
    std::vector<double> coefficients;
};

// Every differentiable function and operator, each with coefficients on both
// sides of it where that makes sense.
const ModelCase kModels[] = {
    {L"A*x+B", {1.5, -0.5}},
    {L"A*x-B*x^2", {0.7, 0.3}},
    {L"A/(B+x)", {2.0, 1.5}},
    {L"(A+x)/(B*x)", {0.4, 1.3}},
    {L"A*x^B", {1.2, 1.7}},
    {L"B^(A*x)", {0.3, 1.4}},
    {L"A*sin(B*x+C)+D", {2.0, 0.8, 0.3, -1.0}},
    {L"A*cos(B*x)+C", {1.1, 0.6, 0.2}},
    {L"A*tan(B*x)", {0.9, 0.25}},
    {L"A*exp(-B*x)+C", {3.0, 0.4, 0.5}},
    {L"A*ln(B*x)", {1.3, 2.2}},
    {L"A*log(B*x)", {1.3, 2.2}},
    {L"A*asin(B*x)", {0.8, 0.3}},
    {L"A*acos(B*x)", {0.8, 0.3}},
    {L"A*atan(B*x)", {0.8, 0.9}},
    {L"A*sqrt(B*x+C)", {1.4, 0.7, 0.2}},
    {L"A*sinh(B*x)", {0.5, 0.6}},
    {L"A*cosh(B*x)", {0.5, 0.6}},
    {L"A*tanh(B*x)", {0.5, 0.6}},
    {L"-(A*x)+(B)", {0.5, 0.6}},
    {L"A*sin(cos(B*x)*C)", {1.5, 0.9, 2.0}},
};

class DerivativeValues : public ::testing::TestWithParam<std::tuple<ModelCase, bool>>
{
protected:
    ~DerivativeValues() override { SetUseRadians(true); }
    ScopedAppBrain fBrain;
};
}

TEST_P(DerivativeValues, MatchCentralDifferences)
{
    const ModelCase& c = std::get<0>(GetParam());
    const bool radians = std::get<1>(GetParam());
    // Set before parsing, so the model, its derivative trees and the differences are all computed
    // in one angle mode.
    SetUseRadians(radians);
    std::vector<double> coefficients = c.coefficients;

    cppstring text = c.equation;
    TreePtr model(ParseModelEquation(text, L"x"));
    ASSERT_NE(nullptr, model.get()) << c.equation;
    std::vector<GTreeNode*> nodes;
    CollectCoefficientNodes(model.get(), &nodes);
    ASSERT_EQ(coefficients.size(), nodes.size()) << c.equation;
    TreeList derivatives;
    DifferentiateTree(model.get(), nodes, &derivatives.trees);
    ASSERT_EQ(nodes.size(), derivatives.trees.size());

    for (double x : {0.3, 0.9, 1.7})
        for (size_t k = 0; k < coefficients.size(); ++k)
        {
            // The step grows with the coefficient but is at least 1e-5. That is small enough for
            // the error of the central difference, which shrinks with h squared, and large enough
            // that rounding in fUp - fDown stays well under the tolerance.
            const double h = 1e-5 * std::max(1.0, std::fabs(coefficients[k]));
            // Only coefficient k moves, while the derivative tree below is evaluated at the
            // unshifted values, the midpoint of the two.
            std::vector<double> up = coefficients, down = coefficients;
            up[k] += h;
            down[k] -= h;
            // Starting from NaN makes the checks fail if an evaluation leaves its output
            // unwritten.
            double fUp = NAN, fDown = NAN, symbolic = NAN;
            EvaluateTreeAtX(model.get(), x, up, &fUp);
            EvaluateTreeAtX(model.get(), x, down, &fDown);
            EvaluateTreeAtX(derivatives.trees[k], x, coefficients, &symbolic);
            const double numeric = (fUp - fDown) / (2 * h);
            // A value that is not finite means the model left its domain at this x, so the
            // comparison would say nothing about the derivative.
            ASSERT_TRUE(std::isfinite(numeric)) << c.equation << " x=" << x;
            EXPECT_NEAR(numeric, symbolic, 1e-6 * std::max(1.0, std::fabs(numeric)))
                << c.equation << " by coefficient " << k << " at x=" << x << (radians ? " radians" : " degrees");
        }
}

INSTANTIATE_TEST_SUITE_P(Models, DerivativeValues, ::testing::Combine(::testing::ValuesIn(kModels), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ModelCase, bool>>& info) {
                             // Combine varies its last parameter fastest and Bool() gives false
                             // first, so two consecutive indices share a model: index 13 becomes
                             // m6_radians. The divisor must match the number of angle modes, or
                             // names would repeat.
                             return "m" + std::to_string(info.index / 2) +
                                    (std::get<1>(info.param) ? "_radians" : "_degrees");
                         });
