// The page canvas: what it draws, where mouse records go, the page key
// message, and its configure events.
#include "tests/gui_shell/CanvasTestSupport.h"

#include "core/app/GDocument.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
class PageCanvas : public CanvasTest
{
protected:
    // The canvas pixel as packed 0xRRGGBB, read back from the window.
    unsigned long PixelAt(int x, int y) const
    {
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr, x, y, 0, 0,
                                                         1, 1);
        if (pixbuf == nullptr)
            return 0xFFFFFFFF;
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
        const unsigned long rgb = (unsigned long)(p[0]) << 16 | (unsigned long)(p[1]) << 8 | p[2];
        g_object_unref(pixbuf);
        return rgb;
    }
    void ConfigureCanvas(int width, int height)
    {
        GdkEvent* event = gdk_event_new(GDK_CONFIGURE);
        event->configure.window = GDK_WINDOW(g_object_ref(Canvas()->get_window()->gobj()));
        event->configure.send_event = TRUE;
        event->configure.x = 3;
        event->configure.y = 4;
        event->configure.width = width;
        event->configure.height = height;
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
};

TEST_F(PageCanvas, AnExposeDrawsThePageBackgroundAndItsObjectsAndNotesTheScreenPageHeight)
{
    SPageOptions options = Page()->GetPageOptions();
    options.color = GColor(0x2020, 0x8080, 0xC0C0);
    options.graphPaper = false;
    Page()->SetPageOptions(options);
    Page()->XInvalidateAllObjects();
    Canvas()->queue_draw();
    Run(300);
    const Gtk::Allocation allocation = Canvas()->get_allocation();
    EXPECT_EQ(PixelAt(allocation.get_width() / 2, allocation.get_height() / 2), 0x2080C0u);
    EXPECT_EQ(PixelAt(1, 1), 0x2080C0u);
    EXPECT_EQ(GetMainWindow()->GetScreenPageHeight(), double(allocation.get_height()));
}

TEST_F(PageCanvas, APageWithoutBoundsDrawsNothingButNotesTheTime)
{
    const GRealRect bounds = Page()->GetXBounds();
    Page()->SetXBounds(GRealRect());
    Page()->lastDrawTime = 0;
    Canvas()->queue_draw();
    Run(200);
    EXPECT_NE(Page()->lastDrawTime, 0u);
    Page()->SetXBounds(bounds);
}

TEST_F(PageCanvas, APressOnPaperGoesToThePageAndATrackedObjectKeepsGettingItsOwnPoints)
{
    RecordingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    // On paper: not the object's.
    const GXDevicePoint paper = ToDevice(GRealPoint(5.0, 3.5));
    Press(paper.x, paper.y);
    Release(paper.x, paper.y);
    Run(300);
    EXPECT_TRUE(object->seen.empty());

    // The object holds the mouse: a point outside it comes relative to its
    // own top-left corner, so it can be negative.
    object->SetMouseFlag(true);
    const GXDevicePoint outside = ToDevice(GRealPoint(0.5, 0.25));
    Move(outside.x, outside.y, GDK_BUTTON1_MASK);
    object->SetMouseFlag(false);
    ASSERT_EQ(object->seen.size(), 1u);
    EXPECT_NEAR(object->seen[0].point.x, -0.5, 0.02);
    EXPECT_NEAR(object->seen[0].point.y, -0.75, 0.02);

    // Over the object it gets its point relative to itself.
    const GXDevicePoint inside = ToDevice(GRealPoint(2.0, 1.5));
    Move(inside.x, inside.y);
    ASSERT_EQ(object->seen.size(), 2u);
    EXPECT_NEAR(object->seen[1].point.x, 1.0, 0.02);
    EXPECT_NEAR(object->seen[1].point.y, 0.5, 0.02);
}

TEST_F(PageCanvas, KeysBecomePageKeyCodesOrTheTypedCharacterOnlyWhileSomethingIsSelected)
{
    RecordingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    EXPECT_TRUE(Key(GDK_Left)) << "consumed even with nothing selected";
    EXPECT_TRUE(object->keys.empty());

    object->SetSelected(true);
    const struct
    {
        guint key;
        guint state;
        int32_t code;
    } cases[] = {
        {GDK_Left, 0, kPageKeyLeft},
        {GDK_Return, 0, kPageKeyReturn},
        {GDK_KP_Enter, 0, kPageKeyReturn},
        {GDK_Tab, 0, kPageKeyTab},
        {GDK_ISO_Left_Tab, GDK_SHIFT_MASK, kPageKeyBackTab},
        {GDK_space, 0, kPageKeySpace},
        {GDK_a, 0, 'a'},
        {GDK_A, GDK_SHIFT_MASK, 'A'},
        {GDK_7, 0, '7'},
        {GDK_eacute, 0, 0xE9},
        {GDK_EuroSign, 0, 0x20AC},
        {GDK_a, GDK_CONTROL_MASK, kPageKeyOther},
        {GDK_F1, 0, kPageKeyOther},
        {GDK_Shift_L, 0, kPageKeyOther},
    };
    for (const auto& c : cases)
    {
        object->keys.clear();
        EXPECT_TRUE(Key(c.key, c.state));
        ASSERT_EQ(object->keys.size(), 1u) << c.key;
        EXPECT_EQ(object->keys[0], c.code) << c.key;
    }
    object->SetSelected(false);
}

TEST_F(PageCanvas, AConfigureEventKeepsThePlacementAndRescalesThePagesExceptDuringAnUndoRestore)
{
    GDocument* document = fBrain.Get()->GetDocument();
    const GRealRect original = Page()->GetXBounds();
    const GRealRect square(0.0, 0.0, 2.0, 2.0);

    Page()->SetXBounds(square);
    document->RestoringUndo = true;
    ConfigureCanvas(300, 200);
    document->RestoringUndo = false;
    EXPECT_EQ(Canvas()->GetPlacement().left, 3.0);
    EXPECT_EQ(Canvas()->GetPlacement().bottom, 204.0);
    EXPECT_EQ(Page()->GetXBounds().bottom, 2.0) << "not rescaled";

    // Rescaled: the page keeps its width and takes the window's proportions.
    ConfigureCanvas(300, 200);
    EXPECT_EQ(Page()->GetXBounds().GetWidth(), 2.0);
    EXPECT_NE(Page()->GetXBounds().GetHeight(), 2.0);
    Page()->SetXBounds(original);
}
}   // namespace
