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

int32_t GCircularBuffer::Wrapped(int32_t position) const
{
    return position >= fStorageSize ? position - fStorageSize : position;
}

int32_t GCircularBuffer::GetBytesAvailable()
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    return HeldBytes();
}

void GCircularBuffer::CopyOut(int32_t from, uint8_t* destination, int32_t count) const
{
    const int32_t first = std::min(count, fStorageSize - from);
    std::memcpy(destination, fStorage + from, size_t(first));
    if (count > first)
        std::memcpy(destination + first, fStorage, size_t(count - first));
}

int32_t GCircularBuffer::Read(uint8_t* destination, int32_t count)
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    const int32_t n = std::min(HeldBytes(), count);
    if (n <= 0)
        return 0;
    CopyOut(fReadPosition, destination, n);
    fReadPosition = Wrapped(fReadPosition + n);
    return n;
}

int32_t GCircularBuffer::Peek(uint8_t* destination, int32_t offset, int32_t count)
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return 0;
    int32_t remaining = HeldBytes() - offset;
    if (count <= 0 || remaining <= 0 || offset < 0)
        return 0;
    const int32_t n = std::min(count, remaining);
    CopyOut(Wrapped(fReadPosition + offset), destination, n);
    return n;
}

bool GCircularBuffer::Write(const uint8_t* source, int32_t count)
{
    StPriorityLock guard(fLock);
    if (!guard.IsHeld())
        return false;
    return WriteHeld(source, count);
}

bool GCircularBuffer::WriteHeld(const uint8_t* source, int32_t count)
{
    if (count <= 0)
        return true;
    const int32_t capacity = fStorageSize - 1;
    // Only the last capacity bytes of the source can stay; when full, the
    // oldest bytes make room.
    const int32_t skip = std::max(count - capacity, int32_t(0));
    const int32_t n = count - skip;
    const int32_t dropped = HeldBytes() + n - capacity;
    if (dropped > 0)
        fReadPosition = Wrapped(fReadPosition + dropped);
    const int32_t first = std::min(n, fStorageSize - fWritePosition);
    std::memcpy(fStorage + fWritePosition, source + skip, size_t(first));
    if (n > first)
        std::memcpy(fStorage, source + skip + first, size_t(n - first));
    fWritePosition = Wrapped(fWritePosition + n);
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
