// Reading the interface box's firmware image file of 1 MiB (both parts,
// gzip-compressed) through the updater's ReadHexFile and checking both
// images with the HEX-record check, beside reading the same file's lines
// through the gzip stream alone.  The ratio read-and-check / stream is the
// counter "ratio" (goal <= 2); the benchmark fails when the two sides read
// different lines.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareUpdaterTessora.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/gzstream.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/FirmwareImageFile.h"

namespace
{
typedef GFirmwareUpdaterTessora Updater;

constexpr size_t kImageBytes = 1 << 20;
constexpr double kImageGoalRatio = 2.0;
constexpr int kImageRuns = 10;

// The record lines of a part: those after the header lines, each from its
// record mark (the first of a part follows its flash header directly,
// which holds no ':').
std::vector<std::string> StreamRecordLines(const std::string& path, size_t headerLines)
{
    std::vector<std::string> lines;
    gzstreambuf buffer;
    if (buffer.open(ConvertUTF8ToWide(path).c_str(), std::ios_base::in, false) == nullptr)
        return lines;
    std::istream stream(&buffer);
    std::string line;
    for (size_t n = 0; std::getline(stream, line); ++n)
    {
        if (n < headerLines)
            continue;
        const size_t mark = line.find(':');
        lines.push_back(mark == std::string::npos ? line : line.substr(mark));
    }
    return lines;
}

// The lines of an image without their line feeds.
void AppendImageLines(const std::vector<uint8_t>& image, std::vector<std::string>* lines)
{
    size_t start = 0;
    for (size_t at = 0; at < image.size(); ++at)
        if (image[at] == '\n')
        {
            lines->emplace_back(image.begin() + long(start), image.begin() + long(at));
            start = at + 1;
        }
}
}   // namespace

static void BM_FirmwareImageReadAndCheckBesideGzipLines(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const cppstring top = OSGetTopLevelFolder();
    const std::string folder = MakeBenchFolder("kelmora-bench-firmware");
    std::filesystem::create_directories(folder + "Support");
    OSSetTopLevelFolder(ConvertUTF8ToWide(folder));

    // Data records of 16 bytes (44 bytes a line): a third of the file the
    // calculator program, the rest the operating system.
    TestFirmwareImage image;
    const size_t lines = kImageBytes / 44;
    image.pennaro.lines = MakeHexDataLines(lines / 3, 16, 7);
    image.system.lines = MakeHexDataLines(lines - lines / 3, 16, 9);
    image.gzip = true;
    const std::string path = image.Write(folder + "Support/base-qv606270.hex");
    const size_t headerLines = image.comments.size() + image.ignored.size() + 4;
    const size_t plainBytes = image.DecodedText().size();
    GMBLTessoraSource::ForgetFirmwareFileForTesting();
    auto* source = new GMBLTessoraSource(GetAppBrain()->GetSourceServer());

    std::string error;
    double readSeconds = 0.0;
    double streamSeconds = 0.0;
    int64_t timedRuns = 0;
    for (auto _ : state)
    {
        for (int run = 0; run < kImageRuns && error.empty(); ++run, ++timedRuns)
        {
            Updater updater(source);
            Updater::FlashHeader pennaroHeader{};
            Updater::FlashHeader systemHeader{};
            std::vector<uint8_t> pennaro;
            std::vector<uint8_t> system;
            auto start = std::chrono::steady_clock::now();
            const bool read = updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system);
            const bool sound = Updater::AreHexRecordsSound(pennaro) && Updater::AreHexRecordsSound(system);
            readSeconds += BenchSecondsSince(start);

            start = std::chrono::steady_clock::now();
            const std::vector<std::string> streamed = StreamRecordLines(path, headerLines);
            streamSeconds += BenchSecondsSince(start);

            std::vector<std::string> program;
            AppendImageLines(pennaro, &program);
            AppendImageLines(system, &program);
            if (!read || !sound)
                error = "the image was not read whole or its records were not sound";
            else if (program != streamed)
                error = "the two sides read different lines (" + std::to_string(program.size()) + " against " +
                        std::to_string(streamed.size()) + ")";
            else if (program.size() != image.pennaro.lines.size() + image.system.lines.size() + 2)
                error = "the image holds " + std::to_string(program.size()) + " lines";
            DeleteAllPendingMessages();
        }
    }
    delete source;
    GMBLTessoraSource::ForgetFirmwareFileForTesting();
    OSSetTopLevelFolder(top);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    if (timedRuns == 0)
        return;
    const double runs = double(timedRuns);
    const double ratio = streamSeconds > 0.0 ? readSeconds / streamSeconds : 0.0;
    state.counters["ratio"] = ratio;
    std::printf("Firmware image (%zu bytes unpacked, both parts, gzip): ReadHexFile and the record check %.2f ms, "
                "the lines through the gzip stream %.2f ms, ratio %.2f (goal <= %.0f)\n",
                plainBytes, 1000.0 * readSeconds / runs, 1000.0 * streamSeconds / runs, ratio, kImageGoalRatio);
    CheckBenchGoal(state, "BM_FirmwareImageReadAndCheckBesideGzipLines", ratio, kImageGoalRatio);
}
BENCHMARK(BM_FirmwareImageReadAndCheckBesideGzipLines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
