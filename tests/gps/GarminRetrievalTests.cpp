// The GPS source connected to the simulated Garmin receiver on USB, as the
// coordinator connects it, offering and retrieving what the receiver
// stores: its remote-retrieval name, the progress window and the choice,
// and the run handed back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/gps/GUSBGarminDevice.h"
#include "platform/Serial/SerialSimulation.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"
#include "tests/gps/GPSSourceTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace gps_retrieval_tests
{
using gps_source_support::GPSSourceTest;
using Stored = SimulatedGarminReceiver::StoredPoint;

Stored At(const std::string& name, double latitude, double longitude, double altitude, uint32_t time = 0xFFFFFFFF)
{
    Stored point;
    point.name = name;
    point.latitude = latitude;
    point.longitude = longitude;
    point.altitude = altitude;
    point.time = time;
    return point;
}

// A GPS source on a receiver on USB, retrieving with the choice scripted.
class RetrievalOnUSB : public GPSSourceTest
{
protected:
    ~RetrievalOnUSB() override { EndSources(); }
    // The sources close their devices while the driver is still there:
    // called by each fixture that holds a driver, before it goes.
    void EndSources()
    {
        SetGPSGarminRetrieveDialogEditor(nullptr);
        if (fSource != nullptr)
            fSource->MBLStopLiveReadouts();
        fSource = nullptr;
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        ClearPendingMessages();
        DeleteAllPendingMessages();
    }
    // A source on the receiver "GarminUSB0", connected by the coordinator.
    void ConnectSource()
    {
        const GPortRef port(2, L"GarminUSB0", L"GarminUSB0", 0, 0);
        const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
        fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
        ASSERT_NE(fSource, nullptr);
        ASSERT_EQ(Coordinator()->ConnectMBLSource(id), 0);
        fSource->MBLStopLiveReadouts();
        DeleteAllPendingMessages();
    }
    // The retrieval with the choice made by the editor; the choice offered
    // goes to `offered`.
    std::vector<RemoteRunData> Retrieve(std::function<void(GPSRemoteDataChoice*)> editor, cppstring* status,
                                        GPSRemoteDataChoice* offered, std::vector<GShownDialog>* shown)
    {
        std::vector<RemoteRunData> runs;
        ScriptedDialogs dialogs;
        SetGPSGarminRetrieveDialogEditor([editor, offered](GPSRemoteDataChoice* choice) {
            *offered = *choice;
            editor(choice);
        });
        fSource->DoRetrieveRemoteData(&runs, status);
        *shown = dialogs.Shown();
        return runs;
    }

    WorkerPacedClock fClock{int64_t(1000) * 1000000};
};

class GarminRetrieval : public RetrievalOnUSB
{
protected:
    void Connect(const SimulatedGarminReceiver::Settings& settings)
    {
        ASSERT_TRUE(fUSB.AddDevice("GarminUSB0", settings));
        ConnectSource();
    }
    ~GarminRetrieval() override { EndSources(); }
    // The retrieval of the chosen items of one kind.
    std::vector<RemoteRunData> RetrieveChosen(int32_t dataType, const std::vector<uint32_t>& indices)
    {
        cppstring status;
        GPSRemoteDataChoice offered;
        std::vector<GShownDialog> shown;
        return Retrieve(
            [dataType, indices](GPSRemoteDataChoice* choice) {
                choice->dataType = dataType;
                choice->selectedIndices = indices;
            },
            &status, &offered, &shown);
    }
    SimulatedGarminUSBDriver fUSB;
};

SimulatedGarminReceiver::Settings Stocked()
{
    SimulatedGarminReceiver::Settings settings;
    for (int i = 1; i <= 12; ++i)
        settings.waypoints.push_back(At("WP" + std::to_string(i), 47 + i * 0.01, 8 + i * 0.01, 400 + i));
    settings.routes = {{"LOOP", {At("A", 47.1, 8.1, 400), At("B", 47.2, 8.2, 410)}}};
    settings.tracks = {{"UNTIMED", {At("", 46, 7, 300), At("", 46.1, 7.1, 310)}},
                       {"MORNING", {At("", 47.0, 8.0, 500, 1000000000), At("", 47.001, 8.002, 505, 1000000060),
                                    At("", 47.002, 8.004, 510, 1000000120)}}};
    return settings;
}

TEST_F(GarminRetrieval, TheReceiverOffersItsStoredDataAndAChosenTimedTrackBecomesARun)
{
    Connect(Stocked());
    std::vector<cppstring> ports, names;
    std::vector<int32_t> kinds;
    std::vector<uint32_t> ids;
    GMBLGPSGarminSource::GetRemoteRetrievalNames(false, &ports, &kinds, &names, &ids);
    ASSERT_EQ(ids, (std::vector<uint32_t>{fSource->GetID()}));

    cppstring status;
    GPSRemoteDataChoice offered;
    std::vector<GShownDialog> shown;
    const std::vector<RemoteRunData> runs = Retrieve(
        [](GPSRemoteDataChoice* choice) {
            choice->dataType = 2;
            choice->selectedIndices = {1};
        },
        &status, &offered, &shown);
    EXPECT_EQ(offered.waypointNames.size(), 12u);
    EXPECT_EQ(offered.waypointNames[11], L"WP12");
    EXPECT_EQ(offered.routeNames, (std::vector<cppstring>{L"LOOP"}));
    EXPECT_EQ(offered.trackNames, (std::vector<cppstring>{L"UNTIMED", L"MORNING"}));
    ASSERT_EQ(runs.size(), 1u);
    const RemoteRunData& run = runs[0];
    // Time, latitude, longitude and altitude; the track's start in Unix seconds.
    ASSERT_EQ(run.columns.size(), 4u);
    EXPECT_TRUE(run.columns[0].isTime);
    EXPECT_EQ(run.startTime, 1000000000 + 631065600);
    ASSERT_EQ(run.values.size(), 4u);
    EXPECT_EQ(run.values[0], (std::vector<double>{0, 60, 120}));
    EXPECT_NEAR(run.values[1][2], 47.002, 1e-7);
    EXPECT_NEAR(run.values[2][2], 8.004, 1e-7);
    EXPECT_DOUBLE_EQ(run.values[3][1], 505);
    // The receiver streams positions again afterwards.
    EXPECT_TRUE(fUSB.Receiver("GarminUSB0")->Streaming());
}

TEST_F(GarminRetrieval, ChosenWaypointsBecomeARunNumberedByTheirPlaces)
{
    Connect(Stocked());
    const std::vector<RemoteRunData> runs = RetrieveChosen(0, {0, 4, 11});
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].values.size(), 4u);
    EXPECT_EQ(runs[0].values[0], (std::vector<double>{1, 5, 12}));
    EXPECT_NEAR(runs[0].values[1][1], 47.05, 1e-7);
    EXPECT_EQ(runs[0].startTime, 0);
}

// A track longer than one call's bulk reads: the receiver queues all its
// packets after one notice, and every point comes.
TEST_F(GarminRetrieval, ALongTrackComesWholeOverTheUSBPipes)
{
    constexpr int kPoints = 300;
    SimulatedGarminReceiver::Settings settings;
    SimulatedGarminReceiver::StoredPath track;
    track.name = "LONG";
    for (int i = 0; i < kPoints; ++i)
        track.points.push_back(At("", 47.0 + i * 1e-4, 8.0, 400.0 + i, 1000000000 + uint32_t(i)));
    settings.tracks = {track};
    Connect(settings);
    const std::vector<RemoteRunData> runs = RetrieveChosen(2, {0});
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].values.size(), 4u);
    ASSERT_EQ(runs[0].values[0].size(), size_t(kPoints));
    EXPECT_EQ(runs[0].values[0].back(), double(kPoints - 1));
    EXPECT_NEAR(runs[0].values[1].back(), 47.0 + (kPoints - 1) * 1e-4, 1e-7);
    EXPECT_DOUBLE_EQ(runs[0].values[3].back(), 400.0 + (kPoints - 1));
}

TEST_F(GarminRetrieval, AReceiverStoringNothingIsNotOffered)
{
    Connect(SimulatedGarminReceiver::Settings());
    std::vector<cppstring> ports, names;
    std::vector<int32_t> kinds;
    std::vector<uint32_t> ids;
    GMBLGPSGarminSource::GetRemoteRetrievalNames(false, &ports, &kinds, &names, &ids);
    EXPECT_TRUE(ids.empty());
    // It was asked for waypoints, then tracks, and streams again.
    const std::vector<int> commands = fUSB.Receiver("GarminUSB0")->ReceivedCommands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(std::vector<int>(commands.end() - 3, commands.end()), (std::vector<int>{7, 6, 49}));
}

// The example device file of the stored data, as the program reads it.
class ExampleFileRetrieval : public RetrievalOnUSB
{
protected:
    ~ExampleFileRetrieval() override { EndSources(); }
    SerialSimulation fSimulation{TestSourceFolder() + "tests/support/devices/gps-stored-data.txt"};
};

TEST_F(ExampleFileRetrieval, TheMorningTrackOfTheExampleBecomesATimedRun)
{
    ConnectSource();
    ASSERT_TRUE(fSource->IsConnected());
    cppstring status;
    GPSRemoteDataChoice offered;
    std::vector<GShownDialog> shown;
    const std::vector<RemoteRunData> runs = Retrieve(
        [](GPSRemoteDataChoice* choice) {
            choice->dataType = 2;
            choice->selectedIndices = {0};
        },
        &status, &offered, &shown);
    EXPECT_EQ(offered.waypointNames.size(), 12u);
    EXPECT_EQ(offered.routeNames, (std::vector<cppstring>{L"FIELD"}));
    EXPECT_EQ(offered.trackNames, (std::vector<cppstring>{L"MORNING", L"UNTIMED"}));
    ASSERT_EQ(runs.size(), 1u);
    // 2024-05-14 09:00:00 UTC, a point every 30 s.
    EXPECT_EQ(runs[0].startTime, 1715677200);
    ASSERT_EQ(runs[0].values.size(), 4u);
    ASSERT_EQ(runs[0].values[0].size(), 20u);
    EXPECT_EQ(runs[0].values[0].back(), 570);
    EXPECT_NEAR(runs[0].values[1][0], 47.3772, 1e-6);
}
}

namespace gps_retrieval_tests
{
// After the probe for stored data the receiver streams its position again.
TEST_F(ExampleFileRetrieval, LivePositionsComeAgainAfterTheProbeForStoredData)
{
    ConnectSource();
    ASSERT_TRUE(fSource->IsConnected());
    // Streaming, as live readouts leave it, with records waiting.
    fSource->StartGPSLiveReadouts();
    OSSleepMilliseconds(2500);
    fSource->CheckRemoteDataAvailable();
    EXPECT_TRUE(fSource->remoteDataAvailable);
    // The person takes a while to answer the prompt.
    OSSleepMilliseconds(10000);
    double position[3] = {0, 0, 0};
    int32_t result = -2;
    for (int pass = 0; pass < 6 && result != 0; ++pass)
    {
        OSSleepMilliseconds(500);
        result = fSource->UpdateLocation(position, pass == 0);
    }
    EXPECT_EQ(result, 0);
    EXPECT_NEAR(position[0], 47.3769, 1e-6);
    EXPECT_NEAR(position[1], 8.5417, 1e-6);
}
}
