// step, stepColumnBased, constant and the random columns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/math/GMathEngine.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{

// Draws from the list in turn while it lives.
class ScriptedRandom
{
public:
    // The list must not be empty, since its size is the divisor that makes the draws start over.
    // The position is held by a shared pointer, so copies of the hook go on from the same place
    // and do not restart the list.
    explicit ScriptedRandom(std::vector<int32_t> draws)
    {
        auto list = std::make_shared<std::vector<int32_t>>(std::move(draws));
        auto next = std::make_shared<size_t>(0);
        SetRandomHook([list, next] { return (*list)[(*next)++ % list->size()]; });
    }
    // Sets an empty hook and not the one that was there before, so two of these objects must not
    // overlap.
    ~ScriptedRandom() { SetRandomHook(GRandomHook()); }
};

class Sequences : public BuiltinTest
{
protected:
    ScopedAppBrain fBrain;
};

// The count stays a full value because it may be a number or a column, whose length then counts.
GTreeValue Step(double start, double increment, GTreeValue count, double first, double gap)
{
    return Call(kNodeStep, {Number(start), Number(increment), std::move(count), Number(first), Number(gap)});
}
}

TEST_F(Sequences, StepWithEmptyRows)
{
    // In doubles 3 * 0.1 is 0.30000000000000004, so the exact comparison with 0.3 passes only if
    // the built-in rounds its products.
    GTreeValue r = Step(0, 0.1, Number(5), 1, 0);
    EXPECT_FALSE(r.scalar);
    // Each value is the double nearest the decimal, whatever k * 0.1 carries.
    EXPECT_EQ((std::vector<double>{0, 0.1, 0.2, 0.3, 0.4}), r.values);
    // Starting at row 3 leaves two empty rows, and a gap of 1 puts an empty row after each value,
    // the last included: 2 + 3 * 2 = 8 rows.
    EXPECT_TRUE(ColumnsNear({N, N, 1, N, 3, N, 5, N}, Step(1, 2, Number(3), 3, 1).values, 0));
    // The four nines are not read as a count. Only the length of the column matters.
    EXPECT_EQ(4u, Step(5, 1, Column({9, 9, 9, 9}), 1, 0).values.size());
    // Fractions go different ways. The count 2.7 falls to 2, while the start 1.5 rises to row 2
    // and the gap 1.2 to two empty rows, so the length is 1 + 2 * 3 = 7.
    EXPECT_TRUE(ColumnsNear({N, 1, N, N, 0.5, N, N}, Step(1, -0.5, Number(2.7), 1.5, 1.2).values, 0));
    // A NaN count makes no values, NaN rows make no empty rows.
    EXPECT_TRUE(ColumnsNear({N, N}, Step(1, 1, Number(N), 3, 0).values, 0));
    EXPECT_EQ((std::vector<double>{2, 3}), Step(2, 1, Number(2), N, N).values);
    EXPECT_TRUE(Error().empty());
    // Many decimals: 0.7 + k * 0.1 rounded to the places of both.
    r = Step(0.7, 0.1, Number(4), 1, 0);
    // Plain doubles give 0.7 + 0.1 = 0.7999999999999999, which the rounding to one decimal
    // repairs.
    EXPECT_EQ((std::vector<double>{0.7, 0.8, 0.9, 1.0}), r.values);
    // Negative values round like their magnitudes.
    r = Step(-0.05, -0.1, Number(4), 1, 0);
    EXPECT_EQ((std::vector<double>{-0.05, -0.15, -0.25, -0.35}), r.values);
    // Doubles near 1e15 are 0.125 apart, so these quarters are exact. Scaling by 100 to round to
    // two decimals would pass 2^53 and could lose them, so large values must come through
    // unchanged.
    r = Step(1e15, 0.25, Number(3), 1, 0);
    EXPECT_EQ((std::vector<double>{1e15, 1e15 + 0.25, 1e15 + 0.5}), r.values);
}

TEST_F(Sequences, StepArgumentChecks)
{
    struct Case
    {
        std::vector<GTreeValue> arguments;
        const wchar_t* kind;
        const wchar_t* ordinal;
    };
    // Each case has one bad argument, and the message must name its position. A column as the
    // fourth or fifth argument gets the message about its range and not the one about a number. In
    // the last case both the count and the gap are under the cap, but 1000 * 1001 = 1001000 rows
    // are not, and the gap is blamed.
    const Case cases[] = {
        {{Column({1}), Number(1), Number(5), Number(1), Number(0)}, L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_FIRST"},
        {{Number(1), Column({1}), Number(5), Number(1), Number(0)},
         L"IDSX_ARGUMENT_SHOULD_BE_REAL",
         L"IDSX_SECOND_NUM"},
        {{Number(1), Number(0), Number(5), Number(1), Number(0)}, L"IDSX_ARGUMENT_CANNOT_BE_ZERO", L"IDSX_SECOND_NUM"},
        {{Number(1), Number(1), Number(0), Number(1), Number(0)}, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", L"IDSX_THIRD"},
        {{Number(1), Number(1), Number(5), Number(0), Number(0)}, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", L"IDSX_FOURTH"},
        {{Number(1), Number(1), Number(5), Column({1}), Number(0)},
         L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE",
         L"IDSX_FOURTH"},
        {{Number(1), Number(1), Number(5), Number(1), Number(-1)}, L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", L"IDSX_FIFTH"},
        {{Number(1), Number(1), Number(5), Number(1), Column({})}, L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", L"IDSX_FIFTH"},
        // The 1000000-row cap: the count, the leading rows, the rows with gaps.
        {{Number(1), Number(1), Number(1000001), Number(1), Number(0)}, L"IDSX_ARGUMENT_TOO_LARGE", L"IDSX_THIRD"},
        {{Number(1), Number(1), Number(5), Number(2e6), Number(0)}, L"IDSX_ARGUMENT_TOO_LARGE", L"IDSX_FOURTH"},
        {{Number(1), Number(1), Number(1000), Number(1), Number(1000)}, L"IDSX_ARGUMENT_TOO_LARGE", L"IDSX_FIFTH"},
    };
    for (const Case& c : cases)
    {
        // Some neighbouring cases expect the same message, so without clearing, an old text could
        // satisfy a case that left none.
        gEvaluationErrorText.clear();
        GTreeValue r = Call(kNodeStep, c.arguments);
        EXPECT_TRUE(r.scalar && std::isnan(r.number));
        EXPECT_EQ(Message(c.kind, c.ordinal, L"IDSX_step"), Error());
    }
    // Exactly at the cap is fine.
    EXPECT_EQ(1000000u, Step(0, 1, Number(1000000), 1, 0).values.size());
    // The same five values through the entry that column generation uses.
    GTreeValue r = tv_step(Number(3), Number(2), Number(3), Number(2), Number(0));
    // Start 3, increment 2, three values from row 2 without gaps: one empty row, then 3, 5 and 7.
    EXPECT_TRUE(ColumnsNear({N, 3, 5, 7}, r.values, 0));
}

TEST_F(Sequences, StepColumnBasedFollowsTheUsableRows)
{
    // The second row is missing, so the usable rows are at indices 0, 2, 3, 4 and 5. The first row
    // and the gaps are counted among these. With call(2, 1) the value 10 goes to index 2, index 3
    // is skipped and 15 goes to index 4. With call(9, 0) there are too few usable rows, so the
    // column is all NaN but keeps its length.
    const std::vector<double> r = {4, N, 7, 8, 9, 10};
    auto call = [&](double first, double between, double start = 10, double increment = 5) {
        return Call(kNodeStepColumnBased,
                    {Column(r), Number(start), Number(increment), Number(first), Number(between)});
    };
    EXPECT_TRUE(ColumnsNear({N, N, 10, N, 15, N}, call(2, 1).values, 0));
    EXPECT_TRUE(ColumnsNear({10, N, 15, 20, 25, 30}, call(1, 0).values, 0));
    EXPECT_TRUE(ColumnsNear({N, N, N, N, N, N}, call(9, 0).values, 0));
    EXPECT_TRUE(ColumnsNear({0.1, N, 0.2, 0.3, 0.4, 0.5}, call(1, 0, 0.1, 0.1).values, 0));
    // A column as the first usable row stands for the first one.
    GTreeValue c = Call(kNodeStepColumnBased, {Column(r), Number(1), Number(1), Column({5, 5}), Number(2)});
    // The first value stands at index 0. Two usable rows, 2 and 3, are skipped, so the second
    // value stands at index 4.
    EXPECT_TRUE(ColumnsNear({1, N, N, N, 2, N}, c.values, 0));
    EXPECT_TRUE(Error().empty());

    Call(kNodeStepColumnBased, {Number(1), Number(1), Number(1), Number(1), Number(0)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", L"IDSX_stepColumnBased"), Error());
    // The reference column comes first here, so the increment is the third argument, where in step
    // it is the second.
    call(1, 0, 10, 0);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_CANNOT_BE_ZERO", L"IDSX_THIRD", L"IDSX_stepColumnBased"), Error());
    call(0, 0);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", L"IDSX_FOURTH", L"IDSX_stepColumnBased"), Error());
    call(1, -2);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", L"IDSX_FIFTH", L"IDSX_stepColumnBased"), Error());
}

TEST_F(Sequences, ConstantCopies)
{
    EXPECT_EQ((std::vector<double>{2.5, 2.5, 2.5}), Call(kNodeConstant, {Number(2.5), Number(3)}).values);
    EXPECT_EQ(2u, Call(kNodeConstant, {Number(1), Number(2.9)}).values.size());
    // A column gives its length as the count even when all its rows are NaN.
    EXPECT_EQ(4u, Call(kNodeConstant, {Number(1), Column({N, N, N, N})}).values.size());
    // A count below one gives an empty column and no message, whereas step refuses a count of
    // zero.
    for (double count : {0.5, 0.0, -3.0, double(N)})
    {
        GTreeValue r = Call(kNodeConstant, {Number(1), Number(count)});
        EXPECT_FALSE(r.scalar) << count;
        EXPECT_TRUE(r.values.empty()) << count;
    }
    EXPECT_TRUE(Error().empty());
    Call(kNodeConstant, {Column({1}), Number(2)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_FIRST", L"IDSX_constant"), Error());
    GTreeValue r = Call(kNodeConstant, {Number(1), Number(1e6 + 1)});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_TOO_LARGE", L"IDSX_SECOND_NUM", L"IDSX_constant"), Error());
}

TEST_F(Sequences, RandomIntegersFromTheSeededSource)
{
    // The range 1 to 6 has six numbers. Draw 5 gives 1 + 5 = 6, draw 6 wraps to 1, 2147483647
    // leaves a remainder of 1 and gives 2, and 17 leaves 5 and gives 6. After these six draws the
    // list starts again, so the next call gets 0 and 1.
    ScriptedRandom random({0, 1, 5, 6, 2147483647, 17});
    // lo + draw mod (hi - lo + 1).
    EXPECT_EQ((std::vector<double>{1, 2, 6, 1, 2, 6}), Call(kNodeRandInt, {Number(1), Number(6), Number(6)}).values);
    // Floors of the bounds, in either order.
    EXPECT_EQ((std::vector<double>{1, 2}), Call(kNodeRandInt, {Number(6.7), Number(1.2), Number(2)}).values);
    EXPECT_EQ((std::vector<double>{3, 3, 3, 3}), Call(kNodeRandInt, {Number(3), Number(3), Number(4)}).values);
    // The floor of -4.5 is -5, so both bounds are equal and the draw does not matter. Cutting
    // toward zero would give -4 and a range of two numbers.
    EXPECT_EQ((std::vector<double>{-5}), Call(kNodeRandInt, {Number(-4.5), Number(-5), Number(1)}).values);
    EXPECT_TRUE(Error().empty());
}

TEST_F(Sequences, RandomIntegersOverTheWholeIntegerRange)
{
    // The range does not overflow 32 bits: two draws make one number.
    ScriptedRandom random({2147483647, 2147483647, 0, 0});
    // The range holds 2^32 integers, more than the 2^31 values of one draw, so the four draws make
    // just two numbers.
    GTreeValue r = Call(kNodeRandInt, {Number(-2147483648.0), Number(2147483647.0), Number(2)});
    ASSERT_EQ(2u, r.values.size());
    // (2^31 - 1) * 2^31 + 2^31 - 1 = 2^62 - 1, mod 2^32 = 2^32 - 1.
    EXPECT_EQ(2147483647.0, r.values[0]);
    // The pair of zero draws gives an offset of 0, which is the lower bound itself.
    EXPECT_EQ(-2147483648.0, r.values[1]);
    // Bounds that are not finite are refused.
    GTreeValue bad = Call(kNodeRandInt, {Number(INFINITY), Number(1), Number(2)});
    EXPECT_TRUE(bad.scalar && std::isnan(bad.number));
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_FINITE", L"IDSX_FIRST", L"IDSX_randInt"), Error());
    Call(kNodeRandInt, {Number(1), Number(N), Number(2)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_FINITE", L"IDSX_SECOND_NUM", L"IDSX_randInt"), Error());
}

TEST_F(Sequences, RandomRealsSpanBothBounds)
{
    // The bounds are given high first and must be put in order. A draw is scaled by 1 /
    // 2147483647, so the largest draw gives exactly 5. Dividing by 2^31 would stop at about
    // 4.9999999986.
    ScriptedRandom random({0, 2147483647, 1073741824});
    GTreeValue r = Call(kNodeRandReal, {Number(5), Number(2), Number(3)});
    ASSERT_EQ(3u, r.values.size());
    EXPECT_EQ(2.0, r.values[0]);
    EXPECT_EQ(5.0, r.values[1]);
    // The draw 2^30 is slightly more than half of 2147483647, which puts the value about 7e-10
    // above 3.5, inside the tolerance.
    EXPECT_NEAR(3.5, r.values[2], 1e-9);
    EXPECT_EQ((std::vector<double>{2, 2, 2}), Call(kNodeRandReal, {Number(2), Number(2), Number(3)}).values);
    EXPECT_TRUE(Error().empty());
}

TEST_F(Sequences, RandomColumnsFromTheLibrary)
{
    // Without a hook: the C library's numbers stay inside the bounds.
    GTreeValue r = Call(kNodeRandInt, {Number(1), Number(6), Number(1000)});
    // The set drops duplicates, so each distinct number is checked once. The numbers themselves
    // depend on the library, so only the bounds and whole values are asked for.
    std::set<double> seen(r.values.begin(), r.values.end());
    EXPECT_EQ(1000u, r.values.size());
    for (double v : seen)
        EXPECT_TRUE(v >= 1 && v <= 6 && v == std::floor(v)) << v;
    r = Call(kNodeRandReal, {Number(5), Number(2), Column(std::vector<double>(500, 0.0))});
    EXPECT_EQ(500u, r.values.size());
    for (double v : r.values)
        EXPECT_TRUE(v >= 2 && v <= 5) << v;
}

TEST_F(Sequences, RandomArgumentChecks)
{
    for (const auto& code :
         {std::make_pair(kNodeRandInt, L"IDSX_randInt"), std::make_pair(kNodeRandReal, L"IDSX_randReal")})
    {
        Call(code.first, {Column({1}), Number(1), Number(2)});
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_FIRST", code.second), Error());
        Call(code.first, {Number(1), Column({1}), Number(2)});
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_SECOND_NUM", code.second), Error());
        // The cap of one million rows also holds for the random columns. The message blames the
        // count, while a negative count in the last check simply gives no values.
        GTreeValue r = Call(code.first, {Number(1), Number(2), Number(2e6)});
        EXPECT_TRUE(r.scalar && std::isnan(r.number));
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_TOO_LARGE", L"IDSX_THIRD", code.second), Error());
        EXPECT_TRUE(Call(code.first, {Number(1), Number(2), Number(-4)}).values.empty());
    }
}
