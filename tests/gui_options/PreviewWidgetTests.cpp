// The preview graph widget inside a dialog: the graph is drawn into the
// widget's own window at its requested size, the mouse reaches the graph
// and the dialog, and closing the dialog deletes the preview.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pages/GXMouseEvent.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXMouseHandler.h"
#include "gui/widgets/LXWidgetGraph.h"

// Hosts a preview of a page's graph in a dialog widget, then checks its pixels, its mouse handling
// and its lifetime. The fixture builds a source graph on the active page, and PreviewDialog
// attaches a preview of it to an LXWidgetGraph. Synthetic GDK events go to the widget; the preview
// handles them and HostLogic collects the resulting records. Event positions are pixels and graph
// points are inches, at 72 pixels to the inch. Throughout, the source graph, the page's selection
// and the undo history must stay as the fixture left them.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
testing::Environment* const gPreviewEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

// GLib's monotonic clock counts microseconds; dividing by 1000 gives the milliseconds that GDK
// event times use, cut to 32 bits.
guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }

// Dialog logic that counts the hosted element's mouse records.
class HostLogic : public GXPlatformDlg
{
public:
    void HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement* element) override
    {
        // Both vectors grow together, so elements[i] is the element that records[i] came from.
        records.push_back(event);
        elements.push_back(element);
    }
    std::vector<GXMouseEvent> records;
    std::vector<GXPageElement*> elements;
};

// Full 16-bit green, which reads back from an 8-bit window pixel as 0x00FF00, the value the pixel
// checks compare with.
const GColor kGreen{0, 0xFFFF, 0, 0xFFFF, -1};

class PreviewWidgetTest : public ::testing::Test
{
protected:
    PreviewWidgetTest()
    {
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        time = run->NewColumn(L"Time");
        position = run->NewColumn(L"Position");
        // Eleven points on a straight line, from (0, 0) to (10, 100), so the trace passes through
        // (5, 50).
        for (int i = 0; i <= 10; ++i)
        {
            time->AppendValue(i);
            position->AppendValue(10.0 * i);
        }
        source = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        source->SetXBounds(GRealRect(0.5, 0.5, 6.5, 4.5));
        page->AppendChild(source);
        source->SetBaseColumnID(time->GetID(), true);
        source->AddTrace(position->GetID(), time->GetID());
        source->xAutoscaleMode = 2;
        source->yAutoscaleMode = 2;
        // The ranges match the data exactly, so every data point the tests aim at lies within the
        // axes.
        source->xAxis.min = 0.0;
        source->xAxis.max = 10.0;
        source->yAxis.min = 0.0;
        source->yAxis.max = 100.0;
        source->SetBackgroundColor(kGreen);
        // The source is left selected so that a drag wrongly passed on to the page would have an
        // object to move or deselect.
        source->SetSelected(true);
        // Building the graph may leave undo steps; clearing them lets the tests expect a count of
        // exactly zero.
        fBrain.Get()->ClearUndoHistory();
    }
    ~PreviewWidgetTest() override { DrainEvents(); }

    // The pixel of the widget's own window as 0xRRGGBB.
    static unsigned long PixelAt(Gtk::Widget& widget, int x, int y)
    {
        GdkPixbuf* pixbuf =
            gdk_pixbuf_get_from_drawable(nullptr, widget.get_window()->gobj(), nullptr, x, y, 0, 0, 1, 1);
        // A failed read answers a value above 24 bits, which can equal no real colour.
        if (pixbuf == nullptr)
            return 0xFFFFFFFF;
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
        // Red goes in the high byte and blue in the low one: the bytes 0, 255, 0 give 0x00FF00.
        const unsigned long rgb = (unsigned long)(p[0]) << 16 | (unsigned long)(p[1]) << 8 | p[2];
        g_object_unref(pixbuf);
        return rgb;
    }
    // Previews live under the brain's temporary objects, not on the page, so this list shows
    // whether one currently exists.
    std::vector<uint32_t> HolderChildren() const { return GetChildIDVector(fBrain.Get()->GetTemporaryObjects()); }

    // Declared before fBrain, so the folder is set before the brain is made and restored only
    // after the brain is gone.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GPage* page = nullptr;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GUIGraph2D* source = nullptr;
};

// A dialog holding the widget at the full-size layout.
struct PreviewDialog
{
    explicit PreviewDialog(GUIGraph2D* source, HostLogic* logic) : view(false)
    {
        widget = new LXWidgetGraph;
        widget->set_size_request(546, 246);
        fixed.put(*widget, 0, 0);
        fixed.set_size_request(700, 300);
        view.get_vbox()->pack_start(fixed);
        view.show_all();
        // Attached after show_all, so the waits below cover both the first drawing of the widget
        // and the redraw that brings in the preview.
        widget->AttachPreviewGraph(logic, source->GetID(), 0, false);
        EXPECT_TRUE(WaitUntilDrawn(*widget)) << "the dialog was not shown";
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the preview was not redrawn";
    }
    // The widget is not managed by its container, so it is deleted here. The destructor body runs
    // before the members go, so fixed and view still exist at that moment.
    ~PreviewDialog() { delete widget; }
    LXDialog view;
    Gtk::Fixed fixed;
    LXWidgetGraph* widget = nullptr;
};

TEST_F(PreviewWidgetTest, TheGraphIsDrawnIntoTheWidgetAtItsRequestedSize)
{
    HostLogic logic;
    {
        // The inner scope closes the dialog before the holder is checked below, while logic,
        // declared outside it, outlives the widget that was given its address.
        PreviewDialog dialog(source, &logic);
        GUIGraph2D* preview = dialog.widget->GetGraph();
        ASSERT_NE(preview, nullptr);
        // The bounds are the requested pixels over 72: 546 by 246 pixels is about 7.58 by 3.42
        // inches.
        EXPECT_EQ(preview->GetXBounds(), GRealRect(0.0, 0.0, 546.0 / 72.0, 246.0 / 72.0));
        EXPECT_EQ(HolderChildren(), (std::vector<uint32_t>{preview->GetID()}));
        // The graph's own background fills the widget's corner.
        EXPECT_EQ(PixelAt(*dialog.widget, 3, 3), 0x00FF00ul);
        EXPECT_EQ(PixelAt(*dialog.widget, 540, 240), 0x00FF00ul);
        // The trace passes through (5, 50) of the data.
        const GRealPoint at = preview->DataPointToPixel(GRealPoint(5.0, 50.0), false);
        bool traceSeen = false;
        // Searches the 5 by 5 pixels around the computed point, as rounding may put the line a
        // pixel or so aside. A pixel that is neither background green nor white counts as the
        // trace.
        for (int dx = -2; dx <= 2 && !traceSeen; ++dx)
            for (int dy = -2; dy <= 2 && !traceSeen; ++dy)
            {
                const unsigned long pixel = PixelAt(*dialog.widget, int(at.x * 72.0) + dx, int(at.y * 72.0) + dy);
                traceSeen = pixel != 0x00FF00ul && pixel != 0xFFFFFFul;
            }
        EXPECT_TRUE(traceSeen) << "the trace is drawn at its data point";

        // A larger allocation still draws into the requested size.
        Gtk::Allocation larger(0, 0, 680, 290);
        dialog.widget->size_allocate(larger);
        dialog.widget->queue_draw();
        DrainEvents();
        EXPECT_EQ(PixelAt(*dialog.widget, 3, 3), 0x00FF00ul);
        // Pixel (620, 270) is inside the 680 by 290 allocation but beyond the requested 546 by
        // 246, so the green background must not reach it.
        EXPECT_NE(PixelAt(*dialog.widget, 620, 270), 0x00FF00ul) << "nothing drawn past the requested size";
    }
    EXPECT_TRUE(HolderChildren().empty()) << "closing the dialog deletes the preview";
    // The preview is an object of its own; deleting it must leave the source graph findable by its
    // ID.
    EXPECT_NE(FindObjectByID(source->GetID()), nullptr);
}

TEST_F(PreviewWidgetTest, TheMouseReachesTheGraphAndTheDialogWithoutTouchingThePage)
{
    HostLogic logic;
    PreviewDialog dialog(source, &logic);
    GUIGraph2D* preview = dialog.widget->GetGraph();
    ASSERT_NE(preview, nullptr);
    // Both ends are at the same height, in inches, and are turned into pixels by the factor 72
    // when sent.
    const GRealPoint from = preview->DataPointToPixel(GRealPoint(2.0, 50.0), false);
    const GRealPoint to = preview->DataPointToPixel(GRealPoint(6.0, 50.0), false);
    testing::internal::CaptureStdout();
    SendButton(*dialog.widget, GDK_BUTTON_PRESS, from.x * 72.0, from.y * 72.0, 1, 0, Now());
    // The handler can hold a press back to see whether a double click follows, so the drag goes on
    // only once the press has been delivered.
    EXPECT_TRUE(RunToolkitUntilPressDelivered(dialog.widget->GetMouseHandler())) << "the press was held";
    SendMotion(*dialog.widget, to.x * 72.0, to.y * 72.0, GDK_BUTTON1_MASK, Now());
    DrainEvents();
    SendButton(*dialog.widget, GDK_BUTTON_RELEASE, to.x * 72.0, to.y * 72.0, 1, GDK_BUTTON1_MASK, Now());
    EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the preview was not redrawn";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mouse bMouseDown 1 nClickCount 1 eEventType 1\n"), std::string::npos) << out;
    // At least the press, one motion and the release.
    ASSERT_GE(logic.records.size(), 3u);
    EXPECT_EQ(logic.elements.front(), static_cast<GXPageElement*>(preview));
    EXPECT_TRUE(logic.records.front().buttonDown);
    EXPECT_FALSE(logic.records.back().buttonDown);
    EXPECT_NEAR(logic.records.front().point.x, from.x, 1.0 / 72.0) << "device pixels / 72 are the graph's point";
    // The selection is in data units: a drag from time 2 to time 6 gives left 2 and right 6,
    // within 0.1 for pixel rounding.
    EXPECT_NEAR(preview->selectionRect.left, 2.0, 0.1) << "the drag selected a range of the preview";
    EXPECT_NEAR(preview->selectionRect.right, 6.0, 0.1);
    EXPECT_EQ(source->selectionRect, GRealRect()) << "the source graph keeps its own selection";
    EXPECT_TRUE(source->IsSelected()) << "the page's selection is not the preview's business";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << "a preview records no undo step";

    // A double click on the preview's title strip opens no options of the
    // page's graphs.
    ScriptedDialogs dialogs({-6});
    const GRealPoint corner(0.1, 0.1);
    // Both clicks are sent without running the toolkit in between, so the second press still falls
    // within the double-click time of the first.
    SendButton(*dialog.widget, GDK_BUTTON_PRESS, corner.x * 72.0, corner.y * 72.0, 1, 0, Now());
    SendButton(*dialog.widget, GDK_BUTTON_RELEASE, corner.x * 72.0, corner.y * 72.0, 1, GDK_BUTTON1_MASK, Now());
    SendButton(*dialog.widget, GDK_BUTTON_PRESS, corner.x * 72.0, corner.y * 72.0, 1, 0, Now());
    SendButton(*dialog.widget, GDK_BUTTON_RELEASE, corner.x * 72.0, corner.y * 72.0, 1, GDK_BUTTON1_MASK, Now());
    EXPECT_TRUE(RunToolkitUntilPressDelivered(dialog.widget->GetMouseHandler())) << "the press was held";
    DrainEvents();
    std::string counts;
    // Writes each record as its click count and d or u for the button, so a double click's second
    // press shows as 2d. The records of the earlier drag are in the string too.
    for (const GXMouseEvent& r : logic.records)
        counts += std::to_string(r.clickCount) + (r.buttonDown ? "d " : "u ");
    EXPECT_NE(counts.find("2d"), std::string::npos) << counts;
    EXPECT_TRUE(dialogs.Shown().empty());
}
TEST_F(PreviewWidgetTest, DragsOnThePreviewsFrameTitleHandlesOrWithControlLeaveThePageAlone)
{
    HostLogic logic;
    PreviewDialog dialog(source, &logic);
    GUIGraph2D* preview = dialog.widget->GetGraph();
    ASSERT_NE(preview, nullptr);
    const GRealRect previewBounds = preview->GetXBounds();
    const GRealRect sourceBounds = source->GetXBounds();
    const GRealRect title = preview->Area(L"GXE_Graph2DTitle").rect;
    // A point of the frame that only the whole-object area covers.
    GRealPoint margin(-1.0, -1.0);
    // Scans from the left edge in steps of 0.05 inch across and 0.1 down, and stops at the first
    // point whose area is kAreaMove. A negative margin.x means none has been found yet.
    for (double y = 0.3; y < previewBounds.bottom && margin.x < 0.0; y += 0.1)
        for (double x = 0.02; x < previewBounds.right && margin.x < 0.0; x += 0.05)
            if (preview->GetElementAreaAtPoint(GRealPoint(x, y)) == kAreaMove)
                margin = GRealPoint(x, y);
    struct Case
    {
        const char* name;
        GRealPoint at;   // the preview's own point, in inches
        guint state;
        // GetElementAreaAtPoint is given no modifier keys, so the Control case names the plain
        // data area.
        const wchar_t* area;   // what lies there without Control
    } const cases[] = {
        {"the margin", margin, 0, kAreaMove},
        {"the title strip", GRealPoint(title.GetCenter().x - 0.5, title.GetCenter().y), 0, L"GXE_Graph2DTitle"},
        {"a handle", preview->Area(kAreaResizeBottomRight).rect.GetCenter(), 0, kAreaResizeBottomRight},
        {"the data area with Control", preview->DataPointToPixel(GRealPoint(2.0, 50.0), false), GDK_CONTROL_MASK,
         L"GXE_Graph2DDataArea"},
    };
    for (const Case& c : cases)
    {
        // Confirms that the point really hits the intended part; otherwise the drag would prove
        // nothing about it.
        ASSERT_EQ(preview->GetElementAreaAtPoint(c.at), c.area) << c.name;
        const double x = c.at.x * 72.0;
        const double y = c.at.y * 72.0;
        SendButton(*dialog.widget, GDK_BUTTON_PRESS, x, y, 1, c.state, Now());
        EXPECT_TRUE(RunToolkitUntilPressDelivered(dialog.widget->GetMouseHandler())) << c.name << ": the press was held";
        SendMotion(*dialog.widget, x - 40.0, y + 30.0, c.state | GDK_BUTTON1_MASK, Now());
        DrainEvents();
        // Checked in the middle of the drag, with the button still down, since a page press would
        // be over again after the release.
        EXPECT_FALSE(page->IsMousePressed()) << c.name << ": no page press";
        SendMotion(*dialog.widget, x - 60.0, y + 35.0, c.state | GDK_BUTTON1_MASK, Now());
        SendButton(*dialog.widget, GDK_BUTTON_RELEASE, x - 60.0, y + 35.0, 1, c.state | GDK_BUTTON1_MASK, Now());
        DrainEvents();
        EXPECT_EQ(source->GetXBounds(), sourceBounds) << c.name << ": the page's selected graph stays";
        EXPECT_TRUE(source->IsSelected()) << c.name;
        EXPECT_EQ(page->GetSelectedIDs(), (std::vector<uint32_t>{source->GetID()})) << c.name;
        // The handle case would resize the preview and the margin case would move it if these
        // drags acted as they do on a page.
        EXPECT_EQ(preview->GetXBounds(), previewBounds) << c.name << ": the preview keeps the widget's size";
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << c.name << ": no undo step";
        EXPECT_FALSE(page->IsMousePressed()) << c.name;
    }
    // The records gather over all the cases, since logic is shared by the whole loop.
    EXPECT_FALSE(logic.records.empty()) << "the dialog still gets the records";
}
}   // namespace
