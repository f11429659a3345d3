#include "core/interfacebox/GMBLInputStream.h"

#include <algorithm>
#include <cstring>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"

namespace
{
const char kFile[] = "GMBLInputStream";
}

GMBLInputStream::GMBLInputStream(GMBLSource* source) : fSource(source) { Reset(); }

GMBLInputStream::~GMBLInputStream() = default;

int32_t GMBLInputStream::GetFreeSpace() const { return std::max(0, fCapacity - 1 - fStart - fLength); }

int32_t GMBLInputStream::AppendAvailableBytes()
{
    if (fSource == nullptr)
        return 0;
    int32_t count = fSource->MBLBytesAvailable();
    if (count <= 0)
        return 0;
    if (count > GetFreeSpace() && fStart != 0)
    {
        std::memmove(fBuffer, fBuffer + fStart, size_t(fLength));
        fStart = 0;
        fBuffer[fLength] = '\0';
    }
    const int32_t free = GetFreeSpace();
    if (free == 0)
        return 0;
    count = std::min(count, free);
    uint8_t* end = reinterpret_cast<uint8_t*>(fBuffer + fStart + fLength);
    const int32_t result = fSource->MBLRawBytesFromInterface(end, &count, free, fReadTimeOut);
    if (result < 0)
        return result;
    count = std::max(0, std::min(count, free));
    fLength += std::max(0, std::min(FilterIncomingBytes(end, count), count));
    fBuffer[fStart + fLength] = '\0';
    fBlockCount = CountBlocks();
    return result;
}

int32_t GMBLInputStream::GetBlockCount() { return fBlockCount; }

int32_t GMBLInputStream::ProcessNextRecord(std::vector<double>*)
{
    OSAssert(false, kFile, "ProcessNextRecord", __LINE__);
    return 0;
}

void GMBLInputStream::Reset()
{
    fStart = 0;
    fLength = 0;
    fBuffer[0] = '\0';
    fBlockCount = 0;
}

int32_t GMBLInputStream::CountBlocks()
{
    OSAssert(false, kFile, "CountBlocks", __LINE__);
    return 0;
}

int32_t GMBLInputStream::FilterIncomingBytes(uint8_t*, int32_t count) { return count; }

void GMBLInputStream::SetStartOfDataPointer(const char* newStart, int32_t blocksConsumed)
{
    const char* unread = GetUnreadText();
    if (!OSAssert(newStart >= unread && newStart <= unread + fLength, kFile, "SetStartOfDataPointer", __LINE__))
        return;
    const int32_t passed = int32_t(newStart - unread);
    fBlockCount = std::max(0, fBlockCount - blocksConsumed);
    fLength -= passed;
    fStart += passed;
    if (fLength == 0)
        Reset();
}
