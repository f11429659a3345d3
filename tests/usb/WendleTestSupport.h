// The USB sensor-library source kinds and a fresh simulated library for
// the tests of those sources.
#pragma once

#include <vector>

#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/devices/GWendleDevice.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"

// The real device source kinds registered while it lives; what was
// registered before comes back.
class ScopedDeviceSourceClasses
{
public:
    ScopedDeviceSourceClasses()
    {
        for (int type : {kStdTypeSourceMBLWendle, kStdTypeSourceMBLUSBDirectTemp, kStdTypeSourceMBLPellquin,
                         kStdTypeSourceMBLQuistrel})
        {
            GSourceClass former;
            if (const GSourceClass* found = FindSourceClassByType(type))
                former = *found;
            former.type = type;
            fFormer.push_back(former);
        }
        RegisterDeviceSourceClasses();
    }
    ~ScopedDeviceSourceClasses()
    {
        for (const GSourceClass& former : fFormer)
            RegisterSourceClass(former);
    }

private:
    std::vector<GSourceClass> fFormer;
};

// The simulated library fresh and initialised, before the test clock starts.
struct FreshDravio
{
    FreshDravio()
    {
        DeleteAllPendingMessages();
        DravioSim_Reset();
        Dravio_Init();
        GWendleDevice::sKnownDevicePaths.clear();
        GUSBDirectTempDevice::sKnownDevicePaths.clear();
        GPellquinDevice::sKnownDevicePaths.clear();
    }
    ~FreshDravio()
    {
        Dravio_Uninit();
        DravioSim_Reset();
        GWendleDevice::sKnownDevicePaths.clear();
        GUSBDirectTempDevice::sKnownDevicePaths.clear();
        GPellquinDevice::sKnownDevicePaths.clear();
    }
};
