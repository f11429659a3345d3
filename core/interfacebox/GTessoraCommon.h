// The interface box's fixed tables and channel numberings, and its command
// texts: "s{", the numbers with "," between them, "}\r".  Pure functions of
// their arguments, for any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/collection/AnalogOutSettings.h"

// The channel index an older document's channel number stands for: 1 for 0,
// the number less 6 above 10, else the number; the result must be 1 to 6
// (asserted).
int32_t ConvertFromOld31ChannelNumToIndex(int32_t channelNumber);

// Stops the box's sampling.
extern const char kTessoraStopSamplingCommand[];

// "s\r" for an empty list; each number as a stream writes a double by
// default, whatever the user's locale.
std::string MakeCommandString(const std::vector<double>& numbers);
// Real-time sampling with the period in seconds: 3, period, -1, 0.
std::string MakeRealTimeCollectCommand(double period);
// The analog output: 401, waveform, amplitude steps, offset steps, period
// in ms.
std::string MakeAnalogOutCommand(const AnalogOutSettings& settings);
