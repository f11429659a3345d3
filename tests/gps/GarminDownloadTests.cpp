// The Garmin core's stored-data probes and downloads: over the simulated
// Garmin receiver on the serial stand-in, and over a scripted transport for
// packets no sound receiver sends; all on the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/gps/GUSBGarminDevice.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"
#include "tests/gps/GarminCoreSupport.h"

using namespace garmintest;

namespace
{
using Stored = SimulatedGarminReceiver::StoredPoint;
using StoredPath = SimulatedGarminReceiver::StoredPath;

// Seconds to add to a receiver's time to get Unix time: a point at 100 is expected at 631065700.
// It is 64 bits wide so that sums with late 32-bit times do not wrap.
const int64_t kGarminToUnix = 631065600;

// The time is left at the stored point's own default, as the tests expect waypoints to come back
// with time 0.
Stored Waypoint(const std::string& name, double latitude, double longitude, double altitude = 100)
{
    Stored point;
    point.name = name;
    point.latitude = latitude;
    point.longitude = longitude;
    point.altitude = altitude;
    return point;
}

// The time is in the receiver's own seconds, not Unix seconds; 0xFFFFFFFF stands for a point
// without a time. The name stays empty.
Stored TrackPoint(double latitude, double longitude, uint32_t time, double altitude = 400)
{
    Stored point;
    point.latitude = latitude;
    point.longitude = longitude;
    point.altitude = altitude;
    point.time = time;
    return point;
}

// The Garmin core of a test source over the simulated Garmin receiver on
// the serial stand-in (parameter false) or the simulated Garmin USB driver
// (true), on the test clock.
class DownloadTest : public ::testing::TestWithParam<bool>
{
protected:
    static constexpr const char* kPort = "/dev/ttySIM0";
    static constexpr const char* kUSBDevice = "GarminUSB0";

    // Tests that loop over cases have already called Unplug by now, so it has to bear being run
    // with nothing plugged in.
    ~DownloadTest() override { Unplug(); }
    bool USB() const { return GetParam(); }
    // The receiver has to be known to its driver before the device is opened, and the core comes
    // last, over an open device. An ASSERT that fails here returns from this helper only, which is
    // also why it must return void.
    void Plug(const SimulatedGarminReceiver::Settings& settings = SimulatedGarminReceiver::Settings())
    {
        if (USB())
        {
            ASSERT_TRUE(usbDriver.AddDevice(kUSBDevice, settings));
            // The USB driver makes its receiver itself, so it is fetched for the tests to inspect;
            // the serial one is made here and handed to its driver.
            receiver = usbDriver.Receiver(kUSBDevice);
            source.SetPortRef(GPortRef(2, L"GarminUSB0", L"GarminUSB0", 0, 0));
            source.SetDevice(new GUSBGarminDevice(&source, source.GetPortRef()));
        }
        else
        {
            receiver = std::make_shared<SimulatedGarminReceiver>(settings, clock.Milliseconds());
            ASSERT_TRUE(serialDriver.AddPort(kPort, receiver));
            source.SetPortRef(GPortRef(0, L"/dev/ttySIM0", L"/dev/ttySIM0", 0, 0));
            source.SetDevice(new GSerialDevice(kStdTypeDeviceIOSerial, &source, source.GetPortRef()));
        }
        ASSERT_EQ(source.GetDevice()->Open(nullptr), 0);
        core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
    }
    // The receiver taken away while the program still holds its device.
    void PullOut()
    {
        if (USB())
            usbDriver.Unplug(kUSBDevice);
        else
            serialDriver.Unplug(kPort);
    }
    // The core and device gone, the receiver taken away.
    void Unplug()
    {
        // A plain core takes the Garmin core's place while the device still exists, then the
        // device goes, and only then the receiver behind it. The member core is not reset, so it
        // must not be used again until the next Plug.
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
        PullOut();
        // Last, so that messages posted by the steps before are dropped too and none reaches the
        // next case of a looping test.
        DeleteAllPendingMessages();
    }
    // Plugged in, identified, and a retrieval begun.
    void Connect(const SimulatedGarminReceiver::Settings& settings)
    {
        Plug(settings);
        // Identification comes before any download because the receiver's protocol array decides
        // which record layouts the core parses. The null arguments show that the results need not
        // be asked for.
        ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
        core->BeginRetrieval();
    }
    // Download calls until one does not answer 1; the last result.
    int32_t RunDownload(int32_t (GMBLGPSCoreGarmin::*download)(cppstring*, int32_t*, int32_t*))
    {
        // A download answers 1 while more is to come, 0 when complete and -1 when it failed.
        cppstring status;
        int32_t done = 0, total = 0;
        int32_t result = 1;
        // The bound turns a download that never ends into a result of 1, which fails the caller's
        // check instead of hanging the run.
        for (int n = 0; result == 1 && n < 10000; ++n)
            result = (core->*download)(&status, &done, &total);
        return result;
    }

    // Members are destroyed in reverse order, so the source goes before the receiver, the drivers
    // and the clock they run on, and the brain goes last. Keep that order when adding members.
    ScopedAppBrain brain;
    SleepingClock clock;
    SimulatedSerialDriver serialDriver;
    SimulatedGarminUSBDriver usbDriver;
    std::shared_ptr<SimulatedGarminReceiver> receiver;
    TestGPSSource source;
    GMBLGPSCoreGarmin* core = nullptr;
};

// Behaviours of the serial line alone, the receiver sending record by record.
class SerialDownloadTest : public DownloadTest
{
};

// Semicircles of a D108/D109/D110 or D301 field.
void PutS32(std::vector<uint8_t>* data, size_t offset, int32_t value) { std::memcpy(data->data() + offset, &value, 4); }
// The bytes are copied in the host's order, and the offset need not be aligned. The vector must
// already reach offset + 4, since nothing here grows it.
void PutFloat(std::vector<uint8_t>* data, size_t offset, float value) { std::memcpy(data->data() + offset, &value, 4); }

// The low byte goes first. Count(300) gives {44, 1}; the cast to unsigned makes Count(-1) give
// {255, 255}, the negative count one of the fault cases needs.
std::vector<uint8_t> Count(int16_t count) { return {uint8_t(count & 0xFF), uint8_t((uint16_t(count) >> 8) & 0xFF)}; }

// The fixed part is 48 bytes, with the fields not set here left at zero, and the name follows with
// its NUL. A name of one letter thus makes a record of 50 bytes. Positions are in semicircles: 1
// << 30 is 90 degrees.
std::vector<uint8_t> D108(int32_t latitude, int32_t longitude, float altitude, const std::string& name)
{
    std::vector<uint8_t> data(48, 0);
    PutS32(&data, 24, latitude);
    PutS32(&data, 28, longitude);
    PutFloat(&data, 32, altitude);
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
    return data;
}

// Latitude, longitude, time and altitude fill the first 16 bytes; the other five stay zero. The
// time is the receiver's, as in TrackPoint.
std::vector<uint8_t> D301(int32_t latitude, int32_t longitude, uint32_t time, float altitude)
{
    std::vector<uint8_t> data(21, 0);
    PutS32(&data, 0, latitude);
    PutS32(&data, 4, longitude);
    std::memcpy(data.data() + 8, &time, 4);
    PutFloat(&data, 12, altitude);
    return data;
}

// The offset is the number of zero bytes before the name: 0 for a route header, 2 for a track
// header. Name("T", 2) gives {0, 0, 'T', 0}.
std::vector<uint8_t> Name(const std::string& name, size_t offset = 0)
{
    std::vector<uint8_t> data(offset, 0);
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
    return data;
}

// The scripted core, its protocol array's data types set as a receiver gave them.
class ScriptedDownloadTest : public ScriptedGarminTest
{
protected:
    // The array is parsed directly instead of through TestConnection, so no identification traffic
    // lands in the written bytes and the tests can compare the whole list of sent commands. D108
    // appears twice: after A100 for waypoints and after A201 for route waypoints.
    ScriptedDownloadTest()
    {
        core->DescribeProtocolArray(Packet(253, ProtocolArray({"A100", "D108", "A201", "D202", "D108", "D210"})));
        core->BeginRetrieval();
    }
    // All frames are joined into one read that takes no time, so the core has to split them itself
    // and the clock moves only when it waits.
    void QueuePackets(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& packets)
    {
        std::string bytes;
        for (const auto& packet : packets)
            bytes += Frame(packet.first, packet.second);
        Queue(bytes);
    }
};
}

TEST_P(DownloadTest, NoWaypointsGiveAnEmptyListAtTheFirstCall)
{
    Connect(SimulatedGarminReceiver::Settings());
    cppstring status;
    // Starting from -1 shows that the call really writes both values, even though there is nothing
    // to count.
    int32_t done = -1, total = -1;
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 0);
    EXPECT_TRUE(core->GetWaypoints().empty());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(status, L"Received all waypoints");
    EXPECT_FALSE(core->IsTransferInProgress());
    EXPECT_EQ(receiver->ReceivedCommands().back(), 7);
    if (!USB())
    {
        // On the serial line the count and the end were acknowledged.
        const std::vector<int> ids = receiver->ReceivedIDs();
        // The tail is the command packet (10) followed by two acknowledgements (6).
        EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()), (std::vector<int>{10, 6, 6}));
    }
}

// A call handles up to 25 packets, and the count and end packets use up places too: 60 waypoints
// make 62 packets, taken as 25, 25 and 12. The progress figures count records only, hence 24, 49
// and 60.
TEST_P(DownloadTest, SixtyWaypointsComeInCallsOfTwentyFivePacketsWithProgress)
{
    SimulatedGarminReceiver::Settings settings;
    for (int i = 0; i < 60; ++i)
        settings.waypoints.push_back(Waypoint("WP" + std::to_string(i), 47 + i * 0.001, 8 - i * 0.001, 400 + i));
    Connect(settings);
    cppstring status;
    int32_t done = 0, total = 0;
    // The count and 24 waypoints, then 25 waypoints, then the last 11 and the end.
    ASSERT_EQ(core->GetWaypointData(&status, &done, &total), 1);
    EXPECT_EQ(done, 24);
    EXPECT_EQ(total, 60);
    EXPECT_EQ(status, L"Receiving waypoints: 36 to come");
    EXPECT_EQ(core->GetWaypoints().size(), 24u);
    ASSERT_EQ(core->GetWaypointData(&status, &done, &total), 1);
    EXPECT_EQ(done, 49);
    EXPECT_EQ(total, 60);
    ASSERT_EQ(core->GetWaypointData(&status, &done, &total), 0);
    EXPECT_EQ(done, 60);
    EXPECT_EQ(total, 60);
    EXPECT_EQ(status, L"Received all waypoints");
    const std::vector<GPSPoint>& waypoints = core->GetWaypoints();
    ASSERT_EQ(waypoints.size(), 60u);
    EXPECT_EQ(waypoints[59].name, L"WP59");
    // With i = 59 the stored position is 47 + 0.059 and 8 - 0.059, and the altitude is 400 + 59.
    EXPECT_NEAR(waypoints[59].latitude, 47.059, 1e-6);
    EXPECT_NEAR(waypoints[59].longitude, 7.941, 1e-6);
    EXPECT_FLOAT_EQ(float(waypoints[59].altitude), 459.0f);
    EXPECT_EQ(waypoints[59].time, 0);
    // A new download empties the list first.
    ASSERT_EQ(RunDownload(&GMBLGPSCoreGarmin::GetWaypointData), 0);
    // If the second download added to the first one's list, this would be 120.
    EXPECT_EQ(core->GetWaypoints().size(), 60u);
}

// Each round names one layout twice in the protocol array, after A100 and after A201, so the
// waypoint parser and the route waypoint parser are both exercised with it.
TEST_P(DownloadTest, WaypointLayoutsByTheProtocolArray)
{
    for (const char* type : {"D108", "D109", "D110"})
    {
        SCOPED_TRACE(type);
        SimulatedGarminReceiver::Settings settings;
        settings.protocols = {"P000", "A010", "A100", type, "A201", "D202", type, "D210", "A800", "D800"};
        settings.waypoints = {Waypoint("NORTH", 90, -45, 200000), Waypoint("LAKE", -33.5, 151.25, -12.5)};
        settings.routes = {StoredPath{"TOUR", {Waypoint("A", 1, 2), Waypoint("B", 3, 4)}}};
        Connect(settings);
        // Skips the letter, so "D109" gives 109.
        const int number = std::stoi(type + 1);
        EXPECT_EQ(core->GetWaypointDataType(), number);
        EXPECT_EQ(core->GetRouteWaypointDataType(), number);
        ASSERT_EQ(RunDownload(&GMBLGPSCoreGarmin::GetWaypointData), 0);
        const std::vector<GPSPoint>& waypoints = core->GetWaypoints();
        ASSERT_EQ(waypoints.size(), 2u);
        // 2^30 semicircles are 90 degrees; an altitude beyond 100 km is none.
        EXPECT_EQ(waypoints[0].name, L"NORTH");
        EXPECT_DOUBLE_EQ(waypoints[0].latitude, 90.0);
        EXPECT_DOUBLE_EQ(waypoints[0].longitude, -45.0);
        EXPECT_TRUE(std::isnan(waypoints[0].altitude));
        EXPECT_EQ(waypoints[1].name, L"LAKE");
        // One semicircle is about 8.4e-8 degrees, and -33.5 is not a whole number of them, so
        // rounding leaves a small error. The 90 and -45 above are exact and can be compared as
        // equal.
        EXPECT_NEAR(waypoints[1].latitude, -33.5, 1e-7);
        EXPECT_NEAR(waypoints[1].longitude, 151.25, 1e-7);
        EXPECT_DOUBLE_EQ(waypoints[1].altitude, -12.5);
        ASSERT_EQ(RunDownload(&GMBLGPSCoreGarmin::GetRouteData), 0);
        ASSERT_EQ(core->GetRoutes().size(), 1u);
        ASSERT_EQ(core->GetRoutes()[0].points.size(), 2u);
        EXPECT_EQ(core->GetRoutes()[0].points[1].name, L"B");
        EXPECT_NEAR(core->GetRoutes()[0].points[1].longitude, 4.0, 1e-7);
        // Frees the port or device name, which the next round's Plug adds again with a fresh
        // receiver and another protocol array.
        Unplug();
    }
}

TEST_P(DownloadTest, RoutesKeepTheirHeadersWaypointsAndLinks)
{
    SimulatedGarminReceiver::Settings settings;
    settings.routes = {StoredPath{"SCHOOL", {Waypoint("GATE", 47.1, 8.1), Waypoint("POND", 47.2, 8.2),
                                              Waypoint("HILL", 47.3, 8.3)}},
                       StoredPath{"EMPTY", {}}, StoredPath{"BACK", {Waypoint("GATE", 47.1, 8.1)}}};
    Connect(settings);
    cppstring status;
    int32_t done = 0, total = 0;
    // Nine records plus the count and the end are eleven packets, so a single call finishes the
    // download.
    ASSERT_EQ(core->GetRouteData(&status, &done, &total), 0);
    // Headers 3, waypoints 4, links 2.
    EXPECT_EQ(total, 9);
    EXPECT_EQ(status, L"Received all routes");
    const std::vector<GPSPath>& routes = core->GetRoutes();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].name, L"SCHOOL");
    ASSERT_EQ(routes[0].points.size(), 3u);
    EXPECT_EQ(routes[0].points[2].name, L"HILL");
    EXPECT_NEAR(routes[0].points[2].latitude, 47.3, 1e-7);
    EXPECT_EQ(routes[1].name, L"EMPTY");
    // A header followed directly by the next header still yields a route, only without points.
    EXPECT_TRUE(routes[1].points.empty());
    EXPECT_EQ(routes[2].name, L"BACK");
    EXPECT_EQ(routes[2].points.size(), 1u);
    EXPECT_EQ(routes[2].startTime, 0);
    EXPECT_FALSE(core->IsTransferInProgress());
}

// Traced for WALK: the untimed point gets 0 and sets no start; t0 sets the start and gets 0; t0 -
// 30 gets -30 and, being earlier than the last point, goes in before it; t0 + 10 gets 10. The
// untimed point stays first, because a late arrival passes one point at most.
TEST_P(DownloadTest, TrackTimesCountFromTheFirstTimedPoint)
{
    SimulatedGarminReceiver::Settings settings;
    const uint32_t t0 = 1000000000;
    // The second point earlier than the first; the third without a time.
    settings.tracks = {StoredPath{"WALK", {TrackPoint(47.0, 8.0, 0xFFFFFFFF, 400), TrackPoint(47.1, 8.1, t0, 60000),
                                           TrackPoint(47.2, 8.2, t0 - 30), TrackPoint(47.3, 8.3, t0 + 10)}},
                       StoredPath{"UNTIMED", {TrackPoint(46.0, 7.0, 0xFFFFFFFF), TrackPoint(46.1, 7.1, 0xFFFFFFFF)}}};
    Connect(settings);
    ASSERT_EQ(RunDownload(&GMBLGPSCoreGarmin::GetTrackData), 0);
    const std::vector<GPSPath>& tracks = core->GetTracks();
    ASSERT_EQ(tracks.size(), 2u);
    const GPSPath& walk = tracks[0];
    EXPECT_EQ(walk.name, L"WALK");
    // The first timed point sets the start: its time + 631065600 in Unix seconds.
    EXPECT_EQ(int64_t(walk.startTime), int64_t(t0) + kGarminToUnix);
    ASSERT_EQ(walk.points.size(), 4u);
    // The earlier point went in just before the one it follows.
    std::vector<int32_t> times;
    for (const GPSPoint& point : walk.points)
        times.push_back(point.time);
    EXPECT_EQ(times, (std::vector<int32_t>{0, -30, 0, 10}));
    EXPECT_NEAR(walk.points[1].latitude, 47.2, 1e-7);
    EXPECT_NEAR(walk.points[2].latitude, 47.1, 1e-7);
    // 60 km up is beyond a track point's range.
    EXPECT_TRUE(std::isnan(walk.points[2].altitude));
    EXPECT_DOUBLE_EQ(walk.points[0].altitude, 400);
    EXPECT_TRUE(walk.points[0].name.empty());
    EXPECT_EQ(tracks[1].name, L"UNTIMED");
    // With no timed point the start time stays 0, which is how a track without times is told
    // apart.
    EXPECT_EQ(tracks[1].startTime, 0);
    EXPECT_EQ(tracks[1].points.size(), 2u);
    EXPECT_EQ(tracks[1].points[1].time, 0);
}

TEST_P(DownloadTest, ARetrievalBringsAllThreeKinds)
{
    SimulatedGarminReceiver::Settings settings;
    for (int i = 0; i < 12; ++i)
        settings.waypoints.push_back(Waypoint("P" + std::to_string(i), 47, 8 + i * 0.01));
    settings.routes = {StoredPath{"R", {Waypoint("A", 1, 1), Waypoint("B", 2, 2)}}};
    settings.tracks = {StoredPath{"T1", {TrackPoint(1, 1, 100), TrackPoint(1, 2, 101)}},
                       StoredPath{"T2", {TrackPoint(1, 1, 0xFFFFFFFF)}}};
    Connect(settings);
    cppstring status;
    int32_t done = 0, total = 0;
    int32_t result = 1;
    // GetAllData follows the same 1, 0, -1 convention as the single downloads, and the bound again
    // guards against a retrieval that never ends.
    for (int calls = 0; result == 1 && calls < 100; ++calls)
        result = core->GetAllData(&status, &done, &total);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(core->GetWaypoints().size(), 12u);
    EXPECT_EQ(core->GetRoutes().size(), 1u);
    ASSERT_EQ(core->GetTracks().size(), 2u);
    EXPECT_EQ(core->GetTracks()[0].startTime, 100 + kGarminToUnix);
    EXPECT_EQ(core->GetTracks()[1].startTime, 0);
    core->EndRetrieval();
    // Ending the retrieval leaves the receiver streaming, though this test never calls StartPVT
    // itself.
    EXPECT_TRUE(receiver->Streaming());
}

TEST_P(DownloadTest, NoWaypointEntryInTheProtocolArrayFailsAtTheFirstWaypoint)
{
    SimulatedGarminReceiver::Settings settings;
    settings.protocols = {"P000", "L001", "A010", "A301", "D310", "D301", "A800", "D800"};
    settings.waypoints = {Waypoint("ONLY", 1, 1)};
    Connect(settings);
    // Without an A100 entry the type is 0, a layout with no parser. The receiver still sends its
    // waypoint, and the download fails on that record.
    EXPECT_EQ(core->GetWaypointDataType(), 0);
    EXPECT_EQ(RunDownload(&GMBLGPSCoreGarmin::GetWaypointData), -1);
    EXPECT_TRUE(core->GetWaypoints().empty());
}

TEST_P(SerialDownloadTest, AReceiverGoneMidwayFailsTheDownloadAndKeepsWhatCame)
{
    SimulatedGarminReceiver::Settings settings;
    for (int i = 0; i < 40; ++i)
        settings.tracks.push_back(StoredPath{"T" + std::to_string(i), {TrackPoint(1, 1, 100 + i)}});
    Connect(settings);
    cppstring status;
    int32_t done = 0, total = 0;
    // The count and twelve tracks of header and point: eleven stored, the twelfth open.
    ASSERT_EQ(core->GetTrackData(&status, &done, &total), 1);
    // The count and 24 records fill the 25 packets of one call; 40 tracks of a header and a point
    // each make the total of 80.
    EXPECT_EQ(done, 24);
    EXPECT_EQ(total, 80);
    PullOut();
    int32_t result = 1;
    for (int calls = 0; result == 1 && calls < 10; ++calls)
        result = core->GetTrackData(&status, &done, &total);
    EXPECT_EQ(result, -1);
    // A track joins the list only when the next header or the end arrives. T11 already has its
    // point, but nothing followed it, so it is still held as the open path.
    EXPECT_EQ(core->GetTracks().size(), 11u);
    EXPECT_EQ(core->GetOpenPathName(), L"T11");
    EXPECT_EQ(core->GetOpenPathPoints().size(), 1u);
}

TEST_P(DownloadTest, CheckRemoteDataAvailableProbesWaypointsThenTracks)
{
    struct Case
    {
        const char* what;
        bool waypoints, tracks;
        bool available;
        std::vector<int> commands;   // after PVT was started; a serial line aborts, USB reads to the end
    };
    // Command 50 stops PVT and 49 starts it again around the probes; 7 asks for waypoints, 6 for
    // tracks, and 0 aborts. Tracks are asked for only when there are no waypoints, and an abort
    // follows only a count above zero, so the empty case is the same on both transports.
    const std::vector<Case> cases = {
        {"waypoints", true, true, true, USB() ? std::vector<int>{50, 7, 49} : std::vector<int>{50, 7, 0, 49}},
        {"tracks only", false, true, true, USB() ? std::vector<int>{50, 7, 6, 49} : std::vector<int>{50, 7, 6, 0, 49}},
        {"nothing", false, false, false, {50, 7, 6, 49}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SimulatedGarminReceiver::Settings settings;
        if (c.waypoints)
            settings.waypoints = {Waypoint("A", 1, 1), Waypoint("B", 1, 2), Waypoint("C", 1, 3)};
        if (c.tracks)
            for (int i = 0; i < 30; ++i)
                settings.tracks.push_back(StoredPath{"T" + std::to_string(i), {TrackPoint(1, 1, 100)}});
        Plug(settings);
        ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
        ASSERT_EQ(core->StartPVT(), 0);
        EXPECT_EQ(core->CheckRemoteDataAvailable(), c.available);
        EXPECT_TRUE(core->IsPVTStreaming());
        EXPECT_TRUE(receiver->Streaming());
        EXPECT_FALSE(source.IsTroubleReported());
        // The commands the receiver took, in order.
        const std::vector<int> sentCommands = receiver->ReceivedCommands();
        // Only the tail is compared, as many commands as the case lists, so what identification
        // and StartPVT sent earlier does not matter.
        EXPECT_EQ(std::vector<int>(sentCommands.end() - std::ptrdiff_t(c.commands.size()), sentCommands.end()),
                  c.commands);
        Unplug();
    }
}

TEST_P(DownloadTest, CheckRemoteDataAvailableReportsASilentReceiver)
{
    SimulatedGarminReceiver::Settings settings;
    settings.waypoints = {Waypoint("A", 1, 1)};
    Plug(settings);
    ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
    // Pulled out only after identification, so that the failure falls in the probe. The answer is
    // false as for an empty receiver; the reported trouble tells the two apart.
    PullOut();
    EXPECT_FALSE(core->CheckRemoteDataAvailable());
    EXPECT_TRUE(source.IsTroubleReported());
    EXPECT_FALSE(core->IsPVTStreaming());
}

// Bool() runs each test with false and then true; the lambda turns these into readable test name
// suffixes.
INSTANTIATE_TEST_SUITE_P(SerialAndUSB, DownloadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "USB" : "Serial"; });
// A USB device has read the whole transfer before the receiver can go.
INSTANTIATE_TEST_SUITE_P(Serial, SerialDownloadTest, ::testing::Values(false));

// --- Packets no sound receiver sends ------------------------------------------------------------

TEST_F(ScriptedDownloadTest, ProtocolFaultsFailTheDownload)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> packets;
    };
    const std::vector<uint8_t> waypoint = D108(1 << 30, 0, 10, "A");
    // Packet 27 carries the count, 35 a waypoint, and 12 the end with the command number as two
    // bytes, low byte first. The 48 zero bytes are a full fixed part with no room for even an
    // empty name's NUL.
    const std::vector<Case> cases = {
        {"count not run down", {{27, Count(2)}, {35, waypoint}, {12, {7, 0}}}},
        {"more records than counted", {{27, Count(1)}, {35, waypoint}, {35, waypoint}, {12, {7, 0}}}},
        {"end without a count", {{35, waypoint}, {12, {7, 0}}}},
        {"negative count", {{27, Count(-1)}, {12, {7, 0}}}},
        {"count of one byte", {{27, {0}}, {12, {7, 0}}}},
        {"waypoint without its name's first byte", {{27, Count(1)}, {35, std::vector<uint8_t>(48, 0)}, {12, {7, 0}}}},
        {"nothing after the count", {{27, Count(1)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A failed case can leave reads unconsumed; they would otherwise be taken as the start of
        // the next case's transfer.
        device->reads.clear();
        core->BeginRetrieval();
        QueuePackets(c.packets);
        // A fault may surface only in a later call, so a few calls are allowed. The null pointers
        // show that progress need not be asked for.
        int32_t result = 1;
        for (int calls = 0; result == 1 && calls < 5; ++calls)
            result = core->GetWaypointData(nullptr, nullptr, nullptr);
        EXPECT_EQ(result, -1);
    }
}

TEST_F(ScriptedDownloadTest, ShortTrackPointFailsTheDownload)
{
    // The point has 15 bytes, one short of the end of its altitude at offsets 12 to 15. The header
    // before it was good, so the path T is already open when the download fails.
    QueuePackets({{27, Count(2)}, {99, Name("T", 2)}, {34, std::vector<uint8_t>(15, 0)}, {12, {6, 0}}});
    EXPECT_EQ(core->GetTrackData(nullptr, nullptr, nullptr), -1);
    // What came stays open.
    EXPECT_TRUE(core->IsPathOpen());
    EXPECT_EQ(core->GetOpenPathName(), L"T");
    EXPECT_TRUE(core->GetTracks().empty());
}

TEST_F(ScriptedDownloadTest, RouteWaypointsBeforeAnyHeaderAreDropped)
{
    // The count of 4 covers STRAY, the link (98), the header and KEPT. A dropped waypoint still
    // counts as received, while the unknown packet 77 does not; otherwise the count would not come
    // out at the end.
    QueuePackets({{27, Count(4)},
                  {30, D108(0, 0, 1, "STRAY")},
                  {98, std::vector<uint8_t>(21, 0)},
                  {29, Name("MAIN")},
                  {30, D108(1 << 29, 1 << 29, 2, "KEPT")},
                  {77, {1, 2, 3}},
                  {12, {4, 0}}});
    cppstring status;
    int32_t done = 0, total = 0;
    ASSERT_EQ(core->GetRouteData(&status, &done, &total), 0);
    ASSERT_EQ(core->GetRoutes().size(), 1u);
    EXPECT_EQ(core->GetRoutes()[0].name, L"MAIN");
    ASSERT_EQ(core->GetRoutes()[0].points.size(), 1u);
    EXPECT_EQ(core->GetRoutes()[0].points[0].name, L"KEPT");
    // 1 << 29 semicircles are 45 degrees.
    EXPECT_DOUBLE_EQ(core->GetRoutes()[0].points[0].latitude, 45.0);
    // Every packet was acknowledged.
    std::vector<int> acknowledged;
    // An acknowledgement (6) carries the ID of the packet it answers in its first data byte, so
    // the list shows that dropped and unknown packets are answered as well, in order of arrival.
    for (const Sent& sent : SentPackets())
        if (sent.id == 6)
            acknowledged.push_back(sent.data[0]);
    EXPECT_EQ(acknowledged, (std::vector<int>{27, 30, 98, 29, 30, 77, 12}));
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{4}));
}

TEST_F(ScriptedDownloadTest, NamesAreReadNoFurtherThanTheRecord)
{
    // A name without its NUL at the end of the record; bytes after the record differ.
    GarminCorePacket packet = Packet(35, D108(0, 0, 0, "ABCDEFGH"));
    // The size now ends the record after "ABC". The rest of the buffer is filled with Z, so a
    // parser reading on to a NUL would show it in the name.
    packet.dataSize = 48 + 3;
    std::memset(packet.data + packet.dataSize, 'Z', sizeof packet.data - packet.dataSize);
    GPSPoint point;
    ASSERT_TRUE(core->ParseWaypointRecord(packet, 35, 108, &point));
    EXPECT_EQ(point.name, L"ABC");
    // The ID must be the one asked for (35 is not 30), and the layout must be known (107 is not).
    EXPECT_FALSE(core->ParseWaypointRecord(packet, 30, 108, &point));
    EXPECT_FALSE(core->ParseWaypointRecord(packet, 35, 107, &point));
    // Only the fixed part is left, with no byte of the name, and that is refused, unlike the short
    // track header below.
    packet.dataSize = 48;
    EXPECT_FALSE(core->ParseWaypointRecord(packet, 35, 108, &point));
    // A track header's name starts at 2: a header of 2 bytes has an empty name.
    cppstring name = L"old";
    EXPECT_TRUE(core->ParseTrackHeader(Packet(99, {1, 0}), &name));
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(core->ParseTrackHeader(Packet(29, Name("X", 2)), &name));
    EXPECT_TRUE(core->ParseRouteHeader(Packet(29, {'R', 'T'}), &name));
    EXPECT_EQ(name, L"RT");
}

TEST_F(ScriptedDownloadTest, TrackPointTimes)
{
    GPSPoint point;
    // No time: 0, and no start time set.
    ASSERT_TRUE(core->ParseTrackPoint(Packet(34, D301(0, 0, 0xFFFFFFFF, 1)), &point));
    EXPECT_EQ(point.time, 0);
    EXPECT_EQ(core->GetOpenPathStartTime(), 0);
    // The calls share the open path's start time, so their order matters: this first timed point
    // sets it to 20 + 631065600 and gets 0, and the later point at 5 gets 5 - 20 = -15. An
    // altitude of -20000 is out of range, while 50000 below is still accepted.
    ASSERT_TRUE(core->ParseTrackPoint(Packet(34, D301(-(1 << 30), 0, 20, -20000)), &point));
    EXPECT_EQ(core->GetOpenPathStartTime(), 20 + kGarminToUnix);
    EXPECT_EQ(point.time, 0);
    EXPECT_DOUBLE_EQ(point.latitude, -90.0);
    EXPECT_TRUE(std::isnan(point.altitude));
    ASSERT_TRUE(core->ParseTrackPoint(Packet(34, D301(0, 0, 5, 50000)), &point));
    EXPECT_EQ(point.time, -15);
    EXPECT_DOUBLE_EQ(point.altitude, 50000);
    EXPECT_EQ(GMBLGPSCoreGarmin::GarminTimeToUnixTime(0), kGarminToUnix);
    // The sum is 4926032894, more than 32 bits hold, so the conversion has to be done in 64 bits.
    EXPECT_EQ(GMBLGPSCoreGarmin::GarminTimeToUnixTime(0xFFFFFFFE), int64_t(0xFFFFFFFE) + kGarminToUnix);
    // A time past what a start time holds counts as none.
    core->BeginCommandTransfer(6);
    ASSERT_TRUE(core->ParseTrackPoint(Packet(34, D301(0, 0, 0xF0000000, 1)), &point));
    EXPECT_EQ(point.time, 0);
    EXPECT_EQ(core->GetOpenPathStartTime(), 0);
}

TEST_F(ScriptedDownloadTest, AppendTrackPointMovesALaterLastPointOnePlaceOnly)
{
    core->BeginCommandTransfer(6);
    auto at = [](int32_t time) {
        GPSPoint point;
        point.time = time;
        return point;
    };
    // After 0, 10, 20 the first 5 goes in before 20, and so does the second, giving 0, 10, 5, 5,
    // 20; 30 is then appended. The 10 stays ahead of both, as only the last point is compared:
    // this is not a sort.
    for (int32_t time : {0, 10, 20, 5, 5, 30})
        core->AppendTrackPoint(at(time));
    std::vector<int32_t> times;
    for (const GPSPoint& point : core->GetOpenPathPoints())
        times.push_back(point.time);
    EXPECT_EQ(times, (std::vector<int32_t>{0, 10, 5, 5, 20, 30}));
}

TEST_F(ScriptedDownloadTest, AFailedCommandSendReportsProgressAndTheNextCallFails)
{
    // One write fails, the one carrying the command. The call that made it still answers 1 with
    // zero progress; the next one spends at least a second of test time without an answer before
    // it gives -1.
    device->writeFailures = 1;
    cppstring status;
    int32_t done = -1, total = -1;
    EXPECT_EQ(core->GetTrackData(&status, &done, &total), 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(status, L"Receiving tracks: 0 to come");
    const int64_t before = clock.Milliseconds();
    EXPECT_EQ(core->GetTrackData(&status, &done, &total), -1);
    EXPECT_GE(clock.Milliseconds() - before, 1000);
}

TEST_F(ScriptedDownloadTest, ProbeOnASerialLineAbortsAndDrainsWithinItsBound)
{
    // The count, then packets that keep coming every 100 ms.
    QueuePackets({{27, Count(300)}});
    // Ten seconds of packets, so the receiver never falls quiet by itself within the probe.
    // Draining until silence alone would run far past the 2200 ms allowed below.
    for (int i = 0; i < 100; ++i)
    {
        Gap(100);
        Queue(Frame(35, D108(0, 0, 0, "W")));
    }
    const int64_t start = clock.Milliseconds();
    // The probe answers 0 when there are records, 1 when there are none and -1 when it fails.
    EXPECT_EQ(core->ProbeRecordCount(7), 0);
    EXPECT_LE(clock.Milliseconds() - start, 2200);
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{7, 0}));
    // A count of 0: no abort.
    device->written.clear();
    // Drops the many packets the first probe left unread, which would otherwise come before the
    // new count.
    device->reads.clear();
    QueuePackets({{27, Count(0)}, {12, {6, 0}}});
    EXPECT_EQ(core->ProbeRecordCount(6), 1);
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{6}));
    // Anything but a count first fails.
    device->reads.clear();
    QueuePackets({{35, D108(0, 0, 0, "W")}});
    EXPECT_EQ(core->ProbeRecordCount(7), -1);
}
