// The DAQ box's collect handler over the simulated box, in collections
// started as Experiment › Collect starts them: the box's task configured,
// started and stopped with the run, interleaved samples calibrated per
// sensor into rows, and the passes that find nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerTrivox.h"
#include "core/devices/GTrivoxCommon.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/daqbox/DaqBoxTestSupport.h"
#include "tests/support/AssertionSupport.h"

namespace daqbox_handler
{
using DaqBoxHandler = DaqBoxTest;

TEST_F(DaqBoxHandler, SixValuesOfTwoSensorsBecomeThreeRowsEachCalibratedWithItsSensor)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, kVoltageAutoID, 0, 0});
    ASSERT_NE(source, nullptr);
    const std::vector<GMBLSensor*> sensors = Sensors();
    ASSERT_EQ(sensors.size(), 2u);
    sensors[1]->SetCalibrationCoefficients({10.0, 2.0});
    fBox.SetSignal(0, [](uint64_t sample) { return double(2 * sample); });
    fBox.SetSignal(1, [](uint64_t sample) { return double(2 * sample + 1); });
    fBox.SetStartFrames(3);
    fBox.ClearRecords();
    TimeBased(0.1, 100.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(fCoordinator->GetCollectingFlag());
    GColumn* first = SensorColumn(sensors[0]);
    GColumn* second = SensorColumn(sensors[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Rows the worker could not store (the main thread held the lists) wait
    // for the next batch: the box goes on acquiring, a frame at a time.
    EXPECT_TRUE(TickUntil([&] {
        if (second->GetCellCount() < 3)
            fBox.AddFrames(1);
        return second->GetCellCount() >= 3;
    }));
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    const auto firstThree = [](const GColumn* column) {
        std::vector<double> values = CellValues(column);
        values.resize(std::min(values.size(), size_t(3)));
        return values;
    };
    EXPECT_EQ(firstThree(first), (std::vector<double>{sensors[0]->CalibrateValue(0), sensors[0]->CalibrateValue(2),
                                                      sensors[0]->CalibrateValue(4)}));
    EXPECT_EQ(firstThree(second), (std::vector<double>{sensors[1]->CalibrateValue(1), sensors[1]->CalibrateValue(3),
                                                       sensors[1]->CalibrateValue(5)}));
    EXPECT_NE(sensors[1]->CalibrateValue(1), sensors[0]->CalibrateValue(1));

    // The task: configured with the run's period and 65536 samples, started
    // with the run and stopped with it.
    const std::vector<SimulatedTrivoxBox::Configuration> configurations = fBox.GetConfigurations();
    ASSERT_FALSE(configurations.empty());
    EXPECT_NEAR(configurations.front().period, 0.1, 1e-12);
    EXPECT_EQ(configurations.front().samplesPerChannel, 65536);
    const std::vector<std::string> calls = fBox.GetCalls();
    const auto start = std::find(calls.begin(), calls.end(), "StartTask");
    ASSERT_NE(start, calls.end());
    EXPECT_NE(std::find(start, calls.end(), "StopTask"), calls.end());
    EXPECT_FALSE(fBox.IsTaskRunning());
}

TEST_F(DaqBoxHandler, ATenSecondRunAtAMillisecondOnThreeChannelsFillsEveryRow)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, kVoltageAutoID, kVoltageAutoID, 0});
    ASSERT_NE(source, nullptr);
    const std::vector<GMBLSensor*> sensors = Sensors();
    ASSERT_EQ(sensors.size(), 3u);
    for (int32_t channel = 0; channel < 3; ++channel)
        fBox.SetSignal(channel, [channel](uint64_t sample) { return double(channel) + double(sample) * 1e-4; });
    // The box hands out 100 frames a read, as it acquires them, and has a
    // few more than the run takes (rows the worker could not store wait for
    // the next batch).
    fBox.SetStartFrames(10501);
    fBox.SetReadLimit(300);
    TimeBased(0.001, 10.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    EXPECT_TRUE(TickUntil([&] { return !fCoordinator->GetCollectingFlag(); }));
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    GColumn* time = latest->FindColumnByName(L"Time");
    ASSERT_NE(time, nullptr);
    ASSERT_EQ(time->GetCellCount(), 10001u);
    double last = 0.0;
    ASSERT_TRUE(time->GetValue(10000, &last, true));
    EXPECT_NEAR(last, 10.0, 1e-9);
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        SCOPED_TRACE(channel);
        GColumn* column = SensorColumn(sensors[size_t(channel)]);
        ASSERT_NE(column, nullptr);
        const std::vector<double> values = CellValues(column);
        ASSERT_EQ(values.size(), 10001u);
        for (size_t row : {size_t(0), size_t(1), size_t(5000), size_t(10000)})
            EXPECT_DOUBLE_EQ(values[row],
                             sensors[size_t(channel)]->CalibrateValue(double(channel) + double(row) * 1e-4));
    }
}

TEST_F(DaqBoxHandler, APassThatReadsNothingMakesNoRowsAndStillSleepsTenMilliseconds)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    auto* handler = dynamic_cast<GMBLCollectHandlerTrivox*>(source->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    const uint32_t before = OSGetMilliseconds();
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_EQ(uint32_t(OSGetMilliseconds() - before), 10u);
    EXPECT_FALSE(source->HasNewCollectedPoints());
}

// Experiment › Collect asks for a period: the box's task samples at the
// whole number of its clock's ticks nearest to it, never faster than the
// box shares among its input sensors, and the run's rows lie that period
// apart.  A period that ends the program in its own check fails the case.
TEST_F(DaqBoxHandler, ARunSamplesAtTheNearestWholeTickThatItsSensorsAllow)
{
    constexpr int kDontSave = -9;   // the toolkit's No
    struct Case
    {
        const char* name;
        std::vector<int32_t> autoIDs;
        double requested;
        double ticks;   // of the period the box samples at
    };
    const Case cases[] = {
        {"between two ticks: the nearer", {kVoltageAutoID, 0, 0, 0}, 0.0011234, 26962},
        {"a little above the fastest", {kVoltageAutoID, 0, 0, 0}, 2.1e-5, 504},
        {"faster than the box: its fastest", {kVoltageAutoID, 0, 0, 0}, 1e-5, 500},
        {"faster than three sensors share", {kVoltageAutoID, kVoltageAutoID, kVoltageAutoID, 0}, 1e-5, 1500},
        {"a whole second", {kVoltageAutoID, 0, 0, 0}, 1.0, 24000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double period = c.ticks * GTrivoxCommon::kClockTick;
        // File › New after a run: its changes are not saved.
        std::vector<cppstring> asked;
        SetHeadlessMessageHook([&asked](const GShownDialog& shown) {
            asked.push_back(shown.text);
            return kDontSave;
        });
        GMBLTrivoxSource* source = StartUp(c.autoIDs);
        SetHeadlessMessageHook(nullptr);
        ASSERT_NE(source, nullptr);
        ASSERT_LE(asked.size(), 1u);
        fBox.ClearRecords();
        // More frames than the run takes at the box's fastest.
        fBox.SetStartFrames(64);
        TimeBased(c.requested, 4.0 * period);
        int32_t started = -1;
        EXPECT_FALSE(EndsInAssertion([&] { started = MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr); }))
            << "asked for " << c.requested << " s, the program's own check of the period ended it";
        ASSERT_EQ(started, 0);
        ASSERT_TRUE(TickUntil([&] { return !fCoordinator->GetCollectingFlag(); })) << "the run ends by itself";
        // The collection's task, not the live readouts' that follow the run.
        std::vector<double> collected;
        for (const SimulatedTrivoxBox::Configuration& task : fBox.GetConfigurations())
            if (task.samplesPerChannel == GTrivoxCommon::kCollectionSamples)
                collected.push_back(task.period);
        ASSERT_EQ(collected.size(), 1u);
        EXPECT_NEAR(collected.front(), period, 1e-15) << "the box samples every " << c.ticks << " ticks";
        GColumn* time = GMBLBrain::GetLatestDataSetPtr()->FindColumnByName(L"Time");
        ASSERT_NE(time, nullptr);
        const std::vector<double> times = CellValues(time);
        ASSERT_GE(times.size(), 2u);
        EXPECT_NEAR(times[1] - times[0], period, 1e-12) << "the rows lie a period apart";
    }
}

TEST_F(DaqBoxHandler, WithoutAPortThePreparationFailsBeforeAnyCallToTheBox)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    auto* handler = dynamic_cast<GMBLCollectHandlerTrivox*>(source->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    source->DisconnectDevice();
    ASSERT_EQ(source->GetPortType(), -1);
    fBox.ClearRecords();
    EXPECT_EQ(handler->PrepareForStart(), -1);
    EXPECT_TRUE(fBox.GetCalls().empty());
}
}
