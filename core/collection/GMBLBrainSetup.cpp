// The coordinator's collection set-up command, keeping values in the events
// modes (with the averaging countdown) and the pause after a kept event.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/app/GProgressMonitor.h"
#include "core/collection/GEventEntryText.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kMBLBrainSetupFile[] = "GMBLBrain.cpp";
// A label longer than this shows the header's short name.
constexpr size_t kMaxEntryLabelLength = 18;

// Compares the first count headers and stops at three, however large count is. UserSetUpCollection
// passes the edited record's count and tests for a change in that count by itself, so headers
// beyond it play no part.
bool HeadersDiffer(const GCollectionRecord& a, const GCollectionRecord& b, int32_t count)
{
    for (int32_t i = 0; i < count && i < 3; ++i)
        if (a.EWEColumnHeaders[i] != b.EWEColumnHeaders[i])
            return true;
    return false;
}

// A switch between time based and selected events in which the
// selected-events side gives its events a time and the unit stays: the
// primary columns stay as they are.
bool IsTimeKeepingSwitch(int32_t oldMode, bool oldFlag, int32_t newMode, bool newFlag, bool unitChanged)
{
    // A new unit rules out keeping the columns, whichever way the mode went.
    if (unitChanged)
        return false;
    // Of the two flags only the one on the selected-events side counts. Going from time based to
    // selected events with newFlag true keeps the columns; with newFlag false the events are
    // numbered rows and the columns are rebuilt.
    if (oldMode == kCollectModeTimeBased && newMode == kCollectModeSelectedEvents)
        return newFlag;
    if (oldMode == kCollectModeSelectedEvents && newMode == kCollectModeTimeBased)
        return oldFlag;
    return false;
}

// The label of an entry column: its short name when the name is too long
// and the short name is shorter.
cppstring EntryLabel(const MBLColumnHeader& header)
{
    // With a limit of 18, a name of 25 characters gives way to a short name of 6, a name of
    // exactly 18 stays, and so does one of 25 whose short name has 30.
    if (header.name.size() > kMaxEntryLabelLength && !header.shortName.empty() &&
        header.shortName.size() < header.name.size())
        return header.shortName;
    return header.name;
}

// The column of the role by its match tag, else by the role's name.
GColumn* FindLatestRoleColumn(GDataSet* latest, const wchar_t* tag, uint32_t namedID)
{
    // The first column with the tag wins. The role's own ID is used only when no tag matches, and
    // an ID of 0 means there is nothing to fall back on, so the result is null.
    for (uint32_t id : latest->GetColumnIDs(true))
        if (GColumn* column = latest->GetColumn(id))
            if (column->matchTag == tag)
                return column;
    return namedID != 0 ? latest->GetColumn(namedID) : nullptr;
}

// The value at the row; row -1 appends.
void PutValue(GColumn* column, int32_t row, double value)
{
    if (row < 0)
        column->AppendValue(value);
    else
        column->InsertValueAt(uint32_t(row), value);
}

// The change record of message 95 after the column grew from that count.
AppendedRowsRecord RowsRecord(const GColumn* column, uint32_t countBefore, uint8_t flag)
{
    AppendedRowsRecord record;
    record.columnID = int32_t(column->GetID());
    // The range starts two rows before the old end and never below 0. Growing from 10 to 11 cells
    // gives rows 8 to 10; growing from 1 to 2 gives rows 0 to 1.
    record.firstRow = std::max(int32_t(countBefore) - 2, 0);
    record.lastRow = int32_t(column->GetCellCount()) - 1;
    record.appendedOnly = flag;
    return record;
}
}   // namespace

// --- The collection set-up command ------------------------------------------------------------

int GMBLBrain::UserSetUpCollection()
{
    GCollectionRecord& record = fCollectionRecord;
    ValidateTriggerSourceAndChannel();
    // The two trigger fields carry the trigger sensor's source and channel into the dialog. Their
    // former values are saved here so that a cancelled dialog can put them back.
    const int32_t formerState = record.Trigger.TriggerState;
    const int32_t formerIndex = record.Trigger.TriggerIndex;
    uint32_t triggerSource = 0;
    int32_t triggerChannel = -1;
    GetTriggerSensorSourceAndChannel(&triggerSource, &triggerChannel);
    record.Trigger.TriggerState = int32_t(triggerSource);
    record.Trigger.TriggerIndex = triggerChannel;

    // The dialog works on a copy, so the live record keeps its old values until the comparisons
    // below have used them.
    GCollectionRecord edited = record;
    if (!OSDataCollectionDialog(&edited))
    {
        record.Trigger.TriggerState = formerState;
        record.Trigger.TriggerIndex = formerIndex;
        return 0;
    }

    // New handlers would leave a running collection without its workers.
    if (fCollecting)
        StopCollection();

    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // The comparison has to come before the record takes the new values, and while both records
    // still carry trigger fields filled in the same way.
    if (!edited.IsSameAs(record) && document != nullptr)
        document->SetModified(true);
    // The chosen sensor is handed over here. Outside the dialog the record does not hold it: its
    // two fields go back to 0 and -1.
    SetTriggerSensor(uint32_t(edited.Trigger.TriggerState), edited.Trigger.TriggerIndex);
    // Triggering exists only in time-based mode.
    if (edited.UserCollectMode != kCollectModeTimeBased)
        edited.TriggerEnabled = false;
    record.Trigger.TriggerState = 0;
    record.Trigger.TriggerIndex = -1;

    // Old and new values are taken out now, because the record is overwritten further down while
    // the rebuild test and the length message still need the old ones.
    const int32_t oldMode = record.UserCollectMode;
    const int32_t newMode = edited.UserCollectMode;
    const bool oldFlag = record.SelectedEventTime;
    const bool newFlag = edited.SelectedEventTime;
    const int32_t oldUnit = record.TimeUnit;
    const int32_t newUnit = edited.TimeUnit;
    const double oldLength = ConvertSecondsToTimeUnits(record.MaxDuration, oldUnit);
    const double newLength = ConvertSecondsToTimeUnits(edited.MaxDuration, newUnit);
    const bool sameMode = oldMode == newMode;
    const bool unitChanged = oldUnit != newUnit;

    // In the selected-events mode, turning the event time on or off counts as a mode change too,
    // though the mode number is the same.
    const bool modeChange = !sameMode || (newMode == kCollectModeSelectedEvents && oldFlag != newFlag);
    const bool unitChange =
        sameMode && (newMode == kCollectModeTimeBased || newMode == kCollectModeSelectedEvents) && unitChanged;
    // What matters depends on the flag: events with a time depend on the unit, events without one
    // on the header text.
    const bool selectedEventChange =
        sameMode && newMode == kCollectModeSelectedEvents && oldFlag == newFlag &&
        (newFlag ? unitChanged : record.SelectedEventHeader != edited.SelectedEventHeader);
    const bool eventColumnChange =
        sameMode && newMode == kCollectModeEventsWithEntry &&
        (record.GetUsedEWEColumnCount() != edited.GetUsedEWEColumnCount() ||
         HeadersDiffer(record, edited, edited.GetUsedEWEColumnCount()));

    // The old run is dealt with before the record changes and the columns are rebuilt. A mode
    // change asks whether to store it, a bare unit change stores it unasked, and both then clear
    // it. A change of headers alone does neither.
    if (LatestDataSetHasData(false))
    {
        if (modeChange)
        {
            // Answering no skips only the storing; the latest data set is cleared either way.
            if (YesNo(GetStringByKey(L"IDSX_STORE_LATEST_RUN")))
                StoreLatestRun(false);
            ClearLatestDataSet(true);
        }
        else if (unitChange)
        {
            StoreLatestRun(false);
            ClearLatestDataSet(true);
        }
    }

    record = edited;
    // The copied record still has the dialog's source and channel in these fields, so they are
    // reset a second time.
    record.Trigger.TriggerState = 0;
    record.Trigger.TriggerIndex = -1;
    // The remembered IDs belong to the former set-up. With 0 in place FindEventColumn goes by the
    // match tags instead.
    for (uint32_t& id : fEventColumnIDs)
        id = 0;
    record.SetMaxDuration(edited.MaxDuration);
    PostAsyncMessageToID(GetID(), kMsgStartLiveReadouts, kMBLBrainSetupFile, "UserSetUpCollection", __LINE__);

    // A unit change counts here only in time-based mode. For selected events with a time it comes
    // in through selectedEventChange, and for numbered events the unit has no bearing on the
    // columns.
    const bool rebuild = (unitChange && newMode == kCollectModeTimeBased) || selectedEventChange ||
                         eventColumnChange ||
                         (modeChange && !IsTimeKeepingSwitch(oldMode, oldFlag, newMode, newFlag, unitChanged));
    GDataSet* latest = GetLatestDataSetPtr();
    if (rebuild)
        HandlePrimaryColumns(true, false);
    else if (latest != nullptr)
        if (auto* time = dynamic_cast<GColumn*>(FindObjectByID(latest->GetTimeColumnID())))
            time->timePrecisionFromRate = true;

    // Runs for every source even when no column changed. It relies on collection having been
    // stopped above.
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, true);
        if (source != nullptr)
            RenewCollectHandler(source);
    }

    if (newMode == kCollectModeTimeBased)
    {
        // The pointer is fetched again instead of reusing the one taken before the primary columns
        // were handled.
        latest = GetLatestDataSetPtr();
        GCollectionLengthRecord length;
        length.columnID = latest != nullptr ? latest->GetTimeColumnID() : 0;
        length.oldLength = oldLength;
        length.newLength = newLength;
        MessageToAppBrain(kMsgCollectionLength, &length);
    }

    if (brain != nullptr)
        brain->ClearUndoHistory();
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
    return 0;
}

// --- Keeping a value --------------------------------------------------------------------------

void GMBLBrain::UserKeepValue()
{
    if (!fCollecting)
        return;
    if (!fCollectionRecord.IsAveragingData())
    {
        KeepValue();
        return;
    }
    // A second keep during the countdown is ignored, so it neither restarts the seconds nor starts
    // another monitor.
    if (fKeepValueAveraging)
        return;
    // Both flags go back to false so that nothing left from the previous event counts for this
    // one.
    for (GMBLSource* source : GetCollectionSourcePtrs(nullptr))
    {
        source->eweNotified = false;
        source->SetKeepReady(false);
    }
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);

    fKeepValueAveraging = true;
    // Below a second the countdown would never reach its keep.
    const double seconds = GetAverageDataSeconds();
    // Fractions are cut off and the result stays between 1 and 86400, which also keeps the
    // conversion to an integer in range: 10.7 gives 10, 0.4 or a value that is not finite gives 1,
    // 200000 gives 86400.
    fAveragingSecondsLeft = std::isfinite(seconds) && seconds >= 1.0 ? int32_t(std::min(seconds, 86400.0)) : 1;

    fAveragingProgress.reset(new GProgressMonitor(false));
    // The countdown runs on its timer: Stop may end it early.
    fAveragingProgress->LetCommandsRun();
    const cppstring text = GetStringByKey(L"IDSX_AVERAGE_DATA_PROGRESS");
    fAveragingProgress->Title = text;
    fAveragingProgress->Message = text;
    fAveragingProgress->Show();
    fAveragingProgress->Maximum = uint32_t(fAveragingSecondsLeft);
    OSUpdateMaxValue(fAveragingProgress.get());
    fAveragingProgress->SetValue(0);
    OSUpdateMonitor(fAveragingProgress.get());

    // Started last, so the first tick finds the flag, the seconds and the monitor in place.
    fOneSecondTimer.OSStartTimer();
}

// Runs once per timer tick and tests the count as it was before the decrement. Starting from 3,
// the ticks see 3, 2 and 1: the first two move the monitor on, the third keeps the value.
void GMBLBrain::KeepValueCountdownTick()
{
    if (!fKeepValueAveraging)
    {
        fOneSecondTimer.OSStopTimer();
        return;
    }
    const int32_t before = fAveragingSecondsLeft--;
    if (before > 1)
    {
        if (fAveragingProgress != nullptr)
        {
            fAveragingProgress->SetValue(fAveragingProgress->Value + 1);
            OSUpdateMonitor(fAveragingProgress.get());
        }
        return;
    }
    // The timer stops before the keep because KeepValue can open a dialog. The count is already 0,
    // so a tick arriving meanwhile would start a second keep.
    StopKeepValueTimer();
    KeepValue();
    fKeepValueAveraging = false;
}

GColumn* GMBLBrain::FindEventColumn(GDataSet* latest, int32_t index) const
{
    if (latest == nullptr || index < 0 || index >= 3)
        return nullptr;
    // The remembered ID goes first. If it is 0 or its column is gone, the tags decide: index 0
    // matches "EWE1" or "EWE 1". The column found is not remembered, as this method is const.
    if (fEventColumnIDs[index] != 0)
        if (GColumn* column = latest->GetColumn(fEventColumnIDs[index]))
            return column;
    const cppstring number = ConvertLongToString(index + 1);
    for (uint32_t id : latest->GetColumnIDs(true))
        if (GColumn* column = latest->GetColumn(id))
            if (column->matchTag == L"EWE" + number || column->matchTag == L"EWE " + number)
                return column;
    return nullptr;
}

// Finds every column and gets the user's entries before it writes anything, so a missing column or
// a cancelled dialog leaves the data set as it was.
void GMBLBrain::KeepValue()
{
    if (!fCollecting)
        return;
    GCollectionRecord& record = fCollectionRecord;
    const int32_t mode = record.UserCollectMode;
    const std::vector<GMBLSource*> sources = GetCollectionSourcePtrs(nullptr);
    bool hold = mode == kCollectModeEventsWithEntry;
    for (GMBLSource* source : sources)
        if (GMBLCollectHandler* handler = source->GetCollectHandler())
            hold = hold || handler->HasCountingSensor();

    // Sources are held in one of two ways: with typed entries or a counting sensor they go on but
    // their data is discarded, otherwise their processing is switched off. The release below has
    // to undo the same one.
    for (GMBLSource* source : sources)
        if (hold)
            source->discardCollectedData = true;
        else
            source->eweProcessingEnabled = false;
    // The sources take their points again; the next row starts from fresh
    // readings.
    auto release = [&](GMBLSource* source) {
        if (hold)
            source->discardCollectedData = false;
        else
            source->eweProcessingEnabled = true;
    };
    // All shared data is cleared before the first source is released. Each way out that ends the
    // keep early goes through here, or the sources would stay held.
    auto finish = [&] {
        for (GMBLSource* source : sources)
            if (GMBLCollectHandler* handler = source->GetCollectHandler())
                handler->ClearSharedData();
        for (GMBLSource* source : sources)
            release(source);
    };

    GDataSet* latest = GetLatestDataSetPtr();
    const int32_t entryCount = mode == kCollectModeEventsWithEntry ? record.GetUsedEWEColumnCount() : 0;
    GColumn* entryColumns[3] = {nullptr, nullptr, nullptr};
    bool missing = latest == nullptr;
    for (int32_t i = 0; i < entryCount && !missing; ++i)
    {
        entryColumns[i] = FindEventColumn(latest, i);
        missing = entryColumns[i] == nullptr;
    }
    GColumn* eventColumn = nullptr;
    if (!missing && mode == kCollectModeSelectedEvents)
    {
        eventColumn = record.SelectedEventTime ? FindLatestRoleColumn(latest, L"Time", latest->GetTimeColumnID())
                                               : FindLatestRoleColumn(latest, L"RowIndex", latest->GetRowIndexColumnID());
        // Only the time column is required. Without a row number column the keep goes on, row
        // stays -1 and the sensor values are appended.
        missing = record.SelectedEventTime && eventColumn == nullptr;
    }
    if (missing)
    {
        Trace(L"A column of the events collection is missing; nothing was kept.", kMBLBrainSetupFile, "KeepValue", __LINE__);
        MessageBox(GetStringByKey(L"IDSX_KEEP_COLUMN_MISSING"));
        finish();
        return;
    }

    int32_t row = -1;
    std::vector<GColumn*> changed;
    std::vector<AppendedRowsRecord> rows;

    if (entryCount > 0)
    {
        SEventsWithEntry entry;
        entry.isGelAnalysis = false;
        entry.numColumns = uint32_t(entryCount);
        for (int32_t i = 0; i < entryCount; ++i)
        {
            const MBLColumnHeader header = record.GetEWEColumnHeader(i);
            entry.columnNames[i] = EntryLabel(header);
            entry.columnUnits[i] = header.units;
            const GColumn* column = entryColumns[i];
            // A time-of-day column is offered the present time, counted from the column's start
            // time; the others start with the blank text.
            if (IsEventEntryTimeOfDay(column))
                entry.valueTexts[i] = ConvertToTimeOfDayFormat(int32_t(int64_t(OSGetTime()) - column->startTime),
                                                            column->timeOfDayFormat, column->startTime, true);
            else
                entry.valueTexts[i] = GetStringByKey(L"IDSX_BLANK");
        }
        if (!OSEventsWithEntryDialog(&entry))
        {
            finish();
            return;
        }
        for (int32_t i = 0; i < entryCount; ++i)
        {
            GColumn* column = entryColumns[i];
            const uint32_t before = column->GetCellCount();
            // The first entry column sets the row for the whole event. If it has 5 cells, every
            // entry and sensor value goes to row 5, counted from 0, whatever the length of the
            // other columns.
            if (i == 0)
                row = int32_t(before);
            PutEventEntryText(column, uint32_t(row), entry.valueTexts[i]);
            changed.push_back(column);
            rows.push_back(RowsRecord(column, before, 0));
        }
    }

    // Reached only once the entries are accepted, so cancelling does not mark the document as
    // changed.
    if (GDocument* document = GetAppDocument())
        document->SetModified(true);

    if (mode == kCollectModeSelectedEvents && eventColumn != nullptr)
    {
        const uint32_t before = eventColumn->GetCellCount();
        // A timed event takes the column's cached value. A numbered one takes the next number: 1
        // in an empty column, 6 after five cells, which then sits in row 5.
        if (record.SelectedEventTime)
            eventColumn->AppendValue(eventColumn->GetCachedValue());
        else
            eventColumn->AppendValue(before == 0 ? 1.0 : double(before) + 1.0);
        row = int32_t(eventColumn->GetCellCount()) - 1;
        changed.push_back(eventColumn);
        rows.push_back(RowsRecord(eventColumn, before, 1));
    }

    // Only a sensor's first column gets a value. A sensor without a usable column is asserted and
    // passed over, and the rest are still kept.
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsInput, 0))
    {
        GColumn* column = sensor->columns.empty() ? nullptr : latest->GetColumn(sensor->columns.front().columnID);
        if (!OSAssert(column != nullptr, kMBLBrainSetupFile, "KeepValue", __LINE__))
            continue;
        const uint32_t before = column->GetCellCount();
        PutValue(column, row, column->GetCachedValue());
        changed.push_back(column);
        rows.push_back(RowsRecord(column, before, 1));
    }

    // Listeners are told only after all values are in, so none of them sees half a row. The two
    // vectors are filled in pairs, which makes rows[i] the record of changed[i].
    uint32_t longest = 1;
    for (size_t i = 0; i < changed.size(); ++i)
    {
        changed[i]->Broadcast(kMsgRowsAppended, &rows[i]);
        longest = std::max(longest, changed[i]->GetCellCount());
    }
    if (!changed.empty())
    {
        int32_t grown[2] = {int32_t(latest->GetID()), int32_t(longest)};
        MessageToAppBrain(kMsgLatestDataSetGrew, grown);
    }

    const bool pause = std::any_of(sources.begin(), sources.end(),
                                   [](GMBLSource* source) { return source->IsCountingInEventMode(); });
    if (!pause)
    {
        finish();
        return;
    }
    if (!PauseAfterCollect())
    {
        StopCollection();
        for (GMBLSource* source : sources)
            source->eweProcessingEnabled = true;
        return;
    }
    // Each counting run is ended and begun anew so that the next event does not go on from the old
    // one. The release comes last, after the restart.
    for (GMBLSource* source : sources)
    {
        source->MBLStopCollection();
        if (GMBLCollectHandler* handler = source->GetCollectHandler())
            handler->ClearSharedData();
        source->MBLPrepareForStart();
        source->MBLStartCollection();
        release(source);
    }
}

bool GMBLBrain::PauseAfterCollect()
{
    const int answer =
        CustomMessageBox(GetStringByKey(L"IDSX_COLLECTION_PAUSED"), GetStringByKey(L"IDSX_PAUSE_AFTER_COLLECT"),
                         {GetStringByKey(L"IDSX_CONTINUE"), GetStringByKey(L"IDSX_STOP_COLLECTION")});
    // The answer is the button's position: 0 continues, 1 stops. Any other answer also continues.
    return answer != 1;
}
