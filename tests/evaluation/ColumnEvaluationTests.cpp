// Expressions evaluated over whole columns: the operators' pairing, NaN and
// zero divisors, missing columns, source columns, texts, bad nodes and
// failures inside nodes.
#include <stdexcept>

#include "tests/evaluation/EvaluationTestSupport.h"
#include "core/foundation/GException.h"

namespace
{
// The four columns differ in ways the tests depend on: 11 ends in NaN, 12 has a zero in its middle
// row, and 13 has five rows where the others have three. No input has the ID 99, so !99. serves as
// the missing column. A test may append to fInputs or replace it, so check the expected rows of
// the whole fixture before changing a value here.
class ColumnEvaluationTest : public EvaluationTest
{
protected:
    ColumnEvaluationTest()
    {
        fInputs = {Input(11, {1, 2, kNaN}), Input(12, {2, 0, -4}), Input(13, {1, 2, 3, 4, 5}),
                   Input(14, {10, 20, 30})};
    }
};

// One expression with its expected result. The scalar flag decides whether number or values is
// compared; the other one is only a filler.
struct ColumnCase
{
    const wchar_t* expression;
    bool scalar;
    double number;
    std::vector<double> values;
};

// Texts of the column IDs a stand-in dataSets call was handed.
GTreeValue NamesOfColumn(GBuiltinArguments& arguments)
{
    // Reads columnIDs[0] without checking for one, so the call needs a column reference as its
    // argument. For !14. the result is the two texts "Run 14" and "Lab".
    GTreeValue result;
    result.scalar = false;
    result.text = true;
    result.texts = {L"Run " + ConvertUnsignedLongToString(arguments.columnIDs[0]), L"Lab"};
    return result;
}

// Two throwers, because a standard exception and a GException have to be contained alike.
GTreeValue ThrowsStandard(GBuiltinArguments&) { throw std::runtime_error("no memory"); }
GTreeValue ThrowsOwn(GBuiltinArguments&) { throw GException(7); }
}

TEST_F(ColumnEvaluationTest, OperatorsPairNumbersAndColumns)
{
    // Division by zero is expected to give NaN and not an infinity: 1/!12. over {2, 0, -4} is
    // {0.5, NaN, -0.25}. A number meets every row of a column, and numRows(!13.) counts as such a
    // number, 5, so adding !14. gives {15, 25, 35}.
    const ColumnCase cases[] = {
        {L"!11.+1", false, 0, {2, 3, kNaN}},
        {L"1/!12.", false, 0, {0.5, kNaN, -0.25}},
        {L"!11./0", false, 0, {kNaN, kNaN, kNaN}},
        {L"0/0", true, kNaN, {}},
        {L"6/3", true, 2, {}},
        {L"2-!12.", false, 0, {0, 2, 6}},
        {L"!12.-2", false, 0, {0, -2, -6}},
        {L"!12.*!11.", false, 0, {2, 0, kNaN}},
        // Column with column: up to the shorter length, either side longer.
        {L"!13.+!14.", false, 0, {11, 22, 33}},
        {L"!14.-!13.", false, 0, {9, 18, 27}},
        {L"!14./!12.", false, 0, {5, kNaN, -7.5}},
        // A column the inputs do not hold is empty and empties what it meets.
        {L"!13.+!99.", false, 0, {}},
        {L"2*!99.", false, 0, {}},
        {L"-!12.", false, 0, {-2, 0, 4}},
        {L"-(2*3)", true, -6, {}},
        {L"(!12.+1)*(!12.-1)", false, 0, {3, -1, 15}},
        {L"numRows(!13.)+!14.", false, 0, {15, 25, 35}},
        {L"!12.^2", false, 0, {4, 0, 16}},
    };
    for (const ColumnCase& c : cases)
    {
        // Names the expression in a failure message, since all cases share the same checks.
        SCOPED_TRACE(ConvertWideToUTF8(c.expression));
        GTreeValue value = Evaluate(c.expression);
        // The kind is checked first, because a column result says nothing through number and a
        // scalar says nothing through values.
        EXPECT_EQ(value.scalar, c.scalar);
        EXPECT_FALSE(value.text);
        if (c.scalar)
            EXPECT_TRUE(SameNumber(value.number, c.number));
        else
            EXPECT_TRUE(SameValues(value.values, c.values));
    }
}

TEST_F(ColumnEvaluationTest, ColumnReferencesKeepTheirSourceAndLeaveInputsAlone)
{
    // A bare reference carries the ID of its column, and parentheses pass it on. An operator's
    // result is no longer that column, so its ID drops to 0, as it is for a column that was not
    // found.
    GTreeValue plain = Evaluate(L"!12.");
    EXPECT_FALSE(plain.scalar);
    EXPECT_EQ(plain.sourceColumn, 12u);
    EXPECT_TRUE(SameValues(plain.values, {2, 0, -4}));

    EXPECT_EQ(Evaluate(L"((!12.))").sourceColumn, 12u);
    EXPECT_EQ(Evaluate(L"!12.*2").sourceColumn, 0u);
    EXPECT_EQ(Evaluate(L"-!12.").sourceColumn, 0u);
    EXPECT_EQ(Evaluate(L"!99.").sourceColumn, 0u);

    // Results built in place never write into the inputs.
    TreePtr tree = Parse(L"-((!12.)*2+!11.)/(!12.)");
    // The second pass runs on the same tree and inputs, so anything the first one overwrote would
    // change its result. First row: -(2*2+1)/2 = -2.5. The second row divides by 0 and the third
    // meets the NaN of column 11.
    for (int pass = 0; pass < 2; ++pass)
    {
        GTreeValue value;
        EvaluateTree(tree.get(), fInputs, &value);
        EXPECT_TRUE(SameValues(value.values, {-2.5, kNaN, kNaN}));
    }
    EXPECT_TRUE(SameValues(fInputs[0].values, {1, 2, kNaN}));
    EXPECT_TRUE(SameValues(fInputs[1].values, {2, 0, -4}));
}

TEST_F(ColumnEvaluationTest, InputsAreFoundByTheTruncatedIDFirstMatchFirst)
{
    // A second column with the ID 12. The result has to be {2, 0, -4} from the earlier one, not
    // {7}.
    fInputs.push_back(Input(12, {7}));
    TreePtr tree = Parse(L"!12.");
    // Overwrites the ID the parser stored. Rounding 12.9 would pick column 13 and its five values;
    // cutting off the fraction picks 12.
    tree->value = 12.9;
    GTreeValue value;
    EvaluateTree(tree.get(), fInputs, &value);
    EXPECT_TRUE(SameValues(value.values, {2, 0, -4}));
    EXPECT_EQ(value.sourceColumn, 12u);
}

TEST_F(ColumnEvaluationTest, OperatorsOnValues)
{
    // Calls the operators directly, without a parser or tree. The column gets a source ID so that
    // the product below can show that the ID is dropped.
    GTreeValue column;
    column.scalar = false;
    column.values = {3, 0};
    column.sourceColumn = 12;
    GTreeValue three;
    three.number = 3;

    // 3/3 = 1 and 3/0 = NaN: the number is the dividend for each row, so the order of the operands
    // matters.
    EXPECT_TRUE(SameValues((three / column).values, {1, kNaN}));
    EXPECT_TRUE(SameValues((column - three).values, {0, -3}));
    EXPECT_EQ((column * three).sourceColumn, 0u);
    EXPECT_TRUE(SameNumber((three * three).number, 9));
    // The operands stay as they were.
    EXPECT_TRUE(SameValues(column.values, {3, 0}));
}

TEST_F(ColumnEvaluationTest, TextsAddUpTextByText)
{
    GTreeValue names;
    names.scalar = false;
    names.text = true;
    names.texts = {L"Run 1", L"Run 2", L"Run 3"};
    GTreeValue suffixes;
    suffixes.scalar = false;
    suffixes.text = true;
    suffixes.texts = {L"a", L"b"};

    // Texts pair like numbers, up to the shorter length, so "Run 3" finds no partner and is left
    // out.
    GTreeValue joined = names + suffixes;
    EXPECT_TRUE(joined.text);
    EXPECT_FALSE(joined.scalar);
    EXPECT_EQ(joined.texts, (std::vector<cppstring>{L"Run 1a", L"Run 2b"}));

    // With one text operand the numbers count, and texts carry none.
    GTreeValue one;
    one.number = 1;
    // The result is a column because names is one, but it has no rows, since names holds no
    // numbers to add 1 to.
    GTreeValue mixed = names + one;
    EXPECT_FALSE(mixed.text);
    EXPECT_FALSE(mixed.scalar);
    EXPECT_TRUE(mixed.values.empty());
    // Only the sum joins texts; a difference of two text columns has none.
    EXPECT_TRUE((names - suffixes).texts.empty());
}

TEST_F(ColumnEvaluationTest, ABuiltinGetsTheColumnIDOfItsReferenceAndItsWholeResultIsTaken)
{
    // Has to stay in scope for all evaluations below, which reach NamesOfColumn through the
    // dataSets node.
    ScopedBuiltin dataSets(kNodeDataSets, NamesOfColumn);
    GTreeValue names = Evaluate(L"dataSets(!14.)");
    EXPECT_TRUE(names.text);
    EXPECT_EQ(names.texts, (std::vector<cppstring>{L"Run 14", L"Lab"}));

    // Both calls return two texts, which are joined row by row: "Run 14" with "Run 14", "Lab" with
    // "Lab".
    GTreeValue twice = Evaluate(L"dataSets(!14.)+dataSets(!14.)");
    EXPECT_EQ(twice.texts, (std::vector<cppstring>{L"Run 14Run 14", L"LabLab"}));
    EXPECT_TRUE(Evaluate(L"dataSets(!14.)+1").values.empty());
}

TEST_F(ColumnEvaluationTest, CoefficientsVariablesAndUnknownCodesAreBadNodes)
{
    // Parsed as a model, so A is a coefficient and t the variable, neither of which has a value in
    // a column evaluation. The sum becomes 0+5*0+2 = 2.
    TreePtr model = ParseModel(L"A+5*t+2");
    ASSERT_NE(model, nullptr);
    // Set up before the evaluation, so that the messages of the bad nodes are caught.
    TraceCapture trace;
    GTreeValue value;
    EvaluateTree(model.get(), fInputs, &value);
    // Both leaves keep the number 0 they started as.
    EXPECT_TRUE(value.scalar);
    EXPECT_TRUE(SameNumber(value.number, 2));
    const cppstring lines = trace.Text();
    EXPECT_NE(lines.find(L"Bad Node in EvaluateTree"), cppstring::npos) << lines;
    EXPECT_NE(lines.find(L"RecursiveEvaluateTree"), cppstring::npos) << lines;

    // At the root, the caller's value stays.
    GTreeNode variable(kNodeVariable, 0.0, "t");
    // The test depends on 94 being no node code in use; should a node ever get it, another number
    // is needed here.
    GTreeNode unknown(94, 0.0, "");
    for (const GTreeNode* node : {&variable, &unknown})
    {
        GTreeValue kept;
        // Neither 7 nor 3 is what a fresh value holds, so a reset would be noticed as well as a
        // write.
        kept.number = 7;
        kept.sourceColumn = 3;
        EvaluateTree(node, fInputs, &kept);
        EXPECT_TRUE(SameNumber(kept.number, 7));
        EXPECT_EQ(kept.sourceColumn, 3u);
    }
}

TEST_F(ColumnEvaluationTest, AFunctionWithoutABuiltinIsABadNode)
{
    // Takes the function away from the abs node. The node then stays the scalar 0 although its
    // argument is a column, and 0+1 gives 1.
    ScopedBuiltin none(kNodeAbs, nullptr);
    TraceCapture trace;
    GTreeValue value = Evaluate(L"abs(!12.)+1");
    EXPECT_TRUE(value.scalar);
    EXPECT_TRUE(SameNumber(value.number, 1));
    EXPECT_NE(trace.Text().find(L"Bad Node in EvaluateTree"), cppstring::npos);
}

TEST_F(ColumnEvaluationTest, AFailureInsideANodeLeavesThatNodeAsItWas)
{
    for (GBuiltinFunction thrower : {ThrowsStandard, ThrowsOwn})
    {
        ScopedBuiltin failing(kNodeAbs, thrower);
        // Below the root the node stays the number 0, and the rest goes on.
        GTreeValue above = Evaluate(L"abs(!12.)+!14.");
        // The failed call counts as 0, so column 14 comes through unchanged.
        EXPECT_TRUE(SameValues(above.values, {10, 20, 30}));

        TreePtr tree = Parse(L"abs(!12.)");
        // At the root the node's value is the caller's own, so {4, 5} has to survive the
        // exception.
        GTreeValue kept;
        kept.scalar = false;
        kept.values = {4, 5};
        EvaluateTree(tree.get(), fInputs, &kept);
        EXPECT_TRUE(SameValues(kept.values, {4, 5}));
    }
}

TEST_F(ColumnEvaluationTest, TheAssertionsWayOutIsNoEvaluationFailure)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The exception that stands for the end of the process starts inside a builtin, just where the
    // throwers of the previous test are contained. This one has to pass through EvaluateTree to
    // the caller.
    ScopedBuiltin asserting(kNodeAbs, [](GBuiltinArguments&) -> GTreeValue {
        OSAssert(false, "EvaluationTests", "Asserting", __LINE__);
        return GTreeValue();
    });
    TreePtr tree = Parse(L"abs(!12.)+1");
    GTreeValue value;
    EXPECT_THROW(EvaluateTree(tree.get(), fInputs, &value), ProcessExit);
    // Clears what the assertion left behind, so that later tests start afresh.
    ResetAssertStateForTesting();
}

TEST_F(ColumnEvaluationTest, AMissingValueToEvaluateIntoEndsTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The tree itself is valid, so the null result pointer is the only cause for the exit.
    TreePtr tree = Parse(L"1");
    EXPECT_THROW(EvaluateTree(tree.get(), fInputs, nullptr), ProcessExit);
    ResetAssertStateForTesting();
}

TEST_F(ColumnEvaluationTest, LongColumnsOfDifferentLengthsRunInBlocks)
{
    // NaN falls on every 7th row of the first column and zero on every 13th of the third, so the
    // special rows take changing places within a block.
    std::vector<double> a, b, c;
    for (int i = 0; i < 1300; ++i)
    {
        a.push_back(i % 7 == 0 ? kNaN : 0.37 * i - 200);
        b.push_back(std::fmod(i * 0.11, 5.0) - 1.0);
        c.push_back(i % 13 == 0 ? 0.0 : 1.0 / (i + 1));
    }
    // Only the second column is cut. The other two keep 1300 rows, and the result has to end at
    // 1100.
    b.resize(1100);
    fInputs = {Input(21, a), Input(22, b), Input(23, c)};
    GTreeValue value = Evaluate(L"-(!21.*sin(!22.)+!23.^2/2)/(!22.-1)+abs(!21.)*(3-2)+1/!23.");
    std::vector<double> expected;
    // Works out each row with plain arithmetic as the reference. Zero divisors are turned into NaN
    // by hand, because C++ would give an infinity for 1/0.
    for (size_t i = 0; i < b.size(); ++i)
    {
        const double divisor = b[i] - 1;
        const double left = divisor == 0 ? kNaN : -(a[i] * std::sin(b[i]) + c[i] * c[i] / 2) / divisor;
        const double magnitude = std::isfinite(a[i]) ? std::fabs(a[i]) : kNaN;
        expected.push_back(left + magnitude * 1 + (c[i] == 0 ? kNaN : 1 / c[i]));
    }
    EXPECT_FALSE(value.scalar);
    EXPECT_EQ(value.sourceColumn, 0u);
    EXPECT_TRUE(SameValues(value.values, expected));
}

TEST_F(ColumnEvaluationTest, OtherFunctionsInsideAnExpressionKeepTheirPlaceAndOrder)
{
    // atan2 and numRows are evaluated whole, as parts of the expression around them.
    GTreeValue value = Evaluate(L"atan2(!14.,!14.)*numRows(!13.)+(!14.-10)/(numRows(!12.)-3)");
    // (x - 10) / 0 for every row.
    EXPECT_TRUE(SameValues(value.values, {kNaN, kNaN, kNaN}));

    // atan2(x, x) is pi/4 for each positive x, and numRows(!13.) is 5. The rows are 5*pi/4 plus
    // 10, 20 and 30, less 10.
    GTreeValue sum = Evaluate(L"atan2(!14.,!14.)*numRows(!13.)+!14.-10");
    EXPECT_TRUE(SameValues(sum.values, {kPi / 4 * 5, kPi / 4 * 5 + 10, kPi / 4 * 5 + 20}));
}

TEST_F(ColumnEvaluationTest, NumbersFromBuiltinsPairWithColumnsAndRefusalsGiveNaN)
{
    // Without these two functions the calls would be bad nodes and count as 0, so the test is
    // skipped instead of failing.
    if (GetBuiltinFunction(kNodeMean) == nullptr || GetBuiltinFunction(kNodeStddev) == nullptr)
        GTEST_SKIP() << "the statistics functions are not registered";
    GTreeValue mean = Evaluate(L"mean(!13.)");
    EXPECT_TRUE(mean.scalar);
    // (1+2+3+4+5)/5 = 3, a scalar, which is then added to each row of column 14.
    EXPECT_TRUE(SameNumber(mean.number, 3));
    GTreeValue shifted = Evaluate(L"mean(!13.)+!14.");
    EXPECT_TRUE(SameValues(shifted.values, {13, 23, 33}));

    // A refused argument: the message, NaN for the call, and the rest goes on.
    GTreeValue refused = Evaluate(L"stddev(3)+1");
    EXPECT_TRUE(refused.scalar);
    EXPECT_TRUE(std::isnan(refused.number));
    // Looks for the function's own string inside the message, so the rest of the wording may
    // change.
    EXPECT_NE(gEvaluationErrorText.find(GetStringByKey(L"IDSX_stddev")), cppstring::npos)
        << ConvertWideToUTF8(gEvaluationErrorText);
}
