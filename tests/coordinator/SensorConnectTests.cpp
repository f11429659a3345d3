// A sensor of the sensor map put on a channel of a scripted source: a
// replacement carrying the settings over, the collection settings a sensor
// needs, the document's modified flag, a running collection and a document
// being read.
#include "tests/coordinator/SensorConnectTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace sensor_connect
{
TEST_F(SensorConnect, TheSameSensorWithALowAutoIDStaysAsItIs)
{
    Connect(L"DFS", 1, 3);
    GMBLSensor* first = On(1);
    ASSERT_NE(first, nullptr);
    // Created after the first connection, so a dialog seen here can come only from putting the
    // same sensor on again.
    ScriptedDialogs dialogs;
    Connect(L"DFS", 1, 4);   // below 20: no range question
    // The same pointer means the sensor object was kept, with its settings and columns, rather
    // than deleted and built again.
    EXPECT_EQ(On(1), first);
    EXPECT_EQ(first->autoIDValue, 4) << "the final checks still store the value";
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(SensorConnect, AReplacementTakesTheUnitsConversionReverseFlagAndColumnsOfTheSensorBefore)
{
    Connect(L"TMP", 1, 10);
    GMBLSensor* old = On(1);
    ASSERT_NE(old, nullptr);
    CalibrationRecord fahrenheit;
    ASSERT_TRUE(old->sensorRecord.FindCalibrationByName(&fahrenheit, L"TMP_F"));
    // Puts the old sensor in Fahrenheit. The replacement is another temperature sensor, so it can
    // take over the unit, and "F" below shows that it did.
    old->ChangeCalibration(fahrenheit, false, false);
    old->reverse = true;
    old->sensorRecord.UnitConversionIndex = 0;
    // Taken before the replacement, because the old sensor object should not be used once another
    // one has its channel.
    const std::vector<uint32_t> columns = old->GetColumnIDs();
    ASSERT_FALSE(columns.empty());

    Connect(L"MRNTMP", 1, 11, true);
    GMBLSensor* now = On(1);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->sensorRecord.IDName, L"MRNTMP");
    EXPECT_EQ(now->GetCalibrationUnits(), L"F");
    EXPECT_TRUE(now->reverse);
    EXPECT_EQ(now->sensorRecord.UnitConversionIndex, 0);
    EXPECT_EQ(now->GetColumnIDs().front(), columns.front()) << "the columns went over";
    // One sensor in the list means that the old one was removed and does not linger beside the new
    // one.
    EXPECT_EQ(fCoordinator->GetSensorList().size(), 1u);
}

TEST_F(SensorConnect, AReplacementInOtherUnitsStoresTheRunWithDataFirst)
{
    Connect(L"TMP", 1, 10);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    // The columns get a reading, because an empty run would not need storing. The ASSERT below
    // confirms that the coordinator sees the data.
    for (uint32_t id : latest->GetColumnIDs(true))
        latest->GetColumn(id)->AppendValue(21.5);
    ASSERT_TRUE(fCoordinator->LatestDataSetHasData(false));
    // Counted beforehand, so the check does not depend on how many data sets the fixture starts
    // with.
    const size_t sets = World()->GetDeletableDataSetNames(true).size();

    Connect(L"LGT", 1, 12);
    EXPECT_EQ(NameOn(1), L"LGT");
    EXPECT_EQ(World()->GetDeletableDataSetNames(true).size(), sets + 1) << "the run was stored";
    EXPECT_FALSE(fCoordinator->LatestDataSetHasData(false)) << "the latest run was emptied";
}

TEST_F(SensorConnect, TheSensorsNeedsSetSampleAtZeroOversamplingAndAveraging)
{
    struct Case
    {
        const wchar_t* sensor;
        bool sampleAtZero;
        bool oversampling;
        bool averaging;
    };
    // Before each: sample-at-zero and averaging on, oversampling off.
    const Case cases[] = {
        {L"TMP", true, true, true},    // an analog sensor that oversamples
        {L"KRT", false, false, false}, // a photogate: no sample at zero, digital
        {L"RM", true, true, false},    // rotary motion samples at zero, digital
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.sensor));
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.SampleAtZero = true;
        record.Oversampling = false;
        record.EWEAverageData = true;
        record.SEAverageData = true;
        Connect(c.sensor, 2);
        EXPECT_EQ(NameOn(2), c.sensor);
        EXPECT_EQ(record.SampleAtZero, c.sampleAtZero);
        EXPECT_EQ(record.Oversampling, c.oversampling);
        EXPECT_EQ(record.EWEAverageData, c.averaging);
        EXPECT_EQ(record.SEAverageData, c.averaging);
        // Frees channel 2, so that the next row connects to an empty channel and does not replace
        // the sensor of this row.
        fCoordinator->RemoveSensorFromChannel(fID, 2, false, false);
    }
}

TEST_F(SensorConnect, ConnectingLeavesTheDocumentsModifiedFlagAsItWas)
{
    // Both states are tried, because the flag has to come back as it was. A call that just cleared
    // it afterwards would pass for false and lose the mark of unsaved changes for true.
    for (const bool modified : {false, true})
    {
        SCOPED_TRACE(modified);
        fDocument->SetModified(modified);
        Connect(L"TMP", 3, 10);
        ASSERT_EQ(NameOn(3), L"TMP");
        EXPECT_EQ(fDocument->IsModified(), modified);
        Connect(L"LGT", 3, 12);   // a replacement too
        ASSERT_EQ(NameOn(3), L"LGT");
        EXPECT_EQ(fDocument->IsModified(), modified);
        fCoordinator->RemoveSensorFromChannel(fID, 3, false, false);
    }
}

TEST_F(SensorConnect, NothingIsConnectedWhileACollectionRuns)
{
    // A real run from the simulated interface; File › New's document gets
    // the box again.
    SimulatedInterfaceRun run;
    ASSERT_TRUE(run.Connect());
    fSource = AddOutput("box", {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // Connect and NameOn go by fID, so it has to follow the newly added source; the old ID belongs
    // to the document before.
    fID = fSource->GetID();
    ASSERT_TRUE(run.Collect());
    Connect(L"TMP", 1, 10);
    run.Stop();
    // Looked at after the run has stopped, so this also shows that the refused sensor was not kept
    // back and connected later.
    EXPECT_EQ(NameOn(1), L"-");
    Connect(L"TMP", 1, 10);
    EXPECT_EQ(NameOn(1), L"TMP") << "once the run is over";
}

TEST_F(SensorConnect, WhileADocumentIsReadASensorGetsNoNewColumns)
{
    fCoordinator->documentLoading = true;
    Connect(L"TMP", 1, 10);
    // Cleared before the checks, so that a failing ASSERT does not leave the coordinator in its
    // loading state.
    fCoordinator->documentLoading = false;
    ASSERT_EQ(NameOn(1), L"TMP");
    EXPECT_TRUE(On(1)->GetColumnIDs().empty());
    // The sensor is connected in full apart from its columns: the auto-ID is stored even while the
    // document is being read.
    EXPECT_EQ(On(1)->autoIDValue, 10);
}
// A temperature probe: a source with its own sensor.
class ProbeSource : public PlainDeviceSource
{
public:
    explicit ProbeSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLUSBDirectTemp, parent) {}
    cppstring GetBuiltInSensorName() override { return L"USB_TMP"; }
    // A double negative: false means that the source does have a sensor of its own, the one named
    // above.
    bool HasNoBuiltInSensor() override { return false; }
};

TEST_F(SensorConnect, AnOfflineSourceWithItsOwnSensorGetsItOnChannelOne)
{
    GSourceClass probe;
    probe.type = kStdTypeSourceMBLUSBDirectTemp;
    probe.device = true;
    probe.create = [](GStdObject* parent) -> GDataSource* { return new ProbeSource(parent); };
    const GSourceClass* known = FindSourceClassByType(kStdTypeSourceMBLUSBDirectTemp);
    // A copy, because registering the probe may change the entry that the pointer refers to. If
    // the type was not registered, an empty class with the same type takes its place.
    GSourceClass former = known != nullptr ? *known : GSourceClass();
    former.type = kStdTypeSourceMBLUSBDirectTemp;
    RegisterSourceClass(probe);
    // Cleared first, so that the flag found set at the end must come from adding the source.
    fDocument->SetModified(false);
    const uint32_t id = fCoordinator->AddOfflineSource(kStdTypeSourceMBLUSBDirectTemp);
    // The former class is put back before the first ASSERT. A failing ASSERT leaves the test at
    // once, and the probe class would then stay registered for the tests that follow.
    RegisterSourceClass(former);
    ASSERT_NE(id, 0u);
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(id, 1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorRecord.IDName, L"USB_TMP");
    EXPECT_TRUE(fDocument->IsModified()) << "adding a source marks the document";
}
}   // namespace sensor_connect
