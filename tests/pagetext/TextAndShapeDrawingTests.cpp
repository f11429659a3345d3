// Text boxes and shapes drawn on an image: the text fitted into its box by
// shrinking a copy of its runs, the background, and ovals and rectangles
// with their edge and interior settings, and the shapes' stored form.
#include "core/platform/linux/GGLib.h"
#include "tests/pagetext/PageTextTestSupport.h"

#include <pango/pangocairo.h>

#include <cstring>
#include <string>

#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Rows of ink from the topmost inked row down to the first empty row.
int FirstLineInkRows(GraphImage& image)
{
    // Looks at one-row strips from the top. On an image without ink, top reaches the height, the
    // second loop does not run and the result is 0.
    int top = 0;
    while (top < image.Height() && image.Ink(0, top, image.Width(), top + 1) == 0)
        ++top;
    // Counting ends at the first row without ink, so lines are told apart by a clear row between
    // them. Ink in rows 10 to 17 with row 18 empty gives 8.
    int rows = 0;
    while (top + rows < image.Height() && image.Ink(0, top + rows, image.Width(), top + rows + 1) > 0)
        ++rows;
    return rows;
}

// The colours use the full 16-bit channels. RGBOf keeps the upper byte of each, so the pink
// compares as 0xFFC0C0, and the three stay distinct from one another and from white.
const GColor kBlue(0, 0, 0xFFFF);
const GColor kGreen(0, 0xFFFF, 0);
const GColor kPink(0xFFFF, 0xC000, 0xC000);
}   // namespace

TEST_F(PageTextTest, AnOverlongTextIsDrawnSmallerToFitWhileItsStoredSizeStays)
{
    // At 72 pixels an inch the box covers 144 by 72 pixels. The images are 216 pixels square,
    // which leaves room to see text that runs out of the box.
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(0.0, 0.0, 2.0, 1.0));
    text->SetBackgroundTransparent(true);
    text->styledText.SetTextAndFont(L"One two three four five six seven eight nine ten", TextFont(24, kBlue));

    GraphImage fitted(216, 216);
    text->XDraw(&fitted.context);
    // The same object is drawn again with fitting turned off, so the flag is the one setting that
    // differs between the two images.
    text->SetMakeAllTextVisible(false);
    text->XInvalidate();
    GraphImage unfitted(216, 216);
    text->XDraw(&unfitted.context);

    // The first line's glyphs are much lower when fitted; the last word shows.
    const int fittedLine = FirstLineInkRows(fitted);
    const int unfittedLine = FirstLineInkRows(unfitted);
    EXPECT_GT(fittedLine, 0);
    // Asks in whole numbers for less than seven tenths of the unfitted height. Against 11 rows, 7
    // pass (70 < 77) and 8 do not (80 against 77).
    EXPECT_LT(fittedLine * 10, unfittedLine * 7) << fittedLine << " " << unfittedLine;
    // Ink low in the box shows that the wrapped lines reach down there, and the next check finds
    // none below the box. Row 72, just under the box, is in neither range.
    EXPECT_GT(fitted.Ink(0, 40, 144, 72), 0);
    EXPECT_EQ(fitted.Ink(0, 73, 216, 216), 0);
    // The stored run and the written one keep size 24.
    EXPECT_EQ(text->styledText.m_runs[0].m_font.Size, 24);
    EXPECT_NE(WritePage().find(L"<Size>" + S(L"IDSX_SPACE") + L"24"), cppstring::npos);
}

TEST_F(PageTextTest, FittingScalesEveryRunByOneFactorAndNeverEnlarges)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(0.0, 0.0, 2.0, 1.0));
    GraphImage image(216, 216);
    // The area the text has to fit in, taken from the box. The texts below are local ones, so the
    // box's own text plays no part in the results.
    const GRealRect rect = text->GetTextDisplayRect();

    GStyledText tall;
    tall.m_text = L"Small words here and BIG WORDS THERE to wrap over many lines";
    tall.m_runs = {GStyleRun(0, 20, TextFont(12)), GStyleRun(20, 61, TextFont(24))};
    // Changes the sizes in the text it is given, so a caller that has to keep the stored sizes
    // passes a copy.
    MakeAllTextVisible(text, &tall, &image.context, rect);
    const int32_t small = tall.m_runs[0].m_font.Size;
    EXPECT_LT(small, 12);
    // 1 is the smallest size that fitting goes down to.
    EXPECT_GE(small, 1);
    // Both runs scale by small / 12.
    EXPECT_EQ(tall.m_runs[1].m_font.Size, 2 * small);
    {
        // Measures the text again at the sizes found: the laid-out height must not exceed that of
        // the rectangle.
        GXStTextPen pen(&image.context, text->GetFontSpec());
        EXPECT_LE(pen.OSGetStyledTextExtent(tall, rect).y, rect.GetHeight());
    }
    // A run at size 1 stays there while the others shrink.
    GStyledText withTiny = tall;
    withTiny.m_runs = {GStyleRun(0, 20, TextFont(1)), GStyleRun(20, 61, TextFont(24))};
    // The first run cannot go below 1, so the second has to give up all the height that is needed.
    MakeAllTextVisible(text, &withTiny, &image.context, rect);
    EXPECT_EQ(withTiny.m_runs[0].m_font.Size, 1);
    EXPECT_LT(withTiny.m_runs[1].m_font.Size, 24);

    GStyledText fits;
    // This text already fits at size 10. There is plenty of room for a larger one, and the size
    // must still stay as it is.
    fits.SetTextAndFont(L"Hi", TextFont(10));
    MakeAllTextVisible(text, &fits, &image.context, rect);
    EXPECT_EQ(fits.m_runs[0].m_font.Size, 10);

    // A stored size of 0 ends too.
    GStyledText zero;
    zero.m_text = L"zero sized text that does not fit into the box at all, however it is laid out";
    zero.m_runs = {GStyleRun(0, 10, TextFont(0)), GStyleRun(10, 79, TextFont(40))};
    MakeAllTextVisible(text, &zero, &image.context, rect);
    // Asks merely that the call returns and does not enlarge the second run; the table of the next
    // test fixes the size drawn for the same text.
    EXPECT_LE(zero.m_runs[1].m_font.Size, 40);
}

TEST_F(PageTextTest, FittedTextsAreDrawnAtTheSizesTheyHaveAlwaysHad)
{
    // The phrase has 15 characters, so forty of them make 600, which the run ends 200, 400 and 600
    // divide into three equal parts.
    cppstring phrase;
    for (int i = 0; i < 40; ++i)
        phrase += L"velocity rises ";
    const cppstring lines = L"Line one\nLine two\nLine three\nLine four\nLine five";
    // Each run: its end and stored size, then the size it is drawn at.
    struct Run
    {
        uint32_t end;
        int32_t stored;
        int32_t drawn;
    };
    struct Case
    {
        cppstring text;
        std::vector<Run> runs;
        GRealRect bounds;
    };
    // The sizes within a case shrink together but are whole numbers, so the ratio holds only
    // roughly: 12 and 24 become 4 and 8, while 24 and 30 become 6 and 7. The drawn sizes depend on
    // the metrics of the fonts in use; another font could need other numbers.
    const Case cases[] = {
        {L"One two three four five six seven eight nine ten", {{48, 24, 11}}, GRealRect(0, 0, 2, 1)},
        {L"Small words here and BIG WORDS THERE to wrap over many lines", {{20, 12, 4}, {61, 24, 8}},
         GRealRect(0, 0, 2, 1)},
        {L"Small words here and BIG WORDS THERE to wrap over many lines", {{20, 1, 1}, {61, 24, 12}},
         GRealRect(0, 0, 2, 1)},
        {L"zero sized text that does not fit into the box at all, however it is laid out", {{10, 0, 0}, {79, 40, 9}},
         GRealRect(0, 0, 2, 1)},
        {L"Hi", {{2, 10, 10}}, GRealRect(0, 0, 2, 1)},
        {phrase, {{200, 24, 6}, {400, 24, 6}, {600, 30, 7}}, GRealRect(0, 0, 2.8, 2.8)},
        {lines, {{uint32_t(lines.size()), 18, 7}}, GRealRect(0, 0, 1.5, 1)},
        {cppstring(60, L'w'), {{60, 36, 5}}, GRealRect(0, 0, 1, 1)},
        {L"Tall text at a large size in a narrow box", {{41, 72, 12}}, GRealRect(0, 0, 0.8, 2.5)},
    };
    for (const Case& c : cases)
    {
        // Two boxes with equal bounds and text: one holds the stored sizes and is fitted, the
        // other holds the expected sizes and is drawn without fitting. If fitting arrives at the
        // expected sizes, the two images are the same.
        auto* fitted = Make<GUITextEdit>(kStdTypePageText, c.bounds);
        auto* expected = Make<GUITextEdit>(kStdTypePageText, c.bounds);
        expected->SetMakeAllTextVisible(false);
        fitted->styledText.m_text = expected->styledText.m_text = c.text;
        // Make leaves each box with the run of its default text, which has to go before the runs
        // of the case are added.
        fitted->styledText.m_runs.clear();
        expected->styledText.m_runs.clear();
        // The table lists run ends only; each run starts where the one before ended. Ends 200, 400
        // and 600 give (0, 200), (200, 400) and (400, 600).
        uint32_t start = 0;
        for (const Run& run : c.runs)
        {
            fitted->styledText.m_runs.push_back(GStyleRun(start, run.end, TextFont(run.stored)));
            expected->styledText.m_runs.push_back(GStyleRun(start, run.end, TextFont(run.drawn)));
            start = run.end;
        }
        GraphImage drawn(216, 216);
        fitted->XDraw(&drawn.context);
        GraphImage wanted(216, 216);
        expected->XDraw(&wanted.context);
        // Counts the pixels that differ and does not stop at the first, so a failure shows how far
        // apart the images are.
        int differing = 0;
        for (int y = 0; y < 216; ++y)
            for (int x = 0; x < 216; ++x)
                differing += drawn.RGB(x, y) != wanted.RGB(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << ConvertWideToUTF8(c.text);
        // Two empty images would agree as well, so the drawn one must have ink.
        EXPECT_GT(drawn.Ink(), 0) << ConvertWideToUTF8(c.text);

        // Drawn again unchanged, nothing is laid out.
        const uint64_t layouts = GXStTextPen::GetStyledLayoutCount();
        // Invalidating an object whose text and box have not changed must not throw away the
        // layout already worked out. The repeat goes to a new image, so that layout must also
        // serve a context other than the first.
        fitted->XInvalidate();
        GraphImage again(216, 216);
        fitted->XDraw(&again.context);
        EXPECT_EQ(GXStTextPen::GetStyledLayoutCount(), layouts) << ConvertWideToUTF8(c.text);
        // Each case takes its two boxes off the page again, so they do not pile up from case to
        // case.
        Page()->DeleteChildByID(fitted->GetID());
        Page()->DeleteChildByID(expected->GetID());
    }
}

TEST_F(PageTextTest, TheBackgroundIsPaintedUnlessTransparent)
{
    auto* text = Make<GUITextEdit>(kStdTypePageText, GRealRect(0.5, 0.5, 2.0, 2.0));
    // With an empty text no glyph can cover the pixel sampled in the middle of the box.
    text->styledText.SetTextAndFont(L"", text->GetFontSpec());
    SGUITextDlgOptions options = text->GetSGUITextDlgOptions();
    options.backgroundColor = kPink;
    options.backgroundTransparent = false;
    text->SetSGUITextDlgOptions(options);
    GraphImage opaque(216, 216);
    text->XDraw(&opaque.context);
    // The box runs from pixel 36 to 144 both ways, so (90, 90) is its centre and (20, 20) lies
    // outside, where the image must stay white.
    EXPECT_EQ(opaque.RGB(90, 90), RGBOf(kPink));
    EXPECT_EQ(opaque.RGB(20, 20), 0xFFFFFFu);

    // The record still holds the pink, so the transparent flag alone has to keep it from being
    // painted.
    options.backgroundTransparent = true;
    text->SetSGUITextDlgOptions(options);
    text->XInvalidate();
    GraphImage clear(216, 216);
    // On a green ground an untouched pixel differs from one painted white or pink.
    PaintImage(clear, kGreen);
    text->XDraw(&clear.context);
    EXPECT_EQ(clear.RGB(90, 90), RGBOf(kGreen));
}

// --- Ovals and rectangles -----------------------------------------------------------------

TEST_F(PageTextTest, ANewShapeHasAThickBlackEdgeAndATransparentWhiteInterior)
{
    auto* oval = Make<GUIOval>(kStdTypePageOval, GRealRect(0.5, 0.5, 2.5, 2.0));
    auto* rect = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.5, 0.5, 2.5, 2.0));
    // Both kinds hand out the same record type, so one loop checks the defaults they share;
    // isRectangle, checked after it, tells them apart.
    for (const SGUIOvalAndRectDlgOptions& o : {oval->GetSGUIOvalDlgOptions(), rect->GetSGUIRectDlgOptions()})
    {
        EXPECT_EQ(o.thickness, 3u);
        EXPECT_EQ(RGBOf(o.edgeColour), 0x000000u);
        EXPECT_EQ(RGBOf(o.contentColour), 0xFFFFFFu);
        EXPECT_TRUE(o.contentTransparent);
    }
    EXPECT_FALSE(oval->GetSGUIOvalDlgOptions().isRectangle);
    EXPECT_TRUE(rect->GetSGUIRectDlgOptions().isRectangle);
    EXPECT_TRUE(oval->IsTransparent());
    EXPECT_TRUE(rect->IsTransparent());
    EXPECT_EQ(oval->GetRMBMenuName(), S(L"IDSX_RMB_OVAL"));
    EXPECT_EQ(rect->GetRMBMenuName(), S(L"IDSX_RMB_RECTANGLE"));

    // An opaque interior makes the rectangle opaque, never the oval.
    SGUIOvalAndRectDlgOptions opaque = rect->GetSGUIRectDlgOptions();
    // One record, taken from the rectangle, is applied to both shapes.
    opaque.contentTransparent = false;
    rect->SetSGUIRectDlgOptions(opaque);
    oval->SetSGUIOvalDlgOptions(opaque);
    EXPECT_FALSE(rect->IsTransparent());
    // An oval does not cover the corners of its bounds, so it goes on reporting itself
    // transparent. IsBackgroundTransparent follows the interior setting and is false now.
    EXPECT_TRUE(oval->IsTransparent());
    EXPECT_FALSE(oval->IsBackgroundTransparent());
}

TEST_F(PageTextTest, ShapesDrawTheirEdgeAndInteriorAsSet)
{
    struct Case
    {
        bool oval;
        bool transparent;
        uint32_t thickness;
    };
    // Each kind is drawn once with a transparent and once with an opaque interior. The last case
    // has thickness 0, which still draws a thin edge.
    for (const Case& c : {Case{false, true, 3}, Case{false, false, 6}, Case{true, true, 3}, Case{true, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << "oval " << c.oval << " transparent " << c.transparent << " thickness "
                                        << c.thickness);
        // The two pointer types have no common type of their own, so one is cast to the base class
        // and the other converts to it.
        GUIObject* shape = c.oval ? static_cast<GUIObject*>(Make<GUIOval>(kStdTypePageOval, GRealRect(1, 1, 3, 2)))
                                  : Make<GUIRect>(kStdTypePageRectangle, GRealRect(1, 1, 3, 2));
        // The record starts from the rectangle's defaults for the oval too; the fields that decide
        // the drawing are then set explicitly.
        SGUIOvalAndRectDlgOptions o = GUIRect::GetDefaultSGUIRectDlgOptions();
        o.thickness = c.thickness;
        o.edgeColour = kBlue;
        o.contentColour = kPink;
        o.contentTransparent = c.transparent;
        if (c.oval)
            static_cast<GUIOval*>(shape)->SetSGUIOvalDlgOptions(o);
        else
            static_cast<GUIRect*>(shape)->SetSGUIRectDlgOptions(o);
        shape->XInvalidate();
        GraphImage image(288, 216);
        // The green ground shows through a transparent interior and differs from both the blue
        // edge and the pink interior.
        PaintImage(image, kGreen);
        shape->XDraw(&image.context);
        // The content area is converted to page coordinates first; multiplying by 72 then gives
        // pixels of the image.
        const GRealRect content = shape->RectToPage(shape->GetContentAreaRect());
        const int cx = int((content.left + content.right) / 2.0 * 72.0);
        const int cy = int((content.top + content.bottom) / 2.0 * 72.0);
        EXPECT_EQ(image.RGB(cx, cy), c.transparent ? RGBOf(kGreen) : RGBOf(kPink));
        // The edge on the left side, at mid height.
        const int left = int(content.left * 72.0);
        // Columns not of the background or the interior: the edge, about
        // thickness points wide (one pixel for 0) at 72 pixels an inch.
        int edgeColumns = 0;
        // Looks at the sixteen columns around the left side. A pixel that blends the edge with its
        // surroundings is neither pure green nor pure pink, so it counts as edge as well.
        for (int x = left - 8; x < left + 8; ++x)
            edgeColumns += image.RGB(x, cy) != RGBOf(kGreen) && image.RGB(x, cy) != RGBOf(kPink) ? 1 : 0;
        // The bounds leave room for blended columns: thickness 6 allows 5 to 8, thickness 3 allows
        // 2 to 5, and 0, treated as 1, allows 0 to 3. The lower bound for 0 would accept a missing
        // edge, which is why the check after these asks for at least one edge pixel.
        EXPECT_GE(edgeColumns, int(std::max(c.thickness, 1u)) - 1);
        EXPECT_LE(edgeColumns, int(std::max(c.thickness, 1u)) + 2);
        // Searches a narrower band, three columns either side of the left edge, and returns at the
        // first pixel that is neither ground nor interior.
        const bool edgeSeen = [&] {
            for (int x = left - 3; x < left + 4; ++x)
                if (image.RGB(x, cy) != RGBOf(kGreen) && image.RGB(x, cy) != RGBOf(kPink))
                    return true;
            return false;
        }();
        EXPECT_TRUE(edgeSeen);
        // The oval leaves its corners unpainted; the rectangle paints them.
        const int cornerX = int(content.left * 72.0) + 1;
        // The sample lies one pixel inside the corner. The rectangle covers it with its edge even
        // when the interior is transparent, while the oval's curve passes well clear of it.
        const int cornerY = int(content.top * 72.0) + 1;
        if (c.oval)
            EXPECT_EQ(image.RGB(cornerX, cornerY), RGBOf(kGreen));
        else
            EXPECT_NE(image.RGB(cornerX, cornerY), RGBOf(kGreen));
        // The shape is not used after this, and the next case starts with an empty page.
        Page()->DeleteAllChildren();
    }
}

TEST_F(PageTextTest, ShapesGoThroughTheDocumentStreamWithTheirOwnValueTexts)
{
    auto* oval = Make<GUIOval>(kStdTypePageOval, GRealRect(0.5, 0.5, 2.5, 2.0));
    auto* rect = Make<GUIRect>(kStdTypePageRectangle, GRealRect(3.0, 0.5, 5.0, 2.0));
    SGUIOvalAndRectDlgOptions o = oval->GetSGUIOvalDlgOptions();
    o.thickness = 5;
    o.edgeColour = kBlue;
    o.contentColour = kPink;
    o.contentTransparent = false;
    oval->SetSGUIOvalDlgOptions(o);
    // The rectangle gets the same record with just the thickness changed, so one page holds both a
    // non-zero and a zero thickness.
    o.thickness = 0;
    rect->SetSGUIRectDlgOptions(o);
    const cppstring written = WritePage();
    // The two values are written in different forms: 5 is followed by the text of IDSX_SPACE, and
    // 0 stands between two blanks. Reading has to accept both.
    EXPECT_NE(written.find(L"<EdgeThickness>5" + S(L"IDSX_SPACE") + L"</EdgeThickness>"), cppstring::npos) << written;
    EXPECT_NE(written.find(L"<EdgeThickness> 0 </EdgeThickness>"), cppstring::npos) << written;
    EXPECT_NE(written.find(L"<ContentTransparent> 0 </ContentTransparent>"), cppstring::npos) << written;

    GPage* page = ReadPage(written);
    const auto ovals = ObjectsOf<GUIOval>(page);
    const auto rects = ObjectsOf<GUIRect>(page);
    ASSERT_EQ(ovals.size(), 1u);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(ovals[0]->thickness, 5u);
    EXPECT_EQ(rects[0]->thickness, 0u);
    // Colours and interior were set alike on both shapes, so one loop checks that they came back
    // on each.
    for (const SGUIOvalAndRectDlgOptions& r : {ovals[0]->GetSGUIOvalDlgOptions(), rects[0]->GetSGUIRectDlgOptions()})
    {
        EXPECT_EQ(RGBOf(r.edgeColour), RGBOf(kBlue));
        EXPECT_EQ(RGBOf(r.contentColour), RGBOf(kPink));
        EXPECT_FALSE(r.contentTransparent);
    }
}

TEST_F(PageTextTest, ShapeTagsReadAsLaidDownAndMissingTagsKeepTheDefaults)
{
    // The shape keeps its defaults, thickness 3 and a transparent interior, so the written page
    // holds the value 1 that the cases replace.
    Make<GUIRect>(kStdTypePageRectangle, GRealRect(3.0, 0.5, 5.0, 2.0));
    const cppstring written = WritePage();
    const cppstring tag = L"<ContentTransparent> 1 </ContentTransparent>";
    ASSERT_NE(written.find(tag), cppstring::npos) << written;
    struct Case
    {
        const wchar_t* replacement;
        bool transparent;
        uint32_t thickness;
    };
    // A tag that is present counts even if its value is odd: " 2 " gives an opaque interior and
    // "thick" gives thickness 0, neither of them the default. Only the third case, where the tag
    // is gone altogether, leaves the default of true standing.
    const Case cases[] = {
        {L"<ContentTransparent>1</ContentTransparent>", true, 3},
        {L"<ContentTransparent> 2 </ContentTransparent>", false, 3},
        {L"", true, 3},
        {L"<ContentTransparent> 1 </ContentTransparent><EdgeThickness>thick</EdgeThickness>", true, 0},
    };
    for (const Case& c : cases)
    {
        cppstring changed = written;
        // The writer's own EdgeThickness comes earlier: take it out for the last case.
        if (cppstring(c.replacement).find(L"EdgeThickness") != cppstring::npos)
        {
            const size_t from = changed.find(L"<EdgeThickness>");
            // 16 is the length of "</EdgeThickness>", so the whole element goes, closing tag
            // included.
            changed.erase(from, changed.find(L"</EdgeThickness>") + 16 - from);
        }
        // The position is looked up here, after the erase, because taking out an earlier element
        // moves everything behind it.
        changed.replace(changed.find(tag), tag.size(), c.replacement);
        const auto rects = ObjectsOf<GUIRect>(ReadPage(changed));
        ASSERT_EQ(rects.size(), 1u) << c.replacement;
        EXPECT_EQ(rects[0]->contentTransparent, c.transparent) << c.replacement;
        EXPECT_EQ(rects[0]->thickness, c.thickness) << c.replacement;
    }
}

TEST_F(PageTextTest, ARecordAppliesOnlyItsFlaggedValuesAndANewShapeCopiesTheLastOne)
{
    auto* first = Make<GUIOval>(kStdTypePageOval, GRealRect(0.5, 0.5, 2.5, 2.0));
    SGUIOvalAndRectDlgOptions o = first->GetSGUIOvalDlgOptions();
    // This flag governs both the colour and the transparency of the interior, so the pink and the
    // opaque setting below must have no effect. In the same way the thickness of 9 is ignored and
    // 3 stays. The edge colour is still flagged and does change.
    o.applyContent = false;
    o.applyThickness = false;
    o.thickness = 9;
    o.contentTransparent = false;
    o.contentColour = kPink;
    o.edgeColour = kGreen;
    first->SetSGUIOvalDlgOptions(o);
    EXPECT_EQ(first->thickness, 3u);
    EXPECT_TRUE(first->contentTransparent);
    EXPECT_EQ(RGBOf(first->contentColour), 0xFFFFFFu);
    EXPECT_EQ(RGBOf(first->edgeColour), RGBOf(kGreen));

    auto* second = Make<GUIOval>(kStdTypePageOval, GRealRect(3.0, 0.5, 5.0, 2.0));
    // The new shape takes over the edge colour that was last applied to the first one.
    second->ApplyMostRecentlyCreatedSettings();
    EXPECT_EQ(RGBOf(second->edgeColour), RGBOf(kGreen));
}

namespace
{
// The whole text laid out by pango at once and drawn line by line from the
// top of the layout rectangle, clipped: what the pen drew before it laid out
// only the lines that can show.
void DrawWholeLayout(GraphImage& image, const GStyledText& text, const GRealRect& layoutRect,
                     const GRealRect& clipRect)
{
    GXDrawingContext* context = &image.context;
    // The text must have at least one run; at() throws if it has none.
    GXStTextPen pen(context, text.m_runs.at(0).m_font);
    // The clip object lives until the function returns, so it is in force for every line drawn
    // below.
    GXStClip clip(context, clipRect, 0);
    cairo_t* cairo = context->GetCairo();
    const GXDeviceRect d = context->LogicalToDeviceRect(layoutRect);
    // Pango takes UTF-8 and a length in bytes, which exceeds the number of characters as soon as
    // the text leaves ASCII.
    const std::string utf8 = ConvertWideToUTF8(text.m_text);
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    // Pango measures in 1024ths of a device unit, so a width of 200 is passed as 204800. Lines
    // wrap at this width.
    pango_layout_set_width(layout, int(d.width * 1024.0f));
    GXStTextPen::ApplyStyleRunAttributes(layout, text);
    // Taken after text, width and attributes are set, because a later change to the layout would
    // make the iterator invalid.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double baseline = d.y + pango_layout_iter_get_baseline(iter) / 1024.0;
    bool first = true;
    do
    {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        // The first baseline comes from the iterator; each later one moves down by the logical
        // height of its own line. Heights of 14, 14 and 28 put the baselines at b, b + 14 and b +
        // 42. With mixed sizes this can differ from the baselines pango itself would give.
        if (!first)
            baseline += logical.height / 1024.0;
        first = false;
        cairo_move_to(cairo, d.x, baseline);
        // Pango puts the line's left end and baseline at cairo's current point, so the move has to
        // come before each line.
        pango_cairo_show_layout_line(cairo, line);
    } while (pango_layout_iter_next_line(iter));
    // The iterator and the layout are both owned here and have to be released; the iterator goes
    // first, as it refers to the layout.
    pango_layout_iter_free(iter);
    g_object_unref(layout);
}

// The height of the whole text laid out at once.
double WholeLayoutHeight(GraphImage& image, const GStyledText& text, const GRealRect& rect)
{
    // The rectangle gives the width to wrap at. The height returned can exceed the rectangle's,
    // which the test below relies on to see that a size is too large.
    GXStTextPen pen(&image.context, text.m_runs.at(0).m_font);
    return pen.OSGetStyledTextExtent(text, rect).y;
}

bool SamePixels(cairo_surface_t* a, cairo_surface_t* b)
{
    // Cairo may still hold back drawing, so both surfaces are flushed before their memory is read.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    // The size is taken from the first surface alone, so both must have the same dimensions and
    // format. The stride counts any padding at the end of a row, which is compared too.
    const size_t bytes = size_t(cairo_image_surface_get_stride(a)) * size_t(cairo_image_surface_get_height(a));
    return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), bytes) == 0;
}
}   // namespace

// A long text, with or without breaks, far more than its box shows: the box
// shrinks it to the size a layout of the whole text gives, and the pen,
// which lays out only the lines that can show, draws the same pixels as the
// whole text laid out and drawn.
TEST_F(PageTextTest, ALongTextIsFittedAndDrawnAsItsWholeLayoutWouldBe)
{
    // The phrase has 25 characters, so the loop ends at exactly 40000.
    cppstring prose;
    while (prose.size() < 40000)
        prose += L"velocity rises and falls ";
    // The running number makes each line different, so drawing the wrong line of the record would
    // change pixels.
    cppstring lines;
    for (int i = 0; lines.size() < 30000; ++i)
        lines += L"line " + std::to_wstring(i) + L" of the record\n";
    const struct
    {
        const char* name;
        cppstring text;
        int32_t size;
        bool twoRuns;
    } cases[] = {
        {"unbroken", cppstring(60000, L'x'), 24, false},
        {"prose", prose, 24, false},
        {"lines in two runs", lines, 10, true},
        {"unbroken and short enough to fit", cppstring(3000, L'm'), 24, false},
    };
    // The box supplies the rectangles and the fitting; each text is a local one, so the same box
    // serves all cases.
    auto* box = Make<GUITextEdit>(kStdTypePageText, GRealRect(0.5, 0.5, 3.5, 2.5));
    for (const auto& c : cases)
    {
        GraphImage drawn(288, 216);
        GraphImage whole(288, 216);
        // The display rectangle sets the wrapping and the height to fit; the content rectangle is
        // what the drawing is clipped to.
        const GRealRect display = box->GetTextDisplayRect();
        const GRealRect content = box->GetContentAreaRect();
        GStyledText text;
        text.SetTextAndFont(c.text, TextFont(c.size));
        if (c.twoRuns)
        {
            GFontSpec bold = TextFont(c.size * 2, kBlue);
            bold.Styles[kFontStyleBold] = true;
            // The second run is bold, blue and twice the size, and begins inside the text, which
            // has at least 30000 characters. Lines before and after offset 5000 therefore differ
            // in height.
            text.m_runs = {GStyleRun(0, 5000, TextFont(c.size)), GStyleRun(5000, uint32_t(c.text.size()), bold)};
        }
        MakeAllTextVisible(box, &text, &drawn.context, display);

        // The size found is the largest whose whole layout fits, or 1.
        const int32_t size = text.m_runs[0].m_font.Size;
        const double height = display.GetHeight();
        // With one run, trying size + 1 tests the very next step. With two runs of different sizes
        // one step of the first does not describe the whole text, so that case is checked by its
        // pixels alone.
        if (!c.twoRuns)
        {
            EXPECT_TRUE(size == 1 || WholeLayoutHeight(drawn, text, display) <= height) << c.name << " " << size;
            GStyledText larger = text;
            larger.m_runs[0].m_font.Size = size + 1;
            // If 5 is found, the text must fit at 5 and be too tall at 6. A text that kept its
            // stored size is left out, since fitting does not enlarge and a larger size might fit
            // as well.
            if (size < c.size)
            {
                EXPECT_GT(WholeLayoutHeight(drawn, larger, display), height) << c.name << " " << size;
            }
        }

        {
            GXStTextPen pen(&drawn.context, text.m_runs[0].m_font);
            // Receives the same layout and clip rectangles as DrawWholeLayout, so any difference
            // comes from the choice and placing of the lines.
            pen.OSDrawStyledTextInRect(text, display, content);
        }
        DrawWholeLayout(whole, text, display, content);
        // Rules out a match between two images that are blank or nearly so.
        EXPECT_GT(drawn.Ink(), 100) << c.name;
        EXPECT_TRUE(SamePixels(cairo_get_target(drawn.context.GetCairo()), cairo_get_target(whole.context.GetCairo())))
            << c.name << " at size " << size;
    }
}
