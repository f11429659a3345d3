// Linked page objects follow each other's axes through the broadcasts 253,
// 254 and 255: two graphs linked on X by the page's link command, a graph
// linked on Y with a gauge.
#include "tests/graphranges/GraphRangesTestSupport.h"

#include "core/pageobjects/GUIGauge.h"

namespace
{
// Joins two graphs with XLinkObjects, and a graph and a gauge with YLinkObjects, then changes one
// partner and reads the axes of the other. Changes come either through the setters, which
// broadcast to the partner, or as hand-made records given straight to Message or Broadcast, which
// lets a test choose the code, the value and the sender. A listener on the sending objects stores
// what they announce, so a test can count messages per sender. The fixtures link first and attach
// the listener afterwards, and they detach it again in their destructors.
class AxisLinkTest : public RangesTest
{
protected:
    AxisLinkTest()
    {
        first = NewGraph();
        second = NewGraph(GRealRect(1.0, 6.0, 7.0, 10.0));
        Page()->XLinkObjects({first->GetID(), second->GetID()});
        first->AddBroadcastTo(listener.GetID());
        second->AddBroadcastTo(listener.GetID());
        // Whatever was recorded during setup is dropped, so the counts cover only the changes a
        // test makes itself.
        listener.received.clear();
    }
    ~AxisLinkTest() override
    {
        // The listener is a member and is destroyed after this body has run, so its ID leaves both
        // broadcast lists while it still exists.
        first->RemoveBroadcastTo(listener.GetID());
        second->RemoveBroadcastTo(listener.GetID());
    }
    // Matches sender and message number but not the code, so a minimum and a maximum from the same
    // graph add up in one count.
    size_t CountFrom(const GUIGraph2D* graph, int message) const
    {
        size_t n = 0;
        for (const AxisMessage& m : listener.received)
            n += m.sender == graph->GetID() && m.message == message ? 1 : 0;
        return n;
    }

    AxisMessageListener listener;
    GUIGraph2D* first = nullptr;
    GUIGraph2D* second = nullptr;
};

TEST_F(AxisLinkTest, AnXLimitTravelsOnceThroughTheLinkedGraphs)
{
    ASSERT_EQ(second->GetXLinkIDs(), std::vector<uint32_t>{first->GetID()});
    first->SetXMin(-20.0, false);
    EXPECT_EQ(second->xAxis.min, -20.0);
    first->SetXMax(60.0, false);
    EXPECT_EQ(second->xAxis.max, 60.0);
    // The second graph announces its change once; the first, already at
    // that value, stays silent.
    EXPECT_EQ(CountFrom(first, 253), 2u);
    // Two limits were changed, hence two messages from each graph. If the first graph answered the
    // echo, its count would go above two.
    EXPECT_EQ(CountFrom(second, 253), 2u);
    EXPECT_EQ(second->xAxis.defaultMin, 0.0) << "a followed limit is not stored";

    // Back from the second graph.
    second->SetXMin(5.0, false);
    EXPECT_EQ(first->xAxis.min, 5.0);
}

TEST_F(AxisLinkTest, YAndRightYLimitsDoNotTravelOnAnXLink)
{
    // The new values differ from the untouched 0 and 100 of the second graph, so a Y limit that
    // slipped through the X link would show up below.
    first->SetYMin(-3.0, true, false);
    first->SetRightYMin(-4.0, true);
    first->SetRightYMax(44.0, true);
    EXPECT_EQ(second->yAxis.min, 0.0);
    EXPECT_EQ(second->rightYAxis.min, 0.0);
    EXPECT_EQ(second->rightYAxis.max, 100.0);
}

TEST_F(AxisLinkTest, TheXLogSwitchAndAutoscaleModeFollowTheLink)
{
    first->SetXLogAxis(true);
    EXPECT_TRUE(second->xAxis.isLog);
    first->SetYLogAxis(true);
    EXPECT_FALSE(second->yAxis.isLog);
    first->SetXAutoscaleMode(3);
    EXPECT_EQ(second->xAutoscaleMode, 3);
    // The follower's X axis is still logarithmic from the first step, so finding it linear
    // afterwards shows that mode 4 itself cleared the flag.
    first->SetXAutoscaleMode(4);
    EXPECT_EQ(second->xAutoscaleMode, 4);
    EXPECT_FALSE(second->xAxis.isLog) << "a strip chart turns log off in the follower too";
}

TEST_F(AxisLinkTest, AnUnlinkedSenderAndValuesThatAreNoNumbersAreIgnored)
{
    GUIGraph2D* stranger = NewGraph(GRealRect(8.0, 1.0, 14.0, 5.0));
    // Code 0 is the X minimum, a limit the second graph does follow from its partner, so the
    // sender's ID is the only reason to ignore this record.
    GAxisLimitRecord fromStranger{0, -7.0, stranger->GetID()};
    second->Message(253, &fromStranger);
    EXPECT_EQ(second->xAxis.min, 0.0);

    for (double bad : {kNaN, kInf, -kInf})
    {
        // Here the sender is linked and code 1 is the X maximum, which leaves the value itself as
        // the only reason for the limit to stay at 100.
        GAxisLimitRecord record{1, bad, first->GetID()};
        second->Message(253, &record);
        EXPECT_EQ(second->xAxis.max, 100.0);
    }
    GAxisLogRecord log{1, 1, first->GetID()};
    second->Message(254, &log);
    EXPECT_FALSE(second->yAxis.isLog) << "the Y axis follows only Y links";
    // Axis 2 is the right Y axis. The sender is linked on X only, so its mode 3 must not arrive.
    GAxisAutoscaleRecord mode{2, 3, first->GetID()};
    second->Message(255, &mode);
    EXPECT_EQ(second->rightYAutoscaleMode, 0);
}

class GaugeLinkTest : public RangesTest
{
protected:
    GaugeLinkTest()
    {
        graph = NewGraph();
        gauge = new GUIGauge(Page());
        Page()->AppendChild(gauge);
        Page()->YLinkObjects({graph->GetID(), gauge->GetID()});
        gauge->AddBroadcastTo(listener.GetID());
    }
    ~GaugeLinkTest() override { gauge->RemoveBroadcastTo(listener.GetID()); }

    AxisMessageListener listener;
    GUIGraph2D* graph = nullptr;
    GUIGauge* gauge = nullptr;
};

TEST_F(GaugeLinkTest, AGraphLinkedOnYFollowsTheGaugesLimitsLogAndMode)
{
    const std::vector<uint32_t> links = graph->GetYLinkIDs();
    ASSERT_NE(std::find(links.begin(), links.end(), gauge->GetID()), links.end());
    // The records are broadcast by hand with the gauge's ID as sender, so the gauge's own limits
    // play no part. Codes 2 and 3 are the Y minimum and maximum.
    GAxisLimitRecord min{2, -5.0, gauge->GetID()};
    gauge->Broadcast(253, &min);
    GAxisLimitRecord max{3, 25.0, gauge->GetID()};
    gauge->Broadcast(253, &max);
    EXPECT_EQ(graph->yAxis.min, -5.0);
    EXPECT_EQ(graph->yAxis.max, 25.0);
    EXPECT_EQ(graph->xAxis.min, 0.0);

    GAxisLogRecord log{1, 1, gauge->GetID()};
    gauge->Broadcast(254, &log);
    EXPECT_TRUE(graph->yAxis.isLog);
    EXPECT_FALSE(graph->xAxis.isLog);

    GAxisAutoscaleRecord mode{1, 2, gauge->GetID()};
    gauge->Broadcast(255, &mode);
    EXPECT_EQ(graph->yAutoscaleMode, 2);

    // X codes from a Y link are not followed.
    GAxisLimitRecord x{0, -9.0, gauge->GetID()};
    gauge->Broadcast(253, &x);
    EXPECT_EQ(graph->xAxis.min, 0.0);
}

// Linking enters each object in the other's broadcast list; a link entered on one side only would
// let changes travel in one direction.
TEST_F(GaugeLinkTest, TheGraphAnnouncesItsLeftYLimitsToTheGauge)
{
    EXPECT_TRUE(graph->IsBroadcastingTo(gauge->GetID()));
    EXPECT_TRUE(gauge->IsBroadcastingTo(graph->GetID()));
}

}  // namespace
