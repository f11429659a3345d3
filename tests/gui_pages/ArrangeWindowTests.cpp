// The Auto Arrange command in the page window: the next drawing lays the
// page out before anything is drawn.
#include "tests/gui_pages/GuiPagesTestSupport.h"

#include "core/menus/GCommandDispatch.h"

namespace
{
// The canvas pixel as packed 0xRRGGBB, read back from the window.
unsigned long PixelAt(LXPage* canvas, const GXDevicePoint& point)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, canvas->get_window()->gobj(), nullptr, int(point.x),
                                                     int(point.y), 0, 0, 1, 1);
    if (pixbuf == nullptr)
        return 0xFFFFFFFF;
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
    const unsigned long rgb = (unsigned long)(p[0]) << 16 | (unsigned long)(p[1]) << 8 | p[2];
    g_object_unref(pixbuf);
    return rgb;
}
}   // namespace

TEST_F(PageWindowTest, AutoArrangeLaysThePageOutAtItsNextDrawing)
{
    CountingObject* object = Add(GRealRect(0.2, 0.2, 0.8, 0.8));
    RunFor(300);
    const GRealRect page = Page()->GetXBounds();
    const GRealPoint middle((page.left + page.right) / 2.0, (page.top + page.bottom) / 2.0);
    EXPECT_NE(0x008000ul, PixelAt(Canvas(), ToDevice(middle)));

    ASSERT_TRUE(DispatchMenuCommand(L"Auto", false));
    EXPECT_EQ(GRealRect(0.2, 0.2, 0.8, 0.8), object->GetXBounds()) << "not before the drawing";
    RunFor(300);
    EXPECT_FALSE(Page()->autoArrangePending);
    // Alone among the other objects it fills the page less its cell's insets.
    const double inset = 0.41 * 0.01;
    EXPECT_NEAR(page.left + inset, object->GetXBounds().left, 1e-9);
    EXPECT_NEAR(page.bottom - 0.01 - inset, object->GetXBounds().bottom, 1e-9);
    EXPECT_EQ(0x008000ul, PixelAt(Canvas(), ToDevice(middle)));
    EXPECT_EQ(0x008000ul, PixelAt(Canvas(), ToDevice(GRealPoint(page.right - 0.2, page.bottom - 0.2))));
}
