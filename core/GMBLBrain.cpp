/*
 * Reports on and switches the device sources through the callbacks in fSources. Each callback is
 * tested before use, because calling an empty std::function throws; an empty record therefore
 * means nothing runs and nothing is started or stopped.
 */
#include "GMBLBrain.h"

#include "GApplicationBrain.h"
#include "GStringTable.h"
#include "GMessages.h"
#include "GUtils.h"

namespace
{
const int kStopSettleMilliseconds = 50;

// -1 not read yet, 0 off, 1 "ON".
int gLiveReadoutSetting = -1;

bool LiveReadoutsAllowedBySetting()
{
    if (gLiveReadoutSetting < 0)
        gLiveReadoutSetting = GetStringByKey(L"IDSX_ENABLE_LIVEREADOUTS") == L"ON" ? 1 : 0;
    return gLiveReadoutSetting == 1;
}
}

GMBLBrain::GMBLBrain(GStdObject* parent) : GStdObject(kStdTypeMBLBrain, parent) {}

GMBLBrain::~GMBLBrain() {}

bool GMBLBrain::IsCollecting() const { return fSources.isAnyHandlerRunning && fSources.isAnyHandlerRunning(); }

void GMBLBrain::StopAllLiveReadouts()
{
    if (fSources.stopLiveReadouts)
        fSources.stopLiveReadouts();
    // Blocks the calling thread even when no stop callback is set, and the menu refresh follows
    // only after the wait.
    OSSleepMilliseconds(kStopSettleMilliseconds);
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
}

void GMBLBrain::StartLiveReadoutsIfEnabled()
{
    // The setting comes last, so it is first read when both flags already permit a start.
    if (fCollecting || !fLiveReadoutsEnabled || !LiveReadoutsAllowedBySetting())
        return;
    if (fSources.startLiveReadouts)
        fSources.startLiveReadouts();
}

void ResetLiveReadoutSettingForTesting() { gLiveReadoutSetting = -1; }

cppstring GMBLBrain::GetConnectedInterfacesText() const
{
    // The device sources join this text once they exist; until then none is connected.
    return cppstring();
}
