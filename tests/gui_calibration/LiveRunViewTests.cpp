// A live calibration through the calibration dialog's own view: Experiment >
// Calibrate through the menu manager with the simulated USB interface, the
// "Calibrate" page's buttons and entries clicked and typed, the run's ticks
// through its message timer.  OK applies the fitted calibration; OK during a
// run asks first; Cancel and the window manager's close apply nothing and
// leave no run behind.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCalibrateLivePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/dialogs/LXCalibrateDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace live_run_view
{
using LP = GCalibrateLivePanel;

constexpr char kLiveRunPath[] = "/dev/usb/live-run-interface";
constexpr int32_t kLiveRunLightAutoID = 12;   // linear, 1200 lx per volt

class LiveRunView : public testing::Test
{
protected:
    LiveRunView()
    {
        GetAppBrain()->GetDataWorld();
        if (GetMenuManager() == nullptr)
            fOwnMenus.reset(new LXMenuManager);
    }
    ~LiveRunView() override
    {
        SetNextDialogViewScript(nullptr);
        fRun.reset();
        DeleteAllPendingMessages();
    }
    GMBLSensor* PlugLight()
    {
        fRun = std::make_unique<SimulatedInterfaceRun>(kLiveRunPath);
        EXPECT_EQ(0, DravioSim_SetSensor(SimulatedInterfaceRun::kVendor, SimulatedInterfaceRun::kInterface,
                                         kLiveRunPath, kLiveRunLightAutoID));
        SetVolts(1.0);
        EXPECT_TRUE(fRun->Connect());
        const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorsForExperimentMenu();
        EXPECT_EQ(1u, sensors.size());
        return sensors.empty() ? nullptr : sensors.front();
    }
    static void SetVolts(double volts)
    {
        EXPECT_EQ(0, DravioSim_SetSignal(SimulatedInterfaceRun::kVendor, SimulatedInterfaceRun::kInterface,
                                         kLiveRunPath, DRAVIO_SIM_SIGNAL_CONSTANT, &volts, 1));
    }
    // Experiment > Calibrate > the sensor, the script working the view.
    bool ChooseCalibrate(const std::function<void(LXCalibrateDlg&)>& script)
    {
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            auto* dialog = dynamic_cast<LXCalibrateDlg*>(&view);
            if (dialog == nullptr)
            {
                ADD_FAILURE() << "not the calibration dialog";
                EndWithCancel(view);
                return;
            }
            script(*dialog);
        });
        ChooseMenuItem(*GetMenuManager(), "EXPR", "Calb0");
        DeliverAllPendingMessages();
        DrainEvents();
        SetNextDialogViewScript(nullptr);
        return opened;
    }
    // The run's ticks until the page reads the volts.
    static bool ReadAt(LXCalibrateDlg& view, double volts)
    {
        SetVolts(volts);
        LP& panel = view.GetLivePanel();
        return WaitForWork([&] {
            if (!panel.GetLiveTimer().IsRunning())
                return false;
            GMessageTimer::OSTimerFired(panel.GetLiveTimer().GetTimerID());
            DrainEvents();
            return std::fabs(panel.GetRawValues().at(0) - volts) < 0.001;
        });
    }
    // Calibrate Now; 10 kept at 1 V, 30 at 3 V.
    static void TwoPointRun(LXCalibrateDlg& view, int32_t* timerID = nullptr)
    {
        Click(view, LP::kCalibrateNowButtonID);
        ASSERT_TRUE(view.GetLivePanel().IsCalibrating());
        if (timerID != nullptr)
            *timerID = view.GetLivePanel().GetLiveTimer().GetTimerID();
        ASSERT_TRUE(ReadAt(view, 1.0));
        EXPECT_EQ(ReadText(view, LP::kReadoutLabel0ID), "1.00 " + ConvertWideToUTF8(GetStringByKey(L"IDSX_SENSORMAP_UNITS_VOLTS")));
        Type(view, LP::kValueEdit0ID, "10");
        Click(view, LP::kKeep0ID);
        ASSERT_TRUE(ReadAt(view, 3.0));
        Type(view, LP::kValueEdit0ID + 1, "30");
        Click(view, LP::kKeep0ID + 1);
        EXPECT_FALSE(view.GetLivePanel().IsCalibrating());
    }
    static GMBLBrain* Coordinator() { return GetAppBrain()->GetMBLBrain(); }
    static int32_t KeepAwake() { return GetAppBrain()->GetKeepAwakeCount(); }

    ScopedAppBrain fBrain;
    std::unique_ptr<LXMenuManager> fOwnMenus;
    std::unique_ptr<SimulatedInterfaceRun> fRun;
};

TEST_F(LiveRunView, TheKeptReadingsBecomeTheSensorsCalibrationOnOKAndNothingOnCancel)
{
    GMBLSensor* sensor = PlugLight();
    ASSERT_NE(nullptr, sensor);
    const cppstring present = sensor->GetCalibrationIDName();
    const int32_t awake = KeepAwake();
    ASSERT_NEAR(sensor->CalibrateValue(1.0), 1200.0, 1e-6);

    // Cancel after a completed run: the sensor stays as it was.
    ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
        ASSERT_EQ(1, view.GetCurrentPage());
        TwoPointRun(view);
        EXPECT_NEAR(sensor->CalibrateValue(1.0), 1200.0, 1e-6) << "nothing before OK";
        EndWithCancel(view);
    }));
    EXPECT_EQ(present, sensor->GetCalibrationIDName());
    EXPECT_NEAR(sensor->CalibrateValue(1.0), 1200.0, 1e-6);
    EXPECT_EQ(awake, KeepAwake());

    int32_t timerID = 0;
    ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
        TwoPointRun(view, &timerID);
        EndWithOK(view);
    }));
    EXPECT_EQ(L"___Session___", sensor->GetCalibrationIDName());
    EXPECT_NEAR(sensor->CalibrateValue(1.0), 10.0, 0.01);
    EXPECT_NEAR(sensor->CalibrateValue(3.0), 30.0, 0.01);
    EXPECT_EQ(awake, KeepAwake());
    EXPECT_EQ(nullptr, FindRunningTimer(timerID));
}

// The calibration's range is that of its own equation over the sensor's
// volts, not the sensor map's, and the graph of the sensor's column shows it.
TEST_F(LiveRunView, TheNewCalibrationsRangeFollowsItsEquationAndTheGraphShowsIt)
{
    GMBLSensor* sensor = PlugLight();
    ASSERT_NE(nullptr, sensor);
    ASSERT_FALSE(sensor->columns.empty());
    const uint32_t columnID = sensor->columns.front().columnID;
    std::vector<GUIGraphCartesian*> graphs;
    for (uint32_t id : GetAppBrain()->GetActivePage()->GetGraphIDs())
        if (auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id)))
            if (graph->IsYPlotted(columnID))
                graphs.push_back(graph);
    ASSERT_FALSE(graphs.empty());
    for (GUIGraphCartesian* graph : graphs)
        ASSERT_DOUBLE_EQ(6000.0, graph->GetAxisMax()) << "the sensor map's range before";

    ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
        TwoPointRun(view);
        EndWithOK(view);
    }));
    CalibrationRecord record;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&record));
    // 10 lx per volt over the interface's 0 to 5 V.
    EXPECT_NEAR(0.0, record.YMin, 0.01);
    EXPECT_NEAR(50.0, record.YMax, 0.01);
    for (GUIGraphCartesian* graph : graphs)
    {
        EXPECT_NEAR(0.0, graph->GetAxisMin(), 0.01);
        EXPECT_NEAR(50.0, graph->GetAxisMax(), 0.01) << "the graph shows the calibration's range";
    }
}

TEST_F(LiveRunView, OKDuringARunAsksYesKeepsItNoStopsItAndAppliesTheRecord)
{
    GMBLSensor* sensor = PlugLight();
    ASSERT_NE(nullptr, sensor);
    const cppstring present = sensor->GetCalibrationIDName();
    const int32_t awake = KeepAwake();
    ScriptedDialogs answers({-8, -9});   // Yes, then No
    bool stillOpen = false;
    bool stillRunning = false;
    int32_t timerID = 0;
    ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
        Click(view, LP::kCalibrateNowButtonID);
        timerID = view.GetLivePanel().GetLiveTimer().GetTimerID();
        ASSERT_TRUE(ReadAt(view, 1.0));
        Type(view, LP::kValueEdit0ID, "10");
        Click(view, LP::kKeep0ID);
        EndWithOK(view);
        DrainEvents();
        stillOpen = view.get_visible();
        stillRunning = view.GetLivePanel().IsCalibrating() && view.GetLivePanel().GetLiveTimer().IsRunning();
        EndWithOK(view);
    }));
    EXPECT_TRUE(stillOpen) << "Yes keeps the dialog";
    EXPECT_TRUE(stillRunning) << "and the run";
    ASSERT_EQ(2u, answers.Shown().size());
    for (const GShownDialog& shown : answers.Shown())
    {
        EXPECT_EQ(L"YesNo", shown.kind);
        EXPECT_EQ(GetStringByKey(L"IDSX_LIVE_CAL_IN_PROGRESS_WARNING"), shown.text);
    }
    // No dropped the run's reading: the calibration is the one it was.
    EXPECT_EQ(present, sensor->GetCalibrationIDName());
    EXPECT_EQ(awake, KeepAwake());
    EXPECT_EQ(nullptr, FindRunningTimer(timerID));
}

TEST_F(LiveRunView, ClosingTheWindowDuringARunStopsItBeforeTheViewGoes)
{
    GMBLSensor* sensor = PlugLight();
    ASSERT_NE(nullptr, sensor);
    const int32_t awake = KeepAwake();
    SCalibrateDlgOptions record;
    record.sensor = sensor;
    record.autoID = sensor->GetSensorAutoID();
    record.calibrations = sensor->GetCalibrationList();
    record.currentCalibration = 0;
    record.ddsRecord = sensor->smartRecord;
    record.storage = sensor->calibrationStorage;
    record.initialPage = 1;
    bool ran = false;
    int32_t timerID = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        auto& dialog = dynamic_cast<LXCalibrateDlg&>(view);
        Click(dialog, LP::kCalibrateNowButtonID);
        timerID = dialog.GetLivePanel().GetLiveTimer().GetTimerID();
        ran = dialog.GetLivePanel().IsCalibrating() && ReadAt(dialog, 1.0);
        CloseByWindowManager(view);
    });
    EXPECT_FALSE(OSCalibrateDialog(&record));
    EXPECT_TRUE(ran);
    EXPECT_NE(0, timerID);
    EXPECT_EQ(awake, KeepAwake());
    EXPECT_EQ(nullptr, FindRunningTimer(timerID));
    EXPECT_FALSE(fRun->Source()->AreLiveReadoutsRunning());
}
}   // namespace live_run_view
