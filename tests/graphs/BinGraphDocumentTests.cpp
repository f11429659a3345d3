// A document with a run, a Cartesian graph, an FFT graph and a histogram,
// read from its file and drawn: the trace, the spectrum's peak bar and the
// histogram's bars stand where their axes put them, and the document saved
// and read again draws the same pixels.
#include "tests/graphs/BinGraphTestSupport.h"
#include "tests/support/PlainGraphSupport.h"


namespace
{
constexpr uint32_t kBinDocWhite = 0xFFFFFFFFu;
const GRealRect kBinDocPage(0.0, 0.0, 12.0, 8.0);

class BinGraphDocument : public BinGraphTest
{
protected:
    template <class Graph> Graph* Find(int type) const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<Graph*>(FindObjectByID(ids[0])) : nullptr;
    }
    // The whole page drawn on a new image, and drawn again as the window
    // does for what the first drawing invalidated (a graph read with limits
    // that its first layout autoscales).
    std::unique_ptr<GraphImage> Draw() const
    {
        auto image = std::make_unique<GraphImage>(kBinDocPage);
        Page()->DrawPageAndObjects(&image->context);
        DeliverAllPendingMessages();
        Page()->DrawPageAndObjects(&image->context);
        return image;
    }
    static std::vector<uint32_t> Pixels(GraphImage& image)
    {
        std::vector<uint32_t> pixels;
        for (double y = 0.5 / 72.0; y < kBinDocPage.bottom; y += 1.0 / 72.0)
            for (double x = 0.5 / 72.0; x < kBinDocPage.right; x += 1.0 / 72.0)
                pixels.push_back(image.PixelAt(GRealPoint(x, y)));
        return pixels;
    }
    // The point of the graph's data on the page (the graph draws in its own
    // coordinates, from its top-left corner).
    static GRealPoint At(const GUIGraph2D* graph, double x, double y)
    {
        const GRealPoint local = graph->DataPointToPixel(GRealPoint(x, y), false);
        const GRealRect bounds = graph->GetXBounds();
        return GRealPoint(bounds.left + local.x, bounds.top + local.y);
    }
    // Whether a pixel within r device pixels of the point is of the colour
    // (each channel within the tolerance).
    static bool NearColor(GraphImage& image, const GRealPoint& p, const GColor& color, int r = 1)
    {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                const uint32_t px = image.PixelAt(GRealPoint(p.x + dx / 72.0, p.y + dy / 72.0));
                const int red = int((px >> 16) & 0xFF), green = int((px >> 8) & 0xFF), blue = int(px & 0xFF);
                if (std::abs(red - (color.red >> 8)) < 40 && std::abs(green - (color.green >> 8)) < 40 &&
                    std::abs(blue - (color.blue >> 8)) < 40)
                    return true;
            }
        return false;
    }

    TempFolder fFiles;
};

TEST_F(BinGraphDocument, TheReadDocumentDrawsItsTraceAndBarsAndDrawsTheSameAfterASave)
{
    GColumn* sine = nullptr;
    GDataSet* run = AddSineRun(L"Run 1", 64, 0.1, 2.5, &sine);
    GColumn* level = AddUnitsColumn(run, L"Level", L"cm", {});
    for (int i = 0; i < 64; ++i)
        level->AppendValue(i < 32 ? 1.0 : (i < 48 ? 2.0 : 3.0));
    sine->SetColor(GColor(0xFFFF, 0, 0));
    level->SetColor(GColor(0, 0, 0xFFFF));

    GUIGraph2D* cartesian = AddGraph(GRealRect(0.0, 0.0, 4.4, 3.0));
    UsePlainGraphSettings(cartesian);
    cartesian->SetBaseColumnID(run->GetTimeColumnID(), true);
    ASSERT_TRUE(cartesian->AddTrace(sine->GetID(), 0));
    // Fixed ranges, kept by the document.
    cartesian->SetXAutoscaleMode(2);
    cartesian->yAutoscaleMode = 2;
    cartesian->SetXMin(0.0, true);
    cartesian->SetXMax(6.4, true);
    cartesian->SetYMin(-1.2, true, true);
    cartesian->SetYMax(1.2, true, true);
    GUIGraphFFT* fft = NewFFT();
    ASSERT_NE(fft, nullptr);
    fft->SetXBounds(GRealRect(0.0, 3.05, 4.4, 6.05));
    fft->ChangeColumnInputs(GetStringByKey(L"IDSX_TIME") + L" (s)", {sine->GetID()});
    GUIGraphHistogram* histogram = NewHistogram();
    ASSERT_NE(histogram, nullptr);
    histogram->SetXBounds(GRealRect(4.45, 0.0, 8.85, 3.0));
    ASSERT_EQ(histogram->GetBinInputColumnIDs(), (std::vector<uint32_t>{level->GetID()}));
    DeliverAllPendingMessages();

    const std::string first = fFiles.Path() + "bins.cmbl";
    ASSERT_TRUE(Save(first));
    ASSERT_TRUE(Open(first));

    auto* readCartesian = Find<GUIGraph2D>(kStdTypePageGraphCartesian);
    auto* readFFT = Find<GUIGraphFFT>(kStdTypePageGraphFFT);
    auto* readHistogram = Find<GUIGraphHistogram>(kStdTypePageGraphHistogram);
    ASSERT_NE(readCartesian, nullptr);
    ASSERT_NE(readFFT, nullptr);
    ASSERT_NE(readHistogram, nullptr);
    ASSERT_EQ(readFFT->GetTraceIDPairs().size(), 1u);
    ASSERT_EQ(readHistogram->GetTraceIDPairs().size(), 1u);
    std::unique_ptr<GraphImage> image = Draw();

    // The sine's trace passes its points.
    const GTracePair sineTrace = readCartesian->GetTracePairs(true).at(0);
    GColumn* readTime = Column(sineTrace.first);
    GColumn* readSine = Column(sineTrace.second);
    ASSERT_NE(readSine, nullptr);
    int onTrace = 0;
    for (uint32_t row : {3u, 10u, 21u, 40u, 57u})
    {
        double t = 0.0, v = 0.0;
        ASSERT_TRUE(readTime->GetValue(row, &t, true));
        ASSERT_TRUE(readSine->GetValue(row, &v, true));
        onTrace += NearColor(*image, At(readCartesian, t, v), readSine->GetColor()) ? 1 : 0;
    }
    EXPECT_EQ(onTrace, 5);
    EXPECT_FALSE(NearColor(*image, At(readCartesian, 3.25, -0.9), readSine->GetColor(), 0))
        << "away from the trace the data area is empty";

    // The spectrum's peak bar at 2.5 Hz, none two bins beside it.
    const GTracePair spectrum = readFFT->GetTraceIDPairs()[0];
    const std::vector<double> frequencies = Values(spectrum.first);
    const std::vector<double> amplitudes = Values(spectrum.second);
    const size_t peak = size_t(std::max_element(amplitudes.begin(), amplitudes.end()) - amplitudes.begin());
    ASSERT_TRUE(readFFT->AreXValuesEqual(frequencies[peak], 2.5));
    const GColor spectrumColor = Column(spectrum.second)->GetColor();
    EXPECT_EQ(spectrumColor, readSine->GetColor()) << "the amplitudes take the sine's colour";
    EXPECT_TRUE(NearColor(*image, At(readFFT, frequencies[peak], amplitudes[peak] / 2.0), spectrumColor, 0));
    const double step = readFFT->GetBinSize();
    EXPECT_FALSE(NearColor(*image, At(readFFT, frequencies[peak] + 3.0 * step, amplitudes[peak] / 2.0),
                           spectrumColor, 0));

    // The histogram: 32 ones, 16 twos, 16 threes.
    const GTracePair counts = readHistogram->GetTraceIDPairs()[0];
    EXPECT_EQ(Values(counts.first), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Values(counts.second), (std::vector<double>{32, 16, 16}));
    const GColor barColor = Column(counts.second)->GetColor();
    EXPECT_EQ(barColor, GColor(0, 0, 0xFFFF));
    EXPECT_TRUE(NearColor(*image, At(readHistogram, 1.0, 24.0), barColor, 0)) << "the tall bar";
    EXPECT_TRUE(NearColor(*image, At(readHistogram, 2.0, 8.0), barColor, 0));
    EXPECT_FALSE(NearColor(*image, At(readHistogram, 2.0, 24.0), barColor, 0)) << "above the short bar";
    EXPECT_FALSE(NearColor(*image, At(readHistogram, 4.0, 8.0), barColor, 0)) << "no bar at 4";

    // Saved and read again, the page draws the same.
    const std::vector<uint32_t> before = Pixels(*image);
    const std::string second = fFiles.Path() + "again.cmbl";
    ASSERT_TRUE(Save(second));
    ASSERT_TRUE(Open(second));
    std::unique_ptr<GraphImage> again = Draw();
    const std::vector<uint32_t> after = Pixels(*again);
    ASSERT_EQ(before.size(), after.size());
    // Limits that autoscaling computed and the file keeps to fifteen digits
    // may differ in their last bit: the anti-aliased ends of the axis may
    // shade a few pixels apart, nothing more.
    size_t differing = 0;
    size_t strong = 0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (before[i] == after[i])
            continue;
        ++differing;
        for (int shift : {0, 8, 16})
            if (std::abs(int((before[i] >> shift) & 0xFF) - int((after[i] >> shift) & 0xFF)) > 0x60)
            {
                ++strong;
                break;
            }
    }
    EXPECT_LE(differing, 40u);
    EXPECT_EQ(strong, 0u);
}
}  // namespace
