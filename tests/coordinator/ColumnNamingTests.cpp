// The coordinator's column naming: equal sensor column names numbered in
// sensor order, calculated-column equation templates filled in, and the
// headers of the events-with-entry columns.
#include "tests/coordinator/CoordinatorTestSupport.h"

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/RecorderTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace column_naming_tests
{
// A source whose channel 2 is digital (a photogate's).
class DigitalChannelSource : public TestDeviceSource
{
public:
    using TestDeviceSource::TestDeviceSource;
    // Tests that pass channel 2 of this source get the distance placeholder replaced by a user
    // parameter; its other channels count as analog.
    bool IsDigitalChannel(int32_t channel) override { return channel == 2; }
};

// Gives the tests a document with the collection option on and columns whose short name starts as
// "x". A column that still reads "x" after AdjustColumnNames was left alone.
class ColumnNaming : public CoordinatorTest
{
protected:
    // The base class builds fBrain before this initialiser runs, so the document can be fetched
    // here. The option is switched on because AdjustColumnNames numbers nothing while it is off.
    ColumnNaming() : fDocument(fBrain.Get()->GetDocument()) { SetCollectionOptionActive(true); }

    // A new document: the option follows the preference for new documents.
    void SetCollectionOptionActive(bool active)
    {
        fDocument->IsNew = true;
        GetAppPrefs()->AutomaticNewFileEnabled = active;
        EXPECT_EQ(active, fDocument->IsCollectionOptionActive());
    }
    // A sensor of the shipped sensor map on the channel.
    GMBLSensor* Attach(const cppstring& idName, uint32_t sourceID, int32_t channel)
    {
        return AttachSensor(fCoordinator, idName, sourceID, channel);
    }
    // A column of the latest run named exactly so, the sensor's input column
    // when a sensor is given.
    GColumn* Column(GDataSet* latest, const cppstring& name, GMBLSensor* sensor)
    {
        GColumn* column = latest->AddNewColumn(name, L"x", L"", false, true);
        // The name is set once more after the column is added, so that two columns of one run can
        // bear the same name, which is where the numbering tests start.
        column->SetName(name, false);
        if (sensor != nullptr)
        {
            column->userCreated = false;
            column->sensorColumn = true;
            // Replaces the sensor's list of columns with this one. The link ties the column to a
            // channel, and the numbering goes by channel.
            sensor->SetSensorColumnIDs({column->GetID()});
        }
        return column;
    }
    // Placeholders and quotes come from the string table, so the tests do not depend on their
    // wording.
    static cppstring Key(const wchar_t* key) { return GetStringByKey(key); }
    static cppstring Quoted(const cppstring& name) { return Key(L"IDSX_QUOTE") + name + Key(L"IDSX_QUOTE"); }

    // Belongs to the application object; the fixture does not delete it.
    GDocument* fDocument;
};

// The columns are made in the order channel 2, channel 1, no sensor, yet come out as 2, 1 and 3,
// so creation order does not decide. The old number does not count either: "Temperature 12"
// becomes "Temperature 3".
TEST_F(ColumnNaming, EqualSensorColumnNamesAreNumberedInChannelOrder)
{
    TestDeviceSource* source = AddSource();
    GDataSet* latest = LatestRun();
    // The channel-2 probe's column was made first.
    GMBLSensor* second = Attach(L"TMP", source->GetID(), 2);
    GColumn* ofSecond = Column(latest, L"Temperature", second);
    GMBLSensor* first = Attach(L"TMP", source->GetID(), 1);
    GColumn* ofFirst = Column(latest, L"Temperature", first);
    // Numbered, without a sensor: it comes after the sensors' columns.
    GColumn* loose = Column(latest, L"Temperature 12", nullptr);
    // These three begin with the base name but do not end in a plain positive number: one ends in
    // a word, one in 0, one in digits with a letter after them. They must neither be renamed nor
    // use up a number.
    GColumn* notes = Column(latest, L"Temperature notes", nullptr);
    GColumn* zero = Column(latest, L"Temperature 0", nullptr);
    GColumn* suffixed = Column(latest, L"Temperature 2b", nullptr);

    // The long and the short base name get the same number, as in "Temperature 1" and "Temp 1".
    fCoordinator->AdjustColumnNames(L"Temperature", L"Temp");

    EXPECT_EQ(L"Temperature 1", ofFirst->GetName());
    EXPECT_EQ(L"Temp 1", ofFirst->GetShortName());
    EXPECT_EQ(L"Temperature 2", ofSecond->GetName());
    EXPECT_EQ(L"Temp 2", ofSecond->GetShortName());
    EXPECT_EQ(L"Temperature 3", loose->GetName());
    EXPECT_EQ(L"Temp 3", loose->GetShortName());
    for (const auto& [column, name] : {std::make_pair(notes, L"Temperature notes"),
                                       std::make_pair(zero, L"Temperature 0"),
                                       std::make_pair(suffixed, L"Temperature 2b")})
    {
        EXPECT_EQ(name, column->GetName()) << "not a numbered variant";
        EXPECT_EQ(L"x", column->GetShortName());
    }
}

TEST_F(ColumnNaming, RenamingBroadcastsTheNameChangeToListeners)
{
    TestDeviceSource* source = AddSource();
    GDataSet* latest = LatestRun();
    // Two equal names are needed here, since a column without a namesake would not be renamed and
    // nothing would be announced.
    GColumn* one = Column(latest, L"Temperature", Attach(L"TMP", source->GetID(), 1));
    GColumn* two = Column(latest, L"Temperature", Attach(L"TMP", source->GetID(), 2));
    AnnouncementRecorder recorder;
    // The recorder must be listening to both columns before the renaming, or it would miss the
    // messages.
    one->AddBroadcastTo(recorder.GetID());
    two->AddBroadcastTo(recorder.GetID());

    fCoordinator->AdjustColumnNames(L"Temperature", L"Temp");

    // One message for each column is the least expected; further ones do no harm.
    EXPECT_GE(recorder.Count(kMsgDataObjectNameChanged), 2u) << "graphs and tables learn the new names";
    EXPECT_NE(nullptr, latest->FindColumnByName(L"Temperature 1"));
    EXPECT_NE(nullptr, latest->FindColumnByName(L"Temperature 2"));
}

TEST_F(ColumnNaming, ColumnsKeepTheirNamesWhenThereIsNothingToNumber)
{
    struct Case
    {
        const char* what;
        bool optionActive;
        std::vector<cppstring> names;
    };
    // In the first row "Temperature notes" is no numbered variant, so "Temperature 2" stands alone
    // and keeps its 2 instead of becoming 1. The second row has two equal names that would be
    // numbered if the option were on.
    const Case cases[] = {
        {"a single numbered column left after a removal", true, {L"Temperature 2", L"Temperature notes"}},
        {"the collection option inactive", false, {L"Temperature", L"Temperature"}},
    };
    for (const Case& c : cases)
    {
        TestDeviceSource* source = AddSource();
        SetCollectionOptionActive(c.optionActive);
        GDataSet* latest = LatestRun();
        std::vector<GColumn*> columns;
        // Channels count from 1, so the first name sits on channel 1 and the second on channel 2.
        for (size_t i = 0; i < c.names.size(); ++i)
            columns.push_back(Column(latest, c.names[i], Attach(L"TMP", source->GetID(), int32_t(i + 1))));

        fCoordinator->AdjustColumnNames(L"Temperature", L"Temp");

        for (size_t i = 0; i < columns.size(); ++i)
        {
            EXPECT_EQ(c.names[i], columns[i]->GetName()) << c.what;
            EXPECT_EQ(L"x", columns[i]->GetShortName()) << c.what;
        }
        // Removes the sensors and the run, so that columns of this case cannot be counted among
        // the equal names of the next. The source stays until the fixture's teardown.
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(latest->GetID());
    }
}

TEST_F(ColumnNaming, TemplatesGetTheQuotedColumnNames)
{
    TestDeviceSource* source = AddSource();
    const cppstring column = Key(L"IDSX_COLUMNID_SUB");
    const cppstring time = Key(L"IDSX_T_SUB");
    const cppstring calc = Key(L"IDSX_CC_SUB");
    const cppstring distance = Key(L"IDSX_D_SUB");
    std::vector<cppstring> eleven;
    // Eleven names, C0 to C10, so that index 10 exists and a two-digit index can be tested.
    for (int i = 0; i <= 10; ++i)
        eleven.push_back(L"C" + std::to_wstring(i));
    struct Case
    {
        const char* what;
        cppstring equation;
        std::vector<cppstring> earlier;
        cppstring expected;
    };
    // The digits after the calculated-column placeholder are an index from 0 into the earlier
    // names, so index 0 gives "Velocity". They must be read as a whole: taking the 10 as index 1
    // followed by a 0 would give C1 with a stray 0 instead of C10.
    const Case cases[] = {
        {"the sensor's column", column + L"*2", {}, Quoted(L"Position") + L"*2"},
        {"the column twice and the time column", L"(" + column + L"-" + column + L")/" + time, {},
         L"(" + Quoted(L"Position") + L"-" + Quoted(L"Position") + L")/" + Quoted(L"Time")},
        {"an earlier calculated column", L"derivative(" + calc + L"0," + time + L")", {L"Velocity"},
         L"derivative(" + Quoted(L"Velocity") + L"," + Quoted(L"Time") + L")"},
        {"indexes 1 and 10 in one template", calc + L"1+" + calc + L"10", eleven,
         Quoted(L"C1") + L"+" + Quoted(L"C10")},
        {"the distance on an analog channel stays", distance + L"/" + column, {},
         distance + L"/" + Quoted(L"Position")},
        {"no placeholders", L"sin(x)+1", {L"Velocity"}, L"sin(x)+1"},
    };
    // Counted before the loop, as the row with a distance placeholder must leave it there and add
    // no parameter.
    const size_t parameters = fDocument->UserParameters.size();
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, fCoordinator->MakeCalcColumnEquation(c.equation, L"Position", L"m", L"Time", c.earlier,
                                                                   source->GetID(), 1))
            << c.what;
    EXPECT_EQ(parameters, fDocument->UserParameters.size()) << "an analog channel adds no distance parameter";
}

TEST_F(ColumnNaming, TheDistanceOnADigitalChannelBecomesOneNewUserParameter)
{
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    // AddSource of the fixture makes a plain TestDeviceSource, so this test adds its own. The
    // fixture's teardown deletes it with the server's other sources.
    auto* source = new DigitalChannelSource(server);
    server->AddSource(source);
    const cppstring distance = Key(L"IDSX_D_SUB");
    const size_t before = fDocument->UserParameters.size();
    // Must be read before the equation is made: once the parameter exists, the next free name is a
    // different one.
    const cppstring name = GetPhotogateConstantName();

    // The distance stands in the template twice, and both places must get the same parameter.
    const cppstring equation = fCoordinator->MakeCalcColumnEquation(
        distance + L"/" + Key(L"IDSX_COLUMNID_SUB") + L"+" + distance, L"Gate Time", L"m", L"Time", {},
        source->GetID(), 2);

    EXPECT_EQ(name + L"/" + Quoted(L"Gate Time") + L"+" + name, equation) << "the name goes in without quotes";
    ASSERT_EQ(before + 1, fDocument->UserParameters.size()) << "one parameter for both places";
    GUserParameter parameter;
    ASSERT_TRUE(fDocument->GetUserParameter(name, &parameter));
    // 0.05 and 0.001 are the value and step used when no setting overrides them; the unit is the
    // one passed in the call.
    EXPECT_DOUBLE_EQ(0.05, parameter.Value);
    EXPECT_DOUBLE_EQ(0.001, parameter.Increment);
    EXPECT_EQ(L"m", parameter.Units);

    // The next photogate column takes the next free name.
    const cppstring next = fCoordinator->MakeCalcColumnEquation(distance, L"Gate Time", L"m", L"Time", {},
                                                                source->GetID(), 2);
    // This template is nothing but the placeholder, so the equation returned is the parameter's
    // name itself and can be looked up directly.
    EXPECT_NE(name, next);
    EXPECT_TRUE(fDocument->GetUserParameter(next, nullptr));
    EXPECT_EQ(before + 2, fDocument->UserParameters.size());
}

TEST_F(ColumnNaming, TheDistanceParameterFollowsItsSettings)
{
    struct Case
    {
        const char* key;
        const char* text;
        double value;
        double step;
    };
    // A row sets one of the two keys, and the other keeps its default: a distance of 0.1 goes with
    // the step 0.001, a step of 0.01 with the distance 0.05. Text that is no number, such as
    // "wide", falls back to 0.05.
    const Case cases[] = {
        {"IDSX_KRT_DEFAULT_DISTANCE", "0.1", 0.1, 0.001},
        {"IDSX_KRT_DEFAULT_INCREMENT", "0.01", 0.05, 0.01},
        {"IDSX_KRT_DEFAULT_DISTANCE", "wide", 0.05, 0.001},
        {"IDSX_KRT_DEFAULT_INCREMENT", "", 0.05, 0.001},
    };
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* source = new DigitalChannelSource(server);
    server->AddSource(source);
    for (const Case& c : cases)
    {
        // Lasts for one pass, so the 0.1 of the first row is gone when the second expects 0.05.
        ScopedSupportSetting setting(c.key, c.text);
        // Drops the parameter of the previous row, so the one found below was made with this row's
        // setting.
        fDocument->UserParameters.clear();
        const cppstring name =
            fCoordinator->MakeCalcColumnEquation(Key(L"IDSX_D_SUB"), L"Gate", L"cm", L"Time", {}, source->GetID(), 2);
        GUserParameter parameter;
        ASSERT_TRUE(fDocument->GetUserParameter(name, &parameter)) << c.key << " " << c.text;
        EXPECT_DOUBLE_EQ(c.value, parameter.Value) << c.key << " " << c.text;
        EXPECT_DOUBLE_EQ(c.step, parameter.Increment) << c.key << " " << c.text;
        EXPECT_EQ(L"cm", parameter.Units);
    }
}

TEST_F(ColumnNaming, AMissingSourceEndsInAnAssertion)
{
    // No source is added in this test, so the ID matches none. The template "1" has no
    // placeholder, which shows that the source is required even when there is nothing to fill in.
    EXPECT_TRUE(EndsInAssertion(
        [&] { fCoordinator->MakeCalcColumnEquation(L"1", L"Position", L"m", L"Time", {}, 987654, 1); }));
}

TEST_F(ColumnNaming, EventHeadersComeFromTheLiveColumnThenFromTheRecord)
{
    TestDeviceSource* source = AddSource();
    Attach(L"TMP", source->GetID(), 1);
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeEventsWithEntry;
    record.NumEWEColumns = 1;
    record.SetEWEColumnHeader(0, L"Volume", L"V", L"mL");
    // The latest run has to exist before HandlePrimaryColumns puts the event column into it, and
    // the column's ID can be asked for after that.
    GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
    fCoordinator->HandlePrimaryColumns(true, false);
    const uint32_t eventID = fCoordinator->GetEventColumnID(0);
    GColumn* event = latest->GetColumn(eventID);
    ASSERT_NE(nullptr, event);

    // The user renamed the column in the table.
    event->SetName(L"Drops", true);
    event->SetShortName(L"D");
    event->SetUnits(L"drops");
    // The record still says "Volume" at this point; while the column exists, its own name, short
    // name and units win.
    EXPECT_EQ((MBLColumnHeader{L"Drops", L"D", L"drops"}), fCoordinator->GetEWEColumnHeader(0));

    // The event pointer must not be used after this. With the column gone the header comes from
    // the record again, and the user's "Drops" is not carried over.
    latest->DeleteChildByID(eventID);
    EXPECT_EQ((MBLColumnHeader{L"Volume", L"V", L"mL"}), fCoordinator->GetEWEColumnHeader(0));
    // NumEWEColumns is 1, so index 1 has no column, but it is still a valid index and gives the
    // record's header. Index 3 ends in an assertion.
    EXPECT_EQ(record.GetEWEColumnHeader(1), fCoordinator->GetEWEColumnHeader(1)) << "never made";
    EXPECT_TRUE(EndsInAssertion([&] { fCoordinator->GetEWEColumnHeader(3); }));
}
}   // namespace column_naming_tests
