// A fixed-capacity ring of bytes between a producer and a consumer.  A write
// that does not fit drops the oldest bytes, so the ring keeps the newest.
// With a lock attached every operation runs under it; an operation whose lock
// cannot be taken answers 0 or false and changes nothing.
#pragma once

#include <cstdint>

class GPriorityLock;

class GCircularBuffer
{
public:
    explicit GCircularBuffer(int32_t capacity);
    virtual ~GCircularBuffer();
    GCircularBuffer(const GCircularBuffer&) = delete;
    GCircularBuffer& operator=(const GCircularBuffer&) = delete;

    // The owner attaches the lock right after construction and keeps it
    // alive as long as the ring is used; the ring never frees it.
    void SetLock(GPriorityLock* lock) { fLock = lock; }
    GPriorityLock* GetLock() const { return fLock; }

    int32_t GetCapacity() const { return fStorageSize - 1; }
    int32_t GetBytesAvailable();
    // Copies up to count of the oldest bytes out and removes them.
    int32_t Read(uint8_t* destination, int32_t count);
    // Copies up to count bytes from offset bytes after the oldest one on,
    // removing nothing.
    int32_t Peek(uint8_t* destination, int32_t offset, int32_t count);
    bool Write(const uint8_t* source, int32_t count);
    // Write for a caller that holds the ring's lock already.
    bool WriteHeld(const uint8_t* source, int32_t count);
    // Empties the ring; the total written stays.
    bool Clear();
    // Sum of the counts of every successful write.
    int32_t GetTotalBytesWritten();

private:
    int32_t HeldBytes() const;
    // A position less than twice the storage size, back inside it.
    int32_t Wrapped(int32_t position) const;
    void CopyOut(int32_t from, uint8_t* destination, int32_t count) const;

    GPriorityLock* fLock = nullptr;
    uint8_t* fStorage;
    int32_t fReadPosition = 0;
    int32_t fWritePosition = 0;
    int32_t fStorageSize;   // capacity + 1: one byte always stays free
    int32_t fTotalWritten = 0;
};
