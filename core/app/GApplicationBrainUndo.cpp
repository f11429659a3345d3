// The undo and redo rings of the application object.  A step is a snapshot
// of the whole document taken before a change; undo and redo swap the
// document with the newest step of one ring while the other ring receives the
// state they replace.
#include "core/app/GApplicationBrain.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>

#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/app/GUndoTextPacker.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GUndoSensorState.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
// Drops the step's snapshot and cell copies and releases their memory; the
// label stays.
void BlankRecord(GUndoRecord& record)
{
    cppstring(GetStringByKey(L"IDSX_BLANK")).swap(record.snapshot);
    std::string().swap(record.snapshotPacked);
    GCellCopies().swap(record.cellCopies);
    record.sensors.reset();
}

// The document as it is now, into the record's snapshot (and cell copies).
void TakeSnapshot(GDocument* document, GUndoRecord& record, bool includeData, bool handleEdits)
{
    if (!includeData)
        GCellCopies().swap(record.cellCopies);
    // Kept in UTF-8, deflated, as it is written, when it converts back to
    // the same text.
    GUndoTextPacker packer;
    std::wostream stream(&packer);
    document->CreateUndo(&stream, &record.cellCopies, includeData, handleEdits);
    std::string packed;
    cppstring text;
    if (packer.Finish(&packed, &text))
    {
        cppstring().swap(record.snapshot);
        record.snapshotPacked.swap(packed);
    }
    else
    {
        std::string().swap(record.snapshotPacked);
        record.snapshot.swap(text);
    }
}

// The record's snapshot text.
cppstring SnapshotText(const GUndoRecord& record)
{
    if (record.snapshotPacked.empty())
        return record.snapshot;
    cppstring text;
    const bool unpacked = UnpackUndoText(record.snapshotPacked, &text);
    OSAssert(unpacked, "GApplicationBrain", "SnapshotText", __LINE__);
    return text;
}

// The present sensors of the channels a step changes, for the other ring.
std::shared_ptr<const GUndoSensorState> PresentSensors(GMBLBrain* coordinator, const GUndoRecord& step)
{
    if (step.sensors == nullptr || coordinator == nullptr)
        return nullptr;
    std::vector<std::pair<uint32_t, int32_t>> channels;
    for (const GUndoChannelSensor& sensor : step.sensors->channels)
        channels.emplace_back(sensor.sourceID, sensor.channel);
    return coordinator->TakeSensorStateForUndo(channels);
}

// Puts the document back into the record's state: first the sensors its
// columns belong to.
void RestoreFromRecord(GApplicationBrain* brain, GDocument* document, GUndoRecord& record)
{
    GApplicationBrain::KeepUndoHistory keep(brain);
    // Live readouts wait for the snapshot's columns the sensors now name.
    std::optional<StStopMBLActivity> pause;
    if (GMBLBrain* coordinator = brain->GetMBLBrain(); coordinator != nullptr && record.sensors != nullptr)
    {
        pause.emplace();
        coordinator->PutBackSensorStateForUndo(*record.sensors);
    }
    std::wistringstream stream(SnapshotText(record));
    document->RestoreUndo(&stream, &record.cellCopies, record.includeData, true);
    // The step stays in its slot for a redo: a modified flag cleared here
    // marks every step modified, but this one is the state it restores.
    const bool modified = record.modified;
    document->SetModified(modified);
    record.modified = modified;
    document->SetCurrentPageIndex(uint32_t(std::max(record.pageIndex, 0)), true);
    if (GPage* page = document->GetCurrentPage())
        page->XInvalidateAllObjects();
}

// The windows catch up once the restore is over.
void PostRefreshMessages(const char* function)
{
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgUnitsSwitched, "GApplicationBrain", function, __LINE__);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, "GApplicationBrain", function, __LINE__);
    PostAsyncMessageToID(kStdTypeDataBrowser, kMsgRefreshWindows, "GApplicationBrain", function, __LINE__);
    PostAsyncMessageToID(kStdTypeReplayWindow, kMsgDataSetNamesChanged, "GApplicationBrain", function, __LINE__);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgRefreshMenus, "GApplicationBrain", function, __LINE__);
}

// The menu item of a ring: its newest live step's label, blank without one.
cppstring MenuText(const wchar_t* key, const GUndoRecord* records, uint32_t count, uint32_t head, uint32_t levels)
{
    const cppstring label =
        count != 0 && levels != 0 ? records[(head + levels - 1) % levels].label : GetStringByKey(L"IDSX_BLANK");
    return ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_UNDO_REDO_SUB"), label);
}

// Keeps the replay window where it stands across a restore.
class StKeepReplayWindowPosition
{
public:
    explicit StKeepReplayWindowPosition(GApplicationBrain* brain) : fBrain(brain)
    {
        if (GReplayWindow* replay = fBrain->GetReplayWindow())
        {
            fPosition = replay->GetWindowPosition();
            fHad = true;
        }
    }
    ~StKeepReplayWindowPosition()
    {
        if (GReplayWindow* replay = fHad ? fBrain->GetReplayWindow() : nullptr)
            replay->SetWindowPosition(fPosition);
    }
    StKeepReplayWindowPosition(const StKeepReplayWindowPosition&) = delete;
    StKeepReplayWindowPosition& operator=(const StKeepReplayWindowPosition&) = delete;

private:
    GApplicationBrain* fBrain;
    GIntRect fPosition;
    bool fHad = false;
};

// Sets the flag while it lives.
class StSetFlag
{
public:
    explicit StSetFlag(bool& flag) : fFlag(flag), fWas(flag) { fFlag = true; }
    ~StSetFlag() { fFlag = fWas; }
    StSetFlag(const StSetFlag&) = delete;
    StSetFlag& operator=(const StSetFlag&) = delete;

private:
    bool& fFlag;
    bool fWas;
};
}   // namespace

uint32_t GApplicationBrain::UndoRingLength()
{
    const uint32_t levels =
        fPreferences != nullptr ? std::min(uint32_t(fPreferences->UndoLevels), kUndoLevels) : kUndoLevels;
    if (levels != fUndoRingLength)
    {
        ClearUndoHistory();
        fUndoRingLength = levels;
    }
    return levels;
}

void GApplicationBrain::RecordComboUndo(const cppstring& label, bool includeData, bool handleEdits,
                                        std::shared_ptr<const GUndoSensorState> sensors)
{
    GDocument* document = GetDocument();
    OSAssert(document != nullptr, "GApplicationBrain", "RecordComboUndo", __LINE__);
    // A late commit while a step is restored would write into the slot being
    // restored and empty the redo ring.
    if (fRestoringStep || fUndoHistoryHolds > 0)
    {
        Trace(L"Undo: nothing recorded while a step is restored or a sensor change runs: " + label,
              "GApplicationBrain", "RecordComboUndo", __LINE__);
        return;
    }
    if (IsLogFileOpen())
        WriteToLogFile(label, "GApplicationBrain", "RecordComboUndo", __LINE__);
    const uint32_t levels = UndoRingLength();
    ForgetRecordingLeftovers();
    if (levels != 0)
    {
        GUndoRecord& record = fUndoRecords[fUndoHead];
        fLeftovers.valid = true;
        fLeftovers.slotWasLive = fUndoCount == levels;
        if (fLeftovers.slotWasLive)
            std::swap(fLeftovers.slot, record);
        for (uint32_t k = 0; k < kUndoLevels; ++k)
            std::swap(fLeftovers.redo[k], fRedoRecords[k]);
        fLeftovers.redoHead = fRedoHead;
        fLeftovers.redoCount = fRedoCount;
        record.label = label;
        record.includeData = includeData;
        record.pageIndex = document->GetCurrentPageIndex();
        record.modified = document->IsModified();
        record.sensors = std::move(sensors);
        TakeSnapshot(document, record, includeData, handleEdits);
        fUndoHead = (fUndoHead + 1) % levels;
        fUndoCount = std::min(levels, fUndoCount + 1);
    }
    ClearRedo();
    document->SetModified(true);
    MessageToAppBrain(kMsgUndoRecorded, nullptr);
}

void GApplicationBrain::DoAppUndo()
{
    GDocument* document = GetDocument();
    OSAssert(document != nullptr, "GApplicationBrain", "DoAppUndo", __LINE__);
    if (document == nullptr || fRestoringStep)
        return;
    CommitOpenEdits();
    const uint32_t levels = UndoRingLength();
    if (levels == 0 || fUndoCount == 0)
        return;
    ForgetRecordingLeftovers();
    {
        StSetFlag restoring(fRestoringStep);
        StKeepReplayWindowPosition keep(this);
        const uint32_t i = (levels - 1 + fUndoHead) % levels;
        const uint32_t r = fRedoHead;
        GUndoRecord& undo = fUndoRecords[i];
        GUndoRecord& redo = fRedoRecords[r];

        // The present state becomes the newest redo step.
        TakeSnapshot(document, redo, undo.includeData, false);
        redo.label = undo.label;
        redo.pageIndex = document->GetCurrentPageIndex();
        redo.includeData = undo.includeData;
        redo.modified = document->IsModified();
        redo.sensors = PresentSensors(GetMBLBrain(), undo);
        fRedoHead = (r + 1) % levels;
        fRedoCount = std::min(levels, fRedoCount + 1);

        // The step stays in its slot: a redo makes it live again.
        fUndoHead = i;
        RestoreFromRecord(this, document, undo);
        --fUndoCount;
        PostRefreshMessages("DoAppUndo");
    }
}

void GApplicationBrain::DoAppRedo()
{
    GDocument* document = GetDocument();
    OSAssert(document != nullptr, "GApplicationBrain", "DoAppRedo", __LINE__);
    if (document == nullptr || fRestoringStep)
        return;
    CommitOpenEdits();
    const uint32_t levels = UndoRingLength();
    if (levels == 0 || fRedoCount == 0)
        return;
    ForgetRecordingLeftovers();
    {
        StSetFlag restoring(fRestoringStep);
        StKeepReplayWindowPosition keep(this);
        // The step the matching undo left in place is live again.
        fUndoHead = (fUndoHead + 1) % levels;
        fUndoCount = std::min(levels, fUndoCount + 1);
        fRedoHead = (fRedoHead + levels - 1) % levels;
        RestoreFromRecord(this, document, fRedoRecords[fRedoHead]);
        --fRedoCount;
        PostRefreshMessages("DoAppRedo");
    }
}

void GApplicationBrain::ClearRedo()
{
    fRedoCount = 0;
    fRedoHead = 0;
    for (GUndoRecord& record : fRedoRecords)
        BlankRecord(record);
}

void GApplicationBrain::ClearUndoHistory()
{
    if (fUndoHistoryHolds > 0)
        return;
    ForgetRecordingLeftovers();
    fUndoCount = 0;
    fUndoHead = 0;
    for (GUndoRecord& record : fUndoRecords)
        BlankRecord(record);
    ClearRedo();
}

void GApplicationBrain::DropNewestUndoRecord()
{
    const uint32_t levels = UndoRingLength();
    if (levels == 0 || fUndoCount == 0)
        return;
    fUndoHead = (fUndoHead + levels - 1) % levels;
    if (!fLeftovers.valid)
    {
        --fUndoCount;
        return;
    }
    GUndoRecord& record = fUndoRecords[fUndoHead];
    BlankRecord(record);
    if (fLeftovers.slotWasLive)
        std::swap(record, fLeftovers.slot);
    else
        --fUndoCount;
    for (uint32_t k = 0; k < kUndoLevels; ++k)
        std::swap(fRedoRecords[k], fLeftovers.redo[k]);
    fRedoHead = fLeftovers.redoHead;
    fRedoCount = fLeftovers.redoCount;
    ForgetRecordingLeftovers();
}

void GApplicationBrain::ForgetRecordingLeftovers()
{
    if (!fLeftovers.valid)
        return;
    fLeftovers.valid = false;
    BlankRecord(fLeftovers.slot);
    for (GUndoRecord& record : fLeftovers.redo)
        BlankRecord(record);
}

void GApplicationBrain::MarkUndoRecordsModified()
{
    // The live steps are the count slots before the head; a count never
    // exceeds the ring length.
    const uint32_t levels = fUndoRingLength;
    for (uint32_t k = 0; k < fUndoCount && k < levels; ++k)
        fUndoRecords[(fUndoHead + levels - 1 - k) % levels].modified = true;
    for (uint32_t k = 0; k < fRedoCount && k < levels; ++k)
        fRedoRecords[(fRedoHead + levels - 1 - k) % levels].modified = true;
    if (fLeftovers.valid)
    {
        fLeftovers.slot.modified = true;
        for (GUndoRecord& record : fLeftovers.redo)
            record.modified = true;
    }
}

cppstring GApplicationBrain::GetUndoMenuText() const
{
    return MenuText(L"IDSX_UNDO", fUndoRecords, fUndoCount, fUndoHead, fUndoRingLength);
}

cppstring GApplicationBrain::GetRedoMenuText() const
{
    return MenuText(L"IDSX_REDO", fRedoRecords, fRedoCount, fRedoHead, fUndoRingLength);
}

const GUndoRecord& GApplicationBrain::GetUndoRecordForTesting(bool redo, uint32_t slot) const
{
    return redo ? fRedoRecords[slot % kUndoLevels] : fUndoRecords[slot % kUndoLevels];
}

void GApplicationBrain::CommitOpenEdits()
{
    // What was typed becomes its own step, so an undo takes back the typing
    // and a redo is not handed stale text.
    Message(kMsgLocalEditDone, nullptr);
    // An editor the message did not reach ends here, before the snapshot.
    GDocument* document = GetDocument();
    if (GPage* page = document != nullptr ? document->GetCurrentPage() : nullptr)
        page->StopLocalEdits(true);
}

int GApplicationBrain::OnUndoRedo(int message, void*)
{
    if (message == kMsgUndoSnapshot)
        DoAppUndo();
    else
        DoAppRedo();
    return 0;
}
