// The USB motion detector's source over the simulated USB sensor library
// and its test clock: connecting through the coordinator, the built-in
// sensor, live readings from bursts of measurements, the stored run's
// check, retrieval and clearing, the remote setup and its checks, the
// sample periods and the ports not in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GPortRef.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "gui/shell/LXUSBPolling.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/USBTestSupport.h"
#include "tests/usb/PellquinSourceTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace pellquin_source
{
// --- Connecting ------------------------------------------------------------------------------

// At start-up's scan and through the poll's plug-in message alike, the
// detector becomes a connected source: initialised in normal operation with
// its stored run kept, the LED in the connected state, its built-in sensor
// from the sensor map.
TEST_F(PellquinSources, ADetectorConnectsWithItsBuiltInSensorAtStartUpOrWhenPluggedInLater)
{
    for (bool atStartUp : {true, false})
    {
        SCOPED_TRACE(atStartUp ? "at start-up" : "plugged in later");
        if (atStartUp)
        {
            PlugDetector();
            StartUp();
        }
        else
        {
            StartUp();
            ASSERT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
            PlugDetector();
            DeleteAllPendingMessages();
            ASSERT_TRUE(PollForUSBDevices());
            DeliverAllPendingMessages();
            fCoordinator->StopAllLiveReadouts();
        }
        GMBLPellquinSource* source = Only();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsConnected());
        EXPECT_NE(dynamic_cast<GPellquinDevice*>(source->GetDevice()), nullptr);
        EXPECT_EQ(Sensors(), std::vector<std::string>({"1=USB_MD"}));
        EXPECT_EQ(source->GetLEDSetting(), GMBLWendleBaseSource::kLEDConnected);
        EXPECT_NE(source->GetCollectHandler(), nullptr);
        const std::vector<std::string> commands = Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.front(), "26:2,0") << "normal operation, the stored run kept";

        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DravioSim_UnplugAll();
        GPellquinDevice::sKnownDevicePaths.clear();
        DeliverAllPendingMessages();
    }
}

// No port, or a port without a display name, leaves the source without a
// device and answers 0; a detector that does not take the initialise
// command is dropped with the command's failure.
TEST_F(PellquinSources, InitDeviceWithoutAUsablePortOrAFailedInitialiseLeavesNoDevice)
{
    PlugDetector();
    struct Case
    {
        const char* what;
        GPortRef port;
        bool initialiseFails;
        int32_t result;
    };
    const cppstring path = Wide(kDetectorPath);
    const Case cases[] = {
        {"port type -1", GPortRef(-1, path, path, 2295, 4), false, 0},
        {"no display name", GPortRef(2, path, L"", 2295, 4), false, 0},
        {"initialise fails", GPortRef(2, path, path, 2295, 4), true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GMBLPellquinSource source(nullptr);
        ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, 26, c.initialiseFails ? 1 : 0), 0);
        ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
        EXPECT_EQ(source.InitDevice(c.port), c.result);
        EXPECT_EQ(source.GetDevice(), nullptr);
        EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
        EXPECT_EQ(Commands(), c.initialiseFails ? std::vector<std::string>{"26:2,0"} : std::vector<std::string>{});
    }
}

// The fixed answers: the sensor, the periods, the start latency and the
// remote-logging traits the coordinator asks for.
TEST_F(PellquinSources, TheBuiltInSensorPeriodsAndRemoteTraits)
{
    GMBLPellquinSource offline(nullptr);
    EXPECT_EQ(offline.GetBuiltInSensorName(), L"USB_MD");
    int32_t id = 0;
    EXPECT_EQ(offline.QueryChannelForID(1, &id), 1);
    EXPECT_EQ(id, 61) << "the map's base ID of USB_MD";
    EXPECT_DOUBLE_EQ(offline.GetMinimumSamplePeriod(), 0.04) << "without a device";
    EXPECT_EQ(offline.GetSynchronizationDelay(), 180);
    EXPECT_TRUE(offline.SupportsRemoteCollection());
    EXPECT_FALSE(offline.KeepsRemoteDataAfterRetrieval());
    EXPECT_EQ(offline.GetRemoteDataMode(), 0);

    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    EXPECT_DOUBLE_EQ(source->GetMinimumSamplePeriod(), 0.04);
    uint8_t record[128] = {};
    EXPECT_EQ(source->MBLReadSensorDDSMemory(record, 0, 128, 1000, 0), -1) << "the detector holds no record";
}

// --- The document ----------------------------------------------------------------------------

// Saved and opened again without the detector, the source comes back from
// its own element, offline, with its sensor.
TEST_F(PellquinSources, ASavedSourceOpensAgainOfflineFromItsElement)
{
    ASSERT_NE(Connected(), nullptr);
    TempFolder folder;
    const std::string path = folder.Path() + "Motion.cmbl";
    DravioSim_UnplugAll();
    ASSERT_TRUE(SaveAndReopen(path));
    fCoordinator->StopAllLiveReadouts();

    GMBLPellquinSource* source = Only();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetPortType(), -1);
    EXPECT_EQ(source->GetDevice(), nullptr);
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=USB_MD"}));
}

// --- Live readings ---------------------------------------------------------------------------

// One reading stops the detector, sets the live period, starts ten points
// in live mode, gathers what the status says has come and stops it again:
// the mean of every value gathered (more than ten here), truncated toward
// zero, is the distance; too few within about a second read NaN but the
// reading succeeded; a reply of the wrong length or a count above what the
// buffer holds ends it as a failure.
TEST_F(PellquinSources, ALiveReadingAveragesABurstOfMeasurements)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    const std::vector<int32_t> four = {1000, 1001, 1001, 1001};
    const Bytes fourReply = MeasurementsReply(7, four);
    struct Case
    {
        const char* what;
        Bytes status;
        Bytes measurements;
        int32_t result;
        double value;   // NaN: none
        const wchar_t* trace;
        bool stoppedAtEnd;
    };
    const double none = std::nan("");
    const Case cases[] = {
        {"three passes of four", StatusReply(0, 4), MeasurementsReply(7, four), 1, 1000 * 1e-6 + 0.027, nullptr, true},
        {"nothing comes", StatusReply(0, 0), Bytes{}, 1, none, nullptr, true},
        {"a reply one byte short", StatusReply(0, 4),
         Bytes(fourReply.begin(), fourReply.end() - 1), 0, none,
         L"Pellquin WENDLE_CMD_ID_GET_MEASUREMENTS ERROR: expected 17 got 16 bytes.", false},
        {"more points than the buffer holds", StatusReply(0, 513), MeasurementsReply(7, four), 0, none, L"513", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script(48, c.status);
        Script(49, c.measurements);
        ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
        TraceCapture trace;
        const int64_t before = DravioSim_GetClockMicroseconds();
        double value = 0.0;
        EXPECT_EQ(source->QueryForLiveData(1, &value), c.result);
        if (std::isnan(c.value))
        {
            EXPECT_TRUE(std::isnan(value)) << value;
        }
        else
        {
            EXPECT_NEAR(value, c.value, 1e-12);
        }
        const std::vector<std::string> commands = Commands();
        ASSERT_GE(commands.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
                  (std::vector<std::string>{"25", "period 20ms", "24:0,10,0,0,0,0", "48"}));
        EXPECT_EQ(commands.back() == "25", c.stoppedAtEnd);
        if (c.trace != nullptr)
        {
            EXPECT_NE(trace.Text().find(c.trace), cppstring::npos) << ConvertWideToUTF8(trace.Text());
        }
        if (std::string(c.what) == "three passes of four")
        {
            EXPECT_EQ(std::count(commands.begin(), commands.end(), "49:0,0,4,0,0,0"), 3);
        }
        if (std::string(c.what) == "nothing comes")
        {
            EXPECT_EQ(DravioSim_GetClockMicroseconds() - before, 100 * 10 * 1000) << "100 passes of 10 ms";
            EXPECT_EQ(std::count(commands.begin(), commands.end(), "49:0,0,0,0,0,0"), 0) << "nothing to read";
        }
        if (std::string(c.what) == "more points than the buffer holds")
        {
            EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                                    [](const std::string& line) { return line.rfind("49", 0) == 0; }),
                      0);
        }
    }
}

// A reading without exactly one sensor on the source is NaN with a trace,
// and the detector is not asked.
TEST_F(PellquinSources, WithoutItsSensorALiveReadingIsNaNWithATrace)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    fCoordinator->RemoveSensorFromChannel(source->GetID(), 1, false, false);
    ASSERT_TRUE(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID()).empty());
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    TraceCapture trace;
    double value = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_NE(trace.Text().find(L"Live reading without exactly one sensor"), cppstring::npos);
    EXPECT_TRUE(Commands().empty());
}

// --- The stored run: is there one? -----------------------------------------------------------

TEST_F(PellquinSources, TheStatusOfTheMeasurementsTellsWhetherARunIsStored)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    struct Case
    {
        const char* what;
        Bytes status;
        int32_t statusResult;
        double devicePeriod;
        bool available;
        bool checked;
    };
    const Case cases[] = {
        {"no points", StatusReply(0, 0), 0, 0.05, false, true},
        {"flag 0x10", StatusReply(0x10, 100), 0, 0.05, false, true},
        {"what a live reading left", StatusReply(0, 10), 0, 0.02, false, true},
        {"the live count at another period", StatusReply(0, 10), 0, 0.05, true, true},
        {"another count at the live period", StatusReply(0, 11), 0, 0.02, true, true},
        {"the status command fails", StatusReply(0, 100), -1, 0.05, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(source->GetWendleDevice()->SetMeasurementPeriod(c.devicePeriod, 0, 1000), 0);
        Script(48, c.status, c.statusResult);
        source->remoteDataChecked = false;
        source->remoteDataAvailable = true;
        EXPECT_EQ(source->IsRemoteDataAvailable(), c.available);
        EXPECT_EQ(source->remoteDataAvailable, c.available);
        EXPECT_EQ(source->remoteDataChecked, c.checked);
    }
}

// --- The stored run: retrieving and clearing -------------------------------------------------

// The run ends at the first distance below 1.1e-99: k points at 0 ... (k-1)T;
// the columns are time, position from the map in metres and the map's
// calculated columns with seconds in their units.  A mismatched signature
// is only traced.
TEST_F(PellquinSources, ARetrievedRunStopsAtTheFirstEmptyDistanceAndCarriesItsColumns)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetWendleDevice()->SetMeasurementPeriod(0.05, 0, 1000), 0);
    Script(48, StatusReply(0, 5, 9));
    Script(49, MeasurementsReply(8, {RawOf(1.0), RawOf(1.25), RawOf(1.5), -100000, RawOf(2.0)}));
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    TraceCapture trace;
    std::vector<RemoteRunData> runs;
    cppstring message;
    source->DoRetrieveRemoteData(&runs, &message);

    EXPECT_TRUE(message.empty());
    EXPECT_NE(trace.Text().find(L"Pellquin data signature mismatch"), cppstring::npos);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"48", "49:0,0,5,0,0,0"}));
    ASSERT_EQ(runs.size(), 1u);
    const RemoteRunData& run = runs[0];
    ASSERT_EQ(run.values.size(), 2u);
    ASSERT_EQ(run.values[0].size(), 3u);
    ASSERT_EQ(run.values[1].size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(run.values[0][i], 0.05 * double(i), 1e-12);
        EXPECT_NEAR(run.values[1][i], 1.0 + 0.25 * double(i), 1e-9);
    }
    EXPECT_EQ(run.comment, source->GetSourceDescription(false));

    ASSERT_EQ(run.columns.size(), 4u);
    const RemoteColumnInfo& time = run.columns[0];
    EXPECT_EQ(time.name, S(L"IDSX_TIME_COLUMN_NAME"));
    EXPECT_EQ(time.shortName, S(L"IDSX_TIME_COLUMN_SHORTNAME"));
    EXPECT_EQ(time.units, S(L"IDSX_TIME_COLUMN_UNITS"));
    EXPECT_TRUE(time.isTime && time.isIndependent && !time.isDependent);
    const RemoteColumnInfo& position = run.columns[1];
    EXPECT_EQ(position.name, L"Position");
    EXPECT_EQ(position.shortName, L"x");
    EXPECT_EQ(position.units, S(L"IDSX_SENSORMAP_UNITS_METERS"));
    EXPECT_TRUE(!position.isTime && !position.isIndependent && position.isDependent && !position.isCalculated);
    EXPECT_EQ(position.equationType, 0) << "metres are stored uncalibrated";
    const std::vector<std::pair<cppstring, cppstring>> calculated = {{L"Velocity", L"m/s"}, {L"Acceleration", L"m/s²"}};
    for (size_t i = 0; i < calculated.size(); ++i)
    {
        const RemoteColumnInfo& column = run.columns[2 + i];
        EXPECT_EQ(column.name, calculated[i].first);
        EXPECT_EQ(column.units, calculated[i].second);
        EXPECT_TRUE(column.isCalculated && column.isDependent);
    }
    EXPECT_EQ(run.columns[2].equation, L"derivative(\"Position\",\"Time\")");
    EXPECT_EQ(run.columns[3].equation, L"derivative(\"Velocity\",\"Time\")");
}

// A failed or malformed measurements reply adds nothing and leaves the
// no-data message; a failed status adds nothing and says nothing; no
// stored points give the column records without values.
TEST_F(PellquinSources, ARetrievalThatCannotReadTheRunAddsNothing)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    const Bytes three = MeasurementsReply(7, {RawOf(1.0), RawOf(1.0), RawOf(1.0)});
    struct Case
    {
        const char* what;
        Bytes status;
        int32_t statusResult;
        Bytes measurements;
        int32_t measurementsResult;
        size_t runs;
        bool noDataMessage;
        const wchar_t* trace;
        bool periodFails = false;
    };
    const Case cases[] = {
        {"status fails", StatusReply(0, 3), -1, three, 0, 0, false, nullptr},
        {"measurements fail", StatusReply(0, 3), 0, three, -1, 0, true,
         L"WENDLE_CMD_ID_GET_MEASUREMENTS sent to Pellquin failed."},
        {"one byte short", StatusReply(0, 3), 0, Bytes(three.begin(), three.end() - 1), 0, 0, true,
         L"Pellquin WENDLE_CMD_ID_GET_MEASUREMENTS ERROR: expected 13 got 12 bytes."},
        {"a count above 512", StatusReply(0, 600), 0, three, 0, 0, true, nullptr},
        {"nothing stored", StatusReply(0x10, 3), 0, three, 0, 1, false, nullptr},
        {"the period cannot be read", StatusReply(0, 3), 0, three, 0, 0, true,
         L"Pellquin measurement period could not be read for the stored run.", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script(48, c.status, c.statusResult);
        Script(49, c.measurements, c.measurementsResult);
        ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, -2, c.periodFails ? 1 : 0), 0);
        TraceCapture trace;
        std::vector<RemoteRunData> runs;
        cppstring message;
        source->DoRetrieveRemoteData(&runs, &message);
        ASSERT_EQ(runs.size(), c.runs);
        if (c.runs == 1)
        {
            EXPECT_TRUE(runs[0].values.empty());
            EXPECT_EQ(runs[0].columns.size(), 4u);
        }
        EXPECT_EQ(message, c.noDataMessage ? S(L"IDSX_NO_ACTIVE_DATA") : cppstring());
        if (c.trace != nullptr)
        {
            EXPECT_NE(trace.Text().find(c.trace), cppstring::npos) << ConvertWideToUTF8(trace.Text());
        }
    }
}

// --- Remote setup ----------------------------------------------------------------------------

// The remote setup command of the coordinator: the checks, the setup
// dialog (answered), the detector put into remote logging once with the
// run's period and point count, the source disconnected to log without a
// stop command (which would end the run it logs).
TEST_F(PellquinSources, TheRemoteSetupCommandPutsTheDetectorIntoLoggingOnce)
{
    struct Case
    {
        const char* what;
        std::vector<int> answers;
        int failingCommand;   // 0: none
        std::vector<std::string> commands;
        int setupErrors;
        bool connectedAfter;
    };
    const Case cases[] = {
        {"confirmed", {-5, -5}, 0, {"16", "26:1,0", "period 50ms", "24:1,100,0,0,0,0"}, 0, false},
        {"cancelled", {-6}, 0, {"16"}, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GMBLPellquinSource* source = Connected();
        ASSERT_NE(source, nullptr);
        Record().UserCollectMode = kCollectModeTimeBased;
        Record().DeltaT = 0.05;
        Record().NumSamples = 100;
        Record().MaxDuration = 5.0;
        Record().TriggerEnabled = false;
        if (c.failingCommand != 0)
        {
            ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, c.failingCommand, 1), 0);
        }
        uint32_t id = source->GetID();
        std::vector<GShownDialog> shown;
        {
            ScriptedDialogs dialogs(c.answers);
            MessageToID(kStdTypeMBLBrain, kMsgRemoteSetup, &id);
            shown = dialogs.Shown();
        }
        EXPECT_EQ(Commands(), c.commands);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].kind, L"GPellquinRemoteSetupDlg");
        EXPECT_EQ(shown[0].text, GMBLPellquinSource::GetRemoteSetupInstructions() + L"\n" +
                                     GMBLPellquinSource::GetDescriptionForRemoteSettings());
        EXPECT_EQ(shown[0].buttons, (std::vector<cppstring>{L"Help", L"Cancel", L"OK"}));
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const GShownDialog& d) { return d.text == S(L"IDSX_REMOTE_SETUP_ERROR"); }),
                  c.setupErrors);
        EXPECT_EQ(source->IsConnected(), c.connectedAfter);

        DeliverAllPendingMessages();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DravioSim_UnplugAll();
        GPellquinDevice::sKnownDevicePaths.clear();
        DeliverAllPendingMessages();
    }
}

// The setup itself refuses while live readouts or a collection run and
// stops at a failed step; the count goes as 16 bits.
TEST_F(PellquinSources, TheRemoteSetupRefusesWhileLiveReadoutsRunOrAtAFailedStep)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    Record().DeltaT = 0.1;
    Record().NumSamples = 300;
    EXPECT_TRUE(source->DoRemoteSetup());
    EXPECT_EQ(Commands(), (std::vector<std::string>{"26:1,0", "period 100ms", "24:1,44,1,0,0,0"}));

    source->MBLStartLiveReadouts();
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    EXPECT_FALSE(source->DoRemoteSetup());
    source->MBLStopLiveReadouts();
    const std::vector<std::string> during = Commands();
    EXPECT_EQ(std::count(during.begin(), during.end(), "26:1,0"), 0);

    // A run started by Experiment › Collect.
    Record().UserCollectMode = kCollectModeTimeBased;
    Record().TriggerEnabled = false;
    Record().SetDeltaT(0.1);
    Record().SetMaxDuration(100000.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(source->IsCollecting());
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    EXPECT_FALSE(source->DoRemoteSetup());
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    DeliverAllPendingMessages();
    ASSERT_FALSE(source->IsCollecting());
    const std::vector<std::string> collecting = Commands();
    EXPECT_EQ(std::count(collecting.begin(), collecting.end(), "26:1,0"), 0);

    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, 24, 1), 0);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    EXPECT_FALSE(source->DoRemoteSetup());
}

// Clearing puts the detector back into normal operation, erasing the run,
// and the LED into the connected state.
TEST_F(PellquinSources, ClearingTheStoredRunErasesItAndSetsTheLED)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    source->ClearRemoteData();
    const std::vector<std::string> commands = Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "26:2,1");
    EXPECT_EQ(source->GetLEDSetting(), GMBLWendleBaseSource::kLEDConnected);
}

// --- Texts and periods -----------------------------------------------------------------------

TEST_F(PellquinSources, TheDescriptionOfTheRemoteSettings)
{
    Record().UserCollectMode = kCollectModeEventsWithEntry;
    EXPECT_EQ(GMBLPellquinSource::GetDescriptionForRemoteSettings(), S(L"IDSX_NO_REMOTE_DESCRIPTION"));

    Record().UserCollectMode = kCollectModeTimeBased;
    Record().TimeUnit = 1;
    Record().DeltaT = 0.04;
    Record().MaxDuration = 5.0;
    Record().NumSamples = 126;
    const cppstring expected =
        ReplaceAll(ReplaceAll(S(L"IDSX_REMOTE_RATE"), S(L"IDSX_REMOTE_RATE_SUB1"), ConvertRealToString(25.0, 3, 0)),
                   S(L"IDSX_REMOTE_RATE_SUB2"), GetTimeUnitName(1, false, false)) +
        L"\n" +
        ReplaceAll(ReplaceAll(S(L"IDSX_REMOTE_DURATION"), S(L"IDSX_REMOTE_DURATION_SUB1"),
                              ConvertRealToString(5.0, 3, 0)),
                   S(L"IDSX_REMOTE_DURATION_SUB2"), GetTimeUnitName(1, false, true)) +
        L"\n" + ReplaceAll(S(L"IDSX_REMOTE_TOTALDATAPOINTS"), S(L"IDSX_REMOTE_TOTALDATAPOINTS_SUB"), L"126") + L"\n";
    EXPECT_EQ(GMBLPellquinSource::GetDescriptionForRemoteSettings(), expected);
    EXPECT_NE(expected.find(L"25"), cppstring::npos);
    EXPECT_NE(expected.find(L"126"), cppstring::npos);

    // In minutes the rate is per minute.
    Record().TimeUnit = 2;
    Record().DeltaT = 30.0;
    Record().MaxDuration = 600.0;
    const cppstring minutes = GMBLPellquinSource::GetDescriptionForRemoteSettings();
    EXPECT_NE(minutes.find(ConvertRealToString(2.0, 3, 0) + L" "), cppstring::npos) << ConvertWideToUTF8(minutes);
    EXPECT_NE(minutes.find(GetTimeUnitName(2, false, false)), cppstring::npos);
}

TEST_F(PellquinSources, TheCollectionPeriodByModeAndSpeed)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    GCollectionRecord record = Record();
    record.UserCollectMode = kCollectModeSelectedEvents;
    EXPECT_DOUBLE_EQ(source->GetCollectionDeltaT(record), 0.1);

    record.UserCollectMode = kCollectModeTimeBased;
    record.DeltaT = 0.0425;
    record.MaxDuration = 5.0;
    const double fast = source->GetCollectionDeltaT(record);
    EXPECT_DOUBLE_EQ(fast, source->GetWendleDevice()->CalculateNearestLegalMeasurementPeriod(
                               source->GetLegalSamplePeriod(record), 0));
    EXPECT_NEAR(fast, std::round(fast * 1000.0) / 1000.0, 1e-12) << "whole ticks";

    record.DeltaT = 0.7;
    EXPECT_DOUBLE_EQ(source->GetCollectionDeltaT(record), 0.7) << "above the slow threshold";
}

// --- Ports not in use ------------------------------------------------------------------------

TEST_F(PellquinSources, OnlyDetectorsWithoutASourceAreOffered)
{
    ASSERT_NE(Connected(), nullptr);
    PlugDetector(kSecondDetectorPath);
    const GSourceClass* detectors = FindSourceClassByType(kStdTypeSourceMBLPellquin);
    ASSERT_TRUE(detectors != nullptr && detectors->getUnusedPorts);
    EXPECT_EQ(detectors->elementTag, 138);
    EXPECT_TRUE(detectors->device);
    std::vector<cppstring> texts = {L"left over"};
    detectors->getUnusedPorts(true, &texts, nullptr);
    EXPECT_EQ(texts, (std::vector<cppstring>{S(L"IDSX_CONNECT_PELLQUIN")}));
    std::vector<int32_t> kinds;
    detectors->getUnusedPorts(false, &texts, &kinds);
    EXPECT_EQ(texts, (std::vector<cppstring>{Wide(kSecondDetectorPath)}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{5}));
}

// --- Over the simulated detector -------------------------------------------------------------

// A detector standing before a constant distance: the reading is that
// distance in metres, and what the burst leaves in the store is not taken
// for a logged run.
TEST_F(PellquinSources, ALiveReadingOfTheSimulatedDetectorIsTheDistanceInMetres)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    const double distance = 1.234;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kDetector, kDetectorPath, DRAVIO_SIM_SIGNAL_CONSTANT, &distance, 1), 0);
    double value = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_NEAR(value, distance, 1e-6);
    const std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[2], "24:0,10,0,0,0,0");
    EXPECT_EQ(commands.back(), "25");
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, kDetector, kDetectorPath), 0);

    source->remoteDataChecked = false;
    EXPECT_FALSE(source->IsRemoteDataAvailable());
    EXPECT_TRUE(source->remoteDataChecked);
}

// A detector holding a logged run plugged in: the coordinator offers it,
// the run arrives as a data set with time, position, velocity and
// acceleration, and the detector's store is erased afterwards.
TEST_F(PellquinSources, AStoredRunIsOfferedRetrievedAndClearedWhenTheDetectorIsPluggedIn)
{
    StartUp();
    PlugDetector();
    std::vector<double> distances;
    // Not round: more places than the column shows.
    for (int i = 0; i < 20; ++i)
        distances.push_back(0.5001234 + 0.05 * i);
    ASSERT_EQ(DravioSim_SetStoredRun(kVendor, kDetector, kDetectorPath, 0.05, distances.data(),
                                     uint32_t(distances.size())),
              0);
    std::vector<GShownDialog> shown;
    {
        ScriptedDialogs dialogs({-8, -5});
        DeleteAllPendingMessages();
        ASSERT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
        shown = dialogs.Shown();
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, L"GRemoteDataDetectedDlg");
    EXPECT_EQ(shown[1].kind, L"GRemoteRetrieveDlg");

    GDataSet* run = World()->GetDataSet(S(L"IDSX_TESSORA_REMOTE"));
    ASSERT_NE(run, nullptr);
    const std::vector<double> times = CellValues(run->FindColumnByName(S(L"IDSX_TIME_COLUMN_NAME")));
    const std::vector<double> positions = CellValues(run->FindColumnByName(L"Position"));
    ASSERT_EQ(times.size(), distances.size());
    ASSERT_EQ(positions.size(), distances.size());
    for (size_t i = 0; i < distances.size(); ++i)
    {
        EXPECT_NEAR(times[i], 0.05 * double(i), 1e-9);
        EXPECT_NEAR(positions[i], distances[i], 1e-6);
    }
    for (const wchar_t* name : {L"Velocity", L"Acceleration"})
    {
        SCOPED_TRACE(ConvertWideToUTF8(name));
        GColumn* column = run->FindColumnByName(name);
        ASSERT_NE(column, nullptr);
        EXPECT_TRUE(column->IsCalculatedColumn());
    }
    std::vector<double> velocity = CellValues(run->FindColumnByName(L"Velocity"));
    ASSERT_EQ(velocity.size(), distances.size());
    EXPECT_NEAR(velocity[10], 1.0, 1e-3) << "0.05 m every 0.05 s";
    EXPECT_EQ(run->FindColumnByName(L"Velocity")->GetUnits(), L"m/s");
    // The table shows the values as a collected run shows them.
    EXPECT_EQ(run->FindColumnByName(S(L"IDSX_TIME_COLUMN_NAME"))->GetCellDisplayText(3), L"0.15");
    EXPECT_EQ(run->FindColumnByName(L"Position")->GetCellDisplayText(3), L"0.650");
    EXPECT_EQ(run->FindColumnByName(L"Velocity")->GetCellDisplayText(10), L"1.000");

    const std::vector<std::string> commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "26:2,1"), commands.end()) << "the store erased";
    EXPECT_EQ(DravioSim_GetStoredPointCount(kVendor, kDetector, kDetectorPath), 0);
    EXPECT_EQ(DravioSim_GetMotionMode(kVendor, kDetector, kDetectorPath), 2);
}

// After the remote setup the detector logs its whole run by itself: the
// source's disconnection sends no stop that would end it.
TEST_F(PellquinSources, AfterTheRemoteSetupTheDetectorLogsTheWholeRun)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    Record().UserCollectMode = kCollectModeTimeBased;
    Record().DeltaT = 0.05;
    Record().NumSamples = 40;
    Record().MaxDuration = 2.0;
    Record().TriggerEnabled = false;
    uint32_t id = source->GetID();
    {
        ScriptedDialogs dialogs;
        MessageToID(kStdTypeMBLBrain, kMsgRemoteSetup, &id);
    }
    DeliverAllPendingMessages();
    EXPECT_FALSE(source->IsConnected());
    EXPECT_EQ(DravioSim_GetMotionMode(kVendor, kDetector, kDetectorPath), 1);
    fClock.Advance(3000);
    EXPECT_EQ(DravioSim_GetStoredPointCount(kVendor, kDetector, kDetectorPath), 40);
}

// The detector clicks, so its live readouts are off at first; turned on in
// the preferences, the running live readouts start over and bring the
// detector's distance to the source, as the meters show it.
TEST_F(PellquinSources, LiveReadoutsBringTheDetectorsDistanceOnceThePreferenceIsOn)
{
    GPreferences* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    ASSERT_FALSE(prefs->EnableMDLiveReadouts);
    PlugDetector();
    const double distance = 0.8;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kDetector, kDetectorPath, DRAVIO_SIM_SIGNAL_CONSTANT, &distance, 1), 0);
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    GMBLPellquinSource* source = Only();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(fCoordinator->AreLiveReadoutsRunning());

    SetPrefsDialogEditor([](GPreferences* edited) { edited->EnableMDLiveReadouts = true; });
    {
        ScriptedDialogs okay;
        MessageToAppBrain(kMsgUserPreferences, nullptr);
        ASSERT_EQ(okay.Shown().size(), 1u);
    }
    SetPrefsDialogEditor(nullptr);
    ASSERT_TRUE(prefs->EnableMDLiveReadouts);
    DeliverAllPendingMessages();
    const bool arrived = WaitForWork([&] {
        fCoordinator->Message(kMsgLiveDataTick, nullptr);
        return !source->latestLiveValues.empty() && std::isfinite(source->latestLiveValues.front().rawValue);
    });
    fCoordinator->StopAllLiveReadouts();
    prefs->EnableMDLiveReadouts = false;
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(source->latestLiveValues.front().value, distance, 1e-6);
}


// A detector plugged in on a new document sets the collection up as its
// sensor suggests: 20 points a second for 5 seconds.
TEST_F(PellquinSources, ADetectorOnANewDocumentTakesItsSensorsCollectionSettings)
{
    PlugDetector();
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    fCoordinator->StopAllLiveReadouts();
    ASSERT_NE(Only(), nullptr);
    const GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    EXPECT_EQ(record.UserCollectMode, kCollectModeTimeBased);
    EXPECT_NEAR(record.DeltaT, 0.05, 1e-12);
    EXPECT_NEAR(record.MaxDuration, 5.0, 1e-9);
}

// The detector's graphs follow one time axis, so each listens to the
// others: storing the run tells each graph once, and no broadcast comes
// back to the graph that sent it.
TEST_F(PellquinSources, StoringTheDetectorsRunSendsNoBroadcastBackToTheGraphThatSentIt)
{
    SetCanUpdateUIHook([] { return true; });
    struct Unhook
    {
        ~Unhook() { SetCanUpdateUIHook(nullptr); }
    } unhook;
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    const double distance = 0.9;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kDetector, kDetectorPath, DRAVIO_SIM_SIGNAL_CONSTANT, &distance, 1), 0);
    SetTimedRun(Record(), 0.05, 0.5);
    ASSERT_TRUE(DispatchMenuCommand(L"Coll", false)) << "Experiment › Collect";
    ASSERT_TRUE(source->IsCollecting());
    // The collection thread's sleeps move the clock; the run ends by its
    // length however late the machine schedules the thread.
    ASSERT_TRUE(WaitForWork([&] {
        fClock.Advance(50);
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return !fCoordinator->GetCollectingFlag();
    })) << "the run ended by its length";
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    GColumn* position = latest->FindColumnByName(L"Position");
    ASSERT_NE(position, nullptr);
    ASSERT_GT(position->GetCellCount(), 0u);

    TraceCapture trace;
    ASSERT_TRUE(DispatchMenuCommand(L"SvRn", false)) << "Experiment › Store Latest Run";
    DeliverAllPendingMessages();
    EXPECT_EQ(trace.Text().find(L"Circular broadcasting"), cppstring::npos) << ConvertWideToUTF8(trace.Text());
    EXPECT_EQ(position->GetCellCount(), 0u) << "the run was stored";
}
}
