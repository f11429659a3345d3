#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"

#include <algorithm>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

namespace
{
const char kRTBinaryStreamFile[] = "GMBLTessoraRTBinaryInputStream";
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
    const uint8_t* at = reinterpret_cast<const uint8_t*>(GetUnreadText());
    values->assign(fConverters.size(), 0.0);
    for (int32_t point = 0; point < points; ++point)
    {
        for (size_t i = 0; i < fConverters.size(); ++i)
        {
            (*values)[i] += fConverters[i]->Convert(at);
            at += fConverters[i]->GetByteCount();
        }
        if (fExtraByte)
            ++at;
    }
    if (!values->empty())
    {
        for (size_t i = 0; i + 1 < values->size(); ++i)
            (*values)[i] /= double(points);
        if (fTimeFirst)
            std::rotate(values->begin(), values->end() - 1, values->end());
    }
    fFirstPointTaken = true;
    SetStartOfDataPointer(reinterpret_cast<const char*>(at), 1);
    return int32_t(values->size());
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
            double sum = 0.0;
            for (int32_t point = 0; point < points; ++point)
                sum += converter->Convert(unread + blockStart + point * fRecordSize + offset);
            values->push_back(sum / double(points));
            blockStart += points * fRecordSize;
            lone = false;
        }
    }
    fFirstPointTaken = true;
}
