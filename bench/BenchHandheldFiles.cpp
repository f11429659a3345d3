// A 1 MiB file copied to the simulated handheld and back again through the
// handheld source's file operations (ZQCopyFileToBrevanta,
// ZQCopyFileFromBrevanta: 256 blocks of 4096 bytes each way, one library
// exchange a block, the local file written and read), beside a plain copy of
// the same bytes between buffers in 4096-byte steps, there and back.  Both
// sides' bytes are checked against the original; the ratio is the counter
// "ratio" (information).  Goal: the copy there and back, the local file's
// reads and writes with it, within 10 ms a MiB.  The program's sleeps (the pause after each reply of
// the remote "chmod") move a clock of the benchmark's own instead of
// waiting.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "platform/MERNIO/MERNIOSimulation.h"

namespace
{
const char kHandheldFilesName[] = "BenchFiles";
constexpr size_t kHandheldFileSize = 1 << 20;
constexpr size_t kHandheldBlock = 4096;
constexpr double kHandheldFilesGoalMs = 10.0;
const char kHandheldFilePath[] = "/storage/data/bench.gmbl";

std::atomic<int64_t>& HandheldFilesMicros()
{
    static std::atomic<int64_t> micros{1000000000};
    return micros;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The handheld's source open on the simulated handheld, and the local files.
class HandheldFiles
{
public:
    HandheldFiles() : fFolder(MakeBenchFolder("kelmora-handheld-files"))
    {
        EnsureBenchAppBrain();
        SetTraceDumpStream(&fTraces);
        SetClockHook([] { return HandheldFilesMicros().load(); });
        SetSleepHook([](int ms) { HandheldFilesMicros() += int64_t(ms > 0 ? ms : 0) * 1000; });
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        MERNIOSim_SetCallLog(0);
        MERNIOSim_PlugHandheld(kHandheldFilesName);
        bytes.resize(kHandheldFileSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + i / 4093) & 0xFF);
        std::ofstream(fFolder + "out.gmbl", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        outbound = GFileRef(ConvertUTF8ToWide(fFolder + "out.gmbl"), 0);
        inbound = GFileRef(ConvertUTF8ToWide(fFolder + "in.gmbl"), 0);

        const cppstring name = ConvertUTF8ToWide(kHandheldFilesName);
        const GPortRef port(12, name, name, 0, 0);
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        source = new GMBLBrevantaSource(server);
        server->AddSource(source);
        source->InitDevice(port);
        fReady = source->OpenDevice(port) == 0 && source->GetFTLDeviceHandle() != nullptr;
    }
    ~HandheldFiles()
    {
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        MERNIOSim_UnplugHandheld(kHandheldFilesName);
        MERNIOSim_SetCallLog(1);
        MERNIOSim_SetTimeHooks(nullptr, nullptr);
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        SetTraceDumpStream(nullptr);
        std::remove((fFolder + "out.gmbl").c_str());
        std::remove((fFolder + "in.gmbl").c_str());
        std::remove(fFolder.c_str());
    }
    bool Ready() const { return fReady; }
    std::string Inbound() const { return ReadWholeFile(fFolder + "in.gmbl"); }

    GMBLBrevantaSource* source = nullptr;
    std::string bytes;
    GFileRef outbound;
    GFileRef inbound;

private:
    std::wostringstream fTraces;
    std::string fFolder;
    bool fReady = false;
};

void BM_HandheldFileCopiesBesideBufferCopies(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    HandheldFiles files;
    if (!files.Ready())
    {
        state.SkipWithError("the handheld's source did not open the simulated handheld");
        return;
    }
    const cppstring handheldPath = ConvertUTF8ToWide(kHandheldFilePath);
    std::vector<char> there(kHandheldFileSize), back(kHandheldFileSize);
    BenchRunTotals totals;
    const BenchRunBesideReference steps{
        [&] {
            std::remove(ConvertWideToUTF8(files.inbound.GetPath()).c_str());
            std::memset(there.data(), 0, there.size());
            std::memset(back.data(), 0, back.size());
            return std::string();
        },
        [&](double*) {
            return files.source->ZQCopyFileToBrevanta(files.outbound, handheldPath) &&
                   files.source->ZQCopyFileFromBrevanta(handheldPath, files.inbound);
        },
        [&](bool completed) {
            if (!completed)
                return std::string("a copy failed");
            std::vector<char> onHandheld(kHandheldFileSize + 1);
            const int32_t n = MERNIOSim_GetHandheldFile(kHandheldFilesName, kHandheldFilePath,
                                                        reinterpret_cast<uint8_t*>(onHandheld.data()),
                                                        uint32_t(onHandheld.size()));
            if (n != int32_t(kHandheldFileSize) || std::memcmp(onHandheld.data(), files.bytes.data(), kHandheldFileSize) != 0)
                return std::string("the handheld's file differs from the local one");
            if (files.Inbound() != files.bytes)
                return std::string("the file copied back differs from the original");
            return std::string();
        },
        [&] {
            for (size_t at = 0; at < kHandheldFileSize; at += kHandheldBlock)
                std::memcpy(there.data() + at, files.bytes.data() + at, kHandheldBlock);
            benchmark::ClobberMemory();
            for (size_t at = 0; at < kHandheldFileSize; at += kHandheldBlock)
                std::memcpy(back.data() + at, there.data() + at, kHandheldBlock);
            benchmark::DoNotOptimize(back.data());
        },
        [&] {
            return std::memcmp(back.data(), files.bytes.data(), kHandheldFileSize) == 0
                       ? std::string()
                       : std::string("the buffer copy differs from the original");
        }};
    if (!TimeRunsBesideReference(state, 10, steps, &totals))
        return;
    // The local files' share of the run: the same reads and writes of 4096
    // bytes alone, untimed by the ratio.
    const std::string outPath = ConvertWideToUTF8(files.outbound.GetPath());
    const std::string inPath = ConvertWideToUTF8(files.inbound.GetPath());
    double localSeconds = 0.0;
    std::vector<char> block(kHandheldBlock);
    for (int r = 0; r < 10; ++r)
    {
        // As before each run, the file copied back is made anew.
        std::remove(inPath.c_str());
        const auto start = std::chrono::steady_clock::now();
        FILE* in = std::fopen(outPath.c_str(), "rb");
        FILE* out = std::fopen(inPath.c_str(), "wb");
        if (in == nullptr || out == nullptr)
            break;
        size_t n = 0;
        while ((n = std::fread(block.data(), 1, block.size(), in)) > 0)
            std::fwrite(block.data(), 1, n, out);
        std::fclose(in);
        std::fclose(out);
        localSeconds += BenchSecondsSince(start);
    }
    state.counters["local_files_us"] = localSeconds * 1e6 / 10.0;
    totals.SetCounters(state);
    std::printf("Handheld files, 1 MiB to the simulated handheld and back in 4096-byte blocks: %.0f us (the local "
                "file's reads and writes alone %.0f us); buffer copies in the same steps %.0f us; ratio %.2f; goal: the "
                "run within %.0f ms\n",
                totals.PerRunMicroseconds(totals.runSeconds), localSeconds * 1e6 / 10.0,
                totals.PerRunMicroseconds(totals.referenceSeconds), totals.Ratio(), kHandheldFilesGoalMs);
    CheckBenchGoal(state, "BM_HandheldFileCopiesBesideBufferCopies ms there and back",
                   totals.PerRunMilliseconds(totals.runSeconds), kHandheldFilesGoalMs, BenchUnit::Milliseconds);
}
BENCHMARK(BM_HandheldFileCopiesBesideBufferCopies)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}
