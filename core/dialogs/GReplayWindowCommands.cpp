// The replay window's data-set list, its Go/Stop command and the handlers
// of its controls.
#include "core/dialogs/GReplayWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// The setters below leave a control that already shows the state alone:
// the toolkit lays a control out again at every change, the same or not.
void SetText(void* window, int id, const cppstring& text)
{
    cppstring shown;
    OSGetControlText(window, id, &shown);
    if (shown != text)
        OSSetControlText(window, id, text);
}

void EnableControl(void* window, int id, bool enable)
{
    // The start value is the opposite of the wanted state, so a query that writes nothing still
    // leads to the set call. SetCheckBox does the same.
    bool enabled = !enable;
    OSIsControlEnabled(window, id, &enabled);
    if (enabled != enable)
        OSEnableControl(window, id, enable);
}

void SetCheckBox(void* window, int id, bool checked)
{
    bool shown = !checked;
    OSGetCheck(window, id, &shown);
    if (shown != checked)
        OSSetCheck(window, id, checked);
}

void SetScroll(void* window, int id, int position)
{
    // No slider position is negative, so -1 differs from each wanted position and forces the set
    // if nothing is read back.
    int shown = -1;
    OSGetScrollPosition(window, id, &shown);
    if (shown != position)
        OSSetScrollPosition(window, id, position);
}
}

void GReplayWindow::RebuildDataSetMenu()
{
    // Showing the window rebuilds the list (a window put off is hidden).
    if (IsPlatformWindowPending() || GetPlatformWindow() == nullptr || !OSIsWindowVisible())
        return;
    // The list is cleared only past the visibility test: while the window is hidden, the old IDs
    // and the selection stay as they were until Show rebuilds them.
    fReplayableDataSetIDs.clear();
    GDataWorld* world = GetAppDataWorld();
    OSAssert(world != nullptr, "GReplayWindow", "RebuildDataSetMenu", __LINE__);
    for (uint32_t id : GetChildIDVector(world))
    {
        if (id == fDeletedID)
            continue;
        // The children of the data world are all expected to be data sets. The deleted one is
        // skipped before this cast, since its ID may no longer lead to one.
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        OSAssert(dataSet != nullptr, "GReplayWindow", "RebuildDataSetMenu", __LINE__);
        if (!IsReplayableDataSet(dataSet))
            continue;
        fReplayableDataSetIDs.push_back(id);
        // Rebuilds are frequent, so the window registers as a listener just once per data set. The
        // renames and deletions handled in Message are what keep this list current.
        if (!dataSet->IsBroadcastingTo(GetID()))
            dataSet->AddBroadcastTo(GetID());
    }
    // A selection that is still listed survives the rebuild. With IDs 12 and 15 listed, a
    // selection of 15 stays, one of 9 becomes 12, and with nothing listed it becomes 0. This must
    // come before SetAllowableDataSets, which reads the selection to mark the active name.
    if (std::find(fReplayableDataSetIDs.begin(), fReplayableDataSetIDs.end(), uint32_t(fSelectedDataSetID)) ==
        fReplayableDataSetIDs.end())
        fSelectedDataSetID = fReplayableDataSetIDs.empty() ? 0 : int32_t(fReplayableDataSetIDs.front());
    SetAllowableDataSets(fReplayableDataSetIDs);
}

void GReplayWindow::SetAllowableDataSets(const std::vector<uint32_t>& ids)
{
    GDataWorld* world = GetAppDataWorld();
    OSAssert(world != nullptr, "GReplayWindow", "SetAllowableDataSets", __LINE__);
    std::vector<cppstring> names;
    for (uint32_t id : ids)
    {
        // The caller must pass IDs of data sets that exist now; an unknown one fails the
        // assertion.
        const GDataSet* dataSet = world->GetDataSetByID(id);
        OSAssert(dataSet != nullptr, "GReplayWindow", "SetAllowableDataSets", __LINE__);
        names.push_back(dataSet->GetName());
    }
    // With nothing to replay the list is emptied too: no stale name is left
    // to be chosen.
    const GDataSet* selected = world->GetDataSetByID(uint32_t(fSelectedDataSetID));
    OSSetListItems(fControlWindow, kDataSetListID, names, selected != nullptr ? selected->GetName() : cppstring(), -1);
    // An empty list clears the choice even when the selected ID still names a data set, so both
    // conditions are tested.
    if (ids.empty() || selected == nullptr)
        OSSetListSelection(fControlWindow, kDataSetListID, -1);
}

void GReplayWindow::OnSelectDataSet()
{
    cppstring name;
    OSGetControlText(fControlWindow, kDataSetListID, &name);
    GDataWorld* world = GetAppDataWorld();
    // The control knows names only, so the ID is looked up from the text shown. That works as long
    // as the list carries the current names, which is why a rename has to rebuild it.
    fSelectedDataSetID = world != nullptr && !name.empty() ? int32_t(world->GetDataSetID(name)) : 0;
}

void GReplayWindow::OnHideDataSet()
{
    cppstring name;
    OSGetControlText(fControlWindow, kDataSetListID, &name);
    GDataWorld* world = GetAppDataWorld();
    if (world != nullptr && !name.empty())
        world->ShowDataSet(name, false, true);
}

void GReplayWindow::OnGoStop()
{
    // One button serves both commands, and the source pointer alone decides which. A paused run
    // still has its source, so it is stopped here, not started anew.
    if (IsReplaying())
    {
        MessageToAppBrain(kMsgStopReplay, nullptr);
        return;
    }
    // Pressed between a run's end and its restart: this run replaces it.
    ClearPendingMessagesByMatchingID(kMsgReplayStarting);
    // Live readouts are stopped before the request is built and sent, so that they do not run
    // alongside the replay.
    MessageToID(kStdTypeMBLBrain, kMsgStopLiveReadouts, nullptr);
    ReplayRequest request = MakeReplayInterval(fSelectedDataSetID, fSpeed, fRepeat);
    // The start tick is read last, just before the request goes out, to lie as close as possible
    // to the real start.
    request.startTick = OSGetMilliseconds();
    // The request is a local variable: the receiver has to read it before this call returns.
    // StartReplay takes its own copy for the source.
    MessageToAppBrain(kMsgReplayStarting, &request);
}

void GReplayWindow::OnPauseResume()
{
    // Pause and Resume change fPaused but leave the controls alone, so the buttons are refreshed
    // after the message has been handled.
    MessageToAppBrain(fPaused ? kMsgResumeReplay : kMsgPauseReplay, nullptr);
    UpdateButtons();
}

void GReplayWindow::OnRepeat()
{
    // Starting from the present value keeps the setting if the check box cannot be read.
    bool checked = fRepeat;
    OSGetCheck(fControlWindow, kRepeatID, &checked);
    fRepeat = checked;
}

void GReplayWindow::OnSpeedScrolled()
{
    int position = -1;
    OSGetScrollPosition(fControlWindow, kSpeedSliderID, &position);
    // The position indexes the rate table, so anything outside it, including the unread -1, falls
    // back to the real-time entry.
    if (position < 0 || position >= kReplayRateCount)
        position = kReplayRealTimeIndex;
    const double speed = gReplayRateTable[position];
    OSSetControlText(fControlWindow, kSpeedEntryID, ConvertRealToString(speed, 5, kRealFormatFixed));
    OSInvalidateControl(fControlWindow, kSpeedEntryID);
    // The run gets the table value itself, not the text rounded to 5 decimals.
    SetSpeed(speed);
}

void GReplayWindow::OnSpeedText()
{
    cppstring text;
    OSGetControlText(fControlWindow, kSpeedEntryID, &text);
    // Only the whole text is a speed: "5x" is no number, not a speed of 5.
    double typed = std::numeric_limits<double>::quiet_NaN();
    // A failed parse may have left a partial value behind, so the result is set back to NaN. NaN
    // then stands for "no speed" through the clamp up to the test below.
    if (!ParseLocalizedReal(text, &typed))
        typed = std::numeric_limits<double>::quiet_NaN();
    const double speed = ClampReplayRate(typed);
    if (std::isnan(speed))
    {
        // An unfinished number ("", "1e") waits for more; a character no
        // number holds brings the present speed back.
        if (FindInvalidNumberChar(text, true) >= 0)
            OSSetControlText(fControlWindow, kSpeedEntryID, ConvertRealToString(fSpeed, 3, kRealFormatFixed));
        return;
    }
    // The slider moves to the entry of the scale for this speed, but the text is not rewritten,
    // since that would disturb someone still typing.
    OSSetScrollPosition(fControlWindow, kSpeedSliderID, GetReplayRateIndex(speed));
    SetSpeed(speed);
}

void GReplayWindow::UpdateSpeedControls()
{
    int position = GetReplayRateIndex(fSpeed);
    // The thumb keeps the slider at its top for the speeds above it.
    position = std::min(position, kReplayRateCount - 1 - kSliderThumb + 1);
    SetScroll(fControlWindow, kSpeedSliderID, position);
    SetText(fControlWindow, kSpeedEntryID, ConvertRealToString(fSpeed, 3, kRealFormatFixed));
    SetCheckBox(fControlWindow, kRepeatID, fRepeat);
}

// Reads fReplaySource and fPaused and changes neither, so callers must update both first. The
// data-set controls are locked during a run, paused or not.
void GReplayWindow::UpdateButtons()
{
    const bool running = IsReplaying();
    EnableControl(fControlWindow, kDataSetListID, !running);
    EnableControl(fControlWindow, kHideDataID, !running);
    // Speed is locked only while a run is paused. Both flags are needed because Pause sets fPaused
    // without checking that a run is on.
    EnableControl(fControlWindow, kSpeedEntryID, !running || !fPaused);
    EnableControl(fControlWindow, kSpeedSliderID, !running || !fPaused);
    EnableControl(fControlWindow, kPauseResumeID, running);
    SetText(fControlWindow, kGoStopID, GetStringByKey(running ? L"IDSX_STOP" : L"IDSX_START"));
    SetText(fControlWindow, kPauseResumeID, GetStringByKey(fPaused ? L"IDSX_REPLAY_RESUME" : L"IDSX_REPLAY_PAUSE"));
}
