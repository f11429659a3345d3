// The interface box's stored-data binary replies: one column per reply, a
// run of fixed-width big-endian fields (one per point) all decoded by the
// converter at the column index, then the extra byte of devices other than
// the box's USB device.  One block of this stream is one whole column.
#pragma once

#include <cstdint>
#include <vector>

#include "core/interfacebox/GMBLTessoraBinaryInputStream.h"

class GMBLTessoraNRTBinaryInputStream : public GMBLTessoraBinaryInputStream
{
public:
    explicit GMBLTessoraNRTBinaryInputStream(GMBLSource* source = nullptr);

    // The column's values, consuming its reply (the extra byte too); 0 and
    // no values while no whole column is buffered.
    int32_t ProcessNextRecord(std::vector<double>* values) override;
    // Keeps every incoming byte: nothing to clear.
    void ResetFilter() override;
    // The binary stream's reset; with points to read set, the record size
    // stays that of one column reply.
    void Reset() override;

    // Empties the buffer and makes the record size that of a reply of that
    // many points of the converter at the column index (set it first).
    void SetPointsToRead(uint32_t points);
    // The buffered column's values (one per point, not consumed); false when
    // fewer bytes than one reply are buffered.
    bool ReadOneBinaryBlock(std::vector<double>* values);
    // A column that came short: the whole fields buffered (at most points
    // to read) as its first values, the others NaN; every buffered byte
    // consumed.  The number of fields that came.
    uint32_t TakeShortColumn(std::vector<double>* values);

    void SetColumnIndex(int32_t column) { fColumnIndex = column; }
    int32_t GetColumnIndex() const { return fColumnIndex; }
    uint32_t GetPointsToRead() const { return fPointsToRead; }
    // The bytes of a reply of that many points of the converter at the
    // index, with the extra byte when the device needs one (no cap).
    int64_t ColumnReplySize(size_t column, uint32_t points) const;

private:
    void SetColumnRecordSize(bool extraByte);
    // The first count fields buffered into the values' first entries.
    void DecodeFields(uint32_t count, std::vector<double>* values);

    int32_t fColumnIndex = 0;
    uint32_t fPointsToRead = 0;
};
