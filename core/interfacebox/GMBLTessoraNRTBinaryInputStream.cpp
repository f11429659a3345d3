/*
 * Treats a whole stored column as a single block, so the record size is the points times the field
 * width plus the optional extra byte. SetPointsToRead fixes that size for the current column
 * index, ReadOneBinaryBlock decodes a block once it is fully buffered, and ProcessNextRecord then
 * steps past it. TakeShortColumn ends a column whose remaining bytes never come.
 */
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"

#include <algorithm>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

namespace
{
const char kNRTBinaryStreamFile[] = "GMBLTessoraNRTBinaryInputStream";
}

GMBLTessoraNRTBinaryInputStream::GMBLTessoraNRTBinaryInputStream(GMBLSource* source)
    : GMBLTessoraBinaryInputStream(source)
{
    fColumnIndex = 0;
    fPointsToRead = 0;
}

void GMBLTessoraNRTBinaryInputStream::ResetFilter() { fFilterActive = false; }

void GMBLTessoraNRTBinaryInputStream::Reset()
{
    GMBLTessoraBinaryInputStream::Reset();
    if (fPointsToRead != 0)
        SetColumnRecordSize(fExtraByte);
}

int64_t GMBLTessoraNRTBinaryInputStream::ColumnReplySize(size_t column, uint32_t points) const
{
    return int64_t(points) * DataSize(column) + (fExtraByte ? 1 : 0);
}

void GMBLTessoraNRTBinaryInputStream::SetColumnRecordSize(bool extraByte)
{
    // 1000 points of a 2-byte field with the extra byte give 2001. A negative column index counts
    // as width 0, which leaves a size of 0 or 1.
    const int64_t size = int64_t(fPointsToRead) * (fColumnIndex >= 0 ? DataSize(size_t(fColumnIndex)) : 0) +
                         (extraByte ? 1 : 0);
    // A reply that large never fits the buffer, so it is never counted.
    fRecordSize = int32_t(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

void GMBLTessoraNRTBinaryInputStream::SetPointsToRead(uint32_t points)
{
    fPointsToRead = points;
    // The flag is read before Reset and used after it, so the size does not depend on what the
    // reset leaves in the field. With 0 points Reset skips the size, and the later call sets it.
    const bool extraByte = fExtraByte;
    Reset();
    SetColumnRecordSize(extraByte);
    ResetFilter();
}

bool GMBLTessoraNRTBinaryInputStream::ReadOneBinaryBlock(std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kNRTBinaryStreamFile, "ReadOneBinaryBlock", __LINE__))
        return false;
    values->clear();
    if (fRecordSize <= 0 || fLength < fRecordSize)
        return false;
    const GMBLInputStreamBinaryConverter* converter =
        fColumnIndex >= 0 ? GetConverter(size_t(fColumnIndex)) : nullptr;
    const int32_t width = converter != nullptr ? converter->GetByteCount() : 0;
    // Without a converter (a column past the list) the points have no value.
    if (width <= 0 || int64_t(fPointsToRead) * width > fLength)
    {
        // Success is still reported, so ProcessNextRecord steps over this record instead of
        // recounting the same bytes.
        values->assign(fPointsToRead, std::numeric_limits<double>::quiet_NaN());
        fFirstPointTaken = true;
        return true;
    }
    values->resize(fPointsToRead, 0.0);
    DecodeFields(fPointsToRead, values);
    fFirstPointTaken = true;
    return true;
}

// Nothing is checked here: the callers make sure that the column has a converter of positive
// width, that count whole fields are buffered and that the list already holds count entries.
void GMBLTessoraNRTBinaryInputStream::DecodeFields(uint32_t count, std::vector<double>* values)
{
    const GMBLInputStreamBinaryConverter* converter = GetConverter(size_t(fColumnIndex));
    const int32_t width = converter->GetByteCount();
    const uint8_t* at = reinterpret_cast<const uint8_t*>(GetUnreadText());
    const bool time = converter->GetType() == kBinaryTimeOperationType;
    for (uint32_t point = 0; point < count; ++point)
    {
        // One field per point: packing stays 1 on a stored-data stream.
        const int32_t fields = 1;
        double sum = 0.0;
        for (int32_t field = 0; field < fields; ++field)
        {
            sum += converter->Convert(at);
            at += width;
        }
        (*values)[point] = time ? sum : sum / double(fields);
    }
}

uint32_t GMBLTessoraNRTBinaryInputStream::TakeShortColumn(std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kNRTBinaryStreamFile, "TakeShortColumn", __LINE__))
        return 0;
    values->assign(fPointsToRead, std::numeric_limits<double>::quiet_NaN());
    const GMBLInputStreamBinaryConverter* converter =
        fColumnIndex >= 0 ? GetConverter(size_t(fColumnIndex)) : nullptr;
    const int32_t width = converter != nullptr ? converter->GetByteCount() : 0;
    uint32_t count = 0;
    if (width > 0)
    {
        // With 10 points of 2 bytes and 7 bytes buffered, 7 / 2 gives 3 fields: three values,
        // seven NaN, and the odd byte goes with the Reset. The minimum keeps bytes beyond the last
        // point from being decoded.
        count = uint32_t(std::min<int64_t>(fPointsToRead, fLength / width));
        DecodeFields(count, values);
    }
    fFirstPointTaken = fFirstPointTaken || count > 0;
    Reset();
    return count;
}

int32_t GMBLTessoraNRTBinaryInputStream::ProcessNextRecord(std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kNRTBinaryStreamFile, "ProcessNextRecord", __LINE__))
        return 0;
    values->clear();
    if (GetBlockCount() == 0)
        return 0;
    if (!ReadOneBinaryBlock(values))
    {
        // The count no longer fits the bytes (the layout changed): recount.
        fBlockCount = CountBlocks();
        return 0;
    }
    // The record size includes the extra byte, so that byte is skipped although no value comes
    // from it.
    SetStartOfDataPointer(GetUnreadText() + fRecordSize, 1);
    return int32_t(values->size());
}
