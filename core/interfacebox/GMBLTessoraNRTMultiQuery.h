// Fetches a whole stored run from the interface box, column by column, into
// the caller's list of columns, in text or binary replies.  One column is
// asked for at a time; the next only once the last one arrived with the
// expected number of values.  Used by one collect handler at a time.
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
    bool SetupColumns(bool lastColumnFirst, uint32_t count, int32_t points, std::vector<std::vector<double>>* columns);
    // Asks for the column at columns done.
    void RequestNextColumn();
    // Takes in a complete reply, if any; whether every column has arrived.
    // False while no run is set up.  The box answers "g\r" only once its
    // run is complete: while no byte of the first column has come, the
    // request is repeated every kRepeatRequestMs.
    bool DataReady();
    // Polls DataReady until it is true or the seconds have passed.
    bool WaitForData(double seconds);
    // One DataReady; whether any column has arrived.
    bool HasReceivedAnyColumn();

    // Whether count columns of that many points fit the stream's buffer
    // (a trace line when not).
    bool CanHoldColumns(uint32_t count, int32_t points) const;

    uint32_t GetColumnCount() const { return fColumnCount; }
    int32_t GetColumnsDone() const { return fColumnsDone; }
    bool IsBinary() const { return fBinary; }
    GMBLInputStream* GetStream() const { return fStream; }

private:
    bool fLastColumnFirst = false;
    uint32_t fColumnCount = 0;
    int32_t fPointsPerColumn = 0;
    int32_t fColumnsDone = 0;
    std::vector<std::vector<double>>* fColumns = nullptr;
    bool fBinary;
    GMBLInputStream* fStream = nullptr;
    GMBLTessoraNRTQuery* fQuery = nullptr;
    uint32_t fLastRequestMs = 0;
};
