// The interface box's text replies: 10,000 status records (17 values each,
// as the box writes them: "{", the values in "%13.5E" after " " or ",",
// " }", CR, LF) arriving in USB transfers of 64 bytes, each appended to a
// text stream from its source and the complete records read out of it as
// value vectors; beside strtod of the same numbers over the same text.
// Both sides run in every iteration; the median of the iterations' ratios
// ours / strtod is the counter "ratio".  Goal: at most a bound set so that
// a stream twice as slow misses it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLSource.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/objects/GStdTypes.h"

namespace
{
constexpr int kTessoraTextRecords = 10000;
constexpr int kTessoraTextValues = 17;
constexpr size_t kTessoraTextTransfer = 64;
// The median ratio to strtod at most this.
constexpr double kTessoraTextGoal = 2.0;

using TessoraTextClock = std::chrono::steady_clock;

// A source that hands the stream one USB transfer per read.
class TessoraTextSource : public GMBLSource
{
public:
    TessoraTextSource() : GMBLSource(kStdTypeSourceMBLTessora, nullptr) {}
    double GetMinimumSamplePeriod() override { return 0.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
    int32_t MBLBytesAvailable() override { return int32_t(fEnd - fAt); }
    int32_t MBLRawBytesFromInterface(uint8_t* buffer, int32_t* count, int32_t maxBytes, int32_t) override
    {
        const size_t taken = std::min(fEnd - fAt, size_t(std::min(*count, maxBytes)));
        std::memcpy(buffer, fBytes + fAt, taken);
        fAt += taken;
        *count = int32_t(taken);
        return 0;
    }
    void Deliver(const char* bytes, size_t from, size_t to)
    {
        fBytes = bytes;
        fAt = from;
        fEnd = to;
    }

private:
    const char* fBytes = nullptr;
    size_t fAt = 0;
    size_t fEnd = 0;
};

std::string TessoraTextReplies()
{
    std::string text;
    char number[32];
    for (int r = 0; r < kTessoraTextRecords; ++r)
    {
        text += "{";
        for (int v = 0; v < kTessoraTextValues; ++v)
        {
            std::snprintf(number, sizeof number, "%13.5E", (r % 97) * 1.25 - v * 3.5 + (v == 3 ? 8888 : 0));
            text += v == 0 ? " " : ",";
            text += number;
        }
        text += " }\r\n";
    }
    return text;
}

void BM_TessoraTextStatusBesideStrtod(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const std::string replies = TessoraTextReplies();
    TessoraTextSource source;
    GMBLTessoraTextInputStream stream(&source);
    std::vector<double> values;
    double oursSeconds = 0, plainSeconds = 0;
    std::vector<double> ratios;
    bool same = true;
    for (auto _ : state)
    {
        size_t oursCount = 0, records = 0;
        double oursSum = 0;
        TessoraTextClock::time_point start = TessoraTextClock::now();
        for (size_t at = 0; at < replies.size(); at += kTessoraTextTransfer)
        {
            source.Deliver(replies.data(), at, std::min(replies.size(), at + kTessoraTextTransfer));
            stream.AppendAvailableBytes();
            while (stream.GetBlockCount() > 0)
            {
                stream.ProcessNextRecord(&values);
                ++records;
                oursCount += values.size();
                for (double value : values)
                    oursSum += value;
            }
        }
        const double ours = std::chrono::duration<double>(TessoraTextClock::now() - start).count();
        oursSeconds += ours;

        size_t plainCount = 0;
        double plainSum = 0;
        start = TessoraTextClock::now();
        const char* p = replies.c_str();
        while (*p != '\0')
        {
            if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\r' || *p == '\n')
            {
                ++p;
                continue;
            }
            char* end = nullptr;
            plainSum += std::strtod(p, &end);
            ++plainCount;
            p = end;
        }
        const double plain = std::chrono::duration<double>(TessoraTextClock::now() - start).count();
        plainSeconds += plain;
        if (plain > 0)
            ratios.push_back(ours / plain);
        benchmark::DoNotOptimize(plainSum);
        same = same && records == size_t(kTessoraTextRecords) && oursCount == plainCount &&
               plainCount == size_t(kTessoraTextRecords) * kTessoraTextValues && oursSum == plainSum &&
               stream.GetLength() == 0;
    }
    const double runs = double(state.iterations());
    const double ratio = BenchMedian(ratios);
    state.counters["ours_ms"] = 1e3 * oursSeconds / runs;
    state.counters["strtod_ms"] = 1e3 * plainSeconds / runs;
    state.counters["ratio"] = ratio;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(replies.size()));
    if (!same)
        state.SkipWithError("the stream and strtod read different numbers");
    else
        CheckBenchGoal(state, "BM_TessoraTextStatusBesideStrtod", ratio, kTessoraTextGoal);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_TessoraTextStatusBesideStrtod)->Unit(benchmark::kMillisecond)->Iterations(25)->UseRealTime();
}
