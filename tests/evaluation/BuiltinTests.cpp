// The built-in call contract (the table, the arguments handed over, refused
// arguments and their messages, the angle unit), numRows and the four-argument
// node, the power operator, the elementary and the logic functions.
#include "tests/evaluation/EvaluationTestSupport.h"

#include "core/math/GExpressionFunctions.h"

namespace
{
// Supplies input columns to the tests. An expression names one by its id between an exclamation
// mark and a dot, so !11. reads Input(11, ...). GoogleTest builds a new fixture for each test, so
// a test may replace fInputs without affecting the others.
class BuiltinTest : public EvaluationTest
{
protected:
    BuiltinTest()
    {
        // Column 11 mixes signs with a missing and an infinite value, 12 and 13 pair up for the
        // logic functions, 14 is empty, 15 is shorter than the rest, and 16 ends in three missing
        // rows.
        fInputs = {Input(11, {4, -1, kNaN, kInf, 0}), Input(12, {1, 1, 0, 0, 2, -1, 0.5, kNaN, kInf}),
                   Input(13, {1, 0, 1, 0, 1, 1, 1, 1, 1}), Input(14, {}), Input(15, {0, 1}),
                   Input(16, {1, 2, 3, 4, 5, 6, 7, kNaN, kNaN, kNaN})};
    }

    static cppstring Text(const wchar_t* key) { return GetStringByKey(key); }
};

// The length of the expected list also picks the kind of result: one element demands a number,
// none an empty column. A column of a single row therefore cannot be expected through this struct.
struct Case
{
    const wchar_t* expression;
    std::vector<double> expected;   // one element: a number
};

// Every argument a stand-in got, in order, as numbers (columns by their first element).
std::vector<double> gSeen;
size_t gSeenCount = 0;
// Takes the place of a table function. It returns 42 with source column 5, values a test can
// recognise, to show that the evaluation passes on the whole result. An empty column is recorded
// as NaN, since it has no first element to read.
GTreeValue RecordArguments(GBuiltinArguments& arguments)
{
    // Only the latest call is kept, so a test has to check gSeen before it evaluates the next
    // expression.
    gSeen.clear();
    gSeenCount = arguments.count;
    for (size_t i = 0; i < arguments.count; ++i)
    {
        const GTreeValue& v = arguments.values[i];
        gSeen.push_back(v.scalar ? v.number : (v.values.empty() ? kNaN : v.values[0]));
    }
    GTreeValue result;
    result.number = 42;
    result.sourceColumn = 5;
    return result;
}
}

// A macro so that Evaluate is called inside the test that uses it; the trace names the expression,
// as every failure would otherwise point to the same line. Evaluate does not clear the error text,
// so a refusal raised earlier in a test would fail each case that follows. The source column must
// be 0, which a computed result has.
#define EXPECT_CASES(cases)                                                                        \
    for (const Case& c : cases)                                                                    \
    {                                                                                              \
        SCOPED_TRACE(ConvertWideToUTF8(c.expression));                                             \
        GTreeValue value = Evaluate(c.expression);                                                 \
        if (c.expected.size() == 1)                                                                \
        {                                                                                          \
            EXPECT_TRUE(value.scalar);                                                             \
            EXPECT_TRUE(SameNumber(value.number, c.expected[0]));                                  \
        }                                                                                          \
        else                                                                                       \
        {                                                                                          \
            EXPECT_FALSE(value.scalar);                                                            \
            EXPECT_TRUE(SameValues(value.values, c.expected));                                     \
        }                                                                                          \
        EXPECT_EQ(value.sourceColumn, 0u);                                                         \
        EXPECT_TRUE(gEvaluationErrorText.empty()) << ConvertWideToUTF8(gEvaluationErrorText);      \
    }

TEST_F(BuiltinTest, ElementaryFunctionsOfNumbers)
{
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2, as floor(x + 0.5) does, while -2.6
    // gives -3. The integer function cuts towards zero, so -3.7 gives -3 where floor would give
    // -4. Logarithms of 0 are NaN and not minus infinity, but the power operator does return
    // infinities, as for 0^-1 and 10^400. A negative base needs a whole exponent: (-2)^3 is -8,
    // (-8)^(1/3) is NaN.
    const std::vector<Case> cases = {
        {L"exp(1)", {std::exp(1.0)}},   {L"exp(0)", {1}},        {L"ln(1)", {0}},
        {L"ln(0)", {kNaN}},             {L"ln(-1)", {kNaN}},     {L"log(1000)", {3}},
        {L"log(-1)", {kNaN}},           {L"log(0)", {kNaN}},     {L"sqrt(0)", {0}},
        {L"sqrt(2.25)", {1.5}},         {L"sqrt(-0.0001)", {kNaN}}, {L"abs(-2.5)", {2.5}},
        {L"ceil(1.2)", {2}},            {L"ceil(-1.2)", {-1}},   {L"floor(-1.2)", {-2}},
        {L"floor(1.8)", {1}},           {L"round(2.5)", {3}},    {L"round(-2.5)", {-2}},
        {L"round(-2.6)", {-3}},         {L"round(0.4)", {0}},    {L"integer(-3.7)", {-3}},
        {L"integer(3.7)", {3}},         {L"2^3", {8}},           {L"0^0", {1}},
        {L"(-8)^(1/3)", {kNaN}},        {L"(-2)^3", {-8}},       {L"4^-0.5", {0.5}},
        {L"0^-1", {kInf}},              {L"10^400", {kInf}},     {L"sin(0)", {0}},
        {L"cos(0)", {1}},               {L"tan(0)", {0}},        {L"sinh(0)", {0}},
        {L"cosh(0)", {1}},              {L"tanh(0)", {0}},       {L"asin(2)", {kNaN}},
        {L"acos(1)", {0}},              {L"atan(0)", {0}},       {L"asin(1)", {kPi / 2}},
    };
    EXPECT_CASES(cases);

    // integer(0) is minus zero.
    GTreeValue zero = Evaluate(L"integer(0)");
    // Minus zero compares equal to zero, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(zero.number));
}

// An infinite element becomes NaN in these columns, even under abs and exp; integer alone passes
// it through. Two columns under ^ give the length of the shorter one: !16.^!15. is 1^0 and 2^1,
// two rows out of ten and two.
TEST_F(BuiltinTest, ElementaryFunctionsOfColumnsKeepTheirLength)
{
    // x = (4, -1, NaN, inf, 0)
    const std::vector<Case> cases = {
        {L"sqrt(!11.)", {2, kNaN, kNaN, kNaN, 0}},
        {L"ln(!11.)", {std::log(4.0), kNaN, kNaN, kNaN, kNaN}},
        {L"exp(!11.)", {std::exp(4.0), std::exp(-1.0), kNaN, kNaN, 1}},
        {L"abs(!11.)", {4, 1, kNaN, kNaN, 0}},
        {L"floor(!11./3)", {1, -1, kNaN, kNaN, 0}},
        {L"integer(!11.)", {4, -1, kNaN, kInf, -0.0}},
        {L"integer(-!11.)", {-4, 1, kNaN, -kInf, 0}},
        {L"!11.^2", {16, 1, kNaN, kNaN, 0}},
        {L"!11.^0.5", {2, kNaN, kNaN, kNaN, 0}},
        {L"2^!11.", {16, 0.5, kNaN, kNaN, 1}},
        {L"!16.^!15.", {1, 2}},
        {L"sin(!11.*0)", {0, 0, kNaN, kNaN, 0}},
        {L"sinh(!11.)", {std::sinh(4.0), std::sinh(-1.0), kNaN, kNaN, 0}},
        {L"asin(!11./4)", {kPi / 2, std::asin(-0.25), kNaN, kNaN, 0}},
        {L"sqrt(!14.)", {}},
    };
    EXPECT_CASES(cases);
}

TEST_F(BuiltinTest, Atan2PairsRowsAndAnswersANumberForOneRow)
{
    fInputs = {Input(21, {0, 1, -1, 1, -1, 2}), Input(22, {-1, 0, -1, 1, 1}), Input(23, {1}), Input(24, {-1, 1})};
    // With two columns the result has the length of y, here six rows against five in x, so the
    // last is NaN. Rows 0 and 1 pair 0 with -1 and 1 with 0 and give 0 and NaN, where the same
    // pairs given as numbers yield pi and pi / 2. If y is a number, the length comes from x.
    const std::vector<Case> cases = {
        {L"atan2(1,0)", {kPi / 2}},
        {L"atan2(0,-1)", {kPi}},
        {L"atan2(-1,-1)", {-3 * kPi / 4}},
        {L"atan2(!23.,1)", {kPi / 4}},
        // Rows past the end of x are missing.
        {L"atan2(!21.,!22.)", {0, kNaN, -3 * kPi / 4, kPi / 4, -kPi / 4, kNaN}},
        {L"atan2(1,!24.)", {3 * kPi / 4, kPi / 4}},
        {L"atan2(!24.,-1)", {-3 * kPi / 4, 3 * kPi / 4}},
    };
    EXPECT_CASES(cases);
}

TEST_F(BuiltinTest, DegreesConvertTheArgumentsOfTheDirectAndTheResultsOfTheInverseFunctions)
{
    // The argument says whether radians are in use, so false selects degrees.
    ScopedAngleUnit degrees(false);
    fInputs = {Input(21, {0, 30, 90, kNaN, kInf}), Input(22, {1, 0.5, 2, kNaN, -kInf})};
    // The hyperbolic sine converts its argument too: sinh(90) is sinh(pi / 2). An infinite element
    // gives NaN before any limit is considered, so atan of minus infinity is not -90.
    const std::vector<Case> cases = {
        {L"sin(90)", {1}},
        {L"cos(180)", {-1}},
        {L"tan(45)", {std::tan(45 * kPi / 180)}},
        {L"sinh(90)", {std::sinh(kPi / 2)}},
        {L"asin(1)", {90}},
        {L"acos(0.5)", {std::acos(0.5) * 180 / kPi}},
        {L"atan(1)", {45}},
        {L"atan2(1,1)", {45}},
        {L"atan2(1,0)", {90}},
        {L"sin(!21.)", {0, std::sin(30 * kPi / 180), 1, kNaN, kNaN}},
        {L"asin(!22.)", {90, std::asin(0.5) * 180 / kPi, kNaN, kNaN, kNaN}},
        {L"atan(!22.)", {45, std::atan(0.5) * 180 / kPi, std::atan(2) * 180 / kPi, kNaN, kNaN}},
    };
    EXPECT_CASES(cases);

    // The same columns are evaluated again after the switch, so the unit has to be looked up at
    // evaluation and not remembered from before.
    SetUseRadians(true);
    const std::vector<Case> radians = {
        {L"sin(90)", {std::sin(90.0)}},
        {L"asin(1)", {kPi / 2}},
        {L"atan(1)", {kPi / 4}},
        {L"sin(!21.)", {0, std::sin(30.0), std::sin(90.0), kNaN, kNaN}},
    };
    EXPECT_CASES(radians);
}

TEST_F(BuiltinTest, TheAngleModeOfOneValue)
{
    // The function passed in would answer 0 for anything, so the NaN can only come from the check
    // of the argument.
    EXPECT_TRUE(std::isnan(EvaluateTrigInAngleMode(kNaN, [](double) { return 0.0; })));
    EXPECT_TRUE(std::isnan(EvaluateTrigInAngleMode(-kInf, [](double) { return 0.0; })));
    EXPECT_DOUBLE_EQ(EvaluateTrigInAngleMode(2.0, [](double x) { return x; }), 2.0);
    ScopedAngleUnit degrees(false);
    // The identity function makes the converted argument visible: 180 arrives as pi, and the
    // result is not converted back.
    EXPECT_DOUBLE_EQ(EvaluateTrigInAngleMode(180.0, [](double x) { return x; }), kPi);
}

TEST_F(BuiltinTest, NumRowsAndTheFourArgumentNode)
{
    // A number counts as one row, and missing values count as rows, so !16. has ten. An empty
    // column and an id that is not among the inputs both answer NaN instead of 0, without an error
    // text.
    const std::vector<Case> cases = {
        {L"numRows(5)", {1}},
        {L"numRows(!16.)", {10}},
        {L"numRows(!14.)", {kNaN}},
        {L"numRows(!99.)", {kNaN}},
    };
    EXPECT_CASES(cases);

    // Built by hand and passed to EvaluateTree directly, so this node is checked without parsing
    // an expression.
    GTreeNode* node = NewFunctionNode(kNodeTTest, NewColumnNode("!16."), NewNumberNode(2, ""), NewNumberNode(3, ""),
                                      NewColumnNode("!11."));
    // The registry should not go on listing nodes that belong to the TreePtr from the next line
    // on.
    gParseNodeRegistry.clear();
    TreePtr tree(node);
    GTreeValue value;
    // A value other than the expected 0, so the check below proves that the evaluation wrote the
    // result.
    value.number = 9;
    EvaluateTree(tree.get(), fInputs, &value);
    EXPECT_TRUE(value.scalar);
    EXPECT_EQ(value.number, 0.0);
}

TEST_F(BuiltinTest, LogicFunctionsTakeOnlyExactTruthValues)
{
    // a = (1, 1, 0, 0, 2, -1, 0.5, NaN, inf), b = (1, 0, 1, 0, 1, 1, 1, 1, 1)
    const std::vector<double> n = {kNaN, kNaN, kNaN, kNaN, kNaN};
    // Adds NaN for rows 4 to 8, where column 12 holds 2, -1, 0.5, NaN and infinity. Column 13 is 1
    // in all of them, so OR does not settle for one true side: a value other than 0 or 1 makes the
    // row NaN.
    auto with = [&n](std::vector<double> head) {
        head.insert(head.end(), n.begin(), n.end());
        return head;
    };
    const std::vector<Case> cases = {
        {L"AND(!12.,!13.)", with({1, 0, 0, 0})},
        {L"OR(!12.,!13.)", with({1, 1, 1, 0})},
        {L"XOR(!12.,!13.)", with({0, 1, 1, 0})},
        {L"NOT(!12.)", with({0, 0, 1, 1})},
        // The shorter length counts; an empty column gives an empty result.
        {L"AND(!15.,!13.)", {0, 0}},
        {L"OR(!13.,!15.)", {1, 1}},
        {L"XOR(!14.,!13.)", {}},
        {L"NOT(!14.)", {}},
    };
    EXPECT_CASES(cases);
}

TEST_F(BuiltinTest, ARefusedArgumentNamesItselfAndTheFunction)
{
    // The ordinal is filled in at this stage, while %FUNCTION% stays in the text until the error
    // is set for a particular function.
    EXPECT_EQ(FormatArgumentError(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND_NUM"),
              L"The second argument of %FUNCTION% must be a column, not a single number.");

    // A refused call still yields a value, the number 0, so the expression around it can be
    // evaluated further.
    GTreeValue value = Evaluate(L"AND(!12.,1)");
    EXPECT_TRUE(value.scalar);
    EXPECT_EQ(value.number, 0.0);
    EXPECT_EQ(gEvaluationErrorText, L"The second argument of AND must be a column, not a single number.");

    // Built from the keys: the kind's text with the ordinal's and the function's names in place.
    Evaluate(L"NOT(2)");
    // Unlike the literal sentences in this test, this expectation holds for whatever texts the
    // keys resolve to.
    const cppstring expected =
        ReplaceAll(ReplaceAll(Text(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN"), Text(L"IDSX_WRONG_ARGUMENT_NUMBER_SUB"),
                              Text(L"IDSX_FIRST")),
                   Text(L"IDSX_WRONG_ARGUMENT_SUB"), Text(L"IDSX_NOT"));
    EXPECT_EQ(gEvaluationErrorText, expected);

    // Both arguments numbers: only the first is named.
    Evaluate(L"XOR(1,2)");
    EXPECT_EQ(gEvaluationErrorText, L"The first argument of XOR must be a column, not a single number.");
}

TEST_F(BuiltinTest, TheLastRefusalOfAnEvaluationIsKeptAndTheRestGoesOn)
{
    // Both refused calls count as 0, so the sum is 0 + 0 + (0, 1), or (0, 1). The text names NOT
    // because the right operand is evaluated after AND and its message replaces the earlier one.
    GTreeValue value = Evaluate(L"AND(1,!13.)+NOT(2)+!15.");
    EXPECT_TRUE(SameValues(value.values, {0, 1}));
    EXPECT_EQ(gEvaluationErrorText, L"The first argument of NOT must be a column, not a single number.");

    Evaluate(L"NOT(2)+OR(!13.,3)");
    EXPECT_EQ(gEvaluationErrorText, L"The second argument of OR must be a column, not a single number.");

    // The evaluation itself neither clears nor replaces the text.
    gEvaluationErrorText = L"earlier";
    // The NaN from sqrt(-1) is an ordinary result and sets no message. To learn whether one
    // particular evaluation was refused, the text has to be emptied beforehand.
    Evaluate(L"AND(!12.,!13.)+sqrt(-1)");
    EXPECT_EQ(gEvaluationErrorText, L"earlier");
}

TEST_F(BuiltinTest, SetEvaluationErrorReplacesEveryPlaceholder)
{
    SetEvaluationError(L"%FUNCTION%: %FUNCTION%", L"IDSX_derivative");
    EXPECT_EQ(gEvaluationErrorText, Text(L"IDSX_derivative") + L": " + Text(L"IDSX_derivative"));
    SetEvaluationError(L"", L"IDSX_sin");
    EXPECT_EQ(gEvaluationErrorText, Text(L"IDSX_derivative") + L": " + Text(L"IDSX_derivative"));
    // Here the function is given by its node code, and its name key is looked up from that.
    SetEvaluationErrorForCode(L"in %FUNCTION%", kNodeTTest);
    EXPECT_EQ(gEvaluationErrorText, L"in " + Text(L"IDSX_TTest_ENGLISH"));

    const wchar_t* const ordinals[] = {L"IDSX_FIRST", L"IDSX_SECOND_NUM", L"IDSX_THIRD", L"IDSX_FOURTH",
                                       L"IDSX_FIFTH", L"IDSX_SIXTH",      L"IDSX_SEVENTH"};
    // Ordinals count from 1 and the array from 0. Wrapping the key in a cppstring compares the
    // characters and not the pointers.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(cppstring(GetOrdinalKey(i)), ordinals[i - 1]);
    // Outside 1 to 7 there is no key, so a caller must be ready for null.
    EXPECT_EQ(GetOrdinalKey(0), nullptr);
    EXPECT_EQ(GetOrdinalKey(8), nullptr);
}

TEST_F(BuiltinTest, TheTableHandsEveryArgumentInOrder)
{
    // Null answers a code before the table, one past its end, and one within it that has no
    // function, such as kNodePlus. A code of unknown origin has to be checked before the call.
    EXPECT_EQ(GetBuiltinFunction(-1), nullptr);
    EXPECT_EQ(GetBuiltinFunction(kNodeUnaryMinus + 1), nullptr);
    EXPECT_EQ(GetBuiltinFunction(kNodePlus), nullptr);
    EXPECT_NE(GetBuiltinFunction(kNodeSin), nullptr);

    ScopedBuiltin rate(kNodeRate, RecordArguments);
    GTreeValue value = Evaluate(L"rate(!16.,!13.,3,4,5,6,7)");
    EXPECT_EQ(gSeenCount, 7u);
    // The two columns appear by their first elements, 1 and 1, followed by the five numbers.
    EXPECT_EQ(gSeen, (std::vector<double>{1, 1, 3, 4, 5, 6, 7}));
    // All of the result is taken.
    EXPECT_EQ(value.number, 42.0);
    EXPECT_EQ(value.sourceColumn, 5u);

    ScopedBuiltin step(kNodeStep, RecordArguments);
    Evaluate(L"step(1,2,3,4,5)");
    EXPECT_EQ(gSeen, (std::vector<double>{1, 2, 3, 4, 5}));

    // Arguments are evaluated before the call, so their errors come first.
    ScopedBuiltin modulo(kNodeModulo, RecordArguments);
    Evaluate(L"modulo(NOT(1),!16.)");
    // The refused NOT(1) arrives as 0, next to the 1 that begins column 16. As the inner message
    // is set first, one from the outer function would replace it.
    EXPECT_EQ(gSeen, (std::vector<double>{0, 1}));
    EXPECT_FALSE(gEvaluationErrorText.empty());
}

TEST_F(BuiltinTest, PairElementwiseFollowsTheOperators)
{
    GTreeValue column;
    column.scalar = false;
    column.values = {1, 2, 3};
    GTreeValue shorter;
    shorter.scalar = false;
    shorter.values = {10, 20};
    GTreeValue two;
    two.number = 2;
    auto larger = [](double a, double b) { return a > b ? a : b; };
    // The number is paired with each element: the larger of 1, 2, 3 and 2 gives 2, 2, 3.
    EXPECT_TRUE(SameValues(PairElementwise(column, two, larger).values, {2, 2, 3}));
    EXPECT_TRUE(SameValues(PairElementwise(two, column, larger).values, {2, 2, 3}));
    // Two columns stop at the shorter: 10 beats 1, 20 beats 2, and the 3 has no partner and is
    // dropped.
    EXPECT_TRUE(SameValues(PairElementwise(column, shorter, larger).values, {10, 20}));
    EXPECT_TRUE(SameNumber(PairElementwise(two, two, larger).number, 2));
    // The operands must come through the calls unchanged, as the same ones are used several times.
    EXPECT_TRUE(SameValues(column.values, {1, 2, 3}));
}

TEST_F(BuiltinTest, AFunctionCalledAloneGivesWhatTheExpressionGives)
{
    // Each element-wise function directly from the table against the same call
    // inside an evaluation, for a number, a column and, for ^, every pairing.
    const std::vector<double> column = {4, -1, kNaN, kInf, 0, 0.5, -2.5, 1e300, -1e-300, 2};
    // Eight rows against ten in column 31, so the pairing of two columns under ^ also covers
    // unequal lengths.
    fInputs = {Input(31, column), Input(32, {2, 0.5, 3, -1, kNaN, 2, 2, 2})};
    // Reads column 32 back from fInputs, which therefore has to be set first. The id matters only
    // for columns; a number is -2.5 for either side.
    auto argument = [&](bool scalar, uint32_t id) {
        GTreeValue v;
        v.scalar = scalar;
        if (scalar)
            v.number = -2.5;
        else
            v.values = id == 31 ? column : fInputs[1].values;
        return v;
    };
    for (bool degrees : {false, true})
    {
        // Inverted because the object takes whether radians are used. Every function listed is
        // compared in both units, including those that have nothing to do with angles.
        ScopedAngleUnit unit(!degrees);
        // The table's answer is called below without a check for null, so a code may be listed
        // here only if it has a function. It also needs a name that can be written in an
        // expression.
        for (int32_t code : {5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 29, 30, 73})
        {
            const cppstring name = GetStringByKey(GetFunctionNameKey(code));
            for (bool scalar : {true, false})
            {
                SCOPED_TRACE(ConvertWideToUTF8(name) + (scalar ? " of a number" : " of a column"));
                // Made anew for every call, because the function gets its arguments through a
                // non-const reference and may alter them. The call structure only points to this
                // array, which has to outlive the call.
                GTreeValue args[1] = {argument(scalar, 31)};
                GBuiltinArguments call;
                call.values = args;
                call.count = 1;
                const GTreeValue alone = GetBuiltinFunction(code)(call);
                const GTreeValue inside = Evaluate(name + (scalar ? L"(-2.5)" : L"(!31.)"));
                EXPECT_EQ(alone.scalar, inside.scalar);
                // Number and elements are both compared whatever the kind of result, so the part
                // that is not in use has to agree as well.
                EXPECT_TRUE(SameNumber(alone.number, inside.number));
                EXPECT_TRUE(SameValues(alone.values, inside.values));
            }
        }
    }
    const std::pair<bool, bool> pairings[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& pairing : pairings)
    {
        GTreeValue args[2] = {argument(pairing.first, 31), argument(pairing.second, 32)};
        GBuiltinArguments call;
        call.values = args;
        call.count = 2;
        const GTreeValue alone = GetBuiltinFunction(kNodePower)(call);
        // The parentheses tie the sign to the operand; without them the result would depend on
        // whether minus or ^ binds more tightly.
        const cppstring text = cppstring(pairing.first ? L"(-2.5)" : L"!31.") + L"^" +
                               (pairing.second ? L"(-2.5)" : L"!32.");
        const GTreeValue inside = Evaluate(text);
        SCOPED_TRACE(ConvertWideToUTF8(text));
        EXPECT_EQ(alone.scalar, inside.scalar);
        EXPECT_TRUE(SameNumber(alone.number, inside.number));
        EXPECT_TRUE(SameValues(alone.values, inside.values));
    }
}
