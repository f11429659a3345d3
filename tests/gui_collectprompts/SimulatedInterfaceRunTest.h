// A fixture of the runs over the simulated USB interface: the coordinator
// with a headless main window, the device file in a folder of the test's
// own, the simulated driver fresh, and a worker-paced test clock.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/objects/GMessages.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

class SimulatedInterfaceRunTest : public CoordinatorTest
{
protected:
    SimulatedInterfaceRunTest()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        SetCanUpdateUIHook([] { return true; });
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        fClock = std::make_unique<WorkerPacedClock>(int64_t(1000000) * 1000);
        setenv("DRAVIO_SIMULATION_DEVICES", fFile.c_str(), 1);
    }
    ~SimulatedInterfaceRunTest() override
    {
        fClock->Finish();
        if (fCoordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        unsetenv("DRAVIO_SIMULATION_DEVICES");
        fClock.reset();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        SetCanUpdateUIHook(nullptr);
    }

    TempFolder fFolder;
    // The device file the simulated driver reads.
    std::string fFile = fFolder.Path() + "devices";
    HeadlessSourceWindow* fWindow = nullptr;
    FreshDravio fDravio;
    ScopedDeviceSourceClasses fClasses;
    std::unique_ptr<WorkerPacedClock> fClock;
    LXMenuManager fMenus;
};
