// The replay of a stored data set as if it were being collected: the
// columns are emptied into private copies and refilled row by row on the
// replay window's 35 ms tick, each batch announced as appended rows (95).
// The sources of derived columns of the data set stay suspended meanwhile
// (192) and recompute once when the replay stops (193).  Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/sources/GDataSource.h"

class GColumn;
class GDataSet;
class GReplayWindow;

// Starts a replay: the data of Configure and of message 175.
struct ReplayRequest
{
    int32_t dataSetID = 0;
    // The window's repeat setting when the request was made.
    uint8_t repeat = 0;
    // Replay seconds per real millisecond.
    double rate = 0.001;
    // The millisecond tick at which replay time starts to run.
    uint32_t startTick = 0;
};

// The speed factors of the replay window's slider (replay seconds per real
// second), strictly increasing, real time at index 90.
constexpr int32_t kReplayRateCount = 181;
constexpr int32_t kReplayRealTimeIndex = 90;
extern const double gReplayRateTable[kReplayRateCount];

// x limited to the table's range; a value that is not a number passes.
double ClampReplayRate(double x);
// The index i with table[i] <= x < table[i + 1]; 181 when there is none.
int32_t GetReplayRateIndex(double x);
// A request for the data set at the speed factor (clamped to the table,
// real time when it is not a number); start tick 0.  From the table's top
// on the rate is 1.0 replay second per millisecond.
ReplayRequest MakeReplayInterval(int32_t dataSetID, double speedFactor, bool repeat);
// Shown, and neither a histogram nor an FFT data set.
bool IsReplayableDataSet(const GDataSet* dataSet);

// The tick interval of a replay, in milliseconds.
constexpr int32_t kReplayTickInterval = 35;

class GReplaySource : public GDataSource
{
public:
    // The application object and its replay window must exist; the window's
    // timer is set to tick this source (not started).
    explicit GReplaySource(GStdObject* parent);
    // A replay still running is stopped, which restores every column.
    ~GReplaySource() override;

    // 55 tick, 132 and 179 every row back at once, 180 (double*) the
    // replay clock := -x; others to the data source base.
    int Message(int message, void* data) override;
    void DebugTrace() override;
    bool IsLiveSource() override;
    // Starts the window's timer; false (nothing started) unless configured.
    bool GenerateData(void* data) override;
    // Stops the timer, restores every column from its copy and resumes the
    // derived sources, then asks the coordinator for live readouts again.
    // Only the first call after Configure does more than stop the timer.
    bool StopGeneratingData() override;
    // data: ReplayRequest*.  Empties the data set's columns into copies;
    // false for no data set, an empty one or one without columns.
    bool Configure(void* data) override;

    // Keeps the replay time reached so far and runs at the new rate (replay
    // seconds per real millisecond) from now on; a rate that is not a
    // positive number is refused.
    void UpdateReplayClock(double newRate);
    // The copy made of the column with the ID; null when none.
    GColumn* GetClonedColumnPtrFromID(uint32_t columnID) const;

    int32_t GetDataSetID() const { return fDataSetID; }
    int32_t GetBaseColumnID() const { return fBaseColumnID; }
    uint32_t GetNextRow() const { return fNextRow; }
    double GetRate() const { return fRate; }
    double GetReplayClock() const { return fReplayClock; }
    uint32_t GetReferenceTick() const { return fReferenceTick; }
    // The window's resume moves it later by the paused span.
    void SetReferenceTick(uint32_t tick) { fReferenceTick = tick; }
    // Replay seconds at the millisecond tick; a tick before the reference
    // tick counts as the reference tick.
    double GetReplayTimeAt(uint32_t tick) const;
    // Configured and not yet stopped.
    bool IsReplaying() const { return fReplaying; }

private:
    struct ColumnCopy
    {
        uint32_t columnID;
        GColumn* copy;
    };

    void DoReplay(bool allRows);
    // The first row whose time is not yet due at replay time t (seconds),
    // searched from the next row on; the cell count when every row is due.
    uint32_t FindFirstRowNotDue(const GColumn* baseCopy, double t) const;
    // Puts back the rows of the time-ordered list from the next one on up
    // to the first not due at replay time t (seconds); all rows with
    // allRows.  True when rows were due, and copiedAny when one arrived.
    bool PutBackRowsInTimeOrder(GDataSet* dataSet, double t, bool allRows, bool* copiedAny);
    // Rows in the order of their times, for a base column whose times do
    // not rise row by row: each row with the time it comes back at.
    void OrderRowsByTime(const GColumn* baseCopy);
    // 95 for the rows put back since the last announcement; 94 for every
    // column when the rows came back out of row order.
    void AnnounceRows(GDataSet* dataSet);
    // 177 to the application object, which deletes this source; with
    // repeat a new start is posted.  Nothing of this object is touched
    // afterwards.
    void EndReplay(GReplayWindow* window, uint32_t now, bool mayRepeat);
    // Every column of the data set gets its cells back (94), then the
    // suspended derived sources resume (193).
    void RestoreColumns();
    void DeleteCopies();
    static GReplayWindow* RequiredWindow(const char* function, int line);

    int32_t fDataSetID = 0;
    int32_t fBaseColumnID = 0;
    uint32_t fNextRow = 0;
    double fRate = 1.0;
    double fReplayClock = 0.0;
    uint32_t fReferenceTick = 0;
    std::vector<ColumnCopy> fCopies;
    // The columns whose derived sources were suspended.
    std::vector<uint32_t> fSuspendedIDs;
    // Rows below this have been announced with 95.
    uint32_t fFirstUnannouncedRow = 0;
    // Empty while the base column's times rise row by row: the rows then
    // come back in row order.  Otherwise (sorted on another column, or
    // descending) the rows with their times, in time order; the next row
    // is then a position in this list.
    std::vector<std::pair<double, uint32_t>> fRowsByTime;
    bool fUnannouncedOutOfOrder = false;
    bool fReplaying = false;
    // StopGeneratingData has run since the last Configure.
    bool fStopped = false;
};
