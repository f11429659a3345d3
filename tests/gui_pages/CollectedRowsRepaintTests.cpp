// Rows that arrive while a table and meters show their columns, as a replay
// puts a run back through the collection's own path: the page is asked to
// repaint only what changes on the screen (the table's new visible rows and
// its scroll bar, a digital meter's value, a gauge's needle, a
// thermometer's mercury), the objects' pictures are not drawn again whole,
// and the window ends showing what a whole redraw shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXScrollBar.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ReplayedRunSupport.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kRows = 400;

// The pixel rectangle of a page rectangle on the canvas, whole pixels that
// hold it.
GIntRect CanvasRect(GPage* page, const GRealRect& r)
{
    const GXDevicePoint a = PagePointToCanvasPixel(page, GRealPoint(r.left, r.top));
    const GXDevicePoint b = PagePointToCanvasPixel(page, GRealPoint(r.right, r.bottom));
    return GIntRect(int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)) + 1, int(std::ceil(b.y)) + 1);
}

GIntRect Intersection(const GIntRect& a, const GIntRect& b)
{
    GIntRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
    return r.right > r.left && r.bottom > r.top ? r : GIntRect();
}

bool Within(const GIntRect& inner, const GIntRect& outer, int slack = 2)
{
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
           inner.bottom <= outer.bottom + slack;
}

// Notes the rows a column announces, as the table and the meters hear them.
class AnnouncedRows : public GUIObject
{
public:
    explicit AnnouncedRows(GStdObject* page) : GUIObject(kStdTypePageRectangle, page) { EnableBroadcasting(); }
    int Message(int message, void* data) override
    {
        if (message == kMsgRowsAppended && data != nullptr)
            rows = std::max(rows, uint32_t(static_cast<const AppendedRowsRecord*>(data)->lastRow + 1));
        return GUIObject::Message(message, data);
    }
    void XDrawSelf(GXDrawingContext*) override {}
    uint32_t rows = 0;
};

// The latest run of position against time, shown by a table of both
// columns, a digital meter, a gauge and a thermometer of the position.
class CollectedRowsRepaint : public ReplayedRunTest
{
protected:
    using Values = std::function<double(int)>;
    explicit CollectedRowsRepaint(Values values = [](int i) { return std::sin(0.05 * i); }, int rows = kRows,
                                  double interval = 0.05)
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* run = world->NewDataSet(L"Run 1");
        // The latest run, as collection marks the run it made.
        run->Latest = true;
        time = run->NewColumn(L"Time");
        time->SetUnits(L"s");
        position = run->NewColumn(L"Position");
        position->SetUnits(L"m");
        position->SetDisplayDigits(3);
        for (int i = 0; i < rows; ++i)
        {
            time->AppendValue(interval * i);
            position->AppendValue(values(i));
        }
        table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        table->SetXBounds(GRealRect(6.2, 0.3, 9.4, 6.0));
        page->AppendChild(table);
        table->SetShownColumns({time->GetID(), position->GetID()}, true);
        digital = dynamic_cast<GUIDigitalMeter*>(CreateUIObjectByType(kStdTypePageDigitalMeter, page));
        digital->SetXBounds(GRealRect(0.3, 0.3, 3.0, 1.5));
        page->AppendChild(digital);
        digital->SetColumnID(position->GetID());
        gauge = dynamic_cast<GUIGauge*>(CreateUIObjectByType(kStdTypePageGauge, page));
        gauge->SetXBounds(GRealRect(0.3, 1.8, 3.7, 3.8));
        page->AppendChild(gauge);
        gauge->SetColumnID(position->GetID());
        gauge->SetAxisMin(-1.5);
        gauge->SetAxisMax(1.5);
        thermometer = dynamic_cast<GUIThermometer*>(CreateUIObjectByType(kStdTypePageThermometer, page));
        thermometer->SetXBounds(GRealRect(4.2, 0.3, 5.6, 5.0));
        page->AppendChild(thermometer);
        thermometer->SetColumnID(position->GetID());
        thermometer->SetAxisMin(-1.5);
        thermometer->SetAxisMax(1.5);
        announced = new AnnouncedRows(page);
        page->AppendChild(announced);
        position->AddBroadcastTo(announced->GetID());
        page->XInvalidateAllObjects();
        DrawTheMadePage();
    }

    // Starts the replay and lets it take the run away to put it back.
    void StartReplay()
    {
        ASSERT_TRUE(StartReplayFromTheMenu());
        Tick(1);
        Advance(300000);
    }
    // One tick of the replay timer at a clock that moved on, every message
    // it posted handled; nothing painted yet.  The canvas rectangles the
    // tick asked to repaint.
    std::vector<GIntRect> Tick(int64_t milliseconds)
    {
        const size_t before = GetPendingInvalidationCount();
        FireReplayTick(milliseconds);
        const std::vector<GIntRect> all = GetPendingInvalidationRects();
        return std::vector<GIntRect>(all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end());
    }
    // The page paints what is pending (its redraw timer came due with the
    // tick); the clock is held, so the replay puts nothing back meanwhile.
    // An object that found, drawing an area, that more of it changed is
    // drawn whole at the page's next redraw.
    void Paint()
    {
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the timers on the test clock did not run";
        for (int round = 0; round < 20 && GetPendingInvalidationCount() != 0; ++round)
            PaintHoldingTheReplay();
        EXPECT_EQ(GetPendingInvalidationCount(), 0u) << "the page painted what was pending";
    }

    std::vector<guchar> CanvasPixels() const
    {
        const Gtk::Allocation shown = page->GetCanvas()->get_allocation();
        return ::CanvasPixels(page, 0, 0, shown.get_width(), shown.get_height());
    }
    // What the window shows now against a whole redraw of every object.
    size_t DifferingFromWholeRedraw()
    {
        PaintHoldingTheReplay();
        const std::vector<guchar> shown = CanvasPixels();
        page->XInvalidateAllObjects();
        PaintHoldingTheReplay();
        const std::vector<guchar> whole = CanvasPixels();
        EXPECT_FALSE(whole.empty());
        return DifferingPixels(shown, whole);
    }

    GIntRect Bounds(GUIObject* object) const { return CanvasRect(page, object->GetXBounds()); }
    // A table area's canvas rectangle.
    GIntRect TableArea(const wchar_t* name) const
    {
        GRealRect r = table->GetAreas().at(name).rect;
        r.Offset(table->GetXBounds().left, table->GetXBounds().top);
        return CanvasRect(page, r);
    }
    // The canvas row under a meter's name.
    int Title(GUIObject* meter, const wchar_t* area) const
    {
        GRealRect r = meter->GetAreas().at(area).rect;
        r.Offset(meter->GetXBounds().left, meter->GetXBounds().top);
        return CanvasRect(page, r).bottom - 1;
    }
    // The canvas rectangle of a table row's cells.
    GIntRect TableRow(uint32_t row) const
    {
        GRealRect r = GRealRect::Union(table->GetCellRect(row, time->GetID()), table->GetCellRect(row, position->GetID()));
        if (r.IsEmpty())
            return GIntRect();
        r.Offset(table->GetXBounds().left, table->GetXBounds().top);
        return CanvasRect(page, r);
    }

    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GUITable* table = nullptr;
    GUIDigitalMeter* digital = nullptr;
    GUIGauge* gauge = nullptr;
    GUIThermometer* thermometer = nullptr;
    AnnouncedRows* announced = nullptr;
};

TEST_F(CollectedRowsRepaint, ArrivingRowsRepaintOnlyTheNewRowsTheValuesAndTheIndicators)
{
    StartReplay();
    const uint32_t tableDraws = table->GetRenderCount();
    const uint32_t meterDraws = digital->GetRenderCount();
    const uint32_t gaugeDraws = gauge->GetRenderCount();
    const uint32_t thermometerDraws = thermometer->GetRenderCount();
    const GIntRect tableBounds = Bounds(table);
    const GIntRect bar = TableArea(kAreaTableVerticalScrollbar);
    const GIntRect meterBounds = Bounds(digital);
    const GRealRect m = digital->GetXBounds();
    const GIntRect valueHalf = CanvasRect(page, GRealRect(m.left, (m.top + m.bottom) / 2.0, m.right, m.bottom));
    const GIntRect gaugeBounds = Bounds(gauge);
    const GIntRect thermometerBounds = Bounds(thermometer);
    int newVisibleRows = 0, barOnly = 0, meterValues = 0, needles = 0, mercury = 0;
    uint32_t rowsBefore = announced->rows;
    for (int tick = 0; tick < 40 && announced->rows < uint32_t(kRows); ++tick)
    {
        const std::vector<GIntRect> rects = Tick(250);
        const uint32_t rowsAfter = announced->rows;
        ASSERT_GT(rowsAfter, rowsBefore);
        bool tableCells = false;
        for (const GIntRect& r : rects)
        {
            SCOPED_TRACE(testing::Message() << "tick " << tick << ", rect " << r.left << "," << r.top << " "
                                            << r.right - r.left << "x" << r.bottom - r.top);
            if (!Intersection(r, tableBounds).IsEmpty())
            {
                // The bar, or the cells of rows that were not there before.
                if (Within(r, bar, 4))
                    continue;
                tableCells = true;
                const GIntRect firstNew = TableRow(rowsBefore);
                ASSERT_FALSE(firstNew.IsEmpty()) << "a table repaint without a new row in view";
                EXPECT_GE(r.top, firstNew.top - 3);
                EXPECT_TRUE(Within(r, TableArea(kAreaTableCells)));
            }
            if (!Intersection(r, meterBounds).IsEmpty())
            {
                EXPECT_TRUE(Within(r, valueHalf)) << "more of the digital meter than its value";
                ++meterValues;
            }
            // The rows the needle and the mercury cover, never the name.
            if (!Intersection(r, gaugeBounds).IsEmpty())
            {
                EXPECT_TRUE(Within(r, gaugeBounds));
                EXPECT_GE(r.top, Title(gauge, kAreaGaugeColumnName)) << "more of the gauge than its needle";
                ++needles;
            }
            if (!Intersection(r, thermometerBounds).IsEmpty())
            {
                EXPECT_TRUE(Within(r, thermometerBounds));
                EXPECT_GE(r.top, Title(thermometer, kAreaThermometerColumnName))
                    << "more of the thermometer than its mercury";
                ++mercury;
            }
        }
        newVisibleRows += tableCells ? 1 : 0;
        barOnly += !tableCells && TableRow(rowsBefore).IsEmpty() ? 1 : 0;
        rowsBefore = rowsAfter;
        Paint();
    }
    EXPECT_GT(newVisibleRows, 2) << "rows that came into view were repainted";
    EXPECT_GT(barOnly, 2) << "rows below the view repaint the scroll bar only";
    EXPECT_GT(meterValues, 10);
    EXPECT_GT(needles, 10);
    EXPECT_GT(mercury, 10);
    EXPECT_EQ(table->GetRenderCount(), tableDraws) << "no whole redraw of the table while rows arrive";
    EXPECT_EQ(digital->GetRenderCount(), meterDraws) << "no whole redraw of the digital meter";
    EXPECT_EQ(gauge->GetRenderCount(), gaugeDraws) << "no whole redraw of the gauge";
    EXPECT_EQ(thermometer->GetRenderCount(), thermometerDraws) << "no whole redraw of the thermometer";
    EXPECT_EQ(DifferingFromWholeRedraw(), 0u);
}

// Values that need more room as they come: the table widens its column and
// the digital meter makes its text smaller, each drawn again whole, and the
// window still shows what a whole redraw shows.
class GrowingRowsRepaint : public CollectedRowsRepaint
{
protected:
    GrowingRowsRepaint() : CollectedRowsRepaint([](int i) { return i < 8 ? 0.5 : std::pow(10.0, 1 + i / 3); }) {}
};

TEST_F(GrowingRowsRepaint, WiderValuesRedrawTheTableAndTheMeterWholeAndStayRight)
{
    StartReplay();
    // The run's first rows back, the column as narrow as a new table's.
    table->SetColumnWidth(position->GetID(), 0.8);
    table->XInvalidate();
    Paint();
    const uint32_t tableDraws = table->GetRenderCount();
    const uint32_t meterDraws = digital->GetRenderCount();
    for (int tick = 0; tick < 20; ++tick)
    {
        Tick(250);
        Paint();
    }
    EXPECT_GT(table->GetRenderCount(), tableDraws) << "the wider column moved the table's picture";
    EXPECT_GT(digital->GetRenderCount(), meterDraws) << "the longer value changed the meter's text size";
    EXPECT_EQ(DifferingFromWholeRedraw(), 0u);
}

// Values whose shown text and indicator positions do not change: nothing
// of the meters is repainted.
class SteadyRowsRepaint : public CollectedRowsRepaint
{
protected:
    // Above the scales' ends, and equal to the meter's three digits.
    SteadyRowsRepaint() : CollectedRowsRepaint([](int i) { return 5.0 + 1e-7 * i; }) {}
};

TEST_F(SteadyRowsRepaint, UnchangedTextAndIndicatorsRepaintNothingOfTheMeters)
{
    StartReplay();
    // The first value after the run came back has moved them once.
    Tick(250);
    Paint();
    for (int tick = 0; tick < 10; ++tick)
    {
        for (const GIntRect& r : Tick(250))
        {
            EXPECT_TRUE(Intersection(r, Bounds(digital)).IsEmpty()) << "tick " << tick;
            EXPECT_TRUE(Intersection(r, Bounds(gauge)).IsEmpty()) << "tick " << tick;
            EXPECT_TRUE(Intersection(r, Bounds(thermometer)).IsEmpty()) << "tick " << tick;
        }
        Paint();
    }
    EXPECT_EQ(DifferingFromWholeRedraw(), 0u);
}
// A long run put back fast: once the table's scroll thumb is at its
// shortest, rows that arrive below the view change nothing of the table,
// which is then not repainted at all; while the thumb shrinks, its bar is.
class LongRunRowsRepaint : public CollectedRowsRepaint
{
protected:
    static constexpr int kLongRows = 6000;
    LongRunRowsRepaint() : CollectedRowsRepaint([](int i) { return std::sin(0.05 * i); }, kLongRows, 0.002) {}
};

TEST_F(LongRunRowsRepaint, RowsBelowTheViewRepaintTheTableOnlyWhileItsThumbChanges)
{
    StartReplay();
    const uint32_t tableDraws = table->GetRenderCount();
    const GIntRect tableBounds = Bounds(table);
    LXScrollBar* bar = table->GetVerticalScrollBar().GetPlatformBar();
    ASSERT_NE(bar, nullptr);
    int barRepaints = 0, steadyTicks = 0;
    GRealRect thumbBefore = bar->GetThumbRect();
    // Ticks that leave the run unfinished (its end redraws the table).
    for (int tick = 0; tick < 40; ++tick)
    {
        const uint32_t rowsBefore = announced->rows;
        bool tableRepainted = false;
        for (const GIntRect& r : Tick(250))
            tableRepainted = tableRepainted || !Intersection(r, tableBounds).IsEmpty();
        Paint();
        const GRealRect thumbAfter = bar->GetThumbRect();
        const bool thumbMoved = !(thumbAfter == thumbBefore);
        thumbBefore = thumbAfter;
        // The first rows come into view.
        if (!TableRow(rowsBefore).IsEmpty())
            continue;
        SCOPED_TRACE(testing::Message() << "tick " << tick << ", " << announced->rows << " rows");
        // A thumb that changed was repainted, and the table only then.
        EXPECT_EQ(tableRepainted, thumbMoved);
        barRepaints += thumbMoved ? 1 : 0;
        steadyTicks += thumbMoved ? 0 : 1;
    }
    ASSERT_LT(announced->rows, uint32_t(kLongRows)) << "the run was still coming in";
    EXPECT_GT(barRepaints, 2) << "the shrinking thumb was repainted";
    EXPECT_GT(steadyTicks, 5) << "ticks with the thumb at its shortest";
    EXPECT_EQ(table->GetRenderCount(), tableDraws) << "no whole redraw of the table while rows arrive";
    EXPECT_EQ(DifferingFromWholeRedraw(), 0u);
}

}   // namespace
