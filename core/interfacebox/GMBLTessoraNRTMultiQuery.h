// Fetches a whole stored run from the interface box, column by column, into
// the caller's list of columns, in text or binary replies.  One column is
// asked for at a time; the next once the last one arrived whole, or once
// the box, known to hold the complete run, sent nothing more of it for
// kColumnGapMs: a column left out or cut short is kept as it came, its
// missing points NaN.  Used by one collect handler at a time.
#pragma once

#include <cstdint>
#include <vector>

class GMBLInputStream;
class GMBLSource;
class GMBLTessoraNRTQuery;

class GMBLTessoraNRTMultiQuery
{
public:
    static constexpr uint32_t kRepeatRequestMs = 100;
    // Silence after which a column of a complete run is taken as it came.
    static constexpr uint32_t kColumnGapMs = 500;

    // Binary: a stored-data binary stream with one converter per sensor the
    // coordinator holds, then the time converter.  Text: a text stream.
    GMBLTessoraNRTMultiQuery(GMBLSource* source, bool binary);
    virtual ~GMBLTessoraNRTMultiQuery();
    GMBLTessoraNRTMultiQuery(const GMBLTessoraNRTMultiQuery&) = delete;
    GMBLTessoraNRTMultiQuery& operator=(const GMBLTessoraNRTMultiQuery&) = delete;

    // Resizes the list to count columns, restarts at column 0 and asks for
    // the first one.  With lastColumnFirst the run as received [c0, ...,
    // cn-1] is stored as [cn-1, c0, ..., cn-2].  Refused (a trace line,
    // false, nothing changed or sent) for a count below 1, negative points,
    // no list, or a column whose reply cannot fit the stream's buffer.
    // With completeAtMs (the program's clock) the box's run is complete by
    // then: the first column is asked for only from then on, once, so that
    // each "g\r" is answered by the box's next column; without it the first
    // request is repeated until a byte comes (a run still going ignores it).
    // With lengthFromFirstColumn (a run the box ended early) the points of
    // the first column that came set the length of every column.
    bool SetupColumns(bool lastColumnFirst, uint32_t count, int32_t points, std::vector<std::vector<double>>* columns,
                      int64_t completeAtMs = -1, bool lengthFromFirstColumn = false);
    // Asks for the column at columns done.
    void RequestNextColumn();
    // Takes in a complete reply, if any; whether every column has arrived.
    // False while no run is set up.  The box answers "g\r" only once its
    // run is complete: without a completion time, while no byte of the
    // first column has come, the request is repeated every
    // kRepeatRequestMs.
    bool DataReady();
    // Polls DataReady until it is true or the seconds have passed.
    bool WaitForData(double seconds);
    // One DataReady; whether any column has arrived.
    bool HasReceivedAnyColumn();

    // Whether count columns of that many points fit the stream's buffer
    // (a trace line when not).
    bool CanHoldColumns(uint32_t count, int32_t points) const;

    // The points that came of each column position (the rest NaN); -1 for
    // a column not done yet.
    const std::vector<int32_t>& GetPointsReceived() const { return fReceived; }

    // The box has been asked for a column of its complete run.
    bool IsFetchUnderWay() const { return fColumnsDone > 0 || (fRequested && fBoxComplete); }
    int32_t GetPointsPerColumn() const { return fPointsPerColumn; }
    uint32_t GetColumnCount() const { return fColumnCount; }
    int32_t GetColumnsDone() const { return fColumnsDone; }
    bool IsBinary() const { return fBinary; }
    GMBLInputStream* GetStream() const { return fStream; }

private:
    // The position the column done next goes to.
    uint32_t TargetPosition() const;
    // The column at its position with the points that came; the next asked for.
    void ColumnDone(int32_t received);

    bool fLastColumnFirst = false;
    uint32_t fColumnCount = 0;
    int32_t fPointsPerColumn = 0;
    int32_t fColumnsDone = 0;
    std::vector<std::vector<double>>* fColumns = nullptr;
    bool fBinary;
    GMBLInputStream* fStream = nullptr;
    GMBLTessoraNRTQuery* fQuery = nullptr;
    uint32_t fLastRequestMs = 0;
    // The run's completion time is known (fCompleteAtMs); the box holds the
    // complete run (the time passed or a byte came).
    bool fCompletionKnown = false;
    uint32_t fCompleteAtMs = 0;
    bool fBoxComplete = false;
    bool fLengthFromFirstColumn = false;
    // The column done next has been asked for.
    bool fRequested = false;
    // The buffered bytes when they last changed, and when.
    int32_t fLastLength = 0;
    uint32_t fLastByteMs = 0;
    std::vector<int32_t> fReceived;
};
