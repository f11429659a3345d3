// The mouse on a graph shown in the page window: pointer events put to the
// canvas as the toolkit delivers them reach the graph through the page.
// Selection and axis drags, typed limits, range handles, the prediction
// stroke, hover with its readout, the cursors and double clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GTextUtils.h"
#include "gui/menus/LXMenuManager.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GCell.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/menus/GCommandDispatch.h"
#include "core/table/GUITable.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "core/platform/linux/GApplicationBrainCursors_Linux.h"
#include "core/platform/linux/GXEditWidgets.h"

// Builds one graph of known data on a shown page, sends it button, motion and key input, and
// checks the state the graph, page, table and columns are left in. A test names a place in data
// values or by a named area of the graph; helpers map that through graph and page coordinates to a
// canvas pixel, where the event is sent. Mapping rests on the fixed axis limits and on areas
// placed by the last drawing, so the graph has to be drawn before a place is asked for. Presses
// are held for a double-click window, and a helper waits that out before a test looks at the
// result. The fixture's pointers are shared by the helpers and must be looked up again once the
// document is reopened.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// Googletest takes ownership of the environment. Keeping the returned pointer in a namespace
// variable is what lets the registration run before main.
testing::Environment* const gGraphMouseEnvironment =
    testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

// Microseconds cut down to the 32-bit milliseconds that GDK events carry. The value wraps after
// about 49 days, so it is good for event times only, not for measuring long spans.
guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }

// A graph of position (10 x) against time (0 to 10 s) on the page, its axes
// 0..10 and 0..100 without autoscale, drawn once in the page window.
class GraphWindowTest : public ::testing::Test
{
protected:
    // The order matters: the page is shown and its events handled before objects are added, and
    // the undo history is cleared last, so a test counts undo steps from zero.
    GraphWindowTest()
    {
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        time = run->NewColumn(L"Time");
        time->SetUnits(L"s");
        position = run->NewColumn(L"Position");
        position->SetUnits(L"m");
        // Eleven rows, with row i holding time i and position 10 i. Row numbers and times are
        // therefore equal, and a place such as (4, 40) lies exactly on a drawn point.
        for (int i = 0; i <= 10; ++i)
        {
            time->AppendValue(i);
            position->AppendValue(10.0 * i);
        }
        graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.5, 0.5, 6.5, 4.5));
        page->AppendChild(graph);
        graph->SetBaseColumnID(time->GetID(), true);
        graph->AddTrace(position->GetID(), time->GetID());
        // With autoscale off the limits below stay as set, so a data value keeps its pixel for the
        // whole test unless the test itself moves an axis.
        graph->xAutoscaleMode = 2;
        graph->yAutoscaleMode = 2;
        graph->xAxis.min = 0.0;
        graph->xAxis.max = 10.0;
        graph->yAxis.min = 0.0;
        graph->yAxis.max = 100.0;
        // The first drawing places the axis areas and handles that the tests aim at; before it
        // their rectangles cannot be relied on.
        Redraw();
        fBrain.Get()->ClearUndoHistory();
    }
    ~GraphWindowTest() override
    {
        // An undo puts a new page in place.
        if (GPage* current = fBrain.Get()->GetActivePage())
            current->predictionMode = false;
        // Nothing this test queued may be left to run against objects that are about to go.
        ClearPendingInvalidations();
        DrainEvents();
    }

    // Asked from the page at each call and not kept, so that it follows when SaveAndOpen puts
    // another page in the fixture.
    LXPage* Canvas() const { return page->GetCanvas(); }
    void Redraw()
    {
        // The graph is invalidated whole, then the toolkit runs until the drawing is done.
        // Messages still queued after that are dropped, so the next step of a test starts from an
        // empty queue. Other graphs on the page must be invalidated by the caller.
        graph->XInvalidate();
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the graph was not redrawn";
        ClearPendingMessages();
    }
    // Analyze > Examine on the selected graph, its readout strip shown.
    void ExamineThroughTheMenu(LXMenuManager& menus)
    {
        // Turned on before the redraw below, so that the readout strip already has its area when a
        // test first looks there.
        graph->showCursorStatus = true;
        // The menu command acts on the selected object, so the graph has to be selected first.
        page->SelectObjectsByID({graph->GetID()});
        ChooseMenuItem(menus, "ANLZ", "ExTg");
        // A failed assertion leaves only this helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(graph->showPoints);
        Redraw();
    }

    // The canvas pixel of a point of the graph (its own coordinates).
    GXDevicePoint ToDevice(const GRealPoint& point) const
    {
        return PagePointToCanvasPixel(page, graph->PointToPage(point));
    }
    GXDevicePoint AtData(double x, double y) const
    {
        // Goes through the axes as they are now. On an axis that maps no point to a value this
        // gives no usable place; InDataArea works there, as it uses only the rectangle.
        return ToDevice(graph->DataPointToPixel(GRealPoint(x, y), false));
    }
    // The centre of the area as last drawn. An area that was not placed has an empty rectangle, so
    // tests that depend on a label check for that first.
    GXDevicePoint AtArea(const cppstring& area) { return ToDevice(graph->Area(area).rect.GetCenter()); }

    void Press(const GXDevicePoint& at)
    {
        // The state mask is 0 because GDK reports the buttons held before the event; the release,
        // for the same reason, carries GDK_BUTTON1_MASK.
        SendButton(*Canvas(), GDK_BUTTON_PRESS, at.x, at.y, 1, 0, Now());
        // Past the double-click window: the press is delivered.
        EXPECT_TRUE(RunToolkitUntil([this] { return !Canvas()->GetMouseHandler().IsPressPending(); }))
            << "the press was held past its double-click window";
    }
    // Only sends the motion with the button held. Release handles what is queued, so a test that
    // looks at the graph in the middle of a drag calls DrainEvents itself.
    void DragTo(const GXDevicePoint& at) { SendMotion(*Canvas(), at.x, at.y, GDK_BUTTON1_MASK, Now()); }
    void Release(const GXDevicePoint& at)
    {
        SendButton(*Canvas(), GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK, Now());
        DrainEvents();
    }
    void Hover(const GXDevicePoint& at)
    {
        // No button in the mask: this is what makes the motion a hover and not a drag.
        SendMotion(*Canvas(), at.x, at.y, 0, Now());
        DrainEvents();
    }
    void DoubleClick(const GXDevicePoint& at)
    {
        // The four events go out with no run of the event loop between them, so the second press
        // falls inside the window of the first. No GDK_2BUTTON_PRESS is sent: the canvas has to
        // recognise the pair by itself.
        SendButton(*Canvas(), GDK_BUTTON_PRESS, at.x, at.y, 1, 0, Now());
        SendButton(*Canvas(), GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK, Now());
        SendButton(*Canvas(), GDK_BUTTON_PRESS, at.x, at.y, 1, 0, Now());
        SendButton(*Canvas(), GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK, Now());
        EXPECT_TRUE(RunToolkitUntil([this] { return !Canvas()->GetMouseHandler().IsPressPending(); }))
            << "the press was held past its double-click window";
    }
    static GXDevicePoint Offset(const GXDevicePoint& at, float dx, float dy)
    {
        // Distances are in canvas pixels, with positive dy pointing down the screen.
        return GXDevicePoint(at.x + dx, at.y + dy);
    }

    // The cursor the page window shows now.
    GdkCursor* ShownCursor() const
    {
        // The cursor is read from the main window, not from the canvas. GDK keeps ownership of the
        // cursor, so it must not be released here.
        GdkWindow* window = GetMainWindow()->get_window()->gobj();
        return gdk_window_get_cursor(window);
    }
    // The canvas's pixels inside the graph's area, three bytes each.
    std::vector<guchar> PixelsOf(const cppstring& area)
    {
        std::vector<guchar> bytes;
        const GRealRect rect = graph->Area(area).rect;
        const GXDevicePoint a = ToDevice(GRealPoint(rect.left, rect.top));
        const GXDevicePoint b = ToDevice(GRealPoint(rect.right, rect.bottom));
        // Edge pixels that the area covers only in part are left out. An area from 10.3 to 50.7
        // gives left 11 and width 50 - 11 = 39, that is pixels 11 to 49.
        const int left = int(std::ceil(a.x)), top = int(std::ceil(a.y));
        const int width = int(b.x) - left, height = int(b.y) - top;
        // An area that is empty or thinner than a pixel gives no bytes, which InkIn then counts as
        // 0.
        if (width <= 0 || height <= 0)
            return bytes;
        // Reads back what the window really shows, not what the graph would draw. With no target
        // given, GDK makes a new pixbuf that this function has to release.
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr, left, top,
                                                         0, 0, width, height);
        if (pixbuf == nullptr)
            return bytes;
        // Rows may be padded and pixels may carry an alpha byte, so positions are worked out from
        // the stride and the channel count, never from width * 3.
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    bytes.push_back(pixels[y * stride + x * channels + c]);
        g_object_unref(pixbuf);
        return bytes;
    }
    // Pixels of the canvas inside the graph's area that are not white.
    int InkIn(const cppstring& area)
    {
        const std::vector<guchar> bytes = PixelsOf(area);
        int ink = 0;
        // A pixel counts as ink once one of its channels is below 200: pure yellow (255, 255, 0)
        // counts, a light grey of 200 or more does not. The i + 2 bound keeps an incomplete last
        // triple from being read.
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            ink += bytes[i] < 200 || bytes[i + 1] < 200 || bytes[i + 2] < 200 ? 1 : 0;
        return ink;
    }

    // The document saved to a file and opened again as File > Open does;
    // the fixture's page, graph and columns become the opened ones.
    bool SaveAndOpen()
    {
        GDocument* document = fBrain.Get()->GetDocument();
        std::wostringstream saved;
        document->WriteToXMBLStream(&saved);
        // The file lies in the fixture's temporary folder, which lasts as long as the test.
        const std::string path = files.WriteFile("graph.cmbl", ConvertWideToUTF8(saved.str()));
        document->SetModified(false);
        ScriptedDialogs dialogs;
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        cppstring name;
        if (!document->OpenFile(&ref, false, name, false))
            return false;
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the opened page was not redrawn";
        // Opening replaces the objects, so the old page, graph and column pointers must not be
        // used again. A test that kept other pointers or IDs has to fetch those anew too.
        page = fBrain.Get()->GetActivePage();
        // Reset first, so that a page opened without a graph is reported as a failure and the old
        // pointer is not kept. With several graphs on the page the last child found would be
        // taken.
        graph = nullptr;
        for (GStdObject* child : page->GetChildren())
            if (auto* found = dynamic_cast<GUIGraph2D*>(child))
                graph = found;
        GDataSet* run = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1");
        time = run != nullptr ? run->FindColumnByName(L"Time") : nullptr;
        position = run != nullptr ? run->FindColumnByName(L"Position") : nullptr;
        if (graph == nullptr || time == nullptr || position == nullptr)
            return false;
        // The opened graph needs a drawing of its own before AtArea can find its axis labels and
        // titles.
        Redraw();
        return true;
    }
    // A point of the data area at fractions of its width and height.
    GXDevicePoint InDataArea(double fx, double fy) const
    {
        // The fractions count from the left and from the top. On a logarithmic axis from 1 to 10 a
        // width fraction of 0.25 stands for 10^0.25, about 1.78, and not for 3.25.
        const GRealRect area = graph->GetDataAreaRect();
        return ToDevice(GRealPoint(area.left + fx * (area.right - area.left), area.top + fy * (area.bottom - area.top)));
    }
    void Drag(const GXDevicePoint& from, const GXDevicePoint& to)
    {
        Press(from);
        // A point halfway is sent before the end, so the graph sees movement under way. With equal
        // ends the motions are still sent but cover no distance, which tests use as a click.
        DragTo(GXDevicePoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        DragTo(to);
        Release(to);
    }
    // The command as its menu item or tool button sends it.
    static void Command(LXMenuManager& menus, const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = menus.GetAction(name);
        ASSERT_TRUE(action) << name;
        // GTK ignores the activation of an insensitive action. Forcing it sensitive makes the
        // command run even if the menu's state has not been brought up to date.
        action->set_sensitive(true);
        action->activate();
        DrainEvents();
    }
    // The rows of the column that are struck out.
    static std::vector<uint32_t> StruckRows(const GColumn* column)
    {
        // Row numbers count from 0, in ascending order, so a result can be compared with a plain
        // list.
        std::vector<uint32_t> rows;
        for (uint32_t row = 0; row < column->GetCellCount(); ++row)
            if (column->GetCellState(row) == kCellStateStruckOut)
                rows.push_back(row);
        return rows;
    }
    // Presses the title of the X axis and chooses the item of its column menu.
    static void ChooseInAxisMenu(LXMenuManager& menus, const std::string& label)
    {
        Gtk::Menu* menu = menus.GetAxisMenu();
        ASSERT_NE(menu, nullptr);
        // The menu must already be open from a press on the axis title; this helper does not open
        // it.
        ASSERT_TRUE(menu->get_visible());
        // Only items whose direct child is a text label can match; separators and the like are
        // passed over. The first match is activated and ends the search.
        for (Gtk::Widget* child : menu->get_children())
            if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
                if (auto* text = dynamic_cast<Gtk::Label*>(item->get_child()))
                    if (text->get_text() == label)
                    {
                        item->activate();
                        DrainEvents();
                        return;
                    }
        FAIL() << "no item " << label;
    }
    std::vector<GUIObject*> Integrals() const
    {
        // Looked up at each call, because opening a file or changing the X column replaces or
        // removes the boxes.
        return graph->GetSubordinateObjects(kStdTypePageHelperDataIntegral);
    }

    // Declared first and so destroyed last among the members, and still alive while the
    // destructor's body runs.
    ScopedAppBrain fBrain;
    TempFolder files;
    // Borrowed pointers into the open document; the fixture never deletes them. They are null
    // until the constructor has filled them.
    GPage* page = nullptr;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GUIGraph2D* graph = nullptr;
};
}   // namespace

TEST_F(GraphWindowTest, ASelectionDragSelectsTheRangeUnderTheMouse)
{
    Press(AtData(2.0, 10.0));
    EXPECT_EQ(graph->mouseMode, kGraphMouseSelection);
    // While the button is down the page sends the mouse to the graph that took the press; the
    // release must end this.
    EXPECT_EQ(page->GetMouseTrackingObject(), graph);
    DragTo(AtData(4.0, 30.0));
    DragTo(AtData(6.0, 50.0));
    Release(AtData(6.0, 50.0));
    EXPECT_EQ(page->GetMouseTrackingObject(), nullptr);
    ASSERT_TRUE(graph->hasSelection);
    // The tolerance covers the way from a data value to a canvas pixel and back, which cannot
    // return exactly 2.0.
    EXPECT_NEAR(graph->selectionRect.left, 2.0, 0.1);
    EXPECT_NEAR(graph->selectionRect.right, 6.0, 0.1);
    // The rectangle is in data values, so top holds the smaller Y value, although that is the
    // lower edge on the screen.
    EXPECT_NEAR(graph->selectionRect.top, 10.0, 1.0);
    EXPECT_NEAR(graph->selectionRect.bottom, 50.0, 1.0);
    // Selecting is not a change to the document and must not add an undo step.
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
}

TEST_F(GraphWindowTest, ASelectionFollowsTheMouseFromThePressAndTurnsOverBehindIt)
{
    Press(AtData(2.0, 10.0));
    EXPECT_FALSE(graph->hasSelection) << "no X extent yet";
    DragTo(AtData(4.0, 30.0));
    // DragTo does not handle queued events, and the selection is looked at before the release.
    DrainEvents();
    ASSERT_TRUE(graph->hasSelection);
    EXPECT_NEAR(graph->selectionRect.right, 4.0, 0.1);
    // Back past the press point: the rectangle is normalised.
    DragTo(AtData(1.0, 70.0));
    Release(AtData(1.0, 70.0));
    ASSERT_TRUE(graph->hasSelection);
    EXPECT_NEAR(graph->selectionRect.left, 1.0, 0.1);
    // The press at 2.0, first the left edge, has become the right one. In Y the drag still went
    // from 10 to 70, so those two edges did not change places.
    EXPECT_NEAR(graph->selectionRect.right, 2.0, 0.1);
    EXPECT_NEAR(graph->selectionRect.top, 10.0, 1.0);
    EXPECT_NEAR(graph->selectionRect.bottom, 70.0, 1.0);
    EXPECT_EQ(graph->mouseMode, kGraphMouseSelection) << "kept until the next press";
}

TEST_F(GraphWindowTest, ADragInALinkedGraphShowsInTheOtherAndInTheTableAndAnUnlinkedGraphOnlyThroughTheTable)
{
    // A second run, its graph X-linked to the first, and a table of both runs.
    GDataSet* run2 = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 2");
    GColumn* time2 = run2->NewColumn(L"Time");
    GColumn* position2 = run2->NewColumn(L"Position");
    for (int i = 0; i <= 6; ++i)
    {
        // Run 2 has seven rows at 0, 0.5 up to 3.0 s, so row n is at n / 2 s. The same stretch of
        // time therefore covers other row numbers than in Run 1.
        time2->AppendValue(0.5 * i);
        position2->AppendValue(double(i));
    }
    auto* second = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    second->SetXBounds(GRealRect(0.5, 4.7, 6.5, 7.7));
    page->AppendChild(second);
    second->SetBaseColumnID(time2->GetID(), true);
    second->AddTrace(position2->GetID(), time2->GetID());
    second->xAutoscaleMode = 2;
    second->yAutoscaleMode = 2;
    second->xAxis.min = 0.0;
    second->xAxis.max = 5.0;
    second->yAxis.min = 0.0;
    second->yAxis.max = 10.0;
    page->XLinkObjects({graph->GetID(), second->GetID()});
    // A graph of Run 1 outside the link.
    auto* other = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    other->SetXBounds(GRealRect(6.8, 4.7, 9.8, 7.7));
    page->AppendChild(other);
    other->SetBaseColumnID(time->GetID(), true);
    other->AddTrace(position->GetID(), time->GetID());
    other->xAutoscaleMode = 2;
    other->yAutoscaleMode = 2;
    // Begins below zero so that a drag can start at -0.3, before the first row of Run 1.
    other->xAxis.min = -1.0;
    other->xAxis.max = 10.0;
    other->yAxis.min = 0.0;
    other->yAxis.max = 100.0;
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    page->AppendChild(table);
    table->SetXBounds(GRealRect(6.8, 0.5, 9.8, 4.5));
    table->AddColumns({time->GetID(), position->GetID(), time2->GetID(), position2->GetID()});
    // Redraw invalidates only the fixture's graph. The two others need a drawing as well before
    // places on them are worked out.
    second->XInvalidate();
    other->XInvalidate();
    Redraw();
    // Turns the table's selection of one column into text such as "1-2" for rows 1 to 2, both
    // included. A column that is not selected gives an empty list.
    const auto runs = [table](const GColumn* column) {
        std::vector<std::string> texts;
        for (const GTableColumnSelection& record : table->GetSelection().columns)
            if (record.columnID == column->GetID())
                for (size_t i = 0; i < record.startRows.size() && i < record.endRows.size(); ++i)
                    texts.push_back(std::to_string(record.startRows[i]) + "-" + std::to_string(record.endRows[i]));
        return texts;
    };
    using Runs = std::vector<std::string>;

    // From 0.75 to 2.25 s lie rows 1 and 2 of Run 1 (1 and 2 s) and rows 2 to 4 of Run 2 (1.0, 1.5
    // and 2.0 s).
    Drag(AtData(0.75, 30.0), AtData(2.25, 10.0));
    ASSERT_TRUE(second->hasSelection);
    // The other graph takes the times of Run 2's rows the table selected.
    EXPECT_EQ(second->selectionRect.left, 1.0);
    // Compared exactly: these limits are times taken from cells, not values worked back from a
    // pixel.
    EXPECT_EQ(second->selectionRect.right, 2.0);
    EXPECT_EQ(other->selectionRect.left, 1.0) << "Run 1's rows, though not linked";
    EXPECT_EQ(other->selectionRect.right, 2.0);
    EXPECT_EQ(table->GetSelectionOriginID(), graph->GetID());
    EXPECT_EQ(runs(time), Runs{"1-2"});
    EXPECT_EQ(runs(position), Runs{"1-2"});
    EXPECT_EQ(runs(time2), Runs{"2-4"});
    EXPECT_EQ(runs(position2), Runs{"2-4"});

    // Leftward in the second graph: the first takes Run 1's rows, the
    // sender keeps the range it was dragged over.
    const auto atSecond = [&](double x, double y) {
        // The same mapping as AtData, but through the second graph's own axes and place on the
        // page.
        return PagePointToCanvasPixel(page, second->PointToPage(second->DataPointToPixel(GRealPoint(x, y), false)));
    };
    Drag(atSecond(2.6, 5.0), atSecond(0.4, 5.0));
    // Of the range 0.4 to 2.6 s Run 1 has only rows 1 and 2, so the first graph snaps to 1 and 2.
    // Run 2 has rows 1 to 5, from 0.5 to 2.5 s.
    EXPECT_EQ(graph->selectionRect.left, 1.0);
    EXPECT_EQ(graph->selectionRect.right, 2.0);
    EXPECT_NEAR(second->selectionRect.left, 0.4, 0.05);
    EXPECT_NEAR(second->selectionRect.right, 2.6, 0.05);
    EXPECT_EQ(runs(time), Runs{"1-2"});
    EXPECT_EQ(runs(time2), Runs{"1-5"});
    EXPECT_EQ(table->GetSelectionOriginID(), second->GetID());

    // A drag in the unlinked graph reaches the first through the table, and
    // not the second through the link.
    const auto atOther = [&](double x, double y) {
        return PagePointToCanvasPixel(page, other->PointToPage(other->DataPointToPixel(GRealPoint(x, y), false)));
    };
    Drag(atOther(-0.3, 50.0), atOther(1.3, 50.0));
    // Rows 0 and 1 of Run 1 lie between -0.3 and 1.3 s. No row of Run 2 is selected, and the
    // second graph keeps its range from the drag before.
    EXPECT_EQ(graph->selectionRect.left, 0.0);
    EXPECT_EQ(graph->selectionRect.right, 1.0);
    EXPECT_NEAR(second->selectionRect.left, 0.4, 0.05);
    EXPECT_NEAR(second->selectionRect.right, 2.6, 0.05);
    EXPECT_EQ(runs(time), Runs{"0-1"});
    EXPECT_EQ(runs(time2), Runs{});

    // A click in the first graph clears both graphs and the table.
    Drag(AtData(5.0, 50.0), AtData(5.0, 50.0));
    EXPECT_FALSE(graph->hasSelection);
    EXPECT_FALSE(second->hasSelection);
    EXPECT_FALSE(table->GetSelection().present);
}

TEST_F(GraphWindowTest, AClickOrAVerticalDragLeavesNoSelection)
{
    // A selection is made first, so that the click below has something to clear.
    Drag(AtData(2.0, 10.0), AtData(5.0, 60.0));
    ASSERT_TRUE(graph->hasSelection);
    Press(AtData(3.0, 20.0));
    Release(AtData(3.0, 20.0));
    EXPECT_FALSE(graph->hasSelection);
    // Press and release share one X value. However far the drag goes in Y, a selection needs an
    // extent in X.
    Drag(AtData(6.0, 10.0), AtData(6.0, 90.0));
    EXPECT_FALSE(graph->hasSelection);
}

TEST_F(GraphWindowTest, AStretchDragIsOneUndoStep)
{
    const GXDevicePoint from = AtArea(graph->xAxis.AreaName(kAxisAreaStretchMin));
    Press(from);
    ASSERT_EQ(graph->mouseMode, kGraphMouseXAxis);
    // Three moves in one drag must end as a single undo step; one step per motion would make the
    // count below 3.
    DragTo(Offset(from, -20, 0));
    DragTo(Offset(from, -40, 0));
    DragTo(Offset(from, -60, 0));
    Release(Offset(from, -60, 0));
    EXPECT_DOUBLE_EQ(graph->GetXMin(), 0.0);
    EXPECT_GT(graph->GetXMax(), 12.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(GetStringByKey(L"IDSX_GRAPHCHANGE")), cppstring::npos);

    const uint32_t id = graph->GetID();
    // The undo puts other objects in place, so the graph is found again by its ID. The fixture's
    // page is not looked up again here, so helpers that go through it should not be used after
    // this.
    fBrain.Get()->DoAppUndo();
    graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
    ASSERT_NE(graph, nullptr);
    EXPECT_DOUBLE_EQ(graph->GetXMax(), 10.0);
}

TEST_F(GraphWindowTest, AScrollDragMovesBothLimits)
{
    const GXDevicePoint from = AtArea(graph->yAxis.AreaName(kAxisAreaScrollMiddle));
    Press(from);
    ASSERT_EQ(graph->mouseMode, kGraphMouseYAxis);
    DragTo(Offset(from, 0, 30));
    Release(Offset(from, 0, 30));
    // Dragged down: the values under the axis move down, the range stays.
    EXPECT_GT(graph->yAxis.min, 1.0);
    // Both limits must move by the same amount; a change in the range would mean that the axis was
    // stretched and not scrolled.
    EXPECT_NEAR(graph->yAxis.max - graph->yAxis.min, 100.0, 1e-6);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
}

TEST_F(GraphWindowTest, AClickOnALimitOpensItsEditorAndTheTypedLimitHolds)
{
    const cppstring area = graph->xAxis.AreaName(kAxisAreaEditMax);
    ASSERT_FALSE(graph->Area(area).rect.IsEmpty()) << "placed over the last label when drawn";
    const GXDevicePoint at = AtArea(area);
    Press(at);
    Release(at);
    ASSERT_TRUE(graph->xAxis.IsEditOpen());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << "no move, no step";
    // The text is put straight into the entry. The axis takes it over only when Return reaches the
    // graph, and that is also what adds the one undo step.
    graph->xAxis.edit.GetWidgets()->GetEntry()->set_text("20");
    graph->XEditKey(kPageKeyReturn);
    DrainEvents();
    EXPECT_FALSE(graph->xAxis.IsEditOpen());
    EXPECT_DOUBLE_EQ(graph->GetXMax(), 20.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
}

TEST_F(GraphWindowTest, ADragFromALimitLabelOpensItsEditorOnlyWhenItEndsThere)
{
    const cppstring area = graph->xAxis.AreaName(kAxisAreaEditMin);
    const GRealRect label = graph->Area(area).rect;
    ASSERT_FALSE(label.IsEmpty());
    const GXDevicePoint at = AtArea(area);

    // Moved within the label: the range stays, the step is recorded, the editor opens.
    Press(at);
    DragTo(Offset(at, 1, 0));
    Release(Offset(at, 1, 0));
    EXPECT_DOUBLE_EQ(graph->GetXMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->GetXMax(), 10.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_TRUE(graph->xAxis.IsEditOpen());
    // Escape closes the editor, so the second half of the test does not start with one already
    // open.
    graph->XEditKey(kPageKeyEscape);
    DrainEvents();
    ASSERT_FALSE(graph->xAxis.IsEditOpen());

    // Ended outside it: no editor.
    const GXDevicePoint away = AtData(5.0, 50.0);
    Press(at);
    // The motion is needed as well as the release: the drag has to leave the label for the editor
    // to stay shut.
    DragTo(away);
    Release(away);
    EXPECT_FALSE(graph->xAxis.IsEditOpen());
    EXPECT_DOUBLE_EQ(graph->GetXMin(), 0.0);
}

TEST_F(GraphWindowTest, ARangeHandleDragMovesTheStartOfTheRange)
{
    auto* box = new GUIHelperDataStatistics(page);
    graph->AddSubordinateObject(box);
    box->SetTraceAndRange(2.0, 6.0, position->GetID());
    // Handles are made while drawing, so the two for the start and the end exist only after this.
    Redraw();
    ASSERT_EQ(graph->rangeHandles.size(), 2u);
    // The first handle belongs to the start of the range, here 2.0. The hover that follows
    // confirms it by its cursor kind before anything is dragged.
    const GXDevicePoint handle = ToDevice(graph->rangeHandles[0].rect.GetCenter());
    Hover(handle);
    EXPECT_EQ(page->GetLastCursorKind(), GUIGraph2D::kCursorRangeStart);
    Press(handle);
    ASSERT_EQ(graph->mouseMode, kGraphMouseRangeHandle);
    DragTo(AtData(4.0, 40.0));
    Release(AtData(4.0, 40.0));
    EXPECT_NEAR(box->rangeStart, 4.0, 0.1);
    // The end was never touched, so it is compared exactly, while the start went through pixels
    // and has a tolerance.
    EXPECT_DOUBLE_EQ(box->rangeEnd, 6.0);
    EXPECT_TRUE(box->IsSelected());
    Redraw();
    ASSERT_EQ(graph->rangeHandles.size(), 2u);
    EXPECT_NEAR(graph->rangeHandles[0].rect.left, graph->DataPointToPixel(GRealPoint(box->rangeStart, 0.0), false).x,
                1e-9) << "the handle follows after the next drawing";
}

// Analyze › Statistics makes the box; a click on its minimise square shows
// and sizes only the first line, a second click all of them again.
TEST_F(GraphWindowTest, AClickOnTheMinimiseSquareOfAStatisticsBoxShowsOnlyItsFirstLine)
{
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(DispatchMenuCommand(L"Stat", false));
    }
    Redraw();
    const std::vector<GUIObject*> boxes = graph->GetSubordinateObjects(kStdTypePageHelperDataStatistics);
    ASSERT_EQ(boxes.size(), 1u);
    auto* box = dynamic_cast<GUIHelperDataStatistics*>(boxes[0]);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->lines.size(), 1u);
    const double fullHeight = box->GetXBounds().GetHeight();
    // Worked out at each call: the box changes its height when minimised, so the square may lie
    // elsewhere for the second click.
    const auto square = [&]() {
        return PagePointToCanvasPixel(page, box->PointToPage(box->Area(kAreaHelperMinimize).rect.GetCenter()));
    };

    Press(square());
    Release(square());
    Redraw();
    EXPECT_TRUE(box->IsMinimized());
    // The padding comes to 0.41 * 0.24 = 0.0984. Taking it off the box leaves the height of the
    // lines shown.
    const double padding = 0.41 * (0.16 + 0.04 + 0.04);
    const double shown = box->GetXBounds().GetHeight() - padding;
    EXPECT_GT(shown, 0.0) << "the first line";
    // With n lines of equal height h the bound is n * h / (n - 1). For five lines that is 1.25 h:
    // one line passes and two do not. The check above for more than one line keeps the divisor
    // from being 0.
    EXPECT_LT(shown, (fullHeight - padding) / double(box->lines.size() - 1)) << "no second line";

    Press(square());
    Release(square());
    Redraw();
    EXPECT_FALSE(box->IsMinimized());
    EXPECT_NEAR(box->GetXBounds().GetHeight(), fullHeight, 1e-9);
}

TEST_F(GraphWindowTest, APredictionStrokeRecordsThePointsDrawn)
{
    page->predictionMode = true;
    Hover(AtData(5.0, 50.0));
    EXPECT_EQ(page->GetLastCursorKind(), GUIGraph2D::kCursorPrediction);
    Press(AtData(1.0, 10.0));
    ASSERT_EQ(graph->mouseMode, kGraphMousePrediction);
    // Read after the press, when the graph is in prediction mode and has its column, and kept as
    // an ID so that the column can be found after the stroke.
    const uint32_t predictionID = graph->predictionColumnID;
    for (int x = 2; x <= 6; ++x)
        DragTo(AtData(x, 10.0 * x + 5.0));
    Release(AtData(6.0, 65.0));
    auto* prediction = dynamic_cast<GColumn*>(FindObjectByID(predictionID));
    ASSERT_NE(prediction, nullptr);
    // The five moves at X 2 to 6 make the five rows; the press at X 1 adds none, nor does the
    // release where the last move ended.
    ASSERT_EQ(prediction->GetCellCount(), 5u);
    double y = 0.0;
    // Row 2 is the third move, at X 4, so its value is 10 * 4 + 5 = 45.
    ASSERT_TRUE(prediction->GetValue(2, &y, true));
    EXPECT_NEAR(y, 45.0, 1.0);
    // The mode lasts for one stroke, so the next hover shows the ordinary cursor again.
    EXPECT_FALSE(page->predictionMode);
    EXPECT_EQ(graph->xAutoscaleMode, 2);
    Hover(AtData(5.0, 50.0));
    EXPECT_EQ(page->GetLastCursorKind(), GUIGraph2D::kCursorDataArea);
}

TEST_F(GraphWindowTest, TheCursorShowsWhatAPressWouldDo)
{
    Hover(AtData(5.0, 50.0));
    EXPECT_EQ(page->GetLastCursorKind(), GUIGraph2D::kCursorDataArea);
    // Compares pointers: the window must hold the very cursor object from the cache, not one that
    // only looks alike.
    EXPECT_EQ(ShownCursor(), GetCachedCursor(GUIGraph2D::kCursorDataArea));
    Hover(AtArea(graph->xAxis.AreaName(kAxisAreaScrollMiddle)));
    EXPECT_EQ(page->GetLastCursorKind(), graph->Area(graph->xAxis.AreaName(kAxisAreaScrollMiddle)).cursorKind);
    EXPECT_NE(ShownCursor(), GetCachedCursor(GUIGraph2D::kCursorDataArea));
}

TEST_F(GraphWindowTest, HoverMovesExamineAndRedrawsTheReadout)
{
    graph->showPoints = true;
    graph->showCursorStatus = true;
    Redraw();
    // The readout strip runs along the bottom, under the X title.
    Hover(AtArea(kAreaGraph2DTitle));
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the graph was not redrawn";
    // The amount of ink with the pointer outside the data area is the base for both later
    // comparisons.
    const int withoutReadout = InkIn(kAreaGraph2DMousePosition);
    EXPECT_EQ(graph->BuildMousePositionText(page->GetDrawingContext()), L"");

    // Clears what earlier drawings recorded, so that an exposed area found below can only come
    // from the hover.
    Canvas()->ResetExposedAreas();
    Hover(AtData(3.0, 30.0));
    EXPECT_NEAR(graph->examinePoint.x, 3.0, 0.1);
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the graph was not redrawn";
    EXPECT_FALSE(Canvas()->GetExposedAreas().empty()) << "the hover redraws the graph";
    EXPECT_GT(InkIn(kAreaGraph2DMousePosition), withoutReadout + 20) << "the readout follows the mouse";
    EXPECT_NE(graph->BuildMousePositionText(page->GetDrawingContext()), L"");

    Hover(AtData(7.0, 30.0));
    EXPECT_NEAR(graph->examinePoint.x, 7.0, 0.1);
    Hover(AtArea(kAreaGraph2DTitle));
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the graph was not redrawn";
    EXPECT_EQ(InkIn(kAreaGraph2DMousePosition), withoutReadout) << "gone again outside the data area";
}

TEST_F(GraphWindowTest, AQuickMoveAcrossTheGraphLeavesTheExamineLineAndReadoutUnderThePointer)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    LXMenuManager menus;
    ASSERT_NO_FATAL_FAILURE(ExamineThroughTheMenu(menus));
    ScopedClock clock;
    int64_t now = int64_t(1798000000) * 1000000;
    clock.SetMicroseconds(now);
    int originX = 0, originY = 0;
    Canvas()->get_window()->get_origin(originX, originY);
    const GXDevicePoint from = AtData(1.0, 50.0), to = AtData(9.0, 50.0);
    // Ten steps 50 ms apart, then the pointer is held still.
    for (int step = 0; step <= 10; ++step)
    {
        const float x = from.x + (to.x - from.x) * float(step) / 10.0f;
        // The pointer is moved on the X server itself, so the motions come in by the ordinary way.
        // Nothing is handled inside the loop, and the moves pile up until the drain after it.
        input.MoveTo(originX + int(x), originY + int(from.y), step % 3 == 0 ? 50 : 0);
        now += 50000;
        clock.SetMicroseconds(now);
    }
    DrainEvents();
    now += 500000;
    clock.SetMicroseconds(now);
    ASSERT_TRUE(RunToolkitUntilDrawnAtTheClock(*page)) << "the page was not redrawn";

    int pointerX = 0, pointerY = 0;
    Canvas()->get_pointer(pointerX, pointerY);
    // The server places the pointer on whole pixels. This makes sure it really is where the last
    // step sent it before values are derived from it.
    ASSERT_EQ(pointerX, int(to.x));
    // The data X under the pointer: its pixel and the next one bracket it.
    const double under = 1.0 + 8.0 * (double(pointerX) - from.x) / (to.x - from.x);
    // The seconds one pixel stands for. If the two points were 400 pixels apart this would be
    // 0.02, and the checks would allow 0.04.
    const double pixel = 8.0 / (to.x - from.x);
    EXPECT_NEAR(graph->examinePoint.x, under, 2.0 * pixel) << "the examine line stays behind the pointer";
    const std::string readout = ConvertWideToUTF8(graph->BuildMousePositionText(page->GetDrawingContext()));
    ASSERT_GT(readout.size(), 2u);
    // The number in the readout starts after one leading character, which is skipped. The length
    // check above makes sure there is something left to read.
    EXPECT_NEAR(std::stod(readout.substr(1)), under, 2.0 * pixel) << readout;
    // What the window shows is what a whole redraw shows.
    const std::vector<guchar> shown = PixelsOf(kAreaGraph2DDataArea);
    const std::vector<guchar> readoutShown = PixelsOf(kAreaGraph2DMousePosition);
    graph->XInvalidate();
    now += 500000;
    clock.SetMicroseconds(now);
    ASSERT_TRUE(RunToolkitUntilDrawnAtTheClock(*page)) << "the graph was not redrawn";
    EXPECT_TRUE(shown == PixelsOf(kAreaGraph2DDataArea)) << "the examine line is drawn where it was";
    EXPECT_TRUE(readoutShown == PixelsOf(kAreaGraph2DMousePosition)) << "the readout shows an old place";
}

TEST_F(GraphWindowTest, AQuickMoveRightAfterAClickLeavesTheExamineLineAndReadoutUnderThePointer)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    LXMenuManager menus;
    ASSERT_NO_FATAL_FAILURE(ExamineThroughTheMenu(menus));
    int originX = 0, originY = 0;
    Canvas()->get_window()->get_origin(originX, originY);
    const GXDevicePoint from = AtData(1.0, 50.0), to = AtData(9.0, 50.0);
    // A busy program gets to the click and the steps only once they are all
    // made; one that keeps up takes each step inside the click window.
    for (const bool busy : {true, false})
    {
        // The second pass must begin at the left again, since the first left the pointer at the
        // far end.
        input.MoveTo(originX + int(from.x), originY + int(from.y), 50);
        input.Click(originX + int(from.x), originY + int(from.y), 0);
        for (int step = 1; step <= 10; ++step)
        {
            input.MoveTo(originX + int(from.x + (to.x - from.x) * float(step) / 10.0f), originY + int(from.y), 0);
            // Without this the steps wait in the queue behind the click; with it they are handled
            // one by one while the press is still held back.
            if (!busy)
                DrainEvents();
        }
        // Past the click window; the pointer stays where it is.
        EXPECT_TRUE(RunToolkitUntil([this] { return !Canvas()->GetMouseHandler().IsPressPending(); }))
            << "the press was held past its double-click window";
        DrainEvents();

        int pointerX = 0, pointerY = 0;
        Canvas()->get_pointer(pointerX, pointerY);
        ASSERT_EQ(pointerX, int(to.x));
        // The two places are 8 s apart, so the pointer's share of the distance gives the time
        // under it, including the fraction lost to whole pixels.
        const double under = 1.0 + 8.0 * (double(pointerX) - from.x) / (to.x - from.x);
        const double pixel = 8.0 / (to.x - from.x);
        EXPECT_NEAR(graph->examinePoint.x, under, 2.0 * pixel) << (busy ? "busy: " : "") << "the line stays behind";
        const std::string readout = ConvertWideToUTF8(graph->BuildMousePositionText(page->GetDrawingContext()));
        ASSERT_GT(readout.size(), 2u);
        EXPECT_NEAR(std::stod(readout.substr(1)), under, 2.0 * pixel) << (busy ? "busy: " : "") << readout;
        // The button was up before the pointer moved: the click selects nothing.
        EXPECT_FALSE(graph->hasSelection) << graph->selectionRect.left << " to " << graph->selectionRect.right;
    }
}

TEST_F(GraphWindowTest, ADoubleClickOnADrawnPointOpensItsColumn)
{
    ScriptedDialogs dialogs;
    // Time 4 and position 40 are row 4, so the click falls on a drawn point.
    DoubleClick(AtData(4.0, 40.0));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GManualColumnOptsDlg");
    EXPECT_EQ(dialogs.Shown()[0].text, L"Position");
    DoubleClick(AtData(4.0, 80.0));
    // The list keeps the first dialog too, so the one just opened is at index 1.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].kind, L"GGraphCartesianOptionsDlg") << "beside the points: the graph's options";
}

TEST_F(GraphWindowTest, ALogAxisOpenedWithAZeroLimitShowsFromADecadeBelowAndADragStrikesOnlyItsRows)
{
    LXMenuManager menus;
    // As a file written before holds it.
    graph->xAxis.isLog = true;
    // Both the limit and the default are set to 0, because each is saved and each has to be put
    // right when the file is opened.
    graph->xAxis.min = 0.0;
    graph->xAxis.defaultMin = 0.0;
    ASSERT_TRUE(SaveAndOpen());
    EXPECT_TRUE(graph->xAxis.isLog);
    // One decade below the maximum of 10 is 1.
    EXPECT_DOUBLE_EQ(graph->xAxis.min, 1.0);
    EXPECT_DOUBLE_EQ(graph->xAxis.max, 10.0);
    EXPECT_DOUBLE_EQ(graph->xAxis.defaultMin, 1.0) << "autoscale cannot bring the zero back";

    // A quarter to three quarters of the plot: 10^0.25 to 10^0.75 s.
    Drag(InDataArea(0.25, 0.5), InDataArea(0.75, 0.5));
    ASSERT_TRUE(graph->hasSelection);
    EXPECT_NEAR(graph->selectionRect.left, std::pow(10.0, 0.25), 0.1);
    EXPECT_NEAR(graph->selectionRect.right, std::pow(10.0, 0.75), 0.1);
    ASSERT_TRUE(graph->IsSelected());
    Command(menus, "Strk");
    // The range runs from about 1.78 to 5.62 s. Rows are one second apart, so exactly those at 2,
    // 3, 4 and 5 s lie inside; rows 1 and 6 must stay.
    EXPECT_EQ(StruckRows(position), (std::vector<uint32_t>{2, 3, 4, 5}));
}

TEST_F(GraphWindowTest, ADragWhereTheAxisGivesNoValueEndsTheSelectionAndSelectsNothing)
{
    LXMenuManager menus;
    // The selection from this drag must be gone later, otherwise the command at the end would
    // strike its rows.
    Drag(AtData(2.0, 20.0), AtData(6.0, 60.0));
    ASSERT_TRUE(graph->hasSelection);
    // An axis that maps no point to a value (a logarithmic one through 0).
    graph->xAxis.isLog = true;
    graph->xAxis.min = 0.0;
    Redraw();
    // Placed by fractions of the rectangle, as this axis has no usable mapping from data to
    // pixels.
    Drag(InDataArea(0.25, 0.5), InDataArea(0.75, 0.5));
    EXPECT_EQ(graph->mouseMode, kGraphMouseSelection);
    EXPECT_FALSE(graph->hasSelection);
    // With no selection the command must leave the rows alone, and not fall back to the old range
    // or to the whole column.
    Command(menus, "Strk");
    EXPECT_TRUE(StruckRows(position).empty());
    EXPECT_TRUE(StruckRows(time).empty());
}

TEST_F(GraphWindowTest, AnIntegralStaysWithItsXColumnThroughOpenAndGoesWhenTheAxisMenuChangesIt)
{
    LXMenuManager menus;
    // Added to the same run as the time column and filled with as many rows, so it can take the
    // place of time as the X column.
    GColumn* velocity = dynamic_cast<GDataSet*>(time->GetParent())->NewColumn(L"Velocity");
    for (int i = 0; i <= 10; ++i)
        velocity->AppendValue(10.0);
    Drag(AtData(2.0, 20.0), AtData(6.0, 60.0));
    ASSERT_TRUE(graph->IsSelected());
    Command(menus, "Intg");
    ASSERT_EQ(Integrals().size(), 1u);

    // Opened again the box keeps its trace and its X column, under new IDs.
    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Integrals().size(), 1u);
    // The ID is taken after opening, since the one from before no longer names this box.
    const uint32_t boxID = Integrals().front()->GetID();
    // The menu opens at the press and takes the click on its item.
    Press(AtArea(kAreaGraph2DXAxisTitle));
    ChooseInAxisMenu(menus, "Time");
    Release(AtArea(kAreaGraph2DXAxisTitle));
    EXPECT_EQ(graph->GetBaseColumnID(), time->GetID());
    EXPECT_EQ(Integrals().size(), 1u) << "the same X column keeps the box";

    Press(AtArea(kAreaGraph2DXAxisTitle));
    ChooseInAxisMenu(menus, "Velocity");
    Release(AtArea(kAreaGraph2DXAxisTitle));
    // Compared with the time column only: the velocity pointer comes from before the file was
    // opened and must not be used here.
    ASSERT_NE(graph->GetBaseColumnID(), time->GetID());
    EXPECT_TRUE(Integrals().empty()) << "its range was in seconds";
    // The box must be gone altogether, not only taken off the graph, so its ID finds nothing.
    EXPECT_EQ(FindObjectByID(boxID), nullptr);
}
