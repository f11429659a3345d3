// The GPS source: its document block, channels, periods, ports, connection
// test and the retrieval of stored data into a run.
#include "tests/gps/GPSSourceTestSupport.h"

#include <algorithm>
#include <sstream>

#include "core/collection/GMBLCollectHandlerGPSGarmin.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GSourceServer.h"

namespace gps_source_tests
{
// A fixture for tests that use the source in two states. NewSource gives one created without a
// port and leaves fSource null, while AddOpenSource, from the base, gives one with an open
// simulated port and the scripted core. Retrieve goes through fSource, so it needs a test that has
// set it. A test that makes its own source assigns fSource itself, because the base destructor
// stops collection and live readouts through that pointer before it deletes the sources.
class GPSSource : public GPSSourceTest
{
protected:
    // The editor is installed through a free function and so outlasts the test object. The lambdas
    // given to it capture locals of the test by reference, and clearing it here keeps a later test
    // from calling one whose locals are gone.
    ~GPSSource() override { SetGPSGarminRetrieveDialogEditor(nullptr); }

    // Returns the source without storing it in fSource. The pointer is good only until
    // DeleteAllSources, which the base destructor also calls.
    GMBLGPSGarminSource* NewSource()
    {
        const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, nullptr);
        return dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
    }
    // The retrieval with the dialog answered by the editor (null: not
    // expected to open); the dialogs met go to `shown`.
    std::vector<RemoteRunData> Retrieve(cppstring* status, std::function<void(GPSRemoteDataChoice*)> editor,
                                        std::vector<GShownDialog>* shown)
    {
        std::vector<RemoteRunData> runs;
        // The dialog script has to be in place before the retrieval starts, and its record is
        // copied to `shown` before this object goes out of scope.
        ScriptedDialogs dialogs;
        SetGPSGarminRetrieveDialogEditor(std::move(editor));
        fSource->DoRetrieveRemoteData(&runs, status);
        *shown = dialogs.Shown();
        return runs;
    }
    // Latitude, longitude and altitude are in the order of channels 1 to 3. The time matters only
    // for track points, where the tests give it as seconds from the start of the track.
    static GPSPoint Point(const wchar_t* name, double latitude, double longitude, double altitude, int32_t time = 0)
    {
        GPSPoint point;
        point.name = name;
        point.latitude = latitude;
        point.longitude = longitude;
        point.altitude = altitude;
        point.time = time;
        return point;
    }
    static std::vector<cppstring> ColumnNames(const RemoteRunData& run)
    {
        std::vector<cppstring> names;
        for (const RemoteColumnInfo& column : run.columns)
            names.push_back(column.name);
        return names;
    }
    static size_t Count(const std::vector<GShownDialog>& shown, const wchar_t* kind)
    {
        return size_t(std::count_if(shown.begin(), shown.end(),
                                    [kind](const GShownDialog& dialog) { return dialog.kind == kind; }));
    }
};

// Writes a source as its document block, deletes it, and lets the server build a new one from the
// text alone. Whatever the new source knows must therefore have come through the block.
TEST_F(GPSSource, TheStreamBlockAloneReadsBackWithAPlainCore)
{
    GMBLGPSGarminSource* source = NewSource();
    ASSERT_NE(source, nullptr);
    source->SetPortRef(GPortRef(0, kPort, kPort, 0, 0));
    source->SetSerialNumber(L"GPS-7");
    std::wostringstream out;
    source->WriteToXMBLStream(&out);
    const std::wstring text = out.str();
    // With a start position of 0, rfind can match only at index 0, so this tests the beginning of
    // the text without searching the rest.
    EXPECT_EQ(text.rfind(L"<MBLGPSGarminSource>\n", 0), 0u) << "the block opens the text";
    EXPECT_NE(text.find(L"</MBLGPSGarminSource>"), std::wstring::npos);
    // The opening tag and its line break take 21 characters, so the search starts just after them.
    // The next match of the name must be the one inside the closing tag, two characters past its
    // "</". A nested block of the same name would be found earlier and break the equality.
    EXPECT_EQ(text.find(L"MBLGPSGarminSource>", 21), text.find(L"</MBLGPSGarminSource>") + 2)
        << "one block, nothing of the core or the description inside";

    // With the written source gone, the single ID expected below can only be that of the source
    // read back. `source` must not be used from here on.
    Server()->DeleteAllSources();
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"test");
    // GetNextTag takes the opening tag off the reader first, and ProcessTag then continues with
    // the content of the block.
    ASSERT_TRUE(Server()->ProcessTag(&reader, reader.GetNextTag()));
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin);
    ASSERT_EQ(ids.size(), 1u);
    auto* back = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(ids.front(), false));
    ASSERT_NE(back, nullptr);
    // The port was set with type 0 but comes back as -1, while its location survives. A source
    // read from this block therefore knows where its port was but not of which type.
    EXPECT_EQ(back->GetPortType(), -1);
    EXPECT_EQ(back->GetPortRef().location, cppstring(kPort));
    EXPECT_EQ(back->GetSerialNumber(), cppstring(L"GPS-7"));
    // typeid of the dereferenced pointer gives the dynamic type, so a class derived from
    // GMBLGPSCore fails here. A dynamic_cast would let it pass.
    EXPECT_EQ(typeid(*back->GPSCore()), typeid(GMBLGPSCore)) << "a plain core";
    EXPECT_EQ(back->versionNumber, -1.0);
    EXPECT_TRUE(back->GetReceiverDescription().empty());
}

// Channels 1 to 3 carry the sensors with IDs 105 to 107, that is 104 plus the channel, the same
// numbers AddSensors uses. Channels 0 and 4 test both sides of the range.
TEST_F(GPSSource, ChannelsNamesAndAutoIDs)
{
    GMBLGPSGarminSource* source = NewSource();
    ASSERT_NE(source, nullptr);
    const struct
    {
        int32_t channel;
        const wchar_t* name;
        int32_t id;
        int32_t result;
    } cases[] = {{1, L"GPS_LAT", 105, 1}, {2, L"GPS_LONG", 106, 1}, {3, L"GPS_ALT", 107, 1}, {4, L"", 0, 0},
                 {0, L"", 0, 0}};
    for (const auto& c : cases)
    {
        // Starts at a value no case expects, so the 0 wanted for channels 0 and 4 proves that the
        // query writes the ID even when it refuses the channel.
        int32_t id = -1;
        EXPECT_EQ(source->QueryChannelForID(c.channel, &id), c.result) << c.channel;
        EXPECT_EQ(id, c.id) << c.channel;
        if (c.result != 0)
        {
            EXPECT_EQ(GMBLGPSGarminSource::GetSensorIDNameFromChannelIndex(c.channel), cppstring(c.name));
        }
    }
    // Five entries go in and three come out, so the call sets the size of the list itself and
    // keeps none of the caller's entries.
    std::vector<AutoIDValue> values(5);
    source->AutoIDAllChannels(&values, false);
    ASSERT_EQ(values.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(values[i].channel, int32_t(i + 1));
        EXPECT_EQ(values[i].sensorName, cppstring(cases[i].name));
        EXPECT_EQ(values[i].autoID, cases[i].id);
    }
    EXPECT_FALSE(source->HasNoBuiltInSensor());
    EXPECT_FALSE(source->CanIdentify());
    EXPECT_EQ(source->MBLGetChannelType(1), 2);
}

// A period asked for below one second is raised to it, so 0.2 gives 1.0, while 5.0 passes
// unchanged. NaN has to stay NaN instead of turning into the minimum, and it needs isnan because
// it never compares equal to itself.
TEST_F(GPSSource, SamplePeriodsNeverBelowTheCoresFastest)
{
    GMBLGPSGarminSource* source = NewSource();
    ASSERT_NE(source, nullptr);
    const struct
    {
        double asked;
        double actual;
    } cases[] = {{0.2, 1.0}, {1.0, 1.0}, {5.0, 5.0}, {kNaN, kNaN}};
    for (const auto& c : cases)
    {
        GCollectionRecord record;
        record.DeltaT = c.asked;
        const double actual = source->GetActualSamplePeriod(record);
        if (std::isnan(c.actual))
            EXPECT_TRUE(std::isnan(actual) && std::isnan(source->GetCollectionDeltaT(record)));
        else
        {
            EXPECT_EQ(actual, c.actual) << c.asked;
            EXPECT_EQ(source->GetCollectionDeltaT(record), c.actual) << c.asked;
        }
    }
    EXPECT_EQ(source->GetNearestLegalSamplePeriod(0.01), 1.0);
    EXPECT_EQ(source->GetSynchronizationDelay(), 500);
}

TEST_F(GPSSource, LiveDataPollsOnlyAChannelWithASensor)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    Latest();
    // Only channel 2 gets a sensor, which leaves channel 3 as the case without one.
    Coordinator()->ConnectSensorToChannel(fSource->GetID(), 2, L"GPS_LONG", 106, false);
    fSource->MBLStopLiveReadouts();
    ASSERT_NE(Sensor(2), nullptr);
    ASSERT_EQ(Sensor(3), nullptr);
    // With no fixes queued, each poll returns the fallback. Its result of -1 makes the core leave
    // the position array unwritten, so the zeros never reach the source.
    fCore->Script({}, {-1, 0, 0, 0});
    ClearPendingMessages();

    // A marker that tells two outcomes apart: channel 3 has no sensor and leaves it at 12.0,
    // whereas the failed poll for channel 2 overwrites it with NaN.
    double value = 12.0;
    EXPECT_EQ(fSource->QueryForLiveData(3, &value), 0);
    EXPECT_EQ(value, 12.0);
    EXPECT_TRUE(fCore->PollTimes().empty()) << "nothing polled without a sensor";

    EXPECT_NE(fSource->QueryForLiveData(2, &value), 0);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(fCore->PollTimes().size(), 1u);
    EXPECT_FALSE(PostedToCoordinator(kMsgStopCollection)) << "no collection runs";

    // The queued fix serves exactly one poll. Channel 2 must pick the second of its three values,
    // 8.25, and not the latitude 47.5 or the altitude 410.
    fCore->Script({{0, 47.5, 8.25, 410.0}}, {1, kNaN, kNaN, kNaN});
    EXPECT_NE(fSource->QueryForLiveData(2, &value), 0);
    EXPECT_EQ(value, 8.25);
    ClearPendingMessages();
    DeleteAllPendingMessages();
}

TEST_F(GPSSource, ALinkFailureReportsTroubleOnlyWithAnOpenDevice)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    fCore->Script({}, {-1, 0, 0, 0});
    ClearPendingMessages();
    // Starts as NaN and stays so through the failing polls, since the scripted core writes no
    // position when its result is -1.
    double position[3] = {kNaN, kNaN, kNaN};
    EXPECT_EQ(fSource->UpdateLocation(position, false), -1);
    EXPECT_TRUE(fSource->IsTroubleReported());
    EXPECT_FALSE(PostedToCoordinator(kMsgStopCollection)) << "only a collecting source asks for the stop";
    ClearPendingMessages();
    DeleteAllPendingMessages();

    // The same failure on a source without a device: nothing reported.
    GMBLGPSGarminSource* offline = NewSource();
    // This core is kept in a local and not in fCore, which still belongs to the open source in
    // fSource.
    auto* core = new ScriptedGPSCore(offline);
    core->Script({}, {-1, 0, 0, 0});
    offline->SetGPSCore(core);
    EXPECT_EQ(offline->UpdateLocation(position, false), -1);
    EXPECT_FALSE(offline->IsTroubleReported());
    // No position yet: the core's position, no trouble.
    core->Script({{1, kNaN, kNaN, kNaN}}, {1, kNaN, kNaN, kNaN});
    EXPECT_EQ(offline->UpdateLocation(position, true), 1);
    // The second argument of UpdateLocation arrives at the core as its first-reading flag, which
    // the scripted core records for each poll.
    EXPECT_EQ(core->PollFirstFlags().back(), true);
}

TEST_F(GPSSource, UnusedPortsLeaveOutTheInterfaceBoxAndTheBalance)
{
    // All four ports get the same simulated receiver and differ only in name. The two left out are
    // those whose names contain these texts from the string table, so the selection goes by the
    // name and not by what answers on the port.
    const std::string box = "/dev/ttySIM-" + ConvertWideToUTF8(GetStringByKey(L"IDSX_TESSORA_USB"));
    const std::string balance =
        "/dev/ttySIM-" + ConvertWideToUTF8(GetStringByKey(L"IDSX_TYPE_NAME_SOURCE_MBL_OHAUSSCOUTPRO"));
    Plug("/dev/ttySIM0");
    Plug("/dev/ttySIM1");
    Plug(box);
    Plug(balance);
    // Both lists start with an old entry to show how each is filled: the names are replaced, the
    // kinds are added to. Entries of the two line up by index only if the caller passes an empty
    // list of kinds.
    std::vector<cppstring> names{L"stale"};
    std::vector<int32_t> kinds{99};
    GMBLGPSGarminSource::GetUnusedPorts(true, &names, &kinds);
    EXPECT_EQ(names, (std::vector<cppstring>{L"/dev/ttySIM0", L"/dev/ttySIM1"}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{99, 8, 8})) << "kinds are appended";

    // A port a source uses is not offered; the menu lists the same ports.
    const GPortRef port(0, L"/dev/ttySIM0", L"/dev/ttySIM0", 0, 0);
    // The port reference given at creation is enough to take the port out of the offer; the test
    // does not call OpenDevice.
    ASSERT_NE(Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port), 0u);
    EXPECT_EQ(GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLGPSGarmin),
              (std::vector<cppstring>{L"/dev/ttySIM1"}));
}

TEST_F(GPSSource, RemoteRetrievalNamesListReceiversWithStoredData)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    fCore->storesData = true;
    std::vector<cppstring> ports;
    std::vector<int32_t> kinds;
    std::vector<cppstring> remote{L"stale"};
    std::vector<uint32_t> ids{7};
    // A source already in the document is listed by description and ID, apart from the free ports.
    // The stale name and the ID 7 must both be gone afterwards.
    GMBLGPSGarminSource::GetRemoteRetrievalNames(true, &ports, &kinds, &remote, &ids);
    EXPECT_TRUE(ports.empty()) << "the one port is in use";
    EXPECT_EQ(remote, (std::vector<cppstring>{fSource->GetSourceDescription(false)}));
    EXPECT_EQ(ids, (std::vector<uint32_t>{fSource->GetID()}));
    EXPECT_EQ(fCore->remoteChecks, 1);
    GMBLGPSGarminSource::GetRemoteRetrievalNames(true, &ports, &kinds, &remote, &ids);
    EXPECT_EQ(fCore->remoteChecks, 1) << "the answer is kept";
    // A new core is asked again.
    auto* other = new ScriptedGPSCore(fSource);
    // The kept answer goes with the core. The new one has storesData false, so the source drops
    // out of the list after a single fresh check.
    fSource->SetGPSCore(other);
    fCore = other;
    GMBLGPSGarminSource::GetRemoteRetrievalNames(true, &ports, &kinds, &remote, &ids);
    EXPECT_TRUE(remote.empty());
    EXPECT_EQ(other->remoteChecks, 1);
}

// A port of type 2 yields a source without a device, and both the connection test and the
// preparation for a start return -1. The port reference must nevertheless survive, so that saving
// the document again does not lose it.
TEST_F(GPSSource, AGarminUSBPortFromADocumentIsKeptAndStaysDisconnected)
{
    const GPortRef port(2, L"garmin-usb-1", L"GPS receiver", 2334, 3);
    const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
    auto* source = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetPortType(), 2);
    EXPECT_EQ(source->GetDevice(), nullptr);
    EXPECT_EQ(source->MBLTestConnection(), -1);
    EXPECT_EQ(typeid(*source->GPSCore()), typeid(GMBLGPSCore));
    EXPECT_EQ(source->versionNumber, -1.0);
    EXPECT_EQ(source->MBLPrepareForStart(), -1);
    std::wostringstream out;
    source->WriteToXMBLStream(&out);
    EXPECT_NE(out.str().find(L"garmin-usb-1"), std::wstring::npos) << "the port is saved again";
}

TEST_F(GPSSource, AFailedConnectionTestPutsThePlainCoreBack)
{
    // A receiver that answers nothing.
    SimulatedGarminReceiver::Settings silent;
    silent.silentAfter = 0;
    Plug("/dev/ttySIM0", silent);
    WorkerPacedClock clock(int64_t(1000) * 1000000);
    const GPortRef port(0, kPort, kPort, 0, 0);
    const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
    fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(fSource, nullptr);
    // The connection fails as a whole, and the source must then look as if it had never been
    // tested: plain core, version -1 and no collect handler.
    EXPECT_NE(Coordinator()->ConnectMBLSource(id), 0);
    EXPECT_EQ(typeid(*fSource->GPSCore()), typeid(GMBLGPSCore));
    EXPECT_EQ(fSource->versionNumber, -1.0);
    EXPECT_EQ(fSource->GetCollectHandler(), nullptr);
    // Without a device nothing is tested.
    fSource->DeleteDevice();
    EXPECT_EQ(fSource->MBLTestConnection(), -1);
}

// The opposite outcome to the silent receiver: version, description, core and handler all have to
// change from their defaults. The version 2.75 is chosen by the test, so it can only have come
// from the receiver's answer.
TEST_F(GPSSource, ASuccessfulConnectionTestTakesTheReceiversVersionAndMakesTheHandler)
{
    SimulatedGarminReceiver::Settings settings;
    settings.version = 2.75;
    settings.description = "Field receiver";
    Plug("/dev/ttySIM0", settings);
    WorkerPacedClock clock(int64_t(1000) * 1000000);
    const GPortRef port(0, kPort, kPort, 0, 0);
    const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
    fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(fSource, nullptr);
    ASSERT_EQ(Coordinator()->ConnectMBLSource(id), 0);
    EXPECT_EQ(fSource->versionNumber, 2.75);
    // Searches for the text instead of comparing the whole, so the source may hold more than the
    // bare description.
    EXPECT_NE(fSource->GetReceiverDescription().find(L"Field receiver"), cppstring::npos);
    EXPECT_NE(dynamic_cast<GMBLCollectHandlerGPSGarmin*>(fSource->GetCollectHandler()), nullptr);
    EXPECT_NE(typeid(*fSource->GPSCore()), typeid(GMBLGPSCore));
    // Read back from the driver, so these are the values the port was really set up with and not
    // what the source believes.
    const SimulatedSerialDriver::PortSetUp setUp = fDriver.SetUp("/dev/ttySIM0");
    EXPECT_EQ(setUp.baudRate, 9600);
    EXPECT_EQ(setUp.bufferSize, 10000);
    fSource->MBLStopLiveReadouts();
    DeleteAllPendingMessages();
}

// --- Retrieval ------------------------------------------------------------------------

TEST_F(GPSSource, WaypointsGiveTheirNumbersOrPlacesAndAMapGraph)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    // "12" and "7" read as numbers and become 12 and 7. "A" does not, so it takes its place in the
    // list counted from 1, which gives 2. The missing altitude of the second point checks that a
    // NaN stays in its row.
    fCore->storedWaypoints = {Point(L"12", 47.1, 8.1, 400.0), Point(L"A", 47.2, 8.2, kNaN),
                              Point(L"7", 47.3, 8.3, 420.0)};
    GPSRemoteDataChoice offered;
    // A text put there beforehand shows that a successful retrieval leaves the status alone.
    cppstring status = L"kept";
    std::vector<GShownDialog> shown;
    const std::vector<RemoteRunData> runs = Retrieve(
        &status,
        [&offered](GPSRemoteDataChoice* choice) {
            // Copied before the choice is filled in, so that `offered` holds what the source put
            // into the dialog.
            offered = *choice;
            choice->dataType = 0;
            choice->selectedIndices = {0, 1, 2};
        },
        &shown);
    EXPECT_EQ(status, cppstring(L"kept"));
    EXPECT_EQ(offered.waypointNames, (std::vector<cppstring>{L"12", L"A", L"7"}));
    EXPECT_EQ(Count(shown, L"GGPSGarminRetrieveRemoteDataDlg"), 1u);
    ASSERT_EQ(runs.size(), 1u);
    const RemoteRunData& run = runs.front();
    EXPECT_EQ(ColumnNames(run), (std::vector<cppstring>{GetStringByKey(L"IDSX_WAYPOINT"),
                                                        GetStringByKey(L"IDSX_LATITUDE"),
                                                        GetStringByKey(L"IDSX_LONGITUDE"),
                                                        GetStringByKey(L"IDSX_ALTITUDE")}));
    ASSERT_EQ(run.values.size(), 4u);
    EXPECT_EQ(run.values[0], (std::vector<double>{12.0, 2.0, 7.0}));
    EXPECT_EQ(run.values[1], (std::vector<double>{47.1, 47.2, 47.3}));
    EXPECT_EQ(run.values[2], (std::vector<double>{8.1, 8.2, 8.3}));
    EXPECT_TRUE(std::isnan(run.values[3][1]));
    EXPECT_EQ(run.columns[1].precision, 5);
    EXPECT_EQ(run.columns[2].precision, 5);
    EXPECT_TRUE(run.columns[1].isDependent) << "latitude is graphed";
    EXPECT_TRUE(run.columns[2].isIndependent) << "against longitude";
    for (const RemoteColumnInfo& column : run.columns)
    {
        EXPECT_FALSE(column.isTime);
        EXPECT_TRUE(column.precisionDecimal);
        EXPECT_EQ(column.ppInterval, 1);
    }
    EXPECT_EQ(run.startTime, 0);
    EXPECT_EQ(run.comment, fSource->GetSourceDescription(false));
}

// A track with a start time gets a time column in front of its three position columns; one without
// has only those three and a run start of 0.
TEST_F(GPSSource, TracksWithAndWithoutTimes)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    GPSPath untimed;
    untimed.name = L"Walk";
    untimed.points = {Point(L"", 1.0, 2.0, 3.0), Point(L"", 1.5, 2.5, 3.5)};
    GPSPath timed;
    timed.name = L"Run";
    timed.startTime = 1700000000;
    // Point times count from the start of the track, so 0 and 30 appear unchanged in the time
    // column, while 1700000000 goes to the start time of the run.
    timed.points = {Point(L"", 4.0, 5.0, 6.0, 0), Point(L"", 4.5, 5.5, 6.5, 30)};
    fCore->storedTracks = {untimed, timed};
    const struct
    {
        uint32_t track;
        size_t columns;
        int64_t startTime;
    } cases[] = {{0, 3, 0}, {1, 4, 1700000000}};
    for (const auto& c : cases)
    {
        cppstring status;
        std::vector<GShownDialog> shown;
        const std::vector<RemoteRunData> runs = Retrieve(
            &status,
            [&c](GPSRemoteDataChoice* choice) {
                choice->dataType = 2;
                choice->selectedIndices = {c.track};
            },
            &shown);
        EXPECT_TRUE(status.empty());
        ASSERT_EQ(runs.size(), 1u) << c.track;
        const RemoteRunData& run = runs.front();
        ASSERT_EQ(run.columns.size(), c.columns) << c.track;
        EXPECT_EQ(run.startTime, c.startTime);
        // Index of the latitude column: 3 - 3 = 0 without times, 4 - 3 = 1 with them. Altitude
        // lies two further on.
        const size_t first = c.columns - 3;
        EXPECT_EQ(run.columns[first].name, GetStringByKey(L"IDSX_LATITUDE"));
        EXPECT_EQ(run.values[first + 2].back(), c.track == 0 ? 3.5 : 6.5);
        if (c.columns == 4)
        {
            EXPECT_TRUE(run.columns[0].isTime);
            EXPECT_EQ(run.columns[0].units, GetStringByKey(L"IDSX_SECONDS_ABBREVIATION"));
            EXPECT_EQ(run.values[0], (std::vector<double>{0.0, 30.0}));
        }
    }
}

TEST_F(GPSSource, AFailedDownloadWithDataAddsNothingAndSaysSo)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    fCore->storedWaypoints = {Point(L"1", 1.0, 2.0, 3.0)};
    // Kind 2 is the route download. A waypoint is stored as well, so the retrieval has data in
    // hand and must still add no run.
    fCore->failAt = 2;
    cppstring status;
    std::vector<GShownDialog> shown;
    const std::vector<RemoteRunData> runs = Retrieve(&status, nullptr, &shown);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(status, GetStringByKey(L"IDSX_GPS_DOWNLOAD_INCOMPLETE"));
    EXPECT_TRUE(shown.empty()) << "the coordinator shows the status";
}

TEST_F(GPSSource, ACancelledChoiceAddsNothing)
{
    ASSERT_NE(AddOpenSource(), nullptr);
    // One route without points is enough to have something stored to choose from.
    fCore->storedRoutes = {GPSPath()};
    cppstring status;
    std::vector<GShownDialog> shown;
    std::vector<RemoteRunData> runs;
    {
        // Retrieve is not used here because its ScriptedDialogs takes no replies, and this test
        // depends on the scripted -6. The editor picks the routes, yet no run may result and the
        // status must be the cancel text.
        ScriptedDialogs dialogs({-6});
        SetGPSGarminRetrieveDialogEditor([](GPSRemoteDataChoice* choice) { choice->dataType = 1; });
        fSource->DoRetrieveRemoteData(&runs, &status);
    }
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(status, GetStringByKey(L"IDSX_CANCEL"));
}
}
