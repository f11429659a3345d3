// The question asked before a sensor whose columns hold the latest run
// leaves its channel, in the main window's message box: a sensor of the
// catalogue put on the channel, and the channel's Remove Sensor.
#include "tests/coordinator/SensorConnectTestSupport.h"
#include "tests/support/GtkTestSupport.h"

#include <functional>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace sensor_connect
{
// Puts a sensor with a finished run on channel 1 and finds its column again by ID. The test starts
// each change from this state, answers the question with No and then with Yes, and compares
// channel, column, data sets and undo history.
class SensorChangeQuestion : public SensorConnect
{
protected:
    // The temperature sensor on channel 1 with a run in its column, and one
    // undo step before the change.
    void TemperatureRun()
    {
        GMBLInterface::DragSensorToChannel(fID, 1, L"TMP");
        ASSERT_EQ(NameOn(1), L"TMP");
        fColumnID = On(1)->GetColumnIDs().front();
        Column()->SetValuesFrom(0, {20.5, 21.5});
        fBrain.Get()->RecordComboUndo(L"step", false, false);
        // The counts of 1 after No and 2 after Yes build on this single step.
        ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    }
    // Looks the column up anew at each call and gives null when the ID no longer leads to a
    // column; a stored pointer could outlive the column it points to.
    GColumn* Column() const { return dynamic_cast<GColumn*>(FindObjectByID(fColumnID)); }
    uint32_t fColumnID = 0;
};

TEST_F(SensorChangeQuestion, NoLeavesTheChannelTheRunAndTheUndoHistoryAndYesStoresTheRunFirst)
{
    struct Change
    {
        const char* name;
        std::function<void(uint32_t)> act;
        const wchar_t* after;
        const wchar_t* undoLabel;
    };
    const Change changes[] = {
        {"a sensor of the catalogue", [](uint32_t id) { GMBLInterface::DragSensorToChannel(id, 1, L"DFS"); },
         L"DFS", L"IDSX_UNDO_CHANGE_SENSOR"},
        {"Remove Sensor",
         [](uint32_t id) {
             // The menu is read first and the entry then chosen by its text, so the test does not
             // depend on its position.
             std::vector<cppstring> items;
             std::vector<uint32_t> enabled, checked;
             GMBLInterface::GetCalibrationMenuForChannel(id, 1, &items, &enabled, &checked);
             GMBLInterface::DoActionFromCalibrationMenu(id, 1, items,
                                                        GetStringByKey(L"IDSX_SENSOR_MENU_REMOVE_SENSOR"));
         },
         L"-", L"IDSX_UNDO_REMOVE_SENSOR"},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        TemperatureRun();
        const size_t sets = World()->GetChildCount();
        {
            // Each answer has its own block, so the script for No is gone before the one for Yes
            // begins and the dialogs are counted from zero.
            ScriptedDialogs dialogs({kNo});
            change.act(fID);
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].kind, L"YesNo");
            EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_SENSOR_CHANGE_STORES_LATEST_RUN"));
        }
        EXPECT_EQ(NameOn(1), L"TMP");
        // Has to end the test on null, as the next line reads the column.
        ASSERT_NE(Column(), nullptr);
        EXPECT_EQ(Column()->GetValuesWithGaps(), (std::vector<double>{20.5, 21.5}));
        EXPECT_EQ(World()->GetChildCount(), sets);
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);

        {
            ScriptedDialogs dialogs({kYes});
            change.act(fID);
            EXPECT_EQ(dialogs.Shown().size(), 1u);
        }
        EXPECT_EQ(NameOn(1), change.after);
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 2u) << "the step before stays, and the change is one more";
        // The undo text names the sensor change, so storing the run and changing the sensor are
        // taken back as one step.
        EXPECT_EQ(fBrain.Get()->GetUndoMenuText(),
                  ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"),
                             GetStringByKey(change.undoLabel)));
        GDataSet* stored = World()->GetDataSet(L"Run 1");
        ASSERT_NE(stored, nullptr) << "the run was stored";
        GColumn* storedColumn = stored->FindColumnByName(L"Temperature");
        ASSERT_NE(storedColumn, nullptr);
        EXPECT_EQ(storedColumn->GetValuesWithGaps(), (std::vector<double>{20.5, 21.5}));
        EXPECT_FALSE(fCoordinator->LatestDataSetHasData(false)) << "the store emptied the latest run";
        // Removing the data set from the world does not delete it, so the test does. Without this
        // the next change would begin with a Run 1 already there.
        World()->RemoveChildByID(stored->GetID());
        delete stored;
    }
}
}   // namespace sensor_connect
