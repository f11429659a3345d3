// The columns the coordinator makes for a sensor in the latest run (input
// column, calculated columns, reuse of earlier ones) and where it shows
// them: graphs, tables and meters.
#include "tests/coordinator/CoordinatorTestSupport.h"

#include <algorithm>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GCalcColumnSource.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace sensor_columns_tests
{
// A scripted source that counts the rebuilds of its collect handler and
// calls the listed channels digital.
class ColumnsSource : public ScriptedSource
{
public:
    explicit ColumnsSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLQuistrel, parent) {}
    // Counts the call and still lets the base class do the work, so a test can compare the count
    // before and after a step without changing what happens.
    void MBLCreateCollectHandler() override
    {
        ++handlersMade;
        ScriptedSource::MBLCreateCollectHandler();
    }
    // The list starts empty, so no channel is digital until a test names one, as the photogate
    // tests do.
    bool IsDigitalChannel(int32_t channel) override
    {
        return std::find(digitalChannels.begin(), digitalChannels.end(), channel) != digitalChannels.end();
    }
    // Stored in documents as the source kind it stands for.
    void WriteToXMBLStream(std::wostream* stream) override
    {
        // Wraps the base class's content in the tag of the kind it stands for. The reopening test
        // registers its scripted class under the same tag, which is how the source is found again
        // in the file.
        WriteStartTag(stream, kTagMBLQuistrelSource, true);
        ScriptedSource::WriteToXMBLStream(stream);
        WriteEndTag(stream, kTagMBLQuistrelSource, true);
    }
    int handlersMade = 0;
    std::vector<int32_t> digitalChannels;
};

// Hears the columns the application object is told are new (85).
class NewColumnsHeard : public GStdObject
{
public:
    NewColumnsHeard() : GStdObject(kStdTypeData, nullptr) {}
    // Copies the list out of the message. Empty lists are kept as well, because tests tell an
    // announcement without columns from no announcement.
    int Message(int message, void* data) override
    {
        if (message == kMsgNewDataObjects && data != nullptr)
            lists.push_back(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    }
    std::vector<std::vector<uint32_t>> lists;
};

// Starts every test with one scripted source on the server, a listener for new columns and an
// empty message queue. Tests attach a sensor first, which makes no columns yet, then connect it
// and look the results up by object ID.
class SensorColumns : public CoordinatorTest
{
protected:
    SensorColumns()
    {
        // Both arrangement preferences are on here. The tests about documents left as they are
        // switch them off again themselves.
        GetAppPrefs()->AutomaticNewFileEnabled = true;
        GetAppPrefs()->AutomaticOpenedFileEnabled = true;
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ColumnsSource(server);
        server->AddSource(fSource);
        // The listener is a member of the fixture, yet it hangs in the program's object tree. The
        // destructor has to take it out before the member goes, or the tree would keep a pointer
        // to a dead object.
        fBrain.Get()->GetTemporaryObjects()->AppendChild(&fHeard);
        // Drops what the set-up itself posted, so that a test delivers just its own messages.
        DeleteAllPendingMessages();
    }
    ~SensorColumns() override { fBrain.Get()->GetTemporaryObjects()->RemoveChildByID(fHeard.GetID()); }

    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }
    GDataSet* Latest() const { return GMBLBrain::GetLatestDataSetPtr(); }

    // The shipped sensor map's entry.
    static SensorRecord Catalogue(const cppstring& name)
    {
        SensorRecord record;
        // A name the map lacks is recorded as a failure, but the test goes on with an empty
        // record.
        EXPECT_TRUE(GetSensorRecordByName(name, &record)) << ConvertWideToUTF8(name);
        return record;
    }
    // A sensor of the map's entry on the channel, with its default calibration.
    GMBLSensor* Attach(const cppstring& name, int32_t channel = 1)
    {
        return AttachSensor(fCoordinator, Catalogue(name), fSource->GetID(), channel);
    }
    // The same with a calibration the map does not have.
    GMBLSensor* AttachWith(const cppstring& name, const CalibrationRecord& calibration, int32_t channel = 1)
    {
        // The map's default calibration is replaced before any column is made, so the columns are
        // built from the given one alone.
        GMBLSensor* sensor = Attach(name, channel);
        sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(calibration, sensor));
        return sensor;
    }
    // The columns made as a sensor is connected: arranged, primary columns first.
    void Connect(GMBLSensor* sensor) { fCoordinator->AddColumnsForSensor(sensor, true, false, true); }

    static CalcColumnRecord Calc(const cppstring& name, const cppstring& units, const cppstring& equation,
                                 bool trace = false)
    {
        CalcColumnRecord record;
        record.Name = name;
        record.ShortName = name.substr(0, 1);
        record.Units = units;
        record.Equation = equation;
        record.Trace = trace;
        return record;
    }
    static CalibrationRecord Calibration(const cppstring& id, const cppstring& column, const cppstring& units,
                                         std::vector<CalcColumnRecord> calcs = {})
    {
        CalibrationRecord record;
        record.IDName = id;
        record.Units = units;
        record.PrettyUnits = units;
        record.ColumnName = column;
        record.ShortColumnName = column.substr(0, std::min<size_t>(column.size(), 3));
        record.EquationType = 1;
        // K0 = 0 and K1 = 1, so a reading passes through unchanged.
        record.Coefficients = {0.0, 1.0};
        record.NumPlaces = 2;
        record.YMin = 0.0;
        record.YMax = 10.0;
        record.CalcColumns = std::move(calcs);
        return record;
    }

    GColumn* ColumnByID(uint32_t id) const { return dynamic_cast<GColumn*>(FindObjectByID(id)); }
    // Names in the order of the sensor's own list: the input column first, then the calculated
    // ones. A column that has been deleted shows up as a text in the list, so a failing comparison
    // stays readable.
    std::vector<cppstring> ColumnNames(const GMBLSensor* sensor) const
    {
        std::vector<cppstring> names;
        for (uint32_t id : sensor->GetColumnIDs())
            names.push_back(ColumnByID(id) != nullptr ? ColumnByID(id)->GetName() : cppstring(L"(gone)"));
        return names;
    }
    static cppstring EquationOf(GColumn* column)
    {
        // Columns without a calculation source give a marker text instead of a null access.
        auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
        return source != nullptr ? source->GetEquation() : cppstring(L"(no source)");
    }
    // The order matters to the callers: some pair the graphs with the sensor's columns by index,
    // others take the last one as the newest.
    std::vector<GUIGraphCartesian*> Graphs() const
    {
        std::vector<GUIGraphCartesian*> graphs;
        for (uint32_t id : Document()->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
            graphs.push_back(dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id)));
        return graphs;
    }
    size_t CountOnAllPages(int type) const { return Document()->GetObjectIDsOfTypeOnAllPages(type).size(); }
    // The current page without objects, as a teacher's blank page.
    void EmptyThePage()
    {
        GPage* page = Page();
        // The IDs are collected first, because deleting a child changes the list that would
        // otherwise still be walked.
        std::vector<uint32_t> ids;
        for (GStdObject* child : page->GetChildren())
            ids.push_back(child->GetID());
        for (uint32_t id : ids)
            page->DeleteChildByID(id);
    }
    GUIGraphCartesian* NewGraph()
    {
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(Page()->CreateNewUIObject(197, nullptr)));
        EXPECT_NE(nullptr, graph);
        // Takes away whatever the new graph chose to plot, so that it counts as empty for the
        // columns made afterwards.
        graph->ClearYColumns();
        return graph;
    }

    ColumnsSource* fSource = nullptr;
    NewColumnsHeard fHeard;
};

// --- The columns ------------------------------------------------------------------------------

TEST_F(SensorColumns, ASensorWithoutCalculatedColumnsGetsItsInputColumnOnly)
{
    GMBLSensor* probe = Attach(L"TMP");
    // Taken after the sensor is attached, so just the rebuilds caused by making the columns count.
    const int handlersBefore = fSource->handlersMade;

    Connect(probe);

    GDataSet* latest = Latest();
    ASSERT_NE(nullptr, latest);
    ASSERT_EQ(1u, probe->GetColumnIDs().size());
    GColumn* temperature = ColumnByID(probe->GetColumnIDs().front());
    ASSERT_NE(nullptr, temperature);
    EXPECT_EQ(L"Temperature", temperature->GetName());
    EXPECT_EQ(L"Temp", temperature->GetShortName());
    EXPECT_EQ(L"°C", temperature->GetUnits());
    EXPECT_EQ(1, temperature->GetPrecision());
    // The same tag stands on the column and in the sensor's own list. It is the column name of the
    // calibration, not whatever the column is called later.
    EXPECT_EQ(L"Temperature", temperature->matchTag);
    EXPECT_EQ(L"Temperature", probe->columns.front().matchTag);
    EXPECT_TRUE(temperature->isProtected);
    EXPECT_FALSE(temperature->userEditable);
    EXPECT_FALSE(temperature->userCreated);
    EXPECT_FALSE(temperature->allowUserDelete);
    EXPECT_TRUE(temperature->sensorColumn);
    EXPECT_TRUE(temperature->sensorInputColumn);
    EXPECT_TRUE(temperature->GetThickLines());
    EXPECT_EQ(fSource->GetID(), temperature->GetDataSourceID());
    EXPECT_TRUE(temperature->ppIntervalAuto) << "NumPP -1";
    std::vector<uint32_t> calculated;
    // The data set is searched as well as the sensor's list, so a calculated column made but not
    // listed would be noticed.
    for (uint32_t id : latest->GetColumnIDs(true))
        if (latest->GetColumn(id)->IsCalculatedColumn())
            calculated.push_back(id);
    EXPECT_TRUE(calculated.empty());
    EXPECT_EQ(2u, latest->GetColumnIDs(true).size()) << "time and temperature";
    EXPECT_GT(fSource->handlersMade, handlersBefore) << "the collect handler is rebuilt for the columns";
    ASSERT_FALSE(fHeard.lists.empty());
    EXPECT_TRUE(ContainsID(fHeard.lists.back(), temperature->GetID())) << "announced as new";
    EXPECT_TRUE(temperature->IsBroadcastingTo(fCoordinator->GetID())) << "the coordinator listens";
}

TEST_F(SensorColumns, AMotionDetectorGetsPositionVelocityAndAccelerationFromItsTemplates)
{
    GMBLSensor* detector = Attach(L"USB_MD");

    Connect(detector);

    ASSERT_EQ((std::vector<cppstring>{L"Position", L"Velocity", L"Acceleration"}), ColumnNames(detector));
    GColumn* velocity = ColumnByID(detector->GetColumnIDs()[1]);
    GColumn* acceleration = ColumnByID(detector->GetColumnIDs()[2]);
    EXPECT_EQ(L"m/s", velocity->GetUnits());
    EXPECT_EQ(L"m/s²", acceleration->GetUnits());
    // The placeholders are replaced by the quoted names of the columns. The acceleration builds on
    // the velocity, so the velocity has to be named before this equation is written.
    EXPECT_EQ(L"derivative(\"Position\", \"Time\")", EquationOf(velocity));
    EXPECT_EQ(L"derivative(\"Velocity\", \"Time\")", EquationOf(acceleration));
    // The equation with its placeholders is kept next to the finished one, so it can be filled in
    // anew when a column has been renamed.
    EXPECT_EQ(L"derivative(%SENSOR_COLUMN%,%TIME_COLUMN%)", velocity->calcEquation) << "the template is kept";
    EXPECT_EQ(L"Velocity", velocity->matchTag);
    EXPECT_EQ(3, velocity->GetPrecision());
    EXPECT_TRUE(velocity->isProtected);
    EXPECT_TRUE(velocity->sensorColumn);
    EXPECT_FALSE(velocity->userCreated);
}

TEST_F(SensorColumns, AReconnectedMotionDetectorKeepsItsThreeColumns)
{
    GMBLSensor* detector = Attach(L"USB_MD");
    Connect(detector);
    const std::vector<uint32_t> ids = detector->GetColumnIDs();
    ASSERT_EQ(3u, ids.size());
    GColumn* position = ColumnByID(ids[0]);
    GColumn* velocity = ColumnByID(ids[1]);
    GColumn* acceleration = ColumnByID(ids[2]);
    // Changes of the person on all three columns. Those to the input column have to survive the
    // second connection, while name, units and equation of the calculated columns are set from the
    // map again.
    position->SetName(L"Cart", true);
    position->SetDisplayDigits(5);
    velocity->SetName(L"Speed", true);
    velocity->SetUnits(L"km/h");
    dynamic_cast<GCalcColumnSource*>(velocity->GetDataSource())->SetEquation(L"2*\"Cart\"");
    acceleration->SetName(L"Push", true);
    const size_t columnsBefore = Latest()->GetColumnIDs(true).size();
    // Forgets the first announcement, so that the last list below can come from the second
    // connection alone.
    fHeard.lists.clear();

    Connect(detector);

    // Graphs and tables refer to columns by ID, so keeping the IDs is what keeps them showing the
    // same data.
    EXPECT_EQ(ids, detector->GetColumnIDs()) << "all three keep their object IDs";
    EXPECT_EQ(columnsBefore, Latest()->GetColumnIDs(true).size()) << "nothing made, nothing deleted";
    EXPECT_EQ(L"Cart", position->GetName()) << "the input column keeps its name";
    EXPECT_EQ(5, position->GetPrecision()) << "and its digits";
    EXPECT_EQ(L"m", position->GetUnits());
    EXPECT_EQ(L"Velocity", velocity->GetName());
    EXPECT_EQ(L"m/s", velocity->GetUnits());
    // The template is filled in again: the input column is now Cart, so that name goes in and the
    // equation typed by hand is replaced.
    EXPECT_EQ(L"derivative(\"Cart\", \"Time\")", EquationOf(velocity)) << "from the template, with today's name";
    EXPECT_EQ(L"Acceleration", acceleration->GetName());
    // The velocity column has its map name back before this equation is made, so it says Velocity
    // and not Speed.
    EXPECT_EQ(L"derivative(\"Velocity\", \"Time\")", EquationOf(acceleration));
    ASSERT_FALSE(fHeard.lists.empty());
    EXPECT_TRUE(fHeard.lists.back().empty()) << "message 85 carries no column";
}

TEST_F(SensorColumns, AfterOpeningASavedDocumentTheMotionDetectorTakesItsColumnsBack)
{
    // Lets the reader make a scripted source from the saved tag for as long as this test runs.
    ScopedScriptedSourceClass sourceClass{kStdTypeSourceMBLQuistrel, kTagMBLQuistrelSource};
    // Without other objects on the page, the three graphs counted below can be none but those made
    // for the sensor.
    EmptyThePage();
    Connect(Attach(L"USB_MD"));
    TempFolder folder;

    ASSERT_TRUE(SaveAndReopen(folder.Path() + "Motion.cmbl"));

    ASSERT_EQ(1u, fCoordinator->GetSensorList().size());
    // Fetched again from the coordinator, because reopening replaces the sensors. Nothing obtained
    // before the save is used from here on.
    GMBLSensor* detector = fCoordinator->GetSensorList().front();
    const std::vector<uint32_t> ids = detector->GetColumnIDs();
    ASSERT_EQ((std::vector<cppstring>{L"Position", L"Velocity", L"Acceleration"}), ColumnNames(detector));
    const size_t columnsBefore = Latest()->GetColumnIDs(true).size();
    ASSERT_EQ(3u, Graphs().size());
    fHeard.lists.clear();

    // The columns read from the file must be recognised as the sensor's own. Otherwise a second
    // set would appear, with graphs to match.
    Connect(detector);

    EXPECT_EQ(ids, detector->GetColumnIDs()) << "the columns of the file, not new ones";
    EXPECT_EQ(columnsBefore, Latest()->GetColumnIDs(true).size());
    ASSERT_FALSE(fHeard.lists.empty());
    EXPECT_TRUE(fHeard.lists.back().empty());
    const std::vector<GUIGraphCartesian*> graphs = Graphs();
    ASSERT_EQ(3u, graphs.size()) << "the graphs of the file serve";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<uint32_t>{ids[i]}, graphs[i]->GetPlottedColumnIDs(false)) << i;
}

TEST_F(SensorColumns, ACalibrationWithOneCalculatedColumnLeavesTheOtherOut)
{
    EmptyThePage();
    GMBLSensor* detector = Attach(L"USB_MD");
    Connect(detector);
    const std::vector<uint32_t> ids = detector->GetColumnIDs();
    ASSERT_EQ(3u, ids.size());
    // Starts from the calibration in use, so the input column and the first calculated column
    // agree with what is already there.
    CalibrationRecord reduced = detector->calibration->GetRecord();
    reduced.IDName = L"USB_MD_VELOCITY_ONLY";
    reduced.StorageLocation = kCalibrationUnsaved;
    // Shortens the list to its first entry, the velocity; the acceleration is what the new
    // calibration lacks.
    reduced.CalcColumns.resize(1);
    ASSERT_EQ(L"Velocity", reduced.CalcColumns.front().Name);

    // As the calibration menu changes it.
    detector->ChangeCalibration(reduced, true, true);

    // The columns that remain are reused and not made anew, so the IDs are the first two of the
    // earlier three.
    EXPECT_EQ((std::vector<uint32_t>{ids[0], ids[1]}), detector->GetColumnIDs());
    EXPECT_NE(nullptr, Latest()->GetColumn(ids[1])) << "the velocity column stays";
    EXPECT_EQ(nullptr, Latest()->GetColumn(ids[2])) << "the acceleration column goes";
    EXPECT_EQ(L"Velocity", ColumnByID(ids[1])->GetName());
    EXPECT_EQ(2u, Graphs().size()) << "the graph made for the acceleration goes with it";
}

TEST_F(SensorColumns, ACalibrationOfTheSameColumnLayoutLeavesTheColumnsAlone)
{
    GMBLSensor* detector = Attach(L"USB_MD");
    Connect(detector);
    GColumn* velocity = ColumnByID(detector->GetColumnIDs()[1]);
    // The new name is the probe: a rebuild would set it back to Velocity, as it does when the
    // detector is connected again.
    velocity->SetName(L"Speed", true);
    CalibrationRecord same = detector->calibration->GetRecord();
    same.IDName = L"USB_MD_SAME";
    same.StorageLocation = kCalibrationUnsaved;
    // Just the name and the numbers of the calibration differ. The columns it asks for are the
    // same, so there is nothing to rebuild.
    same.Coefficients = {0.0, 1.01};

    detector->ChangeCalibration(same, true, true);

    EXPECT_EQ(L"Speed", velocity->GetName()) << "no rebuild for a calibration of the same layout";
}

TEST_F(SensorColumns, AnEmptyColumnNameKeepsTheColumnsOwnNameAndAnEmptyTag)
{
    GMBLSensor* sensor = AttachWith(L"DFS", Calibration(L"DFS_NONAME", cppstring(), L"N"));

    Connect(sensor);

    ASSERT_EQ(1u, sensor->GetColumnIDs().size());
    GColumn* input = ColumnByID(sensor->GetColumnIDs().front());
    // Compared with the string table and not with a fixed word, so the check holds in any
    // language.
    EXPECT_EQ(GetStringByKey(L"IDSX_COLUMN"), input->GetName()) << "a new column's own name";
    EXPECT_EQ(cppstring(), input->matchTag);
    EXPECT_EQ(cppstring(), sensor->columns.front().matchTag);
    EXPECT_EQ(L"N", input->GetUnits());
}

TEST_F(SensorColumns, TheTimeUnitsOfACalculatedColumnFollowTheBaseColumn)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        int32_t timeUnit;
        const wchar_t* eventUnits;
        const wchar_t* velocityUnits;
    };
    // The velocity is a derivative, so its units are metres per unit of the base column. In the
    // third row the time unit is seconds, yet the event column's cm is used, giving m/cm. An event
    // column without units falls back to seconds.
    const Case cases[] = {
        {"time in seconds", kCollectModeTimeBased, kTimeUnitSeconds, L"", L"m/s"},
        {"time in minutes", kCollectModeTimeBased, kTimeUnitMinutes, L"", L"m/min"},
        {"an event column in cm", kCollectModeEventsWithEntry, kTimeUnitSeconds, L"cm", L"m/cm"},
        {"an event column without units: seconds", kCollectModeEventsWithEntry, kTimeUnitSeconds, L"", L"m/s"},
    };
    for (const Case& c : cases)
    {
        Record().UserCollectMode = c.mode;
        Record().TimeUnit = c.timeUnit;
        Record().NumEWEColumns = 1;
        // Has effect in the two event rows; the time-based rows take their units from TimeUnit.
        Record().SetEWEColumnHeader(0, L"Trial", L"T", c.eventUnits);
        GMBLSensor* detector = Attach(L"USB_MD");

        Connect(detector);

        ASSERT_EQ(3u, detector->GetColumnIDs().size()) << c.what;
        EXPECT_EQ(c.velocityUnits, ColumnByID(detector->GetColumnIDs()[1])->GetUnits()) << c.what;
        // Sensors and data set go, so that the next row makes its columns from nothing and under
        // its own settings.
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(Latest()->GetID());
    }
}

TEST_F(SensorColumns, KeepNamesOnlyRelinksTheEarlierInputColumn)
{
    GMBLSensor* detector = Attach(L"USB_MD");
    Connect(detector);
    const std::vector<uint32_t> ids = detector->GetColumnIDs();
    ASSERT_EQ(3u, ids.size());
    ColumnByID(ids[0])->SetName(L"Cart", true);
    ColumnByID(ids[1])->SetName(L"Speed", true);
    const size_t graphsBefore = CountOnAllPages(kStdTypePageGraphCartesian);
    const size_t heardBefore = fHeard.lists.size();

    // Arranging is asked for as well. The unchanged graph count below shows that keeping the names
    // takes precedence over it.
    fCoordinator->AddColumnsForSensor(detector, true, true, false);

    // The sensor's list shrinks to the input column although the calculated columns still exist in
    // the data set.
    EXPECT_EQ(std::vector<uint32_t>{ids[0]}, detector->GetColumnIDs()) << "only the input column";
    EXPECT_EQ(L"Cart", ColumnByID(ids[0])->GetName());
    EXPECT_EQ(L"Speed", ColumnByID(ids[1])->GetName()) << "the calculated columns stay untouched";
    EXPECT_NE(nullptr, Latest()->GetColumn(ids[2]));
    EXPECT_EQ(heardBefore, fHeard.lists.size()) << "no message 85";
    EXPECT_EQ(graphsBefore, CountOnAllPages(kStdTypePageGraphCartesian)) << "no arrangement";
}

TEST_F(SensorColumns, KeepNamesLinksTheSensorToAColumnAnEarlierSensorLeft)
{
    GMBLSensor* probe = Attach(L"TMP");
    GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
    // Left by a temperature probe taken off its channel, with its readings.
    GColumn* left = AddNamedColumn(latest, L"Water", {20.5, 21.0});
    // Name and units of the sensor that left are set to those of the probe, so that the column is
    // recognised as one it can take over. The column must not count as made by the user.
    left->SetUnits(probe->GetUnits());
    left->userCreated = false;
    left->wasSensorColumn = true;
    left->oldSensorIDName = L"TMP";
    left->oldSensorUnits = probe->GetUnits();

    fCoordinator->AddColumnsForSensor(probe, true, true, false);

    // The column is marked as in use again and no longer as left behind, and no second input
    // column is made beside it.
    EXPECT_EQ(std::vector<uint32_t>{left->GetID()}, probe->GetColumnIDs()) << "the sensor fills it again";
    EXPECT_FALSE(left->wasSensorColumn);
    EXPECT_TRUE(left->sensorColumn);
    EXPECT_TRUE(left->sensorInputColumn);
    EXPECT_EQ(L"Water", left->GetName()) << "its name kept";
}

TEST_F(SensorColumns, ASensorUnknownToTheMapGetsNoColumns)
{
    GMBLSensor* sensor = AddSensor(fSource->GetID(), 1, {L"NO_SUCH_SENSOR", 0, 2});

    Connect(sensor);

    EXPECT_TRUE(sensor->GetColumnIDs().empty());
    // The unknown name has to be noticed before anything is made: not even a data set may be left
    // behind.
    EXPECT_EQ(nullptr, Latest());
}

// An equation template that does not parse, or names a placeholder this
// program does not know, gives a column whose equation its source rejects;
// the sensor's other columns are made as usual.
TEST_F(SensorColumns, ABrokenEquationTemplateGivesAnInvalidColumnAndTheRestAsUsual)
{
    // Three templates that cannot work and one that can: a bracket left open, a placeholder the
    // program does not know, and a calculated column number 7 where the four here count from 0 to
    // 3. The good one stands last, to show that the others do not stop the loop.
    GMBLSensor* sensor = AttachWith(
        L"DFS", Calibration(L"DFS_BROKEN", L"Force", L"N",
                            {Calc(L"Unclosed", L"N", L"derivative(%SENSOR_COLUMN%,%TIME_COLUMN%"),
                             Calc(L"Weighted", L"N", L"%SENSOR_COLUMN%*%GRAVITY%"),
                             Calc(L"Later", L"N", L"%CALC_COLUMN_7*2"), Calc(L"Double", L"N", L"%SENSOR_COLUMN%*2")}));

    // The step runs under a guard, so that an assertion in the program becomes a plain failure of
    // this test.
    bool failed = EndsInAssertion([&] { Connect(sensor); });

    EXPECT_FALSE(failed);
    ASSERT_EQ((std::vector<cppstring>{L"Force", L"Unclosed", L"Weighted", L"Later", L"Double"}), ColumnNames(sensor));
    // Starts at 1 because the input column at 0 takes its values from the device and has no
    // equation.
    for (size_t i = 1; i < 5; ++i)
    {
        GColumn* column = ColumnByID(sensor->GetColumnIDs()[i]);
        auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
        ASSERT_NE(nullptr, source) << i;
        // Parses the equation now. A rejected one leaves the tree null, so just the last column
        // has a tree.
        source->EnsureTree();
        EXPECT_EQ(i == 4, source->GetTree() != nullptr) << ConvertWideToUTF8(column->GetName());
    }
    EXPECT_EQ(L"\"Force\"*%GRAVITY%", EquationOf(ColumnByID(sensor->GetColumnIDs()[2])))
        << "the unknown placeholder stays for the user to see";
}

// --- Distance units ---------------------------------------------------------------------------

// A photogate calibration whose distance column takes the user's distance
// units, with a column computed from it and one that is not.
CalibrationRecord DistanceCalibration()
{
    CalibrationRecord record;
    record.IDName = L"KRT_DISTANCE";
    record.ColumnName = L"Gate State";
    record.ShortColumnName = L"GS";
    record.EquationType = 1;
    record.Coefficients = {0.0, 1.0};
    record.SetDistance = true;
    record.UserParameterUnits = L"m";
    // Numbers in CALC_COLUMN placeholders count from 0 within this list, so the velocity is
    // computed from Distance. Gap reads the sensor column directly and therefore must not follow a
    // change of the distance units.
    record.CalcColumns = {
        CalcColumnRecord{L"Distance", L"d", L"m", L"%SENSOR_COLUMN%*%DISTANCE%"},
        CalcColumnRecord{L"Velocity", L"v", L"m/%TIME_UNITS%", L"derivative(%CALC_COLUMN_0,%TIME_COLUMN%)"},
        CalcColumnRecord{L"Gap", L"g", L"m", L"%SENSOR_COLUMN%*2"},
    };
    return record;
}

TEST_F(SensorColumns, CentimetresReachTheDistanceColumnAndWhatIsComputedFromIt)
{
    fSource->digitalChannels = {1};
    GMBLSensor* gate = AttachWith(L"KRT", DistanceCalibration());
    // Set before the columns are made, as the units are worked out while they are being built.
    gate->photogateUnits = L"cm";

    Connect(gate);

    ASSERT_EQ((std::vector<cppstring>{L"Gate State", L"Distance", L"Velocity", L"Gap"}), ColumnNames(gate));
    EXPECT_EQ(L"cm", ColumnByID(gate->GetColumnIDs()[1])->GetUnits());
    // The change is passed on through the equation: Distance goes from m to cm, and the velocity
    // made from it from m/s to cm/s.
    EXPECT_EQ(L"cm/s", ColumnByID(gate->GetColumnIDs()[2])->GetUnits());
    EXPECT_EQ(L"m", ColumnByID(gate->GetColumnIDs()[3])->GetUnits()) << "not computed from the distance";
    // The distance constant: a new user parameter in the equation.
    const GUserParameter& constant = Document()->UserParameters.back();
    // The name of the parameter is chosen by the program, so the expected equation is put together
    // from whatever name it got.
    EXPECT_EQ(L"\"Gate State\"*" + constant.Name, EquationOf(ColumnByID(gate->GetColumnIDs()[1])));
    // The constant itself stays in metres although the column it feeds is shown in centimetres.
    EXPECT_DOUBLE_EQ(0.05, constant.Value);
    EXPECT_DOUBLE_EQ(0.001, constant.Increment);
    EXPECT_EQ(L"m", constant.Units);

    // The second connection changes the parameter list, so the reference taken above is not read
    // any more.
    Connect(gate);

    // The units start from the map's m again and are converted once. Working from the present cm
    // would put the prefix on twice.
    EXPECT_EQ(L"cm", ColumnByID(gate->GetColumnIDs()[1])->GetUnits()) << "again from the map";
    EXPECT_EQ(L"cm/s", ColumnByID(gate->GetColumnIDs()[2])->GetUnits());

    // The constant the first equation named is no longer used: the posted
    // tidy-up drops it.
    DeliverAllPendingMessages();
    size_t distanceConstants = 0;
    // Looks for the constants by their value, since the names differ. Exactly one may remain, and
    // it must be the one the present equation names.
    for (const GUserParameter& parameter : Document()->UserParameters)
        if (parameter.Value == 0.05)
        {
            ++distanceConstants;
            EXPECT_EQ(L"\"Gate State\"*" + parameter.Name, EquationOf(ColumnByID(gate->GetColumnIDs()[1])));
        }
    EXPECT_EQ(1u, distanceConstants);
}

TEST_F(SensorColumns, ADistanceColumnAnEarlierPhotogateLeftInCentimetresStaysSo)
{
    fSource->digitalChannels = {1};
    GMBLSensor* gate = AttachWith(L"KRT", DistanceCalibration());
    gate->photogateUnits = L"cm";
    GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
    // Left by a photogate taken off its channel.
    GColumn* left = latest->AddNewCalculatedColumn(L"Distance", L"d", L"cm", L"2");
    left->wasSensorColumn = true;
    left->oldSensorIDName = L"KRT";
    left->oldSensorUnits = gate->GetUnits();
    // Counts the sensor's columns with the input column as 0, so 1 is the first calculated column,
    // Distance.
    left->oldSensorColumnIndex = 1;

    Connect(gate);

    ASSERT_EQ(left->GetID(), gate->GetColumnIDs()[1]) << "taken up again";
    EXPECT_FALSE(left->wasSensorColumn);
    // The column already shows centimetres when it is taken up, so the conversion must not start
    // from what it finds there.
    EXPECT_EQ(L"cm", left->GetUnits()) << "not made centi-centimetres";
}

// --- Heat pulser ------------------------------------------------------------------------------

TEST_F(SensorColumns, WithAHeatPulserEveryColumnTakesItsPointProtectorsFromThePulse)
{
    GMBLSensor* pulser = Attach(L"HP", 1);
    Connect(pulser);
    ASSERT_FALSE(pulser->GetColumnIDs().empty());
    // The first column of the first pulser is the reference for everything below.
    const uint32_t pulse = pulser->GetColumnIDs().front();
    GMBLSensor* probe = Attach(L"TMP", 2);
    Connect(probe);
    // Connected last to show that a further pulser does not take over from the first.
    GMBLSensor* second = Attach(L"HP", 3);

    Connect(second);

    // Goes through the whole data set, so the time column and the columns of both pulsers are held
    // to the rule as well as the probe's.
    for (uint32_t id : Latest()->GetColumnIDs(true))
    {
        GColumn* column = Latest()->GetColumn(id);
        EXPECT_TRUE(column->ppFromColumn) << ConvertWideToUTF8(column->GetName());
        EXPECT_EQ(pulse, column->GetPPColumnID()) << "the first pulser's column: " << ConvertWideToUTF8(column->GetName());
    }
    const uint32_t temperature = probe->GetColumnIDs().front();
    // Makes the test fail if no graph plots the temperature. The loop alone would then check
    // nothing and pass.
    bool shown = false;
    for (GUIGraphCartesian* graph : Graphs())
        if (graph->IsYPlotted(temperature))
        {
            shown = true;
            EXPECT_TRUE(graph->showPointProtectors);
        }
    EXPECT_TRUE(shown);
}

// --- Graphs, tables and meters ---------------------------------------------------------------

TEST_F(SensorColumns, TheFirstGraphedColumnMakesAGraphAndATableOnAnEmptyPage)
{
    EmptyThePage();
    GMBLSensor* probe = Attach(L"TMP");

    Connect(probe);

    const uint32_t temperature = probe->GetColumnIDs().front();
    const std::vector<GUIGraphCartesian*> graphs = Graphs();
    ASSERT_EQ(1u, graphs.size());
    GUIGraphCartesian* graph = graphs.front();
    EXPECT_EQ(Page(), graph->GetOwningPage());
    // A graph made for a time-based sensor plots against the time column of the latest run.
    EXPECT_EQ(Latest()->GetTimeColumnID(), graph->GetBaseColumnID());
    EXPECT_EQ(std::vector<uint32_t>{temperature}, graph->GetPlottedColumnIDs(false));
    // The graph carries the mark itself and is also listed by the coordinator; both have to agree.
    EXPECT_TRUE(graph->IsAutoCreated());
    EXPECT_TRUE(ContainsID(fCoordinator->autoCreatedGraphIDs, graph->GetID()));
    EXPECT_EQ(cppstring(), graph->graphTitle);
    // No reading has been taken yet, so the axis range comes from the sensor's own display range
    // and not from data.
    EXPECT_DOUBLE_EQ(0.0, graph->GetAxisMin());
    EXPECT_DOUBLE_EQ(100.0, graph->GetAxisMax());
    const std::vector<uint32_t> tables = Page()->GetObjectIDsOfType(kStdTypePageTable);
    ASSERT_EQ(1u, tables.size());
    EXPECT_TRUE(dynamic_cast<GUIObject*>(FindObjectByID(tables.front()))->IsAutoCreated());
    const std::vector<uint32_t> thermometers = Page()->GetObjectIDsOfType(kStdTypePageThermometer);
    ASSERT_EQ(1u, thermometers.size()) << "the probe asks for a thermometer";
    EXPECT_EQ(temperature, dynamic_cast<GUIMeter*>(FindObjectByID(thermometers.front()))->GetColumnID());
    // The new objects must not stay selected, or the next command of the person would act on them.
    EXPECT_TRUE(Page()->GetSelectedIDs().empty());
}

TEST_F(SensorColumns, AMotionDetectorsColumnsGetAGraphEachWithLinkedTimeAxes)
{
    EmptyThePage();
    GMBLSensor* detector = Attach(L"USB_MD");

    Connect(detector);

    const std::vector<uint32_t> ids = detector->GetColumnIDs();
    const std::vector<GUIGraphCartesian*> graphs = Graphs();
    ASSERT_EQ(3u, graphs.size()) << "three units, three graphs";
    // The display ranges of position, velocity and acceleration, in the order of the sensor's
    // columns. The loop counts on the graphs being listed in that order too.
    const double ranges[3][2] = {{0, 2}, {-1, 1}, {-2, 2}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::vector<uint32_t>{ids[i]}, graphs[i]->GetPlottedColumnIDs(false)) << i;
        EXPECT_DOUBLE_EQ(ranges[i][0], graphs[i]->GetAxisMin()) << i;
        EXPECT_DOUBLE_EQ(ranges[i][1], graphs[i]->GetAxisMax()) << i;
        // Collects the two other graphs. As the outer loop visits all three, every link is checked
        // from both ends.
        std::vector<uint32_t> others;
        for (size_t j = 0; j < 3; ++j)
            if (j != i)
                others.push_back(graphs[j]->GetID());
        for (uint32_t other : others)
            EXPECT_TRUE(ContainsID(graphs[i]->GetXLinkIDs(), other)) << "the sensor groups its graphs";
    }
}

TEST_F(SensorColumns, ASecondSensorOfOtherUnitsGetsAGraphOfItsOwnOrTheRightAxis)
{
    struct Case
    {
        const char* what;
        bool rightAxis;
        size_t graphs;
    };
    // Temperature and pressure have different units and cannot share an axis. The right axis, if
    // the graph has one, takes the second column and saves a new graph.
    const Case cases[] = {{"right axis off: a new graph", false, 2}, {"right axis on: on it", true, 1}};
    for (const Case& c : cases)
    {
        EmptyThePage();
        GMBLSensor* probe = Attach(L"TMP", 1);
        Connect(probe);
        ASSERT_EQ(1u, Graphs().size()) << c.what;
        GUIGraphCartesian* temperatures = Graphs().front();
        // Set on the graph the first sensor got, before the second sensor looks for a place.
        temperatures->SetRightYAxis(c.rightAxis);
        GMBLSensor* gas = Attach(L"PRS", 2);

        Connect(gas);

        const uint32_t temperature = probe->GetColumnIDs().front();
        const uint32_t pressure = gas->GetColumnIDs().front();
        const std::vector<GUIGraphCartesian*> graphs = Graphs();
        ASSERT_EQ(c.graphs, graphs.size()) << c.what;
        // Holds in both rows: the first sensor's column is not moved to make room.
        EXPECT_EQ(std::vector<uint32_t>{temperature}, temperatures->GetLeftYColumnIDs(false)) << c.what;
        if (c.rightAxis)
            EXPECT_EQ(std::vector<uint32_t>{pressure}, temperatures->GetRightYColumnIDs()) << c.what;
        else
            EXPECT_EQ(std::vector<uint32_t>{pressure}, graphs.back()->GetPlottedColumnIDs(false)) << c.what;
        // Clears sensors and data set, so that the next row starts with the probe as the first
        // sensor again.
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(Latest()->GetID());
    }
}

TEST_F(SensorColumns, ALogarithmicAxisShowsAThousandthOfTheMaximum)
{
    GUIGraphCartesian* graph = NewGraph();
    graph->SetYLogAxis(true);
    CalibrationRecord wide = Calibration(L"TMP_WIDE", L"Temperature", L"°C");
    // A logarithmic axis cannot start at 0, so the lower end is derived from the upper one: 500 /
    // 1000 = 0.5.
    wide.YMin = 0.0;
    wide.YMax = 500.0;
    GMBLSensor* probe = AttachWith(L"TMP", wide);

    Connect(probe);

    ASSERT_TRUE(graph->IsYPlotted(probe->GetColumnIDs().front())) << "the empty graph takes the column";
    EXPECT_DOUBLE_EQ(500.0, graph->GetAxisMax());
    EXPECT_DOUBLE_EQ(0.5, graph->GetAxisMin());
}

TEST_F(SensorColumns, AGraphMadeForALongTimedRunShowsNoPointProtectors)
{
    struct Case
    {
        int32_t samples;
        bool protectors;
    };
    // The limit lies between the two rows: 50 samples still keep the point protectors, 51 turn
    // them off.
    for (const Case& c : {Case{51, false}, Case{50, true}})
    {
        EmptyThePage();
        // A graph of another unit with point protectors, whose settings a
        // new graph takes over.
        GColumn* volts = AddNamedColumn(fCoordinator->FindOrCreateLatestDataSet(), L"Signal", {1, 2});
        volts->SetUnits(L"V");
        // Has volts on it, so the temperature needs a graph of its own. As that graph takes over
        // the settings of this one, the row with 51 samples shows that they are overruled.
        GUIGraphCartesian* other = NewGraph();
        other->AddTrace(volts->GetID(), 0);
        other->showPointProtectors = true;
        Record().UserCollectMode = kCollectModeTimeBased;
        Record().NumSamples = c.samples;
        GMBLSensor* probe = Attach(L"TMP");

        Connect(probe);

        const std::vector<GUIGraphCartesian*> graphs = Graphs();
        // The graph with the volts and the new one, which is expected last in the list.
        ASSERT_EQ(2u, graphs.size()) << c.samples;
        ASSERT_TRUE(graphs.back()->IsYPlotted(probe->GetColumnIDs().front()));
        EXPECT_EQ(c.protectors, graphs.back()->showPointProtectors) << c.samples << " samples";
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(Latest()->GetID());
    }
}

TEST_F(SensorColumns, WithoutArrangingEmptyGraphsAndMetersTakeTheFirstGraphedColumn)
{
    GUIGraphCartesian* first = NewGraph();
    GUIGraphCartesian* second = NewGraph();
    // A meter created for the test; the cast and the check after it make sure that it is one.
    auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(Page()->CreateNewUIObject(402, nullptr)));
    ASSERT_NE(nullptr, meter);
    // Column 0 means none, so the meter counts as empty whatever it chose when it was made.
    meter->SetColumnID(0);
    const size_t graphsBefore = CountOnAllPages(kStdTypePageGraphCartesian);
    GMBLSensor* detector = Attach(L"USB_MD");

    // With arranging off no objects are added, but those without a column are still filled. Just
    // the position goes in; the velocity and acceleration columns get no place.
    fCoordinator->AddColumnsForSensor(detector, false, false, true);

    const uint32_t position = detector->GetColumnIDs().front();
    EXPECT_EQ(std::vector<uint32_t>{position}, first->GetPlottedColumnIDs(false));
    EXPECT_EQ(std::vector<uint32_t>{position}, second->GetPlottedColumnIDs(false));
    EXPECT_EQ(position, meter->GetColumnID());
    EXPECT_EQ(graphsBefore, CountOnAllPages(kStdTypePageGraphCartesian)) << "no graph made";
}

// A drop counter connected in digital events with the automatic arrangement
// off (an opened document): its time column goes, and the graph that plotted
// the temperature against it plots it against the drops, arranged or not.
class DropCounterWithoutAutomaticArranging : public SensorColumns, public testing::WithParamInterface<bool>
{
};

TEST_P(DropCounterWithoutAutomaticArranging, TakesTheGraphOfTheTemperature)
{
    const bool arrange = GetParam();
    GetAppPrefs()->AutomaticNewFileEnabled = false;
    GetAppPrefs()->AutomaticOpenedFileEnabled = false;
    Record().UserCollectMode = kCollectModeDigitalEvents;
    GMBLSensor* probe = Attach(L"TMP", 1);
    Connect(probe);
    const uint32_t time = Latest()->GetTimeColumnID();
    // The time column has to exist at this point, or its absence at the end would prove nothing.
    ASSERT_NE(0u, time);
    const uint32_t temperature = probe->GetColumnIDs().front();
    GUIGraphCartesian* graph = NewGraph();
    graph->SetBaseColumnID(time, true);
    // Plots the pair time and temperature. The same trace must turn up below as drops and
    // temperature, with the graph itself kept.
    ASSERT_TRUE(graph->AddTrace(temperature, time));
    const size_t graphsBefore = CountOnAllPages(kStdTypePageGraphCartesian);
    GMBLSensor* counter = Attach(kDropCounterIDName, 2);

    // Runs with both values of the parameter: the graph has to be taken over whether or not
    // arranging was asked for.
    fCoordinator->AddColumnsForSensor(counter, arrange, false, true);

    ASSERT_FALSE(counter->GetColumnIDs().empty());
    const uint32_t drops = counter->GetColumnIDs().front();
    // Looked up by ID, since a pointer to the column would be dangling once it is deleted.
    EXPECT_EQ(nullptr, FindObjectByID(time)) << "drops without a photogate count no time";
    EXPECT_EQ(drops, graph->GetBaseColumnID());
    // The trace is moved to the new base column, not joined by a second one, so exactly one pair
    // is expected.
    EXPECT_EQ((std::vector<GTracePair>{{drops, temperature}}), graph->GetTracePairs(false));
    EXPECT_EQ(graphsBefore, CountOnAllPages(kStdTypePageGraphCartesian)) << "no graph made";
}

INSTANTIATE_TEST_SUITE_P(ArrangedOrNot, DropCounterWithoutAutomaticArranging, testing::Bool());

TEST_F(SensorColumns, LeftWhereItIsAReusedColumnWidensItsGraphToTheDisplayRange)
{
    GetAppPrefs()->AutomaticNewFileEnabled = false;
    GetAppPrefs()->AutomaticOpenedFileEnabled = false;
    // The document has settled: the post-open time is over.
    fCoordinator->StartPostOpenTimer();
    // Fires the timer at once in place of waiting for it.
    fCoordinator->GetPostOpenTimer()->SendTimerMessage();
    ASSERT_FALSE(Document()->IsCollectionOptionActive());
    GMBLSensor* detector = Attach(L"USB_MD");
    // The first connection makes the columns. The case under test is the second one, which finds
    // them already plotted.
    Connect(detector);
    const uint32_t position = detector->GetColumnIDs().front();
    GColumn* other = AddNamedColumn(Latest(), L"Signal", {1, 2});
    other->SetUnits(L"V");
    GUIGraphCartesian* graph = NewGraph();
    graph->SetBaseColumnID(Latest()->GetTimeColumnID(), true);
    // A column of other units shares the graph. The position would not be put there by an
    // arrangement, so finding it there afterwards shows that it was left alone.
    graph->AddTrace(other->GetID(), Latest()->GetTimeColumnID());
    graph->AddTrace(position, Latest()->GetTimeColumnID());
    // A range narrower than the position's display range of 0 to 2. The second connection has to
    // widen both ends, from 0.5 down to 0 and from 1 up to 2.
    graph->SetYMin(0.5, false, true);
    graph->SetYMax(1.0, false, true);

    Connect(detector);

    EXPECT_TRUE(graph->IsYPlotted(position)) << "left on its graph";
    EXPECT_DOUBLE_EQ(0.0, graph->GetAxisMin());
    EXPECT_DOUBLE_EQ(2.0, graph->GetAxisMax());
}
}   // namespace sensor_columns_tests
