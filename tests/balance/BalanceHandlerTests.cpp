// The balance's collect handler over the scripted line device: runs started
// and stopped with the coordinator's own commands, the collection thread
// paced by the test clock.
#include "tests/balance/BalanceTestSupport.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "core/collection/GMBLCollectHandlerOhausScoutPro.h"
#include "tests/usb/WorkerPacedClock.h"

namespace balance_handler_tests
{
class BalanceHandler : public BalanceTest
{
protected:
    BalanceHandler() : fPaced(std::make_unique<WorkerPacedClock>(int64_t(1000000) * 1000)) {}
    ~BalanceHandler() override
    {
        fPaced->Finish();
        if (Collecting())
            Command(kMsgStopCollection);
        if (fSource != nullptr)
            fSource->MBLStopCollection();
    }
    // A connected balance with its sensor, a time-based run of that period.
    void Ready(double deltaT, double seconds = 100.0)
    {
        ASSERT_NE(Connect(), nullptr);
        ASSERT_NE(AddSensor(), nullptr);
        TimeBased(deltaT, seconds);
        fBalance->ClearCommands();
    }
    // Started as the menu command starts a run.
    void Collect()
    {
        fSource->MBLStopLiveReadouts();
        fPaced->HoldWorkers();
        fStartMs = WorkerPacedClock::NowMs();
        EXPECT_EQ(Command(kMsgStartCollection), 0);
        EXPECT_TRUE(Collecting());
    }
    void Stop()
    {
        // The coordinator's update hands the points to the columns.
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        fPaced->Finish();
        Command(kMsgStopCollection);
        EXPECT_FALSE(Collecting());
    }
    // The clock times of the print commands, from the first one.
    std::vector<int64_t> PrintTimes() const
    {
        std::vector<int64_t> times;
        for (const ScriptedBalance::Received& received : fBalance->Commands())
            if (received.command == "P")
                times.push_back(received.ms - fStartMs);
        return times;
    }
    std::vector<double> Readings() { return Values(ColumnOf(Sensor())); }

    std::unique_ptr<WorkerPacedClock> fPaced;
    int64_t fStartMs = 0;
};

TEST_F(BalanceHandler, OneReadingEachSecond)
{
    Ready(1.0);
    fBalance->weight = 250.5;
    Collect();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 3500));
    // The prints of the run's clock; a stop may cut a reading short.
    const std::vector<int64_t> times = PrintTimes();
    Stop();
    // Passes come every few tens of ms: the early ones read nothing.
    ASSERT_EQ(times.size(), 4u);
    for (size_t i = 0; i < times.size(); ++i)
    {
        EXPECT_GE(times[i], int64_t(i) * 1000);
        EXPECT_LT(times[i], int64_t(i) * 1000 + 100);
    }
    EXPECT_EQ(Readings(), (std::vector<double>{250.5, 250.5, 250.5, 250.5}));
    EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
}

TEST_F(BalanceHandler, SlowBalanceMakesTheNextReadingDueAtOnce)
{
    Ready(1.0);
    fBalance->weight = 3.0;
    fBalance->slowReadMs = 1500;
    Collect();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 4700));
    // The prints of the run's clock: the stop cuts the last reading short,
    // and the balance may be asked once more meanwhile.
    const std::vector<int64_t> times = PrintTimes();
    Stop();
    // Each reading takes 10 ms and 1.5 s: the next one follows it at once,
    // none is dropped.
    ASSERT_EQ(times.size(), 4u);
    for (size_t i = 1; i < times.size(); ++i)
    {
        EXPECT_GE(times[i] - times[i - 1], 1510);
        EXPECT_LT(times[i] - times[i - 1], 1600);
    }
    const std::vector<double> readings = Readings();
    EXPECT_GE(readings.size(), 3u);
    EXPECT_LE(readings.size(), times.size());
    for (double reading : readings)
        EXPECT_EQ(reading, 3.0);
}

TEST_F(BalanceHandler, AcknowledgementBeforeTheWeightIsPassedOver)
{
    Ready(1.0);
    fBalance->weight = 12.25;
    fBalance->acknowledges = true;
    Collect();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 2500));
    Stop();
    EXPECT_EQ(Readings(), (std::vector<double>{12.25, 12.25, 12.25}));
}

// A balance stuck acknowledging: each reading gives up after its lines and
// the row stays empty, the run keeps its pace and Stop answers.
TEST_F(BalanceHandler, EndlessAcknowledgementsGiveEmptyRowsAndAStopThatAnswers)
{
    Ready(1.0);
    fBalance->SetEndlessAcknowledgements(true);
    Collect();
    const bool paced = fPaced->RunWorkersUntil(fStartMs + 2500);
    // A reader that never lets go is let go, so that the test fails and ends.
    if (!paced)
        fBalance->SetEndlessAcknowledgements(false);
    ASSERT_TRUE(paced) << "the collection thread reads without end";
    Stop();
    fBalance->SetEndlessAcknowledgements(false);
    const std::vector<double> readings = Readings();
    ASSERT_EQ(readings.size(), 3u);
    for (double reading : readings)
        EXPECT_TRUE(std::isnan(reading));
}

TEST_F(BalanceHandler, NoAnswerGivesNaNAtEachSampleTime)
{
    Ready(1.0);
    fBalance->silent = true;
    Collect();
    ASSERT_TRUE(fPaced->RunWorkersUntil(fStartMs + 3500));
    Stop();
    const std::vector<double> readings = Readings();
    ASSERT_EQ(readings.size(), 4u);
    for (double reading : readings)
        EXPECT_TRUE(std::isnan(reading));
    EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
    // One print command each, the retry sends none.
    EXPECT_EQ(PrintTimes().size(), 4u);
}

TEST_F(BalanceHandler, NoRunWithoutAnOpenDevice)
{
    Ready(1.0);
    fSource->CloseDevice();
    EXPECT_EQ(fSource->MBLPrepareForStart(), -1);
    EXPECT_EQ(fSource->GetCollectHandler()->GetThread(), nullptr);
}

TEST_F(BalanceHandler, PreparedRunThatNeverStartsIsJoinedOnStop)
{
    Ready(1.0);
    ASSERT_EQ(fSource->MBLPrepareForStart(), 0);
    EXPECT_TRUE(fSource->GetCollectHandler()->IsCollectThreadRunning());
    fPaced->Finish();
    fSource->MBLStopCollection();
    EXPECT_FALSE(fSource->GetCollectHandler()->IsCollectThreadRunning());
    EXPECT_TRUE(fBalance->Commands().empty()) << "nothing is asked before the start";
}

TEST_F(BalanceHandler, ScaleDataNeedsALineAndAReading)
{
    Ready(1.0);
    auto* handler = dynamic_cast<GMBLCollectHandlerOhausScoutPro*>(fSource->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    double weight = -1.0;
    double time = -1.0;
    EXPECT_FALSE(handler->GetScaleData(&weight, &time)) << "no line waiting";
    EXPECT_EQ(weight, 0.0);
    EXPECT_EQ(time, 0.0);
    fBalance->weight = 1.5;
    fSource->MBLCommandToInterface("P\r\n", 0);
    EXPECT_TRUE(handler->GetScaleData(&weight, &time));
    EXPECT_EQ(weight, 1.5);
}
}
