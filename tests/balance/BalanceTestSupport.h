// A balance on a scripted line device, made and connected by the coordinator
// as in the program: the balance source's transport maker hands the source
// a ScriptedBalanceDevice in place of its USB device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLOhausScoutProSource.h"
#include "core/objects/GMessages.h"
#include "tests/coordinator/CollectionControlSupport.h"
#include "tests/support/ScriptedBalanceDevice.h"

class BalanceTest : public CollectionControl
{
protected:
    BalanceTest() : fBalance(std::make_shared<ScriptedBalance>())
    {
        RegisterDeviceSourceClasses();
        std::shared_ptr<ScriptedBalance> balance = fBalance;
        GMBLOhausScoutProSource::SetTransportMaker([balance](GMBLSource* owner, const GPortRef& port) -> GDeviceIO* {
            return new ScriptedBalanceDevice(balance, owner, port);
        });
    }
    ~BalanceTest() override
    {
        if (fSource != nullptr)
        {
            fSource->MBLStopCollection();
            fSource->MBLStopLiveReadouts();
        }
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        GMBLOhausScoutProSource::SetTransportMaker(nullptr);
    }

    // A balance on USB, made by the source server and connected by the
    // coordinator; its collect handler made as the coordinator makes it.
    // Null when the coordinator could not connect it.
    GMBLOhausScoutProSource* Connect()
    {
        const GPortRef port(2, L"/dev/usb/balance", L"/dev/usb/balance", 1027, 24577);
        const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLOhausScoutPro, &port);
        EXPECT_NE(id, 0u);
        fConnected = Coordinator()->ConnectMBLSource(id);
        fSource = dynamic_cast<GMBLOhausScoutProSource*>(Coordinator()->GetSourceByID(id, false));
        if (fSource == nullptr)
            return nullptr;
        fSource->MBLCreateCollectHandler();
        fSource->MBLStopLiveReadouts();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        return fConnected == 0 ? fSource : nullptr;
    }
    // The balance's "OHAUS" sensor on its channel, as the coordinator
    // connects it.
    GMBLSensor* AddSensor()
    {
        Latest();
        Coordinator()->ConnectSensorToChannel(fSource->GetID(), 1, L"OHAUS", 1, false);
        fSource->MBLStopLiveReadouts();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        return Sensor();
    }
    GMBLSensor* Sensor() const
    {
        const std::vector<GMBLSensor*> sensors =
            Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID());
        return sensors.empty() ? nullptr : sensors.front();
    }
    // Commands received since the last call.
    std::vector<std::string> TakeCommands()
    {
        const std::vector<std::string> texts = fBalance->CommandTexts();
        fBalance->ClearCommands();
        return texts;
    }

    std::shared_ptr<ScriptedBalance> fBalance;
    GMBLOhausScoutProSource* fSource = nullptr;
    int32_t fConnected = -2;
};
