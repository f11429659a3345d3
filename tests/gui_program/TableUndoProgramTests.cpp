// The real program with a table document: a value committed with Return,
// another typed and left open in the editor, then Ctrl+Z twice and
// Shift+Ctrl+Z. The program lives through it, shows no error, and the
// document it saves at the close holds the committed value and not the
// one that was undone.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"

// Named: the suite's files are compiled together.
namespace table_undo_program
{
constexpr int kNo = -9;
constexpr int kYes = -8;
constexpr unsigned long kPageRGB = 0x30A060;
const GColor kPageColor(0x3030, 0xA0A0, 0x6060);
constexpr unsigned long kValueRGB = 0xC02010;
const GColor kValueColor(0xC0C0, 0x2020, 0x1010);
constexpr int kRows = 10;


// The values of the document's "Value" column, opened as File > Open does.
std::vector<double> SavedValues(const std::string& path)
{
    std::vector<double> values;
    ReadSavedDocument(path, [&](GDocument*, GDataWorld* world, const ScriptedDialogs&) {
        for (uint32_t id : world->GetAllColumnObjectIDs())
            if (GColumn* column = world->GetColumn(id); column != nullptr && column->GetName() == L"Value")
                for (uint32_t row = 0; row < column->GetCellCount(); ++row)
                {
                    double v = -1.0;
                    values.push_back(column->GetValue(row, &v, true) ? v : -1.0);
                }
    });
    return values;
}

// The lines of text in the colour inside the left half of the page (the
// pixels of the page's own colour), top to bottom, and the rightmost pixel
// of that text.
std::vector<std::pair<int, int>> ColouredLines(const ProgramWindow& window, unsigned long rgb, int* right)
{
    const Screenshot shot = TakeScreenshot(window);
    const PixelBox page = FindPixels(shot, kPageRGB, 0, shot.width, 0, shot.height, 0);
    PixelBox leftHalf = page;
    leftHalf.right = (page.left + page.right) / 2;
    *right = FindPixels(shot, rgb, leftHalf.left, leftHalf.right + 1, leftHalf.top, leftHalf.bottom + 1, 64).right;
    // The smoothed digits show only some of their rows in the colour.
    return TextLines(shot, rgb, leftHalf, 64, 6);
}

class TableUndoProgram : public ProgramTest
{
};

TEST_F(TableUndoProgram, UndoWithACellBeingTypedTakesBackTheTypingAndTheProgramLivesOn)
{
    const std::string path = fRun.WorkingFolder() + "Table.cmbl";
    SaveTableDocument(path, kPageColor, kValueColor, kRows);
    // The driver question, then at the close: save the changes.
    ProgramWindow window;
    ASSERT_TRUE(fRun.StartOnDocument(path, {kNo, kYes}, "Kelmora - Table", &window)) << fRun.Report();

    // The value column's lines of text: its name and units, then the values.
    std::vector<std::pair<int, int>> lines;
    int right = 0;
    fRun.Until([&] {
        lines = ColouredLines(window, kValueRGB, &right);
        return lines.size() >= size_t(kRows);
    });
    ASSERT_GE(lines.size(), size_t(kRows)) << fRun.Report();
    auto rowY = [&](int row) {
        const auto& line = lines[lines.size() - size_t(kRows) + size_t(row)];
        return (line.first + line.second) / 2;
    };
    const int x = right - 3;

    ProgramInput keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    // Each click's editor shows over its cell before the typing, as a
    // person waits to see it.
    keys.Click(window, x, rowY(8));
    ASSERT_TRUE(keys.WaitForWindowOver(window.id, x, rowY(8))) << "the editor over row 9" << fRun.Report();
    keys.Type("11");
    keys.Press(XK_Return);
    keys.Click(window, x, rowY(3));
    ASSERT_TRUE(keys.WaitForWindowOver(window.id, x, rowY(3))) << "the editor over row 4" << fRun.Report();
    keys.Type("22");
    // The editor stays open on 22; Ctrl+Z, Ctrl+Z, then Shift+Ctrl+Z.
    // Each key handled by the program before the next.
    keys.Press(XK_z, true);
    ASSERT_TRUE(fRun.IsRunning()) << fRun.Report();
    keys.Press(XK_z, true);
    ASSERT_TRUE(fRun.IsRunning()) << "the second undo" << fRun.Report();
    keys.Press(XK_z, true, true);
    ASSERT_TRUE(fRun.IsRunning()) << "the redo" << fRun.Report();

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
    const std::vector<ShownInProgram> dialogs = fRun.Dialogs();
    ASSERT_EQ(dialogs.size(), 2u) << "the driver question and the close's question alone\n" << fRun.Report();
    EXPECT_EQ(dialogs[1].kind, "AskSaveChanges");

    // Redo brought back 11; 22 stays undone, waiting for the next redo.
    const std::vector<double> values = SavedValues(path);
    ASSERT_EQ(values.size(), size_t(kRows));
    EXPECT_EQ(values[8], 11.0);
    EXPECT_EQ(values[3], 5.0);
}
}  // namespace table_undo_program
