// The coordinator's device activity around whole-application commands.
#include "core/collection/GMBLBrain.h"

#include "core/collection/GMBLSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"

void GMBLBrain::StopMBLActivity(uint32_t sourceID)
{
    if (sourceID != 0)
    {
        if (GMBLSource* source = GetSourceByID(sourceID, false))
        {
            source->MBLStopLiveReadouts();
            source->MBLStopCollection();
        }
        return;
    }
    StopAllLiveReadouts();
    // The collection of every source that runs one ends.
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsCollecting())
                source->MBLStopCollection();
    fCollecting = false;
}

void GMBLBrain::HandleSleepDemand() { ShutDownSources(); }

void GMBLBrain::HandleWakeup()
{
    ConnectOrCreateUSBDevices(false);
    ReconnectWirelessSources();
    ReopenSerialBalances();
    DestroySourcesLostInSleep();
    PostAsyncMessageToID(GetID(), kMsgAfterWakeup, "GMBLBrain", "HandleWakeup", __LINE__);
    AreLiveReadoutsEnabled();
}
