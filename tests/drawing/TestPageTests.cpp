// Draws a page of everything the drawing layer offers and writes it as
// "drawing-test-page.png" into the working folder, for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/drawing/GDrawing.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
const GColor kPageBlack = MakeColor(0, 0, 0);
const GColor kPageRed = MakeColor(0xE000, 0x1000, 0x1000);
const GColor kPageBlue = MakeColor(0x1000, 0x3000, 0xD000);
const GColor kPageGreen = MakeColor(0x0000, 0x9000, 0x2000);
const GColor kPageGrey = MakeColor(0xA000, 0xA000, 0xA000);

// Sizes are in points; all other fields come from the default font.
GFontSpec PageFont(int32_t size, const GColor& color = kPageBlack)
{
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = size;
    font.Color = color;
    return font;
}

void Label(GXDrawingContext* dc, const cppstring& text, double x, double y, int32_t size = 9,
           int32_t justification = kJustifyLeft)
{
    GFontSpec font = PageFont(size);
    font.Justification = justification;
    GXStTextPen pen(dc, font);
    const GRealRect r(x, y, x + 5.0, y + 0.3);
    pen.OSDrawStringAtPoint(text, r, r);
}

// Marks the boxes that the samples are laid out in, so a viewer can see whether they keep to them.
void Frame(GXDrawingContext* dc, const GRealRect& r, const GColor& color = kPageGrey)
{
    GXStPen pen(dc, color, 0.0, 1, color, 1);
    pen.OSRectangle(r);
}

// Joins the pieces into one text and gives each piece a run of its own, so every change of size,
// colour, style or justification falls on a run boundary.
GStyledText SampleText()
{
    struct Piece
    {
        const wchar_t* text;
        int32_t size;
        GColor color;
        int style;   // -1 none, else the style flag
        int32_t justification;
    };
    // The line breaks stand at the ends of pieces, so the centred and the right-justified piece
    // each begin a new line. This matters because a line is justified by the run of its first
    // character.
    const Piece pieces[] = {
        {L"Plain 12, ", 12, kPageBlack, -1, kJustifyLeft},
        {L"bold, ", 12, kPageBlack, kFontStyleBold, kJustifyLeft},
        {L"italic, ", 12, kPageBlack, kFontStyleItalic, kJustifyLeft},
        {L"underlined, ", 12, kPageBlack, kFontStyleUnderline, kJustifyLeft},
        {L"struck, ", 12, kPageBlack, kFontStyleStrikethrough, kJustifyLeft},
        {L"big 20, ", 20, kPageBlack, -1, kJustifyLeft},
        {L"small 8, ", 8, kPageBlack, -1, kJustifyLeft},
        {L"red, ", 12, kPageRed, -1, kJustifyLeft},
        {L"blue; ", 12, kPageBlue, -1, kJustifyLeft},
        {L"v = 3.2 m/s\u00b2, H\u2082O, x\u00b3 + x\u00b9.\n", 14, kPageGreen, -1, kJustifyLeft},
        {L"This line is centred.\n", 12, kPageBlack, -1, kJustifyCenter},
        {L"And this one goes flush right.", 12, kPageBlue, kFontStyleItalic, kJustifyRight},
    };
    GStyledText text;
    for (const Piece& piece : pieces)
    {
        GFontSpec font = PageFont(piece.size, piece.color);
        if (piece.style >= 0)
            font.Styles[piece.style] = true;
        font.Justification = piece.justification;
        // The run goes from the length before appending to the length after it, so runs join
        // without gaps. "Plain 12, " has 10 characters and gives 0 to 10; "bold, " follows with 10
        // to 16.
        const uint32_t start = uint32_t(text.m_text.size());
        text.m_text += piece.text;
        text.m_runs.emplace_back(start, uint32_t(text.m_text.size()), font);
    }
    return text;
}
}

TEST(TestPage, DrawsEverythingIntoAPicture)
{
    // 11 x 8.5 inches at 72 device pixels per inch.
    ImageCanvas canvas(792, 612);
    // Everything below shares this one canvas and is placed in inches. A sample that is moved or
    // enlarged can run into its neighbours or into the areas checked at the end.
    GXDrawingContext* dc = canvas.DC();

    Label(dc, L"Drawing test page", 0.3, 0.15, 18);

    // Point symbols 0 to 17 in two colours.
    Label(dc, L"Point symbols 0-17 (0 and 17 draw nothing)", 0.3, 0.6);
    for (uint32_t code = 0; code <= 17; ++code)
    {
        // The symbols are 0.35 apart, so code 17 stands at 0.5 + 17 * 0.35 = 6.45. Codes 0 and 17
        // leave visible gaps above their numbers.
        const double x = 0.5 + code * 0.35;
        XDrawPointSymbol(dc, GRealPoint(x, 1.05), code, kPageBlue, 0.14);
        XDrawPointSymbol(dc, GRealPoint(x, 1.35), code, kPageRed, 0.08);
        Label(dc, ConvertUTF8ToWide(std::to_string(code)), x - 0.05, 1.5, 8);
    }

    // Bevels, arrow buttons and selection handles.
    Label(dc, L"Bevel rectangles, arrow buttons, selection handles", 0.3, 1.9);
    XDrawBevelRect(dc, GRealRect(0.5, 2.2, 1.7, 2.7), true, GetStandardColor(kStandardColorLightGray), false);
    XDrawBevelRect(dc, GRealRect(1.9, 2.2, 3.1, 2.7), true, GetStandardColor(kStandardColorLightGray), true);
    XDrawBevelRect(dc, GRealRect(3.3, 2.2, 4.5, 2.7), false, kPageRed, false);
    // Each pair shares the edge at 2.45, an up button above a down button; the second pair is
    // drawn pressed.
    XDrawArrowButton(dc, GRealRect(4.8, 2.2, 5.05, 2.45), true, false);
    XDrawArrowButton(dc, GRealRect(4.8, 2.45, 5.05, 2.7), false, false);
    XDrawArrowButton(dc, GRealRect(5.2, 2.2, 5.45, 2.45), true, true);
    XDrawArrowButton(dc, GRealRect(5.2, 2.45, 5.45, 2.7), false, true);
    const GRealRect selected(5.8, 2.25, 6.9, 2.65);
    Frame(dc, selected, kPageBlack);
    // Three columns and two rows give six handles: the four corners and the middles of the top and
    // bottom edges, each centred on its point.
    for (double x : {selected.left, (selected.left + selected.right) / 2, selected.right})
        for (double y : {selected.top, selected.bottom})
            XDrawSelectionHandle(dc, GRealRect(x - 0.04, y - 0.04, x + 0.04, y + 0.04));

    // Styled text.
    Label(dc, L"Styled text (wrapped in the grey frame)", 0.3, 2.95);
    const GRealRect textBox(0.5, 3.25, 5.0, 4.75);
    Frame(dc, textBox);
    {
        GXStTextPen pen(dc, PageFont(12));
        // The frame's box serves as layout rectangle and as clip, so text that does not fit is cut
        // at the frame.
        pen.OSDrawStyledTextInRect(SampleText(), textBox, textBox);
    }

    // Rotated labels around a small axis box.
    Label(dc, L"Rotated labels", 5.5, 2.95);
    const GRealRect axis(6.0, 3.3, 7.6, 4.6);
    Frame(dc, axis, kPageBlack);
    // The loop values are these very literals and are not computed, so comparing them with ==
    // below is exact.
    for (double degrees : {0.0, 30.0, 90.0})
    {
        GFontSpec font = PageFont(11, degrees == 90.0 ? kPageBlue : kPageBlack);
        font.Rotation = degrees;
        GXStTextPen pen(dc, font);
        // The 90 degree label goes left of the axis box, which starts at 6.0, the level one just
        // below its bottom at 4.6, and the slanted one inside it.
        const GRealPoint at = degrees == 90.0 ? GRealPoint(5.6, 4.4) : GRealPoint(6.1, degrees == 0.0 ? 4.65 : 4.2);
        pen.OSDrawRotatedStringAtPoint(degrees == 90.0 ? L"Position (m)" : (degrees == 0.0 ? L"Time (s)" : L"30 degrees"),
                                       at, GRealRect(5.3, 3.0, 8.0, 5.0));
    }

    // A trace clipped to its data area: the dashed frame shows the clip.
    Label(dc, L"Trace clipped to the inner frame", 0.3, 4.85);
    const GRealRect plot(0.5, 5.15, 5.0, 8.1);
    const GRealRect dataArea(1.0, 5.5, 4.5, 7.75);
    Frame(dc, plot);
    Frame(dc, dataArea, kPageBlack);
    {
        // The clip has to exist while the trace and the symbols are drawn. The block ends its life
        // before the pen shapes, which lie outside the data area.
        GXStClip clip(dc, dataArea, 0);
        std::vector<GRealPoint> points;
        for (int i = 0; i <= 400; ++i)
        {
            // x runs from 0.5 to 5.0, the full width of the plot frame, while the data area covers
            // only 1.0 to 4.5, so both ends must be cut. The first peak, at about y = 5.31, also
            // rises above the area's top at 5.5.
            const double x = 0.5 + 4.5 * i / 400.0;
            points.emplace_back(x, 6.6 - 1.4 * std::sin((x - 0.5) * 3.0) * std::exp(-(x - 0.5) * 0.15));
        }
        GXStPen pen(dc, kPageRed, 0.02, 1, kPageRed, 0);
        pen.OSPolyline(points.data(), points.size());
        // With 401 points a step of 25 gives 17 symbols, the first and last of them centred on the
        // plot frame and thus outside the clip.
        for (size_t i = 0; i < points.size(); i += 25)
            XDrawPointSymbol(dc, points[i], 9, kPageBlue, 0.08);
    }

    // Shapes of the pen.
    Label(dc, L"Pen shapes: filled, outlined, arc, pixels", 5.5, 4.85);
    {
        GXStPen pen(dc, kPageBlack, 0.01, 1, MakeColor(0xFFFF, 0xD000, 0x4000), 0);
        pen.OSRectangle(GRealRect(5.6, 5.2, 6.4, 5.8));
        pen.OSOval(GRealRect(6.6, 5.2, 7.6, 5.8));
    }
    {
        GXStPen pen(dc, kPageGreen, 0.03, 1, kPageGreen, 1);
        // The first point is repeated at the end to close the triangle.
        pen.OSPolygon({GRealPoint(5.6, 6.8), GRealPoint(6.0, 6.0), GRealPoint(6.4, 6.8), GRealPoint(5.6, 6.8)});
    }
    {
        GXStPen pen(dc, kPageGreen, 0.03, 1, kPageGreen, 1);
        // Three quarters of a full turn, in radians, in a square box.
        pen.OSArcSpecial(GRealRect(6.6, 6.0, 7.6, 7.0), 0.0, 3.0 * M_PI / 2.0);
    }
    {
        GXStPen pen(dc, kPageBlue, 0.0, 1, kPageBlue, 0);
        // The points are 0.05 inch apart, which is 3.6 device pixels, so they show as separate
        // dots along a wave.
        for (int i = 0; i < 40; ++i)
            pen.OSSetPixel(GRealPoint(5.6 + i * 0.05, 7.2 + 0.1 * std::sin(i * 0.5)));
    }

    // Two strings scaled to fit their boxes.
    const GRealRect wide(5.6, 7.5, 7.6, 7.9);
    const GRealRect tall(7.8, 5.2, 8.4, 7.9);
    Frame(dc, wide);
    Frame(dc, tall);
    GFontSpec fit = PageFont(12, kPageBlue);
    XDrawTwoStringsScaledToFit(dc, wide, L"12.57", L"m/s", fit, 2);
    fit = PageFont(12, kPageRed);
    XDrawTwoStringsScaledToFit(dc, tall, L"9.81", L"N", fit, 2);

    // Nothing of the trace leaks outside its clip, inside the plot frame.
    for (int y = int(plot.top * 72) + 2; y < int(plot.bottom * 72) - 1; ++y)
    {
        // The trace crosses these two columns if it is not clipped: 1.0 * 72 - 3 = 69 on the left
        // and 4.5 * 72 + 3 = 327 on the right. Three pixels keep them clear of the data area's own
        // frame, and the row limits skip the lines of the plot frame.
        EXPECT_EQ(canvas.At(int(dataArea.left * 72) - 3, y), kWhitePixel) << y;
        EXPECT_EQ(canvas.At(int(dataArea.right * 72) + 3, y), kWhitePixel) << y;
    }
    // Guards against the opposite error, a clip that removes everything. The margin of 2 keeps the
    // frame out of the count.
    EXPECT_GT(canvas.CountInk(int(dataArea.left * 72) + 2, int(dataArea.top * 72) + 2, int(dataArea.right * 72) - 2,
                              int(dataArea.bottom * 72) - 2),
              500);
    // This count includes the grey frame. The box is 324 by 108 pixels, so its outline adds about
    // 864 pixels for each pixel of line width; reaching 2000 takes text as well.
    EXPECT_GT(canvas.CountInk(int(textBox.left * 72), int(textBox.top * 72), int(textBox.right * 72),
                              int(textBox.bottom * 72)),
              2000);

    const std::string path = "drawing-test-page.png";
    // A picture left by an earlier run would satisfy the checks below even if writing failed, so
    // it is deleted first.
    std::remove(path.c_str());
    canvas.WritePNG(path);
    FILE* file = std::fopen(path.c_str(), "rb");
    // This must stop the test, since the calls after it need an open file.
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    // At the end of a file opened in binary mode the position is its size in bytes. The limit
    // rules out an empty or cut-off picture, not a wrong one.
    EXPECT_GT(std::ftell(file), 10000);
    std::fclose(file);
}
