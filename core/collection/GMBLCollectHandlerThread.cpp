// The handler's worker thread: a collection or a live readout, the device
// lock passing between the main thread and the worker, and run control.
#include "core/collection/GMBLCollectHandler.h"

void GMBLCollectHandler::StartCollection() { SetRunFinished(false); }

void GMBLCollectHandler::StopCollection()
{
    ClearSharedData();
    SendDeferredCommands();
    FinishAfterStop();
}

int32_t GMBLCollectHandler::DoLiveReadout() { return 0; }

void GMBLCollectHandler::StartLiveReadouts() {}

void GMBLCollectHandler::StopLiveReadouts() { fLiveReadoutsOn = false; }

bool GMBLCollectHandler::StartRetrievalThread(bool) { return false; }

void GMBLCollectHandler::StopRetrievalThread() {}

void GMBLCollectHandler::CheckAutoIDValues() {}

void GMBLCollectHandler::TakeAutoIDChangedFlag(bool*) {}
