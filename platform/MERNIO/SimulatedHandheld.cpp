/*
 * Simulates a handheld's measuring: it takes numbered commands with byte parameters and turns a
 * clock time into stamped raw values. Nothing runs in the background; samples come into being only
 * when Advance is called, directly or by the start and stop commands. Advance works out how many
 * samples each channel in the mask is due, and Produce reads the channel's signal and pushes one,
 * two or no values into a bounded buffer that loses its oldest first.
 */
#include "platform/MERNIO/SimulatedHandheld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kFullScale = 65535.0;
constexpr double kSoundSpeed = 343.0;        // m/s
constexpr double kFarthestEcho = 6.0;        // m
}

SimulatedHandheld::SimulatedHandheld()
{
    At(kBuiltInChannel).autoID = 110;
    At(kBuiltInChannel).signal.values = {1.0};
    SetBuiltInOn(true);
}

void SimulatedHandheld::SetBuiltInOn(bool on)
{
    // Change the switch through here: writing builtInOn directly would leave the marker folder out
    // of step.
    builtInOn = on;
    if (on)
        files.AddFolder(kBuiltInMarker);
    else
        files.Remove(kBuiltInMarker);
}

int32_t SimulatedHandheld::CountsOfVolts(double volts, int32_t operationType)
{
    // 2.5 V on the 0–5 V scale is half of 65535, 32767.5, which rounds to 32768; 7 V is clamped to
    // 65535.
    const double share = operationType == 3 ? (volts + 10.0) / 20.0 : volts / 5.0;
    return int32_t(std::lround(std::clamp(share, 0.0, 1.0) * kFullScale));
}

double SimulatedHandheld::VoltsOfCounts(int32_t counts, int32_t operationType)
{
    if (operationType == 3)
        return counts * 20.0 / kFullScale - 10.0;
    if (operationType == 2 || operationType == 0)
        return counts * 5.0 / kFullScale;
    // Types other than 0, 2 and 3 pass through unscaled, whereas CountsOfVolts takes every type
    // but 3 as 0–5 V.
    return double(counts);
}

bool SimulatedHandheld::Command(uint8_t command, const uint8_t* parameter, uint32_t length,
                                std::vector<uint8_t>* reply, int64_t now)
{
    reply->clear();
    if (length > 0 && parameter == nullptr)
        return false;
    // An empty parameter gives channel 0, which ValidChannel refuses.
    const int32_t channel = length > 0 ? parameter[0] : 0;
    switch (command)
    {
    case 16:
        if (length != 0)
            return false;
        *reply = {16, firmware[0], firmware[1], 0, 0};
        return true;
    case 24:
        if (length != 20)
            return false;
        // The old run is brought up to now first; its buffers go next, but latest and dropped
        // outlast the reset.
        Advance(now);
        lastStart.assign(parameter, parameter + length);
        for (int c = 1; c <= kChannels; ++c)
        {
            Channel& ch = At(c);
            ch.buffer.clear();
            ch.nextSample = 0;
            ch.listIndex = 0;
            ch.lastCount = 0;
            // -1 means no reading yet, so a gate's first sample makes no event.
            ch.lastState = -1;
            ch.events = 0;
        }
        started = true;
        startMicros = now;
        if (epochMicros < 0)
            epochMicros = now;
        return true;
    case 25:
        if (length != 0)
            return false;
        Advance(now);
        // Advance must come before this, while started is still true. A second stop changes
        // nothing, since the loop needs started. nextSample also counts samples that were dropped.
        for (int c = 1; c <= kChannels && started; ++c)
            At(c).measuredAtStop = At(c).kind == kGate ? uint64_t(At(c).events) : At(c).nextSample;
        started = false;
        return true;
    case 33:
        if (length != 2 || !ValidChannel(channel) || channel == kBuiltInChannel)
            return false;
        At(channel).range = parameter[1];
        *reply = {0};
        return true;
    case 38:
    case 39:
    {
        // Both begin with the channel, a four-byte address and the size 128; command 38 adds the
        // 128 bytes themselves, 6 + 128 = 134.
        const uint32_t expected = command == 38 ? 134 : 7;
        if (length != expected || !ValidChannel(channel) || channel == kBuiltInChannel || parameter[5] != 128)
            return false;
        uint32_t address = 0;
        std::memcpy(&address, parameter + 1, 4);
        if (address != 0)
            return false;
        std::array<uint8_t, 128>& record = At(channel).record;
        if (command == 38)
            std::memcpy(record.data(), parameter + 6, record.size());
        else
            reply->assign(record.begin(), record.end());
        return true;
    }
    case 40:
    {
        if (length != 1 || !ValidChannel(channel) || channel == kBuiltInChannel)
            return false;
        const uint32_t id = uint32_t(At(channel).autoID);
        *reply = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
        return true;
    }
    case 41:
        if (length != 2 || !ValidChannel(channel))
            return false;
        At(channel).samplingMode = parameter[1];
        return true;
    case 44:
        // Bit c stands for channel c, so bit 0 has no channel: a mask of 6 selects channels 1 and
        // 2.
        if (length != 4 || (parameter[0] & 1) != 0)
            return false;
        mask = parameter[0];
        return true;
    default:
        return false;
    }
}

void SimulatedHandheld::Advance(int64_t now)
{
    if (!started || now < startMicros)
        return;
    for (int c = 1; c <= kChannels; ++c)
    {
        if ((mask & (1u << c)) == 0 || (c == kBuiltInChannel && !builtInOn))
            continue;
        Channel& ch = At(c);
        const double periodMicros = double(ch.periodTicks) * tickSeconds * 1e6;
        // Written as a negation so that a NaN period is skipped along with zero and negative ones.
        if (!(periodMicros > 0.0))
            continue;
        // The 1 is for sample 0, due at the start itself. With a 100 ms period, 250 ms after the
        // start gives 3 samples: 0, 100 and 200 ms.
        const uint64_t due = uint64_t(std::floor(double(now - startMicros) / periodMicros)) + 1;
        // Samples that would only be dropped are skipped.
        const uint64_t keep = ch.kind == kMotion ? capacity / 2 : capacity;
        // Counters and gates are never skipped ahead, because their highest count and their edges
        // depend on every sample. For an empty analog channel of capacity 100000 with 250000 due,
        // 150000 count as dropped and sampling resumes at number 150000.
        if (due > ch.nextSample + keep + 1 && ch.kind != kCounter && ch.kind != kGate)
        {
            ch.dropped += ch.buffer.size() + (due - keep - ch.nextSample) * (ch.kind == kMotion ? 2 : 1);
            ch.buffer.clear();
            ch.nextSample = due - keep;
        }
        for (; ch.nextSample < due; ++ch.nextSample)
            Produce(ch, c, ch.nextSample);
    }
}

void SimulatedHandheld::Produce(Channel& ch, int32_t number, uint64_t k)
{
    (void)number;
    const int64_t stamp = int64_t(k * ch.periodTicks);
    if (ch.kind == kAnalog && !ch.rawValues.empty())
    {
        // Indexed by sample number, so skipped samples keep the cycle in step: of three values,
        // sample 5 takes index 2.
        Push(ch, ch.rawValues[size_t(k % ch.rawValues.size())], stamp);
        while (ch.buffer.size() > std::max<size_t>(1, capacity))
        {
            ch.buffer.pop_front();
            ++ch.dropped;
        }
        return;
    }
    // A picosecond late, so that a step of a signal due at this stamp is
    // not missed by rounding.
    // An analog or motion signal runs on across stops and starts; a gate's
    // or counter's events and counts begin again with each start.
    const bool continuous = ch.kind == kAnalog || ch.kind == kMotion;
    const double since = continuous ? double(startMicros - epochMicros) / 1e6 : 0.0;
    const double seconds = since + double(stamp) * tickSeconds + 1e-12;
    const double value = SimulatedSignalValue(ch.signal, seconds, &ch.listIndex);
    switch (ch.kind)
    {
    case kMotion:
    {
        const bool replaced = ch.pairValues[0] != -1;
        Push(ch, replaced ? ch.pairValues[0] : 0, stamp);
        // The value is a distance in metres and the echo travels it twice: 1 m gives 2 / 343 s,
        // 5831 ticks of a microsecond. Without an echo in range the second value carries the
        // ping's own stamp.
        if (value > 0.0 && value <= kFarthestEcho)
            Push(ch, replaced ? ch.pairValues[1] : 1,
                 stamp + std::max<int64_t>(1, std::llround(2.0 * value / kSoundSpeed / tickSeconds)));
        else
            Push(ch, replaced ? ch.pairValues[1] : 2, stamp);
        break;
    }
    case kCounter:
        // A count never falls within a run, even if the signal does; clamping comes before the
        // cast to keep it in range.
        ch.lastCount = std::max(ch.lastCount, int32_t(std::clamp(std::floor(value), 0.0, 2147483647.0)));
        Push(ch, ch.lastCount, stamp);
        break;
    case kGate:
    {
        const int32_t state = value >= 0.5 ? 1 : 0;
        if (ch.lastState != -1 && state != ch.lastState)
        {
            // The edge is stamped by the clock's tick where it came, after
            // the sample before (a list has no time between its readings).
            int64_t edge = stamp;
            if (ch.signal.kind != SimulatedSignal::kList && k > 0)
            {
                int64_t low = stamp - int64_t(ch.periodTicks);
                // Halves the gap while low has the old state and edge the new one, ending on
                // adjacent ticks; a period of 100000 ticks takes about 17 rounds.
                while (edge - low > 1)
                {
                    const int64_t middle = low + (edge - low) / 2;
                    const double at = SimulatedSignalValue(ch.signal, double(middle) * tickSeconds + 1e-12, nullptr);
                    if ((at >= 0.5 ? 1 : 0) == state)
                        edge = middle;
                    else
                        low = middle;
                }
            }
            Push(ch, state, ch.events++ == ch.zeroStampEvent ? 0 : edge);
        }
        ch.lastState = state;
        break;
    }
    default:
        Push(ch, CountsOfVolts(value, ch.range == 4 ? 3 : 2), stamp);
        break;
    }
    // Motion pairs stay whole: the bound is even for them.
    const size_t bound = ch.kind == kMotion ? std::max<size_t>(2, capacity & ~size_t(1)) : std::max<size_t>(1, capacity);
    while (ch.buffer.size() > bound)
    {
        ch.buffer.pop_front();
        ++ch.dropped;
    }
}

void SimulatedHandheld::Push(Channel& ch, int32_t value, int64_t stamp)
{
    ch.buffer.emplace_back(value, stamp);
    ch.latest = value;
}

void SimulatedHandheld::Clear(int32_t channel)
{
    // Only buffers are emptied: sample numbers and latest stay, so sampling goes on where it was.
    // A number that is no channel clears nothing.
    for (int c = 1; c <= kChannels; ++c)
        if (channel == -1 || channel == c)
            At(c).buffer.clear();
}
