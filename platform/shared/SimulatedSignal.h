// The signals of the device stand-ins: a signal shape evaluated at a time,
// and the reader of its words and numbers.  Header-only, so each stand-in
// library keeps its own copy.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// One of:
//   constant V
//   ramp START SLOPE            START + SLOPE x seconds
//   sine OFFSET AMPLITUDE PERIOD
//   steps SECONDS V1 V2 ...     each value for SECONDS, repeated
//   list V1 V2 ...              one value a reading, repeated
struct SimulatedSignal
{
    enum Kind : int32_t
    {
        kConstant = 0,
        kRamp = 1,
        kSine = 2,
        kSteps = 3,
        kList = 4
    };
    int32_t kind = kConstant;
    std::vector<double> values{0.0};
};

inline bool SimulatedSignalFits(int32_t kind, const std::vector<double>& values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    switch (kind)
    {
    case SimulatedSignal::kConstant:
        return values.size() == 1;
    case SimulatedSignal::kRamp:
        return values.size() == 2;
    case SimulatedSignal::kSine:
        return values.size() == 3 && values[2] > 0.0;
    case SimulatedSignal::kSteps:
        return values.size() >= 2 && values[0] > 0.0;
    case SimulatedSignal::kList:
        return !values.empty();
    default:
        return false;
    }
}

// The signal the seconds after its start; a list signal gives the value at
// the index and moves it on.  The signal fits its kind.
inline double SimulatedSignalValue(const SimulatedSignal& signal, double seconds, uint64_t* listIndex)
{
    const std::vector<double>& v = signal.values;
    switch (signal.kind)
    {
    case SimulatedSignal::kRamp:
        return v[0] + v[1] * seconds;
    case SimulatedSignal::kSine:
        return v[0] + v[1] * std::sin(2.0 * M_PI * seconds / v[2]);
    case SimulatedSignal::kSteps:
    {
        const double step = std::floor(std::max(0.0, seconds) / v[0]);
        return v[1 + static_cast<size_t>(std::fmod(step, static_cast<double>(v.size() - 1)))];
    }
    case SimulatedSignal::kList:
        return v[(*listIndex)++ % v.size()];
    default:
        return v[0];
    }
}

// The rest of the words as numbers; false at a word that is not one.
inline bool ReadSimulationNumbers(std::istringstream& fields, std::vector<double>& numbers)
{
    std::string word;
    while (fields >> word)
    {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0')
            return false;
        numbers.push_back(value);
    }
    return true;
}

// "ramp 0.7 0.001" and the like into the signal; false, leaving it, when
// the words are no signal.
inline bool ReadSimulatedSignal(std::istringstream& fields, SimulatedSignal* signal)
{
    static const std::map<std::string, int32_t> kinds = {{"constant", SimulatedSignal::kConstant},
                                                         {"ramp", SimulatedSignal::kRamp},
                                                         {"sine", SimulatedSignal::kSine},
                                                         {"steps", SimulatedSignal::kSteps},
                                                         {"list", SimulatedSignal::kList}};
    std::string name;
    fields >> name;
    auto found = kinds.find(name);
    std::vector<double> numbers;
    if (found == kinds.end() || !ReadSimulationNumbers(fields, numbers) || !SimulatedSignalFits(found->second, numbers))
        return false;
    signal->kind = found->second;
    signal->values = numbers;
    return true;
}
