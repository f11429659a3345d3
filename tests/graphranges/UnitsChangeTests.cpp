// A Y range follows a column's change of units: messages 327 (arm) and 326
// (the change) to the graph, default ranges, conversion expressions and the
// linear mapping between two default ranges.
#include "tests/graphranges/GraphRangesTestSupport.h"

#include "core/math/GExpressionParser.h"
#include "core/math/GTreeNode.h"

namespace
{
// Each test gives the Y axis known limits, delivers a record with a column's old and new default
// ranges, and reads the limits back. A graph acts on message 326 only after 327 has armed it, and
// a change to a column it shows disarms it again, so Send posts the two in that order. Limits
// equal to the old range become the new range; others go through the record's conversion or a
// linear mapping. The last test sends no record and lets the column's own conversion bring the
// change about.
class UnitsChangeTest : public RangesTest
{
protected:
    UnitsChangeTest()
    {
        graph = NewLaidOutGraph();
        temperature = Plot(graph, {0, 1, 2}, {20, 25, 30});
    }
    // Names temperature as the changed column and leaves the conversion unset. Tests that need
    // another column or an expression overwrite those fields before sending.
    GUnitsChangeRecord Record(double oldLow, double oldHigh, double newLow, double newHigh) const
    {
        GUnitsChangeRecord record;
        record.columnID = temperature->GetID();
        record.oldLow = oldLow;
        record.oldHigh = oldHigh;
        record.newLow = newLow;
        record.newHigh = newHigh;
        return record;
    }
    void Send(const GUnitsChangeRecord& record)
    {
        graph->Message(327, nullptr);
        // Message takes a non-const pointer, hence the cast. Callers often pass a temporary record
        // that dies when Send's statement ends, so the graph has to finish with it during this
        // call.
        graph->Message(326, const_cast<GUnitsChangeRecord*>(&record));
    }
    GUIGraph2D* graph = nullptr;
    GColumn* temperature = nullptr;
};

TEST_F(UnitsChangeTest, AnAxisShowingTheOldDefaultRangeShowsTheNewOne)
{
    SetLimits(graph->yAxis, 0, 100);
    Send(Record(0, 100, 32, 212));
    EXPECT_EQ(graph->yAxis.min, 32.0);
    EXPECT_EQ(graph->yAxis.max, 212.0);
    EXPECT_EQ(graph->yAxis.defaultMin, 32.0);
    EXPECT_EQ(graph->yAxis.defaultMax, 212.0);
    EXPECT_FALSE(graph->unitsChangeArmed);

    // Limits on the other end of the range swap ends.
    SetLimits(graph->yAxis, 212, 32);
    Send(Record(32, 212, 0, 100));
    // The minimum 212 was the old high end, so it takes the new high end 100, and the maximum 32
    // becomes 0. The axis stays descending.
    EXPECT_EQ(graph->yAxis.min, 100.0);
    EXPECT_EQ(graph->yAxis.max, 0.0);
}

TEST_F(UnitsChangeTest, OtherLimitsAreConvertedByTheExpressionOrBetweenTheRanges)
{
    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*9/5+32");
    ASSERT_NE(conversion.Tree, nullptr);
    GUnitsChangeRecord record = Record(0, 100, 32, 212);
    record.conversion = &conversion;
    SetLimits(graph->yAxis, -10, 50);
    Send(record);
    // -10 * 9 / 5 + 32 = 14 and 50 * 9 / 5 + 32 = 122.
    EXPECT_DOUBLE_EQ(graph->yAxis.min, 14.0);
    EXPECT_DOUBLE_EQ(graph->yAxis.max, 122.0);
    // The test frees the tree itself, and only after Send, because the record points to the
    // conversion that holds it.
    DeleteTree(conversion.Tree);

    SetLimits(graph->yAxis, 2, 5);
    // Without a conversion the ranges set the scale: 0 to 10 becomes 0 to 1000, a factor of 100,
    // so 2 gives 200 and 5 gives 500.
    Send(Record(0, 10, 0, 1000));
    EXPECT_DOUBLE_EQ(graph->yAxis.min, 200.0);
    EXPECT_DOUBLE_EQ(graph->yAxis.max, 500.0);
    // Neither range starts at 0 here, so both offsets count: 15 lies halfway from 10 to 20, and
    // halfway from 100 to 300 is 200.
    EXPECT_DOUBLE_EQ(graph->ConvertValueForUnitsChange(Record(10, 20, 100, 300), 15.0), 200.0);
}

TEST_F(UnitsChangeTest, AColumnOnTheRightAxisChangesOnlyTheRightRange)
{
    GColumn* pressure = Plot(graph, {0, 1, 2}, {1, 2, 3}, true);
    SetLimits(graph->yAxis, 0, 100);
    SetLimits(graph->rightYAxis, 0, 10);
    GUnitsChangeRecord record = Record(0, 10, 0, 1000);
    record.columnID = pressure->GetID();
    Send(record);
    EXPECT_EQ(graph->rightYAxis.min, 0.0);
    EXPECT_EQ(graph->rightYAxis.max, 1000.0);
    EXPECT_EQ(graph->yAxis.max, 100.0);
    EXPECT_EQ(graph->yAxis.defaultMax, 100.0) << "the right axis keeps no saved limits";
}

TEST_F(UnitsChangeTest, NothingChangesUnarmedOrForAColumnTheGraphDoesNotShow)
{
    SetLimits(graph->yAxis, 0, 100);
    GUnitsChangeRecord record = Record(0, 100, 32, 212);
    // No 327 has been sent yet, so the record must have no effect.
    graph->Message(326, &record);
    EXPECT_EQ(graph->yAxis.max, 100.0);

    GDataSet* other = NewDataSet(L"Other");
    record.columnID = NewColumn(other, L"Elsewhere", {1})->GetID();
    Send(record);
    EXPECT_EQ(graph->yAxis.max, 100.0);
    // One switch converts the columns of several graphs in turn: another
    // graph's column leaves the arming for this graph's own.
    EXPECT_TRUE(graph->unitsChangeArmed);
    record.columnID = temperature->GetID();
    graph->Message(326, &record);
    EXPECT_EQ(graph->yAxis.max, 212.0);
    EXPECT_FALSE(graph->unitsChangeArmed) << "its own column's change disarms";
    // The graph is no longer armed. If it were, the linear mapping would carry 212 on to 32 + 212
    // * 1.8 = 413.6.
    graph->Message(326, &record);
    EXPECT_EQ(graph->yAxis.max, 212.0);
}

TEST_F(UnitsChangeTest, AColumnShownByAYLinkedGraphMovesThisGraphsRange)
{
    GUIGraph2D* shower = NewGraph(GRealRect(1.0, 6.0, 7.0, 10.0));
    GColumn* shown = Plot(shower, {0, 1}, {3, 4});
    Page()->YLinkObjects({graph->GetID(), shower->GetID()});
    SetLimits(graph->yAxis, 0, 100);
    GUnitsChangeRecord record = Record(0, 100, 32, 212);
    // The column is plotted on the linked graph only, yet the messages go to this graph, which has
    // to find the column through the Y link.
    record.columnID = shown->GetID();
    AxisMessageListener listener;
    graph->AddBroadcastTo(listener.GetID());
    Send(record);
    // The listener is a local object, so it is taken off the broadcast list before it goes out of
    // scope.
    graph->RemoveBroadcastTo(listener.GetID());
    EXPECT_EQ(graph->yAxis.max, 212.0);
    EXPECT_TRUE(listener.received.empty()) << "the adapted limits are not announced";
}

TEST_F(UnitsChangeTest, AColumnsConversionReachesTheGraphThroughTheApplicationObject)
{
    SetLimits(graph->yAxis, 10, 40);
    MessageToAppBrain(327, nullptr);
    ASSERT_TRUE(graph->unitsChangeArmed);
    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*9/5+32");
    ASSERT_NE(conversion.Tree, nullptr);
    // No 326 is sent by hand: applying the conversion to the column has to reach the armed graph.
    // The limits follow the expression, 10 * 9 / 5 + 32 = 50 and 40 * 9 / 5 + 32 = 104.
    temperature->ApplyFunctionModel(conversion);
    DeleteTree(conversion.Tree);
    EXPECT_DOUBLE_EQ(graph->yAxis.min, 50.0);
    EXPECT_DOUBLE_EQ(graph->yAxis.max, 104.0);
    EXPECT_EQ(graph->yAxis.defaultMax, 100.0) << "without default ranges the saved limits stay";
}
}  // namespace
