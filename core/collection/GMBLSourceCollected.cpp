// The main thread's side of a run: the collected points taken from the
// handler's shared lists into the columns of the latest run.
#include "core/collection/GMBLSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"

namespace
{
// Two times no further apart than this count as the same time, so they share a row. It also
// decides whether a point falls on the end of the run.
constexpr double kTimeTolerance = 1e-7;
// How the three waits are used: a caller that doesn't get the lock gives up its pass and leaves
// the lists as they were, so the points can be taken by a later call.
constexpr int32_t kTakePointsLockMs = 5;
constexpr int32_t kNewPointsLockMs = 25;
constexpr int32_t kEventsLockMs = 50;
const char* const kMBLSourceCollectedFile = "GMBLSourceCollected.cpp";

int32_t ContinuousRowThreshold()
{
    // Read on the first call and kept from then on, so a later change of the key has no effect on
    // a running program. The two functions below work the same way.
    static const int32_t threshold = int32_t(GetNumberByKey(L"IDSX_CONTINUOUS_NUM_POINT_THRESHOLD", 10000.0));
    return threshold;
}

double TableScrollingPeriod()
{
    static const double period = GetNumberByKey(L"IDSX_FASTEST_TABLE_SCROLLING_PERIOD", 0.1);
    return period;
}

int32_t EventsOversample()
{
    static const int32_t count = int32_t(GetNumberByKey(L"IDSX_EVENTS_OVERSAMPLE", 101.0));
    return count;
}

bool IsEventsMode(int32_t mode) { return mode == kCollectModeEventsWithEntry || mode == kCollectModeSelectedEvents; }

// The mean of the finite values; NaN when there is none.
double FiniteMean(const std::vector<double>& values)
{
    // Readings that are not finite count neither in the sum nor in the divisor: 1, NaN, 3 gives 2,
    // not 4/3.
    double sum = 0.0;
    size_t count = 0;
    for (double v : values)
        if (std::isfinite(v))
        {
            sum += v;
            ++count;
        }
    return count == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / double(count);
}

// A column of another source that the tick keeps row-aligned.
struct OtherSourceColumn
{
    GColumn* column;
    // The length when the tick began, raised by hand with each gap inserted. It must stay in step
    // with the column, since the last changed row is worked out from it.
    uint32_t rows;
    // Grows to cover every gap of the tick, so a column that got several is announced once. A
    // firstRow of -1 means no gap yet.
    AppendedRowsRecord record;
    bool changed;
};

bool IsOtherSourceColumn(const GColumn* column, uint32_t sourceID)
{
    // Time, row index and wavelength columns are left out, and so is a column with EWE anywhere in
    // its tag. What remains are sensor columns whose data source is not the one asking.
    const cppstring& tag = column->matchTag;
    return column->sensorInputColumn && tag != L"Time" && tag.find(L"EWE") == cppstring::npos &&
           tag != L"RowIndex" && tag != L"Wavelength" && column->GetDataSourceID() != sourceID;
}

// Some column of the list other than the skipped one holds a valid finite
// number in the row.
bool RowHasData(const std::vector<GColumn*>& columns, const GColumn* skipped, uint32_t row)
{
    // With a null skipped column all of them are tested. The row may lie past the end of a shorter
    // column, because callers count rows by the time column or the longest one.
    for (const GColumn* column : columns)
        if (column != skipped && column->IsValidFiniteNumber(row))
            return true;
    return false;
}
}

int32_t GMBLSource::MBLStartCollection()
{
    // Reset before the handler starts; while the flag is set, MBLProcessCollectedData empties the
    // shared lists instead of storing them.
    discardCollectedData = false;
    if (!OSAssert(GetCollectHandler() != nullptr, "GMBLSource", "MBLStartCollection", __LINE__))
        return -1;
    GetCollectHandler()->StartCollection();
    return 0;
}

void GMBLSource::MBLStopCollection()
{
    // Points still in the shared lists when the run stops are stored by the next
    // MBLProcessCollectedData, which would throw them away if the flag stayed set.
    discardCollectedData = false;
    if (GMBLCollectHandler* handler = GetCollectHandler())
        handler->StopCollection();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr && IsEventsMode(coordinator->GetCollectionRecord().UserCollectMode))
        MessageToAppBrain(kMsgEventsCollectionStopped, nullptr);
}

void GMBLSource::MBLProcessCollectedData()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (handler == nullptr || coordinator == nullptr)
        return;
    // Comes before the data set is looked up, so discarding works even when there is no latest
    // run.
    if (discardCollectedData)
    {
        handler->ClearSharedData();
        return;
    }
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (!OSAssert(latest != nullptr, kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__))
        return;
    const GCollectionRecord& settings = coordinator->GetCollectionRecord();
    const int32_t mode = settings.UserCollectMode;
    // In the events modes points don't become rows here. They are reduced to one live value per
    // column, and the rest of this method is skipped.
    if (IsEventsMode(mode))
    {
        MBLProcessEWEData();
        return;
    }

    std::vector<SharedDataElement> records;
    {
        // The inner block holds the lock just for the copy. Copying and emptying happen under the
        // same lock, so a point added by the handler can't fall between the two and be lost.
        StLockSharedData lock(handler, kTakePointsLockMs);
        if (!lock.locked)
            return;
        std::vector<SharedDataElement>& shared = handler->SharedData();
        if (shared.empty())
            return;
        records = shared;
        // Only the points go. The elements stay in the list, so their order, column IDs and latest
        // values are there for the next batch.
        for (SharedDataElement& element : shared)
            element.Values.clear();
    }

    std::vector<GColumn*> columns(records.size(), nullptr);
    for (size_t r = 0; r < records.size(); ++r)
    {
        // columns[r] belongs to records[r] by index throughout the method. All are resolved before
        // the first value is stored, so a missing column can't leave a point half written.
        columns[r] = latest->GetColumn(uint32_t(records[r].ColumnID));
        if (!OSAssert(columns[r] != nullptr, kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__))
            return;
    }

    // Waiting for the trigger: the latest values are shown, nothing is stored.
    if (records[0].Values.empty())
    {
        if (!settings.TriggerEnabled)
            return;
        for (size_t r = 0; r < records.size(); ++r)
        {
            columns[r]->SetCachedValue(records[r].LatestValue);
            LiveValueRecord live{records[r].LatestValue, 0.0, 0, records[r].SensorChannel, records[r].ColumnID};
            columns[r]->Broadcast(kMsgLiveValue, &live);
        }
        MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
        return;
    }

    // The loops below read Values[m] of every record without a bounds check, so all records must
    // hold as many points as the first.
    const size_t pointCount = records[0].Values.size();
    for (const SharedDataElement& record : records)
        if (!OSAssert(record.Values.size() == pointCount, kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__))
            return;

    if (GApplicationBrain* brain = GetAppBrain())
        if (GDocument* document = brain->GetDocument())
            document->SetModified(true);
    // Passed on in every appended-rows record of this tick: 1 normally, 0 when the run was cleared
    // just before.
    uint8_t redraw = 1;
    if (coordinator->mustClearLatestDataSet)
    {
        // Must run before the children are scanned below, since that scan notes the columns'
        // lengths. The pointers in columns are used after it, so clearing has to keep the column
        // objects.
        coordinator->ClearLatestDataSet(true);
        redraw = 0;
    }

    bool timeMode = false;
    std::vector<OtherSourceColumn> others;
    // The run's columns straight from its children: a tick looks up none by ID.
    for (GStdObject* child : latest->GetChildren())
    {
        auto* column = dynamic_cast<GColumn*>(child);
        if (column == nullptr)
            continue;
        if (column->matchTag == L"Time")
            timeMode = true;
        if (IsOtherSourceColumn(column, GetID()))
            others.push_back({column, column->GetCellCount(), {int32_t(column->GetID()), -1, 0, redraw}, false});
    }
    // From here on record 0 is taken to be the time: its row decides where the other values of the
    // same point go.
    if (timeMode && !OSAssert(columns[0]->matchTag == L"Time", kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__))
        return;

    const bool continuous = settings.Continuous && mode == kCollectModeTimeBased;
    const bool timeLimited = mode != kCollectModeDigitalEvents && mode != kCollectModeFullSpectrum && !continuous;
    const bool countsEvents = mode == kCollectModeDigitalEvents && settings.EndDigitalAfterNum;
    // Signed 64-bit, so that zero events gives -1 and not a huge index. With 10 events it is 9: a
    // column of 9 cells takes one more value and ends the run, a column of 10 takes none.
    const int64_t lastEventIndex = int64_t(settings.NumDigitalEvents) - 1;
    const double runEnd = coordinator->GetRunEndTime();

    // The rows each column was given in this batch: the first and the last.
    std::vector<int32_t> firstRows(records.size(), -1);
    std::vector<int32_t> lastRows(records.size(), -1);
    bool runEnded = false;
    // Rows after the time column's last time, while every column is as long
    // as the time column, are appended in runs: no search, no insertion.
    const bool appendsInOrder = timeMode && !countsEvents;
    std::vector<std::vector<double>> appending(appendsInOrder ? records.size() : 0);
    for (std::vector<double>& values : appending)
        values.reserve(pointCount);
    // Points queued in appending but not yet in the columns. While it is above zero, the columns'
    // own lengths lag behind, and lastTime is the time of the last queued point.
    size_t appended = 0;
    bool aligned = false;
    bool hasLastTime = false;
    double lastTime = 0.0;
    uint32_t firstAppendedRow = 0;
    // Writes the queued points and sets the count to zero, which makes the next pass read length,
    // alignment and last time from the columns again. With nothing queued it does nothing.
    const auto appendRun = [&] {
        for (size_t r = 0; r < appending.size() && appended > 0; ++r)
        {
            columns[r]->AppendValuesUnlimited(appending[r].data(), appending[r].size());
            appending[r].clear();
        }
        appended = 0;
    };
    // A run whose rows come out of time order (events fetched after the
    // live rows beside them) stores every row within its length: a row past
    // the end is passed over, not the rows after it.
    for (size_t m = 0; m < pointCount && !(runEnded && countsEvents); ++m)
    {
        if (appendsInOrder)
        {
            if (appended == 0)
            {
                // Read just when nothing is queued, since a queued run keeps these facts current
                // itself. An empty time column is aligned if the others are empty too; one whose
                // last cell holds no valid time is not, and its points take the searching path.
                const uint32_t count = columns[0]->GetCellCount();
                hasLastTime = count > 0;
                aligned = !hasLastTime || columns[0]->GetValue(count - 1, &lastTime, true);
                for (size_t r = 1; r < records.size() && aligned; ++r)
                    aligned = columns[r]->GetCellCount() == count;
                firstAppendedRow = count;
            }
            double time = records[0].Values[m];
            bool ends = false;
            bool inOrder = aligned && std::isfinite(time);
            if (inOrder && timeLimited)
            {
                // A time past the end is left to the searching path, which drops the point and
                // ends the run. One within the tolerance is set to the end exactly: with an end of
                // 10, a time of 10.00000005 is stored as 10.
                if (time > runEnd + kTimeTolerance)
                    inOrder = false;
                else if (std::fabs(time - runEnd) <= kTimeTolerance)
                {
                    time = runEnd;
                    ends = true;
                }
            }
            // The time must be later by more than the tolerance. After 1.0, the times 1.5 and 1.5
            // queue the first and send the second to the search, which finds the row just written.
            if (inOrder && hasLastTime)
                inOrder = time > lastTime && std::fabs(time - lastTime) > kTimeTolerance;
            if (inOrder)
            {
                runEnded = runEnded || ends;
                // The columns have not grown yet, so the row is the length at the start of the run
                // plus the points queued: 100 rows and 3 queued gives row 103.
                const int32_t row = int32_t(firstAppendedRow + appended);
                for (size_t r = 0; r < records.size(); ++r)
                {
                    // The time is taken from the local variable because it may have been moved to
                    // the end of the run.
                    appending[r].push_back(r == 0 ? time : records[r].Values[m]);
                    if (firstRows[r] == -1 || row < firstRows[r])
                        firstRows[r] = row;
                    lastRows[r] = std::max(lastRows[r], row);
                }
                ++appended;
                lastTime = time;
                hasLastTime = true;
                continue;
            }
            // The queue must be written before the search below, or the search would miss those
            // rows and place this point wrongly.
            appendRun();
        }
        // Both are set by record 0 and read by the other records of the same point, so the time
        // has to be handled first.
        uint32_t timeRow = 0;
        bool timeMatched = false;
        for (size_t r = 0; r < records.size(); ++r)
        {
            GColumn* column = columns[r];
            double value = records[r].Values[m];
            if (countsEvents)
            {
                // Checked per column, before its value is stored. The value that fills the last
                // place still goes in, along with those of the other records of the same point;
                // the outer loop then stops.
                const int64_t count = int64_t(column->GetCellCount());
                if (count >= lastEventIndex)
                    runEnded = true;
                if (count > lastEventIndex)
                    break;
            }
            uint32_t row = 0;
            bool stored = true;
            // Without a time column there is nothing to align by, so each value goes to the end of
            // its own column.
            if (!timeMode)
            {
                column->AppendValue(value);
                row = column->GetCellCount() - 1;
            }
            else if (r == 0)
            {
                if (timeLimited)
                {
                    // A point past the end is not stored at all: no sensor
                    // value may stand in a row without a time.
                    if (value > runEnd + kTimeTolerance)
                    {
                        runEnded = true;
                        break;
                    }
                    if (std::fabs(value - runEnd) <= kTimeTolerance)
                    {
                        value = runEnd;
                        runEnded = true;
                    }
                }
                const uint32_t count = column->GetCellCount();
                bool matched = false;
                row = 0;
                // Searches from the end, where new times usually belong, and skips cells without a
                // valid time. In 1, 2, 3 the value 2.5 passes 3, stops at 2 and gets row 2; the
                // value 2 matches row 1; 0.5 passes them all and keeps row 0.
                for (uint32_t i = count; i-- > 0;)
                {
                    double cell = 0.0;
                    if (!column->GetValue(i, &cell, true))
                        continue;
                    if (std::fabs(cell - value) <= kTimeTolerance)
                    {
                        row = i;
                        matched = true;
                    }
                    else if (cell < value)
                        row = i + 1;
                    else
                        continue;
                    break;
                }
                if (!matched)
                {
                    // Cells without a time stay behind the earlier time they follow: with 1, gap,
                    // 3 the value 2 moves from row 1 past the gap to row 2.
                    while (row < count && !column->IsValidFiniteNumber(row))
                        ++row;
                    column->InsertValueAt(row, value);
                }
                // A matched time is already in the column, so neither the cell nor the cached
                // value changes.
                stored = !matched;
                timeRow = row;
                timeMatched = matched;
                // An insertion before the last row: the other sources'
                // columns get a gap there to stay aligned.
                if (!matched && row < count)
                    for (OtherSourceColumn& other : others)
                        if (other.rows > row)
                        {
                            other.column->InsertValueAt(row, std::numeric_limits<double>::quiet_NaN());
                            ++other.rows;
                            other.changed = true;
                            // The gap and every row after it changed.
                            if (other.record.firstRow == -1 || int32_t(row) < other.record.firstRow)
                                other.record.firstRow = int32_t(row);
                            other.record.lastRow = int32_t(other.rows) - 1;
                        }
            }
            else if (timeMatched && timeRow < column->GetCellCount())
            {
                // A row of that time is there: its gap takes the value, a
                // value already there stays when the new one is none.
                row = timeRow;
                stored = std::isfinite(value);
                if (stored)
                    column->SetValueAt(row, value);
            }
            else
            {
                // Reached for a newly inserted time, and also for a matched time when this column
                // is too short to have that row.
                row = timeRow;
                column->InsertValueAt(row, value);
            }
            // The cached value follows the last value stored, so a missing reading at a matched
            // time doesn't replace it.
            if (stored)
                column->SetCachedValue(value);
            // Widens the range for each value handled, in whatever order the rows come: rows 7, 4,
            // 9 give 4 to 9.
            if (firstRows[r] == -1 || int32_t(row) < firstRows[r])
                firstRows[r] = int32_t(row);
            lastRows[r] = std::max(lastRows[r], int32_t(row));
        }
    }
    // Writes the last queued run. It has to come before anything below that reads the columns,
    // because firstRows and lastRows already count these rows.
    appendRun();
    // Times of events between the samples show the decimals they need.
    const int32_t eventPlaces = handler->GetEventTimePlaces();
    if (timeMode && eventPlaces >= 0 && firstRows[0] >= 0 &&
        coordinator->RaiseTimePlacesForEventTimes(columns[0], uint32_t(firstRows[0]), uint32_t(lastRows[0]),
                                                  eventPlaces))
        columns[0]->Broadcast(kMsgCellsChanged, columns[0]);
    // Same order and length as updatedRecords. Columns that got no row in this batch are left out
    // and not announced.
    std::vector<GColumn*> updated;
    std::vector<AppendedRowsRecord> updatedRecords;
    for (size_t r = 0; r < records.size(); ++r)
    {
        if (firstRows[r] == -1)
            continue;
        updated.push_back(columns[r]);
        updatedRecords.push_back({records[r].ColumnID, firstRows[r], lastRows[r], redraw});
    }

    if (runEnded)
    {
        handler->SetStartedFlag(true);
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgRefreshMenus, kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__);
    }

    std::vector<GColumn*> thinned;
    if (settings.Continuous)
        for (GColumn* column : updated)
        {
            // The first updated sensor column beyond the threshold starts the thinning for the
            // whole data set, and the break at the end keeps it to once per tick. At exactly the
            // threshold nothing is thinned.
            if (column->matchTag == L"Time" || int64_t(column->GetCellCount()) <= int64_t(ContinuousRowThreshold()))
                continue;
            GDataWorld* world = GetRequiredAccessToDataWorld();
            const GDataSet* dataSet = world != nullptr ? world->GetParentDataSet(updated[0]->GetID()) : nullptr;
            if (dataSet == nullptr)
                break;
            // Collects sensor columns from the whole data set, not just this source's, since rows
            // are removed from all of them together.
            for (uint32_t id : world->GetDescendantColumnIDs(dataSet->GetID()))
            {
                auto* input = dynamic_cast<GColumn*>(FindObjectByID(id));
                if (!OSAssert(input != nullptr, kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__))
                    continue;
                if (input->sensorInputColumn)
                    thinned.push_back(input);
            }
            ThinContinuousData(updated, thinned);
            // The time column is packed with the sensor columns.
            for (GColumn* time : updated)
                if (time->matchTag == L"Time" && std::find(thinned.begin(), thinned.end(), time) == thinned.end())
                    thinned.insert(thinned.begin(), time);
            break;
        }

    if (!OSAssert(updated.size() == updatedRecords.size(), kMBLSourceCollectedFile, "MBLProcessCollectedData", __LINE__))
        return;
    // Announced only now, when every column has its values, so that a receiver reading a
    // neighbouring column finds the whole batch there.
    for (size_t u = 0; u < updated.size(); ++u)
        updated[u]->Broadcast(kMsgRowsAppended, &updatedRecords[u]);
    for (OtherSourceColumn& other : others)
        if (other.changed)
            other.column->Broadcast(kMsgRowsAppended, &other.record);
    for (GColumn* column : thinned)
    {
        uint32_t id = column->GetID();
        column->Broadcast(kMsgColumnDataProcessed, &id);
    }

    // In time-based mode a sample interval below the scrolling period sends no growth message:
    // with a period of 0.1, an interval of 0.05 is quiet and 0.1 is not. The other modes send it
    // regardless of interval.
    if (!updated.empty() && (settings.DeltaT >= TableScrollingPeriod() || mode != kCollectModeTimeBased))
        if (GColumn* longest = latest->GetLongestColumn(true))
        {
            int32_t grown[2] = {int32_t(latest->GetID()), int32_t(longest->GetCellCount())};
            MessageToAppBrain(kMsgLatestDataSetGrew, grown);
        }
}

void GMBLSource::MBLProcessEWEData()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    GMBLBrain* coordinator = GetMBLBrain(false);
    // HasNewCollectedPoints may take the lock itself and has let it go by the time it returns, so
    // the lock below is not nested in it.
    if (handler == nullptr || coordinator == nullptr || !eweProcessingEnabled || !HasNewCollectedPoints())
        return;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (!OSAssert(latest != nullptr, kMBLSourceCollectedFile, "MBLProcessEWEData", __LINE__))
        return;
    const GCollectionRecord& settings = coordinator->GetCollectionRecord();
    const bool averaging = settings.IsAveragingData();

    std::vector<LiveValueRecord> values;
    {
        // Held while the points are reduced to means. The broadcasts come after the block, so
        // receivers don't run with the shared lists locked.
        StLockSharedData lock(handler, kEventsLockMs);
        if (!lock.locked)
            return;
        for (SharedDataElement& record : handler->SharedData())
        {
            if (record.Values.empty())
                continue;
            double mean = 0.0;
            if (averaging)
            {
                // SpareValues builds up over the passes, so the mean covers more than the newest
                // points. With 1, 2 and then 6 the means are 1.5 and 3; without averaging they
                // would be 1.5 and 6.
                record.SpareValues.insert(record.SpareValues.end(), record.Values.begin(), record.Values.end());
                mean = FiniteMean(record.SpareValues);
            }
            else
            {
                mean = FiniteMean(record.Values);
                record.SpareValues.clear();
            }
            values.push_back({mean, 0.0, 0, record.SensorChannel, record.ColumnID});
            record.Values.clear();
        }
    }
    if (values.empty())
        return;

    const bool rowIndexed = settings.UserCollectMode == kCollectModeSelectedEvents && !settings.SelectedEventTime;
    const uint32_t rowIndexID = rowIndexed ? latest->GetRowIndexColumnID() : 0;
    // An ID of 0 means there is no row index column. Its live value here is a plain 0; the number
    // of the coming row is worked out for the proposal below.
    if (rowIndexID != 0)
        values.push_back({0.0, 0.0, 0, 0, int32_t(rowIndexID)});
    for (LiveValueRecord& live : values)
    {
        GColumn* column = latest->GetColumn(uint32_t(live.columnID));
        if (!OSAssert(column != nullptr, kMBLSourceCollectedFile, "MBLProcessEWEData", __LINE__))
            continue;
        column->SetCachedValue(live.value);
        column->Broadcast(kMsgLiveValue, &live);
    }
    MessageToID(kStdTypeAppBrain, kMsgLiveValuesChanged, nullptr);

    // Pairs of value and column ID. A column without new points in this pass still takes part,
    // with its cached value.
    std::vector<std::pair<double, int32_t>> proposal;
    if (GDataSet* dataSet = coordinator->FindOrCreateLatestDataSet())
        for (uint32_t id : dataSet->GetColumnIDs(true))
        {
            GColumn* column = dataSet->GetColumn(id);
            if (column == nullptr)
                continue;
            // The proposed index is the next row counted from one: a column of 4 cells proposes 5.
            if (rowIndexed && id == rowIndexID)
                proposal.push_back({double(column->GetCellCount()) + 1.0, int32_t(id)});
            else
                proposal.push_back({column->GetCachedValue(), int32_t(id)});
        }
    if (proposal.size() >= 2)
        MessageToAppBrain(kMsgEventValuesProposed, &proposal);

    // Done once, until the flag is reset elsewhere. While the one-second timer runs it is put off,
    // and a later pass with new points tries again.
    if (!eweNotified && !coordinator->GetOneSecondTimer().IsRunning())
    {
        eweNotified = true;
        SetKeepReady(true);
        MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    }
}

void GMBLSource::ThinContinuousData(const std::vector<GColumn*>& updated,
                                    const std::vector<GColumn*>& sensorInputColumns)
{
    // Thinning has two stages: every second data row of the updated columns is blanked, then rows
    // left without data are removed from all sensor columns at once. The time column is kept apart
    // because a time alone doesn't make a row worth keeping.
    GColumn* time = nullptr;
    for (GColumn* column : updated)
        if (column->matchTag == L"Time")
        {
            time = column;
            break;
        }
    // Without a time column the rows are those of the longest updated column.
    uint32_t rows = 0;
    if (time != nullptr)
        rows = time->GetCellCount();
    else
        for (const GColumn* column : updated)
            rows = std::max(rows, column->GetCellCount());

    bool keep = true;
    for (uint32_t row = 0; row < rows; ++row)
    {
        // Rows without data don't take a turn, so the alternation counts data rows only. Of five
        // data rows the first, third and fifth stay.
        if (!RowHasData(updated, time, row))
            continue;
        if (!keep)
            for (GColumn* column : updated)
                if (column != time && row < column->GetCellCount())
                    column->SetValueAt(row, std::numeric_limits<double>::quiet_NaN());
        keep = !keep;
    }
    if (GMBLCollectHandler* handler = GetCollectHandler())
        handler->RequestThinning(keep ? 0 : 1);

    std::vector<GColumn*> packed = sensorInputColumns;
    if (time != nullptr && std::find(packed.begin(), packed.end(), time) == packed.end())
        packed.push_back(time);
    // Settled for all rows before any column is packed, since packing shifts rows and would spoil
    // the test for the columns after it. A row blanked above survives if another sensor column has
    // a value in it.
    std::vector<bool> dataRows(rows, false);
    for (uint32_t row = 0; row < rows; ++row)
        dataRows[row] = RowHasData(packed, time, row);
    for (GColumn* column : packed)
    {
        std::vector<GCell> kept;
        kept.reserve(column->GetCellCount() / 2 + 1);
        const uint32_t count = column->GetCellCount();
        // The same rows are dropped from every column, which keeps them aligned. Cells beyond the
        // counted rows were not tested and are kept.
        for (uint32_t row = 0; row < count; ++row)
            if (row >= rows || dataRows[row])
                kept.push_back(column->GetCell(row));
        column->SetCells(kept);
    }
}

bool GMBLSource::HasNewCollectedPoints()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    if (handler == nullptr)
        return false;
    GMBLBrain* coordinator = GetMBLBrain(false);
    // The lock is skipped just when the source is not collecting, live readouts are off and no
    // trigger is awaited.
    const bool locking = IsCollecting() || handler->AreLiveReadoutsOn() ||
                         (coordinator != nullptr && coordinator->GetWaitingForTriggerFlag());
    auto anyNew = [handler] {
        for (const SharedDataElement& record : handler->SharedData())
            if (!record.Values.empty())
                return true;
        return false;
    };
    if (!locking)
        return anyNew();
    StLockSharedData lock(handler, kNewPointsLockMs);
    // Failing to get the lock reads as no new points. The answer can be out of date once the lock
    // is gone, so MBLProcessEWEData looks at each list again under its own lock.
    return lock.locked && anyNew();
}

uint32_t GMBLSource::GetNumSamplesToCollect()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return 0;
    const GCollectionRecord& settings = coordinator->GetCollectionRecord();
    const double period = GetLegalSamplePeriod(settings);
    if (!OSAssert(period > 0.0, kMBLSourceCollectedFile, "GetNumSamplesToCollect", __LINE__))
        return 0;
    // Rounding comes before cutting off the fraction, because a division can land just below a
    // whole number: 0.3 / 0.1 gives 2.9999999999999996, which would be cut to 2 instead of 3.
    double count = std::trunc(RoundToSignificantFigures(settings.MaxDuration / period, 12));
    // Written as a negation so that NaN ends up as 0 too, not just negative counts.
    if (!(count >= 0.0))
        count = 0.0;
    // One below the largest value, so the extra sample added next can't wrap round to 0.
    const double limit = double(std::numeric_limits<uint32_t>::max() - 1);
    uint32_t samples = uint32_t(std::min(count, limit));
    // The division counts intervals, and a sample at the start adds one: a duration of 10 with a
    // period of 0.1 gives 100 intervals and 101 samples.
    if (settings.SampleAtZero || settings.TriggerEnabled)
        ++samples;
    return samples;
}

int32_t GMBLSource::GetNumOversamples()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return 1;
    const GCollectionRecord& settings = coordinator->GetCollectionRecord();
    // Checked first, so in the events modes the Oversampling setting has no say.
    if (IsEventsMode(settings.UserCollectMode))
        return EventsOversample();
    if (settings.Oversampling)
        return GetNumOversamplesForPeriod(GetSamplePeriodForRecord(settings));
    return 1;
}

// The period is ignored here, so with this version GetNumOversamples gives 1 whether or not
// Oversampling is set.
int32_t GMBLSource::GetNumOversamplesForPeriod(double) { return 1; }

double GMBLSource::GetSlowCollectionThreshold()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // The CO2 threshold applies when the coordinator finds at least one sensor of that family for
    // this source. With no coordinator the general one is used.
    if (coordinator != nullptr &&
        !coordinator->GetSensorFamilyPtrVector(GetStringByKey(L"IDSX_SENSORMAP_FAMILY_CO2"), GetID()).empty())
        return GetNumberByKey(L"IDSX_SLOW_COLLECTION_PERIOD_CO2", 4.0);
    return GetNumberByKey(L"IDSX_SLOW_COLLECTION_PERIOD", 0.5);
}

double GMBLSource::GetSamplePeriodForRecord(const GCollectionRecord& record) { return GetLegalSamplePeriod(record); }
