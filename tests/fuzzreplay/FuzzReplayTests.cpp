// Every stored input of each fuzz target of the table below, run
// through the target's own code in a child process: the child must end
// normally, with no crash,
// failed check, sanitizer report or leak.  The inputs are the seed corpus
// and the regression inputs of each target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/KelmoraTestSupport.h"

extern "C" int ReplayFuzzDocumentRead(const uint8_t* data, size_t size);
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

std::string FolderOf(const Target& target, const std::string& kind)
{
    return TestSourceFolder() + "fuzz/" + kind + "/" + target.name + "/";
}

std::vector<Input> AllInputs()
{
    std::vector<Input> inputs;
    for (const Target& target : kTargets)
        for (const char* kind : {"corpus", "regression"})
        {
            std::error_code error;
            std::vector<std::string> files;
            for (const auto& item : std::filesystem::directory_iterator(FolderOf(target, kind), error))
                if (item.is_regular_file())
                    files.push_back(item.path().filename().string());
            std::sort(files.begin(), files.end());
            for (const std::string& file : files)
                inputs.push_back({&target, kind, file});
        }
    return inputs;
}

std::string InputName(const ::testing::TestParamInfo<Input>& info)
{
    std::string name = std::string(info.param.target->name) + "_" + info.param.folder + "_" + info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + std::to_string(info.index);
}

// The input as the fuzzing engine hands it over: a buffer of exactly its
// length, so that a read past its end is seen.
void RunAndExit(const Input& input, const std::string& bytes)
{
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    input.target->entry(data.get(), bytes.size());
    data.reset();
    std::exit(0);
}

class FuzzReplayTest : public ::testing::TestWithParam<Input>
{
};

TEST_P(FuzzReplayTest, RunsCleanInTheTarget)
{
    const Input& input = GetParam();
    const std::string path = FolderOf(*input.target, input.folder) + input.file;
    const std::string bytes = ReadFileBytes(path);
    // An error report of a failing input goes into a folder of the test's own.
    TempFolder cache;
    ScopedCacheHome cacheHome(cache.Path());
    EXPECT_EXIT(RunAndExit(input, bytes), ::testing::ExitedWithCode(0), "")
        << path;
    // An input that ends cleanly wrote no error report (a refusal's message
    // is answered, not reported as an internal error).
    std::error_code error;
    for (const auto& item : std::filesystem::recursive_directory_iterator(cache.Path(), error))
        if (item.is_regular_file())
            ADD_FAILURE() << "left " << item.path().string() << " for " << path;
}

INSTANTIATE_TEST_SUITE_P(StoredInputs, FuzzReplayTest, ::testing::ValuesIn(AllInputs()), InputName);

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
