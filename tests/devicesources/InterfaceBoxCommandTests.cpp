// The interface box's command texts: the numbers as a stream writes them,
// and the analog output's steps, offsets and period within their limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/interfacebox/GTessoraCommon.h"

namespace
{
// The expected texts fix the number format: six significant digits, with an exponent once a number
// is too large or too small for the plain form. So 100000 stays as it is, 1234567 becomes
// 1.23457e+06 and 0.00002 becomes 2e-05. An empty list drops the braces as well.
TEST(InterfaceBoxCommands, NumbersAreWrittenInTheStreamsDefaultForm)
{
    struct Case
    {
        std::vector<double> numbers;
        std::string text;
    };
    const Case cases[] = {
        {{}, "s\r"},
        {{7}, "s{7}\r"},
        {{3, 0.05, 201, 0}, "s{3,0.05,201,0}\r"},
        {{3, 0.0001, 0.00002, -1}, "s{3,0.0001,2e-05,-1}\r"},
        {{100000, 1000000, 1234567}, "s{100000,1e+06,1.23457e+06}\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCommandString(c.numbers), c.text) << c.text;
    EXPECT_EQ(MakeRealTimeCollectCommand(0.05), "s{3,0.05,-1,0}\r");
}

TEST(InterfaceBoxCommands, TheAnalogOutputKeepsItsStepsAndPeriodWithinTheBoxsLimits)
{
    struct Case
    {
        int32_t waveForm;
        double frequency;
        double amplitude;
        std::string text;
    };
    // The last number fits 1000 divided by the frequency, held between 5 and 2000: 10 gives 100,
    // 0.1 would give 10000 and is cut to 2000, and 500 would give 2 and is raised to 5. A
    // frequency of 0 gives 5 too, as does waveform 0. The third number is held between 0 and 4095.
    const Case cases[] = {
        {1, 1.0, 1.0, "s{401,1,416,0,1000}\r"},
        {0, 1.0, 1.0, "s{401,0,0,0,5}\r"},
        {2, 0.1, 1.0, "s{401,2,416,0,2000}\r"},
        {2, 500.0, 1.0, "s{401,2,416,0,5}\r"},
        {2, 0.0, 1.0, "s{401,2,416,0,5}\r"},
        {3, 10.0, 10.0, "s{401,3,4095,0,100}\r"},
        {3, 10.0, -1.0, "s{401,3,0,0,100}\r"},
        // The four levels of waveform 6; none at all is a steady 0 V.
        {6, 10.0, 2.5, "s{401,6,1,1536,100}\r"},
        {6, 10.0, 4.4, "s{401,6,0,3072,100}\r"},
        {6, 10.0, 9.0, "s{401,6,0,3072,100}\r"},
        {6, 10.0, 1.0, "s{401,6,2,768,100}\r"},
        {6, 10.0, 0.2, "s{401,1,0,0,100}\r"},
    };
    for (const Case& c : cases)
    {
        AnalogOutSettings settings;
        settings.waveForm = c.waveForm;
        settings.frequency = c.frequency;
        settings.amplitude = c.amplitude;
        EXPECT_EQ(MakeAnalogOutCommand(settings), c.text) << c.waveForm << " " << c.frequency << " " << c.amplitude;
    }
}
}
