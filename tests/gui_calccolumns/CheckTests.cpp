// Checking a calculated column's definition before the dialog applies it, its
// messages and questions answered by script; and the test for the live
// readout offer.  Message boxes need the main window, so this suite starts
// the toolkit (a display) for itself.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnChecks.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GEquationPreprocessing.h"
#include "core/math/GExpressionParser.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/BuiltinTestSupport.h"

namespace
{
// The answers handed to the scripted dialogs, with the values of GTK_RESPONSE_YES and, below,
// GTK_RESPONSE_NO.
constexpr int kYes = -8;
constexpr int kNo = -9;

// Builds an expected message: the text stored under key, with the placeholder stored under subKey
// replaced by value. Taking both from the string table keeps the expectations free of any fixed
// wording.
cppstring Sub(const wchar_t* key, const wchar_t* subKey, const cppstring& value)
{
    return ReplaceAll(S(key), S(subKey), value);
}
// Stands between a data set's name and a column's name in a reference, as in Other, separator,
// Mass. That is why a column name containing it is refused.
cppstring Separator() { return S(L"IDSX_SEPARATOR"); }

struct Outcome
{
    int32_t result = -1;
    std::vector<GShownDialog> shown;
    // Leaves out the dialogs' kinds, so that a test can compare the messages and their order with
    // one expected list.
    std::vector<cppstring> Texts() const
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& dialog : shown)
            texts.push_back(dialog.text);
        return texts;
    }
};
// A list of two or more needs parentheses inside EXPECT_EQ, as in (Texts{a, b}): the preprocessor
// splits macro arguments at commas that stand in braces alone.
typedef std::vector<cppstring> Texts;

// The toolkit and the top-level folder last for the whole suite, while the brain and Run 1 are
// made anew for each test. A test describes a column with NewColumn or Edit, passes the record
// through Validate, and compares the result code and the dialogs collected in the Outcome. Nothing
// is added to the data sets by the check itself, so a test can validate several records in a row
// against the same data.
class CalcColumnChecks : public ::testing::Test
{
protected:
    // Runs before a suite's first test, when no fixture object exists, hence the static pointers.
    // LiveReadoutOffer inherits it and is a suite of its own, so the pointers are filled a second
    // time, after the tear-down of the first suite.
    static void SetUpTestSuite()
    {
        sTop = new ScopedTopLevelFolder(TestTopLevelFolder());
        sToolkit = new GtkTestEnvironment();
        sToolkit->SetUp();
    }
    // Undoes the set-up in reverse: the toolkit ends while the folder setting still holds.
    static void TearDownTestSuite()
    {
        sToolkit->TearDown();
        delete sToolkit;
        delete sTop;
    }

    // Members are constructed before this body runs, so fBrain is in place when GetAppBrain() is
    // called.
    CalcColumnChecks()
    {
        fWorld = GetAppBrain()->GetDataWorld();
        fRun = NewRun(L"Run 1");
    }
    // Empties the world while fBrain still exists, since members are destroyed after this body.
    ~CalcColumnChecks() override { fWorld->DeleteAllChildren(); }

    // Time 0, 1, 2 and Y 2, 3, 4.
    GDataSet* NewRun(const cppstring& name)
    {
        GDataSet* dataSet = fWorld->NewDataSet(name);
        AddColumn(dataSet, L"Time", {0, 1, 2});
        AddColumn(dataSet, L"Y", {2, 3, 4});
        return dataSet;
    }
    static GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // Adds the column directly, without the check under test, so a test can start from calculated
    // columns that already exist.
    static GColumn* AddCalculated(GDataSet* dataSet, const cppstring& name, const cppstring& equation)
    {
        return dataSet->AddNewCalculatedColumn(name, L"C", L"", equation);
    }

    // A new column for the data set (and the similar ones).
    static GCalcColumnOptions NewColumn(GDataSet* target, const cppstring& name, const cppstring& equation)
    {
        // The defaults fill the fields not set below, among them the apply flags and
        // addToSimilarDataSets. A test that needs one of them off changes it in the returned copy.
        GCalcColumnOptions options = GColumn::GetNewDefaultCalcColumnOptions();
        options.editExisting = false;
        options.name = name;
        // One character long, so it is not longer than a one-letter name such as y and does not
        // raise the question about the short name.
        options.shortName = L"N";
        options.equation = equation;
        options.targetDataSetID = target->GetID();
        return options;
    }
    // The columns' record as the dialog edits them, with the new name and equation.
    static GCalcColumnOptions Edit(std::vector<GColumn*> columns, const cppstring& name, const cppstring& equation)
    {
        // The first column supplies the starting record, so the list must not be empty: front() of
        // an empty vector is undefined.
        GCalcColumnOptions options = columns.front()->GetCalcColumnMultiDlgOptions();
        options.editExisting = true;
        // The IDs may belong to columns of several data sets, which lets one record edit the same
        // column in two runs.
        for (GColumn* column : columns)
            options.columnIDs.push_back(column->GetID());
        options.name = name;
        options.equation = equation;
        return options;
    }

    // Answers the dialogs in the given order. The list of shown dialogs is copied into the outcome
    // before the script object goes out of scope with this function.
    static Outcome Validate(const GCalcColumnOptions& options, std::vector<int> answers = {})
    {
        ScriptedDialogs dialogs(std::move(answers));
        Outcome outcome;
        outcome.result = ValidateCalcColumnMultiDlgOptions(options);
        outcome.shown = dialogs.Shown();
        return outcome;
    }

    // The report the parser gives for the equation read for the data set.
    static cppstring ParseReport(const cppstring& equation, uint32_t dataSetID)
    {
        cppstring text = equation;
        // The tree is deleted at once, as the wanted result is the report that parsing leaves in
        // the global gParseErrorText. It is returned by value, so a later parse cannot change the
        // expectation.
        DeleteTree(ParseExpression(PreprocessEquation(text, dataSetID)));
        return gParseErrorText;
    }

    static ScopedTopLevelFolder* sTop;
    static GtkTestEnvironment* sToolkit;
    ScopedAppBrain fBrain;
    GDataWorld* fWorld = nullptr;
    GDataSet* fRun = nullptr;
};

ScopedTopLevelFolder* CalcColumnChecks::sTop = nullptr;
GtkTestEnvironment* CalcColumnChecks::sToolkit = nullptr;

}   // namespace

// --- Names ------------------------------------------------------------------------

TEST_F(CalcColumnChecks, AGoodNewColumnPassesWithoutAWord)
{
    const Outcome outcome = Validate(NewColumn(fRun, L"Double", L"\"Y\"*2"));
    EXPECT_EQ(kCalcColumnValid, outcome.result);
    EXPECT_TRUE(outcome.shown.empty());
}

TEST_F(CalcColumnChecks, NamesMustBeGivenLegalAndFree)
{
    // The quote and the separator are refused because they delimit names inside equations. The
    // last row takes the name of a column that Run 1 already has.
    struct Case
    {
        cppstring name;
        cppstring message;
    } const cases[] = {
        {L"", S(L"IDSX_EMPTY_NAME_ERROR")},
        {L"a" + Separator() + L"b", S(L"IDSX_ILLEGAL_CHARACTER_ERROR")},
        {L"say \"hi\"", S(L"IDSX_ILLEGAL_CHARACTER_ERROR")},
        {L"Y", Sub(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR", L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB", L"Y")},
    };
    for (const Case& c : cases)
    {
        // The equation is empty too: the name speaks first and ends the check.
        const Outcome outcome = Validate(NewColumn(fRun, c.name, L""));
        EXPECT_EQ(kCalcColumnNameError, outcome.result) << c.name;
        EXPECT_EQ(Texts{c.message}, outcome.Texts()) << c.name;
        ASSERT_EQ(1u, outcome.shown.size());
        EXPECT_EQ(L"MessageBox", outcome.shown[0].kind);
    }
    // Names compare exactly.
    EXPECT_EQ(kCalcColumnValid, Validate(NewColumn(fRun, L"y", L"\"Y\"*2")).result);
}

TEST_F(CalcColumnChecks, NameChecksRunOnlyWhenTheNameChanged)
{
    GCalcColumnOptions options = NewColumn(fRun, L"", L"\"Y\"*2");
    // With applyName off, neither the empty name nor the short name that is longer than it is
    // looked at.
    options.applyName = false;
    options.shortName = L"much longer than the name";
    Outcome outcome = Validate(options);
    EXPECT_EQ(kCalcColumnValid, outcome.result);
    EXPECT_TRUE(outcome.shown.empty());

    // Y is taken in Run 1, yet it passes for the same reason.
    options.name = L"Y";
    EXPECT_EQ(kCalcColumnValid, Validate(options).result);
}

TEST_F(CalcColumnChecks, AnEditedColumnMayKeepItsNameButNotTakeASiblings)
{
    // The edited column itself must not count as the holder of the name Double, or an edit of the
    // equation alone would be refused. Time belongs to another column and stays taken.
    GColumn* doubled = AddCalculated(fRun, L"Double", L"\"Y\"*2");
    EXPECT_EQ(kCalcColumnValid, Validate(Edit({doubled}, L"Double", L"\"Y\"*3")).result);

    const Outcome outcome = Validate(Edit({doubled}, L"Time", L"\"Y\"*3"));
    EXPECT_EQ(kCalcColumnNameError, outcome.result);
    EXPECT_EQ(Texts{Sub(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR", L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB", L"Time")},
              outcome.Texts());

    // Editing the same column in two data sets: each is tested in its own.
    GDataSet* second = NewRun(L"Run 2");
    GColumn* doubled2 = AddCalculated(second, L"Double", L"\"Y\"*2");
    // Taken exists in Run 2 and not in Run 1, so the rename below can fail through the second
    // column's data set alone.
    AddColumn(second, L"Taken", {1});
    EXPECT_EQ(kCalcColumnValid, Validate(Edit({doubled, doubled2}, L"Double", L"\"Y\"*3")).result);
    EXPECT_EQ(kCalcColumnNameError, Validate(Edit({doubled, doubled2}, L"Taken", L"\"Y\"*3")).result);
}

TEST_F(CalcColumnChecks, ANewColumnIsTestedInEverySimilarDataSetThatReceivesIt)
{
    // Run 2 has Time and Y and so is similar to Run 1, and its column Extra does not matter for
    // that. Other has no Y and is not similar, which is why its column Busy does not block the
    // name.
    GDataSet* similar = NewRun(L"Run 2");
    AddColumn(similar, L"Extra", {1});
    GDataSet* other = fWorld->NewDataSet(L"Other");
    AddColumn(other, L"Time", {0});
    AddColumn(other, L"Busy", {0});

    GCalcColumnOptions options = NewColumn(fRun, L"Extra", L"\"Y\"*2");
    const Outcome outcome = Validate(options);
    EXPECT_EQ(kCalcColumnNameError, outcome.result);
    EXPECT_EQ(Texts{Sub(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR", L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB", L"Extra")},
              outcome.Texts());
    // A data set of another structure does not receive the column.
    EXPECT_EQ(kCalcColumnValid, Validate(NewColumn(fRun, L"Busy", L"\"Y\"*2")).result);
    // Nor does a similar one when the user adds the column to the target only.
    options.addToSimilarDataSets = false;
    EXPECT_EQ(kCalcColumnValid, Validate(options).result);
}

TEST_F(CalcColumnChecks, SimilarDataSetsHoldEveryColumnNameAndAreOfTheSameKind)
{
    // Reordered qualifies although its columns stand in another order and it has one more. Partial
    // lacks Y, Spectrum is flagged as FFT and Unlisted is kept out of the data browser, so one ID
    // is left. The run asked about is not in its own list.
    GDataSet* reordered = fWorld->NewDataSet(L"Reordered");
    AddColumn(reordered, L"Y", {});
    AddColumn(reordered, L"Time", {});
    AddColumn(reordered, L"More", {});
    GDataSet* partial = fWorld->NewDataSet(L"Partial");
    AddColumn(partial, L"Time", {});
    GDataSet* fft = NewRun(L"Spectrum");
    fft->FFT = true;
    GDataSet* unlisted = NewRun(L"Unlisted");
    unlisted->ShowInDataBrowser = false;
    EXPECT_EQ(std::vector<uint32_t>{reordered->GetID()}, fWorld->GetSimilarDataSets(fRun->GetID()));
}

TEST_F(CalcColumnChecks, AShortNameLongerThanTheNameIsAskedAbout)
{
    GCalcColumnOptions options = NewColumn(fRun, L"abc", L"\"Y\"*2");
    // Four characters against the name's three, the smallest difference that raises the question.
    options.shortName = L"abcd";
    Outcome outcome = Validate(options, {kNo});
    EXPECT_EQ(kCalcColumnShortNameDeclined, outcome.result);
    ASSERT_EQ(1u, outcome.shown.size());
    EXPECT_EQ(L"YesNo", outcome.shown[0].kind);
    EXPECT_EQ(S(L"IDSX_SHORT_NAME_TOO_LONG"), outcome.shown[0].text);

    outcome = Validate(options, {kYes});
    EXPECT_EQ(kCalcColumnValid, outcome.result);
    EXPECT_EQ(1u, outcome.shown.size());

    // Yes goes on to the equation.
    options.equation = L"";
    outcome = Validate(options, {kYes});
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ((Texts{S(L"IDSX_SHORT_NAME_TOO_LONG"), S(L"IDSX_EXPRESSION_IS_EMPTY")}), outcome.Texts());

    options.equation = L"\"Y\"*2";
    options.shortName = L"abc";
    // Equal lengths ask nothing. The scripted No is there so that a question asked by mistake
    // would also decline the column.
    EXPECT_TRUE(Validate(options, {kNo}).shown.empty());
    options.shortName = L"abcd";
    // The short name is too long again, but it is not being applied, so nothing is asked.
    options.applyShortName = false;
    EXPECT_TRUE(Validate(options, {kNo}).shown.empty());
}

// --- Equations ----------------------------------------------------------------------

TEST_F(CalcColumnChecks, EquationChecksRunOnlyWhenTheEquationChanged)
{
    // A is a name without a value and Nowhere is no column of Run 1, so this equation would be
    // refused if it were checked at all.
    GCalcColumnOptions options = NewColumn(fRun, L"Double", L"A*\"Nowhere\"");
    options.applyEquation = false;
    const Outcome outcome = Validate(options);
    EXPECT_EQ(kCalcColumnValid, outcome.result);
    EXPECT_TRUE(outcome.shown.empty());
}

TEST_F(CalcColumnChecks, EquationsThatCannotBeComputedAreRefusedWithTheirReason)
{
    // The two parser reports are computed while the table is built, before a Validate call parses
    // the same text, so the expectation does not come from the call under test.
    struct Case
    {
        cppstring equation;
        cppstring message;
    } const cases[] = {
        {L"", S(L"IDSX_EXPRESSION_IS_EMPTY")},
        {L"\"Nowhere\"*2", ParseReport(L"\"Nowhere\"*2", fRun->GetID())},
        {L"\"Y\"*)2", ParseReport(L"\"Y\"*)2", fRun->GetID())},
        // Fit coefficients and the free variable, named in the message.
        {L"Slope*\"Y\"+B", Sub(L"IDSX_ERROR_IN_EXPRESSION_STRING", L"IDSX_ERROR_IN_EXPRESSION_STRING_SUB1", L"Slope")},
        {L"\"Y\"*" + S(L"IDSX_DEFAULT_EQ_VAR_SUB"),
         Sub(L"IDSX_ERROR_IN_EXPRESSION_STRING", L"IDSX_ERROR_IN_EXPRESSION_STRING_SUB1",
             S(L"IDSX_DEFAULT_EQ_VAR_SUB"))},
        // A built-in that refuses its argument.
        {L"integral(4, \"Time\")", ReplaceAll(ReplaceAll(S(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN"),
                                                         S(L"IDSX_WRONG_ARGUMENT_NUMBER_SUB"), S(L"IDSX_FIRST")),
                                              S(L"IDSX_WRONG_ARGUMENT_SUB"), S(L"IDSX_integral"))},
    };
    for (const Case& c : cases)
    {
        // An empty expectation would mean a missing string or a parse that left no report, and the
        // comparison below would then say little.
        ASSERT_FALSE(c.message.empty()) << c.equation;
        const Outcome outcome = Validate(NewColumn(fRun, L"New", c.equation));
        EXPECT_EQ(kCalcColumnEquationError, outcome.result) << c.equation;
        EXPECT_EQ(Texts{c.message}, outcome.Texts()) << c.equation;
    }
}

// A typed reference past the largest object ID is refused as the parser
// refuses a lone marker; taken modulo 2^32 it would have named Y.
TEST_F(CalcColumnChecks, AReferencePastTheLargestObjectIDIsRefused)
{
    GColumn* y = fRun->FindColumnByName(L"Y");
    ASSERT_NE(y, nullptr);
    // Adding 2^32 leaves the low 32 bits as they are. If Y had ID 7, this would be 4294967303,
    // which cut to 32 bits is 7 again.
    const cppstring wrapped = std::to_wstring(uint64_t(y->GetID()) + (uint64_t(1) << 32));
    const std::vector<cppstring> equations = {L"@4294967296", L"!" + wrapped + L".*2", L"2*@" + wrapped + L"."};
    for (const cppstring& equation : equations)
    {
        const Outcome outcome = Validate(NewColumn(fRun, L"New", equation));
        EXPECT_EQ(kCalcColumnEquationError, outcome.result) << ConvertWideToUTF8(equation);
        EXPECT_EQ(Texts{S(L"IDSX_PARSE_TOKEN_ERROR_MISSING_ARG")}, outcome.Texts()) << ConvertWideToUTF8(equation);
    }
    // A refused definition must leave no column behind in the run.
    EXPECT_EQ(nullptr, fRun->FindColumnByName(L"New"));
}

TEST_F(CalcColumnChecks, TheTrialEvaluationReadsOneRowOfOneInEveryColumn)
{
    // Y holds 2, 3, 4: over the real values the increment is 2; over the
    // trial row it is 0, which step refuses.
    const cppstring equation = L"step(1, mean(\"Y\") - 1, 3, 1, 0)";
    // The message has two placeholders, for the position of the argument and for the function, so
    // the replacements are nested. Here they name the second argument of step.
    const cppstring refusal = ReplaceAll(ReplaceAll(S(L"IDSX_ARGUMENT_CANNOT_BE_ZERO"),
                                                    S(L"IDSX_WRONG_ARGUMENT_NUMBER_SUB"), S(L"IDSX_SECOND_NUM")),
                                         S(L"IDSX_WRONG_ARGUMENT_SUB"), S(L"IDSX_step"));
    Outcome outcome = Validate(NewColumn(fRun, L"New", equation));
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ(Texts{refusal}, outcome.Texts());

    // A division by zero in the trial row gives NaN, which is no error.
    EXPECT_EQ(kCalcColumnValid, Validate(NewColumn(fRun, L"New", L"1/(\"Y\"-1)")).result);
}

TEST_F(CalcColumnChecks, AnEvaluationThatThrowsIsAnEvaluationError)
{
    // Replaces the TTest built-in by one that throws for as long as this object lives, so the two
    // equations fail in evaluation and not in parsing.
    ScopedBuiltin throwing(kNodeTTest, [](GBuiltinArguments&) -> GTreeValue { throw std::runtime_error("broken"); });
    // At the root and deep inside, where the evaluation goes on around it.
    for (const cppstring equation : {L"TTest(1, 2, 3, 4)", L"\"Y\" + 2*abs(TTest(\"Y\", 2, 3, 4))"})
    {
        const Outcome outcome = Validate(NewColumn(fRun, L"New", equation));
        EXPECT_EQ(kCalcColumnEquationError, outcome.result) << equation;
        // Exactly one text is expected, so the abs, the product and the sum around the failing
        // call must add no message of their own.
        EXPECT_EQ(Texts{S(L"IDSX_EVALUATION_ERROR")}, outcome.Texts()) << equation;
    }
}

TEST_F(CalcColumnChecks, AnErrorLeftByAnEarlierEvaluationIsNotHeldAgainstTheEquation)
{
    // gEvaluationErrorText is a global that outlives an evaluation. The check has to disregard
    // what it held before, or this valid equation would be refused with an older message.
    gEvaluationErrorText = L"left over";
    EXPECT_EQ(kCalcColumnValid, Validate(NewColumn(fRun, L"New", L"\"Y\"*2")).result);
}

TEST_F(CalcColumnChecks, NothingToParseIsToldOncePerDataSet)
{
    // A similar run receives the column too, so the equation is read twice. Blanks get as far as
    // the parser, unlike the empty equation, which is refused earlier with another message.
    NewRun(L"Run 2");
    GCalcColumnOptions options = NewColumn(fRun, L"New", L"   ");
    Outcome outcome = Validate(options);
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ((Texts{S(L"IDSX_NOTHING_TO_PARSE"), S(L"IDSX_NOTHING_TO_PARSE")}), outcome.Texts());

    // With the target alone, the equation is read once and the message comes once.
    options.addToSimilarDataSets = false;
    outcome = Validate(options);
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ(Texts{S(L"IDSX_NOTHING_TO_PARSE")}, outcome.Texts());
}

TEST_F(CalcColumnChecks, DataSetFunctionsMayNotReadTheColumnBeingDefined)
{
    // Mass lives in a data set that does not receive the new column, so the refusals below go by
    // the column's name and not by its identity.
    GDataSet* other = fWorld->NewDataSet(L"Other");
    AddColumn(other, L"Mass", {1, 2});

    // A new column named like the column read by analysis in another data set.
    Outcome outcome = Validate(NewColumn(fRun, L"Mass", L"analysis(\"Other" + Separator() + L"Mass\", 1, 2)"));
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ(Texts{Sub(L"IDSX_ANALYSIS_CIRCULAR_REF", L"IDSX_ANALYSIS_CIRCULAR_REF_SUB", L"Mass")}, outcome.Texts());

    // An edited column renamed like the column its dataSets call reads.
    GColumn* names = AddCalculated(fRun, L"Names", L"dataSets(\"Y\")");
    outcome = Validate(Edit({names}, L"Mass", L"dataSets(\"Other" + Separator() + L"Mass\")"));
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ(Texts{Sub(L"IDSX_ANALYSIS_CIRCULAR_REF", L"IDSX_ANALYSIS_CIRCULAR_REF_SUB", L"Mass")}, outcome.Texts());

    // A reference to no column.
    outcome = Validate(NewColumn(fRun, L"New", L"dataSets(!999999.)"));
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ(Texts{S(L"IDSX_ANALYSIS_BAD_COLUMN_NAME")}, outcome.Texts());

    // The same call under the name Masses passes: the match is on the whole name.
    EXPECT_EQ(kCalcColumnValid,
              Validate(NewColumn(fRun, L"Masses", L"analysis(\"Other" + Separator() + L"Mass\", 1, 2)")).result);
}

TEST_F(CalcColumnChecks, AnEditedColumnMayNotBeComputedFromItself)
{
    // B is computed from Y, and C below from B. Making B depend on C would therefore close a
    // circle: B, C, B.
    GColumn* b = AddCalculated(fRun, L"B", L"\"Y\"*2");
    GColumn* c = AddCalculated(fRun, L"C", L"\"B\"+1");
    ASSERT_NE(nullptr, c);
    // The message names the edited column and its data set, whichever way the circle runs, so one
    // text serves all four equations.
    const cppstring message = ReplaceAll(
        ReplaceAll(S(L"IDSX_CIRCULAR_COLUMNS_IN_EXPRESSION"), S(L"IDSX_CIRCULAR_COLUMNS_IN_EXPRESSION_SUB1"), L"B"),
        S(L"IDSX_CIRCULAR_COLUMNS_IN_EXPRESSION_SUB2"), L"Run 1");

    // Itself, a column computed from it, and itself read by a dataSets call.
    const cppstring circular[] = {L"\"B\"+1", L"\"C\"*2", L"\"Y\"+\"C\"", L"dataSets(\"B\")"};
    for (const cppstring& equation : circular)
    {
        const Outcome outcome = Validate(Edit({b}, L"B", equation));
        EXPECT_EQ(kCalcColumnEquationError, outcome.result) << equation;
        EXPECT_EQ(Texts{message}, outcome.Texts()) << equation;
    }
    // Dropping the circle is accepted, and so is C reading B in the next line, since the stored B
    // depends on Y alone.
    EXPECT_EQ(kCalcColumnValid, Validate(Edit({b}, L"B", L"\"Y\"+\"Time\"")).result);
    EXPECT_EQ(kCalcColumnValid, Validate(Edit({c}, L"C", L"\"B\"*\"Y\"")).result);
}

TEST_F(CalcColumnChecks, AnEditedEquationIsReadForEachEditedColumnsDataSet)
{
    // Both columns receive the same new equation. It is valid in Run 1, so the single message
    // expected has to be the parser's report for Run 2.
    GColumn* first = AddCalculated(fRun, L"Double", L"\"Y\"*2");
    GDataSet* second = fWorld->NewDataSet(L"Run 2");
    AddColumn(second, L"Time", {0});
    GColumn* other = AddCalculated(second, L"Double", L"\"Time\"*2");
    // Run 2 has no column Y.
    const Outcome outcome = Validate(Edit({first, other}, L"Double", L"\"Y\"*3"));
    EXPECT_EQ(kCalcColumnEquationError, outcome.result);
    EXPECT_EQ(Texts{ParseReport(L"\"Y\"*3", second->GetID())}, outcome.Texts());
}

// --- The live readout offer ------------------------------------------------------------

class LiveReadoutOffer : public CalcColumnChecks
{
protected:
    // The base constructor has already made fRun. This one marks it as the latest data set and
    // ties a sensor to a column in it by the column's ID, the two conditions for an offer.
    LiveReadoutOffer()
    {
        fRun->Latest = true;
        fSensorColumn = AddColumn(fRun, L"Air Temp", {20, 21, 22});
        auto* sensor = new GMBLSensor();
        sensor->columns.push_back(ColumnEntry{fSensorColumn->GetID(), cppstring()});
        GetMBLBrain(true)->InsertSensor(sensor);
        // A sensor that has no column yet counts for nothing.
        GetMBLBrain(true)->InsertSensor(new GMBLSensor());
    }
    // The name has a blank inside, which the equations below leave out, double or surround with
    // more.
    GColumn* fSensorColumn = nullptr;
};

TEST_F(LiveReadoutOffer, OnlyAColumnFedByASensorCanShowLiveValues)
{
    // Doubled reaches the sensor's column through one more calculated column and Plain does not
    // reach it, so the table shows that dependencies are followed.
    AddCalculated(fRun, L"Doubled", L"\"Air Temp\"*2");
    AddCalculated(fRun, L"Plain", L"\"Y\"*2");
    // Blanks do not count when names are matched: AirTemp and a name with two blanks inside both
    // find Air Temp, and Run1 finds Run 1 in front of the separator. An empty equation reads no
    // column and so gets no offer.
    struct Case
    {
        cppstring equation;
        bool offered;
    } const cases[] = {
        {L"\"Air Temp\"*2", true},
        {L"  \" Air  Temp \" * 2", true},
        {L"\"AirTemp\"+1", true},
        {L"\"Run 1" + Separator() + L"Air Temp\"*2", true},
        {L"\"Run1 " + Separator() + L" AirTemp\"", true},
        {L"\"Doubled\"+1", true},
        {L"\"Y\"*2", false},
        {L"\"Plain\"+\"Time\"", false},
        // Quotes belong to the name.
        {L"AirTemp*2", false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offered, IsShowShowLiveReadoutControl(c.equation)) << c.equation;
}

TEST_F(LiveReadoutOffer, NothingIsOfferedWithoutALatestDataSet)
{
    // Run 1 was the one data set marked as latest, so now there is none and even the sensor's own
    // column brings no offer.
    fRun->Latest = false;
    EXPECT_FALSE(IsShowShowLiveReadoutControl(L"\"Air Temp\"*2"));
    // Only the latest data set's columns count.
    GDataSet* latest = NewRun(L"Run 2");
    // Run 2 is now the latest, but the sensor's column lies in Run 1, so the name Air Temp does
    // not lead to it.
    latest->Latest = true;
    EXPECT_FALSE(IsShowShowLiveReadoutControl(L"\"Air Temp\"*2"));
}
