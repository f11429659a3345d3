// Collection threads calibrate and convert the readings of sensors at once:
// the conversion's equation is evaluated with x passed per call, so values
// never mix between threads, and a reading allocates nothing.  Run under the
// thread sanitizer too.
#include <atomic>
#include <cmath>
#include <thread>

#include "tests/sensor/SensorTestSupport.h"
#include "tests/support/AllocationCounting.h"

namespace
{
using ConcurrentConversion = SensorTest;

// Activates the conversion between those units; false when there is none.
bool ShowIn(GMBLSensor* sensor, const cppstring& from, const cppstring& to)
{
    const std::vector<GUnitConversion>& conversions = sensor->sensorRecord.UnitConversions;
    for (size_t i = 0; i < conversions.size(); ++i)
        if (conversions[i].FromUnits == from && conversions[i].ToUnits == to)
        {
            sensor->sensorRecord.UnitConversionIndex = int32_t(i);
            return true;
        }
    return false;
}

// Raw reading i of thread t: each thread its own values.
double RawOf(int t, int i) { return 0.5 + 0.004 * double((i * 7 + t * 131) % 1000); }

TEST_F(ConcurrentConversion, ThreadsConvertTheirOwnReadings)
{
    const uint32_t source = AddSource()->GetID();
    GMBLSensor* celsius = Attach(L"TMP", source, 1);
    GMBLSensor* fahrenheit = Attach(L"TMP", source, 2);
    GMBLSensor* kelvin = Attach(L"TMP", source, 3);
    ASSERT_TRUE(ShowIn(fahrenheit, L"°C", L"°F"));
    ASSERT_TRUE(ShowIn(kelvin, L"°C", L"K"));
    GMBLSensor* sensors[] = {celsius, fahrenheit, kelvin};

    constexpr int kThreads = 6;
    constexpr int kReadings = 20000;
    std::atomic<int> wrong{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Two threads per sensor, started together.
            GMBLSensor* sensor = sensors[t % 3];
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kReadings; ++i)
            {
                const double raw = RawOf(t, i);
                const double c = sensor->calibration->CalibrateData(raw, false, 0.0);
                const double expected = t % 3 == 0 ? c : t % 3 == 1 ? c * 9.0 / 5.0 + 32.0 : c + 273.15;
                if (!(std::fabs(sensor->CalibrateValue(raw) - expected) <= 1e-9 * std::fabs(expected)))
                    wrong.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_NEAR(fahrenheit->CalibrateValue(RawOf(0, 0)),
                celsius->CalibrateValue(RawOf(0, 0)) * 9.0 / 5.0 + 32.0, 1e-9);
}

TEST_F(ConcurrentConversion, AConvertedReadingAllocatesNothing)
{
    // Counted by the sanitizers' hooks, or by the test program's own
    // allocation functions where there are none.
    ASSERT_TRUE(ThreadAllocationCounter::Install());
    GMBLSensor* sensor = Attach(L"TMP", AddSource()->GetID());
    ASSERT_TRUE(ShowIn(sensor, L"°C", L"°F"));
    sensor->zeroPending = true;
    double sum = 0.0;
    ThreadAllocationCounter::Start();
    for (int i = 0; i < 10000; ++i)
        sum += sensor->CalibrateValue(RawOf(0, i));
    EXPECT_EQ(ThreadAllocationCounter::Stop(), 0);
    EXPECT_TRUE(std::isfinite(sum));
    // The control: the hook does see an allocation of this thread.
    ThreadAllocationCounter::Resume();
    auto* probe = new std::vector<double>(4);
    const long seen = ThreadAllocationCounter::Stop();
    delete probe;
    EXPECT_GT(seen, 0);
}
}   // namespace
