// Fetches one stored column from the interface box: asks for the box's next
// column ("g\r") and tells when its reply has arrived and whether it holds
// the expected number of values.  The stream (text or stored-data binary)
// is not owned.
#pragma once

#include <cstdint>
#include <vector>

class GMBLInputStream;

class GMBLTessoraNRTQuery
{
public:
    explicit GMBLTessoraNRTQuery(GMBLInputStream* stream);
    virtual ~GMBLTessoraNRTQuery();
    GMBLTessoraNRTQuery(const GMBLTessoraNRTQuery&) = delete;
    GMBLTessoraNRTQuery& operator=(const GMBLTessoraNRTQuery&) = delete;

    // A binary stream is set up for the column's reply first.
    void RequestColumn(int32_t column, int32_t points);
    // Takes in what the device holds; whether a whole reply is buffered.
    bool IsColumnReady();
    // The reply's values, consumed; whether there were as many as expected.
    // False, values untouched, while no reply is ready.
    bool GetData(std::vector<double>* values);

    int32_t GetColumn() const { return fColumn; }
    int32_t GetExpectedPoints() const { return fExpectedPoints; }

private:
    GMBLInputStream* fStream;
    int32_t fColumn = 0;
    int32_t fExpectedPoints = 0;
};
