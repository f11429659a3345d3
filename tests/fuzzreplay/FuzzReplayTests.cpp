// Every stored input of each fuzz target of the table below, run
// through the target's own code in a child process: the child must end
// normally, with no crash,
// failed check, sanitizer report or leak.  The inputs are the seed corpus
// of each target (one child a target, running them in turn) and its
// regression inputs (one child each).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/AllocationCounting.h"
#include "tests/support/KelmoraTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's own call; the compiler ships no header for it.
extern "C" int __lsan_do_recoverable_leak_check();
#endif

extern "C" int ReplayFuzzDocumentRead(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzDocumentRoundTrip(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzPageRead(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzPageMarkup(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzCollectionRecord(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzDeviceSourceTags(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzUserFitFunction(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzHandheldCommandOutput(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzHandheldListing(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzSensorMenuDialogEntries(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzQTAbsolutePaths(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzFirmwareImage(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzFirmwareReplies(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzGarminSerialFrames(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzNMEASentences(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzGarminRecords(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzGarminUSBBuffer(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzGarminStoredRecords(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzRemoteRetrieveRecord(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzMapPageRecords(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzCalibrationEquationEntries(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzSmartSensorPageWrite(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzOutputDialogEntries(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzSensorConflictRows(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzTessoraArchive(const uint8_t* data, size_t size);
extern "C" int ReplayFuzzTessoraStoredData(const uint8_t* data, size_t size);

namespace
{
using Entry = int (*)(const uint8_t*, size_t);

struct Target
{
    const char* name;
    Entry entry;
};

const Target kTargets[] = {
    {"FuzzDocumentRead", ReplayFuzzDocumentRead},
    {"FuzzDocumentRoundTrip", ReplayFuzzDocumentRoundTrip},
    {"FuzzPageRead", ReplayFuzzPageRead},
    {"FuzzPageMarkup", ReplayFuzzPageMarkup},
    {"FuzzCollectionRecord", ReplayFuzzCollectionRecord},
    {"FuzzDeviceSourceTags", ReplayFuzzDeviceSourceTags},
    {"FuzzUserFitFunction", ReplayFuzzUserFitFunction},
    {"FuzzHandheldCommandOutput", ReplayFuzzHandheldCommandOutput},
    {"FuzzHandheldListing", ReplayFuzzHandheldListing},
    {"FuzzSensorMenuDialogEntries", ReplayFuzzSensorMenuDialogEntries},
    {"FuzzQTAbsolutePaths", ReplayFuzzQTAbsolutePaths},
    {"FuzzFirmwareImage", ReplayFuzzFirmwareImage},
    {"FuzzFirmwareReplies", ReplayFuzzFirmwareReplies},
    {"FuzzGarminSerialFrames", ReplayFuzzGarminSerialFrames},
    {"FuzzGarminRecords", ReplayFuzzGarminRecords},
    {"FuzzNMEASentences", ReplayFuzzNMEASentences},
    {"FuzzGarminUSBBuffer", ReplayFuzzGarminUSBBuffer},
    {"FuzzGarminStoredRecords", ReplayFuzzGarminStoredRecords},
    {"FuzzRemoteRetrieveRecord", ReplayFuzzRemoteRetrieveRecord},
    {"FuzzMapPageRecords", ReplayFuzzMapPageRecords},
    {"FuzzCalibrationEquationEntries", ReplayFuzzCalibrationEquationEntries},
    {"FuzzSmartSensorPageWrite", ReplayFuzzSmartSensorPageWrite},
    {"FuzzOutputDialogEntries", ReplayFuzzOutputDialogEntries},
    {"FuzzSensorConflictRows", ReplayFuzzSensorConflictRows},
    {"FuzzTessoraArchive", ReplayFuzzTessoraArchive},
    {"FuzzTessoraStoredData", ReplayFuzzTessoraStoredData},
};

struct Input
{
    const Target* target;
    std::string folder;   // "corpus" or "regression"
    std::string file;
};

void PrintTo(const Input& input, std::ostream* out)
{
    *out << input.target->name << " " << input.folder << "/" << input.file;
}

void PrintTo(const Target* target, std::ostream* out) { *out << target->name; }

std::string FolderOf(const Target& target, const std::string& kind)
{
    return TestSourceFolder() + "fuzz/" + kind + "/" + target.name + "/";
}

std::string PathOf(const Input& input) { return FolderOf(*input.target, input.folder) + input.file; }

std::vector<Input> InputsOf(const Target& target, const char* kind)
{
    std::vector<Input> inputs;
    std::error_code error;
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(FolderOf(target, kind), error))
        if (item.is_regular_file())
            files.push_back(item.path().filename().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        inputs.push_back({&target, kind, file});
    return inputs;
}

std::vector<Input> RegressionInputs()
{
    std::vector<Input> inputs;
    for (const Target& target : kTargets)
        for (Input& input : InputsOf(target, "regression"))
            inputs.push_back(std::move(input));
    return inputs;
}

std::vector<const Target*> AllTargets()
{
    std::vector<const Target*> targets;
    for (const Target& target : kTargets)
        targets.push_back(&target);
    return targets;
}

std::string Printable(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::string InputName(const ::testing::TestParamInfo<Input>& info)
{
    return Printable(std::string(info.param.target->name) + "_" + info.param.folder + "_" + info.param.file) + "_" +
           std::to_string(info.index);
}

std::string TargetName(const ::testing::TestParamInfo<const Target*>& info) { return info.param->name; }

// Allocations and releases of every thread, counted from the child's first
// input on: an input after which they differ may have leaked.
#if defined(__SANITIZE_ADDRESS__)
std::atomic<long> gAllocations{0};
std::atomic<long> gReleases{0};
void CountAllocation(const volatile void*, size_t) { gAllocations.fetch_add(1, std::memory_order_relaxed); }
void CountRelease(const volatile void*) { gReleases.fetch_add(1, std::memory_order_relaxed); }
#endif

// True when the allocations counted since `allocations`/`releases` are not
// all given back and the leak checker finds a leak (it prints its report).
bool LeakedSince(long allocations, long releases)
{
#if defined(__SANITIZE_ADDRESS__)
    if (gAllocations.load() - allocations == gReleases.load() - releases)
        return false;
    return __lsan_do_recoverable_leak_check() != 0;
#else
    (void)allocations;
    (void)releases;
    return false;
#endif
}

// An error report left in the cache folder: its path, else empty.
std::string ReportLeftIn(const std::string& folder)
{
    std::error_code error;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, error))
        if (item.is_regular_file())
            return item.path().string();
    return std::string();
}

// The input as the fuzzing engine hands it over: a buffer of exactly its
// length, so that a read past its end is seen.
void RunInput(const Input& input, const std::string& bytes)
{
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    input.target->entry(data.get(), bytes.size());
}

void RunAndExit(const Input& input, const std::string& bytes)
{
    RunInput(input, bytes);
    std::exit(0);
}

// Every input in turn in one process, as the fuzzing engine runs a corpus.
// Each input's path goes to the error stream before it runs, so a crash or
// a failed check names it; a leak or an error report after an input ends
// the child at once, naming it.
void RunEachAndExit(const std::vector<Input>& inputs, const std::string& cacheFolder)
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease);
#endif
    for (const Input& input : inputs)
    {
        const std::string path = PathOf(input);
        std::fprintf(stderr, "input %s\n", path.c_str());
        const std::string bytes = ReadFileBytes(path);
#if defined(__SANITIZE_ADDRESS__)
        const long allocations = gAllocations.load();
        const long releases = gReleases.load();
#else
        const long allocations = 0;
        const long releases = 0;
#endif
        RunInput(input, bytes);
        if (LeakedSince(allocations, releases))
        {
            std::fprintf(stderr, "leak after %s\n", path.c_str());
            std::_Exit(3);
        }
        const std::string report = ReportLeftIn(cacheFolder);
        if (!report.empty())
        {
            std::fprintf(stderr, "left %s for %s\n", report.c_str(), path.c_str());
            std::_Exit(4);
        }
    }
    std::exit(0);
}

// An input that ends cleanly wrote no error report (a refusal's message
// is answered, not reported as an internal error).
void ExpectNoReportIn(const std::string& folder, const std::string& what)
{
    const std::string report = ReportLeftIn(folder);
    if (!report.empty())
        ADD_FAILURE() << "left " << report << " for " << what;
}

// The seed inputs of each target, all in one child process.
class FuzzCorpusReplayTest : public ::testing::TestWithParam<const Target*>
{
};

TEST_P(FuzzCorpusReplayTest, EverySeedRunsCleanInTheTarget)
{
    const std::vector<Input> inputs = InputsOf(*GetParam(), "corpus");
    // An error report of a failing input goes into a folder of the test's own.
    TempFolder cache;
    ScopedCacheHome cacheHome(cache.Path());
    EXPECT_EXIT(RunEachAndExit(inputs, cache.Path()), ::testing::ExitedWithCode(0), "")
        << GetParam()->name << ", " << inputs.size() << " seed inputs";
    ExpectNoReportIn(cache.Path(), GetParam()->name);
}

INSTANTIATE_TEST_SUITE_P(StoredInputs, FuzzCorpusReplayTest, ::testing::ValuesIn(AllTargets()), TargetName);

// Each regression input in a child process of its own: the fault it once
// showed needs no earlier input to show again.
class FuzzRegressionReplayTest : public ::testing::TestWithParam<Input>
{
};

TEST_P(FuzzRegressionReplayTest, RunsCleanInTheTarget)
{
    const Input& input = GetParam();
    const std::string path = PathOf(input);
    const std::string bytes = ReadFileBytes(path);
    TempFolder cache;
    ScopedCacheHome cacheHome(cache.Path());
    EXPECT_EXIT(RunAndExit(input, bytes), ::testing::ExitedWithCode(0), "") << path;
    ExpectNoReportIn(cache.Path(), path);
}

INSTANTIATE_TEST_SUITE_P(StoredInputs, FuzzRegressionReplayTest, ::testing::ValuesIn(RegressionInputs()), InputName);

// A folder that went missing would leave its target untested without a word.
TEST(FuzzReplayFolders, EveryTargetHasRegressionInputs)
{
    for (const Target& target : kTargets)
    {
        std::error_code error;
        const std::string folder = FolderOf(target, "regression");
        EXPECT_FALSE(std::filesystem::is_empty(folder, error) || error) << folder;
    }
}
}   // namespace
