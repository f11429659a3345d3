// The wireless system's receive path at the unit's top rate: 10 s of
// measurement blobs of 8 channels at 0.001 s (15 samples a blob), delivered
// to the blob source's receiver in portions of 255 bytes, cut into blobs,
// checked and unpacked into the channel rings with the force ranges
// combined, the rings emptied between every 40 portions as the collect
// handler empties them (not timed); beside a plain memcpy of the same bytes
// into a ring buffer.
// Both sides run in every iteration; the ratio ours / plain is the counter
// "ratio" (information).  Goal: the receive path's processor time per second
// of data at the unit's top rate, "us_per_data_s", at most 100 us (0.01 % of
// one core).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/DDSRecord.h"
#include "tests/support/QuietBluetoothSupport.h"

namespace
{
constexpr int32_t kQuistrelReceiveSamples = 10000;   // per channel: 10 s at 0.001 s
constexpr int32_t kQuistrelReceivePerBlob = 15;
constexpr int32_t kQuistrelReceiveChannels = 8;
constexpr size_t kQuistrelReceivePortion = 255;
// Bytes between two emptyings of the rings: 40 portions, some 600 samples a
// channel, well inside a ring's 2000.
constexpr size_t kQuistrelReceiveDrainBytes = 40 * kQuistrelReceivePortion;
constexpr double kQuistrelReceiveDataSeconds = kQuistrelReceiveSamples * 0.001;
constexpr double kQuistrelReceiveGoalUsPerDataSecond = 100.0;

using QuistrelReceiveClock = std::chrono::steady_clock;
double QuistrelReceiveSecondsSince(QuistrelReceiveClock::time_point start)
{
    return std::chrono::duration<double>(QuistrelReceiveClock::now() - start).count();
}


void QuistrelReceivePage(uint8_t* record, int32_t page, float k0, float k1)
{
    std::memcpy(record + 70 + 19 * page, &k0, 4);
    std::memcpy(record + 70 + 19 * page + 4, &k1, 4);
}

uint16_t QuistrelReceiveCode(int32_t channel, int32_t sample) { return uint16_t((sample * 7 + channel * 512) & 0xFFF); }

// The stream of measurement blobs of every channel.
std::vector<uint8_t> QuistrelReceiveStream()
{
    std::vector<uint8_t> stream;
    for (int32_t first = 0; first < kQuistrelReceiveSamples; first += kQuistrelReceivePerBlob)
    {
        const int32_t n = std::min(kQuistrelReceivePerBlob, kQuistrelReceiveSamples - first);
        std::vector<uint8_t> blob = {kBlobTypeMeasurement, 0, uint8_t(first), 0, uint8_t(first), uint8_t(first >> 8),
                                     0xFF, uint8_t(n)};
        for (int32_t s = 0; s < n; ++s)
            for (int32_t c = 0; c < kQuistrelReceiveChannels; ++c)
            {
                const uint16_t code = QuistrelReceiveCode(c, first + s);
                blob.push_back(uint8_t(code));
                blob.push_back(uint8_t(code >> 8));
            }
        blob[1] = uint8_t(blob.size());
        blob[3] = ComputeBlobChecksum(blob.data());
        stream.insert(stream.end(), blob.begin(), blob.end());
    }
    return stream;
}

void BM_QuistrelReceiveBesideMemcpyRing(benchmark::State& state)
{
    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    QuietBluetoothPlatform platform;
    GBluetoothPlatform* previous = SetBluetoothPlatform(&platform);
    const std::vector<uint8_t> stream = QuistrelReceiveStream();
    const int32_t blobs = (kQuistrelReceiveSamples + kQuistrelReceivePerBlob - 1) / kQuistrelReceivePerBlob;
    {
        QuistrelRingSource source;
        if (source.OpenRings(GPortRef(3, L"00:16:A4:65:00:01", L"TalbrixHNTX bench", 0, 0)) != 0)
        {
            state.SkipWithError("the source did not open");
            SetBluetoothPlatform(previous);
            SetTraceDumpStream(nullptr);
            return;
        }
        QuistrelReceivePage(source.forceFineRecord, 0, -10.0f, 4.0f);
        QuistrelReceivePage(source.forceFineRecord, 1, -10.0f, 4.0f);
        QuistrelReceivePage(source.forceCoarseRecord, 0, -50.0f, 20.0f);
        QuistrelReceivePage(source.forceCoarseRecord, 1, -50.0f, 20.0f);
        source.forceZeroCode = 32768;
        source.forceSlopePositive = true;
        source.forceRecordsLoaded = true;

        // Synchronise the receiver: command 26 and its answer.
        int32_t counter = 0;
        source.SendCmd(kBlobCmdStopAndSync, nullptr, 0, &counter);
        std::vector<uint8_t> answer = {0xB8, 26, 0, 0, kBlobCmdStopAndSync, uint8_t(counter)};
        answer.insert(answer.end(), kBlobSyncAnswerPattern, kBlobSyncAnswerPattern + 20);
        answer[3] = ComputeBlobChecksum(answer.data());
        GDeviceIO* device = source.GetDevice();
        GDeviceReadCallback callback = device->GetReadCallback();
        void* context = device->GetReadCallbackContext();
        callback(answer.data(), int32_t(answer.size()), context);
        source.ClearResponseBuffer();
        if (!source.IsBlobSynchronized())
            state.SkipWithError("the receiver did not synchronise");

        // The yardstick's ring: as many bytes as the source's rings hold.
        std::vector<uint8_t> plainRing(size_t(kQuistrelReceiveChannels) * 8000);
        size_t plainAt = 0;
        std::vector<uint8_t> portion(kQuistrelReceivePortion);
        double oursSeconds = 0, plainSeconds = 0;
        bool same = true;
        size_t taken = 0;
        for (auto _ : state)
        {
            const int32_t before = source.GetBlobCount();
            for (size_t from = 0; from < stream.size(); from += kQuistrelReceiveDrainBytes)
            {
                const size_t to = std::min(stream.size(), from + kQuistrelReceiveDrainBytes);
                const QuistrelReceiveClock::time_point start = QuistrelReceiveClock::now();
                for (size_t at = from; at < to; at += kQuistrelReceivePortion)
                {
                    const size_t n = std::min(kQuistrelReceivePortion, to - at);
                    std::memcpy(portion.data(), stream.data() + at, n);
                    callback(portion.data(), int32_t(n), context);
                }
                oursSeconds += QuistrelReceiveSecondsSince(start);
                // The collect handler empties the rings (not timed).
                for (int32_t c = 0; c < kQuistrelReceiveChannels; ++c)
                    taken += source.ReadRawMeasurements(c, -1).size();
            }
            same = same && source.GetBlobCount() - before == blobs;

            const QuistrelReceiveClock::time_point start = QuistrelReceiveClock::now();
            for (size_t at = 0; at < stream.size(); at += kQuistrelReceivePortion)
            {
                const size_t n = std::min(kQuistrelReceivePortion, stream.size() - at);
                std::memcpy(portion.data(), stream.data() + at, n);
                const size_t first = std::min(n, plainRing.size() - plainAt);
                std::memcpy(plainRing.data() + plainAt, portion.data(), first);
                std::memcpy(plainRing.data(), portion.data() + first, n - first);
                plainAt = (plainAt + n) % plainRing.size();
            }
            plainSeconds += QuistrelReceiveSecondsSince(start);
            benchmark::DoNotOptimize(plainRing.data());
        }
        // Every sample reached its ring (channel 7 twice: raw and combined).
        same = same && taken == size_t(state.iterations()) * (kQuistrelReceiveChannels + 1) * kQuistrelReceiveSamples;
        // Each ring ends with the stream's last samples, the force channel
        // with their combination.
        const int32_t last = kQuistrelReceiveSamples - 1;
        for (int32_t c = 0; c < GMBLQuistrelSource::kForceChannel; ++c)
            same = same && source.GetLatestRawMeasurement(c) == QuistrelReceiveCode(c, last) * 16;
        same = same && source.GetLatestRawMeasurement(GMBLQuistrelSource::kForceChannel) ==
                           source.CombineForceReadings(QuistrelReceiveCode(1, last) * 16, QuistrelReceiveCode(2, last) * 16);
        const double runs = double(state.iterations());
        const double ratio = plainSeconds > 0 ? oursSeconds / plainSeconds : 0;
        state.counters["ours_us"] = 1e6 * oursSeconds / runs;
        state.counters["plain_us"] = 1e6 * plainSeconds / runs;
        state.counters["ratio"] = ratio;
        const double usPerDataSecond = 1e6 * oursSeconds / runs / kQuistrelReceiveDataSeconds;
        state.counters["us_per_data_s"] = usPerDataSecond;
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
        if (!same)
            state.SkipWithError("the receiver lost or changed blobs");
        else
            CheckBenchGoal(state, "BM_QuistrelReceiveBesideMemcpyRing us a second of data", usPerDataSecond,
                           kQuistrelReceiveGoalUsPerDataSecond, BenchUnit::Microseconds);
    }
    SetBluetoothPlatform(previous);
    SetTraceDumpStream(nullptr);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_QuistrelReceiveBesideMemcpyRing)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();
}
