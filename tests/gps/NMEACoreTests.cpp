// The NMEA core over a scripted device on the test clock: sentence reading,
// splitting and dispatch, the position sentence, the route download and the
// silence rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/gps/GMBLGPSCoreNMEA.h"
#include "tests/gps/GarminCoreSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"

using namespace garmintest;

namespace
{
// Degrees and minutes run together: 4916.45 is 49 + 16.45 / 60 = 49.274167 degrees north, and
// 12311.12 W is -(123 + 11.12 / 60) = -123.185333. The altitude is 100.5.
const char kGGA[] = "$GPGGA,123519,4916.45,N,12311.12,W,1,08,0.9,100.5,M,46.9,M,,*47\r\n";

// Members are destroyed in reverse order, so the source goes before the clock its device was
// given, and the brain goes last.
class NMEACoreTest : public ::testing::Test
{
protected:
    // The device is set on the source and opened before the core is made, so each test starts with
    // an open link that has delivered nothing yet.
    NMEACoreTest()
    {
        device = new ScriptedDevice(GPortRef(0, L"/dev/scripted", L"Scripted", 0, 0), clock.Clock());
        source.SetDevice(device);
        EXPECT_EQ(device->Open(nullptr), 0);
        core = new GMBLGPSCoreNMEA(&source);
        source.SetGPSCore(core);
    }
    // This body runs while the source and the clock still exist. It puts a plain core in place of
    // the NMEA one first and then clears the messages still pending, so that none is carried into
    // the next test.
    ~NMEACoreTest() override
    {
        source.SetGPSCore(new GMBLGPSCore(&source));
        DeleteAllPendingMessages();
    }
    // Bytes that arrive together: the device reports them all available.
    void Queue(const std::string& bytes) { device->QueueRead(bytes); }
    // The progress text of that kind with that number.
    cppstring Progress(const wchar_t* kindKey, uint32_t number)
    {
        // The core composes the text itself, so a test compares against its wording for the same
        // key and number and does not depend on the string table's language.
        cppstring text;
        core->SetGetDataStatusMessage(&text, GetStringByKey(kindKey), number);
        return text;
    }
    std::vector<cppstring> Names(const std::vector<GPSPoint>& points)
    {
        std::vector<cppstring> names;
        for (const GPSPoint& point : points)
            names.push_back(point.name);
        return names;
    }

    ScopedAppBrain brain;
    SleepingClock clock;
    TestGPSSource source;
    ScriptedDevice* device;
    GMBLGPSCoreNMEA* core;
};

// Every row gets a core of its own, so the counts start at zero and a position left by one row
// cannot make the next one pass.
TEST_F(NMEACoreTest, PositionSentencesByTable)
{
    const double nan = std::nan("");
    struct Case
    {
        const char* sentence;
        bool accepted;   // a well-formed position sentence
        double latitude, longitude, altitude;
        // Position sentences counted: 0 for a refused one and also for the accepted one that is
        // too short to hold a position.
        uint32_t counted;
    };
    const Case cases[] = {
        {kGGA, true, 49.0 + 16.45 / 60, -(123.0 + 11.12 / 60), 100.5, 1},
        // The checksum is not verified.
        {"$GPGGA,123519,4916.45,N,12311.12,W,1,08,0.9,100.5,M,46.9,M,,*ZZ\r\n", true, 49.0 + 16.45 / 60,
         -(123.0 + 11.12 / 60), 100.5, 1},
        // No altitude: the whole position is cleared.
        {"$GPGGA,123519,4916.45,N,12311.12,W,1,08,0.9,,M,46.9,M,,*47\r\n", true, nan, nan, nan, 1},
        // Hemispheres in lower case read as in capitals.
        {"$GPGGA,123519,4916.45,s,12311.12,w,1,08,0.9,100.5,M,46.9,M,,*47\r\n", true, -(49.0 + 16.45 / 60),
         -(123.0 + 11.12 / 60), 100.5, 1},
        {"$GPGGA,123519,4916.45,n,00811.12,e,1,08,0.9,-3,M,46.9,M,,*47\r\n", true, 49.0 + 16.45 / 60,
         8.0 + 11.12 / 60, -3, 1},
        {"$GPGGA,123519,4916.45,S,00811.12,E,1,08,0.9,-3,M,46.9,M,,*47\r\n", true, -(49.0 + 16.45 / 60),
         8.0 + 11.12 / 60, -3, 1},
        // Any other letter, a letter of the other axis or more than one
        // letter: the sentence is refused and the position unknown.
        {"$GPGGA,123519,4916.45,X,12311.12,W,1,08,0.9,100.5,M,46.9,M,,*47\r\n", false, nan, nan, nan, 0},
        {"$GPGGA,123519,4916.45,S,12311.12,q,1,08,0.9,100.5,M,46.9,M,,*47\r\n", false, nan, nan, nan, 0},
        {"$GPGGA,123519,4916.45,E,12311.12,N,1,08,0.9,100.5,M,46.9,M,,*47\r\n", false, nan, nan, nan, 0},
        {"$GPGGA,123519,4916.45,SS,12311.12,W,1,08,0.9,100.5,M,46.9,M,,*47\r\n", false, nan, nan, nan, 0},
        {"$GPGGA,123519,4916.45,\xc3\x9f,12311.12,W,1,08,0.9,100.5,M,46.9,M,,*47\r\n", false, nan, nan, nan, 0},
        // Nine fields: nothing changes and nothing is counted.
        {"$GPGGA,123519,4916.45,N,12311.12,W,1,08,0.9\r\n", true, nan, nan, nan, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sentence);
        auto* fresh = new GMBLGPSCoreNMEA(&source);
        source.SetGPSCore(fresh);
        // Starts as the opposite of the expected answer, so the check fails if the call leaves it
        // unwritten.
        bool isPosition = !c.accepted;
        EXPECT_EQ(fresh->ProcessNMEASentence(c.sentence, &isPosition), c.accepted);
        EXPECT_EQ(isPosition, c.accepted);
        // Validity follows the acceptance of the sentence, not the presence of coordinates: the
        // rows without an altitude and with nine fields are valid here while all three values are
        // NaN.
        EXPECT_EQ(fresh->IsPositionValid(), c.accepted);
        EXPECT_EQ(fresh->GetPositionSentenceCount(), c.counted);
        // A fix needs coordinates as well as a counted sentence. The row without an altitude
        // raises the sentence count to 1 and leaves the fix count at 0.
        EXPECT_EQ(fresh->GetFixCount(), c.counted == 1 && !std::isnan(c.latitude) ? 1u : 0u);
        const double got[] = {fresh->GetLatitude(), fresh->GetLongitude(), fresh->GetAltitude()};
        const double want[] = {c.latitude, c.longitude, c.altitude};
        for (int i = 0; i < 3; ++i)
        {
            // NaN differs from everything, itself included, so EXPECT_NEAR could never confirm an
            // unknown value.
            if (std::isnan(want[i]))
                EXPECT_TRUE(std::isnan(got[i])) << i;
            else
                EXPECT_NEAR(got[i], want[i], 1e-9) << i;
        }
    }
    // The fixture's core was replaced in the source by the first row, so the old pointer is
    // cleared and must not be used after this.
    core = nullptr;
}

TEST_F(NMEACoreTest, SplittingRejectsBrokenSentencesAndKeepsAnUnstarredLineEnd)
{
    std::vector<cppstring> fields;
    // The star ends the last field, which cuts off the checksum and the line end together; the
    // empty field between two commas is kept, so later fields hold their positions.
    EXPECT_TRUE(GMBLGPSCoreNMEA::SplitNMEASentence("$GPXXX,a,,b*12\r\n", &fields));
    EXPECT_EQ(fields, (std::vector<cppstring>{L"$GPXXX", L"a", L"", L"b"}));
    EXPECT_TRUE(GMBLGPSCoreNMEA::SplitNMEASentence("$GPXXX,a\r\n", &fields));
    EXPECT_EQ(fields.back(), L"a\r\n");
    // In turn: no leading dollar sign, no line end, a second dollar sign inside, and nothing at
    // all. The fields are still filled from the split above when the first of these runs, so the
    // emptiness below shows that a failure clears them.
    for (const char* broken : {"GPXXX,a\r\n", "$GPXXX,a", "$GPGGA,12$GPGGA,1\r\n", ""})
    {
        EXPECT_FALSE(GMBLGPSCoreNMEA::SplitNMEASentence(broken, &fields)) << broken;
        EXPECT_TRUE(fields.empty());
    }
    // A waypoint sentence of six fields without "*" keeps CR LF in its name.
    EXPECT_TRUE(core->ProcessNMEAWaypoint("$GPWPL,4917.16,N,12310.64,W,003\r\n"));
    ASSERT_EQ(core->GetPendingWaypoints().size(), 1u);
    EXPECT_EQ(core->GetPendingWaypoints()[0].name, L"003\r\n");
    EXPECT_NEAR(core->GetPendingWaypoints()[0].latitude, 49.0 + 17.16 / 60, 1e-9);
    EXPECT_NEAR(core->GetPendingWaypoints()[0].longitude, -(123.0 + 10.64 / 60), 1e-9);
}

// A sentence whose hemisphere letter names no hemisphere leaves no earlier
// position standing and says why; a waypoint with one is counted without a
// position; the pass stops there and the next reads on.
TEST_F(NMEACoreTest, AHemisphereLetterOfNoHemisphereLeavesNoPosition)
{
    // The capture has to exist before the sentences are read, or the refusal's message would be
    // missed.
    TraceCapture traces;
    Queue(std::string(kGGA) + "$GPGGA,123520,4916.45,Z,12311.12,W,1,08,0.9,100.5,M,46.9,M,,*47\r\n" +
          "$GPGGA,123521,4916.45,s,12311.12,e,1,08,0.9,100.5,M,46.9,M,,*47\r\n");
    bool anyPosition = false;
    // The refused sentence is not counted and ends the pass, so only the first of the three is
    // reported and the third stays queued for the next call.
    EXPECT_EQ(core->ProcessAvailableSentences(&anyPosition), 1);
    EXPECT_FALSE(core->IsPositionValid());
    EXPECT_TRUE(std::isnan(core->GetLatitude()));
    EXPECT_TRUE(std::isnan(core->GetLongitude()));
    EXPECT_TRUE(std::isnan(core->GetAltitude()));
    // The refusal clears the position but not the history: the fix from the first sentence still
    // counts, and the third sentence makes it two.
    EXPECT_EQ(core->GetFixCount(), 1u);
    EXPECT_NE(traces.Text().find(L"hemisphere letters"), cppstring::npos) << traces.Text();
    EXPECT_EQ(core->ProcessAvailableSentences(&anyPosition), 1);
    EXPECT_NEAR(core->GetLatitude(), -(49.0 + 16.45 / 60), 1e-9);
    EXPECT_NEAR(core->GetLongitude(), 123.0 + 11.12 / 60, 1e-9);
    EXPECT_EQ(core->GetFixCount(), 2u);

    EXPECT_TRUE(core->ProcessNMEAWaypoint("$GPWPL,4917.16,n,12310.64,w,A*1\r\n"));
    // The letters are swapped between the axes. The waypoint is still taken and counted, because
    // its name can fill a place in the route, but both of its coordinates stay NaN.
    EXPECT_TRUE(core->ProcessNMEAWaypoint("$GPWPL,4917.16,W,12310.64,N,B*1\r\n"));
    ASSERT_EQ(core->GetPendingWaypoints().size(), 2u);
    EXPECT_NEAR(core->GetPendingWaypoints()[0].latitude, 49.0 + 17.16 / 60, 1e-9);
    EXPECT_NEAR(core->GetPendingWaypoints()[0].longitude, -(123.0 + 10.64 / 60), 1e-9);
    EXPECT_TRUE(std::isnan(core->GetPendingWaypoints()[1].latitude));
    EXPECT_TRUE(std::isnan(core->GetPendingWaypoints()[1].longitude));
    EXPECT_EQ(core->GetWaypointsReceived(), 2);
}

TEST_F(NMEACoreTest, APassSkipsOtherTagsAndStopsAtARejectedSentence)
{
    // Four sentences: an ignored tag, a position, one broken by a second dollar sign, and another
    // position that only a second pass may reach.
    Queue(std::string("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n") + kGGA +
          "$GPGGA,1235$GPGSV,1,1,0*1\r\n" + kGGA);
    bool anyPosition = false;
    // The RMC sentence is ignored and the pass goes on to the GGA; the
    // sentence with a second "$" ends the pass.
    EXPECT_EQ(core->ProcessAvailableSentences(&anyPosition), 2);
    // The returned count of 2 includes the ignored sentence, so it cannot tell whether a position
    // came; this flag does.
    EXPECT_TRUE(anyPosition);
    EXPECT_EQ(core->GetPositionSentenceCount(), 1u);
    EXPECT_EQ(core->ProcessAvailableSentences(&anyPosition), 1);
    EXPECT_EQ(core->GetPositionSentenceCount(), 2u);
    EXPECT_NEAR(core->GetLatitude(), 49.274166666, 1e-8);
}

TEST_F(NMEACoreTest, NoiseAndSentenceLengthLimits)
{
    // The 1001st byte since the last sentence ends the call and restarts the count.
    Queue(std::string(1001, 'x') + kGGA);
    std::string sentence;
    // A byte budget that the call reduces by what it consumed. It is far larger than the noise, so
    // the length limit ends the call and not the budget.
    int32_t remaining = 5000;
    EXPECT_FALSE(core->ReadOneNMEASentence(200, &sentence, &remaining));
    EXPECT_EQ(remaining, 5000 - 1001);
    EXPECT_EQ(core->GetReceiveCount(), 0u);
    // The noise is used up and the count restarted, so the sentence after it is read whole.
    EXPECT_TRUE(core->ReadOneNMEASentence(200, &sentence, &remaining));
    EXPECT_EQ(sentence, kGGA);

    struct Case
    {
        size_t length;
        bool delivered;
    };
    // The limit lies between these two lengths, counted with the dollar sign and the line end: 1 +
    // 997 + 2 = 1000 is delivered, and one byte more is not.
    for (const Case c : {Case{1000, true}, Case{1001, false}})
    {
        SCOPED_TRACE(c.length);
        // Without the reset, bytes counted for the previous sentence could add to this one and
        // move the limit.
        core->ResetReceiveState();
        const std::string longSentence = "$" + std::string(c.length - 3, 'A') + "\r\n";
        Queue(longSentence);
        remaining = int32_t(longSentence.size());
        bool got = false;
        // The budget equals the sentence's length, so the loop ends either with a delivery or when
        // every byte has been consumed without one.
        while (remaining > 0 && !got)
            got = core->ReadOneNMEASentence(200, &sentence, &remaining);
        EXPECT_EQ(got, c.delivered);
        if (got)
        {
            EXPECT_EQ(sentence, longSentence);
        }
        // Holds for both rows: an overlong sentence is abandoned and not left open for the next
        // bytes to extend.
        EXPECT_FALSE(core->IsInFrame());
    }
    EXPECT_EQ(device->GetTimeOut(), 2000u);
}

TEST_F(NMEACoreTest, ASentenceMayArriveOverSeveralPasses)
{
    // The first twenty bytes stop inside the latitude, after "4916.4". The part already read must
    // be kept between passes for the second half to complete it.
    Queue(std::string(kGGA).substr(0, 20));
    EXPECT_EQ(core->ProcessAvailableSentences(), 0);
    EXPECT_TRUE(core->IsInFrame());
    Queue(std::string(kGGA).substr(20));
    EXPECT_EQ(core->ProcessAvailableSentences(), 1);
    EXPECT_EQ(core->GetPositionSentenceCount(), 1u);
}

// GetWaypointData answers 1 while more is to come, 0 once the route and all its waypoints are in,
// and -1 on failure.
TEST_F(NMEACoreTest, WaypointsBeforeAndAfterTheRouteFillItsPlaces)
{
    Queue("$GPWPL,4917.16,N,12310.64,W,A*65\r\n$GPWPL,4918.16,N,12311.64,W,B*65\r\n"
          "$GPRTE,1,1,c,HOME,C,D,A,B*69\r\n");
    cppstring status;
    // Starting at -1 separates a count the call wrote from one it never touched.
    int32_t done = -1, total = -1;
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 1);
    EXPECT_TRUE(core->IsRouteComplete());
    // The route fixes the places and their order, and waypoints are matched to them by name. A and
    // B, which came first, move to the third and fourth places; C and D hold an empty name and a
    // NaN position until they arrive.
    EXPECT_EQ(Names(core->GetWaypoints()), (std::vector<cppstring>{L"", L"", L"A", L"B"}));
    EXPECT_TRUE(std::isnan(core->GetWaypoints()[0].latitude));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(total, 4);
    Queue("$GPWPL,4919.00,N,12312.00,W,C*65\r\n$GPWPL,4920.00,N,12313.00,W,D*65\r\n");
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 0);
    EXPECT_EQ(Names(core->GetWaypoints()), (std::vector<cppstring>{L"C", L"D", L"A", L"B"}));
    ASSERT_EQ(core->GetRoutes().size(), 1u);
    EXPECT_EQ(core->GetRoutes()[0].name, L"HOME");
    EXPECT_EQ(core->GetRoutes()[0].startTime, 0);
    EXPECT_EQ(Names(core->GetRoutes()[0].points), (std::vector<cppstring>{L"C", L"D", L"A", L"B"}));
    // The expected text is built by the core, so the check does not depend on its wording.
    cppstring allReceived;
    core->SetStatusDoneMessage(&allReceived, GetStringByKey(L"IDSX_GPS_WAYPOINTS"));
    EXPECT_EQ(status, allReceived);
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(core->GetTracks().empty());

    // Finished: later sentences change nothing; the answer stays 0 while
    // the last sentence is under 2 s old, then the link has failed.
    Queue("$GPWPL,4919.00,N,12312.00,W,E*65\r\n$GPRTE,1,1,c,OTHER,E*69\r\n");
    // 1900 ms is within the limit and 1900 + 200 = 2100 ms is beyond it. The two sentences queued
    // above do not renew the interval once the download is finished.
    clock.Advance(1900);
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 0);
    EXPECT_EQ(core->GetWaypointsReceived(), 4);
    clock.Advance(200);
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), -1);
    // What was downloaded stays available after the link has failed.
    EXPECT_EQ(core->GetWaypoints().size(), 4u);
    EXPECT_EQ(core->GetRoutes().size(), 1u);
}

TEST_F(NMEACoreTest, StatusBeforeTheRouteAndWhileWaypointsAreMissing)
{
    Queue("$GPWPL,4917.16,N,12310.64,W,A*65\r\n");
    cppstring status;
    int32_t done = -1, total = -1;
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 1);
    EXPECT_EQ(status, L"Receiving waypoints: 1 received before the route");
    EXPECT_EQ(done, 1);
    // The total is unknown until a route sentence names the waypoints, so it is reported as 0.
    EXPECT_EQ(total, 0);
    // Nothing new: status and counts untouched.
    status = L"kept";
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 1);
    EXPECT_EQ(status, L"kept");
    // GPR00 and GPROO are taken as route tags too, and the two messages together name A, B and C.
    // With A and B received, the counts are 2 of 3 and the status carries the one still missing.
    Queue("$GPR00,2,1,c,WALK,A,B*69\r\n$GPROO,2,2,c,WALK,C*69\r\n$GPWPL,4918.16,N,12311.64,W,B*65\r\n");
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 1);
    EXPECT_EQ(status, Progress(L"IDSX_GPS_WAYPOINTS", 1)) << "one waypoint to come";
    EXPECT_EQ(done, 2);
    EXPECT_EQ(total, 3);
}

TEST_F(NMEACoreTest, TheRouteIsBuiltWhenEveryWaypointCameBeforeItsLastSentence)
{
    // No waypoint follows the last route sentence here, so that sentence itself must complete the
    // download, within the same call.
    Queue("$GPRTE,2,1,c,LOOP,A*69\r\n$GPWPL,4917.16,N,12310.64,W,A*65\r\n"
          "$GPWPL,4918.16,N,12311.64,W,B*65\r\n$GPRTE,2,2,c,LOOP,B*69\r\n");
    cppstring status;
    int32_t done = -1, total = -1;
    EXPECT_EQ(core->GetWaypointData(&status, &done, &total), 0);
    EXPECT_TRUE(core->IsDownloadFinished());
    ASSERT_EQ(core->GetRoutes().size(), 1u);
    EXPECT_EQ(Names(core->GetRoutes()[0].points), (std::vector<cppstring>{L"A", L"B"}));
}

TEST_F(NMEACoreTest, ContradictingRouteSentencesAreIgnored)
{
    // A message number beyond its count, another route's identifier, counts
    // that are not numbers and an empty mode are all passed over.
    Queue("$GPRTE,2,1,c,WALK,A*69\r\n$GPRTE,2,3,c,WALK,X*69\r\n$GPRTE,2,2,c,OTHER,Y*69\r\n"
          "$GPRTE,two,2,c,WALK,Z*69\r\n$GPRTE,2,2,,WALK,Z*69\r\n");
    // All five are well-formed, so they are counted and the pass goes on; being ignored as route
    // data is not a rejection.
    EXPECT_EQ(core->ProcessAvailableSentences(), 5);
    EXPECT_EQ(core->GetRouteMessagesReceived(), 1u);
    EXPECT_EQ(core->GetRouteWaypointsExpected(), 1);
    // Message 2 of 2 never came in a usable form, so the route stays open with the single waypoint
    // of message 1.
    EXPECT_FALSE(core->IsRouteComplete());
    EXPECT_EQ(core->GetRouteName(), L"WALK");
}

TEST_F(NMEACoreTest, SurplusWaypointsFailTheDownloadWithoutAnAssertion)
{
    // Three waypoints arrive for a route of two, so one has no place to go.
    Queue("$GPWPL,4917.16,N,12310.64,W,A*65\r\n$GPWPL,4917.16,N,12310.64,W,B*65\r\n"
          "$GPWPL,4917.16,N,12310.64,W,C*65\r\n$GPRTE,1,1,c,WALK,A,B*69\r\n");
    int32_t result = 0;
    // The result is captured by reference, so the answer can be checked after the call has been
    // watched for an assertion.
    EXPECT_FALSE(EndsInAssertion([&] {
        cppstring status;
        int32_t done = 0, total = 0;
        result = core->GetWaypointData(&status, &done, &total);
    }));
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(core->IsDownloadFailed());
    EXPECT_TRUE(core->GetRoutes().empty());
    cppstring status;
    int32_t done = 0, total = 0;
    // The failure lasts: a later call through the overall download gives the same answer.
    EXPECT_EQ(core->GetAllData(&status, &done, &total), -1);
}

TEST_F(NMEACoreTest, RoutesAndTracksAreCompleteAtOnce)
{
    cppstring status;
    // Arbitrary values that must survive both calls: with no routes or tracks to fetch, only the
    // status is written.
    int32_t done = 7, total = 9;
    EXPECT_EQ(core->GetRouteData(&status, &done, &total), 0);
    EXPECT_EQ(status, Progress(L"IDSX_GPS_ROUTES", 0));
    EXPECT_EQ(core->GetTrackData(&status, &done, &total), 0);
    EXPECT_EQ(status, Progress(L"IDSX_GPS_TRACKS", 0));
    EXPECT_EQ(done, 7);
    EXPECT_EQ(total, 9);
}

TEST_F(NMEACoreTest, SilenceFailsTheLinkAtTwoSecondsAndIsReportedAfterTwoMore)
{
    Queue(kGGA);
    EXPECT_EQ(core->ProcessAvailableSentences(), 1);
    // The limit includes its end point: 1999 ms of silence still passes, and 2000 ms fails the
    // link.
    clock.Advance(1999);
    EXPECT_TRUE(core->CheckConnection());
    clock.Advance(1);
    EXPECT_FALSE(core->CheckConnection());
    EXPECT_TRUE(core->IsInSilence());
    // The second limit excludes its end point: 2000 ms after the silence was noticed nothing is
    // reported yet, and 1 ms later it is.
    clock.Advance(2000);
    EXPECT_FALSE(core->CheckConnection());
    EXPECT_FALSE(source.IsTroubleReported());
    clock.Advance(1);
    EXPECT_FALSE(core->CheckConnection());
    EXPECT_TRUE(source.IsTroubleReported());
    // A position read now reports no position but never a failure.
    double position[3] = {0, 0, 0};
    EXPECT_EQ(core->GetCurrentPosition(position, true), 1);
    // The last known latitude is still handed over, although the answer says that there is no new
    // position.
    EXPECT_NEAR(position[0], 49.274166666, 1e-8);
    // A sentence ends the silence.
    Queue(kGGA);
    EXPECT_EQ(core->GetCurrentPosition(position, false), 0);
    EXPECT_TRUE(core->CheckConnection());
    EXPECT_FALSE(core->IsInSilence());
}

TEST_F(NMEACoreTest, AClosedDeviceReadsNothing)
{
    Queue(kGGA);
    // The sentence is already queued, so the zero count below comes from the closed device and not
    // from a lack of data.
    device->Close();
    EXPECT_EQ(core->ProcessAvailableSentences(), 0);
    cppstring description;
    double version = 0;
    EXPECT_EQ(core->TestConnection(&description, &version), -1);
    EXPECT_EQ(core->GetPositionSentenceCount(), 0u);
}
}
