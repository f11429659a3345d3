#include "core/dialogs/GReplayWindow.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/sources/GReplaySource.h"
#include "core/sources/GSourceServer.h"

namespace
{
// Messages of this window that GMessages.h names otherwise or not at all.
constexpr int kMsgDataSetRenamed = 358;
constexpr int kMsgCollectionStarted = 307;
constexpr int kMsgCollectionStopped = 308;
}

GReplayWindow::GReplayWindow(GStdObject* mainWindow) : GUtilityWindow(kStdTypeReplayWindow, mainWindow)
{
    // Auto-resize stays on: the size saved here would be that of a window
    // not yet shown (none without a display), and every stored frame would
    // then shrink the window to it.
    if (OSMayPutOffWindow())
        SetPlatformWindowPending();
    else
    {
        OSInitialize();
        AttachControls(OSGetViewControls());
    }
    RebuildDataSetMenu();
    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
}

GReplayWindow::~GReplayWindow()
{
    StopReplay(true);
    fReplayTimer.OSStopTimer();
}

void GReplayWindow::AttachControls(void* window)
{
    fControlWindow = window;
    OSSetScrollRange(fControlWindow, kSpeedSliderID, 0, kReplayRateCount - 1, kSliderThumb);
    UpdateSpeedControls();
    UpdateButtons();
}

void GReplayWindow::Show()
{
    if (!OSIsWindowVisible())
        OSShow();
    RebuildDataSetMenu();
}

void GReplayWindow::ToggleShown()
{
    GApplicationBrain* brain = GetAppBrain();
    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
        page->ToggleReplayWindowShown();
    if (OSIsWindowVisible())
        Hide();
    else
        Show();
}

void GReplayWindow::OSMakePendingWindow()
{
    OSInitialize();
    AttachControls(OSGetViewControls());
    RebuildDataSetMenu();
}

void GReplayWindow::OSEnable()
{
    // The enabling is kept by the controls: a window put off is made first.
    GetPlatformWindow();
    EnableControls(true);
    // Enabling gives each control the state of the run: Pause/Resume stays
    // off while nothing runs.
    UpdateButtons();
}

void GReplayWindow::OSDisable()
{
    GetPlatformWindow();
    EnableControls(false);
}

void GReplayWindow::EnableControls(bool enable)
{
    for (int id : {kDataSetListID, kHideDataID, kSpeedEntryID, kSpeedSliderID, kPauseResumeID, kGoStopID, kRepeatID})
        OSEnableControl(fControlWindow, id, enable);
}

void GReplayWindow::StartReplay(const ReplayRequest& request)
{
    if (GReplaySource* previous = fReplaySource)
    {
        fReplaySource = nullptr;
        previous->StopGeneratingData();
        delete previous;
    }
    auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(uint32_t(request.dataSetID)));
    if (dataSet == nullptr)
        return;
    const cppstring sub = GetStringByKey(L"IDSX_CANT_REPLAY_DATASET_SUB");
    // A data set of function models only has no column to replay either.
    GColumn* base = dataSet->IsEmpty() ? nullptr : dataSet->GetColumn(dataSet->GetBaseColumnID());
    if (base == nullptr)
    {
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_CANT_REPLAY_DATASET"), sub, dataSet->GetName()));
        return;
    }
    if (base->GetValidValues().empty())
    {
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_CANT_REPLAY_TEXT_DATASET"), sub, dataSet->GetName()));
        return;
    }

    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetSourceServer() != nullptr, "GReplayWindow", "StartReplay", __LINE__);
    if (GDataWorld* world = brain->GetDataWorld())
        world->ShowDataSet(dataSet->GetName(), true, false);
    fSelectedDataSetID = request.dataSetID;
    fReplayDataSetID = request.dataSetID;
    GReplaySource* source = new GReplaySource(brain->GetSourceServer());
    fReplaySource = source;
    UpdateButtons();
    ReplayRequest configuration = request;
    if (!source->Configure(&configuration))
    {
        fReplaySource = nullptr;
        delete source;
        UpdateButtons();
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_CANT_REPLAY_DATASET"), sub, dataSet->GetName()));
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
        // At a run's end with repeat on, the restart is on its way: the
        // buttons keep showing the run until it comes.
        if (byUser || !fRepeat)
            UpdateButtons();
        MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    }
    else if (byUser)
        UpdateButtons();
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

void GReplayWindow::SetRepeat(bool repeat)
{
    fRepeat = repeat;
    OSSetCheck(fControlWindow, kRepeatID, fRepeat);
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
    case 173:
        ToggleShown();
        return 0;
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
    case kMsgCollectionStarted:
        Disable();
        return 0;
    case kMsgCollectionStopped:
        Enable();
        return 0;
    case kMsgDataSetRenamed:
    {
        const auto* ids = static_cast<const uint32_t*>(data);
        if (ids != nullptr && ids[0] == uint32_t(fSelectedDataSetID))
        {
            fSelectedDataSetID = int32_t(ids[1]);
            RebuildDataSetMenu();
        }
        return 0;
    }
    case kMsgObjectDeleted:
    {
        // The dying object is no data set any more: it is left out.
        fDeletedID = data != nullptr ? *static_cast<const uint32_t*>(data) : 0;
        RebuildDataSetMenu();
        fDeletedID = 0;
        return 0;
    }
    case kMsgNewDataObjects:
    case kMsgDocumentOpened:
    case kMsgDocumentImported:
    case kMsgObjectsPasted:
    case kMsgUndoRestored:
    case kMsgDataSetNamesChanged:
        RebuildDataSetMenu();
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
