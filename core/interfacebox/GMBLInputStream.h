// The byte buffer through which the interface box's replies are read: the
// bytes the device source has received, kept contiguous behind a start
// offset with a zero byte after them, and the count of complete blocks they
// hold.  A derived stream counts and consumes the blocks.  One thread at a
// time (the collect handler's worker).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GMBLSensor;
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

    // Nothing here; the binary streams build their converters.
    virtual void SetupForSensors(const std::vector<GMBLSensor*>& sensors);
    // Reads what the device holds, as far as it fits; 0 when nothing was
    // waiting, else the read's result (-1 on a failed read).
    virtual int32_t AppendAvailableBytes();
    virtual int32_t GetBlockCount();
    // The next block's values, consuming its bytes; the number of values.
    virtual int32_t ProcessNextRecord(std::vector<double>* values);
    // Clears the list, then consumes every complete block, one vector each
    // (empty ones too); the number of vectors.
    virtual int32_t ReadAllRecords(std::vector<std::vector<double>>* records);
    // Nothing here.
    virtual void PrepareForCollect();
    // Empties the buffer.
    virtual void Reset();
    // Nothing here; derived streams whose byte filter keeps state reset it.
    virtual void ResetFilter();
    // The complete blocks in the unread bytes.
    virtual int32_t CountBlocks();
    // How many of the bytes just appended to keep; all of them here.
    virtual int32_t FilterIncomingBytes(uint8_t* bytes, int32_t count);

    // The bytes up to newStart (inside the unread ones) are consumed with
    // that many blocks; the stream resets when nothing is left.
    void SetStartOfDataPointer(const char* newStart, int32_t blocksConsumed);

    // The command to the source, no reply expected; nothing without a source.
    void SendCommandToInterface(const std::string& command);
    // Trace lines of the bytes: as text when all are printable, else as
    // numbers 16 to a line.  The second form dumps the unread bytes.
    void DebugLogData(const char* label, const uint8_t* bytes, int32_t count) const;
    void DebugLogData(const char* label) const;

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
