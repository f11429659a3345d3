// A page holding every kind of text object and both shapes drawn on an
// image surface as the page draws itself, and written as a PNG beside the
// test program.
#include "tests/pagetext/PageTextTestSupport.h"

#include <unistd.h>

#include <climits>

namespace
{
// Returns the folder of the running program with its closing slash: "/a/b/test" has its last slash
// at 4, so five characters are kept, "/a/b/". If the link can't be read, "./x" gives "./", the
// current folder.
std::string ProgramFolder()
{
    char path[PATH_MAX] = {0};
    // readlink adds no terminating zero, so the text is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string text = n > 0 ? std::string(path, size_t(n)) : std::string("./x");
    return text.substr(0, text.find_last_of('/') + 1);
}

// Pixels inside the page rectangle that pass the test.
template <class Test> int CountWhere(GraphImage& image, const GRealRect& r, Test test)
{
    // The rectangle is in inches and the image has 72 pixels to the inch. Edges are cut to whole
    // pixels, 0.3 giving 21, and the right and bottom ones are left out.
    int n = 0;
    for (int y = int(r.top * 72); y < int(r.bottom * 72); ++y)
        for (int x = int(r.left * 72); x < int(r.right * 72); ++x)
            n += test(image.RGB(x, y)) ? 1 : 0;
    return n;
}
int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }
// The limits admit red blended into white at the edges of glyphs: about a quarter of coverage
// already brings green and blue below 190.
bool Reddish(uint32_t p) { return Red(p) > 200 && Green(p) < 190 && Blue(p) < 190; }
// White fails on its red and blue, black on its missing green.
bool Greenish(uint32_t p) { return Green(p) > 60 && Red(p) < 150 && Blue(p) < 150; }
// An exact match, so blended edge pixels don't count.
bool Yellow(uint32_t p) { return p == 0xFFFF00u; }
}   // namespace

TEST_F(PageTextTest, APageOfEveryTextObjectIsDrawnAndWrittenAsAPicture)
{
    // Channels have 16 bits here, while the pixels read back below have 8.
    const GColor blue(0, 0, 0xFFFF), red(0xFFFF, 0, 0), green(0, 0x9000, 0), yellow(0xFFFF, 0xFFFF, 0);

    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(0.3, 0.3, 3.3, 1.8));
    GFontSpec bold = TextFont(18, blue);
    bold.Styles[kFontStyleBold] = true;
    GFontSpec italic = TextFont(14, red);
    italic.Styles[kFontStyleItalic] = true;
    italic.Styles[kFontStyleUnderline] = true;
    italic.Justification = kJustifyCenter;
    text->styledText.m_text = L"Motion lab\nvelocity rises";
    // Runs are half open: "Motion lab" and its line break are characters 0 to 10, "velocity rises"
    // 11 to 24. Changing the text means changing these bounds.
    text->styledText.m_runs = {GStyleRun(0, 11, bold), GStyleRun(11, 25, italic)};
    text->SetMakeAllTextVisible(false);

    auto* rect = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.3, 2.2, 5.8, 5.5));
    // The options are a copy: nothing reaches the object until they are set again, and fields not
    // named here keep their values.
    SGUIOvalAndRectDlgOptions frame = rect->GetSGUIRectDlgOptions();
    frame.edgeColour = green;
    frame.thickness = 2;
    rect->SetSGUIRectDlgOptions(frame);

    auto* oval = Make<GUIOval>(kStdTypePageOval, GRealRect(3.8, 0.3, 5.8, 1.8));
    SGUIOvalAndRectDlgOptions filled = oval->GetSGUIOvalDlgOptions();
    filled.contentTransparent = false;
    filled.contentColour = yellow;
    oval->SetSGUIOvalDlgOptions(filled);

    auto* annotation = Make<GUITextAnnotation>(kStdTypePageTextAnnotation, GRealRect(0.8, 2.7, 2.3, 3.1));
    rect->AddSubordinateObject(annotation);
    annotation->SetSubordinateOffsetPoint(GRealPoint(0.5, 0.5));
    annotation->styledText.SetTextAndFont(L"the peak", TextFont(12, red));
    SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
    options.edgeColor = red;
    options.arrowheadCount = 2;
    options.arrowhead.pointerType = kArrowPointerFilled;
    annotation->SetSGUITextAnnotationDlgOptions(options);

    // Six inches square, which holds the rectangles given above; the furthest edge is at 5.8.
    GraphImage image(72 * 6, 72 * 6);
    Page()->DrawPageAndObjects(&image.context);
    // Draw a second time: the annotation has sized itself to its text.
    for (GUIObject* object : Page()->GetDisplayList())
        object->XInvalidate();
    Page()->DrawPageAndObjects(&image.context);

    const std::string path = ProgramFolder() + "pagetext-page.png";
    // Asserted, because reading the file back means nothing if it was not written.
    ASSERT_EQ(cairo_surface_write_to_png(cairo_get_target(image.context.GetCairo()), path.c_str()),
              CAIRO_STATUS_SUCCESS);
    EXPECT_FALSE(ReadFileBytes(path).empty());

    // Each object shows where it stands.
    EXPECT_GT(image.Ink(int(0.3 * 72), int(0.3 * 72), int(3.3 * 72), int(0.9 * 72)), 50);   // the bold first line
    int redText = 0;
    for (int y = int(0.9 * 72); y < int(1.8 * 72); ++y)
        for (int x = int(0.3 * 72); x < int(3.3 * 72); ++x)
        {
            const uint32_t p = image.RGB(x, y);
            redText += ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 100 ? 1 : 0;
        }
    EXPECT_GT(redText, 20);                                                    // the italic red line
    // The window lies wholly inside the oval, so the outline can't disturb it: 72 by 50 pixels, of
    // which 500 must be yellow.
    EXPECT_GT(CountWhere(image, GRealRect(4.3, 0.7, 5.3, 1.4), Yellow), 500);   // the filled oval
    // A band around the top edge at 2.2. The edge is about 396 pixels long, so 300 needs most of
    // it drawn.
    EXPECT_GT(CountWhere(image, GRealRect(0.2, 2.1, 5.9, 2.3), Greenish), 300);    // the frame's top
    // Read after drawing, since the box is no longer the one given to Make.
    const GRealRect box = annotation->GetXBounds();
    EXPECT_GT(CountWhere(image, GRealRect(box.left - 0.05, box.top - 0.05, box.right + 0.05, box.bottom + 0.05), Reddish),
              30);   // the annotation's frame and text
    for (GUIObject* object : annotation->GetSubordinateObjects(kStdTypePageArrowhead))
    {
        const GRealPoint tip = object->GetXBounds().GetCenter();
        EXPECT_GT(CountWhere(image, GRealRect(tip.x - 0.1, tip.y - 0.1, tip.x + 0.1, tip.y + 0.1), Reddish), 5);
    }
}
