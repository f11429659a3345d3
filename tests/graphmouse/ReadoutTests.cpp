// The mouse position and selection-size readout of a 2-D graph: digits per
// device pixel, number styles, variable names, times of day and durations.
#include "tests/graphmouse/GraphMouseTestSupport.h"

namespace
{
// A graph whose data area and axes are placed by hand: one device pixel is
// 1/64 of a page unit, so an axis shown over n pixels is n/64 long.
class Readout : public GraphTest
{
protected:
    // The base column is set before the trace that refers to it, and Place then gives the graph
    // its geometry, since no test here runs a layout.
    Readout() : image(64, 64, 64.0)
    {
        run = NewDataSet(L"Run 1");
        base = NewColumn(run, L"Time", {0, 1, 2}, L"s");
        y1 = NewColumn(run, L"Position", {0, 1, 2}, L"m");
        base->SetShortName(L"Time");
        y1->SetShortName(L"Pos");
        graph = NewGraph();
        graph->SetBaseColumnID(base->GetID(), true);
        graph->AddTrace(y1->GetID(), base->GetID());
        Place(0.0, 10.0, 500, 0.0, 100.0, 250);
    }

    // Puts the data area and the axis rectangles edge to edge, so that values and page coordinates
    // can be converted without a layout. A width of 500 pixels gives 500 / 64 = 7.8125 page units,
    // so the area runs from 1.0 to 8.8125. The limits of the right axis are left as they are.
    void Place(double xMin, double xMax, int xPixels, double yMin, double yMax, int yPixels)
    {
        const double left = 1.0, top = 0.5;
        const GRealRect data(left, top, left + xPixels / 64.0, top + yPixels / 64.0);
        graph->Area(kAreaGraph2DDataArea).rect = data;
        graph->xAxis.axisRect = GRealRect(data.left, data.bottom, data.right, data.bottom + 0.5);
        graph->yAxis.axisRect = GRealRect(0.5, data.top, data.left, data.bottom);
        graph->rightYAxis.axisRect = GRealRect(data.right, data.top, data.right + 0.5, data.bottom);
        graph->xAxis.min = xMin;
        graph->xAxis.max = xMax;
        graph->yAxis.min = yMin;
        graph->yAxis.max = yMax;
    }
    // The value is converted with the limits of the moment, so Place has to come first. After a
    // later change of limits the same page position may stand for another value.
    void MouseAt(double x, double y) { graph->SetLastMousePosition(graph->DataPointToPixel(GRealPoint(x, y), false)); }
    // The data area starts at (1.0, 0.5), so this point is outside it whatever size Place was
    // given.
    void MouseOutside() { graph->SetLastMousePosition(GRealPoint(0.1, 0.1)); }
    // The corners are data values, not page coordinates, and may be given in either order.
    void Select(double left, double top, double right, double bottom)
    {
        graph->hasSelection = true;
        graph->showCursorDelta = true;
        graph->selectionRect = GRealRect(left, top, right, bottom);
    }
    cppstring Text() { return graph->BuildMousePositionText(&image.context); }

    static cppstring Position(const cppstring& x, const cppstring& y) { return L"(" + x + L", " + y + L")"; }
    static cppstring Delta(const cppstring& xName, const cppstring& x, const cppstring& yName, const cppstring& y)
    {
        return L"\u0394" + xName + L": " + x + L"   \u0394" + yName + L": " + y;
    }
    // The three spaces stay even when one half is empty: a position alone ends with them and a
    // size alone begins with them.
    static cppstring Whole(const cppstring& position, const cppstring& delta) { return position + L"   " + delta; }

    GraphImage image;
    GDataSet* run = nullptr;
    GColumn* base = nullptr;
    GColumn* y1 = nullptr;
    GUIGraph2D* graph = nullptr;
};
}   // namespace

TEST_F(Readout, NothingWithoutTheMouseInTheDataAreaOrASelection)
{
    MouseOutside();
    EXPECT_EQ(Text(), L"");
    Select(2.0, 10.0, 4.0, 30.0);
    // The selection remains, but without this flag it contributes no text.
    graph->showCursorDelta = false;
    EXPECT_EQ(Text(), L"");
    // Without a drawing context the text is empty too.
    EXPECT_EQ(graph->BuildMousePositionText(nullptr), L"");
}

TEST_F(Readout, ThePositionHasTheDigitsOfOneDevicePixel)
{
    struct Case
    {
        const char* label;
        double xMin, xMax;
        int xPixels;
        double x;
        bool forceScientific;
        int precision;
        const wchar_t* text;
    };
    // One pixel stands for the range divided by the pixels: 10 / 500 = 0.02 needs two decimals, so
    // 5 reads 5.00. A step of 1e-6 gives 0.0005 six significant figures, 0.000500000. In
    // scientific style the column's precision is an upper bound: 3 leaves 5.00E+00 alone but cuts
    // the other value to 5.000E-04. Equal limits give a step of 0 and no decimals.
    const Case cases[] = {
        {"step 0.02: 2 decimals", 0.0, 10.0, 500, 5.0, false, 3, L"5.00"},
        {"step 1e-6: 6 significant figures", 0.0, 0.001, 1000, 0.0005, false, 3, L"0.000500000"},
        {"step 1e-15: capped at 9", 0.0, 1e-12, 1000, 5e-13, false, 3, L"5.00000000E-13"},
        {"step 2: no decimals", 0.0, 1000.0, 500, 500.0, false, 3, L"500"},
        {"step 1 exactly: no decimals", 0.0, 500.0, 500, 250.0, false, 3, L"250"},
        {"reversed axis", 10.0, 0.0, 500, 5.0, false, 3, L"5.00"},
        {"scientific, precision above the digits", 0.0, 10.0, 500, 5.0, true, 3, L"5.00E+00"},
        {"scientific, precision caps the digits", 0.0, 0.001, 1000, 0.0005, true, 3, L"5.000E-04"},
        {"equal limits: no digits", 5.0, 5.0, 500, 5.0, false, 3, L"5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Place(c.xMin, c.xMax, c.xPixels, 0.0, 100.0, 250);
        base->forceScientific = c.forceScientific;
        base->SetPrecision(c.precision);
        MouseAt(c.x, 50.0);
        // Y always covers 100 over 250 pixels here, a step of 0.4, which gives one decimal: 50.0.
        EXPECT_EQ(Text(), Whole(Position(c.text, L"50.0"), L""));
    }
}

TEST_F(Readout, TheYValueFollowsTheLeftAxisAndItsScientificColumns)
{
    Place(0.0, 10.0, 500, 0.0, 1.0, 1000);   // step 0.001: 3 decimals
    MouseAt(5.0, 0.25);
    EXPECT_EQ(Text(), Whole(Position(L"5.00", L"0.250"), L""));

    // Every trace on the right axis: still measured against the left one.
    graph->SetRightYAxis(true);
    // The only trace moves to an axis of -50 to 50, yet the mouse still reads 0.250, the value on
    // the left axis.
    graph->AddRightYColumn(y1->GetID());
    graph->rightYAxis.min = -50.0;
    graph->rightYAxis.max = 50.0;
    EXPECT_EQ(Text(), Whole(Position(L"5.00", L"0.250"), L""));

    GColumn* y2 = NewColumn(run, L"Velocity", {0, 1, 2}, L"m/s");
    graph->AddTrace(y2->GetID(), base->GetID());
    // One scientific column on the left axis is enough to switch the Y value over; its precision
    // of 1 leaves one digit after the point, 2.5E-01.
    y2->forceScientific = true;
    y2->SetPrecision(1);
    EXPECT_EQ(Text(), Whole(Position(L"5.00", L"2.5E-01"), L""));
}

TEST_F(Readout, TheDeltaShowsTheSizeOfTheSelection)
{
    struct Case
    {
        const char* label;
        double xMin, xMax;
        int xPixels;
        double selLeft, selRight;
        bool forceScientific;
        int precision;
        const wchar_t* text;
    };
    // The size is the distance between the two sides, so 2 to 4.5 and 4.5 to 2 both read 2.50.
    // With a step of 1e-15 it keeps 15 significant figures where a position stops at 9. A
    // precision of 3 cuts a step of 1e-6 down to 0.000250 even in plain style.
    const Case cases[] = {
        {"2 decimals", 0.0, 10.0, 500, 2.0, 4.5, false, 5, L"2.50"},
        {"turned over", 0.0, 10.0, 500, 4.5, 2.0, false, 5, L"2.50"},
        {"15 digits, not capped", 0.0, 1e-12, 1000, 2e-13, 7e-13, false, 20, L"5.00000000000000E-13"},
        {"precision caps the digits", 0.0, 0.001, 1000, 0.00025, 0.0005, false, 3, L"0.000250"},
        {"scientific", 0.0, 0.001, 1000, 0.00025, 0.0005, true, 3, L"2.500E-04"},
        {"coarse", 0.0, 1000.0, 500, 100.0, 350.0, false, 5, L"250"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Place(c.xMin, c.xMax, c.xPixels, 0.0, 100.0, 250);
        base->forceScientific = c.forceScientific;
        base->SetPrecision(c.precision);
        // The Y precision is above what the step of 0.4 asks for, so it does not shorten the 20.0.
        y1->SetPrecision(5);
        // With the mouse outside the position half is empty and the size stands alone.
        MouseOutside();
        Select(c.selLeft, 10.0, c.selRight, 30.0);
        EXPECT_EQ(Text(), Whole(L"", Delta(L"x", c.text, L"y", L"20.0")));
    }
}

TEST_F(Readout, ThePrecisionCapsTheDeltaButNotThePosition)
{
    Place(0.0, 0.001, 1000, 0.0, 100.0, 250);
    base->SetPrecision(3);
    y1->SetPrecision(5);
    MouseAt(0.0005, 50.0);
    Select(0.00025, 10.0, 0.0005, 30.0);
    // Both values come from the same axis with a step of 1e-6: the position keeps six significant
    // figures, while the precision of 3 cuts the size to three.
    EXPECT_EQ(Text(), Whole(Position(L"0.000500000", L"50.0"), Delta(L"x", L"0.000250", L"y", L"20.0")));
}

TEST_F(Readout, OneLetterNamesNameTheVariables)
{
    GColumn* y2 = NewColumn(run, L"Velocity", {0, 1, 2}, L"m/s");
    graph->AddTrace(y2->GetID(), base->GetID());
    base->SetPrecision(5);
    y1->SetPrecision(5);
    y2->SetPrecision(5);
    struct Case
    {
        const char* label;
        const wchar_t *baseName, *baseShort, *name1, *short1, *name2, *short2;
        const wchar_t *xName, *yName;
    };
    // A one-letter short name goes before a one-letter name, and without either the variable is x
    // or y. All traces must agree on the Y letter: h and v fall back to y. A trace without a
    // one-letter name does not object, so v from the first trace stays.
    const Case cases[] = {
        {"no one-letter names", L"Time", L"Time", L"Position", L"Pos", L"Velocity", L"Vel", L"x", L"y"},
        {"short names win", L"T", L"t", L"Position", L"h", L"Velocity", L"h", L"t", L"h"},
        {"one-letter names", L"T", L"Time", L"H", L"Pos", L"H", L"Vel", L"T", L"H"},
        {"different letters", L"Time", L"Time", L"Position", L"h", L"Velocity", L"v", L"x", L"y"},
        {"the first letter carries over", L"Time", L"Time", L"Position", L"v", L"Velocity", L"Vel", L"x", L"v"},
    };
    MouseOutside();
    Select(2.0, 10.0, 4.0, 30.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        base->SetName(c.baseName, false);
        base->SetShortName(c.baseShort);
        y1->SetName(c.name1, false);
        y1->SetShortName(c.short1);
        y2->SetName(c.name2, false);
        y2->SetShortName(c.short2);
        EXPECT_EQ(Text(), Whole(L"", Delta(c.xName, L"2.00", c.yName, L"20.0")));
    }
    // With no Y columns left there is no name to take, so the size falls back to y.
    graph->ClearYColumns();
    EXPECT_EQ(Text(), Whole(L"", Delta(L"x", L"2.00", L"y", L"20.0")));
}

TEST_F(Readout, ATimeOfDayBaseShowsTheClockAndDurations)
{
    // The clock text depends on the time zone, so it is fixed here; the expected times would
    // otherwise differ between machines.
    ScopedTimeZone zone("UTC");
    base->SetDataType(kColumnDataTime);
    base->timeOfDayFormat = L"hh:mm:ss";
    base->startTime = 1000000000;   // 2001-09-09 01:46:40
    Place(0.0, 100.0, 500, 0.0, 100.0, 250);
    y1->SetPrecision(5);
    // Clock seconds are cut off, not rounded: 01:46:40 plus 5.7 seconds reads 01:46:45.
    MouseAt(5.7, 50.0);
    EXPECT_EQ(Text(), Whole(Position(L"01:46:45", L"50.0"), L""));

    // Minutes are turned into seconds first.
    base->SetUnits(L"min");
    // Two minutes are 120 seconds, and 01:46:40 plus 120 seconds is 01:48:40.
    MouseAt(2.0, 50.0);
    EXPECT_EQ(Text(), Whole(Position(L"01:48:40", L"50.0"), L""));

    // Without an offset the position is a number; the size is a duration.
    base->SetUnits(L"s");
    // A start time of 0 counts as no offset, so the position goes back to the digits of the step:
    // 100 / 500 = 0.2 gives 5.7.
    base->startTime = 0;
    MouseAt(5.7, 50.0);
    // The selection is 70.5 - 10 = 60.5 seconds long, shown as one minute and 0.500 seconds.
    Select(10.0, 10.0, 70.5, 30.0);
    EXPECT_EQ(Text(), Whole(Position(L"5.7", L"50.0"), Delta(L"x", L"01m:00.500s", L"y", L"20.0")));
}

TEST_F(Readout, DurationsRoundTheirLastUnit)
{
    base->SetDataType(kColumnDataTime);
    y1->SetPrecision(5);
    struct Case
    {
        double seconds;
        const wchar_t* text;
    };
    // The length decides the smallest unit, and the rest is rounded to it. 90031 seconds are one
    // day, one hour and 31 seconds, so the minutes round up to 01. 301000 seconds are three days
    // and 41800 seconds, about 11.6 hours, which reads 12h.
    const Case cases[] = {
        {3600.0, L"01h:00m:00.000s"},    // up to two hours with milliseconds
        {10000.0, L"02h:46m:40s"},       // seconds, rounded to the nearest
        {10000.6, L"02h:46m:41s"},
        {90000.0, L"1d:01h:00m"},        // beyond a day: minutes
        {90031.0, L"1d:01h:01m"},
        {301000.0, L"3d:12h"},           // beyond three days: hours
    };
    MouseOutside();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        // The X axis reaches 400000, so the longest selection still fits on it.
        Place(0.0, 400000.0, 500, 0.0, 100.0, 250);
        Select(0.0, 10.0, c.seconds, 30.0);
        EXPECT_EQ(Text(), Whole(L"", Delta(L"x", c.text, L"y", L"20.0")));
    }
}

TEST_F(Readout, ValuesThatAreNoNumbersShowTheirText)
{
    Place(0.0, 10.0, 500, 0.0, 100.0, 250);
    MouseAt(5.0, 50.0);
    // Set after the mouse was placed; converting the Y value with this limit would have spoiled
    // the mouse position itself.
    graph->yAxis.min = std::nan("");
    const cppstring nan = GetStringByKey(L"IDSX_NOT_A_NUMBER");
    EXPECT_EQ(Text(), Whole(Position(L"5.00", nan), L""));

    // A data area without width: no digits, and no value under the mouse.
    Place(0.0, 10.0, 0, 0.0, 100.0, 250);
    // A width of 0 leaves no scale to convert an X value with, so the mouse is put on the left
    // edge by hand. Place has made the Y limits finite again, so Y reads 50.0 while X shows the
    // text for no number.
    graph->SetLastMousePosition(GRealPoint(graph->GetDataAreaRect().left, graph->yAxis.ValueToCoordinate(50.0)));
    EXPECT_EQ(Text(), Whole(Position(nan, L"50.0"), L""));
}
