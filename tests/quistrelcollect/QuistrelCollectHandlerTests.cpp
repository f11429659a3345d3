// The wireless system's collect handler over the simulated unit: the start
// protocol, rows built sample by sample from the channel rings, and the
// overflow check after a silence, each through a run the coordinator starts.
#include "tests/quistrelcollect/QuistrelCollectSupport.h"

#include <cstring>

#include "core/foundation/GTrace.h"

namespace quistrel_collect_handler_tests
{
constexpr uint8_t kAccelerations = 0x70;   // channels 4, 5 and 6
constexpr uint8_t kForceAndAccelerations = 0xF0;
constexpr uint8_t kForceAlone = 0x80;

class QuistrelHandler : public QuistrelCollection
{
protected:
    // The sources and sensors gone: ready for the next case on the same unit.
    void Disconnect()
    {
        RemoveSources();
        fUnit.ClearCommands();
    }
    // The ids of the commands the unit took, in order.
    std::vector<uint8_t> CommandIDs() const
    {
        std::vector<uint8_t> ids;
        for (const SimulatedQuistrelUnit::Command& taken : fUnit.GetCommands())
            ids.push_back(taken.id);
        return ids;
    }
    // The text of the trace line that holds the marker, from the marker on.
    static cppstring TraceLineFrom(const cppstring& trace, const cppstring& marker)
    {
        const size_t at = trace.find(marker);
        if (at == cppstring::npos)
            return cppstring();
        const size_t end = trace.find(L'\n', at);
        return trace.substr(at, end == cppstring::npos ? cppstring::npos : end - at);
    }
};

TEST_F(QuistrelHandler, TheUnitIsStoppedTimedAndSetUpForLiveStreamingBeforeTheStart)
{
    struct Case
    {
        const char* name;
        uint8_t channels;
        double deltaT;
        uint8_t mask;
        uint32_t ticks;
    };
    const Case cases[] = {
        {"three accelerations at 0.05 s", kAccelerations, 0.05, 0x70, 50},
        {"force and accelerations at 0.002 s", kForceAndAccelerations, 0.002, 0x76, 2},
        {"force alone at 0.001 s", kForceAlone, 0.001, 0x06, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Connect(c.channels), nullptr);
        TimeBased(c.deltaT, 10.0);
        Collect();

        // The handler's part, after what the live readouts sent: stop,
        // period, live set-up, start.
        const std::vector<uint8_t> ids = CommandIDs();
        const auto setupAt = std::find(ids.rbegin(), ids.rend(), uint8_t(46));
        ASSERT_NE(setupAt, ids.rend());
        const auto period = setupAt.base() - 2;
        ASSERT_GT(period - ids.begin(), 0);
        EXPECT_EQ(std::vector<uint8_t>(period - 1, ids.end()), (std::vector<uint8_t>{25, 27, 46, 24}));
        const std::vector<SimulatedQuistrelUnit::Command> commands = fUnit.GetCommands();
        const SimulatedQuistrelUnit::Command& setPeriod = commands[size_t(period - ids.begin())];
        EXPECT_EQ(setPeriod.parameters, (std::vector<uint8_t>{uint8_t(c.ticks), uint8_t(c.ticks >> 8), 0, 0}));
        std::vector<uint8_t> setup(30, 0);
        std::memset(setup.data() + 10, 0xFF, 4);
        setup[18] = c.mask;
        setup[22] = uint8_t(c.ticks);
        setup[23] = uint8_t(c.ticks >> 8);
        EXPECT_EQ(commands[size_t(period - ids.begin()) + 1].parameters, setup);
        EXPECT_TRUE(fUnit.IsMeasuring());
        EXPECT_EQ(fUnit.GetMask(), c.mask);

        Command(kMsgStopCollection);
        EXPECT_FALSE(Collecting());
        EXPECT_FALSE(fUnit.IsMeasuring()) << "stopped at the end";
        Disconnect();
    }
}

TEST_F(QuistrelHandler, AUnitThatCannotBeStoppedRefusesTheRun)
{
    ASSERT_NE(Connect(kAccelerations), nullptr);
    TimeBased(0.05, 10.0);
    // No live readout sends commands of its own meanwhile.
    fSource->MBLStopLiveReadouts();
    fUnit.SetIgnoredCommand(kBlobCmdStopMeasurements, true);
    fUnit.ClearCommands();

    EXPECT_NE(Command(kMsgStartCollection), 0);
    EXPECT_FALSE(Collecting());
    EXPECT_EQ(CommandCount(kBlobCmdSetPeriod), 0u);
    EXPECT_EQ(CommandCount(46), 0u);
    EXPECT_EQ(CommandCount(kBlobCmdStartMeasurements), 0u);
    fUnit.SetIgnoredCommand(kBlobCmdStopMeasurements, false);
}

TEST_F(QuistrelHandler, EveryRowHoldsTheSameSampleOfEachChannelInTheSensorsOrder)
{
    ASSERT_NE(Connect(kAccelerations), nullptr);
    // Codes that tell the channel and the sample apart.
    const int32_t base[3] = {1000, 2000, 3000};
    for (int32_t c = 0; c < 3; ++c)
        fUnit.SetRawSignal(4 + c, [c, base](int64_t k) { return uint16_t(base[c] + (c + 1) * k); });
    // Ten samples a blob: every pass takes several rows at once.
    TimeBased(0.005, 1.0);
    Collect();
    ASSERT_TRUE(TickUntilTheEnd()) << "the run ends by itself";

    std::vector<std::vector<double>> columns;
    for (int32_t channel = 4; channel <= 6; ++channel)
        columns.push_back(Readings(channel));
    ASSERT_EQ(Values(TimeColumn()).size(), 201u) << "0 to 1 s at 0.005 s";
    for (const std::vector<double>& column : columns)
        ASSERT_EQ(column.size(), 201u);
    // The first row's sample, then one sample a row on every channel.
    int64_t first = -1;
    for (int64_t k = 1; k <= 200 && first < 0; ++k)
        if (columns[0][0] == ReadingOfCode(4, int32_t(base[0] + k)))
            first = k;
    ASSERT_GT(first, 0) << "the first row is a sample of the run";
    for (size_t i = 0; i < 201; ++i)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(columns[size_t(c)][i], ReadingOfCode(4 + c, int32_t(base[c] + (c + 1) * (first + int64_t(i)))))
                << "row " << i << ", channel " << 4 + c;
}

struct QuistrelOverflowCase
{
    const char* name;
    const char* waitSetting;   // null: the default of 5 s
    double wait;
    uint8_t x1Bits;
    bool statusUnanswered;
    const wchar_t* line;
};

void PrintTo(const QuistrelOverflowCase& c, std::ostream* out) { *out << c.name; }

class QuistrelOverflow : public QuistrelHandler, public testing::WithParamInterface<QuistrelOverflowCase>
{
};

TEST_P(QuistrelOverflow, AStreamThatDriesUpIsExaminedForAnOverflowAfterTheSilence)
{
    const QuistrelOverflowCase& c = GetParam();
    std::unique_ptr<ScopedSupportSetting> setting;
    if (c.waitSetting != nullptr)
        setting = std::make_unique<ScopedSupportSetting>("IDSX_QUISTREL_WAIT_BEFORE_OVERFLOW_CHECK", c.waitSetting);
    ASSERT_NE(Connect(kAccelerations), nullptr);
    auto* handler = dynamic_cast<GMBLCollectHandlerQuistrel*>(fSource->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_DOUBLE_EQ(handler->WaitBeforeOverflowCheck, c.wait);
    TimeBased(0.05, 100.0);
    // The live readouts' stream must not overflow first.
    fSource->MBLStopLiveReadouts();
    fUnit.SetOverflowAfterSamples(20, c.x1Bits);
    fUnit.SetIgnoredCommand(16, c.statusUnanswered);
    TraceCapture trace;
    const int64_t start = Collect();
    ASSERT_TRUE(TickUntilTheEnd()) << "the run ends by the stop it posted";
    EXPECT_LT(fUnitClock.Microseconds() - start, int64_t(20e6)) << "long before its length";

    // The check comes on the first pass more than period + wait after the
    // last rows: the 20th sample, delivered within 50 ms.
    const int64_t lastSample = start + 20 * 50000;
    const int64_t status = CommandClock(16);
    ASSERT_GE(status, 0) << "the status was asked";
    EXPECT_GT(status, lastSample + int64_t((0.05 + c.wait) * 1e6));
    EXPECT_LT(status, lastSample + int64_t((0.05 + c.wait) * 1e6) + 200000);
    EXPECT_EQ(CommandCount(16), 1u);
    // Stopped before the query.
    const std::vector<uint8_t> ids = CommandIDs();
    const auto query = std::find(ids.begin(), ids.end(), uint8_t(16));
    ASSERT_NE(query, ids.begin());
    EXPECT_EQ(*(query - 1), kBlobCmdStopMeasurements);
    EXPECT_EQ(CommandCount(52), c.statusUnanswered ? 0u : 1u) << "the overflow is cleared when the unit answered";
    EXPECT_EQ(Readings(4).size(), 20u) << "a row for each sample the unit sent";

    // No live readout traces while the text is read.
    fSource->MBLStopLiveReadouts();
    EXPECT_EQ(TraceLineFrom(trace.Text(), L"OverFlow Error"), c.line);
    fUnit.SetIgnoredCommand(16, false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuistrelOverflow,
    testing::Values(
        QuistrelOverflowCase{"BothX1Bits", nullptr, 5.0, 0x60, false, L"OverFlow Error X1 overflow1X1 overflow2"},
        QuistrelOverflowCase{"FirstX1BitAfterAWaitOf2s", "2", 2.0, 0x20, false, L"OverFlow Error X1 overflow1"},
        QuistrelOverflowCase{"StatusUnanswered", nullptr, 5.0, 0x60, true, L"OverFlow Error "}),
    [](const testing::TestParamInfo<QuistrelOverflowCase>& info) { return std::string(info.param.name); });

TEST_F(QuistrelHandler, AUnitThatStreamsNothingWithoutAnOverflowIsLeftStoppedAndCheckedAgain)
{
    ASSERT_NE(Connect(kAccelerations), nullptr);
    TimeBased(0.05, 100.0);
    // The start is lost: the unit never streams.
    fUnit.SetIgnoredCommand(kBlobCmdStartMeasurements, true);
    TraceCapture trace;
    fUnit.ClearCommands();
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    const int64_t setup = CommandClock(46);
    ASSERT_GE(setup, 0);

    ASSERT_TRUE(TickUntil([this] { return CommandCount(16) >= 2; }));
    EXPECT_TRUE(Collecting()) << "no stop is posted";
    const int64_t first = CommandClock(16, 0);
    const int64_t second = CommandClock(16, 1);
    EXPECT_GT(first, setup + 5050000);
    EXPECT_LT(first, setup + 5050000 + 200000);
    EXPECT_GT(second, first + 5000000) << "the silence clock restarted with the check";
    EXPECT_EQ(CommandCount(52), 0u);
    EXPECT_FALSE(fUnit.IsMeasuring());
    Command(kMsgStopCollection);
    fSource->MBLStopLiveReadouts();
    fUnit.SetIgnoredCommand(kBlobCmdStartMeasurements, false);

    const cppstring text = trace.Text();
    EXPECT_EQ(text.find(L"OverFlow Error"), cppstring::npos);
    EXPECT_NE(text.find(L"Can't Get Response on "), cppstring::npos) << "the start was not answered";
}
// A unit that falls silent in the middle of a run cannot be stopped for
// the check: the source is reported as lost, and the run ends with the rows
// it had.
TEST_F(QuistrelHandler, AUnitThatFallsSilentDuringARunEndsItAsALostDevice)
{
    ASSERT_NE(Connect(kAccelerations), nullptr);
    TimeBased(0.05, 100.0);
    TraceCapture trace;
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    ASSERT_TRUE(TickUntil([this] { return TimeColumn() != nullptr && TimeColumn()->GetCellCount() >= 20; }));
    fUnit.SetSilent(true);
    ASSERT_TRUE(TickUntilTheEnd()) << "the run ends by itself";
    EXPECT_GE(TimeColumn()->GetCellCount(), 20u) << "the rows collected stay";
    EXPECT_NE(trace.Text().find(L"HandleTroubleCommunicating"), cppstring::npos);
    fUnit.SetSilent(false);
}
// Stop while the worker waits for the answer to the stop of its overflow
// check (the unit silent, its stop command lost): the wait ends at the
// stop, which is no loss of the unit: no trouble, the unit kept.
TEST_F(QuistrelHandler, StopDuringTheOverflowChecksWaitForTheUnitReportsNoTrouble)
{
    ASSERT_NE(Connect(kAccelerations), nullptr);
    TimeBased(0.05, 100.0);
    TraceCapture trace;
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    ASSERT_TRUE(TickUntil([this] { return TimeColumn() != nullptr && TimeColumn()->GetCellCount() >= 20; }));
    fUnit.ClearCommands();
    fUnit.SetSilent(true);
    // The worker is held in its wait for the unit's answer to the stop.
    fUnitClock.HoldWorkersWhile([this] { return CommandCount(kBlobCmdStopMeasurements) > 0; });
    ASSERT_TRUE(WaitForWork([this] { return CommandCount(kBlobCmdStopMeasurements) > 0; }));
    fUnit.SetSilent(false);
    Command(kMsgStopCollection);
    fUnitClock.HoldWorkersWhile(nullptr);
    EXPECT_FALSE(Collecting());
    EXPECT_FALSE(fSource->IsTroubleReported());
    EXPECT_EQ(trace.Text().find(L"HandleTroubleCommunicating"), cppstring::npos);
    EXPECT_TRUE(fSource->IsConnected());
    EXPECT_GE(TimeColumn()->GetCellCount(), 20u) << "the rows collected stay";
}
// Identify during a run would interleave its blinking with the stream: it
// sends nothing, and the run goes on.
TEST_F(QuistrelHandler, IdentifyDuringARunSendsNothing)
{
    ASSERT_NE(Connect(kAccelerations), nullptr);
    TimeBased(0.05, 100.0);
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    ASSERT_TRUE(TickUntil([this] { return TimeColumn() != nullptr && TimeColumn()->GetCellCount() >= 5; }));
    fUnit.ClearCommands();
    fSource->Identify();
    EXPECT_EQ(CommandCount(16) + CommandCount(29) + CommandCount(30), 0u);
    const uint32_t rows = TimeColumn()->GetCellCount();
    ASSERT_TRUE(TickUntil([this, rows] { return TimeColumn()->GetCellCount() >= rows + 5; }));
    EXPECT_TRUE(Collecting());
    Command(kMsgStopCollection);
}
}   // namespace quistrel_collect_handler_tests
