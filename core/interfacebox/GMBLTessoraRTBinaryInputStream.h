// The interface box's real-time binary blocks, decoded in place into one
// vector per block: each channel the average over the block's points, the
// time (last, or first with time first set) the sum of the points' time
// fields.  A partial block is never decoded.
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

private:
    bool fTimeFirst = false;
};
