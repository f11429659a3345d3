// The unit on the simulated DAQ box: a collection started and stopped as
// Experiment › Collect does switches the box's lines as the watched values
// cross the threshold, and the stop turns them off.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/daqbox/DaqBoxTestSupport.h"

namespace digital_out_box
{
namespace
{
class DigitalOutOnBox : public DaqBoxTest
{
protected:
    ~DigitalOutOnBox() override { SetDigitalOutDialogEditor(nullptr); }
};

TEST_F(DigitalOutOnBox, ACollectionSwitchesTheBoxsLinesAtEachCrossingAndTheStopTurnsThemOff)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    const std::vector<GMBLSensor*> sensors = Sensors();
    ASSERT_EQ(sensors.size(), 1u);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    ASSERT_FALSE(sensors[0]->columns.empty());
    GColumn* column = latest->GetColumn(sensors[0]->columns.front().columnID);
    ASSERT_NE(column, nullptr);
    const double low = sensors[0]->CalibrateValue(1.0);
    const double high = sensors[0]->CalibrateValue(4.0);
    ASSERT_LT(low, high);

    // The person switches the output on, above the middle, lines 1 and 2.
    SetDigitalOutDialogEditor([&](GMBLPRXSourceRecord* record) {
        record->enabled = true;
        record->objectID = column->GetID();
        record->above = true;
        record->value = (low + high) / 2.0;
        record->lineIndex = 2;
    });
    {
        ScriptedDialogs dialogs;
        fCoordinator->UserDigitalOut(source->GetID(), 1);
    }
    ASSERT_EQ(fBrain.Get()->GetSourceServer()->GetChildrenOfType(kStdTypeSourceMBLPRX).size(), 1u);

    // Three frames low, three high, then low.
    fBox.SetSignal(0, [](uint64_t sample) { return sample >= 3 && sample < 6 ? 4.0 : 1.0; });
    fBox.SetStartFrames(1);
    fBox.ClearRecords();
    // Each pass of the handler sleeps on the test clock: a long run, so
    // that the clock does not end it before the last frames.
    TimeBased(0.1, 100000.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(fCoordinator->GetCollectingFlag());
    column = latest->GetColumn(sensors[0]->columns.front().columnID);
    ASSERT_NE(column, nullptr);
    // One frame per pass: each value is the column's latest in turn.  A
    // frame that does not come is asked for again.
    uint32_t seen = 0;
    int32_t idle = 0;
    EXPECT_TRUE(TickUntil([&] {
        const uint32_t cells = column->GetCellCount();
        if ((cells > seen || ++idle > 200) && cells < 9)
            fBox.AddFrames(1);
        if (cells > seen)
            idle = 0;
        seen = cells;
        return cells >= 9;
    }));
    EXPECT_TRUE(fCoordinator->GetCollectingFlag());
    const std::vector<uint32_t> during = LineValues();
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    DeliverAllPendingMessages();

    EXPECT_EQ(during, (std::vector<uint32_t>{0, 3, 0})) << "the first value of the run, then each crossing";
    const std::vector<uint32_t> all = LineValues();
    ASSERT_GT(all.size(), during.size());
    EXPECT_EQ(all.back(), 0u) << "the stop turns the lines off";
}
}   // namespace
}   // namespace digital_out_box
