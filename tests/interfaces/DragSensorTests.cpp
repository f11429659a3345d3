// A sensor of the catalogue dropped on a channel of an interface window.
#include <gtest/gtest.h>

#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/windows/GMBLInterface.h"
#include "core/resources/GPreferences.h"
#include "tests/coordinator/SensorConnectTestSupport.h"

namespace drag_sensor
{
class DragSensor : public sensor_connect::SensorConnect
{
protected:
    void Drop(int32_t channel, const cppstring& name) { GMBLInterface::DragSensorToChannel(fID, channel, name); }
    // Values in the sensor's first column, as a run leaves them.
    void Fill(int32_t channel, const std::vector<double>& values)
    {
        GMBLSensor* sensor = On(channel);
        ASSERT_NE(sensor, nullptr);
        ASSERT_FALSE(sensor->columns.empty());
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
        ASSERT_NE(column, nullptr);
        column->SetValuesFrom(0, values);
    }
    void OneUndoStep()
    {
        fBrain.Get()->RecordComboUndo(L"step", false, false);
        ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    }
    // A record whose interval and length no sensor's defaults give.
    void OddRecord(int mode, bool isNew)
    {
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.UserCollectMode = mode;
        record.SetDeltaT(7.0);
        record.SetMaxDuration(777.0);
        fCoordinator->SetCollectionRecordNew(isNew);
    }
    double DeltaT() { return fCoordinator->GetCollectionRecord().DeltaT; }
};

TEST_F(DragSensor, TheSameNameIsConnectedAgainWithoutARemovalAndTheUndoHistoryGoes)
{
    Drop(1, L"TMP");
    ASSERT_EQ(NameOn(1), L"TMP");
    Fill(1, {20.5, 21.5});
    OneUndoStep();

    Drop(1, L"TMP");
    EXPECT_EQ(NameOn(1), L"TMP");
    EXPECT_EQ(World()->GetDataSet(L"Run 1"), nullptr) << "no removal stored the run";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    // Another name over a run: the question of gui_collection's suite.
}

TEST_F(DragSensor, OnlyTheOneInputSensorTakesTheSingleSensorDefaults)
{
    OddRecord(kCollectModeTimeBased, false);
    Drop(1, L"TMP");
    EXPECT_NE(DeltaT(), 7.0) << "the defaults of the single sensor";
    EXPECT_FALSE(fCoordinator->IsCollectionRecordNew());

    // A second input sensor, the record not new: the defaults stay.
    OddRecord(kCollectModeTimeBased, false);
    Drop(2, L"DFS");
    EXPECT_EQ(NameOn(2), L"DFS");
    EXPECT_EQ(DeltaT(), 7.0);
}

TEST_F(DragSensor, ASecondSensorResetsTheDefaultsOnlyInFullSpectrumMode)
{
    Drop(1, L"TMP");
    // The collection option of the preferences is on for new and opened files.
    GetAppPrefs()->AutomaticNewFileEnabled = true;
    GetAppPrefs()->AutomaticOpenedFileEnabled = true;
    ASSERT_TRUE(fBrain.Get()->GetDocument()->IsCollectionOptionActive());
    struct Case
    {
        int mode;
        bool reset;
    };
    const Case cases[] = {{kCollectModeTimeBased, false}, {kCollectModeFullSpectrum, true}};
    for (const Case& c : cases)
    {
        OddRecord(c.mode, true);
        Drop(2, L"DFS");
        EXPECT_EQ(DeltaT() != 7.0, c.reset) << c.mode;
        fCoordinator->UserRemoveSensor(fID, 2);
    }
}
}
