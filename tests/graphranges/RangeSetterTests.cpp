// The limit, log and autoscale-mode setters of the 2-D graph with their
// announcements, the stored form's refusal of limits that are no numbers,
// the strip-chart range from the collection settings and the limit texts.
#include "tests/graphranges/GraphRangesTestSupport.h"

#include <sstream>

#include "core/objects/GFileIO.h"

namespace
{
// Connects a listener to one graph by object ID, so a test can compare the exact list of messages,
// in order, that its calls produced.
class RangeSetterTest : public RangesTest
{
protected:
    RangeSetterTest()
    {
        graph = NewGraph();
        graph->AddBroadcastTo(listener.GetID());
    }
    // This body runs before the listener member is destroyed, so the graph drops the ID while the
    // object behind it still exists.
    ~RangeSetterTest() override { graph->RemoveBroadcastTo(listener.GetID()); }

    AxisMessageListener listener;
    GUIGraph2D* graph = nullptr;
};

// One row of the setter table. The lambdas hide the setters' differing flags, so the loop needs
// only a value to set and a limit to read back.
struct SetterCase
{
    const char* name;
    std::function<void(GUIGraph2D*, double)> set;
    std::function<double(GUIGraph2D*)> get;
    int32_t code;          // -1: nothing announced
};

TEST_F(RangeSetterTest, EachLimitSetterAnnouncesAChangeOnceAndOnlyWhenAsked)
{
    // The flags differ by setter. For X the one flag stores the limit as the saved one, and a
    // change is announced either way. For Y the first flag announces and the second stores. For
    // the right axis the one flag announces.
    const SetterCase cases[] = {
        {"x min", [](GUIGraph2D* g, double v) { g->SetXMin(v, false); }, [](GUIGraph2D* g) { return g->xAxis.min; }, 0},
        {"x max", [](GUIGraph2D* g, double v) { g->SetXMax(v, false); }, [](GUIGraph2D* g) { return g->xAxis.max; }, 1},
        {"y min", [](GUIGraph2D* g, double v) { g->SetYMin(v, true, false); },
         [](GUIGraph2D* g) { return g->yAxis.min; }, 2},
        {"y max", [](GUIGraph2D* g, double v) { g->SetYMax(v, true, false); },
         [](GUIGraph2D* g) { return g->yAxis.max; }, 3},
        {"right min", [](GUIGraph2D* g, double v) { g->SetRightYMin(v, true); },
         [](GUIGraph2D* g) { return g->rightYAxis.min; }, 4},
        {"right max", [](GUIGraph2D* g, double v) { g->SetRightYMax(v, true); },
         [](GUIGraph2D* g) { return g->rightYAxis.max; }, 5},
        {"y min silent", [](GUIGraph2D* g, double v) { g->SetYMin(v, false, false); },
         [](GUIGraph2D* g) { return g->yAxis.min; }, -1},
        {"y max silent", [](GUIGraph2D* g, double v) { g->SetYMax(v, false, false); },
         [](GUIGraph2D* g) { return g->yAxis.max; }, -1},
        {"right min silent", [](GUIGraph2D* g, double v) { g->SetRightYMin(v, false); },
         [](GUIGraph2D* g) { return g->rightYAxis.min; }, -1},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one graph and one listener, so messages of the case before must go
        // first.
        listener.received.clear();
        c.set(graph, 42.5);
        EXPECT_EQ(c.get(graph), 42.5);
        // Setting the same value again must add no message, so a loud case ends with one entry and
        // a silent one with none.
        c.set(graph, 42.5);
        if (c.code < 0)
            EXPECT_TRUE(listener.received.empty());
        else
            EXPECT_EQ(listener.received, (std::vector<AxisMessage>{{253, c.code, 42.5, graph->GetID()}}))
                << "the unchanged second value is not announced";
        // Huge values are limited like every entered value.
        c.set(graph, 1e300);
        // The messages were compared before this call, so whatever the huge value announces does
        // not count; the next case clears it.
        EXPECT_LT(c.get(graph), 1e300);
    }
}

TEST_F(RangeSetterTest, StoringSetsTheSavedLimitEvenWhenTheLimitStays)
{
    // The graph starts with limits 0 and 100. Setting a minimum to 0 therefore changes nothing and
    // is not announced, although both flags ask for storing or announcing. Only the X maximum is
    // both changed and announced, which leaves a single message.
    graph->SetXMin(0.0, true);
    graph->SetXMax(7.0, true);
    graph->SetYMin(0.0, true, true);
    graph->SetYMax(9.0, false, true);
    EXPECT_EQ(graph->xAxis.defaultMin, 0.0);
    EXPECT_EQ(graph->xAxis.defaultMax, 7.0);
    EXPECT_EQ(graph->yAxis.defaultMax, 9.0);
    EXPECT_EQ(listener.received, (std::vector<AxisMessage>{{253, 1, 7.0, graph->GetID()}}));
    // Without storing, the current limit goes to 3 and the saved one stays at 7.
    graph->SetXMax(3.0, false);
    EXPECT_EQ(graph->xAxis.defaultMax, 7.0);
}

// NaN is unequal to every number and to itself, so a plain comparison of old and new sees a change
// both when 0 replaces NaN and when NaN replaces NaN.
TEST_F(RangeSetterTest, ALimitThatIsNaNCountsAsChanged)
{
    graph->xAxis.min = kNaN;
    graph->SetXMin(0.0, false);
    // The first setter replaced the NaN with 0, so it is put back for the second case.
    graph->xAxis.min = kNaN;
    graph->SetXMin(kNaN, false);
    EXPECT_EQ(listener.received.size(), 2u);
}

TEST_F(RangeSetterTest, RangesAreSetAndReadAsOneRectangle)
{
    // The rectangle's order is left, top, right, bottom, here X minimum, Y minimum, X maximum, Y
    // maximum: X runs from -1 to 3 and Y from 2 to 8.
    graph->SetRanges(GRealRect(-1.0, 2.0, 3.0, 8.0));
    EXPECT_EQ(graph->GetRanges(), GRealRect(-1.0, 2.0, 3.0, 8.0));
    EXPECT_EQ(graph->xAxis.defaultMin, 0.0) << "nothing is stored";
    graph->SetRightYRange(-4.0, 4.0);
    const uint32_t id = graph->GetID();
    // The messages come axis by axis, minimum before maximum, which is not the order of the
    // rectangle's arguments.
    EXPECT_EQ(listener.received, (std::vector<AxisMessage>{{253, 0, -1.0, id},
                                                           {253, 1, 3.0, id},
                                                           {253, 2, 2.0, id},
                                                           {253, 3, 8.0, id},
                                                           {253, 4, -4.0, id},
                                                           {253, 5, 4.0, id}}));
}

TEST_F(RangeSetterTest, LogSwitchesAndTheXModeAnnounceTheirChange)
{
    graph->SetXLogAxis(true);
    // The repeated switch changes nothing and must leave no message in the list below.
    graph->SetXLogAxis(true);
    graph->SetYLogAxis(true);
    graph->SetRightYLogAxis(true);
    // Turning the logarithm off again announces only the switch; the minimum that was raised to 1
    // is not put back.
    graph->SetRightYLogAxis(false);
    const uint32_t id = graph->GetID();
    // Each minimum 0 becomes 1 (at most a decade below the maximum) as the axis turns logarithmic.
    EXPECT_EQ(listener.received, (std::vector<AxisMessage>{{254, 0, 1, id},
                                                           {253, 0, 1, id},
                                                           {254, 1, 1, id},
                                                           {253, 2, 1, id},
                                                           {254, 2, 1, id},
                                                           {253, 4, 1, id},
                                                           {254, 2, 0, id}}));
    // The saved minimum moves along with the current one, so going back to the saved limits cannot
    // bring a 0 onto the logarithmic axis.
    EXPECT_EQ(graph->xAxis.defaultMin, 1.0);
    listener.received.clear();
    // A strip chart has a linear X axis.
    graph->SetXAutoscaleMode(4);
    EXPECT_EQ(graph->xAutoscaleMode, 4);
    EXPECT_FALSE(graph->xAxis.isLog);
    // The switch to linear is announced before the mode, so a listener hears of the linear axis
    // first.
    EXPECT_EQ(listener.received, (std::vector<AxisMessage>{{254, 0, 0, id}, {255, 0, 4, id}}));
    listener.received.clear();
    graph->SetXAutoscaleMode(4);
    EXPECT_TRUE(listener.received.empty());
}

TEST_F(RangeSetterTest, TheAxisStateIsAnnouncedAxisByAxis)
{
    // Gives each limit a value of its own, so a message that carried the wrong axis or end would
    // show.
    graph->SetRanges(GRealRect(1.0, 2.0, 3.0, 4.0));
    // Writing the fields directly avoids the setters' side effects: no messages, and no adjustment
    // of the Y minimum when the axis turns logarithmic.
    graph->rightYAxis.min = 5.0;
    graph->rightYAxis.max = 6.0;
    graph->yAxis.isLog = true;
    graph->xAutoscaleMode = 3;
    graph->rightYAutoscaleMode = 1;
    listener.received.clear();
    graph->AnnounceAxisState();
    const uint32_t id = graph->GetID();
    // Each axis sends four messages: minimum, maximum, logarithm, autoscale mode. They are sent
    // whether or not anything changed, also for the right axis.
    EXPECT_EQ(listener.received,
              (std::vector<AxisMessage>{{253, 0, 1.0, id}, {253, 1, 3.0, id}, {254, 0, 0, id}, {255, 0, 3, id},
                                        {253, 2, 2.0, id}, {253, 3, 4.0, id}, {254, 1, 1, id}, {255, 1, 0, id},
                                        {253, 4, 5.0, id}, {253, 5, 6.0, id}, {254, 2, 0, id}, {255, 2, 1, id}}));
}

TEST_F(RangeSetterTest, AllValuesAsMajorTicksNamesTheBaseColumn)
{
    // The plot gives the graph a base column, whose ID the switch then copies to the X axis.
    // Switching off sets the ID to 0, which names no column.
    Plot(graph, {1, 2, 3}, {4, 5, 6});
    graph->SetShowAllValuesAsMajorTicks(true);
    EXPECT_EQ(graph->xAxis.tickColumnID, graph->GetBaseColumnID());
    graph->SetShowAllValuesAsMajorTicks(false);
    EXPECT_EQ(graph->xAxis.tickColumnID, 0u);
}

TEST_F(RangeSetterTest, TheStripChartRangeComesFromTheCollectionLength)
{
    // A reference into the brain's own record, not a copy: the loop below writes to the settings
    // that other tests in the process would see. Hence the saved copy and its return at the end.
    GCollectionRecord& record = GetMBLBrain(true)->GetCollectionRecord();
    const GCollectionRecord saved = record;
    // The range is a tenth of the collection length in the record's time unit: 30 s give 3, 600 s
    // are 10 minutes and give 1, 2 s are 2000 ms and give 200. It starts at 0, or at 1 on a
    // logarithmic axis.
    struct Case
    {
        int32_t mode;
        double seconds;
        int32_t unit;
        bool log;
        double min, max;
    } cases[] = {
        {4, 30.0, 1, false, 0.0, 3.0},
        {4, 30.0, 1, true, 1.0, 3.0},       // the mode turns log off, so set it after
        {4, 600.0, 2, false, 0.0, 1.0},     // ten minutes, in minutes
        {4, 2.0, 0, false, 0.0, 200.0},     // milliseconds
        {0, 30.0, 1, false, -5.0, 50.0},    // not a strip chart: nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        graph->SetXAutoscaleMode(c.mode);
        graph->xAxis.isLog = c.log;
        // Each case starts from -5 to 50, current and saved, so limits left alone can be told from
        // limits set to a case's result.
        graph->SetXMin(-5.0, true);
        graph->SetXMax(50.0, true);
        record.MaxDuration = c.seconds;
        record.TimeUnit = c.unit;
        graph->SetStripChartRangeFromCollection();
        EXPECT_DOUBLE_EQ(graph->xAxis.min, c.min);
        EXPECT_DOUBLE_EQ(graph->xAxis.max, c.max);
        EXPECT_DOUBLE_EQ(graph->xAxis.defaultMin, c.min);
        EXPECT_DOUBLE_EQ(graph->xAxis.defaultMax, c.max);
    }
    // The checks above do not end the test when they fail, so this line is reached and the
    // settings are restored.
    record = saved;
}

TEST_F(RangeSetterTest, LimitDecimalsAreTheLimitsOwnOrTheTicksWhicheverIsMore)
{
    // The larger count wins: 2.5 with whole ticks needs 1, while 2.0 with ticks of 0.1 also gets
    // 1. A third stops at 5 decimals. 0.29 must give 2 although it has no exact binary form, and
    // NaN has no decimals of its own, so the ticks decide.
    struct Case
    {
        double limit;
        std::vector<double> ticks;
        int32_t decimals;
    } cases[] = {
        {2.0, {0, 1, 2}, 0},      {2.5, {0, 1, 2}, 1},     {0.125, {0, 1}, 3},
        {2.0, {0, 0.1, 0.2}, 1},  {1.0 / 3.0, {0, 1}, 5},   {-0.25, {}, 2},
        {0.29, {0, 1}, 2},        {kNaN, {0, 0.01}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(GUIGraph2D::GetLimitDecimals(c.limit, c.ticks), c.decimals);
    }
}

TEST_F(RangeSetterTest, LimitTextsShowRowNamesTimesOfDayOrNumbers)
{
    GDataSet* run = NewDataSet(L"Run");
    GColumn* names = run->NewColumn(L"Name");
    names->SetDataType(kColumnDataText);
    for (const wchar_t* text : {L"red", L"green", L"blue"})
        names->AppendText(text);
    GColumn* y = NewColumn(run, L"Y", {1, 2, 3});
    // A base column of text makes the X limits row numbers counted from 1, so 2.0 names the second
    // row, green.
    graph->SetBaseColumnID(names->GetID(), true);
    graph->AddTrace(y->GetID(), names->GetID());
    graph->SetXMin(2.0, false);
    EXPECT_EQ(graph->GetXMinText(), names->GetRowLabelAt(2.0));
    EXPECT_EQ(graph->GetXMinText(), L"green");

    graph->SetYMin(0.5, false, false);
    graph->SetYMax(12.0, false, false);
    // The expected texts take their decimals from the ticks, so the ticks must first match the
    // limits just set.
    graph->RecomputeAxisTicks();
    // 0.5 needs one decimal even where the ticks need none; 12 needs none itself and takes the
    // ticks' count.
    EXPECT_EQ(graph->GetYMinText(), ConvertRealToString(0.5, std::max(1, GetTickDecimalPlaces(graph->yAxis.ticks)),
                                                        kRealFormatFixed));
    EXPECT_EQ(graph->GetYMaxText(), ConvertRealToString(12.0, GetTickDecimalPlaces(graph->yAxis.ticks),
                                                        kRealFormatFixed));
    // The field is set directly, so the limit stays at 12 and only its format changes, to
    // scientific with one decimal.
    graph->yAxis.isLog = true;
    EXPECT_EQ(graph->GetYMaxText(), ConvertRealToString(12.0, 1, kRealFormatScientific));

    // A time-of-day column with a start time shows the limit as a time.
    GColumn* clock = NewColumn(run, L"Clock", {0, 60, 120}, L"s");
    clock->SetDataType(kColumnDataTime);
    clock->startTime = 36000;
    // The right axis is switched on and the clock column assigned to it, so that its limit takes
    // the column's time format and start time.
    graph->SetRightYAxis(true);
    graph->AddTrace(clock->GetID(), names->GetID());
    graph->AddRightYColumn(clock->GetID());
    graph->SetRightYMin(90.5, false);
    // The expected text is built from 90, so the half second of the limit 90.5 does not show.
    EXPECT_EQ(graph->GetRightYMinText(),
              ConvertToTimeOfDayFormat(90, clock->timeOfDayFormat, clock->startTime, false));
}

// --- Stored form ------------------------------------------------------------------------------

GUIGraphCartesian* ReadGraph(GPage* page, const cppstring& tags)
{
    // Wraps the given tags in a graph element and reads them into a new graph on the page. The
    // graph stays a child of the page, so callers do not delete it.
    std::wistringstream in(L"<PageGraphCartesian>\n" + tags + L"\n</PageGraphCartesian>\n");
    GFileIO reader(&in, 0, cppstring());
    auto* graph = new GUIGraphCartesian(page);
    page->AppendChild(graph);
    // This check also does work: GetNextTag consumes the opening tag, and without the call
    // ReadFromFile would start outside the element.
    EXPECT_EQ(reader.GetNextTag(), kTagPageGraphCartesian);
    graph->ReadFromFile(&reader);
    return graph;
}

TEST_F(RangesTest, LimitsReadFromADocumentThatAreNoFiniteNumbersAreIgnored)
{
    const cppstring tags[] = {L"GraphPlotXMin", L"GraphPlotXMax", L"GraphPlotYMin", L"GraphPlotYMax",
                              L"GraphPlotDefaultXMin", L"GraphPlotDefaultXMax", L"GraphPlotDefaultYMin",
                              L"GraphPlotDefaultYMax", L"GraphPlotDoubleYMin", L"GraphPlotDoubleYMax"};
    // Covers the spellings of NaN and infinity, a number too large for a double, and plain text.
    // The ten limits are all bad at once, so each must keep the graph's initial 0 or 100.
    for (const wchar_t* bad : {L"nan", L"inf", L"-inf", L"1e999", L"nonsense"})
    {
        cppstring text = L"<GraphPlotDoubleYAxis>1</GraphPlotDoubleYAxis>";
        for (const cppstring& tag : tags)
            text += L"<" + tag + L">" + bad + L"</" + tag + L">";
        GUIGraph2D* graph = ReadGraph(Page(), text);
        for (const GAxis* axis : {&graph->xAxis, &graph->yAxis, &graph->rightYAxis})
        {
            // The failure text gives the length of the bad string, as a wide string cannot go into
            // the narrow message directly.
            EXPECT_EQ(axis->min, 0.0) << cppstring(bad).size();
            EXPECT_EQ(axis->max, 100.0);
            EXPECT_EQ(axis->defaultMin, 0.0);
            EXPECT_EQ(axis->defaultMax, 100.0);
        }
    }
    // Good values are still taken. A document with no saved limit of its own passes the current
    // one on, so -2.5 becomes the saved minimum as well.
    GUIGraph2D* graph = ReadGraph(Page(), L"<GraphPlotXMin>-2.5</GraphPlotXMin><GraphPlotYMax>7</GraphPlotYMax>");
    EXPECT_EQ(graph->xAxis.min, -2.5);
    EXPECT_EQ(graph->xAxis.defaultMin, -2.5);
    EXPECT_EQ(graph->yAxis.max, 7.0);
}
}  // namespace
