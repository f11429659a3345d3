// The DAQ box's fixed numbers, its legal sample periods and the decoding of a
// sensor's identification resistor into an auto-ID number.
#pragma once

#include <cstdint>

class GTrivoxCommon
{
public:
    static constexpr int32_t kFirstChannel = 1;
    static constexpr int32_t kLastAnalogChannel = 3;
    static constexpr int32_t kDigitalChannel = 4;   // also the last channel
    static constexpr int32_t kNumberOfChannels = 4;
    static constexpr double kClockTick = 1.0 / 24000000.0;   // seconds
    static constexpr int32_t kMinimumPeriodTicks = 500;      // 1/48,000 s
    static constexpr double kHighestClockRate = 48000.0;     // samples a second
    static constexpr double kLiveReadoutPeriod = 0.001;
    static constexpr int32_t kLiveReadoutSamples = 1000;
    static constexpr double kZeroingPeriod = 0.001;
    static constexpr int32_t kZeroingSamples = 200;
    static constexpr int32_t kCollectionSamples = 65536;
    static constexpr int32_t kVendorID = 14627;     // 0x3923
    static constexpr int32_t kProductID = 29388;    // 0x72CC

    // The legal period nearest to the one asked for: a whole number of clock
    // ticks, at least 500; anything shorter than 1/48,000 s, NaN or infinite
    // gives 500 ticks.
    static double GetAllowableDeltaT(double period);
    static bool IsDigitalChannel(int32_t channel) { return channel == kDigitalChannel; }

    // The auto-ID of the sensor whose identification resistor gave the
    // reading, from the same input's readings of the two reference resistors
    // (2.466 and 158.015 kilohms); 0 when no row of the channel's table fits.
    static int32_t GetAutoIDFromResistorReading(uint32_t reading, uint32_t reference1Reading,
                                                uint32_t reference2Reading, bool digital);

    // The identification input's arithmetic, resistances in kilohms.
    static double ParallelResistance(double a, double b);
    // The divider's output fraction for a resistor in parallel with 66.4
    // against 33.2.
    static double IDDividerRatio(double r);
    static double IDDividerOffset(double r1, double r2, double reading1, double reading2);
    static double IDDividerGain(double r1, double r2, double reading1, double reading2);
    static double IDResistanceFromReading(double gainFactor, double reading, double reading1, double reading2,
                                          double seriesFactor);
};
