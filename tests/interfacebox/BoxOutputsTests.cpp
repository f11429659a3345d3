// The box source's outputs over the simulated box: the heat pulser through
// the Heat command and the timers on the test clock, the digital output
// lines during a collection and outside, the control units' reset, the
// motion detector's undersampling, the device ID and the analog output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/collection/AnalogOutSettings.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessageTimer.h"
#include "core/platform/linux/GGLib.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace box_outputs
{
// A collect handler whose run is prepared and waits for its start: the
// source collects while it lives, as during a box's run.
class WaitingRunHandler : public GMBLCollectHandler
{
public:
    using GMBLCollectHandler::GMBLCollectHandler;
    // Turns the thread start's true or false into the 0 or -1 of a prepare result; the tests go on
    // only when MBLPrepareForStart gives 0.
    int32_t PrepareForStart() override { return StartRetrievalThread(false) ? 0 : -1; }
};

class BoxOutputs : public BoxSourceTest
{
protected:
    // fBrain belongs to the base fixture and is therefore already built when the coordinator is
    // taken from it.
    BoxOutputs() : fCoordinator(fBrain.Get()->GetMBLBrain()) {}
    ~BoxOutputs() override
    {
        // The heat stops first: during a collection its switch-off command is only queued, and
        // stopping the collection afterwards sends what is queued. The sensors go last, once
        // nothing drives them.
        fSource->StopHeat();
        fSource->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
    }

    // The sensor of the sensor map put on the channel, as the sensor set-up
    // puts it there; the commands so far forgotten.
    GMBLSensor* Attach(const cppstring& name, int32_t channel)
    {
        fCoordinator->ConnectSensorToChannel(fSource->GetID(), channel, name, 0, false);
        TakeCommands();
        return fCoordinator->GetSensorForChannelIndex(fSource->GetID(), channel);
    }
    GColumn* ColumnOf(int32_t channel) const
    {
        return FindColumnByID(fCoordinator->GetColumnIDForChannel(fSource->GetID(), channel));
    }
    // Debug › Heat Pulse: the command as the menu manager runs it.
    static void PressHeat()
    {
        ASSERT_TRUE(DispatchMenuCommand(L"Heat", false));
        // Delivering the messages here lets the caller check timers and commands as soon as this
        // returns. A failed assertion above leaves only this helper, not the test.
        DeliverAllPendingMessages();
    }
    // The test clock moved on to the box's time.
    void AdvanceTo(int64_t boxMilliseconds)
    {
        // Time only moves forward. Commands sent earlier have already advanced the clock by their
        // delays, so the step is worked out from the box's present time and a target already past
        // fails the test.
        const int64_t now = fBox->Milliseconds();
        ASSERT_GE(boxMilliseconds, now);
        Advance(int(boxMilliseconds - now));
    }
    // The main loop runs (its timers tick by the test clock) until the box
    // has logged that many commands.
    bool RunUntilLogged(size_t count)
    {
        // The limit uses the real clock, because the test clock stands still while the loop spins.
        // The iteration does not block, so the limit is checked again even when no timer is due.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fBox->Log().size() < count && std::chrono::steady_clock::now() < limit)
            g_main_context_iteration(nullptr, FALSE);
        return fBox->Log().size() >= count;
    }

    GMBLBrain* fCoordinator;
};

TEST_F(BoxOutputs, HeatPressedThreeTimesDuringAPulseGivesFourPulsesBackToBackThenIdle)
{
    GMBLSensor* heater = Attach(L"HP", 5);
    ASSERT_NE(heater, nullptr);
    GColumn* column = ColumnOf(5);
    ASSERT_NE(column, nullptr);
    // Timers that were already running are counted first, so the check at the end shows that the
    // heater's own timer is gone without assuming that it was the only one.
    const size_t otherTimers = GetRunningTimerCount();
    const int wait = fSource->GetCommandDelay();
    const int64_t start = fBox->Milliseconds();

    PressHeat();
    ASSERT_NE(fSource->GetHeatTimer(0), nullptr);
    EXPECT_EQ(fSource->GetHeatTimer(0)->GetInterval(), 1000);
    EXPECT_EQ(column->GetCachedValue(), 1.0);
    // The presses come 250, 500 and 750 ms into a pulse of 1000 ms, so each falls within the first
    // pulse and is queued.
    for (int press = 0; press < 3; ++press)
    {
        Advance(250);
        PressHeat();
    }
    // The running pulse is not counted as pending: four presses give one pulse under way and three
    // waiting.
    EXPECT_EQ(fSource->GetPendingHeatPulses(0), 3);
    EXPECT_EQ(fBox->Log().size(), 1u) << "queued presses send nothing";

    // The timer starts after the first pulse's command; each tick switches
    // the heater off and, while pulses wait, on again at once.
    int64_t tick = start + wait + 1000;
    for (int pulse = 1; pulse <= 4; ++pulse)
    {
        SCOPED_TRACE(pulse);
        AdvanceTo(tick);
        // The first three ticks log an off and an on, the fourth only an off. With the first on,
        // the totals to wait for are 3, 5, 7 and 8.
        ASSERT_TRUE(RunUntilLogged(pulse == 4 ? 2 * pulse : 2 * pulse + 1));
        tick += 1000;
    }
    EXPECT_EQ(fSource->GetHeatTimer(0), nullptr);
    EXPECT_EQ(fSource->GetPendingHeatPulses(0), 0);
    EXPECT_EQ(GetRunningTimerCount(), otherTimers);
    EXPECT_EQ(column->GetCachedValue(), 0.0);
    EXPECT_EQ(fBox->DigitalLines(5), 0.0);

    const std::vector<SimulatedInterfaceBox::LoggedCommand> log = fBox->Log();
    // A command is logged before its delay passes, so the first tick falls at wait + 1000 and the
    // on that follows its off at 2 * wait + 1000. The ticks stay 1000 ms apart whatever the
    // commands take, so each later pulse is on for 1000 - wait.
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {0, "s{2011,2}\r"},           {wait + 1000, "s{2011,0}\r"}, {2 * wait + 1000, "s{2011,2}\r"},
        {wait + 2000, "s{2011,0}\r"}, {2 * wait + 2000, "s{2011,2}\r"}, {wait + 3000, "s{2011,0}\r"},
        {2 * wait + 3000, "s{2011,2}\r"}, {wait + 4000, "s{2011,0}\r"}};
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_EQ(log[i].milliseconds - start, expected[i].first) << i;
        EXPECT_EQ(log[i].text, expected[i].second) << i;
    }

    // Idle again: the next press starts a new pulse of its own.
    PressHeat();
    EXPECT_NE(fSource->GetHeatTimer(0), nullptr);
    EXPECT_EQ(fSource->GetPendingHeatPulses(0), 0);
}

// The live readouts' sensor poll sets every sensor up; a heater in the
// middle of its pulse keeps its lines on until the pulse ends.
TEST_F(BoxOutputs, TheSensorPollLeavesAPulsingHeaterOn)
{
    SettleBeforeEachSleep();   // the auto-ID replies are read after sleeps
    fBox->SetChannel(6, 11, SimulatedSignal{});
    ASSERT_NE(Attach(L"HP", 6), nullptr);
    PressHeat();
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{2012,32}\r"});
    std::vector<AutoIDValue> values;
    fSource->AutoIDAllChannels(&values, false);
    // The list has one entry per channel, and channel 6 is at index 5. The fatal check protects
    // the indexing below.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[5].sensorName, L"HP");
    const std::vector<std::string> poll = TakeCommands();
    // The poll sends other commands as well, so only the switch-off is counted instead of
    // comparing the whole list.
    EXPECT_EQ(std::count(poll.begin(), poll.end(), "s{2012,0}\r"), 0) << "the pulse goes on";
    EXPECT_EQ(fBox->DigitalLines(6), 32.0);

    // The poll's own waits have moved the clock since the pulse began, so 1000 ms from now is
    // certainly past its end. The timer gets to tick only when the main loop runs in the next
    // step.
    AdvanceTo(fBox->Milliseconds() + 1000);
    ASSERT_TRUE(RunUntilLogged(1));
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{2012,0}\r"});
    fSource->AutoIDAllChannels(&values, false);
    const std::vector<std::string> idle = TakeCommands();
    EXPECT_EQ(std::count(idle.begin(), idle.end(), "s{2012,0}\r"), 1) << "set up again once idle";
}

TEST_F(BoxOutputs, ThePulseLengthComesFromTheHeatersCoefficientHeldWithinItsLimits)
{
    GMBLSensor* heater = Attach(L"HP", 6);
    ASSERT_NE(heater, nullptr);
    struct Case
    {
        std::vector<double> coefficients;
        int32_t intervalMs;
    };
    // The coefficient is in seconds: 0.25 gives 250 ms, and 1.2345 gives 1234 ms with the fraction
    // dropped. Zero, negative and NaN values fall back to 1000 ms. 0.0004 would be 0.4 ms and is
    // raised to 1 ms, while 1e9 and infinity are held at 3600000 ms, one hour.
    const Case cases[] = {{{0.25}, 250},
                          {{-1.0}, 1000},
                          {{1e9}, 3600000},
                          {{std::numeric_limits<double>::quiet_NaN()}, 1000},
                          {{0.0}, 1000},
                          {{0.0004}, 1},
                          {{std::numeric_limits<double>::infinity()}, 3600000},
                          {{1.2345}, 1234}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coefficients.front());
        heater->SetCalibrationCoefficients(c.coefficients);
        PressHeat();
        ASSERT_NE(fSource->GetHeatTimer(1), nullptr);
        EXPECT_EQ(fSource->GetHeatTimer(1)->GetInterval(), c.intervalMs);
        // The pulse must end before the next case. Otherwise the next press would be queued behind
        // it, and the timer would still show the old interval.
        fSource->StopHeat();
        EXPECT_EQ(fSource->GetHeatTimer(1), nullptr);
        EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"s{2012,32}\r", "s{2012,0}\r"}));
    }

    // A 250 ms pulse ends 250 ms after its timer started.
    heater->SetCalibrationCoefficients({0.25});
    // The loop has emptied the log, so this pulse's on is entry 0 and its off entry 1. The timer
    // starts only after the on command's delay, so the off is due at the delay plus 250 ms.
    const int64_t start = fBox->Milliseconds();
    PressHeat();
    AdvanceTo(start + fSource->GetCommandDelay() + 250);
    ASSERT_TRUE(RunUntilLogged(2));
    const std::vector<SimulatedInterfaceBox::LoggedCommand> log = fBox->Log();
    EXPECT_EQ(log[1].text, "s{2012,0}\r");
    EXPECT_EQ(log[1].milliseconds - start, fSource->GetCommandDelay() + 250);
    EXPECT_EQ(fSource->GetHeatTimer(1), nullptr);
}

TEST_F(BoxOutputs, StoppingTheHeatEndsThePulseAndForgetsTheQueuedOnes)
{
    ASSERT_NE(Attach(L"HP", 5), nullptr);
    const size_t otherTimers = GetRunningTimerCount();
    PressHeat();
    PressHeat();
    fSource->StopHeat();
    EXPECT_EQ(fSource->GetHeatTimer(0), nullptr);
    EXPECT_EQ(fSource->GetPendingHeatPulses(0), 0);
    EXPECT_EQ(GetRunningTimerCount(), otherTimers);
    // The second press was only queued and never reached the box, so one on and one off are all
    // that is sent.
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"s{2011,2}\r", "s{2011,0}\r"}));
    fSource->StopHeat();
    EXPECT_TRUE(TakeCommands().empty()) << "no pulse, nothing to switch off";
}

TEST_F(BoxOutputs, DigitalLinesAreSentAtOnceOutsideACollectionAndQueuedDuringOne)
{
    fSource->SetPRXLineConfiguration(6, 3);
    // Channel 6 uses the upper four bits of the value: configuration 3 becomes 3 * 16 = 48, just
    // as the heater's 2 on channel 5 is 32 on channel 6.
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{2012,48}\r"});
    EXPECT_EQ(fBox->DigitalLines(6), 48.0);

    auto* handler = new WaitingRunHandler(fSource);
    fSource->SetCollectHandler(handler);
    ASSERT_EQ(fSource->MBLPrepareForStart(), 0);
    ASSERT_TRUE(fSource->IsCollecting());
    fSource->SetDigitalOutLines(5, 5);
    EXPECT_EQ(handler->DeferredCommandCount(), 1u);
    EXPECT_TRUE(TakeCommands().empty()) << "the collection thread sends it";

    // Stopping sends what is still queued. The handler's queue is read again afterwards, so the
    // handler has to stay alive past the stop; the test never deletes it.
    fSource->MBLStopCollection();
    EXPECT_FALSE(fSource->IsCollecting());
    EXPECT_EQ(handler->DeferredCommandCount(), 0u);
    const std::vector<std::string> sent = TakeCommands();
    // Only this command is counted, so the test does not depend on what else the stop may send.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "s{2011,5}\r"), 1);
    EXPECT_EQ(fBox->DigitalLines(5), 5.0);
}

TEST_F(BoxOutputs, TheHeaterIsQueuedDuringACollection)
{
    ASSERT_NE(Attach(L"HP", 5), nullptr);
    auto* handler = new WaitingRunHandler(fSource);
    fSource->SetCollectHandler(handler);
    ASSERT_EQ(fSource->MBLPrepareForStart(), 0);
    PressHeat();
    EXPECT_EQ(handler->DeferredCommandCount(), 1u);
    EXPECT_TRUE(TakeCommands().empty());
    fSource->StopHeat();
    // Stopping the heat does not take the queued on command back. It adds the off behind it, so
    // the order of the queue is what leaves the heater off.
    EXPECT_EQ(handler->DeferredCommandCount(), 2u);
}

TEST_F(BoxOutputs, TurningTheDigitalOutputsOffZeroesEachControlUnitsLines)
{
    ASSERT_NE(Attach(L"PRX", 6), nullptr);
    // The lines are raised first, so that the zero seen afterwards is a real change and not the
    // starting state.
    fSource->SetDigitalOutLines(6, 15);
    TakeCommands();
    fCoordinator->TurnOffDigitalOutputs();
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{2012,0}\r"});
    EXPECT_EQ(fBox->DigitalLines(6), 0.0);
}

TEST_F(BoxOutputs, UndersamplingIsSentOnlyForAMotionDetector)
{
    GMBLSensor* motion = Attach(L"MD", 5);
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(Attach(L"PRX", 6), nullptr);
    fSource->SetMotionDetectorUndersample(5, 2);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{106,11,2}\r"});
    EXPECT_TRUE(motion->motionUndersampling);
    EXPECT_EQ(fBox->UndersampleFactor(5), 2.0);

    // Two ways to be refused: channel 6 holds another kind of sensor, and channel 1 has none
    // attached.
    fSource->SetMotionDetectorUndersample(6, 2);
    fSource->SetMotionDetectorUndersample(1, 2);
    EXPECT_TRUE(TakeCommands().empty()) << "no motion detector there";
}

TEST_F(BoxOutputs, TheStoredDeviceIDIsTheBoxsStatusValueSixteen)
{
    ASSERT_TRUE(fSource->CanStoreDeviceID());
    fSource->StoreDeviceID(L"12");
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{6,5,12}\r"});
    EXPECT_EQ(fSource->GetStoredDeviceID(), L"12");

    ASSERT_EQ(fSource->MBLCommandToInterface(kTessoraStatusCommand, 0), 0);
    SettleReplies();
    std::vector<uint8_t> bytes(243);
    // The count goes in as the room in the buffer and comes back as the number of bytes received.
    // Only those are copied into the string, which also supplies the terminator that the parser's
    // C string needs.
    int32_t count = int32_t(bytes.size());
    ASSERT_EQ(fSource->MBLRawBytesFromInterface(bytes.data(), &count, count, 50), 0);
    std::vector<double> values;
    ParseFullBlock(std::string(bytes.begin(), bytes.begin() + count).c_str(), &values);
    ASSERT_EQ(values.size(), 17u);
    EXPECT_EQ(values[16], 12.0);
    TakeCommands();

    // A text that is no number leaves the box's ID as it is.
    for (const cppstring text : {L"", L"abc", L"nan"})
    {
        // The source keeps the text as its stored ID even though it sends no command, so
        // afterwards the stored ID and the box's own value differ: the box still holds 12.
        fSource->StoreDeviceID(text);
        EXPECT_TRUE(TakeCommands().empty()) << ConvertWideToUTF8(text);
        EXPECT_EQ(fSource->GetStoredDeviceID(), text);
    }
    EXPECT_EQ(fBox->GetStatusValue(16), 12.0);
}

// The analog-output dialog's OK, then the coordinator's switch-off of every
// output.
TEST_F(BoxOutputs, TheAnalogOutputWakesTheBoxAndSendsItsSettingsOrTheOffSettings)
{
    AnalogOutSettings wave;
    wave.waveForm = 2;
    wave.frequency = 4.0;
    wave.amplitude = 1.5;
    // The editor stands in for the user's input by overwriting the dialog's settings with its own
    // copy of wave. The scripted OK lasts only for the inner block, and the editor is removed
    // after it so that it cannot reach other tests.
    SetAnalogOutDialogEditor([wave](AnalogOutSettings* settings) { *settings = wave; });
    {
        ScriptedDialogs dialogs({kOK});
        fCoordinator->UserAnalogOut(fSource->GetID());
    }
    SetAnalogOutDialogEditor(nullptr);
    // The order matters: the wake command goes out before the settings, for switching on and for
    // switching off alike.
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{kTessoraWakeCommand, MakeAnalogOutCommand(wave)}));
    EXPECT_TRUE(fSource->IsAnalogOutputActive());
    EXPECT_EQ(fBox->AnalogOutput().at(1), 2.0) << "the waveform";

    fCoordinator->TurnOffAnalogOutputs();
    // Default-constructed settings are the off settings: their waveform is 0, where wave had 2.
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{kTessoraWakeCommand, MakeAnalogOutCommand(AnalogOutSettings())}));
    EXPECT_FALSE(fSource->IsAnalogOutputActive());
    EXPECT_EQ(fBox->AnalogOutput().at(1), 0.0) << "waveform off";
}
}
