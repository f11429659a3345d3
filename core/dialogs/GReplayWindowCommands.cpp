// The replay window's data-set list, its Go/Stop command and the handlers
// of its controls.
#include "core/dialogs/GReplayWindow.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GReplaySource.h"

namespace
{
GDataWorld* DataWorld()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetDataWorld() : nullptr;
}
}

void GReplayWindow::RebuildDataSetMenu()
{
    // Showing the window rebuilds the list.
    if (GetPlatformWindow() == nullptr || !OSIsWindowVisible())
        return;
    fReplayableDataSetIDs.clear();
    GDataWorld* world = DataWorld();
    OSAssert(world != nullptr, "GReplayWindow", "RebuildDataSetMenu", __LINE__);
    for (uint32_t id : GetChildIDVector(world))
    {
        if (id == fDeletedID)
            continue;
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        OSAssert(dataSet != nullptr, "GReplayWindow", "RebuildDataSetMenu", __LINE__);
        if (!IsReplayableDataSet(dataSet))
            continue;
        fReplayableDataSetIDs.push_back(id);
        if (!dataSet->IsBroadcastingTo(GetID()))
            dataSet->AddBroadcastTo(GetID());
    }
    if (std::find(fReplayableDataSetIDs.begin(), fReplayableDataSetIDs.end(), uint32_t(fSelectedDataSetID)) ==
        fReplayableDataSetIDs.end())
        fSelectedDataSetID = fReplayableDataSetIDs.empty() ? 0 : int32_t(fReplayableDataSetIDs.front());
    SetAllowableDataSets(fReplayableDataSetIDs);
}

void GReplayWindow::SetAllowableDataSets(const std::vector<uint32_t>& ids)
{
    GDataWorld* world = DataWorld();
    OSAssert(world != nullptr, "GReplayWindow", "SetAllowableDataSets", __LINE__);
    std::vector<cppstring> names;
    for (uint32_t id : ids)
    {
        const GDataSet* dataSet = world->GetDataSetByID(id);
        OSAssert(dataSet != nullptr, "GReplayWindow", "SetAllowableDataSets", __LINE__);
        names.push_back(dataSet->GetName());
    }
    // With nothing to replay the list is emptied too: no stale name is left
    // to be chosen.
    const GDataSet* selected = world->GetDataSetByID(uint32_t(fSelectedDataSetID));
    OSSetListItems(fControlWindow, kDataSetListID, names, selected != nullptr ? selected->GetName() : cppstring(), -1);
    if (ids.empty() || selected == nullptr)
        OSSetListSelection(fControlWindow, kDataSetListID, -1);
}

void GReplayWindow::OnSelectDataSet()
{
    cppstring name;
    OSGetControlText(fControlWindow, kDataSetListID, &name);
    GDataWorld* world = DataWorld();
    fSelectedDataSetID = world != nullptr && !name.empty() ? int32_t(world->GetDataSetID(name)) : 0;
}

void GReplayWindow::OnHideDataSet()
{
    cppstring name;
    OSGetControlText(fControlWindow, kDataSetListID, &name);
    GDataWorld* world = DataWorld();
    if (world != nullptr && !name.empty())
        world->ShowDataSet(name, false, true);
}

void GReplayWindow::OnGoStop()
{
    if (IsReplaying())
    {
        MessageToAppBrain(kMsgStopReplay, nullptr);
        return;
    }
    // Pressed between a run's end and its restart: this run replaces it.
    ClearPendingMessagesByMatchingID(kMsgReplayStarting);
    MessageToID(kStdTypeMBLBrain, kMsgStopLiveReadouts, nullptr);
    ReplayRequest request = MakeReplayInterval(fSelectedDataSetID, fSpeed, fRepeat);
    request.startTick = OSGetMilliseconds();
    MessageToAppBrain(kMsgReplayStarting, &request);
}

void GReplayWindow::OnPauseResume()
{
    MessageToAppBrain(fPaused ? kMsgResumeReplay : kMsgPauseReplay, nullptr);
    UpdateButtons();
}

void GReplayWindow::OnRepeat()
{
    bool checked = fRepeat;
    OSGetCheck(fControlWindow, kRepeatID, &checked);
    fRepeat = checked;
}

void GReplayWindow::OnSpeedScrolled()
{
    int position = -1;
    OSGetScrollPosition(fControlWindow, kSpeedSliderID, &position);
    if (position < 0 || position >= kReplayRateCount)
        position = kReplayRealTimeIndex;
    const double speed = gReplayRateTable[position];
    OSSetControlText(fControlWindow, kSpeedEntryID, ConvertRealToString(speed, 5, kRealFormatFixed));
    OSInvalidateControl(fControlWindow, kSpeedEntryID);
    SetSpeed(speed);
}

void GReplayWindow::OnSpeedText()
{
    cppstring text;
    OSGetControlText(fControlWindow, kSpeedEntryID, &text);
    const double speed = ClampReplayRate(ConvertStringToReal(text));
    if (std::isnan(speed))
    {
        // An unfinished number ("", "1e") waits for more; a character no
        // number holds brings the present speed back.
        if (FindInvalidNumberChar(text, true) >= 0)
            OSSetControlText(fControlWindow, kSpeedEntryID, ConvertRealToString(fSpeed, 3, kRealFormatFixed));
        return;
    }
    OSSetScrollPosition(fControlWindow, kSpeedSliderID, GetReplayRateIndex(speed));
    SetSpeed(speed);
}

void GReplayWindow::UpdateSpeedControls()
{
    OSSetScrollPosition(fControlWindow, kSpeedSliderID, GetReplayRateIndex(fSpeed));
    OSSetControlText(fControlWindow, kSpeedEntryID, ConvertRealToString(fSpeed, 3, kRealFormatFixed));
    OSSetCheck(fControlWindow, kRepeatID, fRepeat);
}

void GReplayWindow::UpdateButtons()
{
    const bool running = IsReplaying();
    OSEnableControl(fControlWindow, kDataSetListID, !running);
    OSEnableControl(fControlWindow, kHideDataID, !running);
    OSEnableControl(fControlWindow, kSpeedEntryID, !running || !fPaused);
    OSEnableControl(fControlWindow, kSpeedSliderID, !running || !fPaused);
    OSEnableControl(fControlWindow, kPauseResumeID, running);
    OSSetControlText(fControlWindow, kGoStopID, GetStringByKey(running ? L"IDSX_STOP" : L"IDSX_START"));
    OSSetControlText(fControlWindow, kPauseResumeID,
                     GetStringByKey(fPaused ? L"IDSX_REPLAY_RESUME" : L"IDSX_REPLAY_PAUSE"));
}
