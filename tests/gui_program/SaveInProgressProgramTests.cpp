// The real program saving a large document while the person goes on
// pressing shortcuts and closing the window: nothing of it runs in the
// middle of the save, the file is complete and the program lives.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"

// Named: the suite's files are compiled together.
namespace save_in_progress_program
{
constexpr int kNo = -9;
constexpr int kCancel = -6;
// Enough cells that the save shows its progress window and takes a while.
constexpr int kRows = 150000;

double TimeAt(int row) { return row * 0.25; }
double ValueAt(int row) { return (row % 977) - 300.5; }

// A page with a table of a data set of two long columns, saved at the path.
void SaveLargeDocument(const std::string& path)
{
    SaveBuiltDocument(path, [](GDataWorld* world, GPage* page) {
        const TimeValueRun run = NewTimeValueRun(world);
        run.Fill(kRows, TimeAt, ValueAt);
        ASSERT_NE(AddTable(page, PageFraction(page, 0.05, 0.05, 0.5, 0.9), {run.time->GetID(), run.value->GetID()}),
                  nullptr);
    });
}

// How many of the saved document's cells are as written; -1 when the
// file does not open.  Also the data sets and the tables of its page.
long CellsAsWritten(const std::string& path, size_t* dataSets, size_t* tables)
{
    long same = -1;
    ReadSavedDocument(path, [&](GDocument* document, GDataWorld* world, const ScriptedDialogs& dialogs) {
        if (!dialogs.Shown().empty())
            return;
        *dataSets = world->GetChildCount();
        GPage* page = document->GetCurrentPage();
        *tables = page != nullptr ? page->GetChildrenOfType(kStdTypePageTable).size() : 99;
        auto* run = world->GetChildCount() > 0 ? dynamic_cast<GDataSet*>(world->GetChildren()[0]) : nullptr;
        GColumn* time = run != nullptr ? run->FindColumnByName(L"Time") : nullptr;
        GColumn* value = run != nullptr ? run->FindColumnByName(L"Value") : nullptr;
        if (time == nullptr || value == nullptr || time->GetCells().size() != size_t(kRows) ||
            value->GetCells().size() != size_t(kRows))
            return;
        same = 0;
        for (int i = 0; i < kRows; ++i)
            same +=
                time->GetCells()[size_t(i)].value == TimeAt(i) && value->GetCells()[size_t(i)].value == ValueAt(i);
    });
    return same;
}

TEST(SaveInProgressProgram, ShortcutsAndTheCloseDuringASaveRunNothingAndTheFileIsComplete)
{
    ScopedTopLevelFolder strings(TestTopLevelFolder());
    ProgramRun run;
    const std::string path = run.WorkingFolder() + "Large run.cmbl";
    SaveLargeDocument(path);
    // The driver question; a question at a close is cancelled.
    ProgramWindow window;
    ASSERT_TRUE(run.StartOnDocument(path, {kNo, kCancel, kCancel, kCancel}, "Kelmora - Large run", &window))
        << run.Report();
    ProgramInput keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    keys.Focus(window.id);

    // Select all and cut: the table goes, an undo step and a changed document.
    keys.Press(XK_a, true);
    keys.Press(XK_x, true);
    run.Until([&] { return run.FindWindow("Kelmora - Large run", &window) && window.title.back() == '*'; });
    ASSERT_EQ(window.title.back(), '*') << "the cut changed the document\n" << run.Report();

    // Save, and while it runs: quit, the window's close and undo.
    keys.Press(XK_s, true, false, false);
    keys.Press(XK_q, true, false, false);
    run.Close(window);
    keys.Press(XK_z, true, false, false);
    // The saved document is no longer changed.
    run.Until([&] { return run.FindWindow("Kelmora - Large run", &window) && window.title.back() != '*'; });
    ASSERT_TRUE(run.IsRunning()) << "the program lives\n" << run.Report();
    EXPECT_NE(window.title.back(), '*') << "the save ended and nothing changed the document after it";
    // Everything sent during the save was handled; then a pause on purpose:
    // a quit or close the save held back must not run later.
    EXPECT_TRUE(keys.WaitUntilHandled(window.id)) << run.Report();
    PauseMilliseconds(1000);
    ASSERT_TRUE(run.IsRunning()) << "neither the quit nor the close ran later\n" << run.Report();
    const std::vector<ShownInProgram> shown = run.Dialogs();
    ASSERT_EQ(shown.size(), 1u) << "no question besides the driver's: " << shown.back().kind << "\n" << run.Report();
    EXPECT_NE(window.title.back(), '*') << "the undo did not run after the save either";

    // Closed now, the saved document asks nothing.
    run.Close(window);
    EXPECT_EQ(run.WaitForExit(), 0) << run.Report();
    EXPECT_EQ(run.Dialogs().size(), 1u);

    size_t dataSets = 0;
    size_t tables = 0;
    EXPECT_EQ(CellsAsWritten(path, &dataSets, &tables), long(kRows)) << "every cell saved";
    EXPECT_EQ(dataSets, 1u);
    EXPECT_EQ(tables, 0u) << "the document as it was at the save: without the cut table";
}
}  // namespace save_in_progress_program
