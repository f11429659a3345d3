// The simulated handheld behind the stand-in device library: its commands,
// channels and measurement buffers.  Not thread-safe: the library's lock
// guards it.  Times are the simulation clock's microseconds.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/MERNIO/SimulatedHandheldFiles.h"
#include "platform/shared/SimulatedSignal.h"

class SimulatedHandheld
{
public:
    static constexpr int kChannels = 7;   // 1..6 sensor channels (5, 6: DIG1, DIG2), 7 built in
    static constexpr int kBuiltInChannel = 7;

    enum Kind : int32_t
    {
        kAnalog = 0,
        kMotion = 1,
        kCounter = 2,
        kGate = 3
    };

    struct Channel
    {
        int32_t autoID = 0;
        int32_t kind = kAnalog;
        SimulatedSignal signal;
        std::array<uint8_t, 128> record{};
        uint8_t range = 0;          // command 33: 4 for ±10 V, else 0–5 V
        uint8_t samplingMode = 0;   // command 41
        uint32_t periodTicks = 100000;
        // Measurements since the start.
        std::deque<std::pair<int32_t, int64_t>> buffer;   // value, time stamp in ticks
        uint64_t nextSample = 0;
        uint64_t listIndex = 0;
        int32_t latest = 0;
        int32_t lastCount = 0;
        int32_t lastState = -1;
        uint64_t dropped = 0;
        // The samples (a gate's events) from a start to the stop that ended
        // it, at the last such stop.
        uint64_t measuredAtStop = 0;
        // A motion channel's pairs carry these values in place of the ping
        // and the echo while the first is not -1.
        int32_t pairValues[2] = {-1, -1};
        // A gate's events since the start; the one of that number (from 0)
        // carries the stamp 0 while it is not -1.
        int64_t events = 0;
        int64_t zeroStampEvent = -1;
        // An analog channel measures these raw counts in turn, repeated, in
        // place of its signal while there are any.
        std::vector<int32_t> rawValues;
    };

    SimulatedHandheld();

    // The raw counts of volts for an operation type (3: ±10 V, else 0–5 V).
    static int32_t CountsOfVolts(double volts, int32_t operationType);
    static double VoltsOfCounts(int32_t counts, int32_t operationType);

    // A command with its parameter; the reply it has (none for commands
    // without one).  False for a command or parameter it does not take.
    bool Command(uint8_t command, const uint8_t* parameter, uint32_t length, std::vector<uint8_t>* reply,
                 int64_t now);

    // Produces the measurements due up to the time.
    void Advance(int64_t now);
    void Clear(int32_t channel);
    bool ValidChannel(int32_t channel) const { return channel >= 1 && channel <= kChannels; }
    Channel& At(int32_t channel) { return fChannels[size_t(channel - 1)]; }

    // Settings.
    uint8_t firmware[2] = {0x23, 0x01};   // packed decimal digits, hundredths first: 1.23
    bool remoteCollection = false;
    bool builtInOn = true;
    // The built-in sensor on or off, with its marker folder, which a handheld
    // keeps for a built-in sensor in use.
    void SetBuiltInOn(bool on);
    static constexpr const char* kBuiltInMarker = "/storage/system/builtin/BREVANTA_TMP";
    double tickSeconds = 0.000001;
    double minimumPeriod = 0.00001;
    double maximumPeriod = 10000.0;
    size_t capacity = 100000;   // values a channel buffers

    // State.
    bool started = false;
    int64_t startMicros = 0;
    // The first start: the signals run on from it across stops and starts.
    int64_t epochMicros = -1;
    uint8_t mask = 0;
    std::vector<uint8_t> lastStart;   // the 20 bytes of the last command 24
    // The file system behind the FTL device.
    SimulatedHandheldFiles files;

private:
    void Produce(Channel& channel, int32_t number, uint64_t k);
    void Push(Channel& channel, int32_t value, int64_t stamp);

    std::array<Channel, kChannels> fChannels;
};
