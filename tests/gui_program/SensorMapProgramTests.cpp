// The built program and its sensor map, started as users start it: the
// shipped map is read, a damaged one is told in a message and the program
// runs on, a missing one ends it with the internal-error report.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// The answers: No to the driver question, OK to a message.
constexpr int kDriverNo = -9;
constexpr int kMessageOK = -5;

std::string MapMessage()
{
    std::string text = ConvertWideToUTF8(GetStringByKey(L"IDSX_SENSORMAP_NOT_READ"));
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return text;
}

class SensorMapProgram : public ProgramTest
{
protected:
    std::string MapPath() const { return fRun.TopFolder() + "Support/sensormap.xml"; }
    size_t MapMessages() const
    {
        size_t count = 0;
        for (const ShownInProgram& shown : fRun.Dialogs())
            if (shown.kind == "MessageBox" && shown.text == MapMessage())
                ++count;
        return count;
    }
};

TEST_F(SensorMapProgram, TheShippedMapIsReadAtStartUp)
{
    fRun.AnswerDialogs({kDriverNo});
    fRun.Start();
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - ", &window)) << fRun.Report();
    EXPECT_EQ(0u, MapMessages());
    fRun.Close(window);
    EXPECT_EQ(0, fRun.WaitForExit()) << fRun.Report();
    // Trace lines reach the output file when the program ends.
    const std::string out = fRun.Output();
    const size_t at = out.find("Sensor map read: ");
    ASSERT_NE(std::string::npos, at) << out;
    EXPECT_GE(std::atoi(out.c_str() + at + 17), 30) << out.substr(at, 40);
}

TEST_F(SensorMapProgram, ADamagedMapIsToldAndTheProgramRunsOn)
{
    // The shipped map cut in the middle, as an interrupted copy leaves it.
    std::string map;
    {
        std::ifstream in(MapPath(), std::ios::binary);
        map.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(map.size(), 1000u);
    std::ofstream(MapPath(), std::ios::binary | std::ios::trunc) << map.substr(0, map.size() / 2);
    fRun.AnswerDialogs({kDriverNo, kMessageOK});
    fRun.Start();
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - ", &window)) << fRun.Report();
    EXPECT_EQ(1u, MapMessages()) << fRun.Report();
    fRun.Close(window);
    EXPECT_EQ(0, fRun.WaitForExit()) << fRun.Report();
    EXPECT_NE(std::string::npos, fRun.Output().find("Sensor map read: 0 sensors")) << fRun.Report();
}

TEST_F(SensorMapProgram, WithoutAMapTheProgramEndsWithTheReport)
{
    std::filesystem::remove(MapPath());
    fRun.AnswerDialogs({kDriverNo});
    fRun.Start();
    EXPECT_EQ(kAssertExitStatus, fRun.WaitForExit()) << fRun.Report();
    const std::vector<ShownInProgram> dialogs = fRun.Dialogs();
    ASSERT_FALSE(dialogs.empty()) << fRun.Report();
    EXPECT_EQ("AppError", dialogs.back().kind) << fRun.Report();
    EXPECT_NE(std::string::npos, dialogs.back().text.find("sensormap.xml")) << fRun.Report();
    EXPECT_EQ(0u, MapMessages());
}
}   // namespace
