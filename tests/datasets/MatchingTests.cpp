// Finding the column of an earlier sensor that a sensor set up again takes over.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumnMatching.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// The sensor under test is a plain member that belongs to no data set; the columns that Left makes
// in "Run" are the candidates it is matched against.
class Matching : public DataSetsTest
{
protected:
    Matching()
    {
        fSet = AddDataSet(L"Run");
        fSensor.sensorRecord.IDName = L"TMP-BTA";
        fSensor.sensorRecord.SensorFamily = L"Temperature";
        fSensor.sensorRecord.SensorSubFamily = L"Stainless";
        fSensor.SetCalibration(new GMBLDataCalibration(UnitsCalibration(L"C", L"C")));
        // "F" stands at index 0 and again at 2, with "K" at 1 between them, so a test can tell
        // whether the first or the last fitting entry is reported.
        for (const wchar_t* to : {L"F", L"K", L"F"})
        {
            GUnitConversion conversion;
            conversion.FromUnits = L"C";
            conversion.ToUnits = to;
            fSensor.sensorRecord.UnitConversions.push_back(conversion);
        }
    }

    // A column left by a sensor taken off its channel.
    GColumn* Left(const cppstring& name, const cppstring& idName, const cppstring& text2, const cppstring& text1,
                  const cppstring& units, int32_t index = 0)
    {
        GColumn* column = AddColumn(fSet, name);
        // This flag makes the column a candidate. Of the two texts, text2 is matched against the
        // sensor's SensorSubFamily and text1 against its SensorFamily, so their order in the calls
        // matters.
        column->wasSensorColumn = true;
        column->oldSensorIDName = idName;
        column->oldSensorText2 = text2;
        column->oldSensorText1 = text1;
        column->oldSensorUnits = units;
        column->oldSensorColumnIndex = index;
        column->SetUnits(units);
        return column;
    }

    GColumn* Match(int32_t* unitsIndex, int32_t columnIndex = 0, const cppstring& equation = cppstring())
    {
        // With the defaults a test asks for the sensor's first column, position 0, and gives no
        // equation to search by.
        return MatchOldSensorColumn(&fSensor, fSet, unitsIndex, columnIndex, equation);
    }

    GDataSet* fSet = nullptr;
    GMBLSensor fSensor;
};
}   // namespace

TEST_F(Matching, NoColumnOfAnEarlierSensorMeansNoMatch)
{
    AddColumn(fSet, L"Time", {1, 2});
    // The odd starting value shows that the out-parameter is written even when nothing is found;
    // -1 means that no display unit was chosen.
    int32_t unitsIndex = 5;
    EXPECT_EQ(Match(&unitsIndex), nullptr);
    EXPECT_EQ(unitsIndex, -1);
}

TEST_F(Matching, TheSameSensorWithTheSameUnitsComesFirst)
{
    // This column stands first and fits the sensor through the display unit "F", so only the order
    // of the passes can make the later column win.
    GColumn* looser = Left(L"A", L"TMP-BTA", L"", L"", L"F");
    GColumn* exact = Left(L"B", L"TMP-BTA", L"", L"", L"C");
    int32_t unitsIndex = 5;
    EXPECT_EQ(Match(&unitsIndex), exact) << "pass 0 before the display-unit search of pass 1";
    EXPECT_EQ(unitsIndex, -1);
    // "X" is neither the calibration's unit nor a display unit, which rules this column out of
    // both passes and leaves the other one.
    exact->oldSensorUnits = L"X";
    exact->SetUnits(L"X");
    EXPECT_EQ(Match(&unitsIndex), looser);
    EXPECT_EQ(unitsIndex, 2) << "the last display-unit entry that fits";
    // Only the passes that search the display units, 1, 3 and 5, depend on the pointer. Passes 2
    // and 4 work without it, as the table in the next test shows.
    EXPECT_EQ(Match(nullptr), nullptr) << "the loose passes need the out-parameter";
}

TEST_F(Matching, ThePassesGetLooserStepByStep)
{
    // An ID name of "other" rules out passes 0 and 1 in every row. "K" is found as display unit 1,
    // but not when no pointer is given. "R" is no unit of the sensor, and in the last row equal
    // units do not help because neither text matches.
    struct Case
    {
        const wchar_t* idName;
        const wchar_t* text2;
        const wchar_t* text1;
        const wchar_t* units;
        bool withIndex;
        bool found;
        int32_t unitsIndex;
    } cases[] = {
        {L"other", L"Stainless", L"", L"C", false, true, -1},      // pass 2
        {L"other", L"Stainless", L"", L"K", true, true, 1},        // pass 3
        {L"other", L"Stainless", L"", L"K", false, false, -1},
        {L"other", L"other", L"Temperature", L"C", false, true, -1}, // pass 4
        {L"other", L"other", L"Temperature", L"F", true, true, 2},  // pass 5
        {L"other", L"other", L"Temperature", L"R", true, false, -1},
        {L"other", L"other", L"other", L"C", true, false, -1},
    };
    for (const Case& c : cases)
    {
        GColumn* column = Left(L"Col", c.idName, c.text2, c.text1, c.units);
        // Rows without a match must also overwrite this 9 with -1.
        int32_t unitsIndex = 9;
        GColumn* found = Match(c.withIndex ? &unitsIndex : nullptr);
        EXPECT_EQ(found, c.found ? column : nullptr) << c.text2 << " " << c.text1 << " " << c.units;
        if (c.withIndex)
        {
            EXPECT_EQ(unitsIndex, c.unitsIndex) << c.text2 << " " << c.text1 << " " << c.units;
        }
        // Without the deletion the next row would have two candidates, and an earlier column could
        // answer for it.
        fSet->DeleteDataObject(column->GetName());
    }
}

TEST_F(Matching, AnotherColumnPositionIsNeverTaken)
{
    // ID name, both texts and units all fit, so the position alone decides: asked for 0 nothing is
    // found, asked for 1 the column is.
    Left(L"A", L"TMP-BTA", L"Stainless", L"Temperature", L"C", 1);
    int32_t unitsIndex = 0;
    EXPECT_EQ(Match(&unitsIndex, 0), nullptr);
    EXPECT_NE(Match(&unitsIndex, 1), nullptr);
}

TEST_F(Matching, AnAdditionalColumnIsFoundByItsEquation)
{
    GColumn* calculated = fSet->AddNewCalculatedColumn(L"Twice", L"T", L"C", L"\"Temperature\"*2");
    calculated->wasSensorColumn = true;
    // The ID name fits no sensor, which leaves the equation as the way to find this column.
    calculated->oldSensorIDName = L"gone";
    calculated->oldSensorColumnIndex = 1;
    EXPECT_EQ(Match(nullptr, 1, L"\"Temperature\"*2"), calculated);
    // The equations must agree as text; "*3" does not find "*2", and an empty equation finds
    // nothing.
    EXPECT_EQ(Match(nullptr, 1, L"\"Temperature\"*3"), nullptr);
    EXPECT_EQ(Match(nullptr, 1, L""), nullptr);
    // Now position and equation both agree, but position 0 is the sensor's own first column, which
    // is not looked up by equation.
    calculated->oldSensorColumnIndex = 0;
    EXPECT_EQ(Match(nullptr, 0, L"\"Temperature\"*2"), nullptr) << "pass 6 is for additional columns only";
}

TEST_F(Matching, OfTwoCandidatesTheEarlierColumnWins)
{
    // Both columns pass the strictest test equally well, so their order in the data set decides.
    GColumn* first = Left(L"A", L"TMP-BTA", L"", L"", L"C");
    Left(L"B", L"TMP-BTA", L"", L"", L"C");
    EXPECT_EQ(Match(nullptr), first);
}
