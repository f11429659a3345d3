// The instruction lists of model trees against the trees themselves: random
// trees of every node code (operators, every function, coefficients, the
// variable, numbers, user parameters, column references, parentheses and
// unary minus, also with missing children) at values with NaN and the
// infinities, bit for bit, in both angle units, one tree at a time and many
// in one list.
#include "tests/evaluation/EvaluationTestSupport.h"

#include <cstring>
#include <functional>
#include <random>

#include "core/foundation/GTextUtils.h"
#include "core/math/GCompiledExpression.h"

namespace
{
uint64_t ValueBits(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The same bits; any NaN for a NaN: of two NaN operands the processor keeps
// the one the compiler put first, which the tree's own builds choose differently.
bool SameBits(double a, double b) { return (std::isnan(a) && std::isnan(b)) || ValueBits(a) == ValueBits(b); }

const double kTestValues[] = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 1.0, -1.0, 2.0, 0.5, -0.5, 3.0, -2.5, 90.0,
                            1e-300, -1e-300, 1e300, 1e-99, 1e99, 1.5e308};

// The document's user parameters, by name and value, while it lives.
class TestParameters
{
public:
    explicit TestParameters(std::vector<std::pair<cppstring, double>> parameters)
    {
        auto list = std::make_shared<std::vector<std::pair<cppstring, double>>>(std::move(parameters));
        GTreeDocumentLink link;
        link.userParameterCount = [list] { return list->size(); };
        link.userParameterName = [list](size_t i) { return (*list)[i].first; };
        link.userParameterValue = [list](size_t i) { return (*list)[i].second; };
        SetTreeDocumentLink(link);
    }
    ~TestParameters() { SetTreeDocumentLink(GTreeDocumentLink()); }
};

class RandomTreeMaker
{
public:
    explicit RandomTreeMaker(uint32_t seed) : fRandom(seed) {}

    double Number()
    {
        if (Chance(0.5))
            return kTestValues[Pick(sizeof kTestValues / sizeof kTestValues[0])];
        return std::uniform_real_distribution<double>(-4.0, 4.0)(fRandom);
    }

    // A tree of about the depth; nodes made as the parser and the symbolic
    // derivative make them, and now and then a broken one.
    GTreeNode* Make(int depth)
    {
        if (depth <= 0 || Chance(0.2))
            return Leaf();
        const uint32_t kind = Pick(100);
        if (kind < 35)
            return Node(int32_t(Pick(5)), {Make(depth - 1), Make(depth - 1)});   // + - * / ^
        if (kind < 70)
        {
            static const int32_t kModelFunctions[] = {kNodeSin,  kNodeCos,  kNodeTan,  kNodeExp,  kNodeLn,
                                                      kNodeLog,  kNodeAsin, kNodeAcos, kNodeAtan, kNodeSqrt,
                                                      kNodeSinh, kNodeCosh, kNodeTanh};
            return Node(kModelFunctions[Pick(13)], {Make(depth - 1)});
        }
        if (kind < 80)
            return Node(kNodeParentheses, {Make(depth - 1)});
        if (kind < 88)
            return Node(kNodeUnaryMinus, {Make(depth - 1)});
        if (kind < 94)
        {
            // Any other function, with its arguments: no model holds one.
            const int32_t code = kFirstFunctionNode + int32_t(Pick(uint32_t(kLastFunctionNode - kFirstFunctionNode + 1)));
            std::vector<GTreeNode*> children;
            for (int32_t i = 0; i < std::max(1, GetFunctionArgumentCount(code)); ++i)
                children.push_back(Make(depth - 2));
            return Node(code, children);
        }
        // Children missing: none, or fewer than the node reads.
        static const int32_t kShort[] = {kNodePlus, kNodeDivide, kNodePower, kNodeSqrt, kNodeParentheses,
                                         kNodeUnaryMinus, kNodeLn};
        const int32_t code = kShort[Pick(7)];
        if (Chance(0.5) && (code <= kNodePower))
            return Node(code, {Make(depth - 1)});
        return Node(code, {});
    }

    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(fRandom); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(fRandom) < p; }

private:
    GTreeNode* Leaf()
    {
        const uint32_t kind = Pick(100);
        if (kind < 30)
            return new GTreeNode(kNodeVariable, 0.0, "t");
        if (kind < 60)
        {
            const int32_t code = kNodeCoefficient1 + int32_t(Pick(kMaxCoefficients));
            return new GTreeNode(code, 0.0, std::string(1, char('A' + (code - kNodeCoefficient1))));
        }
        if (kind < 85)
            return new GTreeNode(kNodeNumber, Number(), "");
        if (kind < 95)
            // A user parameter: a number node named after it, with its value.
            return new GTreeNode(kNodeNumber, Number(), "z" + std::to_string(Pick(3)));
        // A column reference, as calculated columns write them.
        return NewColumnNode("!" + std::to_string(10 + Pick(3)) + ".");
    }
    static GTreeNode* Node(int32_t type, const std::vector<GTreeNode*>& children)
    {
        GTreeNode* node = new GTreeNode(type, 0.0, "");
        for (GTreeNode* child : children)
            AddChild(node, child);
        return node;
    }

    std::mt19937 fRandom;
};

class CompiledExpressionTest : public EvaluationTest
{
protected:
    ~CompiledExpressionTest() override
    {
        for (GTreeNode* tree : fTrees)
            DeleteTree(tree);
    }
    GTreeNode* Keep(GTreeNode* tree)
    {
        fTrees.push_back(tree);
        return tree;
    }

    // Every root of the list against its tree at the value and coefficients,
    // from a NaN preset and from a number, also when only the first few roots
    // are asked for (the others keep their preset), and the first root's
    // value alone; a description of the first mismatch.
    ::testing::AssertionResult SameAsTrees(const GCompiledExpression& compiled, const std::vector<const GTreeNode*>& roots,
                                           double x, const std::vector<double>& coefficients)
    {
        auto mismatch = [&](size_t i, const char* how, double preset, double expected, double got) {
            cppstring text;
            GetTreeAsString(roots[i], text, true, false, false, 0.0);
            return ::testing::AssertionFailure()
                   << "root " << i << " " << ConvertWideToUTF8(text) << " " << how << " at " << x << ", preset "
                   << preset << ": tree " << expected << " (" << std::hex << ValueBits(expected) << "), list " << got
                   << " (" << ValueBits(got) << std::dec << ")";
        };
        std::vector<size_t> asked = {roots.size(), 0, 1, roots.size() / 2};
        for (double preset : {kNaN, 12345.0})
            for (size_t count : asked)
            {
                count = std::min(count, roots.size());
                std::vector<double> results(roots.size(), preset);
                compiled.EvaluateAtX(x, coefficients.data(), coefficients.size(), results.data(), count);
                for (size_t i = 0; i < roots.size(); ++i)
                {
                    double expected = preset;
                    if (i < count)
                        EvaluateTreeAtX(roots[i], x, coefficients, &expected);
                    if (!SameBits(expected, results[i]))
                        return mismatch(i, i < count ? "asked for" : "not asked for", preset, expected, results[i]);
                }
            }
        if (!roots.empty())
        {
            double expected = kNaN;
            EvaluateTreeAtX(roots[0], x, coefficients, &expected);
            const double value = compiled.ValueAtX(x, coefficients.data(), coefficients.size());
            if (!SameBits(expected, value))
                return mismatch(0, "as the value alone", kNaN, expected, value);
        }
        return ::testing::AssertionSuccess();
    }

    // The same with the list at every point at once; from NaN (whatever
    // the results held, here -6) as the trees from a NaN preset.
    ::testing::AssertionResult SameAsTreesAtEach(const GCompiledExpression& compiled,
                                                 const std::vector<const GTreeNode*>& roots, const std::vector<double>& xs,
                                                 const std::vector<double>& coefficients)
    {
        for (int way = 0; way < 4; ++way)
        {
            const double preset = way == 0 ? kNaN : -6.0;
            const bool fromNaN = way >= 2;
            std::vector<double> results(roots.size() * xs.size(), preset);
            if (way == 3)
            {
                // Block by block, in the order of the points.
                struct Visited
                {
                    std::vector<double>* results;
                    size_t points, roots, next;
                    bool inOrder;
                } visited{&results, xs.size(), roots.size(), 0, true};
                const bool visits = compiled.VisitBlocksAtEachX(
                    xs.data(), xs.size(), coefficients.data(), coefficients.size(), SIZE_MAX,
                    [](void* context, size_t start, size_t m, const double* const* rows) {
                        auto& v = *static_cast<Visited*>(context);
                        v.inOrder &= start == v.next && m > 0 && m <= GCompiledExpression::kBlockPoints;
                        v.next = start + m;
                        for (size_t i = 0; i < v.roots; ++i)
                            std::copy(rows[i], rows[i] + m, v.results->data() + i * v.points + start);
                    },
                    &visited);
                const bool canVisit =
                    compiled.GetTreeFallbackCount() == 0 && roots.size() <= GCompiledExpression::kMostVisitedRoots;
                if (visits != canVisit)
                    return ::testing::AssertionFailure() << "visits " << visits << " with "
                                                         << compiled.GetTreeFallbackCount() << " trees";
                if (!visits)
                    continue;
                if (!visited.inOrder || visited.next != xs.size())
                    return ::testing::AssertionFailure() << "blocks out of order or missing";
            }
            else if (fromNaN)
                compiled.EvaluateAtEachXFromNaN(xs.data(), xs.size(), coefficients.data(), coefficients.size(),
                                                results.data());
            else
                compiled.EvaluateAtEachX(xs.data(), xs.size(), coefficients.data(), coefficients.size(),
                                         results.data());
            for (size_t i = 0; i < roots.size(); ++i)
                for (size_t j = 0; j < xs.size(); ++j)
                {
                    double expected = fromNaN ? kNaN : preset;
                    EvaluateTreeAtX(roots[i], xs[j], coefficients, &expected);
                    const double got = results[i * xs.size() + j];
                    if (!SameBits(expected, got))
                    {
                        cppstring text;
                        GetTreeAsString(roots[i], text, true, false, false, 0.0);
                        return ::testing::AssertionFailure() << "root " << i << " " << ConvertWideToUTF8(text)
                                                             << " at point " << j << " " << xs[j] << ", preset "
                                                             << preset << (fromNaN ? " from NaN" : "")
                                                             << (way == 3 ? " visited" : "") << ": tree "
                                                             << expected << ", list " << got;
                    }
                }
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<double> Coefficients(RandomTreeMaker& maker)
    {
        // Sometimes fewer than the tree reads: the rest are no number.
        std::vector<double> c(maker.Pick(kMaxCoefficients + 1));
        for (double& v : c)
            v = maker.Number();
        return c;
    }

    std::vector<GTreeNode*> fTrees;
};
}

TEST_F(CompiledExpressionTest, RandomTreesGiveTheTreesValuesBitForBit)
{
    RandomTreeMaker maker(20261218);
    size_t compared = 0, compiled = 0;
    for (int n = 0; n < 1500; ++n)
    {
        GTreeNode* tree = Keep(maker.Make(2 + int(maker.Pick(5))));
        const GCompiledExpression list({tree});
        compiled += list.GetTreeFallbackCount() == 0 ? 1 : 0;
        for (bool radians : {true, false})
        {
            ScopedAngleUnit unit(radians);
            const std::vector<double> coefficients = Coefficients(maker);
            std::vector<double> xs;
            for (int k = 0; k < 8; ++k)
            {
                xs.push_back(maker.Number());
                ASSERT_TRUE(SameAsTrees(list, {tree}, xs.back(), coefficients));
                ++compared;
            }
            ASSERT_TRUE(SameAsTreesAtEach(list, {tree}, xs, coefficients));
        }
    }
    // Most random trees are lists, not trees in disguise.
    EXPECT_GT(compiled, 600u) << compared;
}

TEST_F(CompiledExpressionTest, ManyTreesInOneListShareTheirPartsAndKeepTheirOwnResults)
{
    RandomTreeMaker maker(7);
    for (int n = 0; n < 300; ++n)
    {
        GTreeNode* a = Keep(maker.Make(4));
        // The same tree again, inside parentheses, and as part of a larger one.
        GTreeNode* inParentheses = Keep(new GTreeNode(kNodeParentheses, 0.0, ""));
        AddChild(inParentheses, CopyTree(inParentheses, a));
        GTreeNode* larger = Keep(new GTreeNode(kNodeTimes, 0.0, ""));
        AddChild(larger, CopyTree(larger, a));
        AddChild(larger, maker.Make(3));
        GTreeNode* b = Keep(maker.Make(5));
        const std::vector<const GTreeNode*> roots = {a, inParentheses, larger, b, a, nullptr};
        const GCompiledExpression list(roots);
        for (int k = 0; k < 10; ++k)
            ASSERT_TRUE(SameAsTrees(list, roots, maker.Number(), Coefficients(maker)));
        // More points than one block of the list holds.
        std::vector<double> xs;
        for (int k = 0; k < 70; ++k)
            xs.push_back(maker.Number());
        ASSERT_TRUE(SameAsTreesAtEach(list, roots, xs, Coefficients(maker)));
    }
}

TEST_F(CompiledExpressionTest, ParsedModelsWithParametersAndColumnsAsTheFitAndColumnsHaveThem)
{
    TestParameters parameters({{L"g", 9.81}, {L"big", kInf}, {L"none", kNaN}});
    const wchar_t* const kModels[] = {
        L"(A+B*t+C*t^2)/(1+D*t+E*t^2)", L"A*exp(-B*t)+C*exp(-D*t)+E*exp(-F*t)", L"A*exp(-B*t)+C",
        L"A*sin(B*t+C)+D", L"A*t^z0+z1", L"-(t-z2)^2/A", L"ln(t)/sqrt(t-1)+log(A)", L"asin(t)+acos(A*t)+atan(t)",
        L"(1/t)", L"1/t", L"t^-1", L"(-8)^(1/3)+t", L"cosh(t)-sinh(t)*tanh(A)", L"2^1024*t", L"abs(t)+A",
        L"!11.*t", L"A*t+!12.", L"tan(t)^2", L"-(10^400)", L"0^-1"};
    RandomTreeMaker maker(3);
    for (const wchar_t* model : kModels)
    {
        TreePtr tree = ParseModel(model);
        ASSERT_NE(tree, nullptr);
        // The model with its partial derivatives, as a fit evaluates it.
        std::vector<GTreeNode*> nodes, derivatives;
        CollectCoefficientNodes(tree.get(), &nodes);
        for (GTreeNode* node : nodes)
        {
            std::vector<GTreeNode*> occurrences, parts;
            CollectNodesOfType(node->type, tree.get(), &occurrences);
            DifferentiateTree(tree.get(), occurrences, &parts);
            for (GTreeNode* part : parts)
                derivatives.push_back(Keep(part));
        }
        std::vector<const GTreeNode*> roots = {tree.get()};
        roots.insert(roots.end(), derivatives.begin(), derivatives.end());
        const GCompiledExpression list(roots);
        for (bool radians : {true, false})
        {
            ScopedAngleUnit unit(radians);
            for (double x : kTestValues)
                ASSERT_TRUE(SameAsTrees(list, roots, x, {1.5, -0.25, 2.0, 0.5, 3.0, -1.0})) << ConvertWideToUTF8(model);
            for (int k = 0; k < 20; ++k)
                ASSERT_TRUE(SameAsTrees(list, roots, maker.Number(), Coefficients(maker))) << ConvertWideToUTF8(model);
            const std::vector<double> xs(std::begin(kTestValues), std::end(kTestValues));
            ASSERT_TRUE(SameAsTreesAtEach(list, roots, xs, {1.5, -0.25, 2.0, 0.5, 3.0, -1.0}))
                << ConvertWideToUTF8(model);
        }
    }
}

TEST_F(CompiledExpressionTest, AFailingRootLeavesItsResultAndParenthesesMakeItNaN)
{
    TreePtr divide = ParseModel(L"A/t");
    TreePtr wrapped = ParseModel(L"(A/t)");
    TreePtr once = ParseModel(L"1*(A/t)");
    const GCompiledExpression list({divide.get(), wrapped.get(), nullptr, once.get()});
    const double coefficients[] = {1.0};
    double results[] = {7.0, 7.0, 7.0, 7.0};
    list.EvaluateAtX(0.0, coefficients, 1, results);
    EXPECT_EQ(7.0, results[0]);
    EXPECT_TRUE(std::isnan(results[1]));
    EXPECT_EQ(7.0, results[2]);
    EXPECT_TRUE(std::isnan(results[3]));
    const double at[] = {0.0, 4.0};
    double each[] = {7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0};
    list.EvaluateAtEachX(at, 2, coefficients, 1, each);
    EXPECT_EQ(7.0, each[0]);
    EXPECT_EQ(0.25, each[1]);
    EXPECT_TRUE(std::isnan(each[2]));
    EXPECT_EQ(0.25, each[3]);
    EXPECT_EQ(7.0, each[4]);
    EXPECT_TRUE(std::isnan(each[6]));
    // From NaN the failing root and the missing one are NaN whatever was there.
    std::fill(std::begin(each), std::end(each), 7.0);
    list.EvaluateAtEachXFromNaN(at, 2, coefficients, 1, each);
    EXPECT_TRUE(std::isnan(each[0]));
    EXPECT_EQ(0.25, each[1]);
    EXPECT_TRUE(std::isnan(each[2]));
    EXPECT_EQ(0.25, each[3]);
    EXPECT_TRUE(std::isnan(each[4]));
    EXPECT_TRUE(std::isnan(each[5]));
    EXPECT_TRUE(std::isnan(each[6]));
    EXPECT_EQ(0.25, each[7]);
    list.EvaluateAtX(4.0, coefficients, 1, results);
    EXPECT_EQ(0.25, results[0]);
    EXPECT_EQ(0.25, results[1]);
    EXPECT_EQ(0.25, results[3]);
}

TEST_F(CompiledExpressionTest, SquaresAreTheRoundedProductAlsoWherePowRoundsOtherwise)
{
    // Squares of 27-bit numbers lie on or near the middle between two
    // doubles, where pow and the plain product part: the list and the tree
    // give the product, rounded once.
    TreePtr square = ParseModel(L"t^2");
    TreePtr scaled = ParseModel(L"A*(t-1)^2");
    const std::vector<const GTreeNode*> roots = {square.get(), scaled.get()};
    const GCompiledExpression list(roots);
    std::mt19937_64 random(11);
    size_t products = 0;
    std::vector<double> xs;
    // Read at run time: with a constant 2 the optimizer turns pow into the
    // product, and no case would part them.
    volatile double two = 2.0;
    for (int i = 0; i < 200000; ++i)
    {
        const double mantissa = double((random() >> 37) | (uint64_t(1) << 26));
        const double x = std::ldexp(i % 2 == 0 ? mantissa : -mantissa, int(random() % 240) - 120);
        products += std::pow(x, two) != x * x ? 1 : 0;
        ASSERT_TRUE(SameAsTrees(list, roots, x, {0.75}));
        const double c = 0.75;
        ASSERT_EQ(LimitValueMagnitude(x * x), list.ValueAtX(x, &c, 1)) << x;
        xs.push_back(x);
    }
    ASSERT_TRUE(SameAsTreesAtEach(list, roots, xs, {0.75}));
    for (double x : kTestValues)
        ASSERT_TRUE(SameAsTrees(list, roots, x, {0.75}));
    EXPECT_GT(products, 1000u) << "the cases where the product is not pow's value";
}

// Sums and differences of products, the products read once or more and
// standing as roots themselves: each order of the operands, at values where
// the roundings, infinities and NaNs tell a product inside a sum from the
// sum of a rounded product.
TEST_F(CompiledExpressionTest, ProductsInsideSumsAndDifferencesGiveTheTreesValues)
{
    std::mt19937 random(41);
    auto pick = [&random](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    std::function<GTreeNode*(int)> make = [&](int depth) -> GTreeNode* {
        if (depth <= 0 || pick(6) == 0)
        {
            const uint32_t kind = pick(3);
            if (kind == 0)
                return new GTreeNode(kNodeVariable, 0.0, "t");
            if (kind == 1)
            {
                const int32_t code = kNodeCoefficient1 + int32_t(pick(kMaxCoefficients));
                return new GTreeNode(code, 0.0, std::string(1, char('A' + (code - kNodeCoefficient1))));
            }
            return new GTreeNode(kNodeNumber, kTestValues[pick(sizeof kTestValues / sizeof kTestValues[0])], "");
        }
        static const int32_t kOps[] = {kNodePlus, kNodeMinus, kNodeTimes, kNodeTimes};
        GTreeNode* node = new GTreeNode(kOps[pick(4)], 0.0, "");
        AddChild(node, make(depth - 1));
        AddChild(node, make(depth - 1));
        return node;
    };
    for (int n = 0; n < 400; ++n)
    {
        GTreeNode* product = Keep(new GTreeNode(kNodeTimes, 0.0, ""));
        AddChild(product, make(2));
        AddChild(product, make(2));
        // The product to the right and to the left of a sum and a difference.
        std::vector<const GTreeNode*> roots;
        for (int32_t op : {kNodePlus, kNodeMinus})
            for (bool left : {false, true})
            {
                GTreeNode* node = Keep(new GTreeNode(op, 0.0, ""));
                GTreeNode* other = make(3);
                AddChild(node, left ? CopyTree(node, product) : other);
                AddChild(node, left ? other : CopyTree(node, product));
                roots.push_back(node);
            }
        const GCompiledExpression one({roots[n % 4]});
        const GCompiledExpression shared({roots[0], roots[1], roots[2], roots[3]});
        const GCompiledExpression withProduct({roots[n % 4], product});
        GTreeNode* deep = Keep(make(6));
        const GCompiledExpression alone({deep});
        std::vector<double> xs;
        for (int k = 0; k < 12; ++k)
        {
            std::vector<double> c(kMaxCoefficients);
            for (double& v : c)
                v = pick(2) == 0 ? kTestValues[pick(sizeof kTestValues / sizeof kTestValues[0])]
                                 : std::uniform_real_distribution<double>(-3.0, 3.0)(random);
            const double x = pick(2) == 0 ? kTestValues[pick(sizeof kTestValues / sizeof kTestValues[0])]
                                          : std::uniform_real_distribution<double>(-1e3, 1e3)(random);
            ASSERT_TRUE(SameAsTrees(one, {roots[n % 4]}, x, c));
            ASSERT_TRUE(SameAsTrees(shared, roots, x, c));
            ASSERT_TRUE(SameAsTrees(withProduct, {roots[n % 4], product}, x, c));
            ASSERT_TRUE(SameAsTrees(alone, {deep}, x, c));
            xs.push_back(x);
        }
        // Every point at once, over more than one block.
        while (xs.size() < 70)
            xs.push_back(std::uniform_real_distribution<double>(-50.0, 50.0)(random));
        const std::vector<double> c = {1.5, -0.25, 2.0, kInf, 3.0, 1e-300};
        ASSERT_TRUE(SameAsTreesAtEach(shared, roots, xs, c));
        ASSERT_TRUE(SameAsTreesAtEach(withProduct, {roots[n % 4], product}, xs, c));
        ASSERT_TRUE(SameAsTreesAtEach(alone, {deep}, xs, c));
    }
}

// The block loops take two points at a time and the rest one by one:
// quotients by zero among others, squares on the middle between two doubles
// in the first, the second or both places of a pair, and failing roots keeping their preset,
// at every count of points over one block and a bit.
TEST_F(CompiledExpressionTest, PairsOfPointsAndTheLastOneGiveTheTreesValues)
{
    TreePtr quotient = ParseModel(L"A/t");
    TreePtr squares = ParseModel(L"t^2/(t-B)");
    TreePtr shifted = ParseModel(L"(t-1)^2+A*t^2");
    const std::vector<const GTreeNode*> roots = {quotient.get(), squares.get(), shifted.get()};
    const GCompiledExpression list(roots);
    std::mt19937_64 random(42);
    for (size_t n = 1; n <= 131; ++n)
    {
        std::vector<double> xs;
        for (size_t j = 0; j < n; ++j)
        {
            const uint64_t kind = random() % 6;
            if (kind == 0)
                xs.push_back(j % 3 == 0 ? 0.0 : 2.0);
            else if (kind == 1)
                xs.push_back(kTestValues[random() % (sizeof kTestValues / sizeof kTestValues[0])]);
            else if (kind == 2)
                // A 27-bit number: its square lies near the middle between two doubles.
                xs.push_back(std::ldexp(double((random() >> 37) | (uint64_t(1) << 26)), int(random() % 60) - 30));
            else
                xs.push_back(std::uniform_real_distribution<double>(-80.0, 80.0)(random));
        }
        ASSERT_TRUE(SameAsTreesAtEach(list, roots, xs, {1.25, 2.0})) << n;
        ASSERT_TRUE(SameAsTreesAtEach(list, roots, xs, {0.0, kNaN})) << n;
    }
}

// What depends on the variable alone is kept from one call to the next on
// the same points: other points of the same count, another list between
// two calls, new coefficients and the other angle unit all give the trees'
// values again.
TEST_F(CompiledExpressionTest, PartsOfTheVariableAloneFollowThePointsTheListAndTheAngleUnit)
{
    TreePtr rational = ParseModel(L"(A+B*t+C*t^2)/(1+D*t+E*t^2)");
    TreePtr angles = ParseModel(L"A*sin(2*t)^2+(-1*t)*exp(-t^2)");
    const std::vector<const GTreeNode*> first = {rational.get()};
    const std::vector<const GTreeNode*> second = {angles.get(), rational.get()};
    const GCompiledExpression one(first);
    const GCompiledExpression two(second);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-9.0, 9.0);
    std::vector<double> xs(70), others(70);
    for (size_t j = 0; j < xs.size(); ++j)
    {
        xs[j] = spread(random);
        others[j] = spread(random);
    }
    others[3] = kNaN;
    const std::vector<double> c1 = {1.5, -0.25, 0.125, -0.5, 0.0625};
    const std::vector<double> c2 = {-2.0, 0.75, 3.0, 0.25, -0.125};
    for (bool radians : {true, false, true})
    {
        ScopedAngleUnit unit(radians);
        // The points the last unit's last call had.
        ASSERT_TRUE(SameAsTreesAtEach(two, second, xs, c1));
        ASSERT_TRUE(SameAsTreesAtEach(one, first, xs, c1));
        ASSERT_TRUE(SameAsTreesAtEach(one, first, xs, c2));
        ASSERT_TRUE(SameAsTreesAtEach(one, first, others, c2));
        ASSERT_TRUE(SameAsTreesAtEach(two, second, others, c1));
        ASSERT_TRUE(SameAsTreesAtEach(one, first, others, c1));
        // A copy of the list and fewer points.
        const GCompiledExpression copy = two;
        ASSERT_TRUE(SameAsTreesAtEach(copy, second, xs, c2));
        ASSERT_TRUE(SameAsTreesAtEach(copy, second, std::vector<double>(xs.begin(), xs.begin() + 65), c2));
        ASSERT_TRUE(SameAsTreesAtEach(two, second, xs, c2));
        ASSERT_TRUE(SameAsTreesAtEach(two, second, xs, c1));
    }
}

// Squares of bases near the edges of the limits (2^-164 and 2^163), of
// mantissas on both sides of the one whose square reaches 2^105 and at the
// ends of their binade, and of random ones, give the tree's values.
TEST_F(CompiledExpressionTest, SquaresNearTheLimitsGiveTheTreesValues)
{
    TreePtr square = ParseModel(L"t^2");
    TreePtr sum = ParseModel(L"A+B*t+C*t^2+D*t^2");
    const std::vector<const GTreeNode*> roots = {square.get(), sum.get()};
    const GCompiledExpression list(roots);
    std::mt19937_64 random(99);
    const uint64_t kMantissas[] = {uint64_t(1) << 52, (uint64_t(1) << 52) + 1, 6369051672525772ull,
                                   6369051672525773ull, 6369051672525774ull, (uint64_t(1) << 53) - 1};
    for (int e = -170; e <= 170; ++e)
    {
        if (e > -160 && e < 160 && e % 17 != 0)
            continue;
        std::vector<uint64_t> mantissas(std::begin(kMantissas), std::end(kMantissas));
        for (int k = 0; k < 40; ++k)
            mantissas.push_back((random() >> 11) | (uint64_t(1) << 52));
        for (uint64_t m : mantissas)
            for (double sign : {1.0, -1.0})
            {
                const double x = sign * std::ldexp(double(m), e - 52);
                ASSERT_TRUE(SameAsTrees(list, roots, x, {0.5, -1.25, 3.0, 1e-3})) << e << " " << m;
            }
    }
    for (double x : {0x1p-1074, 0x1p-1022, 0x1p-165, 0x1p-164, 0x1p163, 0x1p164, 1.5e308})
        ASSERT_TRUE(SameAsTrees(list, roots, x, {0.5, -1.25, 3.0, 1e-3})) << x;
}

// At one point the value of the instruction before is read from a register
// wherever it stands as an operand: each place of every kind of instruction,
// with each model alone and a row of them in one list (where shared parts
// read their slots), and each way a result is kept: right after its own
// instruction or later, quotients, checked roots, plain ones, the variable,
// a coefficient or a number as the root, a root that always fails, an empty
// root and roots evaluated as trees before and after the others.
TEST_F(CompiledExpressionTest, TheValueBeforeInEveryPlaceOfEveryInstructionGivesTheTreesValues)
{
    const std::vector<std::vector<const wchar_t*>> kRows = {
        {L"exp(t)+A", L"A+exp(t)", L"exp(t)-A", L"A-exp(t)", L"exp(t)*A", L"A*exp(t)", L"exp(t)/A", L"A/exp(t)"},
        {L"(t+A)^2", L"-exp(t)", L"exp(exp(t))", L"cos(exp(t))", L"(t+1)^B", L"(t-1)^2/t"},
        {L"exp(t)+A*B", L"A+exp(t)*B", L"A+B*exp(t)", L"exp(t)-A*B", L"A-exp(t)*B", L"A-B*exp(t)"},
        {L"A*B+exp(t)", L"exp(t)*A+B", L"A*exp(t)+B", L"A*B-exp(t)", L"exp(t)*A-B", L"A*exp(t)-B"},
        {L"(t+1)+A*t+B*t", L"A+exp(t)*B+C*t", L"A+B*exp(t)+C*t", L"A+B*t+exp(t)*C", L"A+B*t+C*exp(t)"},
        {L"A/t", L"t/A", L"sqrt(t-A)", L"ln(A*t)", L"t^A", L"asin(t)", L"acos(A)", L"log(t)"},
        {L"t", L"B", L"2", L"t/0", L"abs(t)", L"A/t", L"(t/A)"},
        {L"abs(t)/A", L"A/t", L"t^0.5", L"sqrt(A)"},
    };
    const std::vector<std::vector<double>> kCoefficients = {
        {1.5, -0.25, 2.0, 0.5, 3.0, -1.0}, {0.0, 0.0, 0.0}, {kNaN, 2.0, kNaN}, {kInf, -kInf, 1e300}, {0.75}, {}};
    std::vector<TreePtr> trees;
    for (const std::vector<const wchar_t*>& row : kRows)
    {
        std::vector<const GTreeNode*> roots;
        for (const wchar_t* model : row)
        {
            trees.push_back(ParseModel(model));
            ASSERT_NE(trees.back(), nullptr) << ConvertWideToUTF8(model);
            roots.push_back(trees.back().get());
        }
        std::vector<const GTreeNode*> withEmpty = roots;
        withEmpty.insert(withEmpty.begin() + 1, nullptr);
        const GCompiledExpression together(withEmpty);
        std::vector<GCompiledExpression> alone;
        for (const GTreeNode* root : roots)
            alone.emplace_back(std::vector<const GTreeNode*>{root});
        for (bool radians : {true, false})
        {
            ScopedAngleUnit unit(radians);
            for (const std::vector<double>& c : kCoefficients)
                for (double x : kTestValues)
                {
                    ASSERT_TRUE(SameAsTrees(together, withEmpty, x, c));
                    for (size_t i = 0; i < roots.size(); ++i)
                        ASSERT_TRUE(SameAsTrees(alone[i], {roots[i]}, x, c));
                }
        }
    }
    // A list of no roots gives NaN and writes nothing.
    const GCompiledExpression none;
    const double c[] = {1.0};
    double result = 7.0;
    none.EvaluateAtX(2.0, c, 1, &result);
    EXPECT_EQ(7.0, result);
    EXPECT_TRUE(std::isnan(none.ValueAtX(2.0, c, 1)));
    EXPECT_TRUE(std::isnan(GCompiledExpression(std::vector<const GTreeNode*>()).ValueAtX(2.0, c, 1)));
}
