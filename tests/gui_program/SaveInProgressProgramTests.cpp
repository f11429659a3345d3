// The real program saving a large document while the person goes on
// pressing shortcuts and closing the window: nothing of it runs in the
// middle of the save, the file is complete and the program lives.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <dlfcn.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GUITable.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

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
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    GDocument* document = brain.Get()->GetDocument();
    GPage* page = document->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    GDataSet* run = brain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    GColumn* value = run->NewColumn(L"Value");
    for (int i = 0; i < kRows; ++i)
    {
        time->AppendValue(TimeAt(i));
        value->AppendValue(ValueAt(i));
    }
    const GRealRect bounds = page->GetXBounds();
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    ASSERT_NE(table, nullptr);
    page->AppendChild(table);
    table->SetXBounds(GRealRect(0.05 * bounds.GetWidth(), 0.05 * bounds.GetHeight(), 0.5 * bounds.GetWidth(),
                                0.9 * bounds.GetHeight()));
    table->SetShownColumns({time->GetID(), value->GetID()}, true);
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, true, true));
    DeleteAllPendingMessages();
}

// How many of the saved document's cells are as written; -1 when the
// file does not open.  Also the data sets and the tables of its page.
long CellsAsWritten(const std::string& path, size_t* dataSets, size_t* tables)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    GDocument* document = brain.Get()->GetDocument();
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    if (!document->OpenFile(&ref, false, name, false) || !dialogs.Shown().empty())
        return -1;
    GDataWorld* world = brain.Get()->GetDataWorld();
    *dataSets = world->GetChildCount();
    GPage* page = document->GetCurrentPage();
    *tables = page != nullptr ? page->GetChildrenOfType(kStdTypePageTable).size() : 99;
    auto* run = world->GetChildCount() > 0 ? dynamic_cast<GDataSet*>(world->GetChildren()[0]) : nullptr;
    GColumn* time = run != nullptr ? run->FindColumnByName(L"Time") : nullptr;
    GColumn* value = run != nullptr ? run->FindColumnByName(L"Value") : nullptr;
    if (time == nullptr || value == nullptr || time->GetCells().size() != size_t(kRows) ||
        value->GetCells().size() != size_t(kRows))
        return -1;
    long same = 0;
    for (int i = 0; i < kRows; ++i)
        same += time->GetCells()[size_t(i)].value == TimeAt(i) && value->GetCells()[size_t(i)].value == ValueAt(i);
    DeleteAllPendingMessages();
    return same;
}

// Keys typed into the program's window through the X server's test
// extension, as a keyboard types them; each key goes out at once, so that
// keys pressed in a row reach the program together.
class Keyboard
{
public:
    Keyboard() : fDisplay(XOpenDisplay(nullptr))
    {
        void* library = dlopen("libXtst.so.6", RTLD_NOW);
        fFake = library != nullptr ? reinterpret_cast<FakeKey>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
    }
    ~Keyboard()
    {
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
    }
    bool Ready() const { return fDisplay != nullptr && fFake != nullptr; }
    void Focus(unsigned long window)
    {
        XSetInputFocus(fDisplay, Window(window), RevertToParent, 0L);
        XSync(fDisplay, 0);
    }
    // Ctrl and the key.
    void Control(KeySym symbol)
    {
        const unsigned int control = XKeysymToKeycode(fDisplay, XK_Control_L);
        const unsigned int key = XKeysymToKeycode(fDisplay, symbol);
        fFake(fDisplay, control, 1, 0);
        fFake(fDisplay, key, 1, 0);
        fFake(fDisplay, key, 0, 0);
        fFake(fDisplay, control, 0, 0);
        XSync(fDisplay, 0);
    }

private:
    typedef int (*FakeKey)(Display*, unsigned int, int, unsigned long);
    Display* fDisplay;
    FakeKey fFake = nullptr;
};

TEST(SaveInProgressProgram, ShortcutsAndTheCloseDuringASaveRunNothingAndTheFileIsComplete)
{
    ScopedTopLevelFolder strings(TestTopLevelFolder());
    ProgramRun run;
    const std::string path = run.WorkingFolder() + "Large run.cmbl";
    SaveLargeDocument(path);
    // The driver question; a question at a close is cancelled.
    run.AnswerDialogs({kNo, kCancel, kCancel, kCancel});
    run.Start({path});
    ProgramWindow window;
    ASSERT_TRUE(run.WaitForWindow("Kelmora - Large run", 120, &window)) << run.Report();
    Keyboard keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    keys.Focus(window.id);
    PauseMilliseconds(500);

    // Select all and cut: the table goes, an undo step and a changed document.
    keys.Control(XK_a);
    PauseMilliseconds(500);
    keys.Control(XK_x);
    for (int i = 0; i < 100 && window.title.back() != '*'; ++i)
    {
        PauseMilliseconds(100);
        run.WaitForWindow("Kelmora - Large run", 1, &window);
    }
    ASSERT_EQ(window.title.back(), '*') << "the cut changed the document\n" << run.Report();

    // Save, and while it runs: quit, the window's close and undo.
    keys.Control(XK_s);
    keys.Control(XK_q);
    run.Close(window);
    keys.Control(XK_z);
    // The saved document is no longer changed.
    for (int i = 0; i < 1200 && run.IsRunning() && window.title.back() == '*'; ++i)
    {
        PauseMilliseconds(100);
        run.WaitForWindow("Kelmora - Large run", 1, &window);
    }
    ASSERT_TRUE(run.IsRunning()) << "the program lives\n" << run.Report();
    EXPECT_NE(window.title.back(), '*') << "the save ended and nothing changed the document after it";
    PauseMilliseconds(1000);
    ASSERT_TRUE(run.IsRunning()) << "neither the quit nor the close ran later\n" << run.Report();
    const std::vector<ShownInProgram> shown = run.Dialogs();
    ASSERT_EQ(shown.size(), 1u) << "no question besides the driver's: " << shown.back().kind << "\n" << run.Report();
    EXPECT_NE(window.title.back(), '*') << "the undo did not run after the save either";

    // Closed now, the saved document asks nothing.
    run.Close(window);
    EXPECT_EQ(run.WaitForExit(120), 0) << run.Report();
    EXPECT_EQ(run.Dialogs().size(), 1u);

    size_t dataSets = 0;
    size_t tables = 0;
    EXPECT_EQ(CellsAsWritten(path, &dataSets, &tables), long(kRows)) << "every cell saved";
    EXPECT_EQ(dataSets, 1u);
    EXPECT_EQ(tables, 0u) << "the document as it was at the save: without the cut table";
}
}  // namespace save_in_progress_program
