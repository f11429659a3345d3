// A 1 MiB file copied to the simulated handheld and back again through the
// handheld source's file operations (ZQCopyFileToBrevanta,
// ZQCopyFileFromBrevanta: 256 blocks of 4096 bytes each way, one library
// exchange a block, the local file read and written), beside the same data
// work done plainly: the local file read in 4096-byte blocks into a buffer
// (the handheld's memory) and the buffer written in 4096-byte blocks into a
// new local file.  Both sides' bytes are checked against the original (the
// handheld's file too).  Goal: the median of the runs' processor-time
// ratios (the counter "cpu_ratio") within a bound set so that a copy twice
// as slow misses it.  The program's sleeps (the pause after each reply of
// the remote "chmod") move a clock of the benchmark's own instead of
// waiting.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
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
// The run's processor time over the plain copy's, the median of the runs.
constexpr double kHandheldFilesGoalCpuRatio = 2.0;
constexpr int kHandheldFilesRuns = 20;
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

void BM_HandheldFileCopiesBesidePlainFileCopy(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    HandheldFiles files;
    if (!files.Ready())
    {
        state.SkipWithError("the handheld's source did not open the simulated handheld");
        return;
    }
    const cppstring handheldPath = ConvertUTF8ToWide(kHandheldFilePath);
    const std::string outPath = ConvertWideToUTF8(files.outbound.GetPath());
    const std::string inPath = ConvertWideToUTF8(files.inbound.GetPath());
    std::vector<char> there(kHandheldFileSize);
    BenchRunTotals totals;
    const BenchRunBesideReference steps{
        [&] {
            std::remove(inPath.c_str());
            std::memset(there.data(), 0, there.size());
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
            // The plain copy makes its file anew, as the run did.
            std::remove(inPath.c_str());
            return std::string();
        },
        [&] {
            // The local file into the buffer, then the buffer into a new file.
            FILE* in = std::fopen(outPath.c_str(), "rb");
            size_t read = 0;
            for (size_t n = 1; in != nullptr && n > 0 && read < kHandheldFileSize; read += n)
                n = std::fread(there.data() + read, 1, std::min(kHandheldBlock, kHandheldFileSize - read), in);
            if (in != nullptr)
                std::fclose(in);
            benchmark::ClobberMemory();
            FILE* out = std::fopen(inPath.c_str(), "wb");
            for (size_t at = 0; out != nullptr && at < read; at += kHandheldBlock)
                std::fwrite(there.data() + at, 1, std::min(kHandheldBlock, read - at), out);
            if (out != nullptr)
                std::fclose(out);
        },
        [&] {
            return files.Inbound() == files.bytes ? std::string()
                                                  : std::string("the plain copy differs from the original");
        }};
    if (!TimeRunsBesideReference(state, kHandheldFilesRuns, steps, &totals))
        return;
    totals.SetCounters(state);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("Handheld files, 1 MiB to the simulated handheld and back in 4096-byte blocks: %.0f us (processor "
                "%.0f us); the plain copy through a buffer %.0f us; processor time %.2f x the plain copy's, the median "
                "of %zu runs (goal <= %.2f)\n",
                totals.PerRunMicroseconds(totals.runSeconds), totals.PerRunMicroseconds(totals.runCpuSeconds),
                totals.PerRunMicroseconds(totals.referenceSeconds), cpuRatio, totals.cpuRatios.size(),
                kHandheldFilesGoalCpuRatio);
    CheckBenchGoal(state, "BM_HandheldFileCopiesBesidePlainFileCopy processor time over the plain copy's", cpuRatio,
                   kHandheldFilesGoalCpuRatio);
}
BENCHMARK(BM_HandheldFileCopiesBesidePlainFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}
