#include "core/devices/GTrivoxCommon.h"

#include <cmath>

#include "core/foundation/GAssert.h"

namespace
{
constexpr double kParallelResistor = 66.4;
constexpr double kSeriesResistor = 33.2;
constexpr double kDividerProduct = 2204.48;   // 66.4 x 33.2
constexpr double kReference1 = 2.466;
constexpr double kReference2 = 158.015;
constexpr double kLowGain = 0.997;
constexpr double kHighGain = 1.004;
constexpr double kHighSeries = 1.00175;
constexpr double kLowSeries = 0.99825;
constexpr double kWindowLow = 0.894;
constexpr double kWindowHigh = 1.106;

struct IDRow
{
    double kilohms;
    int32_t autoID;
};
const IDRow kDigitalTable[] = {{68, 17}, {220, 9}, {150, 8}, {1.5, 15}, {22, 16},  {1, 13},
                               {4.7, 12}, {100, 18}, {10, 10}, {15, 10}, {2.2, 1}, {33, 2}};
// The data holds three more rows (47, 68 and 100 kilohms) that the walk
// never reaches.
const IDRow kAnalogTable[] = {{15, 2}, {22, 2}, {10, 3}, {33.2, 4}};

bool Fits(double resistance, double estimate)
{
    return kWindowLow * estimate <= resistance && resistance <= kWindowHigh * estimate;
}
}

double GTrivoxCommon::GetAllowableDeltaT(double period)
{
    double ticks = kMinimumPeriodTicks;
    if (std::isfinite(period) && period >= 1.0 / kHighestClockRate)
        ticks = std::floor(period / kClockTick + 0.5);
    const double result = ticks * kClockTick;
    OSAssert(1.0 / result <= kHighestClockRate, "GTrivoxCommon", "GetAllowableDeltaT", __LINE__);
    return result;
}

double GTrivoxCommon::ParallelResistance(double a, double b) { return a * b / (a + b); }

double GTrivoxCommon::IDDividerRatio(double r)
{
    const double parallel = ParallelResistance(r, kParallelResistor);
    return parallel / (parallel + kSeriesResistor);
}

double GTrivoxCommon::IDDividerOffset(double r1, double r2, double reading1, double reading2)
{
    const double va = IDDividerRatio(r1);
    const double vb = IDDividerRatio(r2);
    return (reading1 * vb - reading2 * va) / (vb - va);
}

double GTrivoxCommon::IDDividerGain(double r1, double r2, double reading1, double reading2)
{
    return (reading2 - IDDividerOffset(r1, r2, reading1, reading2)) / IDDividerRatio(r2);
}

double GTrivoxCommon::IDResistanceFromReading(double gainFactor, double reading, double reading1, double reading2,
                                              double seriesFactor)
{
    const double offset = IDDividerOffset(kReference1, kReference2, reading1, reading2);
    const double gain = IDDividerGain(kReference1, kReference2, reading1, reading2);
    const double h = (reading - offset) / (gainFactor * gain);
    return seriesFactor * kDividerProduct * h /
           (kParallelResistor - h * (seriesFactor * kSeriesResistor + kParallelResistor));
}

int32_t GTrivoxCommon::GetAutoIDFromResistorReading(uint32_t reading, uint32_t reference1Reading,
                                                    uint32_t reference2Reading, bool digital)
{
    const double x = reading;
    const double c = reference1Reading;
    const double d = reference2Reading;
    const double e1 = IDResistanceFromReading(kLowGain, x, c, d, kHighSeries);
    const double e2 = IDResistanceFromReading(kHighGain, x, c, d, kLowSeries);
    int32_t autoID = 0;
    auto walk = [&](const IDRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (Fits(rows[i].kilohms, e2) || Fits(rows[i].kilohms, e1))
                autoID = rows[i].autoID;   // the last row that fits wins
    };
    if (digital)
        walk(kDigitalTable, sizeof kDigitalTable / sizeof kDigitalTable[0]);
    else
        walk(kAnalogTable, sizeof kAnalogTable / sizeof kAnalogTable[0]);
    return autoID;
}
