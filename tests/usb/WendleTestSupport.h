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
// registered before comes back.  Given a type, only that kind is made real:
// a fixture's own kinds for the others stay.
class ScopedDeviceSourceClasses
{
public:
    explicit ScopedDeviceSourceClasses(int onlyType = 0)
    {
        for (int type : {kStdTypeSourceMBLWendle, kStdTypeSourceMBLUSBDirectTemp, kStdTypeSourceMBLPellquin,
                         kStdTypeSourceMBLQuistrel, kStdTypeSourceMBLTrivox, kStdTypeSourceMBLOhausScoutPro,
                         kStdTypeSourceMBLTessora, kStdTypeSourceMBLBrevanta})
            fFormer.push_back(Former(type));
        RegisterDeviceSourceClasses();
        if (onlyType == 0)
            return;
        std::vector<GSourceClass> kept;
        for (const GSourceClass& former : fFormer)
            if (former.type == onlyType)
                kept.push_back(former);
            else
                RegisterSourceClass(former);
        fFormer = kept;
    }
    ~ScopedDeviceSourceClasses()
    {
        for (const GSourceClass& former : fFormer)
            RegisterSourceClass(former);
    }

private:
    static GSourceClass Former(int type)
    {
        GSourceClass former;
        if (const GSourceClass* found = FindSourceClassByType(type))
            former = *found;
        former.type = type;
        return former;
    }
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
