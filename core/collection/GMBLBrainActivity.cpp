// The coordinator's device activity around whole-application commands.
#include "core/collection/GMBLBrain.h"

void GMBLBrain::StopMBLActivity(uint32_t)
{
    // Every device source stops alike until they run one by one.
    fCollecting = false;
    if (fSources.stopLiveReadouts)
        fSources.stopLiveReadouts();
}

void GMBLBrain::SetAppPrefs()
{
    // No connected source takes preferences yet.
}

void GMBLBrain::HandleSleepDemand() { ShutDownSources(); }

void GMBLBrain::HandleWakeup() { AreLiveReadoutsEnabled(); }
