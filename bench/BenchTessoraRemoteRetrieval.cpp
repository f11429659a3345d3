// Retrieval of a full interface box's logged run (two channels of 6143
// points, 12286 of the memory's 12287, in blocks of 100 points a channel as
// text records) through the source's DoRetrieveRemoteData, beside parsing
// the same records from one buffer with the record reader in a plain loop.
// The box's replies come from the simulated box on the test clock: one
// untimed retrieval from the box records the commands the program sends, a
// second box holding the same run answers them over a node of its own, and
// in the timed runs each command the program writes is answered before its
// write returns by handing that reply's transfers to the program's USB
// device through the read callback, as the listener hands them; the
// program's waits go by the test clock, and its progress window is drawn
// on the display.  Goal: the median of the runs' ratios retrieval / parse
// (the counter "ratio"), the simulated driver's and boxes' work counted
// with the retrieval, within a bound set so that a retrieval twice as slow
// misses it; "retrieval_ms" as information.  Both sides checked value by
// value, and every timed run must send the recorded commands.  It runs in
// a fresh copy of the benchmark program: in whole runs what earlier
// benchmarks left in the process took the retrieval from 3.6-3.9 ms to
// 4.2-13.3 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchFreshCopy.h"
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
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

namespace
{
const char kRemoteNode[] = "/dev/tlxusbremotebench";
const char kRemoteMemoryNode[] = "/dev/tlxusbremotememory";
constexpr int kRemoteChannels = 2;
constexpr int64_t kRemotePoints = GMBLTessoraSource::kMaxDevicePoints / kRemoteChannels;
constexpr size_t kRemoteBlock = 100;
constexpr double kRemoteGoal = 6.8;
constexpr int kRemoteWaitMs = 5000;   // real milliseconds, a bound only
constexpr int kRemoteRuns = 20;

std::vector<double> ChannelValues(int channel)
{
    std::vector<double> values;
    for (int64_t k = 0; k < kRemotePoints; ++k)
        values.push_back(double(channel) + double(k % 977) * 0.001);
    return values;
}

GPortRef RemotePort(const char* node) { return GPortRef(2, ConvertUTF8ToWide(node), L"Box", 2295, 1); }

// A command of the recorded retrieval and the transfers the box answered it
// with.
struct RemoteExchange
{
    std::string command;
    std::vector<BenchBoxLink::Bytes> transfers;
};

// The far end of the program's node in the timed runs: each command written
// is matched with the next recorded one and answered through the device's
// read callback, on the writer's thread, before the write returns.
class RemoteReplay
{
public:
    RemoteReplay(SimulatedBulkPipeDriver& driver, GUSBTessoraDevice* device, std::vector<RemoteExchange> exchanges)
        : fDriver(driver), fDevice(device), fExchanges(std::move(exchanges))
    {
        fDriver.SetFarEndPump(kRemoteNode, [this] { Pump(); });
    }
    ~RemoteReplay() { fDriver.SetFarEndPump(kRemoteNode, nullptr); }
    RemoteReplay(const RemoteReplay&) = delete;
    RemoteReplay& operator=(const RemoteReplay&) = delete;

    void Restart()
    {
        fNext = 0;
        fPending.clear();
        fError.clear();
    }
    // Empty when the run sent every recorded command and no other.
    std::string Problem() const
    {
        if (!fError.empty())
            return fError;
        if (fNext != fExchanges.size() || !fPending.empty())
            return "the retrieval sent " + std::to_string(fNext) + " of the " + std::to_string(fExchanges.size()) +
                   " recorded commands";
        return std::string();
    }

private:
    void Pump()
    {
        const std::vector<uint8_t> written = fDriver.TakeWritten(kRemoteNode);
        fPending.append(written.begin(), written.end());
        for (size_t end = fPending.find('\r'); end != std::string::npos; end = fPending.find('\r'))
        {
            const std::string command = fPending.substr(0, end + 1);
            fPending.erase(0, end + 1);
            if (fNext >= fExchanges.size() || fExchanges[fNext].command != command)
            {
                if (fError.empty())
                    fError = "command " + std::to_string(fNext) + " differs from the recorded retrieval: " +
                             command.substr(0, command.size() - 1);
                continue;
            }
            for (BenchBoxLink::Bytes& transfer : fExchanges[fNext].transfers)
                GUSBTessoraDevice::XReadCallback(transfer.data(), int32_t(transfer.size()), fDevice);
            ++fNext;
        }
    }

    SimulatedBulkPipeDriver& fDriver;
    GUSBTessoraDevice* fDevice;
    std::vector<RemoteExchange> fExchanges;
    size_t fNext = 0;
    std::string fPending;
    std::string fError;
};

// The box's replies to the commands, in order, from a box holding the run.
bool RecordReplies(SimulatedBulkPipeDriver& driver, const std::vector<std::string>& commands,
                   std::vector<RemoteExchange>* exchanges)
{
    BenchBoxLink link(RemotePort(kRemoteMemoryNode));
    if (!link.IsOpen())
        return false;
    for (const std::string& command : commands)
    {
        if (!link.Write(command) || !driver.WaitForReaderWaiting(kRemoteMemoryNode, kRemoteWaitMs))
            return false;
        exchanges->push_back({command, link.Take()});
    }
    return true;
}
}   // namespace

static void BM_TessoraRemoteRetrievalBesideParsingRecords(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_TessoraRemoteRetrievalBesideParsingRecords");
    EnsureBenchAppBrain();
    // The retrieval's progress window is drawn, as a person sees it, whether
    // or not an earlier benchmark started the toolkit.
    if (!StartBenchToolkitWithMainWindow())
    {
        BenchFreshFail(state, "no display: run under tests/support/run-with-display.sh");
        return;
    }
    auto now = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    auto replaying = std::make_shared<std::atomic<bool>>(false);
    SimulatedBulkPipeDriver driver;
    SetClockHook([now] { return now->load(); });
    // While the box answers through the listener, each wait first lets the
    // listener take what the box sent; the replayed replies are in the
    // device before the write returns.
    SetSleepHook([now, replaying, &driver](int milliseconds) {
        if (!replaying->load() && driver.OpenNodeDescriptors() > 0)
            driver.WaitForReaderWaiting(kRemoteNode, kRemoteWaitMs);
        *now += int64_t(milliseconds) * 1000;
    });
    driver.AddNode(kRemoteNode);
    driver.AddNode(kRemoteMemoryNode);
    driver.SetReadTimeOutOverride(0);
    auto box = std::make_unique<SimulatedInterfaceBox>(driver, kRemoteNode);
    SimulatedInterfaceBox memoryBox(driver, kRemoteMemoryNode);
    std::map<int, std::vector<double>> samples;
    for (int c = 1; c <= kRemoteChannels; ++c)
        samples[c] = ChannelValues(c);
    box->SetLoggedRun(samples, 0, 0.01);
    memoryBox.SetLoggedRun(samples, 0, 0.01);
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    auto* source = new GMBLTessoraSource(server);
    server->AddSource(source);
    const GPortRef port = RemotePort(kRemoteNode);
    source->InitDevice(port);
    auto* device = dynamic_cast<GUSBTessoraDevice*>(source->GetDevice());
    std::string error;
    if (device == nullptr || source->OpenDevice(port) != 0)
        error = "the box's source did not open over the simulated driver";

    // The reference's buffer: the box's records of every block, in order.
    std::string buffer;
    for (int64_t first = 0; first < kRemotePoints; first += int64_t(kRemoteBlock))
        for (int c = 1; c <= kRemoteChannels; ++c)
        {
            const auto begin = samples[c].begin() + first;
            const auto end = samples[c].begin() + std::min<int64_t>(first + int64_t(kRemoteBlock), kRemotePoints);
            buffer += SimulatedInterfaceBox::FormatReply(std::vector<double>(begin, end));
        }

    const auto check = [&](const std::vector<RemoteRunData>& runs, const cppstring& message,
                           const std::vector<std::vector<double>>& parsed) {
        if (!message.empty() || runs.size() != 1 || runs[0].values.size() != size_t(kRemoteChannels) + 1)
            return "the retrieval did not deliver the run: " + ConvertWideToUTF8(message);
        for (int c = 0; c < kRemoteChannels; ++c)
            if (runs[0].values[size_t(c) + 1] != parsed[size_t(c)] || parsed[size_t(c)].size() != size_t(kRemotePoints))
                return "channel " + std::to_string(c + 1) + " differs from the parsed records";
        return std::string();
    };
    const auto parse = [&] {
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
        return parsed;
    };

    // Untimed: a retrieval from the box, its commands answered again by the
    // box holding the same run.
    std::unique_ptr<RemoteReplay> replay;
    if (error.empty())
    {
        std::vector<RemoteRunData> runs;
        cppstring message;
        box->ClearLog();
        source->DoRetrieveRemoteData(&runs, &message);
        error = check(runs, message, parse());
        std::vector<std::string> commands;
        for (const SimulatedInterfaceBox::LoggedCommand& command : box->Log())
            commands.push_back(command.text);
        std::vector<RemoteExchange> exchanges;
        if (error.empty() && !RecordReplies(driver, commands, &exchanges))
            error = "the box holding the run did not answer the recorded commands";
        if (error.empty())
        {
            box.reset();
            replaying->store(true);
            replay = std::make_unique<RemoteReplay>(driver, device, std::move(exchanges));
        }
    }

    double retrieveSeconds = 0.0;
    double parseSeconds = 0.0;
    // Each run's retrieval over its parse, timed a moment apart.
    std::vector<double> ratios;
    int64_t timedRuns = 0;
    for (auto _ : state)
    {
        if (!error.empty())
            break;
        for (int run = 0; run < kRemoteRuns && error.empty(); ++run, ++timedRuns)
        {
            std::vector<RemoteRunData> runs;
            cppstring message;
            replay->Restart();
            auto start = std::chrono::steady_clock::now();
            source->DoRetrieveRemoteData(&runs, &message);
            const double retrieval = BenchSecondsSince(start);
            retrieveSeconds += retrieval;

            start = std::chrono::steady_clock::now();
            const std::vector<std::vector<double>> parsed = parse();
            const double parsing = BenchSecondsSince(start);
            parseSeconds += parsing;
            if (parsing > 0.0)
                ratios.push_back(retrieval / parsing);

            error = replay->Problem();
            if (error.empty())
                error = check(runs, message, parsed);
        }
    }
    if (!error.empty())
        BenchFreshFail(state, error);
    replay.reset();
    server->DeleteAllSources();
    DeleteAllPendingMessages();
    box.reset();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    if (!error.empty() || timedRuns == 0)
        return;
    const double runs = double(timedRuns);
    const double ratio = BenchMedian(ratios);
    BenchFreshCounter(state, "ratio", ratio);
    const double retrievalMs = 1000.0 * retrieveSeconds / runs;
    BenchFreshCounter(state, "retrieval_ms", retrievalMs);
    BenchFreshSay("Interface box logged run (%d channels x %lld points, blocks of %zu as text records, the replies "
                  "through the read callback): retrieval %.2f ms, parsing the records from a buffer %.2f ms, median "
                  "ratio %.2f of %lld runs (goal <= %.1f)",
                  kRemoteChannels, static_cast<long long>(kRemotePoints), kRemoteBlock, retrievalMs,
                  1000.0 * parseSeconds / runs, ratio, static_cast<long long>(timedRuns), kRemoteGoal);
    BenchFreshGoal(state, "BM_TessoraRemoteRetrievalBesideParsingRecords over parsing the records", ratio, kRemoteGoal);
}
BENCHMARK(BM_TessoraRemoteRetrievalBesideParsingRecords)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
