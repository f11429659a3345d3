/*
 * Wraps one run of a concrete updater, from the opening headline to the final result on the
 * source's status row, and supplies the thread function that starts it. The thread function
 * creates the updater, calls UpdateFirmware, posts the outcome and drops the updater before it
 * turns message delivery back on. UpdateFirmware turns the code from DoFirmwareUpdate into a row
 * result, a headline and a bool.
 */
#include "core/interfacebox/GFirmwareUpdater.h"

#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/interfacebox/GFirmwareProgress.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"

GFirmwareUpdater::~GFirmwareUpdater() = default;

bool GFirmwareUpdater::UpdateFirmware(int32_t* resultOut)
{
    OSAssert(source != nullptr, "GFirmwareUpdater", "UpdateFirmware", __LINE__);
    if (source == nullptr)
        return false;
    const uint32_t sourceID = source->GetID();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr)
    {
        // These two writes go straight to the coordinator, so a progress observer does not see
        // them, unlike the closing step further down.
        coordinator->SetFirmwareUpdateHeadline(sourceID, GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_BEGIN"));
        coordinator->SetFirmwareUpdateStep(sourceID, 0);
    }
    int32_t result = 0;
    if (source->GetPortType() != -1)
        result = DoFirmwareUpdate();
    if (resultOut != nullptr)
        *resultOut = result;
    const cppstring name = source->GetSourceDescription(false);
    // Stays -1 for a code outside 0 to 2: the row's result is then left alone, while its headline
    // is still replaced, by an empty text. Code 0 gives row result 1; codes 1 and 2 both give 2
    // and differ in the headline.
    int32_t rowResult = -1;
    cppstring headline;
    switch (result)
    {
    case 0:
        rowResult = 1;
        headline = GetStringByKeyReplacing(L"IDSX_FIRMWAREUPDATER_SUCCESS", L"IDSX_FIRMWAREUPDATER_SUCCESS_SUB", name);
        break;
    case 1:
        rowResult = 2;
        headline = GetStringByKeyReplacing(L"IDSX_FIRMWAREUPDATER_FAILED", L"IDSX_FIRMWAREUPDATER_FAILED_SUB", name);
        break;
    case 2:
        rowResult = 2;
        headline = GetStringByKey(L"IDSX_FIRMWAREUPDATER_PENNARO_FAILED");
        break;
    default:
        break;
    }
    if (coordinator != nullptr)
    {
        // A finished update shows its bar whole beside the success.
        if (result == 0)
            GFirmwareProgress::SetStep(sourceID, coordinator->GetFirmwareUpdateRow(sourceID).range);
        if (rowResult >= 0)
            coordinator->SetFirmwareUpdateResult(sourceID, rowResult);
        coordinator->SetFirmwareUpdateHeadline(sourceID, headline);
    }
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
    // Declared outside the lock check so that the updater lives until the messages are posted. It
    // stays null without the lock, which leaves ok false and posts the trouble message too.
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
    // Delivery was switched off when the updates started; the first update
    // to end switches it on again.
    gMessageDeliveryEnabled = true;
    return -1;
}
