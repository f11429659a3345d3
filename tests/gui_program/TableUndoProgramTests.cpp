// The real program with a table document: a value committed with Return,
// another typed and left open in the editor, then Ctrl+Z twice and
// Shift+Ctrl+Z. The program lives through it, shows no error, and the
// document it saves at the close holds the committed value and not the
// one that was undone.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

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

// A page whose left half is a table of ten values of 5 against 0 to 9.
void SaveTableDocument(const std::string& path)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    GDocument* document = brain.Get()->GetDocument();
    GPage* page = document->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    SPageOptions options = page->GetPageOptions();
    options.color = kPageColor;
    page->SetPageOptions(options);
    GDataSet* run = brain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    GColumn* value = run->NewColumn(L"Value");
    value->SetColor(kValueColor);
    for (int i = 0; i < kRows; ++i)
    {
        time->AppendValue(i);
        value->AppendValue(5.0);
    }
    const GRealRect bounds = page->GetXBounds();
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    page->AppendChild(table);
    table->SetXBounds(GRealRect(0.03 * bounds.GetWidth(), 0.03 * bounds.GetHeight(), 0.45 * bounds.GetWidth(),
                                0.95 * bounds.GetHeight()));
    table->SetShownColumns({time->GetID(), value->GetID()}, true);
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, true, true));
    DeleteAllPendingMessages();
}

// The values of the document's "Value" column, opened as File > Open does.
std::vector<double> SavedValues(const std::string& path)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    ScriptedDialogs dialogs;
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    cppstring name;
    std::vector<double> values;
    if (!brain.Get()->GetDocument()->OpenFile(&ref, false, name, false))
        return values;
    GDataWorld* world = brain.Get()->GetDataWorld();
    for (uint32_t id : world->GetAllColumnObjectIDs())
        if (GColumn* column = world->GetColumn(id); column != nullptr && column->GetName() == L"Value")
            for (uint32_t row = 0; row < column->GetCellCount(); ++row)
            {
                double v = -1.0;
                values.push_back(column->GetValue(row, &v, true) ? v : -1.0);
            }
    DeleteAllPendingMessages();
    return values;
}

// The lines of text in the colour inside the left half of the page (the
// pixels of the page's own colour), top to bottom, and the rightmost pixel
// of that text.
std::vector<std::pair<int, int>> ColouredLines(const ProgramWindow& window, unsigned long rgb, int* right)
{
    std::vector<std::pair<int, int>> lines;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return lines;
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, Window(window.id), &attributes))
        image = XGetImage(display, Window(window.id), 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                          AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        XCloseDisplay(display);
        return lines;
    }
    auto at = [&](int x, int y) { return XGetPixel(image, x, y) & 0xFFFFFF; };
    int left = 1 << 30, top = 1 << 30, pageRight = -1, bottom = -1;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if (at(x, y) == kPageRGB)
            {
                left = std::min(left, x), pageRight = std::max(pageRight, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    auto near = [](unsigned long pixel, unsigned long colour) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 64)
                return false;
        return true;
    };
    *right = -1;
    for (int y = std::max(top, 0); y <= bottom; ++y)
    {
        bool inked = false;
        for (int x = left; x <= (left + pageRight) / 2; ++x)
            if (near(at(x, y), rgb))
            {
                inked = true;
                *right = std::max(*right, x);
            }
        if (!inked)
            continue;
        // The smoothed digits show only some of their rows in the colour.
        if (lines.empty() || y > lines.back().second + 6)
            lines.emplace_back(y, y);
        else
            lines.back().second = y;
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return lines;
}

// Pointer and keyboard of the X server's test extension: the pointer moved
// onto the window's point, the keys pressed with the modifiers held.
class Keyboard
{
public:
    Keyboard() : fDisplay(XOpenDisplay(nullptr))
    {
        static void* library = dlopen("libXtst.so.6", RTLD_NOW);
        if (library != nullptr)
        {
            fKey = reinterpret_cast<FakeKey>(dlsym(library, "XTestFakeKeyEvent"));
            fButton = reinterpret_cast<FakeButton>(dlsym(library, "XTestFakeButtonEvent"));
            fMotion = reinterpret_cast<FakeMotion>(dlsym(library, "XTestFakeMotionEvent"));
        }
    }
    ~Keyboard()
    {
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
    }
    bool Ready() const { return fDisplay != nullptr && fKey != nullptr && fButton != nullptr && fMotion != nullptr; }
    void MoveTo(const ProgramWindow& window, int x, int y)
    {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(fDisplay, Window(window.id), DefaultRootWindow(fDisplay), x, y, &rx, &ry, &child);
        fMotion(fDisplay, -1, rx, ry, 0);
        XSetInputFocus(fDisplay, PointerRoot, RevertToPointerRoot, 0L);
        XFlush(fDisplay);
        PauseMilliseconds(100);
    }
    void Click(const ProgramWindow& window, int x, int y)
    {
        MoveTo(window, x, y);
        fButton(fDisplay, 1, 1, 0);
        fButton(fDisplay, 1, 0, 0);
        XFlush(fDisplay);
        PauseMilliseconds(500);
    }
    void Press(KeySym symbol, bool control = false, bool shift = false)
    {
        const unsigned int controlCode = XKeysymToKeycode(fDisplay, XK_Control_L);
        const unsigned int shiftCode = XKeysymToKeycode(fDisplay, XK_Shift_L);
        if (control)
            fKey(fDisplay, controlCode, 1, 0);
        if (shift)
            fKey(fDisplay, shiftCode, 1, 0);
        const unsigned int code = XKeysymToKeycode(fDisplay, symbol);
        fKey(fDisplay, code, 1, 0);
        fKey(fDisplay, code, 0, 0);
        if (shift)
            fKey(fDisplay, shiftCode, 0, 0);
        if (control)
            fKey(fDisplay, controlCode, 0, 0);
        XFlush(fDisplay);
        PauseMilliseconds(200);
    }
    void Type(const std::string& digits)
    {
        for (char c : digits)
            Press(XK_0 + (c - '0'));
    }

private:
    typedef int (*FakeKey)(Display*, unsigned int, int, unsigned long);
    typedef int (*FakeButton)(Display*, unsigned int, int, unsigned long);
    typedef int (*FakeMotion)(Display*, int, int, int, unsigned long);
    Display* fDisplay;
    FakeKey fKey = nullptr;
    FakeButton fButton = nullptr;
    FakeMotion fMotion = nullptr;
};

class TableUndoProgram : public ::testing::Test
{
protected:
    TableUndoProgram() : fStrings(TestTopLevelFolder()) {}

    ScopedTopLevelFolder fStrings;
    ProgramRun fRun;
};

TEST_F(TableUndoProgram, UndoWithACellBeingTypedTakesBackTheTypingAndTheProgramLivesOn)
{
    const std::string path = fRun.WorkingFolder() + "Table.cmbl";
    SaveTableDocument(path);
    // The driver question, then at the close: save the changes.
    fRun.AnswerDialogs({kNo, kYes});
    fRun.Start({path});
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - Table", 60, &window)) << fRun.Report();

    // The value column's lines of text: its name and units, then the values.
    std::vector<std::pair<int, int>> lines;
    int right = 0;
    for (int i = 0; i < 100 && lines.size() < size_t(kRows); ++i)
    {
        PauseMilliseconds(100);
        lines = ColouredLines(window, kValueRGB, &right);
    }
    ASSERT_GE(lines.size(), size_t(kRows)) << fRun.Report();
    auto rowY = [&](int row) {
        const auto& line = lines[lines.size() - size_t(kRows) + size_t(row)];
        return (line.first + line.second) / 2;
    };
    const int x = right - 3;

    Keyboard keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    keys.Click(window, x, rowY(8));
    keys.Type("11");
    keys.Press(XK_Return);
    keys.Click(window, x, rowY(3));
    keys.Type("22");
    // The editor stays open on 22; Ctrl+Z, Ctrl+Z, then Shift+Ctrl+Z.
    keys.Press(XK_z, true);
    PauseMilliseconds(500);
    ASSERT_TRUE(fRun.IsRunning()) << fRun.Report();
    keys.Press(XK_z, true);
    PauseMilliseconds(500);
    ASSERT_TRUE(fRun.IsRunning()) << "the second undo" << fRun.Report();
    keys.Press(XK_z, true, true);
    PauseMilliseconds(500);
    ASSERT_TRUE(fRun.IsRunning()) << "the redo" << fRun.Report();

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(60), 0) << fRun.Report();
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
