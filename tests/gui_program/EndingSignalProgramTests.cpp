// The real program sent SIGTERM or SIGHUP, as a logout or a shutdown does:
// it ends by the signal without a question, after an auto-save of the value
// typed into its table, and the next start offers the document back.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

// Named: the suite's files are compiled together.
namespace ending_signal_program
{
constexpr int kNo = -9;
constexpr int kRecoveryOpen = 0;   // the first button
constexpr unsigned long kPageRGB = 0xA0A040;
const GColor kPageColor(0xA0A0, 0xA0A0, 0x4040);
constexpr unsigned long kValueRGB = 0x1040C0;
const GColor kValueColor(0x1010, 0x4040, 0xC0C0);
constexpr int kRows = 10;
constexpr int kTypedRow = 8;

std::string Key(const wchar_t* key) { return ConvertWideToUTF8(GetStringByKey(key)); }

// The boxes of the value column's rows of text, top to bottom, once all the
// rows are drawn; fewer when the program ended first.
std::vector<PixelBox> ValueRows(const ProgramRun& run, const ProgramWindow& window)
{
    std::vector<PixelBox> rows;
    run.Until([&] {
        const Screenshot shot = TakeScreenshot(window);
        PixelBox leftHalf = FindPixels(shot, kPageRGB, 0, shot.width, 0, shot.height, 0);
        leftHalf.right = (leftHalf.left + leftHalf.right) / 2;
        // The column's name and units come first, then the values.
        const std::vector<std::pair<int, int>> lines = TextLines(shot, kValueRGB, leftHalf, 64, 6);
        rows.clear();
        for (size_t l = lines.size() >= size_t(kRows) ? lines.size() - size_t(kRows) : lines.size(); l < lines.size();
             ++l)
            rows.push_back(FindPixels(shot, kValueRGB, leftHalf.left, leftHalf.right + 1, lines[l].first,
                                      lines[l].second + 1, 64));
        return rows.size() >= size_t(kRows);
    });
    return rows;
}

// Waits for the window's title to end in the changed mark.
bool WaitForChangedTitle(const ProgramRun& run, ProgramWindow* window)
{
    return run.Until([&] {
        return run.FindWindow("Kelmora - ", window) && !window->title.empty() && window->title.back() == '*';
    });
}

class EndingSignalProgram : public ProgramTest, public ::testing::WithParamInterface<int>
{
protected:
    std::string RecoveryFile() const { return fRun.TempFolder() + Key(L"IDSX_QK_AUTOSAVE_FILE_NAME"); }
};

TEST_P(EndingSignalProgram, UnsavedTypingIsAutoSavedAndOfferedAtTheNextStart)
{
    const int signal = GetParam();
    const std::string path = fRun.WorkingFolder() + "Table.cmbl";
    SaveTableDocument(path, kPageColor, kValueColor, kRows);
    ProgramWindow window;
    ASSERT_TRUE(fRun.StartOnDocument(path, {kNo}, "Kelmora - Table", &window)) << fRun.Report();
    const std::vector<PixelBox> rows = ValueRows(fRun, window);
    ASSERT_EQ(rows.size(), size_t(kRows)) << fRun.Report();

    ProgramInput keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    const PixelBox& typed = rows[kTypedRow];
    const int x = typed.right - 1, y = (typed.top + typed.bottom) / 2;
    keys.Click(window, x, y);
    ASSERT_TRUE(keys.WaitForWindowOver(window.id, x, y)) << "the editor over the cell" << fRun.Report();
    keys.Type("123456");
    keys.Press(XK_Return);
    ASSERT_TRUE(WaitForChangedTitle(fRun, &window)) << fRun.Report();

    ASSERT_EQ(kill(fRun.Pid(), signal), 0);
    int status = 0;
    ASSERT_TRUE(fRun.WaitForEnd(&status)) << fRun.Report();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << "\n" << fRun.Report();
    EXPECT_EQ(fRun.Dialogs().size(), 1u) << "no question at the end\n" << fRun.Report();
    ASSERT_TRUE(std::filesystem::exists(RecoveryFile())) << fRun.Report();
    ASSERT_TRUE(std::filesystem::exists(RecoveryFile() + ".bin"));

    // Driver question No, recovery Open, at the close: do not save.  The
    // dialog log goes on from the first start's.
    fRun.AnswerDialogs({kNo, kRecoveryOpen, kNo});
    fRun.Start();
    ASSERT_TRUE(fRun.WaitForDialogs(3)) << fRun.Report();
    EXPECT_EQ(fRun.Dialogs()[2].kind, "Custom");
    EXPECT_EQ(fRun.Dialogs()[2].title, Key(L"IDSX_RECOVERED_DATA_TITLE"));
    // It tells what happened: the program was stopped, no run was collecting.
    EXPECT_EQ(fRun.Dialogs()[2].text, Key(L"IDSX_RECOVERED_DATA_STOPPED_MSG"));
    ASSERT_TRUE(WaitForChangedTitle(fRun, &window)) << "the recovered document, changed\n" << fRun.Report();
    const std::vector<PixelBox> recovered = ValueRows(fRun, window);
    ASSERT_EQ(recovered.size(), size_t(kRows)) << fRun.Report();
    // Six digits where the other rows have one.
    const auto width = [](const PixelBox& box) { return box.right - box.left + 1; };
    EXPECT_GT(width(recovered[kTypedRow]), 3 * width(recovered[kTypedRow - 1]));
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile())) << "taken back, the files go";

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
    ASSERT_EQ(fRun.Dialogs().size(), 4u) << fRun.Report();
    EXPECT_EQ(fRun.Dialogs()[3].kind, "AskSaveChanges");
}

TEST_P(EndingSignalProgram, AnUnchangedDocumentLeavesNothingToRecover)
{
    const int signal = GetParam();
    const std::string path = fRun.WorkingFolder() + "Table.cmbl";
    SaveTableDocument(path, kPageColor, kValueColor, kRows);
    ProgramWindow window;
    ASSERT_TRUE(fRun.StartOnDocument(path, {kNo}, "Kelmora - Table", &window)) << fRun.Report();
    ASSERT_EQ(ValueRows(fRun, window).size(), size_t(kRows)) << fRun.Report();

    ASSERT_EQ(kill(fRun.Pid(), signal), 0);
    int status = 0;
    ASSERT_TRUE(fRun.WaitForEnd(&status)) << fRun.Report();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status << "\n" << fRun.Report();
    EXPECT_EQ(fRun.Dialogs().size(), 1u) << "no question at the end\n" << fRun.Report();
    EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalProgram, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });
}   // namespace ending_signal_program
