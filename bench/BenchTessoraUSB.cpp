// The interface box's USB input at its fastest real-time pace: 64-byte
// binary packets of four sub-packets, one record each (1 or 6 values per
// record), handed to the device's read callback as its listener hands them,
// kept in the receive FIFO and read out through Read after every 16
// packets, as a collection thread reads them; beside a plain loop that
// copies the same records into a ring buffer and reads it out as often.
// Both sides run in every iteration; the ratio ours / plain is the counter
// "ratio".  Goal: ratio <= kPacketsGoal.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/foundation/GTrace.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"

namespace
{
constexpr size_t kPackets = 4096;
constexpr size_t kPacketsPerRead = 16;
constexpr size_t kPacketBytes = 64;
constexpr size_t kSubPacketBytes = 16;
const char kBoxBenchNode[] = "/dev/tlxusbboxbench";
// Ours over the plain ring at most: a quiet core gives the highest figures
// (the plain ring's copies slow more than the locks on a busy machine).
constexpr double kPacketsGoal = 2.2;

using BenchClock = std::chrono::steady_clock;
double SecondsFrom(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Sample packets: no sub-packet all zero.
std::vector<uint8_t> MakePackets()
{
    std::vector<uint8_t> bytes(kPackets * kPacketBytes);
    uint32_t seed = 12345;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = uint8_t(seed >> 16);
        if (i % kSubPacketBytes == 0 && bytes[i] == 0)
            bytes[i] = 1;
    }
    return bytes;
}

// A plain ring of bytes.
class PlainRing
{
public:
    explicit PlainRing(size_t size) : fBytes(size) {}
    void Write(const uint8_t* bytes, size_t count)
    {
        const size_t end = (fStart + fCount) % fBytes.size();
        const size_t first = std::min(count, fBytes.size() - end);
        std::memcpy(fBytes.data() + end, bytes, first);
        std::memcpy(fBytes.data(), bytes + first, count - first);
        fCount += count;
    }
    size_t Read(uint8_t* out, size_t count)
    {
        count = std::min(count, fCount);
        const size_t first = std::min(count, fBytes.size() - fStart);
        std::memcpy(out, fBytes.data() + fStart, first);
        std::memcpy(out + first, fBytes.data(), count - first);
        fStart = (fStart + count) % fBytes.size();
        fCount -= count;
        return count;
    }

private:
    std::vector<uint8_t> fBytes;
    size_t fStart = 0;
    size_t fCount = 0;
};

void BM_TessoraUSBPacketsBesidePlainRing(benchmark::State& state)
{
    const int32_t values = int32_t(state.range(0));
    const size_t record = size_t(2 * values + 4);
    const size_t total = kPackets * 4 * record;
    const std::vector<uint8_t> packets = MakePackets();
    std::wostringstream traces;
    SetTraceDumpStream(&traces);

    SimulatedBulkPipeDriver driver;
    driver.AddNode(kBoxBenchNode);
    driver.SetReadTimeOutOverride(1);
    GUSBTessoraDevice device(kStdTypeDeviceIOUSBTessora, nullptr,
                             GPortRef(2, L"/dev/tlxusbboxbench", L"bench", 2295, 1));
    if (device.Open(nullptr) != 0)
    {
        state.SkipWithError("the device did not open");
        SetTraceDumpStream(nullptr);
        return;
    }
    bool off = false;
    device.Message(kMsgDeviceSetTextMode, &off);
    device.Message(kMsgDeviceSetSubPacketMode, nullptr);
    device.Message(kMsgDeviceSetSubPacketValues, const_cast<int32_t*>(&values));
    device.SetTimeOut(0);

    PlainRing ring(GUSBTessoraDevice::kFifoCapacity);
    std::vector<uint8_t> packet(kPacketBytes);
    std::vector<uint8_t> ours(total), theirs(total);
    double oursSeconds = 0, plainSeconds = 0;
    bool same = true;
    for (auto _ : state)
    {
        // Ours: callback, FIFO, Read.
        BenchClock::time_point start = BenchClock::now();
        size_t got = 0;
        for (size_t p = 0; p < kPackets; ++p)
        {
            // The listener reads each packet into its own buffer first.
            std::memcpy(packet.data(), packets.data() + p * kPacketBytes, kPacketBytes);
            GUSBTessoraDevice::XReadCallback(packet.data(), int32_t(kPacketBytes), &device);
            if ((p + 1) % kPacketsPerRead == 0)
            {
                int32_t count = int32_t(kPacketsPerRead * 4 * record);
                device.Read(ours.data() + got, &count, count);
                got += size_t(count);
            }
        }
        oursSeconds += SecondsFrom(start);

        // Plain: the same records copied into a ring and read out.
        start = BenchClock::now();
        size_t taken = 0;
        for (size_t p = 0; p < kPackets; ++p)
        {
            std::memcpy(packet.data(), packets.data() + p * kPacketBytes, kPacketBytes);
            for (size_t s = 0; s < 4; ++s)
                ring.Write(packet.data() + s * kSubPacketBytes, record);
            if ((p + 1) % kPacketsPerRead == 0)
                taken += ring.Read(theirs.data() + taken, kPacketsPerRead * 4 * record);
        }
        plainSeconds += SecondsFrom(start);
        benchmark::DoNotOptimize(theirs.data());

        same = same && got == total && taken == total && ours == theirs;
    }
    // Each side's bytes against the records themselves, too.
    for (size_t p = 0; same && p < kPackets; ++p)
        for (size_t s = 0; s < 4; ++s)
            same = same && std::memcmp(ours.data() + (p * 4 + s) * record,
                                       packets.data() + p * kPacketBytes + s * kSubPacketBytes, record) == 0;
    if (!same)
        state.SkipWithError("the two sides read different bytes");

    device.Close();
    SetTraceDumpStream(nullptr);

    const double runs = double(state.iterations());
    const double ratio = plainSeconds > 0 ? oursSeconds / plainSeconds : 0;
    state.counters["ours_us"] = 1e6 * oursSeconds / runs;
    state.counters["plain_us"] = 1e6 * plainSeconds / runs;
    state.counters["ratio"] = ratio;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPackets * kPacketBytes));
    if (same)
        CheckBenchGoal(state, "BM_TessoraUSBPacketsBesidePlainRing/" + std::to_string(state.range(0)), ratio, kPacketsGoal);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_TessoraUSBPacketsBesidePlainRing)
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->UseRealTime();
}
