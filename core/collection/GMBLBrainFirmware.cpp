// Firmware updates on the coordinator's side: the status rows the updater
// threads write, the 300 ms tick that carries them to the window and ends an
// update run, and the choice and start of the updates.
#include "core/collection/GMBLBrain.h"

#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"

namespace
{
// The help page of the update choice.
constexpr int32_t kUpdateChoiceHelpPage = 131;

// IDSX_FORCE_DEBUG_UPGRADE: -1 not read yet, else 0 or 1.
int gForceUpgrade = -1;

// The string table is read once and the answer kept in gForceUpgrade, so a later change of the
// entry has no effect until ResetForceUpgradeSettingForTesting puts back -1. Any text other than
// exactly "yes", a missing entry's included, counts as not forced.
bool IsUpgradeForced()
{
    if (gForceUpgrade < 0)
        gForceUpgrade = GetStringByKey(L"IDSX_FORCE_DEBUG_UPGRADE") == L"yes" ? 1 : 0;
    return gForceUpgrade == 1;
}

cppstring VersionText(double version) { return ConvertRealToString(version, 3, 0); }
}   // namespace

void GMBLBrain::ResetForceUpgradeSettingForTesting() { gForceUpgrade = -1; }

// --- Status rows ---------------------------------------------------------------

int32_t GMBLBrain::FindFirmwareUpdateRow(uint32_t sourceID) const
{
    // The rows are searched in the order they were added, and the index found is good only as long
    // as DeleteFirmwareUpdateRows has not emptied the list.
    std::lock_guard<std::mutex> guard(fFirmwareUpdateRowsMutex);
    for (size_t i = 0; i < fFirmwareUpdateRows.size(); ++i)
        if (fFirmwareUpdateRows[i]->source == sourceID)
            return int32_t(i);
    return -1;
}

size_t GMBLBrain::GetFirmwareUpdateRowCount() const
{
    std::lock_guard<std::mutex> guard(fFirmwareUpdateRowsMutex);
    return fFirmwareUpdateRows.size();
}

// The pointer outlives the list's lock taken here. It stays good because the list holds pointers
// to rows, so growth moves only the pointers; it ends when DeleteFirmwareUpdateRows runs. The
// row's fields still need the row's own lock. An index past the end gives null.
const GFirmwareUpdateRow* GMBLBrain::GetFirmwareUpdateRowAt(size_t index) const
{
    std::lock_guard<std::mutex> guard(fFirmwareUpdateRowsMutex);
    return index < fFirmwareUpdateRows.size() ? fFirmwareUpdateRows[index].get() : nullptr;
}

// On success the caller holds the row's lock and must release it with OSUnlockRecursiveMutex. Null
// means that the source has no row, that the row has no lock, or that the lock was not free within
// waitMs, and then there is nothing to release.
GFirmwareUpdateRow* GMBLBrain::LockFirmwareUpdateRow(uint32_t sourceID, int waitMs) const
{
    GFirmwareUpdateRow* row = nullptr;
    {
        // The list's lock only for the look-up: the row itself never moves.
        std::lock_guard<std::mutex> guard(fFirmwareUpdateRowsMutex);
        for (const std::unique_ptr<GFirmwareUpdateRow>& candidate : fFirmwareUpdateRows)
            if (candidate->source == sourceID)
            {
                row = candidate.get();
                break;
            }
    }
    // The list's mutex is already released here, so a thread that waits for one busy row does not
    // hold up look-ups of the others.
    if (row == nullptr || row->lock == nullptr || !OSTryLockRecursiveMutex(row->lock, waitMs))
        return nullptr;
    return row;
}

// All the setters below go through here. The value and the changed flag are set under one hold of
// the row's lock, so the tick never sees the one without the other. When the row can't be locked
// in time the write is dropped without notice, so a setter gives no promise that its value
// arrived. The function passed in runs with the lock held and should be short.
void GMBLBrain::WriteFirmwareUpdateRow(uint32_t sourceID, int waitMs,
                                       const std::function<void(GFirmwareUpdateRow&)>& write)
{
    GFirmwareUpdateRow* row = LockFirmwareUpdateRow(sourceID, waitMs);
    if (row == nullptr)
        return;
    write(*row);
    row->changed = true;
    OSUnlockRecursiveMutex(row->lock);
}

void GMBLBrain::SetFirmwareUpdateProgress(uint32_t sourceID, int progress)
{
    WriteFirmwareUpdateRow(sourceID, kFirmwareProgressLockMs, [progress](GFirmwareUpdateRow& row) {
        row.progress = progress;
    });
}

void GMBLBrain::SetFirmwareUpdateStep(uint32_t sourceID, int step)
{
    WriteFirmwareUpdateRow(sourceID, kFirmwareStepLockMs, [step](GFirmwareUpdateRow& row) { row.step = step; });
}

void GMBLBrain::SetFirmwareUpdateRange(uint32_t sourceID, int range)
{
    WriteFirmwareUpdateRow(sourceID, kFirmwareRangeLockMs, [range](GFirmwareUpdateRow& row) { row.range = range; });
}

void GMBLBrain::SetFirmwareUpdateStatusText(uint32_t sourceID, const cppstring& text)
{
    WriteFirmwareUpdateRow(sourceID, kFirmwareStatusTextLockMs,
                           [&text](GFirmwareUpdateRow& row) { row.statusText = text; });
}

void GMBLBrain::SetFirmwareUpdateHeadline(uint32_t sourceID, const cppstring& text)
{
    WriteFirmwareUpdateRow(sourceID, kFirmwareHeadlineLockMs, [&text](GFirmwareUpdateRow& row) {
        row.headline = text;
        // A new headline starts a new phase, so the old status text goes under the same lock. A
        // status text meant for the new headline must therefore be set after it, or it is wiped.
        row.statusText.clear();
    });
}

void GMBLBrain::SetFirmwareUpdateResult(uint32_t sourceID, int result)
{
    WriteFirmwareUpdateRow(sourceID, kFirmwareResultLockMs,
                           [result](GFirmwareUpdateRow& row) { row.result = result; });
}

// Gives a snapshot that can be read without a lock. When the row is missing or stays locked too
// long, the result is a default-constructed row, which the caller can tell by its source not being
// the one asked for.
GFirmwareUpdateRow GMBLBrain::GetFirmwareUpdateRow(uint32_t sourceID) const
{
    GFirmwareUpdateRow copy;
    if (GFirmwareUpdateRow* row = LockFirmwareUpdateRow(sourceID, kFirmwareRowCopyLockMs))
    {
        copy = *row;
        OSUnlockRecursiveMutex(row->lock);
    }
    return copy;
}

void GMBLBrain::AddFirmwareUpdateRow(uint32_t sourceID)
{
    // The row gets its source, lock name and lock before it joins the list, so a thread that finds
    // it there can lock it at once. For source 7 the lock's name is the prefix followed by "7".
    auto row = std::make_unique<GFirmwareUpdateRow>();
    row->source = sourceID;
    row->lockName = kFirmwareUpdateLockPrefix + std::to_wstring(sourceID);
    row->lock = OSNewRecursiveMutex(row->lockName);
    std::lock_guard<std::mutex> guard(fFirmwareUpdateRowsMutex);
    fFirmwareUpdateRows.push_back(std::move(row));
}

bool GMBLBrain::IsAnyFirmwareUpdateUnderWay() const
{
    // A source counts while its flag is set or while it still has a thread object. The second test
    // keeps the run open for a thread whose flag is already cleared but which has not been
    // finished yet.
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsUpdatingFirmware() || source->GetFirmwareThread() != nullptr)
                return true;
    return false;
}

void GMBLBrain::DeleteFirmwareUpdateRows()
{
    // No thread may write a row that goes: a thread still running (its
    // source's flag cleared from outside) is asked to stop and joined.
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->GetFirmwareThread() != nullptr)
            {
                // Clearing the flag is the request to stop, so it has to come before the join; the
                // other way round, the join would wait for an update nobody had asked to end.
                source->SetUpdatingFirmware(false);
                source->FinishFirmwareUpdate();
            }
    // The rows are moved out under the list's mutex and their locks deleted after it is released.
    // From the swap on, look-ups find no row, so late writes fall away quietly.
    std::vector<std::unique_ptr<GFirmwareUpdateRow>> rows;
    {
        std::lock_guard<std::mutex> guard(fFirmwareUpdateRowsMutex);
        rows.swap(fFirmwareUpdateRows);
    }
    for (std::unique_ptr<GFirmwareUpdateRow>& row : rows)
        OSDeleteRecursiveMutex(&row->lock);
}

void GMBLBrain::UpdateFirmwareStatusRows()
{
    // The window's refresh runs the toolkit's pending events, which may
    // bring the next tick: that one waits for this one to end.
    if (fInFirmwareStatusTick)
        return;
    fInFirmwareStatusTick = true;
    // Copies taken under each row's lock; the window gets them after the
    // lock is released, so no thread waits on the window's drawing.
    std::vector<GFirmwareUpdateRow> changed;
    // The count is taken once. A row added during the loop waits for the next tick, and an index
    // that has gone out of range gives null and is skipped.
    const size_t count = GetFirmwareUpdateRowCount();
    for (size_t i = 0; i < count; ++i)
    {
        GFirmwareUpdateRow* row = const_cast<GFirmwareUpdateRow*>(GetFirmwareUpdateRowAt(i));
        // A row whose lock is busy is passed over with its changed flag still set, so its news
        // goes out with a later tick instead of holding up this one.
        if (row == nullptr || row->lock == nullptr || !OSTryLockRecursiveMutex(row->lock, kFirmwareTickLockMs))
            continue;
        // Copying the row and clearing its flag happen under the same lock. A write that comes
        // after the unlock sets the flag again and is shown by the next tick.
        if (row->changed)
            changed.push_back(*row);
        row->changed = false;
        OSUnlockRecursiveMutex(row->lock);
    }
    if (fFirmwareUpdateWindow != nullptr)
        for (const GFirmwareUpdateRow& row : changed)
            OSDeviceUpdateStatus(row);

    if (!IsAnyFirmwareUpdateUnderWay())
    {
        // The end of the update run.
        fFirmwareStatusTimer.reset();
        if (fFirmwareUpdateWindow != nullptr)
        {
            // The status timer is gone by now and fInFirmwareStatusTick is still set, so a tick
            // that arrives during this wait returns at once. The rows and the block on sleep stay
            // until the wait is over.
            OSWaitForUserToCloseUpdateWindow();
            GPreferences* prefs = GetAppPrefs();
            // Without preferences the value 3 stands in, which leaves the window open; just 0 and
            // 1 close it here.
            const int32_t setting = prefs != nullptr ? prefs->FirmwareWindowSetting : 3;
            if (setting == 0 || setting == 1)
                OSDestroyFirmwareUpdateWindow();
        }
        DeleteFirmwareUpdateRows();
        firmwareUpdateForced = false;
        if (GApplicationBrain* brain = GetAppBrain())
            brain->AllowSleep();
        // A set-up that was put off for the firmware run is taken up now. The flag is cleared
        // first, so one wait leads to one message, and the message is posted so that set-up runs
        // after this tick has ended.
        if (fSetupAwaitsFirmware)
        {
            fSetupAwaitsFirmware = false;
            PostAsyncMessageToID(GetID(), kMsgSetUpLiveInterfaces, "GMBLBrainFirmware.cpp", "UpdateFirmwareStatusRows",
                                 __LINE__);
        }
    }
    fInFirmwareStatusTick = false;
}

// --- The choice and the start ----------------------------------------------------

bool GMBLBrain::UpdateFirmware(uint32_t requestedID, bool requiredMode)
{
    // This object lives until the function returns, so its effect covers the choice dialog and the
    // start of the threads as well.
    StStopMBLActivity pause;
    std::vector<uint32_t> candidates;
    std::vector<cppstring> entries;
    int32_t requestedIndex = -1;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || source->GetPortType() == -1 || !source->SupportsFirmwareUpdate() ||
            source->IsUpdatingFirmware() || (requestedID != 0 && requestedID != id))
            continue;
        const double fileVersion = source->GetAvailableFirmwareVersion();
        const double requiredVersion = source->GetRequiredFirmwareVersion();
        // The missing file is told where it matters: the person asked for
        // the update, or the device is below the version it needs.  A
        // current device is not held up by it at every set-up.
        const bool needsFile = !requiredMode || IsUpgradeForced() ||
                               (source->versionNumber != -1.0 && source->versionNumber < requiredVersion);
        if (fileVersion <= 0.0 && needsFile)
            MessageBoxOrStandardError(GetStringByKeyReplacing(L"IDSX_NO_FIRMWARE_FILE_FOUND",
                                                              L"IDSX_NO_FIRMWARE_FILE_FOUND_SUB",
                                                              source->GetFirmwareFilePattern()));
        // A file older than the required version is no use, since the device would still be too
        // old after the update. A version of 0 or less means that there is no file.
        if (!(fileVersion > 0.0 && fileVersion >= requiredVersion))
            continue;
        // A version of -1.0 means unknown. It would pass every "older than" test below, so the
        // source has to be skipped before the comparison.
        if (source->versionNumber == -1.0)
        {
            char address[32];
            std::snprintf(address, sizeof(address), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(source)));
            Trace(L"*** Invalid firmware version. Get status failed? (source 0x" + ConvertUTF8ToWide(address) +
                      L") Continuing with other sources.",
                  "GMBLBrain", "UpdateFirmware", __LINE__);
            continue;
        }
        const double target = requiredMode ? requiredVersion : fileVersion;
        // A forced upgrade lifts only this version comparison. The file must still exist and reach
        // the required version, and the device's own version must be known.
        if (!(source->versionNumber < target) && !IsUpgradeForced())
            continue;
        // With a requested ID all other sources were skipped above, so this index is 0 and the
        // dialog opens with that entry chosen. With no request it stays -1 and nothing is chosen
        // beforehand.
        if (id == requestedID)
            requestedIndex = int32_t(candidates.size());
        candidates.push_back(id);
        cppstring entry = GetStringByKey(L"IDSX_UPDATE_FIRMWARE_MSG");
        entry = ReplaceKeyPlaceholder(entry, L"IDSX_UPDATE_FIRMWARE_MSG_SOURCE", source->GetSourceDescription(false));
        entry = ReplaceKeyPlaceholder(entry, L"IDSX_UPDATE_FIRMWARE_MSG_ONDEVICE", VersionText(source->versionNumber));
        entry = ReplaceKeyPlaceholder(entry, L"IDSX_UPDATE_FIRMWARE_MSG_REQUIRED", VersionText(requiredVersion));
        entry = ReplaceKeyPlaceholder(entry, L"IDSX_UPDATE_FIRMWARE_MSG_LATEST", VersionText(fileVersion));
        entries.push_back(entry);
    }
    if (candidates.empty())
        return !IsAnySourceUpdatingFirmware();

    std::vector<int32_t> chosen;
    if (requestedIndex >= 0)
        chosen.push_back(requestedIndex);
    std::vector<cppstring> names = entries;
    // A cancelled choice leaves every source as it is; one below its
    // required version keeps its live readouts off.
    if (!OSSelectNamesDialog(names, kUpdateChoiceHelpPage, false, GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_FIRMWARE"),
                             GetStringByKey(L"IDSX_UPDATE_FIRMWARE_MSG_HEADER"), &chosen, nullptr))
        return true;
    std::vector<uint32_t> toUpdate;
    // The dialog answers with positions in the list of names, which runs in step with candidates.
    // Positions outside the list are ignored.
    for (int32_t index : chosen)
        if (index >= 0 && size_t(index) < candidates.size())
            toUpdate.push_back(candidates[size_t(index)]);
    if (toUpdate.empty())
        return !IsAnySourceUpdatingFirmware();

    if (GApplicationBrain* brain = GetAppBrain())
        brain->PreventSleep();
    ShutDownSources();
    MessageToAppBrain(kMsgHideInterfaceWindows, nullptr);
    OSCreateFirmwareUpdateWindow();
    // Queued messages wait until the first update ends (its thread switches
    // delivery on again).
    gMessageDeliveryEnabled = false;
    // All rows are made before the first thread starts. WriteFirmwareUpdateRow drops writes for a
    // source without a row, so a thread started earlier could lose its first reports.
    for (uint32_t id : toUpdate)
    {
        AddFirmwareUpdateRow(id);
        OSAddDeviceForUpdating(id);
    }
    for (uint32_t id : toUpdate)
    {
        GMBLSource* source = GetSourceByID(id, true);
        if (source != nullptr)
            source->StartFirmwareUpdate();
    }
    // A timer left from a run still going is kept and serves the new rows too;
    // UpdateFirmwareStatusRows drops it once no source is updating.
    if (fFirmwareStatusTimer == nullptr)
    {
        fFirmwareStatusTimer.reset(new GMessageTimer());
        fFirmwareStatusTimer->SetTimer(kFirmwareStatusTimerMs, this, kMsgFirmwareStatusTick, nullptr);
        fFirmwareStatusTimer->OSStartTimer();
    }
    PostAsyncMessageToID(kStdTypeMBLBrain, kMsgTurnOnLiveReadouts, "GMBLBrain", "UpdateFirmware", __LINE__);
    return false;
}
