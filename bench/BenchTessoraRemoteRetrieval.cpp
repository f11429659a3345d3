// Retrieval of a full interface box's logged run (two channels of 6143
// points, 12286 of the memory's 12287, in blocks of 100 points a channel as
// text records) from the simulated box on the test clock, through the
// source's DoRetrieveRemoteData, beside parsing the same records from one
// buffer with the record reader in a plain loop.  The ratio retrieval /
// parse is the counter "ratio" (goal <= 3); both sides checked value by
// value.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

namespace
{
const char kRemoteNode[] = "/dev/tlxusbremotebench";
constexpr int kRemoteChannels = 2;
constexpr int64_t kRemotePoints = GMBLTessoraSource::kMaxDevicePoints / kRemoteChannels;
constexpr size_t kRemoteBlock = 100;
constexpr double kRemoteGoalRatio = 3.0;
constexpr int kRemoteWaitMs = 5000;   // real milliseconds, a bound only

std::vector<double> ChannelValues(int channel)
{
    std::vector<double> values;
    for (int64_t k = 0; k < kRemotePoints; ++k)
        values.push_back(double(channel) + double(k % 977) * 0.001);
    return values;
}
}   // namespace

static void BM_TessoraRemoteRetrievalBesideParsingRecords(benchmark::State& state)
{
    EnsureBenchAppBrain();
    auto now = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SimulatedBulkPipeDriver driver;
    SetClockHook([now] { return now->load(); });
    SetSleepHook([now, &driver](int milliseconds) {
        if (driver.OpenNodeDescriptors() > 0)
            driver.WaitForReaderWaiting(kRemoteNode, kRemoteWaitMs);
        *now += int64_t(milliseconds) * 1000;
    });
    driver.AddNode(kRemoteNode);
    driver.SetReadTimeOutOverride(0);
    auto box = std::make_unique<SimulatedInterfaceBox>(driver, kRemoteNode);
    std::map<int, std::vector<double>> samples;
    for (int c = 1; c <= 6; ++c)
        box->SetChannel(c, 1, SimulatedSignal());
    for (int c = 1; c <= kRemoteChannels; ++c)
        samples[c] = ChannelValues(c);
    box->SetLoggedRun(samples, 0, 0.01);
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    auto* source = new GMBLTessoraSource(server);
    server->AddSource(source);
    const GPortRef port(2, ConvertUTF8ToWide(kRemoteNode), L"Box", 2295, 1);
    source->InitDevice(port);
    if (source->OpenDevice(port) != 0)
    {
        state.SkipWithError("the box's source did not open over the simulated driver");
        server->DeleteAllSources();
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        return;
    }

    // The reference's buffer: the box's records of every block, in order.
    std::string buffer;
    for (int64_t first = 0; first < kRemotePoints; first += int64_t(kRemoteBlock))
        for (int c = 1; c <= kRemoteChannels; ++c)
        {
            const auto begin = samples[c].begin() + first;
            const auto end = samples[c].begin() + std::min<int64_t>(first + int64_t(kRemoteBlock), kRemotePoints);
            buffer += SimulatedInterfaceBox::FormatReply(std::vector<double>(begin, end));
        }

    double retrieveSeconds = 0.0;
    double parseSeconds = 0.0;
    std::string error;
    for (auto _ : state)
    {
        std::vector<RemoteRunData> runs;
        cppstring message;
        auto start = std::chrono::steady_clock::now();
        source->DoRetrieveRemoteData(&runs, &message);
        retrieveSeconds += BenchSecondsSince(start);

        start = std::chrono::steady_clock::now();
        std::vector<std::vector<double>> parsed(kRemoteChannels);
        const char* at = buffer.c_str();
        for (size_t record = 0; at != nullptr && *at != 0; ++record)
        {
            std::vector<double> values;
            const char* end = ParseFullBlock(at, &values);
            if (end == at)
                break;
            std::vector<double>& column = parsed[record % kRemoteChannels];
            column.insert(column.end(), values.begin(), values.end());
            at = FindStartOfBlock(end);
        }
        parseSeconds += BenchSecondsSince(start);

        if (!message.empty() || runs.size() != 1 || runs[0].values.size() != size_t(kRemoteChannels) + 1)
            error = "the retrieval did not deliver the run: " + ConvertWideToUTF8(message);
        else
            for (int c = 0; c < kRemoteChannels && error.empty(); ++c)
                if (runs[0].values[size_t(c) + 1] != parsed[size_t(c)] ||
                    parsed[size_t(c)].size() != size_t(kRemotePoints))
                    error = "channel " + std::to_string(c + 1) + " differs from the parsed records";
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    server->DeleteAllSources();
    DeleteAllPendingMessages();
    box.reset();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    if (!error.empty())
        return;
    const double runs = double(state.iterations());
    const double ratio = parseSeconds > 0.0 ? retrieveSeconds / parseSeconds : 0.0;
    state.counters["ratio"] = ratio;
    std::printf("Interface box logged run (%d channels x %lld points, blocks of %zu as text records): retrieval "
                "%.1f ms, parsing the records from a buffer %.2f ms, ratio %.2f (goal <= %.0f)\n",
                kRemoteChannels, static_cast<long long>(kRemotePoints), kRemoteBlock, 1000.0 * retrieveSeconds / runs,
                1000.0 * parseSeconds / runs, ratio, kRemoteGoalRatio);
}
BENCHMARK(BM_TessoraRemoteRetrievalBesideParsingRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
