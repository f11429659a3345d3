// The protocol-neutral GPS core: the retrieval's steps across the three
// downloads, the progress texts, and a plain core's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>

#include "core/gps/GMBLGPSCore.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// A core whose downloads answer from a script: per kind the results of its
// calls in turn (0 once the script is used up), filling its list with the
// points given when a download begins.
class ScriptedDownloadCore : public GMBLGPSCore
{
public:
    ScriptedDownloadCore() : GMBLGPSCore(nullptr) {}

    int32_t GetWaypointData(cppstring* status, int32_t* done, int32_t* total) override
    {
        calls += "W";
        // The list is filled on the first call only. The flag is not reset between retrievals, so
        // a second retrieval on the same core gets no points from here.
        if (!waypointsBegun)
        {
            fWaypoints = waypointsToGive;
            waypointsBegun = true;
        }
        return Next(waypointResults, status, done, total);
    }
    int32_t GetRouteData(cppstring* status, int32_t* done, int32_t* total) override
    {
        calls += "R";
        return Next(routeResults, status, done, total);
    }
    int32_t GetTrackData(cppstring* status, int32_t* done, int32_t* total) override
    {
        calls += "T";
        return Next(trackResults, status, done, total);
    }

    // Writes the base class's position fields directly, so that a test can see whether a retrieval
    // clears them.
    void SetPosition(double lat, double lon, double alt)
    {
        fPositionValid = true;
        fLatitude = lat;
        fLongitude = lon;
        fAltitude = alt;
    }

    // Results are taken from the front: 1 asks to be called again, 0 means this download is
    // complete, -1 means it failed.
    std::deque<int32_t> waypointResults, routeResults, trackResults;
    std::vector<GPSPoint> waypointsToGive;
    bool waypointsBegun = false;
    // One letter for each download call, in order, which shows both the sequence and the repeats.
    std::string calls;

private:
    // The three outputs are written on every call, also when the script is used up, so callers
    // must pass valid pointers.
    static int32_t Next(std::deque<int32_t>& results, cppstring* status, int32_t* done, int32_t* total)
    {
        *status = L"step";
        *done = 1;
        *total = 2;
        if (results.empty())
            return 0;
        const int32_t result = results.front();
        results.pop_front();
        return result;
    }
};

// Steps a whole retrieval and returns the result of each GetAllData() call. The last entry is 0 or
// -1 unless maxSteps ran out; that limit keeps a core that answers 1 forever from hanging the
// test. EndRetrieval() is called after a failure too.
std::vector<int32_t> RunRetrieval(GMBLGPSCore& core, int32_t maxSteps = 20)
{
    std::vector<int32_t> results;
    cppstring status;
    int32_t done = 0, total = 0;
    core.BeginRetrieval();
    for (int32_t step = 0; step < maxSteps; ++step)
    {
        results.push_back(core.GetAllData(&status, &done, &total));
        if (results.back() != 1)
            break;
    }
    core.EndRetrieval();
    return results;
}
}

TEST(GPSCore, RetrievalWithEveryDownloadCompleteAtOnceStepsThroughTheThreeKinds)
{
    ScriptedDownloadCore core;
    core.SetPosition(1, 2, 3);
    // A finished download is not a finished retrieval: the 0 from the waypoints and the 0 from the
    // routes each come out as 1, and only the 0 from the tracks comes out as 0.
    EXPECT_EQ(RunRetrieval(core), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(core.calls, "WRT");
    EXPECT_TRUE(core.GetWaypoints().empty());
    EXPECT_TRUE(core.GetRoutes().empty());
    EXPECT_TRUE(core.GetTracks().empty());
    // A complete retrieval forgets the position.
    EXPECT_FALSE(core.IsPositionValid());
    EXPECT_TRUE(std::isnan(core.GetLatitude()));
    EXPECT_EQ(core.GetRetrievalPhase(), 0);
}

TEST(GPSCore, ADownloadCallingAgainKeepsItsPhase)
{
    ScriptedDownloadCore core;
    core.waypointResults = {1, 1};
    core.trackResults = {1};
    // Waypoints answer 1, 1, 0 and take three calls, routes take one, and tracks answer 1, 0 and
    // take two. That makes six steps, with 0 only at the last.
    EXPECT_EQ(RunRetrieval(core), (std::vector<int32_t>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(core.calls, "WWWRTT");
}

TEST(GPSCore, ARouteFailureKeepsTheWaypointsAndTheNextRetrievalStartsAgain)
{
    ScriptedDownloadCore core;
    GPSPoint point;
    point.name = L"Gate";
    point.latitude = 51.5;
    core.waypointsToGive = {point};
    core.routeResults = {-1};
    // The failure is passed on at once, so the tracks are not asked for in this run.
    EXPECT_EQ(RunRetrieval(core), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(core.GetRetrievalPhase(), 0);
    ASSERT_EQ(core.GetWaypoints().size(), 1u);
    EXPECT_EQ(core.GetWaypoints()[0].name, L"Gate");

    core.calls.clear();
    // The route script was used up by the failure, so this time the routes answer 0 and the
    // retrieval completes.
    EXPECT_EQ(RunRetrieval(core), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(core.calls, "WRT");
}

TEST(GPSCore, AFailureWithoutEndRetrievalStillRestartsWithWaypoints)
{
    ScriptedDownloadCore core;
    core.trackResults = {-1};
    cppstring status;
    int32_t done = 0, total = 0;
    core.BeginRetrieval();
    EXPECT_EQ(core.GetAllData(&status, &done, &total), 1);
    EXPECT_EQ(core.GetAllData(&status, &done, &total), 1);
    EXPECT_EQ(core.GetAllData(&status, &done, &total), -1);
    core.calls.clear();
    // Neither EndRetrieval() nor BeginRetrieval() was called after the -1, so the failing step
    // itself must have put the phase back to the start.
    EXPECT_EQ(core.GetAllData(&status, &done, &total), 1);
    EXPECT_EQ(core.calls, "W");
}

TEST(GPSCore, StatusTextsReplaceBothPlaceholders)
{
    GMBLGPSCore core(nullptr);
    cppstring status;
    const cppstring kind = S(L"IDSX_GPS_WAYPOINTS");
    // The expected text is built from the same string table, so the test holds whatever wording or
    // language the table has.
    const cppstring expected = ReplaceKeyPlaceholder(
        ReplaceKeyPlaceholder(S(L"IDSX_GPS_GET_DATA_STATUS"), L"IDSX_GPS_GET_DATA_STATUS_TYPE_SUB", kind),
        L"IDSX_GPS_GET_DATA_STATUS_NUMBER_SUB", L"0");
    {
        // The capture lasts only for this block; the message has to go to the trace as well as
        // into status.
        TraceCapture trace;
        core.SetGetDataStatusMessage(&status, kind, 0);
        EXPECT_NE(trace.Text().find(status), cppstring::npos);
    }
    EXPECT_EQ(status, expected);
    EXPECT_NE(status.find(kind), cppstring::npos);
    // Checks for the placeholders' own texts, since an unreplaced one would otherwise be shown to
    // the user.
    EXPECT_EQ(status.find(S(L"IDSX_GPS_GET_DATA_STATUS_TYPE_SUB")), cppstring::npos);
    EXPECT_EQ(status.find(S(L"IDSX_GPS_GET_DATA_STATUS_NUMBER_SUB")), cppstring::npos);

    // Unsigned: the largest number is not written negative.
    core.SetGetDataStatusMessage(&status, kind, 4294967295u);
    // This is 2^32 - 1, which a signed 32-bit conversion would print as -1.
    EXPECT_NE(status.find(L"4294967295"), cppstring::npos);

    core.SetStatusDoneMessage(&status, S(L"IDSX_GPS_TRACKS"));
    EXPECT_EQ(status, ReplaceKeyPlaceholder(S(L"IDSX_GPS_GET_DATA_DONE"), L"IDSX_GPS_GET_DATA_STATUS_TYPE_SUB",
                                            S(L"IDSX_GPS_TRACKS")));
}

TEST(GPSCore, StatusTextWithoutPlaceholdersIsUnchanged)
{
    // Replaces the texts for this test only, and has to be in place before the messages are built.
    // With no placeholder in them, the kind and the number 7 have nowhere to go and are dropped.
    ScopedStrings strings("IDSX_GPS_GET_DATA_STATUS \"Busy\"\nIDSX_GPS_GET_DATA_DONE \"Finished\"\n");
    ASSERT_TRUE(strings.IsRead());
    GMBLGPSCore core(nullptr);
    cppstring status;
    core.SetGetDataStatusMessage(&status, L"tracks", 7);
    EXPECT_EQ(status, L"Busy");
    core.SetStatusDoneMessage(&status, L"tracks");
    EXPECT_EQ(status, L"Finished");
}

TEST(GPSCore, PlainCoreReportsNoConnectionAndNoPosition)
{
    GMBLGPSCore core(nullptr);
    EXPECT_EQ(core.GetMinimumSamplePeriod(), 1.0);
    EXPECT_EQ(core.GetBaudRate(), 9600);
    cppstring description = L"kept";
    double version = 2.5;
    EXPECT_EQ(core.TestConnection(&description, &version), -1);
    double position[3] = {1, 2, 3};
    EXPECT_EQ(core.GetCurrentPosition(position, true), -1);
    // A refused poll leaves the caller's array as it was.
    EXPECT_EQ(position[0], 1);
    EXPECT_FALSE(core.CheckConnection());
    EXPECT_FALSE(core.CheckRemoteDataAvailable());
    EXPECT_FALSE(core.HasDetails());
    EXPECT_FALSE(core.IsPositionValid());
    // NaN compares unequal even to itself, so isnan is the only usable check here.
    EXPECT_TRUE(std::isnan(core.GetLatitude()) && std::isnan(core.GetLongitude()) && std::isnan(core.GetAltitude()));
    EXPECT_EQ(core.GetDeviceIO(), nullptr);
    EXPECT_EQ(core.GetReceiveCount(), 0u);
    EXPECT_FALSE(core.IsInFrame());
}

TEST(GPSCore, PlainCoreHasNoDownloadsOrDetails)
{
    GMBLGPSCore core(nullptr);
    cppstring status;
    int32_t done = 0, total = 0;
    // The base class has no downloads of its own; a core that offers retrieval overrides them, as
    // ScriptedDownloadCore does. Calling them on a plain core ends in an assertion, not in an
    // error code.
    EXPECT_TRUE(EndsInAssertion([&] { core.GetAllData(&status, &done, &total); }));
    EXPECT_TRUE(EndsInAssertion([&] { core.DisplayDetailsDlg(); }));
}

TEST(GPSCore, BeginRetrievalResetsAndMarksTheLinkAlive)
{
    ScopedClock clock(1000);
    ScriptedDownloadCore core;
    // One answer of 1 leaves the waypoints unfinished, so the phase is 1 when the second
    // BeginRetrieval() interrupts it.
    core.waypointResults = {1};
    cppstring status;
    int32_t done = 0, total = 0;
    core.BeginRetrieval();
    core.GetAllData(&status, &done, &total);
    EXPECT_EQ(core.GetRetrievalPhase(), 1);
    clock.SetSeconds(1010);
    core.BeginRetrieval();
    EXPECT_EQ(core.GetRetrievalPhase(), 0);
    EXPECT_EQ(core.GetTotalRecords(), 0);
    // The clock moves ten seconds before each call, so the stamp shows which call set it: 1010 for
    // BeginRetrieval() and 1020 for StartReadings().
    EXPECT_DOUBLE_EQ(core.GetLastActivityTime(), 1010.0);
    clock.SetSeconds(1020);
    core.StartReadings();
    EXPECT_DOUBLE_EQ(core.GetLastActivityTime(), 1020.0);
}
