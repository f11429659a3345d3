// The GPS collect handler over a scripted core: runs started with the
// coordinator's own command, the collection thread paced by the test clock.
#include "tests/gps/GPSSourceTestSupport.h"

#include "core/collection/GMBLCollectHandlerGPSGarmin.h"

namespace gps_collect_handler_tests
{
// Runs a real collection against the scripted core while the test decides how far the collection
// thread may get. A test calls Ready(), gives fCore its script, then Collect(), lets the workers
// run to a time counted from fStartMs, and reads poll times and columns around Stop(). Each script
// entry is a result code followed by latitude, longitude and altitude, which go to channels 1, 2
// and 3: 0 is a fix, 1 is no fix yet, -1 is a failed link. The second argument of Script() answers
// once the list is used up.
class GPSCollectHandler : public GPSSourceTest
{
protected:
    // The start is given in milliseconds and the clock takes a thousand times that, 10^12 by
    // default, so the arithmetic has to stay in 64 bits.
    explicit GPSCollectHandler(int64_t startMs = int64_t(1000000) * 1000)
        : fPaced(std::make_unique<WorkerPacedClock>(startMs * 1000))
    {
    }
    ~GPSCollectHandler() override
    {
        // A failed ASSERT leaves the test body before its Stop(), so the run may still be going
        // here. The paced clock is finished before the stop command, the same order as in Stop().
        fPaced->Finish();
        if (Collecting())
            Command(kMsgStopCollection);
        // The null check covers a test that ended before a source was added.
        if (fSource != nullptr)
            fSource->MBLStopCollection();
    }
    void Ready(double deltaT, double seconds = 100.0)
    {
        ASSERT_NE(AddOpenSource(), nullptr);
        AddSensors();
        // Channel 3 is the altitude, the last of the three channels the handler needs before it
        // polls the receiver.
        ASSERT_NE(Sensor(3), nullptr);
        TimeBased(deltaT, seconds);
    }
    void Collect()
    {
        // Live readouts poll the same core, so one left running would use up script entries and
        // add poll times of its own.
        fSource->MBLStopLiveReadouts();
        fPaced->HoldWorkers();
        // Read after the workers are held and before the start command, so that no poll of the run
        // can come before the time it is measured from.
        fStartMs = WorkerPacedClock::NowMs();
        EXPECT_EQ(Command(kMsgStartCollection), 0);
        EXPECT_TRUE(Collecting());
    }
    void Stop()
    {
        // The tick goes out while the run is still on; the tests read the columns only after it.
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        fPaced->Finish();
        // A run that has already ended gets no second stop command.
        if (Collecting())
            Command(kMsgStopCollection);
    }
    // The poll times from the run's start.
    std::vector<int64_t> PollTimes() const
    {
        std::vector<int64_t> times;
        for (int64_t ms : fCore->PollTimes())
            times.push_back(ms - fStartMs);
        return times;
    }
    GMBLCollectHandlerGPSGarmin* Handler() const
    {
        // Null when the source's handler is of another class.
        return dynamic_cast<GMBLCollectHandlerGPSGarmin*>(fSource->GetCollectHandler());
    }
    static size_t Posted(int message)
    {
        // Counts in a copy of the queue, so the messages stay pending for a later delivery. The
        // same message to another target is not counted.
        size_t count = 0;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == message && record.TargetID == kStdTypeMBLBrain)
                ++count;
        return count;
    }

    std::unique_ptr<WorkerPacedClock> fPaced;
    // Zero until Collect() sets it, so PollTimes() gives offsets only after that.
    int64_t fStartMs = 0;
};

TEST_F(GPSCollectHandler, OneRowASecondWithExactTimes)
{
    Ready(1.0);
    // Polls fall due at 0, 1, 2 and 3 s, so the stop at 3.5 s uses exactly the four listed fixes;
    // a 47.4 in a column would mean a poll too many.
    fCore->Script({{0, 47.0, 8.0, 400.0}, {0, 47.1, 8.1, 401.0}, {0, 47.2, 8.2, 402.0}, {0, 47.3, 8.3, 403.0}},
                  {0, 47.4, 8.4, 404.0});
    Collect();
    EXPECT_EQ(fCore->collectionStarts.load(), 1);
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 3500));
    const std::vector<int64_t> times = PollTimes();
    Stop();
    ASSERT_EQ(times.size(), 4u) << "the passes between rows poll nothing";
    for (size_t i = 0; i < times.size(); ++i)
    {
        // Row i may be late by less than 100 ms but never early: row 2 has to be polled from 2000
        // to 2099 ms.
        EXPECT_GE(times[i], int64_t(i) * 1000);
        EXPECT_LT(times[i], int64_t(i) * 1000 + 100);
    }
    EXPECT_EQ(ChannelValues(1), (std::vector<double>{47.0, 47.1, 47.2, 47.3}));
    EXPECT_EQ(ChannelValues(2), (std::vector<double>{8.0, 8.1, 8.2, 8.3}));
    EXPECT_EQ(ChannelValues(3), (std::vector<double>{400.0, 401.0, 402.0, 403.0}));
    EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
}

TEST_F(GPSCollectHandler, NoFixYetLeavesRowsEmptyAndTheRunGoing)
{
    Ready(1.0);
    // Both no-fix answers are used up before the first row is written. If each took a row, channel
    // 1 would read NaN, NaN, 1.0 and not three times 1.0.
    fCore->Script({{1, kNaN, kNaN, kNaN}, {1, kNaN, kNaN, kNaN}}, {0, 1.0, 2.0, 3.0});
    Collect();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 2500));
    Stop();
    // The first row waits for the receiver's first fix; each later row has
    // one of its own.
    EXPECT_EQ(ChannelValues(1), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 1.0, 2.0}));
}

TEST_F(GPSCollectHandler, AReceiverWithoutAPositionIsReportedOnceAndTheRunGoesOn)
{
    Ready(1.0);
    fCore->Script({}, {1, kNaN, kNaN, kNaN});
    Collect();
    // Messages from the start itself are dropped, so the count below covers only what the run
    // posts.
    ClearPendingMessages();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 9500));
    size_t shown = 0;
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == kMsgShowMessageBox)
        {
            ++shown;
            EXPECT_NE(static_cast<const cppstring*>(record.Data)->find(fSource->GetSourceDescription(false)),
                      cppstring::npos);
        }
    EXPECT_EQ(shown, 1u);
    EXPECT_TRUE(Collecting());
    Stop();
    const std::vector<double> latitudes = ChannelValues(1);
    // Only a lower bound is checked, since waiting for a first fix may cost rows; 9.5 s has room
    // for ten.
    ASSERT_GE(latitudes.size(), 5u);
    for (double latitude : latitudes)
        EXPECT_TRUE(std::isnan(latitude));
}

TEST_F(GPSCollectHandler, ALostLinkEndsTheRunWithANaNRowAndOneStopRequest)
{
    Ready(1.0);
    fCore->Script({{0, 47.0, 8.0, 400.0}, {0, 47.1, 8.1, 401.0}, {-1, 0, 0, 0}}, {0, 9.0, 9.0, 9.0});
    Collect();
    ClearPendingMessages();
    // The poll at 2 s fails, so the thread never gets to 5.5 s. The test therefore waits for the
    // thread to end and not for a time.
    fPaced->ReleaseUntil(fStartMs + 5500);
    ASSERT_TRUE(WaitFor([this] { return !Handler()->GetThread()->IsAlive(); })) << "the thread ended at the failure";
    EXPECT_EQ(PollTimes().size(), 3u);
    EXPECT_EQ(Posted(kMsgStopCollection), 1u);
    EXPECT_TRUE(fSource->IsTroubleReported());
    Coordinator()->Message(kMsgCollectionUITick, nullptr);
    const std::vector<double> latitudes = ChannelValues(1);
    ASSERT_EQ(latitudes.size(), 3u);
    EXPECT_EQ(latitudes[0], 47.0);
    EXPECT_EQ(latitudes[1], 47.1);
    // The failed poll still writes a row, with NaN in place of the zeros the script entry carries.
    EXPECT_TRUE(std::isnan(latitudes[2]));
    EXPECT_TRUE(std::isnan(ChannelValues(3)[2]));
    // The coordinator's stop on its message.
    fPaced->Finish();
    // The trouble message is taken out first, so that delivering the rest carries out the posted
    // stop without it.
    ClearPendingMessagesByMatchingID(kMsgTroubleCommunicating);
    DeliverAllPendingMessages();
    EXPECT_FALSE(Collecting());
}

TEST_F(GPSCollectHandler, ALatePassDoesNotShiftLaterRows)
{
    Ready(1.0);
    fCore->Script({}, {0, 1.0, 2.0, 3.0});
    Collect();
    // The pass due at 2 s comes 600 ms late.
    fPaced->StretchWorkerSleep(fStartMs + 1950, 600);
    // Row 2 comes at about 2.6 s, yet row 3 is still due at 3.0 s and not at 3.6 s: due times
    // count from the start of the run, not from the previous pass.
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 5500));
    const std::vector<int64_t> times = PollTimes();
    Stop();
    ASSERT_EQ(times.size(), 6u);
    EXPECT_GE(times[2], 2500);
    for (size_t i : {0u, 1u, 3u, 4u, 5u})
    {
        EXPECT_GE(times[i], int64_t(i) * 1000) << i;
        EXPECT_LT(times[i], int64_t(i) * 1000 + 100) << i;
    }
}

TEST_F(GPSCollectHandler, NoRunWithoutAPortOrAnOpenDevice)
{
    Ready(1.0);
    // Each step takes away more: first the open connection, then the device, then the port. Every
    // start is refused with -1 before a thread exists.
    fSource->CloseDevice();
    EXPECT_EQ(fSource->MBLPrepareForStart(), -1);
    EXPECT_EQ(Handler()->GetThread(), nullptr);
    fSource->DeleteDevice();
    EXPECT_EQ(fSource->MBLPrepareForStart(), -1);
    fSource->SetPortRef(GPortRef());
    EXPECT_EQ(fSource->MBLPrepareForStart(), -1);
    EXPECT_EQ(Handler()->GetThread(), nullptr);
    EXPECT_TRUE(fCore->PollTimes().empty());
    EXPECT_EQ(fCore->starts.load(), 0) << "the core is not started";
}

TEST_F(GPSCollectHandler, ARunWithoutTheThreeChannelsEndsWithNaNAndNoAssertion)
{
    Ready(1.0);
    Coordinator()->RemoveSensorFromChannel(fSource->GetID(), 3, false, false);
    // Removing the sensor is a change around which the coordinator pauses the readouts, so they
    // may be running again by now.
    fSource->MBLStopLiveReadouts();
    ASSERT_EQ(Sensor(3), nullptr);
    // The core would give a good fix if asked, so the NaN row shows that the handler gave up
    // before polling.
    fCore->Script({}, {0, 1.0, 2.0, 3.0});
    Collect();
    fPaced->ReleaseUntil(fStartMs + 2500);
    ASSERT_TRUE(WaitFor([this] { return !Handler()->GetThread()->IsAlive(); })) << "the thread ended";
    EXPECT_TRUE(fCore->PollTimes().empty()) << "the receiver is not asked";
    Coordinator()->Message(kMsgCollectionUITick, nullptr);
    const std::vector<double> latitudes = ChannelValues(1);
    ASSERT_EQ(latitudes.size(), 1u);
    EXPECT_TRUE(std::isnan(latitudes[0]));
    Stop();
}

// The live readouts start the core's readings first; their stops (the
// coordinator pauses them around every change) leave the receiver's stream
// going, so that each start finds its next fix without a new start's wait.
TEST_F(GPSCollectHandler, LiveReadoutsStartTheCoreFirstAndPausesLeaveItsStreamGoing)
{
    Ready(1.0);
    fCore->Script({}, {0, 47.5, 8.5, 450.0});
    for (int pause = 1; pause <= 3; ++pause)
    {
        fSource->RequestLiveReadouts();
        ASSERT_TRUE(fSource->AreLiveReadoutsRunning());
        // Each request starts the core once more, while the stop count stays at 0 through all
        // three pauses.
        EXPECT_EQ(fCore->starts.load(), pause);
        const size_t before = fCore->PollTimes().size();
        ASSERT_TRUE(WaitFor([&] { return fCore->PollTimes().size() >= before + 3; }));
        fSource->MBLStopLiveReadouts();
        EXPECT_EQ(fCore->stops.load(), 0) << "the stream goes on";
        const size_t polls = fCore->PollTimes().size();
        // Stopping readouts that are already stopped must be harmless, and the unchanged count
        // shows that the first stop had ended the polling.
        fSource->MBLStopLiveReadouts();
        EXPECT_EQ(fCore->PollTimes().size(), polls) << "no poll after the stop";
    }
}

// The millisecond clock's low 32 bits wrap 1.5 s into the run.
class GPSCollectHandlerAtTheWrap : public GPSCollectHandler
{
protected:
    // The start is 4294965796 ms. Two seconds later the low 32 bits read 500, and only a wrapping
    // or 64-bit difference still gives 2000.
    GPSCollectHandlerAtTheWrap() : GPSCollectHandler((int64_t(1) << 32) - 1500) {}
};

TEST_F(GPSCollectHandlerAtTheWrap, RowsKeepComingAcrossTheWrap)
{
    Ready(1.0);
    fCore->Script({}, {0, 1.0, 2.0, 3.0});
    Collect();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 4500));
    const std::vector<int64_t> times = PollTimes();
    Stop();
    // Rows 0 and 1 fall before the wrap and rows 2 to 4 after it.
    ASSERT_EQ(times.size(), 5u);
    EXPECT_GE(times.back(), 4000);
    EXPECT_LT(times.back(), 4100);
    EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 1.0, 2.0, 3.0, 4.0}));
}
}
