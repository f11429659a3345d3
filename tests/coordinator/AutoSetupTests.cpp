// The automatic set-up of live interfaces with scripted sources: a new
// document takes the connected sensors, a saved document opened again with
// its device present asks nothing, a missing sensor reaches the sensor
// confirmation, and the live-data tick sets up again when a sensor changes.
#include <chrono>
#include <thread>

#include "core/menus/GCommandDispatch.h"
#include "core/objects/GFileIO.h"
#include "core/pages/GPage.h"
#include "tests/coordinator/SensorConflictTestSupport.h"

namespace sensor_conflicts
{
namespace
{
// Waits (real time) until the condition holds; false after five seconds.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    return WaitForWork([&] { return bool(condition()); });
}

// A scripted source that a document stores in the element of the USB
// sensor interface and reads back.
class StoredBox : public ConflictTestSource
{
public:
    explicit StoredBox(GStdObject* parent) : ConflictTestSource(parent) {}
    void WriteToXMBLStream(std::wostream* stream) override
    {
        WriteStartTag(stream, kTagMBLWendleSource, true);
        ConflictTestSource::WriteToXMBLStream(stream);
        WriteEndTag(stream, kTagMBLWendleSource, true);
    }
};

// Registers StoredBox for type 33 while it lives.
class ScopedStoredBoxClass
{
public:
    ScopedStoredBoxClass()
    {
        if (const GSourceClass* former = FindSourceClassByType(kStdTypeSourceMBLWendle))
            fFormer = *former;
        fFormer.type = kStdTypeSourceMBLWendle;
        GSourceClass stored;
        stored.type = kStdTypeSourceMBLWendle;
        stored.elementTag = kTagMBLWendleSource;
        stored.device = true;
        stored.create = [](GStdObject* parent) -> GDataSource* { return new StoredBox(parent); };
        RegisterSourceClass(stored);
    }
    ~ScopedStoredBoxClass() { RegisterSourceClass(fFormer); }

private:
    GSourceClass fFormer;
};

// How many page objects of the type the document's pages hold.
size_t CountOnPages(GApplicationBrain* brain, int type)
{
    return brain->GetDocument()->GetObjectIDsOfTypeOnAllPages(type).size();
}
}   // namespace

class AutoSetup : public SensorConflictTest
{
protected:
    ~AutoSetup() override { SetSensorConflictDialogEditor(nullptr); }

    // The sensors as "channel=name", in sorted order.
    std::vector<std::string> Sensors() const
    {
        std::vector<std::string> lines;
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
            lines.push_back(std::to_string(sensor->channelIndex) + "=" + ConvertWideToUTF8(sensor->sensorRecord.IDName));
        return lines;
    }
    // A new document made as File › New makes it, set up with the sensors
    // of the box through Experiment › Connect Interfaces.
    ConflictTestSource* NewDocumentWithBox(const std::map<int32_t, int32_t>& autoIDs)
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fDocument = fBrain.Get()->GetDocument();
        ConflictTestSource* box = AddBox(autoIDs);
        EXPECT_TRUE(DispatchMenuCommand(L"EADS", false));
        DeliverAllPendingMessages();
        return box;
    }
    // The device plugged in again: a connected source as the connection
    // makes it, then what the connection posts.
    ConflictTestSource* PlugIn(const std::map<int32_t, int32_t>& autoIDs)
    {
        ConflictTestSource* box = AddBox(autoIDs);
        EXPECT_EQ(0, fCoordinator->ConnectMBLSource(box->GetID()));
        DeliverAllPendingMessages();
        return box;
    }
    void NoteConfirmation()
    {
        SetSensorConflictDialogEditor([this](std::vector<SensorConflict>* conflicts,
                                             std::vector<std::vector<AutoIDValue>>*) {
            ++fConfirmations;
            for (const std::string& line : Described(*conflicts))
                fConfirmed.push_back(line);
            conflicts->clear();
        });
    }

    // A connected box on its USB location whose channels report the auto-ID
    // numbers, made by the source server as a connection makes it.
    ConflictTestSource* AddBox(const std::map<int32_t, int32_t>& autoIDs)
    {
        GPortRef none;
        const uint32_t id = fBrain.Get()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLWendle, &none);
        auto* box = dynamic_cast<ConflictTestSource*>(fCoordinator->GetSourceByID(id, true));
        EXPECT_NE(box, nullptr);
        fNames[id] = "box";
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/box", L"USB /dev/box", 2295, 3));
        for (const auto& channel : autoIDs)
            device->channels[channel.first].autoID = channel.second;
        EXPECT_EQ(0, box->AttachDevice(device));
        // The device answers and reports its firmware version.
        EXPECT_EQ(0, box->MBLTestConnection());
        return box;
    }

    ScopedStoredBoxClass fSourceClass;
    TempFolder fFolder;
    int fConfirmations = 0;
    std::vector<std::string> fConfirmed;
};

TEST_F(AutoSetup, ANewDocumentTakesBothSensorsWithTheirColumnsAGraphAndMeters)
{
    NoteConfirmation();
    ConflictTestSource* box = NewDocumentWithBox({{1, 10}, {2, 12}});   // temperature, light
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP", "2=LGT"}));
    EXPECT_EQ(fConfirmations, 0);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
    {
        SCOPED_TRACE(ConvertWideToUTF8(sensor->sensorRecord.IDName));
        EXPECT_EQ(sensor->sourceID, box->GetID());
        ASSERT_FALSE(sensor->GetColumnIDs().empty());
        EXPECT_NE(latest->GetColumn(sensor->GetColumnIDs().front()), nullptr);
    }
    EXPECT_NE(CountOnPages(fBrain.Get(), kStdTypePageGraphCartesian), 0u) << "a graph";
    EXPECT_NE(CountOnPages(fBrain.Get(), kStdTypePageThermometer) + CountOnPages(fBrain.Get(), kStdTypePageDigitalMeter),
              0u)
        << "a meter";
    EXPECT_NE(box->GetCollectHandler(), nullptr) << "the handlers are made again";
}

TEST_F(AutoSetup, ReopenedWithTheDevicePresentTheDocumentAsksNothing)
{
    NoteConfirmation();
    NewDocumentWithBox({{1, 10}, {2, 12}});
    ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP", "2=LGT"}));
    const std::string path = fFolder.Path() + "Box.cmbl";
    ASSERT_TRUE(SaveAndReopen(path));
    PlugIn({{1, 10}, {2, 12}});
    EXPECT_EQ(fConfirmations, 0) << "nothing asked" << testing::PrintToString(fConfirmed);
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP", "2=LGT"}));
    const std::vector<uint32_t> connected = fCoordinator->GetConnectedMBLSourceIDs(0);
    ASSERT_EQ(connected.size(), 1u);
    for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
        EXPECT_EQ(sensor->sourceID, connected[0]) << "the document's sensors went onto the device";
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0).size(), 1u) << "the emptied offline source went";
}

TEST_F(AutoSetup, WithASensorMissingTheSensorConfirmationIsReached)
{
    NoteConfirmation();
    NewDocumentWithBox({{1, 10}, {2, 12}});
    ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "Box.cmbl"));
    PlugIn({{1, 10}});   // the light sensor is not there
    EXPECT_EQ(fConfirmations, 1);
    // Without an answer the dialog cancels: the document stays as it was.
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP", "2=LGT"}));
}

TEST_F(AutoSetup, ANewDocumentWithoutAConnectedInterfaceIsLeftAsItIs)
{
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    ConflictTestSource* offline = AddOffline("offline");
    Attach(L"TMP", offline->GetID(), 1);
    EXPECT_EQ(fCoordinator->AutoSetupAllLiveInterfaces(), -1);
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
    EXPECT_TRUE(fCoordinator->remoteDataCheckEnabled);
}

TEST_F(AutoSetup, TheLiveDataTickSetsUpAgainWhenTheDevicesSensorChanges)
{
    ConflictTestSource* box = NewDocumentWithBox({{1, 10}});
    ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
    fCoordinator->Message(kMsgPostOpenSettled, nullptr);
    fCoordinator->AreLiveReadoutsEnabled();
    ASSERT_TRUE(fCoordinator->AreLiveReadoutsRunning());
    ASSERT_TRUE(WaitUntil([&] { return !box->GetAutoIDValuesCopy().empty(); })) << "the first pass keeps the values";

    // Another sensor on the channel: the thread notices, the tick sets up.
    box->Device()->SetAutoID(1, 12);
    ASSERT_TRUE(WaitUntil([&] {
        fCoordinator->Message(kMsgLiveDataTick, nullptr);
        return Sensors() == std::vector<std::string>({"1=LGT"});
    })) << testing::PrintToString(Sensors());
    EXPECT_TRUE(fCoordinator->AreLiveReadoutsRunning()) << "live readouts run again";

    // Unplugged: the next ticks take the sensor away.
    box->Device()->SetAutoID(1, 0);
    EXPECT_TRUE(WaitUntil([&] {
        fCoordinator->Message(kMsgLiveDataTick, nullptr);
        return Sensors().empty();
    })) << testing::PrintToString(Sensors());
    box->MBLStopLiveReadouts();
}
TEST_F(AutoSetup, ASensorMovedToAnotherChannelOfTheDeviceKeepsItsColumns)
{
    NewDocumentWithBox({{1, 10}});
    ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "Box.cmbl"));
    ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
    const std::vector<uint32_t> columns = fCoordinator->GetSensorList().front()->GetColumnIDs();
    ASSERT_FALSE(columns.empty());
    NoteConfirmation();
    ConflictTestSource* box = PlugIn({{2, 10}});
    ASSERT_EQ(Sensors(), std::vector<std::string>({"2=TMP"}));
    EXPECT_EQ(fConfirmations, 0);
    EXPECT_EQ(fCoordinator->GetSensorList().front()->sourceID, box->GetID());
    EXPECT_EQ(fCoordinator->GetSensorList().front()->GetColumnIDs(), columns);
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0), std::vector<uint32_t>({box->GetID()})) << "the emptied offline source went";
}

TEST_F(AutoSetup, AConnectedInterfaceWithNothingPluggedInStays)
{
    ConflictTestSource* box = NewDocumentWithBox({{1, 10}});
    ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
    box->Device()->SetAutoID(1, 0);
    ASSERT_TRUE(DispatchMenuCommand(L"EADS", false));
    DeliverAllPendingMessages();
    EXPECT_TRUE(Sensors().empty()) << "the unplugged sensor went";
    EXPECT_EQ(fCoordinator->GetConnectedMBLSourceIDs(0), std::vector<uint32_t>({box->GetID()}));
}

TEST_F(AutoSetup, AddingAnInterfaceFromTheMenuMakesAnOfflineSourceOfARegisteredKindOnly)
{
    fDocument->SetModified(false);
    ASSERT_TRUE(DispatchMenuCommand(L"AdWe", false));
    const std::vector<uint32_t> added = fCoordinator->GetOfflineMBLSourceIDs(kStdTypeSourceMBLWendle);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(fDocument->IsModified());
    EXPECT_TRUE(Sensors().empty()) << "a kind without a built-in sensor brings none";

    ASSERT_TRUE(DispatchMenuCommand(L"AdTr", false));   // no DAQ-box kind is registered
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0), added);
}
TEST_F(AutoSetup, AnOlderDocumentsSensorsGoOnAnOfflineInterfaceBoxOfARegisteredKind)
{
    for (const bool registered : {true, false})
    {
        SCOPED_TRACE(registered ? "interface box registered" : "no interface-box kind");
        std::unique_ptr<ScopedScriptedSourceClass> box;
        if (registered)
            box = std::make_unique<ScopedScriptedSourceClass>(kStdTypeSourceMBLTessora, kTagMBLTessoraSource);
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        Attach(L"TMP", 0, 1);   // a sensor of a document without device sources
        ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "Older.cmbl"));
        ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
        const std::vector<uint32_t> boxes = fCoordinator->GetOfflineMBLSourceIDs(kStdTypeSourceMBLTessora);
        ASSERT_EQ(boxes.size(), registered ? 1u : 0u);
        const uint32_t sourceID = fCoordinator->GetSensorList().front()->sourceID;
        EXPECT_EQ(sourceID, registered ? boxes[0] : 0u);
    }
}

TEST_F(AutoSetup, TheLiveDataTickDoesNothingWhileNoLiveReadoutsRun)
{
    ConflictTestSource* box = NewDocumentWithBox({{1, 10}});
    ASSERT_FALSE(fCoordinator->AreLiveReadoutsRunning());
    box->Device()->SetAutoID(1, 12);
    fCoordinator->Message(kMsgLiveDataTick, nullptr);
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
}
TEST_F(AutoSetup, ADetectedSensorDeclinedInTheConfirmationIsNotOfferedAgainUntilItsValueChanges)
{
    NewDocumentWithBox({{1, 10}, {3, 14}});   // temperature, heart rate
    ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "Box.cmbl"));
    ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP", "3=HRM"}));
    // The heart-rate sensor is gone, a light sensor is new: the person lets
    // the heart-rate sensor go and declines the light sensor.
    SetSensorConflictDialogEditor([](std::vector<SensorConflict>* list, std::vector<std::vector<AutoIDValue>>*) {
        for (SensorConflict& entry : *list)
            if (entry.Kind == 1)
            {
                entry.Kind = 0;
                entry.OnlineSensorIDName.clear();
            }
    });
    ScriptedDialogs dialogs({kOK});
    ConflictTestSource* box = PlugIn({{1, 10}, {2, 12}});
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    ASSERT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));

    ASSERT_TRUE(DispatchMenuCommand(L"EADS", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP"})) << "the declined sensor is not offered again";

    box->Device()->SetAutoID(2, 13);   // another sensor there: pH
    ASSERT_TRUE(DispatchMenuCommand(L"EADS", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP", "2=PH"}));
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}
}   // namespace sensor_conflicts
