// The byte buffer through which the interface box's replies are read: the
// bytes the device source has received, kept contiguous behind a start
// offset with a zero byte after them, and the count of complete blocks they
// hold.  A derived stream counts and consumes the blocks.  One thread at a
// time (the collect handler's worker).
#pragma once

#include <cstdint>
#include <vector>

class GMBLSource;

class GMBLInputStream
{
public:
    static constexpr int32_t kCapacity = 50000;
    static constexpr int32_t kReadTimeOutMs = 50;

    // The source may be null: nothing is then read.
    explicit GMBLInputStream(GMBLSource* source = nullptr);
    virtual ~GMBLInputStream();
    GMBLInputStream(const GMBLInputStream&) = delete;
    GMBLInputStream& operator=(const GMBLInputStream&) = delete;

    // Reads what the device holds, as far as it fits; 0 when nothing was
    // waiting, else the read's result (-1 on a failed read).
    virtual int32_t AppendAvailableBytes();
    virtual int32_t GetBlockCount();
    // The next block's values, consuming its bytes; the number of values.
    virtual int32_t ProcessNextRecord(std::vector<double>* values);
    // Empties the buffer.
    virtual void Reset();
    // The complete blocks in the unread bytes.
    virtual int32_t CountBlocks();
    // How many of the bytes just appended to keep; all of them here.
    virtual int32_t FilterIncomingBytes(uint8_t* bytes, int32_t count);

    // The bytes up to newStart (inside the unread ones) are consumed with
    // that many blocks; the stream resets when nothing is left.
    void SetStartOfDataPointer(const char* newStart, int32_t blocksConsumed);

    // The unread bytes, zero-terminated.
    const char* GetUnreadText() const { return fBuffer + fStart; }
    int32_t GetStartOffset() const { return fStart; }
    int32_t GetLength() const { return fLength; }
    // Never below 0.
    int32_t GetFreeSpace() const;

protected:
    GMBLSource* fSource;
    char fBuffer[kCapacity];
    int32_t fStart = 0;
    int32_t fLength = 0;
    int32_t fCapacity = kCapacity;
    int32_t fReadTimeOut = kReadTimeOutMs;
    int32_t fBlockCount = 0;
    bool fFilterActive = false;
};
