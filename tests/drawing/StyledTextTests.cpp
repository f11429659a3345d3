/*
 * Follows styled text through three stages: the runs held by GStyledText, the Pango attributes
 * made from them, and the pixels and extents that GXStTextPen produces. Runs count characters
 * while Pango counts UTF-8 bytes, so several texts contain characters of two and three bytes to
 * expose a mix-up. The drawing tests find each run by its ink colour or compare whole ink boxes.
 * InkOf and BoxWhere look at the entire canvas, so a test that draws again on the same canvas has
 * to clear it first.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/drawing/GDrawing.h"
#include "core/resources/GFontSpec.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
// Starts from the default font, so fields that a test does not set keep the same values in every
// font built here.
GFontSpec StyledFont(int32_t size, const GColor& color = MakeColor(0, 0, 0))
{
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = size;
    font.Color = color;
    return font;
}

// Stores the runs exactly as given, without joining or checking them, so that tests can build
// gaps, short runs and other irregular lists.
GStyledText Styled(const cppstring& text, const std::vector<GStyleRun>& runs)
{
    GStyledText styled;
    styled.m_text = text;
    styled.m_runs = runs;
    return styled;
}

// Goes through SetTextAndFont and therefore yields a single run over the whole text, unlike
// Styled.
GStyledText Plain(const cppstring& text, const GFontSpec& font)
{
    GStyledText styled;
    styled.SetTextAndFont(text, font);
    return styled;
}


// The limits accept only strongly coloured pixels. A half-covered red pixel on white has green and
// blue near 128 and is left out, so these boxes can be slightly tighter than the one from InkOf.
bool IsRedInk(const Pixel& p) { return p.r > 150 && p.g < 110 && p.b < 110; }
bool IsBlueInk(const Pixel& p) { return p.b > 150 && p.r < 110 && p.g < 110; }

// Box of the pixels that pass the test.
template <typename Test>
InkBox BoxWhere(ImageCanvas& canvas, Test test)
{
    // Starts inside out, as a box that any match will correct. Without a match, left stays at 1 <<
    // 20 and right at -1, so callers must check right before they compare positions.
    InkBox box{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (test(canvas.At(x, y)))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The first rectangle is for layout and sets width and justification; the second is the clip and
// is as large as the 400 by 160 canvases, so it cuts nothing off.
const GRealRect kWideRect = PxRect(10, 10, 390, 110);
const GRealRect kWholeCanvas = PxRect(0, 0, 400, 160);

// Draws and returns the box of all ink on the canvas, including what earlier calls left there. The
// pen's own 12-point font should not show, because the texts passed in carry runs.
InkBox DrawStyled(ImageCanvas& canvas, const GStyledText& text, const GRealRect& rect = kWideRect)
{
    GXStTextPen pen(canvas.DC(), StyledFont(12));
    pen.OSDrawStyledTextInRect(text, rect, kWholeCanvas);
    return InkOf(canvas);
}
}

// --- The styled text itself ------------------------------------------------

TEST(StyledText, SetTextAndFontLeavesOneRunOverTheWholeText)
{
    GFontSpec font = StyledFont(18, kRed);
    // An empty name is replaced by the default font's name, while size and colour are kept. Even
    // an empty text gets one run, from 0 to 0, so the font is not lost.
    font.Name = L"";
    const GStyledText empty = Plain(L"", font);
    ASSERT_EQ(empty.m_runs.size(), 1u);
    EXPECT_EQ(empty.m_runs[0].m_start, 0u);
    EXPECT_EQ(empty.m_runs[0].m_end, 0u);
    EXPECT_EQ(empty.m_runs[0].m_font.Name, GetDefaultFontSpec(false).Name);   // the default font's name
    EXPECT_EQ(empty.m_runs[0].m_font.Size, 18);
    EXPECT_EQ(empty.m_runs[0].m_font.Color.red, 0xFFFF);

    // Two runs are in place beforehand to show that the call replaces the list: one run is left,
    // and it ends at 11, the length of the new text.
    GStyledText text = Styled(L"old", {GStyleRun(0, 1, font), GStyleRun(1, 3, font)});
    text.SetTextAndFont(L"hello world", StyledFont(9));
    ASSERT_EQ(text.m_runs.size(), 1u);
    EXPECT_EQ(text.m_runs[0].m_end, 11u);
    EXPECT_EQ(text.m_runs[0].m_font.Size, 9);
    EXPECT_TRUE(text.m_runs[0].WriteOn);
}

TEST(StyledText, EqualityComparesTextAndEveryRun)
{
    const GStyledText a = Styled(L"abcdef", {GStyleRun(0, 3, StyledFont(12)), GStyleRun(3, 6, StyledFont(12, kRed))});
    // Each step starts again from a copy of a and changes one thing, so a failed check points to
    // the part that was not compared: a colour channel, the number of runs, the text or a run's
    // end.
    GStyledText b = a;
    EXPECT_TRUE(a == b);
    b.m_runs[1].m_font.Color.blue = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_runs.pop_back();
    EXPECT_FALSE(a == b);
    b = a;
    b.m_text = L"abcdeg";
    EXPECT_FALSE(a == b);
    b = a;
    b.m_runs[0].m_end = 2;
    EXPECT_FALSE(a == b);
}

TEST(StyledText, LastRunStretchesToTheTextEnd)
{
    GStyledText text = Styled(L"twelve chars", {GStyleRun(0, 3, StyledFont(12)), GStyleRun(3, 7, StyledFont(12))});
    // The end only ever grows: 7 is raised to the text length 12, but 15, already past the end, is
    // kept. Earlier runs are not touched.
    text.ExtendLastRunToTextEnd();
    EXPECT_EQ(text.m_runs[1].m_end, 12u);
    EXPECT_EQ(text.m_runs[0].m_end, 3u);
    text.m_runs[1].m_end = 15;
    text.ExtendLastRunToTextEnd();
    EXPECT_EQ(text.m_runs[1].m_end, 15u);
    GStyledText none;
    none.m_text = L"abc";
    // With no runs there is nothing to stretch, and none is created.
    none.ExtendLastRunToTextEnd();
    EXPECT_TRUE(none.m_runs.empty());
}

// The first run that contains the offset wins, with its end exclusive; the last run is the answer
// when none does.
TEST(StyledText, RunIndexAtOffsetFallsBackToTheLastRun)
{
    struct Case
    {
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        uint32_t offset;
        size_t index;
    };
    // Offset 3 lies in {3, 9} and not in {0, 3}. Offsets 20 and 4 lie in no run and give the last
    // one. The reversed run {5, 2} holds nothing, so offset 3 falls to the second run. Where {0,
    // 9} and {2, 4} overlap, the earlier one is taken.
    const Case cases[] = {
        {{{0, 3}, {3, 9}}, 0, 0}, {{{0, 3}, {3, 9}}, 3, 1}, {{{0, 3}, {3, 9}}, 20, 1},
        {{{0, 3}, {5, 9}}, 4, 1}, {{{5, 2}, {0, 9}}, 3, 1},  {{{0, 9}, {2, 4}}, 3, 0},
    };
    for (const Case& c : cases)
    {
        GStyledText text;
        text.m_text = L"0123456789";
        for (const auto& run : c.runs)
            text.m_runs.emplace_back(run.first, run.second, StyledFont(12));
        EXPECT_EQ(text.GetRunIndexAtOffset(c.offset), c.index) << c.offset;
    }
}

// --- Runs as Pango attributes ----------------------------------------------

namespace
{
// The values found on one byte range. A field left at -1, or an empty family, means that no such
// attribute was there; count also includes attribute types that have no field here.
struct AttributeSet
{
    std::string family;
    int size = -1;
    int weight = -1;
    int style = -1;
    int underline = -1;
    int strikethrough = -1;
    int red = -1, green = -1, blue = -1;
    int count = 0;
};

// The attributes that cover exactly [start, end).
AttributeSet AttributesOver(PangoLayout* layout, guint start, guint end)
{
    // Attributes that merely overlap the range are ignored, so a run whose ends were converted
    // wrongly shows up as a count of 0.
    AttributeSet set;
    // Pango returns copies in a new list. The caller owns both, hence the destroy for each item,
    // matching or not, and the free of the list at the end.
    GSList* list = pango_attr_list_get_attributes(pango_layout_get_attributes(layout));
    for (GSList* item = list; item != nullptr; item = item->next)
    {
        PangoAttribute* a = static_cast<PangoAttribute*>(item->data);
        if (a->start_index == start && a->end_index == end)
        {
            ++set.count;
            switch (a->klass->type)
            {
            case PANGO_ATTR_FAMILY:
                // The string is copied here, before the attribute that owns it is destroyed.
                set.family = reinterpret_cast<PangoAttrString*>(a)->value;
                break;
            case PANGO_ATTR_SIZE:
                set.size = reinterpret_cast<PangoAttrSize*>(a)->size;
                break;
            case PANGO_ATTR_WEIGHT:
                set.weight = reinterpret_cast<PangoAttrInt*>(a)->value;
                break;
            case PANGO_ATTR_STYLE:
                set.style = reinterpret_cast<PangoAttrInt*>(a)->value;
                break;
            case PANGO_ATTR_UNDERLINE:
                set.underline = reinterpret_cast<PangoAttrInt*>(a)->value;
                break;
            case PANGO_ATTR_STRIKETHROUGH:
                set.strikethrough = reinterpret_cast<PangoAttrInt*>(a)->value;
                break;
            case PANGO_ATTR_FOREGROUND:
            {
                const PangoColor& c = reinterpret_cast<PangoAttrColor*>(a)->color;
                set.red = c.red;
                set.green = c.green;
                set.blue = c.blue;
                break;
            }
            default:
                break;
            }
        }
        pango_attribute_destroy(a);
    }
    g_slist_free(list);
    return set;
}

// Builds a layout the way the tests need it, with text first and attributes second. The caller
// owns the result and must release it with g_object_unref.
PangoLayout* LayoutOf(ImageCanvas& canvas, const GStyledText& text)
{
    PangoLayout* layout = pango_cairo_create_layout(canvas.Cairo());
    const std::string utf8 = ConvertWideToUTF8(text.m_text);
    // The length is in bytes of UTF-8, the same unit as the attribute ranges.
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    GXStTextPen::ApplyStyleRunAttributes(layout, text);
    return layout;
}
}

TEST(StyleRunAttributes, EachRunBecomesSevenAttributesOverItsBytes)
{
    // "x² + H₂O": the superscript two takes two bytes, the subscript two three.
    const cppstring text = L"x\u00b2 + H\u2082O";
    GFontSpec a = StyledFont(10);
    a.Name = L"Alpha";
    a.Family = kFontFamilyMonospace;
    a.Styles[kFontStyleBold] = true;
    GFontSpec b = StyledFont(14, MakeColor(0xFFFF, 0x8000, 0));
    b.Name = L"Beta";
    b.Family = kFontFamilyNone;
    b.Styles[kFontStyleItalic] = true;
    b.Styles[kFontStyleUnderline] = true;
    GFontSpec c = StyledFont(9, MakeColor(0x1234, 0x5678, 0x9ABC, 0x1000));
    c.Name = L"Gamma";
    c.Family = kFontFamilySerif;
    c.Styles[kFontStyleStrikethrough] = true;
    c.Styles[kFontStyleExtra1] = true;   // not drawn
    // The runs hold 2, 3 and 3 characters. In bytes that is 1 + 2 = 3, then 3, then 1 + 3 + 1 = 5,
    // which gives the ranges 0 to 3, 3 to 6 and 6 to 11 used below.
    const GStyledText styled = Styled(text, {GStyleRun(0, 2, a), GStyleRun(2, 5, b), GStyleRun(5, 8, c)});

    ImageCanvas canvas(10, 10);
    PangoLayout* layout = LayoutOf(canvas, styled);
    // LayoutOf sets no wrap mode, so this value comes from ApplyStyleRunAttributes. It lets a word
    // that is too long break between characters.
    EXPECT_EQ(pango_layout_get_wrap(layout), PANGO_WRAP_WORD_CHAR);

    const AttributeSet first = AttributesOver(layout, 0, 3);
    // Seven are expected even for a plain style: family, size, weight, style, underline,
    // strikethrough and foreground are written for every run, also with their normal values.
    EXPECT_EQ(first.count, 7);
    EXPECT_EQ(first.family, "Alpha,Monospace");
    // Pango sizes are in units of 1/1024 point, so 10 points become 10240.
    EXPECT_EQ(first.size, 10 * 1024);
    EXPECT_EQ(first.weight, 700);
    EXPECT_EQ(first.style, 0);
    EXPECT_EQ(first.underline, 0);
    EXPECT_EQ(first.strikethrough, 0);
    EXPECT_EQ(first.red, 0);

    const AttributeSet second = AttributesOver(layout, 3, 6);
    EXPECT_EQ(second.count, 7);
    EXPECT_EQ(second.family, "Beta,Sans");
    EXPECT_EQ(second.size, 14 * 1024);
    EXPECT_EQ(second.weight, 400);
    // 2 is Pango's italic, 1 being oblique; the 400 above is the normal weight.
    EXPECT_EQ(second.style, 2);
    EXPECT_EQ(second.underline, 1);
    EXPECT_EQ(second.red, 0xFFFF);
    EXPECT_EQ(second.green, 0x8000);

    const AttributeSet third = AttributesOver(layout, 6, 11);
    // Still seven: the extra style flag adds no attribute.
    EXPECT_EQ(third.count, 7);
    EXPECT_EQ(third.family, "Gamma,Serif");
    EXPECT_EQ(third.strikethrough, 1);
    EXPECT_EQ(third.red, 0x1234);   // the channels unchanged, no alpha
    EXPECT_EQ(third.green, 0x5678);
    EXPECT_EQ(third.blue, 0x9ABC);
    g_object_unref(layout);
}

TEST(StyleRunAttributes, TheFamilyCodeChoosesTheFallbackFamily)
{
    // Codes 0 to 3 append a generic family after the font's name, which Pango tries next if the
    // name is not installed. Codes outside that range, such as 4 and -1, leave the name alone.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Name,Sans"}, {1, "Name,Monospace"}, {2, "Name,Serif"}, {3, "Name,Sans"}, {4, "Name"}, {-1, "Name"}};
    ImageCanvas canvas(10, 10);
    for (const auto& c : cases)
    {
        GFontSpec font = StyledFont(12);
        font.Name = L"Name";
        font.Family = c.first;
        PangoLayout* layout = LayoutOf(canvas, Styled(L"abc", {GStyleRun(0, 3, font)}));
        EXPECT_EQ(AttributesOver(layout, 0, 3).family, c.second) << c.first;
        g_object_unref(layout);
    }
}

// --- Drawing and measuring through Pango -----------------------------------

TEST(StyledTextPen, RunsDrawInTheirOwnColours)
{
    ImageCanvas canvas(400, 160);
    DrawStyled(canvas, Styled(L"Red Blue", {GStyleRun(0, 4, StyledFont(20, kRed)), GStyleRun(4, 8, StyledFont(20, kBlue))}));
    const InkBox red = BoxWhere(canvas, IsRedInk);
    const InkBox blue = BoxWhere(canvas, IsBlueInk);
    // Both boxes must be filled before they are compared: with no ink at all, -1 < 1 << 20 would
    // let the order check pass.
    ASSERT_GE(red.right, 0);
    ASSERT_GE(blue.right, 0);
    EXPECT_LT(red.right, blue.left);
    EXPECT_NEAR(red.left, 10, 3);   // left-justified at the rectangle's edge
}

TEST(StyledTextPen, SuperscriptAndSubscriptCharactersStayInTheirRuns)
{
    // "x²" red, " H₂O" blue: the red ink reaches the cap height only through "²".
    const cppstring text = L"x\u00b2 H\u2082O";
    ImageCanvas canvas(400, 160);
    // The run ends at character 2 but at byte 3. Taken as a byte offset, 2 would fall in the
    // middle of the superscript.
    DrawStyled(canvas, Styled(text, {GStyleRun(0, 2, StyledFont(30, kRed)), GStyleRun(2, 6, StyledFont(30, kBlue))}));
    const InkBox red = BoxWhere(canvas, IsRedInk);
    const InkBox blue = BoxWhere(canvas, IsBlueInk);
    ASSERT_GE(red.right, 0);
    ASSERT_GE(blue.right, 0);
    SCOPED_TRACE(testing::Message() << "red " << red << ", blue " << blue);
    EXPECT_LT(red.right, blue.left);
    // Blue contains the capitals H and O. Red can come within 3 pixels of their top only if the
    // raised character is red as well.
    EXPECT_LE(red.top, blue.top + 3);

    // "²" alone in red: small, raised, after the "x".
    canvas.Clear();
    // The runs are cut differently but all have the same font and size, so the text stays in
    // place. This box therefore also serves for the subscript below.
    const InkBox all = DrawStyled(
        canvas, Styled(text, {GStyleRun(0, 1, StyledFont(30)), GStyleRun(1, 2, StyledFont(30, kRed)), GStyleRun(2, 6, StyledFont(30))}));
    const InkBox superscript = BoxWhere(canvas, IsRedInk);
    EXPECT_LT(superscript.bottom, all.bottom - 5);
    EXPECT_GT(superscript.left, all.left + 5);
    EXPECT_LT(superscript.right, all.left + (all.right - all.left) / 3);

    // "₂" alone in red: small, low, between "H" and "O".
    canvas.Clear();
    DrawStyled(canvas, Styled(text, {GStyleRun(0, 4, StyledFont(30)), GStyleRun(4, 5, StyledFont(30, kRed)), GStyleRun(5, 6, StyledFont(30))}));
    const InkBox subscript = BoxWhere(canvas, IsRedInk);
    EXPECT_GT(subscript.top, all.top + 5);
    EXPECT_GT(subscript.left, (all.left + all.right) / 2);
    EXPECT_LT(subscript.right, all.right - 10);
}

TEST(StyledTextPen, BoldSizeItalicUnderlineAndStrikethroughShow)
{
    ImageCanvas canvas(400, 160);
    GXStTextPen pen(canvas.DC(), StyledFont(12));
    const GRealRect rect = kWideRect;
    // Extents are in logical units, so they are compared with each other and not with pixel
    // numbers.
    auto extent = [&](const GFontSpec& font) { return pen.OSGetStyledTextExtent(Plain(L"Some text", font), rect); };

    GFontSpec bold = StyledFont(20);
    bold.Styles[kFontStyleBold] = true;
    EXPECT_GT(extent(bold).x, extent(StyledFont(20)).x * 1.05);
    // Twice the size should give about twice the line height; the tolerance leaves room for
    // rounding of font metrics.
    const double ratio = extent(StyledFont(24)).y / extent(StyledFont(12)).y;
    EXPECT_NEAR(ratio, 2.0, 0.3);

    // Vertical strokes only: "llll".
    auto draw = [&](const GFontSpec& font) {
        // Clears before each drawing, so the box and the ink count always belong to the latest
        // font. The box of the plain text must be taken before the next call.
        canvas.Clear();
        pen.OSDrawStyledTextInRect(Plain(L"llll", font), rect, kWholeCanvas);
        return canvas.CountInk();
    };
    auto leftmostInk = [&](int y) {
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.At(x, y) != kWhitePixel)
                return x;
        return -1;
    };
    const int plain = draw(StyledFont(30));
    const InkBox plainBox = InkOf(canvas);
    // Upright strokes start at the same column near the top and near the bottom. Two rows are
    // skipped at each end to keep clear of blurred stroke ends.
    EXPECT_NEAR(leftmostInk(plainBox.top + 2), leftmostInk(plainBox.bottom - 2), 1);

    GFontSpec underline = StyledFont(30);
    underline.Styles[kFontStyleUnderline] = true;
    EXPECT_GT(draw(underline), plain + 20);
    // The letters have no descenders, so an underline pushes the bottom of the ink down. A
    // strikethrough crosses the letters and adds ink without moving the bottom.
    EXPECT_GT(InkOf(canvas).bottom, plainBox.bottom + 1);

    GFontSpec strike = StyledFont(30);
    strike.Styles[kFontStyleStrikethrough] = true;
    EXPECT_GT(draw(strike), plain + 20);
    EXPECT_EQ(InkOf(canvas).bottom, plainBox.bottom);

    GFontSpec italic = StyledFont(30);
    italic.Styles[kFontStyleItalic] = true;
    draw(italic);
    const InkBox italicBox = InkOf(canvas);
    // Slanted strokes lean right, so the first ink near the top lies further right than near the
    // bottom.
    EXPECT_GT(leftmostInk(italicBox.top + 2), leftmostInk(italicBox.bottom - 2) + 3);
}

TEST(StyledTextPen, EachLineTakesTheJustificationOfItsFirstCharactersRun)
{
    // At 20 points "AAAA BBBB" wraps after the space in a 100-pixel rectangle.
    const GRealRect narrow = PxRect(10, 10, 110, 150);
    GFontSpec left = StyledFont(20);
    GFontSpec right = StyledFont(20);
    right.Justification = kJustifyRight;
    GFontSpec centre = StyledFont(20);
    centre.Justification = kJustifyCenter;

    ImageCanvas canvas(400, 160);
    // The first line starts in a left run; the second begins inside a right-justified run.
    const InkBox both = DrawStyled(canvas, Styled(L"AAAA BBBB", {GStyleRun(0, 2, left), GStyleRun(2, 9, right)}),
                                   narrow);
    // Two lines of the same size are split at the middle of the ink: rows above it belong to the
    // first line, the rest to the second.
    const int middle = (both.top + both.bottom) / 2;
    int firstLeft = -1, secondRight = -1;
    // The inner break leaves only the loop over rows; the outer loop stops because firstLeft is no
    // longer negative. The search from the right below works in the same way.
    for (int x = 0; x < 400 && firstLeft < 0; ++x)
        for (int y = both.top; y < middle; ++y)
            if (canvas.At(x, y) != kWhitePixel)
            {
                firstLeft = x;
                break;
            }
    for (int x = 399; x >= 0 && secondRight < 0; --x)
        for (int y = middle; y <= both.bottom; ++y)
            if (canvas.At(x, y) != kWhitePixel)
            {
                secondRight = x;
                break;
            }
    // The right-justified run already begins at the third A, yet the first line stays at the left
    // edge, because its first character decides. The second line starts with B, inside the right
    // run, and ends at pixel 109, the last one before 110.
    EXPECT_NEAR(firstLeft, 10, 3);
    EXPECT_NEAR(secondRight, 109, 3);

    canvas.Clear();
    const InkBox centred = DrawStyled(canvas, Styled(L"AAAA", {GStyleRun(0, 4, centre)}), narrow);
    // The rectangle runs from 10 to 110, so its centre is 60.
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 60, 2);
}

TEST(StyledTextPen, LinesStartAtTheTopWhateverTheVerticalJustification)
{
    GFontSpec top = StyledFont(20);
    GFontSpec bottom = StyledFont(20);
    bottom.VerticalJustification = 2;
    ImageCanvas a(400, 160);
    DrawStyled(a, Plain(L"Text", top));
    ImageCanvas b(400, 160);
    DrawStyled(b, Plain(L"Text", bottom));
    // The whole pictures are compared, so a shift by a single pixel would be noticed. The row
    // check after it ties the text to the rectangle's top at 10.
    EXPECT_EQ(a.Snapshot(), b.Snapshot());
    EXPECT_LT(InkOf(a).top, 20);
}

TEST(StyledTextPen, TextOutsideTheClipIsNotDrawn)
{
    ImageCanvas canvas(400, 160);
    GXStTextPen pen(canvas.DC(), StyledFont(12));
    pen.OSDrawStyledTextInRect(Plain(L"A long line of text", StyledFont(20)), kWideRect, PxRect(0, 0, 60, 160));
    const InkBox box = InkOf(canvas);
    // Needed beside the limit on the right side: a blank canvas has -1 there and would pass that
    // check.
    EXPECT_GT(canvas.CountInk(), 0);
    EXPECT_LE(box.right, 59);
}

TEST(StyledTextPen, TheLayoutRectangleMovesByTheLogicalOffset)
{
    ImageCanvas canvas(400, 160);
    const GStyledText text = Plain(L"Moved", StyledFont(20));
    const InkBox plain = DrawStyled(canvas, text);
    canvas.Clear();
    canvas.Context().LogicalOffset = PxPoint(30, 25);
    GXStTextPen pen(canvas.DC(), StyledFont(12));
    // The clip is given in shifted coordinates too: -30 + 30 = 0 and 370 + 30 = 400, likewise 0 to
    // 160 downwards, so it covers the canvas again and does not cut the moved text.
    pen.OSDrawStyledTextInRect(text, kWideRect, PxRect(-30, -25, 370, 135));
    EXPECT_EQ(InkOf(canvas), (InkBox{plain.left + 30, plain.top + 25, plain.right + 30, plain.bottom + 25}));
}

TEST(StyledTextPen, ExtentWrapsAtTheRectangleWidth)
{
    ImageCanvas canvas(400, 160);
    GXStTextPen pen(canvas.DC(), StyledFont(12));
    const GStyledText text = Plain(L"AAAA BBBB", StyledFont(20));
    const GRealPoint wide = pen.OSGetStyledTextExtent(text, kWideRect);
    const GRealPoint narrow = pen.OSGetStyledTextExtent(text, PxRect(10, 10, 110, 150));
    // On one line the text is wider than 100 pixels, which forces the narrow rectangle to wrap it
    // into two lines, twice the height.
    EXPECT_GT(wide.x, Px(100));
    EXPECT_LE(narrow.x, Px(100));
    EXPECT_NEAR(narrow.y, 2.0 * wide.y, Px(1));
    // A long word breaks between characters.
    const GRealPoint word = pen.OSGetStyledTextExtent(Plain(L"ABCDEFGHIJKLMNOP", StyledFont(20)), PxRect(0, 0, 60, 100));
    EXPECT_LE(word.x, Px(60));
    // The word has no space to break at. More than 2.5 line heights means at least three lines of
    // at most 60 pixels.
    EXPECT_GT(word.y, 2.5 * wide.y);
    // Nothing was drawn.
    EXPECT_EQ(canvas.CountInk(), 0);
}

TEST(StyledTextPen, ATextWithoutRunsUsesThePensFont)
{
    const GFontSpec green = StyledFont(20, MakeColor(0, 0x8000, 0));
    GStyledText bare;
    bare.m_text = L"No runs";
    ImageCanvas a(400, 160);
    GRealPoint bareExtent;
    {
        GXStTextPen pen(a.DC(), green);
        pen.OSDrawStyledTextInRect(bare, kWideRect, kWholeCanvas);
        bareExtent = pen.OSGetStyledTextExtent(bare, kWideRect);
    }
    ImageCanvas b(400, 160);
    GRealPoint runExtent;
    {
        // This pen has another size and colour on purpose: equal pictures then show that a run
        // overrides the pen's font, while a text without runs takes it.
        GXStTextPen pen(b.DC(), StyledFont(12));
        pen.OSDrawStyledTextInRect(Plain(L"No runs", green), kWideRect, kWholeCanvas);
        runExtent = pen.OSGetStyledTextExtent(Plain(L"No runs", green), kWideRect);
    }
    // Two blank canvases would also be equal, so some ink is required first.
    EXPECT_GT(a.CountInk(), 0);
    EXPECT_EQ(a.Snapshot(), b.Snapshot());
    EXPECT_EQ(bareExtent, runExtent);
}
