// The interface box's live readouts over the simulated box: the sensors the
// coordinator identified read into their columns, a rotary sensor beside an
// analog one reads nothing live, and a pass without sensors only checks the
// auto-IDs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerTessora.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "platform/shared/SimulatedSignal.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace box_live_readouts
{
class BoxLiveReadouts : public BoxSourceTest
{
protected:
    // The firmware a connection would have read.
    BoxLiveReadouts() { fSource->versionNumber = fSource->GetRequiredFirmwareVersion(); }
    ~BoxLiveReadouts() override
    {
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
    }
    GMBLBrain* Coordinator() { return fBrain.Get()->GetMBLBrain(); }
    // The box's sensors identified as a connection identifies them; the live
    // readouts it starts are stopped.
    void SetUpSensors()
    {
        Coordinator()->autoSetupRunCount = 1;
        Coordinator()->AutoSetupAllLiveInterfaces();
        Coordinator()->StopAllLiveReadouts();
    }
    GMBLSensor* SensorOn(int32_t channel) { return Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel); }
    GColumn* ColumnOf(GMBLSensor* sensor)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return sensor != nullptr && latest != nullptr && !sensor->columns.empty()
                   ? latest->GetColumn(sensor->columns.front().columnID)
                   : nullptr;
    }
    // Live readouts run until the column holds a reading (the coordinator's
    // live tick moving it there); false when none came within 20 s of real
    // time.
    bool LiveValueIn(GColumn* column)
    {
        Coordinator()->AreLiveReadoutsEnabled();
        EXPECT_TRUE(Coordinator()->AreLiveReadoutsRunning());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit)
        {
            Coordinator()->Message(kMsgLiveDataTick, nullptr);
            if (std::isfinite(column->GetCachedValue()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(BoxLiveReadouts, ARotarySensorBesideAnAnalogSensorReadsNothingLiveAndAloneItsReadingIsShown)
{
    fBox->SetChannel(1, 10, SimulatedSignal{SimulatedSignal::kConstant, {1.6}});
    fBox->SetChannel(5, 5, SimulatedSignal{SimulatedSignal::kConstant, {12.0}});
    SetUpSensors();
    GMBLSensor* temperature = SensorOn(1);
    GMBLSensor* rotary = SensorOn(5);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(rotary, nullptr);
    ASSERT_EQ(rotary->sensorRecord.IDName, L"RMS");
    GColumn* temperatureColumn = ColumnOf(temperature);
    GColumn* rotaryColumn = ColumnOf(rotary);
    ASSERT_NE(temperatureColumn, nullptr);
    ASSERT_NE(rotaryColumn, nullptr);

    ASSERT_TRUE(LiveValueIn(temperatureColumn));
    // Three passes more, each reading DIG1: the rotary sensor never gets a
    // reading.
    const std::string dig1Reading = MakeChannelReadCommand(5);
    int readings = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readings < 3 && std::chrono::steady_clock::now() < limit)
    {
        for (const std::string& command : TakeCommands())
            readings += command == dig1Reading ? 1 : 0;
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(readings, 3);
    EXPECT_NEAR(temperatureColumn->GetCachedValue(), temperature->CalibrateValue(1.6), 1e-6);
    EXPECT_FALSE(std::isfinite(rotaryColumn->GetCachedValue()));
    Coordinator()->StopAllLiveReadouts();

    // Alone on the box, the rotary sensor's reading comes live.
    fBox->SetChannel(1, 0, SimulatedSignal{SimulatedSignal::kConstant, {0.0}});
    SetUpSensors();
    rotary = SensorOn(5);
    ASSERT_NE(rotary, nullptr);
    ASSERT_EQ(SensorOn(1), nullptr);
    ASSERT_TRUE(LiveValueIn(ColumnOf(rotary)));
    EXPECT_NEAR(ColumnOf(rotary)->GetCachedValue(), rotary->CalibrateValue(12.0), 1e-6);
}

// A photogate's live reading is its level, as a run collects it: the box's
// raw state 1 is unblocked (0), 0 blocked (1).
TEST_F(BoxLiveReadouts, APhotogateReadsItsLevelLive)
{
    for (const auto& c : {std::pair<double, double>{1.0, 0.0}, {0.0, 1.0}})
    {
        SCOPED_TRACE(c.first);
        fBox->SetChannel(5, 4, SimulatedSignal{SimulatedSignal::kConstant, {c.first}});
        SetUpSensors();
        GMBLSensor* gate = SensorOn(5);
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->sensorRecord.IDName, L"KRT");
        ColumnOf(gate)->SetCachedValue(std::numeric_limits<double>::quiet_NaN());
        ASSERT_TRUE(LiveValueIn(ColumnOf(gate)));
        EXPECT_EQ(ColumnOf(gate)->GetCachedValue(), gate->CalibrateValue(c.second));
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
    }
}

TEST_F(BoxLiveReadouts, APassWithoutSensorsChecksTheAutoIDsAndSetsNothingUp)
{
    fSource->MBLCreateCollectHandler();
    auto* handler = dynamic_cast<GMBLCollectHandlerTessora*>(fSource->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    TakeCommands();
    const int64_t before = fNow->load();
    EXPECT_EQ(handler->DoLiveReadout(), 0);
    EXPECT_GE(fNow->load() - before, 110000) << "10 ms, then 100 ms";
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "s{80,0}\r"), commands.end()) << "the auto-IDs were read";
    for (const std::string& command : commands)
        EXPECT_NE(command.rfind("s{1,", 0), 0u) << "no channel set-up: " << command;
}

}   // namespace box_live_readouts
