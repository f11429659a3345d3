// The interface box's real-time binary blocks, decoded in place into one
// vector per block: each channel the average over the block's points, the
// time (last, or first with time first set) the sum of the points' time
// fields.  A partial block is never decoded; with the record period set, a
// block may end early at its row's end (see SetRecordPeriod).
#pragma once

#include "core/interfacebox/GMBLTessoraBinaryInputStream.h"

class GMBLTessoraRTBinaryInputStream : public GMBLTessoraBinaryInputStream
{
public:
    explicit GMBLTessoraRTBinaryInputStream(GMBLSource* source = nullptr);

    // The next block's values, consuming its bytes; the number of values.
    int32_t ProcessNextRecord(std::vector<double>* values) override;
    // Nothing to reset; with the filter flag set the source must hold a device.
    void ResetFilter() override;
    void SetTimeFirst(bool timeFirst) { fTimeFirst = timeFirst; }
    bool IsTimeFirst() const { return fTimeFirst; }
    // Per counted block the average of one field, found at offset
    // 2 x index in a record (the fields before it taken as two-byte ones);
    // marks the first point taken, consumes nothing.
    void ReadOneBinaryColumn(size_t index, std::vector<double>* values);
    // The box's period between records (as the time fields count it) for a
    // packed run, and the start of the run's count of records: a block then
    // ends where its row ends by the box's own count, so that records left
    // out close the row before them (its time runs to its end) and the rows
    // after them hold their own records.  0: blocks of the packing's count.
    void SetRecordPeriod(double period);
    // The records the time fields say the box left out since the last call.
    int64_t TakeLostRecords();

private:
    bool fTimeFirst = false;
    double fRecordPeriod = 0.0;
    // The box's count of the last record taken; the part of the next
    // record's step its row's end already took; the records left out.
    int64_t fRecordIndex = 0;
    double fCarriedStep = 0.0;
    int64_t fLostRecords = 0;
};
