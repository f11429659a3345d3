#include "core/foundation/GCircularBuffer.h"

#include <algorithm>
#include <cstring>

#include "core/foundation/GPriorityLock.h"

GCircularBuffer::GCircularBuffer(int32_t capacity)
    : fStorage(new uint8_t[size_t(std::max(capacity, int32_t(0))) + 1]),
      fStorageSize(std::max(capacity, int32_t(0)) + 1)
{
}

GCircularBuffer::~GCircularBuffer() { delete[] fStorage; }

int32_t GCircularBuffer::HeldBytes() const
{
    int32_t held = fWritePosition - fReadPosition;
    return held < 0 ? held + fStorageSize : held;
}

void GCircularBuffer::Advance(int32_t* position) const
{
    if (++*position >= fStorageSize)
        *position = 0;
}

int32_t GCircularBuffer::GetBytesAvailable()
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    return HeldBytes();
}

int32_t GCircularBuffer::Read(uint8_t* destination, int32_t count)
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    int32_t n = std::min(HeldBytes(), count);
    for (int32_t i = 0; i < n; ++i)
    {
        destination[i] = fStorage[fReadPosition];
        Advance(&fReadPosition);
    }
    return std::max(n, int32_t(0));
}

int32_t GCircularBuffer::Peek(uint8_t* destination, int32_t offset, int32_t count)
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    int32_t remaining = HeldBytes() - offset;
    if (count <= 0 || remaining <= 0 || offset < 0)
        return 0;
    int32_t n = std::min(count, remaining);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t k = fReadPosition + offset + i;
        if (k >= fStorageSize)
            k -= fStorageSize;
        destination[i] = fStorage[k];
    }
    return n;
}

bool GCircularBuffer::Write(const uint8_t* source, int32_t count)
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return false;
    if (count <= 0)
        return true;
    const int32_t capacity = fStorageSize - 1;
    const int32_t held = HeldBytes();
    if (held + int64_t(count) < capacity)
    {
        if (fWritePosition + count < fStorageSize)
        {
            std::memcpy(fStorage + fWritePosition, source, size_t(count));
            fWritePosition += count;
        }
        else
            for (int32_t i = 0; i < count; ++i)
            {
                fStorage[fWritePosition] = source[i];
                Advance(&fWritePosition);
            }
    }
    else
    {
        // Only the last capacity bytes of the source can stay.
        int32_t skip = std::max(count - capacity, int32_t(0));
        for (int32_t k = skip; k < count; ++k)
        {
            if (HeldBytes() >= capacity)
                Advance(&fReadPosition);   // full: drop the oldest byte
            fStorage[fWritePosition] = source[k];
            Advance(&fWritePosition);
        }
    }
    fTotalWritten = int32_t(uint32_t(fTotalWritten) + uint32_t(count));   // wraps, never traps
    return true;
}

bool GCircularBuffer::Clear()
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return false;
    fReadPosition = 0;
    fWritePosition = 0;
    return true;
}

int32_t GCircularBuffer::GetTotalBytesWritten()
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    return fTotalWritten;
}
