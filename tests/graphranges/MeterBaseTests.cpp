// The meter base: the link to the column and how a meter follows it.
#include "tests/graphranges/MeterTestSupport.h"

#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"

namespace
{

// Checks how a meter finds its column, receives values from it and lets go of it. Linking puts the
// meter into the column's broadcast list and shows the latest value; later readings arrive as
// broadcasts, while deletions, ID changes and new sensors reach it as messages. The run holds
// time, temp and force in that order, and the latest values of temp and force are 22.5 and 3.0.
// Most tests use a digital meter, with a gauge where link groups or the kind of meter matter.
TEST_F(MeterTest, LinkingMovesTheMeterFromOneColumnsListenersToTheOthers)
{
    auto* meter = AddMeter<GUIDigitalMeter>();
    meter->SetColumnID(temp->GetID());
    EXPECT_TRUE(temp->IsBroadcastingTo(meter->GetID()));
    EXPECT_EQ(meter->GetValue(), 22.5) << "the column's latest value is shown at once";
    meter->SetColumnID(force->GetID());
    EXPECT_FALSE(temp->IsBroadcastingTo(meter->GetID()));
    EXPECT_TRUE(force->IsBroadcastingTo(meter->GetID()));
    // Linking the same column again must not add a second entry, or each broadcast would reach the
    // meter twice.
    meter->SetColumnID(force->GetID());
    EXPECT_EQ(std::count(force->GetBroadcastToList().begin(), force->GetBroadcastToList().end(), meter->GetID()), 1);

    // Unlinking keeps the listener entry: an examined value still arrives.
    meter->SetColumnID(0);
    EXPECT_EQ(meter->m_columnID, 0u);
    EXPECT_TRUE(force->IsBroadcastingTo(meter->GetID()));
    double examined = 7.25;
    force->Broadcast(kMsgMeterExaminedValue, &examined);
    EXPECT_EQ(meter->GetValue(), 7.25);

    // An ID that names no column changes nothing.
    meter->SetColumnID(temp->GetID());
    // The ID belongs to a living object, but to a data set and not a column, so the existing link
    // to temp stays.
    meter->SetColumnID(run->GetID());
    EXPECT_EQ(meter->m_columnID, temp->GetID());
}

TEST_F(MeterTest, TheMeterShowsLiveReadingsAppendedBatchesStoredRunsAndExaminedValues)
{
    auto* meter = AddMeter<GUIDigitalMeter>();
    meter->SetColumnID(force->GetID());
    Live(force, 4.5);
    EXPECT_EQ(meter->GetValue(), 4.5);
    EXPECT_EQ(force->GetCachedValue(), 4.5) << "the column keeps the reading as its readout value";
    Live(temp, 99.0);
    EXPECT_EQ(meter->GetValue(), 4.5) << "another column's reading is not shown";

    Append(force, {5.0, 6.5});
    EXPECT_EQ(meter->GetValue(), 6.5);
    // The cached value is set to 8.0 while the last appended one is 6.5, so the check can tell
    // which of them a stored run shows.
    force->SetCachedValue(8.0);
    force->Message(kMsgRunStored, nullptr);
    EXPECT_EQ(meter->GetValue(), 8.0) << "the column relays 92 to its listeners";

    // While a graph examines the column, only examined values are shown.
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(time->GetID(), true);
    graph->AddTrace(force->GetID(), time->GetID());
    graph->showPoints = true;
    // Three routes that otherwise update the meter are tried in turn: a live reading, an appended
    // batch and the cleared-points message. The 8.0 from before has to survive them.
    Live(force, 1.0);
    Append(force, {2.0});
    meter->Message(kMsgCollectionPointsCleared, nullptr);
    EXPECT_EQ(meter->GetValue(), 8.0);
    double examined = 3.0;
    force->Broadcast(kMsgMeterExaminedValue, &examined);
    EXPECT_EQ(meter->GetValue(), 3.0);
    // Once the graph stops examining, live readings come through again.
    graph->showPoints = false;
    Live(force, 1.5);
    EXPECT_EQ(meter->GetValue(), 1.5);
}

TEST_F(MeterTest, ANewMeterTakesTheLastColumnNoOtherMeterShowsButNeverTheFirst)
{
    auto* first = AddMeter<GUIDigitalMeter>();
    first->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(first->m_columnID, force->GetID());
    auto* second = AddMeter<GUIDigitalMeter>();
    second->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(second->m_columnID, temp->GetID());
    // Force and temp are both shown and time, the first column, is never offered, so the choice
    // falls back to force, the last one.
    auto* third = AddMeter<GUIDigitalMeter>();
    third->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(third->m_columnID, force->GetID()) << "none is free: the last column";
    // A gauge counts only gauges.
    auto* gauge = AddMeter<GUIGauge>();
    gauge->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(gauge->m_columnID, force->GetID());
}

TEST_F(MeterTest, WithoutADataSetANewMeterStaysEmpty)
{
    // The run and its columns go with the world's children, so nothing below may use the fixture's
    // column pointers.
    World()->DeleteAllChildren();
    auto* meter = AddMeter<GUIDigitalMeter>();
    meter->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_TRUE(meter->IsEmpty());
}

TEST_F(MeterTest, DroppingADataSetLinksItsFirstColumnAndLeavesTheLinkGroup)
{
    auto* gauge = AddMeter<GUIGauge>();
    GUIGraph2D* graph = NewGraph();
    Page()->YLinkObjects({graph->GetID(), gauge->GetID()});
    ASSERT_FALSE(gauge->GetYLinkIDs().empty());
    // Counted after the setup, so the difference covers the drop alone: linking the column and
    // leaving the group together make one undo step.
    const uint32_t steps = Brain()->GetUndoCount();
    EXPECT_TRUE(gauge->CanAcceptDragKind(2));
    EXPECT_FALSE(gauge->CanAcceptDragKind(1));
    // The dropped ID is that of the data set. Its first column is linked even though that is time,
    // which a newly made meter would not choose.
    EXPECT_TRUE(gauge->AcceptDragData(2, {run->GetID()}, GRealPoint()));
    EXPECT_EQ(gauge->m_columnID, time->GetID());
    EXPECT_TRUE(gauge->GetYLinkIDs().empty());
    EXPECT_EQ(Brain()->GetUndoCount(), steps + 1);
}

TEST_F(MeterTest, TheColumnLinkFollowsAnIDRemapAndADeletion)
{
    auto* meter = AddMeter<GUIDigitalMeter>();
    meter->m_columnID = 4711;
    GObjectIDPair pair{4711, force->GetID()};
    meter->Message(kMsgRemapID, &pair);
    EXPECT_EQ(meter->m_columnID, force->GetID());

    // The column itself stays alive; the message with its ID is enough to clear the link.
    uint32_t id = force->GetID();
    meter->Message(kMsgObjectDeleted, &id);
    EXPECT_EQ(meter->m_columnID, 0u);
}

// The meters of a document opened from its file show their columns' latest
// values at once: the text of the digital meter, the needle of the gauge.
TEST_F(MeterTest, MetersOfAnOpenedDocumentShowTheirColumnsValues)
{
    AddMeter<GUIDigitalMeter>()->SetColumnID(force->GetID());
    AddMeter<GUIGauge>(GRealRect(4.0, 0.0, 7.7, 2.183))->SetColumnID(temp->GetID());
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "meters.cmbl"));

    // Reopening builds new objects, so the meters are looked up by type and the column by the
    // stored ID. Pointers from before the save are not used again.
    auto* digital = OnlyObjectOfType<GUIDigitalMeter>(kStdTypePageDigitalMeter);
    auto* gauge = OnlyObjectOfType<GUIGauge>(kStdTypePageGauge);
    ASSERT_NE(digital, nullptr);
    ASSERT_NE(gauge, nullptr);
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(digital->m_columnID));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), L"Force");
    EXPECT_TRUE(column->IsBroadcastingTo(digital->GetID()));
    EXPECT_EQ(digital->GetValue(), 3.0);
    EXPECT_FALSE(digital->m_valueText.empty());
    EXPECT_NE(digital->m_valueText.find(L"3"), cppstring::npos) << digital->m_valueText;

    EXPECT_EQ(gauge->GetValue(), 22.5);
    const double angle = gauge->GetNeedleAngle();
    // Stops here if the angle is not finite, because the needle position computed from it is cast
    // to int below, and casting a NaN to int is undefined.
    ASSERT_TRUE(std::isfinite(angle));
    EXPECT_NEAR(angle, gauge->m_axis.ValueToAngle(22.5), 1e-12);
    // The gauge was saved 4.0 units to the right. Moved to the origin at the same size, it falls
    // inside the image.
    gauge->SetXBounds(GRealRect(0.0, 0.0, 3.7, 2.183));
    GraphImage image(267, 158);
    Draw(gauge, image);
    const GRealPoint tip = gauge->DialPoint(angle, 0.6);
    EXPECT_EQ(image.RGB(int(tip.x * 72.0), int(tip.y * 72.0)), 0x000000u) << "the needle is drawn";
}

TEST_F(MeterTest, NewSensorColumnsLinkAMeterWithoutAColumn)
{
    auto* meter = AddMeter<GUIDigitalMeter>();
    time->sensorInputColumn = true;
    time->matchTag = L"Time";
    force->sensorInputColumn = true;
    // The list names the data set, not a column, so the meter has to look through the columns of
    // the run for one fed by a sensor.
    std::vector<uint32_t> ids{run->GetID()};
    meter->Message(kMsgNewDataObjects, &ids);
    EXPECT_EQ(meter->m_columnID, force->GetID()) << "the time column is passed over";
    // This time the list names a column directly, and it is a sensor column too, so only the
    // existing link keeps the meter from taking it.
    std::vector<uint32_t> other{temp->GetID()};
    temp->sensorInputColumn = true;
    meter->Message(kMsgNewDataObjects, &other);
    EXPECT_EQ(meter->m_columnID, force->GetID()) << "a linked meter keeps its column";
}

TEST_F(MeterTest, ZeroedSensorsShowZeroOnTheirMeters)
{
    auto* meter = AddMeter<GUIDigitalMeter>();
    meter->SetColumnID(force->GetID());
    GMBLSensor* sensor = AddSensor(force);
    sensor->sourceID = 300;
    sensor->channelIndex = 2;
    // The pairs hold a source and a channel, and both must match: 300 with channel 1 leaves the
    // 3.0, and 300 with channel 2 sets the meter to 0.
    std::vector<std::pair<uint32_t, int32_t>> other{{300, 1}};
    meter->Message(kMsgMeterSensorsZeroed, &other);
    EXPECT_EQ(meter->GetValue(), 3.0);
    std::vector<std::pair<uint32_t, int32_t>> pairs{{300, 2}};
    meter->Message(kMsgMeterSensorsZeroed, &pairs);
    EXPECT_EQ(meter->GetValue(), 0.0);
}

}  // namespace
