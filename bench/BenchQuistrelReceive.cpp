// The wireless system's receive path at the unit's top rate: 10 s of
// measurement blobs of 8 channels at 0.001 s (15 samples a blob), delivered
// to the blob source's receiver in portions of 255 bytes, cut into blobs,
// checked and unpacked into the channel rings with the force ranges
// combined, the rings emptied between every 40 portions as the collect
// handler empties them (not timed); beside the same data work in a plain
// loop: the same portions cut into blobs by their length byte, each blob's
// checksum summed, its samples unpacked into eight plain rings and the two
// force ranges combined with the calibration the source holds.  The two
// sides by turns, every 40 portions; each ring's values checked against the
// plain ones.  Goal: the median of the runs' ratios ours / plain (the
// counter "ratio") within a bound set so that a receive path twice as slow
// misses it.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
// The receive path's time over the plain loop's, the median of the runs.
constexpr double kQuistrelReceiveGoalRatio = 2.0;
// The force ranges' calibration the benchmark gives the source: K0 and K1
// of both pages, the zero code, a positive slope.
constexpr float kQuistrelReceiveFineK0 = -10.0f, kQuistrelReceiveFineK1 = 4.0f;
constexpr float kQuistrelReceiveCoarseK0 = -50.0f, kQuistrelReceiveCoarseK1 = 20.0f;
constexpr int32_t kQuistrelReceiveZeroCode = 32768;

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

// The plain loop: blobs cut from the portions by their length byte, the
// checksum summed, each channel's samples unpacked into a ring of its own,
// the force ranges (channels 1 and 2) combined into channel 7's ring after
// its own samples.
class QuistrelPlainReceiver
{
public:
    QuistrelPlainReceiver()
    {
        for (std::vector<int32_t>& ring : rings)
            ring.reserve(4000);
    }
    void Take(const uint8_t* bytes, size_t count)
    {
        size_t i = 0;
        while (i < count)
        {
            const size_t wanted = fHeld < 4 ? 4 : std::max<size_t>(fBlob[1], 4);
            const size_t n = std::min(wanted - fHeld, count - i);
            std::memcpy(fBlob + fHeld, bytes + i, n);
            fHeld += n;
            i += n;
            if (fHeld >= 4 && fHeld >= fBlob[1])
            {
                Unpack();
                fHeld = 0;
            }
        }
    }
    void Empty()
    {
        for (std::vector<int32_t>& ring : rings)
            ring.clear();
    }

    std::vector<int32_t> rings[kQuistrelReceiveChannels];
    int32_t blobs = 0;

private:
    void Unpack()
    {
        const uint8_t* blob = fBlob;
        uint32_t sum = uint32_t(blob[0]) + blob[1] + blob[2];
        for (int32_t k = 4; k < blob[1]; ++k)
            sum += blob[k];
        if (uint8_t(sum) != blob[3] || (blob[0] & kBlobTypeMask) != kBlobTypeMeasurement)
            return;
        int32_t present[8];
        int32_t channels = 0;
        for (int32_t k = 0; k < 8; ++k)
            if ((blob[6] & (1u << k)) != 0)
                present[channels++] = k;
        const int32_t samples = channels > 0 ? std::min<int32_t>(blob[7], (blob[1] - 8) / (2 * channels)) : 0;
        for (int32_t p = 0; p < channels; ++p)
        {
            std::vector<int32_t>& ring = rings[present[p]];
            const uint8_t* at = blob + 8 + 2 * p;
            for (int32_t k = 0; k < samples; ++k, at += 2 * channels)
                ring.push_back(int32_t(uint32_t(at[0] | (at[1] << 8)) * 16u));
        }
        if ((blob[6] & 0x06) == 0x06)
        {
            const int32_t* fine = rings[1].data() + rings[1].size() - size_t(samples);
            const int32_t* coarse = rings[2].data() + rings[2].size() - size_t(samples);
            for (int32_t k = 0; k < samples; ++k)
                rings[7].push_back(Combine(fine[k], coarse[k]));
        }
        ++blobs;
    }
    // Both pages hold the same calibration; page 1 (below the zero code)
    // is the negative side.
    static int32_t Combine(int32_t fineRaw, int32_t coarseRaw)
    {
        constexpr double voltsPerCode = 5.0 / 65536.0;
        const double fine = double(kQuistrelReceiveFineK0) + double(kQuistrelReceiveFineK1) * (fineRaw * voltsPerCode);
        const double coarse =
            double(kQuistrelReceiveCoarseK0) + double(kQuistrelReceiveCoarseK1) * (coarseRaw * voltsPerCode);
        double value = 0.0;
        if (fineRaw >= kQuistrelReceiveZeroCode)
            value = fine < 10.0 ? fine : (coarse >= 10.0 ? coarse : 10.0);
        else
            value = fine > -10.0 ? fine : (coarse <= -10.0 ? coarse : -10.0);
        return int32_t(std::floor(value / 5e-08 + 0.5));
    }

    uint8_t fBlob[256] = {};
    size_t fHeld = 0;
};

void BM_QuistrelReceiveBesidePlainUnpack(benchmark::State& state)
{
    EnsureBenchAppBrain();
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
        for (int32_t page = 0; page < 2; ++page)
        {
            QuistrelReceivePage(source.forceFineRecord, page, kQuistrelReceiveFineK0, kQuistrelReceiveFineK1);
            QuistrelReceivePage(source.forceCoarseRecord, page, kQuistrelReceiveCoarseK0, kQuistrelReceiveCoarseK1);
        }
        source.forceZeroCode = kQuistrelReceiveZeroCode;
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

        QuistrelPlainReceiver plain;
        std::vector<uint8_t> portion(kQuistrelReceivePortion);
        double oursSeconds = 0, plainSeconds = 0;
        std::vector<double> ratios;
        bool same = true;
        size_t taken = 0;
        for (auto _ : state)
        {
            const int32_t before = source.GetBlobCount();
            const int32_t plainBefore = plain.blobs;
            double ours = 0, plainRun = 0;
            for (size_t from = 0; from < stream.size(); from += kQuistrelReceiveDrainBytes)
            {
                const size_t to = std::min(stream.size(), from + kQuistrelReceiveDrainBytes);
                QuistrelReceiveClock::time_point start = QuistrelReceiveClock::now();
                for (size_t at = from; at < to; at += kQuistrelReceivePortion)
                {
                    const size_t n = std::min(kQuistrelReceivePortion, to - at);
                    std::memcpy(portion.data(), stream.data() + at, n);
                    callback(portion.data(), int32_t(n), context);
                }
                ours += QuistrelReceiveSecondsSince(start);

                start = QuistrelReceiveClock::now();
                for (size_t at = from; at < to; at += kQuistrelReceivePortion)
                {
                    const size_t n = std::min(kQuistrelReceivePortion, to - at);
                    std::memcpy(portion.data(), stream.data() + at, n);
                    plain.Take(portion.data(), n);
                }
                plainRun += QuistrelReceiveSecondsSince(start);
                benchmark::DoNotOptimize(plain.rings[0].data());

                // The collect handler empties the rings (not timed); each
                // holds what the plain loop unpacked.
                for (int32_t c = 0; c < kQuistrelReceiveChannels; ++c)
                {
                    const std::vector<int32_t> values = source.ReadRawMeasurements(c, -1);
                    taken += values.size();
                    same = same && values == plain.rings[c];
                }
                plain.Empty();
            }
            oursSeconds += ours;
            plainSeconds += plainRun;
            if (plainRun > 0)
                ratios.push_back(ours / plainRun);
            same = same && source.GetBlobCount() - before == blobs && plain.blobs - plainBefore == blobs;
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
        const double ratio = BenchMedian(ratios);
        state.counters["ours_us"] = 1e6 * oursSeconds / runs;
        state.counters["plain_us"] = 1e6 * plainSeconds / runs;
        state.counters["ratio"] = ratio;
        state.counters["us_per_data_s"] = 1e6 * oursSeconds / runs / kQuistrelReceiveDataSeconds;
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
        std::printf("Wireless receive path, %.0f s of 8 channels at 0.001 s in %zu-byte portions: %.1f us a run, the "
                    "plain loop %.1f us; median ratio %.2f of %zu runs (goal <= %.2f)\n",
                    kQuistrelReceiveDataSeconds, kQuistrelReceivePortion, 1e6 * oursSeconds / runs,
                    1e6 * plainSeconds / runs, ratio, ratios.size(), kQuistrelReceiveGoalRatio);
        if (!same)
            state.SkipWithError("the receiver lost or changed blobs, or its rings differ from the plain loop's");
        else
            CheckBenchGoal(state, "BM_QuistrelReceiveBesidePlainUnpack receive over the plain loop", ratio,
                           kQuistrelReceiveGoalRatio);
    }
    SetBluetoothPlatform(previous);
    SetTraceDumpStream(nullptr);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_QuistrelReceiveBesidePlainUnpack)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();
}
