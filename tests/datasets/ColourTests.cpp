// The trace colour and point-protector style a new column is given.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/data/GNewColumnBatch.h"
#include "core/resources/GXColor.h"

namespace
{
class Colours : public DataSetsTest
{
protected:
    // Decides which scheme the colour choice follows. The tests that depend on the scheme set it
    // before adding columns, because a column gets its colour when it is made.
    void SetFamilies(bool same) { GetAppPrefs()->ColorFamilySame = same; }

    // Sensors of the coordinator whose channels are inputs.
    void AddInputSensors(int n)
    {
        for (int i = 0; i < n; ++i)
            GetMBLBrain(true)->InsertSensor(new GMBLSensor());
    }

    // Reports red, green and blue on a mismatch. Alpha and index are left out because ColorsEqual
    // does not look at them either.
    static ::testing::AssertionResult Same(const GColor& actual, const GColor& expected)
    {
        if (ColorsEqual(actual, expected))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << actual.red << "," << actual.green << "," << actual.blue
                                             << " expected " << expected.red << "," << expected.green << ","
                                             << expected.blue;
    }
};
}   // namespace

// Guards the assumption under the other tests: if two candidates looked alike, an expectation
// could pass with the wrong one chosen. Shade 0 is added once, for family 0 only, because it is
// the same colour in every family. That makes 11 colours, ten from the loops and this one. The
// trace colours are compared only with trace colour 0, not with one another.
TEST_F(Colours, TheCandidateColoursAreDistinctInThisTable)
{
    // The tests below tell the candidates apart by their colours.
    SetFamilies(true);
    std::vector<GColor> seen;
    for (uint32_t a = 0; a <= 1; ++a)
        for (uint32_t b = 1; b <= 5; ++b)
            seen.push_back(GetDefaultColumnColor(a, b));
    seen.push_back(GetDefaultColumnColor(0, 0));
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_FALSE(ColorsEqual(seen[i], seen[j])) << i << " " << j;
    for (uint32_t i = 1; i < 15; ++i)
        EXPECT_FALSE(ColorsEqual(GetDefaultTraceColor(0), GetDefaultTraceColor(i))) << i;
}

// Taken colours are counted over all data sets, not per data set: D is the first column of its own
// data set and still gets trace colour 2, after A, B and C took the default and trace colours 0
// and 1.
TEST_F(Colours, WithoutFamiliesTheDefaultThenTheFreeTraceColours)
{
    SetFamilies(false);
    GDataSet* run = AddDataSet();
    GColumn* first = AddColumn(run, L"A");
    GColumn* second = AddColumn(run, L"B");
    GColumn* third = AddColumn(run, L"C");
    GColumn* other = AddColumn(AddDataSet(L"Other"), L"D");
    EXPECT_TRUE(Same(first->GetColor(), GetDefaultColumnColor(0, 0)));
    EXPECT_TRUE(Same(second->GetColor(), GetDefaultTraceColor(0)));
    EXPECT_TRUE(Same(third->GetColor(), GetDefaultTraceColor(1)));
    EXPECT_TRUE(Same(other->GetColor(), GetDefaultTraceColor(2)));
}

// Columns 0 to 3 take shades 0 to 3 of family 0. From column 4 on the position picks the shade,
// and shades repeat after 5, so position 6 means shade 1. Column 1 wears that in family 0, which
// moves column 6 on to family 1.
TEST_F(Colours, WithFamiliesTheShadesOfTheFirstFamilyThenTheShadeOfThePosition)
{
    SetFamilies(true);
    GDataSet* run = AddDataSet();
    std::vector<GColumn*> columns;
    for (int i = 0; i < 7; ++i)
        columns.push_back(AddColumn(run, L"C" + std::to_wstring(i)));
    for (uint32_t b = 0; b <= 3; ++b)
        EXPECT_TRUE(Same(columns[b]->GetColor(), GetDefaultColumnColor(0, b))) << b;
    // All four first candidates taken: shade k (the position) in the first free family.
    EXPECT_TRUE(Same(columns[4]->GetColor(), GetDefaultColumnColor(0, 4)));
    EXPECT_TRUE(Same(columns[5]->GetColor(), GetDefaultColumnColor(0, 5)));
    EXPECT_TRUE(Same(columns[6]->GetColor(), GetDefaultColumnColor(1, 6))) << "shade 6 of family 0 is shade 1, taken";
}

// The first four columns use up shades 0 to 3, and with them trace colours 0 to 2, so the fifth
// gets trace colour 3 as the first free one.
TEST_F(Colours, WithOneInputSensorTheFallbackIsTheTraceColours)
{
    SetFamilies(true);
    AddInputSensors(1);
    GDataSet* run = AddDataSet();
    for (int i = 0; i < 4; ++i)
        AddColumn(run, L"C" + std::to_wstring(i));
    GColumn* fifth = AddColumn(run, L"C4");
    // The trace colours begin with the first family's shades.
    EXPECT_TRUE(Same(fifth->GetColor(), GetDefaultTraceColor(3)));
}

// The match goes by column name. Position wears shade 1 of family 0 in the first data set, so its
// namesake gets shade 1 of family 1. Time would get shade 0, which no family can vary, so it keeps
// the first free candidate: shades 0 and 1 are worn, which leaves shade 2.
TEST_F(Colours, AColumnLikeOneOfAnotherDataSetTakesItsShadeInTheNextFamily)
{
    SetFamilies(true);
    AddInputSensors(2);
    GDataSet* first = AddDataSet(L"First");
    AddColumn(first, L"Time");
    GColumn* position = AddColumn(first, L"Position");
    ASSERT_TRUE(Same(position->GetColor(), GetDefaultColumnColor(0, 1)));
    GDataSet* second = AddDataSet(L"Second");
    GColumn* time = AddColumn(second, L"Time");
    GColumn* again = AddColumn(second, L"Position");
    // Time matches shade 0, which is the default colour in every family: the
    // working colour stays.
    EXPECT_TRUE(Same(time->GetColor(), GetDefaultColumnColor(0, 2)));
    EXPECT_TRUE(Same(again->GetColor(), GetDefaultColumnColor(1, 1)));
}

TEST_F(Colours, ACalculatedColumnOfASensorColumnWearsItsColourWithoutTakingIt)
{
    SetFamilies(true);
    GDataSet* run = AddDataSet();
    GColumn* sensor = AddColumn(run, L"Temperature");
    sensor->sensorColumn = true;
    sensor->SetColor(GetDefaultTraceColor(7));
    GColumn* calculated = AddColumn(run, L"Double");
    MakeDerived(calculated, kStdTypeSourceCalcColumn, {sensor->GetID()});
    const int32_t styleBefore = calculated->ppStyle;
    // The choice has to be run again, since AddColumn made it before the column was derived from
    // the sensor column.
    ChooseColumnColor(run, calculated);
    EXPECT_TRUE(Same(calculated->GetColor(), sensor->GetColor()));
    EXPECT_EQ(calculated->ppStyle, styleBefore) << "the point style is still chosen";

    // A colour the calculated column wears does not count as taken.
    calculated->SetColor(GetDefaultColumnColor(0, 0));
    // The sensor column wears trace colour 7, so only the calculated column wears the default
    // colour here. Plain gets that colour all the same.
    GColumn* plain = AddColumn(AddDataSet(L"Other"), L"Plain");
    EXPECT_TRUE(Same(plain->GetColor(), GetDefaultColumnColor(0, 0)));
}

// Only columns made after the sensor column inherit its colour; Before keeps the default.
TEST_F(Colours, WithoutFamiliesColumnsAfterTheFirstSensorColumnTakeItsColour)
{
    SetFamilies(false);
    GDataSet* run = AddDataSet();
    GColumn* before = AddColumn(run, L"Before");
    GColumn* sensor = AddColumn(run, L"Sensor");
    sensor->sensorColumn = true;
    const GColor sensorColour = sensor->GetColor();
    GColumn* after = AddColumn(run, L"After");
    EXPECT_TRUE(Same(after->GetColor(), sensorColour));
    EXPECT_TRUE(Same(before->GetColor(), GetDefaultColumnColor(0, 0)));
    // Choosing again moves the sensor column to trace colour 1, because After still wears trace
    // colour 0. The inherited colour counts as taken, unlike that of a calculated column.
    ChooseColumnColor(run, sensor);
    EXPECT_TRUE(Same(sensor->GetColor(), GetDefaultTraceColor(1))) << "the sensor column itself chooses as any other";

    SetFamilies(true);
    // With families on, the sensor column no longer passes its colour on. The three columns wear
    // the default and trace colours 0 and 1, which match shades 1 and 2 of family 0, so shade 3 is
    // the first free one.
    GColumn* withFamilies = AddColumn(run, L"Families");
    EXPECT_TRUE(Same(withFamilies->GetColor(), GetDefaultColumnColor(0, 3)));
}

// Shade 0 still counts as taken after its alpha and index are changed, so the second column moves
// on to shade 1.
TEST_F(Colours, AlphaAndIndexDoNotTellColoursApart)
{
    SetFamilies(true);
    GDataSet* run = AddDataSet();
    GColumn* first = AddColumn(run, L"A");
    GColor look = GetDefaultColumnColor(0, 0);
    look.alpha = 0x1234;
    look.index = 5;
    first->SetColor(look);
    GColumn* second = AddColumn(AddDataSet(L"Other"), L"B");
    EXPECT_TRUE(Same(second->GetColor(), GetDefaultColumnColor(0, 1)));
}

// Each column tries the style of its position in its own data set, but styles are taken across all
// data sets. If that style is taken, the lowest free one from 1 up is used, so D1 at position 1
// ends with style 4.
TEST_F(Colours, PointStylesFollowThePositionUnlessTaken)
{
    GDataSet* run = AddDataSet();
    std::vector<int32_t> styles;
    for (int i = 0; i < 3; ++i)
        styles.push_back(AddColumn(run, L"C" + std::to_wstring(i))->ppStyle);
    EXPECT_EQ(styles, (std::vector<int32_t>{0, 1, 2}));
    GDataSet* other = AddDataSet(L"Other");
    EXPECT_EQ(AddColumn(other, L"D0")->ppStyle, 3) << "style 0 is taken: the lowest free from 1";
    EXPECT_EQ(AddColumn(other, L"D1")->ppStyle, 4);

    // With every style from 1 to 16 taken the position decides.
    GDataSet* full = AddDataSet(L"Full");
    // Styles 0 to 4 are already worn, so F0 to F11 take 5 to 16 and use up the range. From F12 on,
    // the position alone decides. Late sits at position 17 and wraps round to style 0.
    for (int i = 0; i < 17; ++i)
        AddColumn(full, L"F" + std::to_wstring(i));
    GColumn* late = AddColumn(full, L"Late");
    EXPECT_EQ(late->ppStyle, 17 % 17);
}

TEST_F(Colours, AColumnNotYetInTheDataSetCountsAfterAllOfIt)
{
    SetFamilies(true);
    GDataSet* run = AddDataSet();
    AddColumn(run, L"A");
    AddColumn(run, L"B");
    // Built with the data set as its parent but never added to it, so it has no position of its
    // own. It is treated as standing at position 2, behind A and B.
    GColumn loose(run);
    loose.SetName(L"Loose", false);
    ChooseColumnColor(run, &loose);
    EXPECT_EQ(loose.ppStyle, 2);
    EXPECT_TRUE(Same(loose.GetColor(), GetDefaultColumnColor(0, 2)));
}

namespace
{
// What a new column was given: its name, short name, units, colour, point
// style and the point size carried over from the column made before it.
struct Given
{
    cppstring name, shortName, units;
    GColor color;
    int32_t ppStyle = 0;
    // The size the column had when it was made, not the one MakeColumns gives it afterwards.
    int32_t ppSize = 0;
};

class ColumnBatches : public Colours
{
protected:
    // Makes a world with columns of every kind the choice looks at, then
    // the new columns of an import (named, unnamed and repeated names, each
    // given its units after it is made), one by one or in a batch.
    std::vector<Given> MakeColumns(bool batched, bool families)
    {
        SetFamilies(families);
        // Both calls must start from the same world, as columns left from the first would take
        // names, colours and styles from the second. This is also why the results are returned as
        // values and not as column pointers.
        fWorld->DeleteAllChildren();
        GDataSet* old = AddDataSet(L"Old");
        GColumn* time = AddColumn(old, L"Time");
        time->SetUnits(L"s");
        GColumn* sensor = AddColumn(old, L"Position");
        sensor->SetUnits(L"m");
        sensor->sensorColumn = true;
        sensor->SetColor(GetDefaultColumnColor(1, 2));
        GColumn* calculated = AddColumn(old, L"Twice");
        MakeDerived(calculated, kStdTypeSourceCalcColumn, {sensor->GetID()});
        AddColumn(old, L"Column")->ppStyle = 5;
        GDataSet* run = AddDataSet(L"Run");
        GColumn* there = AddColumn(run, L"Column 3");
        there->ppSize = 4;
        // A sensor column hands its colour to later columns only without families, so it is set up
        // just for that case.
        if (!families)
            there->sensorColumn = true;

        // Three rounds over these ten entries make 30 columns, so from the second round on even
        // the names that occur once here are repeats.
        const std::vector<std::pair<cppstring, cppstring>> made = {
            {L"", L""},       {L"Time", L"s"}, {L"Position", L"m"}, {L"", L"V"},   {L"Position", L"m"},
            {L"Column", L""}, {L"", L""},      {L"Time", L"min"},   {L"x y", L""}, {L"", L""}};
        std::vector<GColumn*> columns;
        std::vector<int32_t> sizes;
        {
            // Stays null for the one-by-one run. The inner block ends the batch before the results
            // are read, so they show what remains after it closes.
            std::unique_ptr<StNewColumnBatch> batch;
            if (batched)
                batch = std::make_unique<StNewColumnBatch>(run);
            for (int round = 0; round < 3; ++round)
                for (const auto& [name, units] : made)
                {
                    GColumn* column = name.empty() ? run->NewDefaultColumn() : run->NewColumn(name);
                    // Units and short name are changed while the batch is open and after the
                    // column's colour was chosen. A batch that remembers earlier columns has to
                    // notice such changes, or later choices will differ from the one-by-one run.
                    column->SetUnits(units);
                    column->SetShortName(L"s" + column->GetName());
                    const int32_t carried = column->ppSize;
                    // The next column carries this one's settings over.
                    column->ppSize = int32_t(columns.size() % 3);
                    columns.push_back(column);
                    sizes.push_back(carried);
                }
        }
        std::vector<Given> given;
        for (size_t i = 0; i < columns.size(); ++i)
            given.push_back({columns[i]->GetName(), columns[i]->GetShortName(), columns[i]->GetUnits(),
                             columns[i]->GetColor(), columns[i]->ppStyle, sizes[i]});
        return given;
    }
};
}   // namespace

// The one-by-one result is the reference, and the batch must match it in each recorded property.
// The size check has to stop the test on failure, since the loop indexes both vectors with the
// same number.
TEST_F(ColumnBatches, NewColumnsOfABatchAreGivenWhatTheyAreGivenOneByOne)
{
    for (bool families : {true, false})
    {
        const std::vector<Given> alone = MakeColumns(false, families);
        const std::vector<Given> batched = MakeColumns(true, families);
        ASSERT_EQ(alone.size(), batched.size());
        for (size_t i = 0; i < alone.size(); ++i)
        {
            SCOPED_TRACE(std::to_string(i) + (families ? " with families" : " without families"));
            EXPECT_EQ(batched[i].name, alone[i].name);
            EXPECT_EQ(batched[i].shortName, alone[i].shortName);
            EXPECT_EQ(batched[i].units, alone[i].units);
            EXPECT_TRUE(Same(batched[i].color, alone[i].color));
            EXPECT_EQ(batched[i].ppStyle, alone[i].ppStyle);
            EXPECT_EQ(batched[i].ppSize, alone[i].ppSize);
        }
        // The names the one-by-one choice gives, as a check on the scene.
        EXPECT_EQ(alone[0].name, S(L"IDSX_COLUMN"));
        // Entry 4 is the second Position of the first round, so it shows the numbering of repeated
        // names in Run. The Position in Old does not count, or entry 2 would already have used the
        // 2.
        EXPECT_EQ(alone[4].name, L"Position 2");
        EXPECT_EQ(alone[0].ppSize, 4) << "from the column made before";
        EXPECT_EQ(alone[2].ppSize, 1);
    }
}

// Only one batch can be open at a time. A second one stays inactive even for another data set, and
// its end must not close the first, which Open still returns after the inner block.
TEST_F(ColumnBatches, OneBatchAtATimeAndOnlyForItsDataSet)
{
    GDataSet* run = AddDataSet(L"Run");
    GDataSet* other = AddDataSet(L"Other");
    StNewColumnBatch batch(run);
    EXPECT_EQ(StNewColumnBatch::For(run), &batch);
    EXPECT_EQ(StNewColumnBatch::For(other), nullptr);
    {
        StNewColumnBatch second(other);
        EXPECT_EQ(StNewColumnBatch::For(other), nullptr) << "a second batch does nothing";
    }
    EXPECT_EQ(StNewColumnBatch::Open(), &batch);
    AddColumn(run, L"A");
    // Names must stay unique against columns made earlier in the same batch, so the third A has to
    // see both A and A 2.
    EXPECT_EQ(AddColumn(run, L"A")->GetName(), L"A 2");
    EXPECT_EQ(AddColumn(run, L"A")->GetName(), L"A 3");
}
