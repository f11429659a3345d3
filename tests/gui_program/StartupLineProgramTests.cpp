// The start-up's lines of the built program: the page is final at its first
// drawing, boxes that place themselves while they are drawn included, and
// names the objects of the document it shows; the seconds count from the
// program's own start, not from that of a script that started it.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/KelmoraTestSupport.h"

namespace
{
// The number after the text in the first line that holds the line's start;
// NaN when there is none.
double NumberAfter(const std::string& output, const std::string& line, const std::string& after)
{
    const size_t at = output.find(line);
    if (at == std::string::npos)
        return std::nan("");
    const std::string whole = output.substr(at, output.find('\n', at) - at);
    const size_t number = whole.find(after);
    return number == std::string::npos ? std::nan("") : std::atof(whole.c_str() + number + after.size());
}

class StartupLineProgramTest : public ProgramTest
{
};

TEST_F(StartupLineProgramTest, DocumentsPageIsFinalAtItsFirstDrawingWithItsObjects)
{
    // Its first page: a graph with a tangent, a fit, an integral and a
    // statistics box, which size and place themselves as they are drawn.
    const std::string document = fRun.WorkingFolder() + "five-pages-every-box.cmbl";
    std::filesystem::copy_file(std::string(KELMORA_TEST_SOURCE_DIR) + "fuzz/corpus/FuzzDocumentRead/five-pages-every-box.cmbl",
                               document);
    fRun.Start({document});
    ASSERT_TRUE(fRun.WaitForOutput("Page final")) << fRun.Report();
    ASSERT_TRUE(fRun.WaitForOutput(" in its window")) << fRun.Report();
    const std::string output = fRun.Output();
    EXPECT_EQ(NumberAfter(output, "First page drawn", ", with "), 5.0) << output;
    EXPECT_NE(output.find("with 5 objects drawn in 1 drawing,"), std::string::npos) << output;
    // The page's one drawing is its first.
    EXPECT_EQ(NumberAfter(output, "Page final", "Page final "), NumberAfter(output, "First page drawn", "First page drawn "))
        << output;
}

TEST_F(StartupLineProgramTest, NewDocumentsPageIsFinalAtItsFirstDrawing)
{
    fRun.Start();
    ASSERT_TRUE(fRun.WaitForOutput("Page final")) << fRun.Report();
    ASSERT_TRUE(fRun.WaitForOutput(" in its window")) << fRun.Report();
    const std::string output = fRun.Output();
    EXPECT_NE(output.find("with 1 objects drawn in 1 drawing,"), std::string::npos) << output;
    EXPECT_EQ(output.find("still busy"), std::string::npos) << output;
}

TEST_F(StartupLineProgramTest, SecondsCountFromTheProgramsOwnStartNotFromTheScriptThatStartedIt)
{
    // As a script that builds first and then starts the program: here it
    // waits a second before it hands its process to the program.
    namespace fs = std::filesystem;
    const std::string program = fRun.TopFolder() + "kelmora";
    fs::rename(program, fRun.TopFolder() + "kelmora.bin");
    {
        std::FILE* script = std::fopen(program.c_str(), "w");
        ASSERT_NE(script, nullptr);
        std::fputs("#!/bin/sh\nsleep 1\nexec \"$(dirname \"$0\")/kelmora.bin\" \"$@\"\n", script);
        std::fclose(script);
        fs::permissions(program, fs::perms::owner_all);
    }
    const auto spawned = std::chrono::steady_clock::now();
    fRun.Start();
    ASSERT_TRUE(fRun.WaitForOutput("Page final")) << fRun.Report();
    // At least the script's second passed before the program began.
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned).count();
    const std::string output = fRun.Output();
    const double first = NumberAfter(output, "First page drawn", "First page drawn ");
    const double final = NumberAfter(output, "Page final", "Page final ");
    EXPECT_LT(first, since - 1.0) << output;
    EXPECT_LT(final, since - 1.0) << output;
    EXPECT_LE(first, final) << output;
}
}   // namespace
