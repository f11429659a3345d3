#include "core/dialogs/GReplayWindow.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GReplaySource.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GUtils.h"

GReplayWindow::GReplayWindow(GStdObject* mainWindow) : GUtilityWindow(kStdTypeReplayWindow, mainWindow)
{
    OSInitialize();
    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
}

void GReplayWindow::Show()
{
    if (OSIsWindowVisible())
        return;
    OSShow();
    RebuildDataSetMenu();
}

GReplayWindow::~GReplayWindow()
{
    StopReplay(true);
    fReplayTimer.OSStopTimer();
}

void GReplayWindow::StartReplay(const ReplayRequest& request)
{
    if (GReplaySource* previous = fReplaySource)
    {
        fReplaySource = nullptr;
        previous->StopGeneratingData();
        delete previous;
    }
    if (dynamic_cast<GDataSet*>(FindObjectByID(uint32_t(request.dataSetID))) == nullptr)
        return;
    fReplayDataSetID = request.dataSetID;

    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GReplayWindow", "StartReplay", __LINE__);
    GReplaySource* source = new GReplaySource(brain->GetSourceServer());
    fReplaySource = source;
    ReplayRequest configuration = request;
    if (!source->Configure(&configuration))
    {
        fReplaySource = nullptr;
        delete source;
        return;
    }
    source->GenerateData(nullptr);
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
}

void GReplayWindow::StopReplay(bool byUser)
{
    fPaused = false;
    if (GReplaySource* source = fReplaySource)
    {
        fReplaySource = nullptr;
        source->StopGeneratingData();
        delete source;
        fReplayTimer.OSStopTimer();
        MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    }
    // A restart the last run's end has queued must not bring it back.
    if (byUser)
        ClearPendingMessagesByMatchingID(kMsgReplayStarting);
}

void GReplayWindow::SetSpeed(double speedFactor)
{
    if (std::isnan(speedFactor))
        return;
    fSpeed = speedFactor;
    if (fReplaySource != nullptr)
        fReplaySource->UpdateReplayClock(MakeReplayInterval(fReplayDataSetID, fSpeed, fRepeat).rate);
}

void GReplayWindow::Pause()
{
    // A second pause keeps the first one's start.
    if (fPaused)
        return;
    fPauseStart = OSGetMilliseconds();
    fPaused = true;
}

void GReplayWindow::Resume()
{
    if (!fPaused)
        return;
    fPaused = false;
    if (fReplaySource == nullptr)
        return;
    // Only the paused span after the run's reference tick is taken out.
    const uint32_t now = OSGetMilliseconds();
    const uint32_t reference = fReplaySource->GetReferenceTick();
    const uint32_t from = int32_t(fPauseStart - reference) > 0 ? fPauseStart : reference;
    if (int32_t(now - from) > 0)
        fReplaySource->SetReferenceTick(reference + (now - from));
}

int GReplayWindow::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgReplayStarting:
        OSAssert(data != nullptr, "GReplayWindow", "Message", __LINE__);
        StartReplay(*static_cast<const ReplayRequest*>(data));
        return 0;
    case kMsgReplayEnded:
        StopReplay(false);
        return 0;
    case kMsgStopReplay:
        StopReplay(true);
        return 0;
    case kMsgSetReplayOffset:
        return fReplaySource != nullptr ? fReplaySource->Message(message, data) : 0;
    case kMsgPauseReplay:
        Pause();
        return 0;
    case kMsgResumeReplay:
        Resume();
        return 0;
    default:
    {
        const int answer = GUtilityWindow::Message(message, data);
        if (answer == 0 && fReplaySource != nullptr)
            return fReplaySource->Message(message, data);
        return answer;
    }
    }
}
