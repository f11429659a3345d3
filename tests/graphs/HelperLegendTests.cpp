// The legend box: which columns and fits it lists, its samples and symbols
// on an image, its place beside the graph, the FFT peak interval and what
// deleting it does to the graph.
#include "tests/graphs/HelperTestSupport.h"


#include "core/sources/GFunctionModel.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperLegend.h"

namespace
{
// Checks the legend box through the objects it lists, the lines and entries it builds, its bounds
// and the pixels it draws. SetUp makes one run with the columns x, a and b; a test plots some of
// them and gets its legend either from LegendOn, which attaches one directly, or from the Analyze
// command, which also empties the message queue. Lines and entries share an index and are read
// after RebuildContent or ResizeElementAreas has filled them. LegendPeakTest builds on the same
// fixture, letting an FFT graph create its output columns and then overwriting their cells with
// known numbers.
class LegendTest : public HelperTest
{
protected:
    void SetUp() override
    {
        run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", {0.0, 1.0, 2.0});
        a = Column(run, L"Position", {1.0, 2.0, 3.0});
        b = Column(run, L"Velocity", {3.0, 2.0, 1.0});
    }
    // Attaches the legend before asking for its initial bounds, so it already belongs to a graph
    // when they are chosen. This path bypasses the menu command; tests that depend on showLegend
    // go through Analyze instead.
    GUIHelperLegend* LegendOn(GUIGraph2D* graph)
    {
        auto* legend = dynamic_cast<GUIHelperLegend*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
        graph->AddSubordinateObject(legend);
        legend->SetInitialBounds();
        return legend;
    }
    GDataSet* run = nullptr;
    GColumn* x = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GraphImage image;
};

TEST_F(LegendTest, VisibleColumnsOnceThenTheModelsFittedToVisibleColumns)
{
    GUIGraph2D* graph = GraphOf(x, a);
    GColumn* empty = Column(run, L"Empty", {});
    GColumn* hidden = Column(run, L"Hidden", {1.0});
    hidden->SetVisible(false);
    GColumn* other = Column(run, L"Other base", {0.0, 1.0, 2.0});
    // Column a is plotted twice, against two different X columns, to show that it is listed once.
    // The column without rows is still visible, while the hidden one must drop out although it is
    // plotted.
    graph->traces = {{x->GetID(), a->GetID()}, {other->GetID(), a->GetID()}, {x->GetID(), b->GetID()},
                     {x->GetID(), empty->GetID()}, {x->GetID(), hidden->GetID()}};
    GDataSet* fits = AddDataSet(L"Fits");
    GFunctionModel* fitted = fits->AddNewFunctionModel(L"Fit of B");
    GFunctionModel* orphan = fits->AddNewFunctionModel(L"Orphan");
    GFunctionModel* onHidden = fits->AddNewFunctionModel(L"Fit of hidden");
    auto* fit = new GUIHelperDataCurveFit(Page());
    graph->AddSubordinateObject(fit);
    // A fit box ties a model to the column it was fitted to. Here the first model belongs to b;
    // the orphan gets no box at all, and the third model's box points to the hidden column.
    fit->traceColumnID = b->GetID();
    fit->mFunctionModelID = fitted->GetID();
    auto* hiddenFit = new GUIHelperDataCurveFit(Page());
    graph->AddSubordinateObject(hiddenFit);
    hiddenFit->traceColumnID = hidden->GetID();
    hiddenFit->mFunctionModelID = onHidden->GetID();
    // All three models are plotted, so being a trace is not enough to be listed: the model also
    // needs a fit box whose column is visible.
    for (GFunctionModel* model : {fitted, orphan, onHidden})
        graph->traces.emplace_back(x->GetID(), model->GetID());

    GUIHelperLegend* legend = LegendOn(graph);
    const std::vector<GStdObject*> listed = legend->GetLegendDataObjects();
    EXPECT_EQ(listed, (std::vector<GStdObject*>{a, b, empty, fitted}));
    legend->RebuildContent(nullptr);
    // The empty column adds no line.
    ASSERT_EQ(legend->lines.size(), 3u);
    EXPECT_EQ(legend->lines[0], K(L"IDSX_SPACE") + a->GetSpacedFullName());
    EXPECT_EQ(legend->lines[2], L" " + fitted->GetDisplayEquation(true, true));
    // A column's entry takes its symbol from the column's own style. The model's entry has symbol
    // 0 but still draws a line sample.
    EXPECT_EQ(legend->entries[0].symbol, a->ppStyle);
    EXPECT_EQ(legend->entries[2].symbol, 0);
    EXPECT_TRUE(legend->entries[2].drawSample);
}

// Analyze › Legend puts the legend at the top right of the graph, below its
// title when it has one, sized to its widest entry.
TEST_F(LegendTest, ANewLegendGoesToTheTopRightOfItsGraph)
{
    struct Case
    {
        const wchar_t* title;
        double top;
    };
    // Without a title the top is 0.25 below the graph's top edge, at 1.25; with one it is 0.4
    // below, at 1.4. The right edge is 7.0 - 0.25 = 6.75 in both cases.
    for (const Case& c : {Case{L"", 1.0 + 0.25}, Case{L"Motion", 1.4}})
    {
        SCOPED_TRACE(Narrow(c.title));
        GUIGraph2D* graph = GraphOf(x, a, GRealRect(1.0, 1.0, 7.0, 5.0));
        graph->graphTitle = c.title;
        Analyze(L"Lgnd");
        auto* legend = OnlyBox<GUIHelperLegend>(graph, kStdTypePageHelperLegend);
        ASSERT_NE(legend, nullptr);
        EXPECT_TRUE(graph->showLegend);
        // The command leaves the final position open. ResizeElementAreas settles it with a drawing
        // context, in which the text can be measured, so the bounds are meaningful only after that
        // call.
        EXPECT_TRUE(legend->pendingPlacement);
        legend->ResizeElementAreas(&image.context);
        const GRealRect bounds = legend->GetXBounds();
        EXPECT_NEAR(bounds.right, 7.0 - 0.25, 1e-12);
        EXPECT_NEAR(bounds.top, c.top, 1e-12);
        EXPECT_FALSE(legend->pendingPlacement);
        EXPECT_NEAR(legend->GetSubordinateOffsetPoint().y, c.top - 1.0, 1e-12);
        // Sized to the widest entry as drawn plus the sample and the margins.
        GXStTextPen pen(&image.context, legend->GetFontSpec());
        const cppstring line = K(L"IDSX_SPACE") + a->GetSpacedFullName();
        const double text = std::max(pen.OSGetStringExtent(line).x, pen.OSGetStringDrawnWidth(line));
        // The scaled margins are 0.076 * 0.41 + 0.03 * 0.41, about 0.0435. With the sample's 0.25
        // the box is about 0.2935 wider than its text.
        EXPECT_NEAR(bounds.GetWidth(), text + 0.25 + S(0.076) + S(0.03), 1e-9);
        // The graph goes before the next case, so that the command, which names no graph, finds a
        // single one on the page.
        Page()->DeleteChildByID(graph->GetID());
        DeliverAllPendingMessages();
    }
}

TEST_F(LegendTest, SamplesAreDrawnInTheTraceColoursWithTheirSymbols)
{
    GUIGraph2D* graph = GraphOf(x, a, GRealRect(0.0, 0.0, 6.0, 4.0));
    graph->traces.emplace_back(x->GetID(), b->GetID());
    // Pure red and pure blue let the pixel checks tell the two samples apart by comparing
    // channels.
    a->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed));
    b->SetColor(GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue));
    a->ppStyle = 1;
    graph->showPointProtectors = true;
    GUIHelperLegend* legend = LegendOn(graph);
    legend->ResizeElementAreas(&image.context);
    // Drawn element-relative: the box's own origin is the image's.
    legend->XDrawContent(&image.context);
    const GRealRect c = legend->GetContentAreaRect();
    GXStTextPen pen(&image.context, legend->GetFontSpec());
    const double h = pen.OSGetStringExtent(legend->lines[0]).y;
    // Centre of the first sample: the scaled offsets add up to 0.2 * 0.41 = 0.082 below the
    // content's top, then come half a line height and 3/72.
    const double y0 = c.top + S(0.16) + S(0.04) + h / 2.0 + 3.0 / 72.0;
    // Looks at three heights 1/72 apart, which tolerates a small rounding of the line's place. A
    // pixel counts only if red leads both other channels by more than 64; white has a red of 255
    // too, but no lead, and so leaves the result at 0.
    auto reddest = [&](double px, double py) {
        int best = 0;
        for (double dy : {-1.0, 0.0, 1.0})
        {
            const uint32_t rgb = image.PixelAt(GRealPoint(px, py + dy / 72.0));
            const int r = int((rgb >> 16) & 0xFF), g = int((rgb >> 8) & 0xFF), bl = int(rgb & 0xFF);
            if (r - std::max(g, bl) > 0x40)
                best = std::max(best, r);
        }
        return best;
    };
    // An offset of 0.12 is about the middle of the 0.25 wide sample, away from the symbol at its
    // end.
    EXPECT_GT(reddest(c.left + 0.12, y0), 0xC0);
    // The symbol sits at the sample's end, wider than the line.
    EXPECT_GT(reddest(c.left + 0.25, y0 - 2.0 / 72.0), 0xC0);
    // The second entry lies one text height lower, so the same probe there must find the colour of
    // b.
    const double y1 = y0 + h;
    int bluest = 0;
    for (double dy : {-1.0, 0.0, 1.0})
    {
        const uint32_t rgb = image.PixelAt(GRealPoint(c.left + 0.12, y1 + dy / 72.0));
        if (int(rgb & 0xFF) - std::max(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF)) > 0x40)
            bluest = std::max(bluest, int(rgb & 0xFF));
    }
    EXPECT_GT(bluest, 0xC0);
    // The font keeps the last entry's colour.
    EXPECT_EQ(legend->GetHelperColor().blue, 0xFFFF);
    EXPECT_EQ(legend->GetHelperColor().red, 0);
}

// Deleting the legend turns the graph's option off, so the next Analyze ›
// Legend shows a legend again.
TEST_F(LegendTest, DeletingTheLegendTurnsTheGraphsOptionOff)
{
    GUIGraph2D* graph = GraphOf(x, a);
    Analyze(L"Lgnd");
    auto* legend = OnlyBox<GUIHelperLegend>(graph, kStdTypePageHelperLegend);
    ASSERT_NE(legend, nullptr);
    ASSERT_TRUE(graph->showLegend);
    Page()->DeleteChildByID(legend->GetID());
    DeliverAllPendingMessages();
    EXPECT_FALSE(graph->showLegend);
    // With the old box gone from the graph, the one found after the second command must be new.
    // The earlier legend pointer is not used again after the deletion.
    EXPECT_TRUE(graph->GetSubordinateObjects(kStdTypePageHelperLegend).empty());
    Analyze(L"Lgnd");
    EXPECT_TRUE(graph->showLegend);
    EXPECT_NE(OnlyBox<GUIHelperLegend>(graph, kStdTypePageHelperLegend), nullptr);
}

// --- FFT peaks -------------------------------------------------------------------------------------

class LegendPeakTest : public LegendTest
{
protected:
    void SetUp() override
    {
        LegendTest::SetUp();
        // A real FFT graph of a short run; its output columns then hold the
        // test's frequencies and amplitudes.
        GDataSet* signal = AddDataSet(L"Signal");
        Column(signal, K(L"IDSX_TIME"), {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, L"s");
        GColumn* v = Column(signal, L"Sine", {0.0, 1.0, 0.0, -1.0, 0.0, 1.0, 0.0, -1.0}, L"V");
        fft = dynamic_cast<GUIGraphFFT*>(CreateUIObjectByType(kStdTypePageGraphFFT, Page()));
        Page()->AppendChild(fft);
        fft->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
        fft->Message(kMsgSetUpNewObject, nullptr);
        DeliverAllPendingMessages();
        // The X input is given by name with units, which is why the time column was created with
        // the unit "s". The queue has to run before the output columns are looked up.
        fft->ChangeColumnInputs(K(L"IDSX_TIME") + L" (s)", {v->GetID()});
        DeliverAllPendingMessages();
        const std::vector<GTracePair> pairs = fft->GetTraceIDPairs();
        // A fatal failure in SetUp keeps the test body from running, so no peak test meets a null
        // column.
        ASSERT_EQ(pairs.size(), 1u);
        frequency = dynamic_cast<GColumn*>(FindObjectByID(pairs[0].first));
        amplitude = dynamic_cast<GColumn*>(FindObjectByID(pairs[0].second));
        ASSERT_NE(frequency, nullptr);
        ASSERT_NE(amplitude, nullptr);
        spectrum = dynamic_cast<GDataSet*>(amplitude->GetParent());
        // The computed spectrum is replaced by the frequencies 0, 0.5, 1, 1.5 with the amplitudes
        // 1, 4, 2, 4. The maximum 4 occurs twice on purpose.
        frequency->ClearCells(false);
        amplitude->ClearCells(false);
        for (double f : {0.0, 0.5, 1.0, 1.5})
            frequency->AppendValue(f);
        for (double a : {1.0, 4.0, 2.0, 4.0})
            amplitude->AppendValue(a);
        frequency->SetPrecisionDecimal(true);
        frequency->SetPrecision(2);
        legend = LegendOn(fft);
    }
    GDataSet* spectrum = nullptr;
    GColumn* frequency = nullptr;
    GColumn* amplitude = nullptr;
    GUIGraphFFT* fft = nullptr;
    GUIHelperLegend* legend = nullptr;
};

TEST_F(LegendPeakTest, ThePeakIsTheIntervalOfTheFirstMaximumAsTheCellsHoldIt)
{
    EXPECT_TRUE(legend->IsOwnerFFTGraph());
    // Rows 1 and 3 both hold 4. The earlier one wins, and the interval runs from its frequency 0.5
    // to that of the next row, 1.0.
    EXPECT_EQ(legend->GetFFTPeakFrequency(amplitude), std::make_pair(0.5, 1.0));
    // A new maximum counts at once, before any statistics were refreshed.
    amplitude->AppendValue(9.0);
    frequency->AppendValue(2.0);
    // In the last row the interval ends a bin width above its start.
    EXPECT_EQ(legend->GetFFTPeakFrequency(amplitude), std::make_pair(2.0, 2.5));

    // The limits are written with the frequency column's own precision, two decimal places as set
    // in SetUp.
    cppstring text = ReplaceAll(K(L"IDSX_PEAK_FREQUENCY"), K(L"IDSX_PEAK_FREQUENCY_MIN_SUB"), L"2.00");
    text = ReplaceAll(text, K(L"IDSX_PEAK_FREQUENCY_MAX_SUB"), L"2.50");
    EXPECT_EQ(legend->GetPeakFrequencyText(amplitude), text);
}

TEST_F(LegendPeakTest, WithPeaksShownEachAmplitudeLineIsFollowedByItsPeak)
{
    legend->RebuildContent(nullptr);
    ASSERT_EQ(legend->lines.size(), 1u);   // the option is off
    // Setting the option does not touch the lines by itself; the next RebuildContent reads it and
    // adds the peak as a line of its own, without a sample.
    fft->showPeakFrequency = true;
    legend->RebuildContent(nullptr);
    ASSERT_EQ(legend->lines.size(), 2u);
    EXPECT_EQ(legend->lines[1], legend->GetPeakFrequencyText(amplitude));
    EXPECT_FALSE(legend->entries[1].drawSample);
}
}  // namespace
