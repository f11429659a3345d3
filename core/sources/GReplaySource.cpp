/*
 * Replays a data set on a clock derived from millisecond ticks. Configure moves the cells into
 * copies and sets the clock, GenerateData starts the window's timer, and its ticks arrive through
 * Message at DoReplay, which puts back the rows that have come due and has AnnounceRows tell the
 * listeners. Replay time is the clock value at the reference tick plus the milliseconds since then
 * times the rate, so a change to one of the three must take the others into account. After the
 * last row EndReplay reports to the application object, and StopGeneratingData restores the
 * columns in full and resumes the derived sources. Listeners can run code during announcements, so
 * columns are looked up again by ID.
 */
#include "core/sources/GReplaySource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GMessageTimer.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

// The order must stay ascending, since GetReplayRateIndex searches it by halving. The first and
// last entries are the limits of ClampReplayRate, and the entry at kReplayRealTimeIndex must stay
// 1 because Configure falls back on it as real time.
const double gReplayRateTable[kReplayRateCount] = {
    0.001,  0.0012, 0.0013, 0.0014, 0.0015, 0.0016, 0.0018, 0.0019, 0.0021, 0.0023,
    0.0025, 0.0028, 0.003,  0.0033, 0.0035, 0.0038, 0.0042, 0.0045, 0.0049, 0.0053,
    0.0057, 0.0062, 0.0067, 0.0072, 0.0078, 0.0085, 0.0091, 0.0099, 0.0106, 0.0115,
    0.0124, 0.0133, 0.0144, 0.0155, 0.0167, 0.018,  0.0194, 0.0209, 0.0225, 0.0242,
    0.026,  0.028,  0.03,   0.033,  0.035,  0.038,  0.041,  0.044,  0.047,  0.051,
    0.055,  0.059,  0.063,  0.068,  0.073,  0.079,  0.085,  0.091,  0.098,  0.105,
    0.113,  0.122,  0.131,  0.141,  0.152,  0.164,  0.176,  0.189,  0.204,  0.219,
    0.235,  0.253,  0.272,  0.293,  0.315,  0.339,  0.365,  0.392,  0.422,  0.454,
    0.488,  0.525,  0.565,  0.607,  0.653,  0.702,  0.755,  0.812,  0.874,  0.94,
    1,      1.152,  1.175,  1.202,  1.233,  1.268,  1.309,  1.356,  1.411,  1.474,
    1.546,  1.629,  1.725,  1.835,  1.963,  2.11,   2.279,  2.474,  2.698,  2.957,
    3.256,  3.6,    3.996,  4.452,  4.979,  5.585,  6.284,  7.089,  8.017,  9.087,
    10.31,  11.73,  13.37,  15.26,  17.43,  19.94,  22.82,  26.15,  29.98,  34.4,
    39.49,  45.36,  52.12,  59.91,  68.88,  79.23,  91.15,  104.8,  120.7,  138.9,
    159.9,  184.11, 212.01, 244.15, 281.19, 323.87, 373.05, 429.72, 495.03, 570.29,
    657,    756.93, 872.08, 1004.7, 1157.6, 1333.8, 1536.8, 1770.8, 2040.4, 2351.1,
    2709,   3121.6, 3596.9, 4144.7, 4775.9, 5503.2, 6341.3, 7307.1, 8420,   9702.5,
    11180,  12883,  14845,  17106,  19712,  22714,  26174,  30161,  34755,  40049,
    46150};

namespace
{
// Outside the possible results: the highest index returned for a real match is 179, as the last
// entry has no upper neighbour.
constexpr int32_t kNoRateIndex = 181;

// a - b in milliseconds, 0 when a lies before b.
uint32_t TicksSince(uint32_t a, uint32_t b)
{
    // Unsigned subtraction stays right when the tick counter wraps: a = 5 and b = 4294967291 give
    // 10. A difference with the top bit set is read as a lying before b, so real spans must stay
    // below 2^31 ms, about 24 days.
    const uint32_t elapsed = a - b;
    return int32_t(elapsed) < 0 ? 0u : elapsed;
}

// Zero, negative, infinite and NaN rates are all refused; the clock would stand still, run
// backwards or lose its value with them.
bool IsUsableRate(double rate) { return std::isfinite(rate) && rate > 0.0; }
}

double ClampReplayRate(double x)
{
    if (std::isnan(x))
        return x;
    // Infinity becomes 46150, while zero and negative values become 0.001.
    return std::min(std::max(x, gReplayRateTable[0]), gReplayRateTable[kReplayRateCount - 1]);
}

int32_t GetReplayRateIndex(double x)
{
    if (std::isnan(x))
        return kNoRateIndex;
    const double* end = gReplayRateTable + kReplayRateCount;
    // upper_bound gives the first entry greater than x, so the wanted index is one lower. For x =
    // 1.1 it finds index 91 (1.152) and the result is 90; below 0.001 it finds index 0, and from
    // 46150 on the end, and neither has a pair of neighbours.
    const int32_t above = int32_t(std::upper_bound(gReplayRateTable, end, x) - gReplayRateTable);
    // table[above - 1] <= x < table[above]
    if (above < 1 || above > kReplayRateCount - 1)
        return kNoRateIndex;
    return above - 1;
}

ReplayRequest MakeReplayInterval(int32_t dataSetID, double speedFactor, bool repeat)
{
    ReplayRequest request;
    request.dataSetID = dataSetID;
    request.repeat = repeat ? 1 : 0;
    // Clamping would let NaN through, so it is replaced here. The factor is per second and the
    // rate per millisecond: 2.11 becomes 0.00211.
    const double factor = std::isnan(speedFactor) ? 1.0 : ClampReplayRate(speedFactor);
    // The top of the scale replays at one data second per millisecond.
    const double top = gReplayRateTable[kReplayRateCount - 1];
    request.rate = factor >= top ? 1.0 : factor / 1000.0;
    request.startTick = 0;
    return request;
}

bool IsReplayableDataSet(const GDataSet* dataSet)
{
    return dataSet != nullptr && dataSet->IsVisible() && !dataSet->Histogram && !dataSet->FFT;
}

// --- GReplaySource ----------------------------------------------------------------

namespace
{
// The quiet lookup, for paths such as the destructor that may run when the application object or
// its window no longer exists. RequiredWindow is for callers that cannot work without the window.
GReplayWindow* FindReplayWindow()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetReplayWindow() : nullptr;
}
}

// Takes the caller's function name and line so that a failed assertion points to the caller.
GReplayWindow* GReplaySource::RequiredWindow(const char* function, int line)
{
    OSAssert(GetAppBrain() != nullptr, "GReplaySource", function, line);
    GReplayWindow* window = FindReplayWindow();
    OSAssert(window != nullptr, "GReplaySource", function, line);
    return window;
}

GReplaySource::GReplaySource(GStdObject* parent) : GDataSource(kStdTypeSourceReplay, parent)
{
    GReplayWindow* window = RequiredWindow("GReplaySource", __LINE__);
    // Only the target and interval are set here; ticks begin with GenerateData, after Configure
    // has filled the copies.
    window->GetReplayTimer()->SetTimer(kReplayTickInterval, this, kDefaultTimerMessage, nullptr);
    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
}

GReplaySource::~GReplaySource()
{
    // Must come before DeleteCopies: the restore reads the cells from the copies, which hold the
    // only full set of data during a replay.
    StopGeneratingData();
    DeleteCopies();
    // The window's timer must not keep pointing here.
    if (GReplayWindow* window = FindReplayWindow())
        if (window->GetReplayTimer()->GetTarget() == this)
            window->GetReplayTimer()->SetTimer(kReplayTickInterval, nullptr, kDefaultTimerMessage, nullptr);
}

void GReplaySource::DeleteCopies()
{
    for (ColumnCopy& entry : fCopies)
        delete entry.copy;
    fCopies.clear();
}

bool GReplaySource::IsLiveSource() { return true; }

// The pointer still belongs to fCopies and is valid only until DeleteCopies, which Configure and
// the destructor call.
GColumn* GReplaySource::GetClonedColumnPtrFromID(uint32_t columnID) const
{
    for (const ColumnCopy& entry : fCopies)
        if (entry.columnID == columnID)
            return entry.copy;
    return nullptr;
}

double GReplaySource::GetReplayTimeAt(uint32_t tick) const
{
    // With clock 12, reference tick 1000 and rate 0.002, tick 1500 gives 12 + 500 * 0.002 = 13
    // seconds. A pause is not considered here.
    return fReplayClock + double(TicksSince(tick, fReferenceTick)) * fRate;
}

bool GReplaySource::Configure(void* data)
{
    OSAssert(data != nullptr, "GReplaySource", "Configure", __LINE__);
    const ReplayRequest* request = static_cast<const ReplayRequest*>(data);
    // A replay under way gives its data back before the copies go.
    if (fReplaying)
    {
        // The restore uses the old fDataSetID and the old copies, so it has to precede both the
        // deletion and the new ID below.
        RestoreColumns();
        fReplaying = false;
    }
    DeleteCopies();
    GReplayWindow* window = RequiredWindow("Configure", __LINE__);
    window->GetReplayTimer()->OSStopTimer();

    fDataSetID = request->dataSetID;
    GDataSet* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(uint32_t(fDataSetID)));
    if (dataSet == nullptr || dataSet->IsEmpty())
        return false;
    // A data set of function models only has nothing to replay.
    GColumn* base = dataSet->GetColumn(dataSet->GetBaseColumnID());
    if (base == nullptr)
        return false;

    fBaseColumnID = int32_t(base->GetID());
    fNextRow = 0;
    fFirstUnannouncedRow = 0;
    fRowsByTime.clear();
    fUnannouncedOutOfOrder = false;
    // The fallback is 1 / 1000, one replay second per real second.
    fRate = IsUsableRate(request->rate) ? request->rate : gReplayRateTable[kReplayRealTimeIndex] / 1000.0;
    fReplayClock = 0.0;

    // A run whose time starts late (or well before 0) is not waited for.
    // The run starts at its earliest time, wherever a sort has put it.
    const std::vector<double> times = base->GetValidValues();
    if (!times.empty())
    {
        const double earliest = *std::min_element(times.begin(), times.end());
        const double start = ConvertTimeUnitsToSeconds(earliest, GetTimeUnitFromAbbreviation(base->GetUnits()));
        // A run starting at 12 s sets the clock to 12 and shows data at once; one starting at 0.8
        // s keeps the clock at 0, and its first rows after row 0 come at their own times.
        if (start > 1.0 || start < -0.4)
            fReplayClock = start;
    }

    // Derived columns are replayed from their copies, not recomputed.
    fSuspendedIDs = dataSet->GetColumnIDs(true);
    std::vector<uint32_t> suspended = fSuspendedIDs;
    // Sent before any column is emptied, so that the derived sources do not recompute from columns
    // without cells. The receiver gets a list of its own, and fSuspendedIDs is kept for the
    // resume.
    MessageToAppBrain(kMsgSuspendDerivedSources, &suspended);

    for (uint32_t id : fSuspendedIDs)
    {
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            continue;
        GColumn* copy = new GColumn(this);
        copy->SetCells(column->GetCells());
        copy->SetName(column->GetName(), false);
        copy->SetShortName(column->GetShortName());
        // The units matter beyond display: DoReplay converts the replay time into the time unit of
        // the base column's copy.
        copy->SetUnits(column->GetUnits());
        fCopies.push_back(ColumnCopy{id, copy});
        // Only after the copy holds the cells. From here until the restore the column contains
        // just the rows replayed so far.
        column->DeleteCells(0, kColumnEnd);
    }

    // Works on the copy because the base column itself is empty by now.
    if (const GColumn* baseCopy = GetClonedColumnPtrFromID(uint32_t(fBaseColumnID)))
        OrderRowsByTime(baseCopy);
    fReferenceTick = request->startTick;
    // Set last: DoReplay returns at once while this is false, so no row is put back from a
    // half-built set of copies.
    fReplaying = true;
    fStopped = false;
    return true;
}

bool GReplaySource::GenerateData(void*)
{
    GReplayWindow* window = RequiredWindow("GenerateData", __LINE__);
    if (!fReplaying)
        return false;
    window->GetReplayTimer()->OSStartTimer();
    return true;
}

bool GReplaySource::StopGeneratingData()
{
    if (GReplayWindow* window = FindReplayWindow())
        if (window->GetReplayTimer()->GetTarget() == this)
            window->GetReplayTimer()->OSStopTimer();
    if (fStopped)
        return true;
    // Set before the restore, whose broadcasts can reach other code: a nested call then returns
    // above instead of restoring twice.
    fStopped = true;
    if (fReplaying)
    {
        // Cleared first, so that a tick or save message arriving during the restore finds nothing
        // to do in DoReplay.
        fReplaying = false;
        RestoreColumns();
    }
    MessageToID(kStdTypeMBLBrain, kMsgStartLiveReadouts, nullptr);
    return true;
}

void GReplaySource::RestoreColumns()
{
    if (GDataSet* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(uint32_t(fDataSetID))))
        for (uint32_t id : dataSet->GetColumnIDs(true))
        {
            // Only columns still in the data set and having a copy are restored; one added during
            // the replay is left alone.
            GColumn* column = dataSet->GetColumn(id);
            const GColumn* copy = GetClonedColumnPtrFromID(id);
            if (column == nullptr || copy == nullptr)
                continue;
            // Replaces all cells, not just the outstanding rows, so the result does not depend on
            // how far the replay got.
            column->SetCells(copy->GetCells());
            column->Broadcast(kMsgCellsChanged, column);
        }
    // Every source that was suspended hears of the end, even when its data
    // set has gone.
    std::vector<uint32_t> resumed;
    // Emptied before the message goes out, so each suspended list is resumed once, even if this
    // method runs again.
    resumed.swap(fSuspendedIDs);
    if (!resumed.empty())
        MessageToAppBrain(kMsgResumeDerivedSources, &resumed);
}

// Books the time run at the old rate before switching, so replay time does not jump. With clock
// 10, reference tick 1000 and rate 0.001, a change at tick 3000 sets the clock to 12 and the
// reference tick to 3000, and the new rate counts from there.
void GReplaySource::UpdateReplayClock(double newRate)
{
    if (!IsUsableRate(newRate))
        return;
    uint32_t at = OSGetMilliseconds();
    // While paused the clock stands at the pause start; the resume moves the
    // reference tick on from there.
    if (GReplayWindow* window = FindReplayWindow())
        if (window->IsPaused())
            at = TicksSince(window->GetPauseStart(), fReferenceTick) > 0 ? window->GetPauseStart() : fReferenceTick;
    if (at != fReferenceTick)
        fReplayClock += double(TicksSince(at, fReferenceTick)) * fRate;
    fRate = newRate;
    fReferenceTick = at;
}

int GReplaySource::Message(int message, void* data)
{
    switch (message)
    {
    case kDefaultTimerMessage:
        // DoReplay can end the replay, after which this object may be deleted, so nothing of it
        // may be touched between the call and the return.
        DoReplay(false);
        return 0;
    case kMsgDocumentAboutToSave:
    case kMsgReplayAllRows:
        // A save during a replay first puts the outstanding rows back; otherwise the document
        // would be written with partly filled columns.
        DoReplay(true);
        return 0;
    case kMsgSetReplayOffset:
    {
        OSAssert(data != nullptr, "GReplaySource", "Message", __LINE__);
        const double x = *static_cast<const double*>(data);
        if (std::isfinite(x))
            fReplayClock = -x;
        return 0;
    }
    default:
        return GDataSource::Message(message, data);
    }
}

void GReplaySource::DebugTrace()
{
    GDataSource::DebugTrace();
    Trace(L"Replay source\n   Data set ID: " + ConvertLongToString(fDataSetID));
}

void GReplaySource::OrderRowsByTime(const GColumn* baseCopy)
{
    // fRowsByTime must be empty on entry, as Configure leaves it: it stays so when the times never
    // fall, which makes DoReplay use plain row order. Equal times count as rising, and rows
    // without a time are skipped in the check.
    const uint32_t count = baseCopy->GetCellCount();
    bool rising = true;
    bool anyTime = false;
    double previous = 0.0;
    for (uint32_t row = 0; row < count && rising; ++row)
        if (baseCopy->IsValidFiniteNumber(row))
        {
            const double value = baseCopy->GetCell(row).value;
            rising = !anyTime || value >= previous;
            previous = value;
            anyTime = true;
        }
    if (rising)
        return;
    // A row without a time comes back with the row before it; before the
    // first time, with the first tick.
    fRowsByTime.reserve(count);
    // Minus infinity sorts ahead of every real time, which brings leading rows without a time back
    // first.
    double time = -std::numeric_limits<double>::infinity();
    for (uint32_t row = 0; row < count; ++row)
    {
        if (baseCopy->IsValidFiniteNumber(row))
            time = baseCopy->GetCell(row).value;
        fRowsByTime.emplace_back(time, row);
    }
    // The sort must be stable to keep a row without a time behind the row it follows. Times 3, 1,
    // none, 2 become the pairs (3, 0), (1, 1), (1, 2), (2, 3) and come back as rows 1, 2, 3, 0.
    std::stable_sort(fRowsByTime.begin(), fRowsByTime.end(),
                     [](const std::pair<double, uint32_t>& a, const std::pair<double, uint32_t>& b) {
                         return a.first < b.first;
                     });
}

bool GReplaySource::PutBackRowsInTimeOrder(GDataSet* dataSet, double t, bool allRows, bool* copiedAny)
{
    *copiedAny = false;
    const uint32_t count = uint32_t(fRowsByTime.size());
    uint32_t due = count;
    // Counts the entries with a time below t; a time equal to t waits for a later tick. Here t is
    // in the base column's unit, as the caller has converted it. For the times 1, 1, 2, 3 and t =
    // 2, due is 2 and last is 1.
    if (!allRows)
        due = uint32_t(std::lower_bound(fRowsByTime.begin(), fRowsByTime.end(), t,
                                        [](const std::pair<double, uint32_t>& entry, double time) {
                                            return entry.first < time;
                                        }) -
                       fRowsByTime.begin());
    // The earliest row comes back on the first tick whatever its time.
    const uint32_t last = due == 0 ? 0 : due - 1;
    // Nothing new is due, or the list is used up. This also keeps the first-tick exception from
    // returning the earliest row twice.
    if (last < fNextRow || fNextRow >= count)
        return false;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        GColumn* column = dataSet->GetColumn(id);
        const GColumn* copy = GetClonedColumnPtrFromID(id);
        if (column == nullptr || copy == nullptr)
            continue;
        for (uint32_t i = fNextRow; i <= last; ++i)
        {
            const uint32_t row = fRowsByTime[i].second;
            // Columns may be shorter than the base column, whose rows the list numbers.
            if (row < copy->GetCellCount())
            {
                column->SetCellAt(row, copy->GetCell(row));
                *copiedAny = true;
            }
        }
    }
    fNextRow = last + 1;
    // Stays set across ticks until AnnounceRows has reported the rows, since the page may be
    // unable to draw now.
    fUnannouncedOutOfOrder = fUnannouncedOutOfOrder || *copiedAny;
    return true;
}

uint32_t GReplaySource::FindFirstRowNotDue(const GColumn* baseCopy, double t) const
{
    const uint32_t count = baseCopy->GetCellCount();
    uint32_t row = std::min(fNextRow, count);
    // Rows without a time come back with the rows before them.
    while (row < count && !(baseCopy->IsValidFiniteNumber(row) && baseCopy->GetCell(row).value >= t))
        ++row;
    return row;
}

void GReplaySource::DoReplay(bool allRows)
{
    GReplayWindow* window = RequiredWindow("DoReplay", __LINE__);
    const uint32_t now = OSGetMilliseconds();
    const uint32_t elapsed = TicksSince(now, fReferenceTick);
    // A call for all rows goes ahead even while paused or within the same millisecond; a plain
    // tick has nothing to do then.
    if (!allRows && (window->IsPaused() || elapsed == 0))
        return;
    if (!fReplaying)
        return;
    double replayTime = fReplayClock + double(elapsed) * fRate;

    GDataSet* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(uint32_t(fDataSetID)));
    const GColumn* baseCopy = GetClonedColumnPtrFromID(uint32_t(fBaseColumnID));
    OSAssert(baseCopy != nullptr, "GReplaySource", "DoReplay", __LINE__);
    // Without its data set or its time column the replay has nothing to go by.
    if (dataSet == nullptr || dataSet->GetColumn(uint32_t(fBaseColumnID)) == nullptr)
    {
        // No repeat here, because a restart would look for the same missing data.
        EndReplay(window, now, false);
        return;
    }

    const uint32_t baseCount = baseCopy->GetCellCount();
    if (!fRowsByTime.empty())
    {
        bool copiedAny = false;
        const bool ran = PutBackRowsInTimeOrder(
            dataSet, ConvertSecondsToTimeUnits(replayTime, baseCopy->GetTimeUnit()), allRows, &copiedAny);
        // Leaves the rows in place and postpones the announcement together with the test for the
        // end, so the replay does not finish with rows unreported.
        if (!OSCanUpdateUI())
            return;
        AnnounceRows(dataSet);
        MessageToAppBrain(kMsgReplayTime, &replayTime);
        // Ends when the list is used up, or when rows were due but no column had a cell for them.
        if ((ran && !copiedAny) || fNextRow >= uint32_t(fRowsByTime.size()))
            EndReplay(window, now, true);
        return;
    }
    uint32_t due = baseCount;
    if (!allRows)
        due = FindFirstRowNotDue(baseCopy, ConvertSecondsToTimeUnits(replayTime, baseCopy->GetTimeUnit()));
    // Row 0 comes back on the first tick whatever its time.
    const uint32_t last = due == 0 ? 0 : due - 1;

    bool ran = false;
    bool copiedNothing = true;
    // False when no further row has come due: after row 0 is back, a due count of 0 or 1 gives
    // last = 0, which is below fNextRow = 1.
    if (last >= fNextRow)
    {
        ran = true;
        const uint32_t end = last + 1;
        for (uint32_t id : dataSet->GetColumnIDs(true))
        {
            GColumn* column = dataSet->GetColumn(id);
            const GColumn* copy = GetClonedColumnPtrFromID(id);
            if (column == nullptr || copy == nullptr)
                continue;
            // A column shorter than the base column simply stops early. Cells beyond the base
            // column's end are not reached here and come back with RestoreColumns.
            const uint32_t stop = std::min(end, copy->GetCellCount());
            for (uint32_t row = fNextRow; row < stop; ++row)
                column->SetCellAt(row, copy->GetCell(row));
            if (stop > fNextRow)
                copiedNothing = false;
        }
        fNextRow = end;
    }

    // Rows put back while the page cannot draw are announced on a later tick.
    if (!OSCanUpdateUI())
        return;
    AnnounceRows(dataSet);
    MessageToAppBrain(kMsgReplayTime, &replayTime);
    // fNextRow may have reached the end on an earlier tick that could not draw; the replay then
    // ends here without putting back more rows.
    if ((ran && copiedNothing) || fNextRow >= baseCount)
        EndReplay(window, now, true);
}

void GReplaySource::AnnounceRows(GDataSet* dataSet)
{
    if (!fRowsByTime.empty())
    {
        // Rows that return out of row order cannot be described as one appended range, so the
        // listeners are told that the cells changed. The flag is cleared before the broadcasts,
        // which may lead back here.
        if (!fUnannouncedOutOfOrder)
            return;
        fUnannouncedOutOfOrder = false;
        for (uint32_t id : dataSet->GetColumnIDs(true))
            if (GetClonedColumnPtrFromID(id) != nullptr)
                if (GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
                    column->Broadcast(kMsgCellsChanged, column);
        return;
    }
    const uint32_t first = fFirstUnannouncedRow;
    // Moved on before the broadcasts, so that a nested call does not announce the same rows again.
    fFirstUnannouncedRow = fNextRow;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        const GColumn* copy = GetClonedColumnPtrFromID(id);
        if (copy == nullptr)
            continue;
        // The record's lastRow is inclusive. With first = 10, fNextRow = 15 and a copy of 12
        // cells, rows 10 to 11 are announced; a copy of 10 cells has nothing new and is passed
        // over.
        const uint32_t end = std::min(fNextRow, copy->GetCellCount());
        // A listener may have removed the column meanwhile.
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (end <= first || column == nullptr)
            continue;
        AppendedRowsRecord record;
        record.columnID = int32_t(id);
        record.firstRow = int32_t(first);
        record.lastRow = int32_t(end - 1);
        record.appendedOnly = 1;
        column->Broadcast(kMsgRowsAppended, &record);
    }
}

void GReplaySource::EndReplay(GReplayWindow* window, uint32_t now, bool mayRepeat)
{
    // No more ticks; the window stops the run on 177 and deletes this source.
    window->GetReplayTimer()->OSStopTimer();
    // Everything the restart needs is gathered in locals before the end message, since members may
    // be gone after it. The speed and repeat setting are the window's current ones, not those of
    // the original request.
    const bool restart = mayRepeat && window->GetRepeat();
    ReplayRequest next = MakeReplayInterval(window->GetReplayDataSetID(), window->GetSpeed(), window->GetRepeat());
    // The new run counts from the tick at which this one ended.
    next.startTick = now;
    MessageToAppBrain(kMsgReplayEnded, nullptr);
    // This object may be gone from here on.
    if (!restart)
        return;
    GMessenger record;
    record.TargetID = kStdTypeAppBrain;
    record.Message = kMsgReplayStarting;
    // Allocated on the heap because the posted message is handled after this function has
    // returned; OwnsData passes the request on with the record.
    record.Data = new ReplayRequest(next);
    record.OwnsData = true;
    record.PostAsyncMessage("GReplaySource", "DoReplay", __LINE__);
}
