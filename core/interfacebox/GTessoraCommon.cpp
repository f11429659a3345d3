#include "core/interfacebox/GTessoraCommon.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "core/foundation/GAssert.h"

int32_t ConvertFromOld31ChannelNumToIndex(int32_t channelNumber)
{
    int32_t index = channelNumber;
    if (channelNumber == 0)
        index = 1;
    else if (channelNumber > 10)
        index = channelNumber - 6;
    OSAssert(index >= 1 && index <= 6, "GTessoraCommon", "ConvertFromOld31ChannelNumToIndex", __LINE__);
    return index;
}

namespace
{
constexpr double kCmdRealTimeCollect = 3;
constexpr double kCmdAnalogOut = 401;
// Volts per step of the output's amplitude.
constexpr double kAnalogOutVoltsPerStep = 0.0024;
constexpr double kAnalogOutMaxSteps = 4095;
constexpr double kAnalogOutMinPeriodMs = 5;
constexpr double kAnalogOutMaxPeriodMs = 2000;
constexpr int32_t kWaveFormOff = 0;
constexpr int32_t kWaveFormDC = 1;
constexpr int32_t kWaveFormLevels = 6;
}

const char kTessoraStopSamplingCommand[] = "s{6,0}\r";

std::string MakeCommandString(const std::vector<double>& numbers)
{
    if (numbers.empty())
        return "s\r";
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "s{";
    for (size_t i = 0; i < numbers.size(); ++i)
        text << (i == 0 ? "" : ",") << numbers[i];
    text << "}\r";
    return text.str();
}

std::string MakeRealTimeCollectCommand(double period) { return MakeCommandString({kCmdRealTimeCollect, period, -1, 0}); }

std::string MakeAnalogOutCommand(const AnalogOutSettings& settings)
{
    double period = settings.frequency != 0.0 ? 1000.0 / settings.frequency : 0.0;
    int32_t waveForm = settings.waveForm;
    double steps = 0.0;
    double offset = 0.0;
    if (waveForm == kWaveFormOff)
        period = 0.0;
    else if (waveForm == kWaveFormLevels)
    {
        // Four fixed levels, 1 V apart.
        const double level = std::max(0.0, std::min(4.0, std::floor(settings.amplitude + 0.5)));
        if (level >= 4.0)
            offset = 3072;
        else if (level >= 2.0)
        {
            steps = 1;
            offset = 1536;
        }
        else if (level >= 1.0)
        {
            steps = 2;
            offset = 768;
        }
        else
            waveForm = kWaveFormDC;
    }
    else
        steps = settings.amplitude / kAnalogOutVoltsPerStep;
    const auto limit = [](double value, double low, double high) {
        return std::trunc(value <= low ? low : value > high ? high : value);
    };
    return MakeCommandString({kCmdAnalogOut, double(waveForm), limit(steps, 0, kAnalogOutMaxSteps),
                              limit(offset, 0, kAnalogOutMaxSteps),
                              limit(period, kAnalogOutMinPeriodMs, kAnalogOutMaxPeriodMs)});
}
