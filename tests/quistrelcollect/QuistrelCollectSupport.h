// The fixture of the wireless system's collection suites: the simulated unit
// behind the Bluetooth seam, a source connected to it as the coordinator
// connects one, its sensors identified by the automatic set-up, and runs
// started and ended with the coordinator's own commands.
#pragma once

#include "tests/coordinator/CollectionControlSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GMBLCollectHandlerQuistrel.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/foundation/GHooks.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/SimulatedQuistrelUnit.h"

namespace quistrel_collect
{
// The clock seam at a time that only sleeps move: each sleep of the
// program moves it by its length and then waits until the unit has
// delivered everything due, so the collection thread meets the unit's
// stream in one order however the machine schedules them.  The unit's own
// delivery thread (waiting for a lock) takes no clock time.
class QuistrelCollectClock
{
public:
    explicit QuistrelCollectClock(SimulatedQuistrelUnit* unit) : fUnit(unit)
    {
        SetClockHook([this] { return fMicroseconds.load(); });
        SetSleepHook([this](int ms) { Sleep(ms); });
    }
    ~QuistrelCollectClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }
    QuistrelCollectClock(const QuistrelCollectClock&) = delete;
    QuistrelCollectClock& operator=(const QuistrelCollectClock&) = delete;

    int64_t Microseconds() const { return fMicroseconds.load(); }
    // From now on a sleep of a thread other than the test's and the unit's
    // waits while the look holds (null: never), except while a thread waits
    // for another to end: the worker stays where the look finds it until a
    // stop joins it.
    void HoldWorkersWhile(std::function<bool()> look)
    {
        std::lock_guard<std::mutex> lock(fHoldMutex);
        fHold = std::move(look);
    }

private:
    bool IsHeld()
    {
        std::lock_guard<std::mutex> lock(fHoldMutex);
        return fHold && fHold();
    }
    void Sleep(int ms)
    {
        if (ms <= 0)
            return;
        if (fUnit->IsDeliveryThread())
        {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return;
        }
        if (std::this_thread::get_id() != fTestThread)
            while (!IsThreadWaitUnderWay() && IsHeld())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        fMicroseconds += int64_t(ms) * 1000;
        fUnit->Settle();
    }

    SimulatedQuistrelUnit* fUnit;
    std::atomic<int64_t> fMicroseconds{1000000000};
    std::thread::id fTestThread = std::this_thread::get_id();
    std::mutex fHoldMutex;
    std::function<bool()> fHold;
};

// A triangle wave between 0 and 1, rising from 0 at x = 0 with period 2.
inline double QuistrelTriangle(double x)
{
    const double phase = std::fmod(x, 2.0);
    return phase < 1.0 ? phase : 2.0 - phase;
}

class QuistrelCollection : public CollectionControl
{
protected:
    QuistrelCollection() : fPlatform(&fUnit)
    {
        RegisterDeviceSourceClasses();
        // The unit's interface window has no view in these tests.
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, new HeadlessSourceWindow(fBrain.Get()));
        DeleteAllPendingMessages();
    }
    ~QuistrelCollection() override { RemoveSources(); }

    // The run stopped, the sources and sensors gone and the known units
    // forgotten: ready for another connection to the same unit.
    void RemoveSources()
    {
        if (Collecting())
            Command(kMsgStopCollection);
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        GMBLQuistrelSource::GetKnownDevices().clear();
    }

    // The unit's channels (bit c for channel c) enabled in its memory, then
    // created and connected as Connect Interface has the coordinator do it,
    // the posted automatic set-up run.
    GMBLQuistrelSource* Connect(uint8_t enabledChannels)
    {
        if (!fStarted)
        {
            // A new document as File › New makes it.
            MessageToAppBrain(kMsgFileNew, nullptr);
            DeliverAllPendingMessages();
            fStarted = true;
        }
        fUnit.SetMemory(0xFF, SimulatedQuistrelUnit::kMainMemorySize - 1, {enabledChannels});
        const uint32_t id = Coordinator()->CreateMBLSource(kStdTypeSourceMBLQuistrel, fUnit.GetPort());
        EXPECT_NE(id, 0u);
        DeliverAllPendingMessages();
        fSource = dynamic_cast<GMBLQuistrelSource*>(Coordinator()->GetSourceByID(id, false));
        EXPECT_TRUE(fSource != nullptr && fSource->IsConnected());
        return fSource;
    }
    GMBLSensor* SensorOn(int32_t channel) const
    {
        for (GMBLSensor* sensor : Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()))
            if (sensor->channelIndex == channel)
                return sensor;
        return nullptr;
    }
    std::vector<double> Readings(int32_t channel)
    {
        GMBLSensor* sensor = SensorOn(channel);
        GColumn* column = sensor != nullptr ? ColumnOf(sensor) : nullptr;
        return column != nullptr ? Values(column) : std::vector<double>();
    }
    // The reading of a code the unit sent on the channel, as the sensor
    // shows it: the source keeps a 12-bit code as a 16-bit raw value.
    double ReadingOfCode(int32_t channel, int32_t code) const
    {
        return SensorOn(channel)->CalibrateValue(fSource->ConvertToVoltage(code * 16, channel));
    }
    // The reading of volts as the unit codes them (12 bits of 5 V).
    double ReadingOfVolts(int32_t channel, double volts) const
    {
        const double code = std::min(std::max(std::round(volts * 4096.0 / 5.0), 0.0), 4095.0);
        return ReadingOfCode(channel, int32_t(code));
    }

    // Experiment › Collect; the clock (us) of the unit's start command.
    int64_t Collect()
    {
        fUnit.ClearCommands();
        EXPECT_EQ(Command(kMsgStartCollection), 0);
        EXPECT_TRUE(Collecting());
        const int64_t start = CommandClock(kBlobCmdStartMeasurements);
        EXPECT_GE(start, 0) << "the start command went out";
        return start;
    }
    // The clock (us) when the unit last took the command; -1 when it did not.
    int64_t CommandClock(uint8_t command, size_t occurrence = 0) const
    {
        size_t seen = 0;
        for (const SimulatedQuistrelUnit::Command& taken : fUnit.GetCommands())
            if (taken.id == command && seen++ == occurrence)
                return taken.clockUs;
        return -1;
    }
    size_t CommandCount(uint8_t command) const
    {
        size_t count = 0;
        for (const SimulatedQuistrelUnit::Command& taken : fUnit.GetCommands())
            if (taken.id == command)
                ++count;
        return count;
    }
    // The coordinator's 30 ms ticks with the posted messages delivered,
    // until the condition holds or the run ends; false when neither came
    // within a minute of real time.
    bool TickUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Collecting() && !done() && std::chrono::steady_clock::now() < limit)
        {
            Coordinator()->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return !Collecting() || done();
    }
    bool TickUntilTheEnd()
    {
        return TickUntil([] { return false; }) && !Collecting();
    }

    // Declared in this order: the clock outlives the unit's thread, the
    // unit outlives its platform.
    QuistrelCollectClock fUnitClock{&fUnit};
    SimulatedQuistrelUnit fUnit;
    SimulatedQuistrelPlatform fPlatform;
    GMBLQuistrelSource* fSource = nullptr;
    bool fStarted = false;
};
}   // namespace quistrel_collect

using quistrel_collect::QuistrelCollection;
using quistrel_collect::QuistrelTriangle;
