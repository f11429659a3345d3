// The state dump of the debugging command (message 57 to the application
// object) on standard output and in the log.
#include "tests/commands/CommandsTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "core/objects/GStdTypes.h"
#include "core/foundation/GTrace.h"

namespace
{

class DebugCommands : public CommandsTest
{
protected:
    ~DebugCommands() override
    {
        CloseLogFile();
        if (!fFormerFolder.empty())
            std::filesystem::current_path(fFormerFolder);
    }
    // Message 57 as the command sends it, through the dispatcher; what it
    // wrote to standard output.
    std::string DumpToStandardOutput(void* data = nullptr, int* answer = nullptr)
    {
        testing::internal::CaptureStdout();
        const int result = MessageToAppBrain(kMsgDebugDump, data);
        std::fflush(stdout);
        if (answer != nullptr)
            *answer = result;
        return testing::internal::GetCapturedStdout();
    }
    // The log is written in the working folder: one of the test's own.
    void WorkInTemporaryFolder()
    {
        fFormerFolder = std::filesystem::current_path();
        std::filesystem::current_path(fWorking.Path());
    }
    std::vector<std::string> FilesOfWorkingFolder() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(fWorking.Path()))
            files.push_back(entry.path().filename().string());
        return files;
    }
    static std::string Description(int type)
    {
        return ConvertWideToUTF8(GetStdTypeName(type)) + " ID: " + std::to_string(type) + " Address: ";
    }

    TempFolder fWorking;
    std::filesystem::path fFormerFolder;
};

TEST_F(DebugCommands, TheDumpGoesToStandardOutput)
{
    int answer = -1;
    const std::string out = DumpToStandardOutput(nullptr, &answer);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(out.compare(0, 39, std::string(38, '=') + "\r"), 0) << out;
    EXPECT_EQ(out.compare(39, Description(kStdTypeAppBrain).size(), Description(kStdTypeAppBrain)), 0) << out;
    // The routed objects follow, each with its own description.
    size_t last = 0;
    for (int type : {kStdTypeDataWorld, kStdTypeDocument, kStdTypeSourceServer})
    {
        const size_t at = out.find(Description(type));
        ASSERT_NE(at, std::string::npos) << type << "\n" << out;
        EXPECT_GT(at, last) << type;
        last = at;
    }
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\r");
}

TEST_F(DebugCommands, AGivenTextIsWrittenAsItIs)
{
    cppstring text = L"checkpoint \u00e9\n";
    int answer = -1;
    EXPECT_EQ(DumpToStandardOutput(&text, &answer), ConvertWideToUTF8(text));
    EXPECT_EQ(answer, 0);
}

// While the log is open the dump goes into it as well (the log command and
// its message boxes are in the display suites).
TEST_F(DebugCommands, TheDumpAlsoGoesIntoAnOpenLog)
{
    WorkInTemporaryFolder();
    const cppstring opened = OpenLogFile();
    ASSERT_TRUE(IsLogFileOpen());
    const std::vector<std::string> files = FilesOfWorkingFolder();
    ASSERT_EQ(files, std::vector<std::string>{ConvertWideToUTF8(opened)});
    const std::string out = DumpToStandardOutput();
    CloseLogFile();
    DumpToStandardOutput();

    EXPECT_NE(out.find(Description(kStdTypeAppBrain)), std::string::npos);
    const std::string log = ReadFileBytes(fWorking.Path() + files[0]);
    const size_t first = log.find(Description(kStdTypeAppBrain));
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(std::string(38, '=')), std::string::npos) << log;
    EXPECT_EQ(log.find(Description(kStdTypeAppBrain), first + 1), std::string::npos) << "a dump after the log closed";
}
}   // namespace
