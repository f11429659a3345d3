// A real collection for tests that need one under way: the simulated USB
// sensor interface with a temperature sensor is plugged in, File › New's
// scan connects it, and Experiment › Collect starts a long timed run through
// the command dispatch.  The run's clock is held from the start, so the run
// stays under way however the machine is loaded, until Stop (or the
// object's end, which stops it and removes the sources).  Needs the
// application object; the main-window object and menus are the suite's.
// A fixture that runs the simulated library itself (other devices plugged
// in) passes freshSimulation false: the interface joins them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

class SimulatedInterfaceRun
{
public:
    static constexpr uint32_t kVendor = 2295;
    static constexpr uint32_t kInterface = 3;
    static constexpr int32_t kTemperatureAutoID = 10;
    static constexpr int64_t kPluggedAtMs = 1000000;

    explicit SimulatedInterfaceRun(const std::string& path = "/dev/usb/run-interface", bool freshSimulation = true)
        : fPath(path)
    {
        if (freshSimulation)
            fDravio = std::make_unique<FreshDravio>();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        fClock = std::make_unique<WorkerPacedClock>(kPluggedAtMs * 1000);
        const double signal[] = {2.1};
        EXPECT_EQ(DravioSim_PlugDevice(kVendor, kInterface, fPath.c_str()), 0);
        EXPECT_EQ(DravioSim_SetSensor(kVendor, kInterface, fPath.c_str(), kTemperatureAutoID), 0);
        EXPECT_EQ(DravioSim_SetSignal(kVendor, kInterface, fPath.c_str(), DRAVIO_SIM_SIGNAL_CONSTANT, signal, 1), 0);
    }
    ~SimulatedInterfaceRun()
    {
        GMBLBrain* coordinator = Coordinator();
        if (coordinator != nullptr)
        {
            if (coordinator->GetCollectingFlag())
                Stop();
            coordinator->StopAllLiveReadouts();
            coordinator->DeleteAllSensors();
        }
        if (GApplicationBrain* brain = GetAppBrain())
            brain->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fClock->Finish();
        fClock.reset();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        if (!fDravio)
            DravioSim_UnplugDevice(kVendor, kInterface, fPath.c_str());
    }
    SimulatedInterfaceRun(const SimulatedInterfaceRun&) = delete;
    SimulatedInterfaceRun& operator=(const SimulatedInterfaceRun&) = delete;

    static GMBLBrain* Coordinator() { return GetAppBrain() != nullptr ? GetAppBrain()->GetMBLBrain() : nullptr; }

    // File › New: the scan finds the interface and connects its sensor;
    // true when its source is connected.
    bool Connect()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        return !Coordinator()->GetConnectedMBLSourceIDs(0).empty();
    }
    // Experiment › Collect: a timed run of 0.1 s steps for 1000 s, its
    // clock held from the start; true when the run is under way.
    bool Collect()
    {
        SetTimedRun(Coordinator()->GetCollectionRecord(), 0.1, 1000.0);
        Coordinator()->StopAllLiveReadouts();
        fClock->HoldWorkers();
        DispatchMenuCommand(L"Coll", false);
        DeliverAllPendingMessages();
        return Coordinator()->GetCollectingFlag();
    }
    // Connect and Collect, each of which must succeed.
    bool ConnectAndCollect() { return Connect() && Collect(); }
    // Experiment › Stop; the clock goes on with its sleeps again.
    void Stop()
    {
        DispatchMenuCommand(L"Coll", false);
        DeliverAllPendingMessages();
        fClock->Restart();
    }
    WorkerPacedClock& Clock() { return *fClock; }
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
    std::unique_ptr<FreshDravio> fDravio;
    ScopedDeviceSourceClasses fClasses;
    std::unique_ptr<WorkerPacedClock> fClock;
};
