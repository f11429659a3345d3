// The Garmin core's link over a scripted transport on the test clock: the
// connection test with its bounded waits, the PVT probe, position polls and
// the keep-alive check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/gps/GarminCoreSupport.h"
#include "tests/support/KelmoraTestSupport.h"

using namespace garmintest;

namespace
{
using LinkTest = ScriptedGarminTest;

// Each entry is a letter and a number, and the D entries after an A entry are the data types that
// go with it: A100 with D108 gives the waypoint type 108 that the connection test checks.
const std::vector<std::string> kArray = {"P000", "L001", "A010", "A100", "D108", "A201", "D202",
                                         "D108", "D210", "A301", "D310", "D301", "A800", "D800"};

// What a receiver answers to the product request: product data (255), then the protocol array
// (253). The version is in hundredths, so 320 reads as 3.2.
std::string Identification()
{
    return Frame(255, ProductData(320, "Trail Unit")) + Frame(253, ProtocolArray(kArray));
}

// A PVT record every second for that many seconds, beginning after the gap.
void StreamPVT(ScriptedDevice* device, int seconds, int32_t firstGapMs = 1000)
{
    // An empty read carries the time that passes before each record. The latitude grows by 0.001 a
    // record, so a test can tell which record was read last.
    for (int i = 0; i < seconds; ++i)
    {
        device->QueueRead(std::string(), i == 0 ? firstGapMs : 1000);
        device->QueueRead(Frame(51, PVTRecord(47 + i * 0.001, 8, 400, -50)));
    }
}
}

TEST_F(LinkTest, ConnectionTestIdentifiesProbesAndDrains)
{
    // The order is that of the connection test: request, product data, protocol array, then the
    // probe, which takes the first PVT record. The second record is there for the drain to remove.
    Queue(Identification());
    Queue(Frame(51, PVTRecord(47.25, 8.5, 430, -30)));
    Queue(Frame(51, PVTRecord(47.25, 8.5, 430, -30)));
    cppstring description;
    double version = 0;
    EXPECT_EQ(core->TestConnection(&description, &version), 0);
    EXPECT_EQ(description, L"Trail Unit");
    EXPECT_DOUBLE_EQ(version, 3.2);
    EXPECT_NE(core->GetDetailsText().find(L"A800,D800"), cppstring::npos);
    EXPECT_EQ(core->GetWaypointDataType(), 108);
    // The probe's record set the position; the probe stopped the stream.
    EXPECT_NEAR(core->GetLatitude(), 47.25, 1e-9);
    // 430 from the record plus its height of -30.
    EXPECT_DOUBLE_EQ(core->GetAltitude(), 400);
    EXPECT_FALSE(core->IsPVTStreaming());
    const std::vector<Sent> sent = SentPackets();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(sent[0], (Sent{254, {}}));
    EXPECT_EQ(sent[1], (Sent{6, {255, 0}}));
    EXPECT_EQ(sent[2], (Sent{6, {253, 0}}));
    // Command 49 starts the PVT stream and 50 stops it. The probe must send both, or the receiver
    // would go on streaming after the test.
    EXPECT_EQ(Commands(sent), (std::vector<int>{49, 50}));
    // The second PVT record is gone too. Left in place, it would be taken for the answer to a
    // later request.
    EXPECT_TRUE(device->reads.empty());
}

TEST_F(LinkTest, ConnectionTestFailures)
{
    struct FailCase
    {
        const char* name;
        std::string bytes;
    };
    // Each row stops identification at a different step. Product data has four bytes before its
    // description, so the three bytes here end inside the version.
    const std::vector<FailCase> cases = {
        {"silent", std::string()},
        {"NAK", Frame(21, {254, 0})},
        {"not product data", Frame(17, PositionRecord(1, 2))},
        {"product data too short", Frame(255, {130, 0, 1})},
        {"no protocol array", Frame(255, ProductData(320, "Trail Unit"))},
    };
    for (const FailCase& c : cases)
    {
        device->reads.clear();
        Queue(c.bytes);
        cppstring description;
        double version = -1;
        EXPECT_EQ(core->TestConnection(&description, &version), -1) << c.name;
    }
}

TEST_F(LinkTest, AReceiverThatNeverSendsItsProtocolArrayFailsWithinThreeSeconds)
{
    Queue(Frame(255, ProductData(320, "Trail Unit")));
    // An extended product data packet every half second, for ever as far as
    // the test goes.
    for (int i = 0; i < 40; ++i)
    {
        // Each packet comes well within a wait of its own. A time-out counted anew for every
        // packet would run for the whole 20 s queued here, so the wait for the array needs one
        // deadline over all packets.
        Gap(500);
        Queue(Frame(248, {1, 2, 3}));
    }
    const int64_t start = clock.Milliseconds();
    // Both results may be null when the caller wants just the outcome.
    EXPECT_EQ(core->TestConnection(nullptr, nullptr), -1);
    EXPECT_LE(clock.Milliseconds() - start, 4000);
    EXPECT_GE(clock.Milliseconds() - start, 3000);
}

TEST_F(LinkTest, TheDrainAfterIdentificationEndsWhilePacketsKeepComing)
{
    Queue(Identification());
    Queue(Frame(51, PVTRecord(47, 8, 400)));
    // The packets go on for 5 s, 50 ms apart. A drain that waited for silence would read them all,
    // so it must stop at a limit and leave some unread, as the last check shows.
    for (int i = 0; i < 100; ++i)
    {
        Gap(50);
        Queue(Frame(248, {1}));
    }
    const int64_t start = clock.Milliseconds();
    EXPECT_EQ(core->TestConnection(nullptr, nullptr), 0);
    EXPECT_LE(clock.Milliseconds() - start, 1500);
    EXPECT_FALSE(device->reads.empty());
}

TEST_F(LinkTest, ProbeToleratesOne114AndEndsAtTheSecond)
{
    // The probe returns 0 with or without a position, so the position is what tells the two runs
    // apart. Here the PVT record after the single 114 is still taken.
    Queue(Frame(114, {}) + Frame(51, PVTRecord(47, 8, 400)));
    EXPECT_EQ(core->ProbePVT(), 0);
    EXPECT_TRUE(core->IsPositionValid());
    EXPECT_NEAR(core->GetLatitude(), 47, 1e-9);

    device->reads.clear();
    device->written.clear();
    Queue(Frame(114, {}) + Frame(114, {}) + Frame(51, PVTRecord(47, 8, 400)));
    EXPECT_EQ(core->ProbePVT(), 0);
    // The first run left a valid position. The probe must have cleared it, or the old latitude
    // would pass for an answer of this receiver.
    EXPECT_FALSE(core->IsPositionValid());
    EXPECT_TRUE(std::isnan(core->GetLatitude()) && std::isnan(core->GetAltitude()));
    // The stream is stopped on this early way out as well.
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{49, 50}));
    EXPECT_FALSE(core->IsPVTStreaming());
    // The PVT record after the second 114 is still there, the next packet read.
    GarminCorePacket next;
    ASSERT_EQ(core->WaitForNextGarminData(100, &next), 0);
    EXPECT_EQ(next.packetID, 51u);
}

TEST_F(LinkTest, ProbeWithoutPVTEndsAtItsDeadline)
{
    // Packets that are not PVT come every 400 ms for 4 s. They must not extend the probe, which
    // ends at about 2 s with no position and still returns 0.
    for (int i = 0; i < 10; ++i)
    {
        Gap(400);
        Queue(Frame(248, {1}));
    }
    const int64_t start = clock.Milliseconds();
    EXPECT_EQ(core->ProbePVT(), 0);
    EXPECT_LE(clock.Milliseconds() - start, 2100);
    EXPECT_TRUE(std::isnan(core->GetLatitude()));
    EXPECT_FALSE(core->IsPVTStreaming());
}

TEST_F(LinkTest, PollsStartTheStreamOnceAndReadItsRecords)
{
    // The first record comes after 300 ms, within the first poll's wait, and the next one a second
    // later, beyond the second poll's.
    StreamPVT(device, 3, 300);
    double position[3] = {0, 0, 0};
    EXPECT_EQ(core->GetCurrentPosition(position, true), 0);
    EXPECT_NEAR(position[0], 47, 1e-9);
    EXPECT_NEAR(position[1], 8, 1e-9);
    // 400 from the record plus its height of -50.
    EXPECT_DOUBLE_EQ(position[2], 350);
    EXPECT_TRUE(core->IsPVTStreaming());
    // Later polls wait 50 ms: a record not yet there leaves the position.
    EXPECT_EQ(core->GetCurrentPosition(position, false), 0);
    EXPECT_NEAR(position[0], 47, 1e-9);
    // The second poll finds the stream running and sends no second start.
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{49}));
}

TEST_F(LinkTest, PollResetsThePositionAfterThreeSecondsWithoutPVT)
{
    core->OnCollectionStart();
    EXPECT_EQ(core->StartPVT(), 0);
    // 1 says that the stream was already running.
    EXPECT_EQ(core->StartPVT(), 1);
    Queue(Frame(51, PVTRecord(47, 8, 400)));
    EXPECT_EQ(core->PollPosition(), 0);
    // Silent for 2.9 s: the position stays.
    clock.Advance(2850);
    EXPECT_EQ(core->PollPosition(), 0);
    EXPECT_NEAR(core->GetLatitude(), 47, 1e-9);
    // Past 3 s: it is reset.
    clock.Advance(200);
    EXPECT_EQ(core->PollPosition(), 1);
    EXPECT_FALSE(core->IsPositionValid());
    EXPECT_TRUE(std::isnan(core->GetLatitude()));
}

TEST_F(LinkTest, PollWithAFailedStartIsAFailure)
{
    // The write that fails is the start command. The core must not count the stream as running
    // when the receiver was not asked for it.
    device->writeFailures = 1;
    EXPECT_EQ(core->PollPosition(), -1);
    EXPECT_FALSE(core->IsPVTStreaming());
}

TEST_F(LinkTest, CheckConnectionWithinTwoSecondsSendsNothing)
{
    core->OnCollectionStart();
    // Exactly 2 s still counts as recent activity. The tests below use 2100 ms to be past it.
    clock.Advance(2000);
    EXPECT_TRUE(core->CheckConnection());
    EXPECT_TRUE(device->written.empty());
}

TEST_F(LinkTest, CheckConnectionAsksForThePositionAfterTwoQuietSeconds)
{
    core->OnCollectionStart();
    clock.Advance(2100);
    // The PVT record comes before the answer to command 2. The check passes over it while it waits
    // for packet 17 but still uses its position, so the latitude below is 12 and not the answer's
    // 1.
    Queue(Frame(51, PVTRecord(12, 34, 100)) + Frame(17, PositionRecord(1, 2)));
    EXPECT_TRUE(core->CheckConnection());
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{2}));
    // The PVT record that came meanwhile set the position.
    EXPECT_NEAR(core->GetLatitude(), 12, 1e-9);
    EXPECT_TRUE(core->IsPositionValid());
    EXPECT_DOUBLE_EQ(core->GetLastActivityTime(), clock.Milliseconds() / 1000.0);
    EXPECT_FALSE(source.IsTroubleReported());
}

TEST_F(LinkTest, AReceiverStreamingPVTThatNeverAnswersTheRequestFailsWithinOneSecond)
{
    core->OnCollectionStart();
    clock.Advance(2100);
    // PVT records come every 50 ms for 5 s and packet 17 does not. A stream alone does not pass
    // the check, and its records must not extend the wait of about 1 s.
    for (int i = 0; i < 100; ++i)
    {
        Gap(50);
        Queue(Frame(51, PVTRecord(12, 34, 100)));
    }
    const int64_t start = clock.Milliseconds();
    EXPECT_FALSE(core->CheckConnection());
    EXPECT_LE(clock.Milliseconds() - start, 1200);
    EXPECT_TRUE(source.IsTroubleReported());
}

TEST_F(LinkTest, ASilentReceiverFailsTheCheckAndThePosition)
{
    EXPECT_EQ(core->StartPVT(), 0);
    clock.Advance(2100);
    EXPECT_FALSE(core->CheckConnection());
    EXPECT_TRUE(source.IsTroubleReported());
    double position[3] = {0, 0, 0};
    // Once the check has failed, a poll fails too, even though the stream had been started.
    EXPECT_EQ(core->GetCurrentPosition(position, false), -1);
}

TEST_F(LinkTest, RetrievalStopsThenRestartsTheStream)
{
    EXPECT_EQ(core->StartPVT(), 0);
    // Stops the stream so that PVT records do not mix with the download, and remembers that it was
    // running for EndRetrieval to start it again.
    core->BeginRetrieval();
    EXPECT_FALSE(core->IsPVTStreaming());
    EXPECT_FALSE(core->IsTransferInProgress());
    EXPECT_EQ(core->GetRemainingRecords(), -1);
    cppstring status;
    int32_t done = 0, total = 0;
    // A receiver that answers nothing: the waypoint download and the probe
    // fail after their waits; the stream restarts at the end.
    EXPECT_EQ(core->GetAllData(&status, &done, &total), -1);
    EXPECT_FALSE(core->CheckRemoteDataAvailable());
    core->OnCollectionStart();
    core->EndRetrieval();
    EXPECT_TRUE(core->IsPVTStreaming());
    // In order: StartPVT, BeginRetrieval, the waypoint request of GetAllData, that of
    // CheckRemoteDataAvailable, and EndRetrieval. The probe that gets no answer about waypoints
    // does not go on to ask for tracks.
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{49, 50, 7, 7, 49}));
}

TEST_F(LinkTest, StopReadingsAndTheDestructorStopTheStream)
{
    EXPECT_EQ(core->StartPVT(), 0);
    core->StopReadings();
    EXPECT_FALSE(core->IsPVTStreaming());
    EXPECT_EQ(core->StartPVT(), 0);
    EXPECT_TRUE(core->BeginCommandTransfer(7) == 0 && core->IsTransferInProgress());
    // Setting another core destroys the Garmin core, whose pointer is cleared next because it no
    // longer points to anything. The last 50 below comes from the destructor, which stops the
    // stream even with a transfer under way.
    source.SetGPSCore(new GMBLGPSCore(&source));
    core = nullptr;
    EXPECT_EQ(Commands(SentPackets()), (std::vector<int>{49, 50, 49, 7, 50}));
}

TEST_F(LinkTest, PlainAnswersOfTheGarminCore)
{
    EXPECT_EQ(core->GetMinimumSamplePeriod(), 1.0);
    EXPECT_EQ(core->GetBaudRate(), 9600);
    EXPECT_TRUE(core->HasDetails());
    EXPECT_FALSE(core->IsUSBMode());
    EXPECT_EQ(core->GetDeviceIO(), device);
}
