// The Garmin core's serial reader: 2,000 PVT frames (64 data bytes each,
// some DLE bytes doubled) read frame by frame with ReadSerialPacket from a
// device that serves them from memory, as much as the reader asks a read;
// beside a plain loop over the same bytes that unstuffs the frames into the
// same records.  Both sides run in every iteration and must decode the same
// packets (IDs, sizes and data), else the benchmark ends with an error.
// The ratio ours / plain is the median of the iterations' ratios (the
// counter "ratio"); its goal is set so that a reader twice as slow misses it
// (see bench/README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GTrace.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GStdTypes.h"
#include "bench/BenchGPSSupport.h"
#include "bench/BenchSupport.h"
#include "platform/Serial/SimulatedGarminReceiver.h"

namespace
{
constexpr int kGarminReaderFrames = 2000;
constexpr double kGarminReaderGoal = 2.5;

using GarminReaderClock = std::chrono::steady_clock;
double GarminReaderSecondsSince(GarminReaderClock::time_point start)
{
    return std::chrono::duration<double>(GarminReaderClock::now() - start).count();
}

// Serves the bytes from memory; Rewind starts them again.
typedef BenchMemoryDevice<std::vector<uint8_t>> GarminMemoryDevice;

typedef BenchGPSSource GarminBenchSource;

// FNV-1a over a packet's ID, size and data.
uint64_t HashPacket(uint64_t hash, const GarminCorePacket& packet)
{
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (int i = 0; i < 4; ++i)
        mix(uint8_t(packet.packetID >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        mix(uint8_t(packet.dataSize >> (8 * i)));
    for (uint32_t i = 0; i < packet.dataSize; ++i)
        mix(packet.data[i]);
    return hash;
}

std::vector<uint8_t> MakeGarminFrames()
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kGarminReaderFrames; ++i)
    {
        std::vector<uint8_t> record(64, 0);
        const float altitude = 400.0f + float(i);
        const double latitude = (47.0 + i * 1e-5) / 57.29577951308232;
        const double longitude = (8.0 + i * 2e-5) / 57.29577951308232;
        std::memcpy(record.data(), &altitude, 4);
        std::memcpy(record.data() + 26, &latitude, 8);
        std::memcpy(record.data() + 34, &longitude, 8);
        record[8] = 0x10;   // a doubled DLE in every frame
        record[9] = uint8_t(i);
        const std::vector<uint8_t> frame = SimulatedGarminReceiver::Frame(51, record);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// The plain loop: DLE starts a frame, a doubled DLE is one, DLE ETX ends it.
uint64_t PlainDecode(const std::vector<uint8_t>& bytes, int* frames)
{
    uint64_t hash = 1469598103934665603ull;
    std::vector<uint8_t> frame;
    frame.reserve(1000);
    bool inFrame = false, pending = false;
    *frames = 0;
    for (uint8_t byte : bytes)
    {
        if (!inFrame)
        {
            if (byte == 0x10)
            {
                frame.assign(1, byte);
                inFrame = true;
                pending = false;
            }
            continue;
        }
        if (pending && byte == 0x10)
        {
            pending = false;
            continue;
        }
        frame.push_back(byte);
        if (pending && byte == 0x03)
        {
            GarminCorePacket packet;
            packet.packetID = frame[1];
            packet.dataSize = uint32_t(std::min<size_t>(frame.size() - 6, 255));
            std::memcpy(packet.data, frame.data() + 3, packet.dataSize);
            hash = HashPacket(hash, packet);
            ++*frames;
            inFrame = false;
            pending = false;
            continue;
        }
        pending = byte == 0x10;
    }
    return hash;
}
}

static void BM_GarminSerialReaderBesidePlainLoop(benchmark::State& state)
{
    EnsureBenchAppBrain();
    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    const std::vector<uint8_t> bytes = MakeGarminFrames();
    {
        GarminBenchSource source;
        auto* device = new GarminMemoryDevice(&bytes);
        source.SetDevice(device);
        if (device->Open(nullptr) != 0)
            state.SkipWithError("the device did not open");
        auto* core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);

        double oursSeconds = 0, plainSeconds = 0;
        std::vector<double> ratios;
        ratios.reserve(size_t(state.max_iterations));
        bool same = true;
        int64_t frames = 0;
        for (auto _ : state)
        {
            device->Rewind();
            core->ResetReceiveState();
            uint64_t ours = 1469598103934665603ull;
            int ourFrames = 0;
            GarminCorePacket packet;
            GarminReaderClock::time_point start = GarminReaderClock::now();
            while (ourFrames < kGarminReaderFrames && core->ReadSerialPacket(1000, &packet))
            {
                ours = HashPacket(ours, packet);
                ++ourFrames;
            }
            const double oursRead = GarminReaderSecondsSince(start);

            int plainFrames = 0;
            start = GarminReaderClock::now();
            const uint64_t plain = PlainDecode(bytes, &plainFrames);
            const double plainRead = GarminReaderSecondsSince(start);
            benchmark::DoNotOptimize(plain);
            oursSeconds += oursRead;
            plainSeconds += plainRead;
            if (plainRead > 0.0)
                ratios.push_back(oursRead / plainRead);
            same = same && ours == plain && ourFrames == plainFrames && ourFrames == kGarminReaderFrames;
            frames += ourFrames;
        }
        const double ratio = BenchMedian(ratios);
        if (!same)
            state.SkipWithError("the two sides decoded different packets");
        else
            CheckBenchGoal(state, "BM_GarminSerialReaderBesidePlainLoop", ratio, kGarminReaderGoal);
        const double perFrame = frames > 0 ? 1e9 / double(frames) : 0;
        state.counters["ours_ns_per_frame"] = oursSeconds * perFrame;
        state.counters["plain_ns_per_frame"] = plainSeconds * perFrame;
        state.counters["ratio"] = ratio;
        state.SetItemsProcessed(frames);
    }
    SetTraceDumpStream(nullptr);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_GarminSerialReaderBesidePlainLoop)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
