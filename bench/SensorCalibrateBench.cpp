// A sensor calibrating 1,000,000 raw readings one call a point, as the
// collection threads call it: a linear calibration in degrees Celsius shown
// in degrees Fahrenheit through the unit-conversion table, beside the
// equation's CalibrateData with the conversion written inline.  "ratio" is
// the sensor's time over the inline pass's (goal <= 1.5).  Both sides must
// give the same values, and the sensor's calls must allocate nothing
// (counted through the sanitizers' allocation hooks, so in a sanitized
// build only; the other calibration benchmark counts in the others).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/app/GApplicationBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/support/AllocationCounting.h"

namespace
{
constexpr double kGoal = 1.5;
constexpr size_t kPoints = 1000000;


// The temperature probe's entry with one linear calibration in degrees
// Celsius, shown in degrees Fahrenheit; null when the entry or the
// conversion is missing.
std::unique_ptr<GMBLSensor> MakeSensor()
{
    SensorRecord entry;
    if (!GetSensorRecordByName(L"TMP", &entry))
        return nullptr;
    CalibrationRecord linear;
    linear.IDName = L"TMP_LINEAR";
    linear.Units = L"C";
    linear.PrettyUnits = L"°C";
    linear.EquationType = 1;
    linear.Coefficients = {-40.0, 35.0};
    entry.Calibrations = {linear};
    entry.DefaultCalIDName = linear.IDName;
    auto sensor = std::make_unique<GMBLSensor>(entry, 0, 1, linear);
    for (size_t i = 0; i < sensor->sensorRecord.UnitConversions.size(); ++i)
    {
        const GUnitConversion& conversion = sensor->sensorRecord.UnitConversions[i];
        if (conversion.FromUnits == L"°C" && conversion.ToUnits == L"°F")
            sensor->sensorRecord.UnitConversionIndex = int32_t(i);
    }
    if (sensor->calibration == nullptr || sensor->sensorRecord.UnitConversionIndex < 0)
        return nullptr;
    return sensor;
}

void BM_SensorCalibrateValueBesideInlineConversion(benchmark::State& state)
{
    EnsureBenchAppBrain();
    std::unique_ptr<GMBLSensor> sensor = MakeSensor();
    if (sensor == nullptr)
    {
        state.SkipWithError("no temperature entry with a Celsius to Fahrenheit conversion");
        return;
    }
    ThreadAllocationCounter::Install();
    std::vector<double> raw(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        raw[i] = 5.0 * double((i * 7919) % kPoints) / double(kPoints);
    std::vector<double> viaSensor(kPoints), plain(kPoints);
    GMBLSensor* through = sensor.get();
    GMBLDataCalibration* equation = sensor->calibration;

    using Clock = std::chrono::steady_clock;
    Clock::duration sensorTime{}, plainTime{};
    long allocations = 0;
    for (auto _ : state)
    {
        ThreadAllocationCounter::Start();
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < kPoints; ++i)
            viaSensor[i] = through->CalibrateValue(raw[i]);
        const Clock::time_point middle = Clock::now();
        allocations += ThreadAllocationCounter::Stop();
        for (size_t i = 0; i < kPoints; ++i)
        {
            const double c = equation->CalibrateData(raw[i], false, 0.0);
            plain[i] = c * 9.0 / 5.0 + 32.0;
        }
        const Clock::time_point end = Clock::now();
        benchmark::DoNotOptimize(viaSensor.data());
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        sensorTime += middle - start;
        plainTime += end - middle;
    }
    // Both give the calibration's line in degrees Fahrenheit.
    size_t differing = 0;
    for (size_t i = 0; i < kPoints; ++i)
    {
        const double fahrenheit = (-40.0 + 35.0 * raw[i]) * 9.0 / 5.0 + 32.0;
        if (!(std::fabs(viaSensor[i] - plain[i]) <= 1e-12 * std::fabs(plain[i]) + 1e-12) ||
            !(std::fabs(plain[i] - fahrenheit) <= 1e-12 * std::fabs(fahrenheit) + 1e-12))
            ++differing;
    }
    const double calls = double(state.iterations()) * double(kPoints);
    const double sensorNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(sensorTime).count());
    const double plainNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(plainTime).count());
    const double ratio = plainNs > 0 ? sensorNs / plainNs : 0.0;
    state.counters["sensor_ns"] = calls > 0 ? sensorNs / calls : 0.0;
    state.counters["inline_ns"] = calls > 0 ? plainNs / calls : 0.0;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = kGoal;
    std::string counted = "counted in a sanitized build";
    if (kAllocationCounting)
    {
        state.counters["allocations_per_point"] = calls > 0 ? double(allocations) / calls : 0.0;
        counted = std::to_string(allocations);
    }
    std::printf("CalibrateValue, linear in degrees C shown in degrees F: %.2f ns a point, CalibrateData with the "
                "conversion inline %.2f ns; ratio %.2f (goal <= %.1f); allocations during the calls: %s\n",
                calls > 0 ? sensorNs / calls : 0.0, calls > 0 ? plainNs / calls : 0.0, ratio, kGoal,
                counted.c_str());
    if (differing > 0)
        state.SkipWithError("the sensor and the inline conversion give different values");
    else if (allocations > 0)
        state.SkipWithError("the sensor allocated memory while calibrating");
    else
        CheckBenchGoal(state, "BM_SensorCalibrateValueBesideInlineConversion", ratio, kGoal);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_SensorCalibrateValueBesideInlineConversion)->Unit(benchmark::kMillisecond)->Iterations(60);
}  // namespace
