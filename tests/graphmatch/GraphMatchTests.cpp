// Graph match: the targets made on the time graphs of the latest run, their
// point counts, section kinds and lengths and value bounds, the marker
// pattern of photogate columns, running it again,
// the error text and the legend that shows it, and the menu command that
// reaches it.
#include "tests/graphmatch/GraphMatchTestSupport.h"

#include <cmath>
#include <limits>

#include "core/sources/GCalcColumnSource.h"
#include "core/collection/GCollectionRecord.h"
#include "core/menus/GCommandDispatch.h"
#include "core/app/GDocument.h"
#include "core/menus/GDynamicMenus.h"
#include "core/analysis/GGraphMatch.h"
#include "core/foundation/GHooks.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/analysis/GUIHelperLegend.h"


// Checks graph match at three levels: the whole command, the generator for a single column, and
// the functions for section lengths and error text. Command tests look the targets up again after
// each run, because a run replaces them. Most generator tests check bounds, counts and shapes,
// since the values depend on the draws; the constant generator allows exact values. The error
// tests need no random numbers, as GraphMatchErrorTest fills its target by hand. Where a test
// needs the section lengths of a target, it has to ask for them with the same draws that the
// target will get.
TEST_F(GraphMatchTest, TargetsAreMadeOnTheTimeGraphOfTheLatestRun)
{
    ScriptedRandom random;
    OnGraphMatch();
    GDataSet* set = MatchSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), S(L"IDSX_GRAPH_MATCH_DATASET"));
    GColumn* timeTarget = MatchColumn(L"Time");
    GColumn* posTarget = MatchColumn(L"Position");
    ASSERT_NE(timeTarget, nullptr);
    ASSERT_NE(posTarget, nullptr);
    EXPECT_EQ(timeTarget->GetUnits(), L"s");
    EXPECT_EQ(posTarget->GetUnits(), L"m");
    EXPECT_EQ(timeTarget->GetPrecision(), 2);
    EXPECT_EQ(posTarget->GetPrecision(), 3);

    // 0 ... 10 s every 0.5 s: 21 points from the X minimum.
    const std::vector<double> times = CellValues(timeTarget);
    ASSERT_EQ(times.size(), 21u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_DOUBLE_EQ(times[i], 0.5 * double(i));
    // The target stays inside the graph's 0 ... 5, a tenth of it kept free at both ends.
    const std::vector<double> values = CellValues(posTarget);
    ASSERT_EQ(values.size(), 21u);
    for (double v : values)
    {
        EXPECT_GE(v, 0.5 - 1e-9);
        EXPECT_LE(v, 4.5 + 1e-9);
    }
    // Plotted beside its source, against the generated time.
    EXPECT_TRUE(graph->IsLeftYID(posTarget->GetID()));
    // The target has 21 points and the run's time column only 4, so the target needs the generated
    // time as its base.
    EXPECT_EQ(graph->GetBaseColumnForY(posTarget->GetID()), timeTarget->GetID());
}

TEST_F(GraphMatchTest, ThePointCountIsTheSmallerOfTheRangesAndTheCollections)
{
    // The expected count is the smaller of range / interval + 1 and the samples, plus one sample
    // if none is taken at zero. For the first case 10 / 0.5 + 1 = 21 is below 100; in the last one
    // the interval becomes 500, of which none fits into 10, so only the starting point is left.
    struct Case
    {
        const char* what;
        uint32_t samples;
        bool atZero;
        double deltaT;
        int32_t unit;
        size_t expected;
    } cases[] = {
        {"the graph's range", 100, true, 0.5, 1, 21},
        {"fewer samples", 8, true, 0.5, 1, 8},
        {"no sample at zero adds one", 8, false, 0.5, 1, 9},
        {"the interval in the run's time unit: 500 ms over 0 ... 10 ms", 1000, true, 0.5, 0, 1},
    };
    // All cases share one graph, so every pass after the first also replaces the targets of the
    // pass before.
    for (const Case& c : cases)
    {
        Record().NumSamples = c.samples;
        Record().SampleAtZero = c.atZero;
        Record().DeltaT = c.deltaT;
        Record().TimeUnit = c.unit;
        ScriptedRandom random;
        OnGraphMatch();
        GColumn* target = MatchColumn(L"Time");
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_EQ(target->GetCellCount(), c.expected) << c.what;
        EXPECT_EQ(MatchColumn(L"Position")->GetCellCount(), c.expected) << c.what;
    }
}

TEST_F(GraphMatchTest, RunningAgainKeepsOneDataSetEmptiedAndRefilled)
{
    // One generator serves both runs and carries on from its state. A fresh one before the second
    // run would repeat the draws, and the comparison for a new target would fail.
    ScriptedRandom random;
    OnGraphMatch();
    GDataSet* first = MatchSet();
    ASSERT_NE(first, nullptr);
    const std::vector<double> before = CellValues(MatchColumn(L"Position"));
    OnGraphMatch();
    EXPECT_EQ(MatchSetCount(), 1u);
    EXPECT_EQ(MatchSet(), first);
    // Time and Position only: a higher count would mean that old targets stayed or that targets
    // were themselves taken as sources.
    EXPECT_EQ(first->GetColumnIDs(true).size(), 2u);
    ASSERT_NE(MatchColumn(L"Position"), nullptr);
    EXPECT_NE(CellValues(MatchColumn(L"Position")), before) << "a new target";
    // The graph plots the new target once, and no longer the old one.
    size_t targets = 0;
    for (uint32_t id : graph->GetPlottedColumnIDs(false))
        targets += dynamic_cast<GColumn*>(FindObjectByID(id))->GetParent() == first ? 1 : 0;
    EXPECT_EQ(targets, 1u);
}

TEST_F(GraphMatchTest, OnePointAndNoPoints)
{
    ScriptedRandom random;
    // A time target starts at the lower limit, so its single value is known; for the position only
    // the count is, as the value is drawn.
    EXPECT_EQ(Generate(time, 1), std::vector<double>{0.0});
    EXPECT_EQ(Generate(pos, 1).size(), 1u);
    EXPECT_TRUE(Generate(pos, 0).empty());
    EXPECT_TRUE(Generate(time, 0).empty());
}

TEST_F(GraphMatchTest, FixedCountSectionsVaryButTheLastAndAddUpToTheCount)
{
    ScriptedRandom random;
    const std::pair<uint32_t, uint32_t> cases[] = {{3, 100}, {1, 50}, {7, 1000}, {4, 9}};
    for (const auto& [sections, n] : cases)
    {
        const std::vector<uint32_t> lengths = GetGraphMatchSectionLengths(sections, n, 0.5);
        ASSERT_EQ(lengths.size(), sections) << sections << " sections of " << n;
        uint64_t sum = 0;
        const double mean = double(n) / double(sections);
        for (size_t i = 0; i < lengths.size(); ++i)
        {
            sum += lengths[i];
            // The length may vary by a tenth around the mean, with one point of slack for
            // rounding. For 4 sections of 9 the mean is 2.25, which allows 1 to 4 points.
            EXPECT_GE(double(lengths[i]), std::floor(mean * 0.9) - 1.0) << i;
            EXPECT_LE(double(lengths[i]), std::ceil(mean * 1.1) + 1.0) << i;
        }
        // The carried fractions make up the rest.
        EXPECT_GE(sum + sections, n);
        // Rounding down may lose up to one point per section but must not add any: 7 sections of
        // 1000 have to cover 993 to 1000.
        EXPECT_LE(sum, n);
    }
    // Automatic lengths: 1 to 3 s at 0.5 s, until n is covered.
    const std::vector<uint32_t> automatic = GetGraphMatchSectionLengths(0, 100, 0.5);
    uint64_t sum = 0;
    for (uint32_t length : automatic)
    {
        // 1 s / 0.5 s = 2 points and 3 s / 0.5 s = 6 points.
        EXPECT_GE(length, 2u);
        EXPECT_LE(length, 6u);
        sum += length;
    }
    EXPECT_GE(sum, 100u);
    // Without its last section the sum must still be short of 100, so no section is added once the
    // count is covered.
    EXPECT_LT(sum - automatic.back(), 100u);
}

TEST_F(GraphMatchTest, OnlyFlatSectionsMakeAStaircase)
{
    UseKinds(true, false, false, 4);
    ScriptedRandom random(7);
    const std::vector<double> values = Generate(pos, 101);
    ASSERT_EQ(values.size(), 101u);
    // Runs of equal values, each a level in the band; at most one jump per section.
    size_t jumps = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] != values[i - 1])
            ++jumps;
    // Four sections meet at three places, which limits the jumps to three; at least one is
    // required so that a single flat line does not pass.
    EXPECT_GE(jumps, 1u);
    EXPECT_LE(jumps, 3u);
    for (double v : values)
    {
        EXPECT_GE(v, 0.5 - 1e-9);
        EXPECT_LE(v, 4.5 + 1e-9);
    }
}

TEST_F(GraphMatchTest, AStuckGeneratorFallsBackInsteadOfDrawingForever)
{
    // Every draw gives 0: the kind is always flat, the level always the bottom.
    UseKinds(true, true, false, 4);
    ScriptedRandom random(0, true);
    // The constant generator has no state, so these are the lengths Generate will get too, and
    // this call uses up no draws.
    const std::vector<uint32_t> lengths = GetGraphMatchSectionLengths(4, 101, 0.5);
    ASSERT_EQ(lengths.size(), 4u);
    const std::vector<double> values = Generate(pos, 101);
    ASSERT_EQ(values.size(), 101u);
    // Flat at the bottom; then, as no second flat section may follow, a
    // straight one to the band edge farthest from it, the top; flat again;
    // straight back down.
    const size_t b1 = lengths[0], b2 = b1 + lengths[1], b3 = b2 + lengths[2];
    // The fourth section must begin before the last index, 100, or its slope could not be checked.
    ASSERT_LT(b3, 100u);
    EXPECT_DOUBLE_EQ(values[0], 0.5);
    EXPECT_DOUBLE_EQ(values[b1], 0.5);
    // The band is 4.0 high, and ten points into the section 10 / length of the climb is done: with
    // a length of 25 that is 0.5 + 1.6 = 2.1.
    EXPECT_NEAR(values[b1 + 10], 0.5 + 4.0 * 10.0 / lengths[1], 1e-9);
    // A straight section arrives at its goal on the first point of the section after it.
    EXPECT_NEAR(values[b2], 4.5, 1e-9);
    EXPECT_NEAR(values[b3], 4.5, 1e-9) << "flat again";
    // The slope follows from the section's full length, while the values end at index 100, so the
    // line may stop short of 0.5.
    EXPECT_NEAR(values[100], 4.5 - 4.0 * double(100 - b3) / lengths[3], 1e-9) << "and straight towards the bottom";
}

TEST_F(GraphMatchTest, ParabolasAreBentBackAtTheMarginLines)
{
    UseKinds(false, false, true, 6);
    // The bend puts an extreme 0.001 of the range past the margin line, no further.
    const double low = 0.5 - 0.001 * 5.0;
    const double high = 4.5 + 0.001 * 5.0;
    // Whether a parabola would leave the band depends on the draws, so many seeds are tried, and
    // the message names the one that failed.
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        ScriptedRandom random(seed);
        const std::vector<double> values = Generate(pos, 200);
        ASSERT_EQ(values.size(), 200u) << seed;
        for (double v : values)
        {
            ASSERT_GE(v, low - 1e-6) << "seed " << seed;
            ASSERT_LE(v, high + 1e-6) << "seed " << seed;
        }
    }
}

TEST_F(GraphMatchTest, StraightSectionsReachTheirTargetsWithTheLeastChange)
{
    UseKinds(false, true, false, 5);
    ScriptedRandom random(99);
    const std::vector<double> values = Generate(pos, 101);
    ASSERT_EQ(values.size(), 101u);
    // Within a section the steps are equal; each section changes by a tenth of the range at least.
    for (double v : values)
    {
        EXPECT_GE(v, 0.5 - 1e-9);
        EXPECT_LE(v, 4.5 + 1e-9);
    }
    size_t changes = 0;
    // The difference between neighbouring steps is zero inside a straight piece. A bend that falls
    // between two points shows up twice, so the four bends of five sections give at most 8
    // changes.
    for (size_t i = 2; i < values.size(); ++i)
        if (std::fabs((values[i] - values[i - 1]) - (values[i - 1] - values[i - 2])) > 1e-9)
            ++changes;
    EXPECT_GE(changes, 1u);
    EXPECT_LE(changes, 8u) << "a chain of straight pieces";
}

TEST_F(GraphMatchTest, PhotogateColumnsGetTheMarkerPattern)
{
    auto* sensor = new GMBLSensor();
    sensor->sensorRecord.SensorType = 7;
    // The entry links the sensor to the column by ID; this is what makes the position a photogate
    // column.
    sensor->AddColumnEntry(ColumnEntry{pos->GetID(), L"Gate"});
    Brain()->GetMBLBrain()->InsertSensor(sensor);
    UseKinds(true, true, false, 4);
    std::vector<uint32_t> lengths;
    {
        // Has the same default seed as the generator below, so both yield the same lengths. The
        // block ends its life before the next one is created; otherwise its destructor would clear
        // the newer hook.
        ScriptedRandom random;
        lengths = GetGraphMatchSectionLengths(4, 101, 0.5);
    }
    ScriptedRandom random;
    const std::vector<double> values = Generate(pos, 101);
    ASSERT_EQ(values.size(), 100u) << "one value less than other columns";
    // Every section: 1, 0, then no values, one value a point.
    size_t start = 0;
    for (size_t section = 0; section < lengths.size() && start < values.size(); ++section)
    {
        EXPECT_DOUBLE_EQ(values[start], 1.0) << section;
        EXPECT_DOUBLE_EQ(values[start + 1], 0.0) << section;
        // The first two points of a section hold the markers and the rest must be NaN: with a
        // length of 25 those are offsets 2 to 24. The end is clipped because the column is one
        // value short of the 101 points.
        for (size_t i = start + 2; i < std::min<size_t>(start + lengths[section], values.size()); ++i)
            EXPECT_TRUE(std::isnan(values[i])) << section << " " << i;
        start += lengths[section];
    }
    // Other sensors' columns get values.
    sensor->sensorRecord.SensorType = 6;
    ScriptedRandom again;
    EXPECT_EQ(Generate(pos, 101).size(), 101u);
}

TEST_F(GraphMatchTest, RightAxisTracesAndCalculatedColumnsGetTwinsOnTheirSide)
{
    GColumn* velocity = NewColumn(run, L"Velocity", {0, 1, 2, 3}, L"m/s");
    graph->AddRightYColumn(velocity->GetID());
    SetRange(graph->rightYAxis, -2.0, 2.0);
    GColumn* doubled = run->AddNewCalculatedColumn(L"Double", L"D", L"m", L"2*\"Position\"");
    ASSERT_NE(doubled, nullptr);
    graph->AddTrace(doubled->GetID(), time->GetID());
    ScriptedRandom random;
    OnGraphMatch();
    GColumn* velocityTarget = MatchColumn(L"Velocity");
    ASSERT_NE(velocityTarget, nullptr);
    EXPECT_TRUE(graph->IsRightYID(velocityTarget->GetID()));
    for (double v : CellValues(velocityTarget))
    {
        // The range is 4 wide and a tenth of it is 0.4, so the band is -1.6 ... 1.6, taken from
        // the right axis and not from the left one's 0 ... 5.
        EXPECT_GE(v, -2.0 + 0.4 - 1e-9);
        EXPECT_LE(v, 2.0 - 0.4 + 1e-9);
    }
    GColumn* doubleTarget = MatchColumn(L"Double");
    ASSERT_NE(doubleTarget, nullptr);
    ASSERT_TRUE(doubleTarget->IsCalculatedColumn());
    auto* source = dynamic_cast<GCalcColumnSource*>(FindObjectByID(doubleTarget->GetDataSourceID()));
    ASSERT_NE(source, nullptr);
    // The twin carries the source's equation unchanged, so its values are calculated and not
    // drawn.
    EXPECT_EQ(source->GetEquation(), dynamic_cast<GCalcColumnSource*>(FindObjectByID(doubled->GetDataSourceID()))->GetEquation());
    EXPECT_TRUE(graph->IsLeftYID(doubleTarget->GetID()));
}

// --- The error text --------------------------------------------------------------------------------

namespace
{
// Supplies a hand-made target of Position = Time + 1 over 0 ... 3 s, so that each expected error
// can be worked out on paper.
class GraphMatchErrorTest : public GraphMatchTest
{
protected:
    GraphMatchErrorTest()
    {
        GDataSet* set = NewDataSet(L"Target");
        set->GraphMatch = true;
        targetTime = NewColumn(set, L"Time", {0, 1, 2, 3}, L"s");
        target = NewColumn(set, L"Position", {1, 2, 3, 4}, L"m");
    }
    // The error text for an error value.
    cppstring Text(const cppstring& value, const cppstring& units = L"m") const
    {
        return ReplaceAll(ReplaceAll(S(L"IDSX_GRAPH_MATCH_RMSE"), S(L"IDSX_GRAPH_MATCH_RMSE_VALUE_SUB"), value),
                          S(L"IDSX_GRAPH_MATCH_RMSE_UNITS_SUB"), units);
    }
    // Refills the run's own columns, which keeps their IDs, the tag and the plotted trace intact.
    // The two lists may differ in length, which is how a run with times but no values is made.
    void Measure(const std::vector<double>& times, const std::vector<double>& values)
    {
        time->SetCells({});
        pos->SetCells({});
        for (double t : times)
            time->AppendValue(t);
        for (double v : values)
            pos->AppendValue(v);
    }
    GColumn* targetTime = nullptr;
    GColumn* target = nullptr;
};
}  // namespace

TEST_F(GraphMatchErrorTest, TheErrorComparesTheRunWithTheTargetAtItsTimes)
{
    // Points outside the target's times count neither in the sum nor in the divisor. In the third
    // case the differences are 0 and 1 over two points, giving 0.707; counting the skipped point
    // as well would give 0.577. Between target times the target is interpolated: at 0.5 it is 1.5,
    // one below the measured 2.5.
    struct Case
    {
        const char* what;
        std::vector<double> times, values;
        const wchar_t* expected;
    } cases[] = {
        {"coinciding times", {0, 1, 2, 3}, {1, 2, 3, 6}, L"1.000"},                          // sqrt(4 / 4)
        {"between target times: the straight line", {0.5, 1.5}, {2.5, 3.5}, L"1.000"},     // 1.5 and 2.5 there
        {"before the first target time: passed over", {-1, 0, 1}, {100, 1, 3}, L"0.707"},  // sqrt(1 / 2)
        {"past the last target time: passed over", {3, 4, 5}, {4, 100, 100}, L"0.000"},
        {"no point inside the target's times", {-2, -1}, {1, 1}, nullptr},
    };
    for (const Case& c : cases)
    {
        Measure(c.times, c.values);
        // A null expectation stands for a run with values but none to compare: the text then says
        // not-a-number and keeps its units, unlike the text without a measurement.
        const cppstring expected = c.expected != nullptr ? Text(c.expected) : Text(S(L"IDSX_NOT_A_NUMBER"));
        EXPECT_EQ(GetGraphMatchRMSEString(target), expected) << c.what;
    }
}

TEST_F(GraphMatchErrorTest, WithoutAMeasurementTheTextHasNoValue)
{
    // Both placeholders are replaced by nothing, so the units disappear together with the value.
    const cppstring plain = Text(L"", L"");
    Measure({0, 1}, {});
    EXPECT_EQ(GetGraphMatchRMSEString(target), plain) << "no measured value";
    run->Latest = false;
    Measure({0, 1}, {1, 2});
    EXPECT_EQ(GetGraphMatchRMSEString(target), plain) << "no latest run";
    // Restored so that the missing tag is the only reason left for the empty text.
    run->Latest = true;
    time->matchTag.clear();
    EXPECT_EQ(GetGraphMatchRMSEString(target), plain) << "no time column";
}

TEST_F(GraphMatchErrorTest, TheLegendShowsTheErrorAfterTheTarget)
{
    Measure({0, 1, 2, 3}, {1, 2, 3, 6});
    graph->AddTrace(target->GetID(), targetTime->GetID());
    auto* legend = dynamic_cast<GUIHelperLegend*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
    ASSERT_NE(legend, nullptr);
    graph->AddSubordinateObject(legend);
    legend->RebuildContent(nullptr);
    // The loop would also pass if no line named the target, so finding one is recorded and checked
    // at the end.
    bool shown = false;
    for (const cppstring& line : legend->lines)
        if (line.find(target->GetSpacedFullName()) != cppstring::npos)
        {
            EXPECT_EQ(line, S(L"IDSX_SPACE") + target->GetSpacedFullName() + Text(L"1.000"));
            shown = true;
        }
        else
            EXPECT_EQ(line.find(L"RMSE"), cppstring::npos) << "only targets show an error";
    EXPECT_TRUE(shown);
}

// --- The command ------------------------------------------------------------------------------------

TEST_F(GraphMatchTest, TheMenuCommandReachesTheGraphMatchAndFollowsTheToolbarSetting)
{
    // The shipped menu bar offers it.
    GDynamicMenus menus;
    ASSERT_TRUE(menus.LoadMenusFile());
    cppstring text;
    cppstring hotKey;
    bool found = false;
    menus.GetMenuTextByID(menus.GetMenuBar(), L"GMat", &text, &hotKey, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, S(L"IDSX_MENU_GRAPH_MATCH"));

    const GCommandRow* row = FindCommandRow(L"GMat");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->number, 363);
    // Two command codes lead to the same command number.
    ASSERT_NE(FindCommandRow(L"GraM"), nullptr);
    EXPECT_EQ(FindCommandRow(L"GraM")->number, 363);

    Document()->ShowGraphMatchOnToolbar = false;
    EXPECT_FALSE(IsMenuItemEnabled(L"GMat"));
    Document()->ShowGraphMatchOnToolbar = true;
    EXPECT_TRUE(IsMenuItemEnabled(L"GMat"));

    ScriptedRandom random;
    DispatchMenuCommand(L"GMat", false);
    // The command's work may still be waiting in the message queue, so the queue is emptied before
    // the result is examined.
    DeliverAllPendingMessages();
    ASSERT_NE(MatchSet(), nullptr);
    EXPECT_EQ(MatchColumn(L"Time")->GetCellCount(), 21u);
    EXPECT_EQ(MatchSetCount(), 1u) << "once, on the current page only";
}

TEST_F(GraphMatchTest, TheCommandIsOneUndoStep)
{
    // The count is compared with its value before the command, so steps left by the fixture do not
    // matter.
    const uint32_t before = Brain()->GetUndoCount();
    ScriptedRandom random;
    OnGraphMatch();
    ASSERT_NE(MatchSet(), nullptr);
    // The new data set, its columns and the plotted traces must all fall into a single step.
    EXPECT_EQ(Brain()->GetUndoCount(), before + 1);
    EXPECT_NE(Brain()->GetUndoMenuText().find(S(L"IDSX_GENERATE_GRAPH_MATCH")), cppstring::npos);
    Brain()->DoAppUndo();
    DeliverAllPendingMessages();
    // The set is looked up afresh, since pointers from before the undo may no longer be valid.
    EXPECT_EQ(MatchSet(), nullptr) << "the state from before the command";
}
