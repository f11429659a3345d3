// A real collection for tests that need one under way: a simulated USB
// device with a temperature sensor is plugged in (the sensor interface with
// a temperature probe on its first channel, or the USB temperature probe),
// File › New's scan connects it, and Experiment › Collect starts a long
// timed run through the command dispatch (or the menus a display suite
// passes in).  The run's clock is held from the start, so the run stays
// under way however the machine is loaded, until Stop (or the object's
// end, which stops it and removes its source).  Needs the application
// object; the main-window object and menus are the suite's.  The real
// device source kinds are registered while it lives; a fixture with kinds
// of its own for other types keeps them with kItsKindOnly.  A fixture that
// runs the simulated library itself (other devices plugged in) passes
// freshSimulation false: the device joins them.  While it lives the
// program's temporary folder (the auto-save of a stopped run) is one of its
// own, unless the test pointed the cache at a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

class SimulatedInterfaceRun
{
public:
    enum Device
    {
        kSensorInterface,   // the interface, source type 33
        kTemperatureProbe   // the USB temperature probe, source type 34
    };
    static constexpr uint32_t kVendor = 2295;
    static constexpr uint32_t kInterface = 3;
    static constexpr uint32_t kProbe = 2;
    static constexpr int32_t kTemperatureAutoID = 10;
    static constexpr int64_t kPluggedAtMs = 1000000;

    // The real source kinds registered while it lives.
    enum Kinds
    {
        kEveryRealKind,   // every USB and wireless device kind
        kItsKindOnly      // its device's: a fixture's own kinds for the others stay
    };

    explicit SimulatedInterfaceRun(const std::string& path = "/dev/usb/run-interface", bool freshSimulation = true,
                                   Device device = kSensorInterface, Kinds kinds = kEveryRealKind)
        : fPath(path), fProduct(device == kTemperatureProbe ? kProbe : kInterface), fOwnsDevice(true)
    {
        fClasses = std::make_unique<ScopedDeviceSourceClasses>(
            kinds == kEveryRealKind ? 0
            : device == kTemperatureProbe ? kStdTypeSourceMBLUSBDirectTemp
                                          : kStdTypeSourceMBLWendle);
        if (freshSimulation)
            fDravio = std::make_unique<FreshDravio>();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        fOwnClock = std::make_unique<WorkerPacedClock>(kPluggedAtMs * 1000);
        fClock = fOwnClock.get();
        const double signal[] = {2.1};
        EXPECT_EQ(DravioSim_PlugDevice(kVendor, fProduct, fPath.c_str()), 0);
        if (fProduct == kInterface)
        {
            EXPECT_EQ(DravioSim_SetSensor(kVendor, fProduct, fPath.c_str(), kTemperatureAutoID), 0);
        }
        EXPECT_EQ(DravioSim_SetSignal(kVendor, fProduct, fPath.c_str(), DRAVIO_SIM_SIGNAL_CONSTANT, signal, 1), 0);
    }
    // The sensor interface a fixture plugged in at the path itself, with its
    // kinds and on its clock: the run only connects, collects and stops;
    // the device, its source and the clock stay the fixture's.
    SimulatedInterfaceRun(WorkerPacedClock& fixtureClock, const std::string& path)
        : fPath(path), fProduct(kInterface), fOwnsDevice(false), fClock(&fixtureClock)
    {
    }
    ~SimulatedInterfaceRun()
    {
        GMBLBrain* coordinator = Coordinator();
        if (coordinator != nullptr)
        {
            if (coordinator->GetCollectingFlag())
                Stop();
            coordinator->StopAllLiveReadouts();
            if (GMBLSource* source = fOwnsDevice ? Source() : nullptr)
                coordinator->DestroyMBLSource(source->GetID(), false);
        }
        if (!fOwnsDevice)
            return;
        DeleteAllPendingMessages();
        fOwnClock->Finish();
        fOwnClock.reset();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        if (!fDravio)
            DravioSim_UnplugDevice(kVendor, fProduct, fPath.c_str());
    }
    SimulatedInterfaceRun(const SimulatedInterfaceRun&) = delete;
    SimulatedInterfaceRun& operator=(const SimulatedInterfaceRun&) = delete;

    static GMBLBrain* Coordinator() { return GetAppBrain() != nullptr ? GetAppBrain()->GetMBLBrain() : nullptr; }

    // A command as the person gives it: chosen from a menu by the suite's
    // function, or else through the command dispatch.
    typedef std::function<void()> Choice;

    // File › New: the scan finds the device and connects its sensor; true
    // when its source is connected.  The live readouts the connection
    // started are stopped: no worker runs until Collect.
    bool Connect()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        return Connected();
    }
    // Plugged in while the program runs (after the start-up's File › New):
    // the USB poll of the main window's timer finds the device and the
    // coordinator makes its source, the document kept; true when its
    // source is connected.  Its live readouts are stopped as above.
    bool PlugIn()
    {
        DeliverAllPendingMessages();
        PollForUSBDevices();
        DeliverAllPendingMessages();
        return Connected();
    }
    // The device's source, or null.
    GMBLSource* Source() const
    {
        GMBLBrain* coordinator = Coordinator();
        if (coordinator == nullptr)
            return nullptr;
        for (uint32_t id : coordinator->GetMBLSourceIDs(0))
            if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                if (source->GetPortRef().location == ConvertUTF8ToWide(fPath))
                    return source;
        return nullptr;
    }
    // A timed run of 0.1 s steps for 1000 s in the coordinator's record.
    static void SetTimedRecord()
    {
        SetTimedRun(Coordinator()->GetCollectionRecord(), 0.1, 1000.0);
    }
    // Experiment › Collect: the timed run above, its clock held from the
    // start; true when the run is under way.
    bool Collect(const Choice& choose = Choice())
    {
        SetTimedRecord();
        return CollectAsSetUp(choose);
    }
    // Collect with the record as the test set it up.
    bool CollectAsSetUp(const Choice& choose = Choice())
    {
        // What was posted before comes first, as before a person's click.
        DeliverAllPendingMessages();
        Coordinator()->StopAllLiveReadouts();
        fClock->HoldWorkers();
        Give(choose);
        return Coordinator()->GetCollectingFlag();
    }
    // Connect and Collect, each of which must succeed.
    bool ConnectAndCollect() { return Connect() && Collect(); }
    // Experiment › Stop, while the run is under way; the clock goes on with
    // its sleeps again.
    void Stop(const Choice& choose = Choice())
    {
        if (Coordinator()->GetCollectingFlag())
            Give(choose);
        fClock->Restart();
    }
    // While the run is under way: its worker measures and the collection's
    // display tick (the coordinator's timer message) hands what it measured
    // on, until the latest run's time column has at least that many rows;
    // false when 10 s of the run's clock did not bring them.
    bool MeasureRows(size_t rows)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        GColumn* time = latest != nullptr ? latest->FindColumnByName(L"Time") : nullptr;
        if (time == nullptr)
            return false;
        const int64_t limit = WorkerPacedClock::NowMs() + 10000;
        while (time->GetCellCount() < rows && WorkerPacedClock::NowMs() < limit)
            if (!Measure(50))
                return false;
        return time->GetCellCount() >= rows;
    }
    // The same for that many milliseconds of the run's clock, then one
    // display tick; false when the worker did not get there.
    bool Measure(int64_t milliseconds)
    {
        if (!fClock->RunWorkersUntil(WorkerPacedClock::NowMs() + milliseconds))
            return false;
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        return true;
    }
    WorkerPacedClock& Clock() { return *fClock; }
    const std::string& Path() const { return fPath; }

private:
    bool Connected()
    {
        Coordinator()->StopAllLiveReadouts();
        GMBLSource* source = Source();
        return source != nullptr && source->IsConnected();
    }
    static void Give(const Choice& choose)
    {
        if (choose)
            choose();
        else
            DispatchMenuCommand(L"Coll", false);
        DeliverAllPendingMessages();
    }

    // Unless the test's cache is a folder of its own already.
    static std::unique_ptr<ScopedCacheHome> OwnCacheHome(const TempFolder& folder)
    {
        if (std::getenv("XDG_CACHE_HOME") != nullptr)
            return nullptr;
        return std::make_unique<ScopedCacheHome>(folder.Path());
    }

    // The auto-save of a stopped run goes to a cache folder of its own,
    // never the user's.
    TempFolder fCache;
    std::unique_ptr<ScopedCacheHome> fCacheHome = OwnCacheHome(fCache);
    std::string fPath;
    uint32_t fProduct;
    bool fOwnsDevice;
    std::unique_ptr<ScopedDeviceSourceClasses> fClasses;
    std::unique_ptr<FreshDravio> fDravio;
    std::unique_ptr<WorkerPacedClock> fOwnClock;
    WorkerPacedClock* fClock = nullptr;
};
