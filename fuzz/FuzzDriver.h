// What the fuzz targets share: the application object over the
// repository's shipped files, the trace output of one input kept off the
// standard streams, and input bytes read as text.
#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GPreferences.h"
#include "fuzz/FuzzScratchFolder.h"

namespace fuzz
{
// Made on the first call, for the whole run: the shipped files are the
// repository's; the preferences live in the run's scratch folder (whose
// name holds the scratch name).
inline GApplicationBrain* Application(const char* scratchName = "run")
{
    static GApplicationBrain* brain = nullptr;
    if (brain == nullptr)
    {
        OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
        OSSetPreferencesHomeFolder(ConvertUTF8ToWide(ScratchFolder(scratchName)));
        brain = new GApplicationBrain();
    }
    return brain;
}

// While it lives, trace lines go into a string of its own.
class TraceCapture
{
public:
    TraceCapture() { SetTraceDumpStream(&fTraces); }
    ~TraceCapture() { SetTraceDumpStream(nullptr); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

private:
    std::wostringstream fTraces;
};

// The bytes as text: one character per byte, or read as UTF-8.
inline cppstring BytesAsText(const uint8_t* data, size_t size, bool perByte)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!perByte)
        return ConvertUTF8ToWide(bytes);
    cppstring text;
    for (unsigned char c : bytes)
        text += wchar_t(c);
    return text;
}
// Two read-back numbers agree: equal, or both NaN.
inline bool SameReal(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// What a writer wrote between the element's start and end texts; false when
// it wrote no such element.
inline bool ElementBody(const std::wstring& text, const std::wstring& start, const std::wstring& end,
                        std::wstring* body)
{
    const size_t from = text.find(start);
    const size_t to = text.rfind(end);
    if (from == std::wstring::npos || to == std::wstring::npos || to < from + start.size())
        return false;
    *body = text.substr(from + start.size(), to - from - start.size());
    return true;
}

// The input read byte by byte; past its end every read gives 0.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
    bool Done() const { return fAt >= fSize; }
    uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }
    // Little-endian.
    uint16_t Word() { return uint16_t(Byte() | (uint16_t(Byte()) << 8)); }
    int32_t Int32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return int32_t(value);
    }
    // Eight little-endian bytes as a double's bits.
    double Real()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(Byte()) << (8 * i);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to count bytes, fewer at the end.
    std::vector<uint8_t> Bytes(size_t count)
    {
        std::vector<uint8_t> bytes;
        while (bytes.size() < count && !Done())
            bytes.push_back(Byte());
        return bytes;
    }
    // A text of a length byte's size (masked), read as UTF-8.
    cppstring Text(uint8_t lengthMask = 0x3F)
    {
        const std::vector<uint8_t> bytes = Bytes(Byte() & lengthMask);
        return BytesAsText(bytes.data(), bytes.size(), false);
    }
    // A row: mostly inside a list of that size, sometimes past either end.
    int Row(size_t count)
    {
        const uint8_t b = Byte();
        if (b >= 0xF0)
            return int(b) - 0xF8;   // -8 ... 7
        return count == 0 ? 0 : int(b % (count + 1));
    }

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};

// The pauses of a thread that waits for another (a thread's end, a
// worker's start or decision, a lock) last a few microseconds in place of
// milliseconds: each pause is still a real wait, so the awaited thread gets
// on, but an input is not held up by a millisecond per step.
inline void ShortenWaitsForThreads()
{
    SetYieldHook([](int milliseconds) {
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    });
}

// An internal error fails the input: an error report or an end of the
// process aborts.  Dialogs are answered OK, message boxes too (there is no
// main window: they are answered as a headless host answers them).
inline void FailOnInternalErrors()
{
    SetHeadlessMessageHook([](const GShownDialog&) { return -5; });
    SetDialogAnswerHook([](const GShownDialog& shown) {
        if (shown.kind == L"AppError")
            std::abort();
        return -5;
    });
    SetProcessExitHook([](int) { std::abort(); });
}

// The hooks of FailOnInternalErrors taken away.
inline void StopFailingOnInternalErrors()
{
    SetProcessExitHook(nullptr);
    SetDialogAnswerHook(nullptr);
    SetHeadlessMessageHook(nullptr);
}
}   // namespace fuzz
