// Fixtures of the transport suites: a device that records the platform calls
// the base makes, a recorder of listener input, and counts of the process's
// threads and descriptors.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GStdTypes.h"
#include "tests/support/InputRecorder.h"
#include "tests/support/KelmoraTestSupport.h"

// A device whose platform half records each call; its answers are scripted.
class RecordingDevice : public GDeviceIO
{
public:
    explicit RecordingDevice(const GPortRef& port = GPortRef(2, L"/dev/recorded", L"recorded", 2295, 1))
        : GDeviceIO(kStdTypeDeviceIOUSBTessora, nullptr, port)
    {
    }
    ~RecordingDevice() override
    {
        if (IsOpen())
            Close();
    }

    int32_t OSOpen(void*) override
    {
        Record("OSOpen");
        return openResult;
    }
    int32_t OSClose() override
    {
        Record("OSClose");
        if (closeResults.empty())
            return 0;
        const int32_t result = closeResults.front();
        closeResults.pop_front();
        return result;
    }
    int32_t OSRead(uint8_t*, int32_t* count, int32_t) override
    {
        Record("OSRead");
        *count = 0;
        return readResult;
    }
    // Each call: the chunk is kept; the answer (accepted bytes, result) is
    // the next of writeAnswers, else all of it and 0.
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override
    {
        Record("OSWrite");
        chunks.emplace_back(bytes, bytes + *count);
        if (writeAnswers.empty())
            return 0;
        const std::pair<uint32_t, int32_t> answer = writeAnswers.front();
        writeAnswers.pop_front();
        *count = answer.first;
        return answer.second;
    }
    int32_t OSSetModeText(bool on) override
    {
        Record(on ? "OSSetModeText(true)" : "OSSetModeText(false)");
        return 0;
    }
    int32_t OSExpectSubPackets(int16_t count) override
    {
        Record("OSExpectSubPackets(" + std::to_string(count) + ")");
        return 0;
    }
    int32_t OSIgnoreSubPackets() override
    {
        Record("OSIgnoreSubPackets");
        return 5;
    }

    void Record(const std::string& call)
    {
        calls.push_back(call);
        if (log != nullptr)
            log->push_back(call);
    }

    std::vector<std::string> calls;
    std::vector<std::string>* log = nullptr;   // also kept here, when set
    std::vector<std::vector<uint8_t>> chunks;
    int32_t openResult = 0;
    int32_t readResult = 0;
    std::deque<int32_t> closeResults;
    std::deque<std::pair<uint32_t, int32_t>> writeAnswers;
};

// Entries of a /proc/self folder: the process's threads or descriptors.
inline size_t CountProcEntries(const char* folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        (void)entry;
        ++count;
    }
    return count;
}

inline std::vector<uint8_t> Bytes(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(first + i * 7);
    return bytes;
}

inline bool Contains(const cppstring& text, const cppstring& part) { return text.find(part) != cppstring::npos; }

inline size_t Occurrences(const cppstring& text, const cppstring& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != cppstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Runs the call and answers whether it ended in a failed assertion (the
// exit hook throws; the assertion handler is reset on the calling thread).
inline bool EndsInAssertion(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ProcessExit&)
    {
        ResetAssertStateForTesting();
        return true;
    }
    return false;
}
