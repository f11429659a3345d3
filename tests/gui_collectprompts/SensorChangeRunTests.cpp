// The sensor of the simulated USB sensor interface changed during a run, as
// a person changes it: the device file, rewritten at a moment of the run,
// names another sensor or none, and Experiment › Collect, chosen in the
// menus, runs on.  The run saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"
#include "tests/gui_collectprompts/SimulatedInterfaceRunTest.h"

namespace sensor_change_run
{
const char kInterfaceLine[] = "2295 3 /dev/usb/change-interface\n";
const char kTemperature[] = "sensor 10\n";
// A thermistor's voltage: 1.6 V +- 0.2 V every 30 s.
const char kSignal[] = "signal sine 1.6 0.2 30\n";

// A temperature the sensor reads from the signal's 1.4 V to 1.8 V.
void ExpectSineTemperature(GMBLSensor* sensor, double temperature)
{
    const double a = sensor->CalibrateValue(1.4);
    const double b = sensor->CalibrateValue(1.8);
    ASSERT_GE(temperature, std::min(a, b) - 0.05);
    ASSERT_LE(temperature, std::max(a, b) + 0.05);
}

class SensorChangeRun : public SimulatedInterfaceRunTest
{
protected:
    // The device file replaced whole (renamed over the old one).
    void Rewrite(const std::string& text)
    {
        const std::string written = fFolder.WriteFile("devices.new", text);
        ASSERT_EQ(std::rename(written.c_str(), fFile.c_str()), 0);
    }
    // File › New: the scan connects the interface with its sensor.
    GMBLSensor* StartUp()
    {
        Rewrite(std::string(kInterfaceLine) + kTemperature + kSignal);
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        const std::vector<GMBLSensor*> sensors = fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
        return sensors.size() == 1 ? sensors.front() : nullptr;
    }
    // Experiment › Collect of a 10 s run at 0.05 s on a clock the collection
    // thread moves in 30 ms steps, a coordinator tick each, the device file
    // rewritten to each text once the run's clock has come to its time (ms
    // from the choice), until the run ends.
    void CollectRewriting(const std::vector<std::pair<int64_t, std::string>>& rewrites)
    {
        SetTimedRun(fCoordinator->GetCollectionRecord(), 0.05, 10.0);
        fCoordinator->StopAllLiveReadouts();
        fClock->HoldWorkers();
        const int64_t start = WorkerPacedClock::NowMs();
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        ASSERT_TRUE(fCoordinator->GetCollectingFlag()) << "Collect started the run";
        size_t next = 0;
        for (int64_t t = start + 30; fCoordinator->GetCollectingFlag() && t <= start + 20000; t += 30)
        {
            while (next < rewrites.size() && t - start > rewrites[next].first)
                Rewrite(rewrites[next++].second);
            ASSERT_TRUE(fClock->RunWorkersUntil(t));
            fCoordinator->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
        }
        // The stop joined the thread: from now on the clock waits for none.
        fClock->Finish();
        ASSERT_FALSE(fCoordinator->GetCollectingFlag()) << "the run ended";
    }
    static std::vector<double> Column(const cppstring& name)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? CellValues(latest->FindColumnByName(name)) : std::vector<double>();
    }

};

// The temperature sensor swapped for a voltage probe 3 s into the run: the
// run stops with one message naming both sensors; the temperatures until
// the swap stay, and no row after it holds the voltage probe's reading
// read as a temperature; the saved file holds the same.
TEST_F(SensorChangeRun, ASensorSwappedDuringARunStopsItAndItsReadingsAreNotFiledUnderTheOld)
{
    GMBLSensor* sensor = StartUp();
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->sensorRecord.IDName, L"TMP");
    const cppstring name = sensor->sensorRecord.LocalName;
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(CollectRewriting({{3000, std::string(kInterfaceLine) + "sensor 2\n" + kSignal}}));

    const std::vector<double> times = Column(L"Time");
    const std::vector<double> temperatures = Column(L"Temperature");
    ASSERT_EQ(temperatures.size(), times.size());
    ASSERT_LT(times.size(), 201u) << "the run stopped before its end";
    ASSERT_GE(times.size(), 50u);
    size_t kept = 0;
    for (size_t i = 0; i < temperatures.size(); ++i)
    {
        if (!std::isfinite(temperatures[i]))
            continue;
        ++kept;
        ASSERT_LE(times[i], 3.0 + 1e-9) << "a reading after the swap: row " << i;
        ASSERT_NO_FATAL_FAILURE(ExpectSineTemperature(sensor, temperatures[i])) << i;
    }
    EXPECT_GE(kept, 50u) << "the temperatures until the swap stay";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(name), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(L"Voltage Probe"), cppstring::npos) << ConvertWideToUTF8(text);

    ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "swapped.cmbl"));
    const std::vector<double> stored = Column(L"Temperature");
    ASSERT_EQ(stored.size(), temperatures.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        if (std::isnan(temperatures[i]))
            ASSERT_TRUE(std::isnan(stored[i])) << i;
        else
            ASSERT_NEAR(stored[i], temperatures[i], 1e-6) << i;
    }
}

// The sensor pulled out 3 s into the run (its line taken out of the device
// file) and plugged in again at 6 s: the run goes on to its end with no
// message, the rows while it is out are empty, and the rows before and
// after hold its temperatures.
TEST_F(SensorChangeRun, ASensorPulledDuringARunLeavesItsRowsEmptyUntilItIsBack)
{
    GMBLSensor* sensor = StartUp();
    ASSERT_NE(sensor, nullptr);
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(CollectRewriting({{3000, std::string(kInterfaceLine) + kSignal},
                                              {6000, std::string(kInterfaceLine) + kTemperature + kSignal}}));

    const std::vector<double> times = Column(L"Time");
    const std::vector<double> temperatures = Column(L"Temperature");
    ASSERT_EQ(times.size(), 201u) << "0 to 10 s at 0.05 s";
    ASSERT_EQ(temperatures.size(), times.size());
    EXPECT_TRUE(dialogs.Shown().empty());
    size_t empty = 0;
    for (size_t i = 0; i < temperatures.size(); ++i)
    {
        if (std::isnan(temperatures[i]))
        {
            ++empty;
            ASSERT_GE(times[i], 2.8) << "before the sensor was pulled: row " << i;
            ASSERT_LE(times[i], 6.3) << "after it was back: row " << i;
        }
        else
        {
            ASSERT_TRUE(times[i] <= 3.0 + 1e-9 || times[i] >= 6.0 - 1e-9) << "a reading while it was out: row " << i;
            ASSERT_NO_FATAL_FAILURE(ExpectSineTemperature(sensor, temperatures[i])) << i;
        }
    }
    EXPECT_GE(empty, 55u) << "3 s to 6 s";
}
}   // namespace sensor_change_run
