// The interface box's digital real-time handler over the simulated box:
// photogates, counters and rotary sensors on the box's digital ports, alone
// or beside a temperature sensor, in runs started by Experiment › Collect;
// live records and the events the queries fetch between them, the
// digital-events mode, a run of photogates only finished by its deadline,
// and the queries drained at the stop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandlerDigitalRT.h"
#include "core/collection/GMBLRunningTime.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GTrace.h"
#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "tests/interfacebox/BoxRunSupport.h"

namespace digital_rt
{
using namespace box_run;
using Events = SimulatedInterfaceBox::DigitalEvents;

constexpr int32_t kTemperatureID = 10;
constexpr int32_t kPhotogateID = 4;
constexpr int32_t kCounterID = 8;
constexpr int32_t kRotaryID = 5;
constexpr int32_t kDIG1 = 5;

class DigitalRTHandlerTest : public BoxRunTest
{
protected:
    // A time-based run as the collection dialog leaves it.
    GMBLCollectHandlerDigitalRT* TimedRun(double seconds, double deltaT, bool sampleAtZero = true)
    {
        SetTimedRun(Record(), deltaT, seconds, sampleAtZero);
        fSource->ValidateSettings();
        return Handler();
    }
    GMBLCollectHandlerDigitalRT* Handler() const
    {
        return dynamic_cast<GMBLCollectHandlerDigitalRT*>(fSource->GetCollectHandler());
    }
    GMBLSensor* Temperature() { return Connect(L"TMP", 1, Signal(SimulatedSignal::kConstant, {1.6}), kTemperatureID); }
    GMBLSensor* Photogate(const Events& events, int32_t channel = kDIG1)
    {
        GMBLSensor* sensor = Connect(L"KRT", channel, Signal(SimulatedSignal::kConstant, {1.0}), kPhotogateID);
        EXPECT_TRUE(fBox->SetChannelEvents(channel, events));
        return sensor;
    }
    // A temperature sensor on CH1 beside a photogate on DIG1 blocked every
    // 0.5 s for 0.1 s, in a timed run at 20 a second.
    GMBLCollectHandlerDigitalRT* GateBesideATemperature(double seconds)
    {
        Temperature();
        Photogate(Events::Gate(0.5, 0.1));
        return TimedRun(seconds, 0.05);
    }
    // Ticks until the coordinator ends the run, at most that many.
    bool TickUntilStopped(int32_t ticks = 50)
    {
        for (int32_t i = 0; i < ticks && fCoordinator->GetCollectingFlag(); ++i)
            Tick();
        return !fCoordinator->GetCollectingFlag();
    }
    // The rows whose value in the column is a number: (time, value).
    std::vector<std::pair<double, double>> Rows_(const GColumn* column) const
    {
        std::vector<std::pair<double, double>> rows;
        const std::vector<double> times = Values(TimeColumn());
        const std::vector<double> values = Values(column);
        for (size_t i = 0; i < values.size() && i < times.size(); ++i)
            if (std::isfinite(values[i]))
                rows.emplace_back(times[i], values[i]);
        return rows;
    }
};

// The box's log: the times (ms) of the commands that begin with the text.
std::vector<int64_t> TimesOf(const std::vector<SimulatedInterfaceBox::LoggedCommand>& log, const std::string& text)
{
    std::vector<int64_t> times;
    for (const SimulatedInterfaceBox::LoggedCommand& command : log)
        if (command.text.rfind(text, 0) == 0)
            times.push_back(command.milliseconds);
    return times;
}

using Rows = std::vector<std::pair<double, double>>;

void ExpectRows(const Rows& rows, const Rows& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_NEAR(rows[i].first, expected[i].first, 1e-9) << "row " << i;
        // Text records hold six digits.
        EXPECT_NEAR(rows[i].second, expected[i].second, 1e-3) << "row " << i;
    }
}

// The gate's edges of a gate blocked every 0.5 s for 0.1 s, up to the time.
Rows GateEdges(double until, double shift = 0.0)
{
    Rows rows;
    for (int k = 1; 0.5 * k + shift <= until + 1e-9; ++k)
    {
        rows.emplace_back(0.5 * k + shift, 1.0);
        if (0.5 * k + 0.1 + shift <= until + 1e-9)
            rows.emplace_back(0.5 * k + 0.1 + shift, 0.0);
    }
    return rows;
}

// A photogate beside a temperature sensor at 5 samples a second: live
// records in text, the gate's events fetched between them, each at its box
// time, with the temperature rows at the run clock's times.
TEST_F(DigitalRTHandlerTest, AGateBesideATemperatureGivesTheTemperatureRowsAndTheGatesEdgesAtTheirBoxTimes)
{
    GMBLSensor* temperature = Temperature();
    Photogate(Events::Gate(0.5, 0.1));
    Record().Oversampling = false;
    GMBLCollectHandlerDigitalRT* handler = TimedRun(3.0, 0.2);
    ASSERT_NE(handler, nullptr) << "the digital handler for a photogate";
    Collect();
    EXPECT_FALSE(handler->AreQueriesHeldUntilEnd()) << "5 a second streams text";
    EXPECT_FALSE(handler->IsBinaryMode());
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());

    Rows temperatures;
    for (int k = 0; k <= 15; ++k)
        temperatures.emplace_back(0.2 * k, temperature->CalibrateValue(ZeroToFive(1.6)));
    ExpectRows(Rows_(ColumnOf(1)), temperatures);
    ExpectRows(Rows_(ColumnOf(kDIG1)), GateEdges(3.0));
    // The edges were fetched while the box sampled, not only at the stop.
    const auto log = fBox->Log();
    const std::vector<int64_t> stops = TimesOf(log, "s{6,0}");
    const std::vector<int64_t> ranges = TimesOf(log, "s{12,41,-3,");
    ASSERT_FALSE(stops.empty());
    ASSERT_FALSE(ranges.empty());
    EXPECT_LT(ranges.front(), stops.front());
}

// At 20 a second beside a photogate the box streams binary records and the
// queries wait for the end of the run: at the stop they fetch every edge.
TEST_F(DigitalRTHandlerTest, BinaryLiveRecordsHoldTheQueriesUntilTheStopWhichDrainsThem)
{
    GMBLCollectHandlerDigitalRT* handler = GateBesideATemperature(2.0);
    ASSERT_NE(handler, nullptr);
    Collect();
    EXPECT_TRUE(handler->AreQueriesHeldUntilEnd());
    EXPECT_TRUE(handler->IsBinaryMode());
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 3000));
    EXPECT_TRUE(TickUntilStopped());

    const std::vector<double> temperatures = Values(ColumnOf(1));
    size_t numbers = 0;
    for (double value : temperatures)
        numbers += std::isfinite(value) ? 1 : 0;
    EXPECT_EQ(numbers, 40u) << "0.05 to 2.0 s, the first record dropped for oversampling";
    ExpectRows(Rows_(ColumnOf(kDIG1)), GateEdges(2.0));
    const auto log = fBox->Log();
    const std::vector<int64_t> stops = TimesOf(log, "s{6,0}");
    const std::vector<int64_t> queries = TimesOf(log, "s{12,");
    ASSERT_FALSE(stops.empty());
    ASSERT_FALSE(queries.empty());
    EXPECT_GT(queries.front(), stops.front()) << "no query during the run";
}

// Photogates only: the box sends a live record at the start and the queries
// bring the events in its stored-data transfer; the run ends by itself two
// seconds after its length.
TEST_F(DigitalRTHandlerTest, APhotogateAloneIsFetchedInStoredDataTransfersAndFinishesAfterItsLength)
{
    Photogate(Events::Gate(0.5, 0.1));
    GMBLCollectHandlerDigitalRT* handler = TimedRun(2.0, 0.05);
    ASSERT_NE(handler, nullptr);
    Collect();
    const double prepared = OSGetSeconds();
    EXPECT_TRUE(handler->HasOnlyDigitalProbes());
    EXPECT_TRUE(handler->DoQueriesUseStoredDataMode());
    EXPECT_FALSE(handler->AreQueriesHeldUntilEnd());
    EXPECT_TRUE(handler->IsFinishArmed());
    EXPECT_NEAR(handler->GetFinishDeadline(), prepared + 2.0 + 2.0, 0.05);
    EXPECT_EQ(handler->GetStartCommand(), "s{3,15000,-1,0}\r");
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 3000));
    EXPECT_TRUE(fCoordinator->GetCollectingFlag()) << "not before its deadline";
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 2000));
    EXPECT_TRUE(TickUntilStopped()) << "finished by its deadline";

    ExpectRows(Rows_(ColumnOf(kDIG1)), GateEdges(2.0));
    const auto log = fBox->Log();
    EXPECT_FALSE(TimesOf(log, "s{4,0,-1}").empty()) << "ranges in the stored-data transfer";
    const std::vector<int64_t> stops = TimesOf(log, "s{6,0}");
    ASSERT_FALSE(stops.empty());
    EXPECT_GE(stops.front() - log.front().milliseconds, 4000) << "the box stopped at the deadline";
}

// Digital-events mode: each event of the gate is a row of its own.
TEST_F(DigitalRTHandlerTest, InDigitalEventsModeEachEventOfTheGateIsARow)
{
    Photogate(Events::States({1.0, 1.25, 2.0}, {0.0, 1.0, 0.0}));
    Record().UserCollectMode = kCollectModeDigitalEvents;
    Record().EndDigitalAfterNum = false;
    fSource->ValidateSettings();
    GMBLCollectHandlerDigitalRT* handler = Handler();
    ASSERT_NE(handler, nullptr);
    Collect();
    EXPECT_EQ(handler->GetEventChannel(), kDIG1);
    EXPECT_TRUE(handler->GetRunningTime()->digitalEvents) << "the point limit armed";
    EXPECT_EQ(handler->GetRunningTime()->pointLimit, -999) << "and not set";
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 3000));
    Tick();
    ASSERT_TRUE(DispatchMenuCommand(L"Coll", false)) << "Stop";
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    ExpectRows(Rows_(ColumnOf(kDIG1)), Rows{{1.0, 1.0}, {1.25, 0.0}, {2.0, 1.0}});
    EXPECT_EQ(Values(TimeColumn()).size(), 3u) << "live records make no rows";
}

// A rotary sensor alone (a digital real-time sensor by its name): the box's
// first channel gives the live records a value, and the rows its position.
TEST_F(DigitalRTHandlerTest, ARotarySensorReportsItsPositionInTheLiveRecords)
{
    GMBLSensor* rotary = Connect(L"RMS", kDIG1, Signal(SimulatedSignal::kConstant, {0.0}), kRotaryID);
    ASSERT_TRUE(fBox->SetChannelEvents(kDIG1, Events::Positions({0.3, 0.65}, {12.0, -8.0})));
    Record().Oversampling = false;
    GMBLCollectHandlerDigitalRT* handler = TimedRun(1.0, 0.1);
    ASSERT_NE(handler, nullptr);
    Collect();
    EXPECT_TRUE(handler->HasNoAnalogProbes());
    EXPECT_EQ(handler->GetLiveRecordValues(), 3) << "the placeholder, the position and the step";
    EXPECT_EQ(TimesOf(fBox->Log(), "s{1,1,14}").size(), 1u);
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 2000));
    EXPECT_TRUE(TickUntilStopped());
    Rows expected;
    for (int k = 0; k <= 10; ++k)
        expected.emplace_back(0.1 * k, rotary->CalibrateValue(k < 3 ? 0.0 : k < 7 ? 12.0 : -8.0));
    ExpectRows(Rows_(ColumnOf(kDIG1)), expected);
    // The next handler's live records carry no placeholder field.
    EXPECT_EQ(fBox->ChannelOperation(1), 0) << "channel 1 set back after the run";
}

// A counter (a digital real-time sensor by its name) counts in the live
// records; its first record, the count at the start, is dropped.
TEST_F(DigitalRTHandlerTest, ACounterCountsInTheLiveRecordsFromItsSecondRecord)
{
    GMBLSensor* counter = Connect(L"VDC", kDIG1, Signal(SimulatedSignal::kConstant, {0.0}), 9);
    ASSERT_TRUE(fBox->SetChannelEvents(kDIG1, Events::Counter(0.2)));
    GMBLCollectHandlerDigitalRT* handler = TimedRun(3.0, 0.5);
    ASSERT_NE(handler, nullptr);
    Collect();
    EXPECT_TRUE(handler->IsDropFirstLiveRecord()) << "a counting run";
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());
    Rows expected;
    for (int k = 1; k <= 6; ++k)
        expected.emplace_back(0.5 * k, counter->CalibrateValue(std::floor(0.5 * k / 0.2 + 1e-9)));
    ExpectRows(Rows_(ColumnOf(kDIG1)), expected);
}

// A gate timed from one edge (interface operation 1005): at the stop the
// times of its blocked rows are erased, the unblocked ones kept.
TEST_F(DigitalRTHandlerTest, AGateTimedFromOneEdgeLosesTheTimesOfItsBlockedRowsAtTheStop)
{
    GMBLSensor* gate = Photogate(Events::Gate(0.5, 0.1));
    CalibrationRecord oneEdge;
    ASSERT_TRUE(gate->GetCalibrationRecord(&oneEdge));
    oneEdge.InterfaceOp = 1005;
    gate->ChangeCalibration(oneEdge, false, false);
    ASSERT_EQ(gate->GetCalibrationInterfaceOp(), 1005);
    GMBLCollectHandlerDigitalRT* handler = TimedRun(1.0, 0.05);
    ASSERT_NE(handler, nullptr);
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> states = Values(ColumnOf(kDIG1));
    ASSERT_EQ(states.size(), times.size());
    Rows kept;
    size_t erased = 0;
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (states[i] == 1.0)
            erased += std::isnan(times[i]) ? 1 : 0;
        else if (std::isfinite(states[i]))
            kept.emplace_back(times[i], states[i]);
    }
    EXPECT_EQ(erased, 2u) << "the blocks at 0.5 and 1.0 s";
    ExpectRows(kept, Rows{{0.6, 0.0}});
}

// --- Configuration answers and refusals -------------------------------------------------------

// Analog and digital probes together collect at most 250 samples a second.
TEST_F(DigitalRTHandlerTest, AnalogBesideDigitalProbesIsRefusedFasterThanTwoHundredFiftyASecond)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {1.0}), 2);
    Photogate(Events::Gate(0.5, 0.1));
    for (const auto& c : {std::pair<double, bool>{0.004, true}, {0.0039, false}})
    {
        SCOPED_TRACE(c.first);
        GMBLCollectHandlerDigitalRT* handler = TimedRun(1.0, c.first);
        ASSERT_NE(handler, nullptr);
        const cppstring text = handler->CheckConfigForCollect(Record());
        if (c.second)
            EXPECT_TRUE(text.empty()) << ConvertWideToUTF8(text);
        else
        {
            EXPECT_NE(text.find(L"250"), cppstring::npos) << ConvertWideToUTF8(text);
            EXPECT_NE(text.find(fSource->GetSourceDescription(false)), cppstring::npos) << "names the box";
        }
    }
}

// The live records go as text up to 25 a second, or 10 beside a sensor on a
// digital event channel; faster, as binary records with the queries held
// until the end.
TEST_F(DigitalRTHandlerTest, TheLiveStreamIsTextUpToItsRateAndBinaryAboveWithTheQueriesHeld)
{
    struct Case
    {
        const wchar_t* digital;
        int32_t autoID;
        double rate;
        bool binary;
    };
    const Case cases[] = {{L"RMS", kRotaryID, 25, false}, {L"RMS", kRotaryID, 26, true},
                          {L"KRT", kPhotogateID, 10, false}, {L"KRT", kPhotogateID, 11, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << ConvertWideToUTF8(c.digital) << " " << c.rate);
        fCoordinator->DeleteAllSensors();
        Temperature();
        Connect(c.digital, kDIG1, Signal(SimulatedSignal::kConstant, {1.0}), c.autoID);
        GMBLCollectHandlerDigitalRT* handler = TimedRun(2.0, 1.0 / c.rate);
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(handler->PrepareForStart(), 1);
        EXPECT_EQ(handler->IsBinaryMode(), c.binary);
        EXPECT_EQ(handler->AreQueriesHeldUntilEnd(), c.binary);
        EXPECT_EQ(handler->GetNumSamplesToCollect(), c.autoID == kPhotogateID ? 20000u : Record().NumSamples);
        handler->StopCollection();
    }
}

TEST_F(DigitalRTHandlerTest, AFinishIsRequestedOnceAndTakenTheSecondTime)
{
    Photogate(Events::Gate(0.5, 0.1));
    GMBLCollectHandlerDigitalRT* handler = TimedRun(2.0, 0.05);
    ASSERT_NE(handler, nullptr);
    handler->SetRunFinished(false);
    EXPECT_FALSE(handler->IsRunFinished());
    handler->SetRunFinished(true);
    EXPECT_TRUE(handler->IsFinishRequested());
    EXPECT_FALSE(handler->IsRunFinished()) << "the first request only notes it";
    handler->SetRunFinished(true);
    EXPECT_TRUE(handler->IsRunFinished());
    handler->SetRunFinished(false);
    EXPECT_FALSE(handler->IsFinishRequested());
    EXPECT_FALSE(handler->IsRunFinished());
}

// A closed device, or a counting interval from a document that is no number
// above 0, refuses the run before the box hears of it.
TEST_F(DigitalRTHandlerTest, AClosedDeviceOrACountingIntervalOfZeroRefusesTheRun)
{
    Connect(L"VDC", kDIG1, Signal(SimulatedSignal::kConstant, {0.0}), 9);
    Record().UserCollectMode = kCollectModeEventsWithEntry;
    Record().RadiationInterval = 0.0;
    fSource->ValidateSettings();
    GMBLCollectHandlerDigitalRT* handler = Handler();
    ASSERT_NE(handler, nullptr);
    fBox->ClearLog();
    TraceCapture traces;
    EXPECT_EQ(handler->PrepareForStart(), -1);
    EXPECT_NE(traces.Text().find(L"counting interval"), cppstring::npos) << traces.Text();
    EXPECT_TRUE(fBox->Log().empty()) << "nothing sent";

    Record().RadiationInterval = 5.0;
    fSource->CloseDevice();
    EXPECT_EQ(handler->PrepareForStart(), -1);
}

// --- Faults of the box ------------------------------------------------------------------------

// No main window here: the message boxes come to the headless hook.
struct ShownMessages
{
    std::vector<cppstring> texts;
    ShownMessages()
    {
        SetHeadlessMessageHook([this](const GShownDialog& dialog) {
            texts.push_back(dialog.text);
            return -5;
        });
    }
    ~ShownMessages() { SetHeadlessMessageHook(nullptr); }
};

// A status record in the stream is passed over; a reply of a wrong length
// is traced and dropped, and its request goes again, so no edge is lost.
TEST_F(DigitalRTHandlerTest, AStatusRecordIsPassedOverAndAReplyOfAWrongLengthIsAskedAgain)
{
    GMBLSensor* temperature = Temperature();
    Photogate(Events::Gate(0.5, 0.1));
    fBox->SetStatusEvery(4);
    fBox->SetDigitalFault(SimulatedInterfaceBox::DigitalFault::kLength, -2, -3);
    Record().Oversampling = false;
    GMBLCollectHandlerDigitalRT* handler = TimedRun(3.0, 0.2);
    ASSERT_NE(handler, nullptr);
    TraceCapture traces;
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());
    EXPECT_NE(traces.Text().find(L"DigitalRT::DoProcessDataInStream: Odd size "), cppstring::npos) << traces.Text();
    EXPECT_NE(traces.Text().find(L"asked for again"), cppstring::npos) << traces.Text();
    ExpectRows(Rows_(ColumnOf(kDIG1)), GateEdges(3.0));
    EXPECT_EQ(Rows_(ColumnOf(1)).size(), 16u) << "every temperature row, no status values among them";
    for (const auto& row : Rows_(ColumnOf(1)))
        EXPECT_NEAR(row.second, temperature->CalibrateValue(ZeroToFive(1.6)), 1e-3);
}

// A box that answers no query: the drain at the stop gives up once the box
// has sent nothing for a reply's time-out instead of holding the program,
// and says the gate's events could not be read.
TEST_F(DigitalRTHandlerTest, TheDrainAtTheStopGivesUpOnABoxThatNeverAnswersAndSaysSo)
{
    ShownMessages shown;
    GMBLCollectHandlerDigitalRT* handler = GateBesideATemperature(1.0);
    ASSERT_NE(handler, nullptr);
    fBox->SetSilentCommand(12);
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 2000));
    FinishPacing();
    const int64_t before = NowMs();
    EXPECT_TRUE(TickUntilStopped());
    const int64_t drained = NowMs() - before;
    EXPECT_GE(drained, int64_t(GMBLTessoraDigitalQuery::kReplyTimeoutMs)) << "the resent query is given its time";
    EXPECT_LT(drained, 2500) << "no more passes than the reply's time-out";
    EXPECT_TRUE(Rows_(ColumnOf(kDIG1)).empty());
    EXPECT_EQ(Rows_(ColumnOf(1)).size(), 20u) << "the temperature rows are kept";
    DeliverAllPendingMessages();
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_NE(shown.texts.front().find(L"Photogate, so they could not be read"), cppstring::npos)
        << ConvertWideToUTF8(shown.texts.front());
}

// The temperature sensor swapped for a voltage probe beside a photogate,
// the box no longer telling its sensors during the run from then on (it
// tells them once the run is over): the rows read since its last answer
// wait, and Experiment › Stop files them as that answer and the one after
// the run both find the sensor, so none of the voltage probe's readings is
// filed under the temperature; one message says CH1 changed.
TEST_F(DigitalRTHandlerTest, RowsAfterTheLastLookAtTheSensorsAreFiledAsTheAnswerAfterTheRunFindsThem)
{
    ShownMessages shown;
    GMBLSensor* temperature = Temperature();
    Photogate(Events::Gate(0.5, 0.1));
    Record().Oversampling = false;
    GMBLCollectHandlerDigitalRT* handler = TimedRun(60.0, 0.1);
    ASSERT_NE(handler, nullptr);
    Collect();
    ASSERT_FALSE(handler->IsBinaryMode());
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 2000));
    const double swappedAt = double(fBox->Milliseconds() - RunStartMs()) / 1000.0;
    fBox->SetSilentCommand(80);
    fBox->SetChannel(1, 2, Signal(SimulatedSignal::kConstant, {4.0}));
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 500));
    ASSERT_TRUE(DispatchMenuCommand(L"Coll", false));
    Tick();
    ASSERT_FALSE(fCoordinator->GetCollectingFlag());

    const double fourVolts = temperature->CalibrateValue(ZeroToFive(4.0));
    const double warm = temperature->CalibrateValue(ZeroToFive(1.6));
    const Rows rows = Rows_(ColumnOf(1));
    ASSERT_GE(rows.size(), 15u) << "the temperatures before the swap";
    for (const auto& row : rows)
    {
        EXPECT_LT(row.first, swappedAt) << "the voltage probe's " << row.second;
        EXPECT_NEAR(row.second, warm, 1e-3) << row.first;
    }
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.back(), swappedAt + 0.3) << "rows after the swap were read";
    EXPECT_GT(std::fabs(fourVolts - warm), 10.0);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts.front().find(L"The sensor on CH1"), 0u) << ConvertWideToUTF8(shown.texts.front());
    EXPECT_NE(shown.texts.front().find(L"changed during the run"), cppstring::npos)
        << ConvertWideToUTF8(shown.texts.front());
}

// A status record inside one reply of the fetch at the stop, over a link
// that brings a transfer every 5 ms: the reply is dropped, the rest of it,
// still coming, is thrown away, and only then is it asked for again, so no
// reply after it is spoiled and every edge is a row; no message.
class DisturbedReplyAtTheStop : public DigitalRTHandlerTest, public testing::WithParamInterface<int>
{
};

TEST_P(DisturbedReplyAtTheStop, ItsRestIsThrownAwayBeforeItIsAskedAgainAndNoEdgeIsLost)
{
    ShownMessages shown;
    GMBLCollectHandlerDigitalRT* handler = GateBesideATemperature(3.0);
    ASSERT_NE(handler, nullptr);
    fBox->SetTransferPace(5);
    fBox->SetDigitalFault(SimulatedInterfaceBox::DigitalFault::kStatusInside, 1, GetParam());
    TraceCapture traces;
    Collect();
    EXPECT_TRUE(handler->AreQueriesHeldUntilEnd()) << "the edges are fetched at the stop";
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());
    EXPECT_NE(traces.Text().find(L") is dropped and asked for again"), cppstring::npos) << traces.Text();
    ExpectRows(Rows_(ColumnOf(kDIG1)), GateEdges(3.0));
    DeliverAllPendingMessages();
    EXPECT_TRUE(shown.texts.empty()) << ConvertWideToUTF8(shown.texts.front());
}

// Inside the count, the events and their times.
INSTANTIATE_TEST_SUITE_P(Forms, DisturbedReplyAtTheStop, testing::Values(0, -3, -2));

// Two photogates on box firmware before 6.063: the gate on DIG1 trails the
// other by 5.8 ms, so its times are moved back; on later firmware they stay.
class GatePairTest : public DigitalRTHandlerTest, public testing::WithParamInterface<std::pair<double, double>>
{
};

TEST_P(GatePairTest, TwoGatesOnOlderFirmwareMoveTheFirstGatesTimesBack)
{
    fBox->SetStatusValue(0, GetParam().first);
    ASSERT_TRUE(fSource->GetStatus());
    Photogate(Events::Gate(0.5, 0.1), kDIG1);
    Photogate(Events::Gate(0.5, 0.1), kDIG1 + 1);
    GMBLCollectHandlerDigitalRT* handler = TimedRun(1.0, 0.05);
    ASSERT_NE(handler, nullptr);
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());
    ExpectRows(Rows_(ColumnOf(kDIG1)), GateEdges(1.0, GetParam().second));
    ExpectRows(Rows_(ColumnOf(kDIG1 + 1)), GateEdges(1.0));
}

INSTANTIATE_TEST_SUITE_P(Firmware, GatePairTest,
                         testing::Values(std::pair<double, double>{6.05, -0.0058}, std::pair<double, double>{6.063, 0.0}));
}   // namespace digital_rt
