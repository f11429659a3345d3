// The calibration dialog's "Calibrate" page on a headless host: the page's
// controls wired to the panel as the view wires them, a dialog record filled
// as the opener fills it, and sensors on simulated USB sensor interfaces
// (File › New's scan connects them) or on scripted sources.  The run's
// timer is ticked through the message-timer seam; the interface's worker
// brings its readings while the test waits for work.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/dialogs/GCalibrateLivePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessages.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace live_page_support
{
using P = GCalibrateLivePanel;
using K = HeadlessDialog::Kind;

constexpr uint32_t kLiveVendor = 2295;
constexpr uint32_t kLiveInterface = 3;
// Auto-ID numbers of the shipped map: a linear light sensor, a thermistor,
// a linear pH sensor with one-point calibration.
constexpr int32_t kLightAutoID = 12;
constexpr int32_t kTemperatureAutoID = 10;
constexpr int32_t kPHAutoID = 13;
constexpr int64_t kLivePluggedAtMs = 1000000;

class LivePage : public CoordinatorTest
{
protected:
    LivePage()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        SetCanUpdateUIHook([] { return true; });
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        fClock = std::make_unique<WorkerPacedClock>(kLivePluggedAtMs * 1000);
        fPanel = std::make_unique<P>();
        AddControls();
    }
    ~LivePage() override
    {
        // The panel goes while the sources it names still exist.
        fPanel.reset();
        fClock->Finish();
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fClock.reset();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        SetCanUpdateUIHook(nullptr);
    }

    // The page's controls, each handler calling the panel as the view does.
    void AddControls()
    {
        fHost.Add(P::kSensorNameLabelID, K::kLabel, L"Runtime sensor name");
        fHost.Add(P::kCalibrationComboID, K::kCombo);
        fHost.Add(P::kCalibrateNowButtonID, K::kButton, L"Cali_brate Now");
        fHost.Add(P::kUnitsCaptionID, K::kLabel, L"Units:");
        fHost.Add(P::kUnitsEditID, K::kEntry);
        fHost.Add(P::kUnitsSymbolButtonID, K::kButton);
        fHost.Add(P::kOnePointCheckID, K::kTriState, L"_One Point Calibration");
        fHost.Add(P::kScrollBarID, K::kScrollbar);
        for (int r = 0; r < P::kSensorRowCount; ++r)
        {
            fHost.Add(P::kSensorCheck0ID + r, K::kTriState, L"runtime sensor description");
            fHost.Add(P::kReadoutLabel0ID + r, K::kLabel, L"runtime");
            fHost.OnChange(P::kSensorCheck0ID + r, [this, r] { fPanel->OnSensorCheck(r); });
        }
        for (int r = 0; r < P::kReadingRowCount; ++r)
        {
            fHost.Add(P::kReadingFrame0ID + r, K::kOther, L"Reading:");
            fHost.Add(P::kReadingCaption0ID + r, K::kLabel, L"Enter Value in Data Units:");
            fHost.Add(P::kValueEdit0ID + r, K::kEntry);
            fHost.Add(P::kValueUnits0ID + r, K::kLabel, L"runtimeunits");
            fHost.Add(P::kKeep0ID + r, K::kButton, L"_Keep");
            fHost.OnChange(P::kValueEdit0ID + r, [this, r] { fPanel->OnReadingValueChanged(r); });
            fHost.OnChange(P::kKeep0ID + r, [this, r] { fPanel->OnKeep(r); });
        }
        fHost.OnChange(P::kCalibrationComboID, [this] { fPanel->OnChangeCalibration(); });
        fHost.OnChange(P::kCalibrateNowButtonID, [this] { fPanel->OnCalibrateNow(); });
        fHost.OnChange(P::kUnitsEditID, [this] { fPanel->OnUnitsChanged(); });
        fHost.OnChange(P::kOnePointCheckID, [this] { fPanel->OnOnePointCalibration(); });
        fHost.OnChange(P::kScrollBarID, [this] { fPanel->OnScroll(); });
    }

    // --- Simulated interfaces ---
    static std::string InterfacePath(int n) { return "/dev/usb/live-cal-" + std::to_string(n); }
    // The interface n with the sensor of the auto-ID and a constant signal.
    static void Plug(int n, int32_t autoID, double volts)
    {
        const std::string path = InterfacePath(n);
        ASSERT_EQ(DravioSim_PlugDevice(kLiveVendor, kLiveInterface, path.c_str()), 0);
        ASSERT_EQ(DravioSim_SetSensor(kLiveVendor, kLiveInterface, path.c_str(), autoID), 0);
        SetVolts(n, volts);
    }
    static void SetVolts(int n, double volts)
    {
        const std::string path = InterfacePath(n);
        ASSERT_EQ(DravioSim_SetSignal(kLiveVendor, kLiveInterface, path.c_str(), DRAVIO_SIM_SIGNAL_CONSTANT, &volts, 1),
                  0);
    }
    // File › New: the scan connects what is plugged in; the live readouts
    // it started are stopped, as the calibration dialog's opener pauses them.
    void Connect()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
    }
    GMBLSource* InterfaceSource(int n) const
    {
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (GMBLSource* source = fCoordinator->GetSourceByID(id, false))
                if (source->GetPortRef().location == ConvertUTF8ToWide(InterfacePath(n)))
                    return source;
        return nullptr;
    }
    GMBLSensor* InterfaceSensor(int n) const
    {
        GMBLSource* source = InterfaceSource(n);
        return source != nullptr ? fCoordinator->GetSensorForChannelIndex(source->GetID(), 1) : nullptr;
    }

    // --- Scripted sources: connected, no live run needed ---
    ScriptedSource* AddConnectedSource(bool connected = true)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new ScriptedSource(kStdTypeSourceMBLQuistrel, server);
        server->AddSource(source);
        if (connected)
            source->AttachDevice(new ScriptedDevice());
        return source;
    }

    // The record as the opener fills it, then the page shown.
    void Open(GMBLSensor* sensor)
    {
        ASSERT_NE(sensor, nullptr);
        fRecord = SCalibrateDlgOptions();
        fRecord.sensor = sensor;
        fRecord.autoID = sensor->GetSensorAutoID();
        const cppstring present = sensor->GetCalibrationIDName();
        for (const CalibrationRecord& record : sensor->GetCalibrationList())
        {
            if (fRecord.autoID >= 1 && record.IDValue != 0 && record.IDValue != fRecord.autoID)
                continue;
            if (record.IDName == present)
                fRecord.currentCalibration = int32_t(fRecord.calibrations.size());
            fRecord.calibrations.push_back(record);
        }
        fPanel->Initialize(fHost.GetPlatformWindow(), &fRecord);
        fPanel->SetControls();
    }

    // --- The person's actions ---
    void Click(int id) { fHost.UserClick(id); }
    void Type(int id, const cppstring& text) { fHost.UserType(id, text); }
    void Keep(int row, const cppstring& value)
    {
        Type(P::kValueEdit0ID + row, value);
        Click(P::kKeep0ID + row);
    }
    // One 500 ms tick of the run's timer.
    void Tick()
    {
        ASSERT_TRUE(fPanel->GetLiveTimer().IsRunning());
        GMessageTimer::OSTimerFired(fPanel->GetLiveTimer().GetTimerID());
    }
    // Ticks until candidate i reads the volts.
    bool TickUntilReading(size_t i, double volts)
    {
        return WaitForWork([&] {
            Tick();
            return std::fabs(fPanel->GetRawValues().at(i) - volts) < 0.001;
        });
    }

    bool Visible(int id) { return fHost.Get(id).visible; }
    bool Enabled(int id) { return fHost.Get(id).enabled; }
    const cppstring& Text(int id) { return fHost.Get(id).text; }
    int ShownReadingRows()
    {
        int shown = 0;
        for (int r = 0; r < P::kReadingRowCount; ++r)
            shown += Visible(P::kReadingFrame0ID + r) ? 1 : 0;
        return shown;
    }
    // The texts of the message boxes shown.
    std::vector<cppstring> Messages() const
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : fDialogs.Shown())
            texts.push_back(shown.text);
        return texts;
    }
    int32_t KeepAwake() const { return fBrain.Get()->GetKeepAwakeCount(); }

    HeadlessSourceWindow* fWindow = nullptr;
    FreshDravio fDravio;
    ScopedDeviceSourceClasses fClasses;
    std::unique_ptr<WorkerPacedClock> fClock;
    ScriptedDialogs fDialogs;
    HeadlessDialog fHost;
    SCalibrateDlgOptions fRecord;
    std::unique_ptr<P> fPanel;
};
}   // namespace live_page_support
