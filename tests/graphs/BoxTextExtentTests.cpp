// Analysis boxes and legends made through the Analyze menu hold the whole of
// every line they draw: each line's drawn extent, measured on an image
// surface in the box's font, ends inside the box's frame.
#include "tests/graphs/HelperTestSupport.h"

#include <cairo.h>

#include <algorithm>

#include "core/analysis/GUIHelperLegend.h"
#include "core/pages/GPage.h"

namespace
{
class BoxTextExtentTest : public HelperTest
{
protected:
    void SetUp() override
    {
        GDataSet* run = AddDataSet(L"Run 1");
        std::vector<double> times;
        std::vector<double> values;
        for (int i = 0; i <= 20; ++i)
        {
            times.push_back(0.1 * i);
            values.push_back(0.4998 * std::sin(0.98 * i * 0.1));
        }
        time = Column(run, L"Time", times, L"s");
        wave = Column(run, L"Sine wave amplitude", values, L"m");
        graph = GraphOf(time, wave);
        graph->xAxis.min = 0.0;
        graph->xAxis.max = 2.0;
        graph->yAxis.min = -1.0;
        graph->yAxis.max = 1.0;
    }
    // Where the drawn ink or the pen's advance of the text ends, in device
    // pixels from where the text starts, in the box's font.
    static double DrawnRight(GXDrawingContext& context, const GFontSpec& font, const cppstring& text)
    {
        cairo_t* cairo = context.GetCairo();
        cairo_save(cairo);
        cairo_select_font_face(cairo, Narrow(font.Name).c_str(),
                               font.Styles[kFontStyleItalic] ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               font.Styles[kFontStyleBold] ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo, double(font.Size));
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, Narrow(text).c_str(), &extents);
        cairo_restore(cairo);
        return std::max(extents.x_bearing + extents.width, extents.x_advance);
    }
    // Every line of the box, drawn from textLeft (inches from the box's
    // left edge), ends inside the frame: one pixel of inset and half the
    // frame's line.
    static void ExpectLinesInside(GXDrawingContext& context, GUIHelper* box, const std::vector<cppstring>& lines,
                                  double textLeft, const std::string& label)
    {
        ASSERT_FALSE(lines.empty()) << label;
        const GRealRect bounds = box->GetXBounds();
        const double framePixels = 1.5;
        for (const cppstring& line : lines)
        {
            const double right = bounds.left * 72.0 + textLeft * 72.0 + DrawnRight(context, box->GetFontSpec(), line);
            EXPECT_LE(right, bounds.right * 72.0 - framePixels + 1e-9)
                << label << ": \"" << Narrow(line) << "\" ends " << right - (bounds.right * 72.0 - framePixels)
                << " pixels past the frame of a box " << bounds.GetWidth() * 72.0 << " pixels wide";
        }
    }

    GColumn* time = nullptr;
    GColumn* wave = nullptr;
    GUIGraph2D* graph = nullptr;
};

TEST_F(BoxTextExtentTest, AnalysisBoxesHoldEveryLineTheyDraw)
{
    struct Case
    {
        const wchar_t* command;
        int type;
    };
    const Case cases[] = {
        {L"Stat", kStdTypePageHelperDataStatistics},
        {L"Intg", kStdTypePageHelperDataIntegral},
        {L"LnFt", kStdTypePageHelperDataCurveFit},
        {L"Intc", kStdTypePageHelperDataInterpCalc},
    };
    for (const Case& c : cases)
        Analyze(c.command);
    GraphImage image;
    for (const Case& c : cases)
    {
        auto* box = OnlyBox<GUIHelperData>(graph, c.type);
        ASSERT_NE(box, nullptr) << Narrow(c.command);
        box->ResizeElementAreas(&image.context);
        ExpectLinesInside(image.context, box, box->GetDisplayLines(), S(0.076), Narrow(c.command));
    }
}

TEST_F(BoxTextExtentTest, ALegendHoldsEveryEntryItDraws)
{
    Analyze(L"LnFt");
    Analyze(L"Lgnd");
    const std::vector<GUIObject*> legends = graph->GetSubordinateObjects(kStdTypePageHelperLegend);
    ASSERT_EQ(legends.size(), 1u);
    auto* legend = dynamic_cast<GUIHelperLegend*>(legends[0]);
    ASSERT_NE(legend, nullptr);
    GraphImage image;
    legend->ResizeElementAreas(&image.context);
    legend->RebuildContent(nullptr);
    ASSERT_EQ(legend->lines.size(), 2u) << "the column and the fit's equation";
    // The entries are drawn after the sample line.
    ExpectLinesInside(image.context, legend, legend->lines, 0.25 + S(0.076), "legend");
}
}  // namespace
