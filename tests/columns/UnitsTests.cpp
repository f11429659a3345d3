// Units and their rewrite through calculated columns, sensor units, the
// motion detectors' shared live-readout setting and the readout lines.
#include "tests/columns/ColumnsTestSupport.h"
#include "core/math/GExpressionParser.h"
#include "core/foundation/GStringTable.h"
#include "core/math/GTreeNode.h"
#include "core/resources/GUnitConversions.h"

namespace
{
// Helpers for the tests below. Columns get their units text before any derivation is attached, so
// each test starts from texts it chose itself and sees rewriting only after a later SetUnits.
class UnitsTest : public ColumnTest
{
protected:
    GColumn* WithUnits(const cppstring& name, const cppstring& units)
    {
        GColumn* column = AddColumn(name);
        column->SetUnits(units);
        return column;
    }

    // A calculated column over the inputs, with its own units text.
    GColumn* Calculated(const cppstring& name, const std::vector<GColumn*>& inputs, const cppstring& units)
    {
        // The units are set while the column is still plain, and the link to the inputs follows.
        // From then on a change of an input's units can rewrite this text.
        GColumn* column = WithUnits(name, units);
        std::vector<uint32_t> ids;
        // The IDs keep the order of the inputs. The search for a dependent sensor column further
        // down relies on that order.
        for (GColumn* input : inputs)
            ids.push_back(input->GetID());
        MakeDerived(column, kStdTypeSourceCalcColumn, ids);
        return column;
    }
};
}   // namespace

TEST_F(UnitsTest, AChangeRunsThroughEveryCalculatedColumnDownTheChain)
{
    // Changing T from s to min turns "m/s" into "m/min". V2 does not have T as an input, so it can
    // only follow through V: its text holds V's old units "m/s" as a whole, which become "m/min"
    // inside the brackets. "none" contains neither "m" nor "s" and so has nothing to replace.
    GColumn* distance = WithUnits(L"D", L"m");
    GColumn* time = WithUnits(L"T", L"s");
    GColumn* speed = Calculated(L"V", {distance, time}, L"m/s");
    GColumn* squared = Calculated(L"V2", {speed}, L"(m/s)^2");
    GColumn* unrelated = Calculated(L"U", {distance, time}, L"none");
    time->SetUnits(L"min");
    EXPECT_EQ(speed->GetUnits(), L"m/min");
    EXPECT_EQ(squared->GetUnits(), L"(m/min)^2");
    EXPECT_EQ(unrelated->GetUnits(), L"none");
    // A plain column is never rewritten.
    EXPECT_EQ(distance->GetUnits(), L"m");
}

TEST_F(UnitsTest, LongerUnitsAreReplacedFirst)
{
    GColumn* metres = WithUnits(L"A", L"m");
    GColumn* millimetres = WithUnits(L"B", L"mm");
    // Replacing "m" first would also hit both letters of "mm" and give "kmkm/km". With "mm" taken
    // out of the way first, only the "m" after the slash is left to become "km".
    GColumn* ratio = Calculated(L"R", {metres, millimetres}, L"mm/m");
    metres->SetUnits(L"km");
    EXPECT_EQ(ratio->GetUnits(), L"mm/km");
}

TEST_F(UnitsTest, ThreeInputsAreSortedLongestFirst)
{
    // Only a full sort puts "Nms" before "Nm": otherwise "Nm" is found
    // inside "Nms" and the change of the third input is lost.
    GColumn* force = WithUnits(L"F", L"N");
    GColumn* torque = WithUnits(L"M", L"Nm");
    GColumn* impulse = WithUnits(L"I", L"Nms");
    GColumn* column = Calculated(L"C", {force, torque, impulse}, L"Nms/N");
    // The changed input is the last in the list and has the longest text, so the order of the
    // inputs alone would bring it up too late.
    impulse->SetUnits(L"kNms");
    EXPECT_EQ(column->GetUnits(), L"kNms/N");
    // The second change starts from the text the first one left, "kNms/N". The "N" inside "kNms"
    // belongs to the impulse and has to survive, while the single "N" becomes "lbf".
    force->SetUnits(L"lbf");
    EXPECT_EQ(column->GetUnits(), L"kNms/lbf");
}

TEST_F(UnitsTest, UnitsLikeThePlaceholdersAndEmptyUnitsStayAsTheyAre)
{
    GColumn* empty = WithUnits(L"E", L"");
    GColumn* hash = WithUnits(L"H", L"#");
    // The text is "#", the ID of the column without units, then "/#". With ID 7 it reads "#7/#"
    // and must become "n7/n": each "#" is replaced as the units of H, the digits stay, and the
    // empty units of E match nowhere.
    GColumn* column = Calculated(L"C", {empty, hash}, L"#" + ConvertUnsignedLongToString(empty->GetID()) + L"/#");
    hash->SetUnits(L"n");
    EXPECT_EQ(column->GetUnits(), L"n" + ConvertUnsignedLongToString(empty->GetID()) + L"/n");
}

TEST_F(UnitsTest, TheSameUnitsAgainChangeNothing)
{
    GColumn* time = WithUnits(L"T", L"s");
    GColumn* speed = Calculated(L"V", {time}, L"1/s");
    time->AppendValue(2);
    // The line is read and the flag checked before SetUnits is called, so the checks after it show
    // the effect of that call alone.
    const cppstring line = time->GetReadoutLine();
    EXPECT_FALSE(time->IsChanged());
    time->SetUnits(L"s");
    EXPECT_FALSE(time->IsChanged());
    EXPECT_EQ(time->GetReadoutLine(), line);
    EXPECT_EQ(speed->GetUnits(), L"1/s");
    // The counterpart: really different units set the changed flag, and the readout line, which
    // contains the units, has to be built anew.
    time->SetUnits(L"ms");
    EXPECT_TRUE(time->IsChanged());
    EXPECT_NE(time->GetReadoutLine(), line);
}

TEST_F(UnitsTest, ACycleOfCalculatedColumnsEnds)
{
    GColumn* a = WithUnits(L"A", L"m");
    GColumn* b = Calculated(L"B", {a}, L"m");
    GColumn* c = Calculated(L"C", {b}, L"m");
    // C has to exist before B can name it as an input, so B is derived a second time, now from A
    // and C. The change then runs from A to B to C and back to B.
    MakeDerived(b, kStdTypeSourceCalcColumn, {a->GetID(), c->GetID()});
    a->SetUnits(L"km");
    // Coming back to B must not rewrite it again: replacing C's old "m" by "km" once more would
    // turn "km" into "kkm".
    EXPECT_EQ(b->GetUnits(), L"km");
    EXPECT_EQ(c->GetUnits(), L"km");
}

TEST_F(UnitsTest, ASensorInputColumnTakesItsCalibratedSensorsUnits)
{
    GColumn* column = WithUnits(L"Temperature", L"raw");
    column->sensorInputColumn = true;
    MakeDerived(column, kStdTypeSourceCalcColumn, {});
    // The sensor brings its own units here. They take the place of "raw" both in the units that
    // are shown and in the stored ones.
    AttachSensor(column, L"TMP", L"degC");
    EXPECT_EQ(column->GetUnits(), L"degC");
    EXPECT_EQ(column->GetStoredUnits(), L"degC");

    GColumn* uncalibrated = WithUnits(L"Raw", L"V");
    uncalibrated->sensorInputColumn = true;
    MakeDerived(uncalibrated, kStdTypeSourceCalcColumn, {});
    // Without units for the sensor, the column keeps the text it was given.
    AttachSensor(uncalibrated, L"TMP");
    EXPECT_EQ(uncalibrated->GetUnits(), L"V");
}

TEST_F(UnitsTest, MotionDetectorsShareOneLiveReadoutSetting)
{
    // The setting lives in the application preferences and not in a column, so the test first puts
    // it into a known state.
    GetAppPrefs()->EnableMDLiveReadouts = false;
    GColumn* first = AddColumn(L"Position");
    GColumn* second = AddColumn(L"Distance");
    AttachSensor(first, L"MD");
    AttachSensor(second, L"USB_MD");
    GColumn* plain = AddColumn(L"Force");
    AttachSensor(plain, L"DFS");

    // Setting it through the MD column must show in the preferences and in the USB_MD column, but
    // not in the DFS column.
    first->SetSensorPreferenceFlag(true);
    EXPECT_TRUE(GetAppPrefs()->EnableMDLiveReadouts);
    EXPECT_TRUE(second->LoadSensorPreferenceFlag());
    EXPECT_FALSE(plain->LoadSensorPreferenceFlag());
    // The two flags now get opposite values. Each must keep its own, which shows that neither
    // write reaches the other's storage.
    plain->SetSensorPreferenceFlag(true);
    second->SetSensorPreferenceFlag(false);
    EXPECT_FALSE(first->LoadSensorPreferenceFlag());
    EXPECT_TRUE(plain->LoadSensorPreferenceFlag());
}

TEST_F(UnitsTest, TheFirstSensorColumnComputedFromThisOne)
{
    GColumn* input = AddColumn(L"In");
    GColumn* raw = AddColumn(L"Raw");
    raw->sensorInputColumn = true;
    GColumn* sensor = AddColumn(L"Sensor");
    sensor->sensorColumn = true;
    GColumn* column = Calculated(L"C", {input, raw, sensor}, L"");
    // The inputs are looked at in the order In, Raw, Sensor. With false the sensor input column
    // Raw is passed over and Sensor is found; with true Raw counts as well and comes first. In has
    // no inputs of its own, so its answer is null.
    EXPECT_EQ(column->GetDependentSensorColumn(false), sensor);
    EXPECT_EQ(column->GetDependentSensorColumn(true), raw);
    EXPECT_EQ(input->GetDependentSensorColumn(true), nullptr);
}

TEST_F(UnitsTest, ReadoutLinesPadTheValueToTheReadoutWidth)
{
    GColumn* column = WithUnits(L"Temperature", L"C");
    column->SetShortName(L"T");
    column->AppendValue(21.5);
    EXPECT_EQ(column->GetReadoutLine(), L"Temperature =21.5 C ");
    EXPECT_EQ(column->GetShortReadoutLine(), L"T =21.5 C ");
    // Room for six characters and one more.
    column->UpdateReadoutWidth(6);
    column->AppendValue(3);
    EXPECT_EQ(column->GetReadoutLine(), L"Temperature =    3.0 C ");
    EXPECT_EQ(column->GetShortReadoutLine(), L"T =    3.0 C ");
    // Name and units are part of the line, so changing either must show at the next read, without
    // a new value being appended.
    column->SetName(L"Temp", false);
    EXPECT_EQ(column->GetReadoutLine(), L"Temp =    3.0 C ");
    column->SetUnits(L"K");
    EXPECT_EQ(column->GetShortReadoutLine(), L"T =    3.0 K ");
}

TEST_F(UnitsTest, AConversionChangesEveryValidNumberAndTellsTheListeners)
{
    GColumn* column = WithUnits(L"Temperature", L"°C");
    column->AppendValue(0.0);
    column->AppendValue(100.0);
    column->AppendValue(kNaN);
    column->AppendValue(-40.0);
    // The recorder is attached after the values are in, so it hears the messages of the conversion
    // and none from the appends.
    MessageRecorder* recorder = Listen(column);

    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*9/5+32");
    ASSERT_NE(conversion.Tree, nullptr);
    conversion.DisplayDigits = 1;
    column->ApplyFunctionModel(conversion);

    // Worked through x*9/5+32: 0 gives 32, 100 gives 180+32 = 212, and -40 gives -72+32 = -40. The
    // NaN in row 2 stays NaN.
    EXPECT_DOUBLE_EQ(column->GetCell(0).value, 32.0);
    EXPECT_DOUBLE_EQ(column->GetCell(1).value, 212.0);
    EXPECT_TRUE(std::isnan(column->GetCell(2).value));
    EXPECT_DOUBLE_EQ(column->GetCell(3).value, -40.0);
    // The digits of the conversion become the column's precision, and automatic decimals are
    // switched off so that this precision holds.
    EXPECT_EQ(column->GetPrecision(), 1);
    EXPECT_FALSE(column->GetAutomaticDecimal());
    // One message covers the whole column, rows 0 to 3, including the row that holds NaN; there is
    // not one message per cell.
    ASSERT_EQ(recorder->Count(kMsgRowsAppended), 1u);
    for (const MessageRecorder::Received& r : recorder->fReceived)
    {
        if (r.message == kMsgRowsAppended)
        {
            EXPECT_EQ(r.record.columnID, int32_t(column->GetID()));
            EXPECT_EQ(r.record.firstRow, 0);
            EXPECT_EQ(r.record.lastRow, 3);
        }
    }
    // A failing equation gives NaN, never a stale number.
    GUnitConversion logarithm;
    logarithm.Tree = ParseExpression(L"ln(x)");
    // The logarithm of e is 1. The logarithm of -1 has no real value, and a conversion without a
    // tree has nothing to evaluate, so both come back as NaN.
    EXPECT_DOUBLE_EQ(EvaluateModelAtX(logarithm, std::exp(1.0)), 1.0);
    EXPECT_TRUE(std::isnan(EvaluateModelAtX(logarithm, -1.0)));
    EXPECT_TRUE(std::isnan(EvaluateModelAtX(GUnitConversion(), 1.0)));
    // The test frees the parsed trees itself, after the last evaluation that uses them.
    DeleteTree(conversion.Tree);
    DeleteTree(logarithm.Tree);
}

TEST_F(UnitsTest, AConversionOfAnEmptyColumnBroadcastsNothing)
{
    GColumn* column = WithUnits(L"Empty", L"m");
    MessageRecorder* recorder = Listen(column);
    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*100");
    column->ApplyFunctionModel(conversion);
    EXPECT_EQ(recorder->Count(kMsgRowsAppended), 0u);
    // Leaving early also leaves the display settings alone: automatic decimals stay on, while a
    // conversion of a filled column turns them off.
    EXPECT_TRUE(column->GetAutomaticDecimal());
    DeleteTree(conversion.Tree);
}
