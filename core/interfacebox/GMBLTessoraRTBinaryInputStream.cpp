#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"

#include <algorithm>
#include <cmath>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

namespace
{
const char kRTBinaryStreamFile[] = "GMBLTessoraRTBinaryInputStream";

// The mean of one field over a block's points, each a record further on:
// the block's value of a channel, in a real run and in ReadOneBinaryColumn.
double BlockMean(const GMBLInputStreamBinaryConverter& converter, const uint8_t* field, int32_t recordSize,
                 int32_t points)
{
    double sum = 0.0;
    for (int32_t point = 0; point < points; ++point)
        sum += converter.Convert(field + point * recordSize);
    return points > 0 ? sum / double(points) : 0.0;
}
}

GMBLTessoraRTBinaryInputStream::GMBLTessoraRTBinaryInputStream(GMBLSource* source)
    : GMBLTessoraBinaryInputStream(source)
{
    fTimeFirst = false;
}

void GMBLTessoraRTBinaryInputStream::ResetFilter()
{
    if (fFilterActive)
        OSAssert(fSource != nullptr && fSource->GetDevice() != nullptr, kRTBinaryStreamFile, "ResetFilter", __LINE__);
}

int32_t GMBLTessoraRTBinaryInputStream::ProcessNextRecord(std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kRTBinaryStreamFile, "ProcessNextRecord", __LINE__))
        return 0;
    values->clear();
    if (GetBlockCount() == 0)
        return 0;
    const int32_t bytes = BytesInNextBlock();
    if (bytes <= 0 || bytes > fLength)
    {
        // The count no longer fits the bytes (the layout changed): recount.
        fBlockCount = CountBlocks();
        return 0;
    }
    const int32_t points = PointsInNextBlock();
    const uint8_t* first = reinterpret_cast<const uint8_t*>(GetUnreadText());
    int32_t taken = points;
    if (!fConverters.empty())
    {
        // By the box's count of records, a packed block ends at its row's end.
        const bool byCount = fRecordPeriod > 0.0 && fPacking > 1 && !IsLoneFirstPointPending();
        // The time field is the last: the step since the record before.
        const size_t timeField = fConverters.size() - 1;
        const int32_t timeOffset =
            fRecordSize - (fExtraByte ? 1 : 0) - fConverters[timeField]->GetByteCount();
        double time = 0.0;
        int64_t rowEnd = 0;
        taken = 0;
        for (int32_t p = 0; p < points; ++p)
        {
            double step = fConverters[timeField]->Convert(first + p * fRecordSize + timeOffset);
            if (byCount)
            {
                step += fCarriedStep;
                const int64_t advance = std::max<int64_t>(1, std::llround(step / fRecordPeriod));
                const int64_t index = fRecordIndex + advance;
                if (taken == 0)
                    rowEnd = ((index - 1) / fPacking + 1) * fPacking;
                else if (index > rowEnd)
                {
                    // A later row's record: this row ends at its end, and the
                    // record's step keeps only what lies past it.
                    const double tail = double(rowEnd - fRecordIndex) * fRecordPeriod;
                    time += tail;
                    fCarriedStep -= tail;
                    fLostRecords += rowEnd - fRecordIndex;
                    fRecordIndex = rowEnd;
                    break;
                }
                fCarriedStep = 0.0;
                fLostRecords += advance - 1;
                fRecordIndex = index;
            }
            time += step;
            ++taken;
            if (byCount && fRecordIndex == rowEnd)
                break;
        }
        // Each channel the mean of the row's points, the time their steps' sum.
        values->assign(fConverters.size(), 0.0);
        int32_t offset = 0;
        for (size_t i = 0; i < timeField; ++i)
        {
            (*values)[i] = BlockMean(*fConverters[i], first + offset, fRecordSize, taken);
            offset += fConverters[i]->GetByteCount();
        }
        (*values)[timeField] = time;
        if (fTimeFirst)
            std::rotate(values->begin(), values->end() - 1, values->end());
    }
    fFirstPointTaken = true;
    SetStartOfDataPointer(reinterpret_cast<const char*>(first + taken * fRecordSize), 1);
    // A block that ended early leaves the unread bytes to be counted again.
    if (taken != points)
        fBlockCount = CountBlocks();
    return int32_t(values->size());
}

void GMBLTessoraRTBinaryInputStream::SetRecordPeriod(double period)
{
    fRecordPeriod = std::isfinite(period) && period > 0.0 ? period : 0.0;
    fRecordIndex = 0;
    fCarriedStep = 0.0;
    fLostRecords = 0;
}

int64_t GMBLTessoraRTBinaryInputStream::TakeLostRecords()
{
    const int64_t lost = fLostRecords;
    fLostRecords = 0;
    return lost;
}

void GMBLTessoraRTBinaryInputStream::ReadOneBinaryColumn(size_t index, std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kRTBinaryStreamFile, "ReadOneBinaryColumn", __LINE__))
        return;
    values->clear();
    values->reserve(size_t(std::max(0, GetBlockCount())));
    const GMBLInputStreamBinaryConverter* converter = GetConverter(index);
    if (converter != nullptr && fRecordSize > 0)
    {
        const int32_t width = converter->GetByteCount();
        const int32_t offset = int32_t(2 * index);
        const uint8_t* unread = reinterpret_cast<const uint8_t*>(GetUnreadText());
        int32_t blockStart = 0;
        bool lone = IsLoneFirstPointPending();
        for (int32_t block = 0; block < GetBlockCount(); ++block)
        {
            const int32_t points = lone ? 1 : fPacking;
            // Never past the unread bytes.
            if (blockStart + (points - 1) * fRecordSize + offset + width > fLength)
                break;
            values->push_back(BlockMean(*converter, unread + blockStart + offset, fRecordSize, points));
            blockStart += points * fRecordSize;
            lone = false;
        }
    }
    fFirstPointTaken = true;
}
