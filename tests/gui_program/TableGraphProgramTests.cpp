// The real program opens a document with a data set, a graph and a table
// from its command line: its window shows the table's values and the
// graph's trace, and a value typed into the table moves the trace.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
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
#include "core/graphs/GUIGraph2D.h"
#include "core/table/GUITable.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

// Named: the suite's files are compiled together.
namespace table_graph_program
{
constexpr int kNo = -9;
// Colours nothing else on the screen has: the page, and the column of
// values, whose table text and graph trace take it.
constexpr unsigned long kPageRGB = 0x2080C0;
const GColor kPageColor(0x2020, 0x8080, 0xC0C0);
constexpr unsigned long kValueRGB = 0xE01090;
// The table's small digits are smoothed: few of their pixels take the full
// colour.
constexpr int kTableTextTolerance = 64;
const GColor kValueColor(0xE0E0, 0x1010, 0x9090);

// A page with a table at its left and a graph at its right, both showing
// ten values (5 unless told) against the times 0 to 9.
void SaveTableAndGraphDocument(const std::string& path, double shown = 5.0)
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
    for (int i = 0; i < 10; ++i)
    {
        time->AppendValue(i);
        value->AppendValue(shown);
    }
    const GRealRect bounds = page->GetXBounds();
    const double w = bounds.GetWidth();
    const double h = bounds.GetHeight();
    ASSERT_GT(w, 0.0);
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    page->AppendChild(table);
    table->SetXBounds(GRealRect(0.03 * w, 0.03 * h, 0.40 * w, 0.95 * h));
    table->SetShownColumns({time->GetID(), value->GetID()}, true);
    auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    page->AppendChild(graph);
    graph->SetXBounds(GRealRect(0.55 * w, 0.03 * h, 0.97 * w, 0.95 * h));
    graph->SetBaseColumnID(time->GetID(), true);
    ASSERT_TRUE(graph->AddTrace(value->GetID(), 0));
    // Point marks: a steep thin line alone is drawn in blended colours.
    graph->showPointProtectors = true;
    graph->SetXMin(-0.5, true);
    graph->SetXMax(9.5, true);
    graph->SetYMin(shown == 0.0 ? -5.0 : 0.0, false, true);
    graph->SetYMax(10.0, false, true);
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, true, true));
    DeleteAllPendingMessages();
}

bool Near(unsigned long pixel, unsigned long rgb, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The window's pixels, 0xRRGGBB row by row.
struct Screenshot
{
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    unsigned long At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Screenshot Take(const ProgramWindow& window)
{
    Screenshot shot;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return shot;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, Window(window.id), &attributes))
        if (XImage* image = XGetImage(display, Window(window.id), 0, 0, unsigned(attributes.width),
                                      unsigned(attributes.height), AllPlanes, ZPixmap))
        {
            shot.width = image->width;
            shot.height = image->height;
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                    shot.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
    XCloseDisplay(display);
    return shot;
}

struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    size_t count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        ++count;
    }
};

// The pixels near the colour inside [x0, x1) x [y0, y1).
Box Find(const Screenshot& shot, unsigned long rgb, int x0, int x1, int y0, int y1, int tolerance = 40)
{
    Box box;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            if (Near(shot.At(x, y), rgb, tolerance))
                box.Add(x, y);
    return box;
}

// Synthetic pointer and key events for the program's windows.
class Input
{
public:
    Input() : fDisplay(XOpenDisplay(nullptr)) {}
    ~Input()
    {
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
    }
    bool Ready() const { return fDisplay != nullptr; }
    // A click of button 1 at the point of the top-level window, sent to the
    // innermost window there.
    void Click(unsigned long topLevel, int x, int y)
    {
        int tx = 0;
        int ty = 0;
        const Window target = Innermost(Window(topLevel), x, y, &tx, &ty);
        for (int type : {ButtonPress, ButtonRelease})
        {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = fDisplay;
            event.xbutton.window = target;
            event.xbutton.root = DefaultRootWindow(fDisplay);
            event.xbutton.subwindow = 0;
            event.xbutton.time = 0L;
            event.xbutton.x = tx;
            event.xbutton.y = ty;
            event.xbutton.same_screen = 1;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            // No mask: the event goes to the client that made the window.
            XSendEvent(fDisplay, target, 0, 0, &event);
            XFlush(fDisplay);
            PauseMilliseconds(150);
        }
    }
    // Gives the window at the point the keyboard focus, then presses and
    // releases the key through the server's test extension, as a keyboard
    // would.
    bool Key(unsigned long topLevel, int x, int y, KeySym symbol)
    {
        typedef int (*FakeKey)(Display*, unsigned int, int, unsigned long);
        static void* library = dlopen("libXtst.so.6", RTLD_NOW);
        auto fake = library != nullptr ? reinterpret_cast<FakeKey>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
        if (fake == nullptr)
            return false;
        // The cell editor is a window of its own over the cell: the
        // top-level window under the point takes the focus.
        const Window root = DefaultRootWindow(fDisplay);
        int rx = 0;
        int ry = 0;
        Window child = 0;
        XTranslateCoordinates(fDisplay, Window(topLevel), root, x, y, &rx, &ry, &child);
        Window above = 0;
        int ax = 0;
        int ay = 0;
        XTranslateCoordinates(fDisplay, root, root, rx, ry, &ax, &ay, &above);
        XSetInputFocus(fDisplay, above != 0 ? above : Window(topLevel), RevertToParent, 0L);
        XFlush(fDisplay);
        PauseMilliseconds(100);
        const unsigned int code = XKeysymToKeycode(fDisplay, symbol);
        fake(fDisplay, code, 1, 0);
        fake(fDisplay, code, 0, 0);
        XFlush(fDisplay);
        PauseMilliseconds(150);
        return true;
    }

private:
    // The deepest window under the point, and the point in it.
    Window Innermost(Window from, int x, int y, int* ix, int* iy)
    {
        Window current = from;
        *ix = x;
        *iy = y;
        for (int depth = 0; depth < 16; ++depth)
        {
            Window child = 0;
            int cx = 0;
            int cy = 0;
            if (!XTranslateCoordinates(fDisplay, current, current, *ix, *iy, &cx, &cy, &child) || child == 0)
                break;
            Window ignored = 0;
            XTranslateCoordinates(fDisplay, current, child, *ix, *iy, &cx, &cy, &ignored);
            current = child;
            *ix = cx;
            *iy = cy;
        }
        return current;
    }

    Display* fDisplay;
};

// The lines of the colour's text inside the box: first and last pixel row.
std::vector<std::pair<int, int>> TextLines(const Screenshot& shot, const Box& box)
{
    std::vector<std::pair<int, int>> lines;
    for (int y = box.top; y <= box.bottom; ++y)
        if (Find(shot, kValueRGB, box.left, box.right + 1, y, y + 1, kTableTextTolerance).count > 0)
        {
            if (lines.empty() || y > lines.back().second + 1)
                lines.emplace_back(y, y);
            else
                lines.back().second = y;
        }
    return lines;
}

class TableGraphProgram : public ::testing::Test
{
protected:
    TableGraphProgram() : fStrings(TestTopLevelFolder()) {}

    ScopedTopLevelFolder fStrings;
    ProgramRun fRun;
};

TEST_F(TableGraphProgram, TheWindowShowsTheTableAndTheTraceAndATypedValueMovesTheTrace)
{
    const std::string path = fRun.WorkingFolder() + "Table and graph.cmbl";
    SaveTableAndGraphDocument(path);
    // The driver question, then at the close: do not save.
    fRun.AnswerDialogs({kNo, kNo});
    fRun.Start({path});
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - Table and graph", 60, &window)) << fRun.Report();

    // The page: the bounding box of its colour; the table in its left half,
    // the graph in its right half.
    Screenshot shot;
    Box page;
    Box table;
    Box graph;
    for (int i = 0; i < 100; ++i)
    {
        PauseMilliseconds(100);
        shot = Take(window);
        page = Find(shot, kPageRGB, 0, shot.width, 0, shot.height, 0);
        if (page.count == 0)
            continue;
        const int middle = (page.left + page.right) / 2;
        table = Find(shot, kValueRGB, page.left, middle, page.top, page.bottom + 1, kTableTextTolerance);
        graph = Find(shot, kValueRGB, middle, page.right + 1, page.top, page.bottom + 1);
        if (table.count > 0 && graph.count > 0)
            break;
    }
    ASSERT_GT(page.count, 0u) << fRun.Report();
    EXPECT_GT(table.count, 40u) << "the table's values in the column's colour";
    ASSERT_GT(graph.count, 40u) << "the graph's trace in the column's colour";
    // The rows of the table's coloured text: its name and units, then one
    // line per value; the last line is the last value.
    std::vector<int> rows;
    for (int y = table.top; y <= table.bottom; ++y)
        if (Find(shot, kValueRGB, table.left, table.right + 1, y, y + 1, kTableTextTolerance).count > 0)
            rows.push_back(y);
    std::vector<std::pair<int, int>> lines;
    for (int y : rows)
        if (lines.empty() || y > lines.back().second + 1)
            lines.emplace_back(y, y);
        else
            lines.back().second = y;
    ASSERT_GE(lines.size(), 10u) << "ten values, each on a line";

    // Right of the graph's middle the flat trace keeps to a narrow band.
    const int graphMiddle = (graph.left + graph.right) / 2;
    const Box flat = Find(shot, kValueRGB, graphMiddle, graph.right + 1, page.top, page.bottom + 1);
    ASSERT_GT(flat.count, 0u);
    EXPECT_LT(flat.bottom - flat.top, 16) << "a flat line with its point marks";

    // A click on the last value opens its editor; 9 and Return commit it.
    Input input;
    ASSERT_TRUE(input.Ready());
    const int y = (lines.back().first + lines.back().second) / 2;
    input.Click(window.id, table.right - 3, y);
    PauseMilliseconds(500);
    const int x = table.right - 3;
    ASSERT_TRUE(input.Key(window.id, x, y, XK_9)) << "the X server's test extension";
    ASSERT_TRUE(input.Key(window.id, x, y, XK_Return));
    Box moved;
    for (int i = 0; i < 50; ++i)
    {
        PauseMilliseconds(100);
        shot = Take(window);
        moved = Find(shot, kValueRGB, graphMiddle, graph.right + 1, page.top, page.bottom + 1);
        if (moved.bottom - moved.top > flat.bottom - flat.top + 20)
            break;
    }
    EXPECT_GT(moved.bottom - moved.top, flat.bottom - flat.top + 20)
        << "the last point rose: " << flat.top << ".." << flat.bottom << " then " << moved.top << ".." << moved.bottom
        << "\n" << fRun.Report();
    EXPECT_LT(moved.top, flat.top) << "upward";

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(60), 0) << fRun.Report();
}

TEST_F(TableGraphProgram, AColumnOfZerosShowsItsZerosAtOpenAndAfterAnEdit)
{
    const std::string path = fRun.WorkingFolder() + "Zeros.cmbl";
    SaveTableAndGraphDocument(path, 0.0);
    fRun.AnswerDialogs({kNo, kNo});
    fRun.Start({path});
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - Zeros", 60, &window)) << fRun.Report();
    Screenshot shot;
    Box page;
    Box table;
    for (int i = 0; i < 100; ++i)
    {
        PauseMilliseconds(100);
        shot = Take(window);
        page = Find(shot, kPageRGB, 0, shot.width, 0, shot.height, 0);
        if (page.count == 0)
            continue;
        table = Find(shot, kValueRGB, page.left, (page.left + page.right) / 2, page.top, page.bottom + 1,
                     kTableTextTolerance);
        if (TextLines(shot, table).size() >= 11)
            break;
    }
    ASSERT_GT(page.count, 0u) << fRun.Report();
    // The column's name and units, then a 0 on each of the ten lines.
    const std::vector<std::pair<int, int>> atOpen = TextLines(shot, table);
    ASSERT_GE(atOpen.size(), 11u) << "ten zeros under the column's name at open";
    // The ink of the zeros above the last one.
    auto zerosInk = [&](const Screenshot& from) {
        size_t ink = 0;
        for (size_t line = atOpen.size() - 10; line + 1 < atOpen.size(); ++line)
            ink += Find(from, kValueRGB, page.left, (page.left + page.right) / 2, atOpen[line].first,
                        atOpen[line].second + 1, kTableTextTolerance)
                       .count;
        return ink;
    };
    const size_t openInk = zerosInk(shot);

    // The last zero typed again: the column keeps its ten lines of the same ink.
    Input input;
    ASSERT_TRUE(input.Ready());
    const int y = (atOpen.back().first + atOpen.back().second) / 2;
    const int x = table.right - 3;
    input.Click(window.id, x, y);
    PauseMilliseconds(500);
    ASSERT_TRUE(input.Key(window.id, x, y, XK_0)) << "the X server's test extension";
    ASSERT_TRUE(input.Key(window.id, x, y, XK_Return));
    ASSERT_TRUE(input.Key(window.id, x, y, XK_Escape));
    PauseMilliseconds(500);
    shot = Take(window);
    const Box after = Find(shot, kValueRGB, page.left, (page.left + page.right) / 2, page.top, page.bottom + 1,
                           kTableTextTolerance);
    EXPECT_EQ(TextLines(shot, after).size(), atOpen.size());
    EXPECT_EQ(zerosInk(shot), openInk) << "the same zeros drawn";

    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(60), 0) << fRun.Report();
}
}  // namespace table_graph_program
