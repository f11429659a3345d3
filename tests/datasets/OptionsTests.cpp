// The column dialogs' records: defaults, filled from a column, applied back.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumnOptions.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/resources/GXColor.h"

#include <functional>
#include <string>

namespace
{
// The fixture adds two recorders to the data world: one in the place of the document, one standing
// for a sensor's source. Tests that attach no sensor leave the second one null.
class Options : public DataSetsTest
{
protected:
    Options()
    {
        fSet = AddDataSet(L"Run");
        // Receives what reaches the application object after the data world.
        fAppMessages = new MessageRecorder();
        // The brain takes the recorder as its document object; the fixture keeps a plain pointer
        // just to read what was received.
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fAppMessages);
    }

    // A sensor of a connected source whose first column is the column; its
    // calibration shows "C" and it can show "C", "F" and "K".
    GMBLSensor* AttachSensor(GColumn* column)
    {
        // The source must exist before the sensor, which refers to it by ID. The sensor counts as
        // connected while that ID belongs to a living object, so a test disconnects it by
        // resetting fSource.
        fSource.reset(new MessageRecorder());
        auto* sensor = new GMBLSensor();
        sensor->sourceID = fSource->GetID();
        sensor->sensorRecord.LocalName = L"Temperature";
        sensor->SetCalibration(new GMBLDataCalibration(UnitsCalibration(L"C", L"C")));
        // "F" is listed at index 1 and again at 3, so that tests can see repeated units dropped
        // from the choices and the first entry taken on a switch.
        for (const wchar_t* to : {L"C", L"F", L"K", L"F"})
        {
            GUnitConversion conversion;
            conversion.FromUnits = L"C";
            conversion.ToUnits = to;
            sensor->sensorRecord.UnitConversions.push_back(conversion);
        }
        ColumnEntry entry;
        // The entry links by column ID; being the only one added, it makes the column the sensor's
        // first.
        entry.columnID = column->GetID();
        sensor->AddColumnEntry(entry);
        GetMBLBrain(true)->InsertSensor(sensor);
        return sensor;
    }

    GDataSet* fSet = nullptr;
    MessageRecorder* fAppMessages = nullptr;
    std::unique_ptr<MessageRecorder> fSource;
};
}   // namespace

TEST_F(Options, NewColumnDefaults)
{
    const GColumnOptions o = GColumn::GetNewDefaultColumnOptions();
    // A record for a column still to be made has editExisting clear but every apply flag set, so
    // all its values take effect.
    EXPECT_FALSE(o.editExisting);
    EXPECT_TRUE(o.applyName && o.applyShortName && o.applyUnits && o.applyProtected && o.applyUserEditable &&
                o.applyGenerate && o.applyDataType);
    EXPECT_EQ(o.name, S(L"IDSX_COLUMN"));
    EXPECT_EQ(o.shortName, S(L"IDSX_COLUMN_SHORT_NAME"));
    EXPECT_EQ(o.units, S(L"IDSX_DEFAULT_UNITS"));
    EXPECT_EQ(o.timeOfDayFormat, S(L"IDSX_TIME_OF_DAY_FORMAT_TIME"));
    EXPECT_FALSE(o.unitsEditable || o.isProtected || o.generateValues || o.timeOfDayAllowed || o.newDataSet);
    EXPECT_TRUE(o.userEditable);
    EXPECT_EQ(o.generateCount, 1u);
    EXPECT_EQ(o.generateStart, 1.0);
    EXPECT_EQ(o.generateEnd, 100.0);
    EXPECT_EQ(o.display.ppStyle, 9);
    // An index of -1 means that no column is linked.
    EXPECT_EQ(o.display.ppColumnIndex, -1);
    EXPECT_EQ(o.display.errorColumnIndex, -1);
    EXPECT_TRUE(ColorsEqual(o.display.color, GetStandardColor(46)));
    EXPECT_TRUE(o.display.precisionDecimal && o.display.automaticDecimal && o.display.errorFixed &&
                o.display.errorConstant);
    EXPECT_FALSE(o.display.useErrorCalculations || o.display.forceScientific);
}

TEST_F(Options, NewCalculatedColumnDefaults)
{
    GDataSet* latest = AddDataSet(L"Latest");
    // The flag, not the order, picks the target: "Run" was made earlier and is not chosen.
    latest->Latest = true;
    const GCalcColumnOptions o = GColumn::GetNewDefaultCalcColumnOptions();
    EXPECT_EQ(o.name, S(L"IDSX_CALC_COLUMN"));
    EXPECT_EQ(o.shortName, S(L"IDSX_CALC_COLUMN_SHORT_NAME"));
    EXPECT_EQ(o.equation, S(L"IDSX_BLANK"));
    // These two start out true for a new column, whereas a record read from an existing calculated
    // column can have both false.
    EXPECT_TRUE(o.independentOfSensors && o.addToSimilarDataSets && o.applyShowLiveReadout);
    EXPECT_FALSE(o.showLiveReadout || o.nameLocked || o.editExisting);
    EXPECT_EQ(o.targetDataSetID, latest->GetID());
    EXPECT_EQ(o.display.precision, 3);
    EXPECT_FALSE(o.display.automaticDecimal || o.display.userEditable || o.display.applyPPColumn);
    // Unlike the general defaults, which have -1 here, this record starts at the first column of
    // the list.
    EXPECT_EQ(o.display.ppColumnIndex, 0);
}

TEST_F(Options, ANewManualColumnTakesTheLowestFreeTraceColourAndStyle)
{
    GColumn* a = AddColumn(fSet, L"A");
    GColumn* b = AddColumn(fSet, L"B");
    // With colours and styles 0 and 2 in use, 1 is the lowest free number for both.
    a->SetColor(GetDefaultTraceColor(0));
    b->SetColor(GetDefaultTraceColor(2));
    a->ppStyle = 0;
    b->ppStyle = 2;
    GDataSet* hidden = AddDataSet(L"Hidden");
    // The hidden data set's column uses number 1, which would push the answer to 3 if hidden
    // columns were counted.
    hidden->ShowInDataBrowser = false;
    GColumn* notCounted = AddColumn(hidden, L"H");
    notCounted->SetColor(GetDefaultTraceColor(1));
    notCounted->ppStyle = 1;
    const GColumnOptions o = GColumn::GetNewDefaultManualColumnOptions();
    EXPECT_TRUE(ColorsEqual(o.display.color, GetDefaultTraceColor(1)));
    EXPECT_EQ(o.display.ppStyle, 1);
    // The values are read from a real, temporary column, which is why this flag is set here but
    // clear in the general defaults.
    EXPECT_TRUE(o.editExisting) << "the record of a column";
}

TEST_F(Options, WithEveryTraceColourTakenTheTemporaryColumnsColourStays)
{
    // The fifteen columns must use up the whole table, since one unused entry would be returned as
    // the free colour.
    for (uint32_t i = 0; i < 15; ++i)
        AddColumn(fSet, L"C" + std::to_wstring(i))->SetColor(GetDefaultTraceColor(i));
    // Read before the call, because the call makes a temporary column of its own and the last ID
    // could then be a different one.
    const GColor last = fWorld->GetColumn(fWorld->GetColumnIDs().back())->GetColor();
    const GColumnOptions o = GColumn::GetNewDefaultManualColumnOptions();
    EXPECT_TRUE(ColorsEqual(o.display.color, last)) << "a new column starts from the column made last";
}

TEST_F(Options, ReadingAColumnFillsEveryField)
{
    GColumn* other = AddColumn(fSet, L"Other");
    GColumn* column = AddColumn(fSet, L"Pressure", {1.5, 2});
    column->SetShortName(L"P");
    column->SetUnits(L"kPa");
    // Protected and not user editable would normally rule out time of day; the match tag set below
    // is what still allows it.
    column->isProtected = true;
    column->userEditable = false;
    column->matchTag = L"Time";
    column->ppStyle = 5;
    column->ppSize = 3;
    column->ppInterval = 4;
    column->forceScientific = true;
    column->errorValue = 0.5;
    // The link is set by ID but reported as an index into the list of names. "Other" comes first
    // in that list, so 0 is expected.
    column->SetPPColumnID(other->GetID());
    column->generateType = 2;
    column->generateNameStart = 3;
    column->generateCount = 6;
    // A column of a second data set shows that the list covers more than the column's own data
    // set.
    GColumn* elsewhere = AddColumn(AddDataSet(L"Second"), L"Far");

    const GColumnOptions o = column->GetColumnOptions();
    EXPECT_TRUE(o.editExisting && o.unitsEditable && o.applyName && o.applyGenerate && o.applyDataType);
    EXPECT_EQ(o.name, L"Pressure");
    EXPECT_EQ(o.shortName, L"P");
    EXPECT_EQ(o.units, L"kPa");
    EXPECT_TRUE(o.isProtected);
    EXPECT_FALSE(o.userEditable);
    EXPECT_TRUE(o.timeOfDayAllowed) << "the time column allows time of day even when protected";
    EXPECT_EQ(o.generateType, 2);
    EXPECT_EQ(o.generateNameStart, 3u);
    EXPECT_EQ(o.generateCount, 6u);
    EXPECT_FALSE(o.isSensorColumn);
    EXPECT_EQ(o.display.ppStyle, 5);
    EXPECT_EQ(o.display.ppSize, 3);
    EXPECT_EQ(o.display.ppInterval, 4);
    EXPECT_TRUE(o.display.forceScientific);
    EXPECT_EQ(o.display.errorValue, 0.5);
    // The list includes the column itself and uses full names, which the record later needs to
    // find the linked columns again.
    EXPECT_EQ(o.display.ppColumnNames,
              (std::vector<cppstring>{other->GetFullName(), column->GetFullName(), elsewhere->GetFullName()}));
    EXPECT_EQ(o.display.errorColumnNames, o.display.ppColumnNames);
    EXPECT_EQ(o.display.ppColumnIndex, 0);
    // No error column was linked, so the index is -1 although the list of names is filled.
    EXPECT_EQ(o.display.errorColumnIndex, -1);
    EXPECT_TRUE(o.columnIDs.empty() && o.dataSetIDs.empty());
    EXPECT_EQ(o.newDataSetName, S(L"IDSX_BLANK"));
}

TEST_F(Options, TimeOfDayIsAllowedUnlessAProtectedColumnIsNotUserEditable)
{
    // One of three conditions is enough: the column is unprotected, its tag is "Time", or it is
    // user editable. The last row meets none of them, and its tag shows that only "Time" counts,
    // not just any text.
    struct Case
    {
        bool isProtected;
        const wchar_t* matchTag;
        bool userEditable;
        bool allowed;
    } cases[] = {
        {false, L"", false, true}, {true, L"Time", false, true}, {true, L"", true, true}, {true, L"EWE1", false, false},
    };
    GColumn* column = AddColumn(fSet, L"C");
    for (const Case& c : cases)
    {
        column->isProtected = c.isProtected;
        column->matchTag = c.matchTag;
        column->userEditable = c.userEditable;
        EXPECT_EQ(column->GetColumnOptions().timeOfDayAllowed, c.allowed) << c.isProtected << " " << c.matchTag;
    }
}

TEST_F(Options, TheFirstColumnOfASensorOfAConnectedSourceNamesItsSensor)
{
    GColumn* column = AddColumn(fSet, L"Temperature");
    GMBLSensor* sensor = AttachSensor(column);
    GColumnOptions o = column->GetColumnOptions();
    EXPECT_TRUE(o.isSensorColumn);
    EXPECT_EQ(o.sensorName, L"Temperature");
    EXPECT_EQ(o.sensorSourceID, sensor->sourceID);
    // Four conversions give three choices; the second "F" is dropped and the order of first
    // appearance is kept.
    EXPECT_EQ(o.sensorUnitChoices, (std::vector<cppstring>{L"C", L"F", L"K"})) << "each unit text once";
    // The sensor still exists and still lists the column, but its sourceID no longer leads to an
    // object.
    fSource.reset();
    EXPECT_FALSE(column->GetColumnOptions().isSensorColumn) << "the source is gone";
}

TEST_F(Options, ARecordAppliedUnchangedChangesAndAnnouncesNothing)
{
    AddColumn(fSet, L"Other");
    GColumn* column = AddColumn(fSet, L"C", {1.25, 2});
    column->SetUnits(L"m");
    // Listening starts after the set-up, so the counts below cover the apply alone.
    MessageRecorder* listener = Listen(column);
    const cppstring before = column->GetName() + column->GetShortName() + column->GetUnits();
    // The record has its apply flags set, so the silence comes from comparing each value with the
    // column's own, not from skipped fields.
    column->ApplyColumnOptions(column->GetColumnOptions());
    EXPECT_EQ(listener->Count(kMsgColumnOptionsChanged), 0u);
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 0u);
    EXPECT_EQ(listener->Count(kMsgErrorUseChanged) + listener->Count(kMsgErrorValuesChanged), 0u);
    EXPECT_EQ(column->GetName() + column->GetShortName() + column->GetUnits(), before);
    EXPECT_EQ(column->GetPrecision(), 2);
    // Broadcasting is held back by a counter; a value of 1 shows that each switch-off during the
    // apply was undone.
    EXPECT_EQ(column->GetBroadcastEnableCount(), 1);
    EXPECT_FALSE(column->SetDisplayOptions(column->GetDisplayOptions()));
}

TEST_F(Options, AShortNameAloneMarksTheReadoutLinesAndAnnouncesTheOptions)
{
    GColumn* column = AddColumn(fSet, L"Distance");
    // Reading the readout line first leaves the column unmarked, so the mark seen later must come
    // from the new short name.
    column->GetReadoutLine();
    ASSERT_FALSE(column->IsChanged());
    MessageRecorder* listener = Listen(column);
    GColumnOptions o = column->GetColumnOptions();
    o.shortName = L"d";
    column->ApplyColumnOptions(o);
    EXPECT_EQ(column->GetShortName(), L"d");
    EXPECT_TRUE(column->IsChanged());
    EXPECT_EQ(listener->Count(kMsgColumnOptionsChanged), 1u);
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 0u);
    EXPECT_EQ(listener->Count(kMsgDataObjectNameChanged), 0u);
}

TEST_F(Options, ARenameAnnouncesTheOptions)
{
    GColumn* column = AddColumn(fSet, L"Distance");
    MessageRecorder* listener = Listen(column);
    GColumnOptions o = column->GetColumnOptions();
    o.name = L"Position";
    // The record still carries a different short name, so a column that ignored the flag would
    // show "ignored" afterwards.
    o.applyShortName = false;
    o.shortName = L"ignored";
    column->ApplyColumnOptions(o);
    EXPECT_EQ(column->GetName(), L"Position");
    EXPECT_EQ(column->GetShortName(), L"D") << "a field whose flag is clear stays";
    EXPECT_EQ(listener->Count(kMsgColumnOptionsChanged), 1u);
}

TEST_F(Options, ProtectionAndGenerationNeedAUserEditableColumn)
{
    GColumn* column = AddColumn(fSet, L"C", {7, 8});
    column->userEditable = false;
    MessageRecorder* listener = Listen(column);
    // The record is read while the column is not user editable. Applying it is no error:
    // protection and generation are left out and the cells stay 7, 8.
    GColumnOptions o = column->GetColumnOptions();
    o.isProtected = true;
    o.generateValues = true;
    o.generateType = 1;
    o.generateStart = 3;
    o.generateCount = 4;
    column->ApplyColumnOptions(o);
    EXPECT_FALSE(column->isProtected);
    EXPECT_TRUE(SameReals(Values(column), {7, 8}));
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 0u);

    // Only the column changes; the record still holds the userEditable value it was read with. The
    // column's own flag is what lets the second apply through.
    column->userEditable = true;
    column->ApplyColumnOptions(o);
    EXPECT_TRUE(column->isProtected);
    // Kind 1 repeats the start value, so start 3 and count 4 give four times 3.
    EXPECT_TRUE(SameReals(Values(column), {3, 3, 3, 3}));
    EXPECT_GE(listener->Count(kMsgCellsChanged), 1u);
    EXPECT_TRUE(column->generateValues);

    o = column->GetColumnOptions();
    o.applyGenerate = false;
    // If generation ran in spite of the flag, the column would hold 9, 9, 9, 9.
    o.generateStart = 9;
    column->ApplyColumnOptions(o);
    EXPECT_TRUE(SameReals(Values(column), {3, 3, 3, 3})) << "without its apply flag generation does not run";
}

TEST_F(Options, SwitchingAutomaticDecimalsOnRecomputesThePrecision)
{
    GColumn* column = AddColumn(fSet, L"C");
    // Automatic decimals must be off first, so that the precision is a chosen 6 and not one worked
    // out from the values.
    column->SetAutomaticDecimal(false);
    column->SetPrecision(6);
    column->AppendValue(1.5);
    column->AppendValue(2.125);
    column->AppendValue(kNaN);
    GColumnDisplayOptions d = column->GetDisplayOptions();
    d.automaticDecimal = true;
    EXPECT_TRUE(column->SetDisplayOptions(d));
    EXPECT_TRUE(column->GetAutomaticDecimal());
    EXPECT_TRUE(column->GetPrecisionDecimal());
    // 1.5 needs one decimal, 2.125 needs three and the NaN adds none. The result is below the old
    // 6, so the search does not start from the current precision.
    EXPECT_EQ(column->GetPrecision(), 3) << "from 0 up to the decimals of the values";
}

TEST_F(Options, PrecisionInSignificantFiguresSwitchesAutomaticDecimalsOff)
{
    GColumn* column = AddColumn(fSet, L"C", {1.5});
    ASSERT_TRUE(column->GetAutomaticDecimal());
    GColumnDisplayOptions d = column->GetDisplayOptions();
    d.precisionDecimal = false;
    // With this flag clear the record asks for no change of the automatic setting, so its
    // switching off follows from the choice of significant figures alone.
    d.applyAutomaticDecimal = false;
    EXPECT_TRUE(column->SetDisplayOptions(d));
    EXPECT_FALSE(column->GetPrecisionDecimal());
    EXPECT_FALSE(column->GetAutomaticDecimal());
}

TEST_F(Options, ARecordChangingEveryDisplayFieldAnnouncesOnlyTheErrorChanges)
{
    GColumn* errors = AddColumn(fSet, L"Errors", {0.1});
    GColumn* column = AddColumn(fSet, L"C", {1.25, 2});
    MessageRecorder* listener = Listen(column);
    GColumnDisplayOptions d = column->GetColumnOptions().display;
    // The style is picked to differ from whatever the new column started with; a fixed number
    // could happen to be the same and test nothing.
    d.ppStyle = column->ppStyle == 4 ? 5 : 4;
    d.ppSize = d.ppSize + 1;
    d.ppInterval = d.ppInterval + 2;
    d.ppIntervalAuto = !d.ppIntervalAuto;
    d.ppFromColumn = !d.ppFromColumn;
    // Index 0 is "Errors", the first column in the list of names, for the symbols here and for the
    // error column below.
    d.ppColumnIndex = 0;
    d.color = GetStandardColor(7);
    d.precisionDecimal = false;
    d.precision = 5;
    // The flag keeps the record's automatic setting out of play, so that the chosen precision of 5
    // is what remains.
    d.applyAutomaticDecimal = false;
    d.forceScientific = !d.forceScientific;
    d.useErrorCalculations = true;
    d.errorFixed = !d.errorFixed;
    d.errorConstant = !d.errorConstant;
    d.errorValue = 0.5;
    d.errorColumnIndex = 0;
    EXPECT_TRUE(column->SetDisplayOptions(d));
    EXPECT_EQ(column->GetDisplayOptions().ppStyle, d.ppStyle);
    EXPECT_FALSE(ColorsDiffer(column->GetColor(), d.color));
    EXPECT_EQ(column->GetPrecision(), 5);
    EXPECT_EQ(column->GetErrorColumnID(), errors->GetID());
    // The two error messages come once each, last, and nothing else.
    ASSERT_EQ(listener->fReceived.size(), 2u);
    // The size was asserted above, so both entries exist. The order is fixed: first that error
    // bars are used, then that their values changed.
    EXPECT_EQ(listener->fReceived[0].first, kMsgErrorUseChanged);
    EXPECT_EQ(listener->fReceived[1].first, kMsgErrorValuesChanged);
    EXPECT_EQ(column->GetBroadcastEnableCount(), 1);
}

namespace
{
// What a display record can reach in a column, the colour apart, as one text.
std::string DisplayState(GColumn* c)
{
    std::ostringstream out;
    // Two columns count as equal here when their texts are equal, so a display field missing from
    // this text would go unchecked in the test below. Both links are printed as IDs.
    out << "style " << int32_t(c->ppStyle) << ", size " << c->ppSize << ", every " << c->ppInterval
        << (c->ppIntervalAuto ? " (automatic)" : "") << (c->ppFromColumn ? ", from a column" : "") << ", symbols of "
        << c->GetPPColumnID() << ", places " << c->GetPrecision()
        << (c->GetPrecisionDecimal() ? " decimal" : " significant") << (c->GetAutomaticDecimal() ? " automatic" : "")
        << (c->forceScientific ? " scientific" : "") << (c->timePrecisionFromRate ? " from the rate" : "")
        << (c->useErrorCalculations ? ", error bars" : ", no error bars") << (c->errorFixed ? " amount " : " percent ")
        << c->errorValue << (c->errorConstant ? " constant" : " column") << " of " << c->GetErrorColumnID();
    return out.str();
}
}   // namespace

// An OK over several columns with a colour chosen: the record, read from a
// column that then takes the colour alone, reaches a column that differs
// from it in one value the record applies.
TEST_F(Options, ARecordReachesTheOneValueAnotherColumnDiffersIn)
{
    // Made before the other columns, so its ID can be captured by value in the table.
    GColumn* errors = AddColumn(fSet, L"Errors", {0.1});
    const uint32_t linked = errors->GetID();
    struct Case
    {
        const char* what;
        // Most rows change the other column, which the record then brings back. The two link rows
        // change the held column instead, because a record without a link has an index outside the
        // list and would leave a link on the other column in place.
        std::function<void(GColumn* held, GColumn* other)> differ;
    };
    const Case cases[] = {
        {"point style", [](GColumn*, GColumn* o) { o->ppStyle = o->ppStyle == 4 ? 5 : 4; }},
        {"point size", [](GColumn*, GColumn* o) { o->ppSize = o->ppSize + 1; }},
        {"interval", [](GColumn*, GColumn* o) { o->ppInterval = 7; }},
        {"automatic interval", [](GColumn*, GColumn* o) { o->ppIntervalAuto = !o->ppIntervalAuto; }},
        {"symbols from a column", [](GColumn*, GColumn* o) { o->ppFromColumn = !o->ppFromColumn; }},
        {"symbol column", [linked](GColumn* h, GColumn*) { h->SetPPColumnID(linked); }},
        {"scientific", [](GColumn*, GColumn* o) { o->forceScientific = !o->forceScientific; }},
        {"places", [](GColumn*, GColumn* o) { o->SetPrecision(5); }},
        {"significant figures", [](GColumn*, GColumn* o) { o->SetPrecisionDecimal(false); }},
        {"automatic places", [](GColumn*, GColumn* o) { o->SetAutomaticDecimal(true); }},
        {"places from the rate", [](GColumn*, GColumn* o) { o->timePrecisionFromRate = true; }},
        {"error bars", [](GColumn*, GColumn* o) { o->useErrorCalculations = !o->useErrorCalculations; }},
        {"error amount", [](GColumn*, GColumn* o) { o->errorFixed = !o->errorFixed; }},
        {"error constant", [](GColumn*, GColumn* o) { o->errorConstant = !o->errorConstant; }},
        {"error value", [](GColumn*, GColumn* o) { o->errorValue = 0.5; }},
        {"error column", [linked](GColumn* h, GColumn*) { h->SetErrorColumnID(linked); }},
    };
    // All made first: a new column takes over the settings of the last made.
    std::vector<std::pair<GColumn*, GColumn*>> columns;
    for (const Case& c : cases)
        columns.push_back({AddColumn(fSet, L"Held " + ConvertUTF8ToWide(c.what), {1.25, 2}),
                           AddColumn(fSet, L"Other " + ConvertUTF8ToWide(c.what), {1.25, 2})});
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const Case& c = cases[i];
        GColumn* held = columns[i].first;
        GColumn* other = columns[i].second;
        // Both columns start with the same places and automatic decimals off. With the values 1.25
        // and 2 the automatic setting would also give two places, so that row differs in the
        // setting alone.
        for (GColumn* column : {held, other})
            column->SetDisplayDigits(2);
        // New columns need not share a point style, so it is copied; otherwise a pair would differ
        // in two values instead of one.
        other->ppStyle = int32_t(held->ppStyle);
        c.differ(held, other);
        // Taken after the change, so this is the state in which both columns must end, including a
        // link set on the held one.
        const std::string before = DisplayState(held);
        // Stops the test if a row makes no visible difference, since the comparisons below would
        // then pass without proving anything.
        ASSERT_NE(before, DisplayState(other)) << c.what;
        GColumnDisplayOptions d = held->GetColumnOptions().display;
        // The new colour gives the held column something to change. Without it the record would
        // equal its state and SetDisplayOptions would return false.
        d.color = GetStandardColor(7);
        MessageRecorder* listener = Listen(held);
        EXPECT_TRUE(held->SetDisplayOptions(d)) << c.what;
        EXPECT_TRUE(other->SetDisplayOptions(d)) << c.what;
        EXPECT_EQ(before, DisplayState(held)) << c.what;
        EXPECT_EQ(before, DisplayState(other)) << c.what;
        EXPECT_TRUE(ColorsEqual(held->GetColor(), d.color) && ColorsEqual(other->GetColor(), d.color)) << c.what;
        // The held column's error settings match the record, so no error message is due, and a
        // colour change alone sends none.
        EXPECT_TRUE(listener->fReceived.empty()) << c.what;
    }
}

TEST_F(Options, LinkedColumnsAreFoundByTheirFullNames)
{
    GColumn* errors = AddColumn(fSet, L"Errors", {0.1});
    GColumn* markers = AddColumn(AddDataSet(L"Markers"), L"M", {1});
    GColumn* column = AddColumn(fSet, L"C", {1});
    MessageRecorder* listener = Listen(column);
    GColumnDisplayOptions d = column->GetColumnOptions().display;
    // The list runs by data set and not by age: "Errors" is 0, "C" is 1, and "M" is 2 although it
    // was made before "C".
    ASSERT_EQ(d.ppColumnNames.size(), 3u);
    d.ppColumnIndex = 2;
    d.errorColumnIndex = 0;
    d.useErrorCalculations = true;
    EXPECT_TRUE(column->SetDisplayOptions(d));
    EXPECT_EQ(column->GetPPColumnID(), markers->GetID());
    EXPECT_EQ(column->GetErrorColumnID(), errors->GetID());
    // Linking an error column also makes the column a listener of it, so changes of the error
    // values can reach it.
    EXPECT_TRUE(errors->IsBroadcastingTo(column->GetID()));
    EXPECT_EQ(listener->Count(kMsgErrorUseChanged), 1u);
    EXPECT_EQ(listener->Count(kMsgErrorValuesChanged), 1u);

    // An index outside the list, or a name that no longer resolves, leaves the link.
    d.ppColumnIndex = 7;
    d.errorColumnNames[0] = L"gone";
    // Cleared so that the messages of the first apply do not count against the second.
    listener->Clear();
    EXPECT_FALSE(column->SetDisplayOptions(d));
    EXPECT_EQ(column->GetPPColumnID(), markers->GetID());
    EXPECT_EQ(column->GetErrorColumnID(), errors->GetID());
    EXPECT_TRUE(listener->fReceived.empty());

    // A NaN is unequal to every number, itself included, so a comparison with the stored value
    // reports a change. The links still do not resolve and stay as they were.
    d.errorValue = kNaN;
    EXPECT_TRUE(column->SetDisplayOptions(d)) << "a NaN counts as a change";
    EXPECT_EQ(listener->Count(kMsgErrorValuesChanged), 1u);
}

TEST_F(Options, UnitsOfASensorsFirstColumnChangeThroughTheSensor)
{
    GColumn* column = AddColumn(fSet, L"Temperature", {20});
    // The units match the calibration's "C" before the sensor is attached, so the switch to "F" is
    // a real change.
    column->SetUnits(L"C");
    GMBLSensor* sensor = AttachSensor(column);
    MessageRecorder* listener = Listen(column);
    GColumnOptions o = column->GetColumnOptions();
    o.units = L"F";
    // Drops what attaching the sensor may have sent, so that the first message received below
    // belongs to the apply.
    fAppMessages->Clear();
    column->ApplyColumnOptions(o);
    ASSERT_FALSE(fAppMessages->fReceived.empty());
    EXPECT_EQ(fAppMessages->fReceived.front().first, kMsgSensorUnitsAboutToSwitch) << "327 comes first";
    // "F" stands at index 1 and at 3 in the sensor's list, and the first of them is taken.
    EXPECT_EQ(sensor->sensorRecord.UnitConversionIndex, 1);
    EXPECT_EQ(column->GetStoredUnits(), L"C") << "not through SetUnits";
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 1u);
    EXPECT_EQ(listener->Count(kMsgColumnOptionsChanged), 1u);

    // Without unit choices the column takes the units itself.
    o = column->GetColumnOptions();
    o.units = L"K";
    // The record's list decides the route: "K" is among the sensor's units and the sensor is still
    // attached, but with the choices emptied the column's own stored units change.
    o.sensorUnitChoices.clear();
    column->ApplyColumnOptions(o);
    EXPECT_EQ(column->GetStoredUnits(), L"K");
}

TEST_F(Options, DataTypeAndTimeOfDayFormatChangeTheCells)
{
    GColumn* column = AddColumn(fSet, L"C", {1});
    MessageRecorder* listener = Listen(column);
    GColumnOptions o = column->GetColumnOptions();
    o.dataType = kColumnDataText;
    column->ApplyColumnOptions(o);
    EXPECT_EQ(column->GetDataType(), kColumnDataText);
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 1u);

    o = column->GetColumnOptions();
    o.timeOfDayFormat = L"hh";
    // The column itself would allow time of day; clearing the record's flag is enough to hold the
    // format back.
    o.timeOfDayAllowed = false;
    column->ApplyColumnOptions(o);
    EXPECT_NE(column->timeOfDayFormat, L"hh") << "the format is applied only where time of day is allowed";
    o.timeOfDayAllowed = true;
    column->ApplyColumnOptions(o);
    EXPECT_EQ(column->timeOfDayFormat, L"hh");
    // One message came from the data type and one from the accepted format; the refused apply
    // added none.
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 2u);
}

TEST_F(Options, ACalculatedColumnsRecordCarriesItsEquation)
{
    GDataSet* latest = AddDataSet(L"Latest");
    latest->Latest = true;
    GColumn* sensorColumn = AddColumn(latest, L"Force", {1});
    // The flag is set by hand, without a sensor, and is enough to make an equation that reads
    // "Force" dependent on sensors.
    sensorColumn->sensorColumn = true;
    GColumn* column = latest->AddNewCalculatedColumn(L"Twice", L"T", L"N", L"\"Force\"*2");
    GCalcColumnOptions o = column->GetCalcColumnMultiDlgOptions();
    EXPECT_EQ(o.name, L"Twice");
    EXPECT_EQ(o.units, L"N");
    EXPECT_EQ(o.equation, L"\"Force\"*2");
    EXPECT_FALSE(o.independentOfSensors) << "it reads a sensor column of the latest data set";
    // The column already exists, so its record names no target and does not ask for copies in
    // similar data sets.
    EXPECT_FALSE(o.addToSimilarDataSets);
    EXPECT_EQ(o.targetDataSetID, 0u);
    EXPECT_EQ(o.spareText, S(L"IDSX_BLANK"));

    MessageRecorder* listener = Listen(column);
    o.equation = L"\"Force\"*3";
    o.shortName = L"T3";
    column->SetCalcColumnMultiDlgOptions(o);
    // The cast gives null for any other kind of source, so the assertion also shows that the
    // column is still calculated after the apply.
    auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetEquation(), L"\"Force\"*3");
    EXPECT_EQ(column->GetShortName(), L"T3");
    // The cell is worked out again from the new equation: the one value of "Force" is 1, and 1
    // times 3 is 3.
    EXPECT_TRUE(SameReals(Values(column), {3}));
    // The recompute announces the cells, then the column does.
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 2u);
    EXPECT_EQ(listener->Count(kMsgColumnOptionsChanged), 1u);

    // The counts start from zero again, and the record is read afresh so that it holds the new
    // equation and short name.
    listener->Clear();
    column->SetCalcColumnMultiDlgOptions(column->GetCalcColumnMultiDlgOptions());
    EXPECT_EQ(listener->Count(kMsgCellsChanged) + listener->Count(kMsgColumnOptionsChanged), 0u)
        << "an unchanged record announces nothing";
}
