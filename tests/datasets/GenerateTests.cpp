// Filling a manual column with generated values.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/data/GColumnOptions.h"
#include "core/sources/GFunctionModel.h"

namespace
{
// Each test starts from one data set, "Run", holding one column, "Values". Every GenerateData call
// below works on that column, so one test can make several calls and check what each leaves
// behind.
class Generate : public DataSetsTest
{
protected:
    Generate()
    {
        fSet = AddDataSet(L"Run");
        fColumn = AddColumn(fSet, L"Values");
    }

    std::vector<cppstring> Texts() const
    {
        std::vector<cppstring> texts;
        // A cell that is not text becomes "#number" instead of being skipped, so the list keeps
        // one entry per cell and a cell of the wrong kind fails the comparison.
        for (const GCell& cell : fColumn->GetCells())
            texts.push_back(cell.kind == kCellKindText ? cell.text : L"#number");
        return texts;
    }

    GDataSet* fSet = nullptr;
    GColumn* fColumn = nullptr;
};

// The expected lists are written as (Names{...}) in parentheses, because the macros would
// otherwise split the braces at their commas.
typedef std::vector<cppstring> Names;
}   // namespace

TEST_F(Generate, SequencesRunFromStartToEndInEitherDirection)
{
    // The sign of the increment does not matter: 10 to 1 counts down with both 1 and -1. The end
    // is included when a step reaches it, also for 0 to 1 by 0.1, where rounding must not lose the
    // eleventh value. From 0 to 10 by 4 the run stops at 8, since 12 would pass the end.
    struct Case
    {
        double start, end, increment;
        std::vector<double> values;
    } cases[] = {
        {1, 10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {10, 1, 1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {10, 1, -1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {0, 1, 0.1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        {0, 10, 4, {0, 4, 8}},
        {-1.5, 0, 0.5, {-1.5, -1, -0.5, 0}},
    };
    // The column is not emptied between cases, so the three values of 0, 4, 8 also show that the
    // eleven before them are gone.
    for (const Case& c : cases)
    {
        EXPECT_TRUE(fColumn->GenerateData(0, c.start, c.end, c.increment, 0, 0));
        EXPECT_TRUE(SameReals(Values(fColumn), c.values)) << c.start << " " << c.end << " " << c.increment;
        for (const GCell& cell : fColumn->GetCells())
            EXPECT_EQ(cell.state, kCellStateValid);
    }
}

TEST_F(Generate, TheFieldsKeepTheLastGeneration)
{
    // Kind 3 makes names and has no use for start, end and increment, yet they are stored like the
    // rest.
    fColumn->GenerateData(3, 1.5, 2.5, 0.25, 4, 6);
    EXPECT_TRUE(fColumn->generateValues);
    EXPECT_EQ(fColumn->generateType, 3);
    EXPECT_EQ(fColumn->generateStart, 1.5);
    EXPECT_EQ(fColumn->generateEnd, 2.5);
    EXPECT_EQ(fColumn->generateIncrement, 0.25);
    EXPECT_EQ(fColumn->generateNameStart, 4u);
    EXPECT_EQ(fColumn->generateCount, 6u);
}

TEST_F(Generate, ARepeatedValueAndAnEmptyCount)
{
    fColumn->GenerateData(1, 2.5, 0, 0, 0, 3);
    EXPECT_TRUE(SameReals(Values(fColumn), {2.5, 2.5, 2.5}));
    // A count of zero still removes the three cells of the call before.
    fColumn->GenerateData(1, 2.5, 0, 0, 0, 0);
    EXPECT_EQ(fColumn->GetCellCount(), 0u);
}

TEST_F(Generate, NamesWrapAroundTheirTable)
{
    // Starting at 10, four month names take the indexes 10, 11, 0 and 1. The key of index 0
    // carries no number. Weekday names wrap after 6 in the same way.
    fColumn->GenerateData(2, 0, 0, 0, 10, 4);
    EXPECT_EQ(Texts(), (Names{S(L"IDSX_MONTH_NAME10"), S(L"IDSX_MONTH_NAME11"), S(L"IDSX_MONTH_NAME"),
                              S(L"IDSX_MONTH_NAME1")}));
    fColumn->GenerateData(3, 0, 0, 0, 11, 2);
    EXPECT_EQ(Texts(), (Names{S(L"IDSX_SHORT_MONTH_NAME11"), S(L"IDSX_SHORT_MONTH_NAME")}));
    fColumn->GenerateData(4, 0, 0, 0, 6, 2);
    EXPECT_EQ(Texts(), (Names{S(L"IDSX_DAY_OF_WEEK_NAME6"), S(L"IDSX_DAY_OF_WEEK_NAME")}));
    fColumn->GenerateData(5, 0, 0, 0, 1, 1);
    EXPECT_EQ(Texts(), (Names{S(L"IDSX_SHORT_DAY_OF_WEEK_NAME1")}));
}

TEST_F(Generate, DataSetAndDataObjectNames)
{
    GDataSet* second = AddDataSet(L"Second");
    AddColumn(second, L"X");
    second->AddNewFunctionModel(L"Fit");
    GDataSet* hidden = AddDataSet(L"Hidden");
    // If kind 6 ignored this flag, "Hidden" would follow as a third name.
    hidden->ShowInDataBrowser = false;
    fColumn->GenerateData(6, 0, 0, 0, 0, 0);
    EXPECT_EQ(Texts(), (Names{L"Run", L"Second"}));
    // Kind 7 lists function models as well as columns, each behind its data set's name. Kinds 6
    // and 7 both fill the column although the count passed is 0.
    fColumn->GenerateData(7, 0, 0, 0, 0, 0);
    const cppstring separator = S(L"IDSX_SEPARATOR");
    EXPECT_EQ(Texts(), (Names{L"Run" + separator + L"Values", L"Second" + separator + L"X",
                              L"Second" + separator + L"Fit"}));
    fColumn->GenerateData(8, 0, 0, 0, 0, 0);
    EXPECT_EQ(fColumn->GetCellCount(), 0u) << "an unknown kind makes no cells";
}

TEST_F(Generate, ATextColumnGetsTheNumbersAsTexts)
{
    // With numeric cells Texts() would return "#number" here, so the comparisons check the kind of
    // the cells as well as their wording.
    fColumn->SetDataType(kColumnDataText);
    fColumn->GenerateData(0, 1, 3, 1, 0, 0);
    EXPECT_EQ(Texts(), (Names{L"1", L"2", L"3"}));
    fColumn->GenerateData(1, 0.5, 0, 0, 0, 2);
    EXPECT_EQ(Texts(), (Names{L"0.5", L"0.5"}));
}

TEST_F(Generate, GenerationReplacesEveryEarlierCell)
{
    for (double v : {5.0, 6.0, 7.0, 8.0})
        fColumn->AppendValue(v);
    fColumn->StrikeThroughCells(1, 2, true, false);
    fColumn->AppendText(L"note");
    MessageRecorder* listener = Listen(fColumn);
    fColumn->GenerateData(0, 1, 2, 1, 0, 0);
    EXPECT_TRUE(SameReals(Values(fColumn), {1, 2}));
    // Cell 1 existed before with other contents, and a strike-through was set on the column; the
    // new cell must not inherit that state.
    EXPECT_EQ(fColumn->GetCell(1).state, kCellStateValid);
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 1u) << "the removal announces itself";
}

TEST_F(Generate, EveryKindStopsAtTheCellLimit)
{
    const uint32_t limit = uint32_t(kGenerateCellLimit);
    // From 0 to 3,000,000 by 1 would be 3,000,001 values, so the sequence is cut at the limit
    // rather than refused.
    fColumn->GenerateData(0, 0, 3e6, 1, 0, 0);
    EXPECT_EQ(fColumn->GetCellCount(), limit);
    fColumn->GenerateData(1, 7, 0, 0, 0, 2 * limit);
    EXPECT_EQ(fColumn->GetCellCount(), limit);
    // The largest 32-bit count would become -1 if it passed through a signed 32-bit integer.
    fColumn->GenerateData(5, 0, 0, 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(fColumn->GetCellCount(), limit);
}
