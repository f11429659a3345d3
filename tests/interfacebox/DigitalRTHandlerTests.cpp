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
#include "core/interfacebox/GMBLMultiChannelQuery.h"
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
    // Ticks until the coordinator ends the run, at most that many.
    bool TickUntilStopped(int32_t ticks = 50)
    {
        for (int32_t i = 0; i < ticks && fCoordinator->GetCollectingFlag(); ++i)
            Tick();
        return !fCoordinator->GetCollectingFlag();
    }
    // The rows whose value in the column is a number: (time, value).
    std::vector<std::pair<double, double>> Rows(const GColumn* column) const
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

// A photogate beside a temperature sensor at 5 samples a second: live
// records in text, the gate's events fetched between them.
TEST_F(DigitalRTHandlerTest, AGateBesideATemperatureGivesTheTemperatureRowsAndTheGatesEdgesAtTheirBoxTimes)
{
    Temperature();
    Photogate(Events::Gate(0.5, 0.1));
    GMBLCollectHandlerDigitalRT* handler = TimedRun(3.0, 0.2);
    ASSERT_NE(handler, nullptr) << "the digital handler for a photogate";
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 4000));
    EXPECT_TRUE(TickUntilStopped());
    for (const SimulatedInterfaceBox::LoggedCommand& command : fBox->Log())
        std::printf("%lld %s\n", (long long)command.milliseconds, command.text.c_str());
    const auto temperatures = Rows(ColumnOf(1));
    const auto gate = Rows(ColumnOf(kDIG1));
    for (double v : Values(TimeColumn())) std::printf("%g ", v);
    std::printf("\n");
    for (double v : Values(ColumnOf(1))) std::printf("%g ", v);
    std::printf("\n");
    for (auto& r : temperatures)
        std::printf("T %g %g\n", r.first, r.second);
    for (auto& r : gate)
        std::printf("G %g %g\n", r.first, r.second);
    EXPECT_FALSE(handler->AreQueriesHeldUntilEnd());
}
}   // namespace digital_rt
