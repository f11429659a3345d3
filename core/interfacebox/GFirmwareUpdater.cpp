#include "core/interfacebox/GFirmwareUpdater.h"

#include <memory>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"

GFirmwareUpdater::~GFirmwareUpdater() = default;

bool GFirmwareUpdater::UpdateFirmware(int32_t* resultOut)
{
    OSAssert(source != nullptr, "GFirmwareUpdater", "UpdateFirmware", __LINE__);
    int32_t result = 0;
    if (source != nullptr && source->GetPortType() != -1)
        result = DoFirmwareUpdate();
    if (resultOut != nullptr)
        *resultOut = result;
    return result == 0;
}

int gUpdateFirmwareThreadFunction(void* userData)
{
    auto* source = static_cast<GMBLSource*>(userData);
    OSAssert(source != nullptr, "GFirmwareUpdater", "gUpdateFirmwareThreadFunction", __LINE__);
    if (source == nullptr)
        return -1;
    const uint32_t sourceID = source->GetID();
    bool ok = false;
    std::unique_ptr<GFirmwareUpdater> updater;
    // Without the device lock nothing may touch the device.
    if (source->HoldsFirmwareDeviceLock())
    {
        updater.reset(source->CreateFirmwareUpdater());
        ok = updater != nullptr && updater->UpdateFirmware(nullptr);
    }
    PostFrontAsyncMessageToID(sourceID, kMsgFirmwareUpdateDone, "GFirmwareUpdater", "gUpdateFirmwareThreadFunction",
                              __LINE__);
    if (!ok)
        GMBLSource::PostTroubleCommunicating(sourceID, "GFirmwareUpdater", "gUpdateFirmwareThreadFunction", __LINE__);
    updater.reset();
    return -1;
}
