// A coordinator test with the simulated USB sensor interface plugged in, a
// temperature sensor on it and a signal of the test's; File › New's scan
// finds it.  The clock is paced by the collection thread.  At the end what
// runs is stopped, the sources go and the test's folder is removed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/objects/GMessages.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

class PluggedInterfaceTest : public CoordinatorTest
{
public:
    static constexpr uint32_t kPluggedVendor = 2295;
    static constexpr uint32_t kPluggedInterface = 3;
    static constexpr int32_t kPluggedTemperatureAutoID = 10;
    static constexpr int64_t kPluggedAtMs = 1000000;

protected:
    // The interface at path with the signal of that kind; the folder is
    // named from folderPrefix and the process.
    PluggedInterfaceTest(const char* path, int32_t signalKind, const std::vector<double>& signal,
                         const std::string& folderPrefix)
        : fFolder(std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(getpid())))
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        SetCanUpdateUIHook([] { return true; });
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        fClock = std::make_unique<WorkerPacedClock>(kPluggedAtMs * 1000);
        EXPECT_EQ(DravioSim_PlugDevice(kPluggedVendor, kPluggedInterface, path), 0);
        EXPECT_EQ(DravioSim_SetSensor(kPluggedVendor, kPluggedInterface, path, kPluggedTemperatureAutoID), 0);
        EXPECT_EQ(DravioSim_SetSignal(kPluggedVendor, kPluggedInterface, path, signalKind, signal.data(),
                                      uint32_t(signal.size())),
                  0);
    }
    ~PluggedInterfaceTest() override
    {
        fClock->Finish();
        if (fCoordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fClock.reset();
        GMBLCollectHandlerWendle::ForgetSettingsForTesting();
        SetCanUpdateUIHook(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(fFolder, ignored);
    }

    HeadlessSourceWindow* fWindow = nullptr;
    FreshDravio fDravio;
    ScopedDeviceSourceClasses fClasses;
    std::unique_ptr<WorkerPacedClock> fClock;
    std::string fFolder;
};
