// Feeds any bytes as the interface box's text replies: the whole input, as
// a zero-terminated text in a buffer of its exact size, through the
// framing functions, the record parser and the splitter of many records;
// then in chunks of any size (the first byte seeds them) to a text stream
// that reads records after every chunk and to the end.  Nothing may crash
// or read past the terminating zero; every pointer answered lies inside the
// text; the values of a record are as many as its numbers can be; and the
// stream consumes every complete record within twice as many calls as the
// input holds "}" bytes.  The box's USB device passes no zero byte in text
// mode, so the stream gets the input without its zero bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLSource.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"

namespace
{
[[noreturn]] void FuzzTessoraTextFails(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A source that hands the stream the bytes given to it, at most one
// chunk per read.
class FuzzTessoraTextSource : public GMBLSource
{
public:
    FuzzTessoraTextSource() : GMBLSource(kStdTypeSourceMBLTessora, nullptr) {}
    double GetMinimumSamplePeriod() override { return 0.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
    int32_t MBLBytesAvailable() override { return int32_t(pending.size()); }
    int32_t MBLRawBytesFromInterface(uint8_t* buffer, int32_t* count, int32_t maxBytes, int32_t) override
    {
        const size_t taken = std::min(pending.size(), size_t(std::max(0, std::min(*count, maxBytes))));
        std::memcpy(buffer, pending.data(), taken);
        pending.erase(0, taken);
        *count = int32_t(taken);
        return 0;
    }
    std::string pending;
};

bool FuzzTessoraInside(const char* p, const char* text, size_t length)
{
    return p == nullptr || (p >= text && p <= text + length);
}

void FuzzTessoraCheckText(const std::string& input)
{
    // The text ends at its first zero byte, in a buffer of exactly its size.
    const size_t length = std::strlen(input.c_str());
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), input.c_str(), length + 1);
    const char* t = text.get();
    for (const char* p : {FindStartOfBlock(t), FindEndOfBlock(t), FindFullBlockEnd(t)})
        if (!FuzzTessoraInside(p, t, length) || (p != nullptr && *p != '{' && *p != '}'))
            FuzzTessoraTextFails("a framing answer outside the text or on another character");
    const int32_t blocks = CountFullBlocksAvailable(t);
    if (blocks != 0 && !FullBlockAvailable(t))
        FuzzTessoraTextFails("blocks counted where none is available");
    if (blocks < 0 || size_t(blocks) > size_t(std::count(t, t + length, '}')))
        FuzzTessoraTextFails("more blocks than closing braces");
    std::vector<double> values;
    const char* end = ParseFullBlock(t, &values);
    if (!FuzzTessoraInside(end, t, length) || (!values.empty() && *end != '}'))
        FuzzTessoraTextFails("a parsed record that does not end at its brace");
    if (values.size() > length)
        FuzzTessoraTextFails("more values than characters");
    values.clear();
    int32_t perBlock = -1;
    const char* rest = ParseTextDataBlocks(t, &values, &perBlock);
    if (!FuzzTessoraInside(rest, t, length) || perBlock < 0 || size_t(perBlock) > values.size())
        FuzzTessoraTextFails("the splitter answered outside the text or a count beyond its values");
}

void FuzzTessoraCheckStream(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    const size_t closing = size_t(std::count(bytes.begin(), bytes.end(), '}'));
    FuzzTessoraTextSource source;
    GMBLTessoraTextInputStream stream(&source);
    uint32_t seed = size != 0 ? data[0] : 0;
    size_t calls = 0;
    std::vector<double> values;
    const auto readRecords = [&] {
        while (stream.GetBlockCount() > 0)
        {
            if (++calls > 2 * closing)
                FuzzTessoraTextFails("records not consumed within twice the closing braces");
            stream.ProcessNextRecord(&values);
        }
    };
    size_t at = 0;
    while (at < bytes.size())
    {
        seed = seed * 1103515245u + 12345u;
        const size_t chunk = std::min(bytes.size() - at, size_t(1 + (seed >> 16) % 97));
        source.pending = bytes.substr(at, chunk);
        at += chunk;
        // A full buffer keeps what does not fit in the device.
        while (!source.pending.empty() && stream.GetFreeSpace() > 0)
        {
            stream.AppendAvailableBytes();
            if (stream.GetStartOffset() + stream.GetLength() >= GMBLInputStream::kCapacity)
                FuzzTessoraTextFails("the stream's bytes reach its last byte");
            if (std::strlen(stream.GetUnreadText()) != size_t(stream.GetLength()))
                FuzzTessoraTextFails("the unread bytes are not zero-terminated");
            readRecords();
        }
    }
    // Two line ends more let the stream count again what it left in front
    // of a record it had to find first.
    for (int i = 0; i < 2 && stream.GetFreeSpace() >= 2; ++i)
    {
        source.pending = "\r\n";
        stream.AppendAvailableBytes();
        readRecords();
    }
    if (stream.GetFreeSpace() >= 2 && CountFullBlocksAvailable(stream.GetUnreadText()) != 0)
        FuzzTessoraTextFails("a complete record was left unread");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    const std::string input(reinterpret_cast<const char*>(data), size);
    FuzzTessoraCheckText(input);
    FuzzTessoraCheckStream(data, size);
    return 0;
}
