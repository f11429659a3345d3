// The page canvas: what it draws, where mouse records go, the page key
// message, and its configure events.
#include "tests/gui_shell/CanvasTestSupport.h"

#include "core/app/GDocument.h"
#include "gui/shell/LXMainWindow.h"

// The tests send real GDK events or a queued redraw to the canvas of a live page, then read the
// result from the page model, from the window's pixels or from a RecordingObject that logs what
// reached it. Page positions are turned into canvas pixels before they are sent, and expectations
// are stated in page units again, so they carry a small tolerance. Presses are held back for a
// possible double click, so a test waits for delivery before it checks the outcome. The page and
// document are shared within a test, so changed bounds and flags are put back.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
class PageCanvas : public CanvasTest
{
protected:
    // The canvas pixel as packed 0xRRGGBB, read back from the window.
    unsigned long PixelAt(int x, int y) const
    {
        // With no destination given, GDK allocates a new pixbuf of one pixel. The position is in
        // the canvas window's own pixels, not page units.
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr, x, y, 0, 0,
                                                         1, 1);
        // The failure value has bits above the 24 used for a colour, so it can't equal an expected
        // colour by accident.
        if (pixbuf == nullptr)
            return 0xFFFFFFFF;
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
        // Bytes 0x20, 0x80 and 0xC0 give 0x200000 | 0x8000 | 0xC0, which is 0x2080C0.
        const unsigned long rgb = (unsigned long)(p[0]) << 16 | (unsigned long)(p[1]) << 8 | p[2];
        // The pixel pointer refers to memory of the pixbuf, so the colour has to be packed before
        // this reference goes.
        g_object_unref(pixbuf);
        return rgb;
    }
    void ConfigureCanvas(int width, int height)
    {
        GdkEvent* event = gdk_event_new(GDK_CONFIGURE);
        // gdk_event_free drops a reference on the event's window. Without the extra one taken
        // here, each call would cost the canvas a reference it still needs.
        event->configure.window = GDK_WINDOW(g_object_ref(Canvas()->get_window()->gobj()));
        event->configure.send_event = TRUE;
        event->configure.x = 3;
        event->configure.y = 4;
        event->configure.width = width;
        event->configure.height = height;
        // The event is dispatched directly instead of being queued, so its handlers have run when
        // this returns and callers can check at once.
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
};

TEST_F(PageCanvas, AnExposeDrawsThePageBackgroundAndItsObjectsAndNotesTheScreenPageHeight)
{
    SPageOptions options = Page()->GetPageOptions();
    // GColor channels have 16 bits. Repeating the byte, as in 0x2020, makes the 8-bit value read
    // back from the screen exactly 0x20.
    options.color = GColor(0x2020, 0x8080, 0xC0C0);
    // A grid line could fall on one of the two sampled pixels.
    options.graphPaper = false;
    Page()->SetPageOptions(options);
    Page()->XInvalidateAllObjects();
    Canvas()->queue_draw();
    DrainEvents();
    UntilRedrawn();
    const Gtk::Allocation allocation = Canvas()->get_allocation();
    EXPECT_EQ(PixelAt(allocation.get_width() / 2, allocation.get_height() / 2), 0x2080C0u);
    EXPECT_EQ(PixelAt(1, 1), 0x2080C0u);
    EXPECT_EQ(GetMainWindow()->GetScreenPageHeight(), double(allocation.get_height()));
}

TEST_F(PageCanvas, APageWithoutBoundsDrawsNothingButNotesTheTime)
{
    const GRealRect bounds = Page()->GetXBounds();
    Page()->SetXBounds(GRealRect());
    // Zeroing the time first makes a nonzero value afterwards proof that this redraw reached the
    // page.
    Page()->lastDrawTime = 0;
    Canvas()->queue_draw();
    DrainEvents();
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
    // Until the held press is delivered the object's list would be empty whatever the page did, so
    // the check means something only after this wait.
    UntilClickDelivered();
    EXPECT_TRUE(object->seen.empty());

    // The object holds the mouse: a point outside it comes relative to its
    // own top-left corner, so it can be negative.
    object->SetMouseFlag(true);
    const GXDevicePoint outside = ToDevice(GRealPoint(0.5, 0.25));
    Move(outside.x, outside.y, GDK_BUTTON1_MASK);
    object->SetMouseFlag(false);
    ASSERT_EQ(object->seen.size(), 1u);
    // The object's corner is at (1.0, 1.0), so the point (0.5, 0.25) arrives as (-0.5, -0.75). The
    // tolerance covers rounding to whole pixels.
    EXPECT_NEAR(object->seen[0].point.x, -0.5, 0.02);
    EXPECT_NEAR(object->seen[0].point.y, -0.75, 0.02);

    // Over the object it gets its point relative to itself.
    const GXDevicePoint inside = ToDevice(GRealPoint(2.0, 1.5));
    // The mouse flag is off again and no button is down, so this record reaches the object by
    // position alone.
    Move(inside.x, inside.y);
    ASSERT_EQ(object->seen.size(), 2u);
    EXPECT_NEAR(object->seen[1].point.x, 1.0, 0.02);
    EXPECT_NEAR(object->seen[1].point.y, 0.5, 0.02);
}

TEST_F(PageCanvas, ControlHeldInTheMiddleOfAHandleDragKeepsTheShapeOfEverySelectedObject)
{
    // One handle drag with the modifiers at the press and those during motion and release kept
    // apart. Both objects start 2 wide and 1 high and the pointer goes down by 0.5. Resized
    // freely, only the bottom moves, to 2.5. With the shape kept, height 1.5 needs width 3, so a's
    // right edge goes from 3 to 4 and b's from 6 to 7. A move shifts top and bottom alike.
    struct Case
    {
        const char* name;
        guint pressState;
        guint dragState;
        GRealRect a, b;   // afterwards
    } const cases[] = {
        {"a plain handle drag resizes freely", 0, 0, {1, 1, 3, 2.5}, {4, 1, 6, 2.5}},
        {"Control taken during the drag keeps the shape", 0, GDK_CONTROL_MASK, {1, 1, 4, 2.5}, {4, 1, 7, 2.5}},
        {"Control and Shift during the drag keep it as well", 0, GDK_CONTROL_MASK | GDK_SHIFT_MASK, {1, 1, 4, 2.5},
         {4, 1, 7, 2.5}},
        {"Control held at the press moves instead", GDK_CONTROL_MASK, GDK_CONTROL_MASK, {1, 1.5, 3, 2.5},
         {4, 1.5, 6, 2.5}},
    };
    GUIObject* a = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, Page()));
    GUIObject* b = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, Page()));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    Page()->AppendChild(a);
    Page()->AppendChild(b);
    for (const Case& c : cases)
    {
        // The same two objects serve every case, so the previous drag's result has to be undone
        // here.
        a->SetXBounds(GRealRect(1, 1, 3, 2));
        b->SetXBounds(GRealRect(4, 1, 6, 2));
        for (GUIObject* object : {a, b})
        {
            // The handle areas follow from the bounds just set. They must be laid out again before
            // the handle's position is read from them below.
            object->SetSelected(true);
            object->ResizeElementAreas(Page()->GetDrawingContext());
        }
        // Cleared after the setup, so that the count checked at the end of the case belongs to
        // this drag alone.
        fBrain.Get()->ClearUndoHistory();
        // The bottom-right handle of a, then half an inch down.
        const GRealPoint handle = a->PointToPage(a->Area(kAreaResizeBottomRight).rect.GetCenter());
        const GXDevicePoint from = PagePointToCanvasPixel(Page(), handle);
        const GXDevicePoint to = PagePointToCanvasPixel(Page(), GRealPoint(handle.x, handle.y + 0.5));
        // Shift keeps b selected on the press.
        Press(from.x, from.y, 1, c.pressState | GDK_SHIFT_MASK);
        UntilClickDelivered();
        // The button mask in the state marks the motion as part of a drag.
        Move(to.x, to.y, c.dragState | GDK_BUTTON1_MASK);
        Release(to.x, to.y, 1, c.dragState | GDK_BUTTON1_MASK);
        DrainEvents();
        for (auto [object, expected] : {std::make_pair(a, c.a), std::make_pair(b, c.b)})
        {
            const GRealRect r = object->GetXBounds();
            EXPECT_NEAR(r.left, expected.left, 0.03) << c.name;
            EXPECT_NEAR(r.top, expected.top, 0.03) << c.name;
            EXPECT_NEAR(r.right, expected.right, 0.03) << c.name;
            EXPECT_NEAR(r.bottom, expected.bottom, 0.03) << c.name;
        }
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u) << c.name << ": one step for the drag";
        EXPECT_FALSE(Page()->IsMousePressed()) << c.name;
    }
}

TEST_F(PageCanvas, OnlyTheLeftButtonMakesDoubleClicksThatOpenOptions)
{
    GUIObject* rectangle = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, Page()));
    ASSERT_NE(rectangle, nullptr);
    Page()->AppendChild(rectangle);
    rectangle->SetXBounds(GRealRect(1, 1, 3, 2));
    const struct
    {
        const char* name;
        GRealPoint at;
        guint button;
        size_t dialogs;
    } cases[] = {
        {"left on paper: the page options", {5.0, 3.5}, 1, 1},
        {"middle on paper", {5.0, 3.5}, 2, 0},
        {"left on an object: its options", {2.0, 1.5}, 1, 1},
        {"middle on an object", {2.0, 1.5}, 2, 0},
    };
    for (const auto& c : cases)
    {
        // Made afresh for each case, so Shown() counts only this case's dialogs. Cancelling leaves
        // the page and rectangle as they were for the next case.
        ScriptedDialogs dialogs({kCancel});
        const GXDevicePoint at = PagePointToCanvasPixel(Page(), c.at);
        // Both clicks go out without a wait between them, so they fall inside the double-click
        // time.
        for (int i = 0; i < 2; ++i)
        {
            Press(at.x, at.y, c.button);
            Release(at.x, at.y, c.button);
        }
        UntilClickDelivered();
        EXPECT_EQ(dialogs.Shown().size(), c.dialogs) << c.name;
        EXPECT_FALSE(Page()->IsMousePressed()) << c.name;
    }
    // Compared exactly, as none of the eight clicks may have moved or resized the rectangle.
    EXPECT_EQ(rectangle->GetXBounds(), GRealRect(1, 1, 3, 2));
}

TEST_F(PageCanvas, KeysBecomePageKeyCodesOrTheTypedCharacterOnlyWhileSomethingIsSelected)
{
    RecordingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    EXPECT_TRUE(Key(GDK_Left)) << "consumed even with nothing selected";
    EXPECT_TRUE(object->keys.empty());

    object->SetSelected(true);
    // Characters are expected as Unicode code points, such as 0xE9 for e acute and 0x20AC for the
    // euro sign. The same letter with Control held gives kPageKeyOther. GDK_ISO_Left_Tab is the
    // key symbol X reports for Shift+Tab.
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
        // Emptied for each key, so a size of one shows that the key was passed on exactly once,
        // kPageKeyOther included.
        object->keys.clear();
        EXPECT_TRUE(Key(c.key, c.state));
        ASSERT_EQ(object->keys.size(), 1u) << c.key;
        EXPECT_EQ(object->keys[0], c.code) << c.key;
    }
    object->SetSelected(false);
    // Delete and Backspace delete the selection (the page-window tests).
    EXPECT_EQ(LXPage::PageKeyCode(GDK_Delete, 0), kPageKeyDelete);
    EXPECT_EQ(LXPage::PageKeyCode(GDK_BackSpace, 0), kPageKeyDelete);
}

TEST_F(PageCanvas, AConfigureEventKeepsThePlacementAndRescalesThePagesExceptDuringAnUndoRestore)
{
    GDocument* document = fBrain.Get()->GetDocument();
    const GRealRect original = Page()->GetXBounds();
    // Square bounds can't match a 300 by 200 canvas, so a rescale is bound to change the height.
    const GRealRect square(0.0, 0.0, 2.0, 2.0);

    Page()->SetXBounds(square);
    // While this is set the page must keep its bounds, yet the canvas must still note its
    // placement. It is cleared before the second, otherwise identical event, so the flag alone
    // accounts for the difference.
    document->RestoringUndo = true;
    ConfigureCanvas(300, 200);
    document->RestoringUndo = false;
    EXPECT_EQ(Canvas()->GetPlacement().left, 3.0);
    // The top at 4 plus the height of 200.
    EXPECT_EQ(Canvas()->GetPlacement().bottom, 204.0);
    EXPECT_EQ(Page()->GetXBounds().bottom, 2.0) << "not rescaled";

    // Rescaled: the page keeps its width and takes the window's proportions.
    ConfigureCanvas(300, 200);
    EXPECT_EQ(Page()->GetXBounds().GetWidth(), 2.0);
    EXPECT_NE(Page()->GetXBounds().GetHeight(), 2.0);
    Page()->SetXBounds(original);
}
}   // namespace
