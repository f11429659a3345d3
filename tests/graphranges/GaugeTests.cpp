// The gauge: its range rules, linked scales, units changes, the stored
// form, the title and the needle.
#include "tests/graphranges/MeterTestSupport.h"
#include "tests/support/SensorRangeSupport.h"

#include <sstream>
#include <tuple>

#include "core/objects/GFileIO.h"
#include "core/math/GTreeNode.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/resources/GUnitConversions.h"

namespace
{

// Changes a gauge's scale by each route tested here and reads back its limits: new values under
// autoscale, the setters, the options record, the column's sensor or graph, linked page objects, a
// units change and the stored form. A new gauge runs from 0 to 100 on a linear scale, which many
// expected numbers rest on. The needle angle follows from the value and the current limits, so it
// depends on both. A listener on the gauge records the axis messages it sends.
class GaugeTest : public MeterTest
{
protected:
    GaugeTest()
    {
        gauge = AddMeter<GUIGauge>(GRealRect(0.0, 0.0, 3.7, 2.183));
        gauge->AddBroadcastTo(listener.GetID());
    }
    // The listener is still alive here and is destroyed after the body, so the gauge must let go
    // of its ID now.
    ~GaugeTest() override { gauge->RemoveBroadcastTo(listener.GetID()); }
    AxisMessageListener listener;
    GUIGauge* gauge = nullptr;
};

TEST_F(GaugeTest, AutoscaleMovesOnlyTheEndTheValuePassed)
{
    gauge->m_autoscale = true;
    gauge->SetValue(150.0);
    EXPECT_EQ(gauge->GetAxisMin(), 0.0);
    // Autoscaling may choose a limit beyond the value, so only a lower bound is checked. The
    // maximum actually reached is kept to show that it does not move when the minimum does.
    EXPECT_GE(gauge->GetAxisMax(), 150.0);
    const double max = gauge->GetAxisMax();
    gauge->SetValue(-20.0);
    EXPECT_LE(gauge->GetAxisMin(), -20.0);
    EXPECT_EQ(gauge->GetAxisMax(), max);
    gauge->m_autoscale = false;
    // With autoscale off, even a value far outside the scale leaves the limits alone.
    gauge->SetValue(1e6);
    EXPECT_EQ(gauge->GetAxisMax(), max);
}

TEST_F(GaugeTest, ALogScaleRaisesAMinimumOfZeroAndAnnouncesBoth)
{
    gauge->SetLogAxis(true);
    // The vectors are compared in order: first the log switch for axis 1, then code 2, the Y
    // minimum, raised from 0 to 1 because zero has no logarithm.
    const std::vector<AxisMessage> expected = {{254, 1, 1.0, gauge->GetID()}, {253, 2, 1.0, gauge->GetID()}};
    EXPECT_EQ(listener.received, expected);
    listener.received.clear();
    gauge->SetAxisMin(1.0, true);
    EXPECT_TRUE(listener.received.empty()) << "an unchanged limit is not announced";
    gauge->SetAxisMax(1e120, false);
    EXPECT_EQ(gauge->GetAxisMax(), 1e99) << "the limiter";
}

TEST_F(GaugeTest, TheOptionsRecordReplacesAnEmptyRangeAndKeepsLogLimitsAboveOne)
{
    SGUIGaugeDlgOptions options = gauge->GetSGUIGaugeDlgOptions();
    // Equal limits span no range, so the gauge takes 0 to 100 in their place.
    options.min = options.max = 5.0;
    gauge->SetSGUIGaugeDlgOptions(options);
    EXPECT_EQ(gauge->GetAxisMin(), 0.0);
    EXPECT_EQ(gauge->GetAxisMax(), 100.0);
    options.log = true;
    // On a log scale the minimum is lifted to 1, so 0.01 becomes 1, while the maximum of 10 is
    // kept as given.
    options.min = 0.01;
    options.max = 10.0;
    gauge->SetSGUIGaugeDlgOptions(options);
    EXPECT_TRUE(gauge->IsLogAxis());
    EXPECT_EQ(gauge->GetAxisMin(), 1.0);
    EXPECT_EQ(gauge->GetAxisMax(), 10.0);
    options.columnName = force->GetFullName();
    options.hideColumnName = true;
    gauge->SetSGUIGaugeDlgOptions(options);
    EXPECT_EQ(gauge->m_columnID, force->GetID());
    EXPECT_TRUE(gauge->m_hideColumnName);
}

TEST_F(GaugeTest, TheRangeComesFromTheSensorThenAGraphThenTheCoordinator)
{
    gauge->SetColumnID(force->GetID());
    GMBLSensor* sensor = AddSensor(force);
    // The sensor's own gauge limits come first and are used as they are, here -10 to 10.
    sensor->sensorRecord.GaugeLeft = -10.0;
    sensor->sensorRecord.GaugeRight = 10.0;
    gauge->SetRangeFromColumn();
    EXPECT_EQ(gauge->GetAxisMin(), -10.0);
    EXPECT_EQ(gauge->GetAxisMax(), 10.0);

    // With left and right both 0 the sensor offers no gauge range, so the search moves on to a
    // graph that plots the column.
    sensor->sensorRecord.GaugeLeft = sensor->sensorRecord.GaugeRight = 0.0;
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(time->GetID(), true);
    graph->AddTrace(force->GetID(), time->GetID());
    graph->SetYMin(-3.0, false, false);
    graph->SetYMax(7.0, false, false);
    gauge->SetRangeFromColumn();
    EXPECT_EQ(gauge->GetAxisMin(), -3.0);
    EXPECT_EQ(gauge->GetAxisMax(), 7.0);

    // The graph has to go before the last source can be seen; while it plots the column, its -3 to
    // 7 would be taken instead of the display range.
    Page()->DeleteChildByID(graph->GetID());
    SetDisplayRange(sensor, 2.0, 4.0);
    gauge->SetRangeFromColumn();
    EXPECT_EQ(gauge->GetAxisMin(), 2.0);
    EXPECT_EQ(gauge->GetAxisMax(), 4.0);
}

TEST_F(GaugeTest, ACalculatedColumnTakesItsRangeFromTheCalibrationOfItsSensor)
{
    GColumn* doubled = run->AddNewCalculatedColumn(L"Doubled", L"D", L"N", L"\"Force\"*2");
    ASSERT_NE(doubled, nullptr);
    ASSERT_EQ(doubled->GetDependentSensorColumn(false), nullptr);
    // The formula refers to Force, so once that column has a sensor it becomes the sensor column
    // behind the calculated one. The calibration is then found through that sensor.
    GMBLSensor* sensor = AddSensor(force);
    ASSERT_EQ(doubled->GetDependentSensorColumn(false), force);
    gauge->SetColumnID(doubled->GetID());
    // A range of 0 to 1 matches no calibration entry used below, so an untouched scale can be told
    // from a changed one.
    gauge->SetAxisMin(0.0, false);
    gauge->SetAxisMax(1.0, false);
    gauge->SetRangeFromColumn();
    EXPECT_EQ(gauge->GetAxisMax(), 1.0) << "no calibration: nothing happens";

    CalibrationRecord record;
    // The first entry has a foreign name and must be skipped. The two entries named Doubled show
    // that the earlier one counts, giving -50 to 50 and not -7 to 7.
    for (const auto& [name, low, high] : {std::make_tuple(L"Other", -1.0, 1.0), std::make_tuple(L"Doubled", -50.0, 50.0),
                                          std::make_tuple(L"Doubled", -7.0, 7.0)})
    {
        CalcColumnRecord entry;
        entry.Name = name;
        entry.YMin = low;
        entry.YMax = high;
        record.CalcColumns.push_back(entry);
    }
    sensor->SetCalibration(new GMBLDataCalibration(record));
    gauge->SetRangeFromColumn();
    EXPECT_EQ(gauge->GetAxisMin(), -50.0) << "the first entry of the column's name";
    EXPECT_EQ(gauge->GetAxisMax(), 50.0);

    sensor->SetCalibration(new GMBLDataCalibration(CalibrationRecord()));
    // The limits still hold -50 and 50 from the previous step; they are put back so that the final
    // check shows whether the empty calibration changed anything.
    gauge->SetAxisMin(0.0, false);
    gauge->SetAxisMax(1.0, false);
    gauge->SetRangeFromColumn();
    EXPECT_EQ(gauge->GetAxisMax(), 1.0) << "no entry matches: nothing happens";
}

TEST_F(GaugeTest, LinkedScalesFollowOnlyTheirGroup)
{
    GUIGraph2D* graph = NewGraph();
    GUIGraph2D* stranger = NewGraph();
    Page()->YLinkObjects({graph->GetID(), gauge->GetID()});
    // Three records differ in one point at a time: this one has the right code but an unlinked
    // sender, the next a linked sender but the X code 0, and the third has both right and is
    // followed.
    GAxisLimitRecord foreign{2, -40.0, stranger->GetID()};
    gauge->Message(kMsgAxisLimitChanged, &foreign);
    EXPECT_EQ(gauge->GetAxisMin(), 0.0);
    GAxisLimitRecord xCode{0, -40.0, graph->GetID()};
    gauge->Message(kMsgAxisLimitChanged, &xCode);
    EXPECT_EQ(gauge->GetAxisMin(), 0.0);
    GAxisLimitRecord min{2, -40.0, graph->GetID()};
    gauge->Message(kMsgAxisLimitChanged, &min);
    EXPECT_EQ(gauge->GetAxisMin(), -40.0);
    GAxisLogRecord log{1, 1, graph->GetID()};
    gauge->Message(kMsgMeterAxisLog, &log);
    EXPECT_TRUE(gauge->IsLogAxis());
    // The gauge's own change reaches the graph.
    gauge->SetAxisMax(500.0, true);
    EXPECT_EQ(graph->yAxis.max, 500.0);
}

TEST_F(GaugeTest, AUnitsChangeConvertsTheRange)
{
    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*9/5+32");
    ASSERT_NE(conversion.Tree, nullptr);
    GUnitsChangeRecord record;
    record.columnID = force->GetID();
    record.oldLow = 0.0;
    record.oldHigh = 100.0;
    record.newLow = 32.0;
    record.newHigh = 212.0;
    record.conversion = &conversion;
    gauge->SetColumnID(force->GetID());
    gauge->SetAxisMin(0.0, false);
    gauge->SetAxisMax(100.0, false);
    // The conversion message alone does nothing; it has to be preceded by the one announcing the
    // switch.
    gauge->Message(kMsgUnitsConverted, &record);
    EXPECT_EQ(gauge->GetAxisMax(), 100.0) << "without 327 first nothing changes";
    gauge->Message(kMsgSensorUnitsAboutToSwitch, nullptr);
    gauge->Message(kMsgUnitsConverted, &record);
    // The scale of 0 to 100 equals the record's old range, so the expected limits are its new
    // range, 32 to 212. The expression gives the same numbers.
    EXPECT_EQ(gauge->GetAxisMin(), 32.0);
    EXPECT_EQ(gauge->GetAxisMax(), 212.0);
    // These limits are not the record's old range, so the expression has to supply the result:
    // 20*9/5+32 = 68 and 30*9/5+32 = 86.
    gauge->SetAxisMin(20.0, false);
    gauge->SetAxisMax(30.0, false);
    // The switch is announced again because each conversion needs its own announcement.
    gauge->Message(kMsgSensorUnitsAboutToSwitch, nullptr);
    gauge->Message(kMsgUnitsConverted, &record);
    EXPECT_NEAR(gauge->GetAxisMin(), 68.0, 1e-9);
    EXPECT_NEAR(gauge->GetAxisMax(), 86.0, 1e-9);
    DeleteTree(conversion.Tree);
}

TEST_F(GaugeTest, TheStoredFormKeepsTheScaleAndIgnoresABackgroundColour)
{
    gauge->SetAxisMin(-5.0, false);
    gauge->SetAxisMax(25.0, false);
    gauge->m_autoscale = true;
    gauge->m_hideColumnName = true;
    std::wostringstream text;
    gauge->WriteToXMBLStream(&text);
    cppstring written = text.str();
    EXPECT_EQ(written.find(L"<MeterHideColumnName"), written.rfind(L"<MeterHideColumnName")) << "written once";
    // A colour element is placed among the stored settings for the reader to pass over. If the
    // axis tag were not found, insert would throw std::out_of_range, so the test also depends on
    // that tag being written.
    written.insert(written.find(L"<MeterAxisMin>"), L"<BackgroundColor>0x0 0x0 0xFFFF</BackgroundColor>\n");
    std::wistringstream input(written);
    GFileIO reader(&input, 0, L"gauge");
    ASSERT_EQ(reader.GetNextTag(), kTagPageGauge);
    auto* read = AddMeter<GUIGauge>();
    // Taken before reading, since the check is that reading leaves this colour as it was, not that
    // it has a particular value.
    const GColor before = read->GetBackgroundColor();
    read->ReadFromFile(&reader);
    EXPECT_EQ(read->GetAxisMin(), -5.0);
    EXPECT_EQ(read->GetAxisMax(), 25.0);
    EXPECT_TRUE(read->m_autoscale);
    EXPECT_TRUE(read->m_hideColumnName);
    EXPECT_FALSE(read->IsLogAxis());
    EXPECT_EQ(read->GetBackgroundColor(), before);
}

TEST_F(GaugeTest, TheNeedlePointsAtTheValueAndIsPinnedAtTheEnds)
{
    gauge->SetColumnID(force->GetID());
    gauge->SetValue(50.0);
    // 50 is the middle of 0 to 100, and the middle of the dial is a quarter turn, straight up.
    EXPECT_NEAR(gauge->GetNeedleAngle(), M_PI / 2.0, 1e-12);
    gauge->SetValue(-30.0);
    EXPECT_NEAR(gauge->GetNeedleAngle(), gauge->m_axis.ValueToAngle(0.0), 1e-12);
    gauge->SetValue(130.0);
    EXPECT_NEAR(gauge->GetNeedleAngle(), gauge->m_axis.ValueToAngle(100.0), 1e-12);
    // Now the minimum is 100 and the maximum 0. Pinning has to go by the smaller and the larger
    // limit: 130 still stops at 100, although that is now the minimum end.
    gauge->SetAxisMin(100.0, false);
    gauge->SetAxisMax(0.0, false);
    gauge->SetValue(130.0);
    EXPECT_NEAR(gauge->GetNeedleAngle(), gauge->m_axis.ValueToAngle(100.0), 1e-12) << "a reversed range";

    gauge->SetAxisMin(0.0, false);
    gauge->SetAxisMax(100.0, false);
    gauge->SetValue(50.0);
    // The bounds of 3.7 by 2.183 at 72 pixels per unit are 266.4 by 157.2, rounded up. The same
    // factor turns dial points into pixels below.
    GraphImage image(267, 158);
    Draw(gauge, image);
    // Straight up from the hub the needle is black.
    const GRealPoint tip = gauge->DialPoint(M_PI / 2.0, 0.6);
    EXPECT_EQ(image.RGB(int(tip.x * 72.0), int(tip.y * 72.0)), 0x000000u);
    // Half a radian, about 29 degrees, is far enough from the needle for the pixel to miss it at
    // the same distance from the hub.
    const GRealPoint beside = gauge->DialPoint(M_PI / 2.0 + 0.5, 0.6);
    EXPECT_NE(image.RGB(int(beside.x * 72.0), int(beside.y * 72.0)), 0x000000u) << "the face beside it";

    // A value that is no number gives an angle that is no number; it is not pinned to either end.
    gauge->SetValue(std::nan(""));
    EXPECT_TRUE(std::isnan(gauge->GetNeedleAngle()));
}

TEST_F(GaugeTest, TheTitleFontStopsAtThreeWhenNothingFits)
{
    gauge->m_hideColumnName = false;
    gauge->SetColumnID(force->GetID());
    GraphImage image(300, 200);
    gauge->ResizeElementAreas(&image.context);
    EXPECT_GT(gauge->m_titleFontSize, 3);
    force->SetName(L"A very long column name that can never fit the title strip of a small gauge", false);
    // The box is shrunk as well as the name lengthened, so no larger size can fit and the search
    // ends at its lower bound.
    gauge->SetXBounds(GRealRect(0.0, 0.0, 0.2, 0.2));
    gauge->ResizeElementAreas(&image.context);
    EXPECT_EQ(gauge->m_titleFontSize, 3);
}

}  // namespace
