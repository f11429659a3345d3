// Page drawing on an image: background, graph paper, objects back to front
// through their cached pictures; the cache's size and its invalidation.
#include "tests/pages/PagesTestSupport.h"

#include <sstream>

#include "core/pageobjects/GUIDummy.h"
#include "core/resources/GXColor.h"

namespace
{
// The tests set up objects and options on the page, draw it into an image in memory and read
// pixels back, or count how often an object drew itself. The constructor fixes the page at 4 by 3
// units, and the scale given to PageImage turns units into pixels, so at 20 the pixel (40, 30) is
// the middle of the page. An object keeps its picture between drawings, so the order of drawing,
// changing and drawing again is what the draw counts measure.
class PageDrawingTest : public PageTest
{
protected:
    PageDrawingTest() { Page()->SetXBounds(GRealRect(0.0, 0.0, 4.0, 3.0)); }

    // The device x (or y) of the middle of each line drawn across a row (a
    // column) of the image: runs of pixels that are not the page colour.
    std::vector<double> LinePositions(PageImage& image, bool vertical, int at)
    {
        const uint32_t page = Opaque(Page()->GetPageOptions().color);
        std::vector<double> found;
        const int count = vertical ? image.Width() : image.Height();
        int start = -1;
        // The loop takes one step past the last pixel. There i < count is false, so no pixel is
        // read and nothing is marked, which closes a line that touches the far edge.
        for (int i = 0; i <= count; ++i)
        {
            const bool marked = i < count && (vertical ? image.Pixel(i, at) : image.Pixel(at, i)) != page;
            if (marked && start < 0)
                start = i;
            if (!marked && start >= 0)
            {
                // start is the first marked pixel and i the first one after the run, so pixels 24
                // and 25 give (24 + 26) / 2 = 25. A line one pixel wide would come out at a half,
                // such as 25.5.
                found.push_back((start + i) / 2.0);
                start = -1;
            }
        }
        return found;
    }
};
}   // namespace

TEST_F(PageDrawingTest, TheBackgroundFillsThePageOnlyWhenTheContextAsksForIt)
{
    SPageOptions options = Page()->GetPageOptions();
    options.color = GColor(0x1000, 0x8000, 0xF000);
    Page()->SetPageOptions(options);
    PageImage image(Page()->GetXBounds(), 20.0);
    // The case without background has to come first: the same image is used twice, and the 0
    // expected below is a pixel that nothing has painted yet.
    image.context.Background = false;
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_EQ(image.Pixel(40, 30), 0u);
    image.context.Background = true;
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_EQ(image.Pixel(40, 30), Opaque(options.color));
}

TEST_F(PageDrawingTest, GraphPaperLinesStandAtEachSpacingInsideThePageAndNeverOnItsEdges)
{
    // At scale 100 this page is 100 by 60 pixels. A spacing of 0.25 puts vertical lines at 25, 50
    // and 75, and the one at 100 is left out because it is the page's edge. Of the horizontal ones
    // only 25 and 50 fit above 60.
    Page()->SetXBounds(GRealRect(0.0, 0.0, 1.0, 0.6));
    SPageOptions options = Page()->GetPageOptions();
    options.graphPaper = true;
    options.graphPaperLineSpacing = 0.25;
    options.graphPaperLineColor = GColor(0, 0, 0xFFFF);
    options.color = GColor(0xFFFF, 0xFFFF, 0xFFFF);
    Page()->SetPageOptions(options);
    PageImage image(Page()->GetXBounds(), 100.0);
    Page()->DrawPageAndObjects(&image.context);
    // Row 10 and column 10 lie clear of the lines that run along them. A probe along row 25 would
    // follow a horizontal line and see one long run instead of three crossings.
    EXPECT_EQ(LinePositions(image, true, 10), (std::vector<double>{25, 50, 75}));
    EXPECT_EQ(LinePositions(image, false, 10), (std::vector<double>{25, 50}));

    // Spacings that cannot be stepped by must give plain paper. Zero and negative steps never
    // reach the far edge, and 1e-12 would need about a million million lines to cross a page one
    // unit wide.
    for (double spacing : {0.0, -0.25, 1e-12})
    {
        options.graphPaperLineSpacing = spacing;
        Page()->SetPageOptions(options);
        PageImage plain(Page()->GetXBounds(), 100.0);
        Page()->DrawPageAndObjects(&plain.context);
        EXPECT_TRUE(LinePositions(plain, true, 10).empty()) << spacing;
    }
}

TEST_F(PageDrawingTest, ObjectsDrawBackToFrontThroughTheirCachedPictures)
{
    ProbeObject* back = Add(GRealRect(0.5, 0.5, 2.0, 2.0));
    ProbeObject* front = Add(GRealRect(1.5, 1.5, 3.0, 2.5));
    // This object is added last and covers the whole page, so if hidden objects were drawn it
    // would paint over both pixels checked below.
    ProbeObject* hidden = Add(GRealRect(0.0, 0.0, 4.0, 3.0));
    back->fill = GColor(0xFFFF, 0, 0);
    front->fill = GColor(0, 0xFFFF, 0);
    hidden->SetVisible(false);
    PageImage image(Page()->GetXBounds(), 20.0);
    Page()->DrawPageAndObjects(&image.context);
    // Pixel (20, 20) is the page point (1.0, 1.0), which only the back object covers. Pixel (35,
    // 35) is (1.75, 1.75), inside both rectangles, so it tells which one was drawn last.
    EXPECT_EQ(image.Pixel(20, 20), Opaque(back->fill));
    EXPECT_EQ(image.Pixel(35, 35), Opaque(front->fill)) << "the overlap shows the front object";
    EXPECT_EQ(hidden->drawCount, 0);

    // A second drawing blits: no object draws itself again.
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_EQ(back->drawCount, 1);
    EXPECT_EQ(front->drawCount, 1);
    // One that changed draws itself again, alone.
    front->fill = GColor(0, 0, 0xFFFF);
    // fill is a plain field and assigning it tells nobody, so this call is what makes the kept
    // picture out of date.
    front->XInvalidate();
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_EQ(back->drawCount, 1);
    EXPECT_EQ(front->drawCount, 2);
    EXPECT_EQ(image.Pixel(35, 35), Opaque(front->fill));
}

TEST_F(PageDrawingTest, TheCachedPictureHasTheElementsDeviceSizeTruncated)
{
    Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
    ProbeObject* object = Add(GRealRect(0.0, 0.0, 2.5, 1.7));
    PageImage image(Page()->GetXBounds(), 72.3);
    object->XDraw(&image.context);
    // 2.5 * 72.3 is 180.75 and 1.7 * 72.3 is 122.91. Rounding would give 181 by 123, so both sides
    // tell truncation from rounding.
    EXPECT_EQ(object->OSGetOffscreenBitmapSize(), GIntPoint(180, 122));
}

TEST_F(PageDrawingTest, MovingAnOpaqueObjectBlitsItsPictureAndATransparentOneDrawsAgain)
{
    ProbeObject* opaque = Add(GRealRect(0.5, 0.5, 1.5, 1.5));
    ProbeObject* transparent = Add(GRealRect(2.0, 0.5, 3.0, 1.5));
    transparent->transparent = true;
    PageImage image(Page()->GetXBounds(), 20.0);
    Page()->DrawPageAndObjects(&image.context);
    for (ProbeObject* object : {opaque, transparent})
        object->XMoveOrResizeInMouseEvent(kPressMove, GRealPoint(0.5, 0.5), false);
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_EQ(opaque->drawCount, 1);
    EXPECT_EQ(transparent->drawCount, 2);
    // The move takes the object from 0.5..1.5 to 1.0..2.0 on both axes. Pixel 35 is 1.75, which
    // lies outside the old place and inside the new one, while the draw count of 1 shows that the
    // old picture was reused.
    EXPECT_EQ(image.Pixel(35, 35), Opaque(opaque->fill)) << "the picture is blitted at the new place";
}

TEST_F(PageDrawingTest, AnObjectLargerThanThePageDrawsWithoutACache)
{
    // At scale 20 a picture of the whole object would be 40000 by 40000 pixels, so it has to be
    // drawn straight to the image. The centre pixel shows that going without a cache does not mean
    // going without drawing.
    ProbeObject* huge = Add(GRealRect(-1000.0, -1000.0, 1000.0, 1000.0));
    PageImage image(Page()->GetXBounds(), 20.0);
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_FALSE(huge->HasOffscreenBitmap());
    EXPECT_EQ(huge->drawCount, 1);
    EXPECT_EQ(image.Pixel(40, 30), Opaque(huge->fill));
}

TEST_F(PageDrawingTest, ASelectedObjectShowsItsFrameAndALockedOneNoHandles)
{
    ProbeObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    object->fill = GColor(0, 0, 0);
    object->SetSelected(true);
    // At this scale the object's corner is at pixel (100, 100), so the points checked lie one or
    // two pixels inside the border. x = 150 is halfway between the corner handle and the one in
    // the middle of the top edge.
    const double scale = 100.0;
    const uint32_t selection = Opaque(gSelectionColor);
    const uint32_t gray = Opaque(GetStandardColor(43));
    {
        PageImage image(Page()->GetXBounds(), scale);
        Page()->DrawPageAndObjects(&image.context);
        EXPECT_EQ(image.Pixel(102, 102), selection) << "the top-left handle";
        EXPECT_EQ(image.Pixel(150, 101), gray) << "the frame between the handles";
        EXPECT_EQ(image.Pixel(200, 150), Opaque(object->fill)) << "the content";
    }
    object->SetLocked(true);
    // The cached picture belongs to the object and not to the image, so a new image alone would
    // not force the object to draw its locked look.
    object->XInvalidate();
    {
        PageImage image(Page()->GetXBounds(), scale);
        Page()->DrawPageAndObjects(&image.context);
        EXPECT_EQ(image.Pixel(101, 101), gray) << "the frame, no handle";
    }
}

TEST_F(PageDrawingTest, TheDelayedInvalidationOfTwoCallsIsOneRepaint)
{
    ProbeObject* object = Add(GRealRect(1.0, 1.0, 2.0, 2.0));
    object->XDelayedInvalidate();
    object->XDelayedInvalidate();
    size_t queued = 0;
    // The queue is read from a copy, so nothing is delivered while counting. Message and target
    // are both compared, which keeps other queued records out of the count.
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == kMsgInvalidateActivePage && record.TargetID == kStdTypeAppBrain)
            ++queued;
    EXPECT_EQ(queued, 1u);
}

// A movie in an opened document shows, inside its bounds, the notice that
// names the kind of object it stands for.
TEST_F(PageDrawingTest, AnOpenedMovieShowsTheNoticeNamingItsKindInsideItsBounds)
{
    ASSERT_TRUE(OpenWithMovie(L"0.5 0.5 3.5 2.5"));

    const std::vector<GUIObject*> objects = Page()->GetDisplayList();
    ASSERT_EQ(objects.size(), 1u);
    auto* dummy = dynamic_cast<GUIDummy*>(objects[0]);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetStdType(), kStdTypePageDummy);
    EXPECT_EQ(dummy->GetStandInTypeCode(), kStdTypePageQTMovie);
    const cppstring notice = dummy->GetNoticeText();
    EXPECT_NE(notice.find(GetStdTypeName(kStdTypePageQTMovie)), cppstring::npos);
    // The search for the name alone is not enough: a notice with the name merely added would pass
    // it while still containing this text.
    EXPECT_EQ(notice.find(S(L"IDSX_PAGE_OBJECT_NOT_SUPPORTED_SUB")), cppstring::npos);

    const double scale = 40.0;
    PageImage image(Page()->GetXBounds(), scale);
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_TRUE(dummy->HasOffscreenBitmap());
    const uint32_t page = Opaque(Page()->GetPageOptions().color);
    const GRealRect b = dummy->GetXBounds();
    int inside = 0;
    // Bounds are turned into pixels and pulled in by a pixel or more on each side, so the border
    // does not count as notice. A left edge of 0.5 gives 20 at scale 40, and the scan starts at
    // 21.
    for (int y = int(b.top * scale) + 1; y < int(b.bottom * scale) - 1; ++y)
        for (int x = int(b.left * scale) + 1; x < int(b.right * scale) - 1; ++x)
            inside += image.Pixel(x, y) != page ? 1 : 0;
    EXPECT_GT(inside, 0) << "the notice is drawn in the object";
}
