// A GPS source connected by the coordinator to a simulated NMEA talker on a
// serial port: the connection test falls back from Garmin to NMEA, live
// positions, the route download through the retrieval, and the talker's
// faults, on the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSCoreNMEA.h"
#include "platform/Serial/SimulatedNMEATalker.h"
#include "tests/gps/GPSSourceTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"

using namespace gps_source_support;

namespace
{
// Each test plugs a talker into the simulated port, has the server make a source on it and
// connects through the coordinator, so the whole path from the port to the core takes part.
class NMEATalker : public GPSSourceTest
{
protected:
    // The editor set by Retrieve may hold references to a test's local variables, so it is removed
    // before anything else can call it.
    ~NMEATalker() override { SetGPSGarminRetrieveDialogEditor(nullptr); }

    // The talker on the port and a source on it made by the source server.
    void PlugAndMakeSource(const SimulatedNMEATalker::Settings& settings)
    {
        fTalker = std::make_shared<SimulatedNMEATalker>(settings, WorkerPacedClock::NowMs());
        // The port has to exist before the source is made on it. The server returns only an ID,
        // and the coordinator turns it into the source object.
        ASSERT_TRUE(fDriver.AddPort("/dev/ttySIM0", fTalker));
        const GPortRef port(0, kPort, kPort, 0, 0);
        fID = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
        fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(fID, false));
        ASSERT_NE(fSource, nullptr);
    }
    // The signs are mixed on purpose: the position and C lie west, D lies south. A hemisphere lost
    // on the way would therefore show.
    static SimulatedNMEATalker::Settings Walk()
    {
        SimulatedNMEATalker::Settings settings;
        settings.latitude = 47.3769;
        settings.longitude = -8.5417;
        settings.altitude = 450;
        settings.routeName = "WALK";
        settings.routePoints = {{"A", 47.1, 8.1}, {"B", 47.2, 8.2}, {"C", 47.3, -8.3}, {"D", -47.4, 8.4}};
        return settings;
    }
    std::vector<RemoteRunData> Retrieve(cppstring* status, std::function<void(GPSRemoteDataChoice*)> editor)
    {
        std::vector<RemoteRunData> runs;
        // Lives until the end of the function, so the scripted dialogs are in place for the whole
        // retrieval.
        ScriptedDialogs dialogs;
        SetGPSGarminRetrieveDialogEditor(std::move(editor));
        fSource->DoRetrieveRemoteData(&runs, status);
        return runs;
    }
    // Null when the connection ended with a core of another kind, which the tests check before
    // using it.
    GMBLGPSCoreNMEA* Core() const { return dynamic_cast<GMBLGPSCoreNMEA*>(fSource->GPSCore()); }
    static std::vector<cppstring> Names(const std::vector<GPSPoint>& points)
    {
        std::vector<cppstring> names;
        for (const GPSPoint& point : points)
            names.push_back(point.name);
        return names;
    }

    WorkerPacedClock fClock{int64_t(1000) * 1000000};
    std::shared_ptr<SimulatedNMEATalker> fTalker;
    uint32_t fID = 0;
};

TEST_F(NMEATalker, ATalkerConnectsAfterTheGarminTestFailsAndReadsLive)
{
    PlugAndMakeSource(Walk());
    ASSERT_EQ(Coordinator()->ConnectMBLSource(fID), 0);
    ASSERT_NE(Core(), nullptr) << typeid(*fSource->GPSCore()).name();
    EXPECT_EQ(fSource->versionNumber, 10.0);
    EXPECT_EQ(fSource->GetReceiverDescription(), L"NMEA GPS receiver");
    // The port is left at the talker's speed after the fallback; a receiver that connects as
    // Garmin leaves it at 9600.
    EXPECT_EQ(fDriver.SetUp("/dev/ttySIM0").baudRate, 4800);
    EXPECT_NE(fSource->GetCollectHandler(), nullptr);
    // The connection has started live readouts, which are stopped so that the explicit read below
    // does not compete with them for sentences.
    fSource->MBLStopLiveReadouts();
    double position[3] = {0, 0, 0};
    EXPECT_EQ(fSource->UpdateLocation(position, true), 0);
    EXPECT_NEAR(position[0], 47.3769, 1e-4);
    EXPECT_NEAR(position[1], -8.5417, 1e-4);
    EXPECT_NEAR(position[2], 450, 0.05);
    EXPECT_EQ(fSource->GetMinimumSamplePeriod(), 2.0);
}

TEST_F(NMEATalker, TheRouteIsRetrievedWithItsWaypointsInTheCoresOrder)
{
    SimulatedNMEATalker::Settings settings = Walk();
    // A and B, then the route, then C and D.
    settings.order = {0, 1, -1, 2, 3};
    settings.routeTag = "GPR00";
    PlugAndMakeSource(settings);
    ASSERT_EQ(Coordinator()->ConnectMBLSource(fID), 0);
    fSource->MBLStopLiveReadouts();
    fSource->CheckRemoteDataAvailable();
    EXPECT_TRUE(fSource->IsRemoteDataAvailable());
    GPSRemoteDataChoice offered;
    cppstring status;
    const std::vector<RemoteRunData> runs = Retrieve(&status, [&offered](GPSRemoteDataChoice* choice) {
        // The offer is copied before the choice is changed, so the checks below see what the
        // retrieval put forward and not the selection made here.
        offered = *choice;
        choice->dataType = 0;
        choice->selectedIndices = {0, 1, 2, 3};
    });
    EXPECT_EQ(offered.waypointNames, (std::vector<cppstring>{L"C", L"D", L"A", L"B"}));
    EXPECT_EQ(offered.routeNames, (std::vector<cppstring>{L"WALK"}));
    EXPECT_TRUE(offered.trackNames.empty());
    ASSERT_EQ(runs.size(), 1u);
    // The second and third columns hold latitude and longitude. Rows follow the offered order, so
    // row 0 is C at 47.3, -8.3 and row 1 is D at -47.4.
    ASSERT_EQ(runs[0].values.size(), 4u);
    EXPECT_NEAR(runs[0].values[1][0], 47.3, 1e-6);
    EXPECT_NEAR(runs[0].values[2][0], -8.3, 1e-6);
    EXPECT_NEAR(runs[0].values[1][1], -47.4, 1e-6);
    ASSERT_EQ(Core()->GetRoutes().size(), 1u);
    EXPECT_EQ(Names(Core()->GetRoutes()[0].points), (std::vector<cppstring>{L"C", L"D", L"A", L"B"}));
}

// Every row starts from the same walk and changes only its fault. The last three columns are used
// only where the connection succeeds.
TEST_F(NMEATalker, FaultsByTable)
{
    struct Case
    {
        const char* name;
        std::function<void(SimulatedNMEATalker::Settings*)> fault;
        int32_t connect;           // the connection's result: 0 or not 0
        bool validPosition;
        double latitudeSign;       // of the position read after connecting
        int32_t download;          // GetAllData's last answer
    };
    const Case cases[] = {
        // The second position sentence (after the route's five and the first
        // second's three) runs into the next.
        {"lost line feed", [](SimulatedNMEATalker::Settings* s) { s->lostLineFeed = 9; }, 0, true, 1, 0},
        // The route's only sentence is lost: the download fails in the end.
        {"route lost", [](SimulatedNMEATalker::Settings* s) { s->lostLineFeed = 1; }, 0, true, 1, -1},
        // A talker south of the equator sending lower-case letters.
        {"lower-case hemispheres",
         [](SimulatedNMEATalker::Settings* s) {
             s->lowercase = true;
             s->latitude = -47.3769;
         },
         0, true, -1, 0},
        {"no GGA", [](SimulatedNMEATalker::Settings* s) { s->noGGA = true; }, 0, false, 0, 0},
        {"surplus waypoints",
         [](SimulatedNMEATalker::Settings* s) {
             s->surplusWaypoints = 2;
             s->order = {0, 1, 2, 3, -1};
         },
         0, true, 1, -1},
        {"silence", [](SimulatedNMEATalker::Settings* s) { s->silentAfter = 0; }, -1, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulatedNMEATalker::Settings settings = Walk();
        c.fault(&settings);
        PlugAndMakeSource(settings);
        const int64_t start = WorkerPacedClock::NowMs();
        int32_t connected = 0;
        // A faulty talker must lead to an ordinary error result, never to an assertion.
        EXPECT_FALSE(EndsInAssertion([&] { connected = Coordinator()->ConnectMBLSource(fID); }));
        if (c.connect != 0)
        {
            EXPECT_NE(connected, 0);
            // The exact type is compared because a dynamic_cast would also accept the derived
            // Garmin and NMEA cores. After a failed connection the source is back on the plain
            // one.
            EXPECT_EQ(typeid(*fSource->GPSCore()), typeid(GMBLGPSCore));
            // The Garmin test, then the NMEA test's first wait and its eleven wake-ups.
            EXPECT_GE(fTalker->WakeUps(), 12);
        }
        else
        {
            ASSERT_EQ(connected, 0);
            ASSERT_NE(Core(), nullptr);
            // Within the Garmin test's waits and the NMEA test's bounds.
            EXPECT_LT(WorkerPacedClock::NowMs() - start, 20000);
            fSource->MBLStopLiveReadouts();
            EXPECT_EQ(Core()->IsPositionValid(), c.validPosition);
            if (c.latitudeSign != 0)
            {
                // Multiplying by the expected sign lets one bound serve both hemispheres: -47.3769
                // * -1 = 47.3769, which is above 47, while a lost sign would give a negative
                // number.
                EXPECT_GT(Core()->GetLatitude() * c.latitudeSign, 47);
                EXPECT_NEAR(Core()->GetLongitude(), settings.longitude, 1e-4);
            }
            else
            {
                EXPECT_TRUE(std::isnan(Core()->GetLatitude()));
            }
            int32_t answer = 1;
            EXPECT_FALSE(EndsInAssertion([&] {
                Core()->BeginRetrieval();
                // An answer of 1 means that more is to come. The step limit turns a download that
                // never ends into a failed check instead of a hang.
                for (int step = 0; step < 10000 && answer == 1; ++step)
                {
                    cppstring status;
                    int32_t done = 0, total = 0;
                    answer = Core()->GetAllData(&status, &done, &total);
                }
            }));
            EXPECT_EQ(answer, c.download);
            if (c.download == 0)
            {
                // By default the route comes first, so the places follow its own order, unlike the
                // test above where C and D lead.
                EXPECT_EQ(Names(Core()->GetWaypoints()), (std::vector<cppstring>{L"A", L"B", L"C", L"D"}));
            }
        }
        // The next row plugs a new talker into the same port name, so everything from this one
        // goes first: the sensors, the sources, the pointer to the deleted source, the pending
        // messages and at last the port.
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        fSource = nullptr;
        DeleteAllPendingMessages();
        fDriver.Unplug("/dev/ttySIM0");
    }
}

TEST_F(NMEATalker, AGarminReceiverStillConnectsAsGarmin)
{
    // Plugs in the base fixture's receiver instead of a talker. The Garmin test is the first one
    // tried, so success there must keep the NMEA fallback from taking over.
    Plug();
    const GPortRef port(0, kPort, kPort, 0, 0);
    const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
    fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(fSource, nullptr);
    ASSERT_EQ(Coordinator()->ConnectMBLSource(id), 0);
    EXPECT_NE(dynamic_cast<GMBLGPSCoreGarmin*>(fSource->GPSCore()), nullptr);
    EXPECT_EQ(fDriver.SetUp("/dev/ttySIM0").baudRate, 9600);
}
}
