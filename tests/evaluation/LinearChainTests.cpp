// Equations that apply constants to x one after another evaluate as their
// chain exactly as their tree does; any other equation is no chain.
#include "tests/evaluation/EvaluationTestSupport.h"

#include "core/math/GLinearChain.h"
#include "core/resources/GUnitConversions.h"

namespace
{
// Two routes to the same number are compared here: a chain built from a parsed equation, and a
// walk over the equation's tree. Accepted equations must agree at each sample input, down to the
// sign of a zero, and refused ones must leave the chain invalid. The last test applies the
// comparison to the shipped unit conversions, whose chains and trees already exist.
class LinearChainTest : public EvaluationTest
{
protected:
    static double ByTree(const GTreeNode* tree, double x)
    {
        // A root that fails leaves the result untouched, so such an evaluation returns x itself.
        double result = x;
        EvaluateTreeAtX(tree, x, {}, &result);
        return result;
    }
    static std::vector<double> Xs()
    {
        // Both zeros expose a lost sign; 1e300 and the infinities lie far beyond the 1e99 to which
        // the evaluator limits results.
        return {0.0, -0.0, 1.0, -1.0, 0.1, 23.7, -40.0, 32.0, 100.0, 273.15, 1e-9, -3.3e7, 1e300, -kInf, kInf};
    }
};

// The same double, the sign of a zero included.
bool SameDouble(double a, double b)
{
    // NaN compares unequal to itself and 0.0 equals -0.0, so each needs its own test.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST_F(LinearChainTest, AChainGivesTheTreesValueBitForBit)
{
    // Constants may stand on either side or be subexpressions: the last equation takes x = 1
    // through 2, 3 and 9 to 7.
    const wchar_t* equations[] = {L"x",         L"x*9/5+32",       L"(x-32)*5/9",   L"(x-273.15)*9/5+32",
                                  L"x/0.3048",  L"32+x*1.8",       L"100-x",        L"-(x+2)*3",
                                  L"2*(3-x)/7", L"x*(5/9)",        L"(x)/(2+3)",    L"-x",
                                  L"3*x-4*2",   L"((x*2)+1)*3-4/2"};
    for (const wchar_t* equation : equations)
    {
        TreePtr tree = Parse(equation);
        ASSERT_NE(tree, nullptr);
        GLinearChain chain;
        ASSERT_TRUE(chain.Build(tree.get())) << ConvertWideToUTF8(equation);
        for (double x : Xs())
            EXPECT_TRUE(SameDouble(chain.Evaluate(x), ByTree(tree.get(), x)))
                << ConvertWideToUTF8(equation) << " at " << x << ": " << chain.Evaluate(x) << " vs "
                << ByTree(tree.get(), x);
    }
}

TEST_F(LinearChainTest, OtherEquationsAreNoChain)
{
    // Refused are a repeated x, x as divisor or function argument, a zero divisor even when
    // computed as 3-3, and an equation without x.
    const wchar_t* equations[] = {L"x*x",  L"x^2",     L"sin(x)", L"2/x",     L"x/0",  L"x/(3-3)",
                                  L"x+x",  L"ln(x)+1", L"5",      L"abs(x)*2"};
    for (const wchar_t* equation : equations)
    {
        TreePtr tree = Parse(equation);
        ASSERT_NE(tree, nullptr);
        GLinearChain chain;
        EXPECT_FALSE(chain.Build(tree.get())) << ConvertWideToUTF8(equation);
        EXPECT_FALSE(chain.IsValid());
    }
}

TEST_F(LinearChainTest, EveryShippedConversionThatChainsAgreesWithItsTree)
{
    size_t chained = 0;
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
        for (const GUnitConversion& conversion : group.Conversions)
        {
            if (!conversion.Chain.IsValid())
                continue;
            ++chained;
            for (double x : Xs())
                EXPECT_TRUE(SameDouble(conversion.Chain.Evaluate(x), ByTree(conversion.Tree, x)))
                    << ConvertWideToUTF8(conversion.Equation) << " at " << x;
        }
    // Without this count the test would pass even if no conversion had a valid chain.
    EXPECT_GT(chained, 0u) << "the temperature and length conversions are chains";
}
}   // namespace
