/*
 * Buffers the bytes a device source has received and tracks which of them are still unread.
 * AppendAvailableBytes adds new bytes behind the unread ones, lets FilterIncomingBytes trim them
 * and stores what CountBlocks finds; a derived stream decodes blocks and consumes them through
 * SetStartOfDataPointer. The unread bytes are the fLength bytes from fStart with a zero byte
 * behind them, and code that changes either field has to keep that.
 */
#include "core/interfacebox/GMBLInputStream.h"

#include <algorithm>
#include <cstring>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
const char kInputStreamFile[] = "GMBLInputStream";
}

// During construction the virtual call reaches this class's Reset, not an override, so a derived
// stream has to set up its own state.
GMBLInputStream::GMBLInputStream(GMBLSource* source) : fSource(source) { Reset(); }

GMBLInputStream::~GMBLInputStream() = default;

// Counts only the room behind the unread bytes, less one byte for the terminating zero; space
// before fStart is regained only when AppendAvailableBytes moves the data down.
int32_t GMBLInputStream::GetFreeSpace() const { return std::max(0, fCapacity - 1 - fStart - fLength); }

void GMBLInputStream::SetupForSensors(const std::vector<GMBLSensor*>&) {}

void GMBLInputStream::PrepareForCollect() {}

void GMBLInputStream::ResetFilter() {}

int32_t GMBLInputStream::ReadAllRecords(std::vector<std::vector<double>>* records)
{
    if (!OSAssert(records != nullptr, kInputStreamFile, "ReadAllRecords", __LINE__))
        return 0;
    records->clear();
    // Relies on ProcessNextRecord lowering the block count; a record that fails to do so is still
    // added once before the loop ends.
    while (GetBlockCount() > 0)
    {
        const int32_t before = GetBlockCount();
        std::vector<double> values;
        ProcessNextRecord(&values);
        records->push_back(std::move(values));
        // A record that consumed nothing would repeat for ever.
        if (GetBlockCount() >= before)
            break;
    }
    return int32_t(records->size());
}

void GMBLInputStream::SendCommandToInterface(const std::string& command)
{
    if (fSource != nullptr)
        fSource->MBLCommandToInterface(command, 0);
}

void GMBLInputStream::DebugLogData(const char* label) const
{
    DebugLogData(label, reinterpret_cast<const uint8_t*>(GetUnreadText()), fLength);
}

void GMBLInputStream::DebugLogData(const char* label, const uint8_t* bytes, int32_t count) const
{
    const char* function = "DebugLogData";
    std::string head = std::string(label != nullptr ? label : "") + " Bytes:" + std::to_string(count) +
                       " [ Total In Buffer:" + std::to_string(fLength) + "]";
    Trace(ConvertUTF8ToWide(head), kInputStreamFile, function, __LINE__);
    if (bytes == nullptr || count <= 0)
        return;
    bool text = true;
    for (int32_t i = 0; i < count && text; ++i)
        text = bytes[i] == '\r' || bytes[i] == '\n' || (bytes[i] >= 32 && bytes[i] <= 127);
    if (text)
    {
        Trace(ConvertUTF8ToWide("As Text: " + std::string(reinterpret_cast<const char*>(bytes), size_t(count))),
              kInputStreamFile, function, __LINE__);
        return;
    }
    // Offsets in the buffer when the bytes lie in it, else from the bytes.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(fBuffer);
    const bool inBuffer = bytes >= base && bytes < base + kCapacity;
    const auto offset = [&](int32_t i) { return inBuffer ? int32_t(bytes - base) + i : i; };
    std::string line;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i % 16 == 0)
        {
            if (!line.empty())
                Trace(ConvertUTF8ToWide(line), kInputStreamFile, function, __LINE__);
            line = "[" + std::to_string(offset(i)) + "][" + std::to_string(i) + "]";
        }
        line += std::to_string(bytes[i]) + " ";
    }
    line += " [" + std::to_string(offset(count)) + "]";
    Trace(ConvertUTF8ToWide(line), kInputStreamFile, function, __LINE__);
}

int32_t GMBLInputStream::AppendAvailableBytes()
{
    if (fSource == nullptr)
        return 0;
    int32_t count = fSource->MBLBytesAvailable();
    if (count <= 0)
        return 0;
    // With fStart 49000 and fLength 900 only 99 bytes are free; 200 waiting bytes force the move
    // to the front, after which 49099 are free. The areas may overlap, hence memmove.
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
    // Nothing has been counted in yet, so a failed read leaves the unread bytes and the block
    // count as they were.
    if (result < 0)
        return result;
    count = std::max(0, std::min(count, free));
    // The filter works in place and its answer is a length from the start of the new bytes, so
    // those it keeps must be packed at the front.
    fLength += std::max(0, std::min(FilterIncomingBytes(end, count), count));
    fBuffer[fStart + fLength] = '\0';
    fBlockCount = CountBlocks();
    return result;
}

int32_t GMBLInputStream::GetBlockCount() { return fBlockCount; }

// A derived stream must override this and CountBlocks; the versions here only raise the assertion
// and answer 0.
int32_t GMBLInputStream::ProcessNextRecord(std::vector<double>*)
{
    OSAssert(false, kInputStreamFile, "ProcessNextRecord", __LINE__);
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
    OSAssert(false, kInputStreamFile, "CountBlocks", __LINE__);
    return 0;
}

int32_t GMBLInputStream::FilterIncomingBytes(uint8_t*, int32_t count) { return count; }

// Only the offsets move, so the cost doesn't depend on how much stays unread. A pointer outside
// the unread bytes changes nothing.
void GMBLInputStream::SetStartOfDataPointer(const char* newStart, int32_t blocksConsumed)
{
    const char* unread = GetUnreadText();
    if (!OSAssert(newStart >= unread && newStart <= unread + fLength, kInputStreamFile, "SetStartOfDataPointer", __LINE__))
        return;
    const int32_t passed = int32_t(newStart - unread);
    fBlockCount = std::max(0, fBlockCount - blocksConsumed);
    fLength -= passed;
    fStart += passed;
    // Starting again at offset 0 gives back the whole buffer without a move. The call is virtual,
    // so an override of Reset also runs whenever the last byte is consumed.
    if (fLength == 0)
        Reset();
}
