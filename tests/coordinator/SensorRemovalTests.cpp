// Taking sensors off their channels: what happens to their columns, the
// trigger, output units, the zero button and a latest run left bare; the
// user's removal; removal while a document is read; the map graph of a lone
// GPS receiver.
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

#include <cmath>
#include <string>
#include <tuple>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumnMatching.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensorMap.h"

namespace sensor_removal_tests
{
// A scripted source that counts the rebuilds of its collect handler.
class CountingScriptedSource : public ScriptedSource
{
public:
    using ScriptedSource::ScriptedSource;
    // The count is raised before the base class does the work. Tests compare it with a value read
    // just before the step under test, so handlers built during set-up do not matter.
    void MBLCreateCollectHandler() override
    {
        ++handlersMade;
        ScriptedSource::MBLCreateCollectHandler();
    }
    int handlersMade = 0;
};

// Hears the IDs the application object announces as new data objects (85).
class NewObjectAnnouncements : public GStdObject
{
public:
    NewObjectAnnouncements() : GStdObject(kStdTypeData, nullptr) {}
    // The list is copied because the data pointer belongs to the sender. A message without data is
    // ignored, and 0 is returned whether or not the message was recorded.
    int Message(int message, void* data) override
    {
        if (message == kMsgNewDataObjects && data != nullptr)
            announced.push_back(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    }
    std::vector<std::vector<uint32_t>> announced;
};

// Works on a copy of the queue and delivers nothing. A message left over from an earlier step
// counts as well, so a test that needs to be strict empties the queue first.
bool WasPostedToCoordinator(int message)
{
    for (const GMessenger& record : CopyPendingMessages())
        if (record.TargetID == kStdTypeMBLBrain && int(record.Message) == message)
            return true;
    return false;
}

class SensorRemoval : public CoordinatorTest
{
protected:
    SensorRemoval()
    {
        // The preferences are shared by the tests and one of them switches these two off, so they
        // are set again for each test.
        GetAppPrefs()->AutomaticNewFileEnabled = true;
        GetAppPrefs()->AutomaticOpenedFileEnabled = true;
        fSource = AddScriptedSource(kStdTypeSourceMBLWendle, L"/dev/scripted0");
        fBrain.Get()->GetTemporaryObjects()->AppendChild(&fAnnounced);
        // Messages posted while the fixture is set up must not be taken for the work of a removal.
        DeleteAllPendingMessages();
    }
    // fAnnounced is a member of the fixture and not a heap object. It has to leave the list before
    // it is destroyed, or the list would keep a pointer to a dead object.
    ~SensorRemoval() override { fBrain.Get()->GetTemporaryObjects()->RemoveChildByID(fAnnounced.GetID()); }

    // A scripted source in the source server, its device open on the port.
    CountingScriptedSource* AddScriptedSource(int type, const cppstring& location)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new CountingScriptedSource(type, server);
        server->AddSource(source);
        // An EXPECT is used because the function returns a pointer, and a fatal ASSERT works only
        // in functions that return void.
        EXPECT_EQ(0, source->AttachDevice(new ScriptedDevice(GPortRef(2, location, L"Scripted", 2295, 3))));
        return source;
    }
    // A sensor of the shipped sensor map on the channel of the source.
    GMBLSensor* Attach(const cppstring& idName, int32_t channel, GMBLSource* source = nullptr)
    {
        // A null source stands for fSource.
        return AttachSensor(fCoordinator, idName, (source != nullptr ? source : fSource)->GetID(), channel);
    }
    // A column of the sensor in the latest run, as a collection fills it.
    GColumn* ColumnOf(GMBLSensor* sensor, const cppstring& name, const std::vector<double>& values = {})
    {
        GColumn* column = SensorColumn(LatestRun(), name, values);
        // These flags give the column the state of one that a sensor fills and the user may not
        // delete, so tests can see the removal turn them round.
        column->sensorInputColumn = true;
        column->allowUserDelete = false;
        // The ID goes at the end of the sensor's list, so the order of calls fixes each column's
        // place. The first call gives place 0 and the second place 1, which is the index a removed
        // column remembers.
        std::vector<uint32_t> ids = sensor->GetColumnIDs();
        ids.push_back(column->GetID());
        sensor->SetSensorColumnIDs(ids);
        return column;
    }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    // Every data set goes, without undo.
    void ClearDataWorld()
    {
        // The loop runs over a copy of the list, because taking a child out changes the original.
        // Each data set is detached before it is deleted, so the parent is not left pointing at
        // it.
        const std::vector<GStdObject*> children = World()->GetChildren();
        for (GStdObject* child : children)
        {
            World()->RemoveChildByID(child->GetID());
            delete child;
        }
    }
    // Tests ask by ID because a column pointer must not be used once the removal may have deleted
    // the column.
    static bool Exists(uint32_t id) { return dynamic_cast<GColumn*>(FindObjectByID(id)) != nullptr; }
    // Gives an empty list when there is no latest run, and does not make one as a call to
    // LatestRun could.
    std::vector<cppstring> LatestColumnNames() const
    {
        std::vector<cppstring> names;
        if (GDataSet* latest = GMBLBrain::GetLatestDataSetPtr())
            for (uint32_t id : latest->GetColumnIDs(true))
                names.push_back(latest->GetColumn(id)->GetName());
        return names;
    }

    CountingScriptedSource* fSource;
    NewObjectAnnouncements fAnnounced;
};

// --- The sensor's columns -------------------------------------------------------------------------

TEST_F(SensorRemoval, EmptyColumnsGoInOneUndoStepThatBringsThemBack)
{
    // The force sensor has two empty columns, so a removal that made one undo step for each would
    // bring only one back. The temperature column holds data, which keeps the run and its time
    // column in place.
    GMBLSensor* force = Attach(L"DFS", 1);
    ColumnOf(force, L"Force");
    ColumnOf(force, L"Force Derivative");
    GMBLSensor* temperature = Attach(L"TMP", 2);
    ColumnOf(temperature, L"Temperature", {20.5, 21.0});
    // As a bulk change does: the undo history is not cleared afterwards.
    fCoordinator->reactToSensorSetupChanges = false;

    fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

    EXPECT_EQ(nullptr, fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1));
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Temperature"}), LatestColumnNames());
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Force", L"Force Derivative", L"Temperature"}), LatestColumnNames())
        << "one undo step brings both columns back";
}

TEST_F(SensorRemoval, EmptyColumnsStayWhenAskedOrWithoutTheCollectionOption)
{
    struct Case
    {
        const char* what;
        bool keepEmpty;
        bool optionActive;
        bool deleted;
    };
    const Case cases[] = {
        {"deleted", false, true, true},
        {"kept on request", true, true, false},
        {"kept without the collection option", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both options are set alike, as the document's collection option is what the case is
        // about. The ASSERT below makes sure it really follows them.
        GetAppPrefs()->AutomaticNewFileEnabled = c.optionActive;
        GetAppPrefs()->AutomaticOpenedFileEnabled = c.optionActive;
        ASSERT_EQ(c.optionActive, Document()->IsCollectionOptionActive());
        Attach(L"TMP", 2);
        // A second sensor with data stays on channel 2, so this is not the removal of the last
        // sensor and the run is not tidied away.
        ColumnOf(fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 2), L"Temperature", {20.0});
        GMBLSensor* force = Attach(L"DFS", 1);
        // The ID is taken now, as the column may be gone after the removal.
        const uint32_t id = ColumnOf(force, L"Force")->GetID();

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, c.keepEmpty);

        EXPECT_EQ(!c.deleted, Exists(id));
        if (!c.deleted)
        {
            // A column that stays is released from its sensor: the user may delete it, and it is
            // marked as a former sensor column.
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            EXPECT_TRUE(column->wasSensorColumn);
            EXPECT_TRUE(column->allowUserDelete);
            EXPECT_FALSE(column->sensorColumn);
        }
        // Sensors go before the data their columns are in, and the next case starts with neither.
        fCoordinator->DeleteAllSensors();
        ClearDataWorld();
    }
}

TEST_F(SensorRemoval, AColumnWithDataStaysAndRemembersItsSensorForTheNextOne)
{
    GMBLSensor* sensor = Attach(L"TMP", 1);
    // A subfamily that the test makes up shows that the remembered text is read from this sensor's
    // record.
    sensor->sensorRecord.SensorSubFamily = L"Stainless";
    const cppstring units = sensor->GetUnits();
    const uint32_t emptyID = ColumnOf(sensor, L"Temperature")->GetID();
    // A gap between two values does not make the column empty. It is the second column added, so
    // its place is 1 even after the empty column at place 0 has been deleted.
    GColumn* kept = ColumnOf(sensor, L"Temperature Change", {0.5, NAN, 1.5});
    GDataSet* latest = LatestRun();

    fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

    EXPECT_FALSE(Exists(emptyID));
    ASSERT_EQ(kept, latest->GetColumn(kept->GetID()));
    EXPECT_TRUE(kept->allowUserDelete);
    EXPECT_FALSE(kept->sensorColumn);
    EXPECT_FALSE(kept->sensorInputColumn);
    EXPECT_TRUE(kept->wasSensorColumn);
    EXPECT_EQ(cppstring(L"TMP"), kept->oldSensorIDName);
    EXPECT_EQ(cppstring(L"Stainless"), kept->oldSensorText2);
    EXPECT_EQ(cppstring(L"Temperature"), kept->oldSensorText1);
    EXPECT_EQ(units, kept->oldSensorUnits);
    EXPECT_EQ(1, kept->oldSensorColumnIndex) << "its place among the sensor's columns";
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Temperature Change"}), LatestColumnNames())
        << "the time column stays with a column of data";

    // A sensor of the same kind takes the column over by its place.
    GMBLSensor* next = Attach(L"TMP", 3);
    // The new sensor is on channel 3 and the former was on channel 1, so the channel plays no part
    // in the match. Place 1 gives the kept column, and place 0 gives nothing because its column
    // was deleted.
    EXPECT_EQ(kept, MatchOldSensorColumn(next, latest, nullptr, 1, cppstring()));
    EXPECT_EQ(nullptr, MatchOldSensorColumn(next, latest, nullptr, 0, cppstring()));
}

TEST_F(SensorRemoval, EveryColumnOfTheLatestRunMayBeDeletedOnceNoInputSensorIsLeft)
{
    GMBLSensor* temperature = Attach(L"TMP", 1);
    ColumnOf(temperature, L"Temperature", {20.0});
    GColumn* time = LatestRun()->FindColumnByName(L"Time");
    // The flag is cleared by hand, so that finding it set at the end is the work of the removal.
    time->allowUserDelete = false;
    GMBLSensor* force = Attach(L"DFS", 2);
    ColumnOf(force, L"Force", {1.0});

    fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);
    EXPECT_FALSE(time->allowUserDelete) << "an input sensor is left";

    fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 2, false, false);
    EXPECT_TRUE(time->allowUserDelete);
}

// --- Trigger, output unit, zero button --------------------------------------------------------------

TEST_F(SensorRemoval, TheTriggerSensorTakesTheTriggerWithIt)
{
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    // The record is the coordinator's own and keeps its values between the passes, so each pass
    // sets the trigger again before it attaches a sensor.
    for (bool trigger : {false, true})
    {
        SCOPED_TRACE(trigger ? "the trigger sensor" : "another sensor");
        record.TriggerEnabled = true;
        record.FastStart = true;   // the set-up change leaves the switch alone
        record.Trigger.TriggerValue = 25.0;
        GMBLSensor* sensor = Attach(L"TMP", 1);
        sensor->isTriggerSensor = trigger;

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

        EXPECT_EQ(!trigger, record.TriggerEnabled);
        // Losing the trigger also clears its value: 25.0 becomes NaN for the trigger sensor and
        // stays a number for another sensor.
        EXPECT_EQ(trigger, std::isnan(record.Trigger.TriggerValue));
    }
}

TEST_F(SensorRemoval, OnlyTheOutputUnitOnThatChannelOfThatSourceGoes)
{
    CountingScriptedSource* other = AddScriptedSource(kStdTypeSourceMBLWendle, L"/dev/scripted1");
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto unit = [&](int32_t channel, uint32_t sourceID) {
        auto* made = new GMBLPRXSource(server);
        made->ChannelIndex = channel;
        made->DeviceSourceID = sourceID;
        server->AddSource(made);
        return made->GetID();
    };
    // The removal is for channel 5 of fSource. One unit differs from that only in its source and
    // one only in its channel, so a comparison that left out either half would delete too much.
    const uint32_t otherInterface = unit(5, other->GetID());
    const uint32_t driven = unit(5, fSource->GetID());
    const uint32_t otherChannel = unit(6, fSource->GetID());
    Attach(L"TMP", 5);

    fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 5, false, false);

    EXPECT_EQ(nullptr, FindObjectByID(driven));
    EXPECT_NE(nullptr, FindObjectByID(otherInterface)) << "another interface's unit on the same channel number";
    EXPECT_NE(nullptr, FindObjectByID(otherChannel));
}

TEST_F(SensorRemoval, TheZeroButtonGoesWithTheLastSensorItWasShownFor)
{
    struct Case
    {
        const char* what;
        const wchar_t* removed;
        const wchar_t* remaining;
        bool shownForASensor;
        bool shownAfter;
    };
    // DFS wants the zero button and TMP does not. In the first row no sensor left wants it, so it
    // goes. In the third row the removal is the same, but the button was not shown for a sensor,
    // so it stays as the user's choice.
    const Case cases[] = {
        {"the last sensor that wants it", L"DFS", L"TMP", true, false},
        {"another sensor still wants it", L"DFS", L"DFS", true, true},
        {"the user switched it on", L"DFS", L"TMP", false, true},
        {"the sensor does not want it", L"TMP", L"TMP", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GDocument* document = Document();
        // The button is switched off first, so that neither flag of the former case is carried
        // over into this one.
        document->SetShowZeroOnToolbar(false, false);
        document->SetShowZeroOnToolbar(true, c.shownForASensor);
        Attach(c.removed, 1);
        Attach(c.remaining, 2);

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

        EXPECT_EQ(c.shownAfter, document->ShowZeroOnToolbar);
        EXPECT_EQ(c.shownForASensor, document->ZeroButtonTurnedOn) << "the companion flag is left as it was";
        fCoordinator->DeleteAllSensors();
    }
}

// --- The last sensor ----------------------------------------------------------------------------------

TEST_F(SensorRemoval, TheLastSensorTakesTheBareTimeColumnAndTheEmptyLatestRun)
{
    GMBLSensor* sensor = Attach(L"TMP", 1);
    ColumnOf(sensor, L"Temperature");
    const uint32_t latestID = LatestRun()->GetID();
    // The sensor's only column is empty and time is emptied here, so the run holds no values at
    // all.
    LatestRun()->FindColumnByName(L"Time")->SetCells({});
    fAnnounced.announced.clear();
    // Announcements and messages from the set-up are dropped, so the one announcement and the
    // posted 515 checked below come from the removal.
    DeleteAllPendingMessages();

    fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

    EXPECT_EQ(nullptr, FindObjectByID(latestID));
    EXPECT_EQ(nullptr, GMBLBrain::GetLatestDataSetPtr());
    const std::vector<cppstring> deletable = World()->GetDeletableDataSetNames(true);
    ASSERT_EQ(1u, deletable.size()) << "a default data set is made";
    GDataSet* made = World()->GetDataSet(deletable.front());
    ASSERT_NE(nullptr, made);
    // The outer list has one entry with one ID: a single announcement that names just the data set
    // made in place of the old one.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{made->GetID()}}), fAnnounced.announced);
    EXPECT_TRUE(WasPostedToCoordinator(515));
}

TEST_F(SensorRemoval, ATimeColumnWithCompanyOrADataSetToSpareChangesWhatIsTidied)
{
    struct Case
    {
        const char* what;
        bool userColumn;
        bool storedRun;
        bool latestGone;
        bool defaultMade;
    };
    // In the first case the user's column holds data, so time and the run stay. In the second the
    // run goes, but the stored run remains as a data set, so no default one is needed.
    const Case cases[] = {
        {"a user column keeps time and the latest run", true, false, false, false},
        {"a stored run: no default data set", false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.storedRun)
        {
            // This column gives the store a run with data. It is taken out of the latest run
            // afterwards, so that the run is bare again when the sensor is removed.
            GColumn* old = SensorColumn(LatestRun(), L"Old", {1.0});
            ASSERT_NE(0u, fCoordinator->StoreLatestRun(true));
            LatestRun()->DeleteDataObject(old->GetName());
        }
        GMBLSensor* sensor = Attach(L"TMP", 1);
        ColumnOf(sensor, L"Temperature");
        if (c.userColumn)
            AddNamedColumn(LatestRun(), L"Notes", {3.0});
        const uint32_t timeID = LatestRun()->FindColumnByName(L"Time")->GetID();
        const size_t dataSetsBefore = World()->GetChildren().size();
        fAnnounced.announced.clear();

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

        EXPECT_EQ(c.latestGone, GMBLBrain::GetLatestDataSetPtr() == nullptr);
        EXPECT_EQ(!c.latestGone, Exists(timeID));
        EXPECT_EQ(c.defaultMade, !fAnnounced.announced.empty());
        // The count falls by one when the latest run goes and otherwise stays the same. A default
        // data set made by mistake would hide that fall.
        EXPECT_EQ(dataSetsBefore - (c.latestGone ? 1 : 0), World()->GetChildren().size());
        ClearDataWorld();
    }
}

TEST_F(SensorRemoval, TheLastSpectrometerSensorTurnsAFullSpectrumRunBackIntoATimeBasedOne)
{
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    for (bool spectrometerLeft : {false, true})
    {
        SCOPED_TRACE(spectrometerLeft ? "another spectrometer is left" : "the last one");
        // The first pass leaves the mode time based, so it has to be set again for the second.
        record.UserCollectMode = kCollectModeFullSpectrum;
        GMBLSensor* removed = Attach(L"OO_FULL", 1);
        ColumnOf(removed, L"Absorbance");
        // The second spectrometer sensor has a value in its column, so in this pass both a sensor
        // and data of its kind remain.
        if (spectrometerLeft)
            ColumnOf(Attach(L"OO_FULL", 2), L"Absorbance 2", {0.25});

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

        EXPECT_EQ(spectrometerLeft ? kCollectModeFullSpectrum : kCollectModeTimeBased, record.UserCollectMode);
        fCoordinator->DeleteAllSensors();
        ClearDataWorld();
    }
}

// --- What stays as it was ---------------------------------------------------------------------------

TEST_F(SensorRemoval, TheDocumentsModifiedFlagIsLeftAsItWas)
{
    for (bool modified : {false, true})
    {
        SCOPED_TRACE(modified ? "modified" : "saved");
        GMBLSensor* sensor = Attach(L"TMP", 1);
        ColumnOf(sensor, L"Temperature");
        // Set last, after the sensor and its column have been added, so that the removal starts
        // from exactly this state. Both values are tried because a removal that only set the flag,
        // or only cleared it, would pass with one of them.
        Document()->SetModified(modified);

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, false, false);

        EXPECT_EQ(modified, Document()->IsModified());
        // Leaving the flag alone does not mean that the change goes unannounced: 231 is still
        // posted to the coordinator.
        EXPECT_TRUE(WasPostedToCoordinator(231));
    }
}

TEST_F(SensorRemoval, WhileADocumentIsReadTheColumnsAreLeftAloneUnlessAsked)
{
    TempFolder folder;
    // This reference and the one made after the save name the same path, so the document just
    // saved is the one that is opened.
    GFileRef target(ConvertUTF8ToWide(folder.Path() + "Saved.cmbl"), 0);
    cppstring name;
    ASSERT_TRUE(Document()->DoSaveCurrentFile(0, false, &target, name, true, true));
    GFileRef ref(ConvertUTF8ToWide(folder.Path() + "Saved.cmbl"), 0);
    ASSERT_EQ(0, MessageToAppBrain(kMsgOpenFile, &ref));
    // The end of the open (366) is posted and not delivered yet.
    ASSERT_TRUE(fCoordinator->documentLoading);
    // The open let the former document's sources go.
    fSource = AddScriptedSource(kStdTypeSourceMBLWendle, L"/dev/scripted0");

    for (bool handle : {false, true})
    {
        SCOPED_TRACE(handle ? "column handling asked for" : "no column handling");
        GMBLSensor* sensor = Attach(L"TMP", 1);
        // The column of the first pass is still in the run, as that pass leaves columns alone, so
        // the second needs a name of its own.
        GColumn* column = ColumnOf(sensor, handle ? L"Temperature 2" : L"Temperature");
        const uint32_t id = column->GetID();

        fCoordinator->RemoveSensorFromChannel(fSource->GetID(), 1, handle, false);

        // The sensor leaves its channel in both passes. The argument decides only what happens to
        // the columns while a document is being read.
        EXPECT_EQ(nullptr, fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1));
        EXPECT_EQ(!handle, Exists(id));
        if (!handle)
        {
            // Using the pointer is allowed here because the check by ID has just shown that the
            // column still exists. It goes on counting as a sensor column, with none of the
            // changes an ordinary removal makes.
            EXPECT_TRUE(column->sensorColumn);
            EXPECT_FALSE(column->wasSensorColumn);
            EXPECT_NE(nullptr, GMBLBrain::GetLatestDataSetPtr()) << "the bare time column stays too";
        }
    }

    // Delivering the posted end of the open clears documentLoading, so the test does not leave the
    // coordinator in the loading state.
    DeliverAllPendingMessages();
    EXPECT_FALSE(fCoordinator->documentLoading);
}

// --- The user's removal ---------------------------------------------------------------------------------

// A sensor whose columns hold a run asks first (gui_collection's suite).
TEST_F(SensorRemoval, TheUserRemovalOfASensorWithoutDataStoresNothingAndRebuildsTheHandler)
{
    GMBLSensor* temperature = Attach(L"TMP", 1);
    ColumnOf(temperature, L"Temperature");
    // The other sensor's column holds data. Whether to ask and store depends on the columns of the
    // sensor being removed, so these values must not lead to a stored run.
    ColumnOf(Attach(L"DFS", 2), L"Force", {1.0, 2.0});
    const size_t sets = World()->GetChildCount();
    const int handlersBefore = fSource->handlersMade;

    EXPECT_TRUE(fCoordinator->UserRemoveSensor(fSource->GetID(), 1));

    EXPECT_EQ(nullptr, fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1));
    EXPECT_EQ(sets, World()->GetChildCount()) << "no run was stored";
    // Exactly one rebuild: none would leave the handler set up for the sensor that is gone.
    EXPECT_EQ(handlersBefore + 1, fSource->handlersMade);
    EXPECT_NE(nullptr, fSource->GetCollectHandler());
}

TEST_F(SensorRemoval, TheUserRemovalRemembersTheSensorOnceAndAnEmptyChannelRemovesNothing)
{
    GMBLSensor* sensor = Attach(L"TMP", 2);
    // The auto ID is one of the three values that make up a remembered entry, so it has to be a
    // real one for the comparison to mean anything.
    const int32_t autoID = sensor->GetSensorAutoID();
    ASSERT_NE(0, autoID);
    Attach(L"DFS", 1);
    using Removed = GMBLBrain::RemovedSensor;
    // The entries are turned into tuples so that the whole list can be compared at once, its
    // length and order included.
    auto entries = [&] {
        std::vector<std::tuple<uint32_t, int32_t, int32_t>> list;
        for (const Removed& r : fCoordinator->GetRemovedSensors())
            list.emplace_back(r.sourceID, r.channel, r.autoID);
        return list;
    };
    const std::vector<std::tuple<uint32_t, int32_t, int32_t>> expected{{fSource->GetID(), 2, autoID}};

    EXPECT_TRUE(fCoordinator->UserRemoveSensor(fSource->GetID(), 2));
    EXPECT_EQ(expected, entries());
    // The same kind of sensor on the same channel gives the same source, channel and auto ID, so
    // the second removal finds its entry already there.
    Attach(L"TMP", 2);
    EXPECT_TRUE(fCoordinator->UserRemoveSensor(fSource->GetID(), 2));
    EXPECT_EQ(expected, entries()) << "the same sensor again adds nothing";

    const int handlersBefore = fSource->handlersMade;
    // The false result says that nothing was removed from the empty channel. The handler is
    // rebuilt all the same, because the DFS sensor on channel 1 still needs one.
    EXPECT_FALSE(fCoordinator->UserRemoveSensor(fSource->GetID(), 2));
    EXPECT_EQ(handlersBefore + 1, fSource->handlersMade) << "the handler still fits the sensors left";

    fCoordinator->UserRemoveSensor(fSource->GetID(), 1);
    // Read after the last sensor has gone, so the comparison below covers only the call on a
    // source without sensors.
    const int afterLast = fSource->handlersMade;
    EXPECT_FALSE(fCoordinator->UserRemoveSensor(fSource->GetID(), 1));
    EXPECT_EQ(afterLast, fSource->handlersMade) << "no sensors: no handler is made";
}

TEST_F(SensorRemoval, RemovingAllSensorsOfOneSourceLeavesTheOthers)
{
    CountingScriptedSource* other = AddScriptedSource(kStdTypeSourceMBLWendle, L"/dev/scripted1");
    Attach(L"TMP", 1);
    Attach(L"DFS", 2);
    // The same kind and channel number as on fSource, so only the source ID can save this sensor
    // from the first call.
    Attach(L"TMP", 1, other);

    fCoordinator->RemoveAllSensors(fSource->GetID());
    ASSERT_EQ(1u, fCoordinator->GetSensorList().size());
    EXPECT_EQ(other->GetID(), fCoordinator->GetSensorList().front()->sourceID);

    // A source ID of 0 takes the sensors of all sources.
    fCoordinator->RemoveAllSensors(0);
    EXPECT_TRUE(fCoordinator->GetSensorList().empty());
}

// --- The GPS graph -----------------------------------------------------------------------------------------

class GPSGraph : public SensorRemoval
{
protected:
    GPSGraph()
    {
        // The base fixture has already made a source, and the graph set-up needs the GPS receiver
        // to be the only one. fSource no longer points at a live object after this, so the sensors
        // below are attached with fGPS named.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fGPS = AddScriptedSource(kStdTypeSourceMBLGPSGarmin, L"/dev/gps0");
        fLatitude = ColumnOf(Attach(L"GPS_LAT", 0, fGPS), L"Latitude");
        fLongitude = ColumnOf(Attach(L"GPS_LONG", 1, fGPS), L"Longitude");
        fTime = LatestRun()->FindColumnByName(L"Time");
        // A graph already in the document is used before a new one is made, because the set-up
        // acts only when there is exactly one. The count below confirms it.
        const std::vector<uint32_t> graphs = Document()->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
        if (graphs.empty())
            fGraph = NewGraph();
        else
            fGraph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs.front()));
        EXPECT_EQ(1u, Document()->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian).size());
        // The graph starts with longitude against time and autoscale mode 2 on both axes. All of
        // this differs from what the set-up leaves, so a test can tell a changed graph from an
        // untouched one.
        fGraph->SetBaseColumnID(fTime->GetID(), true);
        EXPECT_TRUE(fGraph->AddTrace(fLongitude->GetID(), fTime->GetID()));
        fGraph->SetXAutoscaleMode(2);
        fGraph->yAutoscaleMode = 2;
    }
    GUIGraphCartesian* NewGraph()
    {
        GPage* page = fBrain.Get()->GetActivePage();
        return dynamic_cast<GUIGraphCartesian*>(FindObjectByID(page->CreateNewUIObject(197, nullptr)));
    }

    CountingScriptedSource* fGPS;
    GColumn* fLatitude;
    GColumn* fLongitude;
    GColumn* fTime;
    GUIGraphCartesian* fGraph;
};

TEST_F(GPSGraph, TheOnlyGraphShowsLatitudeAgainstLongitude)
{
    // The one source is a GPS receiver and there is one graph, so both conditions hold and the
    // graph is changed.
    fCoordinator->SetupGPSGraph();

    EXPECT_EQ(fLongitude->GetID(), fGraph->GetBaseColumnID());
    // The list has to equal latitude alone: the longitude trace must go, as longitude is now the
    // base column.
    EXPECT_EQ(std::vector<uint32_t>{fLatitude->GetID()}, fGraph->GetPlottedYIDs(false));
    EXPECT_EQ(0, fGraph->GetXAutoscaleMode());
    EXPECT_DOUBLE_EQ(-180.0, fGraph->GetXMin());
    EXPECT_DOUBLE_EQ(180.0, fGraph->GetXMax());
    // The axes start with the whole range of longitude and latitude, and the first data then
    // narrows them, since a track would be too small to see on a map of the world.
    EXPECT_TRUE(fGraph->xAutoscaleOnFirstData);
    EXPECT_DOUBLE_EQ(0.0001, fGraph->xAutoscaleHint);
    EXPECT_EQ(0, fGraph->yAutoscaleMode);
    EXPECT_DOUBLE_EQ(-90.0, fGraph->yAxis.min);
    EXPECT_DOUBLE_EQ(90.0, fGraph->yAxis.max);
    EXPECT_DOUBLE_EQ(-90.0, fGraph->yAxis.defaultMin) << "kept as the saved limits";
    EXPECT_DOUBLE_EQ(90.0, fGraph->yAxis.defaultMax);
    EXPECT_TRUE(fGraph->yAutoscaleOnFirstData);
    EXPECT_DOUBLE_EQ(0.0001, fGraph->yAutoscaleHint);
}

TEST_F(GPSGraph, AnotherSourceOrAnotherGraphChangesNothing)
{
    for (const char* what : {"another device source", "a second graph"})
    {
        SCOPED_TRACE(what);
        // Each round breaks just one condition, a lone source or a lone graph, so each is shown to
        // be enough to stop the set-up.
        GStdObject* extra = nullptr;
        if (std::string(what) == "another device source")
            extra = AddScriptedSource(kStdTypeSourceMBLWendle, L"/dev/scripted1");
        else
            extra = NewGraph();
        ASSERT_NE(nullptr, extra);

        fCoordinator->SetupGPSGraph();

        EXPECT_EQ(fTime->GetID(), fGraph->GetBaseColumnID());
        EXPECT_EQ(std::vector<uint32_t>{fLongitude->GetID()}, fGraph->GetPlottedYIDs(false));
        // Mode 2 is what the fixture set, so the set-up did not stop halfway after changing the
        // axes.
        EXPECT_EQ(2, fGraph->GetXAutoscaleMode());
        EXPECT_FALSE(fGraph->yAutoscaleOnFirstData);
        // The extra object is taken away again, or the second round would pass because of the
        // first round's source and not because of its own graph.
        if (std::string(what) == "another device source")
            fBrain.Get()->GetSourceServer()->DeleteChildByID(extra->GetID());
        else
            Document()->DeleteGUIObjects({extra->GetID()});
    }
}

TEST_F(GPSGraph, ALoneSourceOfAnotherKindChangesNothing)
{
    // Replacing the receiver leaves one source and one graph, so only the kind of the source can
    // stop the set-up here.
    fBrain.Get()->GetSourceServer()->DeleteChildByID(fGPS->GetID());
    AddScriptedSource(kStdTypeSourceMBLWendle, L"/dev/scripted1");

    fCoordinator->SetupGPSGraph();

    EXPECT_EQ(fTime->GetID(), fGraph->GetBaseColumnID());
    EXPECT_EQ(std::vector<uint32_t>{fLongitude->GetID()}, fGraph->GetPlottedYIDs(false));
}
}   // namespace sensor_removal_tests
