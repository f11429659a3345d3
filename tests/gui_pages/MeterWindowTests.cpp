// Meters on a shown page: a stream of live readings reaches every meter, and
// the parameter control's button repeats while it is held.
#include "tests/gui_pages/GuiPagesTestSupport.h"

#include <algorithm>
#include <cmath>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{

// Meters that count the values they are given.
template <class Meter> class Counting : public Meter
{
public:
    explicit Counting(GStdObject* page) : Meter(page) {}
    void SetValue(double value) override
    {
        ++values;
        Meter::SetValue(value);
    }
    int values = 0;
};

// What a collection's live update does: one reading per column every 20 ms,
// delivered to the column, which passes it to its listeners.
struct LiveStream
{
    static constexpr int kPerSecond = 50;
    static constexpr int kTotal = 10 * kPerSecond;
    std::vector<GColumn*> columns;
    int sent = 0;
    double Value(int tick, size_t column) const { return double(tick) * 0.5 + double(column); }
    void Send()
    {
        ++sent;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            LiveValueRecord record;
            record.value = Value(sent, i);
            record.columnID = int32_t(columns[i]->GetID());
            MessageToID(columns[i]->GetID(), kMsgLiveValue, &record);
        }
    }
};

TEST_F(PageWindowTest, FiftyLiveReadingsASecondReachSixMetersForTenSecondsWithNothingDropped)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    LiveStream stream;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E", L"F"})
    {
        GColumn* column = run->NewColumn(name);
        column->SetPrecision(1);
        stream.columns.push_back(column);
    }
    auto* digital1 = new Counting<GUIDigitalMeter>(Page());
    auto* digital2 = new Counting<GUIDigitalMeter>(Page());
    auto* gauge = new Counting<GUIGauge>(Page());
    auto* gauge2 = new Counting<GUIGauge>(Page());
    auto* thermometer = new Counting<GUIThermometer>(Page());
    auto* animated = new GUIAnimatedMeter(Page());
    const GRealRect places[] = {{0.2, 0.2, 2.7, 1.2}, {3.0, 0.2, 5.5, 1.2}, {0.2, 1.5, 3.9, 3.7},
                                {4.0, 1.5, 7.7, 3.7}, {0.2, 3.8, 1.4, 6.8}, {2.0, 3.8, 5.0, 6.8}};
    std::vector<GUIMeter*> meters = {digital1, digital2, gauge, gauge2, thermometer};
    for (size_t i = 0; i < meters.size(); ++i)
    {
        meters[i]->SetXBounds(places[i]);
        Page()->AppendChild(meters[i]);
        meters[i]->SetColumnID(stream.columns[i]->GetID());
    }
    animated->SetXBounds(places[5]);
    Page()->AppendChild(animated);
    SGUIAnimatedMeterDlgOptions options = animated->GetSGUIAnimatedMeterDlgOptions();
    options.point.fixedX = false;
    options.point.xColumnID = stream.columns[5]->GetID();
    animated->SetSGUIAnimatedMeterDlgOptions(options);
    for (GUIMeter* meter : meters)
        if (auto* counting = dynamic_cast<Counting<GUIGauge>*>(meter))
            counting->values = 0;
    digital1->values = digital2->values = thermometer->values = 0;
    // The readings and the page's redraw timer follow the test clock.
    int64_t now = GetClockMicroseconds();
    ScopedClock clock;
    clock.SetMicroseconds(now);
    Page()->Show();
    now += 200000;
    clock.SetMicroseconds(now);
    ASSERT_TRUE(RunToolkitUntilDrawnAtTheClock(*Page())) << "the page was not drawn";
    // A new value draws the meter's value again, or all of it.
    const uint32_t drawnBefore = digital1->GetRenderCount() + digital1->GetAreaRenderCount();

    // Fifty readings a second for ten seconds, the main loop run after
    // every fifth (the page's redraw interval).
    while (stream.sent < LiveStream::kTotal)
    {
        now += 1000000 / LiveStream::kPerSecond;
        clock.SetMicroseconds(now);
        stream.Send();
        if (stream.sent % 5 == 0)
        {
            ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the timers on the test clock did not run";
        }
    }
    for (Counting<GUIDigitalMeter>* meter : {digital1, digital2})
        EXPECT_EQ(meter->values, stream.sent) << "every reading reached the meter";
    EXPECT_EQ(gauge->values, stream.sent);
    EXPECT_EQ(gauge2->values, stream.sent);
    EXPECT_EQ(thermometer->values, stream.sent);
    for (size_t i = 0; i < meters.size(); ++i)
        EXPECT_EQ(meters[i]->GetValue(), stream.Value(stream.sent, i)) << "meter " << i;
    EXPECT_EQ(animated->m_point.x, stream.Value(stream.sent, 5));
    EXPECT_EQ(digital1->m_valueText, ConvertRealToString(stream.Value(stream.sent, 0), 1, kRealFormatFixed));
    // At least one drawing a second while the readings came: the page kept
    // drawing the new values.
    EXPECT_GT(digital1->GetRenderCount() + digital1->GetAreaRenderCount(), drawnBefore + 10)
        << "the page kept drawing the new values";
}

// The rows of a picture (three bytes a pixel, the given width) between top
// and bottom that hold ink in the columns from left to right, as runs of
// neighbouring rows: [first, last] of each.
std::vector<std::pair<int, int>> InkRowRuns(const std::vector<guchar>& pixels, int width, int left, int right,
                                            int top, int bottom)
{
    std::vector<std::pair<int, int>> runs;
    const int height = width > 0 ? int(pixels.size() / 3) / width : 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
    {
        bool ink = false;
        for (int x = std::max(left, 0); x < std::min(right, width) && !ink; ++x)
        {
            const guchar* p = &pixels[size_t(3 * (y * width + x))];
            ink = int(p[0]) + p[1] + p[2] < 300;
        }
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

// A thermometer of a handheld's page (about 160 x 170 pixels, or smaller)
// shows the labels of its scale that have room and leaves out the others,
// as a graph's axis does: no label is drawn over or against another.  A
// tall one shows every label of the scale.
TEST_F(PageWindowTest, AThermometersScaleLeavesOutTheLabelsThatDoNotFit)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* temperature = run->NewColumn(L"Temperature");
    temperature->SetUnits(L"\u00B0C");
    temperature->AppendValue(24.5);
    auto* thermometer = new GUIThermometer(Page());
    Page()->AppendChild(thermometer);
    thermometer->SetColumnID(temperature->GetID());
    const double unitsPerPixel = Page()->GetXBounds().GetWidth() / Canvas()->get_allocation().get_width();
    struct Case
    {
        const char* what;
        int width, height;   // pixels
        size_t least;        // labels
    };
    const Case cases[] = {{"tall", 160, 360, 6}, {"small", 160, 170, 2}, {"smaller", 160, 140, 2}};
    int labelHeight = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        thermometer->SetXBounds(GRealRect(0.5, 0.5, 0.5 + c.width * unitsPerPixel, 0.5 + c.height * unitsPerPixel));
        thermometer->SetAxisMin(0.0);
        thermometer->SetAxisMax(100.0);
        Page()->XInvalidateAllObjects();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not drawn";
        const std::vector<guchar> pixels = CanvasPixelsOver(Page(), thermometer->GetXBounds());
        const GXDevicePoint corner = PagePointToCanvasPixel(Page(), GRealPoint(0.5, 0.5));
        const GXDevicePoint far = PagePointToCanvasPixel(
            Page(), GRealPoint(thermometer->GetXBounds().right, thermometer->GetXBounds().bottom));
        const int width = int(far.x) - int(std::ceil(corner.x));
        // The right half of the strip the scale's labels are drawn in, where
        // they end at their ticks (the unit's name stands at its left), down
        // to the scale's end and half a label below it.
        const GRealRect strip = thermometer->m_axis.labelClipRect;
        const double pixelsPerUnit = 1.0 / unitsPerPixel;
        const int left = int((strip.left + strip.right) / 2.0 * pixelsPerUnit);
        // Left of the bulb's outline, which reaches past the stem.
        const GRealRect content = thermometer->GetContentAreaRect();
        const double bulbLeft = (content.left + content.right) / 2.0 - 0.15;
        const int right = int(std::min(strip.right, bulbLeft) * pixelsPerUnit) - 2;
        const int top = int(strip.top * pixelsPerUnit);
        const int bottom = int(thermometer->m_axis.axisRect.bottom * pixelsPerUnit) + std::max(labelHeight, 6);
        const std::vector<std::pair<int, int>> runs = InkRowRuns(pixels, width, left, right, top, bottom);
        ASSERT_GE(runs.size(), c.least) << "labels drawn";
        if (labelHeight == 0)
        {
            // Well apart, each run of ink is one label: the height of one.
            for (const auto& r : runs)
                labelHeight = std::max(labelHeight, r.second - r.first + 1);
            ASSERT_GT(labelHeight, 4);
            ASSERT_EQ(runs.size(), 6u) << "0, 20, 40, 60, 80 and 100";
        }
        // Each run is one label, and the next stands at least a label's
        // height away, as a graph's axis keeps its labels apart.
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_LE(runs[i].second - runs[i].first + 1, labelHeight)
                << "a label over another at rows " << runs[i].first << " to " << runs[i].second;
            if (i > 0)
            {
                EXPECT_GE(runs[i].first - runs[i - 1].second - 1, labelHeight - 1)
                    << "labels run into each other at rows " << runs[i - 1].second << " and " << runs[i].first;
            }
        }
    }
}

TEST_F(PageWindowTest, HoldingTheUpButtonStepsEveryTwoHundredMillisecondsWithOneUndoStep)
{
    GDocument* document = fBrain.Get()->GetDocument();
    GUserParameter parameter;
    parameter.Name = L"k";
    parameter.Value = 1.0;
    parameter.Increment = 1.0;
    document->UserParameters.push_back(parameter);
    auto* control = new GUIConstant(Page());
    control->SetXBounds(GRealRect(1.0, 1.0, 3.5, 2.0));
    control->m_constantName = L"k";
    Page()->AppendChild(control);
    control->XInvalidate();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the control was not drawn";
    const GRealRect up = control->RectToPage(control->Area(kAreaConstantSpinUp).rect);
    ASSERT_FALSE(up.IsEmpty());
    fBrain.Get()->ClearUndoHistory();
    document->SetModified(true);
    const GXDevicePoint at = ToDevice(GRealPoint((up.left + up.right) / 2.0, (up.top + up.bottom) / 2.0));
    // The repeat timer follows the test clock, moved on in 50 ms steps.
    int64_t now = GetClockMicroseconds();
    ScopedClock clock;
    clock.SetMicroseconds(now);
    const auto advance = [&](int milliseconds) {
        for (int passed = 0; passed < milliseconds; passed += 50)
        {
            now += 50000;
            clock.SetMicroseconds(now);
            ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the timers did not run at " << passed << " ms";
        }
    };
    SendButton(GDK_BUTTON_PRESS, at.x, at.y, 1);
    ASSERT_TRUE(RunToolkitUntil([this] { return !Canvas()->GetMouseHandler().IsPressPending(); }))
        << "the press was held past its double-click window";
    const double held = 1000.0;
    ASSERT_NO_FATAL_FAILURE(advance(int(held)));
    SendButton(GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK);
    ASSERT_NO_FATAL_FAILURE(advance(300));
    document->GetUserParameter(L"k", &parameter);
    const double steps = parameter.Value - 1.0;
    const double expected = 1.0 + std::floor(held / 200.0);
    EXPECT_EQ(steps, expected) << held << " ms held: the press and a repeat every 200 ms";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u) << "one undo step for the whole run";
    const double after = parameter.Value;
    ASSERT_NO_FATAL_FAILURE(advance(450));
    document->GetUserParameter(L"k", &parameter);
    EXPECT_EQ(parameter.Value, after) << "the release stopped the repeat";
    EXPECT_EQ(control->m_pressedButton, 0);
}

TEST_F(PageWindowTest, AGaugeLimitIsEditedInPlaceAndEscapeDiscardsIt)
{
    auto* gauge = new GUIGauge(Page());
    gauge->SetXBounds(GRealRect(1.0, 1.0, 4.7, 3.183));
    Page()->AppendChild(gauge);
    gauge->XInvalidate();
    RunFor(150);
    const GXElementArea* area = gauge->m_axis.FindArea(kAxisAreaEditMax);
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->rect.IsEmpty()) << "drawing placed the edit area over the last label";
    fBrain.Get()->ClearUndoHistory();
    auto edit = [&](const char* typed, int32_t key) {
        GXMouseEvent press;
        press.point = area->rect.GetCenter();
        gauge->XMouseDown(press);
        ASSERT_EQ(gauge->m_axisHit, 1);
        gauge->XMouseUp(press, press.point, press.point);
        ASSERT_TRUE(gauge->m_axis.IsEditOpen());
        gauge->m_axis.edit.GetWidgets()->GetEntry()->set_text(typed);
        gauge->XEditKey(key);
        DrainEvents();
    };
    edit("250", kPageKeyEscape);
    EXPECT_EQ(gauge->GetAxisMax(), 100.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    edit("250", kPageKeyReturn);
    EXPECT_EQ(gauge->GetAxisMax(), 250.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_FALSE(gauge->m_axis.IsEditOpen());
}

}  // namespace
